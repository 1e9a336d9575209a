// References and rename, from a defaults file or the cases file beside it (defaults.cases
// tests defaults.tbl), either as the client has it open or as it is on disk:
// - a parameter: in the conditions of its component's rules and in the values of the
//   cases of that component (letter case folded, as the library finds parameters);
// - a component: its TABLE line and the cases that name it.
// A new name the table format, the condition language or the cases file cannot carry
// is refused, with the reason.

#include <algorithm>
#include <cstring>
#include <map>

#include "analysis.h"
#include "beside.h"
#include "cases_file.h"
#include "cli.h"
#include "condition_outline.h"
#include "defaults_file.h"
#include "features.h"
#include "kovra/zo.h"
#include "tables/table_file_access.h"

namespace kovra_tool::lsp {

namespace {

using Json = nlohmann::json;

// What a request points at.
struct Target {
    enum class Kind { None, Parameter, Component } kind = Kind::None;
    std::string name;       // as written where the request points
    std::string component;  // the parameter's component
};

struct Occurrence {
    int line;
    std::size_t begin;  // byte columns: "[Name]" with its brackets in a condition, the bare name elsewhere
    std::size_t end;
    bool bracketed;
};

// The two files a rename spans, and what stands where in them.
struct Files {
    KnownDocument defaults;
    KnownDocument cases;
    std::vector<Case> caseList;
};

Files FilesOf(const Session& session, const std::string& uri, const OpenDocument& open)
{
    Files files;
    const bool isCases = IsCasesFile(open) || !DefaultsUriOf(uri).empty();
    const std::string defaultsUri = isCases ? DefaultsUriOf(uri) : uri;
    const std::string defaultsPath = isCases ? (open.path.empty() ? "" : DefaultsPathOf(open)) : open.path;
    files.defaults = FindKnown(session, defaultsUri, defaultsPath);
    files.cases = FindKnown(session, CasesUriOf(defaultsUri), CasesPathOf(defaultsPath));
    if (files.cases.document) {
        int malformed = 0;
        ParseCases(files.cases.document->Bytes(), files.caseList, malformed);  // the cases before a malformed line
    }
    return files;
}

// Where the name on a table's TABLE line stands, quotes included; false when it
// cannot be told.
bool TableNameSpan(const Analysis& analysis, const TablePlace& table, std::size_t& begin, std::size_t& end)
{
    if (table.line < 1 || static_cast<std::size_t>(table.line) > analysis.source.lines.size()) {
        return false;
    }
    const std::string& line = analysis.source.lines[static_cast<std::size_t>(table.line) - 1].text;
    const std::size_t keyword = table.column + std::strlen("TABLE");
    if (keyword > line.size()) {
        return false;
    }
    std::size_t offset = 0;
    const std::string written = Trimmed(line.substr(keyword), &offset);
    const bool quoted = written.size() >= 2 && written.front() == '"' && written.back() == '"';
    if ((quoted ? written.substr(1, written.size() - 2) : written) != table.name) {
        return false;
    }
    begin = keyword + offset;
    end = begin + written.size();
    return true;
}

// The parameter in a condition at a place of a rule's condition field.
std::string ParameterAt(const Analysis& analysis, const Place& place)
{
    std::string name;
    for (const OutlineNode& node : OutlineCondition(analysis.Field(*place.row, 1)).nodes) {
        if (!node.isOperator && (node.type & NODE_PARAM) && place.inField >= node.at &&
            place.inField < node.at + node.text.size()) {
            name = node.param;
        }
    }
    return name;
}

Target TargetInDefaults(const Document& document, int line, std::size_t column)
{
    const Analysis analysis(document);
    Target target;
    if (analysis.tree) {
        return target;
    }
    for (const TablePlace& table : analysis.scan.tables) {
        std::size_t begin = 0;
        std::size_t end = 0;
        if (table.line == line && TableNameSpan(analysis, table, begin, end) && column >= begin && column <= end) {
            return {Target::Kind::Component, table.name, ""};
        }
    }
    const Place place = PlaceAt(analysis, line, column);
    if (place.row && place.field == 1) {
        const std::string name = ParameterAt(analysis, place);
        if (!name.empty()) {
            return {Target::Kind::Parameter, name, place.table->name};
        }
    }
    return target;
}

Target TargetInCases(const std::vector<Case>& cases, int line, std::size_t column)
{
    const auto found = std::find_if(cases.begin(), cases.end(), [line](const Case& c) { return c.line == line; });
    if (found == cases.end()) {
        return {};
    }
    const Case& c = *found;
    if (column >= c.componentAt && column <= c.componentAt + c.component.size()) {
        return {Target::Kind::Component, c.component, ""};
    }
    for (const ValuesPiece& piece : ValuesPieces(c.values)) {
        const std::size_t begin = c.valuesAt + piece.at;
        if (column >= begin && column <= begin + piece.name.size()) {
            return {Target::Kind::Parameter, piece.name, c.component};
        }
    }
    return {};
}

// Every occurrence of the target, by URI, in the order of the files.
std::map<std::string, std::vector<Occurrence>> Occurrences(const Files& files, const Target& target)
{
    std::map<std::string, std::vector<Occurrence>> found;
    if (files.defaults.document) {
        const Analysis analysis(*files.defaults.document);
        const TablePlace* table =
            analysis.tree ? nullptr
                          : analysis.scan.Find(target.kind == Target::Kind::Component ? target.name : target.component);
        std::size_t begin = 0;
        std::size_t end = 0;
        if (table && target.kind == Target::Kind::Component && TableNameSpan(analysis, *table, begin, end)) {
            found[files.defaults.uri].push_back({table->line, begin, end, false});
        }
        for (const RowPlace* row : table && target.kind == Target::Kind::Parameter ? RuleRows(*table)
                                                                                  : std::vector<const RowPlace*>()) {
            if (row->fields.size() < 2) {
                continue;
            }
            for (const OutlineNode& node : OutlineCondition(analysis.Field(*row, 1)).nodes) {
                if (!node.isOperator && (node.type & NODE_PARAM) && EqualFolded(node.param, target.name)) {
                    const std::size_t at = row->fields[1].begin + node.at;
                    found[files.defaults.uri].push_back({row->line, at, at + node.text.size(), true});
                }
            }
        }
    }
    for (const Case& c : files.caseList) {
        if (target.kind == Target::Kind::Component && EqualFolded(c.component, target.name)) {
            found[files.cases.uri].push_back({c.line, c.componentAt, c.componentAt + c.component.size(), false});
        } else if (target.kind == Target::Kind::Parameter && EqualFolded(c.component, target.component)) {
            for (const ValuesPiece& piece : ValuesPieces(c.values)) {
                if (EqualFolded(piece.name, target.name)) {
                    const std::size_t at = c.valuesAt + piece.at;
                    found[files.cases.uri].push_back({c.line, at, at + piece.name.size(), false});
                }
            }
        }
    }
    return found;
}

const Document& DocumentOf(const Files& files, const std::string& uri)
{
    return uri == files.defaults.uri ? *files.defaults.document : *files.cases.document;
}

Json RangeOf(const Session& session, const Document& document, const Occurrence& o)
{
    return session.Range(document.AtByte(o.line, o.begin, session.units), document.AtByte(o.line, o.end, session.units));
}

// The target of a request, with the files it spans.
Target TargetOf(Session& session, const Json& params, Files& files)
{
    const OpenDocument& open = session.Named(params);
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    files = FilesOf(session, uri, open);
    int line = 0;
    std::size_t column = 0;
    open.document.BytePlace(session.FromJson(params.at("position")), session.units, line, column);
    if (IsCasesFile(open) || !DefaultsUriOf(uri).empty()) {
        std::vector<Case> cases;
        int malformed = 0;
        ParseCases(open.document.Bytes(), cases, malformed);
        return TargetInCases(cases, line, column);
    }
    return TargetInDefaults(open.document, line, column);
}

// Why the condition language or a values text cannot carry the parameter name; "" when both can.
std::string UnfitParameter(const std::string& name)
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

// The component name as the library writes it on a TABLE line (in quotes where it
// needs them); refusal receives why the library cannot write it, or why a cases file
// cannot carry it.
std::string WrittenComponent(const std::string& name, std::string& refusal)
{
    if (name.empty() || Trimmed(name) != name) {
        refusal = "a component name is not empty and has no white space at its ends (a case could not name it)";
        return "";
    }
    if (name.find('|') != std::string::npos || name[0] == '#') {
        refusal = "a case could not name the component: its name cannot hold | or begin with #";
        return "";
    }
    CzoTableFile file;
    std::string text;
    if (!file.AddTableTail(name.c_str()) || !kovra::detail::TableFileAccess::RenderText(file, text)) {
        const char* why = file.GetLastErrorText();
        refusal = std::string("the table format cannot carry the name: ") + (why && *why ? why : "it cannot be saved");
        return "";
    }
    const std::size_t end = text.find_first_of("\r\n");
    return Trimmed(text.substr(std::strlen("TABLE"), end == std::string::npos ? end : end - std::strlen("TABLE")));
}

// The new name as the bytes of a document, refused when its code page lacks a character.
std::string BytesFor(const Document& document, const std::string& newName)
{
    std::string bytes = newName;
    if (document.SingleByte() && !ToSingleByte(newName, bytes)) {
        throw RequestError{kRequestFailed, "the file's code page has no byte for a character of " + newName};
    }
    return bytes;
}

}  // namespace

Json References(Session& session, const Json& params)
{
    Files files;
    const Target target = TargetOf(session, params, files);
    Json locations = Json::array();
    if (target.kind == Target::Kind::None) {
        return locations;
    }
    for (const auto& [uri, occurrences] : Occurrences(files, target)) {
        for (const Occurrence& o : occurrences) {
            locations.push_back({{"uri", uri}, {"range", RangeOf(session, DocumentOf(files, uri), o)}});
        }
    }
    return locations;
}

Json Rename(Session& session, const Json& params)
{
    Files files;
    const Target target = TargetOf(session, params, files);
    const std::string newName = params.at("newName").get<std::string>();
    if (target.kind == Target::Kind::None) {
        throw RequestError{kRequestFailed, "no parameter or component name here to rename"};
    }
    if (target.kind == Target::Kind::Parameter && !EqualFolded(newName, target.name) &&
        !Occurrences(files, {Target::Kind::Parameter, newName, target.component}).empty()) {
        // Two parameters would become one, and the rules would ask the host for one value.
        const Document& asked = session.Named(params).document;  // where the component's name was read
        throw RequestError{kRequestFailed, "the rules or cases of " + asked.TextOfBytes(target.component) +
                                               " use a parameter " + newName + " already"};
    }
    const auto occurrences = Occurrences(files, target);
    Json changes = Json::object();
    for (const auto& [uri, list] : occurrences) {
        const Document& document = DocumentOf(files, uri);
        const std::string bytes = BytesFor(document, newName);
        std::string newText = newName;
        if (target.kind == Target::Kind::Parameter) {
            const std::string unfit = UnfitParameter(bytes);
            if (!unfit.empty()) {
                throw RequestError{kRequestFailed, unfit};
            }
        } else {
            std::string refusal;
            const std::string written = WrittenComponent(bytes, refusal);
            if (!refusal.empty()) {
                throw RequestError{kRequestFailed, refusal};
            }
            newText = document.TextOfBytes(written);
            if (uri == files.defaults.uri) {
                const Analysis analysis(document);
                const TablePlace* other = analysis.scan.Find(bytes);
                if (other && !EqualFolded(other->name, target.name)) {
                    throw RequestError{kRequestFailed, "the file has a component " + newName + " already"};
                }
            }
        }
        Json edits = Json::array();
        for (const Occurrence& o : list) {
            const bool onTableLine = target.kind == Target::Kind::Component && uri == files.defaults.uri;
            edits.push_back({{"range", RangeOf(session, document, o)},
                             {"newText", o.bracketed ? "[" + newName + "]" : onTableLine ? newText : newName}});
        }
        changes[uri] = edits;
    }
    if (changes.empty()) {
        throw RequestError{kRequestFailed, "no parameter or component name here to rename"};
    }
    return {{"changes", changes}};
}

}  // namespace kovra_tool::lsp
