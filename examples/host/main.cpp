// A host program as the estimation application uses the library: it loads the
// defaults registry, asks a component for the drawing that fits some equipment, adds
// the drawings found to the library tree and saves the tree. It sees the export
// header only and links the shared library (the import library on Windows).
//
// kovra_host DEFAULTS LIBRARY SAVED COMPONENT VALUES...

#include <kovra/kovra.h>

#include <cstdio>
#include <string>

namespace {

const char* Text(const char* text)
{
    return text ? text : "(null)";
}

const char* TypeName(enumKovraNodeType type)
{
    switch (type) {
    case NODE_TYPE_NONE:
        return "None";
    case NODE_TYPE_CATEGORY:
        return "Category";
    case NODE_TYPE_FILE:
        return "File";
    }
    return "Other";
}

void PrintRegistry(const CKovraDefault& registry)
{
    std::printf("defaults %s: %d components\n", Text(registry.GetFile()), registry.GetComponentCount());
    for (int i = 0; i < registry.GetComponentCount(); ++i) {
        const CKovraComponent* component = registry.GetComponent(i);
        std::printf("  %s: %d rules, parameters:", Text(component->GetName()), component->GetItemCount());
        for (int p = 0; p < component->GetParameterCount(); ++p)
            std::printf(" %s", component->GetParameter(p));
        std::printf("\n");
    }
}

// Depth first, without recursion: the tree's depth is the file's to choose.
void PrintTree(const CKovraTree& tree)
{
    int depth = 0;
    KovraNodeHandle node = tree.GetRoot();
    while (node) {
        const CKovraTreeNode item = tree.GetNodeItem(node);
        std::printf("%*s%s key=%s name=%s code=%s\n", 2 * depth + 2, "", TypeName(item.GetNodeType()),
                    Text(item.GetKey()), Text(item.GetDisplayName()), Text(item.GetEquipCode()));
        if (const KovraNodeHandle child = tree.GetFirstChild(node)) {
            node = child;
            ++depth;
            continue;
        }
        while (node && !tree.GetNextSibling(node)) {
            node = tree.GetParent(node);
            --depth;
        }
        if (node)
            node = tree.GetNextSibling(node);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s DEFAULTS LIBRARY SAVED COMPONENT VALUES...\n", argv[0]);
        return 2;
    }
    const char* defaultsPath = argv[1];
    const char* libraryPath = argv[2];
    const char* savedPath = argv[3];
    const char* componentName = argv[4];

    CKovraDefault registry;
    if (!registry.OpenDefault(defaultsPath)) {
        std::printf("cannot open the defaults file %s\n", defaultsPath);
        return 1;
    }
    PrintRegistry(registry);

    CKovraComponent* component = registry.GetComponent(componentName);
    if (!component) {
        std::printf("no component %s\n", componentName);
        return 1;
    }

    CKovraTree tree;
    tree.CreateTree(libraryPath);
    std::printf("library %s:\n", libraryPath);
    PrintTree(tree);

    // Every drawing found goes into a new category at the end of the library.
    const KovraNodeHandle chosen = tree.Insert(
        CKovraTreeNode(NODE_TYPE_CATEGORY, "Selected drawings", "SELECTED", nullptr), tree.GetRoot(), TREE_LAST);
    int found = 0;
    for (int i = 5; i < argc; ++i) {
        int status = -1;
        const char* file = component->GetFile(argv[i], &status);
        std::printf("%s for %s: %s (status %d)\n", componentName, argv[i], Text(file), status);
        if (file) {
            const std::string name = std::string("Selected ") + componentName + " " + std::to_string(++found);
            tree.Insert(CKovraTreeNode(NODE_TYPE_FILE, name.c_str(), file, componentName), chosen, TREE_LAST);
        }
    }

    const bool saved = tree.SaveTree(savedPath);
    std::printf("saved %s: %s\n", savedPath, saved ? "yes" : "no");
    if (!saved)
        return 1;

    CKovraTree reread;
    reread.CreateTree(savedPath);
    std::printf("library %s:\n", savedPath);
    PrintTree(reread);
    return 0;
}
