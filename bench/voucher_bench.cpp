// Vouchers saved through the voucher store against plain SQLite writing the
// same rows: 100,000 vouchers of 4 lines each into a fresh year file, all in
// one transaction on both sides. The store takes them as one batch (as an
// import does); the figure for single vouchers saved one by one inside the
// caller's transaction (each its own savepoint) is shown beside it. Rounds
// alternate the order of the sides; the rows of the files are compared
// before any time is printed, and the figures are the medians of the
// per-round ratios (store time / plain time).
//
//   bench_voucher_bench [vouchers] [rounds]

#include "bench/bookyear.h"
#include "bench/plainrows.h"
#include "bench/yearvouchers.h"
#include "ledger/ledgerschema.h"
#include "ledger/vouchers/voucherstore.h"
#include "platform/db/database.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <concepts>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using benchbooks::Check;
using benchbooks::Clock;
using benchbooks::kSummaries;
using vo::bench::Bind;
using vo::bench::Median;

// Multi-level accounts as a real year holds them, in step with the summaries.
const char* const kDebit[] = {"6602-01-03", "1002-01", "6602-02-11", "6601-05", "6401-01", "6603-02"};
const char* const kCredit[] = {"1001", "1122-03-017", "1221-02-005", "2211-01", "1405-02", "1002-01"};

// Voucher i of n: months in order, numbered from 0001 in each month; two
// debit lines and two credit lines that balance to the fen.
CVoucher MakeVoucher(int i, int n)
{
    CVoucher v = vo::bench::NumberedVoucher(i, n, 2024);
    const int k = i % 6;
    const auto [a, b] = vo::bench::AmountsOf(i);
    auto line = [&](const char* account, int f, long long fen) {
        CVoucherLine l;
        l.MRY = kSummaries[k];
        l.KNO = account;
        l.F = f;
        l.MY = static_cast<double>(fen) / 100.0;
        v.lines.push_back(l);
    };
    line(kDebit[k], 1, a);
    line(kDebit[(k + 1) % 6], 1, b);
    line(kCredit[k], -1, a + b - 1);
    line(kCredit[(k + 2) % 6], -1, 1);
    return v;
}

std::string Dir()
{
    static const std::string dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("vorn_voucher_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

// The year file a store round writes into: the ledger's tables, no classes,
// and the lowest-level accounts the vouchers use (a batch checks them).
std::unique_ptr<vo::db::Database> MakeYearFile(const std::string& path)
{
    std::filesystem::remove(path);
    auto db = vo::db::Database::Create(path);
    CheckLedgerSchema(*db);
    std::set<std::string> codes(std::begin(kDebit), std::end(kDebit));
    codes.insert(std::begin(kCredit), std::end(kCredit));
    for (const std::string& code : codes)
        db->Execute("Insert Into SUBT(KNO,NA) Values(?,'科目')", vo::db::kFailOnError,
                    std::vector<vo::db::Value>{code});
    return db;
}

[[noreturn]] void Refused(const CVoucher& v, const CVoucherRefusal& refusal)
{
    std::fprintf(stderr, "refused %s: %s\n", v.head.Key().Text().c_str(), refusal.Message().c_str());
    std::exit(1);
}

double BatchRound(const std::string& path, const std::vector<CVoucher>& vouchers)
{
    auto db = MakeYearFile(path);
    const auto start = Clock::now();
    CVoucherRefusal refusal;
    int failed = -1;
    if (!InsertVouchers(*db, vouchers, &refusal, &failed))
        Refused(vouchers[failed], refusal);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double SingleRound(const std::string& path, const std::vector<CVoucher>& vouchers)
{
    auto db = MakeYearFile(path);
    const auto start = Clock::now();
    vo::db::Transaction tx(*db);
    for (const CVoucher& v : vouchers) {
        CVoucherRefusal refusal;
        if (!InsertVoucher(*db, v, &refusal))
            Refused(v, refusal);
    }
    tx.Commit();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Binds the values to the statement's parameters in order and runs it once.
template <class... V> void Run(sqlite3* db, sqlite3_stmt* s, const V&... values)
{
    int i = 0;
    (Bind(s, ++i, values), ...);
    Check(sqlite3_step(s), db);
    sqlite3_reset(s);
}

double PlainRound(const std::string& path, const std::vector<CVoucher>& vouchers)
{
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    // Opened as the store's connection is (with its page cache: with the
    // engine's small default the plain side would spill pages the store keeps).
    Check(vo::bench::OpenPlainAsOurs(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &db), db);
    for (const char* sql :
         {"CREATE TABLE CERDIR(T TEXT,CER TEXT,OPP TEXT,OPN TEXT,PN INTEGER,LY TEXT,MK TEXT,TT TEXT,bz TEXT)",
          "CREATE INDEX CERDIR_0 ON CERDIR(T,CER)", "CREATE INDEX CERDIR_1 ON CERDIR(TT,CER)",
          "CREATE TABLE P0(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,F INTEGER,MY REAL,NU REAL,MK TEXT,"
          "TT TEXT,OPNO TEXT,LY TEXT,bz TEXT)",
          "CREATE INDEX P0_0 ON P0(TT,CER)", "CREATE INDEX P0_1 ON P0(KNO,T)",
          "CREATE INDEX P0_2 ON P0(KNO,TT)", "CREATE INDEX P0_3 ON P0(KNO,TT,MK,T,CER,F,MY,NU)"})
        Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
    const auto start = Clock::now();
    sqlite3_stmt* head = nullptr;
    sqlite3_stmt* line = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO CERDIR(T,TT,CER,OPP,OPN,PN,LY,MK,bz) VALUES(?,?,?,?,?,?,?,?,?)",
                             -1, &head, nullptr),
          db);
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO P0(T,TT,CER,MK,RN,MRY,KNO,OPNO,LY,bz,F,MY,NU) "
                             "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &line, nullptr),
          db);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (const CVoucher& v : vouchers) {
        const CVoucherHead& h = v.head;
        Run(db, head, h.T, h.TT, h.CER, h.OPP, h.OPN, h.PN, h.LY, h.MK, h.bz);
        int rn = 0;
        for (const CVoucherLine& l : v.lines) {
            ++rn;
            Run(db, line, h.T, h.TT, h.CER, h.MK, rn, l.MRY, l.KNO, h.OPP, h.LY, h.bz, l.F, l.MY, l.NU);
        }
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    sqlite3_finalize(head);
    sqlite3_finalize(line);
    sqlite3_close(db);
    return seconds;
}

const char* const kHeadRows = "SELECT T,TT,CER,OPP,OPN,PN,LY,MK,bz FROM CERDIR ORDER BY TT,CER";
const char* const kLineRows = "SELECT T,TT,CER,RN,MRY,KNO,F,MY,NU,MK,OPNO,LY,bz FROM P0 ORDER BY TT,CER,RN";

// Every row of both tables, one text per row, values as the engine returns them.
std::vector<std::string> StoreRows(const std::string& path)
{
    auto db = vo::db::Database::Open(path);
    std::vector<std::string> rows;
    for (const char* sql : {kHeadRows, kLineRows}) {
        auto rs = db->Query(sql);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            std::string row;
            for (int c = 0; c < rs.ColumnCount(); ++c) {
                const vo::db::Value& v = rs.Get(c);
                char number[40];
                if (auto d = std::get_if<double>(&v))
                    std::snprintf(number, sizeof number, "%.17g", *d);
                else if (auto n = std::get_if<long long>(&v))
                    std::snprintf(number, sizeof number, "%lld", *n);
                else
                    number[0] = 0;
                row += (std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : number) + "|";
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::vector<std::string> PlainRows(const std::string& path)
{
    sqlite3* db = nullptr;
    Check(vo::bench::OpenPlainAsOurs(path, SQLITE_OPEN_READWRITE, &db), db);
    std::vector<std::string> rows;
    for (const char* sql : {kHeadRows, kLineRows}) {
        sqlite3_stmt* s = nullptr;
        Check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db);
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                char number[40];
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_FLOAT:
                    std::snprintf(number, sizeof number, "%.17g", sqlite3_column_double(s, c));
                    row += number;
                    break;
                case SQLITE_INTEGER:
                    std::snprintf(number, sizeof number, "%lld", sqlite3_column_int64(s, c));
                    row += number;
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    row += reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                }
                row += "|";
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(12, std::atoi(argv[1])) : 100000;
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;

    std::vector<CVoucher> vouchers;
    vouchers.reserve(n);
    for (int i = 0; i < n; ++i)
        vouchers.push_back(MakeVoucher(i, n));

    const std::string batchPath = Dir() + "/2024.ykd";
    const std::string singlePath = Dir() + "/single/2024.ykd";
    const std::string plainPath = Dir() + "/plain.db";
    std::filesystem::create_directories(Dir() + "/single");
    std::vector<double> batchTimes, singleTimes, plainTimes, batchRatios, singleRatios;
    for (int r = 0; r < rounds; ++r) {
        // Alternate the order, so no side always meets a warm cache.
        double batch = 0, single = 0, plain = 0;
        if (r % 2 == 0) {
            batch = BatchRound(batchPath, vouchers);
            plain = PlainRound(plainPath, vouchers);
            single = SingleRound(singlePath, vouchers);
        } else {
            single = SingleRound(singlePath, vouchers);
            plain = PlainRound(plainPath, vouchers);
            batch = BatchRound(batchPath, vouchers);
        }
        benchmark::DoNotOptimize(batch + single + plain);
        batchTimes.push_back(batch);
        singleTimes.push_back(single);
        plainTimes.push_back(plain);
        batchRatios.push_back(batch / plain);
        singleRatios.push_back(single / plain);
        const std::vector<std::string> expected = PlainRows(plainPath);
        if (StoreRows(batchPath) != expected || StoreRows(singlePath) != expected) {
            std::fprintf(stderr, "the store and plain SQLite wrote different rows\n");
            return 1;
        }
    }
    std::printf("%d vouchers of 4 lines, one transaction, %d alternating rounds (rows checked equal)\n", n,
                rounds);
    for (int r = 0; r < rounds; ++r)
        std::printf("  round %d: store batch %7.3f s  store one by one %7.3f s  plain %7.3f s\n", r + 1,
                    batchTimes[r], singleTimes[r], plainTimes[r]);
    std::printf("vouchers per second: store batch %.0f, store one by one %.0f, plain SQLite %.0f\n",
                n / Median(batchTimes), n / Median(singleTimes), n / Median(plainTimes));
    std::printf("store batch / plain SQLite, median of the rounds: %.2f (goal: at most 1.50: %s)\n",
                Median(batchRatios), vo::bench::Verdict(Median(batchRatios) <= 1.5));
    std::printf("store one by one / plain SQLite, median of the rounds: %.2f\n", Median(singleRatios));
    std::filesystem::remove_all(Dir());
    return vo::bench::ExitStatus();
}
