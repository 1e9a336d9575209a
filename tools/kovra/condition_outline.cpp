#include "condition_outline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "kovra/zo.h"
#include "source_lines.h"

namespace kovra_tool {

namespace {

constexpr std::size_t kNotFound = std::string::npos;

// Whether the round brackets among the first count characters balance, never closing
// more than were opened.
bool BracketsMatch(const std::string& text, std::size_t begin, std::size_t count)
{
    int depth = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (depth < 0) {
            return false;
        }
        const char c = text[begin + i];
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    }
    return depth == 0;
}

// The rightmost operator of a class lying wholly within [begin, begin + count); on
// equal starts the earlier entry of the vocabulary wins.
std::size_t FindOperator(const std::string& text, std::size_t begin, std::size_t count,
                         int operatorClass, std::string& found)
{
    std::size_t best = kNotFound;
    auto consider = [&](const char* op) {
        const std::size_t length = std::strlen(op);
        if (count < length) {
            return;
        }
        for (std::size_t start = count - length + 1; start-- > 0;) {
            if (text.compare(begin + start, length, op) == 0) {
                if (best == kNotFound || start > best) {
                    best = start;
                    found = op;
                }
                return;
            }
        }
    };
    if (operatorClass == OPERATOR_LOGICAL) {
        for (const char* op : LOGICAL_OPERATORS) {
            consider(op);
        }
    } else {
        for (const char* op : COMPARISON_OPERATORS) {
            consider(op);
        }
    }
    return best;
}

// The operator the parser splits [begin, end) at, searched after the text is trimmed
// and unwrapped from enclosing brackets; kNotFound when it is one operand.
std::size_t SplitPoint(const std::string& text, std::size_t& begin, std::size_t& end, std::string& op,
                       bool& wrapped)
{
    wrapped = false;
    for (;;) {
        while (begin < end && IsWhiteSpace(text[begin])) {
            ++begin;
        }
        while (end > begin && IsWhiteSpace(text[end - 1])) {
            --end;
        }
        if (end - begin >= 2 && text[begin] == '(' && text[end - 1] == ')' &&
            BracketsMatch(text, begin + 1, end - begin - 2)) {
            ++begin;
            --end;
            wrapped = true;
            continue;
        }
        break;
    }
    for (int operatorClass : {OPERATOR_LOGICAL, OPERATOR_COMPARISON}) {
        std::size_t count = end - begin;
        std::size_t at;
        while ((at = FindOperator(text, begin, count, operatorClass, op)) != kNotFound) {
            if (BracketsMatch(text, begin, at)) {
                return begin + at;
            }
            count = at;
        }
    }
    return kNotFound;
}

OutlineNode Operand(const std::string& text, std::size_t at)
{
    OutlineNode node;
    node.at = at;
    node.text = text;
    CzoConditionTreeNode classified;
    classified.SetValue(text.c_str());
    node.type = classified.GetType();
    node.number = classified.GetNumericValue();
    if (classified.GetParam()) {
        node.param = classified.GetParam();
    }
    if (classified.GetStringValue()) {
        node.string = classified.GetStringValue();
    }
    if (node.type == NODE_NUMERIC) {
        // The tool runs in the C locale, as the library reads numbers.
        char* end = nullptr;
        std::strtod(text.c_str(), &end);
        node.numberLength = static_cast<std::size_t>(end - text.c_str());
    }
    return node;
}

}  // namespace

ConditionOutline OutlineCondition(const std::string& condition)
{
    ConditionOutline outline;
    // Pieces still to split: their range and the operand slot they fill. An explicit
    // stack, since the depth of the nesting is the condition writer's to choose.
    struct Pending {
        std::size_t begin;
        std::size_t end;
        int parent;
        bool isLeft;
    };
    std::vector<Pending> pending{{0, condition.size(), -1, false}};
    while (!pending.empty()) {
        const Pending piece = pending.back();
        pending.pop_back();
        std::size_t begin = piece.begin;
        std::size_t end = piece.end;
        std::string op;
        bool wrapped = false;
        const std::size_t at = SplitPoint(condition, begin, end, op, wrapped);
        OutlineNode node;
        if (at != kNotFound) {
            node.isOperator = true;
            node.wrapped = wrapped;
            node.op = op;
            node.at = at;
        } else {
            // The operand is the piece as it came, trimmed, brackets and all.
            std::size_t lead = 0;
            const std::string text = Trimmed(condition.substr(piece.begin, piece.end - piece.begin), &lead);
            if (text.empty()) {
                continue;
            }
            node = Operand(text, piece.begin + lead);
        }
        const int index = static_cast<int>(outline.nodes.size());
        outline.nodes.push_back(std::move(node));
        if (piece.parent < 0) {
            outline.root = index;
        } else if (piece.isLeft) {
            outline.nodes[static_cast<std::size_t>(piece.parent)].left = index;
        } else {
            outline.nodes[static_cast<std::size_t>(piece.parent)].right = index;
        }
        if (at != kNotFound) {
            // Right first, so the left operand is split first, as the parser does.
            pending.push_back({at + op.size(), end, index, false});
            pending.push_back({begin, at, index, true});
        }
    }
    return outline;
}

std::string RenderCondition(const ConditionOutline& outline)
{
    if (outline.root < 0) {
        return std::string();
    }
    // Post-order without recursion: a node is rendered once both its operands are.
    std::vector<std::string> text(outline.nodes.size());
    std::vector<std::pair<int, bool>> stack{{outline.root, false}};
    while (!stack.empty()) {
        const auto [index, operandsDone] = stack.back();
        stack.pop_back();
        const OutlineNode& node = outline.nodes[static_cast<std::size_t>(index)];
        std::string& out = text[static_cast<std::size_t>(index)];
        if (!node.isOperator) {
            if (node.type & NODE_PARAM) {
                out = "[" + node.param + "]";
            } else if (node.type & NODE_NUMERIC) {
                char number[512];
                std::snprintf(number, sizeof number, "%0.2f", node.number);
                out = number;
            } else if (node.type & NODE_STRING) {
                out = "\"" + node.string + "\"";
            } else if (node.type & NODE_BLANK) {
                out = "BLANK";
            } else {
                return std::string();
            }
            continue;
        }
        if (node.left < 0 || node.right < 0) {
            return std::string();
        }
        if (!operandsDone) {
            stack.push_back({index, true});
            stack.push_back({node.right, false});
            stack.push_back({node.left, false});
            continue;
        }
        const int level = IsOperatorOfClass(node.op.c_str(), OPERATOR_LOGICAL) ? 1 : 2;
        auto operand = [&](int child, bool isRight) {
            const OutlineNode& c = outline.nodes[static_cast<std::size_t>(child)];
            const std::string& t = text[static_cast<std::size_t>(child)];
            if (!c.isOperator) {
                return t;
            }
            const int childLevel = IsOperatorOfClass(c.op.c_str(), OPERATOR_LOGICAL) ? 1 : 2;
            // Chains group from the left, so a right operand of the same kind needs them
            // too; on the left they are shown wherever the grouping may surprise: "&&"
            // under "||" or the other way about, and a comparison inside a comparison.
            const bool bare = childLevel > level ||
                (!isRight && childLevel == 1 && level == 1 && c.op == node.op);
            return bare ? t : "(" + t + ")";
        };
        out = operand(node.left, false) + " " + node.op + " " + operand(node.right, true);
    }
    return text[static_cast<std::size_t>(outline.root)];
}

}  // namespace kovra_tool
