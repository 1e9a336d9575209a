#ifndef KOVRA_ZO_H
#define KOVRA_ZO_H

// Storage and condition family: tables, table files and the condition language.
//
// Ownership. An object the host constructs is the host's. Whatever a member hands out
// (texts, tables) stays owned by the object it came from unless the member's comment
// says otherwise; two members hand ownership over: CzoTable::GetRowData gives a text
// for the host to delete[], CzoTableFile::RemoveTable a table for the host to delete.
// CzoTableFile::AddTableFront/AddTableTail take over a table the host made with new.
// Those new, delete and delete[] must be the library's own: a host that uses these
// classes is built with the same compiler and C++ runtime as the library. A host built
// with another compiler cannot share this layout or heap at all; it uses the C
// interface, kovra/kovra_c.h, and gives back what that hands out through kovra_free.
//
// Texts. A returned text stays valid until the next call that changes the object it
// came from (or the container holding that object), or until either is destroyed.
// Copy it to keep it longer.
//
// Threads. Separate objects may be used from separate threads at the same time; the
// library shares no state between objects except an atomic counter. One object, with
// all it owns, is used from one thread at a time, const members included (lookups by
// name keep an index that they build on first use, and a condition is parsed when it is
// first read). Two objects on one file follow the share flags, as they would in two
// processes.
//
// Failure. No member throws; failure is reported by the result alone. Running out of
// memory is such a failure: the member gives its failure result and its object stays
// usable. Only the constructors of classes with an inner state throw std::bad_alloc,
// as creating the object itself would.
//
// Destructors are virtual, so that a class a host derives from one of these is
// destroyed whole wherever it is deleted through a base pointer, as a table file does
// with the tables it was handed.
//
// kovra/version.h tells which kovra version these headers belong to.

#include <cstdint>
#include <memory>

#include "kovra/export.h"
#include "kovra/version.h"

// The constants live in namespace kovra (kovra::SORT_ASCENDING, kovra::NO_RESULT) and
// are seen unqualified through a using-directive, which declares nothing at global
// scope: a header declaring the same name as well, such as <shobjidl.h> with its
// SORT_ASCENDING, compiles beside these in either order, and only a use of such a name
// needs the kovra:: spelling. KOVRA_NO_GLOBAL_CONSTANTS before the include drops the
// using-directive; a macro the host defined under one of these names (NO_RESULT)
// leaves the constant declared, but reachable only once the host #undefs its macro.
#pragma push_macro("NO_RESULT")
#undef NO_RESULT
namespace kovra {
inline namespace constants {

// Flags of CzoTable::Sort.
constexpr int SORT_ASCENDING = 1;  // set: smaller keys first; clear: larger keys first
constexpr int SORT_TEXT = 4;       // compare the column as text, A-Z folded
constexpr int SORT_NUMBER = 8;     // compare the column's leading whole numbers

// Kind bits of CzoConditionTreeNode::GetType.
constexpr int NODE_PARAM = 1;
constexpr int NODE_OPERATOR = 2;
constexpr int NODE_STRING = 4;
constexpr int NODE_NUMERIC = 8;
constexpr int NODE_BLANK = 16;

// Operator classes and the operator vocabulary, in the order the parser tries them.
constexpr int OPERATOR_LOGICAL = 0;
constexpr int OPERATOR_COMPARISON = 1;
inline constexpr const char* LOGICAL_OPERATORS[] = {"&&", "||"};
inline constexpr const char* COMPARISON_OPERATORS[] = {"==", "!=", ">=", "<=", ">", "<"};

// What an evaluation gives when a condition cannot be evaluated.
constexpr double NO_RESULT = -9999999999.0;

}  // namespace constants
}  // namespace kovra
#pragma pop_macro("NO_RESULT")

#if !defined(KOVRA_NO_GLOBAL_CONSTANTS)
using namespace kovra::constants;
#endif

// True when text is exactly one of the eight operator texts; false for null.
KOVRA_API bool IsOperator(const char* text);
// True when text is an operator of the given class; false for null or an unknown class.
KOVRA_API bool IsOperatorOfClass(const char* text, int operatorClass);

namespace kovra::detail {
struct TableAccess;      // the library's own look at a table's rows
struct TableFileAccess;  // the library's own holds of whole files
}

// A named table of text fields; rows and columns are 1-based and rows may be ragged.
class KOVRA_API CzoTable {
public:
    // An empty table without a name.
    CzoTable();
    // An empty table named as SetName would name it.
    explicit CzoTable(const char* name);
    // Releases the name, every row and every field.
    virtual ~CzoTable();
    CzoTable(const CzoTable&) = delete;
    CzoTable& operator=(const CzoTable&) = delete;

    // Copies the name; null or empty leaves the table without a name.
    void SetName(const char* name);
    // The name, or null when the table has none.
    const char* GetName() const;

    // Appends one row split from a row text; null does nothing, "" appends a row without fields.
    void AddRow(const char* rowText);
    // Appends count rows without fields; count < 1 does nothing.
    void AddRows(int count);
    // Removes a row; a number out of range does nothing.
    void DeleteRow(int row);
    // Removes every row and the name; the table stays usable.
    void DeleteTable();

    // Number of rows; 0 for an empty table.
    int GetRowCount() const;
    // Largest field count of any row; 0 for a table without rows.
    int GetColCount() const;
    // The field's text; null when the row or field does not exist or holds no text.
    const char* GetField(int row, int col) const;
    // Stores a copy of text (null: no text), growing the table as needed; numbers < 1 do nothing.
    void SetField(int row, int col, const char* text);
    // The row joined into a row text, new[]-allocated for the caller to delete[]; null when the row does not exist.
    char* GetRowData(int row) const;
    // Stably reorders the rows by column col; nothing without SORT_TEXT or SORT_NUMBER or without rows.
    void Sort(int flags, int col);

private:
    friend class CzoTableFile;
    friend struct kovra::detail::TableAccess;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// An ordered list of tables bound to one table file.
class KOVRA_API CzoTableFile {
public:
    // No file open, exclusive true, readOnly false, no tables.
    CzoTableFile();
    // Closes an open file without saving and destroys every table of the list.
    virtual ~CzoTableFile();
    CzoTableFile(const CzoTableFile&) = delete;
    CzoTableFile& operator=(const CzoTableFile&) = delete;

    // Opens an existing file and appends its tables; false (nothing changed) for null, a missing file, a share conflict, a read error or a file already open.
    bool Open(const char* name, bool exclusive, bool readOnly);
    // Creates or empties a file and holds it open, denying other writers; false for null or a file that cannot be created.
    bool Create(const char* name);
    // Replaces the file's content with the whole list in one step; false (file untouched) when none is open, it is open read-only, the new content cannot be written or it would not read back as it is.
    bool Save();
    // Saves first when asked and a file is open, closes it, then destroys the list; when that save fails nothing is closed or destroyed (IsOpen() stays true, GetLastErrorText() says why).
    void Close(bool save);
    // Why the last Open, Create or Save failed, naming the table, row and field; "" after a success.
    const char* GetLastErrorText() const;
    // Whether a file is open.
    bool IsOpen() const;
    // The exclusive flag; true while closed.
    bool IsExclusive() const;
    // The readOnly flag; false while closed.
    bool IsReadOnly() const;

    // A new empty table first in the list; null for a null name or one already present.
    CzoTable* AddTableFront(const char* name);
    // Takes ownership of a new-allocated table, first in the list; false (still the caller's) for null or a name already present.
    bool AddTableFront(CzoTable* table);
    // A new empty table last in the list; null for a null name or one already present.
    CzoTable* AddTableTail(const char* name);
    // Takes ownership of a new-allocated table, last in the list; false (still the caller's) for null or a name already present.
    bool AddTableTail(CzoTable* table);
    // The table at a 0-based position; null when out of range.
    CzoTable* GetTable(int index) const;
    // The first table of that name, A-Z folded; null for null or no match.
    CzoTable* GetTable(const char* name) const;
    // Number of tables in the list.
    int GetTableCount() const;
    // Takes the named table out of the list and hands it to the caller; null when none matches.
    CzoTable* RemoveTable(const char* name);
    // Removes and destroys the named table; nothing when none matches.
    void DeleteTable(const char* name);

private:
    friend struct kovra::detail::TableFileAccess;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// One node of a parsed condition: an operator, or an operand classified by SetValue.
class KOVRA_API CzoConditionTreeNode {
public:
    // Type 0, numeric value 0.0, no texts.
    CzoConditionTreeNode();
    // Releases the texts.
    virtual ~CzoConditionTreeNode();
    CzoConditionTreeNode(const CzoConditionTreeNode&) = delete;
    CzoConditionTreeNode& operator=(const CzoConditionTreeNode&) = delete;

    // The NODE_* kind bits; 0 when no kind applies.
    int GetType() const;
    // The number; 0.0 when none was set.
    double GetNumericValue() const;
    // The parameter name; null when none.
    const char* GetParam() const;
    // The string value; null when none.
    const char* GetStringValue() const;
    // The operator text; null when none.
    const char* GetOperator() const;

    // Resets the node and classifies an operand text; null or an unterminated quote or bracket leaves type 0.
    void SetValue(const char* text);
    // Adds NODE_PARAM with a trimmed copy of the name; null changes nothing.
    void SetParam(const char* name);
    // Adds NODE_STRING with a trimmed copy of the text; null changes nothing.
    void SetStringValue(const char* text);
    // Adds NODE_OPERATOR with an untrimmed copy of the text; null changes nothing.
    void SetOperator(const char* text);
    // Adds NODE_NUMERIC and stores the number.
    void SetNumericValue(double value);
    // Adds NODE_BLANK; nothing else changes.
    void SetBLANK();

protected:
    // Releases the texts, numeric value 0.0, type 0.
    void Reset();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

namespace kovra::detail {
struct ConditionInternals;
}

// One condition of the condition language, parsed once, when it is first read after its text is set.
class KOVRA_API CzoCondition {
public:
    // An empty condition.
    CzoCondition();
    // A condition parsed from text; null gives an empty condition.
    explicit CzoCondition(const char* text);
    // Releases the texts, the parsed tree and the parameter list.
    virtual ~CzoCondition();
    CzoCondition(const CzoCondition&) = delete;
    CzoCondition& operator=(const CzoCondition&) = delete;

    // Stores a copy of text (null stays null), parsed on first need; a malformed text still gives a tree.
    void SetCondition(const char* text);
    // The text as last set; null when none.
    const char* GetCondition() const;
    // Number of distinct parameter names; 0 for an empty condition or when memory runs out.
    int GetParameterCount() const;
    // The 0-based index-th distinct parameter name as first spelled; null when out of range or memory runs out.
    const char* GetParameter(int index) const;
    // The parameter-tree handle of the name, A-Z folded; 0 for null, an unknown name or memory running out.
    std::uint64_t GetParameter(const char* name) const;

    // Evaluates against a parameter values text: 1.0/0.0, a number, or NO_RESULT when it cannot be evaluated.
    double Result(const char* values);
    // Renders the parsed condition canonically; null for an empty or incomplete condition.
    const char* GetTestCondition();

private:
    friend struct kovra::detail::ConditionInternals;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

#endif
