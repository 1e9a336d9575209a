// "Did you mean" for many missing category tables among many tables, as kovra check
// asks it: the index of deletion variants it uses, against measuring every candidate
// (how it was done before, the peer), side by side in one run. And kovra check's pass
// over large defaults files, to be run against a build of another revision.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "check_file.h"
#include "defaults_texts.h"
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

// kovra check of one large defaults file, from its bytes: 0, 4,700 components of 100
// rules (24 MB); 1, 200 components of 2,000 rules on many parameter names (22 MB).
void BM_CheckLargeDefaults(benchmark::State& state)
{
    const std::string text = state.range(0) == 0 ? kovra_bench::DefaultsText(4700, 100)
                                                 : kovra_bench::ManyParametersText(200, 2000);
    std::size_t findings = 0;
    for (auto _ : state) {
        kovra_tool::FileReport report;
        kovra_tool::CheckBytes("defaults.tbl", text, "", report);
        findings = report.findings.size();
    }
    state.counters["findings"] = static_cast<double>(findings);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

}  // namespace

BENCHMARK(BM_CheckLargeDefaults)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestIndexed)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestEveryCandidate)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
