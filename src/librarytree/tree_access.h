#ifndef KOVRA_LIBRARYTREE_TREE_ACCESS_H
#define KOVRA_LIBRARYTREE_TREE_ACCESS_H

// What the C interface needs from a library tree beyond its exported members: a node's
// item read in place, without the copy GetNodeItem makes. Needs the export header only.

#include <cstdint>

#include "kovra/kovra.h"

namespace kovra::detail {

// A stored item's fields; the texts are the tree's own, valid until the node changes.
struct TreeNodeFields {
    enumKovraNodeType type = NODE_TYPE_NONE;
    const char* displayName = nullptr;
    const char* key = nullptr;
    const char* equipCode = nullptr;
    std::uint32_t data = 0;
};

struct TreeAccess {
    // The node's fields; false (fields untouched) for a handle that names no node.
    static bool Read(const CKovraTree& tree, KovraNodeHandle node, TreeNodeFields& fields) noexcept;
};

}  // namespace kovra::detail

#endif
