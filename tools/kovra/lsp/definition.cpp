// Go to definition: from a category row of a library tree file to the table that holds
// its children, and from a case's component in a cases file to the component's table
// in the defaults file beside it (the .tbl of the same name, as on disk).

#include <algorithm>

#include "analysis.h"
#include "beside.h"
#include "cases_file.h"
#include "cli.h"
#include "features.h"

namespace kovra_tool::lsp {

namespace {

using Json = nlohmann::json;

// The TABLE line of the named table as a location in the document at uri.
Json TableLocation(const Session& session, const std::string& uri, const Document& document,
                   const Analysis& analysis, const std::string& name)
{
    const TablePlace* table = analysis.scan.Find(name);
    if (!table) {
        return nullptr;
    }
    const Position start = document.AtByte(table->line, table->column, session.units);
    const Position end = document.AtByte(table->line, analysis.LineLength(table->line), session.units);
    return {{"uri", uri}, {"range", session.Range(start, end)}};
}

// From the component of a case to its table in the defaults file beside the cases file.
Json CaseComponent(const Session& session, const std::string& uri, const OpenDocument& open, int line)
{
    std::vector<Case> cases;
    int malformed = 0;
    ParseCases(open.document.Bytes(), cases, malformed);
    const auto found = std::find_if(cases.begin(), cases.end(), [line](const Case& c) { return c.line == line; });
    if (found == cases.end()) {
        return nullptr;
    }
    const KnownDocument defaults = FindKnown(session, DefaultsUriOf(uri), DefaultsPathOf(open));
    if (!defaults.document) {
        return nullptr;
    }
    return TableLocation(session, defaults.uri, *defaults.document, Analysis(*defaults.document), found->component);
}

}  // namespace

Json Definition(Session& session, const Json& params)
{
    const OpenDocument& open = session.Named(params);
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    int line = 0;
    std::size_t column = 0;
    open.document.BytePlace(session.FromJson(params.at("position")), session.units, line, column);
    if (IsCasesFile(open) && !DefaultsUriOf(uri).empty()) {
        return CaseComponent(session, uri, open, line);
    }
    const Analysis analysis(open.document);
    const Place place = PlaceAt(analysis, line, column);
    if (!analysis.tree || !place.row || place.field != 1 || !EqualFolded(analysis.Field(*place.row, 0), "Category")) {
        return nullptr;
    }
    return TableLocation(session, uri, open.document, analysis, analysis.Field(*place.row, 1));
}

}  // namespace kovra_tool::lsp
