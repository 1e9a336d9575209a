#include "library_tree.h"

#include <algorithm>
#include <filesystem>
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
    return std::search(bytes.begin(), bytes.end(), word.begin(), word.end(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b;
           }) != bytes.end();
}

bool HasMaster(const std::string& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || !MentionsMaster(bytes)) {
        return false;
    }
    CKovraTree tree;
    return tree.CreateTree(path.c_str()) && tree.GetFirstChild(tree.GetRoot()) != 0;
}

std::string Text(const char* text)
{
    return text ? text : "";
}

}  // namespace

std::vector<std::string> KnownTreeFiles(const Session& session, const std::string& defaultsPath)
{
    std::vector<std::string> files;
    for (const auto& [uri, open] : session.documents) {
        if (!open.path.empty() && open.path != defaultsPath && HasMaster(open.path)) {
            files.push_back(open.path);
        }
    }
    std::error_code error;
    const std::filesystem::path folder = PathOfName(defaultsPath).parent_path();
    if (defaultsPath.empty() || folder.empty()) {
        return files;
    }
    std::vector<std::string> beside;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string path = NameOfPath(it->path());
        if (it->path().extension() == ".tbl" && path != defaultsPath && it->is_regular_file(error) &&
            std::find(files.begin(), files.end(), path) == files.end() && HasMaster(path)) {
            beside.push_back(path);
        }
    }
    std::sort(beside.begin(), beside.end());
    files.insert(files.end(), beside.begin(), beside.end());
    return files;
}

bool FindDrawing(const std::string& treePath, const std::string& drawing, DrawingPlace& place)
{
    CKovraTree tree;
    if (!tree.CreateTree(treePath.c_str())) {
        return false;
    }
    const KovraNodeHandle root = tree.GetRoot();
    KovraNodeHandle node = tree.GetFirstChild(root);
    while (node) {
        const CKovraTreeNode item = tree.GetNodeItem(node);
        if (item.GetNodeType() == NODE_TYPE_FILE && EqualFolded(Text(item.GetKey()), drawing)) {
            const KovraNodeHandle parent = tree.GetParent(node);
            place.key = parent == root ? "MASTER" : Text(tree.GetNodeItem(parent).GetKey());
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
        node = child ? child : NextAfterSubtree(tree, root, node, climbed);
    }
    return false;
}

}  // namespace kovra_tool::lsp
