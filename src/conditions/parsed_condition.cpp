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

constexpr std::size_t RoundUp8(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

// Memory for a parse under construction: a short condition's on the stack.
class WorkArea {
public:
    explicit WorkArea(std::size_t bytes)
    {
        if (bytes > sizeof m_local) {
            m_heap.reset(new std::uint64_t[(bytes + 7) / 8]);
        }
    }
    void* Get() { return m_heap ? static_cast<void*>(m_heap.get()) : static_cast<void*>(m_local); }

private:
    std::uint64_t m_local[256];
    std::unique_ptr<std::uint64_t[]> m_heap;
};

}  // namespace

// The parse as it is made, in arrays sized for the most that the text's operators
// allow; the end of ParseText copies it into the one block of its exact size.
class ParsedCondition::Builder {
public:
    // A parameter's first leaf and the length of its name.
    struct Found {
        std::uint32_t firstLeaf;
        std::uint32_t length;
    };

    Builder(const char* text, std::size_t maxNodes, std::size_t maxParameters, std::uint8_t* kinds,
            NodeSlot* slots, Found* parameters)
        : m_text(text), m_maxNodes(maxNodes), m_maxParameters(maxParameters), m_kinds(kinds),
          m_slots(slots), m_parameters(parameters)
    {
    }

    std::size_t NodeCount() const { return m_nodeCount; }
    std::size_t ParameterCount() const { return m_parameterCount; }
    std::string_view Spelling(std::size_t parameter) const
    {
        return {m_text + m_slots[m_parameters[parameter].firstLeaf].d, m_parameters[parameter].length};
    }

    void AddOperator(ConditionOperator op, bool bracketed, std::size_t at)
    {
        const std::size_t node = Add(static_cast<std::uint8_t>(kOperatorBit | static_cast<std::uint8_t>(op) |
                                                               (bracketed ? kBracketed : 0)));
        m_slots[node] = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(node + 1), 0, 0};
    }
    void SetOperand(std::size_t parent, bool isLeft) { m_kinds[parent] |= isLeft ? kHasLeft : kHasRight; }
    void SetSubtreeEnd(std::size_t node, std::size_t end) { m_slots[node].b = static_cast<std::uint32_t>(end); }

    // The operand as passed, not bracket-stripped, is trimmed and classified as
    // CzoConditionTreeNode::SetValue classifies a text.
    void AddOperand(std::size_t begin, std::size_t end, NameIndex& names);

private:
    std::size_t Add(std::uint8_t kind)
    {
        if (m_nodeCount == m_maxNodes) {
            throw std::bad_alloc();  // cannot happen: the bound counts every split
        }
        m_kinds[m_nodeCount] = kind;
        return m_nodeCount++;
    }

    const char* m_text;
    std::size_t m_maxNodes;
    std::size_t m_maxParameters;
    std::uint8_t* m_kinds;
    NodeSlot* m_slots;
    Found* m_parameters;
    std::size_t m_nodeCount = 0;
    std::size_t m_parameterCount = 0;
    std::string m_number;  // a numeric operand, zero-terminated for the conversion

    friend class ParsedCondition;
};

// Which parameter a name belongs to, A-Z folded, while a parse registers them: a plain
// look along the list for the few names conditions usually have, hashed slots
// (indices + 1, 0 free, open addressing) once there are more.
class ParsedCondition::NameIndex {
public:
    explicit NameIndex(const Builder& owner) : m_owner(owner) {}

    std::size_t Find(std::string_view name) const
    {
        const std::size_t count = m_owner.ParameterCount();
        if (m_slots.empty()) {
            for (std::size_t i = 0; i < count; ++i) {
                if (CompareFolded(m_owner.Spelling(i), name) == 0) {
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
            if (CompareFolded(m_owner.Spelling(entry - 1), name) == 0) {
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
        std::size_t slot = Hash(m_owner.Spelling(index)) & Mask();
        while (m_slots[slot] != 0) {
            slot = (slot + 1) & Mask();
        }
        m_slots[slot] = index + 1;
    }

    const Builder& m_owner;
    std::vector<std::size_t> m_slots;
};

void ParsedCondition::Builder::AddOperand(std::size_t begin, std::size_t end, NameIndex& names)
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
    NodeSlot slot{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(length), 0, 0};
    std::uint8_t kind = 0;
    ConditionOperator op = ConditionOperator::And;
    if (is("BLANK") || is("\"\"")) {
        // In a condition the empty quoted string stands for the blank value too.
        kind = 4;
    } else if (*operand == '"' || *operand == '[') {
        const char* close = static_cast<const char*>(
            std::memchr(operand + 1, *operand == '"' ? '"' : ']', length - 1));
        if (close) {  // unterminated: no kind applies
            std::size_t valueBegin = begin + 1;
            std::size_t valueEnd = static_cast<std::size_t>(close - m_text);
            TrimPart(m_text, valueBegin, valueEnd);
            if (*operand == '"') {
                kind = 3;
                slot.c = static_cast<std::uint32_t>(valueBegin);
                slot.d = static_cast<std::uint32_t>(valueEnd - valueBegin);
            } else {
                kind = 1;
                slot.d = static_cast<std::uint32_t>(valueBegin);
                const std::string_view name(m_text + valueBegin, valueEnd - valueBegin);
                std::size_t parameter = names.Find(name);
                if (parameter == kNoNode) {
                    if (m_parameterCount == m_maxParameters) {
                        throw std::bad_alloc();  // cannot happen: every name follows a "["
                    }
                    parameter = m_parameterCount;
                    m_parameters[m_parameterCount++] = {static_cast<std::uint32_t>(m_nodeCount),
                                                        static_cast<std::uint32_t>(name.size())};
                    m_slots[m_nodeCount].d = slot.d;  // the name's spelling, for the index
                    names.Added(parameter);
                }
                slot.c = static_cast<std::uint32_t>(parameter);
            }
        }
    } else if ((OperatorAt(m_text, begin, end, OPERATOR_LOGICAL, op) ||
                OperatorAt(m_text, begin, end, OPERATOR_COMPARISON, op)) &&
               OperatorLength(op) == length) {
        // An operator without operands; its subtree is itself.
        kind = static_cast<std::uint8_t>(kOperatorBit | static_cast<std::uint8_t>(op));
        slot.b = static_cast<std::uint32_t>(m_nodeCount + 1);
    } else {
        kind = 2;
        m_number.assign(operand, length);
        const double number = platform::ParseDouble(m_number.c_str());
        std::memcpy(&slot.c, &number, sizeof number);
    }
    const std::size_t node = Add(kind);
    m_slots[node] = slot;
}

void ParsedCondition::Clear()
{
    m_text = nullptr;
    m_incomplete = false;
    m_slots = nullptr;
    m_compact = false;
    m_nodeCount = 0;
    m_parameterCount = 0;
    m_chainOfOperators = false;
}

void ParsedCondition::Parse(const char* text, PlaceBlock place, void* context)
{
    Clear();
    ++m_generation;
    m_text = text;
    if (!text) {
        return;
    }
    const std::size_t length = std::strlen(text);
    try {
        // Places are 32 bits, and the finder needs one position past the end.
        if (length >= std::numeric_limits<std::uint32_t>::max() - 1) {
            throw std::bad_alloc();
        }
        ParseText(length, place, context);
    } catch (...) {
        // Out of memory part-way: no half-made parse stays behind.
        Clear();
        m_incomplete = true;
        throw;
    }
}

void ParsedCondition::ParseText(std::size_t length, PlaceBlock place, void* context)
{
    SplitFinder<std::uint32_t> finder(m_text, length);

    // An operand text still to be parsed, and the operator node it belongs under. Each
    // split takes one operator occurrence and adds one entry, so the stack never holds
    // more than one entry per occurrence and one more; a parse has at most twice as
    // many nodes, and one more.
    struct Pending {
        std::uint32_t parent;
        bool isLeft;
        std::uint32_t begin;
        std::uint32_t end;
    };
    const std::size_t splits = finder.GetOperatorCount();
    if (splits >= (kNoNode - 1) / 2) {
        throw std::bad_alloc();  // more nodes than a node index can name
    }
    const std::size_t maxNodes = 2 * splits + 1;
    // Every parameter operand starts with "[", and there is at most one operand more
    // than splits.
    const std::size_t maxParameters = std::min<std::size_t>(
        splits + 1, static_cast<std::size_t>(std::count(m_text, m_text + length, '[')));
    const std::size_t slotsAt = RoundUp8(maxNodes);
    const std::size_t parametersAt = slotsAt + maxNodes * sizeof(NodeSlot);
    const std::size_t pendingAt = RoundUp8(parametersAt + maxParameters * sizeof(Builder::Found));
    WorkArea work(pendingAt + (splits + 1) * sizeof(Pending));
    std::uint8_t* area = static_cast<std::uint8_t*>(work.Get());
    Builder built(m_text, maxNodes, maxParameters, area, reinterpret_cast<NodeSlot*>(area + slotsAt),
                  reinterpret_cast<Builder::Found*>(area + parametersAt));
    Pending* pending = reinterpret_cast<Pending*>(area + pendingAt);
    NameIndex names(built);

    std::size_t pendingCount = 0;
    pending[pendingCount++] = {kNoNode, false, 0, static_cast<std::uint32_t>(length)};
    while (pendingCount > 0) {
        const Pending part = pending[--pendingCount];
        const std::size_t index = built.NodeCount();
        std::size_t s = part.begin;
        std::size_t e = part.end;
        const bool bracketed = finder.TrimBrackets(s, e);
        std::size_t at = 0;
        ConditionOperator op = ConditionOperator::And;
        if (finder.FindSplit(s, e, at, op)) {
            built.AddOperator(op, bracketed, at);
            // The left operand is parsed, and its parameters registered, before the right.
            const auto node = static_cast<std::uint32_t>(index);
            pending[pendingCount++] = {node, false, static_cast<std::uint32_t>(at + OperatorLength(op)),
                                       static_cast<std::uint32_t>(e)};
            pending[pendingCount++] = {node, true, static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(at)};
        } else {
            built.AddOperand(part.begin, part.end, names);
        }
        if (built.NodeCount() > index && part.parent != kNoNode) {
            built.SetOperand(part.parent, part.isLeft);
        }
    }
    // Operands come after their operator, so they are done first; an operand's
    // subtree ends right after it.
    const std::size_t count = built.NodeCount();
    for (std::size_t i = count; i-- > 0;) {
        const std::uint8_t kind = built.m_kinds[i];
        if (!(kind & kOperatorBit) || !(kind & (kHasLeft | kHasRight))) {
            continue;
        }
        std::size_t end = i + 1;
        if (kind & kHasLeft) {
            const std::size_t left = i + 1;
            end = (built.m_kinds[left] & kOperatorBit) ? built.m_slots[left].b : left + 1;
        }
        if (kind & kHasRight) {
            const std::size_t right = end;
            end = (built.m_kinds[right] & kOperatorBit) ? built.m_slots[right].b : right + 1;
        }
        built.SetSubtreeEnd(i, end);
    }

    // The one block of the exact size; the parameters end with one more entry, where
    // the names end.
    if (count == 0) {
        return;
    }
    const std::size_t parameterCount = built.ParameterCount();
    std::size_t nameBytes = 0;
    for (std::size_t p = 0; p < parameterCount; ++p) {
        nameBytes += built.m_parameters[p].length + 1;
    }
    // Every field of the compact form is a position in the text, a node index or a
    // count of numbers, all below 64 Ki then.
    const bool compact = length <= 0xFFFF && count <= 0xFFFF;
    std::size_t numberCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        numberCount += built.m_kinds[i] == 2;
    }
    const std::size_t numbersAt = RoundUp8(count);
    const std::size_t finalSlotsAt = numbersAt + numberCount * sizeof(double);
    const std::size_t finalParametersAt =
        finalSlotsAt + count * (compact ? sizeof(CompactSlot) : sizeof(NodeSlot));
    const std::size_t namesAt =
        finalParametersAt + (parameterCount + 1) * (compact ? sizeof(CompactParameter) : sizeof(Parameter));
    const std::size_t blockSize = namesAt + nameBytes;
    if (blockSize > m_blockSize) {
        m_owned.reset();  // freed first: the old parse is gone anyway
        m_bytes = nullptr;
        m_blockSize = 0;
        if (place) {
            m_bytes = place(context, blockSize);
        } else {
            m_owned.reset(new std::uint8_t[blockSize]);
            m_bytes = m_owned.get();
        }
        m_blockSize = blockSize <= std::numeric_limits<std::uint32_t>::max()
                          ? static_cast<std::uint32_t>(blockSize)
                          : 0;
    }
    std::uint8_t* block = m_bytes;
    std::memcpy(block, built.m_kinds, count);
    std::memset(block + count, 0, numbersAt - count);
    auto* numbers = reinterpret_cast<double*>(block + numbersAt);
    std::size_t number = 0;
    for (std::size_t i = 0; i < count; ++i) {
        NodeSlot slot = built.m_slots[i];
        if (built.m_kinds[i] == 2) {
            std::memcpy(&numbers[number], &slot.c, sizeof(double));
            slot.c = static_cast<std::uint32_t>(number++);
            slot.d = 0;
        }
        if (compact) {
            reinterpret_cast<CompactSlot*>(block + finalSlotsAt)[i] = {
                static_cast<std::uint16_t>(slot.a), static_cast<std::uint16_t>(slot.b),
                static_cast<std::uint16_t>(slot.c), static_cast<std::uint16_t>(slot.d)};
        } else {
            reinterpret_cast<NodeSlot*>(block + finalSlotsAt)[i] = slot;
        }
    }
    // Every name with its zero byte takes no more than its "[" and "]" in the text, so
    // the names' offsets fit the compact form too.
    const auto setParameter = [&](std::size_t p, std::uint32_t firstLeaf, std::uint32_t nameAt) {
        if (compact) {
            reinterpret_cast<CompactParameter*>(block + finalParametersAt)[p] = {
                static_cast<std::uint16_t>(firstLeaf), static_cast<std::uint16_t>(nameAt)};
        } else {
            reinterpret_cast<Parameter*>(block + finalParametersAt)[p] = {firstLeaf, nameAt};
        }
    };
    char* spellings = reinterpret_cast<char*>(block + namesAt);
    std::uint32_t nameAt = 0;
    for (std::size_t p = 0; p < parameterCount; ++p) {
        const std::string_view spelling = built.Spelling(p);
        setParameter(p, built.m_parameters[p].firstLeaf, nameAt);
        std::memcpy(spellings + nameAt, spelling.data(), spelling.size());
        spellings[nameAt + spelling.size()] = '\0';
        nameAt += static_cast<std::uint32_t>(spelling.size() + 1);
    }
    setParameter(parameterCount, kNoNode, nameAt);
    m_slots = block + finalSlotsAt;
    m_compact = compact;
    m_nodeCount = static_cast<std::uint32_t>(count);
    m_parameterCount = static_cast<std::uint32_t>(parameterCount);
    m_chainOfOperators = true;
    for (std::size_t i = 0; i < count;) {
        if (!IsOperator(i)) {
            m_chainOfOperators = false;
            break;
        }
        i = HasOperands(i) && GetOperator(i) == ConditionOperator::And ? i + 1 : GetSubtreeEnd(i);
    }
}

ConditionNode ParsedCondition::GetNode(std::size_t node) const
{
    ConditionNode read;
    read.type = static_cast<std::uint8_t>(GetType(node));
    if (IsOperator(node)) {
        read.op = GetOperator(node);
        read.bracketed = (Kind(node) & kBracketed) != 0;
        read.left = GetLeft(node);
        read.right = GetRight(node);
    } else if (read.type == NODE_PARAM) {
        read.parameter = GetNodeParameter(node);
    } else if (read.type == NODE_NUMERIC) {
        read.number = GetNumber(node);
    }
    read.subtreeEnd = GetSubtreeEnd(node);
    read.value = GetValue(node);
    return read;
}

TextSpan ParsedCondition::GetPlace(std::size_t node) const
{
    if (IsOperator(node)) {
        return {A(node), OperatorLength(GetOperator(node))};
    }
    return {A(node), B(node)};
}

const char* ParsedCondition::GetParameterName(std::size_t index) const
{
    return index < m_parameterCount ? Names() + NameAt(index) : nullptr;
}

std::size_t ParsedCondition::FindParameter(const char* name) const
{
    if (!name) {
        return kNoNode;
    }
    for (std::size_t i = 0; i < m_parameterCount; ++i) {
        if (CompareFolded(GetParameterSpelling(i), name) == 0) {
            return i;
        }
    }
    return kNoNode;
}

}  // namespace kovra::detail
