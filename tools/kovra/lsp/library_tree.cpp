/*
 * Finds the library trees around a defaults file and looks a drawing up in one of them. KnownTrees
 * gathers candidate paths, open documents before folder neighbours, and keeps those from which
 * TreeWithMaster gets a tree with a child under its root. FindDrawing walks one such tree depth
 * first and stops at the first match. Trees are built from a path, not from the session's text, so
 * unsaved edits are not passed on.
 */
#include "library_tree.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "cli.h"
#include "kovra/kovra.h"
#include "native_path.h"
#include "source_lines.h"
#include "tree_walk.h"

namespace kovra_tool::lsp {

namespace {

// Whether the bytes may hold a MASTER table: a cheap look before the library reads the file.
bool MentionsMaster(const std::string& bytes)
{
    const std::string word = "MASTER";
    // Only the file's side is folded, so word must stay in capitals. "Master" matches, and so does
    // "MASTERS" or a mention in a cell; CreateTree decides what really counts.
    return std::search(bytes.begin(), bytes.end(), word.begin(), word.end(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b;
           }) != bytes.end();
}

// The library tree of the file when it has a MASTER table with something in it.
std::unique_ptr<CKovraTree> TreeWithMaster(const std::string& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || !MentionsMaster(bytes)) {
        return nullptr;
    }
    auto tree = std::make_unique<CKovraTree>();
    if (!tree->CreateTree(path.c_str()) || tree->GetFirstChild(tree->GetRoot()) == 0) {
        return nullptr;
    }
    return tree;
}

std::string Text(const char* text)
{
    // Building a std::string from a null pointer is undefined.
    return text ? text : "";
}

}  // namespace

std::vector<KnownTree> KnownTrees(const Session& session, const std::string& defaultsPath)
{
    std::vector<std::string> paths;
    for (const auto& [uri, open] : session.documents) {
        if (!open.path.empty() && open.path != defaultsPath) {
            paths.push_back(open.path);
        }
    }
    std::error_code error;
    const std::filesystem::path folder = PathOfName(defaultsPath).parent_path();
    if (!defaultsPath.empty() && !folder.empty()) {
        std::vector<std::string> beside;
        // With the error_code overloads a folder that cannot be read ends the loop instead of
        // throwing.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::string path = NameOfPath(it->path());
            // An open document in the same folder is already in paths and must not be listed
            // twice.
            if (it->path().extension() == ".tbl" && path != defaultsPath && it->is_regular_file(error) &&
                std::find(paths.begin(), paths.end(), path) == paths.end()) {
                beside.push_back(path);
            }
        }
        // Directory order is unspecified; sorting just this part keeps results stable and open
        // documents first.
        std::sort(beside.begin(), beside.end());
        paths.insert(paths.end(), beside.begin(), beside.end());
    }
    std::vector<KnownTree> trees;
    for (const std::string& path : paths) {
        if (std::unique_ptr<CKovraTree> tree = TreeWithMaster(path)) {
            trees.push_back({path, std::move(tree)});
        }
    }
    return trees;
}

// The category must come in empty, since names are put in front of what it holds; without a match
// place stays untouched.
bool FindDrawing(const KnownTree& known, const std::string& drawing, DrawingPlace& place)
{
    const CKovraTree& tree = *known.tree;
    const std::string& treePath = known.path;
    const KovraNodeHandle root = tree.GetRoot();
    KovraNodeHandle node = tree.GetFirstChild(root);
    while (node) {
        const CKovraTreeNode item = tree.GetNodeItem(node);
        if (item.GetNodeType() == NODE_TYPE_FILE && EqualFolded(Text(item.GetKey()), drawing)) {
            const KovraNodeHandle parent = tree.GetParent(node);
            place.key = parent == root ? "MASTER" : Text(tree.GetNodeItem(parent).GetKey());
            // Climbing meets the innermost category first, so each name is prepended: B, then A,
            // gives "A › B".
            for (KovraNodeHandle up = parent; up && up != root; up = tree.GetParent(up)) {
                const std::string name = Text(tree.GetNodeItem(up).GetDisplayName());
                place.category = place.category.empty() ? name : name + " › " + place.category;
            }
            std::error_code error;
            place.exists = std::filesystem::is_regular_file(PathOfName(treePath).parent_path() / PathOfName(drawing),
                                                            error);
            return true;
        }
        int climbed = 0;
        const KovraNodeHandle child = tree.GetFirstChild(node);
        // Children come before siblings; a zero handle ends the walk.
        node = child ? child : NextAfterSubtree(tree, root, node, climbed);
    }
    return false;
}

}  // namespace kovra_tool::lsp
