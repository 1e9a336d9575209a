// Library trees and their items. Nodes are named by the tree's own handles, which the
// tree already checks; an item is a caller-owned copy, as GetNodeItem gives it.
#include <memory>

#include "capi/calls.h"
#include "capi/handles.h"
#include "kovra/kovra.h"

using namespace kovra::capi;

namespace {

CKovraTree* FindTree(const kovra_tree* tree)
{
    return Find<CKovraTree>(tree, Kind::Tree);
}

CKovraTreeNode* FindItem(const kovra_tree_item* item)
{
    return Find<CKovraTreeNode>(item, Kind::TreeItem);
}

// The tree treats a handle that names no node like 0; a node is in the tree when it
// has a parent, a previous sibling, or is the first top-level node.
bool Contains(const CKovraTree& tree, kovra_node node)
{
    return node && (tree.GetParent(node) || tree.GetPrevSibling(node) || tree.GetRoot() == node);
}

kovra_result NotInTree(const char* argument)
{
    return FailFormat(KOVRA_ERROR_ARGUMENT, "%s names no node of this tree", argument);
}

using Step = KovraNodeHandle (CKovraTree::*)(KovraNodeHandle) const;

kovra_result Walk(const kovra_tree* tree, kovra_node node, kovra_node* out, Step step)
{
    const CKovraTree* object = FindTree(tree);
    if (!object) {
        return BadHandle("tree");
    }
    if (!Contains(*object, node)) {
        return NotInTree("node");
    }
    if (!out) {
        return NullArgument("out");
    }
    *out = (object->*step)(node);
    return Succeed();
}

using TextGetter = const char* (CKovraTreeNode::*)() const;
using TextSetter = void (CKovraTreeNode::*)(const char*);

kovra_result GetText(const kovra_tree_item* item, const char** text, TextGetter get)
{
    const CKovraTreeNode* object = FindItem(item);
    if (!object) {
        return BadHandle("item");
    }
    if (!text) {
        return NullArgument("text");
    }
    *text = (object->*get)();
    return Succeed();
}

kovra_result SetText(kovra_tree_item* item, const char* text, TextSetter set)
{
    CKovraTreeNode* object = FindItem(item);
    if (!object) {
        return BadHandle("item");
    }
    (object->*set)(text);
    return Succeed();
}

kovra_result NewItem(CKovraTreeNode&& value, kovra_tree_item** item)
{
    auto created = std::make_unique<CKovraTreeNode>(std::move(value));
    *item = HandleOf<kovra_tree_item>(Kind::TreeItem, created.get());
    created.release();
    return Succeed();
}

}  // namespace

extern "C" {

kovra_result KOVRA_CALL kovra_tree_item_new(int32_t type, const char* display_name, const char* key,
                                            const char* equip_code, kovra_tree_item** item)
{
    return Run(__func__, [&] {
        if (!item) {
            return NullArgument("item");
        }
        return NewItem(CKovraTreeNode(static_cast<enumKovraNodeType>(type), display_name, key, equip_code), item);
    });
}

kovra_result KOVRA_CALL kovra_tree_item_destroy(kovra_tree_item* item)
{
    return Run(__func__, [&] {
        CKovraTreeNode* object = FindItem(item);
        if (!object) {
            return BadHandle("item");
        }
        Forget(Kind::TreeItem, object);
        delete object;
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_item_type(const kovra_tree_item* item, int32_t* type)
{
    return Run(__func__, [&] {
        const CKovraTreeNode* object = FindItem(item);
        if (!object) {
            return BadHandle("item");
        }
        if (!type) {
            return NullArgument("type");
        }
        *type = object->GetNodeType();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_item_set_type(kovra_tree_item* item, int32_t type)
{
    return Run(__func__, [&] {
        CKovraTreeNode* object = FindItem(item);
        if (!object) {
            return BadHandle("item");
        }
        object->SetNodeType(static_cast<enumKovraNodeType>(type));
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_item_display_name(const kovra_tree_item* item, const char** display_name)
{
    return Run(__func__, [&] { return GetText(item, display_name, &CKovraTreeNode::GetDisplayName); });
}

kovra_result KOVRA_CALL kovra_tree_item_set_display_name(kovra_tree_item* item, const char* display_name)
{
    return Run(__func__, [&] { return SetText(item, display_name, &CKovraTreeNode::SetDisplayName); });
}

kovra_result KOVRA_CALL kovra_tree_item_key(const kovra_tree_item* item, const char** key)
{
    return Run(__func__, [&] { return GetText(item, key, &CKovraTreeNode::GetKey); });
}

kovra_result KOVRA_CALL kovra_tree_item_set_key(kovra_tree_item* item, const char* key)
{
    return Run(__func__, [&] { return SetText(item, key, &CKovraTreeNode::SetKey); });
}

kovra_result KOVRA_CALL kovra_tree_item_equip_code(const kovra_tree_item* item, const char** equip_code)
{
    return Run(__func__, [&] { return GetText(item, equip_code, &CKovraTreeNode::GetEquipCode); });
}

kovra_result KOVRA_CALL kovra_tree_item_set_equip_code(kovra_tree_item* item, const char* equip_code)
{
    return Run(__func__, [&] { return SetText(item, equip_code, &CKovraTreeNode::SetEquipCode); });
}

kovra_result KOVRA_CALL kovra_tree_item_data(const kovra_tree_item* item, uint32_t* data)
{
    return Run(__func__, [&] {
        const CKovraTreeNode* object = FindItem(item);
        if (!object) {
            return BadHandle("item");
        }
        if (!data) {
            return NullArgument("data");
        }
        *data = object->GetData();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_item_set_data(kovra_tree_item* item, uint32_t data)
{
    return Run(__func__, [&] {
        CKovraTreeNode* object = FindItem(item);
        if (!object) {
            return BadHandle("item");
        }
        object->SetData(data);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_new(kovra_tree** tree)
{
    return Run(__func__, [&] {
        if (!tree) {
            return NullArgument("tree");
        }
        auto created = std::make_unique<CKovraTree>();
        *tree = HandleOf<kovra_tree>(Kind::Tree, created.get());
        created.release();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_destroy(kovra_tree* tree)
{
    return Run(__func__, [&] {
        CKovraTree* object = FindTree(tree);
        if (!object) {
            return BadHandle("tree");
        }
        Forget(Kind::Tree, object);
        delete object;
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_open(kovra_tree* tree, const char* path)
{
    return Run(__func__, [&] {
        CKovraTree* object = FindTree(tree);
        if (!object) {
            return BadHandle("tree");
        }
        if (!path) {
            return NullArgument("path");
        }
        if (!object->CreateTree(path)) {
            return FailFormat(KOVRA_ERROR_FILE, "cannot read the library tree file '%s'", path);
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_save(kovra_tree* tree, const char* path)
{
    return Run(__func__, [&] {
        CKovraTree* object = FindTree(tree);
        if (!object) {
            return BadHandle("tree");
        }
        if (!path) {
            return NullArgument("path");
        }
        if (!object->SaveTree(path)) {
            return FailFormat(KOVRA_ERROR_FILE, "cannot save the library tree file '%s'", path);
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_root(const kovra_tree* tree, kovra_node* node)
{
    return Run(__func__, [&] {
        const CKovraTree* object = FindTree(tree);
        if (!object) {
            return BadHandle("tree");
        }
        if (!node) {
            return NullArgument("node");
        }
        *node = object->GetRoot();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_parent(const kovra_tree* tree, kovra_node node, kovra_node* parent)
{
    return Run(__func__, [&] { return Walk(tree, node, parent, &CKovraTree::GetParent); });
}

kovra_result KOVRA_CALL kovra_tree_first_child(const kovra_tree* tree, kovra_node node, kovra_node* child)
{
    return Run(__func__, [&] { return Walk(tree, node, child, &CKovraTree::GetFirstChild); });
}

kovra_result KOVRA_CALL kovra_tree_last_child(const kovra_tree* tree, kovra_node node, kovra_node* child)
{
    return Run(__func__, [&] { return Walk(tree, node, child, &CKovraTree::GetLastChild); });
}

kovra_result KOVRA_CALL kovra_tree_next_sibling(const kovra_tree* tree, kovra_node node, kovra_node* sibling)
{
    return Run(__func__, [&] { return Walk(tree, node, sibling, &CKovraTree::GetNextSibling); });
}

kovra_result KOVRA_CALL kovra_tree_prev_sibling(const kovra_tree* tree, kovra_node node, kovra_node* sibling)
{
    return Run(__func__, [&] { return Walk(tree, node, sibling, &CKovraTree::GetPrevSibling); });
}

kovra_result KOVRA_CALL kovra_tree_get_item(const kovra_tree* tree, kovra_node node, kovra_tree_item** item)
{
    return Run(__func__, [&] {
        const CKovraTree* object = FindTree(tree);
        if (!object) {
            return BadHandle("tree");
        }
        if (!Contains(*object, node)) {
            return NotInTree("node");
        }
        if (!item) {
            return NullArgument("item");
        }
        return NewItem(object->GetNodeItem(node), item);
    });
}

kovra_result KOVRA_CALL kovra_tree_set_item(kovra_tree* tree, kovra_node node, const kovra_tree_item* item)
{
    return Run(__func__, [&] {
        CKovraTree* object = FindTree(tree);
        if (!object) {
            return BadHandle("tree");
        }
        if (!Contains(*object, node)) {
            return NotInTree("node");
        }
        const CKovraTreeNode* value = FindItem(item);
        if (!value) {
            return BadHandle("item");
        }
        object->SetNodeItem(node, *value);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_insert(kovra_tree* tree, const kovra_tree_item* item, kovra_node parent,
                                          kovra_node position, kovra_node* node)
{
    return Run(__func__, [&] {
        CKovraTree* object = FindTree(tree);
        if (!object) {
            return BadHandle("tree");
        }
        const CKovraTreeNode* value = FindItem(item);
        if (!value) {
            return BadHandle("item");
        }
        if (!node) {
            return NullArgument("node");
        }
        if (parent && !Contains(*object, parent)) {
            return NotInTree("parent");
        }
        const bool sibling = position != KOVRA_TREE_FIRST && position != KOVRA_TREE_LAST;
        if (sibling && (!Contains(*object, position) || object->GetParent(position) != parent)) {
            return Fail(KOVRA_ERROR_ARGUMENT, "position is no child of the parent");
        }
        const kovra_node inserted = object->Insert(*value, parent, position);
        if (!inserted) {
            return OutOfMemory();  // parent and position were checked above
        }
        *node = inserted;
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_delete(kovra_tree* tree, kovra_node node)
{
    return Run(__func__, [&] {
        CKovraTree* object = FindTree(tree);
        if (!object) {
            return BadHandle("tree");
        }
        if (!Contains(*object, node)) {
            return NotInTree("node");
        }
        object->Delete(node);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_clear(kovra_tree* tree)
{
    return Run(__func__, [&] {
        CKovraTree* object = FindTree(tree);
        if (!object) {
            return BadHandle("tree");
        }
        object->DeleteTree();
        return Succeed();
    });
}

}
