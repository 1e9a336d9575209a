#include "librarytree/tree_items.h"

#include <vector>

namespace kovra::detail {

LibraryTree::Stored LibraryTree::Store(const CKovraTreeNode& item, bool creating)
{
    Stored stored;
    stored.type = item.GetNodeType();
    stored.data = item.GetData();
    stored.displayName = Copy(item.GetDisplayName(), creating);
    stored.key = Copy(item.GetKey(), creating);
    stored.equipCode = Copy(item.GetEquipCode(), creating);
    return stored;
}

void LibraryTree::Release(const Stored& item)
{
    m_texts.Release(item.displayName);
    m_texts.Release(item.key);
    m_texts.Release(item.equipCode);
}

// Inserts the stored item; its texts are released again when the place is refused.
NodeHandle LibraryTree::Place(const Stored& item, NodeHandle parent, NodeHandle position)
{
    const NodeHandle node = m_nodes.Insert(item, parent, position);
    if (node == 0) {
        Release(item);
    }
    return node;
}

NodeHandle LibraryTree::Insert(const CKovraTreeNode& item, NodeHandle parent, NodeHandle position)
{
    return Place(Store(item, true), parent, position);
}

NodeHandle LibraryTree::Append(enumKovraNodeType type, const char* displayName, std::string_view key,
                               const char* equipCode, NodeHandle parent)
{
    Stored stored;
    stored.type = type;
    stored.displayName = Copy(displayName, true);
    stored.key = m_texts.Add(key, true);
    stored.equipCode = Copy(equipCode, true);
    return Place(stored, parent, kTreeLast);
}

void LibraryTree::SetNodeItem(NodeHandle node, const CKovraTreeNode& item)
{
    if (Stored* stored = m_nodes.FindItem(node)) {
        // The copies come first: the item's texts may be this node's own.
        const Stored fresh = Store(item, false);
        Release(*stored);
        *stored = fresh;
    }
}

CKovraTreeNode LibraryTree::GetNodeItem(NodeHandle node) const
{
    CKovraTreeNode item;
    if (const Stored* stored = m_nodes.FindItem(node)) {
        item.SetNodeType(stored->type);
        item.SetDisplayName(m_texts.Get(stored->displayName));
        item.SetKey(m_texts.Get(stored->key));
        item.SetEquipCode(m_texts.Get(stored->equipCode));
        item.SetData(stored->data);
    }
    return item;
}

std::optional<TreeItemView> LibraryTree::FindItem(NodeHandle node) const
{
    const Stored* stored = m_nodes.FindItem(node);
    if (!stored) {
        return std::nullopt;
    }
    return TreeItemView(stored->type, m_texts.Get(stored->displayName), m_texts.Get(stored->key),
                        m_texts.Get(stored->equipCode));
}

void LibraryTree::Delete(NodeHandle node)
{
    if (!m_nodes.Contains(node)) {
        return;
    }
    // The texts of the whole subtree go first, walked without recursion.
    std::vector<NodeHandle> pending{node};
    while (!pending.empty()) {
        const NodeHandle next = pending.back();
        pending.pop_back();
        Release(*m_nodes.FindItem(next));
        for (NodeHandle child = m_nodes.GetFirstChild(next); child != 0; child = m_nodes.GetNextSibling(child)) {
            pending.push_back(child);
        }
    }
    m_nodes.Delete(node);
}

void LibraryTree::DeleteAll()
{
    m_nodes.DeleteAll();
    m_texts.Clear();
}

}  // namespace kovra::detail
