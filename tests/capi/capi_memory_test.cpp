// Out of memory through the C interface: a host's session of calls is repeated with
// the n-th allocation and every later one failing, for every n until the session runs
// through. Every call must give KOVRA_OK or KOVRA_ERROR_MEMORY (opening and saving may
// give KOVRA_ERROR_FILE), never an exception or another code; what a failed call leaves
// behind stays usable; and with memory to spare every call works.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <stdexcept>

#include "capi/calls.h"
#include "kovra/kovra_c.h"

namespace {

// Replaces the global allocation operators with counting ones and uses them to starve calls of the
// C interface of memory at a chosen point. Both memory tests loop over a growing n: they arm this
// counter with n, run the calls, and set it back to -1 before checking or cleaning up, since
// GoogleTest and the test's own strings draw on the same operators. One test runs a whole session
// through CALL and judges the codes; the other runs one setter at a time on fresh objects and
// reads back what was stored. A last test throws straight through the frame that turns exceptions
// into codes.
long g_allocationsLeft = -1;  // -1: no failure armed

void* Allocate(std::size_t size)
{
    // Zero is never counted down further, so once reached it fails every later request too. Armed
    // with 2, two allocations succeed and the third and all after it throw.
    if (g_allocationsLeft == 0) {
        throw std::bad_alloc();
    }
    if (g_allocationsLeft > 0) {
        --g_allocationsLeft;
    }
    // malloc(0) may return null, which would look like exhausted memory here, while operator new
    // owes its caller a non-null pointer even for size 0.
    void* memory = std::malloc(size ? size : 1);
    if (!memory) {
        throw std::bad_alloc();
    }
    return memory;
}

}  // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

// The standard library asks for some buffers without exceptions (std::stable_sort).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The function is noexcept, so a bad_alloc leaving it would end the program. The armed failure
    // reaches such callers as a null pointer instead.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* memory) noexcept
{
    // Every replaced form of new takes its memory from malloc, so every form of delete has to hand
    // it to free; the sized forms can ignore the size.
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

// Records each result; the calls that need a handle a failed call did not make are skipped.
class Session {
public:
    // The call itself has already run, with the counter armed, by the time this body starts,
    // because it is evaluated as the argument. Only the recording below runs unarmed.
    bool Ok(kovra_result result, const char* call)
    {
        const long left = g_allocationsLeft;
        g_allocationsLeft = -1;  // the bookkeeping needs memory of its own
        // Opening and saving report any failure, running out of memory included, as a file failure.
        const std::string text = call;
        // Recognises file calls by the source text that CALL passes in:
        // "kovra_registry_open(h.registry, ..." contains "_open(", so KOVRA_ERROR_FILE is
        // tolerated there, but not for kovra_registry_new.
        const bool fileCall = text.find("_open(") != std::string::npos || text.find("_save(") != std::string::npos ||
                              text.find("_create(") != std::string::npos || text.find("_close(") != std::string::npos;
        if (result != KOVRA_OK && result != KOVRA_ERROR_MEMORY && !(fileCall && result == KOVRA_ERROR_FILE)) {
            unexpected.push_back(text + " gave " + std::to_string(result) + ": " + kovra_last_error());
        }
        // Counts tolerated failures as well, so that the pass with memory to spare can demand
        // exactly 0.
        if (result != KOVRA_OK) {
            ++failures;
        }
        // Puts back the count found on entry, so the strings built here use up none of the
        // session's allocations and an exhausted counter stays at 0.
        g_allocationsLeft = left;
        return result == KOVRA_OK;
    }

    std::vector<std::string> unexpected;
    int failures = 0;
};

// Passes both the result and the spelling of the call; the spelling is what Ok searches and what a
// failure message shows.
#define CALL(session, call) (session).Ok((call), #call)

// The calls of a host's session; the handles it made are handed back for cleaning up.
struct Handles {
    // A handle that is still null was never made, and the test skips it when cleaning up. That
    // relies on a failed maker leaving its output null.
    kovra_registry* registry = nullptr;
    kovra_table_file* file = nullptr;
    kovra_tree* tree = nullptr;
    kovra_tree_item* item = nullptr;
    kovra_pick_trace* trace = nullptr;
    kovra_parsed_values* values = nullptr;
    kovra_values* builder = nullptr;
};

// Two names, then their values in the same order, each value led by one letter: n before 5 and s
// before Axial, matching the unquoted 5 and the quoted text in kPackedText. The pieces take 7 + 5
// + 3 + 7 = 22 bytes, which is what sizeof passes on. A digit straight after \0 would be read as
// part of the escape.
constexpr char kPacked[] = "Blades\0Type\0n5\0sAxial";  // its last NUL is the literal's own
constexpr const char* kPackedText = "Blades=5, Type=\"Axial\"";

void RunSession(Session& s, Handles& h, const std::string& defaults)
{
    // Component, rule, condition and table are reached through the registry or the table file, so
    // they stay local and are not handed back for destruction.
    kovra_component* component = nullptr;
    kovra_rule* rule = nullptr;
    kovra_condition* condition = nullptr;
    kovra_table* table = nullptr;
    const char* text = nullptr;
    char* row = nullptr;
    double result = 0.0;
    int status = 0;
    kovra_node node = 0;
    kovra_node root = 0;

    // Only calls that deliver something needed further on guard a block. The others, such as
    // opening the defaults, may fail without cutting the session short, so later calls also meet
    // objects left behind by a failure.
    if (CALL(s, kovra_registry_new(&h.registry))) {
        CALL(s, kovra_registry_open(h.registry, defaults.c_str()));
        if (CALL(s, kovra_registry_add_component(h.registry, "FAN", &component))) {
            if (CALL(s, kovra_component_insert_rule(component, "fan.dwg", "[Blades] > 4 && [Type] == \"Axial\"",
                                                    nullptr, &rule)) &&
                CALL(s, kovra_rule_condition(rule, &condition))) {
                CALL(s, kovra_condition_result(condition, "Blades=5, Type=\"Axial\"", &result));
                CALL(s, kovra_condition_test_text(condition, &text));
            }
            CALL(s, kovra_component_get_file(component, "Blades=5, Type=\"Axial\"", &text, &status));
            if (CALL(s, kovra_pick_trace_new(&h.trace))) {
                // Tpye matches no parameter of the rule inserted above, yet the trace must still
                // give KOVRA_OK on the pass with memory to spare, where no failure is allowed.
                CALL(s, kovra_component_trace_pick(component, "Blades=5, Tpye=\"Axial\"", KOVRA_TRACE_ALL_RULES, h.trace));
            }
            if (CALL(s, kovra_parsed_values_new("Blades=5, Type=\"Axial\"", &h.values))) {
                // The same component twice is enough to exercise a pick over several; the count of
                // 2 has to match the length of both arrays.
                kovra_component* const components[] = {component, component};
                const char* files[2] = {};
                CALL(s, kovra_parsed_values_pick_files(h.values, components, 2, files, nullptr));
                CALL(s, kovra_component_pick_file(component, h.values, &text, &status));
                CALL(s, kovra_component_pick_file_checked(component, h.values, &text, &status, &status));
            }
            if (CALL(s, kovra_values_new(&h.builder))) {
                CALL(s, kovra_component_pick_packed(component, h.builder, kPacked, sizeof kPacked, 2, &text, &status,
                                                    &status));
            }
        }
        CALL(s, kovra_registry_save(h.registry, "memory-defaults.tbl"));
    }
    if (CALL(s, kovra_table_file_new(&h.file)) && CALL(s, kovra_table_file_create(h.file, "memory-table.tbl")) &&
        CALL(s, kovra_table_file_add_table(h.file, "MASTER", 0, &table))) {
        CALL(s, kovra_table_add_row(table, "a.dwg, 1, \"quoted, field\""));
        CALL(s, kovra_table_set_field(table, 2, 3, "x"));
        // Adding a row reports nothing, so the row may be missing.
        int rows = 0;
        // The row text belongs to the caller and goes back through kovra_free, unlike the const
        // texts fetched elsewhere in the session.
        if (CALL(s, kovra_table_row_count(table, &rows)) && rows > 0 && CALL(s, kovra_table_row_text(table, 1, &row))) {
            kovra_free(row);
        }
        CALL(s, kovra_table_file_close(h.file, 1));
    }
    if (CALL(s, kovra_tree_new(&h.tree))) {
        // Reads the file that the table file block above creates and closes, so that block has to
        // come first. Where it could not be made, KOVRA_ERROR_FILE is an accepted answer here.
        CALL(s, kovra_tree_open(h.tree, "memory-table.tbl"));
        if (CALL(s, kovra_tree_item_new(KOVRA_NODE_TYPE_FILE, "Fan", "fan.dwg", "F", &h.item)) &&
            CALL(s, kovra_tree_root(h.tree, &root))) {
            CALL(s, kovra_tree_insert(h.tree, h.item, root, KOVRA_TREE_LAST, &node));
        }
        CALL(s, kovra_tree_save(h.tree, "memory-library.tbl"));
    }
}

TEST(CapiMemory, EveryCallFailsCleanlyWhenMemoryRunsOut)
{
    const std::string defaults = std::string(KOVRA_EXAMPLES_DIR) + "/host/defaults.tbl";
    // There is no upper bound: the loop ends once a pass leaves allocations over, or at the first
    // n with a failed check.
    for (long n = 0;; ++n) {
        Session session;
        Handles handles;
        g_allocationsLeft = n;
        RunSession(session, handles, defaults);
        // Must be read before the counter is disarmed. If the session needs 50 allocations, n = 50
        // also succeeds but ends at 0, which looks the same as running out; n = 51 ends at 1 and
        // is the pass that counts.
        const bool ranThrough = g_allocationsLeft > 0;  // memory never ran out
        g_allocationsLeft = -1;
        for (const std::string& failure : session.unexpected) {
            ADD_FAILURE() << "allocation " << n << ": " << failure;
        }
        // What the session made is still usable, and is ended without a leak.
        int count = -1;
        if (handles.registry) {
            EXPECT_EQ(kovra_registry_component_count(handles.registry, &count), KOVRA_OK);
            EXPECT_EQ(kovra_registry_destroy(handles.registry), KOVRA_OK);
        }
        // The session may already have closed this file; counting its tables has to work all the
        // same.
        if (handles.file) {
            EXPECT_EQ(kovra_table_file_table_count(handles.file, &count), KOVRA_OK);
            EXPECT_EQ(kovra_table_file_destroy(handles.file), KOVRA_OK);
        }
        if (handles.trace) {
            EXPECT_EQ(kovra_pick_trace_rule_count(handles.trace, &count), KOVRA_OK);
            EXPECT_EQ(kovra_pick_trace_destroy(handles.trace), KOVRA_OK);
        }
        if (handles.values) {
            const char* text = nullptr;
            EXPECT_EQ(kovra_parsed_values_text(handles.values, &text), KOVRA_OK);
            EXPECT_EQ(kovra_parsed_values_destroy(handles.values), KOVRA_OK);
        }
        if (handles.builder) {
            // A packing refused part-way leaves the builder empty, never half-set.
            const char* text = nullptr;
            EXPECT_EQ(kovra_values_text(handles.builder, &text), KOVRA_OK);
            // Null or empty text is accepted, but anything else must be the complete text, so
            // "Blades=5" alone would fail.
            if (text && *text) {
                EXPECT_STREQ(text, kPackedText);
            }
            EXPECT_EQ(kovra_values_destroy(handles.builder), KOVRA_OK);
        }
        // The item goes before the tree it may have been inserted into, so clearing the tree
        // afterwards must not depend on it.
        if (handles.item) {
            EXPECT_EQ(kovra_tree_item_destroy(handles.item), KOVRA_OK);
        }
        if (handles.tree) {
            EXPECT_EQ(kovra_tree_clear(handles.tree), KOVRA_OK);
            EXPECT_EQ(kovra_tree_destroy(handles.tree), KOVRA_OK);
        }
        if (ranThrough) {
            EXPECT_EQ(session.failures, 0) << "the session fails with memory to spare";
            break;
        }
        // A failure stays set for the rest of the test, so this stops at the smallest n that shows
        // the problem instead of repeating it for each larger one.
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
}

// The calls without a result of their own: each either stores what it was given or
// says that memory ran out, never KOVRA_OK with nothing stored.
struct Objects {
    kovra_table* table = nullptr;
    kovra_registry* registry = nullptr;
    kovra_component* component = nullptr;
    kovra_rule* rule = nullptr;
    kovra_condition* condition = nullptr;
    kovra_tree_item* item = nullptr;
    kovra_tree* tree = nullptr;
    kovra_node node = 0;
};

// Reads back any text whose getter has this shape. A failed call and a null text both become
// "(none)", which no case expects, so neither can pass for a stored value.
template <class Handle>
std::string Text(kovra_result (*get)(const Handle*, const char**), const Handle* handle)
{
    const char* text = nullptr;
    return get(handle, &text) == KOVRA_OK && text ? text : "(none)";
}

std::string Field(const kovra_table* table, int row, int col)
{
    const char* text = nullptr;
    return kovra_table_field(table, row, col, &text) == KOVRA_OK && text ? text : "(none)";
}

std::string NodeKey(const kovra_tree* tree, kovra_node node)
{
    const char* key = nullptr;
    return kovra_tree_node(tree, node, nullptr, nullptr, &key, nullptr) == KOVRA_OK && key ? key : "(none)";
}

// The run member is called with the counter armed, and again on the same objects after a failure;
// stored is asked only once memory is back.
struct SetterCase {
    const char* call;
    std::function<kovra_result(Objects&)> run;
    std::function<bool(const Objects&)> stored;
};

// A short text might fit without an allocation, and the case would then never fail. It is built up
// front so that the setters' lambdas allocate nothing themselves.
const std::string kLong(200, 'x');  // longer than any text kept inside an object

// The expected values rest on MakeObjects, whose table holds the two rows "c" and "b". An added
// row is therefore row 3, with "c" as its third field, and sorting brings "b" to row 1. Change the
// two together.
const SetterCase kSetters[] = {
    {"kovra_table_set_field", [](Objects& o) { return kovra_table_set_field(o.table, 3, 40, kLong.c_str()); },
     [](const Objects& o) { return Field(o.table, 3, 40) == kLong; }},
    {"kovra_table_add_row", [](Objects& o) { return kovra_table_add_row(o.table, "a, b, c"); },
     [](const Objects& o) { return Field(o.table, 3, 3) == "c"; }},
    {"kovra_table_add_rows", [](Objects& o) { return kovra_table_add_rows(o.table, 1000); },
     [](const Objects& o) {
         // The 2 rows from MakeObjects plus 1000. Rows left behind by a failed attempt would push
         // the count past 1002 on the retry.
         int rows = 0;
         return kovra_table_row_count(o.table, &rows) == KOVRA_OK && rows == 1002;
     }},
    {"kovra_table_set_name", [](Objects& o) { return kovra_table_set_name(o.table, kLong.c_str()); },
     [](const Objects& o) { return Text(kovra_table_name, o.table) == kLong; }},
    {"kovra_table_sort", [](Objects& o) { return kovra_table_sort(o.table, KOVRA_SORT_TEXT | KOVRA_SORT_ASCENDING, 1); },
     [](const Objects& o) { return Field(o.table, 1, 1) == "b"; }},
    {"kovra_component_set_name", [](Objects& o) { return kovra_component_set_name(o.component, kLong.c_str()); },
     [](const Objects& o) { return Text(kovra_component_name, o.component) == kLong; }},
    {"kovra_rule_set_file", [](Objects& o) { return kovra_rule_set_file(o.rule, kLong.c_str()); },
     [](const Objects& o) { return Text(kovra_rule_file, o.rule) == kLong; }},
    {"kovra_rule_set_condition", [](Objects& o) { return kovra_rule_set_condition(o.rule, "[Size] > 2 && [Type] == \"A\""); },
     [](const Objects& o) {
         // The rule starts with an empty condition, so a count of 2, for Size and Type, can come
         // only from the new text.
         kovra_condition* condition = nullptr;
         int count = 0;
         return kovra_rule_condition(o.rule, &condition) == KOVRA_OK &&
                kovra_condition_parameter_count(condition, &count) == KOVRA_OK && count == 2;
     }},
    {"kovra_condition_set_text", [](Objects& o) { return kovra_condition_set_text(o.condition, "[Size] > 2 || [Type]"); },
     [](const Objects& o) { return Text(kovra_condition_text, o.condition) == "[Size] > 2 || [Type]"; }},
    {"kovra_tree_item_set_display_name", [](Objects& o) { return kovra_tree_item_set_display_name(o.item, kLong.c_str()); },
     [](const Objects& o) { return Text(kovra_tree_item_display_name, o.item) == kLong; }},
    {"kovra_tree_item_set_key", [](Objects& o) { return kovra_tree_item_set_key(o.item, kLong.c_str()); },
     [](const Objects& o) { return Text(kovra_tree_item_key, o.item) == kLong; }},
    {"kovra_tree_item_set_equip_code", [](Objects& o) { return kovra_tree_item_set_equip_code(o.item, kLong.c_str()); },
     [](const Objects& o) { return Text(kovra_tree_item_equip_code, o.item) == kLong; }},
    {"kovra_tree_set_item", [](Objects& o) { return kovra_tree_set_item(o.tree, o.node, o.item); },
     [](const Objects& o) { return NodeKey(o.tree, o.node) == "new.dwg"; }},
};

Objects MakeObjects()
{
    Objects o;
    EXPECT_EQ(kovra_table_new("T", &o.table), KOVRA_OK);
    EXPECT_EQ(kovra_table_add_row(o.table, "c"), KOVRA_OK);
    // Row 2 does not exist yet, so setting its field creates it. The rows stand in descending
    // order, so that an ascending sort has something to change.
    EXPECT_EQ(kovra_table_set_field(o.table, 2, 1, "b"), KOVRA_OK);
    EXPECT_EQ(kovra_registry_new(&o.registry), KOVRA_OK);
    EXPECT_EQ(kovra_registry_add_component(o.registry, "FAN", &o.component), KOVRA_OK);
    EXPECT_EQ(kovra_component_insert_rule(o.component, "a.dwg", "", nullptr, &o.rule), KOVRA_OK);
    EXPECT_EQ(kovra_condition_new("[A]", &o.condition), KOVRA_OK);
    EXPECT_EQ(kovra_tree_item_new(KOVRA_NODE_TYPE_FILE, "New", "new.dwg", "N", &o.item), KOVRA_OK);
    EXPECT_EQ(kovra_tree_new(&o.tree), KOVRA_OK);
    EXPECT_EQ(kovra_tree_insert(o.tree, o.item, 0, KOVRA_TREE_LAST, &o.node), KOVRA_OK);
    // Insertion has already given the node the key new.dwg, which is what the kovra_tree_set_item
    // case looks for. The node is therefore switched to old.dwg and the item alone set back, so
    // finding new.dwg on the node shows that the call under test put it there.
    EXPECT_EQ(kovra_tree_item_set_key(o.item, "old.dwg"), KOVRA_OK);
    EXPECT_EQ(kovra_tree_set_item(o.tree, o.node, o.item), KOVRA_OK);
    EXPECT_EQ(kovra_tree_item_set_key(o.item, "new.dwg"), KOVRA_OK);
    return o;
}

// The component and the rule live in the registry and the node in the tree, so they have no
// destroy call of their own.
void DestroyObjects(Objects& o)
{
    EXPECT_EQ(kovra_table_destroy(o.table), KOVRA_OK);
    EXPECT_EQ(kovra_registry_destroy(o.registry), KOVRA_OK);
    EXPECT_EQ(kovra_condition_destroy(o.condition), KOVRA_OK);
    EXPECT_EQ(kovra_tree_item_destroy(o.item), KOVRA_OK);
    EXPECT_EQ(kovra_tree_destroy(o.tree), KOVRA_OK);
}

TEST(CapiMemory, SettersReportMemoryFailures)
{
    for (const SetterCase& setter : kSetters) {
        bool failedOnce = false;
        // Here KOVRA_OK ends the loop, not the counter, so a call that swallows a failed
        // allocation and reports success is still held to having stored its value.
        for (long n = 0;; ++n) {
            Objects objects = MakeObjects();
            g_allocationsLeft = n;
            const kovra_result result = setter.run(objects);
            g_allocationsLeft = -1;
            if (result == KOVRA_OK) {
                EXPECT_TRUE(setter.stored(objects)) << setter.call << " gave KOVRA_OK at allocation " << n
                                                    << " but stored nothing";
                DestroyObjects(objects);
                break;
            }
            failedOnce = true;
            EXPECT_EQ(result, KOVRA_ERROR_MEMORY) << setter.call << " at allocation " << n;
            // Repeats the call on the objects the failure left behind, not on fresh ones, which
            // shows that they are still usable.
            EXPECT_EQ(setter.run(objects), KOVRA_OK) << setter.call << " once memory is back";
            EXPECT_TRUE(setter.stored(objects)) << setter.call << " once memory is back";
            DestroyObjects(objects);
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
        // A setter that allocates nothing succeeds at n = 0 and leaves the loop without ever
        // having been made to fail.
        EXPECT_TRUE(failedOnce) << setter.call << " never needed memory, so the case shows nothing";
    }
}

// The frame of every C function: what escapes a body becomes a code with a message,
// running out of memory apart from any other fault.
TEST(CapiFrame, ExceptionsBecomeCodes)
{
    // The body only throws, so its return type has to be spelled out; it would otherwise be
    // deduced as void.
    const auto memory = kovra::capi::Run("kovra_test_call", []() -> kovra_result { throw std::bad_alloc(); });
    EXPECT_EQ(memory, KOVRA_ERROR_MEMORY);
    EXPECT_STREQ(kovra_last_error(), "kovra_test_call: out of memory");
    const auto fault = kovra::capi::Run("kovra_test_call", []() -> kovra_result { throw std::logic_error("x"); });
    EXPECT_EQ(fault, KOVRA_ERROR_INTERNAL);
    // The message is a fixed sentence after the call's name; the exception's own text, "x", does
    // not appear in it.
    EXPECT_STREQ(kovra_last_error(), "kovra_test_call: the library could not finish the call");
}

}  // namespace
