/*
 * Finds the known name that a mistyped one most likely meant. DidYouMean words the result of
 * ClosestName, which measures candidates with EditDistance and gives up on a tie.
 */
#include "suggest.h"

#include <algorithm>

#include "cli.h"

namespace kovra_tool {

std::size_t EditDistance(const std::string& a, const std::string& b, std::size_t limit)
{
    const std::string x = Folded(a);
    const std::string y = Folded(b);
    // Each character of difference in length costs at least one edit, so a larger gap settles the
    // answer without the table.
    const std::size_t gap = x.size() > y.size() ? x.size() - y.size() : y.size() - x.size();
    if (gap > limit) {
        return limit + 1;
    }
    // Three rows of the table of distances between prefixes, for the swap of two.
    std::vector<std::size_t> before(y.size() + 1), previous(y.size() + 1), current(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= x.size(); ++i) {
        current[0] = i;
        std::size_t best = current[0];
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t change = previous[j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, change});
            // For "tset" and "test" at i = j = 3, before[1] is 0, so the swap costs 1 where two
            // changes would cost 2.
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) {
                current[j] = std::min(current[j], before[j - 2] + 1);
            }
            best = std::min(best, current[j]);
        }
        // The least value of a row never falls in later rows, so the limit cannot be met again.
        if (best > limit) {
            return limit + 1;
        }
        // After both swaps before and previous hold the last two rows, and current is the oldest,
        // free to be overwritten.
        before.swap(previous);
        previous.swap(current);
    }
    return std::min(previous[y.size()], limit + 1);
}

std::string ClosestName(const std::string& name, const std::vector<std::string>& candidates)
{
    const std::size_t limit = name.size() <= 4 ? 1 : 2;
    std::string best;
    // Starting one past the limit keeps a candidate that is too far away from ever becoming best.
    std::size_t bestDistance = limit + 1;
    bool tie = false;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = EditDistance(name, candidate, limit);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
            tie = false;
        } else if (distance == bestDistance && distance <= limit && !EqualFolded(candidate, best)) {
            // The same name in another case is no rival; "ac" and "ad" for "ab" are, and give "".
            tie = true;
        }
    }
    return bestDistance <= limit && !tie ? best : std::string();
}

std::string DidYouMean(const std::string& name, const std::vector<std::string>& candidates)
{
    const std::string closest = ClosestName(name, candidates);
    return closest.empty() ? std::string() : " (did you mean " + closest + "?)";
}

}  // namespace kovra_tool
