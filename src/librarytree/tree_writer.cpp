/*
 * Walks a library tree depth first and yields one table per category, a parent before its
 * subcategories. Each call to Next builds a single table, and a stack of frames remembers where to
 * resume at every level. A category is named while its parent's table is built; the name waits in
 * the parent's frame until the walk gets there, so row and table carry the same name.
 */
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "librarytree/tree_file.h"
#include "tables/table_text.h"

namespace kovra::detail {
namespace {

bool IsCategory(const LibraryTree& tree, NodeHandle node)
{
    const auto item = tree.FindItem(node);
    return item && item->GetNodeType() == NODE_TYPE_CATEGORY;
}

// The table of one category: one row per child at the child's position, none for an
// item without a type; any type but a file is written as a category. The names given
// to the category children are added to childNames in order.
std::unique_ptr<CzoTable> CategoryTable(const LibraryTree& tree, NodeHandle node, const TableName& name,
                                        TableNamer& namer, std::vector<TableName>& childNames)
{
    auto table = std::make_unique<CzoTable>(name.text.c_str());
    // Positions count from 1 and also advance past a child without a type: file, untyped, category
    // under MASTER fill rows 1 and 3, and the category becomes MASTER-3.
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
            // Only true categories are entered later, so only their names are queued; a name
            // queued for another type would shift those of all later siblings.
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

TableName TableNamer::Child(const TableName& parent, int position, const TreeItemView& item)
{
    if (!parent.isShort) {
        std::string name = parent.text + '-' + std::to_string(position);
        if (Fits(name, item.GetDisplayName())) {
            return TableName{std::move(name), false};
        }
    }
    // Positions start at 1, so no long name begins with MASTER-0- and the two kinds cannot
    // collide. Children of a short name are short too, numbered by the same counter.
    return TableName{"MASTER-0-" + std::to_string(++m_shortNames), true};
}

bool TableNamer::Fits(const std::string& name, const char* displayName)
{
    std::size_t display = 0;
    if (displayName) {
        // A comma adds two characters: "Pumps, small" counts 14, so with the name MASTER-3 the row
        // takes 11 + 8 + 2 + 14 = 35.
        display = std::strlen(displayName) + (std::strchr(displayName, ',') ? 2 : 0);
    }
    const std::size_t rowLine = std::strlen("\tCategory, ") + name.size() + std::strlen(", ") + display;
    return rowLine <= kMaxRowLineLength && std::strlen("TABLE ") + name.size() <= kMaxTableLineLength;
}

TreeTables::TreeTables(const LibraryTree& tree, NodeHandle root) : m_tree(tree), m_root(root) {}

TreeTables::~TreeTables() = default;

std::unique_ptr<CzoTable> TreeTables::Enter(NodeHandle node, const TableName& name, NodeHandle& category)
{
    Frame frame{m_tree.GetFirstChild(node), {}, 0};
    std::unique_ptr<CzoTable> table = CategoryTable(m_tree, node, name, m_namer, frame.childNames);
    m_stack.push_back(std::move(frame));
    category = node;
    return table;
}

std::unique_ptr<CzoTable> TreeTables::Next(NodeHandle& category)
{
    // A root that is no category leaves the stack empty, so this and every later call return null.
    if (!m_started) {
        m_started = true;
        return IsCategory(m_tree, m_root) ? Enter(m_root, TableName{"MASTER", false}, category) : nullptr;
    }
    while (!m_stack.empty()) {
        Frame& frame = m_stack.back();
        if (frame.next == 0) {
            m_stack.pop_back();
            continue;
        }
        const NodeHandle child = frame.next;
        // Step on before entering the child, so that the walk resumes at its sibling once the
        // child's frame is popped.
        frame.next = m_tree.GetNextSibling(child);
        if (IsCategory(m_tree, child)) {
            const TableName name = std::move(frame.childNames[frame.nextName++]);
            return Enter(child, name, category);  // may move the frames; frame is not used after this
        }
    }
    return nullptr;
}

}  // namespace kovra::detail
