#include "condition_outline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "conditions/operators.h"
#include "conditions/parsed_condition.h"
#include "kovra/zo.h"
#include "source_lines.h"

namespace kovra_tool {

ConditionOutline OutlineCondition(const std::string& condition)
{
    using namespace kovra::detail;
    ParsedCondition parsed;
    parsed.Parse(condition.c_str());
    ConditionOutline outline;
    outline.nodes.reserve(parsed.GetNodeCount());
    auto index = [](std::size_t i) { return i == kNoNode ? -1 : static_cast<int>(i); };
    for (std::size_t i = 0; i < parsed.GetNodeCount(); ++i) {
        const ConditionNode n = parsed.GetNode(i);
        const TextSpan place = parsed.GetPlace(i);
        OutlineNode node;
        node.at = place.at;
        if (n.type == NODE_OPERATOR) {
            node.isOperator = true;
            node.op = OperatorText(n.op);
            node.wrapped = n.bracketed;
            node.left = index(n.left);
            node.right = index(n.right);
        } else {
            node.text = std::string(parsed.TextOf(place));
            node.type = n.type;
            node.number = n.number;
            if (n.type & NODE_PARAM) {
                node.param = std::string(parsed.TextOf(n.value));
            }
            if (n.type & NODE_STRING) {
                node.string = std::string(parsed.TextOf(n.value));
            }
            if (n.type == NODE_NUMERIC) {
                // How much of the text makes the number: the tool runs in the C locale,
                // in which the library reads numbers.
                char* end = nullptr;
                std::strtod(node.text.c_str(), &end);
                node.numberLength = static_cast<std::size_t>(end - node.text.c_str());
            }
        }
        outline.nodes.push_back(std::move(node));
    }
    outline.root = index(parsed.GetRoot());
    outline.params.reserve(parsed.GetParameterCount());
    for (std::size_t i = 0; i < parsed.GetParameterCount(); ++i) {
        outline.params.emplace_back(parsed.GetParameterName(i));
    }
    return outline;
}

// Right is pushed before left, so left comes off the stack first and the parts appear in text
// order: "(A && B) && C" gives A, B, C. An "&&" that lacks an operand is not split but returned as
// a part itself.
std::vector<int> AndedParts(const ConditionOutline& outline, int index)
{
    std::vector<int> parts;
    std::vector<int> stack{index};
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const OutlineNode& node = outline.nodes[static_cast<std::size_t>(i)];
        if (node.isOperator && node.op == "&&" && node.left >= 0 && node.right >= 0) {
            stack.push_back(node.right);
            stack.push_back(node.left);
        } else {
            parts.push_back(i);
        }
    }
    return parts;
}

std::string RenderCondition(const ConditionOutline& outline)
{
    if (outline.root < 0) {
        return std::string();
    }
    // Written left to right into one string, without recursion: a step is a node to
    // write (in brackets or bare) or a piece of text between operands.
    struct Step {
        int node;              // -1 for a piece of text
        bool bracketed;
        std::string_view text;
    };
    auto level = [](const OutlineNode& n) { return IsOperatorOfClass(n.op.c_str(), OPERATOR_LOGICAL) ? 1 : 2; };
    std::string out;
    std::vector<Step> steps;
    steps.reserve(outline.nodes.size() * 4 + 1);  // an operator leaves five steps for the one it takes
    steps.push_back({outline.root, false, {}});
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        if (step.node < 0) {
            out += step.text;
            continue;
        }
        const OutlineNode& node = outline.nodes[static_cast<std::size_t>(step.node)];
        if (!node.isOperator) {
            if (node.type & NODE_PARAM) {
                out += '[';
                out += node.param;
                out += ']';
            } else if (node.type & NODE_NUMERIC) {
                char number[512];
                std::snprintf(number, sizeof number, "%0.2f", node.number);
                out += number;
            } else if (node.type & NODE_STRING) {
                out += '"';
                out += node.string;
                out += '"';
            } else if (node.type & NODE_BLANK) {
                out += "BLANK";
            } else {
                return std::string();
            }
            continue;
        }
        if (node.left < 0 || node.right < 0) {
            return std::string();
        }
        // Chains group from the left, so a right operand of the same kind needs brackets
        // too; on the left they are shown wherever the grouping may surprise: "&&" under
        // "||" or the other way about, and a comparison inside a comparison.
        auto bracketed = [&](int child, bool isRight) {
            const OutlineNode& c = outline.nodes[static_cast<std::size_t>(child)];
            if (!c.isOperator) {
                return false;
            }
            const bool bare = level(c) > level(node) ||
                (!isRight && level(c) == 1 && level(node) == 1 && c.op == node.op);
            return !bare;
        };
        if (step.bracketed) {
            out += '(';
            steps.push_back({-1, false, ")"});
        }
        steps.push_back({node.right, bracketed(node.right, true), {}});
        steps.push_back({-1, false, " "});
        steps.push_back({-1, false, node.op});
        steps.push_back({-1, false, " "});
        steps.push_back({node.left, bracketed(node.left, false), {}});
    }
    return out;
}

std::string MirroredOperator(const std::string& op)
{
    if (op == "<") {
        return ">";
    }
    if (op == ">") {
        return "<";
    }
    if (op == "<=") {
        return ">=";
    }
    if (op == ">=") {
        return "<=";
    }
    return op;
}

}  // namespace kovra_tool
