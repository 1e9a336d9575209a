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
// items it has given so far, the length of the table name SaveTree would give that node
// (0 once it would be a short one), and whether the tree took over its texts (under
// base) rather than copying them.
struct ReadFrame {
    const CzoTable* table;
    int rowCount;
    int nextRow;
    NodeHandle parent;
    int items;
    std::size_t savedNameLength;
    bool borrowed;
    std::uint32_t base;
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

// A row's fields as references into its table's texts; kNoText past its last field.
class RowRefs {
public:
    RowRefs(const CzoTable& table, int row)
        : m_texts(TableAccess::Rows(table).texts),
          m_refs(TableAccess::Rows(table).RowRefs(static_cast<std::size_t>(row - 1), m_count))
    {
    }
    // The field of that 1-based column.
    FieldRef Ref(std::size_t col) const { return col <= m_count ? m_refs[col - 1] : kNoText; }
    const char* Text(std::size_t col) const { return m_texts.Get(Ref(col)); }

private:
    const FieldTexts& m_texts;
    std::size_t m_count = 0;
    const FieldRef* m_refs;
};

// The row's item, last among the children of parent: the key and display name from
// fields 2 and 3, a file's equipment code from field 4, missing fields read as "". The
// texts are the table's own when the tree took them over, else copies. What they bring
// to a saved file is added to savedBytes.
NodeHandle AppendItemOfRow(LibraryTree& tree, const ReadFrame& frame, const RowRefs& fields, enumKovraNodeType type,
                           std::size_t& savedBytes)
{
    if (frame.borrowed) {
        return tree.AppendBorrowed(type, *frame.table, frame.base, fields.Ref(3), fields.Ref(2), fields.Ref(4),
                                   frame.parent, savedBytes);
    }
    const char* key = OrEmpty(fields.Text(2));
    const char* displayName = OrEmpty(fields.Text(3));
    const char* equipCode = type == NODE_TYPE_FILE ? OrEmpty(fields.Text(4)) : nullptr;
    savedBytes += std::strlen(key) + std::strlen(displayName) + (equipCode ? std::strlen(equipCode) : 0);
    return tree.Append(type, displayName, key, equipCode, frame.parent);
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

bool ReadLibraryTree(CzoTableFile& file, std::size_t inputBytes, LibraryTree& tree, NodeHandle root)
{
    CzoTable* master = file.GetTable("MASTER");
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
    // The first time a table is read the tree takes over its texts; a table read again
    // is copied, so no two items share a text.
    const auto enter = [&](CzoTable* table, NodeHandle parent, std::size_t savedNameLength) {
        onPath.insert(table);
        std::uint32_t base = 0;
        const bool borrowed = expanded.insert(table).second && tree.BorrowTexts(*table, base);
        stack.push_back(ReadFrame{table, table->GetRowCount(), 1, parent, 0, savedNameLength, borrowed, base});
    };

    enter(master, root, std::strlen("MASTER"));
    while (!stack.empty()) {
        ReadFrame& frame = stack.back();
        if (frame.nextRow > frame.rowCount) {
            onPath.erase(frame.table);
            stack.pop_back();
            continue;
        }
        const RowRefs fields(*frame.table, frame.nextRow++);
        const enumKovraNodeType type = RowKind(fields.Text(1));
        if (type == NODE_TYPE_NONE) {
            continue;
        }
        const NodeHandle node = AppendItemOfRow(tree, frame, fields, type, savedBytes);
        if (node == 0) {
            continue;
        }
        const int position = ++frame.items;
        if (type != NODE_TYPE_CATEGORY) {
            continue;
        }
        const std::size_t nameLength = SavedNameLength(frame.savedNameLength, position);
        savedBytes += 2 * (nameLength == 0 ? kShortNameLength : nameLength);
        const char* key = fields.Text(2);
        CzoTable* children = key ? file.GetTable(key) : nullptr;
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
    tree.EndBorrowing();
    return cut;
}

}  // namespace kovra::detail
