/*
 * Keeps an item's texts in one store shared by the whole tree, while its node holds only
 * references to them, so both sides have to change together. Insert, AppendTexts and AppendCopies
 * differ in how they obtain the references, then all go through Place, which owns them until a
 * node does. Replacing or deleting an item has to release its references explicitly, before they
 * are overwritten or the node that holds them is gone.
 */
#include "librarytree/tree_items.h"

namespace kovra::detail {

LibraryTree::Stored LibraryTree::Store(const CKovraTreeNode& item, bool creating)
{
    Stored stored;
    stored.type = item.GetNodeType();
    stored.data = item.GetData();
    try {
        stored.displayName = Copy(item.GetDisplayName(), creating);
        stored.key = Copy(item.GetKey(), creating);
        stored.equipCode = Copy(item.GetEquipCode(), creating);
    } catch (...) {
        // Fields not reached yet still hold kNoText, so only finished copies are given back.
        Release(stored);  // what was copied before memory ran out
        throw;
    }
    return stored;
}

void LibraryTree::Release(const Stored& item)
{
    m_texts.Release(item.displayName);
    m_texts.Release(item.key);
    m_texts.Release(item.equipCode);
}

// Inserts the stored item; its texts are released again when the place is refused or
// memory runs out.
NodeHandle LibraryTree::Place(const Stored& item, NodeHandle parent, NodeHandle position)
{
    NodeHandle node = 0;
    try {
        node = m_nodes.Insert(item, parent, position);
    } catch (...) {
        Release(item);
        throw;
    }
    if (node == 0) {
        Release(item);
    }
    return node;
}

NodeHandle LibraryTree::Insert(const CKovraTreeNode& item, NodeHandle parent, NodeHandle position)
{
    return Place(Store(item, true), parent, position);
}

NodeHandle LibraryTree::AppendTexts(enumKovraNodeType type, FieldRef displayName, FieldRef key, FieldRef equipCode,
                                    NodeHandle parent)
{
    // The data field keeps its default of 0, as the caller passes none.
    Stored stored;
    stored.type = type;
    stored.displayName = displayName;
    stored.key = key;
    stored.equipCode = equipCode;
    return Place(stored, parent, kTreeLast);
}

NodeHandle LibraryTree::AppendCopies(enumKovraNodeType type, FieldRef displayName, FieldRef key,
                                     FieldRef equipCode, NodeHandle parent)
{
    Stored stored;
    stored.type = type;
    try {
        // Texts never move, so each copy is made from where its original stands.
        stored.displayName = Copy(m_texts.Get(displayName), true);
        stored.key = Copy(m_texts.Get(key), true);
        stored.equipCode = Copy(m_texts.Get(equipCode), true);
    } catch (...) {
        Release(stored);
        throw;
    }
    return Place(stored, parent, kTreeLast);
}

void LibraryTree::SetNodeItem(NodeHandle node, const CKovraTreeNode& item)
{
    if (Stored* stored = m_nodes.FindItem(node)) {
        // The copies come first: the item's texts may be this node's own.
        const Stored fresh = Store(item, false);
        // Reached only once every copy has succeeded; if Store throws, the node keeps its old item
        // and texts.
        Release(*stored);
        *stored = fresh;
    }
}

CKovraTreeNode LibraryTree::GetNodeItem(NodeHandle node) const
{
    CKovraTreeNode item;
    if (const Stored* stored = m_nodes.FindItem(node)) {
        item.SetNodeType(stored->type);
        // The setters duplicate the text, so the returned item stays usable after the node is
        // changed or deleted.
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
                        m_texts.Get(stored->equipCode), stored->data);
}

void LibraryTree::Delete(NodeHandle node)
{
    if (!m_nodes.Contains(node)) {
        return;
    }
    // The texts of the whole subtree go first, walked in order by the links alone:
    // no recursion, and nothing to allocate.
    NodeHandle current = node;
    // Visits parents before children. For a node A with children B and D, where B has a child C,
    // the texts go in the order A, B, C, D; from C the walk climbs to B to find D, and from D it
    // climbs to A and ends.
    for (;;) {
        Release(*m_nodes.FindItem(current));
        if (const NodeHandle child = m_nodes.GetFirstChild(current)) {
            current = child;
            continue;
        }
        // Climbing stops at node itself, before its sibling link is followed, so the subtrees
        // beside it keep their texts.
        while (current != node && m_nodes.GetNextSibling(current) == 0) {
            current = m_nodes.GetParent(current);
        }
        if (current == node) {
            break;
        }
        current = m_nodes.GetNextSibling(current);
    }
    // The nodes have to outlive the walk, which reads both their links and their text references.
    m_nodes.Delete(node);
}

void LibraryTree::DeleteAll()
{
    m_nodes.DeleteAll();
    // Emptying the store whole makes a Release per item unnecessary, and by now no node refers to
    // it.
    m_texts.Clear();
}

}  // namespace kovra::detail
