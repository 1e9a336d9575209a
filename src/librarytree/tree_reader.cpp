#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/fold.h"
#include "librarytree/tree_file.h"
#include "tables/row_reader.h"

namespace kovra::detail {
namespace {

// A row that gives an item, kept until the walk reaches its table: its texts already
// in the tree's store, and what they bring to a saved file.
struct ItemRow {
    FieldRef key = kEmptyText;
    FieldRef displayName = kEmptyText;
    FieldRef equipCode = kEmptyText;  // kNoText for a category
    std::uint16_t textBytes = 0;      // texts of one line piece: under 1,000 bytes
    std::uint8_t type = NODE_TYPE_NONE;
};

// A table of the file as the tree needs it: its item rows, side by side in one list.
struct ItemTable {
    std::size_t first;
    std::size_t count;
    bool onPath;    // being read on the current path from the root
    bool expanded;  // read once: its rows' texts went to the items made of them
};

// A table being read: the next row to look at, the node its items go under, how many
// items it has given so far, the length of the table name SaveTree would give that node
// (0 once it would be a short one), and whether the items take over the rows' texts
// (the table's first reading) rather than copies.
struct ReadFrame {
    std::size_t table;
    std::size_t nextRow;
    std::size_t endRow;
    NodeHandle parent;
    int items;
    std::size_t savedNameLength;
    bool takesTexts;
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

enumKovraNodeType RowKind(std::string_view kind)
{
    constexpr std::string_view kFile = "File";
    constexpr std::string_view kCategory = "Category";
    // The spelling files nearly always have is tried first, without a call.
    if (kind == kFile || (kind.size() == kFile.size() && CompareFolded(kind, kFile) == 0)) {
        return NODE_TYPE_FILE;
    }
    if (kind.size() == kCategory.size() && CompareFolded(kind, kCategory) == 0) {
        return NODE_TYPE_CATEGORY;
    }
    return NODE_TYPE_NONE;
}

// Reads the tables of the file as CzoTableFile::Open would make them (a later table of
// a name already read is passed over), keeping of each only its item rows: the type,
// and the key, display name and equipment code (fields 2 to 4) stored in the tree's
// texts at once, so that a table read once into the tree is never copied.
class ItemReader final : public ReaderHandler {
public:
    explicit ItemReader(LibraryTree& tree) : m_tree(tree) { m_refs.reserve(3); }

    bool StartTable(std::string_view name) override
    {
        if (!m_byName.emplace(FoldedKey(name), tables.size()).second) {
            return false;
        }
        tables.push_back(ItemTable{rows.size(), 0, false, false});
        return true;
    }

    void Line(const ReaderLine& line) override
    {
        bytesRead += line.raw.size() + (line.lineEnd ? 1 : 0);
        if (line.kind != LineKind::Row || line.fieldCount == 0) {
            return;
        }
        const enumKovraNodeType type = RowKind(line.fields[0].text);
        if (type == NODE_TYPE_NONE) {
            return;
        }
        // The texts are stored together, from the key to the last one an item of the
        // type has; missing fields read as "".
        const std::size_t present = std::min<std::size_t>(line.fieldCount, type == NODE_TYPE_FILE ? 4 : 3) - 1;
        // Made in place: a row built aside and copied in whole waits on its own stores.
        ItemRow& row = rows.emplace_back();
        row.type = static_cast<std::uint8_t>(type);
        if (type != NODE_TYPE_FILE) {
            row.equipCode = kNoText;
        }
        ++tables.back().count;
        if (present > 0) {
            m_refs.clear();
            const RowField* const texts = line.fields + 1;
            const char* const begin = texts[0].text.data();
            const std::string_view last = texts[present - 1].text;
            const std::string_view span(begin, static_cast<std::size_t>(last.data() + last.size() - begin));
            m_tree.AddTexts(span, texts, present, m_refs);
            FieldRef* const refs[] = {&row.key, &row.displayName, &row.equipCode};
            std::size_t textBytes = 0;
            for (std::size_t i = 0; i < present; ++i) {
                *refs[i] = m_refs[i];
                textBytes += texts[i].text.size();
            }
            row.textBytes = static_cast<std::uint16_t>(textBytes);
        }
    }

    // The table of that name (A-Z folded), or none.
    std::optional<std::size_t> Find(const char* name) const
    {
        const auto found = m_byName.find(FoldedKey(name));
        return found == m_byName.end() ? std::nullopt : std::optional<std::size_t>(found->second);
    }

    // The texts of the tables no category reached belong to no item.
    void ReleaseUnreadTexts()
    {
        for (const ItemTable& table : tables) {
            for (std::size_t r = table.first; !table.expanded && r < table.first + table.count; ++r) {
                m_tree.ReleaseTexts(rows[r].displayName, rows[r].key, rows[r].equipCode);
            }
        }
    }

    std::vector<ItemTable> tables;
    std::vector<ItemRow> rows;
    std::size_t bytesRead = 0;  // line ends counted as one byte each, as Open counts

private:
    LibraryTree& m_tree;
    std::unordered_map<std::string, std::size_t> m_byName;
    std::vector<FieldRef> m_refs;
};

// Appends the children of root from the "MASTER" table, as ReadLibraryTreeFile says.
bool BuildTree(ItemReader& file, std::size_t master, LibraryTree& tree, NodeHandle root)
{
    const std::size_t savedBytesBound =
        std::min(kExpansionSavedBytes, std::max(kExpansionFreeBytes, kExpansionRatio * file.bytesRead));
    bool cut = false;
    // What the items read so far bring to a saved file: their texts, and twice the table
    // name of every category (its row and its TABLE line).
    std::size_t savedBytes = 0;
    // Mostly every row is an item: room for them all at once, rather than growing.
    const std::size_t expected = std::min(file.rows.size(), kExpansionItems);
    tree.Reserve(tree.Size() + expected);
    // An explicit stack: the file decides how deep categories nest.
    std::vector<ReadFrame> stack;
    const auto enter = [&](std::size_t index, NodeHandle parent, std::size_t savedNameLength) {
        ItemTable& table = file.tables[index];
        stack.push_back(ReadFrame{index, table.first, table.first + table.count, parent, 0, savedNameLength,
                                  !table.expanded});
        table.onPath = true;
        table.expanded = true;
    };

    enter(master, root, std::strlen("MASTER"));
    while (!stack.empty()) {
        ReadFrame& frame = stack.back();
        if (frame.nextRow == frame.endRow) {
            file.tables[frame.table].onPath = false;
            stack.pop_back();
            continue;
        }
        const ItemRow& row = file.rows[frame.nextRow++];
        const auto type = static_cast<enumKovraNodeType>(row.type);
        savedBytes += row.textBytes;
        const NodeHandle node =
            frame.takesTexts ? tree.AppendTexts(type, row.displayName, row.key, row.equipCode, frame.parent)
                             : tree.AppendCopies(type, row.displayName, row.key, row.equipCode, frame.parent);
        if (node == 0) {
            continue;
        }
        const int position = ++frame.items;
        if (type != NODE_TYPE_CATEGORY) {
            continue;
        }
        const std::size_t nameLength = SavedNameLength(frame.savedNameLength, position);
        savedBytes += 2 * (nameLength == 0 ? kShortNameLength : nameLength);
        const std::optional<std::size_t> children = file.Find(tree.Text(row.key));
        if (!children || file.tables[*children].onPath) {
            continue;  // missing table, or a cycle back to a table being read
        }
        const bool pastBound = tree.Size() >= kExpansionItems || savedBytes >= savedBytesBound;
        if (pastBound && file.tables[*children].expanded) {
            cut = true;
            continue;  // shared tables are not copied without end
        }
        enter(*children, node, nameLength);
    }
    file.ReleaseUnreadTexts();
    return cut;
}

}  // namespace

TreeFileRead ReadLibraryTreeFile(const char* path, LibraryTree& tree, NodeHandle root, std::string& failure)
{
    ItemReader file(tree);
    bool opened = false;
    if (!ReadTableFile(path, file, failure, &opened)) {
        return opened ? TreeFileRead::Failed : TreeFileRead::NotOpened;
    }
    const std::optional<std::size_t> master = file.Find("MASTER");
    if (!master) {
        file.ReleaseUnreadTexts();
        return TreeFileRead::NoMaster;
    }
    return BuildTree(file, *master, tree, root) ? TreeFileRead::Cut : TreeFileRead::Read;
}

}  // namespace kovra::detail
