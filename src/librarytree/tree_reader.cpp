#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/fold.h"
#include "librarytree/tree_file.h"

namespace kovra::detail {
namespace {

// A table being read: the next row to look at and the node its items go under.
struct ReadFrame {
    const CzoTable* table;
    int rowCount;
    int nextRow;
    NodeHandle parent;
};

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
NodeHandle AppendItemOfRow(LibraryTree& tree, const CzoTable& table, int row, enumKovraNodeType type,
                           NodeHandle parent)
{
    const char* equipCode = type == NODE_TYPE_FILE ? OrEmpty(table.GetField(row, 4)) : nullptr;
    return tree.Append(type, OrEmpty(table.GetField(row, 3)), OrEmpty(table.GetField(row, 2)), equipCode, parent);
}

std::size_t RowsInFile(const CzoTableFile& file)
{
    std::size_t rows = 0;
    const int count = file.GetTableCount();
    for (int i = 0; i < count; ++i) {
        if (const CzoTable* table = file.GetTable(i)) {
            rows += static_cast<std::size_t>(table->GetRowCount());
        }
    }
    return rows;
}

}  // namespace

std::size_t ExpansionBound(std::size_t rowsInFile)
{
    constexpr std::size_t kItemsPerRow = 100;
    constexpr std::size_t kLeastBound = 1000000;
    return std::max(kLeastBound, rowsInFile * kItemsPerRow);
}

void ReadLibraryTree(const CzoTableFile& file, LibraryTree& tree, NodeHandle root)
{
    const CzoTable* master = file.GetTable("MASTER");
    if (!master) {
        return;
    }
    const std::size_t rows = RowsInFile(file);
    const std::size_t bound = ExpansionBound(rows);
    // Mostly every row is an item: room for them all at once, rather than growing.
    tree.Reserve(tree.Size() + rows);
    std::unordered_set<const CzoTable*> onPath;
    std::unordered_set<const CzoTable*> expanded;
    // An explicit stack: the file decides how deep categories nest.
    std::vector<ReadFrame> stack;
    const auto enter = [&](const CzoTable* table, NodeHandle parent) {
        onPath.insert(table);
        expanded.insert(table);
        stack.push_back(ReadFrame{table, table->GetRowCount(), 1, parent});
    };

    enter(master, root);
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
        const NodeHandle node = AppendItemOfRow(tree, table, row, type, frame.parent);
        if (type != NODE_TYPE_CATEGORY || node == 0) {
            continue;
        }
        const char* key = table.GetField(row, 2);
        const CzoTable* children = key ? file.GetTable(key) : nullptr;
        if (!children || onPath.count(children) != 0) {
            continue;  // missing table, or a cycle back to a table being read
        }
        if (tree.Size() >= bound && expanded.count(children) != 0) {
            continue;  // shared tables are not copied without end
        }
        enter(children, node);
    }
}

}  // namespace kovra::detail
