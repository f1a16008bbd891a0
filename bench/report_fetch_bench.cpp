// A report of 200 rows and 50 columns whose every cell fetches from two
// other reports, a report kept in another year file and a report file
// (.LNR), with get, sum and count. There is no plain way of doing this work
// outside our formula language, so no plain floor: our run is set beside the
// same formulas over the default report the evaluator holds already. All three
// reports hold the same figures, so both runs must give the same cells
// (checked before timing). Each named report is read once per run: the
// readers count their loads, and the run stops when a report is read twice.
// Goal: within 2x of the floor.
//
//   bench_report_fetch_bench [rows] [cols] [rounds]

#include "bench/paired.h"
#include "foundation/caculatechild.h"
#include "foundation/modulefetch.h"
#include "foundation/reportfileref.h"
#include "platform/db/database.h"
#include "reports/bbfetch.h"
#include "reports/bbmodule.h"
#include "reports/data/bbtables.h"
#include "reports/data/reportreaders.h"
#include "reports/data/vobbdata.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int g_loads = 0;

bool CountedFileReader(const std::string& name, CReportFileRef& into)
{
    ++g_loads;
    return ReadReportFileRef(name, into);
}

bool CountedYearFileReader(const std::string& name, CReportFileRef& into)
{
    ++g_loads;
    return ReadYearFileReportRef(name, into);
}

// The application as formulas see it: no open year file, the report
// module's fetch functions.
class ReportsOnly : public IModuleFetch {
public:
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& type) override
    {
        return bb::EvalFetchFunction(calc, name, args, result, type);
    }
};

std::string CellName(int row, int col)
{
    std::string letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The formula of a cell: its own cell and the 3 x 3 block from it (cut to
// the report) of each named report, or twice of the default report when
// no names are given.
std::string CellFormula(int row, int col, const std::string& first, const std::string& second)
{
    const std::string cell = Quoted(CellName(row, col));
    const std::string block = Quoted(CellName(row, col) + ":" + CellName(row + 2, col + 2));
    std::string formula;
    for (const std::string* report : {&first, &second}) {
        const std::string tail = report->empty() ? std::string() : "," + Quoted(*report);
        if (!formula.empty())
            formula += "+";
        formula += "get(" + cell + tail + ")+sum(" + block + tail + ")+count(" + block + tail + ")";
    }
    return formula;
}

struct Sheet {
    int rows = 0, cols = 0;
    std::vector<std::string> cells;
    std::string defaultName;
};

// Evaluates every cell's formula in one evaluator, as a report's
// calculation does, and answers the cells' total in fen with the count of
// cells computed.
std::string Run(const Sheet& sheet, const std::vector<std::string>& formulas)
{
    CCaculateChild calc;
    calc.m_refDefault.Assign(sheet.defaultName, sheet.rows, sheet.cols, sheet.cells);
    bb::AddFormulaVariables(calc.m_varTable);
    long long fen = 0;
    int done = 0;
    for (int row = 0; row < sheet.rows; ++row) {
        for (int col = 0; col < sheet.cols; ++col) {
            calc.m_refDefault.nRefRow = row;
            calc.m_refDefault.nRefCol = col;
            std::string result;
            int type = 0;
            if (!calc.Evaluate(formulas[static_cast<std::size_t>(row * sheet.cols + col)], result, type)) {
                std::fprintf(stderr, "cell %s failed: error %d\n", CellName(row, col).c_str(), calc.m_nError);
                std::exit(1);
            }
            fen += std::llround(std::strtod(result.c_str(), nullptr) * 100);
            ++done;
        }
    }
    return std::to_string(done) + " cells, total " + std::to_string(fen) + " fen";
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    const char* env = std::getenv("VORN_BENCH_DIR");
    const std::filesystem::path dir =
        std::filesystem::path(env && *env ? env : "/tmp/vorn_bench_data") / "report_fetch";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "xdg");
    // Another year file is read only under the data root, a folder of the
    // home folder: this run's home is its own folder, with its own settings.
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "xdg").c_str(), 1);
    QCoreApplication qapp(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200;
    const int cols = argc > 2 ? std::atoi(argv[2]) : 50;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    // Google Benchmark sees no arguments of ours.
    int benchArgc = 1;

    // Figures with cents, some negative, and a few texts.
    CVobbData data;
    data.nRowNum = rows;
    data.nColNum = cols;
    data.ResetLayout();
    for (std::size_t i = 0; i < data.aCellText.size(); ++i)
        data.aCellText[i] = i % 17 == 0 ? std::string("小计")
                                        : std::to_string(static_cast<long long>(i * 37 % 100000) - 20000) +
                                              "." + std::to_string(10 + i % 90);

    std::filesystem::create_directories(dir / "岚衡数据");
    const std::string yearFile = (dir / "岚衡数据" / "2023.ykd").string();
    {
        auto db = vo::db::Database::Create(yearFile);
        db->Execute("CREATE TABLE SYSTAB(NA CHAR(60),KJ CHAR(20),T1 CHAR(20))");
        db->Execute(
            "CREATE TABLE VOVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
        CreateReportTables(*db);
        // A report of a year file keeps its figures as the cells' values.
        CVobbData report = data;
        report.sNa = "资产负债表";
        report.sTableNa = report.sNa;
        if (!report.SaveToDatabase(12, "", false, *db) || !report.SaveSubTableValues(12, "", true, *db)) {
            std::fprintf(stderr, "the year file's report could not be saved\n");
            return 1;
        }
    }
    const std::string yearReport = yearFile + "/12/";
    const std::string lnrFile = (dir / "年报.LNR").string();
    if (!data.SaveToFile(lnrFile)) {
        std::fprintf(stderr, "the report file could not be saved\n");
        return 1;
    }

    CReportFileRef::SetReaders(&CountedFileReader, &CountedYearFileReader);
    ReportsOnly app;
    SetModuleFetch(&app);

    Sheet sheet{rows, cols, data.aCellText, (dir / "本表.BSJ").string()};
    std::vector<std::string> fetched, local;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            fetched.push_back(CellFormula(row, col, yearReport, lnrFile));
            local.push_back(CellFormula(row, col, "", ""));
        }

    g_loads = 0;
    const std::string once = Run(sheet, fetched);
    std::printf("%d x %d cells over %s and %s: %d loads in one run (%s)\n", rows, cols, yearReport.c_str(),
                lnrFile.c_str(), g_loads, once.c_str());
    if (g_loads != 2) {
        std::fprintf(stderr, "each named report must be read once per run, not %d loads for 2 reports\n",
                     g_loads);
        return 1;
    }

    vo::bench::PairedCase c;
    c.name = "report_fetch";
    c.noPlainFloor = "our evaluator over the report it holds";
    c.ours = [&] { return Run(sheet, fetched); };
    c.floor = [&] { return Run(sheet, local); };
    c.rounds = rounds;
    c.goal = 2.0;
    benchmark::RegisterBenchmark("report_fetch", [&](benchmark::State& state) {
        vo::bench::RunPairedBenchmark(state, c);
    })->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
    const int result = vo::bench::PairedMain(benchArgc, argv);
    SetModuleFetch(nullptr);
    CReportFileRef::SetReaders(nullptr, nullptr);
    return result != 0 ? result : vo::bench::ExitStatus();
}
