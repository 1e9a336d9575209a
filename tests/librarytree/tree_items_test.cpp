#include "librarytree/tree_items.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra::detail {
namespace {

std::string Text(const char* text)
{
    return text ? text : "<null>";
}

// Absent, empty and given texts stay apart through every way in and out.
TEST(TreeItems, TextsKeepNullEmptyAndValue)
{
    LibraryTree tree;
    CKovraTreeNode item(NODE_TYPE_FILE, "", "k.dwg", nullptr);
    item.SetData(9);
    const NodeHandle root = tree.Insert(item, 0, kTreeLast);
    const NodeHandle read = tree.Insert(CKovraTreeNode(NODE_TYPE_CATEGORY, "Pumps", "", nullptr), root, kTreeLast);
    ASSERT_NE(read, 0u);
    EXPECT_EQ(tree.Insert(CKovraTreeNode(NODE_TYPE_FILE, "x", "y", "z"), 12345, kTreeLast), 0u);  // no such parent

    const CKovraTreeNode out = tree.GetNodeItem(root);
    EXPECT_EQ(Text(out.GetDisplayName()), "");
    EXPECT_EQ(Text(out.GetKey()), "k.dwg");
    EXPECT_EQ(Text(out.GetEquipCode()), "<null>");
    EXPECT_EQ(out.GetData(), 9u);
    const auto view = tree.FindItem(read);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetNodeType(), NODE_TYPE_CATEGORY);
    EXPECT_EQ(Text(view->GetDisplayName()), "Pumps");
    EXPECT_EQ(Text(view->GetKey()), "");
    EXPECT_EQ(Text(view->GetEquipCode()), "<null>");
    EXPECT_FALSE(tree.FindItem(0));

    // An item set from its own texts keeps them.
    tree.SetNodeItem(root, tree.GetNodeItem(root));
    EXPECT_EQ(Text(tree.GetNodeItem(root).GetKey()), "k.dwg");
}

// Items that come and go, and items edited again and again, leave the others intact
// (under the address sanitizer a text used after its release is caught).
TEST(TreeItems, EditsAndDeletesLeaveOtherItemsIntact)
{
    LibraryTree tree;
    const NodeHandle root = tree.Insert(CKovraTreeNode(NODE_TYPE_CATEGORY, "root", "MASTER", nullptr), 0, kTreeLast);
    const NodeHandle kept = tree.Insert(CKovraTreeNode(NODE_TYPE_FILE, "Kept", "kept.dwg", "K-1"), root, kTreeLast);
    for (int round = 0; round < 20; ++round) {
        const NodeHandle group = tree.Insert(CKovraTreeNode(NODE_TYPE_CATEGORY, "Group", "G", nullptr), root, kTreeLast);
        NodeHandle last = 0;
        for (int i = 0; i < 2000; ++i) {
            const std::string key = "file-" + std::to_string(round) + "-" + std::to_string(i);
            last = tree.Insert(CKovraTreeNode(NODE_TYPE_FILE, "Name", key.c_str(), "C"), group, kTreeLast);
        }
        tree.SetNodeItem(kept, CKovraTreeNode(NODE_TYPE_FILE, "Kept", ("kept-" + std::to_string(round)).c_str(), "K-1"));
        EXPECT_EQ(Text(tree.FindItem(last)->GetKey()), "file-" + std::to_string(round) + "-1999");
        tree.Delete(group);
        EXPECT_FALSE(tree.FindItem(last));
    }
    EXPECT_EQ(tree.Size(), 2u);
    EXPECT_EQ(Text(tree.GetNodeItem(kept).GetKey()), "kept-19");
    EXPECT_EQ(Text(tree.GetNodeItem(kept).GetEquipCode()), "K-1");
    tree.DeleteAll();
    EXPECT_EQ(tree.Size(), 0u);
}

}  // namespace
}  // namespace kovra::detail
