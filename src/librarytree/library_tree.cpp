#include "kovra/kovra.h"

#include "librarytree/tree_file.h"

struct CKovraTree::Impl {
    kovra::detail::LibraryTree tree;
};

CKovraTree::CKovraTree() : m_impl(std::make_unique<Impl>()) {}

CKovraTree::~CKovraTree() = default;

bool CKovraTree::CreateTree(const char* path)
{
    DeleteTree();
    const KovraNodeHandle root =
        m_impl->tree.Insert(CKovraTreeNode(NODE_TYPE_CATEGORY, path, "MASTER", nullptr), 0, TREE_LAST);
    // A file that cannot be opened simply holds no tables: the root stays alone.
    CzoTableFile file;
    file.Open(path, false, true);
    kovra::detail::ReadLibraryTree(file, m_impl->tree, root);
    file.Close(false);
    return true;
}

bool CKovraTree::SaveTree(const char* path)
{
    CzoTableFile file;
    if (!file.Create(path)) {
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
