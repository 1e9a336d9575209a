// Editing and saving through the API: the input is a script of edits with any bytes as
// texts. It edits a list of tables, a defaults registry and a library tree (with live,
// stale and made-up handles), saves each, and checks the round-trip rule: a save either
// refuses (false, a reason, the old file untouched) or reads back as saved, up to the
// losses the format documents.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "fuzz_input.h"
#include "kovra/kovra.h"
#include "round_trip.h"

namespace {

using kovra::fuzz::ByteReader;
using kovra::fuzz::Check;
using kovra::fuzz::Trimmed;
using kovra::fuzz::TreeOutline;

// The defaults and tree parts put these bytes at the scratch path before saving, so a refused save
// shows itself by leaving exactly this text behind. The tables part starts from an empty file
// instead.
const char* const kOldContent = "TABLE OLD\r\nBEGIN\r\n\told.dwg, [A] == 1\r\nEND\r\n\r\n";

// A text from the script, or null when the script says so.
const char* TextOrNull(ByteReader& in, std::string& text)
{
    // The text is taken from the script before the null choice, so a null uses up the same text as
    // a real one. The pointer returned leads into the caller's string and holds only until that
    // string next changes.
    text = in.Text();
    return in.Below(4) == 0 ? nullptr : text.c_str();
}

// `old` must be exactly what was at `path` before the save, and `reason` must not be null, since
// its first character is read at once.
void CheckRefusal(const char* reason, const std::string& path, const std::string& old)
{
    Check(*reason != '\0', "a save refused without a reason");
    Check(kovra::fuzz::ReadBytes(path) == old, "a refused save changed the file");
}

void EditTables(ByteReader& in, const std::string& path)
{
    CzoTableFile file;
    std::string text;
    const int edits = in.Below(48);
    for (int i = 0; i < edits; ++i) {
        const int count = file.GetTableCount();
        // Picked afresh for each edit, as an earlier one may have deleted the table. With an empty
        // list it is null, and the cases that need a table then do nothing and read no arguments
        // from the script.
        CzoTable* table = count > 0 ? file.GetTable(in.Below(count)) : nullptr;
        switch (in.Below(8)) {
        case 0:
            file.AddTableTail(in.Text().c_str());
            break;
        case 1:
            file.AddTableFront(TextOrNull(in, text));
            break;
        case 2:
            if (table) {
                table->AddRow(TextOrNull(in, text));
            }
            break;
        case 3:
            if (table) {
                // Row and column are read in statements of their own because C++ leaves the order
                // of argument evaluation open; inside the call, one input could replay as
                // different edits under different compilers.
                const int row = in.Below(6);
                const int col = in.Below(6);
                table->SetField(row, col, TextOrNull(in, text));
            }
            break;
        case 4:
            if (table) {
                table->SetName(TextOrNull(in, text));  // may give two tables one name
            }
            break;
        case 5:
            // An earlier SetName may have passed null, hence the test on the name. Removal goes by
            // name, so where two tables share one, the table removed need not be the one picked.
            // The caller deletes what RemoveTable returns.
            if (table && table->GetName()) {
                delete file.RemoveTable(table->GetName());
            }
            break;
        case 6:
            if (table) {
                table->DeleteRow(in.Below(6));
            }
            break;
        default:
            if (table) {
                table->Sort(in.Below(16), in.Below(4));
            }
            break;
        }
    }
    // Held open as a host holds it: an empty file, so that opening adds no table.
    kovra::fuzz::WriteBytes(path, "");
    Check(file.Open(path.c_str(), true, false), "cannot open the scratch file");
    if (!file.Save()) {
        CheckRefusal(file.GetLastErrorText(), path, "");
        return;
    }
    // A second object does the reading, so the comparison rests on the bytes in the file and not
    // on state left in memory.
    CzoTableFile reread;
    Check(reread.Open(path.c_str(), false, true), "cannot open what was saved");
    Check(kovra::fuzz::ReadsBackAs(file, reread), "a table save does not read back as saved");
}

// The registry as its file must give it back: "name|file|condition" lines of the
// components the file can hold, without the rules that have neither file nor condition.
std::string ExpectedDefaults(const CKovraDefault& defaults)
{
    std::string expected;
    // Holds the folded names already listed. After "Door", a component "DOOR" folds to "door" as
    // well, the insert reports a duplicate, and that component is left out together with its
    // rules.
    std::unordered_set<std::string> written;
    for (int i = 0; i < defaults.GetComponentCount(); ++i) {
        const CKovraComponent& component = *defaults.GetComponent(i);
        const char* name = component.GetName();
        std::string folded = name ? name : "";
        for (char& c : folded) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        // The null test comes first, so a null name never enters the set as "" and cannot crowd
        // out a later component whose name is really empty.
        if (!name || !written.insert(folded).second) {
            continue;  // the file cannot hold it
        }
        expected += "C|" + Trimmed(name) + '\n';
        for (int r = 0; r < component.GetItemCount(); ++r) {
            CKovraComponentItem& rule = *component.GetItem(r);
            const std::string file = Trimmed(rule.GetFile());
            const std::string condition = Trimmed(rule.GetCondition().GetCondition());
            // One filled part is enough: file "a.dwg" without a condition gives the line "a.dwg|".
            if (!file.empty() || !condition.empty()) {
                expected += file + '|' + condition + '\n';
            }
        }
    }
    return expected;
}

// Writes the same line format as ExpectedDefaults but filters nothing, so a duplicate component or
// an empty rule that came back from the file shows as an extra line. A change of format has to be
// made in both.
std::string ReadDefaults(const CKovraDefault& defaults)
{
    std::string read;
    for (int i = 0; i < defaults.GetComponentCount(); ++i) {
        const CKovraComponent& component = *defaults.GetComponent(i);
        read += "C|" + Trimmed(component.GetName()) + '\n';
        for (int r = 0; r < component.GetItemCount(); ++r) {
            CKovraComponentItem& rule = *component.GetItem(r);
            read += Trimmed(rule.GetFile()) + '|' + Trimmed(rule.GetCondition().GetCondition()) + '\n';
        }
    }
    return read;
}

void EditDefaults(ByteReader& in, const std::string& path, const std::string& values)
{
    CKovraDefault defaults;
    std::string text;
    // InsertItem takes two texts at once; with a single buffer the second read would overwrite the
    // first.
    std::string other;
    const int edits = in.Below(48);
    for (int i = 0; i < edits; ++i) {
        const int count = defaults.GetComponentCount();
        CKovraComponent* component = count > 0 ? defaults.GetComponent(in.Below(count)) : nullptr;
        // Drawn independently of `component`, so it may turn out to be the same one.
        CKovraComponent* foreign = count > 0 ? defaults.GetComponent(in.Below(count)) : nullptr;
        const auto anyItem = [&](CKovraComponent* owner) -> CKovraComponentItem* {
            const int items = owner ? owner->GetItemCount() : 0;
            return items > 0 ? owner->GetItem(in.Below(items)) : nullptr;
        };
        switch (in.Below(8)) {
        case 0:
            defaults.AddComponent(TextOrNull(in, text));
            break;
        case 1:
            defaults.DeleteComponent(TextOrNull(in, text));
            break;
        case 2:
            if (component) {
                component->SetName(TextOrNull(in, text));
            }
            break;
        case 3:
            if (component) {
                // After no rule, the first place, a rule of its own or of another component.
                CKovraComponentItem* after = nullptr;
                switch (in.Below(3)) {
                case 0:
                    // A marker value cast to a pointer, not the address of a rule, so nothing here
                    // may dereference it.
                    after = reinterpret_cast<CKovraComponentItem*>(TREE_FIRST);
                    break;
                case 1:
                    after = anyItem(in.Below(2) == 0 ? component : foreign);
                    break;
                default:
                    break;
                }
                const char* file = TextOrNull(in, text);
                component->InsertItem(file, TextOrNull(in, other), after);
            }
            break;
        case 4:
            if (component) {
                // The argument can be null, when the owner has no rules, or a rule that belongs to
                // another component.
                component->DeleteItem(anyItem(in.Below(2) == 0 ? component : foreign));
            }
            break;
        case 5:
            if (component) {
                component->DeleteItem(TextOrNull(in, text));
            }
            break;
        case 6:
            if (CKovraComponentItem* rule = anyItem(component)) {
                if (in.Below(2) == 0) {
                    rule->SetFile(TextOrNull(in, text));
                } else {
                    rule->SetCondition(TextOrNull(in, text));
                }
            }
            break;
        default:
            if (component) {
                // Starts at a value the check rejects, so a GetFile that leaves the status unset
                // fails too.
                int status = -1;
                component->GetFile(values.c_str(), &status);
                Check(status == 0 || status == 2, "a values text taken for null");
            }
            break;
        }
    }
    kovra::fuzz::WriteBytes(path, kOldContent);
    if (!defaults.SaveDefault(path.c_str())) {
        CheckRefusal(defaults.GetLastErrorText(), path, kOldContent);
        return;
    }
    CKovraDefault reread;
    Check(reread.OpenDefault(path.c_str()), "cannot open the saved defaults");
    Check(ReadDefaults(reread) == ExpectedDefaults(defaults), "a defaults save does not read back as saved");
}

// The kinds include 7, a value cast into the enum beside the three named ones, and each text may
// be null. The pointers lead into strings that end with this call, so the returned node has to
// hold copies of its own.
CKovraTreeNode ItemFrom(ByteReader& in)
{
    static const enumKovraNodeType kTypes[] = {NODE_TYPE_NONE, NODE_TYPE_CATEGORY, NODE_TYPE_FILE,
                                               static_cast<enumKovraNodeType>(7)};
    std::string display;
    std::string key;
    std::string code;
    const enumKovraNodeType type = kTypes[in.Below(4)];
    const char* d = TextOrNull(in, display);
    const char* k = TextOrNull(in, key);
    const char* c = TextOrNull(in, code);
    return CKovraTreeNode(type, d, k, c);
}

void EditTree(ByteReader& in, const std::string& path)
{
    CKovraTree tree;
    tree.Insert(CKovraTreeNode(NODE_TYPE_CATEGORY, "root", "MASTER", nullptr), 0, TREE_LAST);
    // Every handle ever given out, deleted ones too, beside 0 and 1.
    std::vector<KovraNodeHandle> handles{0, 1, tree.GetRoot()};
    const auto anyHandle = [&]() -> KovraNodeHandle {
        // The list starts with three entries and never shrinks, so the modulo cannot divide by
        // zero. With four handles, byte 10 gives index 2, the root.
        return in.Below(8) == 0 ? in.Word() : handles[static_cast<std::size_t>(in.Byte()) % handles.size()];
    };
    const int edits = in.Below(64);
    for (int i = 0; i < edits; ++i) {
        switch (in.Below(4)) {
        case 0:
        case 1: {
            const CKovraTreeNode item = ItemFrom(in);
            const KovraNodeHandle parent = anyHandle();
            const KovraNodeHandle position = anyHandle();
            // A handle of 0 means nothing was inserted and is not recorded.
            if (const KovraNodeHandle added = tree.Insert(item, parent, position)) {
                handles.push_back(added);
            }
            break;
        }
        case 2:
            // The handle stays in the list, so later edits can use it as a parent, position or
            // target after its node is gone. The root can be deleted this way too.
            tree.Delete(anyHandle());
            break;
        default: {
            const KovraNodeHandle node = anyHandle();
            tree.SetNodeItem(node, ItemFrom(in));
            tree.GetNodeItem(node);
            break;
        }
        }
    }
    kovra::fuzz::WriteBytes(path, kOldContent);
    if (!tree.SaveTree(path.c_str())) {
        CheckRefusal(tree.GetLastErrorText(), path, kOldContent);
        return;
    }
    CKovraTree reread;
    // Whatever the edits did, even deleting the root, a save that returned true must be readable.
    Check(reread.CreateTree(path.c_str()), "cannot read the saved tree");
    Check(TreeOutline(reread, false) == TreeOutline(tree, true), "a tree save does not read back as saved");
}

}  // namespace

// One reader runs through all three parts, each starting where the last one stopped. Adding or
// removing a read anywhere shifts the meaning of the bytes after it, so inputs kept from earlier
// runs would then play different edits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ByteReader in(data, size);
    const std::string values = in.Text();
    EditTables(in, kovra::fuzz::ScratchPath("edit_tables"));
    EditDefaults(in, kovra::fuzz::ScratchPath("edit_defaults"), values);
    EditTree(in, kovra::fuzz::ScratchPath("edit_tree"));
    return 0;
}
