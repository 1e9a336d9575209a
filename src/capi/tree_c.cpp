// Library trees. Nodes are named by the tree's own handles, which the tree already
// checks; items go in and out as caller-owned copies, as GetNodeItem gives them, and
// a node's fields can be read in place.
#include "capi/calls.h"
#include "librarytree/tree_access.h"

using namespace kovra::capi;
using kovra::detail::TreeAccess;
using kovra::detail::TreeNodeFields;

namespace {

// Reads the node into a throwaway, because only the success of the read counts: a handle is in the
// tree exactly when TreeAccess::Read accepts it.
bool Contains(const CKovraTree& tree, kovra_node node)
{
    TreeNodeFields unused;
    return TreeAccess::Read(tree, node, unused);
}

// The argument is the name of the C parameter at fault, so that a call with several nodes tells
// them apart: "parent" gives "parent names no node of this tree".
kovra_result NotInTree(const char* argument)
{
    return FailFormat(KOVRA_ERROR_ARGUMENT, "%s names no node of this tree", argument);
}

// Runs body on a node of the tree; KOVRA_ERROR_ARGUMENT for a node that is not in it.
template <class CTree, class Body>
kovra_result OnNode(const char* function, CTree* tree, kovra_node node, Body&& body)
{
    // The check runs before body, so a body may hand node straight to the tree's own methods. t is
    // const or not as CTree is, which lets reading and changing functions share this one template.
    return Call(function, tree, [&](auto& t) {
        if (!Contains(t, node)) {
            return NotInTree("node");
        }
        return body(t);
    });
}

using Step = KovraNodeHandle (CKovraTree::*)(KovraNodeHandle) const;

// Runs one of the tree's own steps through a member pointer, once the node and then the
// out-parameter are accepted. A result of 0 is stored like any other, so a node without such a
// neighbour gives success and 0, not an error.
kovra_result Walk(const char* function, const kovra_tree* tree, kovra_node node, kovra_node* out, Step step)
{
    return OnNode(function, tree, node, [&](const CKovraTree& t) {
        if (!out) {
            return NullArgument("the out-parameter");
        }
        *out = (t.*step)(node);
        return Succeed();
    });
}

kovra_result CopyItem(const char* function, const kovra_tree* tree, kovra_node node, kovra_tree_item** item)
{
    // The node is checked before New is reached, so no item is made for a bad handle. The result
    // of New becomes the result of the whole call.
    return OnNode(function, tree, node, [&](const CKovraTree& t) {
        return New(function, item, [&] { return std::make_unique<CKovraTreeNode>(t.GetNodeItem(node)); });
    });
}

}  // namespace

extern "C" {

kovra_result KOVRA_CALL kovra_tree_new(kovra_tree** tree)
{
    return New(__func__, tree, [] { return std::make_unique<CKovraTree>(); });
}

kovra_result KOVRA_CALL kovra_tree_destroy(kovra_tree* tree)
{
    return Destroy(__func__, tree);
}

kovra_result KOVRA_CALL kovra_tree_open(kovra_tree* tree, const char* path)
{
    return Call(__func__, tree, [&](CKovraTree& t) {
        if (!path) {
            return NullArgument("path");
        }
        // A file CreateTree could not read at all leaves the root alone with a reason; a
        // tree cut at the expansion bound has children and is a success.
        const bool read = t.CreateTree(path);
        const bool rootAlone = t.GetFirstChild(t.GetRoot()) == 0;
        // A false result fails whatever the tree holds. With a true result the error text decides,
        // and only when the root is alone: a root alone with an empty text is a success, and so is
        // a tree with children that carries a text.
        if (!read || (rootAlone && *t.GetLastErrorText() != '\0')) {
            return FileFailure("read the library tree file", path, t.GetLastErrorText());
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_save(kovra_tree* tree, const char* path)
{
    return Call(__func__, tree, [&](CKovraTree& t) {
        if (!path) {
            return NullArgument("path");
        }
        if (!t.SaveTree(path)) {
            return FileFailure("save the library tree file", path, t.GetLastErrorText());
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_root(const kovra_tree* tree, kovra_node* node)
{
    // Needs no node to start from; the handle it gives is a starting point for the steps below.
    return Get(__func__, tree, node, [](const CKovraTree& t) { return t.GetRoot(); });
}

kovra_result KOVRA_CALL kovra_tree_parent(const kovra_tree* tree, kovra_node node, kovra_node* parent)
{
    return Walk(__func__, tree, node, parent, &CKovraTree::GetParent);
}

kovra_result KOVRA_CALL kovra_tree_first_child(const kovra_tree* tree, kovra_node node, kovra_node* child)
{
    return Walk(__func__, tree, node, child, &CKovraTree::GetFirstChild);
}

kovra_result KOVRA_CALL kovra_tree_last_child(const kovra_tree* tree, kovra_node node, kovra_node* child)
{
    return Walk(__func__, tree, node, child, &CKovraTree::GetLastChild);
}

kovra_result KOVRA_CALL kovra_tree_next_sibling(const kovra_tree* tree, kovra_node node, kovra_node* sibling)
{
    return Walk(__func__, tree, node, sibling, &CKovraTree::GetNextSibling);
}

kovra_result KOVRA_CALL kovra_tree_prev_sibling(const kovra_tree* tree, kovra_node node, kovra_node* sibling)
{
    return Walk(__func__, tree, node, sibling, &CKovraTree::GetPrevSibling);
}

// A host passes 0 to get the root, then passes back each node it was given until it gets 0. The
// position is the node handle alone, so nothing has to be opened or closed, but the node must
// still be in the tree at the next call.
kovra_result KOVRA_CALL kovra_tree_walk(const kovra_tree* tree, kovra_node node, kovra_node* next, int* depth_change)
{
    return Call(__func__, tree, [&](const CKovraTree& t) {
        if (!next) {
            return NullArgument("next");
        }
        // Comes before the Contains check, since 0 asks for the start and is not looked up as a
        // node.
        if (!node) {
            *next = t.GetRoot();
            Store(depth_change, 0);
            return Succeed();
        }
        if (!Contains(t, node)) {
            return NotInTree("node");
        }
        // Depth first: the first child, else the next sibling of the node or of the
        // nearest ancestor that has one.
        int change = 1;
        kovra_node found = t.GetFirstChild(node);
        // The decrement also runs after the round that finds a node, so change ends at 0 for a
        // sibling of node itself and at -1 for a sibling of its parent. For a root R with children
        // A and B, where A has the child A1, the walk gives A with 1, A1 with 1, B with -1, then
        // 0.
        for (kovra_node up = node; !found && up; up = t.GetParent(up), --change) {
            found = t.GetNextSibling(up);
        }
        *next = found;
        // At the end of the walk change only counts the levels climbed in vain, so 0 is reported
        // instead.
        Store(depth_change, found ? change : 0);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_node(const kovra_tree* tree, kovra_node node, int32_t* type,
                                        const char** display_name, const char** key, const char** equip_code)
{
    return Call(__func__, tree, [&](const CKovraTree& t) {
        TreeNodeFields fields;
        // One Read both checks the handle and fetches the fields, so OnNode is not used here. The
        // out-parameters are written after it succeeds and stay untouched for a bad node. The
        // texts are handed out without a copy, so they last no longer than the tree keeps them.
        if (!TreeAccess::Read(t, node, fields)) {
            return NotInTree("node");
        }
        Store(type, static_cast<int32_t>(fields.type));
        Store(display_name, fields.displayName);
        Store(key, fields.key);
        Store(equip_code, fields.equipCode);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_node_data(const kovra_tree* tree, kovra_node node, uint32_t* data)
{
    return OnNode(__func__, tree, node, [&](const CKovraTree& t) {
        if (!data) {
            return NullArgument("data");
        }
        TreeNodeFields fields;
        // The result can be ignored: OnNode has just made the same read of this node with success.
        TreeAccess::Read(t, node, fields);
        *data = fields.data;
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_copy_item(const kovra_tree* tree, kovra_node node, kovra_tree_item** item)
{
    return CopyItem(__func__, tree, node, item);
}

kovra_result KOVRA_CALL kovra_tree_get_item(const kovra_tree* tree, kovra_node node, kovra_tree_item** item)
{
    // The same work as kovra_tree_copy_item: the caller gets a copy to destroy, and changing it
    // does not change the tree until kovra_tree_set_item.
    return CopyItem(__func__, tree, node, item);
}

kovra_result KOVRA_CALL kovra_tree_set_item(kovra_tree* tree, kovra_node node, const kovra_tree_item* item)
{
    return OnNode(__func__, tree, node, [&](CKovraTree& t) {
        // The item is looked up after the node, so when both are bad the node is the one reported.
        // The tree is changed only once both are good.
        const CKovraTreeNode* value = FindObject(item);
        if (!value) {
            return BadHandle("item");
        }
        t.SetNodeItem(node, *value);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_insert(kovra_tree* tree, const kovra_tree_item* item, kovra_node parent,
                                          kovra_node position, kovra_node* node)
{
    return Call(__func__, tree, [&](CKovraTree& t) {
        const CKovraTreeNode* value = FindObject(item);
        if (!value) {
            return BadHandle("item");
        }
        // A parent of 0 is not looked up but goes to Insert as it is.
        if (parent && !Contains(t, parent)) {
            return NotInTree("parent");
        }
        // The two markers are not nodes, so they must be told apart before position is looked up
        // in the tree.
        const bool sibling = position != KOVRA_TREE_FIRST && position != KOVRA_TREE_LAST;
        // GetParent is asked only after Contains has accepted position. The comparison is exact:
        // with a parent of 0, position must be a node for which GetParent gives 0.
        if (sibling && (!Contains(t, position) || t.GetParent(position) != parent)) {
            return Fail(KOVRA_ERROR_ARGUMENT, "position is no child of the parent");
        }
        const kovra_node inserted = t.Insert(*value, parent, position);
        if (!inserted) {
            return InternalError();  // parent and position were checked above
        }
        Store(node, inserted);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_delete(kovra_tree* tree, kovra_node node)
{
    return OnNode(__func__, tree, node, [&](CKovraTree& t) {
        t.Delete(node);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_tree_clear(kovra_tree* tree)
{
    // The body returns nothing, as clearing has no argument to refuse.
    return Call(__func__, tree, [](CKovraTree& t) { t.DeleteTree(); });
}

}
