#include "kovra/kovra.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "support/file_bytes.h"

namespace {

using kovra::test::ReadBytes;
using kovra::test::WriteBytes;

std::string DataPath(const char* name)
{
    return std::string(KOVRA_TEST_DATA_DIR) + "/" + name;
}

const char* Shown(const char* text)
{
    // Null becomes "~" while an empty text stays empty, so the outline keeps the two apart: "F
    // c.dwg||" has empty texts, "C Parts|Parts|~" a null equipment code.
    return text ? text : "~";
}

// One line per item, indented by depth: type, key, display name and equipment code
// ("~" for null), the data when it is not 0. With categoryKeys false the keys of
// categories and the root's display name are left out, as a save renames them.
std::string Outline(const CKovraTree& tree, bool categoryKeys = true)
{
    std::ostringstream out;
    int depth = 0;
    KovraNodeHandle node = tree.GetRoot();
    // Preorder walk by handles without recursion, so a deep tree costs no stack. Siblings of the
    // root are visited as well, at depth 0.
    while (node != 0) {
        const CKovraTreeNode item = tree.GetNodeItem(node);
        const bool category = item.GetNodeType() == NODE_TYPE_CATEGORY;
        out << std::string(2 * static_cast<std::size_t>(depth), ' ')
            << (category ? "C" : item.GetNodeType() == NODE_TYPE_FILE ? "F" : "?") << ' '
            << (category && !categoryKeys ? "*" : Shown(item.GetKey())) << '|'
            << (depth == 0 && !categoryKeys ? "*" : Shown(item.GetDisplayName())) << '|'
            << Shown(item.GetEquipCode());
        if (item.GetData() != 0) {
            out << " #" << item.GetData();
        }
        out << '\n';
        if (tree.GetFirstChild(node) != 0) {
            node = tree.GetFirstChild(node);
            ++depth;
            continue;
        }
        // Climbs from a finished branch to the nearest ancestor with a next sibling. Passing a
        // top-level node gives parent 0 and ends the walk; depth is then -1 but no longer used.
        while (node != 0 && tree.GetNextSibling(node) == 0) {
            node = tree.GetParent(node);
            --depth;
        }
        if (node != 0) {
            node = tree.GetNextSibling(node);
        }
    }
    return out.str();
}

// Same walk as Outline without building text, for trees with very many nodes. The root is counted
// too.
std::size_t CountItems(const CKovraTree& tree)
{
    std::size_t count = 0;
    KovraNodeHandle node = tree.GetRoot();
    while (node != 0) {
        ++count;
        if (tree.GetFirstChild(node) != 0) {
            node = tree.GetFirstChild(node);
            continue;
        }
        while (node != 0 && tree.GetNextSibling(node) == 0) {
            node = tree.GetParent(node);
        }
        if (node != 0) {
            node = tree.GetNextSibling(node);
        }
    }
    return count;
}

// The root that CreateTree makes is a category with key MASTER, the path as given for its display
// name and no equipment code.
std::string RootLine(const std::string& path)
{
    return "C MASTER|" + path + "|~\n";
}

CKovraTreeNode File(const char* key, const char* display, const char* equipCode)
{
    return CKovraTreeNode(NODE_TYPE_FILE, display, key, equipCode);
}

// The key is a marker: saving generates table names itself, so this text must not turn up in a
// saved file.
CKovraTreeNode Category(const char* display)
{
    return CKovraTreeNode(NODE_TYPE_CATEGORY, display, "ignored key", nullptr);
}

TEST(LibraryTreeFile, WithoutAMasterTableTheRootStandsAlone)
{
    // A file that is missing and one that has no MASTER table end alike: success, the old content
    // gone, and a lone root showing the path.
    for (const std::string& path : {std::string("missing.tbl"), DataPath("no_master.tbl")}) {
        CKovraTree tree;
        tree.Insert(Category("old content"), 0, TREE_LAST);
        EXPECT_TRUE(tree.CreateTree(path.c_str()));
        EXPECT_EQ(Outline(tree), RootLine(path));
    }
    CKovraTree tree;
    // A null path is accepted as well and gives the root a null display name, hence the "~".
    EXPECT_TRUE(tree.CreateTree(nullptr));
    EXPECT_EQ(Outline(tree), "C MASTER|~|~\n");
}

TEST(LibraryTreeFile, ReadsFileAndCategoryRowsInAnyCase)
{
    const std::string path = DataPath("kinds.tbl");
    CKovraTree tree;
    ASSERT_TRUE(tree.CreateTree(path.c_str()));
    // A category whose table is absent, or whose key is empty, stays as a childless node. Fields
    // left out of a file row come back as empty texts, whereas a category's equipment code is
    // null.
    EXPECT_EQ(Outline(tree), RootLine(path) +
                                 "  F a.dwg|Alpha|E-1\n"
                                 "  F b.dwg|Beta|E-2\n"
                                 "  C Missing|No table|~\n"
                                 "  F c.dwg||\n"
                                 "  C Parts|Parts|~\n"
                                 "    F p.dwg|P|\n"
                                 "  C ||~\n"
                                 "  F ||\n");
}

// Tables are found as the table file keeps them: by name in any case, the first of a
// name winning; quoted texts keep their commas, and tables no category names add nothing.
TEST(LibraryTreeFile, FindsTablesAsTheTableFileKeepsThem)
{
    WriteBytes("first_wins.tbl",
               "TABLE MASTER\r\nBEGIN\r\n\tCategory, parts, Lower\r\n"
               "\tFile, \"q,1.dwg\", \"Quoted, name\", E\r\nEND\r\n"
               "TABLE PARTS\r\nBEGIN\r\n\tFile, first.dwg, First, F\r\nEND\r\n"
               "TABLE Parts\r\nBEGIN\r\n\tFile, second.dwg, Second, S\r\nEND\r\n"
               "TABLE Unused\r\nBEGIN\r\n\tFile, unused.dwg, Unused, U\r\nEND\r\n");
    CKovraTree tree;
    ASSERT_TRUE(tree.CreateTree("first_wins.tbl"));
    EXPECT_EQ(Outline(tree), RootLine("first_wins.tbl") +
                                 "  C parts|Lower|~\n"
                                 "    F first.dwg|First|F\n"
                                 "  F q,1.dwg|Quoted, name|E\n");
}

TEST(LibraryTreeFile, CategoriesSharingATableGetTheirOwnCopies)
{
    const std::string path = DataPath("shared.tbl");
    CKovraTree tree;
    tree.CreateTree(path.c_str());
    // Table names match without regard to case: SHARED finds the table Shared, yet the node keeps
    // the spelling of its row.
    EXPECT_EQ(Outline(tree), RootLine(path) +
                                 "  C Shared|One|~\n"
                                 "    F s.dwg|S|E\n"
                                 "    C Leaf|L|~\n"
                                 "      F l.dwg|L|E\n"
                                 "  C SHARED|Two|~\n"
                                 "    F s.dwg|S|E\n"
                                 "    C Leaf|L|~\n"
                                 "      F l.dwg|L|E\n");
    const KovraNodeHandle one = tree.GetFirstChild(tree.GetRoot());
    const KovraNodeHandle two = tree.GetNextSibling(one);
    // Editing the file below the first category must not show below the second, which proves the
    // nodes are copies and not shared.
    tree.SetNodeItem(tree.GetFirstChild(one), File("changed.dwg", "S", "E"));
    EXPECT_STREQ(tree.GetNodeItem(tree.GetFirstChild(two)).GetKey(), "s.dwg");
}

TEST(LibraryTreeFile, EitherCopyOfASharedTableOutlivesTheOthersDeletion)
{
    // Enough rows for the table's texts to span several blocks of storage. The first
    // copy keeps the very bytes the file was read into, the second copies them: deleting
    // either frees its texts alone, and later items reuse that room without touching
    // the other's.
    std::string bytes = "TABLE MASTER\r\nBEGIN\r\n\tCategory, Parts, One\r\n\tCategory, Parts, Two\r\nEND\r\n\r\n"
                        "TABLE Parts\r\nBEGIN\r\n";
    std::string parts;
    for (int i = 0; i < 5000; ++i) {
        const std::string n = std::to_string(i);
        bytes += "\tFile, p" + n + ".dwg, Part " + n + ", E-" + n + "\r\n";
        parts += "    F p" + n + ".dwg|Part " + n + "|E-" + n + "\n";
    }
    WriteBytes("shared_copies.tbl", bytes + "END\r\n\r\n");
    for (const bool deleteFirst : {true, false}) {
        SCOPED_TRACE(deleteFirst ? "first copy deleted" : "second copy deleted");
        CKovraTree tree;
        ASSERT_TRUE(tree.CreateTree("shared_copies.tbl"));
        const KovraNodeHandle root = tree.GetRoot();
        const KovraNodeHandle one = tree.GetFirstChild(root);
        const KovraNodeHandle two = tree.GetNextSibling(one);
        EXPECT_EQ(Outline(tree), RootLine("shared_copies.tbl") + "  C Parts|One|~\n" + parts + "  C Parts|Two|~\n" + parts);

        tree.Delete(deleteFirst ? one : two);
        const KovraNodeHandle kept = deleteFirst ? two : one;
        std::string added;
        for (int i = 0; i < 5000; ++i) {
            const std::string n = std::to_string(i);
            tree.Insert(File(("n" + n + ".dwg").c_str(), ("New " + n).c_str(), "N"), root, TREE_LAST);
            added += "  F n" + n + ".dwg|New " + n + "|N\n";
        }
        tree.SetNodeItem(tree.GetFirstChild(kept), File("changed.dwg", "Changed", "C"));
        const std::string keptParts = "    F changed.dwg|Changed|C\n" + parts.substr(parts.find('\n') + 1);
        EXPECT_EQ(Outline(tree), RootLine("shared_copies.tbl") + "  C Parts|" + (deleteFirst ? "Two" : "One") +
                                     "|~\n" + keptParts + added);
    }
}

TEST(LibraryTreeFile, ACategoryNamingATableOnItsOwnPathHasNoChildren)
{
    const std::string path = DataPath("cycles.tbl");
    CKovraTree tree;
    ASSERT_TRUE(tree.CreateTree(path.c_str()));
    // The content of table A, reached by the path MASTER, A. Rows naming A, B or MASTER while that
    // table is still open above them get no children; C is not on the path, so it is expanded.
    const std::string a = "    C A|Self|~\n"
                          "    C B|B|~\n"
                          "      C A|Up to A|~\n"
                          "      F b.dwg|B file|E\n"
                          "      C MASTER|Up to master|~\n"
                          "      C C|C|~\n"
                          "        C B|Up to B|~\n"
                          "        F c.dwg|C file|E\n"
                          "    F a.dwg|After B|E\n";
    // The row "a" comes after A has been finished. A is no longer on the path, so its full content
    // appears a second time; only ancestors block expansion, not earlier siblings.
    EXPECT_EQ(Outline(tree), RootLine(path) + "  C master|Back to master|~\n" + "  C A|A|~\n" + a +
                                 "  C a|A again|~\n" + a);
}

// A file of the given bytes followed by a table that nothing names, of padBytes, so
// that the same tree comes from files of different sizes.
std::string Padded(const std::string& bytes, std::size_t padBytes)
{
    std::string file = bytes + "TABLE PAD\r\nBEGIN\r\n";
    const std::string row = "\t" + std::string(97, 'p') + "\r\n";
    for (std::size_t added = 0; added < padBytes; added += row.size()) {
        file += row;
    }
    return file + "END\r\n\r\n";
}

const char* const kCutNotice = "the tree was cut at the expansion bound";

TEST(LibraryTreeFile, SharedTablesOfASmallFileStopBeingCopiedPastEightMebibytes)
{
    // Ten categories per level naming the next level's table, seven levels deep: fully
    // expanded this 1.5 KB file would give more than twenty million items.
    const std::string path = DataPath("expansion.tbl");
    CKovraTree tree;
    ASSERT_TRUE(tree.CreateTree(path.c_str()));
    EXPECT_EQ(std::string(tree.GetLastErrorText()).rfind(kCutNotice, 0), 0u) << tree.GetLastErrorText();
    // About 29 bytes counted per item (its texts and twice a generated name of about 12).
    const std::size_t items = CountItems(tree);
    EXPECT_GT(items, (std::size_t{8} << 20) / 40);
    EXPECT_LT(items, (std::size_t{8} << 20) / 20);

    // The first path was read before the bound was reached, down to the leaf.
    KovraNodeHandle node = tree.GetRoot();
    for (int level = 0; level < 8; ++level) {
        node = tree.GetFirstChild(node);
    }
    EXPECT_STREQ(tree.GetNodeItem(node).GetKey(), "leaf.dwg");
    // A table read for the first time is still read past the bound.
    const KovraNodeHandle late = tree.GetLastChild(tree.GetRoot());
    EXPECT_STREQ(tree.GetNodeItem(late).GetKey(), "Late");
    EXPECT_STREQ(tree.GetNodeItem(tree.GetFirstChild(late)).GetKey(), "late.dwg");

    // What is not cut says nothing.
    ASSERT_TRUE(tree.CreateTree(DataPath("library.tbl").c_str()));
    EXPECT_STREQ(tree.GetLastErrorText(), "");
}

TEST(LibraryTreeFile, ALargerFileMayExpandToAHundredTimesItsSizeUpToTheItemBound)
{
    // The same tables in a file of 200 KB: 100 times that, about 20 MB, is the bound.
    const std::string small = ReadBytes(DataPath("expansion.tbl"));
    WriteBytes("padded.tbl", Padded(small, 200000));
    CKovraTree tree;
    ASSERT_TRUE(tree.CreateTree("padded.tbl"));
    const std::size_t items = CountItems(tree);
    EXPECT_GT(items, std::size_t{20000000} / 40);
    EXPECT_LT(items, std::size_t{20000000} / 20);
    // At 600 KB a million items come first.
    WriteBytes("padded.tbl", Padded(small, 600000));
    ASSERT_TRUE(tree.CreateTree("padded.tbl"));
    EXPECT_EQ(std::string(tree.GetLastErrorText()).rfind(kCutNotice, 0), 0u) << tree.GetLastErrorText();
    const std::size_t rowsInFile = 73;
    EXPECT_GE(CountItems(tree), std::size_t{1000000});
    EXPECT_LE(CountItems(tree), std::size_t{1000000} + rowsInFile + 1);
}

TEST(LibraryTreeFile, SharedTablesStopBeingCopiedPastTheSavedBytesBound)
{
    // Items of about 900 characters of texts, in a file of 3 MB: the 256 MiB come
    // before 100 times the file's size and long before the 1,000,000 items.
    WriteBytes("texts.tbl", Padded(ReadBytes(DataPath("expansion_texts.tbl")), 3000000));
    CKovraTree tree;
    ASSERT_TRUE(tree.CreateTree("texts.tbl"));
    std::size_t items = 0;
    std::size_t textBytes = 0;
    for (KovraNodeHandle node = tree.GetFirstChild(tree.GetRoot()); node != 0;) {
        const CKovraTreeNode item = tree.GetNodeItem(node);
        ++items;
        for (const char* text : {item.GetKey(), item.GetDisplayName(), item.GetEquipCode()}) {
            textBytes += text ? std::strlen(text) : 0;
        }
        if (tree.GetFirstChild(node) != 0) {
            node = tree.GetFirstChild(node);
            continue;
        }
        while (node != 0 && tree.GetNextSibling(node) == 0) {
            node = tree.GetParent(node);
        }
        if (node != 0) {
            node = tree.GetNextSibling(node);
        }
    }
    // The bound counts the generated table names of the categories too: twice about
    // 20 characters for each of the fewer than 40,000 categories.
    const std::size_t bound = std::size_t{256} << 20;
    EXPECT_LT(items, std::size_t{1000000});
    EXPECT_GE(textBytes, bound - 40000 * 40);
    EXPECT_LE(textBytes, bound + 10 * 1000);  // the table being read when it was reached
}

TEST(LibraryTreeFile, SharedTablesOfADeepTreeStopAtTheBytesTheirNamesWouldTake)
{
    // 400 tables, each naming the next one twice: a tree 400 levels deep whose
    // categories would be saved with table names of up to 800 characters. The bound
    // counts those names, so copying stops at a few thousand items, where counting
    // the texts alone would let a million through (whose save would take over 1.5 GB).
    std::string file = "TABLE MASTER\r\nBEGIN\r\n\tCategory, T0, Start\r\nEND\r\n\r\n";
    for (int t = 0; t < 400; ++t) {
        const std::string next = "\tCategory, T" + std::to_string(t + 1) + ", C\r\n";
        file += "TABLE T" + std::to_string(t) + "\r\nBEGIN\r\n" + next + next + "END\r\n\r\n";
    }
    WriteBytes("binary.tbl", file);
    CKovraTree tree;
    ASSERT_TRUE(tree.CreateTree("binary.tbl"));
    const std::size_t items = CountItems(tree);
    EXPECT_GT(items, std::size_t{2000});
    EXPECT_LT(items, std::size_t{20000});
}

TEST(LibraryTreeFile, SavesTablesDepthFirstWithGeneratedNames)
{
    CKovraTree tree;
    const KovraNodeHandle root = tree.Insert(Category("root"), 0, TREE_LAST);
    tree.Insert(File("f1.dwg", "First", "E-1"), root, TREE_LAST);
    // Table names follow the position among siblings, files included: Second is item 2 and becomes
    // MASTER-2, Inner below it MASTER-2-1, and Fourth MASTER-4.
    const KovraNodeHandle second = tree.Insert(Category("Second"), root, TREE_LAST);
    const KovraNodeHandle inner = tree.Insert(Category("Inner"), second, TREE_LAST);
    tree.Insert(File("g.dwg", "G", nullptr), inner, TREE_LAST);
    tree.Insert(File("h.dwg", "H, with comma", "E-2"), second, TREE_LAST);
    tree.Insert(File("f3.dwg", nullptr, "E-3"), root, TREE_LAST);
    const KovraNodeHandle fourth = tree.Insert(Category("Fourth"), root, TREE_LAST);
    tree.Insert(File("k.dwg", "K", "E-4"), fourth, TREE_LAST);
    // Only the first top-level node is saved.
    const KovraNodeHandle extra = tree.Insert(Category("Second root"), 0, TREE_LAST);
    tree.Insert(File("x.dwg", "X", "E-x"), extra, TREE_LAST);
    const std::string before = Outline(tree);

    ASSERT_TRUE(tree.SaveTree("order.tbl"));
    EXPECT_EQ(ReadBytes("order.tbl"), ReadBytes(DataPath("saved_order.tbl")));
    // Saving must leave the tree alone: the generated names go to the file and not into the nodes'
    // keys.
    EXPECT_EQ(Outline(tree), before);
}

TEST(LibraryTreeFile, ItemsWithoutATypeKeepTheirRowNumbers)
{
    CKovraTree tree;
    const KovraNodeHandle root = tree.Insert(Category("root"), 0, TREE_LAST);
    tree.Insert(File("a.dwg", "A", "E"), root, TREE_LAST);
    // This item gets no row in the file but still uses up number 2, so the two categories after it
    // are saved as MASTER-3 and MASTER-4.
    tree.Insert(CKovraTreeNode(NODE_TYPE_NONE, "ghost", "ghost", nullptr), root, TREE_LAST);
    // A type none of the enumerators: a category row, but no table below it.
    const KovraNodeHandle odd =
        tree.Insert(CKovraTreeNode(static_cast<enumKovraNodeType>(7), "Odd", "odd", nullptr), root, TREE_LAST);
    tree.Insert(File("below-odd.dwg", "B", "E"), odd, TREE_LAST);
    const KovraNodeHandle c = tree.Insert(Category("C"), root, TREE_LAST);
    tree.Insert(CKovraTreeNode(), c, TREE_LAST);
    tree.Insert(File("c.dwg", "Cf", "E-c"), c, TREE_LAST);
    tree.Insert(CKovraTreeNode(), root, TREE_LAST);

    ASSERT_TRUE(tree.SaveTree("gaps.tbl"));
    EXPECT_EQ(ReadBytes("gaps.tbl"), ReadBytes(DataPath("saved_gaps.tbl")));

    CKovraTree back;
    back.CreateTree("gaps.tbl");
    // The odd type is read back as an ordinary category. Its table was not written, so the file
    // that was below it is gone, and the untyped items have left no trace.
    EXPECT_EQ(Outline(back), RootLine("gaps.tbl") +
                                 "  F a.dwg|A|E\n"
                                 "  C MASTER-3|Odd|~\n"
                                 "  C MASTER-4|C|~\n"
                                 "    F c.dwg|Cf|E-c\n");
}

TEST(LibraryTreeFile, NothingToSaveGivesAFileWithoutTables)
{
    CKovraTree empty;
    CKovraTree fileRoot;
    // The first top-level node is a file, so there is no table to write; the category after it is
    // not considered.
    fileRoot.Insert(File("top.dwg", "Top", "E"), 0, TREE_LAST);
    fileRoot.Insert(Category("after"), 0, TREE_LAST);
    for (CKovraTree* tree : {&empty, &fileRoot}) {
        // Old content is put there first, so an empty result shows that the save replaced the
        // file.
        WriteBytes("nothing.tbl", "old content\r\n");
        EXPECT_TRUE(tree->SaveTree("nothing.tbl"));
        EXPECT_EQ(ReadBytes("nothing.tbl"), "");
    }
    EXPECT_FALSE(empty.SaveTree("no-such-folder/tree.tbl"));
    EXPECT_FALSE(empty.SaveTree(nullptr));
}

TEST(LibraryTreeFile, ReadSaveReadKeepsTheTree)
{
    const std::string path = DataPath("library.tbl");
    CKovraTree tree;
    tree.CreateTree(path.c_str());
    EXPECT_EQ(Outline(tree), RootLine(path) +
                                 "  C Pumps|Pumps|~\n"
                                 "    F p101.dwg|Centrifugal pump|P-101\n"
                                 "    C Gear|Gear pumps|~\n"
                                 "      F g1.dwg|Gear pump \"small\"|G-1\n"
                                 "      F g2.dwg|Gear pump, large|G-2\n"
                                 "  F legend.dwg|Legend|L-0\n"
                                 "  C Valves|Valves and fittings|~\n"
                                 "    F v1.dwg|Gate valve|V-1\n"
                                 "  C NoSuchTable|Empty|~\n");
    // The host's numbers are not saved.
    CKovraTreeNode legend = tree.GetNodeItem(tree.GetNextSibling(tree.GetFirstChild(tree.GetRoot())));
    // Data is put on the legend file to show that it stays in memory: the outline of this tree
    // gains " #99", the one read back does not.
    legend.SetData(99);
    tree.SetNodeItem(tree.GetNextSibling(tree.GetFirstChild(tree.GetRoot())), legend);

    ASSERT_TRUE(tree.SaveTree("library-out.tbl"));
    EXPECT_EQ(ReadBytes("library-out.tbl"), ReadBytes(DataPath("library_saved.tbl")));

    CKovraTree back;
    back.CreateTree("library-out.tbl");
    const std::string expected = Outline(tree, false);
    // Cuts the four characters " #99" out of the expected outline, leaving the rest of that line
    // and the lines after it in place.
    EXPECT_EQ(Outline(back, false), expected.substr(0, expected.find(" #99")) +
                                        expected.substr(expected.find(" #99") + 4));
    EXPECT_STREQ(back.GetNodeItem(back.GetRoot()).GetDisplayName(), "library-out.tbl");
    EXPECT_STREQ(back.GetNodeItem(back.GetFirstChild(back.GetRoot())).GetKey(), "MASTER-1");

    // A second save gives the same bytes because names depend on positions, which the first round
    // trip kept.
    ASSERT_TRUE(back.SaveTree("library-again.tbl"));
    EXPECT_EQ(ReadBytes("library-again.tbl"), ReadBytes("library-out.tbl"));
}

TEST(LibraryTreeFile, ReadsAFileAnotherWriterHoldsButCannotSaveOverIt)
{
    const std::string original = ReadBytes(DataPath("library.tbl"));
    WriteBytes("held-library.tbl", original);
    CKovraTree reference;
    reference.CreateTree("held-library.tbl");

    CzoTableFile holder;
    // The holder stays open through the read and the save below: reading works beside it, while
    // the save must fail and leave file and tree untouched.
    ASSERT_TRUE(holder.Open("held-library.tbl", true, false));  // denies other writers, may write itself
    CKovraTree tree;
    ASSERT_TRUE(tree.CreateTree("held-library.tbl"));
    EXPECT_EQ(Outline(tree), Outline(reference));

    EXPECT_FALSE(tree.SaveTree("held-library.tbl"));
    EXPECT_EQ(ReadBytes("held-library.tbl"), original);
    EXPECT_EQ(Outline(tree), Outline(reference));
}

TEST(LibraryTreeFile, ReadsAChainOfAHundredThousandNestedCategories)
{
    // MASTER names T1, each table names the next, and T100000 holds the file, which makes 100,000
    // categories in one line. A reader that called itself for each level would risk running out of
    // stack here.
    const int depth = 100000;
    std::string text = "TABLE MASTER\nBEGIN\n\tCategory, T1, Level\nEND\n\n";
    for (int level = 1; level <= depth; ++level) {
        text += "TABLE T" + std::to_string(level) + "\nBEGIN\n\t";
        text += level < depth ? "Category, T" + std::to_string(level + 1) + ", Level" : std::string("File, leaf.dwg, Leaf, E");
        text += "\nEND\n\n";
    }
    WriteBytes("chain.tbl", text);

    CKovraTree tree;
    ASSERT_TRUE(tree.CreateTree("chain.tbl"));
    int categories = 0;
    KovraNodeHandle node = tree.GetFirstChild(tree.GetRoot());
    // Ends at the first node that is not a category, which should be the leaf; the test for 0
    // stops it if the chain breaks off early.
    for (; node != 0 && tree.GetNodeItem(node).GetNodeType() == NODE_TYPE_CATEGORY; node = tree.GetFirstChild(node)) {
        EXPECT_EQ(tree.GetNextSibling(node), 0u);
        ++categories;
    }
    EXPECT_EQ(categories, depth);
    EXPECT_STREQ(tree.GetNodeItem(node).GetKey(), "leaf.dwg");
}

// Runs work on a thread with a small stack, so that a walk whose depth follows the
// tree's would overflow it.
bool RunOnSmallStack(const std::function<bool()>& work)
{
    // Carries the work in and the result out through the single void pointer a thread receives. It
    // lives in this function's frame, so the thread must be joined before returning.
    struct Call {
        const std::function<bool()>* work;
        bool result;
    } call{&work, false};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    // The lambda captures nothing, which is what lets it convert to the plain function pointer
    // that pthread_create takes.
    const auto run = [](void* arg) -> void* {
        auto* c = static_cast<Call*>(arg);
        c->result = (*c->work)();
        return nullptr;
    };
    const bool started = pthread_create(&thread, &attributes, run, &call) == 0;
    // The attributes are needed just for creation; destroying them does not affect the running
    // thread.
    pthread_attr_destroy(&attributes);
    if (started) {
        pthread_join(thread, nullptr);
    }
    // A thread that could not be started counts as failure, just like work that returned false.
    return started && call.result;
}

TEST(LibraryTreeFile, DeepTreesReadBackWithNamesThatFitTheLineLimit)
{
    // 600 levels, each with a file beside the category that goes deeper: past about
    // 490 levels the position-based names would outgrow the TABLE line.
    CKovraTree tree;
    KovraNodeHandle node = tree.Insert(Category("root"), 0, TREE_LAST);
    for (int level = 1; level <= 600; ++level) {
        const std::string n = std::to_string(level);
        // The file is item 1 and the category item 2, so position-based names gain "-2" a level:
        // at level 490 that is 6 + 2 * 490 = 986 characters.
        tree.Insert(File(("f" + n + ".dwg").c_str(), ("File " + n).c_str(), ("E-" + n).c_str()), node, TREE_LAST);
        node = tree.Insert(Category(("Level " + n).c_str()), node, TREE_LAST);
    }
    ASSERT_TRUE(tree.SaveTree("deep600.tbl")) << tree.GetLastErrorText();
    CKovraTree reread;
    ASSERT_TRUE(reread.CreateTree("deep600.tbl"));
    // Keys are left out of the comparison because the file holds generated table names, while the
    // display names must come back exactly.
    EXPECT_EQ(Outline(reread, false), Outline(tree, false));
}

TEST(LibraryTreeFile, AThirtyThousandDeepChainSavesLinearlyAndReadsBack)
{
    const int depth = 30000;
    CKovraTree tree;
    KovraNodeHandle node = tree.Insert(Category("root"), 0, TREE_LAST);
    for (int level = 1; level <= depth; ++level) {
        node = tree.Insert(Category(("Level " + std::to_string(level)).c_str()), node, TREE_LAST);
    }
    tree.Insert(File("leaf.dwg", "Leaf", "E"), node, TREE_LAST);
    ASSERT_TRUE(tree.SaveTree("chain.tbl")) << tree.GetLastErrorText();
    // About 80 bytes a level; names growing with the depth made this 1.8 GB.
    EXPECT_LT(ReadBytes("chain.tbl").size(), std::size_t{4} << 20);

    CKovraTree reread;
    ASSERT_TRUE(reread.CreateTree("chain.tbl"));
    node = reread.GetRoot();
    // Compared node by node: an outline indents by depth, and two spaces a level would add up to
    // about 900 million characters here.
    for (int level = 1; level <= depth; ++level) {
        node = reread.GetFirstChild(node);
        ASSERT_NE(node, 0u) << "level " << level;
        ASSERT_EQ(reread.GetNextSibling(node), 0u);
        ASSERT_STREQ(reread.GetNodeItem(node).GetDisplayName(), ("Level " + std::to_string(level)).c_str());
    }
    EXPECT_STREQ(reread.GetNodeItem(reread.GetFirstChild(node)).GetKey(), "leaf.dwg");
}

TEST(LibraryTreeFile, SaveRefusesItemsThatWouldNotReadBackAndKeepsTheOldFile)
{
    CKovraTree tree;
    const KovraNodeHandle root = tree.Insert(Category("root"), 0, TREE_LAST);
    const KovraNodeHandle pumps = tree.Insert(Category("Pumps"), root, TREE_LAST);
    tree.Insert(File("p1.dwg", "Pump", "P-1"), pumps, TREE_LAST);
    // The format has one row per line, so a line feed inside a text would split the row when read.
    tree.Insert(File("p2.dwg", "Two\nlines", "P-2"), pumps, TREE_LAST);
    const std::string old = "TABLE MASTER\r\nBEGIN\r\n\tFile, old.dwg, Old, O\r\nEND\r\n\r\n";
    WriteBytes("refused.tbl", old);
    EXPECT_FALSE(tree.SaveTree("refused.tbl"));
    // The message gives the category, its generated table name and the item's position counted
    // from 1.
    EXPECT_STREQ(tree.GetLastErrorText(),
                 "category \"Pumps\" (table MASTER-1), item 2: the display name holds a line feed");
    // The refusal must come before the old file is touched, so its bytes are still there.
    EXPECT_EQ(ReadBytes("refused.tbl"), old);

    tree.SetNodeItem(tree.GetLastChild(pumps), File("end.dwg", "Two lines", "P-2"));
    // Placed first, so the message must report item 1 of the root. The earlier bad text has been
    // replaced, which leaves this as the only reason to refuse.
    tree.Insert(File("k\x1A.dwg", "K", "K-1"), root, TREE_FIRST);
    EXPECT_FALSE(tree.SaveTree("refused.tbl"));
    EXPECT_STREQ(tree.GetLastErrorText(),
                 "the root (table MASTER), item 1: the key holds a Ctrl-Z, which ends the file when read");
    tree.Delete(tree.GetFirstChild(root));
    ASSERT_TRUE(tree.SaveTree("refused.tbl"));
    // A successful save clears the message left by the refusals before it.
    EXPECT_STREQ(tree.GetLastErrorText(), "");
}

TEST(LibraryTreeFile, SavesADeepChainWithoutDeepRecursion)
{
    // Position-based names grow by two characters a level; once one would not fit the
    // category's row ("\tCategory, " + name + ", Level" within 998 characters), that
    // category and every one below it get the short names MASTER-0-1, MASTER-0-2, ...
    const int depth = 3000;
    CKovraTree tree;
    KovraNodeHandle node = tree.Insert(Category("root"), 0, TREE_LAST);
    for (int level = 1; level <= depth; ++level) {
        node = tree.Insert(Category("Level"), node, TREE_LAST);
    }
    tree.Insert(File("leaf.dwg", "Leaf", "E"), node, TREE_LAST);

    std::string expected;
    std::string name = "MASTER";
    int shortNames = 0;
    for (int level = 0; level <= depth; ++level) {
        // The fixed part of the row is 18 characters, which leaves 980 for a name. Once a short
        // name has been given out the first condition stays false, so deeper levels do not go back
        // to position-based names.
        const bool positionBased = shortNames == 0 && name.size() + 2 <= 998 - std::strlen("\tCategory, , Level");
        // The deepest table holds the file and has no child to name, so the counter does not
        // advance there.
        const std::string child =
            level == depth ? "" : positionBased ? name + "-1" : "MASTER-0-" + std::to_string(++shortNames);
        expected += "TABLE " + name + "\r\nBEGIN\r\n\t";
        expected += level < depth ? "Category, " + child + ", Level" : std::string("File, leaf.dwg, Leaf, E");
        expected += "\r\nEND\r\n\r\n";
        name = child;
    }
    // 6 + 2 * 487 = 980 is the longest name that fits, so 487 levels are named by position and the
    // other 2,513 get short names.
    EXPECT_EQ(shortNames, depth - 487);

    ASSERT_TRUE(RunOnSmallStack([&tree] { return tree.SaveTree("deep.tbl"); }));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two very long texts.
    EXPECT_TRUE(ReadBytes("deep.tbl") == expected);
}

}  // namespace
