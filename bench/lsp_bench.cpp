// kovra lsp on a defaults file of 10,000 rules: the time from an edit to its fresh
// diagnostics (didChange, then the server publishing once the input is drained),
// beside kovra check's own pass over the same bytes, which it wraps.
// Arguments: components, and rules per component.

#include <benchmark/benchmark.h>

#include <string>

#include "check_file.h"
#include "defaults_texts.h"
#include "lsp/server.h"

namespace {

using Json = nlohmann::json;
using kovra_bench::DefaultsText;

std::string Body(const Json& message)
{
    return message.dump();
}

void BM_DiagnosticsAfterChange(benchmark::State& state)
{
    const std::string text = DefaultsText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t published = 0;
    std::size_t diagnostics = 0;
    kovra_tool::lsp::Server server([&](const Json& message) {
        if (message.contains("method") && message["method"] == "textDocument/publishDiagnostics") {
            ++published;
            diagnostics = message["params"]["diagnostics"].size();
        }
    });
    server.Handle(Body({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", Json::object()}}));
    const std::string uri = "file:///bench/defaults.tbl";
    server.Handle(Body({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
                        {"params", {{"textDocument", {{"uri", uri}, {"languageId", "kovra-table"}, {"version", 1},
                                                      {"text", text}}}}}}));
    server.Idle();
    long long version = 1;
    for (auto _ : state) {
        // Type a character into the first rule's drawing, or take it out again.
        const bool typed = version % 2 == 1;
        const Json range = {{"start", {{"line", 2}, {"character", 1}}},
                            {"end", {{"line", 2}, {"character", typed ? 1 : 2}}}};
        server.Handle(Body({{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
                            {"params", {{"textDocument", {{"uri", uri}, {"version", ++version}}},
                                        {"contentChanges", {{{"range", range}, {"text", typed ? "x" : ""}}}}}}}));
        server.Idle();
    }
    state.counters["diagnostics"] = static_cast<double>(diagnostics);
    state.counters["published"] = static_cast<double>(published);
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_CheckBytes(benchmark::State& state)
{
    const std::string text = DefaultsText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t findings = 0;
    for (auto _ : state) {
        kovra_tool::FileReport report;
        kovra_tool::CheckBytes("defaults.tbl", text, "", report);
        findings = report.findings.size();
    }
    state.counters["findings"] = static_cast<double>(findings);
}

}  // namespace

BENCHMARK(BM_DiagnosticsAfterChange)->Args({1, 10000})->Args({100, 100})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckBytes)->Args({1, 10000})->Args({100, 100})->UseRealTime()->Unit(benchmark::kMillisecond);
