// The database layer against plain SQLite doing the same work in the same
// run: voucher lines inserted in one transaction, the balance of every
// account, and the balance of one account's subtree. Prints ours/plain.

#include "platform/db/database.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using vo::db::Database;
using vo::db::Value;

constexpr int kInsertRows = 100000;
constexpr int kQueryRows = 1000000;

const char* const kJetP0 =
    "CREATE TABLE P0(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),\t\tKNO CHAR(25),F LONG,MY "
    "DOUBLE,NU DOUBLE,MK CHAR(1),\t\tTT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz Char(1))";
const char* const kJetIndexes[] = {"CREATE INDEX P0 ON P0(TT,CER)", "CREATE INDEX P01 ON P0(KNO,T)",
                                   "CREATE INDEX P02 ON P0(KNO,TT)"};
const char* const kPlainP0 =
    "CREATE TABLE P0(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,F INTEGER,MY REAL,NU "
    "REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT)";
const char* const kPlainIndexes[] = {"CREATE INDEX P0_0 ON P0(TT,CER)", "CREATE INDEX P0_1 ON P0(KNO,T)",
                                     "CREATE INDEX P0_2 ON P0(KNO,TT)"};
const char* const kJetInsert =
    "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values(?,?,?,?,?,?,?,?,?,?,?,?,?)";

struct Line {
    std::string t, cer, mry, kno, tt;
    long long rn, f;
    double my;
};

// A year of voucher lines over 400 accounts in 20 top-level groups.
Line MakeLine(int i)
{
    char buf[64];
    Line l;
    int month = 1 + (i / 97) % 12;
    std::snprintf(buf, sizeof buf, "2008%02d%02d", month, 1 + i % 28);
    l.t = buf;
    std::snprintf(buf, sizeof buf, "%04d", 1 + (i / 4) % 9999);
    l.cer = buf;
    std::snprintf(buf, sizeof buf, "%02d", month);
    l.tt = buf;
    std::snprintf(buf, sizeof buf, "%d-%02d", 1001 + (i % 20), 1 + (i / 20) % 20);
    l.kno = buf;
    l.mry = "收到货款及代垫运费";
    l.rn = 1 + i % 4;
    l.f = (i % 2) ? 1 : -1;
    l.my = 10.0 + (i % 1000) * 0.25;
    return l;
}

void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

void Exec(sqlite3* db, const char* sql)
{
    Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

class Plain {
public:
    Plain(const Plain&) = delete;
    Plain& operator=(const Plain&) = delete;
    explicit Plain(const std::string& path)
    {
        std::filesystem::remove(path);
        Check(sqlite3_open(path.c_str(), &m_db), m_db);
        Exec(m_db, kPlainP0);
        for (auto* s : kPlainIndexes)
            Exec(m_db, s);
    }
    ~Plain() { sqlite3_close(m_db); }
    sqlite3* db() const { return m_db; }

    void Insert(int from, int count)
    {
        sqlite3_stmt* s = nullptr;
        Check(sqlite3_prepare_v2(m_db,
                                 "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                 "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                 -1, &s, nullptr),
              m_db);
        Exec(m_db, "BEGIN");
        for (int i = from; i < from + count; ++i) {
            Line l = MakeLine(i);
            sqlite3_bind_text(s, 1, l.t.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, l.cer.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 3, l.rn);
            sqlite3_bind_text(s, 4, l.mry.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 5, l.kno.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 6, l.f);
            sqlite3_bind_double(s, 7, l.my);
            sqlite3_bind_double(s, 8, 0.0);
            sqlite3_bind_text(s, 9, "4", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 10, l.tt.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 11, "102", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 12, "0", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 13, "0", -1, SQLITE_STATIC);
            Check(sqlite3_step(s), m_db);
            sqlite3_reset(s);
        }
        Exec(m_db, "COMMIT");
        sqlite3_finalize(s);
    }

    // Reads every row of a query the way a caller would: into values.
    double Sum(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        Check(sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr), m_db);
        double total = 0;
        std::vector<Value> row;
        while (sqlite3_step(s) == SQLITE_ROW) {
            int n = sqlite3_column_count(s);
            row.clear();
            for (int c = 0; c < n; ++c) {
                if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                    row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c))));
                else
                    row.emplace_back(sqlite3_column_double(s, c));
            }
            total += sqlite3_column_double(s, n - 1);
        }
        sqlite3_finalize(s);
        return total;
    }

private:
    sqlite3* m_db = nullptr;
};

std::unique_ptr<Database> MakeOurs(const std::string& path)
{
    std::filesystem::remove(path);
    auto db = Database::Create(path);
    db->Execute(kJetP0);
    for (auto* s : kJetIndexes)
        db->Execute(s);
    return db;
}

void InsertOurs(Database& db, int from, int count)
{
    db.BeginTrans();
    std::vector<Value> p(13);
    for (int i = from; i < from + count; ++i) {
        Line l = MakeLine(i);
        p[0] = l.t;
        p[1] = l.cer;
        p[2] = l.rn;
        p[3] = l.mry;
        p[4] = l.kno;
        p[5] = l.f;
        p[6] = l.my;
        p[7] = 0.0;
        p[8] = std::string("4");
        p[9] = l.tt;
        p[10] = std::string("102");
        p[11] = std::string("0");
        p[12] = std::string("0");
        db.Execute(kJetInsert, vo::db::kFailOnError, p);
    }
    db.CommitTrans();
}

double SumOurs(Database& db, const char* sql)
{
    auto rs = db.Query(sql);
    double total = 0;
    int last = rs.ColumnCount() - 1;
    for (; !rs.IsEOF(); rs.MoveNext())
        total += rs.GetDouble(last);
    return total;
}

std::string Dir()
{
    static std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("vorn_db_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

// The million-row files, built once for the query benchmarks.
Plain& PlainBig()
{
    static std::unique_ptr<Plain> p = [] {
        auto x = std::make_unique<Plain>(Dir() + "/plain_big.db");
        x->Insert(0, kQueryRows);
        return x;
    }();
    return *p;
}

Database& OursBig()
{
    static std::unique_ptr<Database> db = [] {
        auto d = MakeOurs(Dir() + "/ours_big.ykd");
        InsertOurs(*d, 0, kQueryRows);
        return d;
    }();
    return *db;
}

void BM_Insert_Plain(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Plain>(Dir() + "/plain_ins.db");
        state.ResumeTiming();
        p->Insert(0, kInsertRows);
    }
}

void BM_Insert_Ours(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto db = MakeOurs(Dir() + "/ours_ins.ykd");
        state.ResumeTiming();
        InsertOurs(*db, 0, kInsertRows);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}

void BM_GroupBy_Plain(benchmark::State& state)
{
    Plain& p = PlainBig();
    for (auto _ : state)
        benchmark::DoNotOptimize(p.Sum("SELECT KNO, SUM(F*MY) FROM P0 GROUP BY KNO"));
}

void BM_GroupBy_Ours(benchmark::State& state)
{
    Database& db = OursBig();
    for (auto _ : state)
        benchmark::DoNotOptimize(SumOurs(db, "Select KNO, Sum(F*MY) From P0 Group By KNO"));
}

void BM_Subtree_Plain(benchmark::State& state)
{
    Plain& p = PlainBig();
    // Plain SQLite's own index-served pattern on a binary column.
    for (auto _ : state)
        benchmark::DoNotOptimize(p.Sum("SELECT SUM(F*MY) FROM P0 WHERE KNO GLOB '1001-*'"));
}

void BM_Subtree_Ours(benchmark::State& state)
{
    Database& db = OursBig();
    for (auto _ : state)
        benchmark::DoNotOptimize(SumOurs(db, "Select Sum(F*MY) From P0 Where KNO Like '1001-*'"));
}

BENCHMARK(BM_Insert_Plain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Insert_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GroupBy_Plain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GroupBy_Ours)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Subtree_Plain)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Subtree_Ours)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps the time per iteration of every run to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& r : runs)
            if (r.iterations > 0)
                times[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / plain SQLite (goal: at most 1.30)\n");
    for (const char* name : {"Insert", "GroupBy", "Subtree"}) {
        double plain = 0, ours = 0;
        for (auto& [k, v] : reporter.times) {
            if (k.rfind(std::string("BM_") + name + "_Plain", 0) == 0)
                plain = v;
            if (k.rfind(std::string("BM_") + name + "_Ours", 0) == 0)
                ours = v;
        }
        if (plain > 0 && ours > 0)
            std::printf("  %-8s %8.2f ms vs %8.2f ms  ratio %.2f\n", name, ours * 1e3, plain * 1e3,
                        ours / plain);
    }
    std::filesystem::remove_all(Dir());
    return 0;
}
