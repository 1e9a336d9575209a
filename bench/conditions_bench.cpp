// Parse, evaluate, render and free the two long condition shapes: a left-deep chain of
// comparisons joined by "&&" and "||", and a right-deep tree inside as many nested
// brackets. Ten characters per comparison: 100,000 comparisons make a million.
// Arguments: shape (0 chain, 1 nested), number of comparisons.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "kovra/zo.h"

namespace {

// Builds two equally long condition texts from the same repeating comparisons and times four
// CzoCondition calls on them: SetCondition with the text, SetCondition with null, Result and
// GetTestCondition. Shape picks the text from the benchmark's two arguments, and Shapes registers
// the argument pairs for each benchmark. Each text is built before the timed loop.
constexpr const char* kValues = "A=0, B=3, C=9, D=4";

std::string Comparison(int k)
{
    static const char* const ops[] = {">=", "!=", "<=", "=="};
    // Always six characters, since k % 4 keeps the name and number to one character each: k = 5
    // gives [B]!=2.
    return std::string("[") + static_cast<char>('A' + k % 4) + "]" + ops[k % 4] +
           std::to_string(1 + k % 4);
}

std::string Chain(int comparisons)
{
    std::string text;
    for (int k = 0; k < comparisons; ++k) {
        text += (k == 0 ? "" : k % 2 ? " && " : " || ") + Comparison(k);
    }
    // Six characters plus ten per further comparison make 10n - 4, so this adds four blanks and
    // cuts nothing.
    text.resize(static_cast<std::size_t>(comparisons) * 10, ' ');
    return text;
}

// With kValues the comparisons alternate false and true, giving false || (true && (false || ...)),
// so no left operand settles the result before the innermost comparison.
std::string Nested(int comparisons)
{
    std::string text;
    for (int k = 0; k + 1 < comparisons; ++k) {
        text += "(" + Comparison(k) + (k % 2 ? "&&" : "||");
    }
    text += Comparison(comparisons - 1);
    text.append(static_cast<std::size_t>(comparisons - 1), ')');
    text.resize(static_cast<std::size_t>(comparisons) * 10, ' ');
    return text;
}

std::string Shape(const benchmark::State& state)
{
    const auto comparisons = static_cast<int>(state.range(1));
    return state.range(0) == 0 ? Chain(comparisons) : Nested(comparisons);
}

// The text is set and then read, which parses it: setting it alone only copies it.
// Each iteration parses into a new condition object, so that no parse reuses the
// memory of the one before.
void Parse(benchmark::State& state)
{
    const std::string text = Shape(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto condition = std::make_unique<CzoCondition>();
        state.ResumeTiming();
        condition->SetCondition(text.c_str());
        benchmark::DoNotOptimize(condition->GetParameterCount());
        state.PauseTiming();
        condition.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The destruction of a parsed condition.
void Free(benchmark::State& state)
{
    const std::string text = Shape(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto condition = std::make_unique<CzoCondition>(text.c_str());
        benchmark::DoNotOptimize(condition->GetParameterCount());
        state.ResumeTiming();
        condition.reset();
    }
}

void Evaluate(benchmark::State& state)
{
    CzoCondition condition(Shape(state).c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(condition.Result(kValues));
    }
}

void Render(benchmark::State& state)
{
    CzoCondition condition(Shape(state).c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(condition.GetTestCondition());
    }
}

void Shapes(benchmark::internal::Benchmark* b)
{
    // The order must match Shape, which reads range(0) as the shape and range(1) as the count.
    b->ArgNames({"nested", "comparisons"});
    for (int shape : {0, 1}) {
        for (int comparisons : {10000, 100000}) {
            b->Args({shape, comparisons});
        }
    }
    b->Unit(benchmark::kMillisecond);
}

// The untimed parts of an iteration (a parse for Free) take far longer than the timed
// one, so the iterations are counted instead of run for a time.
void ShapesCounted(benchmark::internal::Benchmark* b)
{
    Shapes(b);
    b->Iterations(50);
}

BENCHMARK(Parse)->Apply(ShapesCounted);
BENCHMARK(Free)->Apply(ShapesCounted);
BENCHMARK(Evaluate)->Apply(Shapes);
BENCHMARK(Render)->Apply(Shapes);

}  // namespace
