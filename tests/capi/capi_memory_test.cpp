// Out of memory through the C interface: a host's session of calls is repeated with
// the n-th allocation and every later one failing, for every n until the session runs
// through. Every call must give KOVRA_OK or KOVRA_ERROR_MEMORY (opening and saving may
// give KOVRA_ERROR_FILE), never an exception or another code; what a failed call leaves
// behind stays usable; and with memory to spare every call works.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "kovra/kovra_c.h"

namespace {

long g_allocationsLeft = -1;  // -1: no failure armed

void* Allocate(std::size_t size)
{
    if (g_allocationsLeft == 0) {
        throw std::bad_alloc();
    }
    if (g_allocationsLeft > 0) {
        --g_allocationsLeft;
    }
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

void operator delete(void* memory) noexcept
{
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
    bool Ok(kovra_result result, const char* call)
    {
        const long left = g_allocationsLeft;
        g_allocationsLeft = -1;  // the bookkeeping needs memory of its own
        // Opening and saving report any failure, running out of memory included, as a file failure.
        const std::string text = call;
        const bool fileCall = text.find("_open(") != std::string::npos || text.find("_save(") != std::string::npos ||
                              text.find("_create(") != std::string::npos || text.find("_close(") != std::string::npos;
        if (result != KOVRA_OK && result != KOVRA_ERROR_MEMORY && !(fileCall && result == KOVRA_ERROR_FILE)) {
            unexpected.push_back(text + " gave " + std::to_string(result) + ": " + kovra_last_error());
        }
        if (result != KOVRA_OK) {
            ++failures;
        }
        g_allocationsLeft = left;
        return result == KOVRA_OK;
    }

    std::vector<std::string> unexpected;
    int failures = 0;
};

#define CALL(session, call) (session).Ok((call), #call)

// The calls of a host's session; the handles it made are handed back for cleaning up.
struct Handles {
    kovra_registry* registry = nullptr;
    kovra_table_file* file = nullptr;
    kovra_tree* tree = nullptr;
    kovra_tree_item* item = nullptr;
};

void RunSession(Session& s, Handles& h, const std::string& defaults)
{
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
        }
        CALL(s, kovra_registry_save(h.registry, "memory-defaults.tbl"));
    }
    if (CALL(s, kovra_table_file_new(&h.file)) && CALL(s, kovra_table_file_create(h.file, "memory-table.tbl")) &&
        CALL(s, kovra_table_file_add_table(h.file, "MASTER", 0, &table))) {
        CALL(s, kovra_table_add_row(table, "a.dwg, 1, \"quoted, field\""));
        CALL(s, kovra_table_set_field(table, 2, 3, "x"));
        // Adding a row reports nothing, so the row may be missing.
        int rows = 0;
        if (CALL(s, kovra_table_row_count(table, &rows)) && rows > 0 && CALL(s, kovra_table_row_text(table, 1, &row))) {
            kovra_free(row);
        }
        CALL(s, kovra_table_file_close(h.file, 1));
    }
    if (CALL(s, kovra_tree_new(&h.tree))) {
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
    for (long n = 0;; ++n) {
        Session session;
        Handles handles;
        g_allocationsLeft = n;
        RunSession(session, handles, defaults);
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
        if (handles.file) {
            EXPECT_EQ(kovra_table_file_table_count(handles.file, &count), KOVRA_OK);
            EXPECT_EQ(kovra_table_file_destroy(handles.file), KOVRA_OK);
        }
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
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
}

}  // namespace
