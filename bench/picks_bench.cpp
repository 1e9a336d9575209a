// The everyday condition paths: a pick among 20 rules, setting and evaluating one
// condition, parsing a 1 MB condition in a fresh process, and one condition of 100,000
// parameters against a 2 MB values text; with muparser as a peer for the pick (the two
// values pulled out of the values text with strstr/strtod, then one evaluation), when
// it was found at configure time. Every benchmark reports heap_calls: the calls of
// operator new and delete per operation, counted by the replacement operators below.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "kovra/kovra.h"
#include "kovra/kovra_c.h"

// compare_picks.sh builds this file on revisions from before values read once too.
#if __has_include("kovra/values.h")
#include "kovra/values.h"
#define KOVRA_BENCH_VALUES
#endif

#ifdef KOVRA_BENCH_MUPARSER
#include <muParser.h>
#endif

namespace {

std::atomic<long long> g_heapCalls{0};

}  // namespace

namespace {

// Every replacement below goes through these two, so that no form of delete calls
// another form the compiler could pair with a mismatched new.
void* CountedAllocate(std::size_t size)
{
    g_heapCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void CountedFree(void* p) noexcept
{
    if (p) {
        g_heapCalls.fetch_add(1, std::memory_order_relaxed);
    }
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }

namespace {

constexpr const char* kPickValues = "Size=4.5, Type=\"Globe\", Rating=600";
constexpr const char* kCondition = "[Size] > 2 && [Type] == \"Gate\" && [Rating] <= 300";

// Heap calls per iteration since `before`.
void ReportHeapCalls(benchmark::State& state, long long before)
{
    const long long calls = g_heapCalls.load() - before;
    state.counters["heap_calls"] =
        benchmark::Counter(static_cast<double>(calls) / static_cast<double>(state.iterations()));
}

// Times GetFile of kPickValues on a component whose last rule, globe.dwg, is the pick.
void TimeLastRulePick(benchmark::State& state, CKovraComponent& component)
{
    int status = -1;
    const char* file = component.GetFile(kPickValues, &status);
    if (status != 0 || !file || std::strcmp(file, "globe.dwg") != 0) {
        state.SkipWithError("not the last rule");
        return;
    }
    const long long before = g_heapCalls.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(component.GetFile(kPickValues, &status));
    }
    ReportHeapCalls(state, before);
}

// 20 rules over Size, Type and Rating, of which only the last holds for kPickValues.
void FillPump(CKovraComponent& component)
{
    static const char* const types[] = {"Gate", "Ball", "Check", "Plug", "Needle"};
    for (int r = 0; r < 19; ++r) {
        const std::string condition = "[Size] > " + std::to_string(r % 4) + " && [Type] == \"" +
                                      types[r % 5] + "\" && [Rating] <= " +
                                      std::to_string(300 + 100 * (r % 3));
        component.InsertItem(("valve" + std::to_string(r) + ".dwg").c_str(), condition.c_str(), nullptr);
    }
    component.InsertItem("globe.dwg", "[Size] > 2 && [Type] == \"Globe\" && [Rating] >= 600", nullptr);
}

void BM_GetFile_20Rules(benchmark::State& state)
{
    CKovraComponent component("VALVE");
    FillPump(component);
    TimeLastRulePick(state, component);
}
BENCHMARK(BM_GetFile_20Rules);

// The same pick as the rules describe it: each rule's own Result in turn until one holds.
void BM_RuleByRuleResult_20Rules(benchmark::State& state)
{
    CKovraComponent component("VALVE");
    FillPump(component);
    const auto firstHolding = [&component]() {
        for (int i = 0; i < component.GetItemCount(); ++i) {
            const double result = component.GetItem(i)->GetCondition().Result(kPickValues);
            if (result != 0.0 && result != NO_RESULT) {
                return i;
            }
        }
        return -1;
    };
    if (firstHolding() != component.GetItemCount() - 1) {
        state.SkipWithError("not the last rule");
        return;
    }
    const long long before = g_heapCalls.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(firstHolding());
    }
    ReportHeapCalls(state, before);
}
BENCHMARK(BM_RuleByRuleResult_20Rules);

// One rule's condition set anew before each pick: the pick compiles the rules again.
void BM_GetFile_20Rules_AfterEdit(benchmark::State& state)
{
    CKovraComponent component("VALVE");
    FillPump(component);
    CzoCondition& edited = component.GetItem(0)->GetCondition();
    const std::string text = edited.GetCondition();
    int status = -1;
    const long long before = g_heapCalls.load();
    for (auto _ : state) {
        edited.SetCondition(text.c_str());
        benchmark::DoNotOptimize(component.GetFile(kPickValues, &status));
    }
    ReportHeapCalls(state, before);
}
BENCHMARK(BM_GetFile_20Rules_AfterEdit);

// 1,000 rules over the same three parameters, 50 types and 20 sizes, of which only the
// last holds.
void BM_GetFile_1000Rules(benchmark::State& state)
{
    CKovraComponent component("VALVE");
    for (int r = 0; r < 999; ++r) {
        const std::string condition = "[Size] > " + std::to_string(r % 20) + " && [Type] == \"T" +
                                      std::to_string(r % 50) + "\" && [Rating] <= " +
                                      std::to_string(300 + 100 * (r % 3));
        component.InsertItem(("valve" + std::to_string(r) + ".dwg").c_str(), condition.c_str(), nullptr);
    }
    component.InsertItem("globe.dwg", "[Size] > 2 && [Type] == \"Globe\" && [Rating] >= 600", nullptr);
    TimeLastRulePick(state, component);
}
BENCHMARK(BM_GetFile_1000Rules);

#ifdef KOVRA_BENCH_VALUES
// The pick of BM_GetFile_20Rules through the C interface, plainly and checked for
// whether a trace would find it doubtful, for the values text and for values parsed
// once: a checked pick's cost over the plain one is the doubt's.
enum class CPick { Text, TextChecked, Parsed, ParsedChecked };

void TimeCPick(benchmark::State& state, CPick way)
{
    kovra_registry* registry = nullptr;
    kovra_component* component = nullptr;
    kovra_parsed_values* parsed = nullptr;
    if (kovra_registry_new(&registry) != KOVRA_OK ||
        kovra_registry_add_component(registry, "VALVE", &component) != KOVRA_OK ||
        kovra_parsed_values_new(kPickValues, &parsed) != KOVRA_OK) {
        state.SkipWithError("no component");
        kovra_registry_destroy(registry);
        return;
    }
    CKovraComponent filled;
    FillPump(filled);
    for (int r = 0; r < filled.GetItemCount(); ++r) {
        CKovraComponentItem* rule = filled.GetItem(r);
        kovra_component_insert_rule(component, rule->GetFile(), rule->GetCondition().GetCondition(), nullptr, nullptr);
    }
    const char* file = nullptr;
    int status = -1;
    int doubtful = -1;
    const auto pick = [&]() -> kovra_result {
        switch (way) {
        case CPick::Text: return kovra_component_get_file(component, kPickValues, &file, &status);
        case CPick::TextChecked:
            return kovra_component_get_file_checked(component, kPickValues, &file, &status, &doubtful);
        case CPick::Parsed: return kovra_component_pick_file(component, parsed, &file, &status);
        case CPick::ParsedChecked:
            return kovra_component_pick_file_checked(component, parsed, &file, &status, &doubtful);
        }
        return KOVRA_ERROR_ARGUMENT;
    };
    if (pick() != KOVRA_OK || status != 0 || !file || std::strcmp(file, "globe.dwg") != 0 || doubtful > 0) {
        state.SkipWithError("not the last rule");
    } else {
        const long long before = g_heapCalls.load();
        for (auto _ : state) {
            benchmark::DoNotOptimize(pick());
        }
        ReportHeapCalls(state, before);
    }
    kovra_parsed_values_destroy(parsed);
    kovra_registry_destroy(registry);
}

void BM_C_GetFile_20Rules(benchmark::State& state) { TimeCPick(state, CPick::Text); }
BENCHMARK(BM_C_GetFile_20Rules);

void BM_C_GetFileChecked_20Rules(benchmark::State& state) { TimeCPick(state, CPick::TextChecked); }
BENCHMARK(BM_C_GetFileChecked_20Rules);

void BM_C_PickFile_20Rules_ValuesReadOnce(benchmark::State& state) { TimeCPick(state, CPick::Parsed); }
BENCHMARK(BM_C_PickFile_20Rules_ValuesReadOnce);

void BM_C_PickFileChecked_20Rules_ValuesReadOnce(benchmark::State& state) { TimeCPick(state, CPick::ParsedChecked); }
BENCHMARK(BM_C_PickFileChecked_20Rules_ValuesReadOnce);

// Whether the values pick the last rule of the component, as the benchmarks below
// expect; the benchmark is skipped otherwise.
bool PicksLastRule(benchmark::State& state, CKovraComponent& component, CKovraValues& item)
{
    int status = -1;
    const char* file = item.GetFile(component, &status);
    if (status != 0 || !file || std::strcmp(file, "globe.dwg") != 0) {
        state.SkipWithError("not the last rule");
        return false;
    }
    return true;
}

// The same pick with the values read once and handed to every pick.
void BM_GetFile_20Rules_ValuesReadOnce(benchmark::State& state)
{
    CKovraComponent component("VALVE");
    FillPump(component);
    CKovraValues item(kPickValues);
    int status = -1;
    if (!PicksLastRule(state, component, item)) {
        return;
    }
    const long long before = g_heapCalls.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(item.GetFile(component, &status));
    }
    ReportHeapCalls(state, before);
}
BENCHMARK(BM_GetFile_20Rules_ValuesReadOnce);

// The same pick with the values set anew before each: nothing found for the last pick
// is kept.
void BM_GetFile_20Rules_ValuesSetEachPick(benchmark::State& state)
{
    CKovraComponent component("VALVE");
    FillPump(component);
    CKovraValues item(kPickValues);
    int status = -1;
    if (!PicksLastRule(state, component, item)) {
        return;
    }
    const long long before = g_heapCalls.load();
    for (auto _ : state) {
        item.SetText(kPickValues);
        benchmark::DoNotOptimize(item.GetFile(component, &status));
    }
    ReportHeapCalls(state, before);
}
BENCHMARK(BM_GetFile_20Rules_ValuesSetEachPick);

constexpr int kBatch = 64;

// One batch call: one component, 64 items of values (each read once before); time per pick.
void BM_GetFiles_20Rules_OneComponentManyValues(benchmark::State& state)
{
    CKovraComponent component("VALVE");
    FillPump(component);
    std::vector<std::unique_ptr<CKovraValues>> items;
    std::vector<CKovraValues*> pointers;
    for (int i = 0; i < kBatch; ++i) {
        items.push_back(std::make_unique<CKovraValues>(kPickValues));
        pointers.push_back(items.back().get());
    }
    const char* files[kBatch];
    int statuses[kBatch];
    CKovraValues::GetFiles(component, pointers.data(), kBatch, files, statuses);
    const long long before = g_heapCalls.load();
    for (auto _ : state) {
        CKovraValues::GetFiles(component, pointers.data(), kBatch, files, statuses);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    ReportHeapCalls(state, before);
    state.counters["heap_calls"] = state.counters["heap_calls"] / kBatch;
}
BENCHMARK(BM_GetFiles_20Rules_OneComponentManyValues);

// One batch call: one item of values, 64 components of 20 rules; time per pick.
void BM_GetFiles_20Rules_OneValuesManyComponents(benchmark::State& state)
{
    std::vector<std::unique_ptr<CKovraComponent>> components;
    std::vector<CKovraComponent*> pointers;
    for (int i = 0; i < kBatch; ++i) {
        components.push_back(std::make_unique<CKovraComponent>("VALVE"));
        FillPump(*components.back());
        pointers.push_back(components.back().get());
    }
    CKovraValues item(kPickValues);
    const char* files[kBatch];
    int statuses[kBatch];
    item.GetFiles(pointers.data(), kBatch, files, statuses);
    const long long before = g_heapCalls.load();
    for (auto _ : state) {
        item.GetFiles(pointers.data(), kBatch, files, statuses);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    ReportHeapCalls(state, before);
    state.counters["heap_calls"] = state.counters["heap_calls"] / kBatch;
}
BENCHMARK(BM_GetFiles_20Rules_OneValuesManyComponents);
#endif

void BM_SetCondition(benchmark::State& state)
{
    CzoCondition condition;
    condition.SetCondition(kCondition);
    const long long before = g_heapCalls.load();
    for (auto _ : state) {
        condition.SetCondition(kCondition);
        benchmark::ClobberMemory();
    }
    ReportHeapCalls(state, before);
}
BENCHMARK(BM_SetCondition);

void BM_Result(benchmark::State& state)
{
    CzoCondition condition(kCondition);
    condition.Result(kPickValues);
    const long long before = g_heapCalls.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(condition.Result(kPickValues));
    }
    ReportHeapCalls(state, before);
}
BENCHMARK(BM_Result);

// The text is parsed on first need: the first Result after SetCondition pays for it.
void BM_SetConditionThenFirstResult(benchmark::State& state)
{
    CzoCondition condition(kCondition);
    condition.Result(kPickValues);
    const long long before = g_heapCalls.load();
    for (auto _ : state) {
        condition.SetCondition(kCondition);
        benchmark::DoNotOptimize(condition.Result(kPickValues));
    }
    ReportHeapCalls(state, before);
}
BENCHMARK(BM_SetConditionThenFirstResult);

#ifdef KOVRA_BENCH_MUPARSER
// The peer: the two values found with strstr and read with strtod, then one
// evaluation of the compiled expression.
void BM_Peer_MuparserPick(benchmark::State& state)
{
    const char* values = "Size=4.5, Type=3";
    double size = 0.0;
    double type = 0.0;
    mu::Parser parser;
    parser.DefineVar("Size", &size);
    parser.DefineVar("Type", &type);
    parser.SetExpr("Size > 2 && Type == 3");
    parser.Eval();
    const long long before = g_heapCalls.load();
    for (auto _ : state) {
        const char* s = std::strstr(values, "Size");
        const char* t = std::strstr(values, "Type");
        size = s ? std::strtod(s + 5, nullptr) : 0.0;
        type = t ? std::strtod(t + 5, nullptr) : 0.0;
        benchmark::DoNotOptimize(parser.Eval());
    }
    ReportHeapCalls(state, before);
}
BENCHMARK(BM_Peer_MuparserPick);
#endif

// «[A]>=1 && [B]!=2 && ...», padded with blanks to exactly a million characters.
std::string FlatChain()
{
    static const char* const ops[] = {">=", "!=", "<=", "=="};
    std::string text;
    for (int k = 0; text.size() < 1000000 - 20; ++k) {
        if (k > 0) {
            text += " && ";
        }
        text += std::string("[") + static_cast<char>('A' + k % 4) + "]" + ops[k % 4] +
                std::to_string(1 + k % 4);
    }
    text.resize(1000000, ' ');
    return text;
}

const char* g_self = nullptr;

// Runs this program again with --parse-chain, which parses the chain once in the new
// process and prints the nanoseconds it took.
void BM_ParseFlatChain_1MB_FreshProcess(benchmark::State& state)
{
    const std::string command = std::string("'") + g_self + "' --parse-chain";
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        long long nanoseconds = -1;
        long long heapCalls = -1;
        if (!child || std::fscanf(child, "%lld %lld", &nanoseconds, &heapCalls) != 2) {
            state.SkipWithError("the child process gave no time");
        }
        if (child) {
            pclose(child);
        }
        if (nanoseconds < 0) {
            return;
        }
        state.SetIterationTime(static_cast<double>(nanoseconds) * 1e-9);
        state.counters["heap_calls"] = static_cast<double>(heapCalls);
    }
}
BENCHMARK(BM_ParseFlatChain_1MB_FreshProcess)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int ParseChainOnce()
{
    const std::string text = FlatChain();
    CzoCondition condition;
    const long long before = g_heapCalls.load();
    const auto start = std::chrono::steady_clock::now();
    condition.SetCondition(text.c_str());
    // The text is parsed when first read: the parameter count reads it.
    const int parameters = condition.GetParameterCount();
    const auto stop = std::chrono::steady_clock::now();
    const long long calls = g_heapCalls.load() - before;
    if (parameters != 4) {
        return 1;
    }
    std::printf("%lld %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count()),
                calls);
    return 0;
}

// «[P0] == 0 && [P1] == 1 && ...» against «P0=0, P1=1, ...», padded to 2 MB with a
// remark at the end, so every name is found where its assignment stands.
void BM_Result_100kParameters_2MBValues(benchmark::State& state)
{
    constexpr int kParameters = 100000;
    std::string condition;
    std::string values;
    for (int k = 0; k < kParameters; ++k) {
        const std::string name = "P" + std::to_string(k);
        condition += (k ? " && [" : "[") + name + "] == " + std::to_string(k % 7);
        values += name + "=" + std::to_string(k % 7) + ", ";
    }
    values += "Remark=\"";
    values.resize(2 * 1024 * 1024 - 1, 'x');
    values += '"';
    CzoCondition parsed(condition.c_str());
    if (parsed.GetParameterCount() != kParameters || parsed.Result(values.c_str()) != 1.0) {
        state.SkipWithError("the condition does not hold");
        return;
    }
    const long long before = g_heapCalls.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(parsed.Result(values.c_str()));
    }
    ReportHeapCalls(state, before);
}
BENCHMARK(BM_Result_100kParameters_2MBValues)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--parse-chain") == 0) {
        return ParseChainOnce();
    }
    // The path of this program, for running it again.
    static char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return 1;
    }
    self[length] = '\0';
    g_self = self;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
