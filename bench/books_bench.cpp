// The book query engine against the fastest plain SQLite for the same
// figures, on a year file of about 2,000 accounts in 4 levels and 1,000,000
// voucher lines over 12 months:
//   - the balance and turnover table: opening balance, debit and credit
//     turnover and closing balance (amounts and quantities) of every account
//     and of every subtree for a month range (SumAccountBalances over the
//     whole chart, against one grouped query and a walk up the code levels);
//   - the detail book of one busy account (BuildBookRows, against an opening
//     query, the ordered movement rows and the same walk in plain code).
// Both sides open the same file. Rounds alternate the order of the sides;
// the figures of both are compared before any time is printed, and each
// figure is the median of the per-round ratios (engine / plain).
//
//   bench_books_bench [lines] [rounds] [first month] [last month]
//
// Peak memory: /usr/bin/time -v build/release/bench/bench_books_bench

#include "admin/calendar.h"
#include "bench/bookyear.h"
#include "foundation/strhelp.h"
#include "ledger/books/booksums.h"
#include "ledger/ledgerschema.h"
#include "ledger/books/ledgertextrow.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using namespace benchbooks;

// ---------------------------------------------------------------------------
// Balance and turnover table

// One account's figures: debit, credit, closing amount (fen) and quantity (1/10000).
using Figures = std::vector<long long>;

std::vector<Figures> EngineTable(vo::db::Database& db, const CVoDataArray& chart, const std::string& start,
                                 const std::string& end)
{
    CVoDataArray accounts = chart;
    std::vector<zw::CBookTotals> sums;
    int kind = 0;
    CLedgerTextRow("P0").SumAccountBalances(false, false, false, false, "", start, end, "P0", db, kind,
                                            accounts, sums);
    std::vector<Figures> out;
    out.reserve(sums.size());
    for (const auto& s : sums)
        out.push_back({s.debitFen, s.debitUnits, s.creditFen, s.creditUnits, s.netFen, s.netUnits});
    return out;
}

// The fastest plain form: one pass over the covering index, grouped by
// account, comparing texts that are digits and blanks byte by byte, then the
// sums walked up the code levels of a hash of the chart.
const char* const kPlainTable = "SELECT KNO,"
                                "SUM(CASE WHEN F>0 AND T>=?1 COLLATE BINARY AND CER COLLATE BINARY NOT IN "
                                "('','    ') THEN round(MY*100) END),"
                                "SUM(CASE WHEN F>0 AND T>=?1 COLLATE BINARY AND CER COLLATE BINARY NOT IN "
                                "('','    ') THEN round(NU*10000) END),"
                                "SUM(CASE WHEN F<0 AND T>=?1 COLLATE BINARY AND CER COLLATE BINARY NOT IN "
                                "('','    ') THEN round(MY*100) END),"
                                "SUM(CASE WHEN F<0 AND T>=?1 COLLATE BINARY AND CER COLLATE BINARY NOT IN "
                                "('','    ') THEN round(NU*10000) END),"
                                "SUM(F*round(MY*100)),SUM(F*round(NU*10000)) "
                                "FROM P0 WHERE T<=?2 COLLATE BINARY AND MK='4' COLLATE BINARY GROUP BY KNO";

std::vector<Figures> PlainTable(sqlite3* db, const std::vector<Account>& chart, const std::string& start,
                                const std::string& end)
{
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < chart.size(); ++i)
        index.emplace(chart[i].code, i);
    std::vector<Figures> out(chart.size(), Figures(6, 0));
    sqlite3_stmt* s = nullptr;
    Check(sqlite3_prepare_v2(db, kPlainTable, -1, &s, nullptr), db);
    sqlite3_bind_text(s, 1, start.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, end.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::string code(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        long long v[6];
        for (int k = 0; k < 6; ++k)
            v[k] = static_cast<long long>(sqlite3_column_double(s, k + 1));
        for (;;) {
            if (auto it = index.find(code); it != index.end()) {
                Figures& f = out[it->second];
                const bool units = chart[it->second].fz != "0";
                for (int k = 0; k < 6; ++k)
                    f[k] += (k % 2 == 0 || units) ? v[k] : 0;
            }
            const auto cut = code.rfind('-');
            if (cut == std::string::npos)
                break;
            code.resize(cut);
        }
    }
    sqlite3_finalize(s);
    return out;
}

// ---------------------------------------------------------------------------
// Detail book of one account

// A line: date, number, summary, debit, credit, balance (fen).
std::vector<std::string> EngineBook(vo::db::Database& db, const std::string& first, const std::string& last)
{
    CLedgerTextRowArray rows;
    CLedgerTextRow("P0").BuildBookRows(false, false, kBusy, first, last, rows, db);
    std::vector<std::string> out;
    out.reserve(rows.size());
    for (const auto& r : rows)
        out.push_back(r.sYear + r.sMonth + r.sDay + "|" + r.sCer + "|" + r.sSummary + "|" +
                      std::to_string(ToFen(r.dDebit)) + "|" + std::to_string(ToFen(r.dCredit)) + "|" +
                      std::to_string(ToFen(r.dBalance)));
    return out;
}

struct PlainLine {
    std::string date, cer, summary;
    long long debit, credit, balance;
};

std::string MonthEnd(const std::string& tt)
{
    static const char* const days[] = {"31", "29", "31", "30", "31", "30",
                                       "31", "31", "30", "31", "30", "31"};
    return "2024" + tt + days[std::stoi(tt) - 1];
}

std::vector<PlainLine> PlainBook(sqlite3* db, const std::string& first, const std::string& last)
{
    std::vector<PlainLine> out;
    sqlite3_stmt* s = nullptr;
    Check(sqlite3_prepare_v2(
              db,
              "SELECT SUM(CASE WHEN F>0 AND CER COLLATE BINARY NOT IN ('','    ') THEN round(MY*100) "
              "END),SUM(CASE WHEN F<0 AND CER COLLATE BINARY NOT IN ('','    ') THEN round(MY*100) "
              "END),SUM(F*round(MY*100)),COUNT(*) FROM P0 WHERE KNO=?1 AND MK='4' COLLATE BINARY AND "
              "(TT<?2 COLLATE BINARY OR CER COLLATE BINARY IN ('','    '))",
              -1, &s, nullptr),
          db);
    sqlite3_bind_text(s, 1, kBusy, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, first.c_str(), -1, SQLITE_STATIC);
    Check(sqlite3_step(s), db);
    long long balance = 0, yearDebit = 0, yearCredit = 0;
    if (sqlite3_column_int64(s, 3) > 0) {
        yearDebit = sqlite3_column_int64(s, 0);
        yearCredit = sqlite3_column_int64(s, 1);
        balance = sqlite3_column_int64(s, 2);
        out.push_back({"2024" + first + "01", "", "期 初 余 额 汇 总", yearDebit, yearCredit, balance});
    }
    sqlite3_finalize(s);
    Check(sqlite3_prepare_v2(
              db,
              "SELECT T,CER,MRY,F,round(MY*100),TT FROM P0 WHERE KNO=?1 AND MK='4' COLLATE BINARY "
              "AND CER COLLATE BINARY NOT IN ('','    ') AND TT BETWEEN ?2 AND ?3 ORDER BY T,CER,RN",
              -1, &s, nullptr),
          db);
    sqlite3_bind_text(s, 1, kBusy, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, first.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, last.c_str(), -1, SQLITE_STATIC);
    std::string tt;
    long long monthDebit = 0, monthCredit = 0;
    int rows = 0, months = 0;
    auto close = [&] {
        if (rows > 1)
            out.push_back({MonthEnd(tt), "", "  本 月 合 计", monthDebit, monthCredit, balance});
        yearDebit += monthDebit;
        yearCredit += monthCredit;
        if (months++ > 0)
            out.push_back({MonthEnd(tt), "", "  本 年 累 计", yearDebit, yearCredit, balance});
        monthDebit = monthCredit = 0;
        rows = 0;
    };
    while (sqlite3_step(s) == SQLITE_ROW) {
        const char* month = reinterpret_cast<const char*>(sqlite3_column_text(s, 5));
        if (rows > 0 && tt != month)
            close();
        tt = month;
        ++rows;
        const long long fen = static_cast<long long>(sqlite3_column_double(s, 4));
        const bool debit = sqlite3_column_int(s, 3) > 0;
        balance += debit ? fen : -fen;
        (debit ? monthDebit : monthCredit) += fen;
        out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                       reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                       reinterpret_cast<const char*>(sqlite3_column_text(s, 2)), debit ? fen : 0,
                       debit ? 0 : fen, balance});
    }
    if (rows > 0)
        close();
    sqlite3_finalize(s);
    return out;
}

std::vector<std::string> Texts(const std::vector<PlainLine>& lines)
{
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(l.date + "|" + l.cer + "|" + l.summary + "|" + std::to_string(l.debit) + "|" +
                      std::to_string(l.credit) + "|" + std::to_string(l.balance));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto [lines, rounds, first, last] = ParseArgs(argc, argv);
    const auto chart = MakeChart();
    const std::string path = EnsureYearFile(chart, lines);

    auto db = vo::db::Database::Open(path);
    sqlite3* plain = OpenPlain(path);
    const std::string start = GetPeriodDate(*db, std::stoi(first), false);
    const std::string end = GetPeriodDate(*db, std::stoi(last), true);
    // The chart in the order of the table (depth first), as the document lists it.
    CVoDataArray accounts;
    CZwSubt(1).EnumSubtree(db.get(), accounts);
    std::vector<Account> ordered;
    for (const CVoData& a : accounts)
        ordered.push_back(
            {RightTrimmed(a.m_Texts.at(CZwSubt::kKno)), "", RightTrimmed(a.m_Texts.at(CZwSubt::kFz)), 0});

    // Figures first: both sides must agree.
    const auto engineTable = EngineTable(*db, accounts, start, end);
    if (engineTable != PlainTable(plain, ordered, start, end)) {
        std::fprintf(stderr, "the engine and plain SQLite give different balance tables\n");
        return 1;
    }
    const auto engineBook = EngineBook(*db, first, last);
    if (engineBook != Texts(PlainBook(plain, first, last))) {
        std::fprintf(stderr, "the engine and plain SQLite give different detail books\n");
        return 1;
    }

    std::vector<Times> tableEngine, tablePlain, bookEngine, bookPlain;
    std::vector<double> tableRatio, tableCpuRatio, bookRatio, bookCpuRatio;
    for (int r = 0; r < rounds; ++r) {
        Times te, tp, be, bp;
        auto engine = [&] {
            te = Time([&] { benchmark::DoNotOptimize(EngineTable(*db, accounts, start, end)); });
            be = Time([&] { benchmark::DoNotOptimize(EngineBook(*db, first, last)); });
        };
        auto floor = [&] {
            tp = Time([&] { benchmark::DoNotOptimize(PlainTable(plain, ordered, start, end)); });
            bp = Time([&] { benchmark::DoNotOptimize(PlainBook(plain, first, last)); });
        };
        if (r % 2 == 0) {
            engine();
            floor();
        } else {
            floor();
            engine();
        }
        tableEngine.push_back(te);
        tablePlain.push_back(tp);
        bookEngine.push_back(be);
        bookPlain.push_back(bp);
        tableRatio.push_back(te.wall / tp.wall);
        tableCpuRatio.push_back(te.cpu / tp.cpu);
        bookRatio.push_back(be.wall / bp.wall);
        bookCpuRatio.push_back(be.cpu / bp.cpu);
    }
    sqlite3_close(plain);

    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf(
        "%zu accounts, %ld voucher lines, months %s-%s, %d alternating rounds (figures checked equal), "
        "load average %.2f %.2f %.2f\n",
        chart.size(), lines, first.c_str(), last.c_str(), rounds, load[0], load[1], load[2]);
    std::printf("balance and turnover table: %zu accounts and subtrees; detail book of %s: %zu lines\n",
                engineTable.size(), kBusy, engineBook.size());
    for (int r = 0; r < rounds; ++r)
        std::printf(
            "  round %d: table engine %.3f s (cpu %.3f)  plain %.3f s (cpu %.3f) | book engine %.3f s (cpu "
            "%.3f)  plain %.3f s (cpu %.3f)\n",
            r + 1, tableEngine[r].wall, tableEngine[r].cpu, tablePlain[r].wall, tablePlain[r].cpu,
            bookEngine[r].wall, bookEngine[r].cpu, bookPlain[r].wall, bookPlain[r].cpu);
    auto med = [](const std::vector<Times>& t, bool cpu) {
        std::vector<double> v;
        for (const Times& x : t)
            v.push_back(cpu ? x.cpu : x.wall);
        return Median(v);
    };
    std::printf(
        "balance and turnover table: engine %.3f s, plain SQLite %.3f s (cpu %.3f / %.3f); "
        "engine / plain, median of the rounds: %.2f (cpu %.2f) (goals: at most 1.50 and under 0.5 s)\n",
        med(tableEngine, false), med(tablePlain, false), med(tableEngine, true), med(tablePlain, true),
        Median(tableRatio), Median(tableCpuRatio));
    std::printf("detail book of one account: engine %.3f s, plain SQLite %.3f s (cpu %.3f / %.3f); "
                "engine / plain, median of the rounds: %.2f (cpu %.2f)\n",
                med(bookEngine, false), med(bookPlain, false), med(bookEngine, true), med(bookPlain, true),
                Median(bookRatio), Median(bookCpuRatio));
    return 0;
}
