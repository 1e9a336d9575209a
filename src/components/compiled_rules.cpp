/*
 * Compiles a list of parsed conditions into bit masks, one bit per rule, so that the first rule
 * holding for a set of values is found without evaluating each condition. Builder splits every
 * condition at its top "&&" chain: parts without parameters are decided at once, a parameter alone
 * or against a literal becomes a test in a group, and the rest become residuals. FirstHolding
 * narrows the candidates group by group and evaluates residuals for the rules left. The form
 * points into the parsed conditions, which must outlive it, and picks share its scratch members,
 * so two must not run at once.
 */
#include "components/compiled_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "conditions/values_cache.h"
#include "foundation/fold.h"
#include "kovra/zo.h"
#include "platform/bits.h"

namespace kovra::detail {
namespace {

using Words = std::vector<std::uint64_t>;

// Rule 70 is bit 6 of word 1.
void SetBit(std::uint64_t* words, std::size_t bit) { words[bit / 64] |= std::uint64_t{1} << (bit % 64); }
void SetBit(Words& words, std::size_t bit) { SetBit(words.data(), bit); }
void ClearBit(Words& words, std::size_t bit) { words[bit / 64] &= ~(std::uint64_t{1} << (bit % 64)); }

// As long as into; written out, as most components fit in one word.
void OrInto(Words& into, const std::uint64_t* from)
{
    // The length comes from into alone, so from must have at least as many words; masks that lie
    // one after another in a larger array are passed this way.
    for (std::size_t i = 0; i < into.size(); ++i) {
        into[i] |= from[i];
    }
}

void CopyInto(Words& into, const std::uint64_t* from)
{
    for (std::size_t i = 0; i < into.size(); ++i) {
        into[i] = from[i];
    }
}

bool Any(const Words& words)
{
    std::uint64_t any = 0;
    for (const std::uint64_t word : words) {
        any |= word;
    }
    return any != 0;
}

constexpr std::size_t kShortLength = 8;

// A text of at most kShortLength bytes, each A-Z folded, in one number (0 for a longer
// one): two short texts of one length are equal after folding when these are.
std::uint64_t ShortFolded(std::string_view text)
{
    if (text.size() > kShortLength) {
        return 0;
    }
    std::uint64_t folded = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The first byte goes lowest: "12" gives 0x3231. Lengths are compared apart from this
        // number, because zero bytes at the end of a text would not show in it.
        folded |= std::uint64_t{FoldByte(static_cast<unsigned char>(text[i]))} << (8 * i);
    }
    return folded;
}

// CompareFolded(a, b) == 0, written out for the one compare a hashed string's pick makes.
bool SameFolded(std::string_view a, std::string_view b)
{
    // Folding works byte by byte and never changes the length, so texts of different length cannot
    // match.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldByte(static_cast<unsigned char>(a[i])) != FoldByte(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Leaves the candidates that pass or are not tested; whether any is left.
bool Narrow(Words& candidates, const Words& pass, const std::uint64_t* tested)
{
    if (candidates.size() == 1) {
        candidates[0] &= pass[0] | ~tested[0];
        return candidates[0] != 0;
    }
    std::uint64_t* kept = candidates.data();
    const std::uint64_t* passing = pass.data();
    std::uint64_t left = 0;
    for (std::size_t w = 0; w < candidates.size(); ++w) {
        // A rule without a test in the group must stay, hence the inverted tested bits. Candidates
        // 111 with tested 011 and pass 001 leave 101: rule 1 fails its test, rule 2 has none.
        const std::uint64_t word = kept[w] & (passing[w] | ~tested[w]);
        kept[w] = word;
        left |= word;
    }
    return left != 0;
}

// A NaN equals neither value, so it counts as holding.
bool Holds(double result) { return result != 0.0 && result != NO_RESULT; }

bool IsLeaf(const ConditionNode& node) { return !(node.type & NODE_OPERATOR); }

bool HasParameter(const ParsedCondition& parsed, std::size_t first)
{
    // The nodes of a subtree lie side by side from first to its end, so a plain scan sees them
    // all.
    for (std::size_t i = first; i < parsed.GetSubtreeEnd(first); ++i) {
        if (parsed.GetType(i) & NODE_PARAM) {
            return true;
        }
    }
    return false;
}

// The operator that gives the same outcome with its operands swapped.
ConditionOperator Mirrored(ConditionOperator op)
{
    // This swaps sides and does not negate: 5 < p becomes p > 5, and 5 <= p becomes p >= 5.
    switch (op) {
    case ConditionOperator::Greater: return ConditionOperator::Less;
    case ConditionOperator::Less: return ConditionOperator::Greater;
    case ConditionOperator::GreaterOrEqual: return ConditionOperator::LessOrEqual;
    case ConditionOperator::LessOrEqual: return ConditionOperator::GreaterOrEqual;
    default: return op;
    }
}

// For a subtree without parameters, whose evaluation never asks for a value.
struct NoValues {
    const ParameterValue* Get(std::size_t) { return nullptr; }
};

}  // namespace

// The values of one rule's parameters, by parameter index, from the pick's slots.
class CompiledRules::SlotLookup {
public:
    // slotOf starts at the rule's own first slot, so the parameter indices are those within that
    // rule's condition.
    SlotLookup(const std::vector<SlotValue>& values, const std::uint32_t* slotOf)
        : m_values(values), m_slotOf(slotOf)
    {
    }
    const ParameterValue* Get(std::size_t parameter) const
    {
        const SlotValue& slot = m_values[m_slotOf[parameter]];
        // FirstHolding drops rules with a value that was not found before it evaluates residuals,
        // so the evaluator does not meet this null there.
        return slot.found ? &slot.value : nullptr;
    }

private:
    const std::vector<SlotValue>& m_values;
    const std::uint32_t* m_slotOf;
};

// What the evaluator gives for the test's conjunct when its parameter has the value.
double CompiledRules::TestResult(const Test& test, const ParameterValue& value)
{
    const Operand parameter{NODE_PARAM | value.kind, value.number, value.text};
    // For a bare parameter op is only a filler, so this must return before op is looked at.
    if (test.bare) {
        return LeafResult(parameter);
    }
    const Operand literal = test.Literal();
    // Puts the operands back in their written order, since 5 < p and p < 5 differ.
    const Operand& left = test.parameterLeft ? parameter : literal;
    const Operand& right = test.parameterLeft ? literal : parameter;
    return OperatorResult(test.op, left, right, LeafResult(left), LeafResult(right));
}

// Holds what is needed only while compiling: the lookup maps, the layer counts and which rules can
// still hold. AddRule runs once per rule in order, then Finish once, because the masks cannot be
// sized before the number of rules is known.
class CompiledRules::Builder {
public:
    explicit Builder(CompiledRules& form) : m_form(form) {}

    void AddRule(const ParsedCondition& parsed)
    {
        // The rule's position in the list given to Compile; it is also its bit number and what
        // FirstHolding returns.
        const auto index = static_cast<std::uint32_t>(m_form.m_rules.size());
        // The rule's slots and residuals start where the arrays end now. They stay side by side
        // because no other rule is added in between.
        Rule rule{&parsed, static_cast<std::uint32_t>(m_form.m_slotOf.size()),
                  static_cast<std::uint32_t>(m_form.m_residuals.size()), 0};
        for (std::size_t i = 0; i < parsed.GetParameterCount(); ++i) {
            m_form.m_slotOf.push_back(SlotOf(parsed.GetParameterSpelling(i)));
        }
        // A rule that can never hold is still stored, so that the numbers of the rules after it
        // stay right.
        bool alive = !parsed.IsIncomplete();
        // The operands of the top "&&" chain in order, as HoldsCondition tries them.
        for (std::size_t i = 0; alive && i < parsed.GetNodeCount();) {
            // Steps from an "&&" to its first operand, which is the next node. For a && b && c the
            // nodes are &&, &&, a, b, c, so two steps lead to a, and each operand's end leads to
            // the next.
            if (parsed.HasOperands(i) && parsed.GetOperator(i) == ConditionOperator::And) {
                ++i;
                continue;
            }
            // Stops at the first conjunct that never holds. Tests already added for the rule stay,
            // but cannot bring it back, since it is left out of m_base and groups only narrow.
            alive = AddConjunct(index, rule, parsed, i);
            i = parsed.GetSubtreeEnd(i);
        }
        rule.residualCount = static_cast<std::uint32_t>(m_form.m_residuals.size()) - rule.firstResidual;
        m_form.m_rules.push_back(rule);
        m_alive.push_back(alive);
        // Sets back just the slots this rule used, so that the next rule starts at layer 0
        // everywhere.
        for (std::size_t i = 0; i < parsed.GetParameterCount(); ++i) {
            m_layers[m_form.m_slotOf[rule.firstSlot + i]] = 0;
        }
    }

    void Finish()
    {
        // Rounds up: 64 rules need one word, 65 need two.
        const std::size_t words = (m_form.m_rules.size() + 63) / 64;
        m_form.m_words = words;
        for (Group& group : m_form.m_groups) {
            group.masks.assign(kMaskCount * words, 0);
        }
        // A group's tests side by side, so that a value without order tries only them.
        std::vector<Test>& tests = m_form.m_tests;
        // From here on tests are named by their index in the sorted array, in strings, stringEach
        // and numericEach, so the array must not be reordered after Place.
        std::stable_sort(tests.begin(), tests.end(), [](const Test& a, const Test& b) { return a.group < b.group; });
        for (std::size_t i = 0; i < tests.size(); ++i) {
            Group& group = m_form.m_groups[tests[i].group];
            if (i == 0 || tests[i - 1].group != tests[i].group) {
                group.firstTest = static_cast<std::uint32_t>(i);
            }
            group.testEnd = static_cast<std::uint32_t>(i + 1);
            Place(group, tests[i], static_cast<std::uint32_t>(i), words);
        }
        for (Group& group : m_form.m_groups) {
            // Tests with the same hash may end up in any order, since PassOf goes through the
            // whole run of them.
            std::sort(group.strings.begin(), group.strings.end(),
                      [](const HashedString& a, const HashedString& b) { return a.hash < b.hash; });
            for (SortedTests& sorted : group.sorted) {
                // PassRange and the binary searches rely on this order. Place keeps NaN literals
                // out, for which "<" would give no valid order.
                std::sort(sorted.bounds.begin(), sorted.bounds.end(),
                          [](const Bound& a, const Bound& b) { return a.literal < b.literal; });
            }
            MakeIntervals(group, words);
            group.strings.shrink_to_fit();
            group.stringEach.shrink_to_fit();
            group.numericEach.shrink_to_fit();
        }
        m_form.m_uses.assign(m_form.m_slots.size(), Words(words, 0));
        // Two masks in one array: first the rules that can hold, then, from word number words on,
        // those with residuals.
        m_form.m_base.assign(2 * words, 0);
        for (std::size_t r = 0; r < m_form.m_rules.size(); ++r) {
            const Rule& rule = m_form.m_rules[r];
            for (std::size_t i = 0; i < rule.parsed->GetParameterCount(); ++i) {
                SetBit(m_form.m_uses[m_form.m_slotOf[rule.firstSlot + i]], r);
            }
            if (m_alive[r]) {
                SetBit(m_form.m_base, r);
            }
            if (rule.residualCount != 0) {
                SetBit(m_form.m_base.data() + words, r);
            }
        }
        // Sized once here, so that a pick can reuse them without allocating.
        m_form.m_candidates.assign(words, 0);
        m_form.m_pass.assign(words, 0);
        // A registry may keep one form per component.
        m_form.m_slots.shrink_to_fit();
        m_form.m_slotOf.shrink_to_fit();
        m_form.m_rules.shrink_to_fit();
        m_form.m_tests.shrink_to_fit();
        m_form.m_groups.shrink_to_fit();
        m_form.m_residuals.shrink_to_fit();
    }

private:
    std::uint32_t SlotOf(std::string_view spelling)
    {
        // The number offered is that of the slot about to be added; a spelling already known keeps
        // its old one. Spellings are compared byte for byte, so two that differ in case get two
        // slots. m_layers grows along with m_slots.
        const auto added = m_slotNumbers.emplace(spelling, static_cast<std::uint32_t>(m_form.m_slots.size()));
        if (added.second) {
            m_form.m_slots.push_back({spelling, ValuesCache::HashName(spelling)});
            m_layers.push_back(0);
        }
        return added.first->second;
    }

    // False when the conjunct never holds.
    bool AddConjunct(std::uint32_t index, const Rule& rule, const ParsedCondition& parsed, std::size_t first)
    {
        const ConditionNode node = parsed.GetNode(first);
        // Decided once for all picks: a conjunct that holds adds nothing to the rule, and one that
        // does not rules it out.
        if (!HasParameter(parsed, first)) {
            NoValues none;
            double result = NO_RESULT;
            EvaluateSubtree(parsed, first, none, m_form.m_results, result);
            return Holds(result);
        }
        const std::uint32_t* slotOf = m_form.m_slotOf.data() + rule.firstSlot;
        if (IsLeaf(node)) {
            AddTest({nullptr, 0.0, 0, index, 0, 0, ConditionOperator::And, true, true}, slotOf[node.parameter]);
            return true;
        }
        if (node.left != kNoNode && node.right != kNoNode && !parsed.IsOperator(node.left) &&
            !parsed.IsOperator(node.right)) {
            const ConditionNode left = parsed.GetNode(node.left);
            const ConditionNode right = parsed.GetNode(node.right);
            const bool parameterLeft = (left.type & NODE_PARAM) != 0;
            const ConditionNode& literal = parameterLeft ? right : left;
            // Exactly one side must be a parameter, so a comparison of two parameters goes to the
            // residuals. So does a literal too long for the 32-bit length in Test.
            if (parameterLeft != ((right.type & NODE_PARAM) != 0) &&
                literal.value.length <= std::numeric_limits<std::uint32_t>::max()) {
                const ConditionNode& parameter = parameterLeft ? left : right;
                const std::string_view text = parsed.TextOf(literal.value);
                AddTest({text.data(), literal.number, static_cast<std::uint32_t>(text.size()), index, 0,
                         literal.type, node.op, false, parameterLeft},
                        slotOf[parameter.parameter]);
                return true;
            }
        }
        // Just the root of the subtree is kept; ResidualsHold evaluates it from the rule's own
        // condition.
        m_form.m_residuals.push_back(static_cast<NodeIndex>(first));
        return true;
    }

    void AddTest(const Test& test, std::uint32_t slot)
    {
        // The slot fills the high 32 bits and the layer the low ones. For p > 1 && p < 5 the tests
        // get layers 0 and 1 and so two groups. In one group the bit of either test would pass the
        // rule, although both must hold.
        const std::uint64_t key = (std::uint64_t{slot} << 32) | m_layers[slot]++;
        const auto group = m_groupOf.emplace(key, static_cast<std::uint32_t>(m_form.m_groups.size()));
        if (group.second) {
            m_form.m_groups.emplace_back();
            m_form.m_groups.back().slot = slot;
        }
        m_form.m_tests.push_back(test);
        m_form.m_tests.back().group = group.first->second;
    }

    CompiledRules& m_form;
    std::unordered_map<std::string_view, std::uint32_t> m_slotNumbers;
    std::unordered_map<std::uint64_t, std::uint32_t> m_groupOf;  // by slot and layer
    std::vector<std::uint32_t> m_layers;  // per slot: the current rule's tests of it so far
    // Per rule, whether it can hold at all; Finish copies it into m_base.
    std::vector<bool> m_alive;
};

void CompiledRules::Compile(const std::vector<const ParsedCondition*>& rules)
{
    // Builder appends to the form's arrays while its own m_alive starts empty, so this must run
    // once, on an empty form.
    Builder builder(*this);
    for (const ParsedCondition* parsed : rules) {
        builder.AddRule(*parsed);
    }
    builder.Finish();
}

// Which of the value's kinds the test's outcome depends on, worked out with the
// evaluator's rules: a blank operand decides by kinds alone; two strings compare their
// texts (except under "&&" and "||"); otherwise a string counts as 1.0 and the numeric
// rule decides.
void CompiledRules::Place(Group& group, const Test& test, std::uint32_t index, std::size_t words)
{
    SetBit(MaskOf(group, kTested, words), test.rule);
    // These samples each stand for a whole kind and are used only where the outcome does not
    // depend on the number or the text.
    const ParameterValue blank{NODE_BLANK, 0.0, {}};
    const ParameterValue string{NODE_STRING, 0.0, {}};
    const ParameterValue number{NODE_NUMERIC, 0.0, {}};
    if (Holds(TestResult(test, blank))) {
        SetBit(MaskOf(group, kBlankPass, words), test.rule);
    }
    const bool literalBlank = (test.literalType & NODE_BLANK) != 0;
    const bool comparesTexts = !test.bare && !literalBlank && (test.literalType & NODE_STRING) && !IsLogical(test.op);
    if (!comparesTexts) {
        // Because the string counts as 1.0 here, a test p < 5 passes for every string and p > 5
        // for none.
        if (Holds(TestResult(test, string))) {
            SetBit(MaskOf(group, kStringPass, words), test.rule);
        }
    } else if (test.op == ConditionOperator::Equal || test.op == ConditionOperator::NotEqual) {
        const std::string_view literal = test.Literal().text;
        // Only equality can be looked up by hash. A NotEqual test also gets a bit in
        // kStringNotEqual: PassOf starts with it passing and takes it out when the text matches.
        group.strings.push_back({ValuesCache::FoldedValueHash(literal), ShortFolded(literal), index, test.rule,
                                 test.literalLength, test.op == ConditionOperator::Equal});
        if (test.op == ConditionOperator::NotEqual) {
            SetBit(MaskOf(group, kStringNotEqual, words), test.rule);
        }
    } else {
        // An order between texts cannot be read from a hash, so these tests are tried one by one.
        group.stringEach.push_back(index);
    }
    if (test.bare) {
        // Whether a bare number holds depends on the number itself, so no fixed mask can tell.
        group.numericEach.push_back(index);
        return;
    }
    if (literalBlank) {
        if (Holds(TestResult(test, number))) {
            SetBit(MaskOf(group, kNumericPass, words), test.rule);
        }
        return;
    }
    const double literal = LeafResult(test.Literal());
    if (literal == NO_RESULT) {
        return;  // the numeric rule gives NO_RESULT for every number
    }
    if (std::isnan(literal) || IsLogical(test.op)) {
        // A NaN has no place among sorted bounds, and the logical operators do not compare with
        // the literal at all.
        group.numericEach.push_back(index);
        return;
    }
    // Afterwards every bound reads as value, operator, literal: 5 < p is kept as Greater with the
    // literal 5.
    const ConditionOperator op = test.parameterLeft ? test.op : Mirrored(test.op);
    auto sorted = std::find_if(group.sorted.begin(), group.sorted.end(),
                               [op](const SortedTests& tests) { return tests.op == op; });
    if (sorted == group.sorted.end()) {
        group.sorted.push_back({op, {}, Words(words, 0)});
        sorted = group.sorted.end() - 1;
    }
    sorted->bounds.push_back({literal, test.rule});
    SetBit(sorted->rules, test.rule);
}

// Sets the rules of bounds [begin, end): one by one, or as all the tests' rules
// less those outside, whichever touches fewer (so at most one range per kind of test).
void CompiledRules::PassRange(const SortedTests& sorted, std::size_t begin, std::size_t end, Words& pass)
{
    const std::size_t count = sorted.bounds.size();
    // With 10 bounds, a range of 3 sets 3 bits, while a range of 8 takes all the rules and clears
    // 2. Clearing is right because a rule has one test per group, so its bit cannot have been set
    // by another operator's bounds.
    if ((end - begin) * 2 <= count) {
        for (std::size_t i = begin; i < end; ++i) {
            SetBit(pass, sorted.bounds[i].rule);
        }
        return;
    }
    OrInto(pass, sorted.rules.data());
    for (std::size_t i = 0; i < begin; ++i) {
        ClearBit(pass, sorted.bounds[i].rule);
    }
    for (std::size_t i = end; i < count; ++i) {
        ClearBit(pass, sorted.bounds[i].rule);
    }
}

// The rules passing for a value x with bounds [0, lower) below it and [lower, upper)
// equal to it.
void CompiledRules::PassOfBounds(const SortedTests& sorted, std::size_t lower, std::size_t upper, Words& pass)
{
    const std::size_t count = sorted.bounds.size();
    // For the literals 1, 3, 3, 7 and x = 3, lower is 1 and upper is 3: Greater passes the first
    // bound, GreaterOrEqual the first three, Less the last one and LessOrEqual the last three.
    switch (sorted.op) {
    case ConditionOperator::Equal: PassRange(sorted, lower, upper, pass); break;
    case ConditionOperator::NotEqual:
        OrInto(pass, sorted.rules.data());
        for (std::size_t i = lower; i < upper; ++i) {
            ClearBit(pass, sorted.bounds[i].rule);
        }
        break;
    case ConditionOperator::Greater: PassRange(sorted, 0, lower, pass); break;  // literal < x
    case ConditionOperator::GreaterOrEqual: PassRange(sorted, 0, upper, pass); break;
    case ConditionOperator::Less: PassRange(sorted, upper, count, pass); break;  // literal > x
    case ConditionOperator::LessOrEqual: PassRange(sorted, lower, count, pass); break;
    default: break;  // the logical operators are tried one by one
    }
}

// Bounds sorted first. The masks cost two per distinct literal, so a group with many
// distinct literals searches the bounds instead.
void CompiledRules::MakeIntervals(Group& group, std::size_t words)
{
    constexpr std::size_t kMaskWordsAtMost = 4096;
    std::vector<double> cuts;
    for (const SortedTests& sorted : group.sorted) {
        for (const Bound& bound : sorted.bounds) {
            cuts.push_back(bound.literal);
        }
    }
    // Sorting must come before unique, which merges only neighbours. The same literal can occur
    // under several operators.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    // One interval per literal and one per gap, ends included. The cuts 3 and 7 give five: below
    // 3, at 3, between, at 7, above 7.
    const std::size_t count = 2 * cuts.size() + 1;
    // With one word per mask, 2047 distinct literals still fit (4095 words) and 2048 do not.
    // Returning leaves intervals empty, which tells PassOfNumber to search sorted instead.
    if (count * words > kMaskWordsAtMost) {
        return;
    }
    const auto below = [](const Bound& b, double v) { return b.literal < v; };
    const auto above = [](double v, const Bound& b) { return v < b.literal; };
    Words intervals(count * words, 0);
    Words pass(words);
    for (std::size_t interval = 0; interval < count; ++interval) {
        const std::size_t cut = interval / 2;
        const bool equal = interval % 2 == 1;
        // Starts with the rules that pass for every number, so that a pick needs just this one
        // mask.
        CopyInto(pass, MaskOf(group, kNumericPass, words));
        for (const SortedTests& sorted : group.sorted) {
            const auto begin = sorted.bounds.begin();
            const auto end = sorted.bounds.end();
            // Below cuts[cut] for a gap (past every bound after the last cut), at it for a literal.
            const auto lower = static_cast<std::size_t>(
                cut < cuts.size() ? std::lower_bound(begin, end, cuts[cut], below) - begin : end - begin);
            // In a gap no bound equals the value, so upper is the same as lower.
            const auto upper = equal ? static_cast<std::size_t>(std::upper_bound(begin, end, cuts[cut], above) - begin)
                                     : lower;
            PassOfBounds(sorted, lower, upper, pass);
        }
        std::copy(pass.begin(), pass.end(), intervals.begin() + static_cast<std::ptrdiff_t>(interval * words));
    }
    group.intervals = std::move(intervals);
    group.cuts = std::move(cuts);
    group.cuts.shrink_to_fit();
    // Once there are intervals the bounds are no longer read, so their storage is given back.
    group.sorted.clear();
    group.sorted.shrink_to_fit();
}

void CompiledRules::PassOfNumber(const Group& group, double x, Words& pass) const
{
    if (x == NO_RESULT) {
        CopyInto(pass, MaskOf(group, kNumericPass));  // the numeric rule gives NO_RESULT
    } else if (!group.intervals.empty()) {
        const auto cut = static_cast<std::size_t>(std::lower_bound(group.cuts.begin(), group.cuts.end(), x) -
                                                  group.cuts.begin());
        // For the cuts 3 and 7, x = 5 finds cut 1 and gives interval 2, x = 7 gives 3, and x = 9
        // finds cut 2, past the end, and gives 4. The size check keeps cuts from being read there.
        const std::size_t interval = 2 * cut + (cut < group.cuts.size() && group.cuts[cut] == x);
        const std::uint64_t* mask = group.intervals.data() + interval * pass.size();
        for (std::size_t w = 0; w < pass.size(); ++w) {
            pass[w] = mask[w];
        }
    } else {
        CopyInto(pass, MaskOf(group, kNumericPass));
        for (const SortedTests& sorted : group.sorted) {
            const auto begin = sorted.bounds.begin();
            const auto end = sorted.bounds.end();
            const auto lower = static_cast<std::size_t>(
                std::lower_bound(begin, end, x, [](const Bound& b, double v) { return b.literal < v; }) - begin);
            const auto upper = static_cast<std::size_t>(
                std::upper_bound(begin, end, x, [](double v, const Bound& b) { return v < b.literal; }) - begin);
            PassOfBounds(sorted, lower, upper, pass);
        }
    }
    // These tests have no bit in the masks or bounds above, so setting the bits of those that pass
    // is enough.
    for (std::uint32_t index : group.numericEach) {
        const Test& test = m_tests[index];
        if (Holds(TestResult(test, ParameterValue{NODE_NUMERIC, x, {}}))) {
            SetBit(pass, test.rule);
        }
    }
}

// The rules of the group whose test passes for the value; each rule has at most one
// test in the group.
void CompiledRules::PassOf(const Group& group, const SlotValue& slot, Words& pass) const
{
    const ParameterValue& value = slot.value;
    if (value.kind == NODE_BLANK) {
        CopyInto(pass, MaskOf(group, kBlankPass));
        return;
    }
    // A NaN compares false with every bound and would be given a wrong place by the search, so it
    // goes to the one-by-one loop below.
    if (value.kind == NODE_NUMERIC && !std::isnan(value.number)) {
        PassOfNumber(group, value.number, pass);
        return;
    }
    if (value.kind != NODE_STRING) {
        // Not a number at all: no order to search, so every test is tried.
        std::fill(pass.begin(), pass.end(), 0);
        for (std::uint32_t i = group.firstTest; i < group.testEnd; ++i) {
            if (Holds(TestResult(m_tests[i], value))) {
                SetBit(pass, m_tests[i].rule);
            }
        }
        return;
    }
    for (std::size_t w = 0; w < pass.size(); ++w) {
        // Starts as if the text matched no literal: every NotEqual test passes and no Equal test
        // does. The matches found below then correct this.
        pass[w] = MaskOf(group, kStringPass)[w] | MaskOf(group, kStringNotEqual)[w];
    }
    if (!group.strings.empty()) {
        // Whoever fills the slots must have set foldedHash with the same hash as
        // ValuesCache::FoldedValueHash, or no literal is found.
        const std::uint64_t hash = slot.foldedHash;
        const auto first = std::lower_bound(group.strings.begin(), group.strings.end(), hash,
                                            [](const HashedString& s, std::uint64_t h) { return s.hash < h; });
        for (auto it = first; it != group.strings.end() && it->hash == hash; ++it) {
            // The same hash does not prove the same text. The length is compared first, then a
            // short text as one number and a longer one byte by byte.
            if (value.text.size() != it->length ||
                (it->length <= kShortLength ? ShortFolded(value.text) != it->folded
                                            : !SameFolded(value.text, m_tests[it->test].Literal().text))) {
                continue;
            }
            if (it->equal) {
                SetBit(pass, it->rule);
            } else {
                ClearBit(pass, it->rule);
            }
        }
    }
    for (std::uint32_t index : group.stringEach) {
        const Test& test = m_tests[index];
        if (Holds(TestResult(test, value))) {
            SetBit(pass, test.rule);
        }
    }
}

bool CompiledRules::ResidualsHold(const Rule& rule, const std::vector<SlotValue>& values)
{
    SlotLookup reader(values, m_slotOf.data() + rule.firstSlot);
    for (std::uint32_t i = 0; i < rule.residualCount; ++i) {
        double result = NO_RESULT;
        // Stops at the first residual that gives no result or does not hold, as all of them must
        // hold.
        if (!EvaluateSubtree(*rule.parsed, m_residuals[rule.firstResidual + i], reader, m_results, result) ||
            !Holds(result)) {
            return false;
        }
    }
    return true;
}

// values holds one entry per slot, in the order of m_slots. Gives the lowest number of a rule that
// holds, or kNone.
std::size_t CompiledRules::FirstHolding(const std::vector<SlotValue>& values)
{
    Words& candidates = m_candidates;
    // Copies as many words as candidates has, which is the first half of m_base: the rules that
    // can hold.
    CopyInto(candidates, m_base.data());
    for (std::size_t s = 0; s < m_slots.size(); ++s) {
        // One missing value takes out every rule that names the parameter, wherever it stands in
        // the condition.
        if (!values[s].found) {
            const Words& uses = m_uses[s];
            for (std::size_t w = 0; w < m_words; ++w) {
                candidates[w] &= ~uses[w];
            }
        }
    }
    if (!Any(candidates)) {
        return kNone;
    }
    for (const Group& group : m_groups) {
        const SlotValue& slot = values[group.slot];
        if (!slot.found) {
            continue;  // its rules are out already
        }
        PassOf(group, slot, m_pass);
        // Later groups can only take rules away, so an empty set ends the pick.
        if (!Narrow(candidates, m_pass, MaskOf(group, kTested))) {
            return kNone;
        }
    }
    const std::uint64_t* residual = m_base.data() + m_words;
    for (std::size_t w = 0; w < m_words; ++w) {
        // Removes the lowest set bit each round: 1010 gives rule 1, then rule 3. Going upwards
        // makes the first hit the earliest rule of the list.
        for (std::uint64_t bits = candidates[w]; bits; bits &= bits - 1) {
            const unsigned bit = platform::LowestBit(bits);
            const std::size_t r = w * 64 + bit;
            // A rule without residuals has passed all its tests by now and needs no evaluation;
            // the others are evaluated only when their turn comes.
            if (!((residual[w] >> bit) & 1) || ResidualsHold(m_rules[r], values)) {
                return r;
            }
        }
    }
    return kNone;
}

}  // namespace kovra::detail
