// Table and table file costs that must grow linearly (reading, field loops) or stay
// flat (lookups by name). Run from a scratch folder: it writes bench_tables.tbl there.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "kovra/zo.h"

namespace {

// Shared by the read and save benchmarks, so neither may count on what the other left under this
// name.
constexpr const char* kFileName = "bench_tables.tbl";

void WriteTableFile(int rows)
{
    // Binary mode keeps each \r\n as written, where text mode on Windows would add a second \r.
    // Truncating drops the rows of an earlier, larger run.
    std::ofstream out(kFileName, std::ios::binary | std::ios::trunc);
    out << "TABLE Big\r\nBEGIN\r\n";
    for (int row = 0; row < rows; ++row) {
        // The quoted field holds a comma, so a reader that ignored quotes would find six fields
        // here instead of five.
        out << "\tP-" << row << ", Centrifugal pump, \"10, 12\", 350, stainless\r\n";
    }
    out << "END\r\n\r\n";
}

void BM_ReadTableFile(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    WriteTableFile(rows);
    for (auto _ : state) {
        // Built inside the loop, so each timed pass also pays for destroying the table file.
        CzoTableFile file;
        file.Open(kFileName, false, true);
        benchmark::DoNotOptimize(file.GetTable(0));
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ReadTableFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GetFieldLoop(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    CzoTable table("Big");
    for (int row = 1; row <= rows; ++row) {
        table.AddRow("P-1, Centrifugal pump, \"10, 12\", 350, stainless");
    }
    for (auto _ : state) {
        std::size_t total = 0;
        // Rows and columns count from 1. GetRowCount is asked again before every row, so its cost
        // is part of the measured loop.
        for (int row = 1; row <= table.GetRowCount(); ++row) {
            for (int col = 1; col <= 5; ++col) {
                total += table.GetField(row, col)[0];
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * rows * 5);
}
BENCHMARK(BM_GetFieldLoop)->Arg(10000)->Arg(100000);

void BM_GetTableByName(benchmark::State& state)
{
    const int tables = static_cast<int>(state.range(0));
    CzoTableFile file;
    for (int i = 0; i < tables; ++i) {
        file.AddTableTail(("Component_" + std::to_string(i)).c_str());
    }
    std::string wanted[16];
    for (int i = 0; i < 16; ++i) {
        // Upper case against the stored "Component_" names, so a hit needs a lookup that ignores
        // case. The step spreads the names: 100 tables give 0, 6, ... 90, and 10000 give 0, 625,
        // ... 9375.
        wanted[i] = "COMPONENT_" + std::to_string(i * (tables / 16));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.GetTable(wanted[next++ % 16].c_str()));
    }
}
BENCHMARK(BM_GetTableByName)->Arg(100)->Arg(10000);

void BM_SaveTableFile(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    CzoTableFile file;
    file.Create(kFileName);
    CzoTable* table = file.AddTableTail("Big");
    for (int row = 1; row <= rows; ++row) {
        table->AddRow("P-1, Centrifugal pump, \"10, 12\", 350, stainless");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.Save());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_SaveTableFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// One row grown a column at a time, as a host that fills a wide row field by field.
void BM_SetFieldColumnByColumn(benchmark::State& state)
{
    for (auto _ : state) {
        // A new table each pass, since a kept one would already have its columns and later passes
        // would only overwrite them.
        CzoTable table("Wide");
        for (int col = 1; col <= state.range(0); ++col) {
            table.SetField(1, col, "x");
        }
        benchmark::DoNotOptimize(table.GetColCount());
    }
    // Items are columns, so linear growth keeps the rate level between the two sizes, while
    // quadratic growth would cut it about tenfold.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetFieldColumnByColumn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
