// Formulas per second of the formula evaluator on a batch of 1,000 typical
// report-cell and pay-sheet formulas: cell fetches through a module, "#"
// variables, bracket tables, rounding, conditions, texts and capitals.

#include "foundation/caculatechild.h"
#include "foundation/modulefetch.h"

#include "bench/paired.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include <string>
#include <vector>

namespace {

// A module answering c(A1) from an in-memory sheet and gz(n) from a pay row,
// as the report and payroll modules answer their fetch functions.
class SheetModule : public IModuleFetch {
public:
    SheetModule()
    {
        for (int r = 0; r < 100; ++r)
            for (int c = 0; c < 10; ++c)
                m_cells.push_back(CCaculate::CanonicalNumber((r + 1) * 100.25 + c * 3.5));
    }
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& type) override
    {
        if (name == "c") {
            int col = 0, row = 0;
            if (!calc.ParseCellRef(args, col, row))
                return 2;
            result = m_cells[static_cast<std::size_t>(row % 100) * 10 + static_cast<std::size_t>(col % 10)];
            type = kCalcNumber;
            return 1;
        }
        if (name == "gz") {
            std::string n;
            int t = 0;
            if (!calc.EvaluateArgument(args, 0, n, t))
                return 2;
            CCaculate::CanonicalNumber(1000 + CCaculate::ReadNumber(n) * 37.5, result);
            type = kCalcNumber;
            return 1;
        }
        return 0;
    }

private:
    std::vector<std::string> m_cells;
};

std::string Cell(int col, int row)
{
    std::string cell(1, static_cast<char>('A' + col));
    return cell.append(std::to_string(row));
}

std::vector<std::string> MakeBatch()
{
    std::vector<std::string> f;
    for (int i = 0; f.size() < 1000; ++i) {
        const int r = i % 90 + 1;
        const std::string a = "c(" + Cell(i % 8, r) + ")", b = "c(" + Cell((i + 1) % 8, r + 1) + ")";
        const std::string n = std::to_string(i % 12 + 1);
        switch (i % 10) {
        case 0:
            f.push_back(a + "+" + b + "-c(" + Cell(2, r + 2) + ")");
            break;
        case 1:
            f.push_back("round(" + a + "*1.13, 2)");
            break;
        case 2:
            f.push_back("iif(" + a + ">" + b + ", " + a + "-" + b + ", 0)");
            break;
        case 3:
            f.push_back("(" + a + "+" + b + ")/2*#rate");
            break;
        case 4:
            f.push_back("caseif(#base+gz(" + n + ")-5000, 0, 3000, 12000, 25000, 0.03, 0.1, 0.2, 0.25)");
            break;
        case 5:
            f.push_back("round(#base/#days*gz(" + n + "), 2)");
            break;
        case 6:
            f.push_back("iif(#base>8000, (#base-8000)*0.1, 0) + #bonus");
            break;
        case 7:
            f.push_back("money(" + a + "+#base)");
            break;
        case 8:
            f.push_back("formatcode(" + n + ", 4) + \"-\" + left(\"工资表一月\", 6)");
            break;
        default:
            f.push_back("caseone(gz(" + n + "), 0, 1000, 2000, 0.5, 1, 2) * #days // per day");
            break;
        }
    }
    return f;
}

void Setup(CCaculateChild& calc)
{
    calc.m_varTable.Add(CFormulaVar("#base", "6500", CFormulaVar::kNumber, "基本工资"));
    calc.m_varTable.Add(CFormulaVar("#days", "21.75", CFormulaVar::kNumber, "计薪天数"));
    calc.m_varTable.Add(CFormulaVar("#rate", "0.1", CFormulaVar::kNumber, ""));
    calc.m_varTable.Add(CFormulaVar("#bonus", "#base*0.2 {年终}", CFormulaVar::kAuto, ""));
    calc.m_bPrePass = true;
}

// What the module answers for c(<column letter><row number>), computed here
// without the evaluator: the sheet's rows are counted from 0.
double CellValue(int col, int row)
{
    const int index = row - 1;
    return CCaculate::ReadNumber(CCaculate::CanonicalNumber((index % 100 + 1) * 100.25 + (col % 10) * 3.5));
}

// Checks the values the batch computes before anything is timed: the fresh
// and the reused evaluator agree on every formula, and the formulas of the
// arithmetic kinds give what plain C++ computes from the same cells and
// variables. A wrong evaluator must not be timed as a fast one.
bool CheckBatch(const std::vector<std::string>& batch, std::string& failure)
{
    CCaculateChild reused;
    Setup(reused);
    std::string fresh, again;
    int type = 0;
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < batch.size(); ++i) {
            CCaculateChild calc;
            Setup(calc);
            if (!calc.Evaluate(batch[i], fresh, type) || !reused.Evaluate(batch[i], again, type) ||
                fresh != again) {
                failure = batch[i] + ": " + fresh + " / " + again;
                return false;
            }
            const int k = static_cast<int>(i);
            const int r = k % 90 + 1;
            const double a = CellValue(k % 8, r), b = CellValue((k + 1) % 8, r + 1);
            const double gz = 1000 + (k % 12 + 1) * 37.5;
            double want = 0, slack = 1e-6;
            switch (k % 10) {
            case 0:
                want = a + b - CellValue(2, r + 2);
                break;
            case 1:
                want = a * 1.13, slack = 0.005 + 1e-9;
                break;
            case 2:
                want = a > b ? a - b : 0;
                break;
            case 3:
                want = (a + b) / 2 * 0.1;
                break;
            case 5:
                want = 6500 / 21.75 * gz, slack = 0.005 + 1e-9;
                break;
            case 6:
                want = 6500 * 0.2;
                break;
            default:
                continue;
            }
            if (std::fabs(CCaculate::ReadNumber(fresh) - want) > slack) {
                failure = batch[i] + " gave " + fresh + ", not " + std::to_string(want);
                return false;
            }
        }
    return true;
}

void RunBatch(benchmark::State& state, CCaculateChild& calc, const std::vector<std::string>& batch)
{
    std::string result;
    int type = 0;
    for (const std::string& f : batch) {
        if (!calc.Evaluate(f, result, type)) {
            state.SkipWithError(("formula failed: " + f).c_str());
            return;
        }
        benchmark::DoNotOptimize(result);
    }
}

// The same evaluator for the whole run: each text is parsed once.
void BM_FormulaBatch(benchmark::State& state)
{
    SheetModule module;
    SetModuleFetch(&module);
    const std::vector<std::string> batch = MakeBatch();
    CCaculateChild calc;
    Setup(calc);
    for (auto _ : state)
        RunBatch(state, calc, batch);
    state.counters["formulas/s"] =
        benchmark::Counter(static_cast<double>(batch.size()), benchmark::Counter::kIsIterationInvariantRate);
    SetModuleFetch(nullptr);
}
BENCHMARK(BM_FormulaBatch)->Unit(benchmark::kMillisecond);

// A new evaluator for every batch, as a report calculation starts: parsing included.
void BM_FormulaBatchFreshEvaluator(benchmark::State& state)
{
    SheetModule module;
    SetModuleFetch(&module);
    const std::vector<std::string> batch = MakeBatch();
    for (auto _ : state) {
        CCaculateChild calc;
        Setup(calc);
        RunBatch(state, calc, batch);
    }
    state.counters["formulas/s"] =
        benchmark::Counter(static_cast<double>(batch.size()), benchmark::Counter::kIsIterationInvariantRate);
    SetModuleFetch(nullptr);
}
BENCHMARK(BM_FormulaBatchFreshEvaluator)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    SheetModule module;
    SetModuleFetch(&module);
    std::string failure;
    const bool ok = CheckBatch(MakeBatch(), failure);
    SetModuleFetch(nullptr);
    if (!ok) {
        std::fprintf(stderr, "the evaluator computes wrong values: %s\n", failure.c_str());
        return 1;
    }
    std::printf("values checked: 1,000 formulas agree between a fresh and a reused evaluator, and the "
                "arithmetic ones with plain C++\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return vo::bench::ExitStatus();
}
