/*
 * Keeps the set of names in an open-addressed table whose slots index names packed end to end in
 * one text. An insertion makes room first, then probes once: the slot found either holds an equal
 * name or is where the new one goes. Names are folded as they are stored, so comparing folds only
 * the incoming name.
 */
#include "components/folded_name_set.h"

#include <new>

#include "foundation/fold.h"

namespace kovra::detail {

namespace {

// FNV-1a over the folded bytes.
std::uint64_t FoldedHash(std::string_view name) noexcept
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash = (hash ^ FoldByte(static_cast<unsigned char>(c))) * 1099511628211ull;
    }
    return hash;
}

std::uint32_t Tag(std::uint64_t hash) noexcept
{
    return static_cast<std::uint32_t>(hash >> 32);
}

}  // namespace

std::string_view FoldedNameSet::Key(std::uint32_t entry) const noexcept
{
    // After "ab" and "cde" m_starts is 0, 2, 5, so entry 1 is the 3 bytes from 2.
    return std::string_view(m_keys).substr(m_starts[entry], m_starts[entry + 1] - m_starts[entry]);
}

bool FoldedNameSet::Holds(std::string_view name, std::uint32_t entry) const noexcept
{
    const std::string_view key = Key(entry);
    if (key.size() != name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (static_cast<unsigned char>(key[i]) != FoldByte(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

std::size_t FoldedNameSet::Probe(std::string_view name, std::uint64_t hash) const noexcept
{
    // Needs a non-empty table, which Insert ensures by growing first; the slots left empty end the
    // loop below.
    const std::size_t mask = m_slots.size() - 1;
    // The multiply spreads FNV's low bits, which alone would cluster similar names.
    std::size_t at = static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    while (m_slots[at].entry != kEmpty &&
           !(m_slots[at].tag == Tag(hash) && Holds(name, m_slots[at].entry))) {
        at = (at + 1) & mask;
    }
    return at;
}

void FoldedNameSet::Grow()
{
    std::vector<Slot> slots(m_slots.empty() ? 16 : 2 * m_slots.size(), Slot{0, kEmpty});
    m_slots.swap(slots);
    // Stored names are distinct, so each probe ends at an empty slot.
    for (std::uint32_t entry = 0; entry + 1 < m_starts.size(); ++entry) {
        const std::uint64_t hash = FoldedHash(Key(entry));
        m_slots[Probe(Key(entry), hash)] = Slot{Tag(hash), entry};
    }
}

bool FoldedNameSet::Insert(std::string_view name)
{
    const std::size_t count = m_starts.size() - 1;
    if (count >= kEmpty - 1) {
        throw std::bad_alloc();
    }
    // The first name makes 16 slots; the 12th still fits (48 > 48 is false), the 13th doubles them
    // to 32.
    if (4 * (count + 1) > 3 * m_slots.size()) {
        Grow();
    }
    const std::uint64_t hash = FoldedHash(name);
    const std::size_t at = Probe(name, hash);
    if (m_slots[at].entry != kEmpty) {
        return false;
    }
    // Room first, so that the name goes in whole or not at all.
    if (m_starts.size() == m_starts.capacity()) {
        m_starts.reserve(2 * m_starts.size());
    }
    const std::size_t start = m_keys.size();
    try {
        for (const char c : name) {
            m_keys.push_back(static_cast<char>(FoldByte(static_cast<unsigned char>(c))));
        }
    } catch (...) {
        m_keys.resize(start);
        throw;
    }
    // Cannot throw after the reserve, so the slot is filled only once its entry is complete.
    m_starts.push_back(m_keys.size());
    m_slots[at] = Slot{Tag(hash), static_cast<std::uint32_t>(count)};
    return true;
}

}  // namespace kovra::detail
