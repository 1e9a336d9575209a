#ifndef KOVRA_LIBRARYTREE_TREE_FILE_H
#define KOVRA_LIBRARYTREE_TREE_FILE_H

// Reading and writing the library tree file: the "MASTER" table holds the root's
// children, and every category row names the table that holds its own children.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "kovra/kovra.h"
#include "librarytree/tree_items.h"

namespace kovra::detail {

// How much one read builds before tables already expanded elsewhere stop being
// expanded again, as XML parsers bound entity expansion: what the items bring to a
// saved file (their keys, display names and equipment codes, and twice the generated
// table name of every category) may pass 8 MiB only while it stays within 100 times
// the size of the file read, and never passes 256 MiB or 1,000,000 items. Saving holds
// the tree and its tables at once, a few times those bytes, so the copies stay well
// below 2 GiB for CreateTree and SaveTree whatever the file names.
constexpr std::size_t kExpansionItems = 1000000;
constexpr std::size_t kExpansionSavedBytes = std::size_t{256} << 20;
constexpr std::size_t kExpansionFreeBytes = std::size_t{8} << 20;
constexpr std::size_t kExpansionRatio = 100;

// What reading a library tree file gave.
enum class TreeFileRead {
    Read,       // the items are in the tree
    Cut,        // they are, but the bound above cut something off
    NoMaster,   // the file holds no "MASTER" table: nothing was added
    NotOpened,  // the file cannot be opened (the reason in failure): nothing was added
    Failed,     // reading failed part-way (the reason in failure): the tree is to be dropped
};

// Reads the file as CzoTableFile::Open(path, false, true) would and appends the
// children of root from its "MASTER" table, depth first, each category's table read
// completely before the next row. A category naming a table already being read on its
// own path from the root gets no children; so does one naming a table already expanded
// elsewhere, once the bound above is reached for a file of the size read.
TreeFileRead ReadLibraryTreeFile(const char* path, LibraryTree& tree, NodeHandle root, std::string& failure);

// A generated table name, and whether it is a short one.
struct TableName {
    std::string text;
    bool isShort;
};

// Names the tables. A category keeps the position-based name "<parent table>-<position>"
// as long as that name fits its TABLE line and the category's row; one whose name
// would not fit, and every category below it, gets a short name "MASTER-0-<n>" instead,
// which no position-based name can be (positions start at 1). So names never outgrow
// the line limit, and a deep tree's file grows with its items, not with items x depth.
class TableNamer {
public:
    TableName Child(const TableName& parent, int position, const TreeItemView& item);

private:
    // The category row "\tCategory, <name>, <display name>" and "TABLE <name>" both fit.
    static bool Fits(const std::string& name, const char* displayName);

    unsigned long long m_shortNames = 0;
};

// The tables of the file of the tree below root, made one at a time so that a save
// never holds more than one of them: "MASTER" first, then one table per category,
// depth first, named by TableNamer. None when root is not a category.
class TreeTables {
public:
    TreeTables(const LibraryTree& tree, NodeHandle root);
    ~TreeTables();
    TreeTables(const TreeTables&) = delete;
    TreeTables& operator=(const TreeTables&) = delete;

    // The next table, with the category it holds the children of; null after the last.
    std::unique_ptr<CzoTable> Next(NodeHandle& category);

private:
    // A category whose table has been made: its next child to look at and the names
    // of its category children still to be entered, in order.
    struct Frame {
        NodeHandle next;
        std::vector<TableName> childNames;
        std::size_t nextName;
    };

    std::unique_ptr<CzoTable> Enter(NodeHandle node, const TableName& name, NodeHandle& category);

    const LibraryTree& m_tree;
    NodeHandle m_root;
    TableNamer m_namer;
    std::vector<Frame> m_stack;  // an explicit stack: the host decides how deep categories nest
    bool m_started = false;
};

}  // namespace kovra::detail

#endif
