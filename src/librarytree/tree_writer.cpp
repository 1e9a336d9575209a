#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "librarytree/tree_file.h"

namespace kovra::detail {
namespace {

// A category whose table has been written: its next child to look at and that
// child's 1-based position.
struct WriteFrame {
    NodeHandle next;
    int position;
    std::string name;
};

bool IsCategory(const LibraryTree& tree, NodeHandle node)
{
    const auto item = tree.FindItem(node);
    return item && item->GetNodeType() == NODE_TYPE_CATEGORY;
}

std::string ChildTableName(const std::string& parentName, int position)
{
    return parentName + '-' + std::to_string(position);
}

// The table of one category: one row per child at the child's position, none for an
// item without a type; any type but a file is written as a category.
std::unique_ptr<CzoTable> CategoryTable(const LibraryTree& tree, NodeHandle node, const std::string& name)
{
    auto table = std::make_unique<CzoTable>(name.c_str());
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
        default:
            table->SetField(position, 1, "Category");
            table->SetField(position, 2, ChildTableName(name, position).c_str());
            table->SetField(position, 3, item.GetDisplayName());
            break;
        }
    }
    return table;
}

}  // namespace

void WriteLibraryTree(const LibraryTree& tree, NodeHandle root, CzoTableFile& file)
{
    if (!IsCategory(tree, root)) {
        return;
    }
    // An explicit stack: the host decides how deep categories nest.
    std::vector<WriteFrame> stack;
    const auto enter = [&](NodeHandle node, std::string name) {
        std::unique_ptr<CzoTable> table = CategoryTable(tree, node, name);
        if (file.AddTableTail(table.get())) {
            table.release();  // the file owns it now
        }
        stack.push_back(WriteFrame{tree.GetFirstChild(node), 1, std::move(name)});
    };

    enter(root, "MASTER");
    while (!stack.empty()) {
        WriteFrame& frame = stack.back();
        if (frame.next == 0) {
            stack.pop_back();
            continue;
        }
        const NodeHandle child = frame.next;
        const int position = frame.position++;
        frame.next = tree.GetNextSibling(child);
        if (IsCategory(tree, child)) {
            enter(child, ChildTableName(frame.name, position));
        }
    }
}

}  // namespace kovra::detail
