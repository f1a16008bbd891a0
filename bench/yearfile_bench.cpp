// Backup, restore, compaction and new year files against the plain engine
// doing the same work on the same year file: reading every row of every
// table (a set is a format of its own, so reading the rows is the floor of
// writing one; they are handed to C++ from inside one aggregate over each
// table's rows, as ours reads them, with the stepping read printed beside),
// inserting every row with the indexes built after them, VACUUM INTO from a
// connection that may write, and the same schema and rows written in one
// transaction.
//
// "bench_yearfile --backup-once" only writes one set of the year file, for
// measuring its peak memory with /usr/bin/time -v.

#include "admin/compact.h"
#include "admin/mdbbak.h"
#include "admin/newyearfile.h"
#include "bench/paired.h"
#include "bench/plainrows.h"
#include "bench/plainscan.h"
#include "bench/yeardata.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vo::bench::Fen;
using vo::bench::PairedCase;
using vo::bench::PlainDb;
using vo::db::Database;

const std::string& YearPath()
{
    static const std::string path = vo::bench::BenchYearFile(vo::bench::BenchLines());
    return path;
}

std::string Work(const std::string& name)
{
    return vo::bench::BenchDir() + "/work/" + name;
}

void Remove(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
    fs::remove(path + "-journal", ec);
}

void CopyYearFile(const std::string& to)
{
    fs::create_directories(fs::path(to).parent_path());
    Remove(to);
    fs::copy_file(YearPath(), to);
}

// Per table, in name order: rows, sum of the integer columns, sum of the
// real columns in fen and the number of texts that are not empty.
struct TableSums {
    long long rows = 0, longs = 0, fen = 0, texts = 0;
};
using Sums = std::map<std::string, TableSums>;

std::string Text(const Sums& sums)
{
    std::string out;
    long long rows = 0;
    for (const auto& [table, s] : sums) {
        rows += s.rows;
        out += table + ":" + std::to_string(s.rows) + "/" + std::to_string(s.longs) + "/" +
               std::to_string(s.fen) + "/" + std::to_string(s.texts) + " ";
    }
    return std::to_string(sums.size()) + " tables, " + std::to_string(rows) + " rows; " +
           std::to_string(std::hash<std::string>{}(out));
}

// The columns of each table as a set lists them: longs, doubles, texts.
struct Columns {
    std::vector<std::string> longs, doubles, texts;
    std::string List() const
    {
        std::string list;
        for (const auto* g : {&longs, &doubles, &texts})
            for (const auto& n : *g)
                list += (list.empty() ? "" : ",") + n;
        return list;
    }
};

std::map<std::string, Columns> ColumnsOf(const std::string& path)
{
    auto db = Database::Open(path);
    std::map<std::string, Columns> out;
    for (const auto& table : db->TableNames()) {
        Columns& c = out[table];
        for (const auto& f : db->Fields(table)) {
            if (f.type == vo::db::FieldType::Double)
                c.doubles.push_back(f.name);
            else if (f.type == vo::db::FieldType::Text)
                c.texts.push_back(f.name);
            else
                c.longs.push_back(f.name);
        }
    }
    return out;
}

// The column list of a table for the plain engine, as a set orders it.
std::string PlainList(const Columns& cols)
{
    std::string list;
    for (const auto* g : {&cols.longs, &cols.doubles, &cols.texts})
        for (const auto& n : *g)
            list += (list.empty() ? "\"" : ",\"") + n + "\"";
    return list;
}

// One row's values added to its table's sums (`value(c)` the value of
// column c of the list).
template <class ValueOf> void AddRow(TableSums& t, const Columns& cols, ValueOf value)
{
    const int nl = static_cast<int>(cols.longs.size()), nd = static_cast<int>(cols.doubles.size()),
              nt = static_cast<int>(cols.texts.size());
    int c = 0;
    for (int i = 0; i < nl; ++i, ++c)
        t.longs += sqlite3_value_int64(value(c));
    for (int i = 0; i < nd; ++i, ++c)
        t.fen += Fen(sqlite3_value_double(value(c)));
    for (int i = 0; i < nt; ++i, ++c)
        t.texts += sqlite3_value_bytes(value(c)) > 0 ? 1 : 0;
    ++t.rows;
}

// Every row of every table through the plain engine, stepped row by row.
Sums PlainTableSums(const std::string& path)
{
    const auto tables = ColumnsOf(path);
    PlainDb db(path, SQLITE_OPEN_READONLY);
    Sums sums;
    for (const auto& [table, cols] : tables) {
        sqlite3_stmt* s = db.Prepare("SELECT " + PlainList(cols) + " FROM \"" + table + "\"");
        TableSums& t = sums[table];
        while (sqlite3_step(s) == SQLITE_ROW)
            AddRow(t, cols, [s](int c) { return sqlite3_column_value(s, c); });
        sqlite3_finalize(s);
    }
    return sums;
}

// The same rows handed to C++ from inside one aggregate over each table's
// rows, as ours reads them for a set (plainscan.h): the floor of a backup.
Sums PlainTableSumsScanned(const std::string& path)
{
    const auto tables = ColumnsOf(path);
    PlainDb db(path, SQLITE_OPEN_READONLY);
    Sums sums;
    for (const auto& [table, cols] : tables) {
        TableSums& t = sums[table];
        vo::bench::PlainScan(db.get(), PlainList(cols), "FROM \"" + table + "\"", {},
                             [&](sqlite3_value** row) { AddRow(t, cols, [row](int c) { return row[c]; }); });
    }
    return sums;
}

// ---- backup ---------------------------------------------------------------

// The same sums read back from a set, by its format.
Sums SetSums(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::size_t pos = 0;
    auto i32 = [&] {
        std::uint32_t u = 0;
        for (int i = 3; i >= 0; --i)
            u = (u << 8) | static_cast<unsigned char>(bytes[pos + static_cast<std::size_t>(i)]);
        pos += 4;
        return static_cast<std::int32_t>(u);
    };
    auto f64 = [&] {
        double d = 0;
        std::memcpy(&d, bytes.data() + pos, 8);
        pos += 8;
        return d;
    };
    auto text = [&] {
        std::size_t n = static_cast<unsigned char>(bytes[pos++]);
        if (n == 0xFF) {
            n = static_cast<unsigned char>(bytes[pos]) | static_cast<unsigned char>(bytes[pos + 1]) << 8;
            pos += 2;
            if (n == 0xFFFF)
                n = static_cast<std::size_t>(i32());
        }
        std::string t = bytes.substr(pos, n);
        pos += n;
        return t;
    };
    text(), text(), i32(), i32(), text(), text(), text();
    Sums sums;
    for (int n = i32(); n > 0; --n) {
        const std::string head = text();
        TableSums& t = sums[head.substr(0, head.find('('))];
        i32();
        const int nl = i32(), nd = i32(), nt = i32(), rows = i32();
        for (int r = 0; r < rows; ++r) {
            for (int i = 0; i < nl; ++i)
                t.longs += i32();
            for (int i = 0; i < nd; ++i)
                t.fen += Fen(f64());
            for (int i = 0; i < nt; ++i)
                t.texts += text().empty() ? 0 : 1;
            ++t.rows;
        }
    }
    return sums;
}

std::string BackupOurs()
{
    auto db = Database::Open(YearPath());
    CVoMDBBak bak(*db);
    if (!bak.SaveToFile(Work("set.bak")))
        throw std::runtime_error("backup failed");
    return {};
}

std::string BackupFloor()
{
    return Text(PlainTableSumsScanned(YearPath()));
}

std::string BackupSteppedFloor()
{
    return Text(PlainTableSums(YearPath()));
}

void BM_Backup(benchmark::State& state)
{
    PairedCase c{"Backup", BackupOurs, BackupFloor};
    c.prepareOurs = [] {
        fs::create_directories(Work(""));
        Remove(Work("set.bak"));
    };
    c.oursResult = [] { return Text(SetSums(Work("set.bak"))); };
    c.otherName = "stepping floor";
    c.other = BackupSteppedFloor;
    c.rounds = 9;
    c.goal = 2.0;
    vo::bench::RunPairedBenchmark(state, c);
}

// ---- restore --------------------------------------------------------------

const std::string& SetPath()
{
    static const std::string path = [] {
        const std::string p =
            vo::bench::BenchDir() + "/" + std::to_string(vo::bench::BenchLines()) + "/2008.bak";
        if (!fs::exists(p)) {
            auto db = Database::Open(YearPath());
            CVoMDBBak bak(*db);
            if (!bak.SaveToFile(p))
                throw std::runtime_error("backup failed");
        }
        return p;
    }();
    return path;
}

std::string RestoreOurs()
{
    auto db = Database::Open(Work("restored.ykd"));
    CVoMDBBak bak;
    bak.m_pDatabase = db.get();
    bak.m_createSchema = vo::bench::CreateBenchSchema;
    if (!bak.LoadFromFile(SetPath(), CVoMDBBak::ModeRebuild))
        throw std::runtime_error("restore failed");
    return {};
}

// The schema statements of the year file as the engine keeps them: tables
// first, indexes after the rows.
struct SchemaText {
    std::vector<std::string> tables, indexes;
};

const SchemaText& Schema()
{
    static const SchemaText schema = [] {
        PlainDb db(YearPath(), SQLITE_OPEN_READONLY);
        SchemaText s;
        sqlite3_stmt* st =
            db.Prepare("SELECT type, sql FROM sqlite_schema WHERE sql IS NOT NULL ORDER BY rowid");
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            (type == "table" ? s.tables : s.indexes)
                .push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
        sqlite3_finalize(st);
        return s;
    }();
    return schema;
}

std::string RestoreFloor()
{
    const auto tables = ColumnsOf(YearPath());
    PlainDb source(YearPath(), SQLITE_OPEN_READONLY);
    PlainDb target(Work("floor.ykd"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    target.Exec("PRAGMA application_id=" + std::to_string(0x564F524E) + ";PRAGMA user_version=1;BEGIN");
    for (const auto& sql : Schema().tables)
        target.Exec(sql);
    for (const auto& [table, cols] : tables) {
        const std::string list = cols.List();
        std::string marks;
        for (std::size_t i = 0; i < cols.longs.size() + cols.doubles.size() + cols.texts.size(); ++i)
            marks += marks.empty() ? "?" : ",?";
        sqlite3_stmt* read = source.Prepare("SELECT " + list + " FROM \"" + table + "\"");
        sqlite3_stmt* write =
            target.Prepare("INSERT INTO \"" + table + "\"(" + list + ") VALUES(" + marks + ")");
        const int n = sqlite3_column_count(read);
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c)
                sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c));
            if (sqlite3_step(write) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(target.get()));
            sqlite3_reset(write);
        }
        sqlite3_finalize(read);
        sqlite3_finalize(write);
    }
    for (const auto& sql : Schema().indexes)
        target.Exec(sql);
    target.Exec("COMMIT");
    return {};
}

void BM_Restore(benchmark::State& state)
{
    SetPath();
    PairedCase c{"Restore", RestoreOurs, RestoreFloor};
    c.prepareOurs = [] {
        Remove(Work("restored.ykd"));
        fs::create_directories(Work(""));
        Database::Create(Work("restored.ykd"));
    };
    c.prepareFloor = [] { Remove(Work("floor.ykd")); };
    c.oursResult = [] { return Text(PlainTableSums(Work("restored.ykd"))); };
    c.floorResult = [] { return Text(PlainTableSums(Work("floor.ykd"))); };
    c.goal = 1.2;
    vo::bench::RunPairedBenchmark(state, c);
}

// ---- compaction -----------------------------------------------------------

std::string CompactOurs()
{
    const CompactResult r = CompactDatabaseFile(Work("compact.ykd"));
    if (!r.ok)
        throw std::runtime_error(r.message);
    return {};
}

std::string CompactFloor()
{
    PlainDb db(Work("vacuum.ykd"));
    db.Exec("VACUUM INTO '" + Work("vacuumed.ykd") + "'");
    return {};
}

void BM_Compact(benchmark::State& state)
{
    PairedCase c{"Compaction", CompactOurs, CompactFloor};
    c.prepareOurs = [] { CopyYearFile(Work("compact.ykd")); };
    c.prepareFloor = [] {
        CopyYearFile(Work("vacuum.ykd"));
        Remove(Work("vacuumed.ykd"));
    };
    c.oursResult = [] { return Text(PlainTableSums(Work("compact.ykd"))); };
    c.floorResult = [] { return Text(PlainTableSums(Work("vacuumed.ykd"))); };
    // Both sides write the whole file: beside a build writing its objects a
    // single round moves far either way.
    c.rounds = 9;
    c.goal = 1.2;
    vo::bench::RunPairedBenchmark(state, c);
}

// ---- new year file --------------------------------------------------------

class BenchApp : public CAppBase {
public:
    BenchApp()
    {
        m_sDataExt = "ykd";
        m_sProductTitle = "岚衡财务软件";
        m_sEdition = "标准版";
    }
};

BenchApp& App()
{
    static BenchApp app;
    return app;
}

// The rows of a new year file, read once from one made by ours.
const vo::bench::FileRows& Reference()
{
    static const vo::bench::FileRows ref = [] {
        const std::string folder = Work("reference/");
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::string error;
        if (!CNewYearFile(App()).Create(folder, "2009", {}, error))
            throw std::runtime_error(error);
        return vo::bench::ReadFileRows(folder + "2009.ykd");
    }();
    return ref;
}

std::string NewYearOurs()
{
    std::string error;
    if (!CNewYearFile(App()).Create(Work("ours/"), "2009", {}, error))
        throw std::runtime_error(error);
    return {};
}

std::string NewYearFloor()
{
    const vo::bench::FileRows& ref = Reference();
    // The durability of ours: built under a temporary name without syncing,
    // then the file written to the disk once, renamed into place and the
    // folder synced.
    const std::string path = Work("floor/2009.ykd");
    const std::string staged = path + ".new";
    {
        PlainDb db(staged, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.Exec("PRAGMA journal_mode=MEMORY;PRAGMA synchronous=OFF");
        db.Exec("PRAGMA application_id=" + std::to_string(0x564F524E) + ";PRAGMA user_version=1;BEGIN");
        for (const auto& sql : ref.tables)
            db.Exec(sql);
        for (const auto& sql : ref.indexes)
            db.Exec(sql);
        vo::bench::InsertFileRows(db, ref);
        db.Exec("COMMIT");
        db.Exec("PRAGMA journal_mode=DELETE");
    }
    auto sync = [](const std::string& p) {
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0)
            throw std::runtime_error("cannot sync " + p);
        ::close(fd);
    };
    sync(staged);
    if (::rename(staged.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot rename " + staged);
    sync(Work("floor"));
    return {};
}

void BM_NewYearFile(benchmark::State& state)
{
    Reference();
    PairedCase c{"NewYearFile", NewYearOurs, NewYearFloor};
    c.prepareOurs = [] {
        fs::remove_all(Work("ours"));
        fs::create_directories(Work("ours"));
    };
    c.prepareFloor = [] {
        fs::remove_all(Work("floor"));
        fs::create_directories(Work("floor"));
    };
    c.oursResult = [] { return Text(PlainTableSums(Work("ours/2009.ykd"))); };
    c.floorResult = [] { return Text(PlainTableSums(Work("floor/2009.ykd"))); };
    // A few milliseconds a side, most of it two syncs: a busy disk moves
    // single rounds far either way (2 to 9 ms beside a parallel build), so
    // the median is taken of many; they take a second in all.
    c.rounds = 61;
    c.goal = 1.3;
    vo::bench::RunPairedBenchmark(state, c);
}

BENCHMARK(BM_Backup)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compact)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewYearFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    vo::bench::PrintMessagesAnsweringYes();
    if (argc > 1 && std::strcmp(argv[1], "--backup-once") == 0) {
        YearPath();
        fs::create_directories(Work(""));
        Remove(Work("set.bak"));
        BackupOurs();
        std::printf("%s: %llu bytes\n", Work("set.bak").c_str(),
                    static_cast<unsigned long long>(fs::file_size(Work("set.bak"))));
        return 0;
    }
    return vo::bench::PairedMain(argc, argv);
}
