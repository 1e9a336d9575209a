// The defaults file and the library tree file: the input up to its first 0x00 is the
// file, the rest a values text. Reads the file as a defaults file and picks a drawing
// of every component, then builds the library tree, walks it, saves it and reads the
// save back: the same items in the same order, each with its type, file key, display
// name and equipment code.
#include <string>

#include "fuzz_input.h"
#include "kovra/kovra.h"
#include "round_trip.h"

namespace {

using kovra::fuzz::Check;

// A few kilobytes can name a tree of up to a million items; saving and reading such a
// tree back twice takes seconds under the sanitizers and finds nothing a smaller one does not.
constexpr std::size_t kRoundTripNodes = 100000;

void PickFromDefaults(const std::string& path, const std::string& values)
{
    CKovraDefault defaults;
    Check(defaults.OpenDefault(path.c_str()), "cannot open the input as defaults");
    for (int i = 0; i < defaults.GetComponentCount(); ++i) {
        CKovraComponent* component = defaults.GetComponent(i);
        Check(component != nullptr, "a listed component missing");
        for (int p = 0; p < component->GetParameterCount(); ++p) {
            Check(component->IsParameter(component->GetParameter(p)), "a listed parameter unknown");
        }
        int status = -1;
        const char* file = component->GetFile(values.c_str(), &status);
        Check(status == 0 || status == 2, "a values text taken for null");
        Check(status == 0 || file == nullptr, "a file although no rule holds");
        component->GetCondition(values.c_str(), &status);
        component->DeleteItem(values.c_str());
    }
}

// Visits every node depth first by navigation alone; the number of nodes visited.
std::size_t Walk(const CKovraTree& tree)
{
    std::size_t visited = 0;
    KovraNodeHandle node = tree.GetRoot();
    while (node != 0) {
        ++visited;
        Check(tree.GetNodeItem(node).GetNodeType() != NODE_TYPE_NONE, "an item without a type");
        const KovraNodeHandle child = tree.GetFirstChild(node);
        if (child != 0) {
            Check(tree.GetParent(child) == node && tree.GetPrevSibling(child) == 0, "a broken first child");
            node = child;
            continue;
        }
        while (node != 0 && tree.GetNextSibling(node) == 0) {
            const KovraNodeHandle parent = tree.GetParent(node);
            Check(parent == 0 || tree.GetLastChild(parent) == node, "a broken last child");
            node = parent;
        }
        if (node != 0) {
            const KovraNodeHandle next = tree.GetNextSibling(node);
            Check(tree.GetPrevSibling(next) == node, "a broken sibling link");
            node = next;
        }
    }
    return visited;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto texts = kovra::fuzz::SplitInput(data, size, 2);
    const std::string input = kovra::fuzz::ScratchPath("library");
    const std::string saved = kovra::fuzz::ScratchPath("library_saved");
    const std::string resaved = kovra::fuzz::ScratchPath("library_resaved");
    kovra::fuzz::WriteBytes(input, texts[0]);

    PickFromDefaults(input, texts[1]);

    CKovraTree tree;
    Check(tree.CreateTree(input.c_str()), "building the tree failed");
    const std::size_t nodes = Walk(tree);
    if (nodes > kRoundTripNodes) {
        return 0;
    }
    // Items read from a file can still be refused, when their row would outgrow the
    // line limit once written in the library's own layout.
    if (!tree.SaveTree(saved.c_str())) {
        Check(*tree.GetLastErrorText() != '\0', "saving the tree failed without a reason");
        return 0;
    }

    const std::string outline = kovra::fuzz::TreeOutline(tree, false);
    CKovraTree reread;
    reread.CreateTree(saved.c_str());
    Check(Walk(reread) == nodes, "the saved tree reads back with another number of nodes");
    Check(kovra::fuzz::TreeOutline(reread, false) == outline, "the saved tree reads back with other items");
    Check(reread.SaveTree(resaved.c_str()), "saving what was read back failed");
    CKovraTree twice;
    twice.CreateTree(resaved.c_str());
    Check(kovra::fuzz::TreeOutline(twice, false) == outline, "the tree saved twice reads back with other items");
    return 0;
}
