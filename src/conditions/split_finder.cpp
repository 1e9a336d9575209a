#include "conditions/split_finder.h"

#include <algorithm>

#include "conditions/operators.h"
#include "kovra/zo.h"
#include "platform/c_locale.h"
#include "platform/mbcs.h"

namespace kovra::detail {
namespace {

bool IsSpaceAt(const char* text, std::size_t i)
{
    return platform::IsSpace(static_cast<unsigned char>(text[i]));
}

}  // namespace

SplitFinder::SplitFinder(const char* text, std::size_t length)
    : m_text(text), m_length(length), m_depth(length + 1), m_nextLower(length + 1)
{
    long long depth = 0;
    for (std::size_t i = 0; i < length; ++i) {
        m_depth[i] = depth;
        m_minDepth = std::min(m_minDepth, depth);
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')') {
            --depth;
        }
    }
    m_depth[length] = depth;
    m_minDepth = std::min(m_minDepth, depth);
    for (long long d : m_depth) {
        m_maxDepth = std::max(m_maxDepth, d);
    }

    std::vector<std::size_t> pending;  // positions whose depth is below all later ones seen
    for (std::size_t i = length + 1; i-- > 0;) {
        while (!pending.empty() && m_depth[pending.back()] >= m_depth[i]) {
            pending.pop_back();
        }
        m_nextLower[i] = pending.empty() ? length + 1 : pending.back();
        pending.push_back(i);
    }

    BuildOccurrences(OPERATOR_LOGICAL, m_logical);
    BuildOccurrences(OPERATOR_COMPARISON, m_comparison);
}

void SplitFinder::BuildOccurrences(int operatorClass, Occurrences& out) const
{
    out.groupStart.assign(static_cast<std::size_t>(m_maxDepth - m_minDepth) + 2, 0);
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < m_length; ++i) {
        ConditionOperator op;
        if (OperatorAt(m_text, i, m_length, operatorClass, op)) {
            found.push_back(i);
            ++out.groupStart[static_cast<std::size_t>(m_depth[i] - m_minDepth) + 1];
        }
    }
    for (std::size_t g = 1; g < out.groupStart.size(); ++g) {
        out.groupStart[g] += out.groupStart[g - 1];
    }
    out.positions.resize(found.size());
    std::vector<std::size_t> fill(out.groupStart.begin(), out.groupStart.end() - 1);
    for (std::size_t i : found) {
        out.positions[fill[static_cast<std::size_t>(m_depth[i] - m_minDepth)]++] = i;
    }
}

bool SplitFinder::TrimBrackets(std::size_t& s, std::size_t& e)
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
void SplitFinder::TrimTrailingWhiteSpace(std::size_t s, std::size_t& e)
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

bool SplitFinder::IsLeadByteStartingCharacter(std::size_t i, std::size_t s)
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

bool SplitFinder::FindSplit(std::size_t s, std::size_t e, std::size_t& at,
                            ConditionOperator& op) const
{
    return FindInClass(OPERATOR_LOGICAL, s, e, at, op) ||
           FindInClass(OPERATOR_COMPARISON, s, e, at, op);
}

bool SplitFinder::FindInClass(int operatorClass, std::size_t s, std::size_t e, std::size_t& at,
                              ConditionOperator& op) const
{
    if (s >= e) {
        return false;
    }
    const Occurrences& occurrences = operatorClass == OPERATOR_LOGICAL ? m_logical : m_comparison;
    const auto group = static_cast<std::size_t>(m_depth[s] - m_minDepth);
    const auto first = occurrences.positions.begin() +
                       static_cast<std::ptrdiff_t>(occurrences.groupStart[group]);
    auto it = occurrences.positions.begin() +
              static_cast<std::ptrdiff_t>(occurrences.groupStart[group + 1]);
    // Balanced prefixes end before the depth first drops below that of s.
    const std::size_t limit = std::min(m_nextLower[s], e);
    it = std::lower_bound(first, it, limit);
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

}  // namespace kovra::detail
