// The login to a year file that holds many stored print set-ups (400 of the
// bank statement, 2,000 of other sheets, with the statement's 400 layouts)
// against the login to the same year file as it was made, holding only the
// set-ups a new file gets. Both log in as the program does after its login
// dialog: the file opened for the operator, the login's own steps and every
// module's check of the file (among them the rewriting of what an older
// program stored as its defaults). The password, which the dialog checks
// while the user waits for it, is left out on both sides, so that the
// figures are the login's own work on the file. None of the stored set-ups
// is an older default, so both files must come out of the login unwritten.
//
// Then the first login to a year file an older program kept: 2,000 bank
// statements whose set-ups and layouts are as that program stored its
// defaults (every seventh changed by the user), beside the other sheets'
// 2,000 set-ups. The login rewrites those defaults as today's, in one
// transaction. Its floor is the plain engine rewriting the same rows (one
// delete of each table for all the keys, the new rows inserted, the keys
// and rows known beforehand) followed by the login to the file so
// rewritten, which finds nothing left to rewrite; both leave the same rows.

#include "admin/newyearfile.h"
#include "admin/operators.h"
#include "bench/paired.h"
#include "bench/plainopen.h"
#include "bench/programapp.h"
#include "bench/yeardata.h"
#include "cash/voxmdoc4.h"
#include "cash/xmmodule.h"
#include "foundation/vosql.h"
#include "ledger/ledgermodule.h"
#include "ledger/ledgerschema.h"
#include "payroll/payrollmodule.h"
#include "platform/db/database.h"
#include "reports/bbmodule.h"
#include "sheet/formstruct.h"
#include "sheet/printsetup.h"
#include "subledger/ykmodule.h"

#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vo::bench::App;
using vo::bench::Login;
using vo::bench::Logout;
using vo::bench::PairedCase;
using vo::db::Database;
using vo::db::Value;

std::string Folder(const char* name)
{
    return vo::bench::BenchDir() + "/login/" + name + "/";
}

std::string FileHash(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}

// A set-up's rows written as Save writes them, without its deletes: the
// bench file gets thousands of them.
class StoredRows : public CPrintSetup {
public:
    void Insert(Database& db, int nFlag, const std::string& key) const { InsertRows(db, nFlag, key); }
};

constexpr int kStatements = 400, kOthers = 2000;

// Today's default of the key as a user keeps it, every seventh with a
// margin of his own.
StoredRows SetupOf(int nFlag, int key, std::vector<int> widths)
{
    StoredRows s;
    s.ApplyDefaults(nFlag, std::to_string(key));
    if (key % 7 == 3)
        s.PageLeft = 150;
    if (s.FieldWidths.empty())
        s.FieldWidths = std::move(widths);
    return s;
}

// Which of an older program's statements the user changed.
bool UsersOwn(int key)
{
    return key % 7 == 3;
}

// The statement's layout as its first opening stores it (number 0), copied
// as layouts 1 to count - 1; `then` gives its amounts' columns the widths
// of an older program and every seventh copy a width of the user's.
void AddStatementLayouts(Database& db, int count, bool then)
{
    CVoxmDoc4 statement;
    statement.m_pDatabase = &db;
    statement.m_nTemplate = CVoxmDoc4::kTemplate;
    statement.BuildStructure();
    if (then)
        db.Execute(
            "Update VoFormFormula Set nFact=808 Where nFlag=129 And nForm=0 And (nType Mod 100) In (2,4)",
            vo::db::kFailOnError);
    for (int form = 1; form < count; ++form) {
        const Value to[] = {Value(static_cast<long long>(form))};
        db.Execute("Insert Into VoFormList(nFlag,nForm,sFna,nOpen,nTopNum) Select nFlag,?,sFna,0,nTopNum "
                   "From VoFormList Where nFlag=129 And nForm=0",
                   vo::db::kFailOnError, to);
        db.Execute("Insert Into VoFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) "
                   "Select nFlag,?,nCol,nType,nFact,nLess,nMore,sFormula From VoFormFormula "
                   "Where nFlag=129 And nForm=0",
                   vo::db::kFailOnError, to);
        if (then && UsersOwn(form))
            db.Execute("Update VoFormFormula Set nFact=909 Where nFlag=129 And nForm=? And (nType Mod 100)=2",
                       vo::db::kFailOnError, to);
    }
}

// The other sheets' entries: the vouchers, the journals, the books, the
// sub-ledgers' and payroll's sheets, some of them the ones the check of
// older defaults reads.
void AddOtherSheetsSetups(Database& db)
{
    const int templates[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
                             120, 121, 122, 123, 124, 125, 126, 127, 128, 130, 145, 146, 147};
    for (int i = 0; i < kOthers; ++i) {
        const int t = templates[static_cast<std::size_t>(i) % std::size(templates)];
        const int key = 100 + i / static_cast<int>(std::size(templates));
        SetupOf(t, key, {8, 20, 12, 12, 6, 6, 4}).Insert(db, t, std::to_string(key));
    }
}

void AddStoredSetups(Database& db)
{
    vo::db::Transaction tx(db);
    // The statement of each bank account, with its layout.
    for (int key = 0; key < kStatements; ++key)
        SetupOf(CVoxmDoc4::kTemplate, key, {10, 30, 12, 10, 30, 12})
            .Insert(db, CVoxmDoc4::kTemplate, std::to_string(key));
    AddStatementLayouts(db, kStatements, false);
    AddOtherSheetsSetups(db);
    tx.Commit();
}

// Makes a year file as the program does, then one more with the stored
// set-ups; each logged in to once (the first login stamps the file).
struct YearFiles {
    std::string plain = Folder("plain") + "2008.ykd";
    std::string stored = Folder("stored") + "2008.ykd";
    std::string plainHash, storedHash;
};

const YearFiles& Files()
{
    static const YearFiles files = [] {
        YearFiles f;
        for (const char* name : {"plain", "stored"}) {
            fs::remove_all(Folder(name));
            fs::create_directories(Folder(name));
            std::string error;
            if (!CNewYearFile(App()).Create(Folder(name), "2008", {}, error))
                throw std::runtime_error(error);
        }
        for (const std::string* path : {&f.plain, &f.stored}) {
            auto db = Database::Open(*path);
            SetOperatorPassword(*db, "101", "bench1");
        }
        AddStoredSetups(*Database::Open(f.stored));
        for (const std::string* path : {&f.plain, &f.stored}) {
            if (!Login(*path))
                throw std::runtime_error("no login to " + *path);
            Logout();
        }
        f.plainHash = FileHash(f.plain);
        f.storedHash = FileHash(f.stored);
        return f;
    }();
    return files;
}

// What the login left: its operator, year and whether the file is as it was.
std::string Outcome(const std::string& path, const std::string& hashBefore)
{
    const std::string outcome =
        App().YearFile().GetOperatorNo() + " " + std::to_string(App().YearFile().GetYear());
    Logout();
    return outcome + (FileHash(path) == hashBefore ? " unwritten" : " written");
}

std::string LoginTo(const std::string& path)
{
    if (!Login(path))
        throw std::runtime_error("no login to " + path);
    return {};
}

void BM_Login(benchmark::State& state)
{
    const YearFiles& files = Files();
    PairedCase c{"Login", [&] { return LoginTo(files.stored); }, [&] { return LoginTo(files.plain); }};
    c.prepareOurs = c.prepareFloor = [] { Logout(); };
    c.oursResult = [&] { return Outcome(files.stored, files.storedHash); };
    c.floorResult = [&] { return Outcome(files.plain, files.plainHash); };
    c.noPlainFloor = "the login to the file as made, without the stored set-ups";
    // A login takes milliseconds: many rounds, so that the median stands.
    c.rounds = 41;
    c.goal = 1.3;
    vo::bench::RunPairedBenchmark(state, c);
}

// The check of older defaults alone, on the open file: what the login
// spends on the stored set-ups, against the same check on the file as made.
std::unique_ptr<Database> g_open;

std::string CheckOlderDefaults()
{
    xm::ReplaceSupersededDefaults(*g_open);
    yk::ReplaceSupersededDefaults(*g_open);
    return {};
}

void BM_OlderDefaultsCheck(benchmark::State& state)
{
    const YearFiles& files = Files();
    PairedCase c{"OlderDefaultsCheck", CheckOlderDefaults, CheckOlderDefaults};
    c.prepareOurs = [&] { g_open = Database::Open(files.stored); };
    c.prepareFloor = [&] { g_open = Database::Open(files.plain); };
    c.oursResult = [&] {
        g_open.reset();
        return FileHash(files.stored) == files.storedHash ? "unwritten" : "written";
    };
    c.floorResult = [&] {
        g_open.reset();
        return FileHash(files.plain) == files.plainHash ? "unwritten" : "written";
    };
    c.noPlainFloor = "the same check on the file as made; printed, no goal";
    c.rounds = 41;
    vo::bench::RunPairedBenchmark(state, c);
    g_open.reset();
}

// The first login to a year file an older program kept (see the top).
constexpr int kOlderStatements = 2000;
constexpr int kStatement = CVoxmDoc4::kTemplate;

// The widths of then and now of a statement's set-up: a set-up confirmed
// unchanged stored the sheet's widths, one kept as made none.
std::vector<int> StatementWidths(int key, bool now)
{
    if (key % 6 == 0)
        return {};
    return now ? std::vector<int>{10, 30, 12, 10, 30, 12} : std::vector<int>{8, 30, 12, 8, 30, 12};
}

// A row of a plain insert, its values in the order of the statement's marks.
using PlainRow = std::vector<Value>;

struct PlainInserts {
    std::string sql;
    std::vector<PlainRow> rows;
};

// The rows the rewrite writes, as the plain side inserts them: the set-ups
// of today with the stored colours and fonts (the defaults' here), and the
// statement's columns of today.
std::vector<PlainInserts> RewrittenRows(const std::vector<int>& keys)
{
    std::vector<PlainInserts> inserts{
        {"INSERT INTO VOPAGESET(" + CPrintSetup::PageColumnList(true) + ") VALUES(" + ValueMarks(21) + ")",
         {}},
        {"INSERT INTO VOFONT(" + CPrintSetup::FontColumnList(true) + ") VALUES(" + ValueMarks(17) + ")", {}},
        {"INSERT INTO FIELDWIDTH(NFLAG,SFIELDMODE,NFIELD,NWIDTH) VALUES(?,?,?,?)", {}},
        {"INSERT INTO VoFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) "
         "VALUES(?,?,?,?,?,?,?,?)",
         {}},
    };
    const auto n = [](long long v) { return Value(v); };
    for (int key : keys) {
        CPrintSetup s;
        s.ApplyDefaults(kStatement, std::to_string(key));
        s.FieldWidths = StatementWidths(key, true);
        const Value flag = n(kStatement), text = Value(std::to_string(key));
        // The page is kept as its upright paper.
        const bool landscape = s.PageCopies == 0;
        PlainRow& page = inserts[0].rows.emplace_back(PlainRow{flag, text});
        for (int v : {s.AllPage, s.SelectPage, s.MaxPage, s.FromPage, s.ToPage, s.PageRow,
                      landscape ? s.PageLength : s.PageWidth, landscape ? s.PageWidth : s.PageLength,
                      s.PageLeft, s.PageTop, s.PageRight, s.PageBottom, s.PageCopies, s.TopicColor,
                      s.HeadColor, s.TextColor, s.TailColor, s.OutBox, s.FormLine})
            page.push_back(n(v));
        for (std::size_t ord = 0; ord < s.Fonts.size(); ++ord) {
            const VoLogFont& f = s.Fonts[ord];
            inserts[1].rows.push_back({flag, text, n(static_cast<long long>(ord)), n(f.height), n(f.width),
                                       n(f.escapement), n(f.orientation), n(f.weight), n(f.italic),
                                       n(f.underline), n(f.strikeOut), n(f.charSet), n(f.outPrecision),
                                       n(f.clipPrecision), n(f.quality), n(f.pitchAndFamily),
                                       Value(f.faceName)});
        }
        for (std::size_t i = 0; i < s.FieldWidths.size(); ++i)
            inserts[2].rows.push_back({flag, text, n(static_cast<long long>(i)), n(s.FieldWidths[i])});
        CVoxmDoc4 statement;
        statement.m_entry.m_nEntry = key;
        CFormStruct layout;
        statement.DefaultColumns(layout);
        for (std::size_t i = 0; i < layout.m_formulas.size(); ++i) {
            const CFormulaItem& c = layout.m_formulas[i];
            inserts[3].rows.push_back({flag, n(key), n(static_cast<long long>(i)), n(c.nType), n(c.nFact),
                                       n(c.nLess), n(c.nMore), Value(c.sFormula)});
        }
    }
    return inserts;
}

struct OlderFile {
    std::string made = Folder("older") + "2008.ykd";
    std::string ours = Folder("older-ours") + "2008.ykd";
    std::string floor = Folder("older-floor") + "2008.ykd";
    // The keys (and layout numbers) whose set-ups and layouts are rewritten,
    // as JSON arrays of texts and of numbers, and the rows written for them.
    std::string keys, forms;
    std::vector<PlainInserts> inserts;
};

const OlderFile& Older()
{
    static const OlderFile older = [] {
        OlderFile f;
        for (const char* name : {"older", "older-ours", "older-floor"}) {
            fs::remove_all(Folder(name));
            fs::create_directories(Folder(name));
        }
        std::string error;
        if (!CNewYearFile(App()).Create(Folder("older"), "2008", {}, error))
            throw std::runtime_error(error);
        SetOperatorPassword(*Database::Open(f.made), "101", "bench1");
        if (!Login(f.made))
            throw std::runtime_error("no login to " + f.made);
        Logout();
        std::vector<int> rewritten;
        {
            auto db = Database::Open(f.made);
            vo::db::Transaction tx(*db);
            // In place of the statement's set-up a new file gets today.
            for (const char* table : {"VOPAGESET", "VOFONT", "FIELDWIDTH"})
                db->Execute(std::string("Delete From ") + table + " Where nFlag=129", vo::db::kFailOnError);
            for (int key = 0; key < kOlderStatements; ++key) {
                // The older program's default: the plain page, upright.
                StoredRows then;
                then.FieldWidths = StatementWidths(key, false);
                if (UsersOwn(key))
                    then.PageLeft = 150;
                else
                    rewritten.push_back(key);
                then.Insert(*db, kStatement, std::to_string(key));
            }
            AddStatementLayouts(*db, kOlderStatements, true);
            AddOtherSheetsSetups(*db);
            tx.Commit();
        }
        for (int key : rewritten) {
            f.keys += (f.keys.empty() ? "[\"" : ",\"") + std::to_string(key) + "\"";
            f.forms += (f.forms.empty() ? "[" : ",") + std::to_string(key);
        }
        f.keys += "]";
        f.forms += "]";
        f.inserts = RewrittenRows(rewritten);
        return f;
    }();
    return older;
}

void Check(int rc, sqlite3* db, int expected = SQLITE_OK)
{
    if (rc != expected)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void Bind(sqlite3_stmt* s, sqlite3* db, int at, const Value& v)
{
    if (const auto* whole = std::get_if<long long>(&v))
        Check(sqlite3_bind_int64(s, at, *whole), db);
    else if (const auto* text = std::get_if<std::string>(&v))
        Check(sqlite3_bind_text(s, at, text->data(), static_cast<int>(text->size()), SQLITE_STATIC), db);
    else
        Check(sqlite3_bind_null(s, at), db);
}

// The plain engine's rewrite: in one transaction, one delete of each table
// for all the keys, then the new rows.
void PlainRewrite(const OlderFile& f)
{
    vo::bench::PlainDb db(f.floor);
    db.Exec("BEGIN IMMEDIATE");
    const std::pair<const char*, const std::string*> deletes[] = {
        {"DELETE FROM VOPAGESET WHERE nFlag=129 AND sFieldMode IN (SELECT value FROM json_each(?1))",
         &f.keys},
        {"DELETE FROM VOFONT WHERE nFlag=129 AND sFieldMode IN (SELECT value FROM json_each(?1))", &f.keys},
        {"DELETE FROM FIELDWIDTH WHERE nFlag=129 AND sFieldMode IN (SELECT value FROM json_each(?1))",
         &f.keys},
        {"DELETE FROM VoFormFormula WHERE nFlag=129 AND nForm IN (SELECT value FROM json_each(?1))",
         &f.forms},
    };
    for (const auto& [sql, list] : deletes) {
        sqlite3_stmt* s = db.Prepare(sql);
        Check(sqlite3_bind_text(s, 1, list->data(), static_cast<int>(list->size()), SQLITE_STATIC), db.get());
        Check(sqlite3_step(s), db.get(), SQLITE_DONE);
        sqlite3_finalize(s);
    }
    for (const PlainInserts& insert : f.inserts) {
        sqlite3_stmt* s = db.Prepare(insert.sql);
        for (const PlainRow& row : insert.rows) {
            for (std::size_t i = 0; i < row.size(); ++i)
                Bind(s, db.get(), static_cast<int>(i) + 1, row[i]);
            Check(sqlite3_step(s), db.get(), SQLITE_DONE);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
    db.Exec("COMMIT");
}

// The set-ups' and layouts' rows of the file, in any order, as a digest,
// with the number of statements printed across the page.
std::string StoredRowsOf(const std::string& path)
{
    vo::bench::PlainDb db(path, SQLITE_OPEN_READONLY);
    std::vector<std::string> rows;
    for (const char* table : {"VOPAGESET", "VOFONT", "FIELDWIDTH", "VoFormList", "VoFormFormula"}) {
        sqlite3_stmt* s = db.Prepare(std::string("SELECT * FROM ") + table);
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string row = table;
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                const auto* text = sqlite3_column_text(s, i);
                row += '\x1f';
                row += text ? reinterpret_cast<const char*>(text) : "NULL";
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(s);
    }
    std::sort(rows.begin(), rows.end());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const std::string& row : rows)
        hash.addData(QByteArrayView(row.data(), static_cast<qsizetype>(row.size() + 1)));
    sqlite3_stmt* s = db.Prepare("SELECT count(*) FROM VOPAGESET WHERE nFlag=129 AND PageCopies=0");
    sqlite3_step(s);
    const long long across = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return std::to_string(rows.size()) + " rows " + hash.result().toHex().left(16).toStdString() + ", " +
           std::to_string(across) + " statements across the page";
}

std::string RewrittenOutcome(const std::string& path)
{
    const std::string outcome =
        App().YearFile().GetOperatorNo() + " " + std::to_string(App().YearFile().GetYear());
    Logout();
    return outcome + ", " + StoredRowsOf(path);
}

void BM_FirstLoginToOlderDefaults(benchmark::State& state)
{
    const OlderFile& older = Older();
    PairedCase c{"FirstLoginOlderDefaults", [&] { return LoginTo(older.ours); },
                 [&] {
                     PlainRewrite(older);
                     return LoginTo(older.floor);
                 }};
    c.prepareOurs = [&] {
        Logout();
        fs::copy_file(older.made, older.ours, fs::copy_options::overwrite_existing);
    };
    c.prepareFloor = [&] {
        Logout();
        fs::copy_file(older.made, older.floor, fs::copy_options::overwrite_existing);
    };
    c.oursResult = [&] { return RewrittenOutcome(older.ours); };
    c.floorResult = [&] { return RewrittenOutcome(older.floor); };
    // Both sides write and sync the file: more rounds than the time alone asks.
    c.rounds = 21;
    c.goal = 1.5;
    vo::bench::RunPairedBenchmark(state, c);
}

BENCHMARK(BM_Login)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OlderDefaultsCheck)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLoginToOlderDefaults)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    vo::bench::PrintMessagesAnsweringYes();
    return vo::bench::PairedMain(argc, argv);
}
