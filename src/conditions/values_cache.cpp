/*
 * Looks names up in one values text, searching the text for a name the first time and answering
 * from the kept entry afterwards, misses included. Find and FindSlot both go through FindEntry,
 * which probes a table of indices into the entries and asks m_search only when the name is not
 * there. Until Reset supplies a text every lookup gives nothing; each Reset also starts a new
 * reading and drops the kept list.
 */
#include "conditions/values_cache.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>

#include "foundation/fold.h"
#include "kovra/zo.h"
#include "platform/byte_hash.h"

namespace kovra::detail {

std::uint64_t ValuesCache::HashName(std::string_view name)
{
    return platform::SlotHash(platform::HashBytes(name));
}

std::uint64_t ValuesCache::FoldedValueHash(std::string_view text) { return platform::HashBytes(text, FoldByte); }

std::uint64_t ValuesCache::NewKey() noexcept
{
    static std::atomic<std::uint64_t> last{0};
    // The first call gives 1, which leaves 0 free to mean no key. Relaxed order is enough because
    // only the number's uniqueness matters.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void ValuesCache::Reset(const char* values)
{
    // Null until the copy is complete, so that a throwing assign leaves null values.
    m_null = true;
    ++m_resets;
    m_listKey = 0;
    m_list.clear();
    m_entries.clear();
    m_slots.assign(m_slots.size(), 0);
    m_names.clear();
    m_text.assign(values ? values : "");
    m_null = values == nullptr;
    // The search reads the cache's own copy, so this must follow the assign, which may move the
    // buffer.
    m_search.Reset(Text());
}

std::size_t ValuesCache::SlotOf(std::string_view name, std::uint64_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    // FindEntry grows the table beforehand, so there is always a free slot to end the probe.
    for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t index = m_slots[slot];
        if (index == 0) {
            return slot;
        }
        const Entry& entry = m_entries[index - 1];
        if (entry.hash == hash && entry.nameLength == name.size() &&
            std::memcmp(m_names.data() + entry.nameAt, name.data(), name.size()) == 0) {
            return slot;
        }
    }
}

// Keeps the table at most half full.
void ValuesCache::Grow()
{
    std::vector<std::uint32_t> slots(m_slots.empty() ? 16 : m_slots.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        std::size_t slot = static_cast<std::size_t>(m_entries[i].hash) & mask;
        // The entries' names are all different, so looking for a free slot is enough.
        while (slots[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        slots[slot] = static_cast<std::uint32_t>(i + 1);
    }
    m_slots = std::move(slots);
}

const ParameterValue* ValuesCache::Find(std::string_view name, std::uint64_t hash)
{
    const Entry* entry = FindEntry(name, hash);
    return entry && entry->found ? &entry->value : nullptr;
}

bool ValuesCache::FindSlot(std::string_view name, std::uint64_t hash, SlotValue& slot)
{
    const Entry* entry = FindEntry(name, hash);
    // On a miss only found is written; foldedHash and value keep what the caller had in them.
    slot.found = entry && entry->found;
    if (slot.found) {
        slot.foldedHash = entry->foldedHash;
        slot.value = entry->value;
    }
    return slot.found;
}

void ValuesCache::KeepList(std::uint64_t key, const std::vector<SlotValue>& values)
{
    m_listKey = 0;
    m_list.assign(values.begin(), values.end());
    m_listKey = key;
}

// Null for null values.
const ValuesCache::Entry* ValuesCache::FindEntry(std::string_view name, std::uint64_t hash)
{
    if (m_null) {
        return nullptr;
    }
    // Must precede SlotOf, as growing moves the slots. With 16 slots, the eighth entry still fits
    // (16 > 16 is false) and the ninth doubles the table.
    if ((m_entries.size() + 1) * 2 > m_slots.size()) {
        Grow();
    }
    const std::size_t slot = SlotOf(name, hash);
    if (m_slots[slot] != 0) {
        return &m_entries[m_slots[slot] - 1];
    }
    if (m_names.size() + name.size() > std::numeric_limits<std::uint32_t>::max() ||
        m_entries.size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
        throw std::bad_alloc();
    }
    Entry entry{hash, static_cast<std::uint32_t>(m_names.size()), static_cast<std::uint32_t>(name.size()), false, 0,
                {}};
    entry.found = m_search.Find(name, entry.value);
    if (entry.found && entry.value.kind == NODE_STRING) {
        entry.foldedHash = FoldedValueHash(entry.value.text);
    }
    // Both grown before either is changed, so a failure leaves the cache as it was.
    m_entries.reserve(m_entries.size() + 1);
    m_names.append(name);
    m_entries.push_back(entry);
    m_slots[slot] = static_cast<std::uint32_t>(m_entries.size());
    return &m_entries.back();
}

}  // namespace kovra::detail
