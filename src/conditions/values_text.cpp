#include "conditions/values_text.h"

#include <cstring>

#include "foundation/trim.h"
#include "kovra/zo.h"
#include "platform/byte_hash.h"
#include "platform/c_locale.h"
#include "platform/number.h"

namespace kovra::detail {
namespace {

// Names searched for plainly before the tables pay off, and the text length below
// which they never do.
constexpr std::size_t kPlainSearches = 4;
constexpr std::size_t kShortText = 512;

bool IsSpace(char c) { return platform::IsSpace(static_cast<unsigned char>(c)); }

const char* SkipSpace(const char* p)
{
    while (IsSpace(*p)) {
        ++p;
    }
    return p;
}

// Bytes looked at in a loop of our own before the C library's search takes over: names
// mostly stand near the start of a values text, where a call costs more than the loop.
constexpr int kStepsBeforeStrchr = 48;
static_assert(kStepsBeforeStrchr % 4 == 0, "the loop looks at four bytes a round");

// The first byte c at or after p; null when the text ends first.
inline const char* FindByte(const char* p, char c)
{
    // Four bytes a round, so that the count is checked once for them.
    for (int step = 0; step < kStepsBeforeStrchr; step += 4, p += 4) {
        for (int k = 0; k < 4; ++k) {
            if (p[k] == c) {
                return p + k;
            }
            if (p[k] == '\0') {
                return nullptr;
            }
        }
    }
    return std::strchr(p, c);
}

// The first occurrence of name at or after p; null when none.
inline const char* FindName(const char* p, std::string_view name)
{
    const char first = name[0];
    if (first == '\0') {
        return nullptr;  // a zero would be found as the text's end, and read past
    }
    for (p = FindByte(p, first); p; p = FindByte(p + 1, first)) {
        // As strncmp: a match ends at the name's end or where both end.
        std::size_t k = 1;
        while (k < name.size() && p[k] == name[k] && p[k] != '\0') {
            ++k;
        }
        if (k == name.size() || p[k] == name[k]) {
            return p;
        }
    }
    return nullptr;
}

// The "=" of the first assignment of name (not empty) in values (not null): after an
// occurrence that is no assignment the search goes on after the name and its white
// space, so it always ends. Null when there is none; at receives the occurrence the
// "=" follows, or null when the name never occurs.
inline const char* FindAssignment(const char* values, std::string_view name, const char*& at)
{
    at = FindName(values, name);
    for (const char* p = at; p; p = FindName(p, name)) {
        const char* occurrence = p;
        p = SkipSpace(p + name.size());
        if (*p == '=') {
            at = occurrence;
            return p;
        }
    }
    return nullptr;
}

// The value that starts after the "=" at p; written receives its text as it stands.
inline ValueLookup ReadValue(const char* p, ParameterValue& value, std::string_view& written)
{
    p = SkipSpace(p + 1);
    if (!*p) {
        return ValueLookup::EmptyValue;
    }
    if (*p == 'B' && std::strncmp(p, "BLANK", 5) == 0) {
        value.kind = NODE_BLANK;
        written = std::string_view(p, 5);
        return ValueLookup::Found;
    }
    if (*p == '"') {
        const char* close = FindByte(p + 1, '"');
        if (!close) {
            written = std::string_view(p);
            return ValueLookup::UnterminatedString;
        }
        value.kind = NODE_STRING;
        const auto length = static_cast<std::size_t>(close - p - 1);
        value.text = TrimmedWhiteSpace(std::string_view(p + 1, length));
        written = std::string_view(p, static_cast<std::size_t>(close + 1 - p));
        return ValueLookup::Found;
    }
    const char* end = p;
    while (*end && !IsSpace(*end) && *end != ',' && *end != ';') {
        ++end;
    }
    if (end == p) {
        return ValueLookup::EmptyValue;
    }
    written = std::string_view(p, static_cast<std::size_t>(end - p));
    value.kind = NODE_NUMERIC;
    value.number = platform::ParseDouble(written);
    return ValueLookup::Found;
}

std::uint64_t HashBytes(const char* p, std::size_t length)
{
    return platform::SlotHash(platform::HashBytes(std::string_view(p, length)));
}

std::size_t SlotCountFor(std::size_t entries)
{
    std::size_t count = 16;
    while (count < entries * 2) {
        count *= 2;
    }
    return count;
}

}  // namespace

bool FindParameterValue(const char* values, std::string_view name, ParameterValue& value)
{
    std::string_view written;
    return LookUpParameterValue(values, name, value, written) == ValueLookup::Found;
}

ValueLookup LookUpParameterValue(const char* values, std::string_view name, ParameterValue& value,
                                 std::string_view& written, std::string_view* assigned)
{
    written = std::string_view();
    if (name.empty()) {
        return ValueLookup::EmptyName;
    }
    if (!values) {
        return ValueLookup::NotFound;
    }
    const char* at = nullptr;
    const char* equals = FindAssignment(values, name, at);
    if (!equals) {
        return at ? ValueLookup::NoAssignment : ValueLookup::NotFound;
    }
    if (assigned) {
        *assigned = std::string_view(at, name.size());
    }
    return ReadValue(equals, value, written);
}

void ValuesSearch::Reset(const char* values)
{
    m_values = values;
    m_length = 0;
    m_lengthKnown = false;
    m_searches = 0;
    m_endsFound = false;
    m_tablesInUse = 0;
}

bool ValuesSearch::Find(std::string_view name, ParameterValue& value)
{
    if (!m_values || name.empty()) {
        return false;
    }
    if (m_searches < kPlainSearches) {
        ++m_searches;
        const char* at = nullptr;
        const char* equals = FindAssignment(m_values, name, at);
        std::string_view written;
        return equals && ReadValue(equals, value, written) == ValueLookup::Found;
    }
    if (!m_lengthKnown) {
        m_length = std::strlen(m_values);
        m_lengthKnown = true;
    }
    // The tables rely on a name that neither starts nor ends with white space, as a
    // trimmed name can only do where its last byte is the trail byte of a character.
    if (m_length < kShortText || IsSpace(name.back())) {
        return FindParameterValue(m_values, name, value);
    }
    const std::uint64_t hash = HashBytes(name.data(), name.size());
    const LengthTable& table = TableFor(name.size());
    const std::size_t mask = table.slots.size() - 1;
    std::size_t slot = static_cast<std::size_t>(hash) & mask;
    while (table.slots[slot].endPlusOne != 0 && table.slots[slot].hash != hash) {
        slot = (slot + 1) & mask;
    }
    if (table.slots[slot].endPlusOne == 0) {
        return false;  // no assignment's name ends with these bytes
    }
    const std::size_t end = table.slots[slot].endPlusOne - 1;
    const std::size_t start = end - name.size();
    if (std::memcmp(m_values + start, name.data(), name.size()) != 0) {
        return FindParameterValue(m_values, name, value);  // another text of that hash
    }
    // The earliest assignment is the one the search reaches unless an occurrence of
    // the name that overlaps it comes first.
    for (std::size_t shift = 1; shift < name.size() && shift <= start; ++shift) {
        if (std::memcmp(m_values + start - shift, name.data(), name.size()) == 0) {
            return FindParameterValue(m_values, name, value);
        }
    }
    std::string_view written;
    return ReadValue(SkipSpace(m_values + end), value, written) == ValueLookup::Found;
}

// A name followed by white space and "=" ends where the white space before that "="
// begins; only names ending with white space could end elsewhere.
void ValuesSearch::FindAssignmentEnds()
{
    m_ends.clear();
    for (std::size_t i = 0; i < m_length; ++i) {
        if (m_values[i] != '=') {
            continue;
        }
        std::size_t end = i;
        while (end > 0 && IsSpace(m_values[end - 1])) {
            --end;
        }
        m_ends.push_back(end);
    }
    m_endsFound = true;
}

const ValuesSearch::LengthTable& ValuesSearch::TableFor(std::size_t length)
{
    for (std::size_t i = 0; i < m_tablesInUse; ++i) {
        if (m_tables[i].length == length) {
            return m_tables[i];
        }
    }
    if (!m_endsFound) {
        FindAssignmentEnds();
    }
    if (m_tablesInUse == m_tables.size()) {
        m_tables.emplace_back();
    }
    LengthTable& table = m_tables[m_tablesInUse++];
    table.length = length;
    table.slots.assign(SlotCountFor(m_ends.size()), Entry{0, 0});
    const std::size_t mask = table.slots.size() - 1;
    // In text order, so the first place of each byte sequence is the one kept.
    for (std::size_t end : m_ends) {
        if (end < length) {
            continue;
        }
        const std::uint64_t hash = HashBytes(m_values + end - length, length);
        std::size_t slot = static_cast<std::size_t>(hash) & mask;
        while (table.slots[slot].endPlusOne != 0 && table.slots[slot].hash != hash) {
            slot = (slot + 1) & mask;
        }
        if (table.slots[slot].endPlusOne == 0) {
            table.slots[slot] = {hash, end + 1};
        }
    }
    return table;
}

}  // namespace kovra::detail
