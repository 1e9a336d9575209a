/*
 * Picks the first rule in list order that holds for a set of values. Each pick first asks
 * FormReady which path to take: without a form, RuleByRule evaluates the conditions one after
 * another; with one, the values are gathered by slot and Picked turns the form's answer into a
 * rule. Plain text is read afresh into m_values, while a ValuesCache may supply slots found
 * earlier. The overloads with doubtful run the plain pick first and then rely on the form and slot
 * values it left behind.
 */
#include "components/rule_picker.h"

#include "conditions/condition_internals.h"
#include "kovra/zo.h"

namespace kovra::detail {

// m_textsSet and m_formKey may stay as they are: without m_compiled, IsCurrent answers false
// before it compares counts, and Compile sets both again.
void RulePicker::RulesChanged() noexcept
{
    m_compiled.reset();
    m_compiledFrom.clear();
    m_doubt.Clear();
    m_valuesFrom = {};
    m_pickedSinceChange = false;
}

bool RulePicker::FormReady(const Rules& rules)
{
    if (IsCurrent(rules)) {
        return true;
    }
    if (m_compiled) {
        // This also clears m_pickedSinceChange, so the present pick goes rule by rule and the next
        // one compiles. With picks 1 and 2 after a change, 2 compiles; if a text is then set, pick
        // 3 goes rule by rule and pick 4 compiles again.
        RulesChanged();  // a condition was set anew since the form was made
    }
    if (!m_pickedSinceChange) {
        m_pickedSinceChange = true;
        return false;
    }
    Compile(rules);
    return true;
}

// As each rule's own Result decides: every parameter with a value, then the condition
// holding.
template <class Values>
CKovraComponentItem* RulePicker::RuleByRule(const Rules& rules, Values& values)
{
    for (const auto& rule : rules) {
        const ParsedCondition& parsed = ConditionInternals::Parsed(rule->GetCondition());
        if (parsed.IsIncomplete()) {
            continue;
        }
        // An empty condition holds without any lookup. Otherwise FindAll must run first, because
        // HoldsCondition reads the values it puts in m_found.
        if (parsed.IsEmpty() || (m_found.FindAll(parsed, values) && HoldsCondition(parsed, m_found, m_results))) {
            return rule.get();
        }
    }
    return nullptr;
}

bool RulePicker::IsCurrent(const Rules& rules)
{
    if (!m_compiled || m_compiledFrom.size() != rules.size()) {
        return false;
    }
    // Read before the rules are checked, so a text set meanwhile leaves the remembered count
    // behind and the next pick checks again.
    const std::uint64_t textsSet = ConditionInternals::TextsSet();
    if (textsSet == m_textsSet) {
        return true;
    }
    // Through the accessor, which parses a condition whose text was set anew.
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const ParsedCondition& parsed = ConditionInternals::Parsed(rules[i]->GetCondition());
        // The address alone is not enough: a condition parsed anew keeps its parse in the same
        // place, and only the generation tells the two apart.
        if (&parsed != m_compiledFrom[i].parsed || parsed.GetGeneration() != m_compiledFrom[i].generation) {
            return false;
        }
    }
    m_textsSet = textsSet;
    return true;
}

void RulePicker::Compile(const Rules& rules)
{
    // Made aside and then taken over, so that running out of memory part-way leaves no
    // form that looks current.
    RulesChanged();
    const std::uint64_t textsSet = ConditionInternals::TextsSet();
    std::vector<CompiledRule> from;
    std::vector<const ParsedCondition*> parses;
    from.reserve(rules.size());
    parses.reserve(rules.size());
    for (const auto& rule : rules) {
        const ParsedCondition& parsed = ConditionInternals::Parsed(rule->GetCondition());
        from.push_back({&parsed, parsed.GetGeneration()});
        parses.push_back(&parsed);
    }
    auto compiled = std::make_unique<CompiledRules>();
    compiled->Compile(parses);
    m_doubt.Prepare(*compiled);
    m_values.resize(compiled->SlotCount());
    // A new key for each form keeps a values object from handing back a list whose slots belonged
    // to an earlier form.
    m_formKey = ValuesCache::NewKey();
    m_compiledFrom = std::move(from);
    m_compiled = std::move(compiled);
    m_textsSet = textsSet;
}

CKovraComponentItem* RulePicker::Picked(const Rules& rules, const std::vector<SlotValue>& values)
{
    const std::size_t rule = m_compiled->FirstHolding(values);
    // The form was compiled from the parses in list order, so its index is also the rule's index.
    return rule == CompiledRules::kNone ? nullptr : rules[rule].get();
}

CKovraComponentItem* RulePicker::FirstMatch(const Rules& rules, const char* values)
{
    m_search.Reset(values);
    if (!FormReady(rules)) {
        return RuleByRule(rules, m_search);
    }
    ReadSlots(values);
    return Picked(rules, m_values);
}

void RulePicker::ReadSlots(const char* values)
{
    m_search.Reset(values);
    // m_values is about to be overwritten from plain text. Were the old reading still named,
    // SlotValues could later return these values for a cache they did not come from.
    m_valuesFrom = {};
    for (std::size_t s = 0; s < m_values.size(); ++s) {
        SlotValue& slot = m_values[s];
        slot.found = m_search.Find(m_compiled->SlotSpelling(s), slot.value);
        if (slot.found && slot.value.kind == NODE_STRING) {
            slot.foldedHash = ValuesCache::FoldedValueHash(slot.value.text);
        }
    }
}

CKovraComponentItem* RulePicker::FirstMatch(const Rules& rules, const char* values, std::optional<bool>& doubtful)
{
    CKovraComponentItem* picked = FirstMatch(rules, values);
    // A form after the pick is the one it went through, with m_values read from values.
    doubtful.reset();
    // FormReady never answers false with a form still in place, so a null m_compiled means that
    // the pick went rule by rule.
    if (m_compiled) {
        doubtful = m_doubt.IsDoubtful(*m_compiled, rules, values, m_values, picked);
    }
    return picked;
}


const std::vector<SlotValue>& RulePicker::SlotValues(ValuesCache& values)
{
    if (values.CurrentReading() == m_valuesFrom) {
        return m_values;
    }
    if (const std::vector<SlotValue>* kept = values.KeptList(m_formKey)) {
        return *kept;
    }
    // Cleared until every slot is filled, so that an exception part-way cannot leave a mixture of
    // two readings marked as one.
    m_valuesFrom = {};
    for (std::size_t s = 0; s < m_values.size(); ++s) {
        values.FindSlot(m_compiled->SlotSpelling(s), m_compiled->SlotHash(s), m_values[s]);
    }
    m_valuesFrom = values.CurrentReading();
    values.KeepList(m_formKey, m_values);
    return m_values;
}

CKovraComponentItem* RulePicker::FirstMatch(const Rules& rules, ValuesCache& values)
{
    if (!FormReady(rules)) {
        return RuleByRule(rules, values);
    }
    return Picked(rules, SlotValues(values));
}

CKovraComponentItem* RulePicker::FirstMatch(const Rules& rules, ValuesCache& values, std::optional<bool>& doubtful)
{
    CKovraComponentItem* picked = FirstMatch(rules, values);
    doubtful.reset();
    if (m_compiled) {
        // The values the pick went through, kept on one side or the other.
        doubtful = m_doubt.IsDoubtful(*m_compiled, rules, values.Text(), SlotValues(values), picked);
    }
    return picked;
}

}  // namespace kovra::detail
