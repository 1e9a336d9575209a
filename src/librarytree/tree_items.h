#ifndef KOVRA_LIBRARYTREE_TREE_ITEMS_H
#define KOVRA_LIBRARYTREE_TREE_ITEMS_H

// The library tree's items, compact: a node holds the item's type, data and three
// 32-bit references to its texts, which live in one text store for the whole tree
// (the one a table keeps its fields in). An item read from a file costs no heap block
// of its own; CKovraTreeNode copies are made only when a caller asks for an item.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/handle_tree.h"
#include "kovra/kovra.h"
#include "tables/table_impl.h"

namespace kovra::detail {

// One stored item, read in place; its texts are valid until the item changes.
class TreeItemView {
public:
    TreeItemView(enumKovraNodeType type, const char* displayName, const char* key, const char* equipCode,
                 std::uint32_t data)
        : m_type(type), m_displayName(displayName), m_key(key), m_equipCode(equipCode), m_data(data)
    {
    }
    enumKovraNodeType GetNodeType() const { return m_type; }
    const char* GetDisplayName() const { return m_displayName; }
    const char* GetKey() const { return m_key; }
    const char* GetEquipCode() const { return m_equipCode; }
    std::uint32_t GetData() const { return m_data; }

private:
    enumKovraNodeType m_type;
    const char* m_displayName;
    const char* m_key;
    const char* m_equipCode;
    std::uint32_t m_data;
};

class LibraryTree {
public:
    // As CHandleTree::Insert; the item's texts are copied.
    NodeHandle Insert(const CKovraTreeNode& item, NodeHandle parent, NodeHandle position);
    // Stores the texts of fields, which view into line, for an item still to be made,
    // appending a reference to each to refs (which has room for them): the line's bytes
    // are stored once and the texts cut from them in place.
    void AddTexts(std::string_view line, const RowField* fields, std::size_t count, std::vector<FieldRef>& refs)
    {
        m_texts.AddRow(line, fields, count, refs);
    }
    // An item of texts stored by AddTexts (kNoText: none), which it takes over, last
    // among the children of parent; 0, the texts released, when parent is not valid.
    NodeHandle AppendTexts(enumKovraNodeType type, FieldRef displayName, FieldRef key, FieldRef equipCode,
                           NodeHandle parent);
    // As AppendTexts with copies of the texts, which stay as they are.
    NodeHandle AppendCopies(enumKovraNodeType type, FieldRef displayName, FieldRef key, FieldRef equipCode,
                            NodeHandle parent);
    // Texts stored by AddTexts that no item takes over; allocates nothing.
    void ReleaseTexts(FieldRef displayName, FieldRef key, FieldRef equipCode)
    {
        m_texts.Release(displayName);
        m_texts.Release(key);
        m_texts.Release(equipCode);
    }
    // A stored text; null for kNoText.
    const char* Text(FieldRef ref) const { return m_texts.Get(ref); }

    // Replaces the item (its data too); an invalid handle does nothing.
    void SetNodeItem(NodeHandle node, const CKovraTreeNode& item);
    // A copy of the item; a default item for an invalid handle.
    CKovraTreeNode GetNodeItem(NodeHandle node) const;
    // The item read in place; empty for an invalid handle.
    std::optional<TreeItemView> FindItem(NodeHandle node) const;

    // Frees the node, its subtree and their texts; allocates nothing.
    void Delete(NodeHandle node);
    void DeleteAll();
    // Room for that many nodes in all, and handle stamps for as many more nodes.
    void Reserve(std::size_t nodes)
    {
        m_nodes.Reserve(nodes);
        m_nodes.ReserveStamps(nodes - std::min(nodes, m_nodes.Size()));
    }
    std::size_t Size() const { return m_nodes.Size(); }

    NodeHandle GetRoot() const { return m_nodes.GetRoot(); }
    NodeHandle GetParent(NodeHandle h) const { return m_nodes.GetParent(h); }
    NodeHandle GetFirstChild(NodeHandle h) const { return m_nodes.GetFirstChild(h); }
    NodeHandle GetLastChild(NodeHandle h) const { return m_nodes.GetLastChild(h); }
    NodeHandle GetNextSibling(NodeHandle h) const { return m_nodes.GetNextSibling(h); }
    NodeHandle GetPrevSibling(NodeHandle h) const { return m_nodes.GetPrevSibling(h); }

private:
    struct Stored {
        enumKovraNodeType type = NODE_TYPE_NONE;
        std::uint32_t data = 0;
        FieldRef displayName = kNoText;
        FieldRef key = kNoText;
        FieldRef equipCode = kNoText;
    };

    FieldRef Copy(const char* text, bool creating) { return text ? m_texts.Add(text, creating) : kNoText; }
    Stored Store(const CKovraTreeNode& item, bool creating);
    void Release(const Stored& item);
    NodeHandle Place(const Stored& item, NodeHandle parent, NodeHandle position);

    // Declared first: the nodes name texts in it.
    FieldTexts m_texts;
    CHandleTree<Stored> m_nodes;
};

}  // namespace kovra::detail

#endif
