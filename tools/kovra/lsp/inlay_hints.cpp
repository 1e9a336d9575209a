// Inlay hints in a cases file: after each case, the rule the library's pick trace says
// it hits and that rule's drawing, marked when the case expects another. The defaults
// file is the .tbl beside the cases file with the same name (defaults.cases tests
// defaults.tbl), as it is on disk.

#include <filesystem>
#include <system_error>

#include "beside.h"
#include "cases_file.h"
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

}  // namespace

Json InlayHints(Session& session, const Json& params)
{
    const OpenDocument& open = session.Named(params);
    Json hints = Json::array();
    if (!IsCasesFile(open)) {
        return hints;
    }
    std::vector<Case> cases;
    int malformed = 0;
    ParseCases(open.document.Bytes(), cases, malformed);
    const std::string defaultsPath = DefaultsPathOf(open);
    std::error_code error;
    DefaultsFile defaults;
    if (cases.empty() || !std::filesystem::is_regular_file(PathOfName(defaultsPath), error) ||
        !LoadDefaults(defaultsPath, defaults)) {
        return hints;
    }
    const Json& range = params.at("range");
    const std::size_t first = session.FromJson(range.at("start")).line;
    const std::size_t last = session.FromJson(range.at("end")).line;
    const std::vector<std::size_t> lineEnds = [&] {
        std::vector<std::size_t> ends;
        const std::string& bytes = open.document.Bytes();
        for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
            ends.push_back(at > 0 && bytes[at - 1] == '\r' ? at - 1 : at);
        }
        ends.push_back(bytes.size());
        return ends;
    }();
    for (const Case& c : cases) {
        const std::size_t index = static_cast<std::size_t>(c.line) - 1;
        const Position end = open.document.At(open.document.TextOffset(lineEnds[index]), session.units);
        if (end.line < first || end.line > last) {
            continue;
        }
        std::string tooltip;
        const std::string label = CaseHint(defaults, c, tooltip);
        if (label.empty()) {
            continue;
        }
        Json hint = {{"position", session.ToJson(end)}, {"label", label},
                     {"kind", kHintKindType}, {"paddingLeft", true}};
        if (!tooltip.empty()) {
            hint["tooltip"] = tooltip;
        }
        hints.push_back(std::move(hint));
    }
    return hints;
}

}  // namespace kovra_tool::lsp
