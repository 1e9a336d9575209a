/*
 * Keeps an ordered list of rules, each a file with a condition, and finds the first rule that
 * applies to a values text. The rules vector, the parameter list and the picker describe the same
 * rules, so each path that adds or removes some updates the first two and calls RulesChanged last.
 * Lookups by values hand the vector to the picker, and an earlier rule hides a later one that
 * would also apply. On removal the parameter list lets go of the conditions before the store and
 * the vector release their rules.
 */
#include <cstddef>
#include <cstdint>
#include <utility>

#include "components/component_impl.h"
#include "foundation/fold.h"
#include "foundation/no_throw.h"

namespace {

using Rules = std::vector<std::unique_ptr<CKovraComponentItem>>;

// The first rule that applies, reporting 0 (a rule applies), 1 (no values) or 2 (none applies).
CKovraComponentItem* Select(kovra::detail::ComponentPicker& picker, const Rules& rules,
                            const char* values, int* status)
{
    // Null values stop here and never reach the picker, which gives status 1 below. An empty text
    // is not null, so it goes through the ordinary pick and ends in 0 or 2.
    CKovraComponentItem* rule = values ? picker.FirstMatch(rules, values) : nullptr;
    if (status) {
        *status = !values ? 1 : (rule ? 0 : 2);
    }
    return rule;
}

// Finds a rule by its address, not its content, so a pointer to an equal rule of another component
// gives end().
Rules::iterator FindRule(Rules& rules, const CKovraComponentItem* item)
{
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        if (it->get() == item) {
            return it;
        }
    }
    return rules.end();
}

// What a lookup gives when memory runs out: no rule, as when none matches.
const char* NoMatch(int* status)
{
    if (status) {
        *status = 2;
    }
    return nullptr;
}

bool IsEmptyText(const char* text)
{
    return !text || !*text;
}

}  // namespace

// Appends a batch in row order behind the present rules, which is why AddLast is enough for the
// names. The picker is told once, after the last row.
void CKovraComponent::Impl::AppendRead(const kovra::detail::RuleTexts& texts)
{
    kovra::detail::RuleStore::BlockCursor cursor = store.Reserve(texts);
    for (std::size_t row = 0; row < texts.Count(); ++row) {
        CKovraComponentItem* rule = store.Build(cursor, texts, row);
        parameters.AddLast(rule->GetCondition());
        rules.emplace_back(rule);  // room reserved: cannot throw
    }
    picker.RulesChanged();
}

CKovraComponent::CKovraComponent() : m_impl(std::make_unique<Impl>()) {}

// The delegated constructor has finished when the body runs, so SetName finds m_impl in place.
CKovraComponent::CKovraComponent(const char* name) : CKovraComponent()
{
    SetName(name);
}

// Defined where Impl is a complete type, as unique_ptr needs that to delete it.
CKovraComponent::~CKovraComponent() = default;

void CKovraComponent::SetName(const char* name)
try {
    // A local of the function's try block, so the scope has ended before the handler runs.
    const kovra::detail::MemberScope scope;
    m_impl->name.AssignNonEmpty(name);
    if (m_impl->nameWatcher) {
        m_impl->nameWatcher->Invalidate();
    }
} catch (...) {
    kovra::detail::Failure();
}

const char* CKovraComponent::GetName() const
{
    return m_impl->name.Get();
}

CKovraComponentItem* CKovraComponent::InsertItem(const char* file, const char* condition, CKovraComponentItem* after)
try {
    const kovra::detail::MemberScope scope;
    Rules& rules = m_impl->rules;
    Rules::iterator position = rules.end();
    // TREE_FIRST is a marker and not an address to read. It is compared as an integer, ahead of
    // the search, which would otherwise refuse it as an unknown rule. A null `after` keeps end()
    // and appends.
    if (reinterpret_cast<std::uintptr_t>(after) == TREE_FIRST) {
        position = rules.begin();
    } else if (after) {
        position = FindRule(rules, after);
        if (position == rules.end()) {
            return nullptr;
        }
        // Insertion goes before an iterator, so step past the rule found: with rules A, B, C and
        // `after` at B, the new rule gets index 2 and C moves to 3.
        ++position;
    }
    // The rule is built only once its place is known, so a refused insert parses nothing.
    auto rule = std::make_unique<CKovraComponentItem>(file, condition);
    CKovraComponentItem* inserted = rule.get();
    // Room first, so that once the names are merged the insert cannot fail; grown by
    // doubling, so that reading a component rule by rule does not copy it each time.
    const std::ptrdiff_t at = position - rules.begin();
    // Capacity grows from none to 4, then 8, then 16. Growing invalidates `position`, so from here
    // on only the offset `at` is used.
    if (rules.size() == rules.capacity()) {
        rules.reserve(rules.empty() ? 4 : 2 * rules.size());
    }
    // A rule in the middle puts its names among those of later rules, so only a rule at the end
    // can take the AddLast path.
    if (static_cast<std::size_t>(at) == rules.size()) {
        m_impl->parameters.AddLast(inserted->GetCondition());
    } else {
        m_impl->parameters.Merge(inserted->GetCondition());
    }
    rules.insert(rules.begin() + at, std::move(rule));
    m_impl->picker.RulesChanged();
    return inserted;
} catch (...) {
    return kovra::detail::Failure(static_cast<CKovraComponentItem*>(nullptr));
}

void CKovraComponent::DeleteItem(CKovraComponentItem* item)
try {
    const kovra::detail::MemberScope scope;
    if (!item) {
        return;
    }
    Rules& rules = m_impl->rules;
    const auto found = FindRule(rules, item);
    if (found == rules.end()) {
        return;
    }
    // The list follows the remaining rules in rule order, not the old order of arrival.
    // It is built aside, so that running out of memory leaves rules and list as they were.
    kovra::detail::ParameterList parameters(rules);
    // Starts from an empty-handed walk over the survivors: each is merged in rule order and the
    // one to go is passed over, still alive.
    for (auto rule = rules.begin(); rule != rules.end(); ++rule) {
        if (rule != found) {
            parameters.Merge((*rule)->GetCondition());
        }
    }
    m_impl->parameters = std::move(parameters);  // before the rule and its condition go
    // The store gets the owning pointer while it is still in the vector, since erase makes `found`
    // invalid.
    m_impl->store.Release(*found);
    rules.erase(found);
    m_impl->picker.RulesChanged();
} catch (...) {
    kovra::detail::Failure();
}

void CKovraComponent::DeleteItem(const char* values)
try {
    const kovra::detail::MemberScope scope;
    // Removes at most one rule, the first that applies. With no match the null result makes the
    // other overload return without a change.
    DeleteItem(GetItemByResult(values));
} catch (...) {
    kovra::detail::Failure();
}

void CKovraComponent::DeleteAllItems()
{
    m_impl->parameters.Clear();  // while the conditions it waits for are alive
    m_impl->store.ReleaseAll();
    m_impl->rules.clear();
    m_impl->picker.RulesChanged();
}

CKovraComponentItem* CKovraComponent::GetItem(int index) const
{
    // Checked before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= GetItemCount()) {
        return nullptr;
    }
    return m_impl->rules[static_cast<std::size_t>(index)].get();
}

int CKovraComponent::GetItemCount() const
{
    return static_cast<int>(m_impl->rules.size());
}

CKovraComponentItem* CKovraComponent::GetItemByCondition(const char* text) const
{
    // Null and empty text mean the same: the first rule whose own condition text is null or empty.
    const bool wantEmpty = IsEmptyText(text);
    for (const auto& rule : m_impl->rules) {
        const char* ruleText = rule->GetCondition().GetCondition();
        if (wantEmpty ? IsEmptyText(ruleText) : kovra::detail::EqualsFolded(text, ruleText)) {
            return rule.get();
        }
    }
    return nullptr;
}

CKovraComponentItem* CKovraComponent::GetItemByResult(const char* values)
try {
    const kovra::detail::MemberScope scope;
    return values ? m_impl->picker.FirstMatch(m_impl->rules, values) : nullptr;
} catch (...) {
    return kovra::detail::Failure(static_cast<CKovraComponentItem*>(nullptr));
}

const char* CKovraComponent::GetFile(const char* values, int* status)
try {
    const kovra::detail::MemberScope scope;
    CKovraComponentItem* rule = Select(m_impl->picker, m_impl->rules, values, status);
    return rule ? rule->GetFile() : nullptr;
} catch (...) {
    // NoMatch runs before Failure is called, so a status already set to 0 by Select is overwritten
    // with 2 when a later step throws.
    return kovra::detail::Failure(NoMatch(status));
}

const char* CKovraComponent::GetCondition(const char* values, int* status)
try {
    const kovra::detail::MemberScope scope;
    CKovraComponentItem* rule = Select(m_impl->picker, m_impl->rules, values, status);
    // The text itself may be empty for a rule without a condition, so the status is what tells a
    // match from none.
    return rule ? rule->GetCondition().GetCondition() : nullptr;
} catch (...) {
    return kovra::detail::Failure(NoMatch(status));
}

const char* CKovraComponent::GetParameter(int index) const
try {
    const kovra::detail::MemberScope scope;
    return m_impl->parameters.Get(index);
} catch (...) {
    return kovra::detail::Failure(static_cast<const char*>(nullptr));
}

int CKovraComponent::GetParameterCount() const
try {
    const kovra::detail::MemberScope scope;
    return m_impl->parameters.Count();
} catch (...) {
    return kovra::detail::Failure(0);
}

bool CKovraComponent::IsParameter(const char* name) const
try {
    const kovra::detail::MemberScope scope;
    return m_impl->parameters.Contains(name);
} catch (...) {
    return kovra::detail::Failure(false);
}
