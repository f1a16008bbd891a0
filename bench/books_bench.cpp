// The book query engine against the fastest plain SQLite for the same
// figures, on a year file of about 2,000 accounts in 4 levels and 1,000,000
// voucher lines over 12 months:
//   - the balance and turnover table: opening balance, debit and credit
//     turnover and closing balance (amounts and quantities) of every account
//     and of every subtree for a month range (SumAccountBalances over the
//     whole chart, against one grouped query and a walk up the code levels,
//     the covering index's rows stepped and summed in C++, and the same rows
//     summed in C++ from inside one aggregate over them, as ours reads them:
//     the goal holds against the fastest);
//   - the detail book of one busy account (BuildBookRows, against one read
//     of the account's rows through its (KNO,T) index in date order, sorted
//     into opening and lines and summed in plain code).
// Both sides open the same file. Rounds alternate the order of the sides;
// the figures of both are compared before any time is printed, and each
// figure is the median of the per-round ratios (engine / plain).
//
//   bench_books_bench [lines] [rounds] [first month] [last month]
//
// The peak memory goal is our side's: the peak is read after our side has
// run once and before any floor has. The balance and turnover table's time
// is printed beside its mark (0.3 s a million lines); the exit status is
// decided by the ratios and the memory, as a loaded machine can hold the
// floor itself above the mark.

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
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using namespace benchbooks;

// ---------------------------------------------------------------------------
// Balance and turnover table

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

// The plain form in SQL: one pass over the covering index, grouped by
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

CLedgerTextRowArray EngineBook(vo::db::Database& db, const std::string& first, const std::string& last)
{
    CLedgerTextRowArray rows;
    CLedgerTextRow("P0").BuildBookRows(false, false, kBusy, first, last, rows, db);
    return rows;
}

// A line: date, number, summary, debit, credit, balance (fen); made for the
// check only, as the floor's lines are.
std::vector<std::string> Texts(const CLedgerTextRowArray& rows)
{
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

// No voucher number: empty, blanks or NULL.
bool Blank(const unsigned char* cer)
{
    if (cer == nullptr)
        return true;
    while (*cer == ' ')
        ++cer;
    return *cer == 0;
}

// The fastest plain program: the opening summed in C++ from one walk of the
// account's entries in the covering index (every row before the first month
// and every row without a number), then the account's lines of the months
// read through the (KNO,T) index in date order, sorted into place in C++
// by bytes (a date's lines by number and row).
std::vector<PlainLine> PlainBook(sqlite3* db, const std::string& first, const std::string& last,
                                 const std::string& firstDay, const std::string& lastDay)
{
    long long openDebit = 0, openCredit = 0, balance = 0, openings = 0;
    sqlite3_int64 openingRow = 0;
    sqlite3_stmt* s = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT TT,MK,CER,F,MY,rowid FROM P0 INDEXED BY \"P0$P03\" WHERE KNO=?1", -1, &s,
                             nullptr),
          db);
    sqlite3_bind_text(s, 1, kBusy, -1, SQLITE_STATIC);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* tt = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const auto* mk = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        if (mk == nullptr || std::strcmp(mk, "4") != 0)
            continue;
        const bool blank = Blank(sqlite3_column_text(s, 2));
        if (!blank && (tt == nullptr || std::strcmp(tt, first.c_str()) >= 0))
            continue;
        const long long f = sqlite3_column_int64(s, 3);
        const long long fen = std::llround(sqlite3_column_double(s, 4) * 100);
        ++openings;
        if (!blank)
            (f > 0 ? openDebit : openCredit) += fen;
        balance += f * fen;
        openingRow = sqlite3_column_int64(s, 5);
    }
    sqlite3_finalize(s);
    // From January a single opening row shows as itself.
    std::string openingSummary = "期 初 余 额 汇 总";
    if (first == "01" && openings == 1) {
        Check(sqlite3_prepare_v2(db, "SELECT rtrim(MRY) FROM P0 WHERE rowid=?1", -1, &s, nullptr), db);
        sqlite3_bind_int64(s, 1, openingRow);
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
            openingSummary = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }

    struct Line {
        std::string date, cer, summary;
        long long rn, fen;
        bool debit;
        char tt[3];
    };
    std::vector<Line> lines;
    std::size_t dateStart = 0;
    auto sortDate = [&] {
        std::sort(lines.begin() + static_cast<std::ptrdiff_t>(dateStart), lines.end(),
                  [](const Line& a, const Line& b) { return a.cer != b.cer ? a.cer < b.cer : a.rn < b.rn; });
        dateStart = lines.size();
    };
    Check(sqlite3_prepare_v2(db,
                             "SELECT T,CER,TT,MK,F,MY,RN,MRY FROM P0 INDEXED BY \"P0$P01\" WHERE KNO=?1 AND T>=?2 "
                             "AND T<=?3",
                             -1, &s, nullptr),
          db);
    sqlite3_bind_text(s, 1, kBusy, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, firstDay.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, lastDay.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* mk = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
        const auto* cer = sqlite3_column_text(s, 1);
        const auto* tt = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        if (mk == nullptr || std::strcmp(mk, "4") != 0 || Blank(cer) || tt == nullptr ||
            std::strcmp(tt, first.c_str()) < 0 || std::strcmp(tt, last.c_str()) > 0)
            continue;
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!lines.empty() && lines.back().date != t)
            sortDate();
        const auto* mry = reinterpret_cast<const char*>(sqlite3_column_text(s, 7));
        Line l{t, reinterpret_cast<const char*>(cer), mry ? mry : "", sqlite3_column_int64(s, 6),
               std::llround(sqlite3_column_double(s, 5) * 100), sqlite3_column_int64(s, 4) > 0,
               {tt[0], tt[1], 0}};
        l.summary.erase(l.summary.find_last_not_of(' ') + 1);
        lines.push_back(std::move(l));
    }
    sortDate();
    sqlite3_finalize(s);

    std::vector<PlainLine> out;
    out.reserve(lines.size() + 2 * 12 + 1);
    long long yearDebit = openDebit, yearCredit = openCredit;
    if (openings > 0)
        out.push_back({"2024" + first + "01", "", openingSummary, yearDebit, yearCredit, balance});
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
    for (Line& l : lines) {
        if (rows > 0 && tt != l.tt)
            close();
        tt = l.tt;
        ++rows;
        balance += l.debit ? l.fen : -l.fen;
        (l.debit ? monthDebit : monthCredit) += l.fen;
        out.push_back({std::move(l.date), std::move(l.cer), std::move(l.summary), l.debit ? l.fen : 0,
                       l.debit ? 0 : l.fen, balance});
    }
    if (rows > 0)
        close();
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

// The chart in table order through the chart walk, and the plain floor: one read.
std::vector<std::string> EngineChart(vo::db::Database& db)
{
    CVoDataArray accounts;
    CZwSubt(1).EnumSubtree(&db, accounts);
    std::vector<std::string> codes;
    codes.reserve(accounts.size());
    for (const CVoData& a : accounts)
        codes.push_back(RightTrimmed(a.m_Texts.at(CZwSubt::kKno)));
    return codes;
}

std::vector<std::string> PlainChartCodes(sqlite3* db)
{
    std::vector<std::string> codes;
    for (Account& a : PlainChart(db, false))
        codes.push_back(std::move(a.code));
    return codes;
}

// One piece of work timed on our side and on its plain floors.
struct Work {
    std::string name;
    std::vector<std::string> sides; // ours first, then the floors
    std::vector<std::function<void()>> run;
    double goal = 0; // the ratio to the fastest floor to stay within
    // The time ours aims at, when set: printed beside it, not deciding the
    // exit status (on a loaded machine the floor itself can need more).
    double markSeconds = 0;
    std::vector<std::vector<Times>> times{};
};

const char* Verdict(bool met)
{
    return vo::bench::Verdict(met);
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    QCoreApplication app(argc, argv);
    const BenchArgs args = ParseArgs(argc, argv);
    const auto& [lines, rounds, first, last] = args;
    OpenedBooksYear year = OpenBooksYear(args);
    auto& [chart, path, db, plain, start, end] = year;
    // The chart in the order of the table (depth first), as the document lists it.
    CVoDataArray accounts;
    CZwSubt(1).EnumSubtree(db.get(), accounts);
    std::vector<Account> ordered;
    for (const CVoData& a : accounts)
        ordered.push_back(
            {RightTrimmed(a.m_Texts.at(CZwSubt::kKno)), "", RightTrimmed(a.m_Texts.at(CZwSubt::kFz)), 0});

    // Figures first: every side must agree. Ours run first, so that the
    // peak memory is our side's, before any floor has read a page.
    vo::bench::ResetPeak();
    const auto engineTable = EngineTable(*db, accounts, start, end);
    const auto engineBook = Texts(EngineBook(*db, first, last));
    const auto engineChart = EngineChart(*db);
    const double peakMiB = vo::bench::PeakMiB();
    if (engineTable != PlainTable(plain, ordered, start, end) ||
        engineTable != PlainRowsTableStepped(plain, ordered, start, end) ||
        engineTable != PlainRowsTable(plain, ordered, start, end)) {
        std::fprintf(stderr, "the engine and plain SQLite give different balance tables\n");
        return 1;
    }
    if (engineBook != Texts(PlainBook(plain, first, last, start, end))) {
        std::fprintf(stderr, "the engine and plain SQLite give different detail books\n");
        return 1;
    }
    if (engineChart != PlainChartCodes(plain)) {
        std::fprintf(stderr, "the chart walk and plain SQLite give different charts\n");
        return 1;
    }

    const double millions = static_cast<double>(lines) / 1e6;
    std::vector<Work> works = {
        {"balance and turnover table",
         {"ours", "grouped query", "rows stepped + C++", "rows in an aggregate + C++"},
         {[&] { benchmark::DoNotOptimize(EngineTable(*db, accounts, start, end)); },
          [&] { benchmark::DoNotOptimize(PlainTable(plain, ordered, start, end)); },
          [&] { benchmark::DoNotOptimize(PlainRowsTableStepped(plain, ordered, start, end)); },
          [&] { benchmark::DoNotOptimize(PlainRowsTable(plain, ordered, start, end)); }},
         1.2,
         0.3 * millions},
        {"detail book of " + std::string(kBusy),
         {"ours", "indexed read"},
         {[&] { benchmark::DoNotOptimize(EngineBook(*db, first, last)); },
          [&] { benchmark::DoNotOptimize(PlainBook(plain, first, last, start, end)); }},
         1.5},
        {"chart in table order",
         {"ours", "one read"},
         {[&] { benchmark::DoNotOptimize(EngineChart(*db)); },
          [&] { benchmark::DoNotOptimize(PlainChartCodes(plain)); }},
         0},
    };
    for (int r = 0; r < rounds; ++r) {
        for (Work& w : works) {
            const std::size_t n = w.run.size();
            w.times.resize(n);
            // The sides take turns at going first.
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t side = (k + static_cast<std::size_t>(r)) % n;
                w.times[side].push_back(Time(w.run[side]));
            }
        }
    }
    sqlite3_close(plain);

    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf(
        "%zu accounts, %ld voucher lines, months %s-%s, %d rounds, sides rotated (figures checked equal), "
        "load average %.2f %.2f %.2f\n",
        chart.size(), lines, first.c_str(), last.c_str(), rounds, load[0], load[1], load[2]);
    std::printf("balance and turnover table: %zu accounts and subtrees; detail book: %zu lines; chart: %zu "
                "accounts\n",
                engineTable.size(), engineBook.size(), engineChart.size());
    for (const Work& w : works) {
        std::printf("%s (median wall seconds; cpu):\n ", w.name.c_str());
        std::vector<double> medians;
        for (std::size_t k = 0; k < w.sides.size(); ++k) {
            std::vector<double> wall, cpu;
            for (const Times& t : w.times[k]) {
                wall.push_back(t.wall);
                cpu.push_back(t.cpu);
            }
            medians.push_back(Median(wall));
            std::printf(" %s %.4f (%.4f)%s", w.sides[k].c_str(), Median(wall), Median(cpu),
                        k + 1 < w.sides.size() ? " |" : "\n");
        }
        // Ours against the fastest floor, round by round.
        std::size_t fastest = 1;
        for (std::size_t k = 2; k < medians.size(); ++k)
            if (medians[k] < medians[fastest])
                fastest = k;
        std::vector<double> ratios;
        for (int r = 0; r < rounds; ++r)
            ratios.push_back(w.times[0][static_cast<std::size_t>(r)].wall /
                             w.times[fastest][static_cast<std::size_t>(r)].wall);
        const double ratio = Median(ratios);
        std::printf("  ours / %s (the fastest floor), median of the rounds: %.2f", w.sides[fastest].c_str(),
                    ratio);
        if (w.goal > 0)
            std::printf("; goal at most %.2f: %s", w.goal, Verdict(ratio <= w.goal));
        if (w.markSeconds > 0)
            std::printf("; mark %.2f s: %s", w.markSeconds, medians[0] < w.markSeconds ? "within" : "above");
        std::printf("\n");
    }
    std::printf("peak memory of our side (before any floor ran) %.1f MiB; goal under 150 MiB: %s\n", peakMiB,
                Verdict(peakMiB < 150));
    return vo::bench::ExitStatus();
}
