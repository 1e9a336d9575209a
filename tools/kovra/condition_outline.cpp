#include "condition_outline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    const std::vector<ConditionNode>& nodes = parsed.GetNodes();
    outline.nodes.reserve(nodes.size());
    auto index = [](std::size_t i) { return i == kNoNode ? -1 : static_cast<int>(i); };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const ConditionNode& n = nodes[i];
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
    return outline;
}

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
