// The cost of the C interface's frame (handle check, exception guard, message) against
// the C++ member it calls, side by side; and reading a tree node in place against the
// six calls a copied item needs.
#include <benchmark/benchmark.h>

#include "kovra/kovra.h"
#include "kovra/kovra_c.h"

namespace {

// Of the three rules in Registry, these values satisfy only the second: Type is not "Gear", and
// 250 is above 100, which also makes "[Flow] <= 100" false.
const char* const kValues = "Type=\"Centrifugal\", Flow=250";

// Holds the same three rules twice, in a component reached through C handles and in a C++ one, so
// that GetFileC and GetFileCpp pick from equal data. A rule changed on one side must be changed on
// the other too.
struct Registry {
    Registry()
    {
        kovra_registry_new(&registry);
        kovra_registry_add_component(registry, "PUMP", &component);
        kovra_component_insert_rule(component, "pump-gear.dwg", "[Type] == \"Gear\"", nullptr, nullptr);
        kovra_component_insert_rule(component, "pump-large.dwg", "[Type] == \"Centrifugal\" && [Flow] > 100", nullptr,
                                    nullptr);
        kovra_component_insert_rule(component, "pump-small.dwg", "[Flow] <= 100", nullptr, nullptr);
        own.InsertItem("pump-gear.dwg", "[Type] == \"Gear\"", nullptr);
        own.InsertItem("pump-large.dwg", "[Type] == \"Centrifugal\" && [Flow] > 100", nullptr);
        own.InsertItem("pump-small.dwg", "[Flow] <= 100", nullptr);
    }
    // Destroys only the registry: component came from it and gets no destroy call of its own, so
    // it must not be used after this.
    ~Registry() { kovra_registry_destroy(registry); }
    kovra_registry* registry = nullptr;
    kovra_component* component = nullptr;
    CKovraComponent own;
};

void RowCountCpp(benchmark::State& state)
{
    CzoTable table("T");
    table.AddRow("a, b");
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.GetRowCount());
    }
}
BENCHMARK(RowCountCpp);

void RowCountC(benchmark::State& state)
{
    kovra_table* table = nullptr;
    kovra_table_new("T", &table);
    kovra_table_add_row(table, "a, b");
    int count = 0;
    for (auto _ : state) {
        // The row count comes back through the pointer, so what DoNotOptimize keeps here is the
        // call's result code, not the count.
        benchmark::DoNotOptimize(kovra_table_row_count(table, &count));
    }
    kovra_table_destroy(table);
}
BENCHMARK(RowCountC);

void GetFileCpp(benchmark::State& state)
{
    Registry r;
    int status = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.own.GetFile(kValues, &status));
    }
}
BENCHMARK(GetFileCpp);

void GetFileC(benchmark::State& state)
{
    Registry r;
    const char* file = nullptr;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kovra_component_get_file(r.component, kValues, &file, nullptr));
    }
}
BENCHMARK(GetFileC);

// A tree with a single node, built outside the timed loops, so both node benchmarks read the same
// type and texts.
struct Tree {
    Tree()
    {
        kovra_tree_new(&tree);
        kovra_tree_item* item = nullptr;
        kovra_tree_item_new(KOVRA_NODE_TYPE_FILE, "Large centrifugal pump", "pump-large.dwg", "P-CENT", &item);
        kovra_tree_insert(tree, item, 0, KOVRA_TREE_LAST, &node);
        // The benchmarks read the node after this call, so what they read must not depend on the
        // caller's item.
        kovra_tree_item_destroy(item);
    }
    ~Tree() { kovra_tree_destroy(tree); }
    kovra_tree* tree = nullptr;
    kovra_node node = 0;
};

void NodeInPlace(benchmark::State& state)
{
    Tree t;
    int32_t type = 0;
    const char* texts[3] = {};
    for (auto _ : state) {
        benchmark::DoNotOptimize(kovra_tree_node(t.tree, t.node, &type, &texts[0], &texts[1], &texts[2]));
    }
}
BENCHMARK(NodeInPlace);

void NodeByCopy(benchmark::State& state)
{
    Tree t;
    int32_t type = 0;
    const char* texts[3] = {};
    for (auto _ : state) {
        // Each iteration receives a new copy, so the destroy has to stay inside the loop; it is
        // the sixth call and part of the measured cost.
        kovra_tree_item* item = nullptr;
        kovra_tree_copy_item(t.tree, t.node, &item);
        kovra_tree_item_type(item, &type);
        kovra_tree_item_display_name(item, &texts[0]);
        kovra_tree_item_key(item, &texts[1]);
        kovra_tree_item_equip_code(item, &texts[2]);
        benchmark::DoNotOptimize(kovra_tree_item_destroy(item));
    }
}
BENCHMARK(NodeByCopy);

}  // namespace
