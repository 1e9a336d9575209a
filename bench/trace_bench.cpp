// The pick trace beside the pick it explains: GetFile and CKovraPickTrace::Trace on one
// component of 20 rules over three parameters, of which only the last holds, so that
// the trace's price per pick (for an editor that explains every keystroke's pick) reads
// as a ratio to the pick itself.

#include <benchmark/benchmark.h>

#include <string>

#include "kovra/kovra.h"
#include "kovra/pick_trace.h"

namespace {

constexpr const char* kValues = "Size=4.5, Type=\"Globe\", Rating=600";

// Rules that each fail on one of the three parameters, then the one that holds.
void Fill(CKovraComponent& component)
{
    for (int r = 0; r < 19; ++r) {
        const std::string condition = "[Size] > " + std::to_string(r % 4) + " && [Type] == \"T" +
                                      std::to_string(r) + "\" && [Rating] <= " + std::to_string(300 + r);
        component.InsertItem(("r" + std::to_string(r) + ".dwg").c_str(), condition.c_str(), nullptr);
    }
    component.InsertItem("globe.dwg", "[Size] > 2 && [Type] == \"Globe\" && [Rating] >= 600", nullptr);
}

void BM_GetFile(benchmark::State& state)
{
    CKovraComponent component("VALVE");
    Fill(component);
    int status = -1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(component.GetFile(kValues, &status));
    }
}
BENCHMARK(BM_GetFile);

void BM_Trace(benchmark::State& state)
{
    CKovraComponent component("VALVE");
    Fill(component);
    CKovraPickTrace trace;
    for (auto _ : state) {
        benchmark::DoNotOptimize(trace.Trace(component, kValues, static_cast<int>(state.range(0))));
    }
    if (trace.GetPickedRule() != 19) {
        state.SkipWithError("not the last rule");
    }
}
BENCHMARK(BM_Trace)->Arg(0)->Arg(TRACE_ALL_RULES);

}  // namespace
