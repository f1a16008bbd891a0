// The report catalogue tree and the report exchange on a year file of 1,000
// reports with twelve month sub-tables each and a second level (four
// quarters) under the first month of a hundred of them: the rebuild of the
// tree from the catalogue (goal: under 0.5 s), and the export and the import
// of 100 reports with twelve sub-tables each through the exchange engine
// (times printed).
//
//   bench_report_tree_bench [rounds]

#include "bench/paired.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "reports/catalogue/bbexchange.h"
#include "reports/catalogue/bbtree.h"
#include "reports/data/bbtables.h"
#include "reports/data/vobbdata.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

std::unique_ptr<vo::db::Database> MakeYearFile(const std::string& path)
{
    // A run that returned early leaves its files behind, and the CREATE TABLE statements below
    // need a file without these tables.
    std::filesystem::remove(path);
    auto db = vo::db::Database::Create(path);
    db->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    db->Execute("CREATE TABLE VOVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
    CreateReportTables(*db);
    return db;
}

// Report n: a 20 x 8 sheet; each month sub-table holds a value in every cell.
void AddReport(vo::db::Database& db, int n, bool withValues, bool withQuarters)
{
    CVobbData s;
    s.nRowNum = 20;
    s.nColNum = 8;
    // Called once both counts are set, since the loop below takes its bounds from aCellText: 20
    // rows by 8 columns make 160 cells.
    s.ResetLayout();
    s.sNa = s.sTableNa = "报表" + std::to_string(n);
    for (std::size_t i = 0; i < s.aCellText.size(); ++i)
        s.aCellText[i] = "项目" + std::to_string(i) + "\x01\x01";
    // One transaction spans the report, its twelve months and any quarters, so a report costs one
    // commit instead of one for each sub-table.
    vo::db::Transaction trans(db);
    s.SaveToDatabase(n, "", false, db);
    for (int m = 1; m <= 12; ++m) {
        s.sTableNa = "月";
        if (withValues)
            for (std::size_t i = 0; i < s.aCellText.size(); ++i)
                s.aCellText[i] = "\x01\x01\x01" + std::to_string(m * 1000 + static_cast<int>(i)) + ".5";
        // Without values only the catalogue row of the month is written, which keeps the making of
        // the 1,000 reports for the tree short.
        if (withValues)
            s.SaveSubTableValues(n, std::to_string(m), true, db);
        else
            s.WriteCatalogRow(n, std::to_string(m), db);
    }
    if (withQuarters)
        for (int q = 1; q <= 4; ++q) {
            s.sTableNa = "季";
            // The path names the month, then the quarter: q = 2 gives 1\2, the second quarter
            // under month 1.
            s.WriteCatalogRow(n, "1\\" + std::to_string(q), db);
        }
    trans.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    // At least one round is kept, even when the argument is not a number and atoi gives 0, because
    // the median below reads an element of times.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // Messages go to stderr and are answered with OK, so none waits for a user while a time is
    // being taken.
    vo::fw::ScopedMessageHandler quiet([](const QString& text, int) {
        std::fprintf(stderr, "message: %s\n", text.toStdString().c_str());
        return vo::fw::msg::IdOk;
    });
    const std::string folder = std::filesystem::temp_directory_path().string() + "/vorn_report_tree_bench";
    std::filesystem::create_directories(folder);

    auto year = MakeYearFile(folder + "/tree.ykd");
    // Every tenth report gets quarters: 100 reports with 400 quarter rows, beside the 12,000 month
    // rows.
    for (int n = 1; n <= 1000; ++n)
        AddReport(*year, n, false, n % 10 == 0);
    std::vector<double> times;
    std::size_t count = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        const std::vector<BbTreeNode> tree = LoadBbTree(*year);
        // Taken while the tree is still alive, so freeing it is not counted.
        times.push_back(Seconds(start));
        count = tree.size();
    }
    // Sorted for the median: of 5 rounds element 2 is taken, of 4 rounds the higher of the middle
    // two.
    std::sort(times.begin(), times.end());
    std::printf("tree rebuild, %zu reports x 12 months (+4 quarters under 100): median %.3f s (goal < 0.5 s: %s)\n",
                count, times[times.size() / 2], vo::bench::Verdict(times[times.size() / 2] < 0.5));

    auto sender = MakeYearFile(folder + "/sender.ykd");
    auto receiver = MakeYearFile(folder + "/receiver.ykd");
    std::vector<BbExchangeRow> rows;
    for (int n = 1; n <= 100; ++n) {
        AddReport(*sender, n, true, false);
        // The receiver holds the same report numbers, names and months as the sender, but no month
        // values.
        AddReport(*receiver, n, false, false);
        for (int m = 1; m <= 12; ++m)
            rows.push_back({std::to_string(n) + "\\" + std::to_string(m), std::to_string(n) + "\\" + std::to_string(m),
                            "报表"});
    }
    const std::string file = folder + "/bench.bbdata";
    auto start = Clock::now();
    if (!BbExportReports(*sender, rows, "下级单位", file))
        return 1;
    std::printf("export of 100 reports x 12 sub-tables: %.3f s\n", Seconds(start));
    CBbExchangeFile exchange;
    // The clock starts again for each step, so opening the file is not counted in the import.
    start = Clock::now();
    if (!exchange.Open(file))
        return 1;
    std::printf("opening the exchange file: %.3f s\n", Seconds(start));
    start = Clock::now();
    if (!BbImportReports(exchange, exchange.rows, "下级单位", *receiver, {}))
        return 1;
    std::printf("import of 100 reports x 12 sub-tables: %.3f s\n", Seconds(start));
    std::filesystem::remove_all(folder);
    return vo::bench::ExitStatus();
}
