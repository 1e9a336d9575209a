#include "foundation/handle_tree.h"

#include <gtest/gtest.h>

namespace kovra::detail {
namespace {

TEST(HandleTree, AppendsToAnEmptyTree)
{
    CHandleTree<int*> tree;
    int value = 7;
    const NodeHandle h = tree.Insert(&value, 0, kTreeLast);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(tree.GetRoot(), h);
    EXPECT_EQ(tree.GetNodeItem(h), &value);
    EXPECT_EQ(tree.GetParent(h), 0u);
    EXPECT_EQ(tree.GetNextSibling(h), 0u);
    EXPECT_EQ(tree.GetPrevSibling(h), 0u);
    EXPECT_EQ(tree.GetFirstChild(h), 0u);
}

}  // namespace
}  // namespace kovra::detail
