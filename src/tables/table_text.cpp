#include "tables/table_text.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "foundation/fold.h"
#include "foundation/trim.h"
#include "platform/c_locale.h"
#include "tables/table_impl.h"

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
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case kCtrlZ:
            return "holds a Ctrl-Z, which ends the file when read";
        case '\r':
            return "holds a carriage return";
        case '\n':
            return "holds a line feed";
        default:
            break;
        }
    }
    return nullptr;
}

// Why a field cannot read back as itself; null when it can. One pass: saves check
// every field of a row that holds a quote.
const char* FieldFault(const char* text)
{
    bool hasComma = false;
    bool hasQuote = false;
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case kCtrlZ:
        case '\r':
        case '\n':
            return LineBreakFault(p);
        case ',':
            hasComma = true;
            break;
        case '"':
            hasQuote = true;
            break;
        default:
            break;
        }
    }
    if (hasQuote && hasComma) {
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

// Whether a row text would read as END or a comment unless its first field is quoted.
bool ReadsAsKeyword(const char* rowText)
{
    const std::string_view start(SkipWhiteSpace(rowText));
    return start.substr(0, 2) == "//" || CompareFolded(start.substr(0, 3), "end") == 0;
}

// Checks the rows as Save writes them (AppendRowText), without joining them: a row's
// line is its tab, its fields with ", " between them, quotes around a field holding a
// comma, and quotes around the first field where the row would read as a keyword.
bool CheckRows(const CzoTable& table, ContentRefusal& refusal)
{
    const auto& rows = TableAccess::Rows(table);
    const auto refuse = [&](std::size_t row, std::size_t field, std::string what) {
        refusal.row = static_cast<int>(row) + 1;
        refusal.field = static_cast<int>(field);
        refusal.what = std::move(what);
        return false;
    };
    for (std::size_t r = 0; r < rows.RowCount(); ++r) {
        const TableRow row = rows.Row(r);
        std::size_t line = 1 + (row.empty() ? 0 : 2 * (row.size() - 1));
        for (std::size_t col = 0; col < row.size(); ++col) {
            const char* text = row[col].Get();
            if (!text) {
                continue;
            }
            if (const char* fault = FieldFault(text)) {
                return refuse(r, col + 1, fault);
            }
            line += row[col].Length() + (std::strchr(text, ',') ? 2 : 0);
        }
        // A first field holding a comma is quoted already, so it cannot read as one.
        const char* first = row.empty() ? nullptr : row[0].Get();
        const bool quotedFirst = first && !std::strchr(first, ',') && ReadsAsKeyword(first);
        if (quotedFirst && std::strchr(first, '"')) {
            return refuse(r, 1, "would read as END or a comment unquoted and holds a double quote");
        }
        line += quotedFirst ? 2 : 0;
        if (line > kMaxRowLineLength) {
            return refuse(r, 0, "makes a line of " + std::to_string(line) + " characters, over the line limit of " +
                                    std::to_string(kMaxRowLineLength));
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
        if (!CheckNamed(*file.GetTable(i), plainReads, namesRead, refusal)) {
            return false;
        }
    }
    return true;
}

bool TableTextPlan::CheckTable(const CzoTable& table, ContentRefusal& refusal)
{
    m_quotedNames.clear();
    m_nextName = 0;
    std::unordered_map<std::string, int> plainReads;
    if (const char* name = table.GetName()) {
        plainReads.emplace(FoldedKey(NameReadFrom(name)), 1);
    }
    std::unordered_set<std::string> namesRead;
    return CheckNamed(table, plainReads, namesRead, refusal);
}

bool TableTextPlan::CheckNamed(const CzoTable& table, const std::unordered_map<std::string, int>& plainReads,
                               std::unordered_set<std::string>& namesRead, ContentRefusal& refusal)
{
    const char* name = table.GetName();
    if (!name) {
        return true;  // never written
    }
    refusal = ContentRefusal{name, 0, 0, {}};
    bool quoted = false;
    if (const char* fault = PlanName(name, plainReads, namesRead, quoted)) {
        refusal.what = fault;
        return false;
    }
    m_quotedNames.push_back(quoted);
    return CheckRows(table, refusal);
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
    const bool readAsKeyword = ReadsAsKeyword(text.c_str() + rowStart);
    if (readAsKeyword) {
        text.insert(rowStart + firstFieldLength, 1, '"');
        text.insert(rowStart, 1, '"');
    }
    return readAsKeyword;
}

}  // namespace kovra::detail
