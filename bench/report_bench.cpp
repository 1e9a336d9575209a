// kovra report of a defaults file of 100,000 components × 10 rules (73 MB): every page
// written, against kovra check of the same bytes (the peer: the report runs that
// check and adds the pages), side by side in one run. Run from a scratch folder with
// about 2 GB free: the report goes into ./report_bench_site.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "check_file.h"
#include "commands.h"
#include "reading_fixtures.h"
#include "source_lines.h"

namespace {

void BM_Report(benchmark::State& state)
{
    const std::string path = kovra_bench::DefaultsFile(static_cast<int>(state.range(0)), 10);
    for (auto _ : state) {
        // Each report into a new folder, as CI makes it; removing the last is not timed.
        state.PauseTiming();
        std::error_code error;
        std::filesystem::remove_all("report_bench_site", error);
        state.ResumeTiming();
        const int status = kovra_tool::kReportCommand.run({path, "-o", "report_bench_site"});
        if (status != 0) {
            state.SkipWithError("kovra report failed");
        }
    }
}

void BM_CheckPeer(benchmark::State& state)
{
    const std::string path = kovra_bench::DefaultsFile(static_cast<int>(state.range(0)), 10);
    std::string bytes;
    kovra_tool::ReadWholeFile(path, bytes);
    for (auto _ : state) {
        kovra_tool::FileReport report;
        kovra_tool::CheckBytes(path, bytes, "", report);
        benchmark::DoNotOptimize(report.findings.size());
    }
}

}  // namespace

BENCHMARK(BM_CheckPeer)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Report)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
