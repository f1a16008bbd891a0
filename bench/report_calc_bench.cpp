// Report runs on a sub-table of 200 rows and 50 columns with a fetch formula
// in every cell (arithmetic, get and sum over the report itself). There is
// no plain way of doing this work outside our formula language, so no plain
// floor: one full calculation run is set beside the same formulas evaluated cell by
// cell in one evaluator over the same working copy without the run's walk;
// both must give the same values (checked before timing). Goal: the run
// under 0.5 s. Then a summation of 120 sources (ten years of twelve month
// sub-tables of 200 x 20) against one of 12; goal: within 11 times.
//
//   bench_report_calc_bench [rounds]

#include "bench/bookyear.h"
#include "bench/paired.h"
#include "foundation/caculatechild.h"
#include "foundation/modulefetch.h"
#include "foundation/strhelp.h"
#include "ledger/ledgerfetch.h"
#include "platform/db/database.h"
#include "reports/bbfetch.h"
#include "reports/data/bbtables.h"
#include "reports/data/reportreaders.h"
#include "reports/document/bbcalc.h"
#include "reports/document/bbsum.h"
#include "reports/document/vobbdoc.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// The report module's fetch functions, and the ledger's over the bench year
// file once it is open.
class ReportsOnly : public IModuleFetch {
public:
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& type) override
    {
        if (const int r = bb::EvalFetchFunction(calc, name, args, result, type))
            return r;
        return db ? zw::EvalFetchFunction(calc, name, args, result, type) : 0;
    }
    std::string OpenYearFilePath() override { return path; }
    vo::db::Database* OpenYearDatabase() override { return db.get(); }
    std::string path;
    std::unique_ptr<vo::db::Database> db;
};

std::string Letters(int col)
{
    std::string s;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

std::string Join(const std::vector<std::string>& v)
{
    std::size_t h = 0;
    for (const std::string& s : v)
        h = h * 131 + std::hash<std::string>()(s);
    return std::to_string(v.size()) + " cells #" + std::to_string(h);
}

// The floor: every formula in one evaluator over the working copy, row by row.
std::string PlainRun(const CVobbDoc& doc, const std::vector<std::string>& formulas)
{
    CCaculateChild calc;
    auto values = std::make_shared<std::vector<std::string>>();
    GetAllCellTexts(doc.sheet, *values, 3);
    calc.m_refDefault.Assign(doc.sSubFilePath, doc.sheet.nRowNum, doc.sheet.nColNum, {});
    calc.m_refDefault.aRefText = values;
    calc.m_bPrePass = true;
    for (int r = 0; r < doc.sheet.nRowNum; ++r)
        for (int c = 0; c < doc.sheet.nColNum; ++c) {
            calc.m_refDefault.nRefRow = r;
            calc.m_refDefault.nRefCol = c;
            std::string result;
            int type = 0;
            const std::size_t i = static_cast<std::size_t>(r * doc.sheet.nColNum + c);
            if (calc.Evaluate(formulas[i], result, type)) {
                if (type == kCalcNumber) {
                    result = FormatNumber(std::strtod(result.c_str(), nullptr), 0, 2, 2);
                    result.erase(std::remove(result.begin(), result.end(), ','), result.end());
                }
                (*values)[i] = result;
            } else {
                std::fprintf(stderr, "floor: %s failed\n", formulas[i].c_str());
            }
        }
    return Join(*values);
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    const char* env = std::getenv("VORN_BENCH_DIR");
    const std::filesystem::path dir =
        std::filesystem::path(env && *env ? env : "/tmp/vorn_bench_data") / "report_calc";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "xdg");
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "xdg").c_str(), 1);
    QCoreApplication qapp(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    int benchArgc = 1;
    ReportsOnly app;
    SetModuleFetch(&app);
    InstallReportReaders();

    // The calculation: row 0 holds figures, every later cell sums the cell
    // above, its left neighbour through get() and a block of row 0.
    CVobbDoc doc;
    doc.bInDatabase = false;
    doc.bSubTable = true;
    doc.sFilePath = (dir / "月报.LNR").string();
    doc.sSubFilePath = (dir / "月报" / "1.BSJ").string();
    doc.sheet.nRowNum = 200;
    doc.sheet.nColNum = 50;
    doc.sheet.ResetLayout();
    std::vector<std::string> formulas;
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 50; ++c) {
            std::string f;
            if (r == 0)
                f = std::to_string(c + 1) + ".25*2";
            else
                f = Letters(c) + std::to_string(r) + "+get(\"" + Letters(c > 0 ? c - 1 : 0) + std::to_string(r) +
                    "\")+sum(\"A1:" + Letters(std::min(c, 4)) + "1\")";
            formulas.push_back(f);
            std::string& cell = doc.sheet.aCellText[static_cast<std::size_t>(r * 50 + c)];
            cell = SetTextPart(cell, f, 1);
        }
    doc.sheet.nSelKind = 2;
    doc.sheet.rectSel = {0, 0, 49, 199};

    vo::bench::PairedCase calc;
    calc.name = "calculation_200x50";
    calc.noPlainFloor = "our evaluator cell by cell, without the run's walk";
    calc.ours = [&] {
        CBbCalcRun run(doc, "");
        run.Continue();
        if (!run.walk.atEnd)
            std::fprintf(stderr, "ours stopped at %s: %s\n", run.cellName.c_str(), run.hint.c_str());
        return Join(run.Values());
    };
    calc.floor = [&] { return PlainRun(doc, formulas); };
    calc.rounds = rounds;
    benchmark::RegisterBenchmark(calc.name.c_str(), [&](benchmark::State& state) {
        vo::bench::RunPairedBenchmark(state, calc);
    })->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

    // The summation: ten year files under the data root, each with report 1
    // and its twelve month sub-tables of 200 x 20.
    const std::filesystem::path unit = dir / "岚衡数据" / "单位";
    std::filesystem::create_directories(unit);
    CVobbData month;
    month.nRowNum = 200;
    month.nColNum = 20;
    month.ResetLayout();
    month.sNa = "月报";
    for (int year = 2010; year < 2020; ++year) {
        auto db = vo::db::Database::Create((unit / (std::to_string(year) + ".ykd")).string());
        db->Execute("CREATE TABLE SYSTAB(NA CHAR(60),KJ CHAR(20),T1 CHAR(20))");
        db->Execute(
            "CREATE TABLE VOVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
        CreateReportTables(*db);
        month.SaveToDatabase(1, "", false, *db);
        for (int m = 1; m <= 12; ++m) {
            CVobbData v = month;
            for (std::size_t i = 0; i < v.aCellText.size(); ++i)
                v.aCellText[i] = std::to_string((i * 7 + static_cast<std::size_t>(m)) % 1000) + ".5";
            v.SaveSubTableValues(1, std::to_string(m), true, *db);
        }
    }
    CVobbDoc target;
    target.nNo = 1;
    target.sSubNo = "1";
    target.bSubTable = true;
    target.sheet = month;
    const CBbSumTarget where{(unit / "2019.ykd").string(), "ykd", 1, "1"};
    auto sources = [&](const std::string& years) {
        std::vector<std::string> names;
        std::string error;
        RunSumProgram("开始 账套位置 " + unit.string() + " 年度 " + years + " 子表号 * 结束", where, names, error);
        return names;
    };
    const std::vector<std::string> many = sources("2010:2019"), few = sources("2019");
    std::printf("summation sources: %zu and %zu\n", many.size(), few.size());
    auto sum = [&](const std::vector<std::string>& names) {
        CReportFileRef working;
        SumIntoWorkingCopy(target, names, CBbSumSettings{}, working);
        return working;
    };
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios;
    double manyMin = 1e9, fewMin = 1e9;
    for (int round = 0; round < rounds; ++round) {
        auto t0 = Clock::now();
        sum(few);
        auto t1 = Clock::now();
        sum(many);
        auto t2 = Clock::now();
        const double f = std::chrono::duration<double>(t1 - t0).count();
        const double m = std::chrono::duration<double>(t2 - t1).count();
        fewMin = std::min(fewMin, f);
        manyMin = std::min(manyMin, m);
        ratios.push_back(m / f);
    }
    const double ratio = vo::bench::Median(ratios);

    // The same run with a ledger balance fetch in every fifth column, on the
    // year file of 1,000,000 voucher lines the book benches use.
    const long lines = argc > 2 ? std::atol(argv[2]) : 1000000;
    app.path = benchbooks::EnsureYearFile(benchbooks::MakeChart(), lines);
    app.db = vo::db::Database::Open(app.path);
    CVobbDoc ledger;
    ledger.bInDatabase = false;
    ledger.bSubTable = true;
    ledger.sFilePath = doc.sFilePath;
    ledger.sSubFilePath = doc.sSubFilePath;
    ledger.sheet = doc.sheet;
    for (int r = 1; r < 200; ++r)
        for (int c = 0; c < 50; c += 5) {
            std::string& cell = ledger.sheet.aCellText[static_cast<std::size_t>(r * 50 + c)];
            cell = SetTextPart(cell, formulas[static_cast<std::size_t>(r * 50 + c)] + "+y(1002," +
                                         std::to_string(1 + r % 12) + ")", 1);
        }
    const auto ledgerStart = std::chrono::steady_clock::now();
    CBbCalcRun ledgerRun(ledger, "");
    ledgerRun.Continue();
    const double ledgerSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - ledgerStart).count();

    const int result = vo::bench::PairedMain(benchArgc, argv);
    std::printf("  calculation run with 1990 ledger balance fetches on %ld lines: %.3f s (%s)\n", lines,
                ledgerSeconds, ledgerRun.hint.c_str());
    for (const std::string& line : vo::bench::SummaryLines()) {
        const double seconds = std::atof(line.substr(line.find("med") + 3).c_str());
        std::printf("  calculation run: median %.3f s %s\n", seconds,
                    vo::bench::Met(seconds < 0.5) ? "(under 0.5 s)" : "(GOAL MISSED: 0.5 s)");
    }
    std::printf("  summation: 120 sources min %.3f s, 12 sources min %.3f s, median ratio %.2f %s\n", manyMin,
                fewMin, ratio, vo::bench::Met(ratio <= 11) ? "(within 11x)" : "(GOAL MISSED: 11x)");
    SetModuleFetch(nullptr);
    CReportFileRef::SetReaders(nullptr, nullptr);
    return result != 0 ? result : vo::bench::ExitStatus();
}
