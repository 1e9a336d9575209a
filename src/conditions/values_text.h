#ifndef KOVRA_CONDITIONS_VALUES_TEXT_H
#define KOVRA_CONDITIONS_VALUES_TEXT_H

// Reading parameter values out of a parameter values text such as
// «Size=4, Type="Gate"; Lined=BLANK». The text is searched, not tokenised.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kovra::detail {

struct ParameterValue {
    int kind = 0;            // NODE_BLANK, NODE_STRING or NODE_NUMERIC
    double number = 0.0;     // for NODE_NUMERIC
    std::string_view text;   // for NODE_STRING: trimmed, a part of the values text
};

// The value that the first «name = value» of the text gives; the name is matched
// byte for byte as a plain substring, and after an occurrence that is no assignment
// the search goes on after the name and its white space. False for a null text, no
// assignment, an empty value or an unterminated string, and for an empty name: it
// matches at every position, so no part of any text assigns it.
bool FindParameterValue(const char* values, std::string_view name, ParameterValue& value);

// What FindParameterValue found, for explaining a pick: a value, or why there is none.
enum class ValueLookup { Found, EmptyName, NotFound, NoAssignment, EmptyValue, UnterminatedString };

// The same search, telling why it gives no value; written receives the value as it
// stands in the text after the "=" (a string with its quotes, from the quote on when
// it never closes), empty when there is none; assigned, when given, the occurrence of
// the name that the "=" follows.
ValueLookup LookUpParameterValue(const char* values, std::string_view name, ParameterValue& value,
                                 std::string_view& written, std::string_view* assigned = nullptr);

// The same answers for many names in one values text, without searching the whole
// text once per name. After the first few names, a name's first assignment is looked
// up among the places where an assignment's name can end (before white space and
// "="), in a table of those places hashed by the bytes of that length before them,
// built once per name length. A name that could overlap an earlier occurrence of
// itself there, or whose lookup meets another text of the same hash, is searched for
// as FindParameterValue does.
class ValuesSearch {
public:
    // Starts on another values text (null allowed); the tables are rebuilt only when
    // asked for, and their memory is kept.
    void Reset(const char* values);
    // What FindParameterValue gives for the name in the current text.
    bool Find(std::string_view name, ParameterValue& value);

private:
    struct Entry {
        std::uint64_t hash;
        std::size_t endPlusOne;  // where the name ends, plus one; 0 marks a free slot
    };
    struct LengthTable {
        std::size_t length = 0;
        std::vector<Entry> slots;
    };

    void FindAssignmentEnds();
    const LengthTable& TableFor(std::size_t length);

    const char* m_values = nullptr;
    std::size_t m_length = 0;  // once known
    bool m_lengthKnown = false;
    std::size_t m_searches = 0;
    bool m_endsFound = false;
    std::vector<std::size_t> m_ends;  // where the name of an assignment can end, ascending
    std::vector<LengthTable> m_tables;
    std::size_t m_tablesInUse = 0;
};

}  // namespace kovra::detail

#endif
