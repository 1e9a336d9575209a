#ifndef KOVRA_COMPONENTS_FOLDED_NAME_SET_H
#define KOVRA_COMPONENTS_FOLDED_NAME_SET_H

// Which names (A-Z folded) have been seen, for the reading and saving of a defaults
// file, which ask once per table: the folded names one after another in one text and
// an open-addressed table of small slots, instead of a hash node and a string per name
// spread over the heap (a fifth of the time of reading 100,000 tables went to that).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::detail {

class FoldedNameSet {
public:
    // Adds the name; false when an equal one (A-Z folded) is in already. Throws
    // std::bad_alloc with the names as they were.
    bool Insert(std::string_view name);

private:
    struct Slot {
        std::uint32_t tag;  // the hash's high bits, to skip most comparisons
        std::uint32_t entry;  // kEmpty or an index into m_starts
    };
    static constexpr std::uint32_t kEmpty = UINT32_MAX;

    std::string_view Key(std::uint32_t entry) const noexcept;
    bool Holds(std::string_view name, std::uint32_t entry) const noexcept;
    // Where a name of that hash goes in m_slots: the empty slot or the one of the name.
    std::size_t Probe(std::string_view name, std::uint64_t hash) const noexcept;
    void Grow();

    std::string m_keys;  // the folded names one after another
    std::vector<std::size_t> m_starts{0};  // of each name in m_keys, and one past the last
    std::vector<Slot> m_slots;  // a power of two of them, at most three quarters used
};

}  // namespace kovra::detail

#endif
