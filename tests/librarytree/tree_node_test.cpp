/*
 * Checks the item class by itself, without a tree: construction, copy, move, reset and the three
 * text fields. The thread through the tests is ownership. An item holds its own copies of the
 * texts, a copied item shares none of them, and a moved one hands them over and becomes empty.
 * Null and empty texts are different values and must stay so. ExpectEmpty defines the empty item
 * and FilledItem gives one whose fields all differ from it, so a field that was missed shows up.
 */
#include "kovra/kovra.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// The common definition of "empty" for a new item, a moved-from one and one that was reset.
void ExpectEmpty(const CKovraTreeNode& item)
{
    EXPECT_EQ(item.GetNodeType(), NODE_TYPE_NONE);
    EXPECT_EQ(item.GetDisplayName(), nullptr);
    EXPECT_EQ(item.GetKey(), nullptr);
    EXPECT_EQ(item.GetEquipCode(), nullptr);
    EXPECT_EQ(item.GetData(), 0u);
}

CKovraTreeNode FilledItem()
{
    CKovraTreeNode item(NODE_TYPE_FILE, "Pump", "pump.dwg", "P-100");
    item.SetData(42);
    return item;
}

TEST(TreeNode, DefaultItemIsEmpty)
{
    ExpectEmpty(CKovraTreeNode());
}

TEST(TreeNode, FourArgumentConstructorTakesDisplayNameBeforeKey)
{
    char display[] = "Pump";
    char key[] = "pump.dwg";
    const CKovraTreeNode item(NODE_TYPE_FILE, display, key, nullptr);
    // Overwriting the caller's buffers would show through if the item had kept their pointers.
    display[0] = key[0] = 'X';  // the item holds copies
    EXPECT_EQ(item.GetNodeType(), NODE_TYPE_FILE);
    EXPECT_STREQ(item.GetDisplayName(), "Pump");
    EXPECT_STREQ(item.GetKey(), "pump.dwg");
    EXPECT_EQ(item.GetEquipCode(), nullptr);
    EXPECT_EQ(item.GetData(), 0u);
}

TEST(TreeNode, CopyIsDeepAndIndependent)
{
    // One text given, one null and one empty, so the copy is checked for all three states.
    CKovraTreeNode original(NODE_TYPE_CATEGORY, "Valves", nullptr, "");
    original.SetData(7);
    CKovraTreeNode copy(original);
    EXPECT_EQ(copy.GetNodeType(), NODE_TYPE_CATEGORY);
    EXPECT_STREQ(copy.GetDisplayName(), "Valves");
    // Equal text at a different address: the copy has its own buffer, so changing or destroying
    // one item cannot affect the other.
    EXPECT_NE(copy.GetDisplayName(), original.GetDisplayName());
    EXPECT_EQ(copy.GetKey(), nullptr);
    ASSERT_NE(copy.GetEquipCode(), nullptr);
    EXPECT_STREQ(copy.GetEquipCode(), "");
    EXPECT_EQ(copy.GetData(), 7u);

    copy.SetDisplayName("Gates");
    copy.SetKey("gates");
    EXPECT_STREQ(original.GetDisplayName(), "Valves");
    EXPECT_EQ(original.GetKey(), nullptr);

    // Assignment over a filled item replaces every field, a null one included.
    CKovraTreeNode target = FilledItem();
    // The target starts with a key and the source has none. An assignment that skipped null texts
    // would leave "pump.dwg" behind.
    target = original;
    EXPECT_EQ(target.GetNodeType(), NODE_TYPE_CATEGORY);
    EXPECT_STREQ(target.GetDisplayName(), "Valves");
    EXPECT_EQ(target.GetKey(), nullptr);
    EXPECT_STREQ(target.GetEquipCode(), "");
    EXPECT_EQ(target.GetData(), 7u);
    target.SetEquipCode("E");
    EXPECT_STREQ(original.GetEquipCode(), "");
}

TEST(TreeNode, SelfAssignmentChangesNothing)
{
    CKovraTreeNode item = FilledItem();
    // The reference makes this a real self-assignment without naming the same variable twice. Code
    // that released the old texts before copying would lose them here.
    CKovraTreeNode& same = item;
    item = same;
    EXPECT_EQ(item.GetNodeType(), NODE_TYPE_FILE);
    EXPECT_STREQ(item.GetDisplayName(), "Pump");
    EXPECT_STREQ(item.GetKey(), "pump.dwg");
    EXPECT_STREQ(item.GetEquipCode(), "P-100");
    EXPECT_EQ(item.GetData(), 42u);
}

TEST(TreeNode, MoveTakesTheTextsAndResetsTheSource)
{
    CKovraTreeNode source = FilledItem();
    const char* key = source.GetKey();
    CKovraTreeNode moved(std::move(source));
    // The same address, not just the same text: the buffer itself changes hands. A short text kept
    // inside the object would fail this, as its address would change with the object.
    EXPECT_EQ(moved.GetKey(), key);
    EXPECT_STREQ(moved.GetDisplayName(), "Pump");
    EXPECT_EQ(moved.GetData(), 42u);
    // The moved-from item is promised to be empty, which is more than the valid but unspecified
    // state the standard library gives for its own types.
    ExpectEmpty(source);

    CKovraTreeNode assigned(NODE_TYPE_CATEGORY, "old", "old", nullptr);
    // The target already owns texts, so move assignment has to drop those before or while taking
    // the new ones. The key pointer survives this second move too.
    assigned = std::move(moved);
    EXPECT_EQ(assigned.GetNodeType(), NODE_TYPE_FILE);
    EXPECT_EQ(assigned.GetKey(), key);
    EXPECT_STREQ(assigned.GetEquipCode(), "P-100");
    ExpectEmpty(moved);

    CKovraTreeNode& same = assigned;
    // Moving an item onto itself must keep its texts, although a plain "take, then reset the
    // source" would empty it.
    assigned = std::move(same);
    EXPECT_EQ(assigned.GetKey(), key);
}

// Each text field with its setter and getter.
struct TextField {
    // Becomes the last part of the test name, so it has to be unique among the fields and made of
    // letters and digits.
    const char* name;
    // Member pointers let one test body run against different fields; they are called as
    // (item.*field.set)(text).
    void (CKovraTreeNode::*set)(const char*);
    const char* (CKovraTreeNode::*get)() const;
};

// Needs no members of its own, since the field under test comes from GetParam.
class TreeNodeText : public testing::TestWithParam<TextField> {};

// Null removes the text and the getter returns null; "" is stored as a real, empty text. The field
// starts filled, so the first step has something to clear.
TEST_P(TreeNodeText, NullClearsAndEmptyIsKept)
{
    const TextField field = GetParam();
    CKovraTreeNode item = FilledItem();
    (item.*field.set)(nullptr);
    EXPECT_EQ((item.*field.get)(), nullptr);
    (item.*field.set)("");
    ASSERT_NE((item.*field.get)(), nullptr);
    EXPECT_STREQ((item.*field.get)(), "");
}

// The argument points into the buffer about to be replaced, so the setter must copy it before
// releasing the old text.
TEST_P(TreeNodeText, SettingItsOwnTextKeepsIt)
{
    const TextField field = GetParam();
    CKovraTreeNode item;
    (item.*field.set)("value-with-some-length");
    (item.*field.set)((item.*field.get)());
    EXPECT_STREQ((item.*field.get)(), "value-with-some-length");
}

// Three fields times two tests give six cases, named by field, such as
// Fields/TreeNodeText.SettingItsOwnTextKeepsIt/Key. Another text field needs just one more row
// here.
INSTANTIATE_TEST_SUITE_P(Fields, TreeNodeText,
                         testing::Values(TextField{"Key", &CKovraTreeNode::SetKey, &CKovraTreeNode::GetKey},
                                         TextField{"DisplayName", &CKovraTreeNode::SetDisplayName,
                                                   &CKovraTreeNode::GetDisplayName},
                                         TextField{"EquipCode", &CKovraTreeNode::SetEquipCode,
                                                   &CKovraTreeNode::GetEquipCode}),
                         [](const testing::TestParamInfo<TextField>& info) { return std::string(info.param.name); });

TEST(TreeNode, ResetGivesTheDefaultItem)
{
    CKovraTreeNode item = FilledItem();
    item.Reset();
    ExpectEmpty(item);
    // Resetting an item that is already empty must work as well and change nothing.
    item.Reset();
    ExpectEmpty(item);
    item.SetKey("again");  // usable after a reset
    EXPECT_STREQ(item.GetKey(), "again");
}

TEST(TreeNode, TypeOutsideTheEnumeratorsIsKept)
{
    // Values that match no enumerator must pass through setter, getter and copy unchanged, without
    // being clamped or turned into the none type.
    for (const int value : {3, 7, -1}) {
        CKovraTreeNode item;
        item.SetNodeType(static_cast<enumKovraNodeType>(value));
        EXPECT_EQ(static_cast<int>(item.GetNodeType()), value);
        EXPECT_EQ(static_cast<int>(CKovraTreeNode(item).GetNodeType()), value);
    }
}

}  // namespace
