#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kovra/zo.h"
#include "tables/text_arena.h"

namespace kovra::detail {
namespace {

TEST(TextArena, TextsStayWhereTheyAreWhileMoreArrive)
{
    TextArena arena;
    std::vector<TextArena::Ref> refs;
    std::vector<const char*> places;
    for (int i = 0; i < 100000; ++i) {
        const std::string text = "text " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 50), 'x');
        TextArena::Ref ref = 0;
        ASSERT_TRUE(arena.Add(text, ref));
        refs.push_back(ref);
        places.push_back(arena.Get(ref));
    }
    for (int i = 0; i < 100000; ++i) {
        ASSERT_EQ(arena.Get(refs[static_cast<std::size_t>(i)]), places[static_cast<std::size_t>(i)]);
        ASSERT_EQ(std::string(places[static_cast<std::size_t>(i)]),
                  "text " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 50), 'x'));
    }
}

TEST(TextArena, ReleasedChunksAreUsedAgain)
{
    // Texts that come and go, as rows added and deleted one by one: the chunk numbers
    // in the references stay small, so the arena does not grow with the traffic.
    TextArena arena;
    TextArena::Ref kept = 0;
    ASSERT_TRUE(arena.Add("kept for good", kept));
    std::vector<TextArena::Ref> live;
    std::uint32_t highestChunk = 0;
    for (int i = 0; i < 200000; ++i) {
        TextArena::Ref ref = 0;
        ASSERT_TRUE(arena.Add("a row's field of some length", ref));
        live.push_back(ref);
        highestChunk = std::max(highestChunk, ref >> 16);
        if (live.size() > 100) {
            arena.Release(live.front(), std::string("a row's field of some length").size());
            live.erase(live.begin());
        }
    }
    EXPECT_LT(highestChunk, 16u);
    EXPECT_STREQ(arena.Get(kept), "kept for good");

    TextArena::Ref ref = 0;
    EXPECT_FALSE(arena.Add(std::string(TextArena::kMaxText + 1, 'x'), ref));
    EXPECT_TRUE(arena.Add(std::string(TextArena::kMaxText, 'x'), ref));
    EXPECT_EQ(std::string(arena.Get(ref)), std::string(TextArena::kMaxText, 'x'));
}

}  // namespace
}  // namespace kovra::detail

namespace {

// A field's text stays valid, in place, until that field changes, whatever happens to
// the rest of the table (run under the address sanitizer, a stale text is caught).
TEST(TableStorage, AFieldsTextLivesUntilThatFieldChanges)
{
    CzoTable table("T");
    table.AddRow("first, second");
    table.SetField(2, 1, "set once");
    const char* first = table.GetField(1, 1);
    const char* setOnce = table.GetField(2, 1);

    for (int i = 0; i < 20000; ++i) {
        table.AddRow("filler, row, with, fields");
    }
    table.SetField(1, 2, "second again");   // the same row, another field
    table.SetField(1, 40, "far right");     // the row grows and its fields move
    table.SetField(2, 3, "grown");
    for (int i = 0; i < 15000; ++i) {
        table.DeleteRow(3);                 // rows go, their fields are reclaimed
    }
    table.Sort(SORT_TEXT, 1);  // descending: "set once", "first", the fillers
    EXPECT_STREQ(first, "first");
    EXPECT_STREQ(setOnce, "set once");
    EXPECT_EQ(table.GetField(2, 1), first);
    EXPECT_EQ(table.GetField(1, 1), setOnce);

    // Set again and again: each new text is read back, the one before it is gone.
    for (int i = 0; i < 1000; ++i) {
        const std::string text = "edit " + std::to_string(i);
        table.SetField(2, 1, text.c_str());
        ASSERT_STREQ(table.GetField(2, 1), text.c_str());
    }
    // Its own text, passed back, is copied before the old one goes.
    table.SetField(2, 1, table.GetField(2, 1));
    EXPECT_STREQ(table.GetField(2, 1), "edit 999");
    table.SetField(2, 1, table.GetField(2, 1) + 5);
    EXPECT_STREQ(table.GetField(2, 1), "999");
    EXPECT_STREQ(table.GetField(2, 40), "far right");
    EXPECT_STREQ(table.GetField(2, 39), "");
    EXPECT_EQ(table.GetField(2, 41), nullptr);
}

TEST(TableStorage, ColumnCountFollowsEveryChange)
{
    CzoTable table("T");
    EXPECT_EQ(table.GetColCount(), 0);
    table.AddRow("a, b");
    table.AddRow("a, b, c");
    table.AddRow("a, b, c");
    table.AddRows(2);
    EXPECT_EQ(table.GetColCount(), 3);
    table.SetField(5, 7, "x");
    EXPECT_EQ(table.GetColCount(), 7);
    table.DeleteRow(5);
    EXPECT_EQ(table.GetColCount(), 3);
    table.DeleteRow(2);
    EXPECT_EQ(table.GetColCount(), 3);  // another row still has three fields
    table.DeleteRow(2);
    EXPECT_EQ(table.GetColCount(), 2);
    table.Sort(SORT_TEXT | SORT_ASCENDING, 1);
    EXPECT_EQ(table.GetColCount(), 2);
    table.SetField(1, 2, nullptr);  // a field without text still counts
    EXPECT_EQ(table.GetColCount(), 2);
    table.DeleteTable();
    EXPECT_EQ(table.GetColCount(), 0);
    table.AddRow("one");
    EXPECT_EQ(table.GetColCount(), 1);
}

}  // namespace
