// kovra tree: the library tree as the host application gets it, indented or as JSON.

#include <algorithm>
#include <cstdio>
#include <string>

#include "commands.h"
#include "input_file.h"
#include "json_text.h"
#include "kovra/kovra.h"
#include "table_scan.h"
#include "terminal.h"
#include "tree_walk.h"
#include "utf8_text.h"

namespace kovra_tool {

namespace {

// NODE_TYPE_NONE leaves the switch and shares the last return with any value outside the three
// cases, so callers get a printable word whatever the library hands back.
const char* TypeName(enumKovraNodeType type)
{
    switch (type) {
    case NODE_TYPE_CATEGORY:
        return "category";
    case NODE_TYPE_FILE:
        return "file";
    case NODE_TYPE_NONE:
        break;
    }
    return "none";
}

// Building a std::string from a null pointer is undefined behaviour, so a missing text becomes an
// empty string here.
std::string Text(const char* text)
{
    return text ? text : "";
}

// The display name of a node; the root's is the file as named on the command line,
// which for standard input is not the copy the library read.
std::string DisplayName(const CKovraTree& tree, KovraNodeHandle node, const CKovraTreeNode& item,
                        const std::string& rootName)
{
    return node == tree.GetRoot() ? rootName : Text(item.GetDisplayName());
}

// The guide lines of a tree, in UTF-8 box drawing, or ASCII for a file in another code page.
struct Guides {
    const char* branch;  // before an item with siblings after it
    const char* last;    // before the last item of its parent
    const char* through; // under an item with siblings after it
    const char* blank;   // under the last item
};
constexpr Guides kUnicodeGuides{"\u251c\u2500\u2500 ", "\u2514\u2500\u2500 ", "\u2502   ", "    "};
constexpr Guides kAsciiGuides{"|-- ", "`-- ", "|   ", "    "};

void PrintIndented(const CKovraTree& tree, KovraNodeHandle root, const std::string& rootName, const Guides& guides)
{
    int depth = 0;
    // For each level above the item (but the root's), whether an item follows there.
    std::vector<bool> open;
    for (KovraNodeHandle node = root; node;) {
        const CKovraTreeNode item = tree.GetNodeItem(node);
        std::string line;
        if (depth > 0) {
            for (bool more : open) {
                line += more ? guides.through : guides.blank;
            }
            line += tree.GetNextSibling(node) ? guides.branch : guides.last;
        }
        line += std::string(TypeName(item.GetNodeType())) + " \"" + DisplayName(tree, node, item, rootName) +
                "\" key " + Text(item.GetKey());
        if (item.GetNodeType() != NODE_TYPE_CATEGORY) {
            line += " code " + Text(item.GetEquipCode());
        }
        std::printf("%s\n", line.c_str());
        if (const KovraNodeHandle child = tree.GetFirstChild(node)) {
            if (depth > 0) {
                open.push_back(tree.GetNextSibling(node) != 0);
            }
            node = child;
            ++depth;
            continue;
        }
        int climbed = 0;
        node = NextAfterSubtree(tree, root, node, climbed);
        depth -= climbed;
        open.resize(open.size() - std::min(open.size(), static_cast<std::size_t>(climbed)));
    }
}

void PrintJson(const CKovraTree& tree, KovraNodeHandle root, const std::string& rootName, bool utf8)
{
    int depth = 0;
    auto indent = [](int level) { return std::string(static_cast<std::size_t>(level) * 2, ' '); };
    for (KovraNodeHandle node = root; node;) {
        const CKovraTreeNode item = tree.GetNodeItem(node);
        const std::string in = indent(2 * depth);
        std::printf("%s{\n%s  \"type\": \"%s\",\n%s  \"displayName\": %s,\n%s  \"key\": %s,\n"
                    "%s  \"equipCode\": %s,\n%s  \"children\": [",
                    in.c_str(), in.c_str(), TypeName(item.GetNodeType()), in.c_str(),
                    JsonString(DisplayName(tree, node, item, rootName), utf8).c_str(), in.c_str(),
                    JsonString(item.GetKey(), utf8).c_str(), in.c_str(), JsonString(item.GetEquipCode(), utf8).c_str(),
                    in.c_str());
        if (const KovraNodeHandle child = tree.GetFirstChild(node)) {
            std::printf("\n");
            node = child;
            ++depth;
            continue;
        }
        std::printf("]\n%s}", in.c_str());
        int climbed = 0;
        node = NextAfterSubtree(tree, root, node, climbed);
        for (int i = 0; i < climbed; ++i) {
            --depth;
            const std::string parent = indent(2 * depth);
            std::printf("\n%s  ]\n%s}", parent.c_str(), parent.c_str());
        }
        if (node) {
            std::printf(",\n");
        }
    }
    std::printf("\n");
}

int RunTree(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kTreeCommand, args, {"--json"}, parsed)) {
        return kExitUsage;
    }
    if (parsed.positional.size() != 1) {
        return UsageError(kTreeCommand, "needs one library tree file");
    }
    InputFile input;
    if (!LoadInput(parsed.positional[0], input)) {
        return kExitUsage;
    }
    const std::string& path = input.shown;
    CzoTableFile file;
    if (!file.Open(input.libraryPath.c_str(), false, true)) {
        return Fail(kExitUsage, path + ": cannot be read");
    }
    if (!file.GetTable("MASTER")) {
        SourceFile source;
        TableScan scan;
        ScanFile(input.bytes, source, scan);
        const std::string why = WhyNoTable(scan, "MASTER");
        return Fail(kExitNo, path + ": no MASTER table, so no library tree" + (why.empty() ? "" : " (" + why + ")"));
    }
    file.Close(false);
    CKovraTree tree;
    tree.CreateTree(input.libraryPath.c_str());
    const CKovraTreeNode root = tree.GetNodeItem(tree.GetRoot());
    const std::string rootName = input.isStandardInput ? path : Text(root.GetDisplayName());
    // The texts are the file's own bytes: UTF-8 when the file is, else a code page.
    const bool utf8 = IsUtf8(input.bytes) && IsUtf8(rootName);
    if (parsed.Has("--json")) {
        PrintJson(tree, tree.GetRoot(), rootName, utf8);
    } else {
#ifdef _WIN32
        const bool console = IsTerminal(stdout);  // which shows UTF-8 only when switched to it
#else
        const bool console = false;
#endif
        PrintIndented(tree, tree.GetRoot(), rootName, utf8 && !console ? kUnicodeGuides : kAsciiGuides);
    }
    return kExitOk;
}

}  // namespace

const Command kTreeCommand = {
    "tree",
    "kovra tree [--json] LIBRARY",
    "Prints the library tree that the host application builds from the library tree\n"
    "file LIBRARY, with guide lines by level: for each item its type (category or\n"
    "file), its display name, its key and, for files, its equipment code. The root\n"
    "is a category whose display name is the path and whose key is MASTER. LIBRARY -\n"
    "reads standard input (the root is then named <stdin>). The guide lines are\n"
    "UTF-8 for a UTF-8 file; ASCII for any other and on a Windows console.\n\n"
    "  --json  print the tree as one JSON object with the members type, displayName,\n"
    "          key, equipCode (null when absent) and children. The texts of a UTF-8\n"
    "          file are written as they are; in any other, bytes from 0x7F up are\n"
    "          \\u00XX escapes, read as Latin-1.\n\n"
    "Exit status: 0 success, 1 the file has no MASTER table, 2 bad usage or an\n"
    "unreadable file.\n",
    RunTree,
};

}  // namespace kovra_tool
