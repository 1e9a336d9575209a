/*
 * Steps through a tree by its sibling and parent links alone.
 */
#include "tree_walk.h"

namespace kovra_tool {

KovraNodeHandle NextAfterSubtree(const CKovraTree& tree, KovraNodeHandle root, KovraNodeHandle node, int& climbed)
{
    climbed = 0;
    while (node != root) {
        if (const KovraNodeHandle next = tree.GetNextSibling(node)) {
            return next;
        }
        // A last child sends the walk up to try its parent's sibling; the loop stops at root, so
        // root's own siblings are not visited.
        node = tree.GetParent(node);
        ++climbed;
    }
    return 0;
}

}  // namespace kovra_tool
