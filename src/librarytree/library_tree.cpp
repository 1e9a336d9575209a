#include "kovra/kovra.h"

#include <optional>
#include <string>
#include <vector>

#include "foundation/no_throw.h"
#include "librarytree/tree_access.h"
#include "librarytree/tree_file.h"
#include "tables/table_file_access.h"
#include "tables/table_text.h"

// Tree and error text live together, so the swap in CreateTree replaces both and a success starts
// with an empty error.
struct CKovraTree::Impl {
    kovra::detail::LibraryTree tree;
    kovra::detail::LastError lastError;
};

namespace {

// Where an item cannot be saved, in the tree's own terms: the category by its display
// name and table, the item by its position.
std::string DescribeRefusal(const kovra::detail::LibraryTree& tree, KovraNodeHandle category, bool isRoot,
                            const kovra::detail::ContentRefusal& refusal)
{
    std::string text;
    const std::optional<kovra::detail::TreeItemView> item = tree.FindItem(category);
    if (isRoot || !item || !item->GetDisplayName()) {
        text = isRoot ? "the root" : "a category";
    } else {
        text = std::string("category \"") + item->GetDisplayName() + '"';
    }
    text += " (table " + refusal.table + "), item " + std::to_string(refusal.row) + ": ";
    switch (refusal.field) {
    case 0:
        return text + "the item " + refusal.what;
    case 2:
        return text + "the key " + refusal.what;
    case 3:
        return text + "the display name " + refusal.what;
    default:
        return text + "the equipment code " + refusal.what;
    }
}

// The tables of a tree's file, made afresh for each pass over them.
class TreeTableSource final : public kovra::detail::TableSource {
public:
    TreeTableSource(const kovra::detail::LibraryTree& tree, KovraNodeHandle root) : m_tables(tree, root) {}
    std::unique_ptr<CzoTable> Next() override
    {
        KovraNodeHandle category = 0;
        return m_tables.Next(category);
    }

private:
    kovra::detail::TreeTables m_tables;
};

}  // namespace

CKovraTree::CKovraTree() : m_impl(std::make_unique<Impl>()) {}

CKovraTree::~CKovraTree() = default;

bool CKovraTree::CreateTree(const char* path)
try {
    const kovra::detail::MemberScope scope;
    // Built as a tree of its own and swapped in whole: when the file cannot be read to
    // its end or memory runs out part-way, the old tree stays as it was.
    auto fresh = std::make_unique<Impl>();
    const KovraNodeHandle root =
        fresh->tree.Insert(CKovraTreeNode(NODE_TYPE_CATEGORY, path, "MASTER", nullptr), 0, TREE_LAST);
    // A file that cannot be opened simply holds no tables: the root stays alone, and
    // the reason is kept for the host.
    std::string failure;
    switch (kovra::detail::ReadLibraryTreeFile(path, fresh->tree, root, failure)) {
    case kovra::detail::TreeFileRead::Failed:
        m_impl->lastError.Set(failure);
        return false;
    case kovra::detail::TreeFileRead::NotOpened:
        fresh->lastError.Set(failure);
        break;
    case kovra::detail::TreeFileRead::NoMaster:
        fresh->lastError.Set("not a library tree file: it holds no MASTER table");
        break;
    case kovra::detail::TreeFileRead::Cut:
        fresh->lastError.Set(
            "the tree was cut at the expansion bound: categories naming a table already read elsewhere got no "
            "children once the tree came to 100 times the file's size (past 8 MiB), 256 MiB or 1,000,000 items");
        break;
    case kovra::detail::TreeFileRead::Read:
        break;
    }
    m_impl.swap(fresh);
    return true;
} catch (...) {
    return kovra::detail::Failure(m_impl->lastError, false);
}

bool CKovraTree::SaveTree(const char* path)
try {
    const kovra::detail::MemberScope scope;
    if (!path) {
        m_impl->lastError.Set("no file name");
        return false;
    }
    // Every table is made and checked before the file is touched, so a refusal leaves
    // the old file as it was; then made again and written. One table is held at a time.
    const KovraNodeHandle root = GetRoot();
    {
        kovra::detail::TreeTables tables(m_impl->tree, root);
        KovraNodeHandle category = 0;
        for (bool first = true; std::unique_ptr<CzoTable> table = tables.Next(category); first = false) {
            kovra::detail::TableTextPlan plan;
            kovra::detail::ContentRefusal refusal;
            if (!plan.CheckTable(*table, refusal)) {
                m_impl->lastError.Set(DescribeRefusal(m_impl->tree, category, first, refusal));
                return false;
            }
        }
    }
    CzoTableFile file;
    if (!kovra::detail::TableFileAccess::HoldForReplace(file, path)) {
        m_impl->lastError.Set(file.GetLastErrorText());
        return false;
    }
    TreeTableSource source(m_impl->tree, root);
    const bool saved = kovra::detail::TableFileAccess::SaveTables(file, source);
    m_impl->lastError.Set(file.GetLastErrorText());
    file.Close(false);
    return saved;
} catch (...) {
    return kovra::detail::Failure(m_impl->lastError, false);
}

const char* CKovraTree::GetLastErrorText() const
{
    // The pointer may go stale at the next CreateTree or SaveTree, so a caller that needs the text
    // longer copies it.
    return m_impl->lastError.Text();
}

KovraNodeHandle CKovraTree::Insert(const CKovraTreeNode& item, KovraNodeHandle parent, KovraNodeHandle position)
try {
    const kovra::detail::MemberScope scope;
    return m_impl->tree.Insert(item, parent, position);
} catch (...) {
    // A refused place gives 0 as well, and lastError is not touched, so the result alone does not
    // tell the two apart.
    return kovra::detail::Failure<KovraNodeHandle>(0);
}

void CKovraTree::SetNodeItem(KovraNodeHandle node, const CKovraTreeNode& item)
try {
    const kovra::detail::MemberScope scope;
    // When memory runs out the node keeps its old item, and nothing reports that to the host.
    m_impl->tree.SetNodeItem(node, item);
} catch (...) {
    kovra::detail::Failure();
}

CKovraTreeNode CKovraTree::GetNodeItem(KovraNodeHandle node) const
try {
    const kovra::detail::MemberScope scope;
    // The open scope makes the item's setters pass on a failed copy: the depth is 2 inside a
    // setter and still 1 in its handler, which rethrows. A host thus gets a default item, not one
    // with a text missing.
    return m_impl->tree.GetNodeItem(node);
} catch (...) {
    return kovra::detail::Failure(CKovraTreeNode());
}

void CKovraTree::Delete(KovraNodeHandle node)
{
    // Needs no frame, as deleting allocates nothing.
    m_impl->tree.Delete(node);
}

void CKovraTree::DeleteTree()
{
    m_impl->tree.DeleteAll();
}

KovraNodeHandle CKovraTree::GetRoot() const
{
    return m_impl->tree.GetRoot();
}

KovraNodeHandle CKovraTree::GetParent(KovraNodeHandle node) const
{
    return m_impl->tree.GetParent(node);
}

KovraNodeHandle CKovraTree::GetFirstChild(KovraNodeHandle node) const
{
    return m_impl->tree.GetFirstChild(node);
}

KovraNodeHandle CKovraTree::GetLastChild(KovraNodeHandle node) const
{
    return m_impl->tree.GetLastChild(node);
}

KovraNodeHandle CKovraTree::GetNextSibling(KovraNodeHandle node) const
{
    // Gives 0 after the last sibling, which ends a loop begun with GetFirstChild.
    return m_impl->tree.GetNextSibling(node);
}

KovraNodeHandle CKovraTree::GetPrevSibling(KovraNodeHandle node) const
{
    return m_impl->tree.GetPrevSibling(node);
}

bool kovra::detail::TreeAccess::Read(const CKovraTree& tree, KovraNodeHandle node, TreeNodeFields& fields) noexcept
{
    const std::optional<TreeItemView> item = tree.m_impl->tree.FindItem(node);
    if (!item) {
        return false;
    }
    fields = {item->GetNodeType(), item->GetDisplayName(), item->GetKey(), item->GetEquipCode(), item->GetData()};
    return true;
}
