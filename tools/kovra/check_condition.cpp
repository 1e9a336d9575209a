// Findings in one condition text: first those seen in the text itself (they explain
// the rest), then those in the operands and operators as the parser splits them.

#include <algorithm>
#include <cstring>

#include "check.h"
#include "cli.h"
#include "condition_outline.h"
#include "kovra/zo.h"
#include "source_lines.h"

namespace kovra_tool {

namespace {

// A finding seen in the text, with the stretch of text it accounts for: findings of
// the split operands inside that stretch would only repeat it.
struct TextFinding {
    ConditionFinding finding;
    // The stretch is half-open, so a node placed at begin is covered and one placed at end is not.
    // It may be much wider than the finding's own place: one misplaced operator can spoil the
    // operands on both sides of it.
    std::size_t begin;
    std::size_t end;
};

// True when the two characters would form a two-character operator if they stood together: <=, >=,
// ==, !=, && or ||.
bool PairsWith(char first, char second)
{
    return (std::strchr("<>=!", first) && second == '=') || (first == '&' && second == '&') ||
           (first == '|' && second == '|');
}

// Looks for an operator character, skips the white space after it and asks whether the next
// character would complete an operator. In "[A] > = 5" the ">" is at 4 and the "=" at 6, so the
// finding quotes "> =", suggests ">=" and covers the stretch from 4 up to 7.
void FindSplitOperators(const std::string& text, std::vector<TextFinding>& out)
{
    // Stopping one short of the end keeps text[i + 1] inside the text, and writing the bound as i
    // + 1 avoids the wrap-around that size() - 1 would give for an empty condition.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (!std::strchr("<>=!&|", text[i]) || !IsWhiteSpace(text[i + 1])) {
            continue;
        }
        std::size_t k = i + 1;
        while (k < text.size() && IsWhiteSpace(text[k])) {
            ++k;
        }
        if (k < text.size() && PairsWith(text[i], text[k])) {
            const std::string written = text.substr(i, k - i + 1);
            const std::string meant = {text[i], text[k]};
            out.push_back({{i, "\"" + written + "\" is not the operator \"" + meant +
                "\": white space inside an operator splits it", "split-operator"}, i, k + 1});
        }
    }
}

bool IsOperatorByte(char c)
{
    return c == '&' || c == '|' || c == '=' || c == '!' || c == '<' || c == '>';
}

// The first operator text inside [begin, end); npos when none.
std::size_t FirstOperator(const std::string& text, std::size_t begin, std::size_t end, std::string& op)
{
    for (std::size_t i = begin; i < end; ++i) {
        if (!IsOperatorByte(text[i])) {
            continue;  // most bytes: spare the comparisons below
        }
        for (const char* candidate : {"&&", "||", "==", "!=", ">=", "<=", ">", "<"}) {
            const std::size_t length = std::strlen(candidate);
            if (i + length <= end && text.compare(i, length, candidate) == 0) {
                op = candidate;
                return i;
            }
        }
    }
    return std::string::npos;
}

// Steps from one quoted string or bracketed name to the next and reports the first operator in
// each. The finding points at the operator, but its stretch is the whole string or name, because a
// split there leaves broken pieces on both sides.
void FindShieldedOperators(const std::string& text, std::vector<TextFinding>& out)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const char open = text[i];
        if (open != '"' && open != '[') {
            ++i;
            continue;
        }
        const char close = open == '"' ? '"' : ']';
        std::size_t end = text.find(close, i + 1);
        // One past the closing character; a string or name that is never closed runs to the end of
        // the text.
        end = end == std::string::npos ? text.size() : end + 1;
        std::string op;
        const std::size_t at = FirstOperator(text, i + 1, end, op);
        if (at != std::string::npos) {
            out.push_back({{at, "the operator \"" + op + "\" inside " +
                (open == '"' ? "a string" : "a parameter name") +
                ": quotes and brackets do not protect it, the condition is split here", "operator-inside"},
                i, end});
        }
        // Continuing after the closing character keeps a "[" inside a string, or a quote inside a
        // name, from opening a stretch of its own.
        i = end;
    }
}

void FindUnbalancedBrackets(const std::string& text, std::vector<TextFinding>& out)
{
    // Places of the "(" still waiting for their ")". Each ")" takes back the latest one, so what
    // is left at the end was never closed, with the outermost first.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            open.push_back(i);
        } else if (text[i] == ')') {
            if (open.empty()) {
                out.push_back({{i, "a \")\" without a matching \"(\"", "unopened-bracket"}, i, i + 1});
            } else {
                open.pop_back();
            }
        }
    }
    // The outermost one explains the rest; inner ones would only repeat it.
    if (!open.empty()) {
        // For "((A" the places left are 0 and 1: the finding stands at 0 and says "(and 1 more)".
        const std::size_t at = open.front();
        const std::string more = open.size() > 1 ? " (and " + std::to_string(open.size() - 1) + " more)" : "";
        out.push_back({{at, "a \"(\" that is never closed" + more + ": operators after it are not used",
                        "unclosed"}, at, at + 1});
    }
}

struct Problem {
    std::string message;  // empty when there is none
    const char* check = "";
    std::string fixWas{};  // the text the fix replaces; "" for no fix
    std::string fixText{};
};

// What is wrong with one operand, followed in the condition by next; an empty message
// when nothing is.
Problem OperandProblem(const OutlineNode& node, char next)
{
    const std::string& text = node.text;
    if (node.type == 0) {
        if (text[0] == '"') {
            return {"a string without its closing quote: it cannot be evaluated", "unclosed"};
        }
        if (text[0] == '[') {
            return {"a parameter without its closing \"]\": it cannot be evaluated", "unclosed"};
        }
        return {"an operand that cannot be read", "unclosed"};
    }
    if ((node.type & NODE_PARAM) && node.param.empty()) {
        return {"a parameter without a name", "empty-parameter"};
    }
    if (node.type & (NODE_STRING | NODE_PARAM)) {
        const std::size_t close = text.find(text[0] == '"' ? '"' : ']', 1);
        const std::string rest = close == std::string::npos ? std::string() : Trimmed(text.substr(close + 1));
        if (!rest.empty()) {
            const std::string ignored = text[0] == '"' ? "the text after the closing quote is ignored"
                                                       : "the text after the closing \"]\" is ignored";
            // "=<" splits at its "<", leaving the "=" to this operand.
            if (rest == "=" && (next == '<' || next == '>')) {
                return {"\"=" + std::string(1, next) + "\" is not an operator; write \"" + std::string(1, next) +
                        "=\"", "no-such-operator", "=" + std::string(1, next), std::string(1, next) + "="};
            }
            if (rest[0] == '=') {
                return {"a single \"=\" is not an operator; write \"==\" (" + ignored + ")", "no-such-operator"};
            }
            return {ignored, "text-after-operand"};
        }
        return {};
    }
    if (node.type != NODE_NUMERIC || node.numberLength == text.size()) {
        return {};
    }
    if (node.numberLength > 0) {
        return {"only the number at the start of " + text + " is read; the rest is ignored", "number-with-text"};
    }
    if (EqualFolded(text, "BLANK")) {
        return {text + " reads as the number 0: the blank value is written BLANK, in capitals", "bare-word"};
    }
    if (text[0] == '(') {
        return {text + " reads as the number 0: brackets around a single operand are not removed", "bare-word"};
    }
    if (text[0] == '!') {
        return {text + " reads as the number 0: there is no \"!\" (not) operator; write the opposite "
                "comparison, such as != for ==", "no-such-operator"};
    }
    if (text[0] == '=') {
        return {text + " reads as the number 0: a single \"=\" is not an operator; write \"==\"",
                "no-such-operator"};
    }
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'' &&
        text.find_first_of("\"[]()", 1) == std::string::npos) {
        const std::string meant = "\"" + text.substr(1, text.size() - 2) + "\"";
        return {text + " reads as the number 0: strings take double quotes: " + meant, "single-quotes", text, meant};
    }
    if (StartsWithKeyword(text, "NOT") && text.size() > 3 && (IsWhiteSpace(text[3]) || text[3] == '[')) {
        return {text + " reads as the number 0: there is no NOT operator; write the opposite comparison, "
                "such as != for ==", "no-such-operator"};
    }
    if (text.find_first_of("[]()\"'") != std::string::npos) {
        return {text + " reads as the number 0", "bare-word"};
    }
    return {"the bare word " + text + " reads as the number 0; a string needs double quotes: \"" + text + "\"",
            "bare-word"};
}

// A grouping the writer most likely did not mean: an unbracketed "||" before "&&",
// read as "(A || B) && C" since both have the same precedence, and a chain of
// comparisons such as "1 < [A] < 5", which compares the result 0 or 1 of the first.
Problem GroupingProblem(const ConditionOutline& outline, const OutlineNode& node)
{
    // Only the left operand matters: operators of equal precedence group from the left, so in 1 <
    // [A] < 5 the second "<" has the first one as its left node.
    if (node.left < 0) {
        return {};
    }
    const OutlineNode& left = outline.nodes[static_cast<std::size_t>(node.left)];
    // Brackets written around the left part show that the grouping is meant, so nothing is
    // reported for it.
    if (!left.isOperator || left.wrapped) {
        return {};
    }
    const bool logical = IsOperatorOfClass(node.op.c_str(), OPERATOR_LOGICAL);
    const bool leftLogical = IsOperatorOfClass(left.op.c_str(), OPERATOR_LOGICAL);
    // The reverse order, A && B || C, groups as most readers expect and is not reported.
    if (logical && leftLogical && node.op == "&&" && left.op == "||") {
        return {"\"||\" before \"&&\" without brackets: both have the same precedence and group from "
                "the left, so this reads as (A || B) && C; use brackets to say which is meant", "grouping"};
    }
    if (!logical && !leftLogical) {
        return {"a comparison of a comparison: \"" + left.op + "\" gives 0 or 1, which \"" + node.op +
                "\" then compares; for a range write [A] > 1 && [A] < 5", "grouping"};
    }
    return {};
}

// Operators of other languages: "and", "or", "&", "|" and "<>", outside strings and
// parameter names. The parser splits such a condition somewhere else entirely, so
// whatever it then finds in the pieces would only mislead.
void FindForeignOperators(const std::string& text, std::vector<TextFinding>& out)
{
    auto wordAt = [&](std::size_t i, const char* word) {
        if ((text[i] | 0x20) != word[0]) {
            return false;
        }
        const std::size_t length = std::strlen(word);
        const bool before = i == 0 || IsWhiteSpace(text[i - 1]) || text[i - 1] == ')' || text[i - 1] == ']' ||
                            text[i - 1] == '"';
        const std::size_t end = i + length;
        const bool after = end < text.size() && (IsWhiteSpace(text[end]) || text[end] == '(' || text[end] == '[');
        return before && after && EqualFolded(text.substr(i, length), word);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '[') {
            const std::size_t close = text.find(c == '"' ? '"' : ']', i + 1);
            if (close == std::string::npos) {
                return;
            }
            i = close;
            continue;
        }
        std::string written;
        std::string meant;
        if (c == '&' || c == '|') {
            if (i + 1 < text.size() && text[i + 1] == c) {
                ++i;
                continue;
            }
            written = std::string(1, c);
            meant = std::string(2, c);
        } else if (c == '<' && i + 1 < text.size() && text[i + 1] == '>') {
            written = "<>";
            meant = "!=";
        } else if (wordAt(i, "and")) {
            written = text.substr(i, 3);
            meant = "&&";
        } else if (wordAt(i, "or")) {
            written = text.substr(i, 2);
            meant = "||";
        } else {
            continue;
        }
        // Words read as bare words; writing the operator they name is what was meant.
        const bool word = written.size() > 1 && written != "<>";
        out.push_back({{i, "\"" + written + "\" is not an operator here; write \"" + meant + "\"",
                        "no-such-operator", word ? written : "", word ? meant : "", i}, 0, text.size()});
        i += written.size() - 1;
    }
}

}  // namespace

std::vector<ConditionFinding> CheckCondition(const std::string& condition, const ConditionOutline& outline)
{
    std::vector<TextFinding> seen;
    FindSplitOperators(condition, seen);
    FindShieldedOperators(condition, seen);
    FindUnbalancedBrackets(condition, seen);
    FindForeignOperators(condition, seen);
    std::vector<ConditionFinding> findings;
    for (const TextFinding& f : seen) {
        findings.push_back(f.finding);
    }
    auto explained = [&](std::size_t at) {
        return std::any_of(seen.begin(), seen.end(),
            [at](const TextFinding& f) { return at >= f.begin && at < f.end; });
    };
    for (const OutlineNode& node : outline.nodes) {
        Problem problem;
        if (node.isOperator && (node.left < 0 || node.right < 0)) {
            problem = {"\"" + node.op + "\" has no " +
                (node.left < 0 && node.right < 0 ? "operands" : node.left < 0 ? "left operand" : "right operand") +
                ": the condition cannot be evaluated", "missing-operand"};
        } else if (!node.isOperator) {
            const std::size_t after = condition.find_first_not_of(" \t", node.at + node.text.size());
            problem = OperandProblem(node, after < condition.size() ? condition[after] : '\0');
        } else {
            problem = GroupingProblem(outline, node);
        }
        if (!problem.message.empty() && !explained(node.at)) {
            // "=<": the fix starts at the "=" the operand ends with, and takes the "<".
            const std::size_t fixAt = problem.fixWas.size() == 2 && problem.fixWas[0] == '='
                                          ? node.at + node.text.size() - 1 : node.at;
            const bool fits = condition.compare(fixAt, problem.fixWas.size(), problem.fixWas) == 0;
            findings.push_back({node.at, problem.message, problem.check, fits ? problem.fixWas : "",
                                fits ? problem.fixText : "", fixAt});
        }
    }
    std::stable_sort(findings.begin(), findings.end(),
        [](const ConditionFinding& a, const ConditionFinding& b) { return a.at < b.at; });
    return findings;
}

}  // namespace kovra_tool
