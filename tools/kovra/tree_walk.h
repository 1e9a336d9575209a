#ifndef KOVRA_TOOL_TREE_WALK_H
#define KOVRA_TOOL_TREE_WALK_H

// Walking a library tree depth first by its own links, so that no stack grows with the
// depth the file gives it: for `kovra tree` and the report's tree page.

#include "kovra/kovra.h"

namespace kovra_tool {

// The node after node's subtree in a depth-first walk below root, and how many levels
// the walk climbed to reach it; 0 at the end of the walk.
KovraNodeHandle NextAfterSubtree(const CKovraTree& tree, KovraNodeHandle root, KovraNodeHandle node, int& climbed);

}  // namespace kovra_tool

#endif
