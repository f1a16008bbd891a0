// How the cost of translating a Jet statement and of stripping the comments
// of a formula grows with the length of the text. Both once grew with the
// square of the length (200,000 terms took seconds); the fitted complexity
// printed at the end of each family should read O(N).
//
// Every point does the same work: the same number of runs, each on a fresh
// copy of the text and with the memory the run before freed given back to
// the system first, as a user's one translation meets it. A point repeated
// until its time added up (thousands of runs of a short text, one or two of
// a long one) would read the memory the allocator and the caches kept warm
// at some sizes and not at others, and the fit would tell that rather than
// the code's growth.

#include "foundation/caculate.h"
#include "platform/db/jetsql.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <string>

namespace {

constexpr int kRuns = 8;

// Times `work` on a fresh copy of `text` kRuns times.
template <class Work> void RunFresh(benchmark::State& state, const std::string& text, Work work)
{
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        std::string fresh(text.data(), text.size());
        state.ResumeTiming();
        work(fresh);
    }
}

void TranslateFlatExpression(benchmark::State& state)
{
    const auto terms = state.range(0);
    std::string sql = "SELECT KNO";
    for (long i = 1; i < terms; ++i)
        sql += i % 2 ? "+MY" : "-1";
    sql += " FROM P0 WHERE TT='03'";
    RunFresh(state, sql, [](const std::string& text) { benchmark::DoNotOptimize(vo::db::TranslateJet(text)); });
    state.SetComplexityN(terms);
}
BENCHMARK(TranslateFlatExpression)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Iterations(kRuns)->Complexity();

void StripFormulaComments(benchmark::State& state)
{
    const auto comments = state.range(0);
    std::string formula;
    for (long i = 0; i < comments; ++i)
        formula += i % 2 ? "c(A1)/*本期*/+" : "\"/*\"{备注}+";
    formula += "0";
    CCaculate calc;
    RunFresh(state, formula, [&calc](std::string& text) {
        calc.StripBlockComments(text, 0);
        calc.StripBlockComments(text, 1);
        benchmark::DoNotOptimize(text);
    });
    state.SetComplexityN(comments);
}
BENCHMARK(StripFormulaComments)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Iterations(kRuns)->Complexity();

} // namespace

BENCHMARK_MAIN();
