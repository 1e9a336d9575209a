#ifndef KOVRA_KOVRA_H
#define KOVRA_KOVRA_H

// Drawing-library family: components with their rules, the defaults registry and
// the library tree.
//
// Ownership. An object the host constructs is the host's. Rules, components, texts and
// conditions handed out stay owned by the object they came from: a registry owns its
// components, a component its rules; a tree owns its items, and hands out copies of
// them (CKovraTreeNode) that are the host's. Nothing here hands ownership over, so a
// host never frees what the library made. A host built with another compiler than the
// library cannot share these classes' layout or heap; it uses the C interface,
// kovra/kovra_c.h, and gives back what that hands out through kovra_free.
//
// Texts. A returned text stays valid until the next call that changes the object it
// came from (or the container holding that object: a rule's file lives as long as the
// rule in its component), or until either is destroyed. Copy it to keep it longer.
//
// Threads. Separate objects may be used from separate threads at the same time; the
// only state they share is the atomic counter that stamps tree handles, so a handle of
// one tree never names a node of another. One object, with all it owns, is used from
// one thread at a time, const members included (lookups by name keep an index that
// they build on first use).
//
// Failure. No member throws; failure is reported by the result alone. Running out of
// memory is such a failure: the member gives its failure result and its object stays
// usable. Only the constructors of classes with an inner state throw std::bad_alloc,
// as creating the object itself would.
//
// Destructors are virtual, so that a class a host derives from one of these (the
// protected members are there for that) is destroyed whole when it is deleted
// through a pointer to its base.
//
// kovra/version.h tells which kovra version these headers belong to.

#include <cstdint>
#include <memory>

#include "kovra/export.h"
#include "kovra/version.h"
#include "kovra/zo.h"

// Names one node of a tree; 0 names none. Doubles as an insert position.
using KovraNodeHandle = std::uint64_t;

class CKovraComponentItem;

// Beside the constants of kovra/zo.h, and seen unqualified in the same way.
namespace kovra {
inline namespace constants {

constexpr KovraNodeHandle TREE_LAST = 0;   // insert at the end of the sibling list
constexpr KovraNodeHandle TREE_FIRST = 1;  // insert at the start of the sibling list

// The position of CKovraComponent::InsertItem that puts a rule first: it converts to
// the pointer value 1 that InsertItem takes (a pointer cannot be constexpr itself).
struct FirstItemPosition {
    operator CKovraComponentItem*() const noexcept
    {
        return reinterpret_cast<CKovraComponentItem*>(static_cast<std::uintptr_t>(TREE_FIRST));
    }
};
constexpr FirstItemPosition ITEM_FIRST{};

}  // namespace constants
}  // namespace kovra

// One rule: a condition paired with a drawing file and a value for the caller.
class KOVRA_API CKovraComponentItem {
public:
    // No file name, an empty condition, data 0.
    CKovraComponentItem();
    // SetFile(file), then SetCondition(condition).
    CKovraComponentItem(const char* file, const char* condition);
    // Releases the file name and the condition.
    virtual ~CKovraComponentItem();
    CKovraComponentItem(const CKovraComponentItem&) = delete;
    CKovraComponentItem& operator=(const CKovraComponentItem&) = delete;

    // Replaces and parses the condition text; null leaves it absent.
    void SetCondition(const char* condition);
    // The rule's own condition, modifiable by the caller.
    CzoCondition& GetCondition();
    // Copies the file name; null or empty leaves it absent.
    void SetFile(const char* file);
    // The file name; null when absent.
    const char* GetFile() const;
    // Stores a value for the caller; never interpreted or saved.
    void SetData(int data);
    // The stored value; 0 unless set.
    int GetData() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A kind of equipment with its rules in the order they are tried.
class KOVRA_API CKovraComponent {
public:
    // No name, no rules, no parameters.
    CKovraComponent();
    // As the default constructor, then SetName(name).
    explicit CKovraComponent(const char* name);
    // Destroys every rule; pointers to them become invalid.
    virtual ~CKovraComponent();
    CKovraComponent(const CKovraComponent&) = delete;
    CKovraComponent& operator=(const CKovraComponent&) = delete;

    // Copies the name; null or empty leaves it absent.
    void SetName(const char* name);
    // The name; null when absent.
    const char* GetName() const;

    // A new rule placed after `after` (null: last; ITEM_FIRST, the pointer value 1: first); null when `after` is no rule of this component.
    CKovraComponentItem* InsertItem(const char* file, const char* condition, CKovraComponentItem* after);
    // Deletes that rule and rebuilds the parameter list; null or a foreign rule does nothing.
    void DeleteItem(CKovraComponentItem* item);
    // Deletes the first rule whose condition holds for the values; nothing when none does.
    void DeleteItem(const char* values);
    // Deletes every rule and empties the parameter list.
    void DeleteAllItems();
    // The rule at a 0-based position; null when out of range.
    CKovraComponentItem* GetItem(int index) const;
    // Number of rules.
    int GetItemCount() const;
    // The first rule whose condition text equals text, A-Z folded (null/"" find an absent or empty one); null when none.
    CKovraComponentItem* GetItemByCondition(const char* text) const;
    // The first rule whose condition holds for the values; null for null values or no match.
    CKovraComponentItem* GetItemByResult(const char* values);
    // The file of the first rule that holds; status 0 matched, 1 null values, 2 no match (status may be null).
    const char* GetFile(const char* values, int* status);
    // The condition text of the first rule that holds; status as for GetFile.
    const char* GetCondition(const char* values, int* status);
    // The 0-based index-th parameter name in order of first arrival; null when out of range or memory runs out.
    const char* GetParameter(int index) const;
    // Number of distinct parameter names the rules use; 0 when memory runs out.
    int GetParameterCount() const;
    // Whether the parameter list holds the name, A-Z folded; false for null.
    bool IsParameter(const char* name) const;

private:
    friend class CKovraDefault;
    friend class CKovraValues;
    friend class CKovraPickTrace;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The components by name, kept in a defaults file.
class KOVRA_API CKovraDefault {
public:
    // No components, no file name.
    CKovraDefault();
    // Destroys every component with its rules; pointers to them become invalid.
    virtual ~CKovraDefault();
    CKovraDefault(const CKovraDefault&) = delete;
    CKovraDefault& operator=(const CKovraDefault&) = delete;

    // A new last component; null for a null name or one already present (A-Z folded).
    CKovraComponent* AddComponent(const char* name);
    // Destroys the first component of that name; nothing for null or no match.
    void DeleteComponent(const char* name);
    // The component at a 0-based position; null when out of range.
    CKovraComponent* GetComponent(int index) const;
    // The first component of that name, A-Z folded; null for null or no match.
    CKovraComponent* GetComponent(const char* name) const;
    // Number of components.
    int GetComponentCount() const;
    // Whether a component has that name, A-Z folded; false for null.
    bool IsComponent(const char* name) const;
    // The path last opened or saved; null before either succeeded.
    const char* GetFile() const;
    // Replaces the registry by a defaults file's content; false (nothing changed) when it cannot be opened, cannot be read to its end or memory runs out.
    bool OpenDefault(const char* path);
    // Writes the registry as a defaults file, replacing the old one in one step; false (old file untouched) when it cannot be written whole or a rule would not read back as it is.
    bool SaveDefault(const char* path);
    // Why the last OpenDefault or SaveDefault failed, naming the component, the rule (counted from 1) and the reason; "" after a success.
    const char* GetLastErrorText() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// What a library tree item is; any other value is stored unchanged.
enum enumKovraNodeType : std::int32_t {
    NODE_TYPE_NONE = 0,
    NODE_TYPE_CATEGORY = 1,
    NODE_TYPE_FILE = 2,
};

// One item of the library tree: a category or a drawing file. Copies are deep.
class KOVRA_API CKovraTreeNode {
public:
    // Type NODE_TYPE_NONE, no texts, data 0.
    CKovraTreeNode();
    // The type and copies of the three texts (each may be null), data 0; an empty item when memory runs out.
    CKovraTreeNode(enumKovraNodeType type, const char* displayName, const char* key, const char* equipCode);
    // A deep copy: the two items share no text; an empty item when memory runs out.
    CKovraTreeNode(const CKovraTreeNode& other);
    // Takes the other item's texts; the other is left reset.
    CKovraTreeNode(CKovraTreeNode&& other) noexcept;
    // Frees the texts.
    virtual ~CKovraTreeNode();
    // Deep copy; self-assignment, or memory running out, changes nothing.
    CKovraTreeNode& operator=(const CKovraTreeNode& other);
    // Takes the other item's texts; the other is left reset.
    CKovraTreeNode& operator=(CKovraTreeNode&& other) noexcept;

    // The type.
    enumKovraNodeType GetNodeType() const;
    // Stores the type unchanged.
    void SetNodeType(enumKovraNodeType type);
    // The key; null when unset.
    const char* GetKey() const;
    // Copies the key (null clears it); passing the current key keeps it.
    void SetKey(const char* key);
    // The display name; null when unset.
    const char* GetDisplayName() const;
    // Copies the display name (null clears it).
    void SetDisplayName(const char* displayName);
    // The equipment code; null when unset.
    const char* GetEquipCode() const;
    // Copies the equipment code (null clears it).
    void SetEquipCode(const char* equipCode);
    // The host's number; 0 unless set.
    std::uint32_t GetData() const;
    // Stores the host's number; never saved.
    void SetData(std::uint32_t data);
    // Back to the default-constructed state, texts freed.
    void Reset();

protected:
    // Copies text into one owned field before freeing the old text; a null field does nothing.
    void SetInternalString(char** field, const char* text);

private:
    enumKovraNodeType m_type;
    char* m_displayName;
    char* m_key;
    char* m_equipCode;
    std::uint32_t m_data;
};

namespace kovra::detail {
struct TreeAccess;  // the library's own look at a tree's items in place
}

// The library of drawing files: a tree of categories and files addressed by handles.
class KOVRA_API CKovraTree {
public:
    // An empty tree.
    CKovraTree();
    // Frees every item; handles into the tree become invalid.
    virtual ~CKovraTree();
    CKovraTree(const CKovraTree&) = delete;
    CKovraTree& operator=(const CKovraTree&) = delete;

    // Replaces the tree by one built from a library tree file; true even for a file that is missing, cannot be opened or holds no MASTER table (the root alone), with the reason in GetLastErrorText(), as for a tree cut at the expansion bound; false (tree unchanged) on a read error or when memory runs out.
    bool CreateTree(const char* path);
    // Writes the first top-level node's tree as a library tree file, replacing the old one in one step; false (old file untouched) when it cannot be written whole or an item would not read back as it is.
    bool SaveTree(const char* path);
    // Why the last CreateTree or SaveTree failed, naming the category, the item (counted from 1) and the reason, or what CreateTree could not read whole; "" after a full success.
    const char* GetLastErrorText() const;
    // Inserts a copy of item under parent at position; 0 when the parent or the sibling is not valid.
    KovraNodeHandle Insert(const CKovraTreeNode& item, KovraNodeHandle parent, KovraNodeHandle position);
    // Replaces the node's item by a copy; an invalid handle does nothing.
    void SetNodeItem(KovraNodeHandle node, const CKovraTreeNode& item);
    // A copy of the node's item; an empty item for an invalid handle.
    CKovraTreeNode GetNodeItem(KovraNodeHandle node) const;
    // Removes the node with its subtree; an invalid handle does nothing.
    void Delete(KovraNodeHandle node);
    // Removes every node.
    void DeleteTree();
    // The first top-level node; 0 when empty.
    KovraNodeHandle GetRoot() const;
    // The parent; 0 for a top-level node or an invalid handle.
    KovraNodeHandle GetParent(KovraNodeHandle node) const;
    // The first child; 0 when none or for an invalid handle.
    KovraNodeHandle GetFirstChild(KovraNodeHandle node) const;
    // The last child; 0 when none or for an invalid handle.
    KovraNodeHandle GetLastChild(KovraNodeHandle node) const;
    // The next sibling; 0 for the last one or an invalid handle.
    KovraNodeHandle GetNextSibling(KovraNodeHandle node) const;
    // The previous sibling; 0 for the first one or an invalid handle.
    KovraNodeHandle GetPrevSibling(KovraNodeHandle node) const;

private:
    friend struct kovra::detail::TreeAccess;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

#endif
