#ifndef KOVRA_TESTS_TABLES_TABLE_TEST_UTIL_H
#define KOVRA_TESTS_TABLES_TABLE_TEST_UTIL_H

#include <memory>
#include <string>
#include <vector>

#include "kovra/zo.h"

namespace kovra::test {

// Marks a field without text in the field lists below.
inline const std::string kNoText = "<no text>";

// A row's fields up to its last one with text (missing fields and fields without text
// both read as null); a field without text before that shows as kNoText.
inline std::vector<std::string> RowFields(const CzoTable& table, int row)
{
    std::vector<std::string> fields;
    const int widest = table.GetColCount();
    for (int col = 1; col <= widest; ++col) {
        const char* field = table.GetField(row, col);
        fields.push_back(field ? field : kNoText);
    }
    while (!fields.empty() && fields.back() == kNoText) {
        fields.pop_back();
    }
    return fields;
}

inline std::vector<std::vector<std::string>> AllRows(const CzoTable& table)
{
    std::vector<std::vector<std::string>> rows;
    for (int row = 1; row <= table.GetRowCount(); ++row) {
        rows.push_back(RowFields(table, row));
    }
    return rows;
}

inline std::string RowData(const CzoTable& table, int row)
{
    std::unique_ptr<char[]> text(table.GetRowData(row));
    return text ? text.get() : kNoText;
}

}  // namespace kovra::test

#endif
