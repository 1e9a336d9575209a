// kovra diff: the change between two library tree files or two defaults files as
// content, so that a tree saved with renumbered table names shows only what changed.

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "cli.h"
#include "commands.h"
#include "content_diff.h"
#include "kovra/kovra.h"
#include "source_lines.h"
#include "tables/table_file_access.h"

namespace kovra_tool {

namespace {

// One side of the diff as the library reads it; a missing side (git's /dev/null for a
// file added or deleted) is empty.
struct Side {
    // Set even for an empty side, since LoadSide fills it before it looks at the file.
    std::string shown;
    std::string path;  // "" for an empty side
    // The raw contents, kept so that RunDiff can tell a file that is the same byte for byte from
    // one that only has the same content.
    std::string bytes;
    // Parsed from bytes. For an empty side nothing is read into it.
    CzoTableFile tables;
};

// Returns true for a missing side under --git, with path and bytes left empty, so that an added or
// deleted file is compared with nothing. Without --git a file that does not exist is an error like
// any other unreadable one.
bool LoadSide(const std::string& name, bool git, Side& side)
{
    side.shown = name;
    // "nul" is the null device's name on Windows. The last test compares the wording WhyUnreadable
    // returns, so rewording that message would turn a missing side into an error.
    if (git && (name == "/dev/null" || name == "nul" || WhyUnreadable(name) == "no such file")) {
        return true;
    }
    if (!LoadInputFile(name, side.bytes)) {
        return false;
    }
    // Set only after the load succeeded, because TreeItems opens the file by this path and takes
    // "" to mean there is no tree.
    side.path = name;
    kovra::detail::TableFileAccess::ReadText(side.tables, side.bytes);
    return true;
}

// Turns a null pointer from a library getter into "", since building a std::string from null is
// undefined behaviour.
std::string Text(const char* text)
{
    return text ? text : "";
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The items of a tree by the category they are in, named by the display names above it.
using TreeLists = std::map<std::string, std::vector<DiffItem>>;

// Walks the tree without recursion and puts each item into the list of the category that holds it,
// in tree order, so that DiffLists can report positions. A side without a path, or one from which
// no tree can be built, gives just an empty "(top)" list, and the other side's items then come out
// as added or removed.
TreeLists TreeItems(const Side& side)
{
    TreeLists lists;
    lists["(top)"];
    CKovraTree tree;
    if (side.path.empty() || !tree.CreateTree(side.path.c_str())) {
        return lists;
    }
    // Depth first by the tree's own links, with the path of each level.
    std::vector<std::string> paths{"(top)"};
    const KovraNodeHandle root = tree.GetRoot();
    // The loop header has no step: the body either goes down to the first child or climbs to the
    // next sibling, and a null handle ends the walk.
    for (KovraNodeHandle node = tree.GetFirstChild(root); node;) {
        const CKovraTreeNode item = tree.GetNodeItem(node);
        const std::string display = Text(item.GetDisplayName());
        const bool category = item.GetNodeType() == NODE_TYPE_CATEGORY;
        // A category's own table name is generated on saving, so it is no part of the item.
        const std::string key = category ? "category\n" + display : "file\n" + Text(item.GetKey());
        // key says which item it is, id adds what may change about it. A file with the same key
        // but a new display name or code is the same item changed, while a category has nothing
        // beyond its name, so both are equal. The "category" and "file" prefixes keep a category
        // from matching a drawing of the same name. The newlines keep the parts apart: name "AB"
        // with code "C" differs from name "A" with code "BC".
        const std::string id = category ? key : key + "\n" + display + "\n" + Text(item.GetEquipCode());
        const std::string shown = category ? "category " + Quoted(display)
                                           : "file " + Text(item.GetKey()) + " " + Quoted(display) + " code " +
                                                 Text(item.GetEquipCode());
        lists[paths.back()].push_back({key, id, shown});
        // Going down adds the path of the new level. At the top only "(top)" is on the stack, and
        // the display name stands alone: "Valves" first, then "Valves > Gate" for a category
        // inside it.
        if (const KovraNodeHandle child = tree.GetFirstChild(node)) {
            paths.push_back(paths.size() == 1 ? display : paths.back() + " > " + display);
            lists[paths.back()];
            node = child;
            continue;
        }
        // Each step up drops one path, matching the one added on the way down. The root test comes
        // first so that the climb stops there. The last step up to the root also removes "(top)",
        // leaving paths empty, which is fine only because the walk then ends without using back()
        // again.
        while (node != root && !tree.GetNextSibling(node)) {
            node = tree.GetParent(node);
            paths.pop_back();
        }
        node = node == root ? 0 : tree.GetNextSibling(node);
    }
    return lists;
}

// Works in two passes. The first compares the lists category by category and notes where each id
// was removed or added; the second prints. They cannot be merged, because the category an item
// moved to may come after the one it left.
int PrintTreeDiff(const Side& before, const Side& after)
{
    const TreeLists old = TreeItems(before);
    const TreeLists now = TreeItems(after);
    std::vector<std::string> lines;
    // Removed in one category and added in another: moved, when the item is one of a kind.
    std::map<std::string, std::vector<std::string>> removedFrom;
    std::map<std::string, std::vector<std::string>> addedTo;
    std::map<std::string, std::string> shownOf;
    // The pointers refer to elements of the lists in all, so all must outlive order, and its lists
    // must not be altered once their changes are entered here.
    std::vector<std::pair<std::string, const DiffChange*>> order;
    std::vector<std::vector<DiffChange>> all;
    std::vector<std::string> paths;
    for (const auto& [path, items] : old) {
        paths.push_back(path);
    }
    for (const auto& [path, items] : now) {
        // Paths known from the old tree are in the list already; adding them again would print
        // their changes twice.
        if (!old.count(path)) {
            paths.push_back(path);
        }
    }
    // A named empty list lets both branches of the conditionals below be const lvalues of one
    // type, so they yield the stored lists and not temporary copies. The changes refer to these
    // items until the end of the function.
    static const std::vector<DiffItem> kNoItems;
    // Room for one result per path, so that all does not reallocate while order collects pointers
    // into its lists.
    all.reserve(paths.size());
    for (const std::string& path : paths) {
        const auto o = old.find(path);
        const auto n = now.find(path);
        all.push_back(DiffLists(o == old.end() ? kNoItems : o->second, n == now.end() ? kNoItems : n->second));
        for (const DiffChange& change : all.back()) {
            if (change.kind == DiffChange::Kind::Removed) {
                // Looked up by id and not by key: an item counts as moved to another category only
                // if its name and code are unchanged too. One that was renamed on the way shows as
                // removed and added.
                removedFrom[change.before->id].push_back(path);
                shownOf[change.before->id] = change.before->shown;
            } else if (change.kind == DiffChange::Kind::Added) {
                addedTo[change.after->id].push_back(path);
            }
            order.emplace_back(path, &change);
        }
    }
    // Exactly one removal and one addition are needed to pair them. An item removed from two
    // categories and added to one gives 2 and 1, so which of them moved is open, and it stays as
    // two "-" lines and one "+" line.
    auto movedAcross = [&](const std::string& id) {
        const auto r = removedFrom.find(id);
        const auto a = addedTo.find(id);
        return r != removedFrom.end() && a != addedTo.end() && r->second.size() == 1 && a->second.size() == 1;
    };
    for (const auto& [path, change] : order) {
        switch (change->kind) {
        case DiffChange::Kind::Removed:
            if (movedAcross(change->before->id)) {
                lines.push_back("> " + change->before->shown + ": moved from " + path + " to " +
                                addedTo[change->before->id].front());
            } else {
                lines.push_back("- " + change->before->shown + " in " + path);
            }
            break;
        case DiffChange::Kind::Added:
            // The other half of a move is silent, since the Removed case prints one line naming
            // both categories.
            if (!movedAcross(change->after->id)) {
                lines.push_back("+ " + change->after->shown + " in " + path);
            }
            break;
        case DiffChange::Kind::Changed:
            lines.push_back("~ " + change->before->shown + " in " + path + " is now " + change->after->shown);
            break;
        case DiffChange::Kind::Moved:
            // The indexes count from 0, the printed positions from 1: beforeIndex 0 and afterIndex
            // 2 read "from item 1 to item 3".
            lines.push_back("> " + change->after->shown + " in " + path + ": moved from item " +
                            std::to_string(change->beforeIndex + 1) + " to item " +
                            std::to_string(change->afterIndex + 1));
            break;
        }
    }
    for (const std::string& line : lines) {
        std::printf("%s\n", line.c_str());
    }
    return lines.empty() ? kExitOk : kExitNo;
}

// Turns a component's table into items for DiffLists, with field 1 as the drawing and field 2 as
// the condition. The drawing alone is the key, so the same drawing under another condition is a
// changed rule. Rows and fields count from 1 here, unlike tables. Since empty rows are skipped,
// positions count rules and not rows: with row 2 empty, row 3 is rule 2.
std::vector<DiffItem> Rules(const CzoTable& table)
{
    std::vector<DiffItem> rules;
    for (int r = 1; r <= table.GetRowCount(); ++r) {
        const std::string file = Text(table.GetField(r, 1));
        const std::string condition = Text(table.GetField(r, 2));
        // Rows of two empty fields are no rules, as the registry reads them.
        if (!file.empty() || !condition.empty()) {
            rules.push_back({file, file + "\n" + condition, condition.empty() ? file : file + ", " + condition});
        }
    }
    return rules;
}

// Components are paired by table name, so their order in the file does not count, while the order
// of rules within one does. Removed components come first in the old file's order, then added and
// altered ones in the new file's order.
int PrintDefaultsDiff(const Side& before, const Side& after)
{
    std::vector<std::string> lines;
    auto rules = [](std::size_t count) { return std::to_string(count) + (count == 1 ? " rule" : " rules"); };
    for (int i = 0; i < before.tables.GetTableCount(); ++i) {
        const CzoTable* table = before.tables.GetTable(i);
        if (!after.tables.GetTable(table->GetName())) {
            lines.push_back("- component " + Text(table->GetName()) + ", " + rules(Rules(*table).size()));
        }
    }
    for (int i = 0; i < after.tables.GetTableCount(); ++i) {
        const CzoTable* table = after.tables.GetTable(i);
        const CzoTable* was = before.tables.GetTable(table->GetName());
        const std::string name = Text(table->GetName());
        if (!was) {
            lines.push_back("+ component " + name + ", " + rules(Rules(*table).size()));
            continue;
        }
        // Both lists are held in variables because the changes reach their items through before
        // and after. Temporaries passed straight to DiffLists in the loop header could be gone
        // before the body runs.
        const std::vector<DiffItem> old = Rules(*was);
        const std::vector<DiffItem> now = Rules(*table);
        for (const DiffChange& change : DiffLists(old, now)) {
            // Both texts are built for each kind of change, but beforeRule is used only for
            // Removed and Moved, and afterRule only for Added, Changed and Moved.
            const std::string beforeRule = "rule " + std::to_string(change.beforeIndex + 1);
            const std::string afterRule = "rule " + std::to_string(change.afterIndex + 1);
            switch (change.kind) {
            case DiffChange::Kind::Removed:
                lines.push_back(name + ": - " + beforeRule + ": " + change.before->shown);
                break;
            case DiffChange::Kind::Added:
                lines.push_back(name + ": + " + afterRule + ": " + change.after->shown);
                break;
            case DiffChange::Kind::Changed:
                lines.push_back(name + ": ~ " + afterRule + ": " + change.before->shown + " is now " +
                                change.after->shown);
                break;
            case DiffChange::Kind::Moved:
                lines.push_back(name + ": > " + change.after->shown + ": moved from " + beforeRule + " to " +
                                afterRule);
                break;
            }
        }
    }
    for (const std::string& line : lines) {
        std::printf("%s\n", line.c_str());
    }
    return lines.empty() ? kExitOk : kExitNo;
}

int RunDiff(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kDiffCommand, args, {"--git"}, parsed)) {
        return kExitUsage;
    }
    // As git's diff driver: PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE.
    const bool git = parsed.Has("--git");
    const std::vector<std::string>& p = parsed.positional;
    if (git ? p.size() != 7 : p.size() != 2) {
        return UsageError(kDiffCommand, git ? "--git takes the seven arguments git gives a diff driver"
                                            : "needs two table files");
    }
    Side before;
    Side after;
    // In git's order the old file is argument 1 and the new one argument 4, counted from 0;
    // argument 0 is the path in the repository, used for display. A side that cannot be loaded
    // ends in kExitUsage even with --git.
    if (!LoadSide(git ? p[1] : p[0], git, before) || !LoadSide(git ? p[4] : p[1], git, after)) {
        return kExitUsage;
    }
    if (git) {
        std::printf("kovra diff %s\n", p[0].c_str());
    }
    // One side with a MASTER table is enough, so that a tree file that was added or deleted is
    // still shown as a tree although its other side is empty.
    const bool tree = before.tables.GetTable("MASTER") || after.tables.GetTable("MASTER");
    const int status = tree ? PrintTreeDiff(before, after) : PrintDefaultsDiff(before, after);
    // No change in content while the bytes differ means layout, comments or generated names.
    // Saying so keeps an empty result from looking like identical files.
    if (status == kExitOk && before.bytes != after.bytes) {
        std::printf("%s: the same content, laid out otherwise\n", git ? p[0].c_str() : after.shown.c_str());
    }
    // git stops at a driver that does not exit with 0.
    return git ? kExitOk : status;
}

}  // namespace

// The name, usage line, help text and function are matched by position. The signs explained in the
// help are the ones the two print functions put at the start of a change, so they have to be kept
// alike.
const Command kDiffCommand = {
    "diff",
    "kovra diff OLD NEW",
    "Prints the change from the table file OLD to NEW as content, one line each, for\n"
    "two library tree files (when either has a MASTER table) or two defaults files:\n"
    "  + an item added, - removed, ~ changed (a file's display name or code, a\n"
    "  rule's condition), > moved (to another category, or to another place in its\n"
    "  list, which for rules changes which one is picked first).\n"
    "Items are found by what they are, not by line: a file by its drawing, a category\n"
    "by its display name (the table names the host generates on saving do not count),\n"
    "a component by its name, a rule by its drawing and condition.\n\n"
    "  --git  take the seven arguments git gives a diff driver, and exit with 0:\n"
    "           git config diff.kovra.command 'kovra diff --git'\n"
    "           echo '*.tbl diff=kovra' >> .gitattributes\n\n"
    "Exit status: 0 the same content, 1 the content differs, 2 bad usage or an\n"
    "unreadable file.\n",
    RunDiff,
};

}  // namespace kovra_tool
