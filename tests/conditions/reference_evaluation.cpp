/*
 * Works out the result of a reference tree for a values text, and writes such a tree back as
 * condition text. For a result, each parameter is first looked up in the values and its value
 * stored in all its leaves; only when every parameter has one does the recursion start at the
 * root. The stored values stay in the tree until a later evaluation overwrites them. Writing the
 * text reads just the payloads, so it gives the same text before and after an evaluation.
 */
#include "reference_evaluation.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/fold.h"
#include "foundation/trim.h"
#include "platform/c_locale.h"
#include "platform/number.h"

namespace kovra::test {
namespace {

// Plain `char` may be signed; without the cast, bytes above 127 would be passed on as negative
// numbers.
bool IsSpace(char c) { return platform::IsSpace(static_cast<unsigned char>(c)); }

const char* SkipSpace(const char* p)
{
    while (IsSpace(*p)) {
        ++p;
    }
    return p;
}

void GiveValue(ReferenceParameter& parameter, int kind, double number, const std::string& text)
{
    // TrimWhiteSpace works in place on a C string, so the text is copied into a writable buffer
    // with its own terminator.
    std::vector<char> trimmed(text.begin(), text.end());
    trimmed.push_back('\0');
    detail::TrimWhiteSpace(trimmed.data());
    // Kind, number and text are all overwritten in every leaf, so nothing of an earlier evaluation
    // survives, and a name used twice in the condition has the same value in both spots.
    for (ReferenceNode* leaf : parameter.leaves) {
        leaf->valueKind = kind;
        leaf->number = number;
        leaf->text = trimmed.data();
    }
}

// Takes the first occurrence of the name that is followed, after optional white space, by `=`. The
// match is case-sensitive and may lie inside a longer word: for `Size`, the text `PipeSize=1,
// Size=5` gives 1. Once an assignment is found its value decides: if that is empty or an unclosed
// string, the result is false and later assignments are not tried.
bool SetParamValue(const char* values, ReferenceParameter& parameter)
{
    if (!values) {
        return false;
    }
    const char* name = parameter.name.c_str();
    if (!*name) {
        return false;  // matches everywhere: never assigned
    }
    const char* p = std::strstr(values, name);
    for (;;) {
        if (!p) {
            return false;
        }
        p = SkipSpace(p + std::strlen(name));
        if (*p == '=') {
            break;
        }
        // The search goes on behind the occurrence just rejected, so overlapping ones are not
        // seen: for `aa` in `aaa=1` the match at 0 is followed by `a`, and the remaining `a=1`
        // holds no `aa`.
        p = std::strstr(p, name);
    }
    p = SkipSpace(p + 1);
    if (!*p) {
        return false;
    }
    if (std::strncmp(p, "BLANK", 5) == 0) {
        GiveValue(parameter, NODE_BLANK, 0.0, "");
        return true;
    }
    if (*p == '"') {
        const char* close = std::strchr(p + 1, '"');
        if (!close) {
            return false;
        }
        GiveValue(parameter, NODE_STRING, 0.0, std::string(p + 1, close));
        return true;
    }
    // An unquoted value ends at white space, a comma, a semicolon or the end of the text, and its
    // kind is numeric whatever it contains: `4kg` is passed to ParseDouble whole. In `Type=,
    // Size=1` the run is empty, which counts as no value.
    const char* end = p;
    while (*end && !IsSpace(*end) && *end != ',' && *end != ';') {
        ++end;
    }
    if (end == p) {
        return false;
    }
    GiveValue(parameter, NODE_NUMERIC, platform::ParseDouble(std::string(p, end).c_str()), "");
    return true;
}

// The type bits: those SetValue gave, with the value kind of the last evaluation in
// place of any earlier one.
int TypeOf(const ReferenceNode& node) { return node.payload->GetType() | node.valueKind; }

// A parameter leaf that was given a string answers with that text; a literal has no value kind and
// answers from its payload.
const char* StringOf(const ReferenceNode& node)
{
    return node.valueKind == NODE_STRING ? node.text.c_str() : node.payload->GetStringValue();
}

// The parser adds no child for an empty operand, so for `== 2` the `2` is child 0 and child 1 is
// null.
const ReferenceNode* Child(const ReferenceNode& node, std::size_t i)
{
    return i < node.children.size() ? node.children[i].get() : nullptr;
}

// 1.0 or 0.0 for the six comparisons of x with y; false for any other operator.
bool Compare(const std::string& op, double x, double y, double& result)
{
    // `result` is written only when one of the six operators matches, so a caller's starting value
    // survives `&&` and `||`.
    const struct {
        const char* op;
        bool holds;
    } tests[] = {{"==", x == y}, {"!=", x != y}, {">", x > y},
                 {">=", x >= y}, {"<", x < y},   {"<=", x <= y}};
    for (const auto& test : tests) {
        if (op == test.op) {
            result = test.holds ? 1.0 : 0.0;
            return true;
        }
    }
    return false;
}

double GetResult(const ReferenceNode* node)
{
    if (!node) {
        return NO_RESULT;
    }
    const int type = TypeOf(*node);
    // A leaf counts as its number, or as 1.0 if it is a string; a blank or a leaf without a value
    // has no result.
    if (!(type & NODE_OPERATOR)) {
        if (type & NODE_NUMERIC) {
            return node->valueKind == NODE_NUMERIC ? node->number : node->payload->GetNumericValue();
        }
        return (type & NODE_STRING) ? 1.0 : NO_RESULT;
    }
    const ReferenceNode* left = Child(*node, 0);
    const ReferenceNode* right = Child(*node, 1);
    if (!left || !right) {
        return NO_RESULT;
    }
    const int a = TypeOf(*left);
    const int b = TypeOf(*right);
    const std::string op = node->payload->GetOperator();
    const bool blankA = (a & NODE_BLANK) != 0;
    const bool blankB = (b & NODE_BLANK) != 0;
    // Blanks are settled before either side is evaluated: two blanks are equal, a blank differs
    // from anything else, and every other operator with a blank gives 0.0, `&&` and `||` included.
    if (blankA && blankB && op == "==") {
        return 1.0;
    }
    if (blankA != blankB && op == "!=") {
        return 1.0;
    }
    if (blankA || blankB) {
        return 0.0;
    }
    if ((a & NODE_STRING) && (b & NODE_STRING)) {
        const int c = detail::CompareFolded(StringOf(*left), StringOf(*right));
        // Strings are compared through the sign of `c`, so `<` holds when it is negative. `&&` and
        // `||` leave the starting 1.0 in place, since a string counts as true.
        double result = 1.0;
        if (Compare(op, c, 0, result) || op == "&&" || op == "||") {
            return result;
        }
    }
    // Both sides are evaluated before the operator is looked at, so `||` has no result when one
    // side has none, even if the other is true. A string beside a number takes part as 1.0, so
    // `"x" == 1` gives 1.0.
    const double l = GetResult(left);
    const double r = GetResult(right);
    if (l == NO_RESULT || r == NO_RESULT) {
        return NO_RESULT;
    }
    double result = NO_RESULT;
    if (Compare(op, l, r, result)) {
        return result;
    }
    if (op == "&&") {
        return l != 0 && r != 0 ? 1.0 : 0.0;
    }
    if (op == "||") {
        return l != 0 || r != 0 ? 1.0 : 0.0;
    }
    return NO_RESULT;
}

int OperatorLevel(const char* op)
{
    if (IsOperatorOfClass(op, OPERATOR_LOGICAL)) {
        return 1;
    }
    return IsOperatorOfClass(op, OPERATOR_COMPARISON) ? 2 : 0;
}

// Negative when `a` binds more loosely than `b`. Real differences lie between -1 and 1, so -9999
// can stand for "one of them is no operator".
int CompareOperator(const char* a, const char* b)
{
    const int levelA = OperatorLevel(a);
    const int levelB = OperatorLevel(b);
    return levelA && levelB ? levelA - levelB : -9999;
}

bool CreateTestCondition(const ReferenceNode* node, std::string& out)
{
    if (!node) {
        return false;
    }
    const int type = node->payload->GetType();
    if (type & NODE_OPERATOR) {
        const ReferenceNode* left = Child(*node, 0);
        const ReferenceNode* right = Child(*node, 1);
        std::string l;
        std::string r;
        if (!left || !CreateTestCondition(left, l) || !CreateTestCondition(right, r)) {
            return false;
        }
        const char* op = node->payload->GetOperator();
        // A child gets brackets only if its operator binds more loosely than this one. For `([A]
        // || [B]) == 1` the left side compares as 1 - 2 = -1 and keeps its brackets, giving `([A]
        // || [B]) == 1.00`.
        const int cl = CompareOperator(left->payload->GetOperator(), op);
        const int cr = CompareOperator(right->payload->GetOperator(), op);
        out = (cl < 0 && cl != -9999 ? "(" + l + ") " : l + " ") + op;
        out += cr < 0 && cr != -9999 ? " (" + r + ")" : " " + r;
        return true;
    }
    if (type & NODE_PARAM) {
        out = std::string("[") + node->payload->GetParam() + "]";
    } else if (type & NODE_NUMERIC) {
        // The largest double has 309 digits before the point; with sign, point, two decimals and
        // terminator that is 314 characters.
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%0.2f", node->payload->GetNumericValue());
        out = buffer;
    } else if (type & NODE_STRING) {
        out = std::string("\"") + node->payload->GetStringValue() + "\"";
    } else if (type & NODE_BLANK) {
        out = "BLANK";
    } else {
        return false;
    }
    return true;
}

}  // namespace

double ResultByReference(ReferenceTree& tree, const char* values)
{
    if (tree.roots.empty()) {
        return 1.0;
    }
    for (ReferenceParameter& parameter : tree.parameters) {
        // One parameter without a value ends the evaluation, even where the rest of the condition
        // would decide the result.
        if (!SetParamValue(values, parameter)) {
            return NO_RESULT;
        }
    }
    return GetResult(tree.roots.front().get());
}

bool TestConditionByReference(const ReferenceTree& tree, std::string& out)
{
    return !tree.roots.empty() && CreateTestCondition(tree.roots.front().get(), out);
}

}  // namespace kovra::test
