// Reading at scale, against a plain peer measured in the same run: a table file of a
// million rows read and every field asked for, a defaults file of a million rules, a
// library tree file of a million items opened as a tree and as tables, saving a million
// rules against a hundred thousand, and the column count. Run from a scratch folder:
// the files are written there once and kept (about 300 MB).
//
//     kovra_reading_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "kovra/kovra.h"
#include "reading_fixtures.h"

namespace {

using namespace kovra_bench;

constexpr int kTableRows = 1000000;

void BM_TableOpenGetField(benchmark::State& state)
{
    const std::string path = BigTableFile(kTableRows);
    for (auto _ : state) {
        CzoTableFile file;
        file.Open(path.c_str(), false, true);
        const CzoTable* table = file.GetTable(0);
        std::size_t total = 0;
        const int rows = table->GetRowCount();
        for (int row = 1; row <= rows; ++row) {
            for (int col = 1; col <= 5; ++col) {
                total += static_cast<unsigned char>(table->GetField(row, col)[0]);
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_TableOpenGetField)->Unit(benchmark::kMillisecond);

void BM_PlainReaderGetField(benchmark::State& state)
{
    const std::string path = BigTableFile(kTableRows);
    for (auto _ : state) {
        const std::vector<PlainTable> tables = PlainRead(path);
        std::size_t total = 0;
        for (const auto& row : tables[0]) {
            for (const std::string& field : row) {
                total += static_cast<unsigned char>(field[0]);
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PlainReaderGetField)->Unit(benchmark::kMillisecond);

void SetPerRule(benchmark::State& state, double rules)
{
    state.counters["per_rule"] =
        benchmark::Counter(rules, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OpenDefault(benchmark::State& state)
{
    const int components = static_cast<int>(state.range(0));
    const std::string path = DefaultsFile(components, 10);
    for (auto _ : state) {
        auto registry = std::make_unique<CKovraDefault>();
        benchmark::DoNotOptimize(registry->OpenDefault(path.c_str()));
        // The destruction has benchmarks of its own and is judged against the open.
        state.PauseTiming();
        registry.reset();
        state.ResumeTiming();
    }
    SetPerRule(state, components * 10.0);
}
BENCHMARK(BM_OpenDefault)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Conditions are parsed on first need: this is OpenDefault with that cost paid, one
// GetFile on every component (each parses its component's rules).
void BM_OpenDefaultThenGetFileEach(benchmark::State& state)
{
    const int components = static_cast<int>(state.range(0));
    const std::string path = DefaultsFile(components, 10);
    for (auto _ : state) {
        CKovraDefault registry;
        registry.OpenDefault(path.c_str());
        for (int c = 0; c < registry.GetComponentCount(); ++c) {
            benchmark::DoNotOptimize(registry.GetComponent(c)->GetFile(kDefaultsValues, nullptr));
        }
    }
    SetPerRule(state, components * 10.0);
}
BENCHMARK(BM_OpenDefaultThenGetFileEach)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Times only the destruction of the registry of 100,000 × 10 rules, read untimed and,
// when parseAll, picked from once per component with values for which no rule holds,
// so that every condition is parsed.
void TimeDestruction(benchmark::State& state, bool parseAll)
{
    const int components = static_cast<int>(state.range(0));
    const std::string path = DefaultsFile(components, 10);
    for (auto _ : state) {
        state.PauseTiming();
        auto registry = std::make_unique<CKovraDefault>();
        registry->OpenDefault(path.c_str());
        for (int c = 0; parseAll && c < registry->GetComponentCount(); ++c) {
            benchmark::DoNotOptimize(registry->GetComponent(c)->GetFile("Size=-1, Type=\"Gate\", Rating=300", nullptr));
        }
        state.ResumeTiming();
        registry.reset();
    }
    SetPerRule(state, components * 10.0);
}

// A registry just read: its rules and their texts, no condition parsed.
void BM_DestroyDefault(benchmark::State& state) { TimeDestruction(state, false); }
BENCHMARK(BM_DestroyDefault)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A registry whose every condition is parsed.
void BM_DestroyDefaultAllParsed(benchmark::State& state) { TimeDestruction(state, true); }
BENCHMARK(BM_DestroyDefaultAllParsed)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Only the save is timed; the registry is read once before.
void BM_SaveDefault(benchmark::State& state)
{
    const int components = static_cast<int>(state.range(0));
    CKovraDefault registry;
    registry.OpenDefault(DefaultsFile(components, 10).c_str());
    const std::string saved = "reading_saved_" + std::to_string(components) + ".tbl";
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry.SaveDefault(saved.c_str()));
    }
    SetPerRule(state, components * 10.0);
    std::remove(saved.c_str());
}
BENCHMARK(BM_SaveDefault)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

const std::string& Library()
{
    static const std::string path = LibraryFile(1000, 999);
    return path;
}

void BM_CreateTree(benchmark::State& state)
{
    for (auto _ : state) {
        CKovraTree tree;
        benchmark::DoNotOptimize(tree.CreateTree(Library().c_str()));
    }
}
BENCHMARK(BM_CreateTree)->Unit(benchmark::kMillisecond);

// The same library file opened as tables only: what CreateTree is measured against.
void BM_LibraryTableOpen(benchmark::State& state)
{
    for (auto _ : state) {
        CzoTableFile file;
        benchmark::DoNotOptimize(file.Open(Library().c_str(), false, true));
    }
}
BENCHMARK(BM_LibraryTableOpen)->Unit(benchmark::kMillisecond);

void BM_GetColCount(benchmark::State& state)
{
    CzoTable table("Wide");
    const int rows = static_cast<int>(state.range(0));
    for (int row = 1; row <= rows; ++row) {
        table.AddRow(row % 7 == 0 ? "a, b, c, d, e, f" : "a, b, c");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.GetColCount());
    }
}
BENCHMARK(BM_GetColCount)->Arg(1000)->Arg(100000);

}  // namespace
