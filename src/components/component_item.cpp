/*
 * Keeps what one rule of a component consists of, a file name, a condition and a number, behind a
 * private Impl, with the text setters handing exceptions to Failure.
 */
#include "kovra/kovra.h"

#include "foundation/no_throw.h"
#include "foundation/owned_text.h"

struct CKovraComponentItem::Impl {
    kovra::detail::OwnedText file;
    CzoCondition condition;
    int data = 0;
};

CKovraComponentItem::CKovraComponentItem() : m_impl(std::make_unique<Impl>()) {}

// Delegates first so that m_impl exists when the setters use it.
CKovraComponentItem::CKovraComponentItem(const char* file, const char* condition) : CKovraComponentItem()
{
    SetFile(file);
    SetCondition(condition);
}

CKovraComponentItem::~CKovraComponentItem() = default;

void CKovraComponentItem::SetCondition(const char* condition)
try {
    const kovra::detail::MemberScope scope;
    m_impl->condition.SetCondition(condition);
} catch (...) {
    kovra::detail::Failure();
}

// Gives the rule's own condition, not a copy: changes made through it take effect in the rule
// without passing through SetCondition.
CzoCondition& CKovraComponentItem::GetCondition()
{
    return m_impl->condition;
}

void CKovraComponentItem::SetFile(const char* file)
try {
    const kovra::detail::MemberScope scope;
    m_impl->file.AssignNonEmpty(file);
} catch (...) {
    kovra::detail::Failure();
}

const char* CKovraComponentItem::GetFile() const
{
    return m_impl->file.Get();
}

void CKovraComponentItem::SetData(int data)
{
    m_impl->data = data;
}

int CKovraComponentItem::GetData() const
{
    return m_impl->data;
}
