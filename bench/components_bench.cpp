// Opening a defaults file should grow linearly with its size, and choosing a file should
// cost the evaluation of the rules tried and nothing more. Compare the per-item times
// across the sizes: flat per-item times mean linear growth.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "kovra/kovra.h"

namespace {

// components tables of rulesEach rows, in the layout SaveDefault writes.
std::string WriteDefaultsFile(int components, int rulesEach)
{
    const std::string path =
        "components_bench_" + std::to_string(components) + "x" + std::to_string(rulesEach) + ".tbl";
    std::ofstream out(path, std::ios::binary);
    for (int c = 0; c < components; ++c) {
        out << "TABLE COMP" << c << "\r\nBEGIN\r\n";
        for (int r = 0; r < rulesEach; ++r) {
            out << "\tcomp" << c << "_" << r << ".dwg, [SIZE] == " << r << " && [TYPE] == \"T" << r << "\"\r\n";
        }
        out << "END\r\n\r\n";
    }
    return path;
}

void OpenDefault(benchmark::State& state, int components, int rulesEach)
{
    const std::string path = WriteDefaultsFile(components, rulesEach);
    for (auto _ : state) {
        CKovraDefault registry;
        benchmark::DoNotOptimize(registry.OpenDefault(path.c_str()));
    }
    state.counters["rules"] = components * rulesEach;
    state.counters["per_rule"] = benchmark::Counter(static_cast<double>(components) * rulesEach,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    std::remove(path.c_str());
}

// 10 rules a component, up to 10,000 components.
void BM_OpenDefault_ManyComponents(benchmark::State& state)
{
    OpenDefault(state, static_cast<int>(state.range(0)), 10);
}
BENCHMARK(BM_OpenDefault_ManyComponents)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// All rules in one component: guards against per-row walks from the first row.
void BM_OpenDefault_OneComponent(benchmark::State& state)
{
    OpenDefault(state, 1, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_OpenDefault_OneComponent)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// GetFile that only the last of N rules answers.
void BM_GetFile_LastRule(benchmark::State& state)
{
    const int rules = static_cast<int>(state.range(0));
    CKovraComponent component("PUMP");
    for (int r = 0; r < rules; ++r) {
        component.InsertItem("pump.dwg", ("[SIZE] == " + std::to_string(r)).c_str(), nullptr);
    }
    const std::string values = "SIZE=" + std::to_string(rules - 1) + ", TYPE=\"Gate\"";
    int status = -1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(component.GetFile(values.c_str(), &status));
    }
    if (status != 0) {
        state.SkipWithError("the last rule did not match");
    }
    state.counters["per_rule"] = benchmark::Counter(static_cast<double>(rules),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetFile_LastRule)->RangeMultiplier(10)->Range(10, 100000)->Repetitions(5)->ReportAggregatesOnly(true);

// Emptying a registry one DeleteComponent at a time.
void BM_DeleteComponent_All(benchmark::State& state)
{
    const int components = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CKovraDefault registry;
        for (int c = 0; c < components; ++c) {
            registry.AddComponent(("COMP" + std::to_string(c)).c_str());
        }
        state.ResumeTiming();
        for (int c = 0; c < components; ++c) {
            registry.DeleteComponent(("comp" + std::to_string(c)).c_str());
        }
    }
    state.counters["per_component"] = benchmark::Counter(static_cast<double>(components),
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_DeleteComponent_All)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
