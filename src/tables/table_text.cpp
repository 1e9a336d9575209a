#include "tables/table_text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "foundation/fold.h"
#include "foundation/trim.h"
#include "platform/c_locale.h"

namespace kovra::detail {
namespace {

constexpr char kCtrlZ = '\x1A';

const char* SkipWhiteSpace(const char* p)
{
    while (*p && platform::IsSpace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    return p;
}

// What ends a line or the file when read, in a text of any kind; null when none does.
const char* LineBreakFault(const char* text)
{
    if (std::strchr(text, kCtrlZ)) {
        return "holds a Ctrl-Z, which ends the file when read";
    }
    if (std::strchr(text, '\r')) {
        return "holds a carriage return";
    }
    if (std::strchr(text, '\n')) {
        return "holds a line feed";
    }
    return nullptr;
}

// Why a field cannot read back as itself; null when it can.
const char* FieldFault(const char* text)
{
    if (const char* fault = LineBreakFault(text)) {
        return fault;
    }
    const bool hasQuote = std::strchr(text, '"') != nullptr;
    if (hasQuote && std::strchr(text, ',')) {
        return "holds both a comma and a double quote";
    }
    if (hasQuote && *SkipWhiteSpace(text) == '"') {
        return "begins with a double quote";
    }
    return nullptr;
}

// The name the reader takes from "TABLE " followed by written.
std::string NameReadFrom(std::string written)
{
    TrimWhiteSpace(written.data());
    TrimChar(written.data(), '"');
    written.resize(std::strlen(written.c_str()));
    return written;
}

std::string WithoutEndWhiteSpace(std::string text)
{
    TrimWhiteSpace(text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Decides whether a name goes in quotes; the reason it cannot be written, or null.
// namesRead holds the folded names the earlier tables read back as; plainReads counts
// the folded names every table would read back as unquoted.
const char* PlanName(const char* name, const std::unordered_map<std::string, int>& plainReads,
                     std::unordered_set<std::string>& namesRead, bool& quoted)
{
    if (const char* fault = LineBreakFault(name)) {
        return fault;
    }
    // White space at the ends of a name is a loss the format documents, unless it makes
    // the name read back as another table's; a name that would read back as nothing,
    // without its quotes or as another table's name goes in quotes, which keep
    // everything inside them.
    const std::string plain = NameReadFrom(name);
    const bool unique = plain == name || plainReads.at(FoldedKey(plain)) == 1;
    quoted = plain.empty() || plain != WithoutEndWhiteSpace(name) || !unique;
    if (quoted && NameReadFrom('"' + std::string(name) + '"') != name) {
        return "begins or ends with a double quote";
    }
    if (!namesRead.insert(FoldedKey(quoted ? std::string(name) : plain)).second) {
        return "reads back as the name of an earlier table";
    }
    const std::size_t length = std::strlen("TABLE ") + std::strlen(name) + (quoted ? 2 : 0);
    if (length > kMaxTableLineLength) {
        return "is too long: its TABLE line would exceed the line limit of 999 characters";
    }
    return nullptr;
}

bool CheckRows(const CzoTable& table, ContentRefusal& refusal)
{
    const int rows = table.GetRowCount();
    const int widest = table.GetColCount();
    std::string line;
    for (int row = 1; row <= rows; ++row) {
        const std::unique_ptr<char[]> text(table.GetRowData(row));
        const char* first = table.GetField(row, 1);
        line.assign(1, '\t');
        line += text.get();
        if (QuoteFirstFieldWhereNeeded(line, 1, first ? std::strlen(first) : 0) && first &&
            std::strchr(first, '"')) {
            refusal.row = row;
            refusal.field = 1;
            refusal.what = "would read as END or a comment unquoted and holds a double quote";
            return false;
        }
        // Every field but the first follows a ", ", which bounds how many the row has.
        const int fields = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(widest), line.size() / 2 + 1));
        for (int col = 1; col <= fields; ++col) {
            const char* field = table.GetField(row, col);
            if (const char* fault = field ? FieldFault(field) : nullptr) {
                refusal.row = row;
                refusal.field = col;
                refusal.what = fault;
                return false;
            }
        }
        if (line.size() > kMaxRowLineLength) {
            refusal.row = row;
            refusal.what = "makes a line of " + std::to_string(line.size()) +
                           " characters, over the line limit of " + std::to_string(kMaxRowLineLength);
            return false;
        }
    }
    return true;
}

}  // namespace

std::string ContentRefusal::Describe() const
{
    std::string text = "table \"" + table + '"';
    if (row == 0) {
        return text + ": the name " + what;
    }
    text += ", row " + std::to_string(row) + ": ";
    if (field == 0) {
        return text + "the row " + what;
    }
    return text + "field " + std::to_string(field) + ' ' + what;
}

bool TableTextPlan::Check(const CzoTableFile& file, ContentRefusal& refusal)
{
    m_quotedNames.clear();
    m_nextName = 0;
    const int count = file.GetTableCount();
    std::unordered_map<std::string, int> plainReads;
    for (int i = 0; i < count; ++i) {
        if (const char* name = file.GetTable(i)->GetName()) {
            ++plainReads[FoldedKey(NameReadFrom(name))];
        }
    }
    std::unordered_set<std::string> namesRead;
    for (int i = 0; i < count; ++i) {
        const CzoTable& table = *file.GetTable(i);
        const char* name = table.GetName();
        if (!name) {
            continue;  // never written
        }
        refusal = ContentRefusal{name, 0, 0, {}};
        bool quoted = false;
        if (const char* fault = PlanName(name, plainReads, namesRead, quoted)) {
            refusal.what = fault;
            return false;
        }
        m_quotedNames.push_back(quoted);
        if (!CheckRows(table, refusal)) {
            return false;
        }
    }
    return true;
}

void TableTextPlan::AppendTableLine(const char* name, std::string& out)
{
    const bool quoted = m_nextName < m_quotedNames.size() && m_quotedNames[m_nextName];
    ++m_nextName;
    out += "TABLE ";
    if (quoted) {
        out += '"';
    }
    out += name;
    if (quoted) {
        out += '"';
    }
    out += '\n';
}

bool QuoteFirstFieldWhereNeeded(std::string& text, std::size_t rowStart, std::size_t firstFieldLength)
{
    // A first field holding a comma is quoted already, so the row then begins with a quote.
    const std::string_view start(SkipWhiteSpace(text.c_str() + rowStart));
    const bool readAsKeyword = start.substr(0, 2) == "//" || CompareFolded(start.substr(0, 3), "end") == 0;
    if (readAsKeyword) {
        text.insert(rowStart + firstFieldLength, 1, '"');
        text.insert(rowStart, 1, '"');
    }
    return readAsKeyword;
}

}  // namespace kovra::detail
