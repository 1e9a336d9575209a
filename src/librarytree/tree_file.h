#ifndef KOVRA_LIBRARYTREE_TREE_FILE_H
#define KOVRA_LIBRARYTREE_TREE_FILE_H

// Reading and writing the library tree file: the "MASTER" table holds the root's
// children, and every category row names the table that holds its own children.

#include <cstddef>

#include "kovra/kovra.h"
#include "librarytree/tree_items.h"

namespace kovra::detail {

// The most items one read builds before tables already expanded elsewhere stop being
// expanded again: 100 items per row of the file, and never fewer than 1,000,000.
std::size_t ExpansionBound(std::size_t rowsInFile);

// Appends the children of root read from the file's "MASTER" table, depth first, each
// category's table read completely before the next row. A category naming a table
// already being read on its own path from the root gets no children; so does one
// naming a table already expanded elsewhere, once the tree holds ExpansionBound items.
void ReadLibraryTree(const CzoTableFile& file, LibraryTree& tree, NodeHandle root);

// Adds "MASTER" and one table per category below root to the file, depth first, the
// tables named "<parent table>-<position among the parent's children>". Nothing when
// root is not a category.
void WriteLibraryTree(const LibraryTree& tree, NodeHandle root, CzoTableFile& file);

}  // namespace kovra::detail

#endif
