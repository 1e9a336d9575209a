// Appending to a sibling list and checking a handle must not depend on the size of the
// tree: n appends take time proportional to n, one check takes constant time.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/handle_tree.h"

namespace {

using kovra::detail::CHandleTree;
using kovra::detail::kTreeLast;
using kovra::detail::NodeHandle;
using Tree = CHandleTree<const void*>;

void FreeUntimed(benchmark::State& state, std::unique_ptr<Tree>& tree)
{
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
}

void AppendChildren(benchmark::State& state)
{
    const auto n = state.range(0);
    for (auto _ : state) {
        auto tree = std::make_unique<Tree>();
        const NodeHandle parent = tree->Insert(nullptr, 0, kTreeLast);
        for (std::int64_t i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(tree->Insert(tree.get(), parent, kTreeLast));
        }
        FreeUntimed(state, tree);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void AppendTopLevel(benchmark::State& state)
{
    const auto n = state.range(0);
    for (auto _ : state) {
        auto tree = std::make_unique<Tree>();
        for (std::int64_t i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(tree->Insert(tree.get(), 0, kTreeLast));
        }
        FreeUntimed(state, tree);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// One live and one stale handle checked per step, spread over a tree of n children.
void CheckHandles(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    Tree tree;
    const NodeHandle parent = tree.Insert(nullptr, 0, kTreeLast);
    std::vector<NodeHandle> handles;
    handles.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        handles.push_back(tree.Insert(nullptr, parent, kTreeLast));
    }
    const NodeHandle stale = tree.Insert(nullptr, parent, kTreeLast);
    tree.Delete(stale);
    std::size_t next = 0;
    for (auto _ : state) {
        const NodeHandle h = handles[next];
        next = next + 7919 < n ? next + 7919 : (next + 7919) % n;
        benchmark::DoNotOptimize(tree.Contains(h));
        benchmark::DoNotOptimize(tree.Contains(stale));
        benchmark::DoNotOptimize(tree.GetLastChild(tree.GetParent(h)));
        benchmark::DoNotOptimize(tree.Insert(nullptr, 0, stale));  // refused after a check
    }
    state.SetItemsProcessed(state.iterations());
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Repetitions(7)->ReportAggregatesOnly(true);
}

BENCHMARK(AppendChildren)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(AppendTopLevel)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(CheckHandles)->Apply(Sizes);

}  // namespace
