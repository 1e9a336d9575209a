/*
 * Reduces tables to their comparable content and matches a saved file against its reread one,
 * table by table. Separately, decodes fuzzer bytes into numbers and texts through one read
 * position that only moves forward.
 */
#include "round_trip.h"

#include <cstring>

namespace kovra::fuzz {

namespace {

bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

}  // namespace

std::string Trimmed(const char* text)
{
    if (!text) {
        return "";
    }
    std::size_t begin = 0;
    std::size_t end = std::strlen(text);
    while (begin < end && IsWhiteSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsWhiteSpace(text[end - 1])) {
        --end;
    }
    return std::string(text + begin, end - begin);
}

TableContent ContentOf(const CzoTable& table)
{
    TableContent content{table.GetName() ? table.GetName() : "", {}};
    const int cols = table.GetColCount();
    for (int row = 1; row <= table.GetRowCount(); ++row) {
        std::vector<std::string> fields;
        for (int col = 1; col <= cols; ++col) {
            fields.push_back(Trimmed(table.GetField(row, col)));
        }
        // A row left with no fields is still pushed below, so a lost or added blank row shows up
        // as a difference.
        while (!fields.empty() && fields.back().empty()) {
            fields.pop_back();
        }
        content.rows.push_back(fields);
    }
    return content;
}

bool ReadsBackAs(const CzoTableFile& saved, const CzoTableFile& reread)
{
    // Position in reread; it lags behind i once a nameless table has been skipped.
    int next = 0;
    for (int i = 0; i < saved.GetTableCount(); ++i) {
        const CzoTable& table = *saved.GetTable(i);
        if (!table.GetName()) {
            continue;  // never written
        }
        if (next >= reread.GetTableCount()) {
            return false;
        }
        const TableContent expected = ContentOf(table);
        const TableContent actual = ContentOf(*reread.GetTable(next++));
        // ContentOf leaves names untrimmed, so " A " may come back as " A " or "A".
        const bool sameName = actual.name == expected.name || actual.name == Trimmed(expected.name.c_str());
        if (!sameName || actual.rows != expected.rows) {
            return false;
        }
    }
    return next == reread.GetTableCount();
}

std::uint64_t ByteReader::Word()
{
    // The first byte ends up highest: 01 02 and then the end of input give 0x0102000000000000.
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i) {
        word = (word << 8) | Byte();
    }
    return word;
}

std::string ByteReader::Text()
{
    const std::size_t length = Byte();
    std::string text;
    // Skipped zeros do not count towards length: 03 'a' 00 'b' 'c' gives "abc" and uses five
    // bytes.
    while (text.size() < length && !AtEnd()) {
        const char c = static_cast<char>(Byte());
        if (c != '\0') {
            text += c;
        }
    }
    return text;
}

}  // namespace kovra::fuzz
