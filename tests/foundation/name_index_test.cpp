/*
 * Checks that FoldedNameIndex finds list members by name regardless of letter case, prefers the
 * earliest of equal names, and keeps up with additions and renames. NamedList owns the members and
 * registers additions with Add, while a renamed Member calls Invalidate through the watcher
 * pointer it was given.
 */
#include "foundation/name_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kovra::detail {
namespace {

// A member that, like a table or a component, reports its renames to the index.
class Member {
public:
    Member(const char* name, NameWatcher* watcher)
        : m_name(name ? name : ""), m_null(name == nullptr), m_watcher(watcher)
    {
    }
    const char* GetName() const { return m_null ? nullptr : m_name.c_str(); }
    // Invalidate comes last, so GetName already returns the new name when the watcher is told.
    void SetName(const char* name)
    {
        m_null = name == nullptr;
        m_name = name ? name : "";
        m_watcher->Invalidate();
    }

private:
    std::string m_name;
    bool m_null = false;
    NameWatcher* m_watcher;
};

struct NamedList {
    // Members point back to this index, so a NamedList must stay in place once something has been
    // appended.
    FoldedNameIndex<Member> index;
    // Held through unique_ptr so that growing the vector does not move a Member whose raw pointer
    // was passed to Add.
    std::vector<std::unique_ptr<Member>> members;

    Member* Append(const char* name)
    {
        members.push_back(std::make_unique<Member>(name, &index));
        index.Add(name, members.back().get());
        return members.back().get();
    }
    Member* Find(const char* name) const { return index.Find(name, members); }
};

TEST(NameIndex, FindsTheFirstMemberByFoldedName)
{
    NamedList list;
    Member* pipe = list.Append("Pipe");
    Member* valve = list.Append("VALVE");
    list.Append("pipe");
    list.Append(nullptr);
    EXPECT_EQ(list.Find("PIPE"), pipe);
    EXPECT_EQ(list.Find("valve"), valve);
    Member* late = list.Append("Tank");  // added while the index is built
    EXPECT_EQ(list.Find("tank"), late);
    list.Append("TANK");
    EXPECT_EQ(list.Find("tank"), late);
    EXPECT_EQ(list.Find("pump"), nullptr);
    // No match, although the list holds a member whose name is null.
    EXPECT_EQ(list.Find(nullptr), nullptr);
    EXPECT_EQ(list.Find(""), nullptr);
}

TEST(NameIndex, FollowsRenames)
{
    NamedList list;
    Member* first = list.Append("a");
    Member* second = list.Append("b");
    // Looked up before the rename, so an answer kept from here would be wrong afterwards.
    ASSERT_EQ(list.Find("a"), first);
    first->SetName("c");
    EXPECT_EQ(list.Find("a"), nullptr);
    EXPECT_EQ(list.Find("C"), first);
    second->SetName("C");  // two members of one name: the first in the list wins
    EXPECT_EQ(list.Find("c"), first);
    // With its name gone, first no longer hides second.
    first->SetName(nullptr);
    EXPECT_EQ(list.Find("c"), second);
}

}  // namespace
}  // namespace kovra::detail
