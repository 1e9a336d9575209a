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

std::string Suggestion(const std::string& closest)
{
    return closest.empty() ? std::string() : " (did you mean " + closest + "?)";
}

namespace {

// Names up to this length are indexed by their deletion variants (at most about 2,200
// for a name of this length); a name may be two edits from one two characters longer.
constexpr std::size_t kIndexedLength = 64;

constexpr std::size_t kKept = static_cast<std::size_t>(-1);

// The hash of the text without its characters at skip1 and skip2 (kKept for none).
std::uint64_t Hash(const std::string& text, std::size_t skip1, std::size_t skip2)
{
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != skip1 && i != skip2) {
            hash = (hash ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
        }
    }
    return hash;
}

// The hashes of the folded text with up to deletions (at most two) characters deleted,
// the text itself included. Deleting from a run of equal characters gives one text, so
// only the first of a run is deleted.
void DeletionVariants(const std::string& text, std::size_t deletions, std::vector<std::uint64_t>& out)
{
    out.push_back(Hash(text, kKept, kKept));
    for (std::size_t i = 0; deletions >= 1 && i < text.size(); ++i) {
        if (i > 0 && text[i] == text[i - 1]) {
            continue;
        }
        out.push_back(Hash(text, i, kKept));
        for (std::size_t j = i + 1; deletions >= 2 && j < text.size(); ++j) {
            if (j > i + 1 && text[j] == text[j - 1]) {
                continue;
            }
            out.push_back(Hash(text, i, j));
        }
    }
}

}  // namespace

NameSuggester::NameSuggester(std::vector<std::string> candidates) : m_candidates(std::move(candidates))
{
    std::vector<std::uint64_t> variants;
    for (std::size_t i = 0; i < m_candidates.size(); ++i) {
        const std::string folded = Folded(m_candidates[i]);
        if (folded.size() > kIndexedLength - 2) {
            m_long.push_back(static_cast<std::uint32_t>(i));
        }
        if (folded.size() > kIndexedLength + 2) {
            continue;
        }
        variants.clear();
        DeletionVariants(folded, 2, variants);
        std::sort(variants.begin(), variants.end());
        variants.erase(std::unique(variants.begin(), variants.end()), variants.end());
        for (std::uint64_t v : variants) {
            m_variants.emplace_back(v, static_cast<std::uint32_t>(i));
        }
    }
    std::sort(m_variants.begin(), m_variants.end());
}

std::string NameSuggester::Closest(const std::string& name) const
{
    std::vector<std::uint32_t> near;
    if (name.size() > kIndexedLength) {
        near = m_long;
    } else {
        std::vector<std::uint64_t> variants;
        DeletionVariants(Folded(name), name.size() <= 4 ? 1 : 2, variants);
        for (std::uint64_t v : variants) {
            auto it = std::lower_bound(m_variants.begin(), m_variants.end(), std::make_pair(v, std::uint32_t{0}));
            for (; it != m_variants.end() && it->first == v; ++it) {
                near.push_back(it->second);
            }
        }
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
    }
    std::vector<std::string> candidates;
    for (std::uint32_t i : near) {
        candidates.push_back(m_candidates[i]);
    }
    return ClosestName(name, candidates);
}

std::string DidYouMean(const std::string& name, const std::vector<std::string>& candidates)
{
    return Suggestion(ClosestName(name, candidates));
}

}  // namespace kovra_tool
