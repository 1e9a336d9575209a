// Every function of the C interface that takes a handle refuses a null, forged, stale
// and wrong-kind one with KOVRA_ERROR_HANDLE and a message naming the function, and
// touches nothing. The table of calls is checked against kovra_c.h, so a function
// added there without a row here fails the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kovra/kovra_c.h"

namespace {

// Runs a table of C interface calls against handles that must be refused, then asks the live
// objects whether they still hold what they were made with. Calls() feeds both tests: one compares
// its function names with those a pattern finds in the header's text, the other makes the calls.
// Live gives valid objects for the remaining arguments and doubles as the source of wrong-kind
// handles; MakeStale gives handles whose objects have ended. The enumerators index both the array
// in Live::Of and the vector from MakeStale, so a new kind goes before kKinds and needs its place
// in Live, MakeLive and DestroyLive.
enum Kind { kFile, kTable, kCondition, kRegistry, kComponent, kRule, kTree, kItem, kValues, kTrace, kParsed, kKinds };

// One live object of each kind, for the other arguments and as wrong-kind handles.
struct Live {
    // The pointers start null, so an object that MakeLive fails to create does not leave an
    // indeterminate value for a later call to receive.
    kovra_table_file* file = nullptr;
    kovra_table* table = nullptr;
    kovra_condition* condition = nullptr;
    kovra_registry* registry = nullptr;
    kovra_component* component = nullptr;
    kovra_rule* rule = nullptr;
    kovra_tree* tree = nullptr;
    kovra_tree_item* item = nullptr;
    kovra_values* values = nullptr;
    kovra_pick_trace* trace = nullptr;
    kovra_parsed_values* parsed = nullptr;
    // A node is a value inside a tree and not a handle, so it has no Kind and no place in Of. The
    // tree rows pass it as their node argument, which keeps that argument valid while the tree or
    // item handle is the bad one.
    kovra_node root = 0;

    // Turns a Kind into the handle of that kind with its type erased, so that loops over the kinds
    // can pass it to any row. A kind of kKinds or above would read past the array.
    void* Of(Kind kind) const
    {
        // The order must be that of Kind, since the kind is the index: kRule is 5 and rule stands
        // at index 5. The compiler does not check this. A swapped pair would hand a row its own
        // kind as a wrong one, and a missing last entry would become null without a message.
        void* const all[kKinds] = {file, table, condition, registry, component, rule, tree, item, values, trace, parsed};
        return all[kind];
    }
};

// Creates the objects in order of dependence: the registry before its component, the component
// before its rule, the tree and the item before the insert that joins them. The checks are EXPECT
// and not ASSERT because ASSERT returns without a value, which a function returning Live cannot
// do; a failed step is therefore recorded and the rest still runs.
Live MakeLive()
{
    Live live;
    EXPECT_EQ(kovra_table_file_new(&live.file), KOVRA_OK);
    EXPECT_EQ(kovra_table_new("T", &live.table), KOVRA_OK);
    EXPECT_EQ(kovra_condition_new("[A] > 1", &live.condition), KOVRA_OK);
    EXPECT_EQ(kovra_registry_new(&live.registry), KOVRA_OK);
    EXPECT_EQ(kovra_registry_add_component(live.registry, "C", &live.component), KOVRA_OK);
    // The condition holds for A=2 and not for A=1. The trace below is made with A=2, while the
    // rows that call kovra_component_trace_pick pass A=1, so the two runs can be told apart at the
    // end of the refusal test.
    EXPECT_EQ(kovra_component_insert_rule(live.component, "a.dwg", "[A] > 1", nullptr, &live.rule), KOVRA_OK);
    EXPECT_EQ(kovra_tree_new(&live.tree), KOVRA_OK);
    EXPECT_EQ(kovra_tree_item_new(KOVRA_NODE_TYPE_FILE, "a", "a.dwg", "A", &live.item), KOVRA_OK);
    // With 0 as the parent the item becomes the root of the empty tree. The item handle stays
    // usable after the insert: later calls read it, and DestroyLive ends it separately from the
    // tree.
    EXPECT_EQ(kovra_tree_insert(live.tree, live.item, 0, KOVRA_TREE_LAST, &live.root), KOVRA_OK);
    EXPECT_EQ(kovra_values_new(&live.values), KOVRA_OK);
    EXPECT_EQ(kovra_pick_trace_new(&live.trace), KOVRA_OK);
    // Needs the component with its rule already in place, because the trace records a pick made
    // among the rules present at this moment.
    EXPECT_EQ(kovra_component_trace_pick(live.component, "A=2", 0, live.trace), KOVRA_OK);
    EXPECT_EQ(kovra_parsed_values_new("A=3", &live.parsed), KOVRA_OK);
    return live;
}

// Ends what MakeLive made and checks every result, so it also serves as a test that the handles
// were still valid. Live is taken as const and its pointers are not reset: after this call they
// must not be used as live handles again.
void DestroyLive(const Live& live)
{
    EXPECT_EQ(kovra_table_file_destroy(live.file), KOVRA_OK);
    EXPECT_EQ(kovra_table_destroy(live.table), KOVRA_OK);
    EXPECT_EQ(kovra_condition_destroy(live.condition), KOVRA_OK);
    EXPECT_EQ(kovra_registry_destroy(live.registry), KOVRA_OK);  // its component and rule with it
    EXPECT_EQ(kovra_tree_destroy(live.tree), KOVRA_OK);
    EXPECT_EQ(kovra_tree_item_destroy(live.item), KOVRA_OK);
    EXPECT_EQ(kovra_values_destroy(live.values), KOVRA_OK);
    EXPECT_EQ(kovra_pick_trace_destroy(live.trace), KOVRA_OK);
    EXPECT_EQ(kovra_parsed_values_destroy(live.parsed), KOVRA_OK);
}

// Handles that named an object of each kind once, now ended.
std::vector<void*> MakeStale()
{
    // A second full set of objects, separate from the caller's, so that ending it leaves the
    // caller's live objects alone. The component and the rule have no destroy call of their own
    // here and go stale through their registry.
    const Live dead = MakeLive();
    std::vector<void*> stale;
    for (int kind = 0; kind < kKinds; ++kind) {
        // Pushed in the order of Kind, so that stale[kind] is a handle that once had exactly that
        // kind. A row then gets a handle that is wrong only because its object has ended, not
        // because of its type.
        stale.push_back(dead.Of(static_cast<Kind>(kind)));
    }
    DestroyLive(dead);
    return stale;
}

// One call with the handle under test h in one argument; the others are live.
struct HandleCall {
    // Must be spelled exactly as in the header: the coverage test compares it with the declared
    // names, and the refusal test searches for it in the error message.
    const char* function;
    // The kind that the argument under test expects. It selects the stale handle for the row and
    // the one live handle that must be left out of the bad ones. A function with several handle
    // arguments has a row for each of them, under the same name, as kovra_tree_insert has for
    // kTree and kItem. The coverage test compares names only, so the row for a further argument
    // has to be added by hand.
    Kind kind;
    // Receives the live objects as a parameter instead of capturing them. The table can thus be
    // built before any object exists and serve both tests.
    std::function<kovra_result(const Live&, void* h)> call;
};

// These casts give the untyped handle the parameter type a function declares, and change nothing
// else about it. A table handle passed through TF still names a table, which is how a wrong-kind
// handle gets past the compiler and reaches the function's own check.
#define TF(h) static_cast<kovra_table_file*>(h)
#define TB(h) static_cast<kovra_table*>(h)
#define CD(h) static_cast<kovra_condition*>(h)
#define RG(h) static_cast<kovra_registry*>(h)
#define CP(h) static_cast<kovra_component*>(h)
#define RL(h) static_cast<kovra_rule*>(h)
#define TR(h) static_cast<kovra_tree*>(h)
#define IT(h) static_cast<kovra_tree_item*>(h)
#define VL(h) static_cast<kovra_values*>(h)
#define PT(h) static_cast<kovra_pick_trace*>(h)
#define PV(h) static_cast<kovra_parsed_values*>(h)

// Targets for the output arguments of the rows. They are at namespace scope so that lambdas
// without captures can take their addresses, and one variable may stand for several outputs of the
// same call, since the tests do not read these values. They give the calls non-null outputs, which
// leaves the handle as the argument to be refused.
int i_;
const char* t_;
char* b_;
double d_;
uint32_t u_;
int32_t s_;
kovra_node n_;
kovra_table* table_;
kovra_component* component_;
kovra_rule* rule_;
kovra_condition* condition_;
kovra_tree_item* item_;

const std::vector<HandleCall>& Calls()
{
    // Built once, on the first call, and shared from then on. Each row keeps its other handles
    // live, so the expected error can only be owed to h. Rows for packed values give a length of 5
    // for "A\0n1": the bytes A, NUL, n and 1, and the NUL that ends the literal. The count must be
    // passed because a search for the end of the string would stop after A.
    static const std::vector<HandleCall> calls = {
        {"kovra_table_file_destroy", kFile, [](const Live&, void* h) { return kovra_table_file_destroy(TF(h)); }},
        {"kovra_table_file_open", kFile, [](const Live&, void* h) { return kovra_table_file_open(TF(h), "x.tbl", 0, 1); }},
        {"kovra_table_file_create", kFile, [](const Live&, void* h) { return kovra_table_file_create(TF(h), "x.tbl"); }},
        {"kovra_table_file_save", kFile, [](const Live&, void* h) { return kovra_table_file_save(TF(h)); }},
        {"kovra_table_file_close", kFile, [](const Live&, void* h) { return kovra_table_file_close(TF(h), 1); }},
        {"kovra_table_file_state", kFile, [](const Live&, void* h) { return kovra_table_file_state(TF(h), &i_, &i_, &i_); }},
        {"kovra_table_file_table_count", kFile, [](const Live&, void* h) { return kovra_table_file_table_count(TF(h), &i_); }},
        {"kovra_table_file_table_at", kFile, [](const Live&, void* h) { return kovra_table_file_table_at(TF(h), 0, &table_); }},
        {"kovra_table_file_find_table", kFile, [](const Live&, void* h) { return kovra_table_file_find_table(TF(h), "T", &table_); }},
        {"kovra_table_file_add_table", kFile, [](const Live&, void* h) { return kovra_table_file_add_table(TF(h), "N", 0, &table_); }},
        {"kovra_table_file_adopt_table", kFile, [](const Live& l, void* h) { return kovra_table_file_adopt_table(TF(h), l.table, 0); }},
        {"kovra_table_file_adopt_table", kTable, [](const Live& l, void* h) { return kovra_table_file_adopt_table(l.file, TB(h), 0); }},
        {"kovra_table_file_remove_table", kFile, [](const Live&, void* h) { return kovra_table_file_remove_table(TF(h), "T", &table_); }},
        {"kovra_table_file_delete_table", kFile, [](const Live&, void* h) { return kovra_table_file_delete_table(TF(h), "T"); }},
        {"kovra_table_destroy", kTable, [](const Live&, void* h) { return kovra_table_destroy(TB(h)); }},
        {"kovra_table_name", kTable, [](const Live&, void* h) { return kovra_table_name(TB(h), &t_); }},
        {"kovra_table_set_name", kTable, [](const Live&, void* h) { return kovra_table_set_name(TB(h), "N"); }},
        {"kovra_table_row_count", kTable, [](const Live&, void* h) { return kovra_table_row_count(TB(h), &i_); }},
        {"kovra_table_col_count", kTable, [](const Live&, void* h) { return kovra_table_col_count(TB(h), &i_); }},
        {"kovra_table_field", kTable, [](const Live&, void* h) { return kovra_table_field(TB(h), 1, 1, &t_); }},
        {"kovra_table_set_field", kTable, [](const Live&, void* h) { return kovra_table_set_field(TB(h), 1, 1, "x"); }},
        {"kovra_table_add_row", kTable, [](const Live&, void* h) { return kovra_table_add_row(TB(h), "x"); }},
        {"kovra_table_add_rows", kTable, [](const Live&, void* h) { return kovra_table_add_rows(TB(h), 1); }},
        {"kovra_table_delete_row", kTable, [](const Live&, void* h) { return kovra_table_delete_row(TB(h), 1); }},
        {"kovra_table_clear", kTable, [](const Live&, void* h) { return kovra_table_clear(TB(h)); }},
        {"kovra_table_row_text", kTable, [](const Live&, void* h) { return kovra_table_row_text(TB(h), 1, &b_); }},
        {"kovra_table_sort", kTable, [](const Live&, void* h) { return kovra_table_sort(TB(h), KOVRA_SORT_TEXT, 1); }},
        {"kovra_condition_destroy", kCondition, [](const Live&, void* h) { return kovra_condition_destroy(CD(h)); }},
        {"kovra_condition_set_text", kCondition, [](const Live&, void* h) { return kovra_condition_set_text(CD(h), "[B]"); }},
        {"kovra_condition_text", kCondition, [](const Live&, void* h) { return kovra_condition_text(CD(h), &t_); }},
        {"kovra_condition_parameter_count", kCondition, [](const Live&, void* h) { return kovra_condition_parameter_count(CD(h), &i_); }},
        {"kovra_condition_parameter", kCondition, [](const Live&, void* h) { return kovra_condition_parameter(CD(h), 0, &t_); }},
        {"kovra_condition_result", kCondition, [](const Live&, void* h) { return kovra_condition_result(CD(h), "A=2", &d_); }},
        {"kovra_condition_test_text", kCondition, [](const Live&, void* h) { return kovra_condition_test_text(CD(h), &t_); }},
        {"kovra_registry_destroy", kRegistry, [](const Live&, void* h) { return kovra_registry_destroy(RG(h)); }},
        {"kovra_registry_open", kRegistry, [](const Live&, void* h) { return kovra_registry_open(RG(h), "x.tbl"); }},
        {"kovra_registry_save", kRegistry, [](const Live&, void* h) { return kovra_registry_save(RG(h), "x.tbl"); }},
        {"kovra_registry_path", kRegistry, [](const Live&, void* h) { return kovra_registry_path(RG(h), &t_); }},
        {"kovra_registry_component_count", kRegistry, [](const Live&, void* h) { return kovra_registry_component_count(RG(h), &i_); }},
        {"kovra_registry_component_at", kRegistry, [](const Live&, void* h) { return kovra_registry_component_at(RG(h), 0, &component_); }},
        {"kovra_registry_find_component", kRegistry, [](const Live&, void* h) { return kovra_registry_find_component(RG(h), "C", &component_); }},
        {"kovra_registry_add_component", kRegistry, [](const Live&, void* h) { return kovra_registry_add_component(RG(h), "D", &component_); }},
        {"kovra_registry_delete_component", kRegistry, [](const Live&, void* h) { return kovra_registry_delete_component(RG(h), "C"); }},
        {"kovra_component_name", kComponent, [](const Live&, void* h) { return kovra_component_name(CP(h), &t_); }},
        {"kovra_component_set_name", kComponent, [](const Live&, void* h) { return kovra_component_set_name(CP(h), "D"); }},
        {"kovra_component_rule_count", kComponent, [](const Live&, void* h) { return kovra_component_rule_count(CP(h), &i_); }},
        {"kovra_component_rule_at", kComponent, [](const Live&, void* h) { return kovra_component_rule_at(CP(h), 0, &rule_); }},
        {"kovra_component_insert_rule", kComponent, [](const Live&, void* h) { return kovra_component_insert_rule(CP(h), "b.dwg", "", nullptr, &rule_); }},
        {"kovra_component_delete_rule", kComponent, [](const Live& l, void* h) { return kovra_component_delete_rule(CP(h), l.rule); }},
        {"kovra_component_delete_rule", kRule, [](const Live& l, void* h) { return kovra_component_delete_rule(l.component, RL(h)); }},
        {"kovra_component_delete_matching_rule", kComponent, [](const Live&, void* h) { return kovra_component_delete_matching_rule(CP(h), "A=2"); }},
        {"kovra_component_delete_all_rules", kComponent, [](const Live&, void* h) { return kovra_component_delete_all_rules(CP(h)); }},
        {"kovra_component_find_rule", kComponent, [](const Live&, void* h) { return kovra_component_find_rule(CP(h), "[A] > 1", &rule_); }},
        {"kovra_component_matching_rule", kComponent, [](const Live&, void* h) { return kovra_component_matching_rule(CP(h), "A=2", &rule_); }},
        {"kovra_component_get_file", kComponent, [](const Live&, void* h) { return kovra_component_get_file(CP(h), "A=2", &t_, &i_); }},
        {"kovra_component_get_condition", kComponent, [](const Live&, void* h) { return kovra_component_get_condition(CP(h), "A=2", &t_, &i_); }},
        {"kovra_component_parameter_count", kComponent, [](const Live&, void* h) { return kovra_component_parameter_count(CP(h), &i_); }},
        {"kovra_component_parameter", kComponent, [](const Live&, void* h) { return kovra_component_parameter(CP(h), 0, &t_); }},
        {"kovra_component_is_parameter", kComponent, [](const Live&, void* h) { return kovra_component_is_parameter(CP(h), "A", &i_); }},
        {"kovra_rule_file", kRule, [](const Live&, void* h) { return kovra_rule_file(RL(h), &t_); }},
        {"kovra_rule_set_file", kRule, [](const Live&, void* h) { return kovra_rule_set_file(RL(h), "b.dwg"); }},
        {"kovra_rule_condition", kRule, [](const Live&, void* h) { return kovra_rule_condition(RL(h), &condition_); }},
        {"kovra_rule_set_condition", kRule, [](const Live&, void* h) { return kovra_rule_set_condition(RL(h), "[B]"); }},
        {"kovra_rule_data", kRule, [](const Live&, void* h) { return kovra_rule_data(RL(h), &i_); }},
        {"kovra_rule_set_data", kRule, [](const Live&, void* h) { return kovra_rule_set_data(RL(h), 1); }},
        {"kovra_tree_item_destroy", kItem, [](const Live&, void* h) { return kovra_tree_item_destroy(IT(h)); }},
        {"kovra_tree_item_type", kItem, [](const Live&, void* h) { return kovra_tree_item_type(IT(h), &s_); }},
        {"kovra_tree_item_set_type", kItem, [](const Live&, void* h) { return kovra_tree_item_set_type(IT(h), 1); }},
        {"kovra_tree_item_display_name", kItem, [](const Live&, void* h) { return kovra_tree_item_display_name(IT(h), &t_); }},
        {"kovra_tree_item_set_display_name", kItem, [](const Live&, void* h) { return kovra_tree_item_set_display_name(IT(h), "b"); }},
        {"kovra_tree_item_key", kItem, [](const Live&, void* h) { return kovra_tree_item_key(IT(h), &t_); }},
        {"kovra_tree_item_set_key", kItem, [](const Live&, void* h) { return kovra_tree_item_set_key(IT(h), "b"); }},
        {"kovra_tree_item_equip_code", kItem, [](const Live&, void* h) { return kovra_tree_item_equip_code(IT(h), &t_); }},
        {"kovra_tree_item_set_equip_code", kItem, [](const Live&, void* h) { return kovra_tree_item_set_equip_code(IT(h), "b"); }},
        {"kovra_tree_item_data", kItem, [](const Live&, void* h) { return kovra_tree_item_data(IT(h), &u_); }},
        {"kovra_tree_item_set_data", kItem, [](const Live&, void* h) { return kovra_tree_item_set_data(IT(h), 1); }},
        {"kovra_tree_destroy", kTree, [](const Live&, void* h) { return kovra_tree_destroy(TR(h)); }},
        {"kovra_tree_open", kTree, [](const Live&, void* h) { return kovra_tree_open(TR(h), "x.tbl"); }},
        {"kovra_tree_save", kTree, [](const Live&, void* h) { return kovra_tree_save(TR(h), "x.tbl"); }},
        {"kovra_tree_root", kTree, [](const Live&, void* h) { return kovra_tree_root(TR(h), &n_); }},
        {"kovra_tree_parent", kTree, [](const Live& l, void* h) { return kovra_tree_parent(TR(h), l.root, &n_); }},
        {"kovra_tree_first_child", kTree, [](const Live& l, void* h) { return kovra_tree_first_child(TR(h), l.root, &n_); }},
        {"kovra_tree_last_child", kTree, [](const Live& l, void* h) { return kovra_tree_last_child(TR(h), l.root, &n_); }},
        {"kovra_tree_next_sibling", kTree, [](const Live& l, void* h) { return kovra_tree_next_sibling(TR(h), l.root, &n_); }},
        {"kovra_tree_prev_sibling", kTree, [](const Live& l, void* h) { return kovra_tree_prev_sibling(TR(h), l.root, &n_); }},
        {"kovra_tree_walk", kTree, [](const Live& l, void* h) { return kovra_tree_walk(TR(h), l.root, &n_, &i_); }},
        {"kovra_tree_node", kTree, [](const Live& l, void* h) { return kovra_tree_node(TR(h), l.root, &s_, &t_, &t_, &t_); }},
        {"kovra_tree_node_data", kTree, [](const Live& l, void* h) { return kovra_tree_node_data(TR(h), l.root, &u_); }},
        {"kovra_tree_copy_item", kTree, [](const Live& l, void* h) { return kovra_tree_copy_item(TR(h), l.root, &item_); }},
        {"kovra_tree_get_item", kTree, [](const Live& l, void* h) { return kovra_tree_get_item(TR(h), l.root, &item_); }},
        {"kovra_tree_set_item", kTree, [](const Live& l, void* h) { return kovra_tree_set_item(TR(h), l.root, l.item); }},
        {"kovra_tree_set_item", kItem, [](const Live& l, void* h) { return kovra_tree_set_item(l.tree, l.root, IT(h)); }},
        {"kovra_tree_insert", kTree, [](const Live& l, void* h) { return kovra_tree_insert(TR(h), l.item, 0, KOVRA_TREE_LAST, &n_); }},
        {"kovra_tree_insert", kItem, [](const Live& l, void* h) { return kovra_tree_insert(l.tree, IT(h), 0, KOVRA_TREE_LAST, &n_); }},
        {"kovra_tree_delete", kTree, [](const Live& l, void* h) { return kovra_tree_delete(TR(h), l.root); }},
        {"kovra_tree_clear", kTree, [](const Live&, void* h) { return kovra_tree_clear(TR(h)); }},
        {"kovra_values_destroy", kValues, [](const Live&, void* h) { return kovra_values_destroy(VL(h)); }},
        {"kovra_values_set_number", kValues, [](const Live&, void* h) { return kovra_values_set_number(VL(h), "A", 1.0); }},
        {"kovra_values_set_string", kValues, [](const Live&, void* h) { return kovra_values_set_string(VL(h), "A", "x"); }},
        {"kovra_values_clear", kValues, [](const Live&, void* h) { return kovra_values_clear(VL(h)); }},
        {"kovra_values_text", kValues, [](const Live&, void* h) { return kovra_values_text(VL(h), &t_); }},
        {"kovra_values_set_packed", kValues,
         [](const Live&, void* h) { return kovra_values_set_packed(VL(h), "A\0n1", 5, 1); }},
        {"kovra_component_pick_packed", kComponent,
         [](const Live& l, void* h) { return kovra_component_pick_packed(CP(h), l.values, "A\0n1", 5, 1, &t_, &i_, &i_); }},
        {"kovra_component_pick_packed", kValues,
         [](const Live& l, void* h) { return kovra_component_pick_packed(l.component, VL(h), "A\0n1", 5, 1, &t_, &i_, &i_); }},
        {"kovra_pick_trace_destroy", kTrace, [](const Live&, void* h) { return kovra_pick_trace_destroy(PT(h)); }},
        {"kovra_component_trace_pick", kComponent,
         [](const Live& l, void* h) { return kovra_component_trace_pick(CP(h), "A=1", 0, l.trace); }},
        {"kovra_component_trace_pick", kTrace,
         [](const Live& l, void* h) { return kovra_component_trace_pick(l.component, "A=1", 0, PT(h)); }},
        {"kovra_component_get_file_checked", kComponent,
         [](const Live&, void* h) { return kovra_component_get_file_checked(CP(h), "A=1", &t_, &i_, &i_); }},
        {"kovra_pick_trace_pick", kTrace,
         [](const Live&, void* h) { return kovra_pick_trace_pick(PT(h), &i_, &i_, &t_, &i_); }},
        {"kovra_pick_trace_rule_count", kTrace, [](const Live&, void* h) { return kovra_pick_trace_rule_count(PT(h), &i_); }},
        {"kovra_pick_trace_rule", kTrace,
         [](const Live&, void* h) { return kovra_pick_trace_rule(PT(h), 0, &i_, &d_, &i_); }},
        {"kovra_pick_trace_rule_cause", kTrace,
         [](const Live&, void* h) { return kovra_pick_trace_rule_cause(PT(h), 0, &i_, &i_, &i_); }},
        {"kovra_pick_trace_rule_parameter_count", kTrace,
         [](const Live&, void* h) { return kovra_pick_trace_rule_parameter_count(PT(h), 0, &i_); }},
        {"kovra_pick_trace_rule_parameter", kTrace,
         [](const Live&, void* h) { return kovra_pick_trace_rule_parameter(PT(h), 0, 0, &i_, &i_, &i_); }},
        {"kovra_pick_trace_value_count", kTrace,
         [](const Live&, void* h) { return kovra_pick_trace_value_count(PT(h), &i_); }},
        {"kovra_pick_trace_value", kTrace,
         [](const Live&, void* h) { return kovra_pick_trace_value(PT(h), 0, &t_, &i_, &i_); }},
        {"kovra_pick_trace_value_content", kTrace,
         [](const Live&, void* h) { return kovra_pick_trace_value_content(PT(h), 0, &d_, &t_); }},
        {"kovra_pick_trace_value_place", kTrace,
         [](const Live&, void* h) { return kovra_pick_trace_value_place(PT(h), 0, &i_, &i_, &i_, &i_); }},
        {"kovra_pick_trace_assignment_count", kTrace,
         [](const Live&, void* h) { return kovra_pick_trace_assignment_count(PT(h), &i_); }},
        {"kovra_pick_trace_assignment", kTrace,
         [](const Live&, void* h) { return kovra_pick_trace_assignment(PT(h), 0, &i_, &t_, &i_, &i_, &i_); }},
        {"kovra_parsed_values_destroy", kParsed, [](const Live&, void* h) { return kovra_parsed_values_destroy(PV(h)); }},
        {"kovra_parsed_values_set_text", kParsed,
         [](const Live&, void* h) { return kovra_parsed_values_set_text(PV(h), "A=4"); }},
        {"kovra_parsed_values_text", kParsed, [](const Live&, void* h) { return kovra_parsed_values_text(PV(h), &t_); }},
        {"kovra_component_pick_file", kComponent,
         [](const Live& l, void* h) { return kovra_component_pick_file(CP(h), l.parsed, &t_, &i_); }},
        {"kovra_component_pick_file_checked", kComponent,
         [](const Live& l, void* h) { return kovra_component_pick_file_checked(CP(h), l.parsed, &t_, &i_, &i_); }},
        {"kovra_component_pick_file_checked", kParsed,
         [](const Live& l, void* h) { return kovra_component_pick_file_checked(l.component, PV(h), &t_, &i_, &i_); }},
        {"kovra_component_pick_file", kParsed,
         [](const Live& l, void* h) { return kovra_component_pick_file(l.component, PV(h), &t_, &i_); }},
        {"kovra_component_pick_condition", kComponent,
         [](const Live& l, void* h) { return kovra_component_pick_condition(CP(h), l.parsed, &t_, &i_); }},
        {"kovra_component_pick_condition", kParsed,
         [](const Live& l, void* h) { return kovra_component_pick_condition(l.component, PV(h), &t_, &i_); }},
        {"kovra_component_pick_files", kComponent,
         [](const Live& l, void* h) {
             // One live entry, so the component is the only bad handle. With a count of 1, the
             // single variable t_ is room enough for the file output.
             kovra_parsed_values* const values[] = {l.parsed};
             return kovra_component_pick_files(CP(h), values, 1, &t_, &i_);
         }},
        {"kovra_component_pick_files", kParsed,
         [](const Live& l, void* h) {
             // The handle under test stands second, behind a live one. A function that looked only
             // at the first entry of the array would not refuse this call.
             kovra_parsed_values* const values[] = {l.parsed, PV(h)};
             // Two entries to match the count of 2; t_ has room for one only.
             const char* files[2];
             return kovra_component_pick_files(l.component, values, 2, files, nullptr);
         }},
        {"kovra_parsed_values_pick_files", kParsed,
         [](const Live& l, void* h) {
             // The reverse arrangement of kovra_component_pick_files: here one set of parsed
             // values meets an array of components, and the set of values is the handle under
             // test.
             kovra_component* const components[] = {l.component};
             return kovra_parsed_values_pick_files(PV(h), components, 1, &t_, &i_);
         }},
        {"kovra_parsed_values_pick_files", kComponent,
         [](const Live& l, void* h) {
             // Again the bad handle comes after a live one, so the check has to reach the second
             // entry of the array.
             kovra_component* const components[] = {l.component, CP(h)};
             const char* files[2];
             return kovra_parsed_values_pick_files(l.parsed, components, 2, files, nullptr);
         }},
    };
    return calls;
}

// The functions of kovra_c.h that take a handle (a pointer to one of its opaque types).
std::set<std::string> DeclaredWithHandles()
{
    // The header is read as text while the test runs, so KOVRA_C_HEADER has to name a file that
    // can be opened then. If it cannot, the text stays empty and so does the returned set, which
    // the size check in the coverage test turns into a failure.
    std::ifstream header(KOVRA_C_HEADER);
    std::stringstream text;
    text << header.rdbuf();
    const std::string all = text.str();
    // Group 1 is the function's name and group 2 its parameter list. The list may run over several
    // lines, because [^)] also matches a line end. It stops at the first closing parenthesis,
    // which must be followed by a semicolon, so a declaration whose parameters contain parentheses
    // of their own does not match.
    const std::regex declaration(R"(KOVRA_CALL (kovra_\w+)\(([^)]*)\);)");
    // Wants one star followed by a word. "kovra_table* t" matches, while "kovra_table** t" does
    // not, because a second star follows the first; a function that merely returns a new handle
    // through an output is thus not counted. "kovra_table* const* t" matches through the word
    // const, so arrays of handles written that way do count. The lookahead leaves out kovra_node
    // and kovra_result, and its \b limits this to those exact names.
    const std::regex handle(R"(kovra_(?!node\b|result\b)\w+\s*\*\s*\w+)");
    std::set<std::string> found;
    // The iterator refers to the text and to the pattern without copying them, so both must be
    // named objects that outlive the loop.
    for (auto it = std::sregex_iterator(all.begin(), all.end(), declaration); it != std::sregex_iterator(); ++it) {
        const std::string parameters = (*it)[2];
        if (std::regex_search(parameters, handle)) {
            // A set, so the result is sorted and free of duplicates, in the same form as the names
            // the coverage test gathers from the table.
            found.insert((*it)[1]);
        }
    }
    return found;
}

TEST(CapiHandles, TheTableCoversEveryFunctionThatTakesAHandle)
{
    std::set<std::string> tabled;
    for (const HandleCall& call : Calls()) {
        // Rows that share a function, one for each of its handle arguments, fall together into one
        // name here.
        tabled.insert(call.function);
    }
    const std::set<std::string> declared = DeclaredWithHandles();
    // ASSERT ends the test at this point. After a failed scan the loops below would otherwise
    // report nearly every row as undeclared and bury the real cause.
    ASSERT_GT(declared.size(), 90u);  // the pattern still finds the declarations
    for (const std::string& function : declared) {
        EXPECT_TRUE(tabled.count(function)) << function << " takes a handle but has no row in the table";
    }
    // The other direction catches a row whose name is misspelled, or whose function was renamed in
    // the header or no longer takes a handle there.
    for (const std::string& function : tabled) {
        EXPECT_TRUE(declared.count(function)) << function << " is not declared in kovra_c.h";
    }
}

TEST(CapiHandles, EveryFunctionRefusesBadHandles)
{
    // Made before the stale set. No object is created on purpose after MakeStale has ended its
    // own, so a stale handle cannot come to name one of the live objects, even if handle values
    // are used again.
    const Live live = MakeLive();
    const std::vector<void*> stale = MakeStale();
    int local = 0;
    for (const HandleCall& call : Calls()) {
        // Built anew for each row, because the stale handle and the left-out live one depend on
        // the row's kind. Five entries here and ten live handles of other kinds make 15 calls a
        // row. The values cover different ways to be wrong: no address, numbers that name no
        // object of this test, readable memory that is not a handle, and a handle past its end.
        std::vector<std::pair<std::string, void*>> bad = {
            {"null", nullptr},
            {"the value 1", reinterpret_cast<void*>(std::uintptr_t{1})},
            {"a made-up number", reinterpret_cast<void*>(std::uintptr_t{0x7fff1234})},
            {"a pointer to the caller's memory", &local},
            {"a stale handle", stale[call.kind]},
        };
        for (int kind = 0; kind < kKinds; ++kind) {
            // The live handle of the row's own kind would be accepted, and the call would then
            // really run; a destroy row would end an object that later rows still need.
            if (kind != call.kind) {
                bad.emplace_back("a live handle of kind " + std::to_string(kind), live.Of(static_cast<Kind>(kind)));
            }
        }
        for (const auto& [what, handle] : bad) {
            // The message is read directly after the call, before another call into the library
            // can replace it. EXPECT lets the remaining handles and rows run after a failure, and
            // the two texts streamed in say which pair failed.
            EXPECT_EQ(call.call(live, handle), KOVRA_ERROR_HANDLE) << call.function << " with " << what;
            EXPECT_NE(std::string(kovra_last_error()).find(call.function), std::string::npos)
                << call.function << ": " << kovra_last_error();
        }
    }
    // Nothing was touched: the live objects are all there and unchanged.
    int count = 0;
    // Rows that add component "D" or delete "C" have run by now, each with a bad registry. A count
    // of 1 shows that none of them reached this registry.
    EXPECT_EQ(kovra_registry_component_count(live.registry, &count), KOVRA_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(kovra_component_rule_count(live.component, &count), KOVRA_OK);
    EXPECT_EQ(count, 1);
    // The table also went as a valid argument into kovra_table_file_adopt_table with bad files.
    // That it still answers, without rows, shows it was neither taken over nor filled.
    EXPECT_EQ(kovra_table_row_count(live.table, &count), KOVRA_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(kovra_table_file_table_count(live.file, &count), KOVRA_OK);
    EXPECT_EQ(count, 0);
    kovra_node root = 0;
    EXPECT_EQ(kovra_tree_root(live.tree, &root), KOVRA_OK);
    // The tree has been the valid partner of bad items in set and insert rows, and a wrong-kind
    // handle in rows of other kinds. Its root must still be the node made in MakeLive.
    EXPECT_EQ(root, live.root);
    const char* text = nullptr;
    EXPECT_EQ(kovra_condition_text(live.condition, &text), KOVRA_OK);
    EXPECT_STREQ(text, "[A] > 1");
    EXPECT_EQ(kovra_values_text(live.values, &text), KOVRA_OK);
    // MakeLive puts nothing into the values, so they must still be empty. The
    // kovra_component_pick_packed row with a bad component passes them along with packed content,
    // which must not be stored before the component has been checked.
    EXPECT_STREQ(text, "");
    EXPECT_EQ(kovra_tree_item_key(live.item, &text), KOVRA_OK);
    EXPECT_STREQ(text, "a.dwg");
    // Starts at -1 so that the 0 expected below must have been written by the call. The outputs
    // this check does not need are passed as null.
    int picked = -1;
    EXPECT_EQ(kovra_pick_trace_pick(live.trace, nullptr, &picked, nullptr, nullptr), KOVRA_OK);
    EXPECT_EQ(picked, 0);  // the trace made with A=2
    EXPECT_EQ(kovra_parsed_values_text(live.parsed, &text), KOVRA_OK);
    // Still the text from MakeLive; the row for kovra_parsed_values_set_text would have made it
    // A=4.
    EXPECT_STREQ(text, "A=3");
    // The last check as well as the cleanup: if a row had ended one of these objects through a
    // wrong-kind handle, its destroy call here would not return KOVRA_OK.
    DestroyLive(live);
}

}  // namespace
