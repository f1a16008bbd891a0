// How the cost of translating a Jet statement and of stripping the comments
// of a formula grows with the length of the text. Both once grew with the
// square of the length (200,000 terms took seconds); the fitted complexity
// printed at the end of each family should read O(N).

#include "foundation/caculate.h"
#include "platform/db/jetsql.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void TranslateFlatExpression(benchmark::State& state)
{
    const auto terms = state.range(0);
    std::string sql = "SELECT KNO";
    for (long i = 1; i < terms; ++i)
        sql += i % 2 ? "+MY" : "-1";
    sql += " FROM P0 WHERE TT='03'";
    for (auto _ : state)
        benchmark::DoNotOptimize(vo::db::TranslateJet(sql));
    state.SetComplexityN(terms);
}
BENCHMARK(TranslateFlatExpression)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();

void StripFormulaComments(benchmark::State& state)
{
    const auto comments = state.range(0);
    std::string formula;
    for (long i = 0; i < comments; ++i)
        formula += i % 2 ? "c(A1)/*本期*/+" : "\"/*\"{备注}+";
    formula += "0";
    CCaculate calc;
    for (auto _ : state) {
        std::string text = formula;
        calc.StripBlockComments(text, 0);
        calc.StripBlockComments(text, 1);
        benchmark::DoNotOptimize(text);
    }
    state.SetComplexityN(comments);
}
BENCHMARK(StripFormulaComments)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();

} // namespace

BENCHMARK_MAIN();
