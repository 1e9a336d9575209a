#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/fold.h"
#include "librarytree/tree_file.h"

namespace kovra::detail {
namespace {

// A table being read: the next row to look at, the node its items go under, how many
// items it has given so far, and the length of the table name SaveTree would give
// that node (0 once it would be a short one).
struct ReadFrame {
    const CzoTable* table;
    int rowCount;
    int nextRow;
    NodeHandle parent;
    int items;
    std::size_t savedNameLength;
};

// Longest position-based table name counted, and the length counted for a short one;
// SaveTree's names follow the same lines (tree_writer.cpp), give or take a display name.
constexpr std::size_t kLongestPositionName = 980;
constexpr std::size_t kShortNameLength = 20;

// The length of the name SaveTree gives the table of a category at a 1-based position
// below a table whose name is parentLength long (0: a short name); 0 for a short one.
std::size_t SavedNameLength(std::size_t parentLength, int position)
{
    if (parentLength == 0) {
        return 0;
    }
    const std::size_t length = parentLength + 1 + std::to_string(position).size();
    return length <= kLongestPositionName ? length : 0;
}

enumKovraNodeType RowKind(const char* kind)
{
    if (EqualsFolded(kind, "File")) {
        return NODE_TYPE_FILE;
    }
    if (EqualsFolded(kind, "Category")) {
        return NODE_TYPE_CATEGORY;
    }
    return NODE_TYPE_NONE;
}

const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

// The row's item, last among the children of parent: the key and display name from
// fields 2 and 3, a file's equipment code from field 4, missing fields read as "".
// What its texts bring to a saved file is added to savedBytes.
NodeHandle AppendItemOfRow(LibraryTree& tree, const CzoTable& table, int row, enumKovraNodeType type,
                           NodeHandle parent, std::size_t& savedBytes)
{
    const char* key = OrEmpty(table.GetField(row, 2));
    const char* displayName = OrEmpty(table.GetField(row, 3));
    const char* equipCode = type == NODE_TYPE_FILE ? OrEmpty(table.GetField(row, 4)) : nullptr;
    savedBytes += std::strlen(key) + std::strlen(displayName) + (equipCode ? std::strlen(equipCode) : 0);
    return tree.Append(type, displayName, key, equipCode, parent);
}

std::size_t RowsInFile(const CzoTableFile& file)
{
    std::size_t rows = 0;
    const int count = file.GetTableCount();
    for (int i = 0; i < count; ++i) {
        rows += static_cast<std::size_t>(file.GetTable(i)->GetRowCount());
    }
    return rows;
}

}  // namespace

bool ReadLibraryTree(const CzoTableFile& file, std::size_t inputBytes, LibraryTree& tree, NodeHandle root)
{
    const CzoTable* master = file.GetTable("MASTER");
    if (!master) {
        return false;
    }
    const std::size_t savedBytesBound =
        std::min(kExpansionSavedBytes, std::max(kExpansionFreeBytes, kExpansionRatio * inputBytes));
    bool cut = false;
    // What the items read so far bring to a saved file: their texts, and twice the table
    // name of every category (its row and its TABLE line).
    std::size_t savedBytes = 0;
    // Mostly every row is an item: room for them all at once, rather than growing.
    tree.Reserve(tree.Size() + std::min(RowsInFile(file), kExpansionItems));
    std::unordered_set<const CzoTable*> onPath;
    std::unordered_set<const CzoTable*> expanded;
    // An explicit stack: the file decides how deep categories nest.
    std::vector<ReadFrame> stack;
    const auto enter = [&](const CzoTable* table, NodeHandle parent, std::size_t savedNameLength) {
        onPath.insert(table);
        expanded.insert(table);
        stack.push_back(ReadFrame{table, table->GetRowCount(), 1, parent, 0, savedNameLength});
    };

    enter(master, root, std::strlen("MASTER"));
    while (!stack.empty()) {
        ReadFrame& frame = stack.back();
        if (frame.nextRow > frame.rowCount) {
            onPath.erase(frame.table);
            stack.pop_back();
            continue;
        }
        const CzoTable& table = *frame.table;
        const int row = frame.nextRow++;
        const enumKovraNodeType type = RowKind(table.GetField(row, 1));
        if (type == NODE_TYPE_NONE) {
            continue;
        }
        const NodeHandle node = AppendItemOfRow(tree, table, row, type, frame.parent, savedBytes);
        if (node == 0) {
            continue;
        }
        const int position = ++frame.items;
        if (type != NODE_TYPE_CATEGORY) {
            continue;
        }
        const std::size_t nameLength = SavedNameLength(frame.savedNameLength, position);
        savedBytes += 2 * (nameLength == 0 ? kShortNameLength : nameLength);
        const char* key = table.GetField(row, 2);
        const CzoTable* children = key ? file.GetTable(key) : nullptr;
        if (!children || onPath.count(children) != 0) {
            continue;  // missing table, or a cycle back to a table being read
        }
        const bool pastBound = tree.Size() >= kExpansionItems || savedBytes >= savedBytesBound;
        if (pastBound && expanded.count(children) != 0) {
            cut = true;
            continue;  // shared tables are not copied without end
        }
        enter(children, node, nameLength);
    }
    return cut;
}

}  // namespace kovra::detail
