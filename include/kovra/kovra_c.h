#ifndef KOVRA_KOVRA_C_H
#define KOVRA_KOVRA_C_H

/*
 * The C interface of kovra: the same library as kovra/zo.h and kovra/kovra.h, for
 * hosts built by any compiler or language that can call C (MSVC, Delphi, .NET,
 * Python's ctypes). C99; usable from C++ as well.
 *
 * ABI rules
 * - Within one major version the ABI only grows: a minor version may add functions,
 *   result codes and constants. It never removes or renames a function, changes a
 *   signature, changes the value of a constant or result code, or changes what a
 *   function does on success. Hosts must treat result codes they do not know as
 *   failures. kovra_version() tells a host at run time which version it loaded; the
 *   KOVRA_VERSION_* macros tell which headers it was built with.
 * - No structure is shared: every object is behind an opaque handle, every number is
 *   int, double, uint32_t or uint64_t, every flag is an int (0 false, anything else
 *   true), every text is a zero-terminated 8-bit text in the system's ANSI code page,
 *   except paths: they are UTF-8, so that a path names any file on Windows (the
 *   classes take paths in the ANSI code page).
 * - No exception and no C++ type crosses this interface. Calls use the C calling
 *   convention (__cdecl on Windows).
 *
 * Results
 * - Every call that can fail returns a kovra_result: KOVRA_OK, or a code saying why
 *   it failed; out-parameters are written only on success. kovra_last_error() gives a
 *   readable message about the last call of the calling thread ("" after KOVRA_OK),
 *   beginning with the function's name; kovra_result_string() names a code.
 * - A null, destroyed or wrong-kind handle gives KOVRA_ERROR_HANDLE, never a crash.
 *   Handles are not pointers to the objects: the library checks each one it is given.
 * - Running out of memory gives KOVRA_ERROR_MEMORY from any call that allocates, also
 *   from the setters, and from opening and saving; the object stays usable.
 *   KOVRA_ERROR_INTERNAL means the library met a fault of its own.
 *
 * Out-parameters
 * - An out that is the call's answer (a count, a text, a found object, a new object of
 *   the caller's) is required: null gives KOVRA_ERROR_ARGUMENT and the call does nothing.
 * - An out beside the call's work may be null when the caller does not need it: the
 *   handle of a table, component or rule just added, the node just inserted, the
 *   status of kovra_component_get_file, the flags of kovra_table_file_state, the
 *   fields of kovra_tree_node and the depth change of kovra_tree_walk.
 *
 * Numbering
 * - Rows and columns of a table count from 1, as the lines of a table in its file do.
 * - Positions in a list count from 0: the tables of a table file, the components of a
 *   registry, the rules of a component, the parameters of a component or condition.
 * - A number out of range gives KOVRA_ERROR_ARGUMENT.
 *
 * Ownership and lifetime (as in the C++ interface)
 * - Handles made by a *_new function (and a table handed over by
 *   kovra_table_file_remove_table, a tree item by kovra_tree_copy_item) are the
 *   caller's and are freed with the matching *_destroy function.
 * - Handles got from an owner (the tables of a table file, the components of a
 *   registry, the rules of a component, the condition of a rule) are borrowed: they
 *   stay valid as long as the object they name lives, and give KOVRA_ERROR_HANDLE
 *   afterwards (after the owner is destroyed or closed, the object deleted, a table
 *   file created anew or a registry reopened). Asking twice for the same object gives
 *   the same handle.
 * - Texts handed out are owned by the library and stay valid until the object that
 *   holds them changes that text or is destroyed, exactly as in the C++ interface.
 *   Buffers the caller owns (kovra_table_row_text) are freed with kovra_free, never
 *   with the caller's own C runtime.
 * - An object and everything borrowed from it is used by one thread at a time;
 *   different objects may be used on different threads.
 */

#include <stdint.h>

#include "kovra/export.h"
#include "kovra/version.h"

#if defined(_WIN32)
#  define KOVRA_CALL __cdecl
#else
#  define KOVRA_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. The functions return them as an int, whose size every compiler
 * agrees on, rather than as the enumeration type, whose size it need not. */
typedef int kovra_result;
enum kovra_result_code {
    KOVRA_OK = 0,
    KOVRA_ERROR_HANDLE = 1,   /* a null, destroyed or wrong-kind handle */
    KOVRA_ERROR_ARGUMENT = 2, /* a null pointer or a number out of range */
    KOVRA_ERROR_NOT_FOUND = 3, /* no object of that name, or no rule that holds */
    KOVRA_ERROR_EXISTS = 4,   /* a table or component of that name is there already */
    KOVRA_ERROR_FILE = 5,     /* a file could not be opened, created, read or saved */
    KOVRA_ERROR_STATE = 6,    /* not possible in the object's state (no file open, handle borrowed) */
    KOVRA_ERROR_MEMORY = 7,   /* out of memory; the object stays usable */
    KOVRA_ERROR_INTERNAL = 8  /* a fault of the library's own; the object stays usable */
};

/* Opaque handles. */
typedef struct kovra_table_file kovra_table_file;
typedef struct kovra_table kovra_table;
typedef struct kovra_condition kovra_condition;
typedef struct kovra_registry kovra_registry;
typedef struct kovra_component kovra_component;
typedef struct kovra_rule kovra_rule;
typedef struct kovra_tree kovra_tree;
typedef struct kovra_tree_item kovra_tree_item;
typedef struct kovra_values kovra_values;
typedef struct kovra_pick_trace kovra_pick_trace;
typedef struct kovra_parsed_values kovra_parsed_values;

/* A node of a library tree; 0 names none. */
typedef uint64_t kovra_node;
#define KOVRA_TREE_LAST ((kovra_node)0)  /* insert at the end of the sibling list */
#define KOVRA_TREE_FIRST ((kovra_node)1) /* insert at the start of the sibling list */

/* Insert position of kovra_component_insert_rule: before every rule. */
#define KOVRA_RULE_FIRST ((const kovra_rule*)1)

/* Flags of kovra_table_sort. */
#define KOVRA_SORT_ASCENDING 1
#define KOVRA_SORT_TEXT 4
#define KOVRA_SORT_NUMBER 8

/* What an evaluation gives when a condition cannot be evaluated. */
#define KOVRA_NO_RESULT (-9999999999.0)

/* Status of kovra_component_get_file and kovra_component_get_condition. */
#define KOVRA_STATUS_MATCHED 0
#define KOVRA_STATUS_NO_VALUES 1
#define KOVRA_STATUS_NO_MATCH 2

/* Library tree item types; any other value is stored unchanged. */
#define KOVRA_NODE_TYPE_NONE 0
#define KOVRA_NODE_TYPE_CATEGORY 1
#define KOVRA_NODE_TYPE_FILE 2

/* ---- The library ---- */

/* The library's version, as KOVRA_VERSION_STRING was when it was built; never null. */
KOVRA_API const char* KOVRA_CALL kovra_version(void);
/* The message of the calling thread's last call: "" after KOVRA_OK; never null. */
KOVRA_API const char* KOVRA_CALL kovra_last_error(void);
/* Frees a buffer the library handed to the caller; null does nothing. */
KOVRA_API void KOVRA_CALL kovra_free(void* buffer);
/* A short English name of a result code, "unknown result code" for one it does not know; never null. */
KOVRA_API const char* KOVRA_CALL kovra_result_string(kovra_result result);

/* ---- Table files ---- */

/* A table file object without a file and without tables; KOVRA_ERROR_ARGUMENT for a null out. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_file_new(kovra_table_file** file);
/* Closes the file without saving and destroys it with its tables; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_file_destroy(kovra_table_file* file);
/* Opens an existing file and appends its tables; KOVRA_ERROR_STATE when a file is open already, KOVRA_ERROR_FILE (nothing changed) when it cannot. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_file_open(kovra_table_file* file, const char* path, int exclusive, int read_only);
/* Creates or empties a file and holds it open (an open file is closed first, its tables destroyed); KOVRA_ERROR_FILE when it cannot. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_file_create(kovra_table_file* file, const char* path);
/* Replaces the open file's content with every table in one step; KOVRA_ERROR_STATE when no file is open, KOVRA_ERROR_FILE (file untouched) when the save fails. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_file_save(kovra_table_file* file);
/* Saves first when asked and a file is open, closes it and destroys every table; KOVRA_ERROR_FILE when the asked save failed (closed all the same). */
KOVRA_API kovra_result KOVRA_CALL kovra_table_file_close(kovra_table_file* file, int save);
/* The open, exclusive and read-only flags (each out may be null); KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_file_state(const kovra_table_file* file, int* is_open, int* exclusive, int* read_only);
/* Number of tables; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_file_table_count(const kovra_table_file* file, int* count);
/* The borrowed table at a 0-based position; KOVRA_ERROR_ARGUMENT when out of range. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_file_table_at(kovra_table_file* file, int index, kovra_table** table);
/* The first table of that name, A-Z folded; KOVRA_ERROR_NOT_FOUND when none. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_file_find_table(kovra_table_file* file, const char* name, kovra_table** table);
/* A new empty table first (front) or last, borrowed (table may be null); KOVRA_ERROR_EXISTS for a name already present. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_file_add_table(kovra_table_file* file, const char* name, int front, kovra_table** table);
/* Hands a caller-owned table to the file, first (front) or last; it becomes borrowed. KOVRA_ERROR_EXISTS (still the caller's) for a name already present, KOVRA_ERROR_STATE for a borrowed table. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_file_adopt_table(kovra_table_file* file, kovra_table* table, int front);
/* Takes the named table out of the file and hands it to the caller; KOVRA_ERROR_NOT_FOUND when none. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_file_remove_table(kovra_table_file* file, const char* name, kovra_table** table);
/* Destroys the first table of that name; KOVRA_ERROR_NOT_FOUND when none. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_file_delete_table(kovra_table_file* file, const char* name);

/* ---- Tables (rows and columns 1-based) ---- */

/* A caller-owned empty table; null or "" for no name. KOVRA_ERROR_ARGUMENT for a null out. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_new(const char* name, kovra_table** table);
/* Destroys a caller-owned table; KOVRA_ERROR_STATE for a table a file owns. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_destroy(kovra_table* table);
/* The name, or null when it has none; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_name(const kovra_table* table, const char** name);
/* Copies the name (null or "": none); KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_set_name(kovra_table* table, const char* name);
/* Number of rows; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_row_count(const kovra_table* table, int* count);
/* Largest field count of any row; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_col_count(const kovra_table* table, int* count);
/* The field's text, null when the field does not exist or holds none; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_field(const kovra_table* table, int row, int col, const char** text);
/* Stores a copy of text (null: none), growing the table; KOVRA_ERROR_ARGUMENT for a row or column below 1. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_set_field(kovra_table* table, int row, int col, const char* text);
/* Appends a row split from a row text ("": a row without fields); KOVRA_ERROR_ARGUMENT for null. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_add_row(kovra_table* table, const char* row_text);
/* Appends count rows without fields; KOVRA_ERROR_ARGUMENT for a count below 1. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_add_rows(kovra_table* table, int count);
/* Removes a row; KOVRA_ERROR_ARGUMENT when out of range. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_delete_row(kovra_table* table, int row);
/* Removes every row and the name; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_clear(kovra_table* table);
/* The row joined into a row text, freed by the caller with kovra_free; KOVRA_ERROR_ARGUMENT when the row does not exist. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_row_text(const kovra_table* table, int row, char** text);
/* Stably reorders the rows by a column (KOVRA_SORT_* flags); KOVRA_ERROR_ARGUMENT without KOVRA_SORT_TEXT or KOVRA_SORT_NUMBER. */
KOVRA_API kovra_result KOVRA_CALL kovra_table_sort(kovra_table* table, int flags, int col);

/* ---- Conditions ---- */

/* A caller-owned condition parsed from text (null: empty); KOVRA_ERROR_ARGUMENT for a null out. */
KOVRA_API kovra_result KOVRA_CALL kovra_condition_new(const char* text, kovra_condition** condition);
/* Destroys a caller-owned condition; KOVRA_ERROR_STATE for the condition of a rule. */
KOVRA_API kovra_result KOVRA_CALL kovra_condition_destroy(kovra_condition* condition);
/* Replaces and parses the text (a malformed text still parses); KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_condition_set_text(kovra_condition* condition, const char* text);
/* The text as last set, null when none; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_condition_text(const kovra_condition* condition, const char** text);
/* Number of distinct parameter names; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_condition_parameter_count(const kovra_condition* condition, int* count);
/* The 0-based index-th parameter name as first spelled; KOVRA_ERROR_ARGUMENT when out of range. */
KOVRA_API kovra_result KOVRA_CALL kovra_condition_parameter(const kovra_condition* condition, int index, const char** name);
/* Evaluates against a values text (null allowed): 1.0/0.0, a number or KOVRA_NO_RESULT; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_condition_result(kovra_condition* condition, const char* values, double* result);
/* The canonical rendering, null for an empty or incomplete condition; valid until the next call or the condition's end. */
KOVRA_API kovra_result KOVRA_CALL kovra_condition_test_text(kovra_condition* condition, const char** text);

/* ---- Defaults registry ---- */

/* An empty registry; KOVRA_ERROR_ARGUMENT for a null out. */
KOVRA_API kovra_result KOVRA_CALL kovra_registry_new(kovra_registry** registry);
/* Destroys the registry with its components and rules; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_registry_destroy(kovra_registry* registry);
/* Replaces the content by a defaults file's (borrowed handles end); KOVRA_ERROR_FILE (nothing changed) when it cannot be read. */
KOVRA_API kovra_result KOVRA_CALL kovra_registry_open(kovra_registry* registry, const char* path);
/* Writes the registry as a defaults file; KOVRA_ERROR_FILE when refused. */
KOVRA_API kovra_result KOVRA_CALL kovra_registry_save(kovra_registry* registry, const char* path);
/* The path last opened or saved, null before; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_registry_path(const kovra_registry* registry, const char** path);
/* Number of components; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_registry_component_count(const kovra_registry* registry, int* count);
/* The borrowed component at a 0-based position; KOVRA_ERROR_ARGUMENT when out of range. */
KOVRA_API kovra_result KOVRA_CALL kovra_registry_component_at(kovra_registry* registry, int index, kovra_component** component);
/* The component of that name, A-Z folded; KOVRA_ERROR_NOT_FOUND when none. */
KOVRA_API kovra_result KOVRA_CALL kovra_registry_find_component(kovra_registry* registry, const char* name, kovra_component** component);
/* A new last component, borrowed (component may be null); KOVRA_ERROR_EXISTS for a name already present. */
KOVRA_API kovra_result KOVRA_CALL kovra_registry_add_component(kovra_registry* registry, const char* name, kovra_component** component);
/* Destroys the component of that name with its rules; KOVRA_ERROR_NOT_FOUND when none. */
KOVRA_API kovra_result KOVRA_CALL kovra_registry_delete_component(kovra_registry* registry, const char* name);

/* ---- Components ---- */

/* The name, null when absent; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_name(const kovra_component* component, const char** name);
/* Copies the name (null or "": absent); KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_set_name(kovra_component* component, const char* name);
/* Number of rules; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_rule_count(const kovra_component* component, int* count);
/* The borrowed rule at a 0-based position; KOVRA_ERROR_ARGUMENT when out of range. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_rule_at(kovra_component* component, int index, kovra_rule** rule);
/* A new rule after `after` (null: last; KOVRA_RULE_FIRST: first), borrowed (rule may be null); KOVRA_ERROR_ARGUMENT when `after` is no rule of this component. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_insert_rule(kovra_component* component, const char* file, const char* condition, const kovra_rule* after, kovra_rule** rule);
/* Deletes a rule of this component; KOVRA_ERROR_ARGUMENT for a rule of another component. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_delete_rule(kovra_component* component, kovra_rule* rule);
/* Deletes the first rule that holds for the values; KOVRA_ERROR_NOT_FOUND when none does. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_delete_matching_rule(kovra_component* component, const char* values);
/* Deletes every rule; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_delete_all_rules(kovra_component* component);
/* The first rule whose condition text equals text, A-Z folded; KOVRA_ERROR_NOT_FOUND when none. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_find_rule(kovra_component* component, const char* condition, kovra_rule** rule);
/* The first rule that holds for the values; KOVRA_ERROR_NOT_FOUND for null values or none. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_matching_rule(kovra_component* component, const char* values, kovra_rule** rule);
/* The file of the first rule that holds (null when none) with its KOVRA_STATUS_* (status may be null); KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_get_file(kovra_component* component, const char* values, const char** file, int* status);
/* The condition text of the first rule that holds, as for kovra_component_get_file. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_get_condition(kovra_component* component, const char* values, const char** condition, int* status);
/* Number of distinct parameter names of the rules; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_parameter_count(const kovra_component* component, int* count);
/* The 0-based index-th parameter name in order of first arrival; KOVRA_ERROR_ARGUMENT when out of range. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_parameter(const kovra_component* component, int index, const char** name);
/* Whether the parameter list holds the name, A-Z folded; KOVRA_ERROR_ARGUMENT for null. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_is_parameter(const kovra_component* component, const char* name, int* is_parameter);

/* ---- Rules ---- */

/* The drawing file, null when absent; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_rule_file(const kovra_rule* rule, const char** file);
/* Copies the file name (null or "": absent); KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_rule_set_file(kovra_rule* rule, const char* file);
/* The rule's own condition, borrowed; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_rule_condition(kovra_rule* rule, kovra_condition** condition);
/* Replaces and parses the condition text (null: absent); KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_rule_set_condition(kovra_rule* rule, const char* condition);
/* The caller's value; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_rule_data(const kovra_rule* rule, int* data);
/* Stores a value for the caller, never saved; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_rule_set_data(kovra_rule* rule, int data);

/* ---- Library tree items (caller-owned copies) ---- */

/* An item with a type and copies of the texts (each may be null); KOVRA_ERROR_ARGUMENT for a null out. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_item_new(int32_t type, const char* display_name, const char* key, const char* equip_code, kovra_tree_item** item);
/* Destroys an item; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_item_destroy(kovra_tree_item* item);
/* The type; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_item_type(const kovra_tree_item* item, int32_t* type);
/* Stores the type unchanged; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_item_set_type(kovra_tree_item* item, int32_t type);
/* The display name, null when unset; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_item_display_name(const kovra_tree_item* item, const char** display_name);
/* Copies the display name (null clears it); KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_item_set_display_name(kovra_tree_item* item, const char* display_name);
/* The key, null when unset; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_item_key(const kovra_tree_item* item, const char** key);
/* Copies the key (null clears it); KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_item_set_key(kovra_tree_item* item, const char* key);
/* The equipment code, null when unset; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_item_equip_code(const kovra_tree_item* item, const char** equip_code);
/* Copies the equipment code (null clears it); KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_item_set_equip_code(kovra_tree_item* item, const char* equip_code);
/* The host's number, never saved; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_item_data(const kovra_tree_item* item, uint32_t* data);
/* Stores the host's number; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_item_set_data(kovra_tree_item* item, uint32_t data);

/* ---- Library trees ---- */

/* An empty tree; KOVRA_ERROR_ARGUMENT for a null out. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_new(kovra_tree** tree);
/* Destroys the tree; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_destroy(kovra_tree* tree);
/* Replaces the tree by one built from a library tree file; KOVRA_ERROR_FILE for a file that is missing, cannot be opened (a folder, no rights, not a plain file) or holds no MASTER table, the tree then holding the root alone as CreateTree leaves it, and KOVRA_ERROR_FILE (tree unchanged) when reading fails part-way. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_open(kovra_tree* tree, const char* path);
/* Writes the first top-level node's tree as a library tree file; KOVRA_ERROR_FILE when refused. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_save(kovra_tree* tree, const char* path);
/* The first top-level node, 0 when empty; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_root(const kovra_tree* tree, kovra_node* node);
/* The parent, 0 for a top-level node; KOVRA_ERROR_ARGUMENT for a node that is not in the tree. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_parent(const kovra_tree* tree, kovra_node node, kovra_node* parent);
/* The first child, 0 when none; KOVRA_ERROR_ARGUMENT for a node that is not in the tree. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_first_child(const kovra_tree* tree, kovra_node node, kovra_node* child);
/* The last child, 0 when none; KOVRA_ERROR_ARGUMENT for a node that is not in the tree. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_last_child(const kovra_tree* tree, kovra_node node, kovra_node* child);
/* The next sibling, 0 for the last; KOVRA_ERROR_ARGUMENT for a node that is not in the tree. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_next_sibling(const kovra_tree* tree, kovra_node node, kovra_node* sibling);
/* The previous sibling, 0 for the first; KOVRA_ERROR_ARGUMENT for a node that is not in the tree. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_prev_sibling(const kovra_tree* tree, kovra_node node, kovra_node* sibling);
/* The node's fields read in place (each out may be null), the texts valid until the node is changed or deleted or the tree reopened or cleared; KOVRA_ERROR_ARGUMENT for a node that is not in the tree. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_node(const kovra_tree* tree, kovra_node node, int32_t* type, const char** display_name, const char** key, const char** equip_code);
/* The host's number stored with the node; KOVRA_ERROR_ARGUMENT for a node that is not in the tree. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_node_data(const kovra_tree* tree, kovra_node node, uint32_t* data);
/* The node after node depth first (node 0: the first top-level node), 0 after the last; *depth_change (may be null) is +1 into a first child, 0 to a sibling, -n for n levels up; KOVRA_ERROR_ARGUMENT for a node that is not in the tree. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_walk(const kovra_tree* tree, kovra_node node, kovra_node* next, int* depth_change);
/* A caller-owned copy of the node's item, freed with kovra_tree_item_destroy; KOVRA_ERROR_ARGUMENT for a node that is not in the tree. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_copy_item(const kovra_tree* tree, kovra_node node, kovra_tree_item** item);
/* The same as kovra_tree_copy_item, under its first name (a copy, not a borrowed item); KOVRA_ERROR_ARGUMENT for a node that is not in the tree. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_get_item(const kovra_tree* tree, kovra_node node, kovra_tree_item** item);
/* Replaces the node's item by a copy of item; KOVRA_ERROR_ARGUMENT for a node that is not in the tree. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_set_item(kovra_tree* tree, kovra_node node, const kovra_tree_item* item);
/* Inserts a copy of item under parent (0: top level) at position (KOVRA_TREE_FIRST, KOVRA_TREE_LAST or the sibling to follow), the new node in *node (may be null); KOVRA_ERROR_ARGUMENT when parent or sibling is not valid. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_insert(kovra_tree* tree, const kovra_tree_item* item, kovra_node parent, kovra_node position, kovra_node* node);
/* Removes the node with its subtree; KOVRA_ERROR_ARGUMENT for a node that is not in the tree. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_delete(kovra_tree* tree, kovra_node node);
/* Removes every node; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_tree_clear(kovra_tree* tree);

/* ---- Values texts ---- */

/* An empty builder of a parameter values text, which writes each value so that the library reads exactly it; KOVRA_ERROR_ARGUMENT for a null out. */
KOVRA_API kovra_result KOVRA_CALL kovra_values_new(kovra_values** values);
/* Destroys the builder; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_values_destroy(kovra_values* values);
/* Gives name a number, written in the C locale as the shortest text that reads back as the same double (a name set before keeps its place); KOVRA_ERROR_ARGUMENT for NaN, an infinity, or a name that is empty or holds '=' or '"'. */
KOVRA_API kovra_result KOVRA_CALL kovra_values_set_number(kovra_values* values, const char* name, double value);
/* Gives name a string, written in double quotes, or BLANK for null; KOVRA_ERROR_ARGUMENT for a string holding '"' (a values text cannot carry one) or a name as above. */
KOVRA_API kovra_result KOVRA_CALL kovra_values_set_string(kovra_values* values, const char* name, const char* value);
/* Forgets every name; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_values_clear(kovra_values* values);
/* The values text ("" for no names), each name placed where the library finds it first at its own value; valid until the next call on the builder or its end. KOVRA_ERROR_ARGUMENT when names and values contain one another so that no order does. */
KOVRA_API kovra_result KOVRA_CALL kovra_values_text(kovra_values* values, const char** text);
/* Empties the builder and gives it count names and values packed in size bytes: the count names, then the count values, each text ended by a NUL; a value is 's' and the string, 'n' and a number in C-locale text, or 'b' alone for BLANK. As kovra_values_set_* would in turn, with their KOVRA_ERROR_ARGUMENT, and KOVRA_ERROR_ARGUMENT for a packing not of that form; the builder is left empty on failure. */
KOVRA_API kovra_result KOVRA_CALL kovra_values_set_packed(kovra_values* values, const char* packed, int size, int count);
/* kovra_values_set_packed on the builder, then kovra_component_get_file_checked for the text kovra_values_text gives; the failures of those two, before any pick. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_pick_packed(kovra_component* component, kovra_values* builder, const char* packed, int size, int count, const char** file, int* status, int* doubtful);

/* ---- Pick traces ----
 * Why a component picks the rule it picks, as kovra/pick_trace.h describes: one
 * kovra_component_trace_pick tries the rules as kovra_component_get_file does and records,
 * for each rule tried (rule r is the component's rule r, from 0 on, up to the one
 * picked, or every rule with KOVRA_TRACE_ALL_RULES), its result, a KOVRA_RULE_*
 * outcome and where in its condition text that arose; for each distinct parameter
 * spelling of the component's rules the value the values text gives it (a
 * KOVRA_VALUE_* state) and where it stands; and for each piece of the values text
 * between "," and ";" whether a rule asks for its name (KOVRA_ASSIGNMENT_*). Places
 * are byte offsets and lengths, -1 and 0 where there is none. The trace is the
 * caller's: it keeps copies of what it hands out (valid until the next run or its
 * destruction) and no reference to the component. The outs of the counts are
 * required; every other out of the accessors may be null. */

#define KOVRA_TRACE_ALL_RULES 1 /* flag of kovra_component_trace_pick: try every rule */

/* Outcomes of a rule tried; all but the first two are KOVRA_NO_RESULT. */
#define KOVRA_RULE_HOLDS 0              /* neither 0.0 nor KOVRA_NO_RESULT */
#define KOVRA_RULE_FALSE 1              /* 0.0 */
#define KOVRA_RULE_NO_VALUE 2           /* a parameter gets no usable value (the cause parameter) */
#define KOVRA_RULE_NO_LEFT_OPERAND 3    /* an operator without its left operand */
#define KOVRA_RULE_NO_RIGHT_OPERAND 4   /* an operator without its right operand */
#define KOVRA_RULE_UNREADABLE_OPERAND 5 /* an operand whose quote or square bracket is not closed */
#define KOVRA_RULE_BLANK_ALONE 6        /* a blank value where a number is needed */
#define KOVRA_RULE_NO_RESULT_NUMBER 7   /* a number equal to KOVRA_NO_RESULT */
#define KOVRA_RULE_NOT_READ 8           /* the condition could not be parsed (memory ran out) */

/* What the values text gives a parameter; the first three are usable values. */
#define KOVRA_VALUE_FOUND 0            /* a number, a string or BLANK */
#define KOVRA_VALUE_NUMBER_WITH_TEXT 1 /* a number followed by text: only the number is read */
#define KOVRA_VALUE_BARE_WORD 2        /* a word without a number at its start: read as 0 */
#define KOVRA_VALUE_NOT_FOUND 3        /* the name is nowhere in the values text */
#define KOVRA_VALUE_OTHER_CASE 4       /* only a name that differs in letter case is assigned */
#define KOVRA_VALUE_NO_ASSIGNMENT 5    /* the name is there but never followed by "=" */
#define KOVRA_VALUE_EMPTY 6            /* nothing after the "=" */
#define KOVRA_VALUE_UNTERMINATED 7     /* a string value without its closing double quote */
#define KOVRA_VALUE_NO_NAME 8          /* the parameter "[]" has no name */

/* Kinds of a usable value, as the condition sees it. */
#define KOVRA_KIND_STRING 4
#define KOVRA_KIND_NUMBER 8
#define KOVRA_KIND_BLANK 16

/* What a piece of the values text assigns. */
#define KOVRA_ASSIGNMENT_USED 0       /* a rule asks for this name, spelled so */
#define KOVRA_ASSIGNMENT_UNKNOWN 1    /* no rule asks for this name */
#define KOVRA_ASSIGNMENT_OTHER_CASE 2 /* a rule asks for a name differing only in letter case */
#define KOVRA_ASSIGNMENT_NO_EQUALS 3  /* the piece has no "=" */

/* An empty trace (status KOVRA_STATUS_NO_MATCH, nothing recorded); KOVRA_ERROR_ARGUMENT for a null out. */
KOVRA_API kovra_result KOVRA_CALL kovra_pick_trace_new(kovra_pick_trace** trace);
/* Destroys a trace; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_pick_trace_destroy(kovra_pick_trace* trace);
/* Replaces the trace's record by the component's pick for values (null allowed; flags 0 or KOVRA_TRACE_ALL_RULES); KOVRA_ERROR_ARGUMENT for other flags, KOVRA_ERROR_MEMORY (record emptied) when it cannot. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_trace_pick(kovra_component* component, const char* values, int flags, kovra_pick_trace* trace);
/* kovra_component_get_file's file and status (status may be null) with, in doubtful, what kovra_pick_trace_pick would give after tracing the same pick, found without a trace; KOVRA_ERROR_ARGUMENT for a null file or doubtful, KOVRA_ERROR_MEMORY when it cannot. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_get_file_checked(kovra_component* component, const char* values, const char** file, int* status, int* doubtful);
/* The KOVRA_STATUS_* of the pick, the 0-based rule picked (-1 for none), its file as kovra_component_get_file gives it, and whether the pick deserves a second look (a value read otherwise than written, a name no rule asks for, a rule passed over for want of a value); KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_pick_trace_pick(const kovra_pick_trace* trace, int* status, int* rule, const char** file, int* doubtful);
/* Number of rules tried; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_pick_trace_rule_count(const kovra_pick_trace* trace, int* count);
/* A rule's KOVRA_RULE_* outcome, its result, and for KOVRA_RULE_NO_VALUE whether the values it has leave it able to hold; KOVRA_ERROR_ARGUMENT when out of range. */
KOVRA_API kovra_result KOVRA_CALL kovra_pick_trace_rule(const kovra_pick_trace* trace, int rule, int* outcome, double* result, int* could_hold);
/* The rule's parameter (its 0-based position, -1 for none) and the place in its condition text that caused the outcome (-1 and 0 for none); KOVRA_ERROR_ARGUMENT when out of range. */
KOVRA_API kovra_result KOVRA_CALL kovra_pick_trace_rule_cause(const kovra_pick_trace* trace, int rule, int* parameter, int* at, int* length);
/* Number of distinct parameters of the rule's condition; KOVRA_ERROR_ARGUMENT when out of range. */
KOVRA_API kovra_result KOVRA_CALL kovra_pick_trace_rule_parameter_count(const kovra_pick_trace* trace, int rule, int* count);
/* The value (for kovra_pick_trace_value) a rule's parameter gets and the place of its first occurrence, brackets included; KOVRA_ERROR_ARGUMENT when out of range. */
KOVRA_API kovra_result KOVRA_CALL kovra_pick_trace_rule_parameter(const kovra_pick_trace* trace, int rule, int parameter, int* value, int* at, int* length);
/* Number of distinct parameter spellings over the component's rules; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_pick_trace_value_count(const kovra_pick_trace* trace, int* count);
/* The spelling, its KOVRA_VALUE_* state and the KOVRA_KIND_* of a usable value (0 otherwise); KOVRA_ERROR_ARGUMENT when out of range. */
KOVRA_API kovra_result KOVRA_CALL kovra_pick_trace_value(const kovra_pick_trace* trace, int value, const char** name, int* state, int* kind);
/* The number of a KOVRA_KIND_NUMBER value (0.0 otherwise) and the trimmed string of a KOVRA_KIND_STRING one (null otherwise); KOVRA_ERROR_ARGUMENT when out of range. */
KOVRA_API kovra_result KOVRA_CALL kovra_pick_trace_value_content(const kovra_pick_trace* trace, int value, double* number, const char** string);
/* Where the assigned name (for KOVRA_VALUE_OTHER_CASE, the name in its other case) and the value as written stand in the values text; KOVRA_ERROR_ARGUMENT when out of range. */
KOVRA_API kovra_result KOVRA_CALL kovra_pick_trace_value_place(const kovra_pick_trace* trace, int value, int* name_at, int* name_length, int* at, int* length);
/* Number of non-empty pieces of the values text; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_pick_trace_assignment_count(const kovra_pick_trace* trace, int* count);
/* A piece's KOVRA_ASSIGNMENT_* state, its name ("" without "="), the value a rule's name gives (-1 for none) and its place, trimmed; KOVRA_ERROR_ARGUMENT when out of range. */
KOVRA_API kovra_result KOVRA_CALL kovra_pick_trace_assignment(const kovra_pick_trace* trace, int assignment, int* state, const char** name, int* value, int* at, int* length);

/* ---- Parsed values ----
 * One equipment item's values text, read once for any number of picks, as
 * kovra/values.h describes: a pick through it chooses exactly the rule that
 * kovra_component_get_file chooses for the same text, and each parameter name is
 * looked for in the text only the first time a pick asks for it. The batch functions
 * make many picks in one call; their arrays hold count entries, every handle in them
 * live, and statuses may be null. A pick uses the parsed values and the component, so
 * neither is used from another thread while it runs. */

/* Parsed values holding a copy of text (null allowed: every pick gives KOVRA_STATUS_NO_VALUES); KOVRA_ERROR_ARGUMENT for a null out. */
KOVRA_API kovra_result KOVRA_CALL kovra_parsed_values_new(const char* text, kovra_parsed_values** values);
/* Destroys parsed values; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_parsed_values_destroy(kovra_parsed_values* values);
/* Replaces the values by a copy of text (null allowed); KOVRA_ERROR_MEMORY, leaving null values, when it cannot. */
KOVRA_API kovra_result KOVRA_CALL kovra_parsed_values_set_text(kovra_parsed_values* values, const char* text);
/* The text as set, null for null values; KOVRA_ERROR_HANDLE for a bad handle. */
KOVRA_API kovra_result KOVRA_CALL kovra_parsed_values_text(const kovra_parsed_values* values, const char** text);
/* As kovra_component_get_file for the values' text (status may be null); KOVRA_ERROR_HANDLE for a bad handle of either. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_pick_file(kovra_component* component, kovra_parsed_values* values, const char** file, int* status);
/* As kovra_component_get_condition for the values' text; KOVRA_ERROR_HANDLE for a bad handle of either. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_pick_condition(kovra_component* component, kovra_parsed_values* values, const char** condition, int* status);
/* kovra_component_get_file_checked for the values' text, the rule found through the parsed values; KOVRA_ERROR_HANDLE for a bad handle of either, KOVRA_ERROR_ARGUMENT for a null file or doubtful, KOVRA_ERROR_MEMORY when it cannot. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_pick_file_checked(kovra_component* component, kovra_parsed_values* values, const char** file, int* status, int* doubtful);
/* files[i] and statuses[i] as kovra_component_pick_file gives them for values[i]; KOVRA_ERROR_HANDLE naming the first bad entry and KOVRA_ERROR_ARGUMENT for null arrays or a negative count, both before any pick. */
KOVRA_API kovra_result KOVRA_CALL kovra_component_pick_files(kovra_component* component, kovra_parsed_values* const* values, int count, const char** files, int* statuses);
/* files[i] and statuses[i] as kovra_component_pick_file gives them for components[i]; failures as kovra_component_pick_files. */
KOVRA_API kovra_result KOVRA_CALL kovra_parsed_values_pick_files(kovra_parsed_values* values, kovra_component* const* components, int count, const char** files, int* statuses);

#ifdef __cplusplus
}
#endif

#endif
