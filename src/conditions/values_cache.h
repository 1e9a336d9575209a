#ifndef KOVRA_CONDITIONS_VALUES_CACHE_H
#define KOVRA_CONDITIONS_VALUES_CACHE_H

// One values text read for any number of picks: the value of each name asked for is
// found once, exactly as FindParameterValue finds it, and kept with the name. The text
// is searched, not tokenised, so a name is only known once a pick asks for it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conditions/values_text.h"

namespace kovra::detail {

class ValuesCache {
public:
    // The hash Find wants for a name; a caller that asks often keeps it.
    static std::uint64_t HashName(std::string_view name);

    // Replaces the text by a copy of values (null allowed) and forgets every value
    // found. Throws std::bad_alloc, leaving null values.
    void Reset(const char* values);
    // The text; null for null values.
    const char* Text() const { return m_null ? nullptr : m_text.c_str(); }

    // What FindParameterValue gives for name in the text (null when it gives no value);
    // hash is HashName(name). The value stays valid until the next Reset. Throws
    // std::bad_alloc when a name new to the cache cannot be kept.
    const ParameterValue* Find(std::string_view name, std::uint64_t hash);

private:
    // 48 bytes; the name lives in m_names so that an entry holds no allocation.
    struct Entry {
        std::uint64_t hash;
        std::uint32_t nameAt;  // in m_names
        std::uint32_t nameLength;
        bool found;
        ParameterValue value;
    };

    std::size_t SlotOf(std::string_view name, std::uint64_t hash) const;
    void Grow();

    std::string m_text;
    bool m_null = true;
    ValuesSearch m_search;
    std::string m_names;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_slots;  // open addressing: entry index plus one, 0 free
};

}  // namespace kovra::detail

#endif
