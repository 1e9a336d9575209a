/*
 * Flattens the tree of one rule's condition into table cells. A walk over the outline's nodes
 * descends through "&&" and "||" and treats whatever else it meets as a leaf. A comparison of a
 * known parameter with a value lands in that parameter's column, and other leaves go to the list
 * of remaining texts.
 */
#include "report/decision_table.h"

#include <utility>

#include "check.h"
#include "cli.h"

namespace kovra_tool {

RuleCells TabulateCondition(const ConditionOutline& outline, const std::vector<std::string>& parameters)
{
    RuleCells cells;
    // Sized before the early return, so a rule without a condition still has one empty list per
    // parameter.
    cells.byParameter.resize(parameters.size());
    if (outline.root < 0) {
        return cells;
    }
    // Depth first, left before right, with an explicit stack: a condition may nest deep.
    std::vector<std::pair<int, bool>> stack{{outline.root, false}};
    while (!stack.empty()) {
        const auto [index, underOr] = stack.back();
        stack.pop_back();
        if (index < 0) {
            continue;
        }
        const OutlineNode& node = outline.nodes[static_cast<std::size_t>(index)];
        if (node.isOperator && (node.op == "&&" || node.op == "||")) {
            // The flag passes down to the whole subtree: in A == 1 && (B > 2 || C < 3) the entries
            // of B and C are alternatives, that of A is not.
            const bool alternative = underOr || node.op == "||";
            cells.alternatives = cells.alternatives || node.op == "||";
            // Right goes on first so that left is popped first and the entries keep their written
            // order.
            stack.push_back({node.right, alternative});
            stack.push_back({node.left, alternative});
            continue;
        }
        const OutlineNode* param = nullptr;
        const OutlineNode* value = nullptr;
        if (ComparedOperands(outline, node, param, value)) {
            const bool paramOnLeft = param == &outline.nodes[static_cast<std::size_t>(node.left)];
            // The column stands for the left side, so 4 < Score has to read "> 4" there.
            const std::string op = paramOnLeft ? node.op : MirroredOperator(node.op);
            std::size_t column = 0;
            while (column < parameters.size() && !EqualFolded(parameters[column], param->param)) {
                ++column;
            }
            // A name that is not among the component's parameters has no column and falls through
            // to the other texts.
            if (column < parameters.size()) {
                cells.byParameter[column].push_back({op + " " + value->text, underOr});
                continue;
            }
        }
        // Anything else is shown as the library reads it: an operand alone, two
        // parameters compared, an operator without its operands.
        std::string text;
        if (!node.isOperator) {
            text = node.text;
        } else {
            // A nested operator shows only as its sign in parentheses, so the text stays one level
            // deep, as in "(+) > 4".
            const auto operand = [&](int i) {
                if (i < 0) {
                    return std::string("?");
                }
                const OutlineNode& n = outline.nodes[static_cast<std::size_t>(i)];
                return n.isOperator ? std::string("(") + n.op + ")" : n.text;
            };
            text = operand(node.left) + " " + node.op + " " + operand(node.right);
        }
        cells.other.push_back({text, underOr});
    }
    return cells;
}

}  // namespace kovra_tool
