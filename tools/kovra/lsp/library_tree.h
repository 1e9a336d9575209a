#ifndef KOVRA_TOOL_LSP_LIBRARY_TREE_H
#define KOVRA_TOOL_LSP_LIBRARY_TREE_H

// Where a drawing file stands in the library trees the server knows of, built by the
// library as the host builds them.

#include <memory>
#include <string>
#include <vector>

#include "kovra/kovra.h"

#include "session.h"

namespace kovra_tool::lsp {

// A library tree file the server knows of, read by the library.
struct KnownTree {
    std::string path;
    std::unique_ptr<CKovraTree> tree;
};

// The library trees the server knows of for a defaults file: the open documents that
// have a MASTER table, then the .tbl files beside the defaults file that have one.
std::vector<KnownTree> KnownTrees(const Session& session, const std::string& defaultsPath);

struct DrawingPlace {
    std::string category;  // the display names of its categories, outermost first
    std::string key;       // the key of the category that holds it
    bool exists = false;   // the drawing file is there beside the library tree file
};

// Where the drawing (its key, A-Z folded) first stands in the tree; false when the tree
// has no such file.
bool FindDrawing(const KnownTree& tree, const std::string& drawing, DrawingPlace& place);

}  // namespace kovra_tool::lsp

#endif
