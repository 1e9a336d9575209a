#ifndef KOVRA_CONDITIONS_SPLIT_FINDER_H
#define KOVRA_CONDITIONS_SPLIT_FINDER_H

// Finds where a part of a condition text splits, working on positions in the one
// text instead of copying each operand text.
//
// A part [s, e) splits at the rightmost operator that lies wholly inside it and whose
// prefix [s, P) has balanced round brackets (the depth never drops below 0 and ends
// at 0); logical operators are tried before comparisons, and at one position the
// earlier entry of the operator table wins. Operator characters are never brackets,
// so with D the bracket depth before each position of the whole text the prefix is
// balanced exactly when D[P] == D[s] and D stays at or above D[s] on [s, P]. Sorted
// lists of operator positions per depth value then give the rightmost candidate by
// binary search, so no part is rescanned at every level of a deep parse.

#include <cstddef>
#include <vector>

#include "conditions/operators.h"

namespace kovra::detail {

class SplitFinder {
public:
    // text must stay alive and unchanged while the finder is used.
    SplitFinder(const char* text, std::size_t length);

    // Shrinks [s, e) as bracket trimming does: white space at both ends, then a pair
    // of round brackets that encloses the part with a balanced inside, repeatedly.
    // True when a pair of brackets was taken away.
    bool TrimBrackets(std::size_t& s, std::size_t& e);

    // The split of [s, e): true with the operator's position and table text, or false
    // when no operator qualifies.
    bool FindSplit(std::size_t s, std::size_t e, std::size_t& at, ConditionOperator& op) const;

private:
    // Operator positions of one class, grouped by depth and sorted within a group.
    struct Occurrences {
        std::vector<std::size_t> positions;
        std::vector<std::size_t> groupStart;  // by depth - minimum depth, one extra at the end
    };

    bool IsBalanced(std::size_t s, std::size_t e) const
    {
        return m_depth[e] == m_depth[s] && m_nextLower[s] > e;
    }
    void TrimTrailingWhiteSpace(std::size_t s, std::size_t& e);
    bool IsLeadByteStartingCharacter(std::size_t i, std::size_t s);
    void BuildOccurrences(int operatorClass, Occurrences& out) const;
    bool FindInClass(int operatorClass, std::size_t s, std::size_t e, std::size_t& at,
                     ConditionOperator& op) const;

    const char* m_text;
    std::size_t m_length;
    std::vector<long long> m_depth;         // depth before each position, 0..length
    std::vector<std::size_t> m_nextLower;   // first later position of smaller depth
    long long m_minDepth = 0;
    long long m_maxDepth = 0;
    Occurrences m_logical;
    Occurrences m_comparison;
    // For the double-byte code pages only, built on first need: where the run of lead
    // bytes that ends at each position begins.
    std::vector<std::size_t> m_leadRunStart;
};

}  // namespace kovra::detail

#endif
