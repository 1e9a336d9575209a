#ifndef KOVRA_CONDITIONS_CONDITION_TREE_NODE_IMPL_H
#define KOVRA_CONDITIONS_CONDITION_TREE_NODE_IMPL_H

// The fields of a condition tree node, shared with the condition, whose evaluation
// replaces the value kind of parameter leaves (no public setter clears a bit).

#include "foundation/owned_text.h"
#include "kovra/zo.h"

struct CzoConditionTreeNode::Impl {
    int type = 0;
    double numericValue = 0.0;
    kovra::detail::OwnedText param;
    kovra::detail::OwnedText stringValue;
    kovra::detail::OwnedText operatorText;
};

#endif
