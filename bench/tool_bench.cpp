// "Did you mean" for many missing category tables among many tables, as kovra check
// asks it: the index of deletion variants it uses, against measuring every candidate
// (how it was done before, the peer), side by side in one run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "suggest.h"

namespace {

std::vector<std::string> Names(int count, const char* prefix)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(prefix + std::to_string(100000 + i * 7));
    }
    return names;
}

void BM_SuggestIndexed(benchmark::State& state)
{
    const std::vector<std::string> tables = Names(static_cast<int>(state.range(0)), "PRESENT-TABLE-");
    const std::vector<std::string> missing = Names(static_cast<int>(state.range(0)), "MISSING-GROUP-");
    for (auto _ : state) {
        const kovra_tool::NameSuggester suggester(tables);
        for (const std::string& name : missing) {
            benchmark::DoNotOptimize(suggester.Closest(name));
        }
    }
}

void BM_SuggestEveryCandidate(benchmark::State& state)
{
    const std::vector<std::string> tables = Names(static_cast<int>(state.range(0)), "PRESENT-TABLE-");
    const std::vector<std::string> missing = Names(static_cast<int>(state.range(0)), "MISSING-GROUP-");
    for (auto _ : state) {
        for (const std::string& name : missing) {
            benchmark::DoNotOptimize(kovra_tool::ClosestName(name, tables));
        }
    }
}

}  // namespace

BENCHMARK(BM_SuggestIndexed)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestEveryCandidate)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
