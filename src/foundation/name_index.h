#ifndef KOVRA_FOUNDATION_NAME_INDEX_H
#define KOVRA_FOUNDATION_NAME_INDEX_H

// Finds the first member of an ordered list by name (A-Z folded) in O(1) on average.
//
// Members can be renamed behind the list's back (a table or component through its own
// SetName), which may even give two members the same name. A renamed member calls
// Invalidate on the index that watches it, and the next lookup rebuilds the index from
// the list, so lookups always give the first member in list order. Owners call Add for
// a member they add and Remove for one about to leave; any other change to the list
// (clearing it, say) calls Invalidate, or the index could keep a dangling pointer.

#include <string>
#include <unordered_map>

#include "foundation/fold.h"

namespace kovra::detail {

// What a member holds to report its renames.
class NameWatcher {
public:
    void Invalidate() { m_valid = false; }

protected:
    mutable bool m_valid = false;
};

template <typename T>
class FoldedNameIndex : public NameWatcher {
public:
    // Records a member under its name, unless an earlier member holds that name. Only
    // for members added at the end of the list, or with a name no other member has.
    // When memory runs out the index is rebuilt at the next lookup instead.
    void Add(const char* name, T* member) noexcept
    {
        try {
            if (m_valid && name && !m_first.emplace(FoldedKey(name), member).second) {
                m_duplicates = true;
            }
        } catch (...) {
            m_valid = false;
        }
    }

    // Forgets a member that is about to leave the list, so that members can leave one
    // by one without a rebuild each. Only when a later member shares its name is the
    // index rebuilt, as that member takes the name over.
    void Remove(const T* member) noexcept
    {
        const char* name = member->GetName();
        if (!m_valid || !name) {
            return;
        }
        try {
            const auto found = m_first.find(FoldedKey(name));
            if (found == m_first.end() || found->second != member) {
                return;
            }
            if (m_duplicates) {
                m_valid = false;
            } else {
                m_first.erase(found);
            }
        } catch (...) {
            m_valid = false;  // rebuilt from the list at the next lookup
        }
    }

    // The first member of the list (in order) named name; null for null or no match.
    // Members are T*-like values with GetName().
    template <typename List>
    T* Find(const char* name, const List& members) const
    {
        if (!name) {
            return nullptr;
        }
        if (!m_valid) {
            m_first.clear();
            m_duplicates = false;
            for (const auto& member : members) {
                const char* memberName = member->GetName();
                if (memberName && !m_first.emplace(FoldedKey(memberName), &*member).second) {
                    m_duplicates = true;
                }
            }
            m_valid = true;
        }
        const auto found = m_first.find(FoldedKey(name));
        return found == m_first.end() ? nullptr : found->second;
    }

private:
    mutable std::unordered_map<std::string, T*> m_first;
    // Some member is named like an earlier one and missing from m_first.
    mutable bool m_duplicates = false;
};

}  // namespace kovra::detail

#endif
