// Conditions that can never hold: two comparisons joined by "&&" that no value of
// their parameter meets at once, such as [Size] > 10 && [Size] < 5.

#include <limits>

#include "check.h"
#include "cli.h"
#include "condition_outline.h"
#include "kovra/zo.h"

namespace kovra_tool {

namespace {

// The values of one parameter that one comparison lets through: an interval of
// numbers, one string, or all values but one.
struct Range {
    // The pointers here and in literal and string borrow from the outline's nodes, so a range must
    // not outlive the outline it was made from.
    const std::string* param = nullptr;
    std::size_t at = 0;          // the comparison's operator in the condition
    std::string op;              // with the parameter on the left
    const OutlineNode* literal = nullptr;
    bool isString = false;
    bool excludes = false;       // != : every value but the one below
    // Both sides start unbounded, so an ordering comparison only has to set the side it limits.
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    bool lowIn = false;
    bool highIn = false;
    const std::string* string = nullptr;

    // The comparison as written, for the message.
    std::string Text() const { return "[" + *param + "] " + op + " " + literal->text; }
};

// Returns false for a comparison that has no range to reason about. The range may be half filled
// by then, so the caller must drop it.
bool ToRange(const ConditionOutline& outline, const OutlineNode& node, Range& range)
{
    const OutlineNode* param = nullptr;
    const OutlineNode* literal = nullptr;
    if (!ComparedOperands(outline, node, param, literal)) {
        return false;
    }
    // Comparing addresses works because ComparedOperands hands back pointers into outline.nodes.
    // With the parameter on the right, 5 < [Size] is turned round to [Size] > 5, so the code below
    // handles one direction only.
    const bool paramLeft = &outline.nodes[static_cast<std::size_t>(node.left)] == param;
    range.op = paramLeft ? node.op : MirroredOperator(node.op);
    const std::string& op = range.op;
    range.param = &param->param;
    range.at = node.at;
    range.literal = literal;
    range.excludes = op == "!=";
    if (literal->type == NODE_STRING) {
        if (op != "==" && op != "!=") {
            return false;
        }
        range.isString = true;
        range.string = &literal->string;
        return true;
    }
    // A literal that is a number in only part of its text gives no range.
    if (literal->type != NODE_NUMERIC || literal->numberLength != literal->text.size()) {
        return false;
    }
    const double v = literal->number;
    if (op == "==" || op == "!=") {
        // For "!=" the same two bounds hold the one value left out; excludes turns their meaning
        // round.
        range.low = range.high = v;
        range.lowIn = range.highIn = true;
    } else if (op[0] == '>') {
        range.low = v;
        range.lowIn = op == ">=";
    } else {
        range.high = v;
        range.highIn = op == "<=";
    }
    return true;
}

// True when some value may satisfy both comparisons. Numbers are treated as continuous, so > 10
// and < 11 meet.
bool Meet(const Range& a, const Range& b)
{
    if (a.isString != b.isString) {
        return true;  // mixed kinds are reported on their own
    }
    if (a.excludes || b.excludes) {
        // If both exclude, one is b and still excludes, which the next test catches: two "!="
        // always leave some value. Otherwise == 5 with != 5 fails, while >= 5 with != 5 meets, its
        // high bound being infinite.
        const Range& one = a.excludes ? b : a;
        const Range& other = a.excludes ? a : b;
        if (one.excludes) {
            return true;
        }
        // Only a single value can be excluded away entirely.
        return one.isString ? !EqualFolded(*one.string, *other.string)
                            : !(one.low == one.high && one.low == other.low);
    }
    if (a.isString) {
        return EqualFolded(*a.string, *b.string);  // strings compare with A-Z folded
    }
    // The overlap runs from the higher low to the lower high: > 10 and < 5 give low 10 and high 5,
    // so nothing is left.
    const double low = std::max(a.low, b.low);
    const double high = std::min(a.high, b.high);
    if (low != high) {
        return low < high;
    }
    // The ranges touch at a single value, which counts only if each range that ends there includes
    // it; a looser bound has no say. So >= 5 with <= 5 meets, but == 5 with > 5 does not.
    const bool lowIn = (a.low == low ? a.lowIn : true) && (b.low == low ? b.lowIn : true);
    const bool highIn = (a.high == high ? a.highIn : true) && (b.high == high ? b.highIn : true);
    return lowIn && highIn;
}

}  // namespace

// Use param and other only after a true result: they may be left unset or null otherwise. With a
// parameter on both sides the left one is taken and the last test rejects the pair.
bool ComparedOperands(const ConditionOutline& outline, const OutlineNode& node, const OutlineNode*& param,
                      const OutlineNode*& other)
{
    if (!node.isOperator || !IsOperatorOfClass(node.op.c_str(), OPERATOR_COMPARISON) || node.left < 0 ||
        node.right < 0) {
        return false;
    }
    const OutlineNode& a = outline.nodes[static_cast<std::size_t>(node.left)];
    const OutlineNode& b = outline.nodes[static_cast<std::size_t>(node.right)];
    param = (a.type & NODE_PARAM) ? &a : (b.type & NODE_PARAM) ? &b : nullptr;
    other = param == &a ? &b : &a;
    return param && !other->isOperator && !(other->type & NODE_PARAM);
}

std::vector<ConditionFinding> FindImpossible(const ConditionOutline& outline)
{
    std::vector<ConditionFinding> findings;
    // Marks the operands of "&&" nodes already handled, so a nested "&&" does not start a chain of
    // its own and repeat a finding.
    std::vector<bool> isConjunct(outline.nodes.size(), false);
    for (std::size_t i = 0; i < outline.nodes.size(); ++i) {
        const OutlineNode& node = outline.nodes[i];
        if (isConjunct[i] || !node.isOperator || node.op != "&&") {
            continue;
        }
        const std::vector<int> conjuncts = AndedParts(outline, static_cast<int>(i));
        std::vector<Range> ranges;
        for (int c : conjuncts) {
            Range range;
            if (ToRange(outline, outline.nodes[static_cast<std::size_t>(c)], range)) {
                ranges.push_back(std::move(range));
            }
        }
        // Nested "&&" nodes of this chain are covered by it.
        for (std::size_t k = i; k < outline.nodes.size(); ++k) {
            // One forward pass carries the marks down as long as a nested "&&" comes after its
            // parent in nodes. An "&&" below an "||" is not marked through it, and is examined as
            // a separate chain.
            const OutlineNode& n = outline.nodes[k];
            if (n.isOperator && n.op == "&&" && (k == i || isConjunct[k])) {
                for (int child : {n.left, n.right}) {
                    if (child >= 0) {
                        isConjunct[static_cast<std::size_t>(child)] = true;
                    }
                }
            }
        }
        bool reported = false;
        // Pairs are tried until the first conflict, so a chain gives at most one finding, placed
        // at the later comparison of the two.
        for (std::size_t b = 1; b < ranges.size() && !reported; ++b) {
            for (std::size_t a = 0; a < b && !reported; ++a) {
                // Names are matched exactly, so spellings that differ in letter case are not
                // paired here.
                if (*ranges[a].param == *ranges[b].param && !Meet(ranges[a], ranges[b])) {
                    findings.push_back({ranges[b].at, "this can never hold: " + ranges[a].Text() + " and " +
                        ranges[b].Text() + " exclude each other", "impossible-condition"});
                    reported = true;
                }
            }
        }
    }
    return findings;
}

}  // namespace kovra_tool
