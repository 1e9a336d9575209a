#ifndef KOVRA_FOUNDATION_NAME_INDEX_H
#define KOVRA_FOUNDATION_NAME_INDEX_H

// Finds the first member of an ordered list by name (A-Z folded) in O(1) on average.
//
// Members can be renamed behind the list's back (a table or component through its own
// SetName), which may even give two members the same name. A renamed member calls
// Invalidate on the index that watches it, and the next lookup rebuilds the index from
// the list, so lookups always give the first member in list order.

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
    void Add(const char* name, T* member)
    {
        if (m_valid && name) {
            m_first.emplace(FoldedKey(name), member);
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
            for (const auto& member : members) {
                if (const char* memberName = member->GetName()) {
                    m_first.emplace(FoldedKey(memberName), &*member);
                }
            }
            m_valid = true;
        }
        const auto found = m_first.find(FoldedKey(name));
        return found == m_first.end() ? nullptr : found->second;
    }

private:
    mutable std::unordered_map<std::string, T*> m_first;
};

}  // namespace kovra::detail

#endif
