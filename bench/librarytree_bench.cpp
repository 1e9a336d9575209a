// Building and saving library trees from generated files of 10^4 to 10^6 items, one
// category table per hundred items, the categories nested as a binary tree.

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <string>

#include "kovra/kovra.h"

namespace {

// A library tree file of `items` items: every category's table names up to two
// subcategories and then holds files, so that categories are a hundredth of the items.
const std::string& LibraryFile(int items)
{
    static std::map<int, std::string> made;
    auto found = made.find(items);
    if (found != made.end()) {
        return found->second;
    }
    const int categories = items / 100;
    const int filesPerCategory = (items - categories) / categories;
    const std::string path = "librarytree_bench_" + std::to_string(items) + ".tbl";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "TABLE MASTER\r\nBEGIN\r\n\tCategory, T0, Top\r\nEND\r\n\r\n";
    for (int c = 0; c < categories; ++c) {
        out << "TABLE T" << c << "\r\nBEGIN\r\n";
        for (int child = 2 * c + 1; child <= 2 * c + 2 && child < categories; ++child) {
            out << "\tCategory, T" << child << ", Category " << child << "\r\n";
        }
        for (int f = 0; f < filesPerCategory; ++f) {
            out << "\tFile, drawing-" << c << '-' << f << ".dwg, Drawing " << f << ", EQ-" << f << "\r\n";
        }
        out << "END\r\n\r\n";
    }
    return made.emplace(items, path).first->second;
}

void BM_CreateTree(benchmark::State& state)
{
    const std::string& path = LibraryFile(static_cast<int>(state.range(0)));
    CKovraTree tree;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.CreateTree(path.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SaveTree(benchmark::State& state)
{
    const std::string& path = LibraryFile(static_cast<int>(state.range(0)));
    CKovraTree tree;
    tree.CreateTree(path.c_str());
    const std::string out = "librarytree_bench_saved.tbl";
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.SaveTree(out.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_CreateTree)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SaveTree)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5);
