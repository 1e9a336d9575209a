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
//
// Layout: one block of Index values (32 bits: longer texts are not parsed), on the
// stack for short texts: D - minimum depth and the next position of smaller depth for
// each of the length + 1 positions (left out for a text without brackets, where both
// are known), then per operator class the start of each depth's
// group (one extra at the end) and the operator positions grouped by depth.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "conditions/operators.h"

namespace kovra::detail {

template <typename Index>
class SplitFinder {
public:
    // text must stay alive and unchanged while the finder is used; length must be
    // below the largest Index.
    SplitFinder(const char* text, std::size_t length);

    // Shrinks [s, e) as bracket trimming does: white space at both ends, then a pair
    // of round brackets that encloses the part with a balanced inside, repeatedly.
    // True when a pair of brackets was taken away.
    bool TrimBrackets(std::size_t& s, std::size_t& e);

    // The split of [s, e): true with the operator's position and kind, or false when no
    // operator qualifies.
    bool FindSplit(std::size_t s, std::size_t e, std::size_t& at, ConditionOperator& op) const;

    // Operator occurrences of both classes, which bounds the splits of any parse.
    std::size_t GetOperatorCount() const { return m_logical.count + m_comparison.count; }

private:
    // Operator positions of one class, grouped by depth and sorted within a group.
    struct Occurrences {
        std::size_t count = 0;
        Index* groupStart = nullptr;  // by depth - minimum depth, one extra at the end
        Index* positions = nullptr;
        mutable std::size_t finger = 0;  // where the last search ended, a hint for the next
    };

    std::size_t DepthAt(std::size_t i) const { return m_depth ? m_depth[i] : 0; }
    std::size_t NextLowerAt(std::size_t i) const { return m_depth ? m_nextLower[i] : m_length + 1; }
    bool IsBalanced(std::size_t s, std::size_t e) const
    {
        return DepthAt(e) == DepthAt(s) && NextLowerAt(s) > e;
    }
    void FillDepths(Index* block, long long startDepth);
    void TrimTrailingWhiteSpace(std::size_t s, std::size_t& e);
    bool IsLeadByteStartingCharacter(std::size_t i, std::size_t s);
    void FillOccurrences();
    bool FindInClass(const Occurrences& occurrences, int operatorClass, std::size_t s,
                     std::size_t e, std::size_t& at, ConditionOperator& op) const;

    static constexpr std::size_t kLocalIndices = 1024;

    const char* m_text;
    std::size_t m_length;
    std::size_t m_groups = 0;  // distinct depth values
    Index m_local[kLocalIndices];
    std::unique_ptr<Index[]> m_heap;
    // Both null for a text without round brackets.
    Index* m_depth = nullptr;      // depth - minimum depth before each position, 0..length
    Index* m_nextLower = nullptr;  // first later position of smaller depth, length + 1 for none
    Occurrences m_logical;
    Occurrences m_comparison;
    // For the double-byte code pages only, built on first need: where the run of lead
    // bytes that ends at each position begins.
    std::vector<std::size_t> m_leadRunStart;
};

extern template class SplitFinder<std::uint32_t>;

}  // namespace kovra::detail

#endif
