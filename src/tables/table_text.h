#ifndef KOVRA_TABLES_TABLE_TEXT_H
#define KOVRA_TABLES_TABLE_TEXT_H

// How a list of tables is written so that reading it gives back what was written, up
// to the losses the format documents: white space at the ends of a name or field, an
// empty last field, a row of one empty field, a field without text.
//
// Where plain writing would read back otherwise but the format can carry the content,
// it is written so: a table name that would read back empty, without its quotes or as
// an earlier table's name is written in double quotes, and so is a row's first field
// when the row would read as END or a "//" comment. What the format cannot carry (a
// line over the line limit, Ctrl-Z, CR or LF in a text, a field holding both a comma
// and a double quote or beginning with one, a name beginning or ending with a double
// quote) is refused before anything is written.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kovra/zo.h"

namespace kovra::detail {

// Longest TABLE line and longest row line (its tab included) that read back as one line.
constexpr std::size_t kMaxTableLineLength = 999;
constexpr std::size_t kMaxRowLineLength = 998;

// The first content of a list that cannot be written so that it reads back.
struct ContentRefusal {
    std::string table;  // the table's name
    int row = 0;        // 1-based; 0 for the table's name
    int field = 0;      // 1-based; 0 for the name or the row as a whole
    std::string what;   // what is wrong, e.g. "holds a line feed"

    // For the table file: table "T", row 3: field 2 holds a line feed.
    std::string Describe() const;
};

// Decides how each table of a list is written, and writes it so.
class TableTextPlan {
public:
    // Checks every named table of the file, in list order. False, with the refusal, at
    // the first content the format cannot carry.
    bool Check(const CzoTableFile& file, ContentRefusal& refusal);

    // Checks one table as a list of its own would be written.
    bool CheckTable(const CzoTable& table, ContentRefusal& refusal);

    // Appends "TABLE <name>" and its line end for the next named table checked.
    void AppendTableLine(const char* name, std::string& out);

private:
    bool CheckNamed(const CzoTable& table, const std::unordered_map<std::string, int>& plainReads,
                    std::unordered_set<std::string>& namesRead, ContentRefusal& refusal);

    // Per named table in list order: whether its name goes in double quotes.
    std::vector<bool> m_quotedNames;
    std::size_t m_nextName = 0;
};

// Puts the first field of the row text that begins at rowStart of text in double quotes
// when the row would otherwise read as END or as a "//" comment; whether it did.
bool QuoteFirstFieldWhereNeeded(std::string& text, std::size_t rowStart, std::size_t firstFieldLength);

}  // namespace kovra::detail

#endif
