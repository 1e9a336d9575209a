#include "kovra/kovra.h"

#include <utility>

#include "foundation/no_throw.h"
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
    // When memory runs out the item stays empty, as a constructor cannot report it.
    try {
        const kovra::detail::MemberScope scope;
        m_type = type;
        SetDisplayName(displayName);
        SetKey(key);
        SetEquipCode(equipCode);
    } catch (...) {
        Reset();
        kovra::detail::Failure();
    }
}

CKovraTreeNode::CKovraTreeNode(const CKovraTreeNode& other) : CKovraTreeNode()
{
    // Built on the default constructor, so the texts copied are freed when a later
    // one cannot be; the item then stays empty, as a constructor cannot report it.
    try {
        const kovra::detail::MemberScope scope;
        m_type = other.m_type;
        SetDisplayName(other.m_displayName);
        SetKey(other.m_key);
        SetEquipCode(other.m_equipCode);
        m_data = other.m_data;
    } catch (...) {
        Reset();
        kovra::detail::Failure();
    }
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
try {
    const kovra::detail::MemberScope scope;
    // Copied whole first, so the item stays as it was when memory runs out.
    if (this != &other) {
        CKovraTreeNode copy(other);
        *this = std::move(copy);
    }
    return *this;
} catch (...) {
    kovra::detail::Failure();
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
try {
    const kovra::detail::MemberScope scope;
    SetInternalString(&m_key, key);
} catch (...) {
    kovra::detail::Failure();
}

const char* CKovraTreeNode::GetDisplayName() const
{
    return m_displayName;
}

void CKovraTreeNode::SetDisplayName(const char* displayName)
try {
    const kovra::detail::MemberScope scope;
    SetInternalString(&m_displayName, displayName);
} catch (...) {
    kovra::detail::Failure();
}

const char* CKovraTreeNode::GetEquipCode() const
{
    return m_equipCode;
}

void CKovraTreeNode::SetEquipCode(const char* equipCode)
try {
    const kovra::detail::MemberScope scope;
    SetInternalString(&m_equipCode, equipCode);
} catch (...) {
    kovra::detail::Failure();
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
