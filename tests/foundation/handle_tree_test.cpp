/*
 * Exercises a tree of ordered siblings whose nodes are named by 64-bit handles, covering
 * insertion, deletion, reordering, payload replacement and the refusal of handles that name no
 * live node. Most tests build a small tree, change it and compare the text from Shape, which also
 * checks the parent, sibling and child links during its walk. The tests on pointer payloads look
 * at structure. Those on Counted payloads look at ownership, meaning how many copies are made and
 * in what order values end. Counted keeps its tallies in static members shared by every test, so
 * those tests run in a fixture that resets them first and checks for leftover values last.
 */
#include "foundation/handle_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kovra::detail {
namespace {

// A value payload that counts its copies and records, by id, every value that ends:
// destroyed, or overwritten by an assignment. Id 0 is a default value, -1 a moved-from one.
struct Counted {
    static inline int copies = 0;
    // Values with a positive id that exist now. Creating or copying one adds to it and End takes
    // one off, while a move leaves it unchanged because the id only changes hands.
    static inline int live = 0;
    // The ids in the order their values ended, which lets a test check the order of destruction
    // and not just the number.
    static inline std::vector<int> ended;

    int id = 0;

    Counted() = default;
    explicit Counted(int i) : id(i) { ++live; }
    Counted(const Counted& other) : id(other.id)
    {
        // Every copy counts here, even of an empty value, but only a positive id makes another
        // live value, matching the condition in End.
        ++copies;
        if (id > 0) {
            ++live;
        }
    }
    // The source is left with -1, so its later destruction records nothing. A container such as
    // std::vector moves its elements on growth only when the move cannot throw or no copy is
    // possible, hence the noexcept.
    Counted(Counted&& other) noexcept : id(std::exchange(other.id, -1)) {}
    Counted& operator=(const Counted& other)
    {
        if (this != &other) {
            // The overwritten value ends before the new id is taken, so a replacement shows up in
            // the ended list at once. The self-assignment test above keeps a value from ending
            // itself.
            End();
            id = other.id;
            ++copies;
            if (id > 0) {
                ++live;
            }
        }
        return *this;
    }
    Counted& operator=(Counted&& other) noexcept
    {
        if (this != &other) {
            End();
            id = std::exchange(other.id, -1);
        }
        return *this;
    }
    ~Counted() { End(); }

    // Ends the value held now, if it is a real one. Setting the id to -1 afterwards means a second
    // call, such as the destructor's after an assignment, does not record the same value twice.
    void End()
    {
        if (id > 0) {
            ended.push_back(id);
            --live;
        }
        id = -1;
    }

    static void ResetCounters()
    {
        copies = 0;
        live = 0;
        ended.clear();
    }
};

std::string Label(const char* text) { return text; }
std::string Label(const Counted& value) { return std::to_string(value.id); }

// Renders the tree as "a(b c) d" and checks every link on the way: parent and previous
// links mirror the walk, GetLastChild gives the end of each child list, Contains holds.
template <typename T>
std::string Shape(const CHandleTree<T>& tree)
{
    // For "a(b c) d" the walk writes "a", opens the bracket for b, writes " c", finds no next
    // sibling, closes the bracket, returns to a and goes on to d. It follows parent links back up,
    // so it needs no stack.
    std::string out;
    NodeHandle parent = 0;
    NodeHandle prev = 0;
    NodeHandle node = tree.GetRoot();
    std::size_t visited = 0;
    for (;;) {
        if (node == 0) {
            // Running out of siblings at the top level ends the walk. Below it, prev is then the
            // last child visited, which must be what GetLastChild gives.
            if (parent == 0) {
                break;
            }
            EXPECT_EQ(tree.GetLastChild(parent), prev);
            out += ')';
            prev = parent;
            // Both links are read from the finished parent, so the sibling must be fetched before
            // parent is overwritten by the grandparent.
            node = tree.GetNextSibling(parent);
            parent = tree.GetParent(parent);
            continue;
        }
        // Wrong links could form a cycle. Stopping once more nodes are seen than the tree holds
        // turns an endless loop into a test failure.
        if (++visited > tree.Size()) {
            ADD_FAILURE() << "the walk visits more nodes than the tree holds";
            break;
        }
        EXPECT_TRUE(tree.Contains(node));
        EXPECT_EQ(tree.GetParent(node), parent);
        EXPECT_EQ(tree.GetPrevSibling(node), prev);
        // No space is written before the first child, since the bracket already separates it from
        // its parent.
        if (prev != 0) {
            out += ' ';
        }
        out += Label(*tree.FindItem(node));
        if (const NodeHandle child = tree.GetFirstChild(node)) {
            out += '(';
            parent = node;
            prev = 0;
            node = child;
        } else {
            EXPECT_EQ(tree.GetLastChild(node), 0u);
            prev = node;
            node = tree.GetNextSibling(node);
        }
    }
    // A lower count than Size means that some node is still counted but can no longer be reached
    // through the links.
    EXPECT_EQ(visited, tree.Size());
    return out;
}

using PointerTree = CHandleTree<const char*>;

TEST(HandleTree, AppendsToAnEmptyTree)
{
    PointerTree tree;
    const char* a = "a";
    // The arguments are the payload, the parent (0 for the top level) and the position, which is
    // kTreeFirst, kTreeLast or the sibling to insert after.
    const NodeHandle h = tree.Insert(a, 0, kTreeLast);
    ASSERT_NE(h, 0u);
    // A node handle equal to kTreeFirst would be ambiguous when passed as a position, so no node
    // may get that value.
    ASSERT_NE(h, kTreeFirst);
    EXPECT_EQ(tree.GetRoot(), h);
    EXPECT_EQ(tree.GetNodeItem(h), a);
    EXPECT_EQ(tree.GetParent(h), 0u);
    EXPECT_EQ(tree.GetNextSibling(h), 0u);
    EXPECT_EQ(tree.GetPrevSibling(h), 0u);
    EXPECT_EQ(tree.GetFirstChild(h), 0u);
    EXPECT_EQ(tree.GetLastChild(h), 0u);
}

TEST(HandleTree, InsertsFirstLastAndAfterAtTheTopLevel)
{
    PointerTree tree;
    const NodeHandle b = tree.Insert("b", 0, kTreeLast);
    // Inserting in front must move the root and also give the old head a previous link, which the
    // two checks below look at separately.
    const NodeHandle a = tree.Insert("a", 0, kTreeFirst);
    EXPECT_EQ(tree.GetRoot(), a);
    EXPECT_EQ(tree.GetPrevSibling(b), a);
    const NodeHandle d = tree.Insert("d", 0, kTreeLast);
    tree.Insert("c", 0, b);  // in the middle
    tree.Insert("e", 0, d);  // after the last
    EXPECT_EQ(Shape(tree), "a b c d e");
    EXPECT_EQ(tree.GetRoot(), a);
}

TEST(HandleTree, InsertsFirstLastAndAfterUnderAParent)
{
    PointerTree tree;
    const NodeHandle p = tree.Insert("p", 0, kTreeLast);
    tree.Insert("q", 0, kTreeLast);
    const NodeHandle y = tree.Insert("y", p, kTreeLast);
    tree.Insert("x", p, kTreeFirst);
    const NodeHandle z = tree.Insert("z", p, y);  // after the last child
    EXPECT_EQ(tree.GetParent(z), p);
    EXPECT_EQ(tree.GetLastChild(p), z);
    tree.Insert("y2", p, y);  // between two children
    // On a node without children, first and last come to the same thing. Both are tried here, one
    // level apart.
    const NodeHandle deep = tree.Insert("d", y, kTreeFirst);
    tree.Insert("e", deep, kTreeLast);
    EXPECT_EQ(Shape(tree), "p(x y(d(e)) y2 z) q");
}

// A refused Insert returns 0 and leaves the tree as it was, with no node added.
TEST(HandleTree, RefusesInsertsWhoseParentOrSiblingDoesNotFit)
{
    PointerTree tree;
    PointerTree other;
    const NodeHandle foreign = other.Insert("o", 0, kTreeLast);
    const NodeHandle p = tree.Insert("p", 0, kTreeLast);
    const NodeHandle c = tree.Insert("c", p, kTreeLast);
    const NodeHandle g = tree.Insert("g", c, kTreeLast);
    const NodeHandle q = tree.Insert("q", 0, kTreeLast);
    const NodeHandle stale = tree.Insert("s", q, kTreeLast);
    tree.Delete(stale);
    const std::string shape = Shape(tree);
    ASSERT_EQ(shape, "p(c(g)) q");

    // A position must be a live direct child of the very parent given. So g is refused under p,
    // being its grandchild, and c is refused at the top level although it is alive.
    const struct {
        const char* what;
        NodeHandle parent;
        NodeHandle position;
    } refused[] = {
        {"stale parent", stale, kTreeLast},
        {"stale parent, first", stale, kTreeFirst},
        {"foreign parent", foreign, kTreeLast},
        {"made-up parent", 12345, kTreeLast},
        {"stale sibling at the top", 0, stale},
        {"foreign sibling at the top", 0, foreign},
        {"made-up sibling", 0, 0xFFFFFFFFFFFFFFFFull},
        {"sibling outside the parent", p, q},
        {"sibling deeper in the parent", p, g},
        {"sibling equal to the parent", p, p},
        {"child as a top-level sibling", 0, c},
        {"stale sibling under a parent", q, stale},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(tree.Insert("new", r.parent, r.position), 0u) << r.what;
        EXPECT_EQ(Shape(tree), shape) << r.what;
        // The four nodes are p, c, g and q. Shape sees only linked nodes, so the size is checked
        // too, in case a refused node stays behind unlinked.
        EXPECT_EQ(tree.Size(), 4u) << r.what;
    }
    EXPECT_EQ(Shape(other), "o");
}

TEST(HandleTree, DeletesHeadChildrenAndSubtrees)
{
    PointerTree tree;
    const NodeHandle a = tree.Insert("a", 0, kTreeLast);
    const NodeHandle b = tree.Insert("b", 0, kTreeLast);
    const NodeHandle c1 = tree.Insert("c1", b, kTreeLast);
    const NodeHandle c2 = tree.Insert("c2", b, kTreeLast);
    const NodeHandle c3 = tree.Insert("c3", b, kTreeLast);
    const NodeHandle c4 = tree.Insert("c4", b, kTreeLast);
    const NodeHandle g = tree.Insert("g", c2, kTreeLast);
    tree.Insert("h", g, kTreeLast);
    const NodeHandle d = tree.Insert("d", 0, kTreeLast);
    ASSERT_EQ(Shape(tree), "a b(c1 c2(g(h)) c3 c4) d");

    // Deletes the head, then the first and the last child, the cases where a link held outside the
    // neighbouring siblings has to change as well.
    tree.Delete(a);
    EXPECT_EQ(tree.GetRoot(), b);
    tree.Delete(c1);
    EXPECT_EQ(tree.GetFirstChild(b), c2);
    tree.Delete(c4);
    EXPECT_EQ(tree.GetNextSibling(c3), 0u);
    EXPECT_EQ(tree.GetLastChild(b), c3);
    EXPECT_EQ(Shape(tree), "b(c2(g(h)) c3) d");

    // c2 takes g and h with it, leaving b, c3 and d. The handle of the inner node g must die too,
    // not just the one passed to Delete.
    tree.Delete(c2);
    EXPECT_EQ(Shape(tree), "b(c3) d");
    EXPECT_EQ(tree.Size(), 3u);
    EXPECT_FALSE(tree.Contains(g));
    tree.Delete(d);  // the last top-level node: appending must follow b again
    tree.Insert("e", 0, kTreeLast);
    EXPECT_EQ(Shape(tree), "b(c3) e");

    tree.Delete(b);
    tree.Delete(tree.GetRoot());
    EXPECT_EQ(tree.GetRoot(), 0u);
    EXPECT_EQ(tree.Size(), 0u);
    tree.Delete(0);
}

TEST(HandleTree, DeleteAllEmptiesTheTreeForRefilling)
{
    PointerTree tree;
    const NodeHandle a = tree.Insert("a", 0, kTreeLast);
    const NodeHandle b = tree.Insert("b", a, kTreeLast);
    tree.DeleteAll();
    EXPECT_EQ(tree.GetRoot(), 0u);
    EXPECT_EQ(tree.Size(), 0u);
    EXPECT_FALSE(tree.Contains(a));
    EXPECT_FALSE(tree.Contains(b));

    const NodeHandle x = tree.Insert("x", 0, kTreeLast);
    tree.Insert("y", x, kTreeLast);
    tree.Insert("z", 0, kTreeFirst);
    EXPECT_EQ(Shape(tree), "z x(y)");
    // The new nodes may occupy the places of the old ones, yet the old handle must not reach them.
    // A pointer payload reads as null for a dead handle.
    EXPECT_EQ(tree.GetNodeItem(a), nullptr);
    EXPECT_EQ(tree.Insert("n", a, kTreeLast), 0u);
}

// Every handle that names no live node of the tree behaves as 0: stale, foreign, and
// any other value, including near misses of the live handles.
TEST(HandleTree, TreatsEveryHandleThatNamesNoLiveNodeAsZero)
{
    PointerTree tree;
    PointerTree other;
    std::vector<NodeHandle> live;
    const NodeHandle p = tree.Insert("p", 0, kTreeLast);
    live.push_back(p);
    live.push_back(tree.Insert("c", p, kTreeLast));
    live.push_back(tree.Insert("q", 0, kTreeLast));
    const NodeHandle stale = tree.Insert("s", p, kTreeFirst);
    tree.Delete(stale);
    const NodeHandle reused = tree.Insert("r", p, kTreeLast);  // may take the stale node's place
    live.push_back(reused);
    const std::set<NodeHandle> liveSet(live.begin(), live.end());

    std::vector<NodeHandle> bad = {stale, other.Insert("o", 0, kTreeLast), kTreeFirst, 2,
                                   0xFFFFFFFFull, 0x100000000ull, 0xFFFFFFFFFFFFFFFFull};
    for (NodeHandle h : live) {
        bad.push_back(h + 1);
        bad.push_back(h - 1);
        // Flipping each of the 64 bits in turn gives handles that differ from a live one in a
        // single place, so a check that ignores any bit is caught.
        for (int bit = 0; bit < 64; ++bit) {
            bad.push_back(h ^ (NodeHandle{1} << bit));
        }
    }
    // The fixed seed gives the same handles on every run, so a failure can be repeated.
    std::mt19937_64 random(20240607);
    for (int i = 0; i < 2000; ++i) {
        bad.push_back(random());
    }

    const std::string shape = Shape(tree);
    ASSERT_EQ(shape, "p(c r) q");
    for (NodeHandle h : bad) {
        // A near miss can happen to equal another live handle, which is valid and must be left
        // out. Zero has its own checks after the loop.
        if (h == 0 || liveSet.count(h)) {
            continue;
        }
        SCOPED_TRACE(h);
        EXPECT_FALSE(tree.Contains(h));
        EXPECT_EQ(tree.GetParent(h), 0u);
        EXPECT_EQ(tree.GetFirstChild(h), 0u);
        EXPECT_EQ(tree.GetLastChild(h), 0u);
        EXPECT_EQ(tree.GetNextSibling(h), 0u);
        EXPECT_EQ(tree.GetPrevSibling(h), 0u);
        EXPECT_EQ(tree.GetNodeItem(h), nullptr);
        EXPECT_EQ(tree.FindItem(h), nullptr);
        // Neither call returns anything, so the Shape comparison at the end of the round is what
        // shows that they did nothing.
        tree.SetNodeItem(h, "changed");
        tree.Delete(h);
        // As a parent, a dead handle is not taken for 0, which would mean the top level. The
        // insert is refused instead.
        EXPECT_EQ(tree.Insert("new", h, kTreeLast), 0u);
        EXPECT_EQ(tree.Insert("new", h, kTreeFirst), 0u);
        if (h != kTreeFirst) {  // as a position, 1 means first
            EXPECT_EQ(tree.Insert("new", 0, h), 0u);
            EXPECT_EQ(tree.Insert("new", p, h), 0u);
        }
        ASSERT_EQ(Shape(tree), shape);
    }

    EXPECT_FALSE(tree.Contains(0));
    EXPECT_EQ(tree.GetParent(0), 0u);
    EXPECT_EQ(tree.GetFirstChild(0), 0u);
    EXPECT_EQ(tree.GetLastChild(0), 0u);
    EXPECT_EQ(tree.GetNextSibling(0), 0u);
    EXPECT_EQ(tree.GetPrevSibling(0), 0u);
    EXPECT_EQ(tree.GetNodeItem(0), nullptr);
    tree.SetNodeItem(0, "changed");
    tree.Delete(0);
    EXPECT_EQ(Shape(tree), shape);
    EXPECT_EQ(Shape(other), "o");
}

// Stamps drawn ahead for a tree about to grow are its own: no handle of another tree,
// nor a stale one of its own whose slot was taken again, names a node, also once the
// drawn stamps run out and nodes take theirs one at a time again.
TEST(HandleTree, StampsDrawnAheadNameOnlyTheirOwnNodes)
{
    PointerTree first;
    PointerTree second;
    first.ReserveStamps(8);   // enough for every node below
    second.ReserveStamps(4);  // runs out after four
    std::vector<NodeHandle> handles[2];
    // The inserts alternate between the trees, so the last two in the second one draw single
    // stamps while the first still has some of its own in reserve.
    for (int i = 0; i < 6; ++i) {
        handles[0].push_back(first.Insert("a", 0, kTreeLast));
        handles[1].push_back(second.Insert("b", 0, kTreeLast));
    }
    const NodeHandle stale = handles[0][1];
    first.Delete(stale);
    handles[0][1] = first.Insert("again", 0, kTreeLast);  // takes the freed slot
    // The low 32 bits are equal because the slot is the same, so the old and new handles can
    // differ only in their upper half.
    EXPECT_EQ(handles[0][1] & 0xFFFFFFFFu, stale & 0xFFFFFFFFu);

    std::set<NodeHandle> all;
    for (int t = 0; t < 2; ++t) {
        const PointerTree& own = t == 0 ? first : second;
        const PointerTree& other = t == 0 ? second : first;
        for (NodeHandle h : handles[t]) {
            EXPECT_TRUE(own.Contains(h));
            EXPECT_FALSE(other.Contains(h));
            all.insert(h);
        }
    }
    // Six live handles from each tree, all different, so none is shared between the two.
    EXPECT_EQ(all.size(), 12u);
    EXPECT_FALSE(first.Contains(stale));
    // The new node comes last although it reuses the second node's slot, because order follows the
    // links and not the storage.
    EXPECT_EQ(Shape(first), "a a a a a again");
}

TEST(HandleTree, SetNodeItemReplacesAPointerPayloadUnchanged)
{
    PointerTree tree;
    const char* first = "first";
    const char* second = "second";
    const NodeHandle h = tree.Insert(first, 0, kTreeLast);
    tree.SetNodeItem(h, second);
    EXPECT_EQ(tree.GetNodeItem(h), second);
}

TEST(HandleTree, ReordersTheTopLevelKeepingSubtrees)
{
    PointerTree tree;
    const NodeHandle a = tree.Insert("a", 0, kTreeLast);
    const NodeHandle b = tree.Insert("b", 0, kTreeLast);
    const NodeHandle c = tree.Insert("c", 0, kTreeLast);
    tree.Insert("b1", b, kTreeLast);
    tree.Insert("b2", b, kTreeLast);

    // The list must name each top-level node exactly once. Children are not listed and move along
    // with their parent.
    EXPECT_TRUE(tree.ReorderTopLevel({c, a, b}));
    EXPECT_EQ(Shape(tree), "c a b(b1 b2)");
    tree.Insert("d", 0, kTreeLast);  // the end of the list moved too
    EXPECT_EQ(Shape(tree), "c a b(b1 b2) d");
}

TEST(HandleTree, ReorderOfASingleNodeLeavesItAlone)
{
    PointerTree tree;
    const NodeHandle a = tree.Insert("a", 0, kTreeLast);
    EXPECT_TRUE(tree.ReorderTopLevel({a}));
    EXPECT_EQ(tree.GetRoot(), a);
    EXPECT_EQ(tree.GetPrevSibling(a), 0u);
    EXPECT_EQ(tree.GetNextSibling(a), 0u);
}

TEST(HandleTree, RefusesABadReorderAndChangesNothing)
{
    PointerTree tree;
    PointerTree other;
    const NodeHandle a = tree.Insert("a", 0, kTreeLast);
    const NodeHandle b = tree.Insert("b", 0, kTreeLast);
    const NodeHandle c = tree.Insert("c", 0, kTreeLast);
    const NodeHandle child = tree.Insert("a1", a, kTreeLast);
    const NodeHandle stale = tree.Insert("s", 0, kTreeLast);
    tree.Delete(stale);
    const NodeHandle foreign = other.Insert("o", 0, kTreeLast);

    // Besides lists of the wrong length there are some with the right three entries but a
    // repeated, nested, stale, foreign or zero handle, so comparing the count alone is not enough.
    const std::vector<std::vector<NodeHandle>> bad = {
        {},
        {a, b},
        {a, b, b},
        {a, b, c, a},
        {a, b, child},
        {a, b, c, child},
        {a, b, stale},
        {a, b, foreign},
        {a, b, 0},
    };
    for (const auto& order : bad) {
        EXPECT_FALSE(tree.ReorderTopLevel(order)) << order.size();
        // A list may start with valid handles and go wrong at its last entry, so this also catches
        // a reorder that relinks nodes before it has checked them all.
        EXPECT_EQ(Shape(tree), "a(a1) b c");
    }
}

class HandleTreeValue : public ::testing::Test {
protected:
    void SetUp() override { Counted::ResetCounters(); }
    // Runs after the test body, when its local trees and values are gone, so any value still
    // counted was never destroyed.
    void TearDown() override { EXPECT_EQ(Counted::live, 0) << "values left over"; }
};

TEST_F(HandleTreeValue, InsertKeepsOneCopyAndLeavesTheCallersValue)
{
    {
        CHandleTree<Counted> tree;
        const Counted value(7);
        const NodeHandle h = tree.Insert(value, 0, kTreeLast);
        EXPECT_EQ(value.id, 7);
        EXPECT_EQ(tree.FindItem(h)->id, 7);
        for (int i = 0; i < 100; ++i) {  // growing the storage moves, never copies
            tree.Insert(value, h, kTreeLast);
        }
        // One copy for the first insert and one for each of the 100 children. The live count is
        // one higher because the caller's own value is included.
        EXPECT_EQ(Counted::copies, 101);
        EXPECT_EQ(Counted::live, 102);
    }
    EXPECT_EQ(Counted::ended.size(), 102u);
}

TEST_F(HandleTreeValue, ARefusedInsertDestroysTheCopyItWasHanded)
{
    CHandleTree<Counted> tree;
    const Counted value(5);
    const NodeHandle a = tree.Insert(value, 0, kTreeLast);
    const NodeHandle child = tree.Insert(value, a, kTreeLast);
    const Counted refused(9);
    // The counts are taken after the refused value is made, so that it does not appear in the
    // differences below.
    const int copies = Counted::copies;
    const int live = Counted::live;

    // The first call fails on a live node that is not at the top level, the second on a made-up
    // parent. Each makes one copy, which must end at once, giving two entries of 9 and an
    // unchanged live count.
    EXPECT_EQ(tree.Insert(refused, 0, child), 0u);
    EXPECT_EQ(tree.Insert(refused, 424242, kTreeLast), 0u);
    EXPECT_EQ(Counted::copies, copies + 2);
    EXPECT_EQ(Counted::ended, (std::vector<int>{9, 9}));
    EXPECT_EQ(Counted::live, live);
    EXPECT_EQ(tree.Size(), 2u);
    EXPECT_EQ(Shape(tree), "5(5)");
}

TEST_F(HandleTreeValue, GetNodeItemCopiesAndSetNodeItemAssigns)
{
    CHandleTree<Counted> tree;
    const NodeHandle h = tree.Insert(Counted(1), 0, kTreeLast);
    EXPECT_EQ(Counted::copies, 0);  // a temporary is moved in

    Counted copy = tree.GetNodeItem(h);
    EXPECT_EQ(Counted::copies, 1);
    // Writing the id directly skips the counters, which stay balanced because the copy is still
    // one live value.
    copy.id = 2;  // changing the copy leaves the stored value alone
    EXPECT_EQ(tree.FindItem(h)->id, 1);
    EXPECT_EQ(tree.GetNodeItem(0).id, 0);  // the empty payload

    const Counted replacement(3);
    tree.SetNodeItem(h, replacement);
    EXPECT_EQ(Counted::ended, (std::vector<int>{1}));  // the old value went at once
    EXPECT_EQ(tree.FindItem(h)->id, 3);
    EXPECT_EQ(replacement.id, 3);

    // The argument is a separate copy made before the call, so the stored value can end during the
    // assignment without losing the 3 being assigned.
    tree.SetNodeItem(h, tree.GetNodeItem(h));  // its own value
    EXPECT_EQ(tree.FindItem(h)->id, 3);
}

TEST_F(HandleTreeValue, FreesChildrenBeforeParentsAndSiblingsInOrder)
{
    CHandleTree<Counted> tree;
    const NodeHandle keep = tree.Insert(Counted(100), 0, kTreeLast);
    const NodeHandle root = tree.Insert(Counted(1), 0, kTreeLast);
    const NodeHandle c2 = tree.Insert(Counted(2), root, kTreeLast);
    tree.Insert(Counted(3), c2, kTreeLast);
    tree.Insert(Counted(4), c2, kTreeLast);
    const NodeHandle c5 = tree.Insert(Counted(5), root, kTreeLast);
    tree.Insert(Counted(6), c5, kTreeLast);
    tree.Insert(Counted(7), root, kTreeLast);
    tree.Insert(Counted(200), keep, kTreeLast);
    ASSERT_EQ(Shape(tree), "100(200) 1(2(3 4) 5(6) 7)");

    tree.Delete(root);
    // Each node ends after its whole subtree: 3 and 4 before 2, 6 before 5, then the leaf 7, and
    // the deleted node 1 last. The tree of 100 is not touched.
    EXPECT_EQ(Counted::ended, (std::vector<int>{3, 4, 2, 6, 5, 7, 1}));
    EXPECT_EQ(Shape(tree), "100(200)");

    // Cleared so that the next check sees only what DeleteAll frees.
    Counted::ended.clear();
    tree.DeleteAll();
    EXPECT_EQ(Counted::ended, (std::vector<int>{200, 100}));
    tree.Insert(Counted(8), 0, kTreeLast);
    EXPECT_EQ(Shape(tree), "8");
}

// A chain one million nodes deep is built, cut in the middle and freed without deep
// recursion; destruction runs from the deepest node up.
TEST_F(HandleTreeValue, FreesAChainOneMillionDeep)
{
    constexpr int kDepth = 1000000;
    std::vector<int> expected;
    {
        CHandleTree<Counted> tree;
        NodeHandle node = 0;
        NodeHandle middle = 0;
        for (int id = 1; id <= kDepth; ++id) {
            // Each new node becomes the parent of the next. The first goes to the top level, since
            // node starts as 0.
            node = tree.Insert(Counted(id), node, kTreeLast);
            ASSERT_NE(node, 0u);
            if (id == kDepth / 2) {
                middle = node;
            }
        }
        EXPECT_EQ(tree.GetLastChild(tree.GetParent(node)), node);
        EXPECT_EQ(tree.Size(), static_cast<std::size_t>(kDepth));

        // Fetched before the deletion, because the handle of the middle node no longer leads to
        // its parent afterwards.
        const NodeHandle above = tree.GetParent(middle);
        tree.Delete(middle);
        EXPECT_EQ(tree.GetFirstChild(above), 0u);
        EXPECT_EQ(tree.Size(), static_cast<std::size_t>(kDepth / 2 - 1));
        // Deleting the node with id 500000 frees the ids from there to 1000000, which makes 500001
        // values. The 499999 above it remain.
        ASSERT_EQ(Counted::ended.size(), static_cast<std::size_t>(kDepth - kDepth / 2 + 1));
        for (std::size_t i = 0; i < Counted::ended.size(); ++i) {
            // The deepest node has the highest id, so the ids must count down from 1000000. FAIL
            // leaves the test at the first mismatch instead of reporting up to half a million of
            // them.
            if (Counted::ended[i] != kDepth - static_cast<int>(i)) {
                FAIL() << "freed out of order at " << i;
            }
        }
        Counted::ended.clear();
    }
    // The tree's destructor has now freed the upper half, again from the bottom: 499999 first and
    // the top node, 1, last.
    ASSERT_EQ(Counted::ended.size(), static_cast<std::size_t>(kDepth / 2 - 1));
    EXPECT_EQ(Counted::ended.front(), kDepth / 2 - 1);
    EXPECT_EQ(Counted::ended.back(), 1);
}

}  // namespace
}  // namespace kovra::detail
