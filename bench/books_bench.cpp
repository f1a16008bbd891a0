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
#include "foundation/strhelp.h"
#include "ledger/booksums.h"
#include "ledger/ledgerschema.h"
#include "ledger/ledgertextrow.h"
#include "ledger/zwsubt.h"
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

using Clock = std::chrono::steady_clock;

// The chart: 10 top-level accounts, 5 below each, 5 below those and 7 at the
// lowest level (2,060 accounts, 1,750 of them lowest-level). Every 25th
// lowest-level account keeps quantities, every 40th a foreign currency.
constexpr int kTop = 10, kSecond = 5, kThird = 5, kFourth = 7;
const char* const kTopCodes[kTop] = {"1001", "1002", "1122", "1221", "1405",
                                     "2202", "2211", "5001", "6601", "6602"};
const char* const kNames[] = {"库存现金", "银行存款",     "应收账款", "其他应收款", "库存商品",
                              "应付账款", "应付职工薪酬", "生产成本", "销售费用",   "管理费用"};
const char* const kSummaries[] = {"支付办公用品费用", "收到货款",     "报销差旅费（张三）",
                                  "计提本月工资",     "结转销售成本", "银行手续费"};

struct Account {
    std::string code;
    std::string name;
    std::string fz;
    int clas;
};

std::vector<Account> MakeChart()
{
    std::vector<Account> chart;
    char code[64];
    int leaf = 0;
    for (int a = 0; a < kTop; ++a) {
        chart.push_back({kTopCodes[a], kNames[a], "0", 1});
        for (int b = 1; b <= kSecond; ++b) {
            std::snprintf(code, sizeof code, "%s-%d", kTopCodes[a], b);
            chart.push_back({code, std::string(kNames[a]) + "明细" + std::to_string(b), "0", 2});
            for (int c = 1; c <= kThird; ++c) {
                std::snprintf(code, sizeof code, "%s-%d-%d", kTopCodes[a], b, c);
                chart.push_back({code, "二级明细" + std::to_string(c), "0", 3});
                for (int d = 1; d <= kFourth; ++d, ++leaf) {
                    std::snprintf(code, sizeof code, "%s-%d-%d-%d", kTopCodes[a], b, c, d);
                    const char* fz = leaf % 25 == 3 ? "1" : leaf % 40 == 7 ? "2" : "0";
                    chart.push_back({code, "末级往来单位" + std::to_string(d), fz, 4});
                }
            }
        }
    }
    return chart;
}

// The busy account: the bank account that every 20th line touches.
const char* const kBusy = "1002-1-1-1";

void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// A plain connection to a file of this system: its text columns are declared
// with the collation JET and its tables check their widths with jet_gbklen,
// which the file needs to be read and written at all. The plain queries call
// none of the functions.
sqlite3* OpenPlain(const std::string& path)
{
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    vo::db::RegisterJetFunctions(db);
    return db;
}

// The year file: our schema, then the rows written through plain SQLite (the
// fastest way to fill it; what is measured is the reading).
void MakeYearFile(const std::string& path, const std::vector<Account>& chart, long lines)
{
    std::filesystem::remove(path);
    {
        auto db = vo::db::Database::Create(path);
        db->Execute("CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,JT CHAR(3),"
                    "T1 CHAR(8),T13 CHAR(8))");
        db->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
        db->Execute("INSERT INTO SYSTAB(NA,PY,MM) VALUES('测试单位',2024,0)");
        InsertDefaultCalendar(*db, 2024);
        CheckLedgerSchema(*db);
    }
    sqlite3* db = OpenPlain(path);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* acc = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
                             "VALUES(?,?,?,'0',?,?,'0',0,0,'','','')",
                             -1, &acc, nullptr),
          db);
    std::vector<const Account*> leaves;
    for (const Account& a : chart) {
        sqlite3_bind_text(acc, 1, a.code.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(acc, 2, a.name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(acc, 3, a.clas);
        sqlite3_bind_text(acc, 4, a.fz.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(acc, 5, a.fz == "2" ? "0001" : "", -1, SQLITE_STATIC);
        Check(sqlite3_step(acc), db);
        sqlite3_reset(acc);
        if (a.clas == 4)
            leaves.push_back(&a);
    }
    sqlite3_finalize(acc);

    sqlite3_stmt* ins = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                             "VALUES(?,?,?,?,?,?,?,?,?,?,'102','0','0')",
                             -1, &ins, nullptr),
          db);
    auto row = [&](const std::string& t, const std::string& cer, int rn, const char* mry,
                   const std::string& kno, int f, long long fen, long long units, const char* mk,
                   const std::string& tt) {
        sqlite3_bind_text(ins, 1, t.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, cer.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(ins, 3, rn);
        sqlite3_bind_text(ins, 4, mry, -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 5, kno.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(ins, 6, f);
        sqlite3_bind_double(ins, 7, static_cast<double>(fen) / 100.0);
        sqlite3_bind_double(ins, 8, static_cast<double>(units) / 10000.0);
        sqlite3_bind_text(ins, 9, mk, -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 10, tt.c_str(), -1, SQLITE_STATIC);
        Check(sqlite3_step(ins), db);
        sqlite3_reset(ins);
    };
    // Openings: typed (four blanks) on every 3rd lowest-level account,
    // carried from last year (empty) on every 7th.
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const Account& a = *leaves[i];
        const long long units = a.fz == "0" ? 0 : 1000000 + static_cast<long long>(i) * 137;
        if (i % 3 == 0)
            row("20240101", "    ", 0, "期 初 余 额", a.code, i % 2 ? 1 : -1, 500000 + i * 7919, units, "4",
                "01");
        if (i % 7 == 0)
            row("20240101", "", 0, "上年结转", a.code, 1, 120000 + i * 31, units, "4", "01");
    }
    // Vouchers of 4 lines: two debits, two credits, balanced to the fen;
    // every 10th voucher is not reviewed.
    char t[32], tt[16], cer[16];
    const long vouchers = lines / 4;
    std::uint64_t seed = 88172645463325252ULL;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    const Account* busy =
        &*std::find_if(chart.begin(), chart.end(), [](const Account& x) { return x.code == kBusy; });
    for (long v = 0; v < vouchers; ++v) {
        const int month = 1 + static_cast<int>(v * 12 / vouchers);
        std::snprintf(t, sizeof t, "2024%02d%02d", month, 1 + static_cast<int>(v % 28));
        std::snprintf(tt, sizeof tt, "%02d", month);
        std::snprintf(cer, sizeof cer, "%04d", static_cast<int>(1 + v % 9999));
        const char* mk = v % 10 == 9 ? "0" : "4";
        const char* mry = kSummaries[v % 6];
        const long long a = 100 + static_cast<long long>(next() % 9999900);
        const long long b = 1 + static_cast<long long>(next() % 99999);
        const Account& d1 = v % 5 == 0 ? *busy : *leaves[next() % leaves.size()];
        const Account& d2 = *leaves[next() % leaves.size()];
        const Account& c1 = *leaves[next() % leaves.size()];
        const Account& c2 = *leaves[next() % leaves.size()];
        auto units = [&](const Account& x) {
            return x.fz == "0" ? 0LL : static_cast<long long>(next() % 5000000);
        };
        row(t, cer, 1, mry, d1.code, 1, a, units(d1), mk, tt);
        row(t, cer, 2, mry, d2.code, 1, b, units(d2), mk, tt);
        row(t, cer, 3, mry, c1.code, -1, a + b - 1, units(c1), mk, tt);
        row(t, cer, 4, mry, c2.code, -1, 1, units(c2), mk, tt);
    }
    sqlite3_finalize(ins);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// ---------------------------------------------------------------------------
// Timing

struct Times {
    double wall = 0;
    double cpu = 0;
};

double ThreadCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

template <class F> Times Time(F&& work)
{
    const auto wall = Clock::now();
    const double cpu = ThreadCpu();
    work();
    return {std::chrono::duration<double>(Clock::now() - wall).count(), ThreadCpu() - cpu};
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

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

// Whether a file made before holds the same lines and today's schema.
bool Reusable(const std::string& path, long lines)
{
    if (!std::filesystem::exists(path))
        return false;
    auto db = vo::db::Database::Open(path);
    return db->IndexExists("P0", "P03") &&
           db->Query("Select Count(*) From P0 Where CER<>''").GetLong(0) == lines;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long lines = argc > 1 ? std::max(1000L, std::atol(argv[1])) : 1000000L;
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 7;
    const std::string first = argc > 3 ? argv[3] : "04";
    const std::string last = argc > 4 ? argv[4] : "09";
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("vorn_books_bench_" + std::to_string(lines))).string();
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/2024.ykd";
    const auto chart = MakeChart();
    const auto made = Clock::now();
    if (!Reusable(path, lines)) {
        MakeYearFile(path, chart, lines);
        std::printf("made %s: %zu accounts, %ld voucher lines in %.1f s\n", path.c_str(), chart.size(), lines,
                    std::chrono::duration<double>(Clock::now() - made).count());
    } else {
        std::printf("reusing %s: %zu accounts, %ld voucher lines\n", path.c_str(), chart.size(), lines);
    }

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
