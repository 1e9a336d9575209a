// Library tree items: caller-owned copies of a node's content.
#include <memory>

#include "capi/calls.h"

using namespace kovra::capi;

extern "C" {

kovra_result KOVRA_CALL kovra_tree_item_new(int32_t type, const char* display_name, const char* key,
                                            const char* equip_code, kovra_tree_item** item)
{
    // The type number and the texts go to the constructor as they are given, so what a type or a
    // null text means is decided by CKovraTreeNode.
    return New(__func__, item, [&] {
        return std::make_unique<CKovraTreeNode>(static_cast<enumKovraNodeType>(type), display_name, key, equip_code);
    });
}

kovra_result KOVRA_CALL kovra_tree_item_destroy(kovra_tree_item* item)
{
    return Destroy(__func__, item);
}

kovra_result KOVRA_CALL kovra_tree_item_type(const kovra_tree_item* item, int32_t* type)
{
    // The enum turns back into the host's int32_t here, the reverse of the cast in
    // kovra_tree_item_new.
    return Get(__func__, item, type, [](const CKovraTreeNode& i) { return i.GetNodeType(); });
}

// This and the other setters change the caller's copy alone; a tree node takes the change over
// when the item is given to kovra_tree_set_item.
kovra_result KOVRA_CALL kovra_tree_item_set_type(kovra_tree_item* item, int32_t type)
{
    return Call(__func__, item, [&](CKovraTreeNode& i) { i.SetNodeType(static_cast<enumKovraNodeType>(type)); });
}

kovra_result KOVRA_CALL kovra_tree_item_display_name(const kovra_tree_item* item, const char** display_name)
{
    // The pointer is handed out without a copy for the caller, so ask again after the name is set,
    // and do not use it once the item is destroyed. The same goes for the key and the equip code.
    return Get(__func__, item, display_name, [](const CKovraTreeNode& i) { return i.GetDisplayName(); });
}

kovra_result KOVRA_CALL kovra_tree_item_set_display_name(kovra_tree_item* item, const char* display_name)
{
    return Call(__func__, item, [&](CKovraTreeNode& i) { i.SetDisplayName(display_name); });
}

kovra_result KOVRA_CALL kovra_tree_item_key(const kovra_tree_item* item, const char** key)
{
    return Get(__func__, item, key, [](const CKovraTreeNode& i) { return i.GetKey(); });
}

kovra_result KOVRA_CALL kovra_tree_item_set_key(kovra_tree_item* item, const char* key)
{
    return Call(__func__, item, [&](CKovraTreeNode& i) { i.SetKey(key); });
}

kovra_result KOVRA_CALL kovra_tree_item_equip_code(const kovra_tree_item* item, const char** equip_code)
{
    return Get(__func__, item, equip_code, [](const CKovraTreeNode& i) { return i.GetEquipCode(); });
}

kovra_result KOVRA_CALL kovra_tree_item_set_equip_code(kovra_tree_item* item, const char* equip_code)
{
    return Call(__func__, item, [&](CKovraTreeNode& i) { i.SetEquipCode(equip_code); });
}

kovra_result KOVRA_CALL kovra_tree_item_data(const kovra_tree_item* item, uint32_t* data)
{
    return Get(__func__, item, data, [](const CKovraTreeNode& i) { return i.GetData(); });
}

// kovra_tree_item_new takes no data, so a new item gets its data through this call.
kovra_result KOVRA_CALL kovra_tree_item_set_data(kovra_tree_item* item, uint32_t data)
{
    return Call(__func__, item, [&](CKovraTreeNode& i) { i.SetData(data); });
}

}
