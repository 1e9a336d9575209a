/*
 * Checks OwnedText, a string holder that keeps its own copy of a text and tells an absent text
 * (null) from an empty one. The tests cover assignment with and without a length, reuse of the
 * held block, assignment from the object's own text, and copying and moving. DuplicateText, which
 * returns a new array to its caller, is tested at the end.
 */
#include "foundation/owned_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace kovra::detail {
namespace {

TEST(OwnedText, TellsAnAbsentTextFromAnEmptyOne)
{
    OwnedText text;
    EXPECT_TRUE(text.IsNull());
    EXPECT_EQ(text.Get(), nullptr);
    EXPECT_EQ(text.Length(), 0u);

    text.Assign("");
    EXPECT_FALSE(text.IsNull());
    EXPECT_STREQ(text.Get(), "");

    text.AssignNonEmpty("");
    EXPECT_TRUE(text.IsNull());
    text.AssignNonEmpty("x");
    EXPECT_STREQ(text.Get(), "x");
    text.AssignNonEmpty(nullptr);
    EXPECT_TRUE(text.IsNull());

    text.Assign("abc");
    text.Assign(nullptr);
    EXPECT_TRUE(text.IsNull());
    EXPECT_EQ(text.Length(), 0u);
    text.Assign("abc");
    // The length must not cause a read through the null pointer; null wins over the 3.
    text.Assign(nullptr, 3);
    EXPECT_TRUE(text.IsNull());
    EXPECT_EQ(text.Length(), 0u);
}

TEST(OwnedText, KeepsAPrivateCopy)
{
    char source[] = "value";
    OwnedText text(source);
    // Changing the source afterwards shows that the object does not merely point to it.
    source[0] = 'V';
    EXPECT_STREQ(text.Get(), "value");
    EXPECT_NE(text.Get(), source);

    text.Assign("abcdef", 3);
    EXPECT_STREQ(text.Get(), "abc");
    EXPECT_EQ(text.Length(), 3u);
}

TEST(OwnedText, ReusesItsBlockForATextThatFits)
{
    OwnedText text("condition");
    const char* block = text.Get();
    text.Assign("cond", 4);
    // Four characters fit the block made for nine, so the address must stay the same; a pointer
    // taken earlier now reads the new text.
    EXPECT_EQ(text.Get(), block);
    EXPECT_STREQ(text.Get(), "cond");
    EXPECT_EQ(text.Length(), 4u);
    // Eighteen characters exceed the first nine, so the block may change and its address is not
    // compared.
    text.Assign("a longer condition");
    EXPECT_STREQ(text.Get(), "a longer condition");
    EXPECT_EQ(text.Length(), 18u);
}

TEST(OwnedText, AssignsFromItsOwnText)
{
    OwnedText text("self");
    text.Assign(text.Get());
    EXPECT_STREQ(text.Get(), "self");
    // Source and destination overlap here, so the characters must be read before they are
    // overwritten or their block is released.
    text.Assign(text.Get() + 2);  // a tail of its own text
    EXPECT_STREQ(text.Get(), "lf");
    text.AssignNonEmpty(text.Get());
    EXPECT_STREQ(text.Get(), "lf");
    text.Assign(text.Get(), 1);
    EXPECT_STREQ(text.Get(), "l");

    const OwnedText& same = text;
    text = same;
    EXPECT_STREQ(text.Get(), "l");
}

TEST(OwnedText, CopiesDeeplyAndMovesOut)
{
    OwnedText original("text");
    OwnedText copy(original);
    EXPECT_STREQ(copy.Get(), "text");
    // Each object needs its own block, or both would release the same one.
    EXPECT_NE(copy.Get(), original.Get());

    OwnedText assigned;
    assigned = original;
    EXPECT_NE(assigned.Get(), original.Get());
    OwnedText absent;
    assigned = absent;
    EXPECT_TRUE(assigned.IsNull());

    OwnedText moved(std::move(original));
    EXPECT_STREQ(moved.Get(), "text");
    EXPECT_EQ(moved.Length(), 4u);
    EXPECT_TRUE(original.IsNull());  // a moved-from text is absent
    EXPECT_EQ(original.Length(), 0u);

    OwnedText target("old");
    target = std::move(moved);
    EXPECT_STREQ(target.Get(), "text");
    EXPECT_EQ(moved.Length(), 0u);
}

TEST(OwnedText, DuplicateTextHandsOverANewCopy)
{
    EXPECT_EQ(DuplicateText(nullptr), nullptr);
    const char* source = "handed";
    // The caller owns the returned array; unique_ptr<char[]> releases it with delete[].
    std::unique_ptr<char[]> copy(DuplicateText(source));
    EXPECT_STREQ(copy.get(), "handed");
    EXPECT_NE(copy.get(), source);
    std::unique_ptr<char[]> part(DuplicateText("handed", 4));
    EXPECT_STREQ(part.get(), "hand");
}

}  // namespace
}  // namespace kovra::detail
