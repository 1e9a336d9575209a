// Diagnostics: the findings of `kovra check` on the document's bytes, from its own
// code path, placed as the client counts; a malformed line of a cases file.

#include <cstring>

#include "beside.h"
#include "cases_file.h"
#include "check_file.h"
#include "features.h"

namespace kovra_tool::lsp {

namespace {

using Json = nlohmann::json;

constexpr int kSeverityError = 1;
constexpr int kSeverityWarning = 2;
constexpr int kTagUnnecessary = 1;

bool IsWordByte(char c)
{
    return c != ' ' && c != '\t' && c != ',' && c != '\r' && c != '\n';
}

// How many bytes a finding covers: the text its fix replaces, else the word it points
// at (at least one byte, so that an editor can show it).
std::size_t Length(const FileReport& report, const Finding& f)
{
    for (const Fix& fix : f.fixes) {
        for (const Edit& edit : fix.edits) {
            if (edit.line == f.line && edit.column == f.column && !edit.was.empty()) {
                return edit.was.size();
            }
        }
    }
    if (f.line < 1 || static_cast<std::size_t>(f.line) > report.source.lines.size()) {
        return 0;
    }
    const std::string& line = report.source.lines[static_cast<std::size_t>(f.line) - 1].text;
    std::size_t end = f.column;
    while (end < line.size() && IsWordByte(line[end])) {
        ++end;
    }
    return std::max<std::size_t>(end - f.column, f.column < line.size() ? 1 : 0);
}

}  // namespace

const FileReport& Checked(OpenDocument& open)
{
    if (!open.checked) {
        open.checked = std::make_unique<FileReport>();
        CheckBytes(open.path.empty() ? "<document>" : open.path, open.document.Bytes(), "", *open.checked);
    }
    return *open.checked;
}

Json FindingRange(const Session& session, const Document& document, const FileReport& report, const Finding& f)
{
    if (f.line < 1) {
        return session.Range(Position{}, Position{});
    }
    return session.Range(document.AtByte(f.line, f.column, session.units),
                         document.AtByte(f.line, f.column + Length(report, f), session.units));
}

Json FindingDiagnostic(const Session& session, const Document& document, const FileReport& report, const Finding& f)
{
    const std::string message = f.Place() + f.message;
    Json diagnostic = {{"range", FindingRange(session, document, report, f)},
                       {"severity", f.GetSeverity() == Severity::Error ? kSeverityError : kSeverityWarning},
                       {"code", f.check},
                       {"source", "kovra"},
                       {"message", document.TextOfBytes(message)}};
    if (std::strcmp(f.check, "unreachable") == 0 || std::strcmp(f.check, "repeated-condition") == 0) {
        diagnostic["tags"] = {kTagUnnecessary};
    }
    if (const CheckName* check = FindCheckName(f.check)) {
        diagnostic["codeDescription"] = {{"href", CheckPageUri(*check)}};
    }
    return diagnostic;
}

Json PublishedDiagnostics(const Session& session, const std::string& uri, OpenDocument& open)
{
    Json diagnostics = Json::array();
    if (IsCasesFile(open)) {
        std::vector<Case> cases;
        int malformed = 0;
        if (!ParseCases(open.document.Bytes(), cases, malformed)) {
            const Position start = open.document.AtByte(malformed, 0, session.units);
            diagnostics.push_back(
                {{"range", session.Range(start, open.document.LineEnd(malformed, session.units))},
                 {"severity", kSeverityError},
                 {"source", "kovra"},
                 {"message", malformed == 0 ? "the cases file is UTF-16 text; save it as UTF-8 or ANSI"
                                            : "a case is COMPONENT | VALUES | EXPECTED (a drawing file or none)"}});
        }
    } else {
        const FileReport& report = Checked(open);
        for (const Finding& f : report.findings) {
            diagnostics.push_back(FindingDiagnostic(session, open.document, report, f));
        }
    }
    return {{"uri", uri}, {"version", open.version}, {"diagnostics", diagnostics}};
}

}  // namespace kovra_tool::lsp
