// The import of a year's vouchers from a standard-interface file set
// (导入标准接口数据): 60,000 vouchers of four lines (240,000 lines) over a
// chart of 2,000 leaf accounts under three-level codes with Chinese names
// and summaries, exported by the program from a year file made as it makes
// one. Ours is the whole import as the command runs it after its question:
// the new year file built (tables, default rows, every module's data files),
// checked and put in place of the open year file. The floor is the plain
// engine writing the same rows into a fresh file in one transaction: every
// table and index of the imported file, its few rows of other tables as an
// import left them, its vouchers and lines from the vouchers the set was
// made of. Both files' rows are compared before any time is printed.
//
//   bench_stdimport_bench [vouchers]    (VORN_BENCH_DIR: where the files go)

#include "admin/newyearfile.h"
#include "admin/operators.h"
#include "bench/paired.h"
#include "bench/plainrows.h"
#include "bench/programapp.h"
#include "bench/yeardata.h"
#include "bench/yearvouchers.h"
#include "ledger/interface/stdexport.h"
#include "ledger/interface/stdimport.h"
#include "ledger/interface/stdreport.h"
#include "ledger/vouchers/voucherstore.h"
#include "platform/db/database.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vo::bench::App;
using vo::bench::PairedCase;
using vo::bench::PlainDb;
using vo::db::Database;
using vo::db::Value;

int g_vouchers = 60000;
constexpr int kYear = 2024;
constexpr int kLeaves = vo::bench::kTopAccounts * vo::bench::kSecond * vo::bench::kThird;

std::string Work(const std::string& name)
{
    return vo::bench::BenchDir() + "/stdimport/" + name;
}

// Voucher i of n: months in order, numbered from 0001 in each month as the
// import numbers them again; two debit and two credit lines on leaf
// accounts that balance to the fen; one in ten left open.
CVoucher MakeVoucher(int i, int n)
{
    CVoucher v = vo::bench::NumberedVoucher(i, n, kYear);
    const bool reviewed = i % 10 != 3;
    v.head.OPN = reviewed ? "103" : "";
    v.head.MK = reviewed ? "4" : "0";
    const std::string summary = std::string(vo::bench::kActs[i % 7]) + vo::bench::kParties[i % 13] +
                                vo::bench::kWhat[i % 8] + std::to_string(i % 997) + "号";
    const auto [a, b] = vo::bench::AmountsOf(i);
    auto line = [&](int leaf, int f, long long fen) {
        CVoucherLine l;
        l.MRY = summary;
        l.KNO = vo::bench::LeafCode(leaf % kLeaves);
        l.F = f;
        l.MY = static_cast<double>(fen) / 100.0;
        l.OPNO = "102";
        v.lines.push_back(l);
    };
    const int leaf = static_cast<int>(i * 7919LL % kLeaves);
    line(leaf, 1, a);
    line(leaf + 1, 1, b);
    line(leaf + 2, -1, a + b - 1);
    line(leaf + 3, -1, 1);
    return v;
}

const std::vector<CVoucher>& Vouchers()
{
    static const std::vector<CVoucher> vouchers = [] {
        std::vector<CVoucher> v;
        v.reserve(static_cast<std::size_t>(g_vouchers));
        for (int i = 0; i < g_vouchers; ++i)
            v.push_back(MakeVoucher(i, g_vouchers));
        return v;
    }();
    return vouchers;
}

// A new year file of the year in its own folder, as the program makes one,
// with a password for operator 101 and logged in to once.
std::string NewYearFile(const std::string& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string error;
    if (!CNewYearFile(App()).Create(folder, std::to_string(kYear), {}, error))
        throw std::runtime_error(error);
    const std::string path = folder + std::to_string(kYear) + ".ykd";
    SetOperatorPassword(*Database::Open(path), "101", "bench1");
    if (!vo::bench::Login(path))
        throw std::runtime_error("no login to " + path);
    vo::bench::Logout();
    return path;
}

// The file set: the chart and the vouchers stored as the program stores
// them, then exported by the program.
void MakeFileSet()
{
    const std::string path = NewYearFile(Work("source/"));
    if (!vo::bench::Login(path))
        throw std::runtime_error("no login to " + path);
    Database& db = *App().GetYearDatabase();
    {
        vo::db::Transaction tx(db);
        auto add = [&](const std::string& code, const std::string& name, long long level) {
            db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
                       "Values(?,?,?,'0','0','','0',0,0,'','','')",
                       vo::db::kFailOnError, std::vector<Value>{code, name, level});
        };
        for (int top = 0; top < vo::bench::kTopAccounts; ++top) {
            const std::string code = std::to_string(1001 + top);
            const std::string name = vo::bench::kNames[top % 20];
            add(code, name, 1);
            for (int s = 1; s <= vo::bench::kSecond; ++s) {
                add(code + "-" + std::to_string(s), vo::bench::kParties[s % 13], 2);
                for (int d = 1; d <= vo::bench::kThird; ++d)
                    add(code + "-" + std::to_string(s) + "-" + std::to_string(d),
                        vo::bench::kWhat[d % 8] + std::to_string(d), 3);
            }
        }
        tx.Commit();
    }
    CVoucherRefusal refusal;
    int failed = -1;
    if (!InsertVouchers(db, Vouchers(), &refusal, &failed))
        throw std::runtime_error("voucher " + std::to_string(failed) + " refused: " + refusal.Message());
    fs::remove_all(Work("set"));
    fs::create_directories(Work("set"));
    CStdReport report;
    if (!ExportStdInterface(App(), db, Work("set"), report))
        throw std::runtime_error(report.ExportSummary());
    vo::bench::Logout();
}

// ---- ours ---------------------------------------------------------------

std::string g_target, g_pristine;
std::unique_ptr<CStdImport> g_import;

// The open year file the import replaces, as the user has it when he gives
// the command: logged in, the set's format read and the question answered.
void PrepareOurs()
{
    vo::bench::Logout();
    fs::copy_file(g_pristine, g_target, fs::copy_options::overwrite_existing);
    if (!vo::bench::Login(g_target))
        throw std::runtime_error("no login to " + g_target);
    g_import = std::make_unique<CStdImport>(App());
    std::string message;
    if (!g_import->ReadFormat(Work("set"), message))
        throw std::runtime_error(message);
}

std::string ImportOurs()
{
    std::string message;
    if (!g_import->Run(message))
        throw std::runtime_error("the import failed: " + message);
    const CStdReport::FileCounts* counts = g_import->Report().Counts("凭证.txt");
    return counts ? "凭证.txt " + std::to_string(counts->taken) + "/" + std::to_string(counts->read) : "none";
}

// ---- the floor -------------------------------------------------------------

// What the plain side writes: the imported file's schema and its rows of
// every table but the vouchers', as values; the vouchers' from Vouchers().
vo::bench::FileRows g_reference;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsVoucherTable(const std::string& name)
{
    return Upper(name) == "CERDIR" || Upper(name) == "P0";
}

void Step(PlainDb& db, sqlite3_stmt* s)
{
    if (sqlite3_step(s) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db.get()));
    sqlite3_reset(s);
}

// Binds the values to the statement's parameters in order and runs it once.
template <class... V> void Run(PlainDb& db, sqlite3_stmt* s, const V&... values)
{
    int i = 0;
    (vo::bench::Bind(s, ++i, values), ...);
    Step(db, s);
}

std::string FloorPath()
{
    return Work("floor/" + std::to_string(kYear) + ".ykd");
}

void PrepareFloor()
{
    fs::remove(FloorPath());
    fs::remove(FloorPath() + "-journal");
}

std::string WriteFloor()
{
    PlainDb db(FloorPath(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.Exec("BEGIN");
    for (const std::string& sql : g_reference.tables)
        db.Exec(sql);
    vo::bench::InsertFileRows(db, g_reference);
    sqlite3_stmt* head =
        db.Prepare("INSERT INTO CERDIR(T,TT,CER,OPP,OPN,PN,LY,MK,bz) VALUES(?,?,?,?,?,?,?,?,?)");
    sqlite3_stmt* line = db.Prepare(
        "INSERT INTO P0(T,TT,CER,MK,RN,MRY,KNO,OPNO,LY,bz,F,MY,NU) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    long lines = 0;
    for (const CVoucher& v : Vouchers()) {
        const CVoucherHead& h = v.head;
        Run(db, head, h.T, h.TT, h.CER, h.OPP, h.OPN, h.PN, h.LY, h.MK, h.bz);
        int rn = 0;
        for (const CVoucherLine& l : v.lines)
            Run(db, line, h.T, h.TT, h.CER, h.MK, ++rn, l.MRY, l.KNO, h.OPP, h.LY, h.bz, l.F, l.MY, l.NU);
        lines += rn;
    }
    sqlite3_finalize(head);
    sqlite3_finalize(line);
    // The indexes over the rows in place: each built at once, faster than
    // kept up row by row.
    for (const std::string& sql : g_reference.indexes)
        db.Exec(sql);
    db.Exec("COMMIT");
    return "凭证.txt " + std::to_string(lines) + "/" + std::to_string(lines);
}

// ---- the result ------------------------------------------------------------

// Every table's row count and a digest of its rows (the vouchers' in their
// key order, the others' as stored), with the schema.
std::string RowsDigest(const std::string& path)
{
    PlainDb db(path, SQLITE_OPEN_READONLY);
    std::string result;
    sqlite3_stmt* st = db.Prepare("SELECT name, sql FROM sqlite_schema WHERE sql IS NOT NULL ORDER BY name");
    std::vector<std::string> tables;
    std::uint64_t schema = 1469598103934665603ULL;
    auto digest = [](std::uint64_t& h, const void* data, std::size_t size) {
        for (std::size_t k = 0; k < size; ++k)
            h = (h ^ static_cast<const unsigned char*>(data)[k]) * 1099511628211ULL;
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        digest(schema, sql.data(), sql.size());
        if (sql.rfind("CREATE TABLE", 0) == 0)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    result = "schema " + std::to_string(schema % 1000000);
    for (const std::string& name : tables) {
        const std::string upper = Upper(name);
        const std::string order = upper == "CERDIR" ? " ORDER BY TT,CER"
                                  : upper == "P0"   ? " ORDER BY TT,CER,RN"
                                                    : " ORDER BY rowid";
        sqlite3_stmt* s = db.Prepare("SELECT * FROM \"" + name + "\"" + order);
        std::uint64_t h = 1469598103934665603ULL;
        long rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const int type = sqlite3_column_type(s, c);
                digest(h, &type, sizeof type);
                if (type == SQLITE_INTEGER) {
                    const long long n = sqlite3_column_int64(s, c);
                    digest(h, &n, sizeof n);
                } else if (type == SQLITE_FLOAT) {
                    const double d = sqlite3_column_double(s, c);
                    digest(h, &d, sizeof d);
                } else if (type != SQLITE_NULL) {
                    digest(h, sqlite3_column_text(s, c),
                           static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
                }
            }
        }
        sqlite3_finalize(s);
        if (rows > 0)
            result += " " + name + " " + std::to_string(rows) + ":" + std::to_string(h % 1000000);
    }
    return result;
}

void BM_StdImport(benchmark::State& state)
{
    PairedCase c{"StdImport", ImportOurs, WriteFloor};
    c.prepareOurs = PrepareOurs;
    c.prepareFloor = PrepareFloor;
    c.oursResult = [] {
        vo::bench::Logout();
        return RowsDigest(g_target);
    };
    c.floorResult = [] { return RowsDigest(FloorPath()); };
    c.goal = 2.0;
    vo::bench::RunPairedBenchmark(state, c);
    vo::bench::Logout();
}

BENCHMARK(BM_StdImport)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    vo::bench::PrintMessagesAnsweringYes();
    QCoreApplication app(argc, argv);
    if (argc > 1 && argv[1][0] != '-')
        g_vouchers = std::max(12, std::atoi(argv[1]));
    std::fprintf(stderr, "making the file set of %d vouchers ...\n", g_vouchers);
    MakeFileSet();
    g_target = NewYearFile(Work("target/"));
    g_pristine = Work("pristine.ykd");
    fs::copy_file(g_target, g_pristine, fs::copy_options::overwrite_existing);
    fs::create_directories(Work("floor"));
    // The plain side's schema and other rows come from one import.
    PrepareOurs();
    ImportOurs();
    vo::bench::Logout();
    g_reference = vo::bench::ReadFileRows(g_target, IsVoucherTable);
    const int status = vo::bench::PairedMain(argc, argv);
    fs::remove_all(Work(""));
    return status;
}
