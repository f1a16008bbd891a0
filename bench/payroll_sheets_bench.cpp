// The payroll documents on the payroll benches' year (2,000 employees in 20
// departments, 40 items): the pay sheet of every department for one month
// with 15 formula items (order prefixes, totals) opened, computed (F5) and
// saved; the pay summary of the month; and the slips of every employee
// read, laid out and paged.
//   open sheet     goal under 1 s (no floor: the goal is absolute)
//   F5             goal under 1 s (no floor)
//   save           against deleting and inserting the same rows with plain SQLite in one transaction
//                  (both files opened untimed, with one page cache size), goal 2x
//   summary        against one grouped query over the same rows, goal 2x
//   slips          every department's slips read, laid out and paged (the three together), goal under 0.5 s
//
//   bench_payroll_sheets_bench [employees] [rounds]

#include "bench/paired.h"
#include "bench/payrollyear.h"
#include "foundation/strhelp.h"
#include "payroll/gzeditdoc.h"
#include "payroll/gzmonthly.h"
#include "payroll/gzslip.h"
#include "payroll/gzsumdoc.h"
#include "platform/db/database.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using payrollbench::Check;
using payrollbench::Digest;
using payrollbench::kDepts;
using payrollbench::OpenPlain;
using payrollbench::Two;

constexpr const char* kMonth = "06";
constexpr int kItems = 40;

// A document as its template opens it, without windows.
template <class Doc> class Opened : public Doc {
public:
    Opened(vo::db::Database* db, int templateNumber, const CStrArray& params)
    {
        this->m_pDatabase = db;
        this->m_nModule = 6;
        this->m_nTemplate = templateNumber;
        this->m_nOpen = 1;
        m_params = params;
        this->SetStateItems(&m_params);
        this->SetAutoDelete(false);
        this->InitFromModule();
        this->AskParams(0);
        this->BuildStructure();
        this->FillRows();
    }
    CStrArray m_params;
};

CStrArray SheetParams()
{
    CStrArray params{kMonth, "1"};
    for (int d = 1; d <= kDepts; ++d)
        params.push_back(Two(d));
    return params;
}

// Items 21 to 35 computed: five of them after the others, five over totals.
void AddFormulas(const std::string& path)
{
    auto db = vo::db::Database::Open(path);
    for (int c = 21; c <= 35; ++c) {
        std::string formula;
        if (c <= 25)
            formula = "#c1+#c2*0.1+#c" + std::to_string(c - 20);
        else if (c <= 30)
            formula = "1:#c" + std::to_string(c - 5) + "*2+#c3:6";
        else
            formula = "#c" + std::to_string(c - 30) + "/#s" + std::to_string(c - 30) + "*100";
        db->Execute("Update gzCol Set FLA=? Where FMT='1' And KNO=?", vo::db::kFailOnError,
                    std::vector<vo::db::Value>{formula, Two(c)});
    }
}

std::string MonthValues(const std::string& path)
{
    sqlite3* db = OpenPlain(path);
    Digest d;
    payrollbench::AddRows(d, db, "SELECT KNO,DW,FMT,COL,printf('%.2f',My),SY FROM GzVal WHERE TT=? ORDER BY KNO,COL,My",
                          kMonth);
    sqlite3_close(db);
    return d.Text();
}

// What the sheet stores, written by plain SQLite: the month's values of the
// shown items replaced in one transaction.
void FloorSave(sqlite3* db, const std::vector<CGzValRec>& values)
{
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* del = nullptr;
    Check(sqlite3_prepare_v2(db, "DELETE FROM GzVal WHERE TT=? AND DW=? AND FMT='1' AND COL=?", -1, &del, nullptr),
          db);
    for (int c = 1; c <= kItems - 2; ++c)
        for (int d = 1; d <= kDepts; ++d) {
            const std::string dw = Two(d), col = Two(c);
            sqlite3_bind_text(del, 1, kMonth, -1, SQLITE_STATIC);
            sqlite3_bind_text(del, 2, dw.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(del, 3, col.c_str(), -1, SQLITE_TRANSIENT);
            Check(sqlite3_step(del), db);
            sqlite3_reset(del);
        }
    sqlite3_finalize(del);
    sqlite3_stmt* ins = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO GzVal(TT,KNO,DW,FMT,COL,My,SY) VALUES(?,?,?,'1',?,?,?)", -1, &ins,
                             nullptr),
          db);
    for (const CGzValRec& v : values) {
        const std::string col = Two(v.COL);
        sqlite3_bind_text(ins, 1, kMonth, -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, v.KNO.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, v.DW.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, col.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 5, v.My);
        sqlite3_bind_text(ins, 6, v.Sy.c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(ins), db);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

std::string SumText(std::int64_t micro)
{
    const double sum = static_cast<double>(micro) / 1e6;
    return std::abs(sum) < 0.0000001 ? std::string() : RemoveChars(FormatNumber(sum, 0, 0, 2), ",");
}

std::string FloorSummary(const std::string& path)
{
    return payrollbench::PlainDeptSums(path, kMonth, " AND COL IN (SELECT KNO FROM gzCol WHERE FMT='1')", SumText);
}

template <class Work> double Seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    QCoreApplication qapp(argc, argv);
    const int employees = argc > 1 ? std::max(kDepts, std::atoi(argv[1])) : 2000;
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vorn_payroll_sheets_bench_" + std::to_string(employees));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "2024.ykd").string(), work = (dir / "work.ykd").string();
    payrollbench::MakeYearFile(path, employees, kItems);
    AddFormulas(path);
    auto fresh = [&] { std::filesystem::copy_file(path, work, std::filesystem::copy_options::overwrite_existing); };

    // Open and F5, timed alone: the goals are absolute.
    std::vector<double> opens, runs;
    for (int r = 0; r < rounds; ++r) {
        auto db = vo::db::Database::Open(path);
        std::unique_ptr<Opened<CGzEditDoc>> doc;
        opens.push_back(Seconds([&] { doc = std::make_unique<Opened<CGzEditDoc>>(db.get(), 145, SheetParams()); }));
        runs.push_back(Seconds([&] {
            if (!doc->RunColumnFormulas())
                std::exit(1);
        }));
        if (r == 0)
            std::printf("pay sheet: %d rows, %d columns\n", doc->GetRowCount(), doc->m_nDataCols);
    }

    // Save: the same rows stored by our document and by plain SQLite.
    std::vector<CGzValRec> collected;
    {
        auto db = vo::db::Database::Open(path);
        Opened<CGzEditDoc> doc(db.get(), 145, SheetParams());
        doc.RunColumnFormulas();
        doc.CollectValues(collected);
    }
    vo::bench::PairedCase save;
    save.name = "save pay sheet";
    save.rounds = rounds;
    save.goal = 2.0;
    // Both sides open the file untimed (ours also computes the sheet); only
    // the save is timed.
    std::unique_ptr<vo::db::Database> saveDb;
    std::unique_ptr<Opened<CGzEditDoc>> saveDoc;
    sqlite3* floorDb = nullptr;
    auto closeFloor = [&] {
        if (floorDb)
            sqlite3_close(floorDb);
        floorDb = nullptr;
    };
    save.prepareFloor = [&] {
        saveDoc.reset();
        saveDb.reset();
        closeFloor();
        fresh();
        floorDb = OpenPlain(work);
    };
    save.prepareOurs = [&] {
        saveDoc.reset();
        saveDb.reset();
        closeFloor();
        fresh();
        saveDb = vo::db::Database::Open(work);
        saveDoc = std::make_unique<Opened<CGzEditDoc>>(saveDb.get(), 145, SheetParams());
        saveDoc->RunColumnFormulas();
    };
    save.ours = [&] {
        if (!saveDoc->StoreValues())
            std::exit(1);
        return std::string();
    };
    save.floor = [&] {
        FloorSave(floorDb, collected);
        return std::string();
    };
    save.oursResult = [&] {
        saveDoc.reset();
        saveDb.reset();
        return MonthValues(work);
    };
    save.floorResult = [&] {
        closeFloor();
        return MonthValues(work);
    };
    const auto saveFigures = vo::bench::RunPaired(save);
    closeFloor();

    vo::bench::PairedCase sum;
    sum.name = "pay summary";
    sum.rounds = rounds;
    sum.goal = 2.0;
    sum.ours = [&] {
        auto db = vo::db::Database::Open(path);
        CStrArray params{kMonth, "1", ""};
        for (int d = 1; d <= kDepts; ++d)
            params[2] += Two(d);
        Opened<CSumGzDoc> doc(db.get(), 147, params);
        Digest d;
        for (int row = 0; row < doc.GetRowCount(); ++row)
            for (int col = 0; col < doc.m_nDataCols; ++col) {
                const int code = doc.m_form.m_formulas.at(static_cast<std::size_t>(doc.LayoutColumn(col))).nType % 100;
                if (code < CSumGzDoc::kCode)
                    d.Add(doc.m_rows[static_cast<std::size_t>(row)].GetAt(0) + "|" + std::to_string(code) + "|" +
                          doc.m_rows[static_cast<std::size_t>(row)].GetAt(col));
            }
        return d.Text();
    };
    sum.floor = [&] { return FloorSummary(path); };
    const auto sumFigures = vo::bench::RunPaired(sum);

    // The slips of every department: read by their documents, then laid
    // out and paged; the goal holds the two together, each part is shown.
    std::vector<double> slipReads, slipLayouts, slipTotals;
    int pages = 0;
    for (int r = 0; r < rounds; ++r) {
        auto db = vo::db::Database::Open(path);
        std::vector<std::unique_ptr<Opened<CGzSheetDoc>>> docs;
        slipReads.push_back(Seconds([&] {
            for (int d = 1; d <= kDepts; ++d)
                docs.push_back(std::make_unique<Opened<CGzSheetDoc>>(db.get(), 148, CStrArray{kMonth, Two(d), "1"}));
        }));
        slipLayouts.push_back(Seconds([&] {
            pages = 0;
            for (const auto& doc : docs) {
                gz::SlipMetrics m;
                m.cw = 8;
                m.textH = 16;
                m.headH = 16;
                m.topicH = 24;
                // Forty items fit an A4 three pairs to a line.
                gz::SlipShape shape = doc->Shape();
                shape.pairs = 3;
                shape.itemWidth = 8;
                shape.amountWidth = 6;
                const gz::SlipGeometry g =
                    gz::LayOutSlips(gz::SlipPage{}, m, shape, static_cast<int>(doc->m_slips.size()));
                for (std::size_t e = 0; e < doc->m_slips.size(); ++e) {
                    int x = 0, y = 0;
                    gz::PlaceSlip(g, g.across, g.down, static_cast<int>(e), x, y);
                }
                pages += g.pages;
            }
        }));
        slipTotals.push_back(slipReads.back() + slipLayouts.back());
    }

    std::printf("\n%d employees, %d items, month %s (median of %d rounds):\n", employees, kItems, kMonth, rounds);
    for (const std::string& line : vo::bench::SummaryLines())
        std::printf("  %s\n", line.c_str());
    const double open = vo::bench::Median(opens), run = vo::bench::Median(runs),
                 slipRead = vo::bench::Median(slipReads), slipLayout = vo::bench::Median(slipLayouts),
                 slips = vo::bench::Median(slipTotals);
    std::printf("\n  %-22s %6.3f s, goal 1.00 s: %s\n", "open pay sheet", open, vo::bench::Verdict(open < 1.0));
    std::printf("  %-22s %6.3f s, goal 1.00 s: %s\n", "F5 (15 formulas)", run, vo::bench::Verdict(run < 1.0));
    std::printf("  %-22s ratio %5.2f, goal 2.00: %s\n", "save pay sheet", saveFigures.ratioMedian,
                vo::bench::Verdict(saveFigures.ratioMedian <= 2.0));
    std::printf("  %-22s ratio %5.2f, goal 2.00: %s\n", "pay summary", sumFigures.ratioMedian,
                vo::bench::Verdict(sumFigures.ratioMedian <= 2.0));
    std::printf("  %-22s %6.3f s (%d pages; read %.3f s, laid out and paged %.3f s), goal 0.50 s: %s\n",
                "slips read, laid out", slips, pages, slipRead, slipLayout, vo::bench::Verdict(slips < 0.5));
    std::filesystem::remove(work);
    return vo::bench::ExitStatus();
}
