/*
 * Builds the test contents and performs the saves and opens that the tests compare. Content 0 and
 * content 1 come from the same loops and differ in the letter that goes into their names, so a
 * file can be told to hold one, the other or neither. SaveContent builds a content anew and saves
 * it with the chosen saver. TryCall makes one call of the matrix and reports whether it was
 * granted, going through Hold for the calls that open or create a table file. No object is shared
 * between calls, so what carries over from one to the next is the file at the path.
 */
#include "save_subjects.h"

#include <cstdio>

namespace kovra::test {
namespace {

// About half a megabyte of file each, in few objects with long texts, so that even a
// sanitizer build makes them quickly.
constexpr int kComponents = 50;
constexpr int kRulesPerComponent = 50;
constexpr int kTreeCategories = 50;
constexpr int kFilesPerCategory = 50;
constexpr int kTables = 10;
constexpr int kRowsPerTable = 250;
const std::string kLongText(160, 'x');

// Puts a letter for the content and a five-digit number behind text: "Table " with which 1 and i 7
// gives "Table B00007". The longest text used here has 45 characters, which makes 52 bytes with
// letter, digits and terminator; snprintf would cut anything beyond 63 characters.
std::string Numbered(const char* text, int which, int i)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%c%05d", text, which ? 'B' : 'A', i);
    return buffer;
}

}  // namespace

const char* SaverName(Saver saver)
{
    switch (saver) {
    case Saver::Default:
        return "SaveDefault";
    case Saver::Tree:
        return "SaveTree";
    case Saver::Held:
        return "Save";
    }
    return "";
}

bool SaverOfName(const std::string& name, Saver& saver)
{
    // A new saver must be added to this list as well as to SaverName, or its name is not found.
    // When nothing matches, saver keeps the value the caller gave it.
    for (Saver candidate : {Saver::Default, Saver::Tree, Saver::Held}) {
        if (name == SaverName(candidate)) {
            saver = candidate;
            return true;
        }
    }
    return false;
}

std::unique_ptr<CKovraDefault> MakeRegistry(int which)
{
    auto registry = std::make_unique<CKovraDefault>();
    for (int c = 0; c < kComponents; ++c) {
        CKovraComponent* component = registry->AddComponent(Numbered("Component ", which, c).c_str());
        CKovraComponentItem* after = nullptr;
        for (int r = 0; r < kRulesPerComponent; ++r) {
            // Long names and short conditions: a large file that is quick to build.
            const std::string file =
                Numbered("drawings/equipment/pumps/centrifugal/drawing-", which, r) + kLongText + ".dwg";
            const std::string condition = "[Size] == " + std::to_string(r);
            // Each new item is handed back as the place for the next one, so the rules follow each
            // other in the order of r. The first gets null, as the component has no item yet.
            after = component->InsertItem(file.c_str(), condition.c_str(), after);
        }
    }
    return registry;
}

std::unique_ptr<CKovraTree> MakeTree(int which)
{
    auto tree = std::make_unique<CKovraTree>();
    const KovraNodeHandle root =
        tree->Insert(CKovraTreeNode(NODE_TYPE_CATEGORY, "Library", "MASTER", nullptr), 0, TREE_LAST);
    for (int c = 0; c < kTreeCategories; ++c) {
        const KovraNodeHandle category = tree->Insert(
            CKovraTreeNode(NODE_TYPE_CATEGORY, Numbered("Category ", which, c).c_str(), "", nullptr), root,
            TREE_LAST);
        for (int f = 0; f < kFilesPerCategory; ++f) {
            const std::string name = Numbered("Drawing ", which, f) + kLongText;
            tree->Insert(CKovraTreeNode(NODE_TYPE_FILE, name.c_str(), (name + ".dwg").c_str(), "EQ-1"), category,
                         TREE_LAST);
        }
    }
    return tree;
}

std::vector<std::unique_ptr<CzoTable>> MakeTables(int which)
{
    std::vector<std::unique_ptr<CzoTable>> tables;
    for (int t = 0; t < kTables; ++t) {
        auto table = std::make_unique<CzoTable>(Numbered("Table ", which, t).c_str());
        for (int r = 0; r < kRowsPerTable; ++r) {
            // The quoted field has a comma inside it, so the text covers quoting as well as plain
            // fields. A row is about 200 characters, and 10 tables of 250 rows give roughly
            // 500,000.
            table->AddRow((Numbered("row ", which, r) + ", some field text, 12.5, \"a, b\", " + kLongText).c_str());
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

bool SaveContent(Saver saver, int which, const char* path)
{
    switch (saver) {
    case Saver::Default:
        return MakeRegistry(which)->SaveDefault(path);
    case Saver::Tree:
        return MakeTree(which)->SaveTree(path);
    case Saver::Held: {
        // The file held as a host holds it, open when it exists, its list replaced.
        CzoTableFile file;
        if (!file.Open(path, true, false) && !file.Create(path)) {
            return false;
        }
        while (file.GetTableCount() > 0) {
            file.DeleteTable(file.GetTable(0)->GetName());
        }
        for (auto& table : MakeTables(which)) {
            // release() hands the table to the file, so the unique_ptr left behind is empty and
            // does not delete it a second time.
            file.AddTableTail(table.release());
        }
        return file.Save();
    }
    }
    return false;
}

const char* CallName(Call call)
{
    // Indexed by the value of Call, so the order here must follow the enum.
    static const char* const kNames[kCallCount] = {
        "Open(excl,ro)", "Open(share,ro)", "Open(excl,rw)", "Open(share,rw)", "Create",
        "OpenDefault",   "SaveDefault",    "CreateTree",    "SaveTree",
    };
    return kNames[static_cast<int>(call)];
}

std::unique_ptr<CzoTableFile> Hold(Call call, const char* path)
{
    auto file = std::make_unique<CzoTableFile>();
    bool held = false;
    switch (call) {
    case Call::OpenExclusiveReadOnly:
        held = file->Open(path, true, true);
        break;
    case Call::OpenSharedReadOnly:
        held = file->Open(path, false, true);
        break;
    case Call::OpenExclusiveReadWrite:
        held = file->Open(path, true, false);
        break;
    case Call::OpenSharedReadWrite:
        held = file->Open(path, false, false);
        break;
    case Call::Create:
        held = file->Create(path);
        break;
    default:
        break;
    }
    // Calls other than the first five leave held false and give null, the same answer as a refused
    // open.
    return held ? std::move(file) : nullptr;
}

bool TryCall(Call call, const char* path)
{
    switch (call) {
    case Call::OpenDefault:
        return CKovraDefault().OpenDefault(path);
    case Call::SaveDefault: {
        CKovraDefault registry;
        registry.AddComponent("Pump")->InsertItem("pump.dwg", "[Size] > 2", nullptr);
        return registry.SaveDefault(path);
    }
    case Call::CreateTree: {
        CKovraTree tree;
        // The root alone means the file's tables were not read.
        return tree.CreateTree(path) && tree.GetFirstChild(tree.GetRoot()) != 0;
    }
    case Call::SaveTree: {
        CKovraTree tree;
        const KovraNodeHandle root =
            tree.Insert(CKovraTreeNode(NODE_TYPE_CATEGORY, "Library", "MASTER", nullptr), 0, TREE_LAST);
        tree.Insert(CKovraTreeNode(NODE_TYPE_FILE, "Pump", "pump.dwg", "P"), root, TREE_LAST);
        return tree.SaveTree(path);
    }
    default:
        // The object from Hold is a temporary that is destroyed before the function returns, so a
        // granted call leaves no hold behind to disturb the next one.
        return Hold(call, path) != nullptr;
    }
}

}  // namespace kovra::test
