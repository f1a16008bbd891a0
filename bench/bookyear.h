#pragma once

// The year file the book benchmarks read: about 2,000 accounts in 4 levels
// and a given number of voucher lines over 12 months, made the way the
// application makes a year file (core tables, the ledger's schema) and
// filled through plain SQLite, the fastest way; a file made before with the
// same lines is used again. And the timing helpers the benchmarks share.

#include "admin/calendar.h"
#include "admin/vodatatype.h"
#include "bench/paired.h"
#include "bench/plainopen.h"
#include "bench/plainscan.h"
#include "ledger/ledgerschema.h"
#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"
#include "shell/appbase.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace benchbooks {

using Clock = std::chrono::steady_clock;

// The ledger's tables, as its module makes them in a new year file.
class LedgerSchema : public CVoDataType {
public:
    void RegisterTemplates() override
    {
        m_nSoft = 1;
        Register();
    }
    void CheckDataSchema(vo::db::Database& db) override { CheckLedgerSchema(db); }
};

// The chart: 10 top-level accounts, 5 below each, 5 below those and 7 at the
// lowest level (2,060 accounts, 1,750 of them lowest-level). Every 25th
// lowest-level account keeps quantities, every 40th a foreign currency.
inline constexpr int kTop = 10, kSecond = 5, kThird = 5, kFourth = 7;
inline const char* const kTopCodes[kTop] = {"1001", "1002", "1122", "1221", "1405",
                                            "2202", "2211", "5001", "6601", "6602"};
inline const char* const kNames[] = {"库存现金", "银行存款",     "应收账款", "其他应收款", "库存商品",
                                     "应付账款", "应付职工薪酬", "生产成本", "销售费用",   "管理费用"};
inline const char* const kSummaries[] = {"支付办公用品费用", "收到货款",     "报销差旅费（张三）",
                                         "计提本月工资",     "结转销售成本", "银行手续费"};

struct Account {
    std::string code;
    std::string name;
    std::string fz;
    int clas;
};

inline std::vector<Account> MakeChart()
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
inline const char* const kBusy = "1002-1-1-1";

inline void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// A plain connection to a file of this system, opened as ours are
// (plainopen.h).
inline sqlite3* OpenPlain(const std::string& path)
{
    sqlite3* db = nullptr;
    Check(vo::bench::OpenPlainAsOurs(path, SQLITE_OPEN_READWRITE, &db), db);
    return db;
}

// Binds the first columns of an INSERT of voucher lines written
// "(T,CER,RN,MRY,KNO,F,MY,...)": date, number, row, summary, account, side
// and the amount in fen as yuan.
inline void BindLineHead(sqlite3_stmt* s, const std::string& t, const std::string& cer, int rn, const char* mry,
                         const std::string& kno, int f, long long fen)
{
    sqlite3_bind_text(s, 1, t.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, cer.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 3, rn);
    sqlite3_bind_text(s, 4, mry, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 5, kno.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 6, f);
    sqlite3_bind_double(s, 7, static_cast<double>(fen) / 100.0);
}

// The same pseudo-random amounts and accounts on every run.
struct XorShift {
    std::uint64_t seed = 88172645463325252ULL;
    std::uint64_t operator()()
    {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    }
};

// The year file: our schema, then the rows written through plain SQLite (the
// fastest way to fill it; what is measured is the reading).
// A new year file of 2024 with the ledger's tables and no rows of its own,
// open through a plain connection (the caller closes it).
inline sqlite3* MakeEmptyYearFile(const std::string& path)
{
    std::filesystem::remove(path);
    {
        auto db = vo::db::Database::Create(path);
        CAppBase maker;
        maker.AddModule(std::make_unique<LedgerSchema>());
        maker.CreateCoreTables(*db);
        maker.InsertDefaultRows(*db, 2024);
        db->Execute("Update SYSTAB Set NA='测试单位'");
    }
    return OpenPlain(path);
}

inline void MakeYearFile(const std::string& path, const std::vector<Account>& chart, long lines)
{
    sqlite3* db = MakeEmptyYearFile(path);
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
        BindLineHead(ins, t, cer, rn, mry, kno, f, fen);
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
    XorShift next;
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

// Whether a file made before holds the same lines and today's schema.
inline bool Reusable(const std::string& path, long lines)
{
    if (!std::filesystem::exists(path))
        return false;
    auto db = vo::db::Database::Open(path);
    return db->IndexExists("P0", "P03") && db->TableExists("VoFormList") &&
           db->Query("Select Count(*) From P0 Where CER<>''").GetLong(0) == lines;
}

// The year file of that many lines in the temporary folder, made when there
// is none to use again.
inline std::string EnsureYearFile(const std::vector<Account>& chart, long lines)
{
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("vorn_books_bench_" + std::to_string(lines))).string();
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/2024.ykd";
    const auto made = Clock::now();
    if (!Reusable(path, lines)) {
        MakeYearFile(path, chart, lines);
        std::printf("made %s: %zu accounts, %ld voucher lines in %.1f s\n", path.c_str(), chart.size(), lines,
                    std::chrono::duration<double>(Clock::now() - made).count());
    } else {
        std::printf("reusing %s: %zu accounts, %ld voucher lines\n", path.c_str(), chart.size(), lines);
    }
    return path;
}

// One account's figures of the balance and turnover table: debit, credit
// and closing amount (fen) and quantity (1/10000), interleaved.
using Figures = std::vector<long long>;

// The sums of one code's rows: debit, credit and closing amount (fen) and
// quantity (1/10000), interleaved as in Figures.
using CodeSums = std::array<long long, 6>;

// One row of the plain forms' walk added to its code's sums: turnover
// counts the rows with a voucher number from the start date, the closing
// balance every row.
inline void AddPlainRow(CodeSums& v, const char* t, const char* cer, const std::string& start, long long f,
                        double my, double nu)
{
    const bool move = cer != nullptr && cer[0] != 0 && std::strcmp(cer, "    ") != 0 && t != nullptr &&
                      std::strcmp(t, start.c_str()) >= 0;
    const long long fen = std::llround(my * 100);
    const long long units = std::llround(nu * 10000);
    if (move) {
        v[f > 0 ? 0 : 2] += fen;
        v[f > 0 ? 1 : 3] += units;
    }
    v[4] += f * fen;
    v[5] += f * units;
}

// The sums per code walked up the code levels into the chart's accounts.
inline std::vector<Figures> PlainRollUp(const std::vector<Account>& chart,
                                        const std::unordered_map<std::string, CodeSums>& byCode)
{
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < chart.size(); ++i)
        index.emplace(chart[i].code, i);
    std::vector<Figures> out(chart.size(), Figures(6, 0));
    for (const auto& [rowCode, v6] : byCode) {
        std::string code = rowCode;
        for (;;) {
            if (auto it = index.find(code); it != index.end()) {
                Figures& f = out[it->second];
                const bool units = chart[it->second].fz != "0";
                for (int k = 0; k < 6; ++k)
                    f[k] += (k % 2 == 0 || units) ? v6[static_cast<std::size_t>(k)] : 0;
            }
            const auto cut = code.rfind('-');
            if (cut == std::string::npos)
                break;
            code.resize(cut);
        }
    }
    return out;
}

// The rows the plain forms read: up to the end date, reviewed, in the
// order of the covering index (code first).
inline const char* const kPlainRowsFrom =
    "FROM P0 INDEXED BY \"P0$P03\" WHERE T<=?1 COLLATE BINARY AND MK='4' "
    "COLLATE BINARY";

// The stepping plain form: those rows stepped one by one and read through
// the column calls, summed per code in C++, then the walk up the code
// levels.
inline std::vector<Figures> PlainRowsTableStepped(sqlite3* db, const std::vector<Account>& chart,
                                                  const std::string& start, const std::string& end)
{
    std::unordered_map<std::string, CodeSums> byCode;
    sqlite3_stmt* s = nullptr;
    const std::string sql = std::string("SELECT KNO,T,CER,F,MY,NU ") + kPlainRowsFrom;
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db);
    sqlite3_bind_text(s, 1, end.c_str(), -1, SQLITE_STATIC);
    std::string last;
    CodeSums* v = nullptr;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* kno = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const auto knoSize = static_cast<std::size_t>(sqlite3_column_bytes(s, 0));
        if (v == nullptr || last.size() != knoSize || std::memcmp(last.data(), kno, knoSize) != 0) {
            last.assign(kno, knoSize);
            v = &byCode[last];
        }
        AddPlainRow(*v, reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                    reinterpret_cast<const char*>(sqlite3_column_text(s, 2)), start,
                    sqlite3_column_int64(s, 3), sqlite3_column_double(s, 4), sqlite3_column_double(s, 5));
    }
    sqlite3_finalize(s);
    return PlainRollUp(chart, byCode);
}

// The fastest plain form, reading as ours reads: the same rows handed to
// C++ from inside one aggregate over them (plainscan.h), summed per code,
// then the walk up the code levels.
inline std::vector<Figures> PlainRowsTable(sqlite3* db, const std::vector<Account>& chart,
                                           const std::string& start, const std::string& end)
{
    std::unordered_map<std::string, CodeSums> byCode;
    std::string last;
    CodeSums* v = nullptr;
    vo::bench::PlainScan(
        db, "KNO,T,CER,F,MY,NU", kPlainRowsFrom,
        [&](sqlite3_stmt* s) { sqlite3_bind_text(s, 1, end.c_str(), -1, SQLITE_STATIC); },
        [&](sqlite3_value** row) {
            const std::string_view kno = vo::bench::ValueText(row[0]);
            if (v == nullptr || last != kno) {
                last.assign(kno);
                v = &byCode[last];
            }
            AddPlainRow(*v, reinterpret_cast<const char*>(sqlite3_value_text(row[1])),
                        reinterpret_cast<const char*>(sqlite3_value_text(row[2])), start,
                        sqlite3_value_int64(row[3]), sqlite3_value_double(row[4]),
                        sqlite3_value_double(row[5]));
        });
    return PlainRollUp(chart, byCode);
}

// The chart read once through plain SQLite, in table order (the bench's
// codes have one-digit levels below four-digit tops, so the text order is
// the order of the tree); the top level alone when asked.
inline std::vector<Account> PlainChart(sqlite3* db, bool topOnly)
{
    std::vector<Account> chart;
    sqlite3_stmt* s = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT KNO,NA,FZ,CLAS FROM SUBT ORDER BY KNO COLLATE BINARY", -1, &s,
                             nullptr),
          db);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const int clas = sqlite3_column_int(s, 3);
        if (topOnly && clas != 1)
            continue;
        auto text = [&](int column) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
            std::string out = t ? t : "";
            out.erase(out.find_last_not_of(' ') + 1);
            return out;
        };
        chart.push_back({text(0), text(1), text(2), clas});
    }
    sqlite3_finalize(s);
    return chart;
}

// The command line of the book benchmarks: [lines] [rounds] [first month] [last month].
struct BenchArgs {
    long lines = 1000000;
    int rounds = 21;
    std::string first = "04";
    std::string last = "09";
};

inline BenchArgs ParseArgs(int argc, char** argv)
{
    BenchArgs args;
    if (argc > 1)
        args.lines = std::max(1000L, std::atol(argv[1]));
    if (argc > 2)
        args.rounds = std::max(5, std::atoi(argv[2]));
    if (argc > 3)
        args.first = argv[3];
    if (argc > 4)
        args.last = argv[4];
    return args;
}

// The books year of the command line open as the program opens it, with a
// plain connection beside it and the range's first and last dates.
struct OpenedBooksYear {
    std::vector<Account> chart;
    std::string path;
    std::unique_ptr<vo::db::Database> db;
    sqlite3* plain = nullptr;
    std::string start, end;
};

inline OpenedBooksYear OpenBooksYear(const BenchArgs& args)
{
    OpenedBooksYear y;
    y.chart = MakeChart();
    y.path = EnsureYearFile(y.chart, args.lines);
    y.db = vo::db::Database::Open(y.path);
    y.plain = OpenPlain(y.path);
    y.start = GetPeriodDate(*y.db, std::stoi(args.first), false);
    y.end = GetPeriodDate(*y.db, std::stoi(args.last), true);
    return y;
}

struct Times {
    double wall = 0;
    double cpu = 0;
};

inline double ThreadCpu()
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

using vo::bench::Median;

} // namespace benchbooks
