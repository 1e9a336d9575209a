// Library trees. Nodes are named by the tree's own handles, which the tree already
// checks; items go in and out as caller-owned copies, as GetNodeItem gives them.
#include "capi/calls.h"
#include "capi/objects.h"

using namespace kovra::capi;

namespace {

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

}  // namespace

extern "C" {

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
        // A file CreateTree could not read at all leaves the root alone with a reason; a
        // tree cut at the expansion bound has children and is a success.
        const bool read = object->CreateTree(path);
        const bool rootAlone = object->GetFirstChild(object->GetRoot()) == 0;
        if (!read || (rootAlone && *object->GetLastErrorText() != '\0')) {
            return FileFailure("read the library tree file", path, object->GetLastErrorText());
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
            return FileFailure("save the library tree file", path, object->GetLastErrorText());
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
        return NewTreeItem(object->GetNodeItem(node), item);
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
