// Inlay hints in a cases file: after each case, the rule the library's pick trace says
// it hits and that rule's drawing, marked when the case expects another. The defaults
// file is the .tbl beside the cases file with the same name (defaults.cases tests
// defaults.tbl), as it is on disk.

#include <filesystem>
#include <map>
#include <utility>
#include <system_error>

#include "beside.h"
#include "cases_file.h"
#include "cli.h"
#include "source_lines.h"
#include "utf8_text.h"
#include "defaults_file.h"
#include "features.h"
#include "native_path.h"
#include "values_text.h"

namespace kovra_tool::lsp {

namespace {

using Json = nlohmann::json;

constexpr int kHintKindType = 1;

// Bytes of either file as text: UTF-8 as it is, anything else read as Windows-1252.
std::string AsText(const std::string& bytes)
{
    return IsUtf8(bytes) ? bytes : FromSingleByte(bytes);
}

// Loads the defaults file at path from disk; false when there is none to load.
bool LoadBeside(const std::string& path, DefaultsFile& defaults)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(PathOfName(path), error) && LoadDefaults(path, defaults);
}

Json Hint(const Session& session, const Position& at, const std::string& label, const std::string& tooltip)
{
    Json hint = {{"position", session.ToJson(at)}, {"label", label}, {"kind", kHintKindType}, {"paddingLeft", true}};
    if (!tooltip.empty()) {
        hint["tooltip"] = tooltip;
    }
    return hint;
}

// What a case gives, as the hint shows it; tooltip receives what it expected when
// that differs.
std::string CaseHint(const DefaultsFile& defaults, const Case& c, std::string& tooltip)
{
    const CKovraComponent* component = defaults.registry->GetComponent(c.component.c_str());
    if (!component) {
        tooltip = AsText(defaults.path + " has no component " + c.component);
        return "✗ no component " + AsText(c.component);
    }
    TracedPick pick;
    if (!TracePick(*component, c.values, 0, pick)) {
        return "";
    }
    const int rule = pick.trace.GetPickedRule();
    const char* file = pick.trace.GetPickedFile();
    std::string hint = rule < 0 ? "→ no rule holds" : "→ rule " + std::to_string(rule + 1) + ": " +
                                                          (file ? AsText(file) : "(no drawing)");
    if (!PickMatches(c, file)) {
        hint = "✗ " + hint;
        tooltip = "expected " + AsText(c.expected);
    }
    return hint;
}

// The hints after the cases of a cases file.
void CaseHints(const Session& session, const OpenDocument& open, std::size_t first, std::size_t last, Json& hints)
{
    std::vector<Case> cases;
    int malformed = 0;
    ParseCases(open.document.Bytes(), cases, malformed);
    DefaultsFile defaults;
    if (cases.empty() || !LoadBeside(DefaultsPathOf(open), defaults)) {
        return;
    }
    for (const Case& c : cases) {
        const Position end = open.document.LineEnd(c.line, session.units);
        if (end.line < first || end.line > last) {
            continue;
        }
        std::string tooltip;
        const std::string label = CaseHint(defaults, c, tooltip);
        if (!label.empty()) {
            hints.push_back(Hint(session, end, label, tooltip));
        }
    }
}

// The hints after the rules of a defaults file: how many cases of the cases file
// beside it hit each. Only while the document is as saved, since the pick reads the file.
void RuleHints(const Session& session, const std::string& uri, const OpenDocument& open, std::size_t first,
               std::size_t last, Json& hints)
{
    const std::string casesPath = CasesPathOf(open.path);
    const auto openCases = session.documents.find(CasesUriOf(uri));
    std::string casesBytes;
    std::error_code error;
    if (openCases != session.documents.end()) {
        casesBytes = openCases->second.document.Bytes();
    } else if (casesPath.empty() || !std::filesystem::is_regular_file(PathOfName(casesPath), error) ||
               !ReadWholeFile(casesPath, casesBytes)) {
        return;
    }
    std::vector<Case> cases;
    int malformed = 0;
    ParseCases(casesBytes, cases, malformed);
    DefaultsFile defaults;
    if (cases.empty() || !LoadBeside(open.path, defaults) || defaults.input.bytes != open.document.Bytes()) {
        return;
    }
    std::map<std::pair<std::string, int>, int> hits;  // by folded component name and rule
    for (const Case& c : cases) {
        const CKovraComponent* component = defaults.registry->GetComponent(c.component.c_str());
        TracedPick pick;
        if (component && TracePick(*component, c.values, 0, pick) && pick.trace.GetPickedRule() >= 0) {
            ++hits[{Folded(c.component), pick.trace.GetPickedRule()}];
        }
    }
    for (const TablePlace& table : defaults.scan.tables) {
        const std::vector<const RowPlace*> rules = RuleRows(table);
        for (std::size_t i = 0; i < rules.size(); ++i) {
            const Position end = open.document.LineEnd(rules[i]->line, session.units);
            if (end.line < first || end.line > last) {
                continue;
            }
            const auto found = hits.find({Folded(table.name), static_cast<int>(i)});
            const int count = found == hits.end() ? 0 : found->second;
            const std::string label = count == 0 ? "no case hits it" : count == 1 ? "1 case" : std::to_string(count) + " cases";
            hints.push_back(Hint(session, end, label, ""));
        }
    }
}

}  // namespace

Json InlayHints(Session& session, const Json& params)
{
    const OpenDocument& open = session.Named(params);
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const Json& range = params.at("range");
    const std::size_t first = session.FromJson(range.at("start")).line;
    const std::size_t last = session.FromJson(range.at("end")).line;
    Json hints = Json::array();
    if (IsCasesFile(open)) {
        CaseHints(session, open, first, last, hints);
    } else {
        RuleHints(session, uri, open, first, last, hints);
    }
    return hints;
}

}  // namespace kovra_tool::lsp
