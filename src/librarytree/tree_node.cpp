#include "kovra/kovra.h"

#include "foundation/owned_text.h"

namespace {

// Frees an owned text field and leaves it absent.
void FreeText(char*& field)
{
    delete[] field;
    field = nullptr;
}

}  // namespace

CKovraTreeNode::CKovraTreeNode()
    : m_type(NODE_TYPE_NONE), m_displayName(nullptr), m_key(nullptr), m_equipCode(nullptr), m_data(0)
{
}

CKovraTreeNode::CKovraTreeNode(enumKovraNodeType type, const char* displayName, const char* key,
                               const char* equipCode)
    : CKovraTreeNode()
{
    m_type = type;
    SetDisplayName(displayName);
    SetKey(key);
    SetEquipCode(equipCode);
}

CKovraTreeNode::CKovraTreeNode(const CKovraTreeNode& other)
    : m_type(other.m_type),
      m_displayName(kovra::detail::DuplicateText(other.m_displayName)),
      m_key(kovra::detail::DuplicateText(other.m_key)),
      m_equipCode(kovra::detail::DuplicateText(other.m_equipCode)),
      m_data(other.m_data)
{
}

CKovraTreeNode::CKovraTreeNode(CKovraTreeNode&& other) noexcept
    : m_type(other.m_type),
      m_displayName(other.m_displayName),
      m_key(other.m_key),
      m_equipCode(other.m_equipCode),
      m_data(other.m_data)
{
    other.m_displayName = other.m_key = other.m_equipCode = nullptr;
    other.Reset();
}

CKovraTreeNode::~CKovraTreeNode()
{
    Reset();
}

CKovraTreeNode& CKovraTreeNode::operator=(const CKovraTreeNode& other)
{
    // The setters copy before they free, so even self-assignment keeps every text.
    m_type = other.m_type;
    SetDisplayName(other.m_displayName);
    SetKey(other.m_key);
    SetEquipCode(other.m_equipCode);
    m_data = other.m_data;
    return *this;
}

CKovraTreeNode& CKovraTreeNode::operator=(CKovraTreeNode&& other) noexcept
{
    if (this != &other) {
        Reset();
        m_type = other.m_type;
        m_displayName = other.m_displayName;
        m_key = other.m_key;
        m_equipCode = other.m_equipCode;
        m_data = other.m_data;
        other.m_displayName = other.m_key = other.m_equipCode = nullptr;
        other.Reset();
    }
    return *this;
}

enumKovraNodeType CKovraTreeNode::GetNodeType() const
{
    return m_type;
}

void CKovraTreeNode::SetNodeType(enumKovraNodeType type)
{
    m_type = type;
}

const char* CKovraTreeNode::GetKey() const
{
    return m_key;
}

void CKovraTreeNode::SetKey(const char* key)
{
    SetInternalString(&m_key, key);
}

const char* CKovraTreeNode::GetDisplayName() const
{
    return m_displayName;
}

void CKovraTreeNode::SetDisplayName(const char* displayName)
{
    SetInternalString(&m_displayName, displayName);
}

const char* CKovraTreeNode::GetEquipCode() const
{
    return m_equipCode;
}

void CKovraTreeNode::SetEquipCode(const char* equipCode)
{
    SetInternalString(&m_equipCode, equipCode);
}

std::uint32_t CKovraTreeNode::GetData() const
{
    return m_data;
}

void CKovraTreeNode::SetData(std::uint32_t data)
{
    m_data = data;
}

void CKovraTreeNode::Reset()
{
    m_type = NODE_TYPE_NONE;
    FreeText(m_displayName);
    FreeText(m_key);
    FreeText(m_equipCode);
    m_data = 0;
}

void CKovraTreeNode::SetInternalString(char** field, const char* text)
{
    if (!field) {
        return;
    }
    // Copy first: text may be the field's own current text.
    char* copy = kovra::detail::DuplicateText(text);
    delete[] *field;
    *field = copy;
}
