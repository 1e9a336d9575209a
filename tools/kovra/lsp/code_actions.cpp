// Code actions on the findings of kovra check: each finding's fix as a quick fix, all
// fixes at once as kovra check --fix makes them, and a comment that silences a check
// on a row.

#include "beside.h"
#include "features.h"
#include "check_file.h"
#include "fixes.h"

namespace kovra_tool::lsp {

namespace {

using Json = nlohmann::json;

Json WorkspaceEdit(const std::string& uri, const Json& edit)
{
    // The shape is {"changes": {uri: [edit]}}; the protocol wants a list of edits for a URI, even
    // for a single one.
    return {{"changes", {{uri, Json::array({edit})}}}};
}

// "// kovra: ignore NAME" on a line of its own before the finding's row, indented as the row is.
Json IgnoreEdit(const Session& session, const Document& document, const FileReport& report, const Finding& f)
{
    // Needs a finding whose line is at least 1; CodeActions passes over the others before it gets
    // here.
    const std::string& line = report.source.lines[static_cast<std::size_t>(f.line) - 1].text;
    const std::string indent = line.substr(0, line.find_first_not_of(" \t"));
    // An empty range at the row's first byte makes this an insertion: the comment and its line end
    // go in ahead of the row, whose own indent stays untouched.
    const Position start = document.AtByte(f.line, 0, session.units);
    const bool crlf = document.Bytes().find("\r\n") != std::string::npos;
    return {{"range", session.Range(start, start)},
            {"newText", indent + "// kovra: ignore " + f.check + (crlf ? "\r\n" : "\n")}};
}

}  // namespace

Json CodeActions(Session& session, const Json& params)
{
    OpenDocument& open = session.Named(params);
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    Json actions = Json::array();
    if (IsCasesFile(open)) {
        return actions;
    }
    const Document& document = open.document;
    const FileReport& report = Checked(open);
    const Json& range = params.at("range");
    const std::size_t first = session.FromJson(range.at("start")).line;
    const std::size_t last = session.FromJson(range.at("end")).line;
    bool anyFix = false;
    for (const Finding& f : report.findings) {
        // Noted before the checks on place, so fix all can be offered even when no fixable finding
        // lies in the requested range.
        anyFix = anyFix || !f.fixes.empty();
        if (f.line < 1) {
            continue;
        }
        // The finding's place becomes a client position first, so that it is compared with the
        // range in the same line numbering. Columns play no part: a finding anywhere on the first
        // or last line counts.
        const std::size_t line = document.AtByte(f.line, f.column, session.units).line;
        if (line < first || line > last) {
            continue;
        }
        const Json diagnostic = FindingDiagnostic(session, document, report, f);
        if (!f.fixes.empty()) {
            std::vector<const Finding*> applied;
            // The finding is tried alone against the document's bytes. applied then points into
            // the temporary list {f}, which is gone after this statement, so only whether it is
            // empty may be asked.
            const std::string fixed = ApplyFixes(document.Bytes(), {f}, applied);
            if (!applied.empty()) {
                actions.push_back({{"title", document.TextOfBytes(f.fixes.front().description)},
                                   {"kind", "quickfix"},
                                   {"isPreferred", true},
                                   {"diagnostics", Json::array({diagnostic})},
                                   {"edit", WorkspaceEdit(uri, session.EditTo(document, document.TextOfBytes(fixed)))}});
            }
        }
        // Independent of the fix above: one finding can give two quick fixes, and one without a
        // row gets no ignore comment.
        if (f.row > 0) {
            actions.push_back({{"title", std::string("Ignore ") + f.check + " on this row (// kovra: ignore)"},
                               {"kind", "quickfix"},
                               {"diagnostics", Json::array({diagnostic})},
                               {"edit", WorkspaceEdit(uri, IgnoreEdit(session, document, report, f))}});
        }
    }
    if (anyFix) {
        std::vector<Finding> applied;
        // Takes the findings of the whole document, not just those in the range; the number in the
        // title is the size of applied.
        const std::string fixed = FixAll(report.shown, document.Bytes(), report.findings, applied);
        if (!applied.empty()) {
            actions.push_back({{"title", "Fix all kovra findings that have a fix (" + std::to_string(applied.size()) + ")"},
                               {"kind", "source.fixAll.kovra"},
                               {"edit", WorkspaceEdit(uri, session.EditTo(document, document.TextOfBytes(fixed)))}});
        }
    }
    return actions;
}

}  // namespace kovra_tool::lsp
