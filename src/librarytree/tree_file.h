#ifndef KOVRA_LIBRARYTREE_TREE_FILE_H
#define KOVRA_LIBRARYTREE_TREE_FILE_H

// Reading and writing the library tree file: the "MASTER" table holds the root's
// children, and every category row names the table that holds its own children.

#include <cstddef>
#include <vector>

#include "kovra/kovra.h"
#include "librarytree/tree_items.h"

namespace kovra::detail {

// How much one read builds before tables already expanded elsewhere stop being
// expanded again, as XML parsers bound entity expansion: what the items bring to a
// saved file (their keys, display names and equipment codes, and twice the generated
// table name of every category) may pass 8 MiB only while it stays within 100 times
// the size of the file read, and never passes 256 MiB or 1,000,000 items. Saving holds
// the tree and its tables at once, a few times those bytes, so the copies stay well
// below 2 GiB for CreateTree and SaveTree whatever the file names.
constexpr std::size_t kExpansionItems = 1000000;
constexpr std::size_t kExpansionSavedBytes = std::size_t{256} << 20;
constexpr std::size_t kExpansionFreeBytes = std::size_t{8} << 20;
constexpr std::size_t kExpansionRatio = 100;

// Appends the children of root read from the file's "MASTER" table, depth first, each
// category's table read completely before the next row. A category naming a table
// already being read on its own path from the root gets no children; so does one
// naming a table already expanded elsewhere, once the bound above is reached for a
// file of inputBytes. True when that bound cut something off.
bool ReadLibraryTree(const CzoTableFile& file, std::size_t inputBytes, LibraryTree& tree, NodeHandle root);

// Adds "MASTER" and one table per category below root to the file, depth first, the
// tables named "<parent table>-<position among the parent's children>" while such a
// name fits its lines, and "MASTER-0-<n>" from there down. Nothing when root is not a
// category. tableNodes, when given, gets the category of each table, in table order.
void WriteLibraryTree(const LibraryTree& tree, NodeHandle root, CzoTableFile& file,
                      std::vector<NodeHandle>* tableNodes = nullptr);

}  // namespace kovra::detail

#endif
