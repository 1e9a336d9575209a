#ifndef KOVRA_CONDITIONS_PARSED_CONDITION_H
#define KOVRA_CONDITIONS_PARSED_CONDITION_H

// A parsed condition: one flat array of nodes in pre-order, whose texts are places in
// the condition text (byte offsets and lengths) instead of copies, so that every
// operator and operand can be pointed at.
//
// How to walk it:
// - GetRoot() is the index of the root node, kNoNode for an empty condition. Nodes are
//   in pre-order: an operator node comes first, then its left operand's nodes, then
//   its right operand's; so the root is node 0, a left operand is the node right after
//   its operator, and every node's subtree occupies the indices [node, subtreeEnd).
// - GetPlace(index) is where a node stands in the condition text: an operator's one or
//   two characters, or an operand's text trimmed of white space (brackets and all, as
//   the parser classifies it). TextOf(span) gives the bytes of a place.
// - An operator node has type NODE_OPERATOR and `op` says which. `left` and `right`
//   are the indices of its operands, each kNoNode when that operand's text was empty
//   after trimming; `bracketed` says whether the text it splits was wrapped in round
//   brackets of its own, which the parser took away.
// - Any other node is an operand, classified as CzoConditionTreeNode::SetValue
//   classifies its text: `type` is NODE_PARAM, NODE_NUMERIC, NODE_STRING, NODE_BLANK or
//   0 (an unterminated quote or bracket). `value` is the place of a parameter's name
//   or of a string's characters inside the brackets or quotes, trimmed; `number` is a
//   numeric operand's number; `parameter` the index of a parameter's name among
//   GetParameterName(i), the distinct names.
// - An operand whose text is exactly an operator (which the splitting never leaves)
//   would be an operator node without operands.
//
// Example: «[Size] >= 2» gives node 0 (">=", place {7, 2}, left 1, right 2), node 1
// (NODE_PARAM, place {0, 6}, value {1, 4}, parameter 0) and node 2 (NODE_NUMERIC,
// place {10, 1}, number 2).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conditions/operators.h"

namespace kovra::detail {

// Node and parameter indices are 32 bits, which keeps a node small; a parse that
// would need more nodes than that is refused as memory running out.
using NodeIndex = std::uint32_t;
inline constexpr NodeIndex kNoNode = static_cast<NodeIndex>(-1);

// A place in the condition text.
struct TextSpan {
    std::size_t at = 0;
    std::size_t length = 0;
};

// Layout: 48 bytes, with what evaluation reads first; the places of the nodes' own
// texts are kept apart (GetPlace), and every text stays in the condition text. Not
// over-aligned: a registry keeps a node array per rule, and aligned blocks would cost
// each of them padding and leave the heap in fragments.
struct ConditionNode {
    std::uint8_t type = 0;         // NODE_* kind bits
    ConditionOperator op = ConditionOperator::And;  // operators only
    bool bracketed = false;        // operators: the part was wrapped in round brackets
    NodeIndex left = kNoNode;      // operators: the operands' node indices
    NodeIndex right = kNoNode;
    NodeIndex subtreeEnd = 0;      // the index after this node's subtree
    NodeIndex parameter = kNoNode;  // parameter operands: the index of the name
    double number = 0.0;           // numeric operands
    TextSpan value;                // operands: a parameter's name or a string's characters
};

class ParsedCondition {
public:
    // Replaces the parse by that of text (null, empty or blank: an empty condition).
    // The text must stay alive and unchanged while the places are read. When memory
    // runs out the exception passes on and the parse is left incomplete: no nodes, no
    // parameters, and a condition that cannot be evaluated.
    void Parse(const char* text);
    void Clear();
    bool IsIncomplete() const { return m_incomplete; }

    // Counts the parses of this object, so that what was derived from one parse can
    // tell that another has replaced it.
    std::uint64_t GetGeneration() const { return m_generation; }
    bool IsEmpty() const { return m_nodes.empty(); }
    std::size_t GetRoot() const { return m_nodes.empty() ? kNoNode : 0; }
    const std::vector<ConditionNode>& GetNodes() const { return m_nodes; }
    std::string_view TextOf(TextSpan span) const { return {m_text + span.at, span.length}; }
    // The place of a node's operator characters, or of its operand text trimmed.
    TextSpan GetPlace(std::size_t node) const { return m_places[node]; }

    // Distinct parameter names (A-Z folded), in order of first occurrence.
    std::size_t GetParameterCount() const { return m_parameters.size(); }
    // The name as spelled at its first occurrence, zero-terminated; null when out of range.
    const char* GetParameterName(std::size_t index) const;
    // The same name as a place in the condition text's bytes.
    std::string_view GetParameterSpelling(std::size_t index) const
    {
        return TextOf(m_nodes[m_parameters[index].firstLeaf].value);
    }
    // The node of the name's first occurrence.
    std::size_t GetParameterLeaf(std::size_t index) const { return m_parameters[index].firstLeaf; }
    // The index of the name, A-Z folded; kNoNode for null or none.
    std::size_t FindParameter(const char* name) const;

private:
    struct Parameter {
        std::size_t firstLeaf;
        std::size_t nameAt;  // in m_names
    };

    class NameIndex;

    template <typename Index>
    void ParseWith(std::size_t length);

    void AddOperand(std::size_t begin, std::size_t end, std::string& scratch, NameIndex& names);

    const char* m_text = nullptr;
    std::uint64_t m_generation = 0;
    bool m_incomplete = false;
    std::vector<ConditionNode> m_nodes;
    std::vector<TextSpan> m_places;  // by node
    std::vector<Parameter> m_parameters;
    std::string m_names;  // the parameter names, each followed by a zero byte
};

}  // namespace kovra::detail

#endif
