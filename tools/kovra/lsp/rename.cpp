// References and rename of a parameter within the rules of one component of a defaults
// file (letter case folded, as the library finds parameters). A new name the
// condition language cannot carry is refused.

#include "analysis.h"
#include "cli.h"
#include "condition_outline.h"
#include "defaults_file.h"
#include "features.h"
#include "kovra/zo.h"

namespace kovra_tool::lsp {

namespace {

using Json = nlohmann::json;

struct Occurrence {
    int line;
    std::size_t begin;  // the byte columns of "[Name]", brackets included
    std::size_t end;
};

// The parameter under the position and every occurrence of it in its component's
// rules; empty when the position is on no parameter.
std::vector<Occurrence> Occurrences(const Session& session, const OpenDocument& open, const Json& params,
                                    std::string& name)
{
    const Analysis analysis(open.document);
    int line = 0;
    std::size_t column = 0;
    open.document.BytePlace(session.FromJson(params.at("position")), session.units, line, column);
    const Place place = PlaceAt(analysis, line, column);
    std::vector<Occurrence> found;
    if (analysis.tree || !place.row || place.field != 1) {
        return found;
    }
    for (const OutlineNode& node : OutlineCondition(analysis.Field(*place.row, 1)).nodes) {
        if (!node.isOperator && (node.type & NODE_PARAM) && place.inField >= node.at &&
            place.inField < node.at + node.text.size()) {
            name = node.param;
        }
    }
    if (name.empty()) {
        return found;
    }
    for (const RowPlace* row : RuleRows(*place.table)) {
        if (row->fields.size() < 2) {
            continue;
        }
        for (const OutlineNode& node : OutlineCondition(analysis.Field(*row, 1)).nodes) {
            if (!node.isOperator && (node.type & NODE_PARAM) && EqualFolded(node.param, name)) {
                const std::size_t begin = row->fields[1].begin + node.at;
                found.push_back({row->line, begin, begin + node.text.size()});
            }
        }
    }
    return found;
}

Json RangeOf(const Session& session, const Document& document, const Occurrence& o)
{
    return session.Range(document.AtByte(o.line, o.begin, session.units), document.AtByte(o.line, o.end, session.units));
}

// Why the condition language cannot carry the name; "" when it can.
std::string Unfit(const std::string& name)
{
    if (name.empty() || Trimmed(name) != name) {
        return "a parameter name is not empty and has no white space at its ends";
    }
    for (const char* bad : {"]", "[", "\"", ",", ";", "=", "<", ">", "!", "&", "|", "(", ")", "\r", "\n"}) {
        if (name.find(bad) != std::string::npos) {
            return std::string("a parameter name cannot hold ") + (bad[0] == '\n' || bad[0] == '\r' ? "a line end" : bad);
        }
    }
    return "";
}

}  // namespace

Json References(Session& session, const Json& params)
{
    const OpenDocument& open = session.Named(params);
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    std::string name;
    Json locations = Json::array();
    for (const Occurrence& o : Occurrences(session, open, params, name)) {
        locations.push_back({{"uri", uri}, {"range", RangeOf(session, open.document, o)}});
    }
    return locations;
}

Json Rename(Session& session, const Json& params)
{
    const OpenDocument& open = session.Named(params);
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const std::string newName = params.at("newName").get<std::string>();
    std::string bytes = newName;
    if (open.document.SingleByte() && !ToSingleByte(newName, bytes)) {
        throw RequestError{kRequestFailed, "the file's code page has no byte for a character of " + newName};
    }
    const std::string unfit = Unfit(bytes);
    if (!unfit.empty()) {
        throw RequestError{kRequestFailed, unfit};
    }
    std::string name;
    Json edits = Json::array();
    for (const Occurrence& o : Occurrences(session, open, params, name)) {
        edits.push_back({{"range", RangeOf(session, open.document, o)}, {"newText", "[" + newName + "]"}});
    }
    if (edits.empty()) {
        throw RequestError{kRequestFailed, "no parameter here to rename"};
    }
    return {{"changes", {{uri, edits}}}};
}

}  // namespace kovra_tool::lsp
