/* The C interface as a C host uses it, linked against the shared library: handles
 * checked, borrowed handles ending with their objects, results and messages, and each
 * family's main paths. Prints every failed check and exits non-zero when any failed.
 *
 * capi_test EXAMPLES_DIR (the folder of examples/host) */

#include <kovra/kovra_c.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

/* Count of failed checks, read once by main to choose the exit code. It is a plain int with no
   lock, so only the main thread may run the CHECK macros; worker threads store their findings in
   the s_ variables instead. */
static int failures;
/* Folder of the example tables. main sets it before the first test runs, and Example depends on
   that. */
static const char* examples;

/* Records a failure and returns, so a test goes on after a failed check and later checks may fail
   as a consequence of the first. Read the output from the top. */
static void Check(int ok, const char* what, const char* file, int line)
{
    if (!ok) {
        /* The condition was evaluated before this function was entered, so for CHECK_OK and
           CHECK_CODE the message belongs to the very call being checked. For a check on a plain
           value it is whatever the latest library call on this thread left, often an empty text. */
        fprintf(stderr, "%s:%d: failed: %s (last error: %s)\n", file, line, what, kovra_last_error());
        ++failures;
    }
}

/* Comparing with 0 first lets pointers and doubles serve as conditions without being cut down to
   int. When CHECK is reached through another macro here, that macro's arguments are expanded
   before # turns them into text, so the printed condition may differ from the source line. */
#define CHECK(condition) Check((condition) != 0, #condition, __FILE__, __LINE__)
#define CHECK_OK(call) CHECK((call) == KOVRA_OK)
#define CHECK_CODE(code, call) CHECK((call) == (code))
/* Evaluates text twice, once for the null test and once for strcmp. An argument that is itself a
   call, such as ItemKey(tree, Walk(...)), therefore runs twice, which only works for calls that
   change nothing. */
#define CHECK_TEXT(expected, text) CHECK((text) != NULL && strcmp((expected), (text)) == 0)

/* Builds the path of an example file under the folder given on the command line. The files the
   tests write use bare names instead, so they land in the current directory and the examples stay
   unchanged. */
static const char* Example(const char* name)
{
    /* Static so that the pointer stays valid after the return. Every call overwrites it, so only
       one result can be in use at a time; a path too long for the buffer is cut by snprintf. */
    static char path[1024];
    snprintf(path, sizeof path, "%s/%s", examples, name);
    return path;
}

/* A null text counts as not containing the part, so a missing message fails the check instead of
   crashing strstr. */
static int Contains(const char* text, const char* part)
{
    return text && strstr(text, part) != NULL;
}

/* The macros come from the header this program was compiled with, while kovra_version answers from
   the library it runs with. Comparing them catches a header and a shared library that do not
   belong together. */
static void TestVersion(void)
{
    char expected[64];
    /* Composing the text from the three numbers also catches a version string that was changed
       without its numbers, or the other way round. */
    snprintf(expected, sizeof expected, "%d.%d.%d", KOVRA_VERSION_MAJOR, KOVRA_VERSION_MINOR, KOVRA_VERSION_PATCH);
    CHECK_TEXT(KOVRA_VERSION_STRING, kovra_version());
    CHECK_TEXT(expected, kovra_version());
}

/* Null, forged, destroyed and wrong-kind handles are refused with a message, never used. */
static void TestBadHandles(void)
{
    kovra_registry* registry = NULL;
    kovra_condition* condition = NULL;
    kovra_tree_item* item = NULL;
    /* A count no table can have, so the check after the null-handle calls can tell an untouched
       out-parameter from one set to 0. */
    int count = -1;
    double result = 0.0;
    const char* text = NULL;
    kovra_node node = 0;

    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_table_row_count(NULL, &count));
    /* The message has to name both the function that refused and the kind of handle it wanted. */
    CHECK(Contains(kovra_last_error(), "kovra_table_row_count"));
    CHECK(Contains(kovra_last_error(), "table"));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_table_file_save(NULL));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_condition_result(NULL, "Size=1", &result));
    /* Expecting the handle error rather than a file error shows that the handle is judged before
       the path is looked at. */
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_registry_open(NULL, "x.tbl"));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_component_get_file(NULL, "Size=1", &text, NULL));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_rule_file(NULL, &text));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_tree_root(NULL, &node));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_tree_item_key(NULL, &text));
    CHECK(count == -1); /* out-parameters untouched on failure */

    /* Values that were never handles, among them the insert position 1. */
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_table_row_count((const kovra_table*)(uintptr_t)1, &count));
    /* An arbitrary address this program never obtained. A library that read through the pointer
       before checking it could crash here instead of returning a code. */
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_table_row_count((const kovra_table*)(uintptr_t)0x7fff1234, &count));
    /* The opposite case: memory that can be read but holds an int, so the refusal cannot rest on
       the address being unreadable. */
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_table_row_count((const kovra_table*)&count, &count));

    /* A live handle of another kind. */
    CHECK_OK(kovra_registry_new(&registry));
    CHECK_OK(kovra_condition_new("[Size] > 2", &condition));
    /* The casts are needed because each kind of handle has its own C type. The registry is alive,
       so its kind is the only reason left to refuse it. */
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_table_row_count((const kovra_table*)registry, &count));
    /* A refused destroy must leave the object alone: the same condition is used again on the next
       line and destroyed successfully further down. */
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_tree_destroy((kovra_tree*)condition));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_component_rule_count((const kovra_component*)condition, &count));

    /* A destroyed handle, also after its slot was used again. */
    CHECK_OK(kovra_registry_destroy(registry));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_registry_destroy(registry));
    /* Made between the destroy and the next use of the old registry handle, to give the library an
       occasion to reuse what the registry released. The old handle value must be refused even
       then. */
    CHECK_OK(kovra_tree_item_new(KOVRA_NODE_TYPE_FILE, "x", "x.dwg", NULL, &item));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_registry_component_count(registry, &count));
    CHECK_OK(kovra_tree_item_destroy(item));
    CHECK_OK(kovra_condition_destroy(condition));
    /* Expects a code and not a result, although this condition gave no trouble while it lived: the
       handle is dead for every use, not just for a second destroy. */
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_condition_result(condition, "Size=3", &result));

    /* Null out-parameters are argument errors. */
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_registry_new(NULL));
    CHECK(Contains(kovra_last_error(), "must not be null"));
}

/* Borrowed handles end with the objects they name; handed-over tables live on. */
static void TestBorrowedLifetimes(void)
{
    kovra_table_file* file = NULL;
    kovra_table* first = NULL;
    kovra_table* again = NULL;
    kovra_table* taken = NULL;
    kovra_registry* registry = NULL;
    kovra_component* pump = NULL;
    kovra_rule* rule = NULL;
    kovra_condition* condition = NULL;
    const char* text = NULL;
    int count = 0;

    CHECK_OK(kovra_table_file_new(&file));
    CHECK_OK(kovra_table_file_add_table(file, "ONE", 0, &first));
    CHECK_OK(kovra_table_file_add_table(file, "TWO", 0, &taken));
    /* Looked up in lower case although it was added as ONE, since table names are compared without
       regard to case. */
    CHECK_OK(kovra_table_file_find_table(file, "one", &again));
    CHECK(again == first); /* one handle per object */
    /* The file owns the table, so the caller may not destroy it. The error is about state and not
       about the handle, which stays valid and is used again below. */
    CHECK_CODE(KOVRA_ERROR_STATE, kovra_table_destroy(first));

    CHECK_OK(kovra_table_file_remove_table(file, "TWO", &again));
    /* Removal hands the table over under the handle the caller already holds, so both variables
       name the same object from here on. */
    CHECK(again == taken);
    /* Unlike removal, deletion ends the table itself, which is why the next call finds its handle
       dead. */
    CHECK_OK(kovra_table_file_delete_table(file, "ONE"));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_table_row_count(first, &count));
    CHECK_CODE(KOVRA_ERROR_NOT_FOUND, kovra_table_file_delete_table(file, "ONE"));

    /* The removed table is the caller's: it outlives the file, and can be handed back. */
    CHECK_OK(kovra_table_file_adopt_table(file, taken, 1));
    /* Adoption gave the table back to the file, so a second adoption is refused: a table has one
       owner at a time. */
    CHECK_CODE(KOVRA_ERROR_STATE, kovra_table_file_adopt_table(file, taken, 1));
    CHECK_OK(kovra_table_file_close(file, 0));
    /* Closing ended the table because the file owned it again. Had it still been the caller's, the
       handle would have survived, as it does after the destroy below. */
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_table_name(taken, &text));
    CHECK_OK(kovra_table_file_create(file, "lifetimes.tbl"));
    CHECK_OK(kovra_table_file_add_table(file, "ONE", 0, &first));
    CHECK_OK(kovra_table_file_create(file, "lifetimes.tbl")); /* closes the open file first */
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_table_name(first, &text));
    CHECK_OK(kovra_table_file_add_table(file, "TWO", 0, &taken));
    /* The out-parameter is the variable that already holds the handle. The table is the caller's
       again before the file is destroyed, and that alone keeps it alive for the two calls that
       follow. */
    CHECK_OK(kovra_table_file_remove_table(file, "TWO", &taken));
    CHECK_OK(kovra_table_file_destroy(file));
    CHECK_OK(kovra_table_name(taken, &text));
    CHECK_TEXT("TWO", text);
    /* Succeeds where the destroy of a table still in its file was refused, because this one
       belongs to the caller. */
    CHECK_OK(kovra_table_destroy(taken));

    /* Registry, component, rule and the rule's condition. */
    CHECK_OK(kovra_registry_new(&registry));
    CHECK_OK(kovra_registry_open(registry, Example("defaults.tbl")));
    CHECK_OK(kovra_registry_find_component(registry, "PUMP", &pump));
    CHECK_OK(kovra_component_rule_at(pump, 0, &rule));
    CHECK_OK(kovra_rule_condition(rule, &condition));
    /* The condition is part of its rule, so it can be read through this handle but not destroyed
       on its own. */
    CHECK_CODE(KOVRA_ERROR_STATE, kovra_condition_destroy(condition));
    CHECK_OK(kovra_component_delete_rule(pump, rule));
    /* Deleting the rule ends two handles at once, the rule's and that of the condition borrowed
       from it. */
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_rule_file(rule, &text));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_condition_text(condition, &text));
    /* Fetched afresh because the earlier rule and condition handles are dead. The reopen below
       needs live ones to show that it ends them. */
    CHECK_OK(kovra_component_rule_at(pump, 0, &rule));
    CHECK_OK(kovra_rule_condition(rule, &condition));
    CHECK_OK(kovra_registry_open(registry, Example("defaults.tbl"))); /* replaces every component */
    /* The same file was read again and holds the same names, yet the old handles are not carried
       over to the new objects. A host must look up its components again after every successful
       open. */
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_component_rule_count(pump, &count));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_rule_file(rule, &text));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_condition_text(condition, &text));
    CHECK_OK(kovra_registry_find_component(registry, "PUMP", &pump));
    CHECK_CODE(KOVRA_ERROR_FILE, kovra_registry_open(registry, "no such defaults.tbl"));
    CHECK_OK(kovra_component_rule_count(pump, &count)); /* a failed open changes nothing */
    /* Three is the count in the file. The rule deleted earlier is back, since that deletion was
       never saved and the file has been read again since. */
    CHECK(count == 3);
    CHECK_OK(kovra_registry_delete_component(registry, "pump"));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_component_rule_count(pump, &count));
    CHECK_OK(kovra_registry_find_component(registry, "VALVE", &pump));
    /* Rule positions count from 0, so this is the second rule of VALVE. */
    CHECK_OK(kovra_component_rule_at(pump, 1, &rule));
    CHECK_OK(kovra_registry_destroy(registry));
    /* Destroying the registry ends everything borrowed through it, at both levels: the component
       and the rule inside it. */
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_component_name(pump, &text));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_rule_file(rule, &text));
}

/* Follows one table from creation through sorting and closing to a second read from disk, so the
   later checks see what was written and not what was in memory. The sharing of an open file
   between two file objects is checked on the way. */
static void TestTableFiles(void)
{
    kovra_table_file* file = NULL;
    kovra_table_file* other = NULL;
    kovra_table* table = NULL;
    const char* text = NULL;
    char* row = NULL;
    int count = 0;
    int is_open = 0;
    int exclusive = 0;
    /* Starts at 1 while the other two start at 0, so the check after kovra_table_file_state passes
       only if all three were really written. */
    int read_only = 1;

    CHECK_OK(kovra_table_file_new(&file));
    /* A new file object has no file open yet, so there is nothing to save to. */
    CHECK_CODE(KOVRA_ERROR_STATE, kovra_table_file_save(file));
    CHECK_OK(kovra_table_file_create(file, "made.tbl"));
    CHECK_OK(kovra_table_file_state(file, &is_open, &exclusive, &read_only));
    /* A created file is open at once, held exclusively and writable. */
    CHECK(is_open && exclusive && !read_only);
    CHECK_OK(kovra_table_file_add_table(file, "PARTS", 0, &table));
    /* Names that differ only in case clash. The rows below are added through the same variable, so
       they rely on the refused call leaving it as it was. */
    CHECK_CODE(KOVRA_ERROR_EXISTS, kovra_table_file_add_table(file, "parts", 1, &table));
    CHECK_OK(kovra_table_add_row(table, "b.dwg, 20"));
    CHECK_OK(kovra_table_add_row(table, "a.dwg, 3"));
    /* Only two rows exist, so writing to row 3 makes it. Its first column was never set and comes
       out as an empty field. */
    CHECK_OK(kovra_table_set_field(table, 3, 2, "100"));
    /* Rows and columns count from 1, so row 0 is an argument error. */
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_table_set_field(table, 0, 1, "x"));
    /* Column 2 holds 20, 3 and 100. Sorted as numbers they become 3, 20, 100, while as text 100
       would come first; the check that row 3 holds 100 tells the two apart. */
    CHECK_OK(kovra_table_sort(table, KOVRA_SORT_NUMBER | KOVRA_SORT_ASCENDING, 2));
    /* The direction alone does not say how fields are compared, so the call is refused. */
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_table_sort(table, KOVRA_SORT_ASCENDING, 2));
    CHECK_OK(kovra_table_row_text(table, 3, &row));
    CHECK_TEXT(", 100", row);
    /* The row text is allocated for the caller, who returns it through kovra_free. The borrowed
       texts in this test, taken through const pointers, are not freed. */
    kovra_free(row);
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_table_row_text(table, 4, &row));
    /* The 1 makes closing write the table: no save was called, and the reopen below reads the rows
       back. */
    CHECK_OK(kovra_table_file_close(file, 1));

    /* Held open exclusively, the file refuses a second writer, with the path in the message. */
    CHECK_OK(kovra_table_file_open(file, "made.tbl", 1, 0));
    CHECK_OK(kovra_table_file_new(&other));
    /* Neither exclusive nor read-only, so this asks to write to a file that the first object holds
       for itself. */
    CHECK_CODE(KOVRA_ERROR_FILE, kovra_table_file_open(other, "made.tbl", 0, 0));
    CHECK(Contains(kovra_last_error(), "made.tbl"));
    /* Asking only to read is accepted while the exclusive holder still has the file open. */
    CHECK_OK(kovra_table_file_open(other, "made.tbl", 0, 1));
    /* The refusal now comes from the object, which already has a file open, and not from the file.
       Unlike create, open does not close the old file first. */
    CHECK_CODE(KOVRA_ERROR_STATE, kovra_table_file_open(other, "made.tbl", 0, 1));
    CHECK_OK(kovra_table_file_destroy(other));

    CHECK_OK(kovra_table_file_table_count(file, &count));
    CHECK(count == 1);
    /* Tables in a file count from 0, whereas rows and columns within a table count from 1. With
       one table, position 1 is already past the end. */
    CHECK_OK(kovra_table_file_table_at(file, 0, &table));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_table_file_table_at(file, 1, &table));
    CHECK_OK(kovra_table_row_count(table, &count));
    CHECK(count == 3);
    CHECK_OK(kovra_table_col_count(table, &count));
    CHECK(count == 2);
    /* The row added second is now first, so the sorted order went to disk. */
    CHECK_OK(kovra_table_field(table, 1, 1, &text));
    CHECK_TEXT("a.dwg", text);
    CHECK_OK(kovra_table_field(table, 3, 1, &text));
    CHECK_TEXT("", text); /* written as an empty field, read back as one */
    /* A position outside the table is no error: the call succeeds and gives null. That keeps an
       absent field apart from an empty one, which gives an empty text. */
    CHECK_OK(kovra_table_field(table, 9, 9, &text));
    CHECK(text == NULL);
    CHECK_OK(kovra_table_delete_row(table, 1));
    /* The deletion left two rows, so row 3 no longer exists. */
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_table_delete_row(table, 3));
    CHECK_OK(kovra_table_file_destroy(file));

    CHECK_OK(kovra_table_file_new(&file));
    CHECK_CODE(KOVRA_ERROR_FILE, kovra_table_file_open(file, "missing.tbl", 0, 1));
    CHECK(Contains(kovra_last_error(), "missing.tbl"));
    /* The failed open must leave the object closed. The outs that are not wanted may be null. */
    CHECK_OK(kovra_table_file_state(file, &is_open, NULL, NULL));
    CHECK(!is_open);
    CHECK(strcmp(kovra_last_error(), "") == 0); /* emptied by the call that worked */
    CHECK_OK(kovra_table_file_destroy(file));
}

/* Evaluates one condition against several values texts, then checks the two forms in which its
   text can be read: as given, and as the library understood it. */
static void TestConditions(void)
{
    /* The condition is [Size]>2&&[Type]=="Gate". The first case holds although gate is in lower
       case, so strings compare without regard to case; in the second, 2 is not greater than 2. The
       last two leave a parameter without a value, which gives no result rather than false. */
    static const struct {
        const char* values;
        double result;
    } cases[] = {
        {"Size=3, Type=\"gate\"", 1.0},
        {"Size=2, Type=\"Gate\"", 0.0},
        {"Size=3", KOVRA_NO_RESULT},
        {NULL, KOVRA_NO_RESULT},
    };
    kovra_condition* condition = NULL;
    const char* text = NULL;
    double result = 0.0;
    int count = 0;
    size_t i;

    CHECK_OK(kovra_condition_new("[Size]>2&&[Type]==\"Gate\"", &condition));
    CHECK_OK(kovra_condition_parameter_count(condition, &count));
    CHECK(count == 2);
    /* Parameters are listed from 0 in the order they appear, without brackets, so position 1 is
       Type and position 2 is past the end. */
    CHECK_OK(kovra_condition_parameter(condition, 1, &text));
    CHECK_TEXT("Type", text);
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_condition_parameter(condition, 2, &text));
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        /* A missing value is an answer and not a failure: the call returns KOVRA_OK in all four
           cases, and only the result differs. */
        CHECK_OK(kovra_condition_result(condition, cases[i].values, &result));
        /* Exact comparison of doubles works here because the results are 1, 0 or the library's own
           constant, not rounded values. */
        CHECK(result == cases[i].result);
    }
    CHECK_OK(kovra_condition_test_text(condition, &text));
    /* The text as understood is rewritten: spaces around the operators, and the number 2 shown as
       2.00. */
    CHECK_TEXT("[Size] > 2.00 && [Type] == \"Gate\"", text);
    /* An incomplete condition is accepted and kept. The fault shows only when the understood text
       is asked for, which is then null, while the text as given can still be read. */
    CHECK_OK(kovra_condition_set_text(condition, "[Size] =="));
    CHECK_OK(kovra_condition_test_text(condition, &text));
    CHECK(text == NULL);
    CHECK_OK(kovra_condition_text(condition, &text));
    CHECK_TEXT("[Size] ==", text);
    CHECK_OK(kovra_condition_destroy(condition));
}

/* Reads the example defaults, picks files from them, then builds a new component rule by rule,
   saves everything and reads it back into a second registry. The fixed counts and names depend on
   the contents of defaults.tbl. */
static void TestRegistry(void)
{
    kovra_registry* registry = NULL;
    kovra_registry* reread = NULL;
    kovra_component* pump = NULL;
    kovra_component* fan = NULL;
    kovra_rule* rule = NULL;
    kovra_rule* first = NULL;
    const char* text = NULL;
    /* Starts outside the expected values, so a status that was never written cannot pass for one. */
    int status = -1;
    int count = 0;
    int yes = 0;

    CHECK_OK(kovra_registry_new(&registry));
    CHECK_OK(kovra_registry_open(registry, Example("defaults.tbl")));
    CHECK_OK(kovra_registry_path(registry, &text));
    CHECK_TEXT(Example("defaults.tbl"), text);
    CHECK_OK(kovra_registry_component_count(registry, &count));
    CHECK(count == 2);
    /* Position 1 is the second component, as positions count from 0. */
    CHECK_OK(kovra_registry_component_at(registry, 1, &pump));
    CHECK_OK(kovra_component_name(pump, &text));
    CHECK_TEXT("VALVE", text);
    CHECK_CODE(KOVRA_ERROR_NOT_FOUND, kovra_registry_find_component(registry, "FAN", &pump));
    /* Needed because pump still names VALVE from the lookup by position. The name matches although
       its case differs from the PUMP used elsewhere. */
    CHECK_OK(kovra_registry_find_component(registry, "Pump", &pump));

    CHECK_OK(kovra_component_get_file(pump, "Type=\"Centrifugal\", Flow=250", &text, &status));
    CHECK_TEXT("pump-large.dwg", text);
    CHECK(status == KOVRA_STATUS_MATCHED);
    CHECK_OK(kovra_component_get_file(pump, "Flow=500", &text, &status));
    /* Finding no rule is a successful call with a null file; the status carries the answer. A host
       that looks only at the return code would miss it. */
    CHECK(text == NULL && status == KOVRA_STATUS_NO_MATCH);
    CHECK_OK(kovra_component_get_file(pump, NULL, &text, &status));
    /* Passing no values at all has its own status, distinct from values that match no rule. */
    CHECK(text == NULL && status == KOVRA_STATUS_NO_VALUES);
    CHECK_OK(kovra_component_get_condition(pump, "Type=\"Gear\"", &text, NULL));
    CHECK_TEXT("[Type] == \"Gear\"", text);
    CHECK_OK(kovra_component_parameter_count(pump, &count));
    /* Parameters are gathered over all rules of the component, each listed once. */
    CHECK(count == 2);
    CHECK_OK(kovra_component_parameter(pump, 1, &text));
    CHECK_TEXT("Flow", text);
    CHECK_OK(kovra_component_is_parameter(pump, "flow", &yes));
    CHECK(yes);

    /* Rules: first, after another, found by condition and by result, deleted by result. */
    CHECK_OK(kovra_registry_add_component(registry, "FAN", &fan));
    /* The refused call gets the address of the handle in use, and the rules below are still added
       through it, so it must come back unchanged. */
    CHECK_CODE(KOVRA_ERROR_EXISTS, kovra_registry_add_component(registry, "fan", &fan));
    /* A null position appends. The save that is refused further down confirms it by naming a rule
       inserted this way as the third of three. */
    CHECK_OK(kovra_component_insert_rule(fan, "fan-big.dwg", "[Blades] > 4", NULL, &rule));
    /* Goes after the rule just made, and the same variable then receives the new rule, so rule no
       longer names fan-big.dwg. */
    CHECK_OK(kovra_component_insert_rule(fan, "fan-any.dwg", "", rule, &rule));
    /* Goes before the other two, so the order is now fan-two, fan-big, fan-any. The picks below
       depend on it, since the first rule that holds wins. */
    CHECK_OK(kovra_component_insert_rule(fan, "fan-two.dwg", "[Blades] == 2", KOVRA_RULE_FIRST, &first));
    CHECK_OK(kovra_component_rule_at(pump, 0, &rule));
    /* The rule is alive and of the right kind but belongs to another component. That is an
       argument error, not a handle error, and it applies both to a position and to a deletion. */
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_component_insert_rule(fan, "x.dwg", "", rule, &rule));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_component_delete_rule(fan, rule));
    /* Finds a rule by its condition text, with the case of the parameter name ignored. */
    CHECK_OK(kovra_component_find_rule(fan, "[BLADES] > 4", &rule));
    CHECK_OK(kovra_rule_file(rule, &text));
    CHECK_TEXT("fan-big.dwg", text);
    CHECK_OK(kovra_rule_set_data(rule, 42));
    CHECK_OK(kovra_rule_data(rule, &count));
    CHECK(count == 42);
    /* Here the rule is found by evaluating values. Blades=2 satisfies the rule placed first, and
       the handle returned is the one its insertion gave. */
    CHECK_OK(kovra_component_matching_rule(fan, "Blades=2", &rule));
    CHECK(rule == first);
    CHECK_OK(kovra_component_delete_matching_rule(fan, "Blades=2"));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_rule_file(first, &text));
    CHECK_OK(kovra_component_get_file(fan, "Blades=2", &text, &status));
    /* With fan-two.dwg gone, 2 is not greater than 4, so fan-big.dwg is passed over and the pick
       falls to the last rule. */
    CHECK_TEXT("fan-any.dwg", text);
    CHECK_OK(kovra_component_rule_count(fan, &count));
    CHECK(count == 2);

    /* A refused save passes the library's reason on. */
    CHECK_OK(kovra_component_insert_rule(fan, "two\nlines.dwg", "", NULL, &rule));
    CHECK_CODE(KOVRA_ERROR_FILE, kovra_registry_save(registry, "saved-defaults.tbl"));
    /* The message counts rules from 1 for the reader, while the calls count them from 0: this is
       the rule at position 2. */
    CHECK(Contains(kovra_last_error(), "cannot save the defaults file 'saved-defaults.tbl': component \"FAN\", rule 3"));
    /* Must go before the next save, which would otherwise be refused for the same reason. */
    CHECK_OK(kovra_component_delete_rule(fan, rule));
    CHECK_OK(kovra_registry_save(registry, "saved-defaults.tbl"));
    CHECK_CODE(KOVRA_ERROR_FILE, kovra_registry_save(registry, "no/such/folder/defaults.tbl"));
    /* A second registry with nothing in memory, so what it gives can only have come from the saved
       file. */
    CHECK_OK(kovra_registry_new(&reread));
    CHECK_OK(kovra_registry_open(reread, "saved-defaults.tbl"));
    CHECK_OK(kovra_registry_find_component(reread, "FAN", &fan));
    CHECK_OK(kovra_component_get_file(fan, "Blades=5", &text, &status));
    CHECK_TEXT("fan-big.dwg", text);
    CHECK_OK(kovra_component_delete_all_rules(fan));
    CHECK_OK(kovra_component_rule_count(fan, &count));
    CHECK(count == 0);
    CHECK_OK(kovra_registry_destroy(reread));
    CHECK_OK(kovra_registry_destroy(registry));
}

/* Takes one step through the tree and returns the node reached. The step is passed as a function,
   which works because the parent, child and sibling calls share one signature. */
static kovra_node Walk(const kovra_tree* tree, kovra_node node, kovra_result (*step)(const kovra_tree*, kovra_node, kovra_node*))
{
    /* Zero is also what a successful step gives when there is no such neighbour. A step that fails
       is still noticed, because the CHECK_OK below counts it. */
    kovra_node next = 0;
    CHECK_OK(step(tree, node, &next));
    return next;
}

static const char* ItemKey(const kovra_tree* tree, kovra_node node)
{
    const char* key = NULL;
    CHECK_OK(kovra_tree_node(tree, node, NULL, NULL, &key, NULL));
    return key ? key : "(null)";
}

/* Moves through the example library by single steps, edits it through copied items, and checks
   that nodes no longer in the tree are refused. The keys expected here are those in library.tbl. */
static void TestTree(void)
{
    kovra_tree* tree = NULL;
    kovra_tree_item* item = NULL;
    kovra_node root = 0;
    kovra_node pumps = 0;
    kovra_node added = 0;
    kovra_node node = 0;
    const char* text = NULL;
    int32_t type = 0;

    CHECK_OK(kovra_tree_new(&tree));
    CHECK_OK(kovra_tree_root(tree, &root));
    /* An empty tree answers successfully with node 0, which stands for no node. */
    CHECK(root == 0);
    CHECK_OK(kovra_tree_open(tree, Example("library.tbl")));
    CHECK_OK(kovra_tree_root(tree, &root));
    CHECK_TEXT("MASTER", ItemKey(tree, root));
    pumps = Walk(tree, root, kovra_tree_first_child);
    CHECK_TEXT("PUMPS", ItemKey(tree, pumps));
    CHECK(Walk(tree, pumps, kovra_tree_parent) == root);
    CHECK(Walk(tree, pumps, kovra_tree_prev_sibling) == 0);
    CHECK_TEXT("pump-large.dwg", ItemKey(tree, Walk(tree, pumps, kovra_tree_last_child)));
    CHECK_TEXT("VALVES", ItemKey(tree, Walk(tree, pumps, kovra_tree_next_sibling)));

    /* The copy is the caller's. Changes to it do not reach the tree until it is inserted or set,
       and it has to be destroyed separately. */
    CHECK_OK(kovra_tree_copy_item(tree, Walk(tree, pumps, kovra_tree_first_child), &item));
    CHECK_OK(kovra_tree_item_type(item, &type));
    CHECK(type == KOVRA_NODE_TYPE_FILE);
    CHECK_OK(kovra_tree_item_equip_code(item, &text));
    CHECK_TEXT("P-GEAR", text);
    CHECK_OK(kovra_tree_item_set_equip_code(item, "P-NEW"));
    /* Inserting does not use the item up: it is changed again below, written over the new node
       with kovra_tree_set_item, and only then destroyed by the caller. */
    CHECK_OK(kovra_tree_insert(tree, item, pumps, KOVRA_TREE_FIRST, &added));
    CHECK(Walk(tree, pumps, kovra_tree_first_child) == added);
    CHECK_OK(kovra_tree_item_set_key(item, "changed.dwg"));
    CHECK_OK(kovra_tree_set_item(tree, added, item));
    CHECK_TEXT("changed.dwg", ItemKey(tree, added));
    CHECK_OK(kovra_tree_item_destroy(item));

    /* Nodes that are not in the tree: 0, deleted, made up. */
    CHECK_OK(kovra_tree_delete(tree, added));
    /* The node number was valid a moment ago. Once its node is deleted it is refused by reading,
       walking and inserting alike. */
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_tree_get_item(tree, added, &item));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_tree_node(tree, added, &type, NULL, NULL, NULL));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_tree_walk(tree, added, &node, NULL));
    /* Only some calls take 0: kovra_tree_walk reads it as the start and kovra_tree_insert as the
       parent of the root, but a sibling step needs a real node. */
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_tree_next_sibling(tree, 0, &node));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_tree_delete(tree, (kovra_node)0x123456789ULL));
    CHECK_OK(kovra_tree_item_new(KOVRA_NODE_TYPE_FILE, "New", "new.dwg", "N", &item));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_tree_insert(tree, item, added, KOVRA_TREE_LAST, &node));
    /* The node given as position exists but is a child of PUMPS, not of the root, so it cannot
       mark a place among the root's children. The message blames the position and not the parent. */
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_tree_insert(tree, item, root, Walk(tree, pumps, kovra_tree_first_child), &node));
    CHECK(Contains(kovra_last_error(), "position"));
    /* The two refused inserts left the item usable, so the same one goes in here. The reopened
       tree is later checked for it as the root's last child. */
    CHECK_OK(kovra_tree_insert(tree, item, root, KOVRA_TREE_LAST, &node));
    CHECK_OK(kovra_tree_item_destroy(item));

    CHECK_OK(kovra_tree_save(tree, "saved-library.tbl"));
    /* What could not be read is reported, with the root alone left; a folder and a
     * file that is not a library tree alike. */
    CHECK(kovra_tree_open(tree, "no-such-library.tbl") == KOVRA_ERROR_FILE);
    CHECK(strstr(kovra_last_error(), "no such file") != NULL);
    CHECK(kovra_tree_open(tree, ".") == KOVRA_ERROR_FILE);
    /* Every open replaces the contents, even one that fails, so the root must be fetched again and
       older node numbers dropped. A registry behaves differently: there a failed open changes
       nothing. */
    CHECK_OK(kovra_tree_root(tree, &root));
    CHECK(Walk(tree, root, kovra_tree_first_child) == 0);
    CHECK(kovra_tree_open(tree, Example("defaults.tbl")) == KOVRA_ERROR_FILE);
    CHECK(strstr(kovra_last_error(), "no MASTER table") != NULL);
    /* A tree that has just failed to open twice can still be used for a good file. */
    CHECK_OK(kovra_tree_open(tree, "saved-library.tbl"));
    CHECK_OK(kovra_tree_root(tree, &root));
    CHECK_TEXT("new.dwg", ItemKey(tree, Walk(tree, root, kovra_tree_last_child)));
    CHECK_OK(kovra_tree_clear(tree));
    CHECK_OK(kovra_tree_root(tree, &root));
    CHECK(root == 0);
    CHECK_OK(kovra_tree_destroy(tree));
}

/* The tree read node by node in place, and walked depth first with the depth of each node. */
static void TestTreeWalk(void)
{
    /* The nodes in the order the walk should give them. Null and empty are kept apart: categories
       have no equip code at all, while legend.dwg has an empty one. */
    static const struct {
        int depth;
        int32_t type;
        const char* key;
        const char* display_name;
        const char* equip_code;
    } expected[] = {
        {0, KOVRA_NODE_TYPE_CATEGORY, "MASTER", NULL, NULL},
        {1, KOVRA_NODE_TYPE_CATEGORY, "PUMPS", "Pumps", NULL},
        {2, KOVRA_NODE_TYPE_FILE, "pump-gear.dwg", "Gear pump", "P-GEAR"},
        {2, KOVRA_NODE_TYPE_FILE, "pump-large.dwg", "Large centrifugal pump", "P-CENT"},
        {1, KOVRA_NODE_TYPE_CATEGORY, "VALVES", "Valves", NULL},
        {2, KOVRA_NODE_TYPE_FILE, "valve-gate.dwg", "Gate valve", "V-GATE"},
        {1, KOVRA_NODE_TYPE_FILE, "legend.dwg", "Legend", ""},
    };
    kovra_tree* tree = NULL;
    kovra_tree_item* item = NULL;
    kovra_node node = 0;
    kovra_node next = 0;
    int depth = 0;
    /* A value no step gives, so the check on the empty tree proves that change was written. */
    int change = 99;
    size_t seen = 0;
    uint32_t data = 1;

    CHECK_OK(kovra_tree_new(&tree));
    CHECK_OK(kovra_tree_walk(tree, 0, &next, &change));
    CHECK(next == 0 && change == 0); /* an empty tree */
    CHECK_OK(kovra_tree_open(tree, Example("library.tbl")));
    /* Starting from 0 gives the root. Its change in depth is not needed because depth already
       starts at 0. */
    CHECK_OK(kovra_tree_walk(tree, 0, &node, NULL));
    /* The bound on seen keeps a tree with too many nodes from reading past the table. In that case
       node is still non-zero after the loop, and the check below it fails. */
    while (node && seen < sizeof expected / sizeof expected[0]) {
        int32_t type = -1;
        /* A text that is neither null nor expected, so a null found later must have been written
           by the call. */
        const char* display_name = "unset";
        const char* key = NULL;
        const char* equip_code = "unset";
        CHECK_OK(kovra_tree_node(tree, node, &type, &display_name, &key, &equip_code));
        CHECK(depth == expected[seen].depth);
        CHECK(type == expected[seen].type);
        CHECK_TEXT(expected[seen].key, key);
        if (seen > 0) { /* the root's display name is the path */
            CHECK(expected[seen].display_name ? display_name && strcmp(display_name, expected[seen].display_name) == 0
                                              : display_name == NULL);
        }
        CHECK(expected[seen].equip_code ? equip_code && strcmp(equip_code, expected[seen].equip_code) == 0
                                        : equip_code == NULL);
        /* The node is passed by value and its variable also receives the next one, so the walk
           needs no second variable. After the last node it becomes 0, which ends the loop. */
        CHECK_OK(kovra_tree_walk(tree, node, &node, &change));
        /* The change is relative to the node just left. From MASTER to PUMPS it is 1, between the
           two pump files 0, and from pump-large.dwg up to VALVES -1, so the running sum is the
           depth of the next node. */
        depth += change;
        ++seen;
    }
    CHECK(node == 0 && seen == sizeof expected / sizeof expected[0]);

    /* The host's number, set through a copied item, read in place. */
    CHECK_OK(kovra_tree_root(tree, &node));
    CHECK_OK(kovra_tree_copy_item(tree, node, &item));
    CHECK_OK(kovra_tree_item_set_data(item, 77));
    CHECK_OK(kovra_tree_set_item(tree, node, item));
    CHECK_OK(kovra_tree_node_data(tree, node, &data));
    CHECK(data == 77);
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_tree_node_data(tree, node, NULL));
    CHECK_OK(kovra_tree_item_destroy(item));
    CHECK_OK(kovra_tree_destroy(tree));
}

/* Outs beside a call's work may be null; an out that is the call's answer may not. */
static void TestOptionalOuts(void)
{
    kovra_registry* registry = NULL;
    kovra_component* component = NULL;
    kovra_table_file* file = NULL;
    kovra_tree* tree = NULL;
    kovra_tree_item* item = NULL;
    kovra_node root = 0;
    int count = 0;

    CHECK_OK(kovra_registry_new(&registry));
    /* Without the out the component is still made; the lookup on the next line finds it. */
    CHECK_OK(kovra_registry_add_component(registry, "FAN", NULL));
    CHECK_OK(kovra_registry_find_component(registry, "FAN", &component));
    CHECK_OK(kovra_component_insert_rule(component, "fan.dwg", "[Blades] > 4", NULL, NULL));
    CHECK_OK(kovra_component_insert_rule(component, "first.dwg", "", KOVRA_RULE_FIRST, NULL));
    CHECK_OK(kovra_component_rule_count(component, &count));
    /* Both inserts above passed no out for the rule, and both took effect. */
    CHECK(count == 2);
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_component_rule_count(component, NULL));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_registry_find_component(registry, "FAN", NULL));
    CHECK_OK(kovra_registry_destroy(registry));

    CHECK_OK(kovra_table_file_new(&file));
    CHECK_OK(kovra_table_file_add_table(file, "T", 0, NULL));
    CHECK_OK(kovra_table_file_table_count(file, &count));
    CHECK(count == 1);
    CHECK_OK(kovra_table_file_destroy(file));

    CHECK_OK(kovra_tree_new(&tree));
    CHECK_OK(kovra_tree_item_new(KOVRA_NODE_TYPE_FILE, "a", "a.dwg", NULL, &item));
    /* With 0 as the parent in an empty tree, the item becomes the root. The null out hides its
       number, so it is asked for afterwards. */
    CHECK_OK(kovra_tree_insert(tree, item, 0, KOVRA_TREE_LAST, NULL));
    CHECK_OK(kovra_tree_root(tree, &root));
    CHECK(root != 0);
    CHECK_OK(kovra_tree_item_destroy(item));
    CHECK_OK(kovra_tree_destroy(tree));
}

/* Values texts that give each parameter exactly its value, and what no text can carry. */
static void TestValues(void)
{
    /* is_number chooses between the number and the text; a null text with is_number 0 stands for
       BLANK. Unused entries are zeroed by the initialiser, so a null name ends a set shorter than
       four. */
    static const struct {
        const char* name;
        int is_number;
        double number;
        const char* text;
    } sets[][4] = {
        {{"Size", 1, 4.5, NULL}, {"Type", 0, 0, "Gate"}, {"Lined", 0, 0, NULL}},
        {{"Big", 1, 1e20, NULL}, {"Small", 1, 1e-7, NULL}, {"Third", 1, 1.0 / 3, NULL}, {"Neg", 1, -0.25, NULL}},
        /* a name inside a longer name or a value goes first, where it is found first */
        {{"PipeSize", 1, 1, NULL}, {"Size", 1, 5, NULL}},
        {{"Note", 0, 0, "Size=3"}, {"Size", 1, 5, NULL}},
        {{"Size", 1, 1, NULL}, {"Size", 1, 2, NULL}}, /* set again: the new value in its place */
        {{NULL, 0, 0, NULL}},
    };
    /* Matches sets by position and also sets the number of rounds, so a new set needs its text at
       the same place here. Numbers are written so that they read back unchanged: a third needs all
       sixteen digits, while 4.5 stays 4.5. */
    static const char* const texts[] = {
        "Size=4.5, Type=\"Gate\", Lined=BLANK",
        "Big=1e+20, Small=1e-07, Third=0.3333333333333333, Neg=-0.25",
        "Size=5, PipeSize=1",
        "Size=5, Note=\"Size=3\"",
        "Size=2",
        "",
    };
    kovra_values* values = NULL;
    kovra_condition* condition = NULL;
    const char* text = NULL;
    double result = 0.0;
    size_t i;
    size_t j;

    CHECK_OK(kovra_values_new(&values));
    for (i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
        /* One builder serves every set, so values left from the round before would otherwise
           appear in this text. */
        CHECK_OK(kovra_values_clear(values));
        /* The bound of 4 is needed as well as the null name: the second set fills all four entries
           and has no end mark. */
        for (j = 0; j < 4 && sets[i][j].name; ++j) {
            if (sets[i][j].is_number) {
                CHECK_OK(kovra_values_set_number(values, sets[i][j].name, sets[i][j].number));
            } else {
                CHECK_OK(kovra_values_set_string(values, sets[i][j].name, sets[i][j].text));
            }
        }
        CHECK_OK(kovra_values_text(values, &text));
        CHECK_TEXT(texts[i], text);
    }

    /* The library reads back exactly the number given. */
    CHECK_OK(kovra_condition_new("[Third]", &condition));
    CHECK_OK(kovra_values_clear(values));
    CHECK_OK(kovra_values_set_number(values, "Third", 1.0 / 3));
    CHECK_OK(kovra_values_text(values, &text));
    CHECK_OK(kovra_condition_result(condition, text, &result));
    /* Exact equality is intended. Any digit lost while composing or reading the text would show
       here. */
    CHECK(result == 1.0 / 3);
    CHECK_OK(kovra_condition_destroy(condition));

    /* NaN and infinity are refused when they are set, before any text is composed. */
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_values_set_number(values, "Size", NAN));
    CHECK(Contains(kovra_last_error(), "finite"));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_values_set_number(values, "Size", -HUGE_VAL));
    /* Strings are written between double quotes, so a quote inside one could not be told from its
       end. */
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_values_set_string(values, "Type", "12\" pipe"));
    CHECK(Contains(kovra_last_error(), "double quote"));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_values_set_number(values, "A=B", 1));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_values_set_number(values, "", 1));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_values_set_number(values, NULL, 1));
    CHECK_OK(kovra_values_clear(values));
    /* Each value holds the other's name followed by an equals sign. A name found inside another
       value has to go first, so A would have to precede B and B precede A. Both setters succeed,
       and only composing the text fails. */
    CHECK_OK(kovra_values_set_string(values, "A", "B=1"));
    CHECK_OK(kovra_values_set_string(values, "B", "A=1"));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_values_text(values, &text));
    CHECK(Contains(kovra_last_error(), "contain one another"));
    CHECK_OK(kovra_values_destroy(values));
}

/* A packed text and its size, the literal's own NUL ending its last text. */
#define PACKED(literal) literal, (int)sizeof literal

/* A packing gives the text the setters one by one give; one the builder cannot take
 * is refused whole, leaving the builder empty. */
static void TestPackedValues(void)
{
    /* A packing holds count names and then count values, each ended by a NUL; a value begins with
       n for a number, s for a string or b for BLANK. "Size\0n4" is five bytes of name and three of
       value, 8 in all. A digit straight after \0 would become part of the escape, so keep a letter
       there when adding cases. */
    static const struct {
        const char* packed;
        int size;
        /* The number of names the caller claims, not one worked out from the bytes; several cases
           make it disagree with the packing on purpose. */
        int count;
        int taken;        /* kovra_values_set_packed gives KOVRA_OK, else KOVRA_ERROR_ARGUMENT */
        const char* text; /* what kovra_values_text then gives; NULL: KOVRA_ERROR_ARGUMENT */
    } cases[] = {
        {PACKED("Size\0Type\0Lined\0n4.5\0sGate\0b"), 3, 1, "Size=4.5, Type=\"Gate\", Lined=BLANK"},
        {PACKED("Big\0Third\0Neg\0n1e20\0n0.3333333333333333\0n-0"), 3, 1, "Big=1e+20, Third=0.3333333333333333, Neg=-0"},
        {PACKED("PipeSize\0Size\0n1\0n5"), 2, 1, "Size=5, PipeSize=1"},
        {PACKED("Size\0Size\0n1\0n2"), 2, 1, "Size=2"},
        {PACKED("Type\0s"), 1, 1, "Type=\"\""},
        {"", 0, 0, 1, ""},
        {PACKED("A\0B\0sB=1\0sA=1"), 2, 1, NULL}, /* names inside each other's values both ways */
        {"Size\0n4", 7, 1, 0, ""},                /* the last text not ended */
        {PACKED("Size\0n4"), 2, 0, ""},           /* fewer texts than count says */
        {PACKED("Size\0n4\0x"), 1, 0, ""},        /* a text left over */
        {PACKED(""), 0, 0, ""},                   /* a NUL where no text is due */
        {PACKED("Size\0x4"), 1, 0, ""},           /* no such kind */
        {PACKED("Size\0"), 1, 0, ""},             /* a value without its kind */
        {PACKED("Size\0n4kg"), 1, 0, ""},
        {PACKED("Size\0n 4"), 1, 0, ""},
        {PACKED("Size\0n"), 1, 0, ""},
        {PACKED("Size\0nnan"), 1, 0, ""},
        {PACKED("Size\0n1e999"), 1, 0, ""},
        {PACKED("Lined\0bX"), 1, 0, ""},
        {PACKED("Type\0s12\" pipe"), 1, 0, ""},
        {PACKED("A=B\0n1"), 1, 0, ""},
        {PACKED("\0n1"), 1, 0, ""},
        {PACKED("Size\0Type\0n4\0sA\"B"), 2, 0, ""}, /* refused at its second value */
        {PACKED("Size\0n4"), -1, 0, ""},
        {"Size\0n4", -1, 1, 0, ""},
    };
    kovra_values* values = NULL;
    const char* text = NULL;
    size_t i;
    CHECK_OK(kovra_values_new(&values));
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        /* Puts a value in the builder before each case. An accepted packing must replace it and a
           refused one must clear it, so Before may not appear in either text. */
        CHECK_OK(kovra_values_set_string(values, "Before", "x"));
        CHECK_CODE(cases[i].taken ? KOVRA_OK : KOVRA_ERROR_ARGUMENT,
                   kovra_values_set_packed(values, cases[i].packed, cases[i].size, cases[i].count));
        /* The left side is exactly 0 or 1, so taken has to be 0 or 1 too. An accepted packing must
           also leave the message empty. */
        CHECK((*kovra_last_error() == '\0') == cases[i].taken);
        text = NULL;
        /* Separate from the check on the packing, because names inside each other's values are
           accepted when packed and refused only when the text is composed. */
        CHECK_CODE(cases[i].text ? KOVRA_OK : KOVRA_ERROR_ARGUMENT, kovra_values_text(values, &text));
        CHECK(!cases[i].text || (text && strcmp(text, cases[i].text) == 0));
    }
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_values_set_packed(values, NULL, 4, 1));
    /* Null is fine when it stands for no bytes and no values; with a size of 4, as above, it is
       refused. */
    CHECK_OK(kovra_values_set_packed(values, NULL, 0, 0));
    /* The size counts the final NUL: five bytes for the name, nine for the value with its kind
       letter, and one more make 15. */
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_values_set_packed(values, "Type\0s12\" pipe", 15, 1));
    CHECK(Contains(kovra_last_error(), "the value of Type holds a double quote"));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_values_set_packed(values, "Size\0n4kg", 10, 1));
    CHECK(Contains(kovra_last_error(), "the value of Size is not a number"));
    CHECK_OK(kovra_values_destroy(values));
}

/* A pick from packed values gives what kovra_component_get_file_checked gives for the
 * text the builder composes, and a pick through parsed values what it gives for their text. */
static void TestCheckedPicks(void)
{
    static const struct {
        const char* packed;
        int size;
        int count;
    } picks[] = {
        {PACKED("Type\0Size\0sGate\0n4"), 2},  /* the first rule */
        {PACKED("Type\0Size\0sgate \0n2.5"), 2}, /* none: a string is compared as written */
        {PACKED("Sise\0n1"), 1},                /* a name no rule asks for: doubtful */
        {PACKED("Size\0b"), 1},                 /* BLANK */
        {"", 0, 0},
    };
    kovra_registry* registry = NULL;
    kovra_component* valve = NULL;
    kovra_rule* rule = NULL;
    kovra_values* builder = NULL;
    kovra_parsed_values* parsed = NULL;
    /* The expected outs start at -2 and the others at -1, so if neither call wrote them in the
       first round, the comparison would fail instead of matching by accident. */
    const char *file = NULL, *expected = NULL, *text = NULL;
    int status = -1, doubtful = -1, expected_status = -2, expected_doubtful = -2;
    size_t i;
    CHECK_OK(kovra_registry_new(&registry));
    CHECK_OK(kovra_registry_add_component(registry, "VALVE", &valve));
    CHECK_OK(kovra_component_insert_rule(valve, "gate.dwg", "[Type] == \"Gate\" && [Size] > 2", NULL, &rule));
    CHECK_OK(kovra_component_insert_rule(valve, "blank.dwg", "[Size] == BLANK", NULL, &rule));
    CHECK_OK(kovra_values_new(&builder));
    CHECK_OK(kovra_parsed_values_new(NULL, &parsed));
    for (i = 0; i < sizeof picks / sizeof picks[0]; ++i) {
        CHECK_OK(kovra_component_pick_packed(valve, builder, picks[i].packed, picks[i].size, picks[i].count, &file,
                                             &status, &doubtful));
        /* The packed pick leaves its values in the builder, so the text read here describes the
           same values, and the other two ways of picking are given exactly that. */
        CHECK_OK(kovra_values_text(builder, &text));
        CHECK_OK(kovra_component_get_file_checked(valve, text, &expected, &expected_status, &expected_doubtful));
        /* Compares the pointers and not the characters: each way must give the very text the
           component holds, or null in each. */
        CHECK(file == expected && status == expected_status && doubtful == expected_doubtful);
        CHECK_OK(kovra_parsed_values_set_text(parsed, text));
        CHECK_OK(kovra_component_pick_file_checked(valve, parsed, &file, &status, &doubtful));
        CHECK(file == expected && status == expected_status && doubtful == expected_doubtful);
    }
    /* The rounds above only show that the ways agree. These picks fix what the answer is, and this
       one shows that the status out may be null. */
    CHECK_OK(kovra_component_pick_packed(valve, builder, picks[0].packed, picks[0].size, 2, &file, NULL, &doubtful));
    CHECK_TEXT("gate.dwg", file);
    CHECK(doubtful == 0);
    CHECK_OK(kovra_component_pick_packed(valve, builder, picks[2].packed, picks[2].size, 1, &file, &status, &doubtful));
    /* Sise is a name no rule asks for, so the pick finds nothing and is marked doubtful, since the
       name may be a slip. */
    CHECK(file == NULL && status == KOVRA_STATUS_NO_MATCH && doubtful == 1);
    /* Null here means no values at all, which is not doubtful, in contrast to a misspelt name. */
    CHECK_OK(kovra_parsed_values_set_text(parsed, NULL));
    CHECK_OK(kovra_component_pick_file_checked(valve, parsed, &file, &status, &doubtful));
    CHECK(file == NULL && status == KOVRA_STATUS_NO_VALUES && doubtful == 0);

    /* Refused before any pick: the outs keep what they held. */
    file = "untouched";
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_component_pick_packed(valve, builder, "Size\0n4kg", 10, 1, &file, NULL, &doubtful));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_component_pick_packed(valve, builder, "A\0B\0sB=1\0sA=1", 14, 2, &file, NULL, &doubtful));
    CHECK(Contains(kovra_last_error(), "contain one another"));
    /* The file and the doubt are both answers a host may not ignore, so a null for either is
       refused, while null is accepted for the status throughout. */
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_component_pick_packed(valve, builder, "Size\0n4", 8, 1, NULL, NULL, &doubtful));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_component_pick_packed(valve, builder, "Size\0n4", 8, 1, &file, NULL, NULL));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_component_pick_packed(valve, NULL, "Size\0n4", 8, 1, &file, NULL, &doubtful));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_component_pick_file_checked(valve, parsed, NULL, NULL, &doubtful));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_component_pick_file_checked(valve, parsed, &file, NULL, NULL));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_component_pick_file_checked(valve, NULL, &file, NULL, &doubtful));
    CHECK_TEXT("untouched", file);
    CHECK_OK(kovra_parsed_values_destroy(parsed));
    CHECK_OK(kovra_values_destroy(builder));
    CHECK_OK(kovra_registry_destroy(registry));
}

/* Relies on the codes running without gaps from KOVRA_OK to KOVRA_ERROR_INTERNAL. A code added
   after the last one would escape the loop and trip the check on the number just past it. */
static void TestResultStrings(void)
{
    int code;
    for (code = KOVRA_OK; code <= KOVRA_ERROR_INTERNAL; ++code) {
        CHECK(kovra_result_string(code) != NULL && strcmp(kovra_result_string(code), "unknown result code") != 0);
    }
    CHECK_TEXT("out of memory", kovra_result_string(KOVRA_ERROR_MEMORY));
    CHECK_TEXT("unknown result code", kovra_result_string(KOVRA_ERROR_INTERNAL + 1));
    CHECK_TEXT("unknown result code", kovra_result_string(-1));
}

/* The message belongs to the thread whose call failed, and threads that make and end
 * handles at once leave every handle intact. */
#define THREADS 4
/* Rounds per thread, so the four threads make and end 20000 conditions between them. */
#define ROUNDS 5000

/* Written by the other thread and read by main only after RunThreads has waited for it, so no lock
   is needed. The same holds for the two below. */
static int s_other_message_empty;
static int s_other_failure_seen;
/* One slot per thread, so no two threads write to the same counter. */
static int s_round_failures[THREADS];

/* The order matters: the message is read before this thread makes any other library call, so it
   shows whether main's failure leaked in. The call after it then fails on purpose, to try to
   overwrite main's message. */
static void OtherThreadBody(void)
{
    int count = 0;
    s_other_message_empty = strcmp(kovra_last_error(), "") == 0;
    s_other_failure_seen = kovra_table_row_count(NULL, &count) == KOVRA_ERROR_HANDLE;
}

/* Makes, uses and destroys a condition over and over while other threads do the same. It counts
   failures through its argument because CHECK is not meant for worker threads. */
static void RoundsBody(int* failed)
{
    int round;
    for (round = 0; round < ROUNDS; ++round) {
        kovra_condition* condition = NULL;
        double result = 0.0;
        /* The chain stops at the first step that goes wrong, so a round adds at most one failure.
           The second destroy must be refused even if another thread has made a new condition in
           between, otherwise it would end that thread's object. */
        if (kovra_condition_new("[Size] > 2", &condition) != KOVRA_OK ||
            kovra_condition_result(condition, "Size=3", &result) != KOVRA_OK || result != 1.0 ||
            kovra_condition_destroy(condition) != KOVRA_OK ||
            kovra_condition_destroy(condition) != KOVRA_ERROR_HANDLE) {
            ++*failed;
        }
    }
}

#if defined(_WIN32)
/* CreateThread requires this signature and calling convention, so the shared body is wrapped
   instead of being passed directly. */
static DWORD WINAPI OtherThread(LPVOID unused)
{
    (void)unused;
    OtherThreadBody();
    return 0;
}

static DWORD WINAPI RoundsThread(LPVOID failed)
{
    RoundsBody((int*)failed);
    return 0;
}

/* Starts count threads and returns when all have ended. count may not exceed THREADS, the size of
   the array. With arguments given, each thread gets the address of its own element; without, it
   gets null. */
static void RunThreads(LPTHREAD_START_ROUTINE body, int count, int* arguments)
{
    HANDLE threads[THREADS];
    int i;
    for (i = 0; i < count; ++i) {
        threads[i] = CreateThread(NULL, 0, body, arguments ? &arguments[i] : NULL, 0, NULL);
        CHECK(threads[i] != NULL);
    }
    /* Waits for all of them, not just the first. Windows limits one such wait to 64 handles, which
       matters if THREADS is raised. */
    WaitForMultipleObjects((DWORD)count, threads, TRUE, INFINITE);
    for (i = 0; i < count; ++i) {
        /* The end of a thread does not release its handle, so each is closed after the wait. */
        CloseHandle(threads[i]);
    }
}
#else
/* The pthread forms of the two wrappers differ only in signature; the bodies are shared so that
   both platforms test the same thing. */
static void* OtherThread(void* unused)
{
    (void)unused;
    OtherThreadBody();
    return NULL;
}

static void* RoundsThread(void* failed)
{
    RoundsBody((int*)failed);
    return NULL;
}

static void RunThreads(void* (*body)(void*), int count, int* arguments)
{
    pthread_t threads[THREADS];
    int i;
    for (i = 0; i < count; ++i) {
        CHECK(pthread_create(&threads[i], NULL, body, arguments ? &arguments[i] : NULL) == 0);
    }
    for (i = 0; i < count; ++i) {
        /* Joining waits for the thread and releases it, and it makes the results the thread wrote
           visible to main. */
        pthread_join(threads[i], NULL);
    }
}
#endif

static void TestThreads(void)
{
    kovra_tree* tree = NULL;
    int i;
    /* Fails on purpose to leave a message on the main thread before the other one starts. */
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_tree_destroy(NULL));
    RunThreads(OtherThread, 1, NULL);
    CHECK(s_other_message_empty);
    CHECK(s_other_failure_seen);
    /* The main thread has made no library call since its own failure, while the other thread
       failed in a different function. The message must therefore still name the destroy. */
    CHECK(Contains(kovra_last_error(), "kovra_tree_destroy"));
    CHECK_OK(kovra_tree_new(&tree));
    CHECK_OK(kovra_tree_destroy(tree));

    RunThreads(RoundsThread, THREADS, s_round_failures);
    for (i = 0; i < THREADS; ++i) {
        CHECK(s_round_failures[i] == 0);
    }
}

/* A trace records the pick with its reasons; it outlives the component it traced. */
static void TestPickTrace(void)
{
    kovra_registry* registry = NULL;
    kovra_component* component = NULL;
    kovra_rule* rule = NULL;
    kovra_pick_trace* trace = NULL;
    const char* name = NULL;
    int status = -1, picked = -1, count = -1, outcome = -1, could = -1, parameter = -1, at = -1, length = -1;
    int state = -1, kind = -1, value = -1;
    double result = 0.0;
    CHECK_OK(kovra_registry_new(&registry));
    CHECK_OK(kovra_registry_add_component(registry, "PUMP", &component));
    /* The condition is malformed but insertion accepts it; how it behaves is seen only in the
       picks. */
    CHECK_OK(kovra_component_insert_rule(component, "wrong.dwg", "[Size] > != BLANK", NULL, &rule));
    CHECK_OK(kovra_component_insert_rule(component, "default.dwg", "", NULL, &rule));
    CHECK_OK(kovra_pick_trace_new(&trace));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_component_trace_pick(component, "Type=BLANK", 2, trace));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_component_trace_pick(NULL, "Type=BLANK", 0, trace));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_component_trace_pick(component, "Type=BLANK", 0, NULL));
    /* Has to come before the registry is destroyed. The later reads of the trace depend on this
       call alone, as the two refused ones before it recorded nothing. */
    CHECK_OK(kovra_component_trace_pick(component, "Sise=1", 0, trace));
    /* The doubt without a trace: a name no rule asks for, none, and no values at all. */
    CHECK_OK(kovra_component_get_file_checked(component, "Sise=1", &name, &status, &could));
    /* The first rule has no value for Size and is passed over, so the second one is picked. The
       pick counts as matched and is still doubtful, because Sise is a name no rule asks for. */
    CHECK(status == KOVRA_STATUS_MATCHED && could == 1);
    CHECK_TEXT("default.dwg", name);
    CHECK_OK(kovra_component_get_file_checked(component, "Size=1", &name, NULL, &could));
    CHECK(could == 0);
    CHECK_TEXT("wrong.dwg", name); /* "> != BLANK" holds once Size has a value */
    CHECK_OK(kovra_component_get_file_checked(component, NULL, &name, &status, &could));
    CHECK(status == KOVRA_STATUS_NO_VALUES && name == NULL && could == 0);
    /* The doubt and the file are the answers of this call and may not be null, whereas the status
       may be, as a call above shows. */
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_component_get_file_checked(component, "Size=1", &name, NULL, NULL));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_component_get_file_checked(component, "Size=1", NULL, NULL, &could));
    /* The component goes with its registry, so everything read from here on must come from the
       trace's own record. */
    CHECK_OK(kovra_registry_destroy(registry));

    CHECK_OK(kovra_pick_trace_pick(trace, &status, &picked, &name, &could));
    /* Rules are numbered from 0 in a trace too, so 1 is the second rule, the one for default.dwg. */
    CHECK(status == KOVRA_STATUS_MATCHED && picked == 1 && could == 1);
    CHECK_TEXT("default.dwg", name);
    CHECK_OK(kovra_pick_trace_rule_count(trace, &count));
    CHECK(count == 2);
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_pick_trace_rule_count(trace, NULL));
    CHECK_OK(kovra_pick_trace_rule(trace, 0, &outcome, &result, &could));
    CHECK(outcome == KOVRA_RULE_NO_VALUE && result == KOVRA_NO_RESULT && could == 1);
    CHECK_OK(kovra_pick_trace_rule_cause(trace, 0, &parameter, &at, &length));
    /* The cause is a stretch of the condition's text: six characters from position 0 are exactly
       [Size]. */
    CHECK(parameter == 0 && at == 0 && length == 6);
    /* A rule parameter does not hold its value but gives the value's number in the trace, which
       the next call looks up. */
    CHECK_OK(kovra_pick_trace_rule_parameter(trace, 0, 0, &value, NULL, NULL));
    CHECK_OK(kovra_pick_trace_value(trace, value, &name, &state, &kind));
    CHECK_TEXT("Size", name);
    CHECK(state == KOVRA_VALUE_NOT_FOUND && kind == 0);
    CHECK_OK(kovra_pick_trace_assignment(trace, 0, &state, &name, &value, &at, &length));
    /* Position and length now refer to the values text, where Sise=1 is also six characters from
       0. The value is -1 because no rule parameter takes this assignment. */
    CHECK(state == KOVRA_ASSIGNMENT_UNKNOWN && value == -1 && at == 0 && length == 6);
    CHECK_TEXT("Sise", name);
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_pick_trace_rule(trace, 2, NULL, NULL, NULL));
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_pick_trace_rule_parameter(trace, 0, 1, NULL, NULL, NULL));
    /* The -1 that an unknown assignment gives for its value is refused as a number, so a host must
       test for it before looking the value up. */
    CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_pick_trace_value(trace, -1, NULL, NULL, NULL));
    CHECK_OK(kovra_pick_trace_destroy(trace));
    CHECK_CODE(KOVRA_ERROR_HANDLE, kovra_pick_trace_pick(trace, &status, NULL, NULL, NULL));
}

/* Picks through parsed values and the batches give what kovra_component_get_file gives. */
static void TestParsedValues(void)
{
    kovra_registry* registry = NULL;
    kovra_component* valve = NULL;
    kovra_component* pump = NULL;
    kovra_rule* rule = NULL;
    kovra_parsed_values* gate = NULL;
    kovra_parsed_values* none = NULL;
    const char* text = NULL;
    const char* files[3] = {NULL, NULL, NULL};
    int statuses[3] = {-1, -1, -1};
    int status = -1;
    CHECK_OK(kovra_registry_new(&registry));
    CHECK_OK(kovra_registry_add_component(registry, "VALVE", &valve));
    CHECK_OK(kovra_component_insert_rule(valve, "gate.dwg", "[Type] == \"Gate\" && [Size] > 2", NULL, &rule));
    CHECK_OK(kovra_registry_add_component(registry, "PUMP", &pump));
    CHECK_OK(kovra_component_insert_rule(pump, "small.dwg", "[Size] < 3", NULL, &rule));
    CHECK_OK(kovra_parsed_values_new("Type=\"Gate\", Size=4", &gate));
    CHECK_OK(kovra_parsed_values_new(NULL, &none));

    CHECK_OK(kovra_component_pick_file(valve, gate, &text, &status));
    CHECK_TEXT("gate.dwg", text);
    CHECK(status == KOVRA_STATUS_MATCHED);
    CHECK_OK(kovra_component_pick_condition(valve, gate, &text, NULL));
    CHECK_TEXT("[Type] == \"Gate\" && [Size] > 2", text);
    /* Values made from null behave like a null text: the pick succeeds with no file and a status
       of its own. */
    CHECK_OK(kovra_component_pick_file(pump, none, &text, &status));
    CHECK(text == NULL && status == KOVRA_STATUS_NO_VALUES);
    {
        kovra_component* const components[3] = {valve, pump, valve};
        kovra_parsed_values* const values[3] = {gate, none, gate};
        /* One set of values against several components, with the results placed by position. The
           pump gives nothing because its rule wants Size below 3 and the values say 4. A component
           may appear more than once. */
        CHECK_OK(kovra_parsed_values_pick_files(gate, components, 3, files, statuses));
        CHECK_TEXT("gate.dwg", files[0]);
        CHECK(files[1] == NULL && statuses[0] == 0 && statuses[1] == KOVRA_STATUS_NO_MATCH && statuses[2] == 0);
        /* The other direction: one component against several sets of values, here without asking
           for statuses. */
        CHECK_OK(kovra_component_pick_files(valve, values, 3, files, NULL));
        CHECK(files[1] == NULL);
        CHECK_TEXT("gate.dwg", files[2]);
        /* With a count of 0 nothing is written, so the null outs are accepted; with a count of 1 a
           null for the files is refused. */
        CHECK_OK(kovra_component_pick_files(valve, values, 0, NULL, NULL));
        CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_component_pick_files(valve, values, -1, files, NULL));
        CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_component_pick_files(valve, NULL, 1, files, NULL));
        CHECK_CODE(KOVRA_ERROR_ARGUMENT, kovra_parsed_values_pick_files(gate, components, 1, NULL, NULL));
    }
    /* New text: what the values kept of the old one is gone. */
    CHECK_OK(kovra_parsed_values_set_text(gate, "Type=\"Globe\", Size=1"));
    CHECK_OK(kovra_parsed_values_text(gate, &text));
    CHECK_TEXT("Type=\"Globe\", Size=1", text);
    CHECK_OK(kovra_component_pick_file(valve, gate, &text, &status));
    /* Size went from 4 to 1 and Type from Gate to Globe, so both answers turn round: the valve no
       longer matches and the pump does. Anything kept from the first text would show as a stale
       pick. */
    CHECK(text == NULL && status == KOVRA_STATUS_NO_MATCH);
    CHECK_OK(kovra_component_pick_file(pump, gate, &text, &status));
    CHECK_TEXT("small.dwg", text);
    CHECK_OK(kovra_parsed_values_text(none, &text));
    CHECK(text == NULL);
    CHECK_OK(kovra_parsed_values_destroy(gate));
    CHECK_OK(kovra_parsed_values_destroy(none));
    CHECK_OK(kovra_registry_destroy(registry));
}

/* Exits with 0 when every check passed, 1 when any failed and 2 when the folder argument is
   missing, so a caller can tell a wrong start from a failed test. The current directory must be
   writable, because several tests create tables there. */
int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s EXAMPLES_DIR\n", argv[0]);
        return 2;
    }
    examples = argv[1];
    /* The tests hand nothing to one another except the failure count, so each can be run or moved
       by itself. */
    TestVersion();
    TestBadHandles();
    TestBorrowedLifetimes();
    TestTableFiles();
    TestConditions();
    TestRegistry();
    TestTree();
    TestTreeWalk();
    TestOptionalOuts();
    TestValues();
    TestPackedValues();
    TestCheckedPicks();
    TestResultStrings();
    TestPickTrace();
    TestParsedValues();
    TestThreads();
    if (failures) {
        fprintf(stderr, "%d checks failed\n", failures);
        return 1;
    }
    printf("all checks passed\n");
    return 0;
}
