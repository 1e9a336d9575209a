/*
 * Keeps one process-wide table that turns object addresses into checked handles and back. Each
 * object occupies a slot, and a map from address and kind to slot number makes repeated
 * registration return the same handle. Slots also record who borrows from whom, so forgetting an
 * owner walks down and forgets everything borrowed from it. Freed slots are reused under a new
 * stamp, which is how old handles are told apart. The free functions at the end forward to the
 * table's public methods, which take the mutex; the private ones expect it to be held already. The
 * objects themselves are neither created nor destroyed here.
 */
#include "capi/handles.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kovra::capi {
namespace {

// A handle holds the slot number plus one in its low half and the slot's stamp in its
// high half. Stamps are never 0, so no handle is 0, and the insert position 1 that
// some calls take is no handle either.
constexpr unsigned kIndexBits = sizeof(Handle) * 4;
// With 64-bit handles each half has 32 bits: slot 0 with stamp 1 gives 0x100000001, and after one
// release and reuse the same slot gives 0x200000001.
constexpr Handle kIndexMask = (Handle{1} << kIndexBits) - 1;

// The links run both ways and must agree: if slot 5 is borrowed from slot 2, slot 5 has owner 3
// and slot 2 has 5 in borrowed. Attach and Detach keep them in step.
struct Slot {
    void* object = nullptr;
    std::uint32_t stamp = 1;
    bool live = false;
    Kind kind = Kind::TableFile;
    std::size_t owner = 0;                    // slot number plus one; 0: the caller's
    std::unordered_set<std::size_t> borrowed;  // slot numbers of handles borrowed from this one
};

// The kind is part of the key because an object and its first member can share an address and
// still need separate handles.
struct Key {
    const void* object;
    Kind kind;
    bool operator==(const Key& other) const { return object == other.object && kind == other.kind; }
};

struct KeyHash {
    std::size_t operator()(const Key& key) const
    {
        return std::hash<const void*>()(key.object) ^ static_cast<std::size_t>(key.kind);
    }
};

// Hosts may use different objects on different threads, so the table is guarded.
class HandleTable {
public:
    // For an object already known, the existing handle comes back and the owner argument is
    // ignored; changing the owner takes SetOwner.
    Handle Register(Kind kind, void* object, Handle owner)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Key key{object, kind};
        const auto known = m_byObject.find(key);
        if (known != m_byObject.end()) {
            return HandleOf(known->second);
        }
        const std::size_t index = TakeSlot();
        // Both the map entry and the link to the owner can run out of memory. The handler removes
        // whatever was entered and gives the slot back, so a failed call leaves no half-made
        // handle.
        try {
            m_byObject.emplace(key, index);
            Slot& slot = m_slots[index];
            slot.object = object;
            slot.kind = kind;
            slot.live = true;
            Attach(index, owner);
        } catch (...) {
            m_byObject.erase(key);
            Release(index);
            throw;
        }
        return HandleOf(index);
    }

    // The lock covers the table and ends on return, so the object must not be destroyed on another
    // thread while the caller uses the pointer.
    void* Lookup(Handle handle, Kind kind) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::size_t index = IndexOf(handle);
        return index != kNone && m_slots[index].kind == kind ? m_slots[index].object : nullptr;
    }

    Handle OwnerOf(Handle handle) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::size_t index = IndexOf(handle);
        if (index == kNone || !m_slots[index].owner) {
            return kNoHandle;
        }
        return HandleOf(m_slots[index].owner - 1);
    }

    // If Attach throws, the handle is left without an owner, as Detach has already run. Attaching
    // to kNoHandle allocates nothing.
    void SetOwner(Handle handle, Handle owner)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::size_t index = IndexOf(handle);
        if (index == kNone) {
            return;
        }
        Detach(index);
        Attach(index, owner);
    }

    void Forget(Kind kind, const void* object)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto known = m_byObject.find(Key{object, kind});
        if (known != m_byObject.end()) {
            ForgetSlot(known->second);
        }
    }

    void ForgetBorrowed(Handle owner)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::size_t index = IndexOf(owner);
        if (index != kNone) {
            ForgetBorrowedOf(index);
        }
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    Handle HandleOf(std::size_t index) const
    {
        return (static_cast<Handle>(m_slots[index].stamp) << kIndexBits) | static_cast<Handle>(index + 1);
    }

    // A number from 1 to the slot count maps to index number - 1. Range is checked before the slot
    // is read, then liveness and stamp, so a bad value ends in kNone.
    std::size_t IndexOf(Handle handle) const
    {
        const Handle number = handle & kIndexMask;
        if (number == 0 || number > m_slots.size()) {
            return kNone;
        }
        const std::size_t index = static_cast<std::size_t>(number - 1);
        const Slot& slot = m_slots[index];
        return slot.live && static_cast<Handle>(slot.stamp) == (handle >> kIndexBits) ? index : kNone;
    }

    std::size_t TakeSlot()
    {
        if (!m_free.empty()) {
            const std::size_t index = m_free.back();
            m_free.pop_back();
            return index;
        }
        // The free list always has room for each slot, so the push_back in Release needs no
        // allocation, even while an exception is being handled.
        m_free.reserve(m_slots.size() + 1);  // so that giving the slot back cannot fail
        m_slots.emplace_back();
        return m_slots.size() - 1;
    }

    void Release(std::size_t index)
    {
        Slot& slot = m_slots[index];
        slot.live = false;
        slot.object = nullptr;
        slot.owner = 0;
        slot.borrowed.clear();
        // The stamp stays within the handle's high half and never becomes 0.
        const Handle next = (static_cast<Handle>(slot.stamp) + 1) & kIndexMask;
        slot.stamp = next ? static_cast<std::uint32_t>(next) : 1;
        m_free.push_back(index);
    }

    // The insert is the step that can throw and comes first, so a failure leaves the owner field
    // untouched. An owner that is no longer live counts as none.
    void Attach(std::size_t index, Handle owner)
    {
        const std::size_t ownerIndex = owner == kNoHandle ? kNone : IndexOf(owner);
        if (ownerIndex == kNone) {
            m_slots[index].owner = 0;
            return;
        }
        m_slots[ownerIndex].borrowed.insert(index);
        m_slots[index].owner = ownerIndex + 1;
    }

    void Detach(std::size_t index)
    {
        if (m_slots[index].owner) {
            m_slots[m_slots[index].owner - 1].borrowed.erase(index);
            m_slots[index].owner = 0;
        }
    }

    // Owners are at most four deep (registry, component, rule, condition), so the
    // recursion stays shallow.
    void ForgetSlot(std::size_t index)
    {
        // Children go first, while this slot is still live. The map entry must be erased before
        // Release, which clears the object pointer the key is built from.
        ForgetBorrowedOf(index);
        Detach(index);
        m_byObject.erase(Key{m_slots[index].object, m_slots[index].kind});
        Release(index);
    }

    void ForgetBorrowedOf(std::size_t index)
    {
        std::unordered_set<std::size_t> borrowed;
        // The set is swapped out because forgetting a child changes these sets, which must not
        // happen to the one being iterated. Zeroing the child's owner lets Detach skip its lookup
        // here.
        borrowed.swap(m_slots[index].borrowed);
        for (const std::size_t child : borrowed) {
            m_slots[child].owner = 0;
            ForgetSlot(child);
        }
    }

    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots;
    std::vector<std::size_t> m_free;
    std::unordered_map<Key, std::size_t, KeyHash> m_byObject;
};

HandleTable& Table()
{
    // Built on first use; the language guarantees a single initialisation even when several
    // threads arrive together.
    static HandleTable table;
    return table;
}

}  // namespace

Handle Register(Kind kind, void* object, Handle owner)
{
    return Table().Register(kind, object, owner);
}

void* Lookup(Handle handle, Kind kind)
{
    return Table().Lookup(handle, kind);
}

Handle OwnerOf(Handle handle)
{
    return Table().OwnerOf(handle);
}

void SetOwner(Handle handle, Handle owner)
{
    Table().SetOwner(handle, owner);
}

void Forget(Kind kind, const void* object)
{
    Table().Forget(kind, object);
}

void ForgetBorrowed(Handle owner)
{
    Table().ForgetBorrowed(owner);
}

}  // namespace kovra::capi
