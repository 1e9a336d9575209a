// Library tree items: caller-owned copies of a node's content.
#include <memory>
#include <utility>

#include "capi/calls.h"
#include "capi/objects.h"

using namespace kovra::capi;

// Moves value into a heap object and hands it out as a handle the caller must end with
// kovra_tree_item_destroy. Both kovra_tree_get_item and kovra_tree_item_new finish here; item must
// not be null, which they check first.
kovra_result kovra::capi::NewTreeItem(CKovraTreeNode&& value, kovra_tree_item** item)
{
    auto created = std::make_unique<CKovraTreeNode>(std::move(value));
    *item = HandleOf<kovra_tree_item>(Kind::TreeItem, created.get());
    // Only now does the unique_ptr let go; if HandleOf threw, the item would still be freed and
    // the caller would get nothing to destroy.
    created.release();
    return Succeed();
}

namespace {

using TextGetter = const char* (CKovraTreeNode::*)() const;
using TextSetter = void (CKovraTreeNode::*)(const char*);

// Runs one of the text getters through a member pointer. The getter's pointer is passed on without
// a copy being made here, so the caller must not free it, and should take a copy before changing
// or destroying the item.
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

// Counterpart of GetText for the text setters. A null text is not treated as an argument error
// here but goes to the setter as it is.
kovra_result SetText(kovra_tree_item* item, const char* text, TextSetter set)
{
    CKovraTreeNode* object = FindItem(item);
    if (!object) {
        return BadHandle("item");
    }
    (object->*set)(text);
    return Succeed();
}

}  // namespace

extern "C" {

kovra_result KOVRA_CALL kovra_tree_item_new(int32_t type, const char* display_name, const char* key,
                                            const char* equip_code, kovra_tree_item** item)
{
    return Run(__func__, [&] {
        // Checked before the node content is built, so a refused call constructs nothing.
        if (!item) {
            return NullArgument("item");
        }
        // The number becomes an enumKovraNodeType here, and kovra_tree_item_type turns it back
        // into an int32_t.
        return NewTreeItem(CKovraTreeNode(static_cast<enumKovraNodeType>(type), display_name, key, equip_code), item);
    });
}

kovra_result KOVRA_CALL kovra_tree_item_destroy(kovra_tree_item* item)
{
    return Run(__func__, [&] {
        CKovraTreeNode* object = FindItem(item);
        if (!object) {
            return BadHandle("item");
        }
        // Kind::TreeItem has to match the kind under which NewTreeItem registered the object. The
        // tree is not touched: a node whose content was copied into this item keeps it.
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

// Changes this item alone. With an item from kovra_tree_get_item, setting 7 leaves the node's own
// data as it was until kovra_tree_set_item puts the item back.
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

}
