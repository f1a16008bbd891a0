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

#include "admin/newyearfile.h"
#include "admin/operators.h"
#include "bench/paired.h"
#include "bench/programapp.h"
#include "bench/yeardata.h"
#include "cash/voxmdoc4.h"
#include "cash/xmmodule.h"
#include "platform/db/database.h"
#include "sheet/printsetup.h"
#include "subledger/ykmodule.h"

#include <QCryptographicHash>
#include <QFile>

#include <filesystem>
#include <iterator>
#include <memory>
#include <stdexcept>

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
    void Insert(Database& db, int nFlag, const std::string& key) const
    {
        InsertPageRow(db, nFlag, key);
        for (std::size_t ord = 0; ord < Fonts.size(); ++ord)
            InsertFontRow(db, nFlag, key, static_cast<int>(ord), Fonts[ord]);
        InsertFieldWidths(db, nFlag, key);
    }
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

void AddStoredSetups(Database& db)
{
    vo::db::Transaction tx(db);
    // The statement of each bank account, with its layout.
    for (int key = 0; key < kStatements; ++key)
        SetupOf(CVoxmDoc4::kTemplate, key, {10, 30, 12, 10, 30, 12})
            .Insert(db, CVoxmDoc4::kTemplate, std::to_string(key));
    CVoxmDoc4 statement;
    statement.m_pDatabase = &db;
    statement.m_nTemplate = CVoxmDoc4::kTemplate;
    statement.BuildStructure();
    for (int form = 1; form < kStatements; ++form) {
        const Value to[] = {Value(static_cast<long long>(form))};
        db.Execute("Insert Into VoFormList(nFlag,nForm,sFna,nOpen,nTopNum) Select nFlag,?,sFna,0,nTopNum "
                   "From VoFormList Where nFlag=129 And nForm=0",
                   vo::db::kFailOnError, to);
        db.Execute("Insert Into VoFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) "
                   "Select nFlag,?,nCol,nType,nFact,nLess,nMore,sFormula From VoFormFormula "
                   "Where nFlag=129 And nForm=0",
                   vo::db::kFailOnError, to);
    }
    // The other sheets' entries: the vouchers, the journals, the books, the
    // sub-ledgers' and payroll's sheets, some of them the ones the check
    // of older defaults reads.
    const int templates[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
                             120, 121, 122, 123, 124, 125, 126, 127, 128, 130, 145, 146, 147};
    for (int i = 0; i < kOthers; ++i) {
        const int t = templates[static_cast<std::size_t>(i) % std::size(templates)];
        const int key = 100 + i / static_cast<int>(std::size(templates));
        SetupOf(t, key, {8, 20, 12, 12, 6, 6, 4}).Insert(db, t, std::to_string(key));
    }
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

BENCHMARK(BM_Login)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OlderDefaultsCheck)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    vo::bench::PrintMessagesAnsweringYes();
    return vo::bench::PairedMain(argc, argv);
}
