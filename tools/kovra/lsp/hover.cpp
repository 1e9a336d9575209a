// Hover in a defaults file's condition: on an operator, what it means; on a parameter,
// the rules of the component that use it; anywhere else in the condition, how the
// library groups it. On a rule's drawing file, where the library tree puts it and
// whether the file is there; on a value of a case, the rules that use that parameter.

#include <algorithm>
#include <filesystem>
#include <utility>

#include "analysis.h"
#include "beside.h"
#include "cases_file.h"
#include "cli.h"
#include "condition_outline.h"
#include "defaults_file.h"
#include "features.h"
#include "library_tree.h"
#include "native_path.h"
#include "utf8_text.h"

namespace kovra_tool::lsp {

namespace {

using Json = nlohmann::json;

struct OperatorLine {
    const char* op;
    const char* line;
};

// One line of the condition language per operator.
const OperatorLine kOperatorLines[] = {
    {"==", "`==` equal: holds when both sides are the same number, or the same string (`\"\"` and `BLANK` are the blank value)."},
    {"!=", "`!=` not equal: holds when `==` does not."},
    {"<", "`<` less than: compares numbers."},
    {"<=", "`<=` less than or equal: compares numbers."},
    {">", "`>` greater than: compares numbers."},
    {">=", "`>=` greater than or equal: compares numbers."},
    {"&&", "`&&` and: holds when both sides hold. `&&` and `||` bind alike and group from the left; "
           "use round brackets for the other grouping."},
    {"||", "`||` or: holds when either side holds. `&&` and `||` bind alike and group from the left; "
           "use round brackets for the other grouping."},
};

// The node of the outline whose text holds the offset; -1 for none. An operator is
// matched on its own characters, an operand on its text.
int NodeAt(const ConditionOutline& outline, std::size_t offset)
{
    for (std::size_t i = 0; i < outline.nodes.size(); ++i) {
        const OutlineNode& node = outline.nodes[i];
        const std::size_t length = node.isOperator ? node.op.size() : node.text.size();
        if (offset >= node.at && offset < node.at + length) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The rules of the table whose conditions use the parameter, as "rule N (line L)".
std::string RulesUsing(const Analysis& analysis, const TablePlace& table, const std::string& name)
{
    std::string rules;
    int number = 0;
    int count = 0;
    for (const RowPlace* row : RuleRows(table)) {
        ++number;
        const ConditionOutline outline = OutlineCondition(analysis.Field(*row, 1));
        for (const OutlineNode& node : outline.nodes) {
            if (!node.isOperator && !node.param.empty() && EqualFolded(node.param, name)) {
                rules += (count++ > 0 ? ", " : "") + std::string("rule ") + std::to_string(number) + " (line " +
                         std::to_string(row->line) + ")";
                break;
            }
        }
    }
    if (count == 0) {
        return "no rule uses it";
    }
    return std::to_string(count) + (count == 1 ? " rule uses it: " : " rules use it: ") + rules;
}

Json HoverReply(const Session& session, const Document& document, int line, std::size_t begin, std::size_t end,
                const std::string& text)
{
    return {{"contents", {{"kind", "markdown"}, {"value", text}}},
            {"range", session.Range(document.AtByte(line, begin, session.units),
                                    document.AtByte(line, end, session.units))}};
}

std::string FileName(const std::string& path)
{
    return NameOfPath(PathOfName(path).filename());
}

// A text of a library tree file, in whichever encoding that file has.
std::string TreeText(const std::string& bytes)
{
    return IsUtf8(bytes) ? bytes : FromSingleByte(bytes);
}

// Where the library trees the server knows of put a rule's drawing file.
std::string DrawingText(const Session& session, const OpenDocument& open, const std::string& drawing)
{
    const std::vector<KnownTree> trees = KnownTrees(session, open.path);
    const std::string shown = "`" + open.document.TextOfBytes(drawing) + "`";
    if (trees.empty()) {
        return "Drawing " + shown + ": no library tree file is known (open one, or keep it beside this file).";
    }
    for (const KnownTree& tree : trees) {
        DrawingPlace place;
        if (FindDrawing(tree, drawing, place)) {
            const std::string category = place.category.empty() ? "the top level" : place.category;
            return "Drawing " + shown + " in the library tree `" + FileName(tree.path) + "`: " +
                   TreeText(category) + " (table " + TreeText(place.key) + "); " +
                   (place.exists ? "the file is there beside it." : "no such file beside it.");
        }
    }
    std::string names;
    for (const KnownTree& tree : trees) {
        names += (names.empty() ? "`" : ", `") + FileName(tree.path) + "`";
    }
    return "Drawing " + shown + " is in no category of the library tree " + names + ".";
}

// The values the cases of the cases file beside the defaults file give the parameter
// of the component, as written, with how many cases give each; "" without cases.
std::string CaseValues(const Session& session, const Json& params, const OpenDocument& open,
                       const std::string& component, const std::string& name)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const KnownDocument casesFile = FindKnown(session, CasesUriOf(uri), CasesPathOf(open.path));
    if (!casesFile.document) {
        return "";
    }
    std::vector<Case> cases;
    int malformed = 0;
    ParseCases(casesFile.document->Bytes(), cases, malformed);
    std::vector<std::pair<std::string, int>> values;  // in the order of the cases
    for (const Case& c : cases) {
        if (!EqualFolded(c.component, component)) {
            continue;
        }
        for (const ValuesPiece& piece : ValuesPieces(c.values)) {
            if (!EqualFolded(piece.name, name)) {
                continue;
            }
            const std::string written = c.values.substr(piece.at, piece.length);
            const std::size_t equals = written.find('=');
            const std::string value = equals == std::string::npos ? "" : Trimmed(written.substr(equals + 1));
            const auto found = std::find_if(values.begin(), values.end(),
                                            [&](const std::pair<std::string, int>& v) { return v.first == value; });
            if (found == values.end()) {
                values.push_back({value, 1});
            } else {
                ++found->second;
            }
        }
    }
    if (values.empty()) {
        return " No case gives it a value.";
    }
    std::string text = " The cases give it ";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i == 0 ? "`" : ", `") + casesFile.document->TextOfBytes(values[i].first) + "`" +
                (values[i].second > 1 ? " (" + std::to_string(values[i].second) + " cases)" : "");
    }
    return text + ".";
}

// On a piece of a case's values text: the rules of its component that use the parameter.
Json CaseValueHover(Session& session, const Json& params, const OpenDocument& open, int line, std::size_t column)
{
    std::vector<Case> cases;
    int malformed = 0;
    ParseCases(open.document.Bytes(), cases, malformed);
    for (const Case& c : cases) {
        if (c.line != line) {
            continue;
        }
        for (const ValuesPiece& piece : ValuesPieces(c.values)) {
            const std::size_t begin = c.valuesAt + piece.at;
            if (column < begin || column > begin + piece.length) {
                continue;
            }
            const std::string uri = params.at("textDocument").at("uri").get<std::string>();
            const KnownDocument defaults = FindKnown(session, DefaultsUriOf(uri), DefaultsPathOf(open));
            const std::string name = open.document.TextOfBytes(piece.name);
            const std::string component = open.document.TextOfBytes(c.component);
            std::string text;
            if (!defaults.document) {
                text = "Parameter `" + name + "`: no defaults file beside this cases file.";
            } else {
                const Analysis analysis(*defaults.document);
                const TablePlace* table = analysis.tree ? nullptr : analysis.scan.Find(c.component);
                text = table ? "Parameter `" + name + "` of " + component + ": " +
                                   RulesUsing(analysis, *table, piece.name) + "."
                             : "Parameter `" + name + "`: the defaults file has no component " + component + ".";
            }
            return HoverReply(session, open.document, line, begin, begin + piece.length, text);
        }
    }
    return nullptr;
}

}  // namespace

Json Hover(Session& session, const Json& params)
{
    const OpenDocument& open = session.Named(params);
    const Document& document = open.document;
    int line = 0;
    std::size_t column = 0;
    document.BytePlace(session.FromJson(params.at("position")), session.units, line, column);
    if (IsCasesFile(open)) {
        return CaseValueHover(session, params, open, line, column);
    }
    const Analysis analysis(document);
    const Place place = PlaceAt(analysis, line, column);
    if (!analysis.tree && place.row && place.field == 0) {
        const std::string drawing = analysis.Field(*place.row, 0);
        const FieldPlace& field = place.row->fields[0];
        return drawing.empty() ? Json()
                               : HoverReply(session, document, line, field.begin, field.end,
                                            DrawingText(session, open, drawing));
    }
    if (analysis.tree || !place.row || place.field != 1) {
        return nullptr;
    }
    const std::string condition = analysis.Field(*place.row, 1);
    const ConditionOutline outline = OutlineCondition(condition);
    const int index = NodeAt(outline, place.inField);
    std::string text;
    std::size_t begin = 0;
    std::size_t length = condition.size();
    if (index >= 0 && outline.nodes[static_cast<std::size_t>(index)].isOperator) {
        const OutlineNode& node = outline.nodes[static_cast<std::size_t>(index)];
        for (const OperatorLine& entry : kOperatorLines) {
            if (node.op == entry.op) {
                text = entry.line;
            }
        }
        begin = node.at;
        length = node.op.size();
    } else if (index >= 0 && !outline.nodes[static_cast<std::size_t>(index)].param.empty()) {
        const OutlineNode& node = outline.nodes[static_cast<std::size_t>(index)];
        text = "Parameter `" + document.TextOfBytes(node.param) + "` of " + document.TextOfBytes(place.table->name) +
               ": " + RulesUsing(analysis, *place.table, node.param) + "." +
               CaseValues(session, params, open, place.table->name, node.param);
        begin = node.at;
        length = node.text.size();
    } else {
        const std::string grouped = RenderCondition(outline);
        text = grouped.empty() ? "The library cannot evaluate this condition: an operator lacks an operand or an "
                                 "operand cannot be read."
                               : "Read as: `" + document.TextOfBytes(grouped) + "`";
    }
    if (text.empty()) {
        return nullptr;
    }
    const std::size_t fieldBegin = place.row->fields[1].begin;
    return HoverReply(session, document, line, fieldBegin + begin, fieldBegin + begin + length, text);
}

}  // namespace kovra_tool::lsp
