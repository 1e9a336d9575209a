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
// - GetNode(index) reads a node out of the parse (the accessors after it, one field).
//   An operator node has type NODE_OPERATOR and `op` says which. `left` and `right`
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
#include <memory>
#include <string_view>

#include "conditions/operators.h"
#include "kovra/zo.h"

namespace kovra::detail {

// Node and parameter indices are 32 bits, which keeps a node small; a parse that
// would need more nodes than that, or of a text of 4 GiB or more, is refused as memory
// running out.
using NodeIndex = std::uint32_t;
inline constexpr NodeIndex kNoNode = static_cast<NodeIndex>(-1);

// A place in the condition text.
struct TextSpan {
    std::size_t at = 0;
    std::size_t length = 0;
};

// One node as GetNode reads it out of the parse.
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
    // The two forms of the nodes (see NodeSlot). Walks that read many nodes decide the
    // form once (NodesIn) instead of at every field.
    enum class Form { Either, Compact, Wide };

    // Gives the room for a parse's block of that many bytes (aligned for doubles),
    // which stays alive, unchanged, while the parse does; may throw.
    using PlaceBlock = std::uint8_t* (*)(void* context, std::size_t bytes);

    ParsedCondition() = default;
    ParsedCondition(const ParsedCondition&) = delete;
    ParsedCondition& operator=(const ParsedCondition&) = delete;
    // Takes the parse and its block over (a placed block stays where it is); the
    // parse moved from is only to be destroyed.
    ParsedCondition(ParsedCondition&& other) noexcept = default;

    // Replaces the parse by that of text (null, empty or blank: an empty condition).
    // The text must stay alive and unchanged while the places are read. When memory
    // runs out the exception passes on and the parse is left incomplete: no nodes, no
    // parameters, and a condition that cannot be evaluated. A block the parse needs
    // beyond the one it has comes from place when given, else from new.
    void Parse(const char* text, PlaceBlock place = nullptr, void* context = nullptr);
    void Clear();
    bool IsIncomplete() const { return m_incomplete; }

    // Counts the parses of this object, so that what was derived from one parse can
    // tell that another has replaced it.
    std::uint64_t GetGeneration() const { return m_generation; }
    bool IsEmpty() const { return m_nodeCount == 0; }
    std::size_t GetRoot() const { return m_nodeCount == 0 ? kNoNode : 0; }
    // 0 for an empty or incomplete parse.
    std::size_t GetNodeCount() const { return m_nodeCount; }
    std::string_view TextOf(TextSpan span) const { return {m_text + span.at, span.length}; }

    // The node at an index below GetNodeCount(), all of it; the accessors below read
    // one field each.
    ConditionNode GetNode(std::size_t node) const;
    // NODE_* kind bits, 0 for an operand of no kind.
    int GetType(std::size_t node) const
    {
        const std::uint8_t kind = Kind(node);
        return (kind & kOperatorBit) ? NODE_OPERATOR : kTypeOfCode[kind];
    }
    // True for operator nodes, with or without operands.
    bool IsOperator(std::size_t node) const { return (Kind(node) & kOperatorBit) != 0; }
    // Operators only.
    ConditionOperator GetOperator(std::size_t node) const
    {
        return static_cast<ConditionOperator>(Kind(node) & kOperatorMask);
    }
    // An operator with both operands.
    bool HasOperands(std::size_t node) const
    {
        constexpr std::uint8_t both = kOperatorBit | kHasLeft | kHasRight;
        return (Kind(node) & both) == both;
    }
    // Operators only; kNoNode without that operand.
    NodeIndex GetLeft(std::size_t node) const
    {
        const std::uint8_t kind = Kind(node);
        return (kind & kOperatorBit) && (kind & kHasLeft) ? static_cast<NodeIndex>(node + 1) : kNoNode;
    }
    // Operators only; kNoNode without that operand.
    template <Form F = Form::Either>
    NodeIndex GetRight(std::size_t node) const;
    // The index after the node's subtree.
    template <Form F = Form::Either>
    NodeIndex GetSubtreeEnd(std::size_t node) const
    {
        return IsOperator(node) ? B<F>(node) : static_cast<NodeIndex>(node + 1);
    }
    // Parameter operands: the index of the name.
    template <Form F = Form::Either>
    NodeIndex GetNodeParameter(std::size_t node) const { return C<F>(node); }
    // Numeric operands.
    template <Form F = Form::Either>
    double GetNumber(std::size_t node) const { return Numbers()[C<F>(node)]; }
    // Parameter and string operands: the name or the characters; empty for others.
    TextSpan GetValue(std::size_t node) const;
    // String operands: the characters.
    template <Form F = Form::Either>
    TextSpan GetStringValue(std::size_t node) const { return {C<F>(node), D<F>(node)}; }
    // Whether the nodes have the compact form; false when empty.
    bool IsCompact() const { return m_compact; }
    // The place of a node's operator characters, or of its operand text trimmed.
    TextSpan GetPlace(std::size_t node) const;

    // Whether every operand of the "&&" at the top (stepping into each "&&" with both
    // operands, as a walk in pre-order meets them) is an operator; false when empty.
    bool IsChainOfOperators() const { return m_chainOfOperators; }

    // Distinct parameter names (A-Z folded), in order of first occurrence.
    std::size_t GetParameterCount() const { return m_parameterCount; }
    // The name as spelled at its first occurrence, zero-terminated; null when out of range.
    const char* GetParameterName(std::size_t index) const;
    // The same name as a place in the condition text's bytes.
    std::string_view GetParameterSpelling(std::size_t index) const
    {
        return {m_text + D(FirstLeaf(index)), NameLength(index)};
    }
    // The node of the name's first occurrence.
    std::size_t GetParameterLeaf(std::size_t index) const { return FirstLeaf(index); }
    // The index of the name, A-Z folded; kNoNode for null or none.
    std::size_t FindParameter(const char* name) const;

private:
    // Four numbers a node, which ones used by the kind:
    //   operator: a = where its characters are, b = the index after its subtree;
    //   parameter: a, b = the place, c = the parameter, d = where its name starts;
    //   string: a, b = the place, c, d = the characters' place (at, length);
    //   numeric: a, b = the place, c = its index among the numbers;
    //   blank and unclassified: a, b = the place.
    // An operator's left operand is the next node and its right one starts where the
    // left's subtree ends, so neither is stored. A text and a node count below 64 Ki,
    // as almost every condition has, take the compact form: 8 bytes a node.
    template <typename Field>
    struct Slot {
        Field a;
        Field b;
        Field c;
        Field d;
    };
    using NodeSlot = Slot<std::uint32_t>;
    using CompactSlot = Slot<std::uint16_t>;
    // The compact form's are of 16 bits too.
    template <typename Field>
    struct ParameterOf {
        Field firstLeaf;
        Field nameAt;  // in the names; the next entry's, less one, is where it ends
    };
    using Parameter = ParameterOf<std::uint32_t>;
    using CompactParameter = ParameterOf<std::uint16_t>;

    // A node's kind byte: for an operand, the type's code; for an operator, kOperatorBit
    // with which one, whether brackets were taken away and which operands exist.
    static constexpr std::uint8_t kOperatorBit = 0x80;
    static constexpr std::uint8_t kOperatorMask = 7;
    static constexpr std::uint8_t kBracketed = 0x08;
    static constexpr std::uint8_t kHasLeft = 0x10;
    static constexpr std::uint8_t kHasRight = 0x20;
    static constexpr std::uint8_t kTypeOfCode[5] = {0, NODE_PARAM, NODE_NUMERIC, NODE_STRING,
                                                  NODE_BLANK};

    class NameIndex;
    class Builder;

    const NodeSlot* Wide() const { return static_cast<const NodeSlot*>(m_slots); }
    const CompactSlot* Compact() const { return static_cast<const CompactSlot*>(m_slots); }
    template <Form F, typename Field>
    std::uint32_t Read(std::size_t node, Field CompactSlot::*compact, std::uint32_t NodeSlot::*wide) const
    {
        if constexpr (F == Form::Compact) {
            return Compact()[node].*compact;
        } else if constexpr (F == Form::Wide) {
            return Wide()[node].*wide;
        } else {
            return m_compact ? Compact()[node].*compact : Wide()[node].*wide;
        }
    }
    template <Form F = Form::Either>
    std::uint32_t A(std::size_t node) const { return Read<F>(node, &CompactSlot::a, &NodeSlot::a); }
    template <Form F = Form::Either>
    std::uint32_t B(std::size_t node) const { return Read<F>(node, &CompactSlot::b, &NodeSlot::b); }
    template <Form F = Form::Either>
    std::uint32_t C(std::size_t node) const { return Read<F>(node, &CompactSlot::c, &NodeSlot::c); }
    template <Form F = Form::Either>
    std::uint32_t D(std::size_t node) const { return Read<F>(node, &CompactSlot::d, &NodeSlot::d); }
    // The numbers, after the kind bytes.
    const double* Numbers() const
    {
        return reinterpret_cast<const double*>(m_bytes + ((m_nodeCount + std::size_t{7}) & ~std::size_t{7}));
    }
    const void* Parameters() const
    {
        return static_cast<const std::uint8_t*>(m_slots) +
               m_nodeCount * (m_compact ? sizeof(CompactSlot) : sizeof(NodeSlot));
    }
    std::uint32_t FirstLeaf(std::size_t index) const
    {
        return m_compact ? static_cast<const CompactParameter*>(Parameters())[index].firstLeaf
                         : static_cast<const Parameter*>(Parameters())[index].firstLeaf;
    }
    std::uint32_t NameAt(std::size_t index) const
    {
        return m_compact ? static_cast<const CompactParameter*>(Parameters())[index].nameAt
                         : static_cast<const Parameter*>(Parameters())[index].nameAt;
    }
    std::uint8_t Kind(std::size_t node) const { return m_bytes[node]; }
    const char* Names() const
    {
        return static_cast<const char*>(Parameters()) +
               (m_parameterCount + std::size_t{1}) * (m_compact ? sizeof(CompactParameter) : sizeof(Parameter));
    }
    std::size_t NameLength(std::size_t index) const
    {
        return NameAt(index + 1) - NameAt(index) - 1;
    }

    void ParseText(std::size_t length, PlaceBlock place, void* context);

    const char* m_text = nullptr;
    std::uint64_t m_generation = 0;
    // One block: the nodes' kind bytes, padding to 8 bytes, the numbers, the nodes, the parameters and one entry more, the names each followed
    // by a zero byte.
    // It is m_owned's, or placed and not freed here.
    std::uint8_t* m_bytes = nullptr;
    std::unique_ptr<std::uint8_t[]> m_owned;
    const void* m_slots = nullptr;  // in m_bytes
    std::uint32_t m_nodeCount = 0;
    std::uint32_t m_parameterCount = 0;
    bool m_incomplete = false;
    bool m_chainOfOperators = false;
    bool m_compact = false;
    // The block's size, kept by Clear so that a parse that fits needs no other; 0 when
    // none, or too large to count here.
    std::uint32_t m_blockSize = 0;
};

template <ParsedCondition::Form F>
NodeIndex ParsedCondition::GetRight(std::size_t node) const
{
    const std::uint8_t kind = Kind(node);
    if (!(kind & kOperatorBit) || !(kind & kHasRight)) {
        return kNoNode;
    }
    return (kind & kHasLeft) ? GetSubtreeEnd<F>(node + 1) : static_cast<NodeIndex>(node + 1);
}

inline TextSpan ParsedCondition::GetValue(std::size_t node) const
{
    switch (Kind(node)) {
    case 1: return {D(node), NameLength(C(node))};  // names that fold alike are alike long
    case 3: return GetStringValue(node);
    default: return {};
    }
}

// A parse read in the form it has, with the accessors the walks use.
template <ParsedCondition::Form F>
class NodesIn {
public:
    explicit NodesIn(const ParsedCondition& parsed) : m_parsed(parsed) {}

    std::size_t GetNodeCount() const { return m_parsed.GetNodeCount(); }
    bool IsChainOfOperators() const { return m_parsed.IsChainOfOperators(); }
    std::string_view TextOf(TextSpan span) const { return m_parsed.TextOf(span); }
    int GetType(std::size_t node) const { return m_parsed.GetType(node); }
    bool IsOperator(std::size_t node) const { return m_parsed.IsOperator(node); }
    ConditionOperator GetOperator(std::size_t node) const { return m_parsed.GetOperator(node); }
    bool HasOperands(std::size_t node) const { return m_parsed.HasOperands(node); }
    NodeIndex GetRight(std::size_t node) const { return m_parsed.GetRight<F>(node); }
    NodeIndex GetSubtreeEnd(std::size_t node) const { return m_parsed.GetSubtreeEnd<F>(node); }
    NodeIndex GetNodeParameter(std::size_t node) const { return m_parsed.GetNodeParameter<F>(node); }
    double GetNumber(std::size_t node) const { return m_parsed.GetNumber<F>(node); }
    TextSpan GetStringValue(std::size_t node) const { return m_parsed.GetStringValue<F>(node); }

private:
    const ParsedCondition& m_parsed;
};

}  // namespace kovra::detail

#endif
