#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "librarytree/tree_file.h"
#include "tables/table_text.h"

namespace kovra::detail {
namespace {

// A generated table name, and whether it is a short one.
struct TableName {
    std::string text;
    bool isShort;
};

// A category whose table has been written: its next child to look at and the names of
// its category children still to be entered, in order.
struct WriteFrame {
    NodeHandle next;
    std::vector<TableName> childNames;
    std::size_t nextName;
};

bool IsCategory(const LibraryTree& tree, NodeHandle node)
{
    const auto item = tree.FindItem(node);
    return item && item->GetNodeType() == NODE_TYPE_CATEGORY;
}

// Names the tables. A category keeps the position-based name "<parent table>-<position>"
// as long as that name fits its TABLE line and the category's row; one whose name
// would not fit, and every category below it, gets a short name "MASTER-0-<n>" instead,
// which no position-based name can be (positions start at 1). So names never outgrow
// the line limit, and a deep tree's file grows with its items, not with items x depth.
class TableNamer {
public:
    TableName Child(const TableName& parent, int position, const TreeItemView& item)
    {
        if (!parent.isShort) {
            std::string name = parent.text + '-' + std::to_string(position);
            if (Fits(name, item.GetDisplayName())) {
                return TableName{std::move(name), false};
            }
        }
        return TableName{"MASTER-0-" + std::to_string(++m_shortNames), true};
    }

private:
    // The category row "\tCategory, <name>, <display name>" and "TABLE <name>" both fit.
    static bool Fits(const std::string& name, const char* displayName)
    {
        std::size_t display = 0;
        if (displayName) {
            display = std::strlen(displayName) + (std::strchr(displayName, ',') ? 2 : 0);
        }
        const std::size_t rowLine = std::strlen("\tCategory, ") + name.size() + std::strlen(", ") + display;
        return rowLine <= kMaxRowLineLength && std::strlen("TABLE ") + name.size() <= kMaxTableLineLength;
    }

    unsigned long long m_shortNames = 0;
};

// The table of one category: one row per child at the child's position, none for an
// item without a type; any type but a file is written as a category. The names given
// to the category children are added to childNames in order.
std::unique_ptr<CzoTable> CategoryTable(const LibraryTree& tree, NodeHandle node, const TableName& name,
                                        TableNamer& namer, std::vector<TableName>& childNames)
{
    auto table = std::make_unique<CzoTable>(name.text.c_str());
    int position = 1;
    for (NodeHandle child = tree.GetFirstChild(node); child != 0; child = tree.GetNextSibling(child), ++position) {
        const auto item = *tree.FindItem(child);
        switch (item.GetNodeType()) {
        case NODE_TYPE_NONE:
            break;
        case NODE_TYPE_FILE:
            table->SetField(position, 1, "File");
            table->SetField(position, 2, item.GetKey());
            table->SetField(position, 3, item.GetDisplayName());
            table->SetField(position, 4, item.GetEquipCode());
            break;
        default: {
            TableName childName = namer.Child(name, position, item);
            table->SetField(position, 1, "Category");
            table->SetField(position, 2, childName.text.c_str());
            table->SetField(position, 3, item.GetDisplayName());
            if (item.GetNodeType() == NODE_TYPE_CATEGORY) {
                childNames.push_back(std::move(childName));
            }
            break;
        }
        }
    }
    return table;
}

}  // namespace

void WriteLibraryTree(const LibraryTree& tree, NodeHandle root, CzoTableFile& file,
                      std::vector<NodeHandle>* tableNodes)
{
    if (!IsCategory(tree, root)) {
        return;
    }
    TableNamer namer;
    // An explicit stack: the host decides how deep categories nest.
    std::vector<WriteFrame> stack;
    const auto enter = [&](NodeHandle node, const TableName& name) {
        WriteFrame frame{tree.GetFirstChild(node), {}, 0};
        std::unique_ptr<CzoTable> table = CategoryTable(tree, node, name, namer, frame.childNames);
        if (tableNodes) {
            tableNodes->push_back(node);
        }
        if (file.AddTableTail(table.get())) {
            table.release();  // the file owns it now
        }
        stack.push_back(std::move(frame));
    };

    enter(root, TableName{"MASTER", false});
    while (!stack.empty()) {
        WriteFrame& frame = stack.back();
        if (frame.next == 0) {
            stack.pop_back();
            continue;
        }
        const NodeHandle child = frame.next;
        frame.next = tree.GetNextSibling(child);
        if (IsCategory(tree, child)) {
            const TableName name = std::move(frame.childNames[frame.nextName++]);
            enter(child, name);  // may move the frames; frame is not used after this
        }
    }
}

}  // namespace kovra::detail
