// A year of payroll: 2,000 employees in 20 departments, 12 months, 40 items
// (about a million value rows), written through plain SQLite into a year
// file made with our payroll schema. Four paired cases, each against the
// same work written as plain SQLite statements, results checked equal first:
//   gzb            the fetch function gzb(department, "1:40", month) for
//                  every department and month, evaluated by the calculator;
//   dept sums      the department and item sums of one month;
//   month copy     month 07 started afresh from month 06 (employees and
//                  carried values), on a fresh copy of the file each run;
//   code length    every employee code recoded from 4 to 5 digits, on a
//                  fresh copy of the file each run.
// Goal: within 2x each.
//
//   bench_payroll_bench [employees] [rounds] [items]

#include "admin/rootapp.h"
#include "admin/vodatatype.h"
#include "bench/bookyear.h"
#include "bench/paired.h"
#include "bench/payrollyear.h"
#include "foundation/caculatechild.h"
#include "payroll/gzdefs.h"
#include "payroll/gzmonthly.h"
#include "payroll/payrollmodule.h"
#include "payroll/payrollschema.h"
#include "platform/db/database.h"
#include "tests/ledger/fetch_app.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using benchbooks::Check;
using benchbooks::OpenPlain;
using payrollbench::Code;
using payrollbench::Digest;
using payrollbench::Two;

using payrollbench::kDepts;
using payrollbench::kMonths;
// Months are kept as two-digit text because they are bound straight into comparisons with TT. The
// month sums read kFrom too, and both must name months that MakeYearFile fills: over an empty
// month the two sides would agree on nothing.
constexpr const char* kFrom = "06";
constexpr const char* kTo = "07";

struct Args {
    int employees = 2000;
    int rounds = 5;
    int items = 40;
};

Args ParseArgs(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, so a bad argument falls to the lower bound instead
    // of stopping the run: "abc" for employees becomes kDepts, and 2 rounds become 5.
    Args a;
    if (argc > 1)
        a.employees = std::max(kDepts, std::atoi(argv[1]));
    if (argc > 2)
        a.rounds = std::max(5, std::atoi(argv[2]));
    // The upper bound keeps item codes at two digits, which the text comparison of COL in FloorGzb
    // relies on.
    if (argc > 3)
        a.items = std::clamp(std::atoi(argv[3]), 4, 96);
    return a;
}

using ledgertest::FetchApp;

// The smallest module that lets the calculator reach gzb: it registers under the payroll number
// and hands each fetch call on to gz::EvalFetchFunction, without the rest of the payroll module.
class PayrollFetchModule : public CVoDataType {
public:
    void RegisterTemplates() override
    {
        m_nSoft = gz::kModuleNumber;
        Register();
    }
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& type) override
    {
        return gz::EvalFetchFunction(calc, name, args, result, type);
    }
};

// ---- the plain sides ----

std::string FloorGzb(const std::string& path, int items)
{
    // Opening and closing the connection is part of the floor's measured time; the statement is
    // prepared once and reused for each department and month.
    sqlite3* db = OpenPlain(path);
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT My FROM GzVal WHERE DW=? AND COL>='01' AND COL<=? AND TT=?", -1, &st,
                             nullptr),
          db);
    // COL is text, so the range '01' to '40' follows the order of the numbers only while both ends
    // have two digits.
    const std::string last = Two(items);
    Digest d;
    for (int dept = 1; dept <= kDepts; ++dept)
        for (int m = 1; m <= kMonths; ++m) {
            const std::string dw = Two(dept), tt = Two(m);
            sqlite3_bind_text(st, 1, dw.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, last.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, tt.c_str(), -1, SQLITE_TRANSIENT);
            // Each value is rounded to whole millionths before it is added, so the total does not
            // depend on the order in which rows arrive: 0.1 and 0.2 become 100000 and 200000,
            // together exactly 300000.
            std::int64_t micro = 0;
            while (sqlite3_step(st) == SQLITE_ROW)
                micro += std::llround(sqlite3_column_double(st, 0) * 1e6);
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // without this the next pair would be read with the old department and month.
            sqlite3_reset(st);
            // A zero total enters the digest as empty text. This form has to match the
            // calculator's text for the same pair, since the digests are compared.
            d.Add(micro == 0 ? std::string() : gz::MicroText(micro));
        }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return d.Text();
}

std::string FloorDeptSums(const std::string& path)
{
    // Sums are written as whole millionths, the same form main gives to the records of
    // LoadDeptSums.
    return payrollbench::PlainDeptSums(path, kFrom, "", [](std::int64_t micro) { return std::to_string(micro); });
}

void FloorCopy(const std::string& path)
{
    sqlite3* db = OpenPlain(path);
    sqlite3_stmt* st = nullptr;
    // One transaction around the four statements spares a separate commit for each.
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    // ?1 is the source month and ?2 the target. The deletes must come first, or they would remove
    // the rows just inserted. A value stays behind only if its item in gzCol has a COPY other than
    // '1'; one with no gzCol row, or with a null COPY, is carried over.
    for (const char* sql : {
             "DELETE FROM GzMen WHERE TT=?2",
             "DELETE FROM GzVal WHERE TT=?2",
             "INSERT INTO GzMen(TT,KNO,DW,Fmt,NA,BANK) SELECT ?2,rtrim(KNO),rtrim(DW),rtrim(Fmt),rtrim(NA),"
             "rtrim(BANK) FROM GzMen WHERE TT=?1 ORDER BY KNO",
             "INSERT INTO GzVal(TT,KNO,DW,FMT,COL,My,SY) SELECT ?2,rtrim(v.KNO),rtrim(v.DW),v.FMT,v.COL,v.My,"
             "rtrim(ifnull(v.SY,'')) FROM GzVal v WHERE v.TT=?1 AND NOT EXISTS (SELECT 1 FROM gzCol c "
             "WHERE c.FMT=v.FMT AND c.KNO=v.COL AND c.COPY<>'1')",
         }) {
        Check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
        // Binding ?1 is also valid for the deletes, which name only ?2, because SQLite counts
        // parameters up to the highest number used.
        sqlite3_bind_text(st, 1, kFrom, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, kTo, -1, SQLITE_STATIC);
        Check(sqlite3_step(st), db);
        sqlite3_finalize(st);
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

void FloorCodeLength(const std::string& path)
{
    // A zero goes in front of the trimmed code, so 0012 becomes 00012. Both tables and the stored
    // length change in one transaction, which keeps values matched to their employees.
    sqlite3* db = OpenPlain(path);
    Check(sqlite3_exec(db,
                       "BEGIN;"
                       "UPDATE GzMen SET KNO='0'||trim(KNO);"
                       "UPDATE GzVal SET KNO='0'||trim(KNO);"
                       "DELETE FROM SysCsTab WHERE Cs=9120 AND CsN=1;"
                       "INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES(9120,1,'员工代码长度','5');"
                       "COMMIT",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_close(db);
}

// What a writing case left in the file, read the same way for both sides.
std::string MonthRows(const std::string& path, const char* month)
{
    // Amounts are compared at two decimals, so tiny floating-point differences do not count, and
    // the sorting hides the order in which each side inserted its rows.
    sqlite3* db = OpenPlain(path);
    Digest d;
    for (const char* sql : {"SELECT TT,KNO,DW,Fmt,NA,BANK FROM GzMen WHERE TT=? ORDER BY KNO",
                            "SELECT TT,KNO,DW,FMT,COL,printf('%.2f',My),SY FROM GzVal WHERE TT=? "
                            "ORDER BY KNO,COL"})
        payrollbench::AddRows(d, db, sql, month);
    sqlite3_close(db);
    return d.Text();
}

std::string CodeRows(const std::string& path)
{
    // Values are compared per employee code by row count and by the sum in whole cents (12.34
    // counts as 1234), not row by row. The stored code length is compared as well.
    sqlite3* db = OpenPlain(path);
    Digest d;
    for (const char* sql : {"SELECT KNO,count(*) FROM GzMen GROUP BY KNO ORDER BY KNO",
                            "SELECT KNO,count(*),sum(CAST(ROUND(My*100) AS INTEGER)) FROM GzVal GROUP BY KNO "
                            "ORDER BY KNO",
                            "SELECT CsVal FROM SysCsTab WHERE Cs=9120"})
        payrollbench::AddRows(d, db, sql);
    sqlite3_close(db);
    return d.Text();
}

void Fresh(const std::string& master, const std::string& work)
{
    // Overwriting is needed because the previous run leaves its changed file at the same path.
    // Both sides close their connection to it before their work returns.
    std::filesystem::copy_file(master, work, std::filesystem::copy_options::overwrite_existing);
}

} // namespace

// The two reading cases run first on the year file itself; the two writing cases then change
// copies of it. The lambdas capture locals by reference, which holds because RunPaired calls them
// before it returns.
int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    QCoreApplication qapp(argc, argv);
    const Args args = ParseArgs(argc, argv);
    // The directory name carries the employee count, so runs of different sizes do not share
    // files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vorn_payroll_bench_" + std::to_string(args.employees));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "2024.ykd").string();
    const std::string work = (dir / "work.ykd").string();
    const auto made = std::chrono::steady_clock::now();
    payrollbench::MakeYearFile(path, args.employees, args.items);
    std::printf("made %s: %d employees, %d months, %d items in %.1f s\n", path.c_str(), args.employees, kMonths,
                args.items,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - made).count());

    auto db = vo::db::Database::Open(path);
    FetchApp app;
    app.path = path;
    // The app gets a plain pointer while db keeps ownership, so db has to stay open through the
    // gzb case.
    app.db = db.get();
    app.AddModule(std::make_unique<PayrollFetchModule>());

    std::vector<std::pair<std::string, vo::bench::PairedFigures>> figures;
    vo::bench::PairedCase gzb;
    gzb.name = "gzb every dept/month";
    gzb.rounds = args.rounds;
    gzb.goal = 2.0;
    // One calculator serves all pairs of a run. For department 1 and month 1 the expression is
    // gzb("01","1:40",1,"<path>"), with the year file named as the last argument.
    gzb.ours = [&] {
        CCaculateChild calc;
        Digest d;
        const std::string items = "\"1:" + std::to_string(args.items) + "\"";
        for (int dept = 1; dept <= kDepts; ++dept)
            for (int m = 1; m <= kMonths; ++m) {
                std::string text;
                int type = 0;
                const std::string expr = "gzb(\"" + Two(dept) + "\"," + items + "," + std::to_string(m) + ",\"" +
                                         path + "\")";
                // A failed expression ends the bench, so an incomplete run is never timed or
                // compared.
                if (!calc.Evaluate(expr, text, type)) {
                    std::fprintf(stderr, "%s failed with %d\n", expr.c_str(), calc.m_nError);
                    std::exit(1);
                }
                d.Add(text);
            }
        return d.Text();
    };
    gzb.floor = [&] { return FloorGzb(path, args.items); };
    figures.emplace_back(gzb.name, vo::bench::RunPaired(gzb));

    vo::bench::PairedCase sums;
    sums.name = "dept sums of a month";
    sums.rounds = args.rounds;
    sums.goal = 2.0;
    sums.ours = [&] {
        // Opening the file is timed here.
        auto own = vo::db::Database::Open(path);
        std::vector<CGzValRec> out;
        CGzValRec::LoadDeptSums(kFrom, "1", out, *own);
        Digest d;
        // Each record becomes department|item|millionths, so a sum of 12.5 ends in 12500000.
        for (const CGzValRec& r : out)
            d.Add(r.DW + "|" + std::to_string(r.COL) + "|" + std::to_string(std::llround(r.My * 1e6)));
        return d.Text();
    };
    sums.floor = [&] { return FloorDeptSums(path); };
    figures.emplace_back(sums.name, vo::bench::RunPaired(sums));

    // From here on the year file is copied as a plain file, so its connection is closed first, and
    // the app's pointer is cleared because it would dangle.
    db.reset();
    app.db = nullptr;

    vo::bench::PairedCase copy;
    copy.name = "month copy 06->07";
    copy.rounds = args.rounds;
    copy.goal = 2.0;
    copy.prepareOurs = copy.prepareFloor = [&] { Fresh(path, work); };
    copy.ours = [&] {
        auto own = vo::db::Database::Open(work);
        gz::ReplaceMonth(kFrom, kTo, *own);
        // The work returns empty text because the comparison uses what oursResult reads from the
        // file afterwards, untimed.
        return std::string();
    };
    copy.floor = [&] {
        FloorCopy(work);
        return std::string();
    };
    // One reader serves both sides, as both write the same work file. RunPaired calls it right
    // after a side's first run, before the other side's preparation overwrites that file.
    copy.oursResult = copy.floorResult = [&] { return MonthRows(work, kTo); };
    figures.emplace_back(copy.name, vo::bench::RunPaired(copy));

    vo::bench::PairedCase length;
    length.name = "code length 4->5";
    length.rounds = args.rounds;
    length.goal = 2.0;
    // The fresh copy matters most here: run again on its own output, the floor would turn 00012
    // into 000012.
    length.prepareOurs = length.prepareFloor = [&] { Fresh(path, work); };
    length.ours = [&] {
        auto own = vo::db::Database::Open(work);
        // A refusal stops the bench, since timing it would measure no recoding.
        if (!CGzMenRec::SetCodeLength(5, *own)) {
            std::fprintf(stderr, "the code length change was refused\n");
            std::exit(1);
        }
        return std::string();
    };
    length.floor = [&] {
        FloorCodeLength(work);
        return std::string();
    };
    length.oursResult = length.floorResult = [&] { return CodeRows(work); };
    figures.emplace_back(length.name, vo::bench::RunPaired(length));

    // The work copy goes once the last writing case is done; the year file stays in the temporary
    // directory.
    std::filesystem::remove(work);
    std::printf("\n%d employees in %d departments, %d months, %d items (median of %d alternating rounds):\n",
                args.employees, kDepts, kMonths, args.items, args.rounds);
    for (const std::string& line : vo::bench::SummaryLines())
        std::printf("  %s\n", line.c_str());
    std::printf("\n");
    // The 2.0 here is written apart from each case's goal, so a changed goal has to be changed in
    // both places. A median ratio of 2.1 prints NOT MET and makes the exit status 1.
    for (const auto& [name, fig] : figures)
        std::printf("  %-22s ratio %5.2f, goal 2.00: %s\n", name.c_str(), fig.ratioMedian,
                    vo::bench::Verdict(fig.ratioMedian <= 2.0));
    return vo::bench::ExitStatus();
}
