#ifndef KOVRA_CONDITIONS_VALUES_CACHE_H
#define KOVRA_CONDITIONS_VALUES_CACHE_H

// One values text read for any number of picks: the value of each name asked for is
// found once, exactly as FindParameterValue finds it, and kept with the name. The text
// is searched, not tokenised, so a name is only known once a pick asks for it. A caller
// picking with a list of names (a component's) may keep their values with it too, so
// that picking again with the same list looks nothing up.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conditions/values_text.h"

namespace kovra::detail {

// One name's value in a pick.
struct SlotValue {
    bool found = false;
    std::uint64_t foldedHash = 0;  // of a string value's text, A-Z folded (FoldedValueHash)
    ParameterValue value;
};

class ValuesCache {
public:
    // Which reading of which values object: no two readings in the process are equal.
    struct Reading {
        std::uint64_t cache = 0;  // a NewKey of the object; 0 for no reading
        std::uint64_t resets = 0;
        bool operator==(const Reading& other) const { return cache == other.cache && resets == other.resets; }
    };

    ValuesCache() = default;
    // Not copied: a copy would share its readings' names.
    ValuesCache(const ValuesCache&) = delete;
    ValuesCache& operator=(const ValuesCache&) = delete;

    // The hash Find wants for a name; a caller that asks often keeps it.
    static std::uint64_t HashName(std::string_view name);
    // The hash of a string value's text with A-Z folded, as SlotValue keeps it.
    static std::uint64_t FoldedValueHash(std::string_view text);
    // A number no other call in the process gives (never 0), to name a list of names
    // or a values object.
    static std::uint64_t NewKey() noexcept;

    // Replaces the text by a copy of values (null allowed) and forgets every value
    // found. Throws std::bad_alloc, leaving null values.
    void Reset(const char* values);
    // The text; null for null values.
    const char* Text() const { return m_null ? nullptr : m_text.c_str(); }

    // What FindParameterValue gives for name in the text (null when it gives no value);
    // hash is HashName(name). The value stays valid until the next Reset. Throws
    // std::bad_alloc when a name new to the cache cannot be kept.
    const ParameterValue* Find(std::string_view name, std::uint64_t hash);
    // The same lookup with the value's folded hash; false when there is no value.
    bool FindSlot(std::string_view name, std::uint64_t hash, SlotValue& slot);

    // The current reading, changed by every Reset.
    Reading CurrentReading() const { return {m_identity, m_resets}; }
    // The values kept for the list of names key (a NewKey); null when the values kept
    // are another list's, or none since the last Reset.
    const std::vector<SlotValue>* KeptList(std::uint64_t key) const
    {
        return key == m_listKey ? &m_list : nullptr;
    }
    // Keeps values (found in this text) for the list key, in place of any list kept.
    // Throws std::bad_alloc, keeping no list.
    void KeepList(std::uint64_t key, const std::vector<SlotValue>& values);

private:
    // 64 bytes; the name lives in m_names so that an entry holds no allocation.
    struct Entry {
        std::uint64_t hash;
        std::uint32_t nameAt;  // in m_names
        std::uint32_t nameLength;
        bool found;
        std::uint64_t foldedHash;  // of a string value
        ParameterValue value;
    };

    std::size_t SlotOf(std::string_view name, std::uint64_t hash) const;
    const Entry* FindEntry(std::string_view name, std::uint64_t hash);
    void Grow();

    std::string m_text;
    bool m_null = true;
    ValuesSearch m_search;
    std::string m_names;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_slots;  // open addressing: entry index plus one, 0 free
    const std::uint64_t m_identity = NewKey();
    std::uint64_t m_resets = 0;
    std::uint64_t m_listKey = 0;
    std::vector<SlotValue> m_list;
};

}  // namespace kovra::detail

#endif
