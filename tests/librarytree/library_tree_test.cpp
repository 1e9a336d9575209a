#include "kovra/kovra.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The key doubles as the display name, so one short text identifies a node in the checks; the
// equipment code stays null.
CKovraTreeNode File(const char* key)
{
    return CKovraTreeNode(NODE_TYPE_FILE, key, key, nullptr);
}

CKovraTreeNode Category(const char* name)
{
    return CKovraTreeNode(NODE_TYPE_CATEGORY, name, name, nullptr);
}

// An unknown handle must look the same through the five navigation getters and the item copy: 0
// from the former, an item with no type, null texts and data 0 from the latter.
void ExpectNoNode(const CKovraTree& tree, KovraNodeHandle h)
{
    EXPECT_EQ(tree.GetParent(h), 0u);
    EXPECT_EQ(tree.GetFirstChild(h), 0u);
    EXPECT_EQ(tree.GetLastChild(h), 0u);
    EXPECT_EQ(tree.GetNextSibling(h), 0u);
    EXPECT_EQ(tree.GetPrevSibling(h), 0u);
    const CKovraTreeNode item = tree.GetNodeItem(h);
    EXPECT_EQ(item.GetNodeType(), NODE_TYPE_NONE);
    EXPECT_EQ(item.GetKey(), nullptr);
    EXPECT_EQ(item.GetDisplayName(), nullptr);
    EXPECT_EQ(item.GetEquipCode(), nullptr);
    EXPECT_EQ(item.GetData(), 0u);
}

TEST(LibraryTree, ItemsGoInAndOutAsCopies)
{
    CKovraTree tree;
    CKovraTreeNode item = File("a.dwg");
    item.SetData(5);
    const KovraNodeHandle h = tree.Insert(item, 0, TREE_LAST);
    ASSERT_NE(h, 0u);
    // Insert took a copy, so editing the caller's item afterwards must not reach the node; the
    // same is then shown for the item handed out.
    item.SetKey("changed");
    EXPECT_STREQ(tree.GetNodeItem(h).GetKey(), "a.dwg");

    CKovraTreeNode out = tree.GetNodeItem(h);
    EXPECT_EQ(out.GetData(), 5u);
    out.SetKey("also changed");
    EXPECT_STREQ(tree.GetNodeItem(h).GetKey(), "a.dwg");

    // The node's item is replaced whole, not merged: the data set to 5 above falls back to the 0
    // that the new item carries.
    tree.SetNodeItem(h, Category("c"));
    const CKovraTreeNode replaced = tree.GetNodeItem(h);
    EXPECT_EQ(replaced.GetNodeType(), NODE_TYPE_CATEGORY);
    EXPECT_STREQ(replaced.GetKey(), "c");
    EXPECT_EQ(replaced.GetData(), 0u);
}

TEST(LibraryTree, NavigatesByHandles)
{
    CKovraTree tree;
    const KovraNodeHandle root = tree.Insert(Category("root"), 0, TREE_LAST);
    // The children grow as b; then a, b; then a, b, c; and finally a, inner, b, c, because a
    // handle as third argument means "directly after this sibling".
    const KovraNodeHandle b = tree.Insert(File("b"), root, TREE_LAST);
    const KovraNodeHandle a = tree.Insert(File("a"), root, TREE_FIRST);
    const KovraNodeHandle c = tree.Insert(File("c"), root, b);
    const KovraNodeHandle inner = tree.Insert(File("inner"), root, a);
    ASSERT_NE(inner, 0u);

    EXPECT_EQ(tree.GetRoot(), root);
    EXPECT_EQ(tree.GetFirstChild(root), a);
    EXPECT_EQ(tree.GetNextSibling(a), inner);
    EXPECT_EQ(tree.GetNextSibling(inner), b);
    EXPECT_EQ(tree.GetNextSibling(b), c);
    EXPECT_EQ(tree.GetNextSibling(c), 0u);
    EXPECT_EQ(tree.GetLastChild(root), c);
    EXPECT_EQ(tree.GetPrevSibling(c), b);
    EXPECT_EQ(tree.GetPrevSibling(a), 0u);
    EXPECT_EQ(tree.GetParent(c), root);
    EXPECT_EQ(tree.GetParent(root), 0u);
    EXPECT_EQ(tree.GetLastChild(a), 0u);
}

TEST(LibraryTree, InvalidHandlesAreTreatedAsNone)
{
    CKovraTree tree;
    const KovraNodeHandle root = tree.Insert(Category("root"), 0, TREE_LAST);
    const KovraNodeHandle gone = tree.Insert(Category("gone"), root, TREE_LAST);
    const KovraNodeHandle goneChild = tree.Insert(File("below"), gone, TREE_LAST);
    const KovraNodeHandle kept = tree.Insert(File("kept"), root, TREE_LAST);
    // Deleting the category also ends the handle of the file below it, and the next sibling moves
    // up to be the first child.
    tree.Delete(gone);
    EXPECT_EQ(tree.GetFirstChild(root), kept);

    CKovraTree other;
    // This is the first node of a second tree, so handles that were plain per-tree counters would
    // make it equal to root here and the checks below would fail.
    const KovraNodeHandle foreign = other.Insert(Category("foreign"), 0, TREE_LAST);

    for (const KovraNodeHandle h : {KovraNodeHandle(0), gone, goneChild, foreign, KovraNodeHandle(12345)}) {
        SCOPED_TRACE(h);
        ExpectNoNode(tree, h);
        tree.SetNodeItem(h, File("x"));
        tree.Delete(h);
        // Handle 0 is left out because as a parent it is valid: the first insert would then
        // succeed and add a top-level node.
        if (h != 0) {
            EXPECT_EQ(tree.Insert(File("x"), h, TREE_LAST), 0u);
            EXPECT_EQ(tree.Insert(File("x"), 0, h), 0u);
            EXPECT_EQ(tree.Insert(File("x"), root, h), 0u);
        }
    }
    // The refused inserts and the edits through bad handles must have left both trees as they
    // were: one top-level node, one child, keys unchanged.
    EXPECT_EQ(tree.GetRoot(), root);
    EXPECT_EQ(tree.GetNextSibling(root), 0u);
    EXPECT_EQ(tree.GetFirstChild(root), kept);
    EXPECT_EQ(tree.GetLastChild(root), kept);
    EXPECT_STREQ(tree.GetNodeItem(kept).GetKey(), "kept");
    EXPECT_STREQ(other.GetNodeItem(foreign).GetKey(), "foreign");
}

TEST(LibraryTree, InsertAfterASiblingOfAnotherParentIsRefused)
{
    CKovraTree tree;
    const KovraNodeHandle root = tree.Insert(Category("root"), 0, TREE_LAST);
    const KovraNodeHandle sub = tree.Insert(Category("sub"), root, TREE_LAST);
    const KovraNodeHandle deep = tree.Insert(File("deep"), sub, TREE_LAST);
    EXPECT_EQ(tree.Insert(File("x"), root, root), 0u);  // after the parent itself
    EXPECT_EQ(tree.Insert(File("x"), root, deep), 0u);  // after a grandchild
    EXPECT_EQ(tree.Insert(File("x"), 0, sub), 0u);      // top level after a child
    // A refused insert must not leave a half-linked node behind, so none of the three gained a
    // sibling.
    EXPECT_EQ(tree.GetNextSibling(root), 0u);
    EXPECT_EQ(tree.GetNextSibling(sub), 0u);
    EXPECT_EQ(tree.GetNextSibling(deep), 0u);
}

TEST(LibraryTree, DeleteRemovesTheSubtreeAndDeleteTreeEverything)
{
    CKovraTree tree;
    const KovraNodeHandle root = tree.Insert(Category("root"), 0, TREE_LAST);
    const KovraNodeHandle first = tree.Insert(Category("first"), root, TREE_LAST);
    const KovraNodeHandle below = tree.Insert(File("below"), first, TREE_LAST);
    const KovraNodeHandle second = tree.Insert(File("second"), root, TREE_LAST);
    tree.Delete(first);
    EXPECT_EQ(tree.GetFirstChild(root), second);
    // The new first child must have its backward link cleared too, not just be reachable from the
    // parent.
    EXPECT_EQ(tree.GetPrevSibling(second), 0u);
    ExpectNoNode(tree, below);

    tree.DeleteTree();
    EXPECT_EQ(tree.GetRoot(), 0u);
    ExpectNoNode(tree, root);
    // Emptying the tree does not retire it: a new top-level node can be inserted straight away.
    EXPECT_NE(tree.Insert(File("again"), 0, TREE_LAST), 0u);
}

}  // namespace

// CreateTree keeps its contract, true with the root alone, and says what it could not read.
TEST(LibraryTree, CreateTreeNamesWhatItCouldNotRead)
{
    std::filesystem::create_directories("a-folder.tbl");
    std::ofstream("defaults-only.tbl", std::ios::trunc) << "TABLE PUMP\nBEGIN\n\tp.dwg,\nEND\n";
    struct Case {
        const char* path;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"missing.tbl", "no such file"},
        {"defaults-only.tbl", "no MASTER table"},
    };
#if defined(_WIN32)
    cases.push_back({"a-folder.tbl", "cannot open the file"});  // Windows says "Access denied"
#else
    cases.push_back({"a-folder.tbl", "folder"});
    std::remove("loop.tbl");
    std::remove("pipe.tbl");
    symlink("loop.tbl", "loop.tbl");
    mkfifo("pipe.tbl", 0666);
    cases.push_back({"loop.tbl", "symbolic links"});
    cases.push_back({"pipe.tbl", "not a regular file"});
    cases.push_back({"/dev/null", "not a regular file"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CKovraTree tree;
        tree.Insert(CKovraTreeNode(NODE_TYPE_FILE, "old", "old.dwg", nullptr), 0, TREE_LAST);
        EXPECT_TRUE(tree.CreateTree(c.path));
        EXPECT_NE(std::string(tree.GetLastErrorText()).find(c.reason), std::string::npos) << tree.GetLastErrorText();
        ASSERT_NE(tree.GetRoot(), 0u);
        EXPECT_STREQ(tree.GetNodeItem(tree.GetRoot()).GetKey(), "MASTER");
        EXPECT_EQ(tree.GetFirstChild(tree.GetRoot()), 0u);
        EXPECT_EQ(tree.GetNextSibling(tree.GetRoot()), 0u);
    }
}
