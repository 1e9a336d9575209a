// The outline of a table file: its tables, and in each its rules (a defaults file) or
// its categories and drawing files (a library tree file), where the reader finds them.

#include "cli.h"
#include "features.h"
#include "analysis.h"

namespace kovra_tool::lsp {

namespace {

using Json = nlohmann::json;

// The protocol's symbol kinds.
constexpr int kKindFile = 1;
constexpr int kKindNamespace = 3;
constexpr int kKindPackage = 4;
constexpr int kKindClass = 5;
constexpr int kKindFunction = 12;

// The protocol wants the selection inside the range, so callers must pass them that way; rows pass
// the same range for both.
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
    const Analysis analysis(document);
    const bool tree = analysis.tree;
    // JSON strings must be UTF-8, so names and details go through the document's conversion before
    // they enter a symbol.
    const auto text = [&](const std::string& bytes) { return document.TextOfBytes(bytes); };
    // Columns from the scan count bytes, while the client expects its own units, so every position
    // here is made through this.
    const auto at = [&](int line, std::size_t column) { return session.ToJson(document.AtByte(line, column, session.units)); };
    const auto lineEnd = [&](int line) { return at(line, analysis.LineLength(line)); };
    Json symbols = Json::array();
    for (const TablePlace& table : analysis.scan.tables) {
        Json children = Json::array();
        for (const RowPlace& row : table.rows) {
            const Json range = {{"start", at(row.line, row.column)}, {"end", lineEnd(row.line)}};
            if (tree) {
                // In a tree file the first field decides the kind, the third is the name and the
                // second the detail; any row that is not a category is shown as a file.
                const bool category = EqualFolded(analysis.Field(row, 0), "Category");
                children.push_back(Symbol(text(analysis.Field(row, 2)), text(analysis.Field(row, 1)),
                                          category ? kKindPackage : kKindFile, range, range));
            } else {
                // A rule is listed by its condition, the second field, with the first field as the
                // detail.
                children.push_back(Symbol(text(analysis.Field(row, 1)), text(analysis.Field(row, 0)), kKindFunction,
                                          range, range));
            }
        }
        const int last = table.endLine > 0 ? table.endLine : table.rows.empty() ? table.line : table.rows.back().line;
        const Json range = {{"start", at(table.line, table.column)}, {"end", lineEnd(last)}};
        // Covers only the table's first line, so choosing the symbol goes to its head while the
        // range spans the rows.
        const Json selection = {{"start", at(table.line, table.column)}, {"end", lineEnd(table.line)}};
        const std::string detail = std::to_string(table.rows.size()) + (tree ? " rows" : " rules");
        Json symbol = Symbol(text(table.name), detail, tree ? kKindNamespace : kKindClass, range, selection);
        // The children are attached last, since Symbol builds only the fields that tables and rows
        // share. A table without rows gets an empty array.
        symbol["children"] = std::move(children);
        symbols.push_back(std::move(symbol));
    }
    return symbols;
}

}  // namespace kovra_tool::lsp
