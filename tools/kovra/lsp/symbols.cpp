// The outline of a table file: its tables, and in each its rules (a defaults file) or
// its categories and drawing files (a library tree file), where the reader finds them.

#include "cli.h"
#include "features.h"
#include "source_lines.h"
#include "table_scan.h"

namespace kovra_tool::lsp {

namespace {

using Json = nlohmann::json;

// The protocol's symbol kinds.
constexpr int kKindFile = 1;
constexpr int kKindNamespace = 3;
constexpr int kKindPackage = 4;
constexpr int kKindClass = 5;
constexpr int kKindFunction = 12;

// A field of a row as text, or "" when the row has no such field.
std::string Field(const SourceFile& source, const RowPlace& row, std::size_t field)
{
    if (field >= row.fields.size() || row.line < 1 || static_cast<std::size_t>(row.line) > source.lines.size()) {
        return "";
    }
    const std::string& line = source.lines[static_cast<std::size_t>(row.line) - 1].text;
    const FieldPlace& place = row.fields[field];
    return place.begin < place.end && place.end <= line.size() ? line.substr(place.begin, place.end - place.begin)
                                                               : "";
}

Json Symbol(const std::string& name, const std::string& detail, int kind, const Json& range, const Json& selection)
{
    // A client drops a symbol with an empty name.
    return {{"name", name.empty() ? "(empty)" : name}, {"detail", detail}, {"kind", kind},
            {"range", range}, {"selectionRange", selection}};
}

}  // namespace

Json DocumentSymbols(Session& session, const Json& params)
{
    const OpenDocument& open = session.Named(params);
    const Document& document = open.document;
    SourceFile source;
    TableScan scan;
    ScanFile(document.Bytes(), source, scan);
    const bool tree = scan.Find("MASTER") != nullptr;
    const auto text = [&](const std::string& bytes) { return document.TextOfBytes(bytes); };
    const auto at = [&](int line, std::size_t column) { return session.ToJson(document.AtByte(line, column, session.units)); };
    const auto lineEnd = [&](int line) {
        const std::size_t length = line >= 1 && static_cast<std::size_t>(line) <= source.lines.size()
                                       ? source.lines[static_cast<std::size_t>(line) - 1].text.size()
                                       : 0;
        return at(line, length);
    };
    Json symbols = Json::array();
    for (const TablePlace& table : scan.tables) {
        Json children = Json::array();
        for (const RowPlace& row : table.rows) {
            const Json range = {{"start", at(row.line, row.column)}, {"end", lineEnd(row.line)}};
            if (tree) {
                const bool category = EqualFolded(Field(source, row, 0), "Category");
                children.push_back(Symbol(text(Field(source, row, 2)), text(Field(source, row, 1)),
                                          category ? kKindPackage : kKindFile, range, range));
            } else {
                children.push_back(Symbol(text(Field(source, row, 1)), text(Field(source, row, 0)), kKindFunction,
                                          range, range));
            }
        }
        const int last = table.endLine > 0 ? table.endLine : table.rows.empty() ? table.line : table.rows.back().line;
        const Json range = {{"start", at(table.line, table.column)}, {"end", lineEnd(last)}};
        const Json selection = {{"start", at(table.line, table.column)}, {"end", lineEnd(table.line)}};
        const std::string detail = std::to_string(table.rows.size()) + (tree ? " rows" : " rules");
        Json symbol = Symbol(text(table.name), detail, tree ? kKindNamespace : kKindClass, range, selection);
        symbol["children"] = std::move(children);
        symbols.push_back(std::move(symbol));
    }
    return symbols;
}

}  // namespace kovra_tool::lsp
