#ifndef KOVRA_TOOL_SUGGEST_H
#define KOVRA_TOOL_SUGGEST_H

// "Did you mean": the known name closest to a name that is not known.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

namespace kovra_tool {

// The edits (a character added, dropped, changed, or two swapped) that turn a into b,
// A-Z folded; stops counting past limit.
std::size_t EditDistance(const std::string& a, const std::string& b, std::size_t limit);

// The one candidate closest to name, when close enough to be a slip (an edit for up
// to four characters, two for longer names); "" when none is, or when two are as close.
std::string ClosestName(const std::string& name, const std::vector<std::string>& candidates);

// " (did you mean X?)" for a closest name; "" for "".
std::string Suggestion(const std::string& closest);

// " (did you mean X?)" for the closest candidate; "" when none is close.
std::string DidYouMean(const std::string& name, const std::vector<std::string>& candidates);

// ClosestName over one large list of candidates asked many times: each candidate is
// indexed under the texts left when up to two of its characters are deleted, so a name
// is measured only against the candidates that share such a text with it (two names
// an edit or two apart always do) rather than against every one.
class NameSuggester {
public:
    explicit NameSuggester(std::vector<std::string> candidates);
    // As ClosestName(name, candidates).
    std::string Closest(const std::string& name) const;

private:
    std::vector<std::string> m_candidates;
    // (hash of a deletion variant, candidate index), sorted; for candidates up to
    // kIndexedLength characters. Longer names are few, and looked at one by one.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_variants;
    std::vector<std::uint32_t> m_long;
};

}  // namespace kovra_tool

#endif
