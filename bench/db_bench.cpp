// The database layer against the plain engine running the same statements
// on the same files: voucher lines inserted in one transaction, the balance
// of every account, the balance of one account's subtree, a point query in
// a transaction, and voucher lines read as a recordset (every field by its
// name: a month's through its index, and 100,000 in the order of the table)
// and as a stream. The year file carries the ledger's indexes, the covering
// one of the sums included.

#include "bench/paired.h"
#include "bench/yeardata.h"
#include "platform/text/number.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

using vo::bench::Fen;
using vo::bench::PairedCase;
using vo::bench::PlainDb;
using vo::db::Database;
using vo::db::Value;

// Both insert sides write the lines numbered 0 to 99,999, so the two files must end up with equal
// counts and sums.
constexpr int kInsertRows = 100000;

Database& YearDb()
{
    // Opened on the first call and kept until the program ends, so later calls share one
    // connection and don't pay for opening it again.
    static std::unique_ptr<Database> db = Database::Open(vo::bench::BenchYearFile(vo::bench::BenchLines()));
    return *db;
}

PlainDb& PlainYearDb()
{
    // The path comes from YearDb(), so the layer's connection is complete before this one opens.
    // Statics are destroyed in reverse order, so this plain connection also goes first.
    static PlainDb db(YearDb().Path());
    return db;
}

// Totals over the rows one side has read, turned into text as that side's result. Amounts are
// added as whole fen in integers, so the total doesn't depend on the order of the rows or drift by
// fractions.
struct Sums {
    long long rows = 0, longs = 0, fen = 0, textBytes = 0;
    std::string Text() const
    {
        return std::to_string(rows) + " rows, " + std::to_string(longs) + ", " + std::to_string(fen) +
               " fen, " + std::to_string(textBytes) + " text bytes";
    }
};

// Counts back from the end over trailing white space: the five bytes "102 \t" give 3. With n at 0
// nothing is read through p, so the null pointer SQLite returns for a NULL column does no harm.
std::size_t TrimmedSize(const unsigned char* p, int n)
{
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\t' || p[n - 1] == '\r' || p[n - 1] == '\n' ||
                     p[n - 1] == '\v' || p[n - 1] == '\f'))
        --n;
    return static_cast<std::size_t>(n);
}

// Steps a statement of the plain engine: texts trimmed as a bound column
// trims them, amounts in fen.
Sums PlainSums(sqlite3_stmt* s, const std::vector<int>& textCols, const std::vector<int>& longCols,
               const std::vector<int>& doubleCols)
{
    Sums sums;
    while (sqlite3_step(s) == SQLITE_ROW) {
        // The column numbers are positions in the select list counted from 0, unlike the
        // parameters of sqlite3_bind, which count from 1.
        for (int c : textCols)
            sums.textBytes +=
                static_cast<long long>(TrimmedSize(sqlite3_column_text(s, c), sqlite3_column_bytes(s, c)));
        for (int c : longCols)
            sums.longs += sqlite3_column_int64(s, c);
        for (int c : doubleCols)
            sums.fen += Fen(sqlite3_column_double(s, c));
        ++sums.rows;
    }
    // The reset lets the caller bind new values and step the same statement again, as PointPlain
    // does for each lookup. Finalizing stays with the caller.
    sqlite3_reset(s);
    return sums;
}

// ---- reading --------------------------------------------------------------

// The lines of a month through the index of the month, and the first
// 100,000 lines read in the order of the table.
const char* const kRead = "Select T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO From P0 Where TT='01'";
const char* const kReadSequential = "Select Top 100000 T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO From P0";
// The text columns of both selects above. ReadPlain addresses the same columns by position and
// StreamOurs by name, so a change to the select list has to be carried into all three.
const char* const kTextNames[] = {"T", "CER", "MRY", "KNO", "MK", "TT", "OPNO"};

std::string ReadOurs(const char* sql)
{
    vo::db::Recordset rs = YearDb().Query(sql);
    Sums sums;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // The name is handed over for every field of every row, so finding the column is part of
        // what this side is timed for.
        for (const char* name : kTextNames)
            sums.textBytes += static_cast<long long>(rs.GetText(name).size());
        sums.longs += rs.GetLong("RN") + rs.GetLong("F");
        sums.fen += Fen(rs.GetDouble("MY")) + Fen(rs.GetDouble("NU"));
        ++sums.rows;
    }
    return sums.Text();
}

std::string StreamOurs()
{
    vo::db::Cursor rows = YearDb().Stream(kRead);
    Sums sums;
    // The names are turned into column numbers once, before the first row. The loop then reads by
    // number, which is the difference from ReadOurs besides the cursor itself.
    const int t[] = {rows.RequireColumn("T"),   rows.RequireColumn("CER"), rows.RequireColumn("MRY"),
                     rows.RequireColumn("KNO"), rows.RequireColumn("MK"),  rows.RequireColumn("TT"),
                     rows.RequireColumn("OPNO")};
    const int rn = rows.RequireColumn("RN"), f = rows.RequireColumn("F"), my = rows.RequireColumn("MY"),
              nu = rows.RequireColumn("NU");
    while (rows.Next()) {
        for (int c : t)
            sums.textBytes += static_cast<long long>(rows.GetText(c).size());
        sums.longs += rows.GetLong(rn) + rows.GetLong(f);
        sums.fen += Fen(rows.GetDouble(my)) + Fen(rows.GetDouble(nu));
        ++sums.rows;
    }
    return sums.Text();
}

std::string ReadPlain(const char* sql)
{
    sqlite3_stmt* s = PlainYearDb().Prepare(YearDb().Translate(sql));
    // Positions in the select list: 0, 1, 3, 4, 8, 9 and 10 are the texts of kTextNames, 2 and 5
    // are RN and F, 6 and 7 are MY and NU.
    const Sums sums = PlainSums(s, {0, 1, 3, 4, 8, 9, 10}, {2, 5}, {6, 7});
    sqlite3_finalize(s);
    return sums.Text();
}

// The memory a recordset of the read takes against the data it holds.
void ReportRecordsetMemory()
{
    vo::db::Recordset rs = YearDb().Query(kRead);
    std::size_t data = 0;
    for (; !rs.IsEOF(); rs.MoveNext())
        for (int c = 0; c < rs.ColumnCount(); ++c) {
            const vo::db::ValueView v = rs.View(c);
            // A text counts with its own bytes and any other value, an empty one included, with 8.
            // A row holding "01" and one amount would count as 10 bytes.
            data += v.kind == vo::db::ValueView::Text ? v.text.size() : 8;
        }
    char line[256];
    std::snprintf(line, sizeof line,
                  "%-22s %ld rows: %.1f MB held for %.1f MB of values, ratio %.2f (goal 2.00)",
                  "RecordsetMemory", rs.RowCount(), rs.MemoryBytes() / 1048576.0, data / 1048576.0,
                  static_cast<double>(rs.MemoryBytes()) / static_cast<double>(data));
    vo::bench::SummaryLines().push_back(line);
}

void BM_RecordsetReadByName(benchmark::State& state)
{
    // Runs before the paired rounds, and its recordset is gone when it returns, so neither its
    // time nor its memory falls into the measurement.
    ReportRecordsetMemory();
    // Reading leaves the file as it was, so the four hooks that BM_Insert fills (two to prepare,
    // two to fetch results) stay empty. The last two values are the rounds and the goal.
    vo::bench::RunPairedBenchmark(state, {"RecordsetReadByName",
                                          [] { return ReadOurs(kRead); },
                                          [] { return ReadPlain(kRead); },
                                          {},
                                          {},
                                          {},
                                          {},
                                          9,
                                          2.0});
}

void BM_RecordsetReadSequential(benchmark::State& state)
{
    // Differs from the read by name in the statement alone: there is no condition on TT, so no
    // month has to be looked up.
    vo::bench::RunPairedBenchmark(state, {"RecordsetReadSequential",
                                          [] { return ReadOurs(kReadSequential); },
                                          [] { return ReadPlain(kReadSequential); },
                                          {},
                                          {},
                                          {},
                                          {},
                                          9,
                                          2.0});
}

void BM_RecordsetStream(benchmark::State& state)
{
    // The plain side is the same read as in RecordsetReadByName, so the ratios of the recordset
    // and the stream can be set against each other.
    vo::bench::RunPairedBenchmark(
        state, {"RecordsetStream", StreamOurs, [] { return ReadPlain(kRead); }, {}, {}, {}, {}, 9, 2.0});
}

// ---- queries --------------------------------------------------------------

std::string QueryOurs(const char* jet, int sumColumn)
{
    vo::db::Recordset rs = YearDb().Query(jet);
    Sums sums;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Only the column at sumColumn is read, counted from 0, and QueryPlain takes the same
        // number. The row count in the result shows a missing or extra group even when the sums
        // agree.
        sums.fen += Fen(rs.GetDouble(sumColumn));
        ++sums.rows;
    }
    return sums.Text();
}

std::string QueryPlain(const char* jet, int sumColumn)
{
    sqlite3_stmt* s = PlainYearDb().Prepare(YearDb().Translate(jet));
    const Sums sums = PlainSums(s, {}, {}, {sumColumn});
    sqlite3_finalize(s);
    return sums.Text();
}

void BM_GroupBy(benchmark::State& state)
{
    // The sum is the second column, hence the 1 passed to both sides. The lambdas copy only the
    // pointer, which is enough because the literal lives as long as the program.
    const char* sql = "Select KNO, Sum(F*MY) From P0 Group By KNO";
    vo::bench::RunPairedBenchmark(state, {"GroupBy",
                                          [=] { return QueryOurs(sql, 1); },
                                          [=] { return QueryPlain(sql, 1); },
                                          {},
                                          {},
                                          {},
                                          {},
                                          5,
                                          1.3});
}

void BM_Subtree(benchmark::State& state)
{
    // The pattern takes accounts that begin with "1001-", not 1001 itself. The star is the Jet
    // wildcard, which SQLite's Like doesn't know, so the plain side needs the translated text.
    // Without Group By the sum gives one row even if nothing matches.
    const char* sql = "Select Sum(F*MY) From P0 Where KNO Like '1001-*'";
    vo::bench::RunPairedBenchmark(state, {"Subtree",
                                          [=] { return QueryOurs(sql, 0); },
                                          [=] { return QueryPlain(sql, 0); },
                                          {},
                                          {},
                                          {},
                                          {},
                                          9,
                                          1.3});
}

// 20,000 lookups of one account on one day inside a transaction, as a
// voucher check runs them.
constexpr int kPointQueries = 20000;
// The account is the first parameter and the day the second; the value array in PointOurs and the
// bind calls in PointPlain keep that order.
const char* const kPoint = "Select MY From P0 Where KNO=? And T=?";

std::string PointOurs()
{
    Database& db = YearDb();
    Sums sums;
    db.BeginTrans();
    for (int i = 0; i < kPointQueries; ++i) {
        // Steps of 37 spread the lookups over the file, and the remainder keeps the number below
        // the line count. The largest product, 19,999 * 37 = 739,963, fits an int. PointPlain uses
        // the same formula and so asks for the same keys.
        const vo::bench::VoucherLine l = vo::bench::MakeLine((i * 37) % vo::bench::BenchLines());
        const Value p[] = {Value(l.kno), Value(l.t)};
        // The statement text is passed anew for each lookup, whereas PointPlain prepares once and
        // only binds again.
        vo::db::Recordset rs = db.Query(kPoint, p);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            sums.fen += Fen(rs.GetDouble(0));
            ++sums.rows;
        }
    }
    db.CommitTrans();
    return sums.Text();
}

std::string PointPlain()
{
    PlainDb& db = PlainYearDb();
    sqlite3_stmt* s = db.Prepare(YearDb().Translate(kPoint));
    Sums sums;
    // Inside one transaction SQLite keeps its read lock from the first lookup to the commit;
    // otherwise each statement would take and release it.
    db.Exec("BEGIN");
    for (int i = 0; i < kPointQueries; ++i) {
        const vo::bench::VoucherLine l = vo::bench::MakeLine((i * 37) % vo::bench::BenchLines());
        // SQLITE_TRANSIENT makes SQLite copy the text, needed because the binding outlasts l,
        // which ends with this pass of the loop.
        sqlite3_bind_text(s, 1, l.kno.data(), static_cast<int>(l.kno.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, l.t.data(), static_cast<int>(l.t.size()), SQLITE_TRANSIENT);
        // PlainSums resets the statement before it returns; SQLite would refuse the next bind
        // without that. No text or integer columns are asked for, so only fen and rows need
        // adding.
        const Sums one = PlainSums(s, {}, {}, {0});
        sums.fen += one.fen;
        sums.rows += one.rows;
    }
    db.Exec("COMMIT");
    sqlite3_finalize(s);
    return sums.Text();
}

void BM_PointQuery(benchmark::State& state)
{
    vo::bench::RunPairedBenchmark(state, {"PointQuery", PointOurs, PointPlain, {}, {}, {}, {}, 15, 1.3});
}

// ---- inserting ------------------------------------------------------------

std::string InsertPath(const char* side)
{
    // Each side has a file of its own, so neither inserts into rows or locks of the other.
    return vo::bench::BenchDir() + "/insert_" + side + ".ykd";
}

// A fresh file with the voucher table, made by our layer for both sides so
// that the schema (widths, collation) is the same.
void FreshVoucherFile(const std::string& path)
{
    std::filesystem::remove(path);
    // SQLite could take a journal left beside a new file of the same name for an interrupted
    // transaction and play it back. Removing a file that isn't there is no error, so a first run
    // passes too.
    std::filesystem::remove(path + "-journal");
    auto db = Database::Create(path);
    db->Execute(vo::bench::kVoucherTable);
    // The indexes exist before the first line is inserted, so both sides also pay for keeping them
    // up to date.
    for (const char* s : vo::bench::kVoucherIndexes)
        db->Execute(s);
}

std::string InsertedSums(const std::string& path)
{
    auto db = Database::Open(path);
    // An aggregate without Group By gives exactly one row, so the fields are read without a check
    // for the end. Both files are read through the layer, which leaves the inserting as the only
    // difference.
    auto rs = db->Query("Select Count(*), Sum(MY), Sum(RN) From P0");
    return std::to_string(rs.GetLong(0)) + " rows, " + std::to_string(Fen(rs.GetDouble(1))) + " fen, " +
           std::to_string(rs.GetLong(2));
}

std::string InsertOurs()
{
    auto db = Database::Open(InsertPath("ours"));
    // Declared after db and therefore destroyed before it, so the transaction never outlives its
    // connection.
    vo::db::Transaction t(*db);
    vo::bench::InsertLines(*db, 0, kInsertRows);
    t.Commit();
    // Nothing to report here: the result is read back from the file by InsertedSums, through the
    // hook set in BM_Insert.
    return {};
}

std::string InsertPlain()
{
    PlainDb db(InsertPath("plain"));
    sqlite3_stmt* s = db.Prepare(YearDb().Translate(vo::bench::kVoucherInsert));
    // IMMEDIATE takes the write lock at once instead of at the first insert.
    db.Exec("BEGIN IMMEDIATE");
    for (int i = 0; i < kInsertRows; ++i) {
        const vo::bench::VoucherLine l = vo::bench::MakeLine(i);
        sqlite3_bind_text(s, 1, l.t.data(), static_cast<int>(l.t.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, l.cer.data(), static_cast<int>(l.cer.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 3, l.rn);
        sqlite3_bind_text(s, 4, l.mry.data(), static_cast<int>(l.mry.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 5, l.kno.data(), static_cast<int>(l.kno.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 6, l.f);
        sqlite3_bind_double(s, 7, l.my);
        sqlite3_bind_double(s, 8, l.nu);
        // The literals live as long as the program, so SQLITE_STATIC spares the copy that the
        // texts of l need.
        sqlite3_bind_text(s, 9, "4", 1, SQLITE_STATIC);
        sqlite3_bind_text(s, 10, l.tt.data(), static_cast<int>(l.tt.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 11, "102", 3, SQLITE_STATIC);
        sqlite3_bind_text(s, 12, "0", 1, SQLITE_STATIC);
        sqlite3_bind_text(s, 13, "0", 1, SQLITE_STATIC);
        // An insert returns no rows, so success is SQLITE_DONE; anything else stops the run with
        // SQLite's message.
        if (sqlite3_step(s) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db.get()));
        sqlite3_reset(s);
    }
    db.Exec("COMMIT");
    sqlite3_finalize(s);
    return {};
}

void BM_Insert(benchmark::State& state)
{
    PairedCase c{"Insert100k", InsertOurs, InsertPlain};
    // Each side starts from an empty table with its indexes; without a fresh file the lines of an
    // earlier round would still be there and the sums would grow.
    c.prepareOurs = [] { FreshVoucherFile(InsertPath("ours")); };
    c.prepareFloor = [] { FreshVoucherFile(InsertPath("plain")); };
    c.oursResult = [] { return InsertedSums(InsertPath("ours")); };
    c.floorResult = [] { return InsertedSums(InsertPath("plain")); };
    c.goal = 1.3;
    vo::bench::RunPairedBenchmark(state, c);
}

// Two million amounts of two decimals brought to whole fen, after the
// settings read of main (which leaves the vector registers as the program
// finds them): ours (ToFen, exact at every magnitude) against the plain
// inline rounding (a half added, truncated: Fen), which is right for such
// amounts.
const std::vector<double>& Amounts()
{
    static const std::vector<double> amounts = [] {
        std::vector<double> v;
        unsigned long long seed = 78;
        for (int i = 0; i < 2000000; ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            // The product wraps modulo 2^64, which is defined for unsigned values. The shift
            // leaves 40 bits, so the cast can't turn negative, and the remainder gives 0.00 to
            // 999,999.99: 12345 becomes 123.45. The fixed seed repeats the same amounts in every
            // run.
            v.push_back(static_cast<double>(static_cast<long long>(seed >> 24) % 100000000) / 100.0);
        }
        return v;
    }();
    return amounts;
}

void BM_AmountsToFen(benchmark::State& state)
{
    PairedCase c{"AmountsToFen2M",
                 [] {
                     // Two million amounts below 100,000,000 fen stay under 2 * 10^14, far inside
                     // a long long. Returning the sum as text keeps the conversions from being
                     // dropped as unused.
                     long long sum = 0;
                     for (double v : Amounts())
                         sum += vo::text::ToUnits(v, 2);
                     return std::to_string(sum);
                 },
                 [] {
                     long long sum = 0;
                     for (double v : Amounts())
                         sum += Fen(v);
                     return std::to_string(sum);
                 }};
    c.rounds = 9;
    c.goal = 2.0;
    vo::bench::RunPairedBenchmark(state, c);
}

// One iteration each, since the rounds are set in the PairedCase, and manual time, so the library
// reports the time handed to it instead of its own clock.
BENCHMARK(BM_AmountsToFen)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsetReadByName)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsetReadSequential)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsetStream)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupBy)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Subtree)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointQuery)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Comes before the benchmarks so that both sides of every pair run under the same settings.
    vo::bench::ReadSettingsAsTheProgramDoes();
    return vo::bench::PairedMain(argc, argv);
}
