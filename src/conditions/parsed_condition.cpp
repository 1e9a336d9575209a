#include "conditions/parsed_condition.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>

#include "conditions/split_finder.h"
#include "foundation/fold.h"
#include "foundation/trim.h"
#include "kovra/zo.h"
#include "platform/byte_hash.h"
#include "platform/number.h"

namespace kovra::detail {

namespace {

// Moves the ends of the part [begin, end) of text inwards past white space.
void TrimPart(const char* text, std::size_t& begin, std::size_t& end)
{
    const std::string_view kept = TrimmedWhiteSpace(std::string_view(text + begin, end - begin));
    begin = static_cast<std::size_t>(kept.data() - text);
    end = begin + kept.size();
}

}  // namespace

// Which parameter a name belongs to, A-Z folded, while a parse registers them: a plain
// look along the list for the few names conditions usually have, hashed slots
// (indices + 1, 0 free, open addressing) once there are more.
class ParsedCondition::NameIndex {
public:
    explicit NameIndex(const ParsedCondition& owner) : m_owner(owner) {}

    std::size_t Find(std::string_view name) const
    {
        const std::size_t count = m_owner.m_parameters.size();
        if (m_slots.empty()) {
            for (std::size_t i = 0; i < count; ++i) {
                if (CompareFolded(m_owner.GetParameterSpelling(i), name) == 0) {
                    return i;
                }
            }
            return kNoNode;
        }
        for (std::size_t slot = Hash(name) & Mask();; slot = (slot + 1) & Mask()) {
            const std::size_t entry = m_slots[slot];
            if (entry == 0) {
                return kNoNode;
            }
            if (CompareFolded(m_owner.GetParameterSpelling(entry - 1), name) == 0) {
                return entry - 1;
            }
        }
    }

    // Called after the parameter of that index was appended.
    void Added(std::size_t index)
    {
        const std::size_t count = index + 1;
        if (count <= kListedNames) {
            return;
        }
        if (count * 2 > m_slots.size()) {
            m_slots.assign(m_slots.empty() ? 64 : m_slots.size() * 2, 0);
            for (std::size_t i = 0; i < count; ++i) {
                Place(i);
            }
        } else {
            Place(index);
        }
    }

private:
    static constexpr std::size_t kListedNames = 8;

    static std::size_t Hash(std::string_view name)
    {
        return static_cast<std::size_t>(platform::SlotHash(platform::HashBytes(name, FoldByte)));
    }

    std::size_t Mask() const { return m_slots.size() - 1; }

    void Place(std::size_t index)
    {
        std::size_t slot = Hash(m_owner.GetParameterSpelling(index)) & Mask();
        while (m_slots[slot] != 0) {
            slot = (slot + 1) & Mask();
        }
        m_slots[slot] = index + 1;
    }

    const ParsedCondition& m_owner;
    std::vector<std::size_t> m_slots;
};

void ParsedCondition::Clear()
{
    m_text = nullptr;
    m_incomplete = false;
    m_nodes.clear();
    m_places.clear();
    m_parameters.clear();
    m_names.clear();
}

void ParsedCondition::Parse(const char* text)
{
    Clear();
    ++m_generation;
    m_text = text;
    if (!text) {
        return;
    }
    const std::size_t length = std::strlen(text);
    try {
        if (length < std::numeric_limits<std::uint32_t>::max() - 1) {
            ParseWith<std::uint32_t>(length);
        } else {
            ParseWith<std::uint64_t>(length);
        }
    } catch (...) {
        // Out of memory part-way: no half-made parse stays behind.
        Clear();
        m_incomplete = true;
        throw;
    }
}

template <typename Index>
void ParsedCondition::ParseWith(std::size_t length)
{
    SplitFinder<Index> finder(m_text, length);
    NameIndex names(*this);
    std::string scratch;  // a numeric operand, zero-terminated for the conversion

    // An operand text still to be parsed, and the operator node it belongs under. Each
    // split takes one operator occurrence and adds one entry, so the stack never holds
    // more than one entry per occurrence and one more; a parse has at most twice as
    // many nodes, and one more.
    struct Pending {
        std::size_t parent;
        bool isLeft;
        std::size_t begin;
        std::size_t end;
    };
    const std::size_t splits = finder.GetOperatorCount();
    Pending local[64];
    std::unique_ptr<Pending[]> heap;
    Pending* pending = local;
    if (splits + 1 > std::size(local)) {
        heap.reset(new Pending[splits + 1]);
        pending = heap.get();
    }
    if (splits >= (kNoNode - 1) / 2) {
        throw std::bad_alloc();  // more nodes than a node index can name
    }
    m_nodes.reserve(2 * splits + 1);
    m_places.reserve(2 * splits + 1);
    // Every parameter operand starts with "[", and there is at most one operand more
    // than splits.
    m_parameters.reserve(std::min<std::size_t>(
        splits + 1, static_cast<std::size_t>(std::count(m_text, m_text + length, '['))));
    std::size_t pendingCount = 0;
    pending[pendingCount++] = {kNoNode, false, 0, length};
    while (pendingCount > 0) {
        const Pending part = pending[--pendingCount];
        const std::size_t index = m_nodes.size();
        std::size_t s = part.begin;
        std::size_t e = part.end;
        const bool bracketed = finder.TrimBrackets(s, e);
        std::size_t at = 0;
        ConditionOperator op = ConditionOperator::And;
        if (finder.FindSplit(s, e, at, op)) {
            ConditionNode node;
            node.type = NODE_OPERATOR;
            node.op = op;
            node.bracketed = bracketed;
            m_nodes.push_back(node);
            m_places.push_back({at, OperatorLength(op)});
            // The left operand is parsed, and its parameters registered, before the right.
            pending[pendingCount++] = {index, false, at + OperatorLength(op), e};
            pending[pendingCount++] = {index, true, s, at};
        } else {
            AddOperand(part.begin, part.end, scratch, names);
        }
        if (m_nodes.size() > index && part.parent != kNoNode) {
            ConditionNode& parent = m_nodes[part.parent];
            (part.isLeft ? parent.left : parent.right) = static_cast<NodeIndex>(index);
        }
    }
    // Operands come after their operator, so they are done first.
    for (std::size_t i = m_nodes.size(); i-- > 0;) {
        ConditionNode& node = m_nodes[i];
        const std::size_t last = node.right != kNoNode ? node.right : node.left;
        node.subtreeEnd = last != kNoNode ? m_nodes[last].subtreeEnd : static_cast<NodeIndex>(i + 1);
    }
}

// The operand as passed, not bracket-stripped, is trimmed and classified as
// CzoConditionTreeNode::SetValue classifies a text.
void ParsedCondition::AddOperand(std::size_t begin, std::size_t end, std::string& scratch,
                                 NameIndex& names)
{
    TrimPart(m_text, begin, end);
    if (begin == end) {
        return;
    }
    const char* operand = m_text + begin;
    const std::size_t length = end - begin;
    const auto is = [&](const char* word) {
        return length == std::strlen(word) && std::memcmp(operand, word, length) == 0;
    };
    ConditionNode node;
    ConditionOperator op = ConditionOperator::And;
    if (is("BLANK") || is("\"\"")) {
        // In a condition the empty quoted string stands for the blank value too.
        node.type = NODE_BLANK;
    } else if (*operand == '"' || *operand == '[') {
        const char* close = static_cast<const char*>(
            std::memchr(operand + 1, *operand == '"' ? '"' : ']', length - 1));
        if (close) {  // unterminated: no kind applies
            std::size_t valueBegin = begin + 1;
            std::size_t valueEnd = static_cast<std::size_t>(close - m_text);
            TrimPart(m_text, valueBegin, valueEnd);
            node.value = {valueBegin, valueEnd - valueBegin};
            node.type = *operand == '"' ? NODE_STRING : NODE_PARAM;
        }
    } else if ((OperatorAt(m_text, begin, end, OPERATOR_LOGICAL, op) ||
                OperatorAt(m_text, begin, end, OPERATOR_COMPARISON, op)) &&
               OperatorLength(op) == length) {
        node.type = NODE_OPERATOR;
        node.op = op;
    } else {
        node.type = NODE_NUMERIC;
        scratch.assign(operand, length);
        node.number = platform::ParseDouble(scratch.c_str());
    }
    const std::size_t index = m_nodes.size();
    m_nodes.push_back(node);
    m_places.push_back({begin, length});
    if (node.type != NODE_PARAM) {
        return;
    }
    const std::string_view name = TextOf(node.value);
    std::size_t parameter = names.Find(name);
    if (parameter == kNoNode) {
        parameter = m_parameters.size();
        m_parameters.push_back({index, m_names.size()});
        m_names.append(name).push_back('\0');
        names.Added(parameter);
    }
    m_nodes[index].parameter = static_cast<NodeIndex>(parameter);
}

const char* ParsedCondition::GetParameterName(std::size_t index) const
{
    return index < m_parameters.size() ? m_names.c_str() + m_parameters[index].nameAt : nullptr;
}

std::size_t ParsedCondition::FindParameter(const char* name) const
{
    if (!name) {
        return kNoNode;
    }
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        if (CompareFolded(GetParameterSpelling(i), name) == 0) {
            return i;
        }
    }
    return kNoNode;
}

}  // namespace kovra::detail
