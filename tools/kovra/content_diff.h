#ifndef KOVRA_TOOL_CONTENT_DIFF_H
#define KOVRA_TOOL_CONTENT_DIFF_H

// The change between two ordered lists of items as content: items added, removed,
// changed and moved, not lines. Used for the rules of a component and the items of a
// category, where the order matters (the first rule that holds is picked).

#include <string>
#include <vector>

namespace kovra_tool {

struct DiffItem {
    std::string key;    // what names the item across versions: a drawing file, a category name
    std::string id;     // the whole item: equal ids are the same item
    std::string shown;  // the item as a line shows it
};

struct DiffChange {
    enum class Kind { Added, Removed, Changed, Moved };
    Kind kind;
    const DiffItem* before;  // null when added
    const DiffItem* after;   // null when removed
    std::size_t beforeIndex; // 0-based positions in the lists
    std::size_t afterIndex;
};

// The changes from before to after: the removed items in the order of before, then
// the others in the order of after. An item whose key is removed and added once is
// changed; of the items in both, those outside the longest run kept in order moved.
std::vector<DiffChange> DiffLists(const std::vector<DiffItem>& before, const std::vector<DiffItem>& after);

}  // namespace kovra_tool

#endif
