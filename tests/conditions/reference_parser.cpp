/*
 * Parses a condition by splitting it again and again at its last operator outside brackets,
 * logical operators before comparisons. Each half goes through the same steps until no operator is
 * left; what remains is classified by the public node's SetValue and becomes a leaf. Nodes are
 * numbered as they are created, an operator before its operands, which gives pre-order numbers.
 * Parameter leaves are also collected by name, and the finished tree can be written out as two
 * strings for comparison.
 */
#include "reference_parser.h"

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/fold.h"
#include "foundation/trim.h"
#include "kovra/zo.h"
#include "tree_shape.h"

namespace kovra::test {
namespace {

using Node = ReferenceNode;

// Finds the last occurrence of `pattern` that lies wholly within the first `count` characters. `i`
// looks for the pattern's last character from the right, then `j` and `k` compare the rest
// backwards. In `a>=b`, `i` stops at 2, `k` runs down to 0, and the result is `text + 1`. The
// pattern must not be empty.
const char* ReverseFind(const char* text, const char* pattern, int count)
{
    if (!text || !pattern || count <= 0) {
        return nullptr;
    }
    const int last = static_cast<int>(std::strlen(pattern)) - 1;
    int i = count - 1;
    while (i >= 0) {
        if (text[i] != pattern[last]) {
            --i;
            continue;
        }
        int j = last - 1;
        int k = i - 1;
        while (j >= 0 && k >= 0 && text[k] == pattern[j]) {
            --j;
            --k;
        }
        if (j < 0) {
            return text + k + 1;
        }
        i = k;  // go on from the mismatching character
    }
    return nullptr;
}

// Writes the operator nearest the end into `out`, or an empty string if there is none.
const char* FindOperator(const char* text, int count, char* out, int operatorClass)
{
    out[0] = '\0';
    const char* const* table = operatorClass == OPERATOR_LOGICAL ? LOGICAL_OPERATORS
                                                                 : COMPARISON_OPERATORS;
    const int size = operatorClass == OPERATOR_LOGICAL ? 2 : 6;
    const char* best = nullptr;
    for (int i = 0; i < size; ++i) {
        const char* found = ReverseFind(text, table[i], count);
        // `>=` and `>` are found at the same character of `a >= b`; the strict comparison keeps
        // the one listed first, so the order of the table matters.
        if (found && (!best || found > best)) {
            best = found;
            std::strcpy(out, table[i]);
        }
    }
    return best;
}

bool DoesBracketsMatch(const char* text, int count)
{
    int depth = 0;
    for (int i = 0; i < count; ++i) {
        // Without this check `)(` would pass, because its depth returns to 0. A closing bracket
        // too many at the very end is caught by the final test instead.
        if (depth < 0) {
            return false;
        }
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')') {
            --depth;
        }
    }
    return depth == 0;
}

// Peels one enclosing pair per round and trims in between. `(a) && (b)` keeps its brackets: the
// inner text `a) && (b` drops below depth 0, so the outer two are no pair. `()` becomes empty.
void TrimBrackets(char* text)
{
    for (;;) {
        detail::TrimWhiteSpace(text);
        const int length = static_cast<int>(std::strlen(text));
        if (length == 0 || text[0] != '(' || text[length - 1] != ')' ||
            !DoesBracketsMatch(text + 1, length - 2)) {
            return;
        }
        std::memmove(text, text + 1, static_cast<std::size_t>(length - 2));
        text[length - 2] = '\0';
    }
}

// The three output buffers must each hold the whole text and its terminator. The halves are not
// trimmed here; that happens when they are parsed in turn.
bool SplitCondition(const char* text, char* left, char* op, char* right)
{
    left[0] = op[0] = right[0] = '\0';
    std::vector<char> copy(text, text + std::strlen(text) + 1);
    TrimBrackets(copy.data());
    const int length = static_cast<int>(std::strlen(copy.data()));
    const char* at = nullptr;
    // Logical operators bind most loosely, so they split first; a comparison is used only if no
    // logical operator stands outside brackets.
    for (int operatorClass : {OPERATOR_LOGICAL, OPERATOR_COMPARISON}) {
        at = FindOperator(copy.data(), length, op, operatorClass);
        // An operator whose preceding text has open brackets is inside them, so the search goes on
        // to its left. In `[A] == 1 && ([B] || [C])` the `||` is passed over and `&&` splits.
        while (at && !DoesBracketsMatch(copy.data(), static_cast<int>(at - copy.data()))) {
            at = FindOperator(copy.data(), static_cast<int>(at - copy.data()), op, operatorClass);
        }
        if (at) {
            break;
        }
    }
    if (!at) {
        return false;
    }
    const auto leftLength = static_cast<std::size_t>(at - copy.data());
    std::memcpy(left, copy.data(), leftLength);
    left[leftLength] = '\0';
    std::strcpy(right, at + std::strlen(op));
    return true;
}

class Parser {
public:
    void AddCondition(std::vector<std::unique_ptr<Node>>& siblings, const char* text)
    {
        const std::size_t size = std::strlen(text) + 1;
        std::vector<char> left(size), op(size), right(size);
        if (SplitCondition(text, left.data(), op.data(), right.data())) {
            auto node = std::make_unique<Node>();
            node->payload->SetOperator(op.data());
            // Counted before the operands are added, so that an operator's number is lower than
            // those of its subtree.
            ++m_created;
            // Taken before the move, which leaves `node` empty.
            Node& added = *node;
            siblings.push_back(std::move(node));
            AddCondition(added.children, left.data());
            AddCondition(added.children, right.data());
            return;
        }
        // Starts from the text as given, not from the copy SplitCondition peeled: for `(1)`,
        // SetValue gets all three characters.
        std::vector<char> copy(text, text + size);
        detail::TrimWhiteSpace(copy.data());
        if (copy[0] == '\0') {
            return;
        }
        auto node = std::make_unique<Node>();
        node->payload->SetValue(copy.data());
        const int ordinal = m_created++;
        if (node->payload->GetType() & NODE_PARAM) {
            ReferenceParameter* known = nullptr;
            for (ReferenceParameter& p : tree.parameters) {
                if (detail::EqualsFolded(p.name.c_str(), node->payload->GetParam())) {
                    known = &p;
                    break;
                }
            }
            if (!known) {
                tree.parameters.push_back({node->payload->GetParam(), {}, {}});
                known = &tree.parameters.back();
            }
            // The raw pointer stays valid because the node lives on the heap; moving its owner
            // into `siblings`, or moving the whole tree, does not move the node.
            known->leaves.push_back(node.get());
            known->ordinals.push_back(ordinal);
        }
        siblings.push_back(std::move(node));
    }

    ReferenceTree tree;

private:
    int m_created = 0;
};

void WriteShape(const Node& node, std::string& out)
{
    if (node.payload->GetType() != NODE_OPERATOR) {
        out += DescribeLeaf(*node.payload);
        return;
    }
    out += '(';
    out += node.payload->GetOperator();
    for (const auto& child : node.children) {
        out += ' ';
        WriteShape(*child, out);
    }
    out += ')';
}

}  // namespace

ReferenceTree ParseTreeByReference(const char* text)
{
    Parser parser;
    if (text) {
        parser.AddCondition(parser.tree.roots, text);
    }
    // The tree owns its nodes through unique pointers and cannot be copied, and a member is not
    // moved implicitly on return.
    return std::move(parser.tree);
}

ReferenceParse ParseByReference(const char* text)
{
    ReferenceParse result;
    const ReferenceTree tree = ParseTreeByReference(text);
    for (const auto& root : tree.roots) {
        WriteShape(*root, result.shape);
    }
    for (const ReferenceParameter& p : tree.parameters) {
        if (!result.parameters.empty()) {
            result.parameters += ' ';
        }
        // `[Size] > 1 && [size] < 5` gives `Size@2,5`: the `&&` is 0, the `>` is 1, and the names
        // match regardless of case.
        result.parameters += p.name + '@';
        for (std::size_t i = 0; i < p.ordinals.size(); ++i) {
            result.parameters += (i ? "," : "") + std::to_string(p.ordinals[i]);
        }
    }
    return result;
}

}  // namespace kovra::test
