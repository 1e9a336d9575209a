#ifndef KOVRA_COMPONENTS_COMPILED_RULES_H
#define KOVRA_COMPONENTS_COMPILED_RULES_H

// A component's rules in a form made for picking the first that holds.
//
// A rule holds when every parameter it names has a value and every operand of its
// top "&&" chain (each a conjunct) holds. A conjunct that compares one parameter with
// a literal (or is a bare parameter) becomes a test of that parameter's spelling; the
// tests of one spelling are grouped so that one value decides all of them at once: a
// bit set of the rules whose tests pass, made from sorted bounds for numbers, hashes
// (with an exact compare) for string equality, and tests tried one by one for the
// rest. Each rule has at most one test in a group; a second test of the same spelling
// goes into the next group of that spelling. The candidates are the rules whose
// spellings all have values and whose tests all pass; the first of them whose other
// conjuncts (evaluated on the parse, in rule order) hold is the pick. Conjuncts without
// parameters are decided when compiling.
//
// Every test's outcome is computed with the evaluator's own operator rules, so the
// form gives exactly what each rule's Result gives.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "conditions/condition_evaluation.h"
#include "conditions/parsed_condition.h"
#include "conditions/values_cache.h"
#include "conditions/values_text.h"

namespace kovra::detail {

class CompiledRules {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Compiles the rules (each parse alive and unchanged while the form is used; an
    // incomplete parse never holds). Throws std::bad_alloc, leaving a form to discard.
    void Compile(const std::vector<const ParsedCondition*>& rules);

    // The distinct parameter spellings of all the rules, whose values a pick finds.
    std::size_t SlotCount() const { return m_slots.size(); }
    std::string_view SlotSpelling(std::size_t slot) const { return m_slots[slot].spelling; }
    // ValuesCache::HashName of the spelling.
    std::uint64_t SlotHash(std::size_t slot) const { return m_slots[slot].hash; }
    // The rules compiled, in order, each with the slot of each of its parameters.
    std::size_t RuleCount() const { return m_rules.size(); }
    const ParsedCondition& RuleParse(std::size_t rule) const { return *m_rules[rule].parsed; }
    std::size_t RuleSlot(std::size_t rule, std::size_t parameter) const
    {
        return m_slotOf[m_rules[rule].firstSlot + parameter];
    }

    // The index of the first rule that holds when slot i has the value values[i] (one
    // per slot, a string's with its folded hash); kNone when none does. Allocates
    // nothing once its buffers have grown.
    std::size_t FirstHolding(const std::vector<SlotValue>& values);

private:
    using Words = std::vector<std::uint64_t>;

    struct Slot {
        std::string_view spelling;
        std::uint64_t hash;
    };
    // A conjunct of one parameter and a literal: `op` over them as written, or the
    // parameter alone when bare.
    // 32 bytes: the literal's operand is kept in pieces.
    struct Test {
        const char* literalText;
        double literalNumber;
        std::uint32_t literalLength;
        std::uint32_t rule;
        std::uint32_t group;
        std::uint8_t literalType;
        ConditionOperator op;
        bool bare;
        bool parameterLeft;

        Operand Literal() const { return {literalType, literalNumber, {literalText, literalLength}}; }
    };
    // Numeric comparisons of one kind, by literal ascending: the value compared is on
    // the left of `op` in every one of them.
    struct Bound {
        double literal;
        std::uint32_t rule;
    };
    struct SortedTests {
        ConditionOperator op;
        std::vector<Bound> bounds;
        Words rules;
    };
    // A pick compares a short literal here, without reading the rule's text.
    struct HashedString {
        std::uint64_t hash;    // of the literal, A-Z folded
        std::uint64_t folded;  // ShortFolded of the literal, when it is short
        std::uint32_t test;
        std::uint32_t rule;
        std::uint32_t length;  // of the literal
        bool equal;            // == rather than !=
    };
    // The masks of a group, each of the form's words, in one block.
    enum Mask : std::size_t {
        kTested,
        // The rules whose test passes whatever the value is, for a blank value, any
        // string and any number (but NO_RESULT).
        kBlankPass,
        kStringPass,
        kNumericPass,
        kStringNotEqual,  // != of a string literal, passing unless equal
        kMaskCount
    };
    struct Group {
        std::uint32_t slot;
        std::uint32_t firstTest, testEnd;  // its tests in m_tests
        Words masks;
        std::vector<HashedString> strings;  // == and != of a string literal, by hash
        std::vector<std::uint32_t> stringEach, numericEach;  // tests, tried one by one
        std::vector<SortedTests> sorted;  // emptied once the interval masks stand in for it
        // Where it pays: the distinct literals of the sorted tests ascending, and the
        // rules passing numericPass or a sorted test for a number below the first, equal
        // to it, between it and the next, and so on (two masks per literal and one
        // more, each of the form's words); empty when the bounds are searched instead.
        std::vector<double> cuts;
        Words intervals;
    };
    struct Rule {
        const ParsedCondition* parsed;
        std::uint32_t firstSlot;      // in m_slotOf, by parameter index
        std::uint32_t firstResidual;  // in m_residuals
        std::uint32_t residualCount;
    };
    class SlotLookup;

    class Builder;

    static double TestResult(const Test& test, const ParameterValue& value);
    static std::uint64_t* MaskOf(Group& group, Mask mask, std::size_t words)
    {
        return group.masks.data() + mask * words;
    }
    const std::uint64_t* MaskOf(const Group& group, Mask mask) const
    {
        return group.masks.data() + mask * m_words;
    }
    static void Place(Group& group, const Test& test, std::uint32_t index, std::size_t words);
    static void PassRange(const SortedTests& sorted, std::size_t begin, std::size_t end, Words& pass);
    static void PassOfBounds(const SortedTests& sorted, std::size_t lower, std::size_t upper, Words& pass);
    static void MakeIntervals(Group& group, std::size_t words);
    void PassOfNumber(const Group& group, double x, Words& pass) const;
    void PassOf(const Group& group, const SlotValue& slot, Words& pass) const;
    bool ResidualsHold(const Rule& rule, const std::vector<SlotValue>& values);

    std::size_t m_words = 0;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_slotOf;
    std::vector<Rule> m_rules;
    std::vector<Test> m_tests;
    std::vector<Group> m_groups;
    std::vector<NodeIndex> m_residuals;
    std::vector<Words> m_uses;  // per slot: the rules that name it
    // The rules that can hold at all, then (in the next words) those with conjuncts
    // left to the evaluator: one block, as every pick reads both.
    Words m_base;
    // Kept from one pick to the next.
    Words m_candidates;
    Words m_pass;
    std::vector<double> m_results;
};

}  // namespace kovra::detail

#endif
