#ifndef KOVRA_FOUNDATION_HANDLE_TREE_H
#define KOVRA_FOUNDATION_HANDLE_TREE_H

// The ordered tree that holds the library's lists and trees, addressed by handles.
//
// Nodes live in one slot vector. A handle packs the slot index with a stamp drawn from
// a process-wide counter when the node was created, so checking a handle is O(1) and a
// handle that is stale or belongs to another container is recognised and treated as 0.
// Each sibling list knows its last node, so appending is O(1); freeing and walking use
// the parent links instead of recursion, so no depth can overflow the stack.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace kovra::detail {

using NodeHandle = std::uint64_t;
inline constexpr NodeHandle kTreeLast = 0;
inline constexpr NodeHandle kTreeFirst = 1;

// Never 0, so every handle is at least 2^32 and never collides with 0 or 1.
std::uint32_t NextHandleStamp();

// The first of count stamps in a row drawn at once, for a container about to make that
// many nodes; 0 when the counter would pass 0 within them (then none is drawn).
std::uint32_t TakeHandleStamps(std::uint32_t count);

template <typename T>
class CHandleTree {
public:
    CHandleTree() = default;
    ~CHandleTree() { DeleteAll(); }
    CHandleTree(const CHandleTree&) = delete;
    CHandleTree& operator=(const CHandleTree&) = delete;

    // The new node's handle; 0 when the parent or the sibling is not valid here, or
    // when the sibling is not a child of that parent (nothing is allocated then).
    NodeHandle Insert(T payload, NodeHandle parent, NodeHandle position)
    {
        Index parentIndex = kNone;
        if (parent != 0 && (parentIndex = Resolve(parent)) == kNone) {
            return 0;
        }
        Index after = kNone;
        if (position != kTreeLast && position != kTreeFirst) {
            after = Resolve(position);
            if (after == kNone || m_slots[after].parent != parentIndex) {
                return 0;
            }
        }
        if (m_freeHead == kNone && m_slots.size() >= kNone) {
            return 0;
        }

        const Index node = Allocate(std::move(payload));
        Slot& s = m_slots[node];
        s.parent = parentIndex;
        Index& first = parentIndex == kNone ? m_head : m_slots[parentIndex].firstChild;
        Index& last = parentIndex == kNone ? m_tail : m_slots[parentIndex].lastChild;
        if (position == kTreeFirst) {
            after = kNone;
        } else if (position == kTreeLast) {
            after = last;
        }
        s.prev = after;
        s.next = after == kNone ? first : m_slots[after].next;
        if (s.prev == kNone) {
            first = node;
        } else {
            m_slots[s.prev].next = node;
        }
        if (s.next == kNone) {
            last = node;
        } else {
            m_slots[s.next].prev = node;
        }
        return HandleOf(node);
    }

    // Unlinks the node and frees it with its subtree, children before parents.
    void Delete(NodeHandle handle)
    {
        const Index node = Resolve(handle);
        if (node == kNone) {
            return;
        }
        Unlink(node);
        FreeSubtree(node);
    }

    // Frees every node; the tree can be filled again.
    void DeleteAll()
    {
        // Payloads that need no destructor go with the slots, without a walk.
        while (!std::is_trivially_destructible_v<T> && m_head != kNone) {
            const Index node = m_head;
            m_head = m_slots[node].next;
            FreeSubtree(node);
        }
        std::vector<Slot>().swap(m_slots);
        m_head = m_tail = m_freeHead = kNone;
        m_liveCount = 0;
    }

    NodeHandle GetRoot() const { return HandleOf(m_head); }
    NodeHandle GetParent(NodeHandle h) const { return Link(h, &Slot::parent); }
    NodeHandle GetFirstChild(NodeHandle h) const { return Link(h, &Slot::firstChild); }
    NodeHandle GetLastChild(NodeHandle h) const { return Link(h, &Slot::lastChild); }
    NodeHandle GetNextSibling(NodeHandle h) const { return Link(h, &Slot::next); }
    NodeHandle GetPrevSibling(NodeHandle h) const { return Link(h, &Slot::prev); }

    // A copy of the payload; a default-constructed payload for an invalid handle.
    T GetNodeItem(NodeHandle h) const
    {
        const T* item = FindItem(h);
        return item ? *item : T();
    }

    // Replaces the payload by assignment; an invalid handle does nothing.
    void SetNodeItem(NodeHandle h, T payload)
    {
        if (T* item = FindItem(h)) {
            *item = std::move(payload);
        }
    }

    // The stored payload without a copy; null for an invalid handle. Valid until the
    // next Insert (which may move the storage) or until the node is freed.
    T* FindItem(NodeHandle h)
    {
        const Index node = Resolve(h);
        return node == kNone ? nullptr : &*m_slots[node].payload;
    }
    const T* FindItem(NodeHandle h) const
    {
        const Index node = Resolve(h);
        return node == kNone ? nullptr : &*m_slots[node].payload;
    }

    // Whether the handle names a live node of this tree.
    bool Contains(NodeHandle h) const { return Resolve(h) != kNone; }

    // Number of live nodes.
    std::size_t Size() const { return m_liveCount; }

    // Makes room for that many nodes in all, so that a tree built from a known count of
    // items is not moved while it grows. A request beyond what handles can name is cut.
    void Reserve(std::size_t nodes) { m_slots.reserve(std::min<std::size_t>(nodes, kNone)); }

    // Draws stamps for that many nodes to come at once, rather than one shared counter
    // step per node, for a tree built from a known count of items. Stamps left unused
    // when fewer nodes come are never handed out.
    void ReserveStamps(std::size_t nodes)
    {
        const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(nodes, kNone));
        if (count > m_stampsLeft) {
            const std::uint32_t first = TakeHandleStamps(count);
            m_nextStamp = first;
            m_stampsLeft = first == 0 ? 0 : count;
        }
    }

    // Re-links the top level in the given order. False, and nothing changes, unless the
    // handles are exactly the top-level nodes, each once.
    bool ReorderTopLevel(const std::vector<NodeHandle>& order)
    {
        if (order.empty()) {
            return false;
        }
        std::vector<Index> nodes;
        nodes.reserve(order.size());
        std::vector<bool> seen(m_slots.size(), false);
        for (NodeHandle h : order) {
            const Index node = Resolve(h);
            if (node == kNone || m_slots[node].parent != kNone || seen[node]) {
                return false;
            }
            seen[node] = true;
            nodes.push_back(node);
        }
        std::size_t topCount = 0;
        for (Index n = m_head; n != kNone; n = m_slots[n].next) {
            ++topCount;
        }
        if (topCount != nodes.size()) {
            return false;
        }
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            m_slots[nodes[i]].prev = i == 0 ? kNone : nodes[i - 1];
            m_slots[nodes[i]].next = i + 1 == nodes.size() ? kNone : nodes[i + 1];
        }
        m_head = nodes.front();
        m_tail = nodes.back();
        return true;
    }

private:
    using Index = std::uint32_t;
    static constexpr Index kNone = 0xFFFFFFFFu;

    struct Slot {
        Index parent = kNone;
        Index next = kNone;  // also links the free list
        Index prev = kNone;
        Index firstChild = kNone;
        Index lastChild = kNone;
        std::uint32_t stamp = 0;  // 0 while the slot is free
        std::optional<T> payload;  // empty while the slot is free
    };

    Index Resolve(NodeHandle h) const
    {
        const auto index = static_cast<Index>(h & 0xFFFFFFFFu);
        const auto stamp = static_cast<std::uint32_t>(h >> 32);
        if (stamp == 0 || index >= m_slots.size() || m_slots[index].stamp != stamp) {
            return kNone;
        }
        return index;
    }

    NodeHandle HandleOf(Index node) const
    {
        if (node == kNone) {
            return 0;
        }
        return (static_cast<NodeHandle>(m_slots[node].stamp) << 32) | node;
    }

    NodeHandle Link(NodeHandle h, Index Slot::*field) const
    {
        const Index node = Resolve(h);
        return node == kNone ? 0 : HandleOf(m_slots[node].*field);
    }

    Index Allocate(T&& payload)
    {
        Index node;
        if (m_freeHead != kNone) {
            node = m_freeHead;
        } else {
            node = static_cast<Index>(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& s = m_slots[node];
        s.payload.emplace(std::move(payload));
        if (node == m_freeHead) {
            m_freeHead = s.next;
        }
        s.parent = s.next = s.prev = s.firstChild = s.lastChild = kNone;
        if (m_stampsLeft > 0) {
            s.stamp = m_nextStamp++;
            --m_stampsLeft;
        } else {
            s.stamp = NextHandleStamp();
        }
        ++m_liveCount;
        return node;
    }

    void Unlink(Index node)
    {
        Slot& s = m_slots[node];
        Index& first = s.parent == kNone ? m_head : m_slots[s.parent].firstChild;
        Index& last = s.parent == kNone ? m_tail : m_slots[s.parent].lastChild;
        if (s.prev == kNone) {
            first = s.next;
        } else {
            m_slots[s.prev].next = s.next;
        }
        if (s.next == kNone) {
            last = s.prev;
        } else {
            m_slots[s.next].prev = s.prev;
        }
    }

    // Post-order walk along the links: no recursion, no stack of our own.
    void FreeSubtree(Index root)
    {
        Index node = root;
        for (;;) {
            while (m_slots[node].firstChild != kNone) {
                node = m_slots[node].firstChild;
            }
            for (;;) {
                const Index next = m_slots[node].next;
                const Index parent = m_slots[node].parent;
                const bool done = node == root;
                Release(node);
                if (done) {
                    return;
                }
                if (next != kNone) {
                    node = next;
                    break;
                }
                node = parent;
            }
        }
    }

    // Destroys the payload itself (not a default assigned over it), so a value payload's
    // destructor runs here, in FreeSubtree's order.
    void Release(Index node)
    {
        Slot& s = m_slots[node];
        s.payload.reset();
        s.stamp = 0;
        s.parent = s.prev = s.firstChild = s.lastChild = kNone;
        s.next = m_freeHead;
        m_freeHead = node;
        --m_liveCount;
    }

    std::vector<Slot> m_slots;
    Index m_head = kNone;
    Index m_tail = kNone;
    Index m_freeHead = kNone;
    std::size_t m_liveCount = 0;
    std::uint32_t m_nextStamp = 0;   // stamps drawn by ReserveStamps, not yet used
    std::uint32_t m_stampsLeft = 0;
};

}  // namespace kovra::detail

#endif
