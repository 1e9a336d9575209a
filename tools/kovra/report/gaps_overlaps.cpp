/*
 * Searches a component's rules for value sets that no conditioned rule takes and for pairs of
 * rules that hold together. The literals in the conditions become a short list of candidates per
 * parameter, and a value set is one index into each of those lists. When the combinations fit the
 * budget all are tried; otherwise one seed per rule and its one-parameter variations are. Each set
 * is written as text and handed to the pick trace, whose answers alone decide what counts as a gap
 * or an overlap. The seeds are therefore only guesses: a poor one costs coverage, not correctness.
 */
#include "report/gaps_overlaps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "check.h"
#include "cli.h"
#include "kovra/pick_trace.h"
#include "report/decision_table.h"

namespace kovra_tool {

namespace {

// Eight numbers give at most 17 numeric candidates (8, 7 between, 2 beyond) and eight strings give
// 9 with the unnamed one, so with BLANK and no value a parameter has at most 28.
constexpr std::size_t kMostLiterals = 8;  // numbers, and strings, per parameter
// Pairs grow with the square of the rules: 64 rules that hold for one value set already make 2016
// pairs.
constexpr std::size_t kMostPairedRules = 64;

// One value a parameter may get: the text after its "=", "" for no assignment.
struct Candidate {
    std::string text;
    bool isNumber = false;
    double number = 0.0;
};

// Tries growing precision until the text reads back as the same double, so 0.1 stays "0.1" while
// 1234567.5 needs eight digits. Seventeen digits are enough for any finite double, which bounds
// the loop.
std::string NumberText(double number)
{
    char text[40];
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, number);
        if (std::strtod(text, nullptr) == number) {
            break;
        }
    }
    return text;
}

// At most count of the items, spread evenly, in order.
template <typename T>
std::vector<T> Spread(const std::vector<T>& items, std::size_t count)
{
    if (items.size() <= count) {
        return items;
    }
    std::vector<T> kept;
    for (std::size_t i = 0; i < count; ++i) {
        // The first and last items are always kept: 15 items cut to 8 give the indices 0, 2, 4 up
        // to 14. The divisor requires a count of at least 2 once there is something to cut.
        kept.push_back(items[i * (items.size() - 1) / (count - 1)]);
    }
    return kept;
}

// The maps and the three positions are indices into values, the same kind of index that a value
// set holds for the parameter.
struct ParameterCandidates {
    std::vector<Candidate> values;  // sorted numbers, then strings, BLANK, another string, none
    // Holds the numbers between and beyond the literals too, not just the literals, so neighbours
    // in number order are neighbours in values.
    std::map<double, std::size_t> numberAt;
    std::map<std::string, std::size_t> stringAt;
    std::size_t otherString = 0;
    std::size_t blank = 0;
    // The empty text is added last, so this is the highest index.
    std::size_t absent = 0;
};

// The comparisons of a parameter with a value over all the rules, as candidates: each
// literal, numbers between and beyond them, BLANK, a string no rule names, no value.
std::vector<ParameterCandidates> Candidates(const std::vector<ConditionOutline>& rules,
                                            const std::vector<std::string>& parameters)
{
    const std::vector<ComparedLiterals> literals = LiteralsOf(rules, parameters);
    std::vector<ParameterCandidates> all(parameters.size());
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        ParameterCandidates& c = all[p];
        // The map hands out its numbers in ascending order and the cut keeps that order, on which
        // the steps to a neighbour in CandidateFor rely.
        const std::vector<std::pair<double, std::string>> numbers =
            Spread(std::vector<std::pair<double, std::string>>(literals[p].numbers.begin(), literals[p].numbers.end()),
                   kMostLiterals);
        const std::set<std::string>& strings = literals[p].strings;
        std::vector<Candidate> sorted;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (i == 0) {
                // One below the smallest literal and, further down, one above the largest: the
                // literals 4 and 10 give 3, 4, 7, 10, 11.
                sorted.push_back({NumberText(numbers[i].first - 1.0), true, numbers[i].first - 1.0});
            } else {
                // Each half is taken before adding, so two very large literals cannot overflow the
                // sum.
                const double between = numbers[i - 1].first / 2 + numbers[i].first / 2;
                sorted.push_back({NumberText(between), true, between});
            }
            // A literal keeps the spelling found in the rules; only the numbers made up here go
            // through NumberText.
            sorted.push_back({numbers[i].second, true, numbers[i].first});
            if (i + 1 == numbers.size()) {
                sorted.push_back({NumberText(numbers[i].first + 1.0), true, numbers[i].first + 1.0});
            }
        }
        for (Candidate& candidate : sorted) {
            c.numberAt.emplace(candidate.number, c.values.size());
            c.values.push_back(std::move(candidate));
        }
        for (const std::string& s : Spread(std::vector<std::string>(strings.begin(), strings.end()), kMostLiterals)) {
            c.stringAt.emplace(s, c.values.size());
            c.values.push_back({"\"" + s + "\""});
        }
        // A string no rule names, where the parameter is compared with strings.
        c.otherString = c.values.size();
        if (!strings.empty()) {
            std::string other = "other";
            // Checked against all the strings, not just those kept by the cut. If a rule names
            // "other", the candidate becomes "other~".
            while (strings.count(other)) {
                other += "~";
            }
            c.values.push_back({"\"" + other + "\""});
        }
        c.blank = c.values.size();
        // BLANK and no value are candidates for every parameter, so no list is empty and the
        // product of the list sizes never becomes zero.
        c.values.push_back({"BLANK"});
        c.absent = c.values.size();
        c.values.push_back({""});
    }
    return all;
}

// The candidate of a parameter that a comparison of it with a value most likely holds for.
std::size_t CandidateFor(const ParameterCandidates& c, const std::string& op, const OutlineNode& value)
{
    if (value.type & NODE_BLANK) {
        // Any operator but "==" gets the first candidate, which is a number if the parameter is
        // compared with numbers.
        return op == "==" ? c.blank : c.values.empty() ? c.absent : 0;
    }
    if (value.type & NODE_STRING) {
        const auto at = c.stringAt.find(value.string);
        // A literal that the cut dropped has no index, so even "==" falls back to the string no
        // rule names.
        return op == "==" && at != c.stringAt.end() ? at->second : c.otherString;
    }
    const auto at = c.numberAt.find(value.number);
    // A number dropped by the cut, or a value of another type, leaves the parameter without a
    // value. The test comes before any use of the iterator.
    if (value.type != NODE_NUMERIC || at == c.numberAt.end()) {
        return c.absent;
    }
    // Numbers stand sorted at the start, with one between each two literals.
    const std::size_t lastNumber = c.numberAt.size() - 1;
    // With the candidates 3, 4, 7, 10, 11, "> 4" steps up from index 1 to 7, and "> 10" to 11.
    if (op == ">" || op == "!=") {
        return std::min(at->second + 1, lastNumber);
    }
    // The step down mirrors this: "< 10" gives 7 and "< 4" gives 3.
    if (op == "<") {
        return at->second == 0 ? 0 : at->second - 1;
    }
    // The remaining operators, such as "==", ">=" and "<=", hold at the literal itself.
    return at->second;
}

// A value set that the rule most likely holds for: its comparisons joined by "&&"
// (the first way of each "||") met, its other parameters given no value.
std::vector<std::size_t> Seed(const ConditionOutline& outline, const std::vector<std::string>& parameters,
                              const std::vector<ParameterCandidates>& candidates)
{
    std::vector<std::size_t> seed;
    for (const ParameterCandidates& c : candidates) {
        seed.push_back(c.absent);
    }
    // The first comparison of a parameter, from the left, fixes its value. For Score > 4 && Score
    // < 10 the second is not looked at, though with those literals the chosen 7 meets both.
    std::vector<bool> set(parameters.size(), false);
    std::vector<int> stack{outline.root};
    while (!stack.empty()) {
        const int index = stack.back();
        stack.pop_back();
        // Covers a missing operand and also a rule without a condition, whose seed leaves all
        // parameters without a value.
        if (index < 0) {
            continue;
        }
        const OutlineNode& node = outline.nodes[static_cast<std::size_t>(index)];
        if (node.isOperator && node.op == "&&") {
            // Pushed right before left, so that the leftmost comparison is the first to claim its
            // parameter.
            stack.push_back(node.right);
            stack.push_back(node.left);
            continue;
        }
        if (node.isOperator && node.op == "||") {
            // Meeting one side is enough for "||", so the right side is not followed.
            stack.push_back(node.left);
            continue;
        }
        const OutlineNode* param = nullptr;
        const OutlineNode* value = nullptr;
        if (!ComparedOperands(outline, node, param, value)) {
            continue;
        }
        const bool paramOnLeft = param == &outline.nodes[static_cast<std::size_t>(node.left)];
        for (std::size_t p = 0; p < parameters.size(); ++p) {
            if (!set[p] && EqualFolded(parameters[p], param->param)) {
                seed[p] = CandidateFor(candidates[p], paramOnLeft ? node.op : MirroredOperator(node.op), *value);
                set[p] = true;
            }
        }
    }
    return seed;
}

// Writes a value set in the form the trace reads, such as Name="Gate", Score=7. Parameters without
// a value are left out, so a set that assigns nothing gives an empty text.
std::string ValuesText(const std::vector<std::size_t>& set, const std::vector<std::string>& parameters,
                       const std::vector<ParameterCandidates>& candidates)
{
    std::string text;
    for (std::size_t p = 0; p < set.size(); ++p) {
        const std::string& value = candidates[p].values[set[p]].text;
        if (!value.empty()) {
            text += (text.empty() ? "" : ", ") + parameters[p] + "=" + value;
        }
    }
    return text;
}

}  // namespace

std::vector<ComparedLiterals> LiteralsOf(const std::vector<ConditionOutline>& rules,
                                         const std::vector<std::string>& parameters)
{
    std::vector<ComparedLiterals> literals(parameters.size());
    for (const ConditionOutline& outline : rules) {
        // Goes through the flat node list and not the tree, so comparisons on both sides of an
        // "||" are collected.
        for (const OutlineNode& node : outline.nodes) {
            const OutlineNode* param = nullptr;
            const OutlineNode* value = nullptr;
            if (!ComparedOperands(outline, node, param, value)) {
                continue;
            }
            for (std::size_t p = 0; p < parameters.size(); ++p) {
                if (!EqualFolded(parameters[p], param->param)) {
                    continue;
                }
                if (value->type == NODE_NUMERIC) {
                    // emplace keeps the first entry for a number: if one rule writes 4 and a later
                    // one 4.0, the text stays "4". BLANK is not collected, as Candidates adds it
                    // in any case.
                    literals[p].numbers.emplace(value->number, value->text.substr(0, value->numberLength));
                } else if (value->type & NODE_STRING) {
                    literals[p].strings.insert(value->string);
                }
            }
        }
    }
    return literals;
}

GapsAndOverlaps FindGapsAndOverlaps(CKovraComponent& component, const std::vector<ConditionOutline>& rules,
                                    const std::vector<std::string>& parameters, const SearchBounds& bounds)
{
    GapsAndOverlaps found;
    const std::vector<ParameterCandidates> candidates = Candidates(rules, parameters);
    const int ruleCount = static_cast<int>(rules.size());
    // With the default bounds 10 rules allow 256 sets, 100 rules 40, and 5000 rules would allow
    // none, which the outer maximum lifts to one.
    const std::size_t most = static_cast<std::size_t>(
        std::max(1, std::min(bounds.valueSets, bounds.ruleEvaluations / std::max(1, ruleCount))));

    // The value sets to try: every combination when there are few enough, else the
    // seed of each rule and each seed with one parameter changed to each candidate.
    std::vector<std::vector<std::size_t>> sets;
    std::size_t combinations = 1;
    for (const ParameterCandidates& c : candidates) {
        // Stops multiplying once the budget is exceeded, so many parameters cannot overflow the
        // product. With 7 candidates each, two parameters make 49 sets and three make 343, above
        // the default of 256. No parameters leave 1, a single empty set.
        combinations = combinations > most ? combinations : combinations * c.values.size();
    }
    if (combinations <= most) {
        found.exhaustive = true;
        std::vector<std::size_t> set(parameters.size(), 0);
        for (std::size_t n = 0; n < combinations; ++n) {
            sets.push_back(set);
            // Counts like an odometer with the first parameter turning fastest: a wheel that
            // reaches its size returns to 0 and carries into the next. Sizes 2 and 3 give (0,0),
            // (1,0), (0,1), (1,1), (0,2), (1,2).
            for (std::size_t p = 0; p < set.size() && ++set[p] == candidates[p].values.size(); ++p) {
                set[p] = 0;
            }
        }
    } else {
        std::set<std::vector<std::size_t>> seen;
        std::vector<std::vector<std::size_t>> seeds;
        for (const ConditionOutline& outline : rules) {
            if (seeds.size() == most) {
                break;
            }
            std::vector<std::size_t> seed = Seed(outline, parameters, candidates);
            // Rules with the same seed share one set, so repeats do not use up the budget.
            if (seen.insert(seed).second) {
                seeds.push_back(seed);
            }
        }
        // All seeds come before any variation, so a tight budget goes first to giving each rule
        // its own attempt.
        sets = seeds;
        for (std::size_t s = 0; s < seeds.size() && sets.size() < most; ++s) {
            for (std::size_t p = 0; p < parameters.size() && sets.size() < most; ++p) {
                for (std::size_t v = 0; v < candidates[p].values.size() && sets.size() < most; ++v) {
                    std::vector<std::size_t> varied = seeds[s];
                    varied[p] = v;
                    // The seed's own value comes up again among the candidates, and two seeds can
                    // lead to the same variation; both are skipped here.
                    if (seen.insert(varied).second) {
                        sets.push_back(std::move(varied));
                    }
                }
            }
        }
        sets.resize(std::min(sets.size(), most));
    }

    std::set<std::string> gapsSeen;
    std::map<std::pair<int, int>, std::pair<std::string, int>> overlaps;
    std::vector<int> holding;
    CKovraPickTrace trace;
    for (const std::vector<std::size_t>& set : sets) {
        const std::string values = ValuesText(set, parameters, candidates);
        // All rules are asked for because a trace ending at the picked rule could not show a later
        // one that also holds. On failure the search ends, keeping what was found so far.
        if (!trace.Trace(component, values.c_str(), TRACE_ALL_RULES)) {
            found.traced = false;
            break;
        }
        ++found.tried;
        holding.clear();
        // Stays true if no rule holds or only the last one does and it has no condition. A rule
        // without a condition in an earlier place counts as a deliberate taker, not as a gap.
        bool onlyCatchAll = true;
        const int picked = trace.GetPickedRule();
        for (int r = 0; r < ruleCount; ++r) {
            if (!trace.GetRuleHolds(r)) {
                continue;
            }
            const bool catchAll = rules[static_cast<std::size_t>(r)].root < 0;
            onlyCatchAll = onlyCatchAll && catchAll && r + 1 == ruleCount;
            // Pairs among the first rules that hold only: one value set may meet thousands.
            if (!catchAll && holding.size() < kMostPairedRules) {
                holding.push_back(r);
            }
        }
        if (onlyCatchAll && gapsSeen.insert(values).second) {
            ++found.gapCount;
            if (static_cast<int>(found.gaps.size()) < bounds.shownGaps) {
                found.gaps.push_back(values);
            }
        }
        for (std::size_t a = 0; a < holding.size(); ++a) {
            for (std::size_t b = a + 1; b < holding.size(); ++b) {
                // The rules were gathered in ascending order, so each pair has the smaller index
                // first. emplace leaves an existing pair alone, which keeps its first example.
                overlaps.emplace(std::make_pair(holding[a], holding[b]), std::make_pair(values, picked));
            }
        }
    }
    found.overlapCount = static_cast<int>(overlaps.size());
    // The map is ordered by rule numbers, so the shown overlaps are those of the lowest rules, not
    // the first ones found.
    for (const auto& [pair, example] : overlaps) {
        if (static_cast<int>(found.overlaps.size()) == bounds.shownOverlaps) {
            break;
        }
        found.overlaps.push_back({pair.first, pair.second, example.first, example.second});
    }
    return found;
}

}  // namespace kovra_tool
