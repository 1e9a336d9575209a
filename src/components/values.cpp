/*
 * Picks rules from components for one values text, whose lookups are kept in a cache between
 * picks. GetItemByResult hands that cache to the component's picker, and the file and condition
 * getters build on it, adding a status: 0 for a rule found, 1 for no values text, 2 for no match
 * or a pick that could not finish. The two GetFiles overloads repeat GetFile over many components
 * or many values objects.
 */
#include "kovra/values.h"

#include "components/component_impl.h"
#include "components/values_impl.h"
#include "foundation/no_throw.h"

namespace {

// What a pick that cannot finish gives: no rule, as when none matches.
const char* NoMatch(int* status)
{
    if (status) {
        *status = 2;
    }
    return nullptr;
}

}  // namespace

CKovraValues::CKovraValues() : m_impl(std::make_unique<Impl>()) {}

CKovraValues::CKovraValues(const char* text) : CKovraValues()
{
    m_impl->cache.Reset(text);
}

// Defined here, where Impl is complete, as deleting it through unique_ptr requires.
CKovraValues::~CKovraValues() = default;

bool CKovraValues::SetText(const char* text)
try {
    const kovra::detail::MemberScope scope;
    m_impl->cache.Reset(text);
    return true;
} catch (...) {
    return kovra::detail::Failure(false);
}

const char* CKovraValues::GetText() const
{
    return m_impl->cache.Text();
}

CKovraComponentItem* CKovraValues::GetItemByResult(CKovraComponent& component)
try {
    const kovra::detail::MemberScope scope;
    // The picker requires a text that is not null.
    if (!m_impl->cache.Text()) {
        return nullptr;
    }
    CKovraComponent::Impl& picked = *component.m_impl;
    // A pick writes to the component's picker as well as to this cache, so neither is read-only
    // here.
    return picked.picker.FirstMatch(picked.rules, m_impl->cache);
} catch (...) {
    return kovra::detail::Failure(static_cast<CKovraComponentItem*>(nullptr));
}

const char* CKovraValues::GetFile(CKovraComponent& component, int* status)
try {
    const kovra::detail::MemberScope scope;
    CKovraComponentItem* rule = GetItemByResult(component);
    if (status) {
        *status = !m_impl->cache.Text() ? 1 : (rule ? 0 : 2);
    }
    // A found rule may itself have a null file name; status 0 tells that apart from no match.
    return rule ? rule->GetFile() : nullptr;
} catch (...) {
    return kovra::detail::Failure(NoMatch(status));
}

const char* CKovraValues::GetCondition(CKovraComponent& component, int* status)
try {
    const kovra::detail::MemberScope scope;
    CKovraComponentItem* rule = GetItemByResult(component);
    if (status) {
        *status = !m_impl->cache.Text() ? 1 : (rule ? 0 : 2);
    }
    // This is the condition's own text, which setting the condition anew may overwrite or free.
    return rule ? rule->GetCondition().GetCondition() : nullptr;
} catch (...) {
    return kovra::detail::Failure(NoMatch(status));
}

void CKovraValues::GetFiles(CKovraComponent* const* components, int count, const char** files, int* statuses)
{
    for (int i = 0; files && i < count; ++i) {
        int* status = statuses ? &statuses[i] : nullptr;
        // A null component counts as no match, status 2.
        files[i] = components[i] ? GetFile(*components[i], status) : NoMatch(status);
    }
}

void CKovraValues::GetFiles(CKovraComponent& component, CKovraValues* const* values, int count, const char** files,
                            int* statuses)
{
    for (int i = 0; files && i < count; ++i) {
        int* status = statuses ? &statuses[i] : nullptr;
        if (values[i]) {
            files[i] = values[i]->GetFile(component, status);
        } else {
            // A null values object is reported like one without a text, status 1.
            files[i] = nullptr;
            if (status) {
                *status = 1;
            }
        }
    }
}
