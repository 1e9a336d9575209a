// Findings in a library tree file: categories whose table is missing or on their own
// path, tables that no category reaches, rows of an unknown kind.

#include <map>
#include <optional>

#include "check.h"
#include "cli.h"
#include "kovra/kovra.h"
#include "suggest.h"

namespace kovra_tool {

namespace {

// A table's state moves only forward, from NotYet to OnPath to Done. Meeting an OnPath table again
// is a cycle; meeting a Done one is merely a table used twice. What is still NotYet after the walk
// was not reached.
enum class Visit { NotYet, OnPath, Done };

// Row and field count from 1, as in the library. The row is not checked here, so callers must
// first make sure that it lies within place.rows. Field 0, or a field the scan did not record,
// falls back to the column where the row begins.
Finding RowFinding(const TablePlace& place, int row, int field, const std::string& message, const char* check)
{
    const RowPlace& at = place.rows[static_cast<std::size_t>(row - 1)];
    std::size_t column = at.column;
    if (field > 0 && static_cast<std::size_t>(field) <= at.fields.size()) {
        column = at.fields[static_cast<std::size_t>(field - 1)].begin;
    }
    return {at.line, column, place.name, row, field, message, check};
}

// Keeps references to the file and the scan, so both must outlive it. The vectors places and
// visits are parallel and use the table's position in the file as index; an entry of places can be
// null, so users test it first.
struct TreeTables {
    const CzoTableFile& file;
    const TableScan& scan;
    std::map<const CzoTable*, int> index;  // position in the file
    std::vector<const TablePlace*> places;
    std::vector<Visit> visits;

    TreeTables(const CzoTableFile& f, const TableScan& s) : file(f), scan(s)
    {
        for (int i = 0; i < file.GetTableCount(); ++i) {
            // Looking up a table by name yields a pointer, while the vectors need a position; this
            // map leads from one to the other.
            index[file.GetTable(i)] = i;
            places.push_back(scan.Find(file.GetTable(i)->GetName()));
            visits.push_back(Visit::NotYet);
        }
    }

    // The table names for "did you mean", indexed when first asked.
    const NameSuggester& Names()
    {
        // Built only when a missing table is first met, so a file whose categories all resolve
        // does not pay for the index.
        if (!names) {
            std::vector<std::string> all;
            for (int t = 0; t < file.GetTableCount(); ++t) {
                all.push_back(file.GetTable(t)->GetName());
            }
            names.emplace(std::move(all));
        }
        return *names;
    }

private:
    std::optional<NameSuggester> names;
};

bool IsKind(const char* text, const char* kind)
{
    return text && EqualFolded(text, kind);
}

void CheckRowKinds(const TreeTables& tables, std::vector<Finding>& findings)
{
    for (int t = 0; t < tables.file.GetTableCount(); ++t) {
        const CzoTable* table = tables.file.GetTable(t);
        const TablePlace* place = tables.places[static_cast<std::size_t>(t)];
        // The row must exist both in the library's table and in the scan, because RowFinding
        // indexes the scan's rows without a check of its own.
        for (int r = 1; place && r <= table->GetRowCount() && static_cast<std::size_t>(r) <= place->rows.size(); ++r) {
            const char* kind = table->GetField(r, 1);
            if (!kind || IsKind(kind, "Category")) {
                continue;
            }
            if (!IsKind(kind, "File")) {
                findings.push_back(RowFinding(*place, r, 1, std::string("unknown row kind \"") + kind +
                    "\": only File and Category rows are read", "unknown-kind"));
            } else if (!table->GetField(r, 2) || !*table->GetField(r, 2)) {
                findings.push_back(RowFinding(*place, r, 1, "a File row without a drawing file (column 2)",
                                              "file-without-drawing"));
            }
        }
    }
}

// Walks the categories from MASTER depth first, with an explicit stack of the tables
// on the current path, reading every table's rows once.
void WalkCategories(TreeTables& tables, int master, std::vector<Finding>& findings)
{
    struct Step {
        int table;
        int row;
    };
    std::vector<Step> path{{master, 0}};
    tables.visits[static_cast<std::size_t>(master)] = Visit::OnPath;
    while (!path.empty()) {
        // This reference points into the vector and is invalid once push_back below makes it grow.
        // That is why the row is copied to r, and why nothing reads step after the push.
        Step& step = path.back();
        const CzoTable* table = tables.file.GetTable(step.table);
        const TablePlace* place = tables.places[static_cast<std::size_t>(step.table)];
        // A step starts at row 0 and is advanced before use, so a table of two rows handles rows 1
        // and 2 and is closed when the count reaches 3. The parent then resumes at the row after
        // its category.
        if (++step.row > table->GetRowCount()) {
            tables.visits[static_cast<std::size_t>(step.table)] = Visit::Done;
            path.pop_back();
            continue;
        }
        const int r = step.row;
        if (!IsKind(table->GetField(r, 1), "Category") || !place ||
            static_cast<std::size_t>(r) > place->rows.size()) {
            continue;
        }
        const char* key = table->GetField(r, 2);
        const CzoTable* child = key ? tables.file.GetTable(key) : nullptr;
        if (!key || !*key) {
            findings.push_back(RowFinding(*place, r, 1, "a Category row without a table name: the category is empty",
                                          "missing-table"));
            continue;
        }
        if (!child) {
            // A reason from WhyNoTable takes precedence over a similar name: when there is one, no
            // name is suggested and no fix is attached.
            const std::string why = WhyNoTable(tables.scan, key);
            const std::string closest = why.empty() ? tables.Names().Closest(key) : std::string();
            findings.push_back(RowFinding(*place, r, 2, std::string("no table named ") + key +
                ": the category is empty" + (!why.empty() ? " (" + why + ")" : Suggestion(closest)),
                "missing-table"));
            if (!closest.empty()) {
                Finding& finding = findings.back();
                finding.fixes.push_back(ReplaceFix(finding.line, finding.column, key, closest));
            }
            continue;
        }
        const int c = tables.index[child];
        switch (tables.visits[static_cast<std::size_t>(c)]) {
        case Visit::OnPath: {
            std::string route;
            // The stack holds the tables from MASTER down to the current one. With MASTER, A and B
            // on it and a row in B naming A, the message reads "MASTER > A > B > A".
            for (const Step& s : path) {
                route += std::string(tables.file.GetTable(s.table)->GetName()) + " > ";
            }
            findings.push_back(RowFinding(*place, r, 2, "a cycle: " + route + child->GetName() +
                "; the table is already being read above, so this category is read as empty", "cycle"));
            break;
        }
        case Visit::NotYet:
            // Marked when pushed, not when its first row is read, so a table that names itself is
            // already OnPath and is reported as a cycle.
            tables.visits[static_cast<std::size_t>(c)] = Visit::OnPath;
            path.push_back({c, 0});
            break;
        case Visit::Done:
            break;
        }
    }
}

// Whether a table holds a row that becomes an item of the tree.
bool HasItems(const CzoTable& table)
{
    for (int r = 1; r <= table.GetRowCount(); ++r) {
        if (IsKind(table.GetField(r, 1), "File") || IsKind(table.GetField(r, 1), "Category")) {
            return true;
        }
    }
    return false;
}

// The row of a table that gave its index-th item (0-based); 0 when none did.
int RowOfItem(const CzoTable& table, int index)
{
    for (int r = 1; r <= table.GetRowCount(); ++r) {
        if (IsKind(table.GetField(r, 1), "File") || IsKind(table.GetField(r, 1), "Category")) {
            // Counts down over item rows only. With the kinds File, Fiel, Category, index 1 passes
            // row 1, ignores row 2 and gives row 3. The kinds accepted must stay the same as in
            // HasItems.
            if (index-- == 0) {
                return r;
            }
        }
    }
    return 0;
}

}  // namespace

// Lets the library build the real tree, then looks for categories that have no children although
// their table holds items and is not among the categories above them. The first is reported, with
// a count of the others.
void CheckTreeExpansion(const std::string& libraryPath, const CzoTableFile& file, const TableScan& scan,
                        std::vector<Finding>& findings)
{
    CKovraTree tree;
    if (!tree.CreateTree(libraryPath.c_str())) {
        return;
    }
    // Depth first by the tree's own links, with the keys of the categories above.
    std::vector<std::string> path;
    std::size_t items = 0;
    std::size_t cut = 0;
    KovraNodeHandle firstCut = 0;
    const KovraNodeHandle root = tree.GetRoot();
    for (KovraNodeHandle node = root; node;) {
        ++items;
        const CKovraTreeNode item = tree.GetNodeItem(node);
        const std::string key = item.GetKey() ? Folded(item.GetKey()) : std::string();
        const KovraNodeHandle child = tree.GetFirstChild(node);
        if (item.GetNodeType() == NODE_TYPE_CATEGORY && !child && node != root) {
            const CzoTable* table = file.GetTable(key.c_str());
            bool onPath = false;
            for (const std::string& above : path) {
                onPath = onPath || above == key;
            }
            if (table && !onPath && HasItems(*table)) {
                firstCut = cut++ == 0 ? node : firstCut;
            }
        }
        if (child) {
            path.push_back(key);
            node = child;
            continue;
        }
        // Climbs until a node has a next sibling, removing one key per level. Each descent added
        // one key, so the path matches the categories above the next node.
        while (node && node != root && !tree.GetNextSibling(node)) {
            node = tree.GetParent(node);
            path.pop_back();
        }
        node = node && node != root ? tree.GetNextSibling(node) : 0;
    }
    if (!firstCut) {
        return;
    }
    const KovraNodeHandle parent = tree.GetParent(firstCut);
    int index = 0;
    // The position among the siblings becomes a row number through RowOfItem, which skips rows
    // that produce no item.
    for (KovraNodeHandle n = tree.GetFirstChild(parent); n && n != firstCut; n = tree.GetNextSibling(n)) {
        ++index;
    }
    const CKovraTreeNode parentItem = tree.GetNodeItem(parent);
    const char* parentKey = parent == root ? "MASTER" : parentItem.GetKey();
    const CzoTable* parentTable = parentKey ? file.GetTable(parentKey) : nullptr;
    const TablePlace* place = parentTable ? scan.Find(parentTable->GetName()) : nullptr;
    const int row = parentTable ? RowOfItem(*parentTable, index) : 0;
    const std::string message = "the tree is cut here: at " + std::to_string(items) + " items the library "
        "stops expanding tables it has already expanded elsewhere, so this category comes out empty" +
        (cut > 1 ? " (and " + std::to_string(cut - 1) + " more after it)" : std::string());
    if (place && row > 0 && static_cast<std::size_t>(row) <= place->rows.size()) {
        findings.push_back(RowFinding(*place, row, 2, message, "expansion-bound"));
    } else {
        // Without a usable row the finding is still reported, with zeros and an empty table name
        // for its place.
        findings.push_back({0, 0, "", 0, 0, message, "expansion-bound"});
    }
}

// The walk has to finish before the last loop, which reads its marks. Without a MASTER table there
// is no starting point, so only row kinds are checked and no table is called unreached.
void CheckTree(const CzoTableFile& file, const TableScan& scan, std::vector<Finding>& findings)
{
    TreeTables tables(file, scan);
    CheckRowKinds(tables, findings);
    const CzoTable* master = file.GetTable("MASTER");
    if (!master) {
        return;
    }
    WalkCategories(tables, tables.index[master], findings);
    for (int t = 0; t < file.GetTableCount(); ++t) {
        const TablePlace* place = tables.places[static_cast<std::size_t>(t)];
        if (tables.visits[static_cast<std::size_t>(t)] == Visit::NotYet && place) {
            findings.push_back({place->line, place->column, place->name, 0, 0,
                "no category reached from MASTER names this table: its items are not in the tree",
                "unreached-table"});
        }
    }
}

}  // namespace kovra_tool
