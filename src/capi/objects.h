#ifndef KOVRA_CAPI_OBJECTS_H
#define KOVRA_CAPI_OBJECTS_H

// The object behind each kind of handle: null for a handle that is null, ended or of
// another kind.

#include "capi/handles.h"
#include "kovra/kovra.h"
#include "kovra/kovra_c.h"

namespace kovra::capi {

inline CzoTableFile* FindFile(const kovra_table_file* file)
{
    return Find<CzoTableFile>(file, Kind::TableFile);
}

inline CzoTable* FindTable(const kovra_table* table)
{
    return Find<CzoTable>(table, Kind::Table);
}

inline CzoCondition* FindCondition(const kovra_condition* condition)
{
    return Find<CzoCondition>(condition, Kind::Condition);
}

inline CKovraDefault* FindRegistry(const kovra_registry* registry)
{
    return Find<CKovraDefault>(registry, Kind::Registry);
}

inline CKovraComponent* FindComponent(const kovra_component* component)
{
    return Find<CKovraComponent>(component, Kind::Component);
}

inline CKovraComponentItem* FindRule(const kovra_rule* rule)
{
    return Find<CKovraComponentItem>(rule, Kind::Rule);
}

inline CKovraTree* FindTree(const kovra_tree* tree)
{
    return Find<CKovraTree>(tree, Kind::Tree);
}

inline CKovraTreeNode* FindItem(const kovra_tree_item* item)
{
    return Find<CKovraTreeNode>(item, Kind::TreeItem);
}

// Hands the caller a new item holding value. Throws std::bad_alloc.
kovra_result NewTreeItem(CKovraTreeNode&& value, kovra_tree_item** item);

}  // namespace kovra::capi

#endif
