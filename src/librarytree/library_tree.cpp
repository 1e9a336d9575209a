#include "kovra/kovra.h"

#include "librarytree/tree_file.h"
#include "tables/table_file_access.h"

struct CKovraTree::Impl {
    kovra::detail::LibraryTree tree;
};

CKovraTree::CKovraTree() : m_impl(std::make_unique<Impl>()) {}

CKovraTree::~CKovraTree() = default;

bool CKovraTree::CreateTree(const char* path)
{
    // Built beside the old tree, which stays as it is when the file cannot be read.
    auto fresh = std::make_unique<Impl>();
    const KovraNodeHandle root =
        fresh->tree.Insert(CKovraTreeNode(NODE_TYPE_CATEGORY, path, "MASTER", nullptr), 0, TREE_LAST);
    // A file that cannot be opened simply holds no tables: the root stays alone.
    CzoTableFile file;
    if (!file.Open(path, false, true) && kovra::detail::TableFileAccess::ReadFailed(file)) {
        return false;
    }
    kovra::detail::ReadLibraryTree(file, fresh->tree, root);
    file.Close(false);
    m_impl = std::move(fresh);
    return true;
}

bool CKovraTree::SaveTree(const char* path)
{
    CzoTableFile file;
    if (!kovra::detail::TableFileAccess::HoldForReplace(file, path)) {
        return false;
    }
    kovra::detail::WriteLibraryTree(m_impl->tree, GetRoot(), file);
    const bool saved = file.Save();
    file.Close(false);
    return saved;
}

KovraNodeHandle CKovraTree::Insert(const CKovraTreeNode& item, KovraNodeHandle parent, KovraNodeHandle position)
{
    return m_impl->tree.Insert(item, parent, position);
}

void CKovraTree::SetNodeItem(KovraNodeHandle node, const CKovraTreeNode& item)
{
    m_impl->tree.SetNodeItem(node, item);
}

CKovraTreeNode CKovraTree::GetNodeItem(KovraNodeHandle node) const
{
    return m_impl->tree.GetNodeItem(node);
}

void CKovraTree::Delete(KovraNodeHandle node)
{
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
    return m_impl->tree.GetNextSibling(node);
}

KovraNodeHandle CKovraTree::GetPrevSibling(KovraNodeHandle node) const
{
    return m_impl->tree.GetPrevSibling(node);
}
