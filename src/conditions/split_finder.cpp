#include "conditions/split_finder.h"

#include <algorithm>
#include <array>

#include "kovra/zo.h"
#include "platform/c_locale.h"
#include "platform/mbcs.h"

namespace kovra::detail {
namespace {

bool IsSpaceAt(const char* text, std::size_t i)
{
    return platform::IsSpace(static_cast<unsigned char>(text[i]));
}

// What a byte can be the start of; most bytes are none of these.
enum ByteRole : unsigned char {
    kDoubled = 1,       // "&" and "|": a logical operator when doubled
    kBeforeEquals = 2,  // "=" and "!": a comparison when "=" follows
    kComparison = 4,    // ">" and "<": a comparison by themselves
};

constexpr std::array<unsigned char, 256> kByteRoles = [] {
    std::array<unsigned char, 256> roles{};
    roles['&'] = roles['|'] = kDoubled;
    roles['='] = roles['!'] = kBeforeEquals;
    roles['>'] = roles['<'] = kComparison;
    return roles;
}();

// Whether an operator of each class starts at text[i]: bit 1 logical, bit 2 comparison.
// Called for every byte, so the common answer, none, is found by one look at the table.
inline int OperatorClassesAt(const char* text, std::size_t i, std::size_t length)
{
    const unsigned char role = kByteRoles[static_cast<unsigned char>(text[i])];
    if (role == 0) {
        return 0;
    }
    if (role == kComparison) {
        return 2;
    }
    const char next = i + 1 < length ? text[i + 1] : '\0';
    if (role == kDoubled) {
        return next == text[i] ? 1 : 0;
    }
    return next == '=' ? 2 : 0;
}

}  // namespace

template <typename Index>
SplitFinder<Index>::SplitFinder(const char* text, std::size_t length)
    : m_text(text), m_length(length)
{
    // A first pass for the sizes: the depth range and the operators of each class.
    long long depth = 0;
    long long minDepth = 0;
    long long maxDepth = 0;
    bool brackets = false;
    for (std::size_t i = 0; i < length; ++i) {
        const int classes = OperatorClassesAt(text, i, length);
        m_logical.count += classes & 1;
        m_comparison.count += (classes >> 1) & 1;
        if (text[i] == '(') {
            maxDepth = std::max(maxDepth, ++depth);
            brackets = true;
        } else if (text[i] == ')') {
            minDepth = std::min(minDepth, --depth);
            brackets = true;
        }
    }
    m_groups = static_cast<std::size_t>(maxDepth - minDepth) + 1;
    // Without brackets every depth is 0 and no position has a lower one after it.
    const std::size_t depths = brackets ? 2 * (length + 1) : 0;
    const std::size_t needed =
        depths + 2 * (m_groups + 1) + m_logical.count + m_comparison.count;
    Index* block = m_local;
    if (needed > kLocalIndices) {
        m_heap.reset(new Index[needed]);
        block = m_heap.get();
    }
    m_logical.groupStart = block + depths;
    m_logical.positions = m_logical.groupStart + m_groups + 1;
    m_comparison.groupStart = m_logical.positions + m_logical.count;
    m_comparison.positions = m_comparison.groupStart + m_groups + 1;
    if (brackets) {
        FillDepths(block, -minDepth);
    }
    FillOccurrences();
}

// The depths, counted from startDepth (minus the minimum depth), and the next lower
// position of each.
template <typename Index>
void SplitFinder<Index>::FillDepths(Index* block, long long startDepth)
{
    const char* text = m_text;
    const std::size_t length = m_length;
    m_depth = block;
    m_nextLower = m_depth + length + 1;
    long long depth = startDepth;
    for (std::size_t i = 0; i < length; ++i) {
        m_depth[i] = static_cast<Index>(depth);
        depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
    }
    m_depth[length] = static_cast<Index>(depth);
    // From the right, following the links already made past every position that is not
    // lower, so each position is stepped over a bounded number of times in total.
    const auto none = static_cast<Index>(length + 1);
    for (std::size_t i = length + 1; i-- > 0;) {
        std::size_t next = i + 1;
        while (next <= length && m_depth[next] >= m_depth[i]) {
            next = m_nextLower[next];
        }
        m_nextLower[i] = next <= length ? static_cast<Index>(next) : none;
    }
}

// A counting sort by depth for both classes at once; filled from the right, each
// group's end counts down to its start.
template <typename Index>
void SplitFinder<Index>::FillOccurrences()
{
    Occurrences* const byClass[] = {&m_logical, &m_comparison};
    for (Occurrences* out : byClass) {
        std::fill(out->groupStart, out->groupStart + m_groups + 1, Index{0});
    }
    for (std::size_t i = 0; i < m_length; ++i) {
        if (const int classes = OperatorClassesAt(m_text, i, m_length)) {
            ++byClass[classes >> 1]->groupStart[DepthAt(i) + 1];
        }
    }
    for (Occurrences* out : byClass) {
        for (std::size_t g = 1; g <= m_groups; ++g) {
            out->groupStart[g] += out->groupStart[g - 1];
        }
    }
    // groupStart[g + 1] is now the end of group g.
    for (std::size_t i = m_length; i-- > 0;) {
        if (const int classes = OperatorClassesAt(m_text, i, m_length)) {
            Occurrences& out = *byClass[classes >> 1];
            out.positions[--out.groupStart[DepthAt(i) + 1]] = static_cast<Index>(i);
        }
    }
    // Each end has become the start of the next group: shift back by one.
    for (Occurrences* out : byClass) {
        std::copy(out->groupStart + 1, out->groupStart + m_groups + 1, out->groupStart);
        out->groupStart[m_groups] = static_cast<Index>(out->count);
    }
}

template <typename Index>
bool SplitFinder<Index>::TrimBrackets(std::size_t& s, std::size_t& e)
{
    bool unwrapped = false;
    for (;;) {
        while (s < e && IsSpaceAt(m_text, s)) {
            ++s;
        }
        TrimTrailingWhiteSpace(s, e);
        if (e - s >= 2 && m_text[s] == '(' && m_text[e - 1] == ')' && IsBalanced(s + 1, e - 1)) {
            ++s;
            --e;
            unwrapped = true;
            continue;
        }
        return unwrapped;
    }
}

// Characters are stepped from the start of the part, so a white-space byte that is
// the trail byte of a double-byte character stays.
template <typename Index>
void SplitFinder<Index>::TrimTrailingWhiteSpace(std::size_t s, std::size_t& e)
{
    std::size_t run = e;
    while (run > s && IsSpaceAt(m_text, run - 1)) {
        --run;
    }
    if (run == e) {
        return;
    }
    if (run > s && IsLeadByteStartingCharacter(run - 1, s)) {
        ++run;
    }
    e = run;
}

template <typename Index>
bool SplitFinder<Index>::IsLeadByteStartingCharacter(std::size_t i, std::size_t s)
{
    // Only asked where text[i + 1] is white space, so never at the terminator.
    const auto isLead = [this](std::size_t at) {
        return platform::NextCharacter(m_text + at) == m_text + at + 2;
    };
    if (!isLead(i)) {
        return false;
    }
    if (m_leadRunStart.empty()) {
        m_leadRunStart.resize(m_length);
        for (std::size_t k = 0; k + 1 < m_length; ++k) {
            m_leadRunStart[k] = (k > 0 && isLead(k - 1) && isLead(k)) ? m_leadRunStart[k - 1] : k;
        }
    }
    // After a byte that is no lead byte (or at the part's start) a character starts;
    // within a run of lead bytes every second byte starts one.
    const std::size_t runStart = std::max(s, m_leadRunStart[i]);
    return (i - runStart) % 2 == 0;
}

// std::lower_bound, searched outwards from near, where the last search ended: one
// part after another the parse asks about places close to the last, so that most
// searches take a step or two instead of a binary search of the whole group.
template <typename Index>
const Index* LowerBoundNear(const Index* first, const Index* last, const Index* near,
                            std::size_t value)
{
    if (near < first || near >= last) {
        return std::lower_bound(first, last, value);
    }
    std::size_t step = 1;
    if (*near < value) {
        const Index* low = near;  // below value
        while (static_cast<std::size_t>(last - low) > step && low[step] < value) {
            low += step;
            step *= 2;
        }
        const Index* high = static_cast<std::size_t>(last - low) > step ? low + step : last;
        return std::lower_bound(low + 1, high, value);
    }
    const Index* high = near;  // at or above value
    while (static_cast<std::size_t>(high - first) >= step && *(high - step) >= value) {
        high -= step;
        step *= 2;
    }
    const Index* low = static_cast<std::size_t>(high - first) >= step ? high - step + 1 : first;
    return std::lower_bound(low, high, value);
}

template <typename Index>
bool SplitFinder<Index>::FindSplit(std::size_t s, std::size_t e, std::size_t& at,
                                   ConditionOperator& op) const
{
    return FindInClass(m_logical, OPERATOR_LOGICAL, s, e, at, op) ||
           FindInClass(m_comparison, OPERATOR_COMPARISON, s, e, at, op);
}

template <typename Index>
bool SplitFinder<Index>::FindInClass(const Occurrences& occurrences, int operatorClass,
                                     std::size_t s, std::size_t e, std::size_t& at,
                                     ConditionOperator& op) const
{
    if (s >= e) {
        return false;
    }
    const std::size_t group = DepthAt(s);
    const Index* first = occurrences.positions + occurrences.groupStart[group];
    const Index* last = occurrences.positions + occurrences.groupStart[group + 1];
    // Balanced prefixes end before the depth first drops below that of s.
    const std::size_t limit = std::min(NextLowerAt(s), e);
    const Index* it =
        LowerBoundNear(first, last, occurrences.positions + occurrences.finger, limit);
    occurrences.finger = static_cast<std::size_t>(it - occurrences.positions);
    while (it != first) {
        const std::size_t p = *--it;
        if (p < s) {
            return false;
        }
        // Only an operator at e - 1 can fail to fit, and then the one before it fits.
        if (OperatorAt(m_text, p, e, operatorClass, op)) {
            at = p;
            return true;
        }
    }
    return false;
}

template class SplitFinder<std::uint32_t>;

}  // namespace kovra::detail
