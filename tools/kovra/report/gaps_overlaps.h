#ifndef KOVRA_TOOL_REPORT_GAPS_OVERLAPS_H
#define KOVRA_TOOL_REPORT_GAPS_OVERLAPS_H

// Where a component's rules leave values to the catch-all (or to no rule) and where two
// rules both hold. Candidate values come from the literals each parameter is compared
// with; the library decides every candidate through its pick trace, all rules traced.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "condition_outline.h"
#include "kovra/kovra.h"

namespace kovra_tool {

struct Overlap {
    int first = 0;   // 0-based rules, first < second
    int second = 0;
    std::string values;  // an example both hold for
    int picked = 0;      // the rule the pick takes for it: the first that holds
};

struct GapsAndOverlaps {
    std::vector<std::string> gaps;  // values texts only the last catch-all (or no rule) takes
    int gapCount = 0;               // how many candidates were gaps, shown or not
    std::vector<Overlap> overlaps;  // each pair once, with its first example
    int overlapCount = 0;           // how many pairs overlap, shown or not
    int tried = 0;                  // value sets the library decided
    bool exhaustive = false;        // every combination of the candidates was tried
    bool traced = true;             // false when the library could not trace a pick
};

// The values a parameter is compared with over a component's rules.
struct ComparedLiterals {
    std::map<double, std::string> numbers;  // each number with its text as written
    std::set<std::string> strings;          // without their quotes
};

// The literals of each parameter (matched A-Z folded) in the rules' conditions.
std::vector<ComparedLiterals> LiteralsOf(const std::vector<ConditionOutline>& rules,
                                         const std::vector<std::string>& parameters);

// Limits of the work for one component.
struct SearchBounds {
    int valueSets = 256;        // value sets tried at most
    int ruleEvaluations = 4096; // value sets times rules, at most (a big component gets fewer sets)
    int shownGaps = 8;
    int shownOverlaps = 40;
};

// The gaps and overlaps of a component whose rules have these outlines (one a rule, in
// order) and whose parameters these are.
GapsAndOverlaps FindGapsAndOverlaps(CKovraComponent& component, const std::vector<ConditionOutline>& rules,
                                    const std::vector<std::string>& parameters, const SearchBounds& bounds);

}  // namespace kovra_tool

#endif
