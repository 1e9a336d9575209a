/*
 * Compares two ordered lists by item identity. DiffLists first pairs items with equal ids, then
 * pairs what is left by key, and last writes the changes out in two passes, one over each list.
 * LongestIncreasing works on the paired positions and tells which items kept their relative order,
 * so that as few as possible are reported as moved. Items are handled as indices, with kNone
 * marking one that has no partner.
 */
#include "content_diff.h"

#include <algorithm>
#include <deque>
#include <map>

namespace kovra_tool {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Which entries of sequence (kNone skipped) make its longest strictly increasing run.
std::vector<bool> LongestIncreasing(const std::vector<std::size_t>& sequence)
{
    std::vector<std::size_t> tails;    // positions in sequence of the ends of runs by length
    std::vector<std::size_t> previous(sequence.size(), kNone);
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (sequence[i] == kNone) {
            continue;
        }
        // The values that tails points at strictly increase, which the binary search needs. An
        // entry replaces the first tail not smaller than itself, because a run of the same length
        // with a smaller end is easier to extend. For 1, 2, 0 the last entry takes the first slot,
        // yet the run kept is still 1, 2.
        const auto at = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                                         [&](std::size_t t, std::size_t value) { return sequence[t] < value; });
        previous[i] = at == tails.begin() ? kNone : *(at - 1);
        if (at == tails.end()) {
            tails.push_back(i);
        } else {
            *at = i;
        }
    }
    std::vector<bool> kept(sequence.size(), false);
    // The slots of tails may belong to different runs, so the longest one is walked back from its
    // end through previous.
    for (std::size_t i = tails.empty() ? kNone : tails.back(); i != kNone; i = previous[i]) {
        kept[i] = true;
    }
    return kept;
}

}  // namespace

std::vector<DiffChange> DiffLists(const std::vector<DiffItem>& before, const std::vector<DiffItem>& after)
{
    // The k-th item of an id in after is the k-th of that id in before.
    std::map<std::string, std::deque<std::size_t>> byId;
    for (std::size_t i = 0; i < before.size(); ++i) {
        byId[before[i].id].push_back(i);
    }
    std::vector<std::size_t> matchOf(after.size(), kNone);
    std::vector<bool> matched(before.size(), false);
    for (std::size_t j = 0; j < after.size(); ++j) {
        auto found = byId.find(after[j].id);
        if (found != byId.end() && !found->second.empty()) {
            // Taking from the front pairs duplicates in order and uses an item of before at most
            // once, so the positions in matchOf are distinct.
            matchOf[j] = found->second.front();
            matched[matchOf[j]] = true;
            found->second.pop_front();
        }
    }
    const std::vector<bool> inOrder = LongestIncreasing(matchOf);
    // A key removed once and added once is one item changed.
    std::map<std::string, std::pair<std::vector<std::size_t>, std::vector<std::size_t>>> unmatched;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!matched[i]) {
            unmatched[before[i].key].first.push_back(i);
        }
    }
    for (std::size_t j = 0; j < after.size(); ++j) {
        if (matchOf[j] == kNone) {
            unmatched[after[j].key].second.push_back(j);
        }
    }
    std::vector<std::size_t> changedFrom(after.size(), kNone);
    std::vector<bool> changed(before.size(), false);
    for (const auto& [key, sides] : unmatched) {
        // With several on either side it is open which belongs to which, so they stay removals and
        // additions.
        if (sides.first.size() == 1 && sides.second.size() == 1) {
            changedFrom[sides.second.front()] = sides.first.front();
            changed[sides.first.front()] = true;
        }
    }
    // The changes point into before and after, so both lists must outlive the result.
    std::vector<DiffChange> changes;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!matched[i] && !changed[i]) {
            changes.push_back({DiffChange::Kind::Removed, &before[i], nullptr, i, kNone});
        }
    }
    for (std::size_t j = 0; j < after.size(); ++j) {
        if (changedFrom[j] != kNone) {
            changes.push_back({DiffChange::Kind::Changed, &before[changedFrom[j]], &after[j], changedFrom[j], j});
        } else if (matchOf[j] == kNone) {
            changes.push_back({DiffChange::Kind::Added, nullptr, &after[j], kNone, j});
        } else if (!inOrder[j]) {
            changes.push_back({DiffChange::Kind::Moved, &before[matchOf[j]], &after[j], matchOf[j], j});
        }
    }
    return changes;
}

}  // namespace kovra_tool
