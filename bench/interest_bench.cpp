// The interest table (CalcInterest) over the whole chart of a year file with
// about 2,000 lowest-level accounts in three levels and 1,000,000 journal
// rows in PX, and the same rows as voucher lines in P0: the top level and
// every level, of the cash journals (PX, accounts XM) and of the ledger (P0,
// accounts SUBT). Each is paired with the fastest plain way written by hand:
// the chart read once, one pass over the rows with the 积数 of each code
// summed in C++ and carried up the code levels. The 积数 and interest of
// every account are checked equal first; rounds alternate between the two;
// the figure is the median of the per-round ratios. Goal: within 2x. Peak
// memory is printed at the end.
//
//   bench_interest_bench [--benchmark flags]
//   VORN_BENCH_LINES (default 1000000), VORN_BENCH_DIR (default /tmp/vorn_bench_data)

#include "bench/bookyear.h"
#include "bench/paired.h"
#include "cash/interest.h"
#include "cash/xmschema.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using benchbooks::Check;
using benchbooks::OpenPlain;

constexpr const char* kStart = "20240301";
constexpr const char* kStop = "20241231";
constexpr double kBenchRate = 0.3;

struct Account {
    std::string code;
    std::string name;
    int clas;
};

// 10 top-level accounts, 10 below each and 20 below those: 2,110 accounts,
// 2,000 of them lowest-level. Each level's digits have one width, so the
// codes' text order is the order of the tree.
std::vector<Account> MakeChart()
{
    static const char* const tops[] = {"1001", "1002", "1012", "1101", "1121",
                                       "1122", "1221", "2201", "2202", "2241"};
    static const char* const names[] = {"库存现金", "银行存款", "其他货币资金", "交易性金融资产", "应收票据",
                                        "应收账款", "其他应收款", "应付票据",       "应付账款",       "其他应付款"};
    std::vector<Account> chart;
    char code[64];
    for (int a = 0; a < 10; ++a) {
        chart.push_back({tops[a], names[a], 1});
        for (int b = 1; b <= 10; ++b) {
            std::snprintf(code, sizeof code, "%s-%02d", tops[a], b);
            chart.push_back({code, std::string(names[a]) + "（分户" + std::to_string(b) + "）", 2});
            for (int c = 1; c <= 20; ++c) {
                std::snprintf(code, sizeof code, "%s-%02d-%02d", tops[a], b, c);
                chart.push_back({code, "往来单位" + std::to_string(b * 100 + c), 3});
            }
        }
    }
    return chart;
}

// The rows of both tables: an opening row on every 3rd lowest-level account,
// then entered rows over the year. In PX every 7th row is the other party's
// only (mark 1, MK 0) and every 5th in both books (mark 2); in P0 every 10th
// voucher is not reviewed.
void MakeYearFile(const std::string& path, const std::vector<Account>& chart, long lines)
{
    std::filesystem::remove(path);
    {
        auto db = vo::db::Database::Create(path);
        CAppBase maker;
        maker.AddModule(std::make_unique<benchbooks::LedgerSchema>());
        maker.CreateCoreTables(*db);
        maker.InsertDefaultRows(*db, 2024);
        CheckCashSchema(*db);
    }
    sqlite3* db = OpenPlain(path);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    std::vector<const Account*> leaves;
    for (const char* table : {"XM", "SUBT"}) {
        sqlite3_stmt* acc = nullptr;
        Check(sqlite3_prepare_v2(db,
                                 (std::string("INSERT INTO ") + table +
                                  "(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) VALUES(?,?,?,'0','0','','0',0,0,'','','')")
                                     .c_str(),
                                 -1, &acc, nullptr),
              db);
        for (const Account& a : chart) {
            sqlite3_bind_text(acc, 1, a.code.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(acc, 2, a.name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(acc, 3, a.clas);
            Check(sqlite3_step(acc), db);
            sqlite3_reset(acc);
        }
        sqlite3_finalize(acc);
    }
    for (const Account& a : chart)
        if (a.clas == 3)
            leaves.push_back(&a);

    sqlite3_stmt* px = nullptr;
    sqlite3_stmt* p0 = nullptr;
    const char* columns = "(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) VALUES(?,?,?,?,?,?,?,0,?,?,'102','0','0')";
    Check(sqlite3_prepare_v2(db, (std::string("INSERT INTO PX") + columns).c_str(), -1, &px, nullptr), db);
    Check(sqlite3_prepare_v2(db, (std::string("INSERT INTO P0") + columns).c_str(), -1, &p0, nullptr), db);
    auto row = [&](sqlite3_stmt* s, const std::string& t, const std::string& cer, int rn, const char* mry,
                   const std::string& kno, int f, long long fen, const char* mk) {
        benchbooks::BindLineHead(s, t, cer, rn, mry, kno, f, fen);
        sqlite3_bind_text(s, 8, mk, -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 9, t.substr(4, 2).c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(s), db);
        sqlite3_reset(s);
    };
    long made = 0;
    for (std::size_t i = 0; i < leaves.size() && made < lines; i += 3, ++made) {
        const long long fen = 500000 + static_cast<long long>(i) * 7919;
        row(px, "20240101", "", 0, "期 初 余 额", leaves[i]->code, i % 2 ? 1 : -1, fen, "4");
        row(p0, "20240101", "", 0, "上年结转", leaves[i]->code, i % 2 ? 1 : -1, fen, "4");
    }
    static const char* const summaries[] = {"支付办公用品费用", "收到货款", "报销差旅费（张三）",
                                            "银行手续费",       "存款利息", "归还借款"};
    benchbooks::XorShift next;
    char t[32], cer[32];
    const long entered = lines - made;
    for (long n = 0; n < entered; ++n) {
        const int month = 1 + static_cast<int>(n * 12 / entered);
        std::snprintf(t, sizeof t, "2024%02d%02d", month, 1 + static_cast<int>(next() % 28));
        const Account& a = *leaves[next() % leaves.size()];
        const int f = next() % 3 == 0 ? -1 : 1;
        const long long fen = 1 + static_cast<long long>(next() % 9999999);
        const char* mark = n % 7 == 3 ? "1" : n % 5 == 1 ? "2" : "0";
        row(px, t, mark, static_cast<int>(1 + n % 500), summaries[n % 6], a.code, f, fen, mark[0] == '1' ? "0" : "4");
        std::snprintf(cer, sizeof cer, "%04d", static_cast<int>(1 + (n / 4) % 9999));
        row(p0, t, cer, static_cast<int>(1 + n % 4), summaries[n % 6], a.code, f, fen, (n / 4) % 10 == 9 ? "0" : "4");
    }
    sqlite3_finalize(px);
    sqlite3_finalize(p0);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

std::string EnsureYearFile(const std::vector<Account>& chart, long lines)
{
    const char* env = std::getenv("VORN_BENCH_DIR");
    const std::filesystem::path dir = std::filesystem::path(env && *env ? env : "/tmp/vorn_bench_data") /
                                      ("interest_" + std::to_string(lines));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "2024.ykd").string();
    bool reuse = false;
    if (std::filesystem::exists(path)) {
        auto db = vo::db::Database::Open(path);
        reuse = db->TableExists("PX") && db->TableExists("VoFormList") &&
                db->Query("Select Count(*) From PX").GetLong(0) == lines &&
                db->Query("Select Count(*) From P0").GetLong(0) == lines;
    }
    if (!reuse) {
        const auto start = benchbooks::Clock::now();
        MakeYearFile(path, chart, lines);
        std::printf("made %s: %zu accounts, %ld rows in PX and in P0 in %.1f s\n", path.c_str(), chart.size(),
                    lines, std::chrono::duration<double>(benchbooks::Clock::now() - start).count());
    } else {
        std::printf("reusing %s: %zu accounts, %ld rows in PX and in P0\n", path.c_str(), chart.size(), lines);
    }
    return path;
}

// Every account's 积数 and interest as the table writes them, one line each,
// reduced to a short text both sides must give alike.
std::string Digest(const std::vector<std::string>& lines)
{
    unsigned long long digest = 1469598103934665603ULL;
    for (const std::string& line : lines)
        for (unsigned char c : line + "\n")
            digest = (digest ^ c) * 1099511628211ULL;
    return std::to_string(lines.size()) + " accounts, first " + (lines.empty() ? "" : lines.front()) +
           ", digest " + std::to_string(digest);
}

std::string Line(const std::string& code, double jishu)
{
    return code + " " + InterestFigure(jishu) + " " + InterestFigure(jishu * kBenchRate * 0.001);
}

std::string Ours(vo::db::Database& db, const std::string& table, bool every)
{
    CInterestQuery q;
    q.start = kStart;
    q.stop = kStop;
    q.dailyRate = kBenchRate;
    q.allSubAccounts = every;
    q.table = table;
    CInterestRowArray rows;
    CalcInterest(q, rows, db);
    std::vector<std::string> lines;
    for (const CInterestRow& r : rows)
        lines.push_back(Line(r.code, r.jishu));
    return Digest(lines);
}

// 等月法: every month 30 days, the 31st counted as the 30th.
int ThirtyDayDays(const char* from, const char* to)
{
    auto part = [](const char* d, int at, int n) {
        int v = 0;
        for (int i = at; i < at + n; ++i)
            v = v * 10 + (d[i] - '0');
        return v;
    };
    const int days = ((part(to, 0, 4) - part(from, 0, 4)) * 12 + part(to, 4, 2) - part(from, 4, 2)) * 30 +
                     std::min(part(to, 6, 2), 30) - std::min(part(from, 6, 2), 30);
    return days < 0 ? 0 : days;
}

// The plain floor: the chart (its top level or all of it) read once, one
// pass over the rows (for P0 the covering index) summing each code's fen
// times days in C++, then each code's sum added to every level above it.
// The status as the table's defaults ask: the own book's rows of PX (marks
// 0 and 2), the reviewed lines of P0; opening rows always count.
std::string Floor(sqlite3* db, const std::string& table, bool every)
{
    const bool ledger = table == "P0";
    std::vector<std::string> codes;
    {
        sqlite3_stmt* s = nullptr;
        const std::string sql = std::string("SELECT KNO FROM ") + (ledger ? "SUBT" : "XM") +
                                (every ? "" : " WHERE CLAS=1") + " ORDER BY KNO COLLATE BINARY";
        Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db);
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string code = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            code.erase(code.find_last_not_of(' ') + 1);
            codes.push_back(std::move(code));
        }
        sqlite3_finalize(s);
    }
    const int whole = ThirtyDayDays(kStart, kStop);
    std::unordered_map<std::string, long long> byCode;
    sqlite3_stmt* s = nullptr;
    const std::string sql = ledger ? "SELECT KNO,T,CER,F,MY,MK FROM P0 INDEXED BY \"P0$P03\""
                                   : "SELECT KNO,T,CER,F,MY,MK FROM PX";
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db);
    std::string last;
    long long* sum = nullptr;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* kno = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, 0));
        if (sum == nullptr || last.size() != size || last.compare(0, size, kno, size) != 0) {
            last.assign(kno, size);
            sum = &byCode[last];
        }
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const auto* cer = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        const long long fen = sqlite3_column_int64(s, 3) * std::llround(sqlite3_column_double(s, 4) * 100);
        if (cer == nullptr || cer[0] == 0) {
            *sum += whole * fen;
            continue;
        }
        const bool counted = ledger ? sqlite3_column_text(s, 5)[0] == '4' : cer[0] == '0' || cer[0] == '2';
        if (!counted || std::strcmp(t, kStop) > 0)
            continue;
        *sum += (std::strcmp(t, kStart) < 0 ? whole : ThirtyDayDays(t, kStop)) * fen;
    }
    sqlite3_finalize(s);
    std::unordered_map<std::string, long long> rolled;
    for (const auto& [rowCode, fenDays] : byCode)
        for (std::string code = rowCode;;) {
            rolled[code] += fenDays;
            const auto cut = code.rfind('-');
            if (cut == std::string::npos)
                break;
            code.resize(cut);
        }
    std::vector<std::string> lines;
    for (const std::string& code : codes)
        lines.push_back(Line(code, FenToYuan(rolled[code])));
    return Digest(lines);
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    QCoreApplication app(argc, argv);
    const char* env = std::getenv("VORN_BENCH_LINES");
    const long lines = env && *env ? std::max(1000L, std::atol(env)) : 1000000L;
    const std::vector<Account> chart = MakeChart();
    const std::string path = EnsureYearFile(chart, lines);
    auto db = vo::db::Database::Open(path);
    sqlite3* plain = OpenPlain(path);

    struct Case {
        const char* name;
        const char* table;
        bool every;
    };
    static const Case cases[] = {
        {"PX top level", "PX", false},
        {"PX every level", "PX", true},
        {"P0 top level", "P0", false},
        {"P0 every level", "P0", true},
    };
    std::vector<vo::bench::PairedCase> paired;
    for (const Case& c : cases) {
        vo::bench::PairedCase p;
        p.name = std::string("interest ") + c.name;
        p.ours = [&db, c] { return Ours(*db, c.table, c.every); };
        p.floor = [plain, c] { return Floor(plain, c.table, c.every); };
        p.rounds = 5;
        p.goal = 2.0;
        paired.push_back(std::move(p));
    }
    for (const vo::bench::PairedCase& p : paired)
        benchmark::RegisterBenchmark(p.name.c_str(), [&p](benchmark::State& state) {
            vo::bench::RunPairedBenchmark(state, p);
        })->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

    std::printf("%zu accounts, %ld rows in PX and in P0, %s to %s, 等月法, daily rate %.1f per mille\n",
                chart.size(), lines, kStart, kStop, kBenchRate);
    int benchArgc = argc;
    const int result = vo::bench::PairedMain(benchArgc, argv);
    sqlite3_close(plain);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory (resident): %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return result != 0 ? result : vo::bench::ExitStatus();
}
