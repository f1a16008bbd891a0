// Year files survive crashes, damage and other users: a save cut off by a
// crash, a file without a core table, a killed creation of a new year, the
// modes of the files made, another user's file, damaged pages and the
// temporary files a killed run leaves behind.

#include "admin/compact.h"
#include "admin/datacheck.h"
#include "admin/login.h"
#include "admin/mdbbak.h"
#include "admin/newyearfile.h"
#include "admin/setsearch.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"
#include "platform/db/safefile.h"
#include "platform/fw/message.h"
#include "tests/admin/login_fixture.h"
#include "tests/common/bytelock.h"
#include "tests/common/holderprocess.h"
#include "tests/common/namechange.h"
#include "tests/common/testutil.h"
#include "tests/foundation/help_env.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using vo::db::Database;
using vo::db::Value;

namespace {

using vo::test::ByteLocked;
using vo::test::FileMode;
using vo::test::FileNames;
using vo::test::kYearFileHoldByte;

class Durability : public ::testing::Test, protected vo::test::TestHome, protected vo::test::KeptMessages {
protected:
    void SetUp() override { SetPasswordHashLimits(PasswordHashLimits::Minimum); }
    void TearDown() override { SetPasswordHashLimits(PasswordHashLimits::Interactive); }

    // "<dir>/set/<year>.ykd", made as the new-year dialog makes it.
    std::string MakeYear(const std::string& year)
    {
        std::string error;
        fs::create_directories(folder);
        EXPECT_TRUE(CNewYearFile(app).Create(folder, year, ListYearTitles(folder, "ykd"), error)) << error;
        return folder + year + ".ykd";
    }
    long long Lines(const std::string& path)
    {
        return Database::Open(path)->Query("SELECT COUNT(*) FROM P0").GetLong(0);
    }

    std::string folder = (dir.path() / "set").string() + "/";
    vo::test::VoucherApp app;
};

} // namespace

TEST_F(Durability, ASaveCutOffByACrashIsRolledBackWhenTheFileIsNextOpened)
{
    const std::string path = MakeYear("2008");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // A save of this program in the middle of a large transaction: with a
        // small cache the engine writes changed pages into the file before
        // the commit, keeping their old content in the journal.
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        vo::db::RegisterJetFunctions(db);
        sqlite3_exec(db, "PRAGMA cache_size=4;BEGIN;UPDATE P0 SET ZY='改过',MY=-1", nullptr, nullptr,
                     nullptr);
        for (int i = 0; i < 2000; ++i)
            sqlite3_exec(db, "INSERT INTO P0(NO,KNO,MY,ZY) VALUES(9,'1002-9',1,'半途')", nullptr, nullptr,
                         nullptr);
        [[maybe_unused]] auto n = ::write(ready[1], "1", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(fs::exists(path + "-journal"));

    CYearFile yf;
    ASSERT_TRUE(yf.Open(path, "101", true, "ykd")) << (messages.empty() ? "" : messages.back());
    auto rs = yf.GetDatabase()->Query("SELECT COUNT(*),SUM(MY),MIN(ZY) FROM P0");
    EXPECT_EQ(rs.GetLong(0), 200);
    EXPECT_DOUBLE_EQ(rs.GetDouble(1), 1.25 * 199 * 200 / 2);
    EXPECT_EQ(rs.GetText(2).rfind("收到货款", 0), 0u);
    EXPECT_FALSE(fs::exists(path + "-journal"));
    EXPECT_EQ(yf.GetDatabase()->QuickCheck(), "");
}

TEST_F(Durability, AFileWithoutACoreTableOrColumnIsRefusedByNameAndNothingAborts)
{
    struct Case {
        std::function<void(Database&)> damage;
        std::string named;
    } cases[] = {
        {[](Database& db) { db.Execute("DROP TABLE OPR"); }, "表“OPR”"},
        {[](Database& db) { db.Execute("DROP TABLE PWR"); }, "表“PWR”"},
        {[](Database& db) { db.Execute("DROP TABLE SYSCSTAB"); }, "表“SYSCSTAB”"},
        {[](Database& db) { db.DropColumn("SYSTAB", "T13"); }, "栏“SYSTAB.T13”"},
        {[](Database& db) { db.DropColumn("OPR", "PSD"); }, "栏“OPR.PSD”"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string year = std::to_string(2001 + n++);
        const std::string path = MakeYear(year);
        c.damage(*Database::Open(path));
        const std::string want =
            "此年度数据文件已不完整，不能使用！\n缺少" + c.named + "。\n请从备份件恢复数据。";

        messages.clear();
        CYearFile yf;
        EXPECT_FALSE(yf.Open(path, "101", true, "ykd")) << c.named;
        EXPECT_EQ(messages, std::vector<std::string>{want});

        // Start-up with the file remembered from the last login: the login
        // dialog is offered without it.
        ASSERT_TRUE(WriteLoginSettings(path, "101", app.m_sInternalName, app.m_sEdition, folder, 0, 0));
        struct Cancel : ILoginHost {
            bool ChooseLogin(LoginChoice& choice, const LoginIdentity&) override
            {
                offered = choice.path;
                return false;
            }
            void AfterLogin(const std::string&) override {}
            bool SetFirstPassword(CYearFile&) override { return false; }
            std::string offered = "none";
        } host;
        EXPECT_FALSE(CLogin(app, host).OpenDataFile(""));
        EXPECT_EQ(host.offered, "");
        // Start-up with the file on the command line: its message, no login.
        messages.clear();
        EXPECT_FALSE(CLogin(app, host).OpenDataFile(path));
        EXPECT_EQ(messages, std::vector<std::string>{want});
        // The file lists pass it over.
        EXPECT_FALSE(IsUsableYearFile(path, "ykd"));
        fs::remove(path);
    }
    const std::string sound = MakeYear("2008");
    const std::string broken = MakeYear("2009");
    Database::Open(broken)->Execute("DROP TABLE OPR");
    EXPECT_EQ(ListYearTitles(folder, "ykd"), std::vector<std::string>{"2008"});
    EXPECT_EQ(CAccountSetSearch("ykd").Search(dir.path().string()),
              std::vector<std::string>{folder.substr(0, folder.size() - 1)});
}

TEST_F(Durability, ANewYearFileKilledAtAnyMomentLeavesNothingUnderItsName)
{
    app.lines = 3000;
    fs::create_directories(folder);
    const std::string path = folder + "2009.ykd";
    // How long a whole creation takes here.
    const auto start = std::chrono::steady_clock::now();
    MakeYear("2009");
    const auto whole =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const long long complete = Lines(path);
    fs::remove(path);

    std::mt19937 rng(2009);
    int cutOff = 0;
    for (int round = 0; round < 12; ++round) {
        const pid_t maker = ::fork();
        ASSERT_GE(maker, 0);
        if (maker == 0) {
            std::string error;
            const bool ok = CNewYearFile(app).Create(folder, "2009", {}, error);
            ::_exit(ok ? 0 : 1);
        }
        ::usleep(static_cast<useconds_t>(rng() % static_cast<unsigned>(whole.count() + 1)));
        ::kill(maker, SIGKILL);
        int status = 0;
        ::waitpid(maker, &status, 0);
        if (!fs::exists(path)) {
            ++cutOff;
            continue;
        }
        // Under its name only complete.
        CYearFile yf;
        EXPECT_TRUE(yf.Open(path, "101", true, "ykd")) << round;
        yf.Close();
        EXPECT_EQ(Lines(path), complete) << round;
        fs::remove(path);
    }
    EXPECT_GT(cutOff, 0);
    // A killed creation never blocks the next one, and the next open of a
    // year file there takes away what the killed ones left.
    const std::string made = MakeYear("2009");
    EXPECT_EQ(Lines(made), complete);
    CYearFile yf;
    ASSERT_TRUE(yf.Open(made, "101", true, "ykd"));
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"2009.ykd"});
}

// While a new year file is put in place, the name its staged file was
// built under is made a link to a file of the user's own in another folder
// by another user who may write the account set's folder: that file keeps
// its bytes, mode and owner, no year file appears under the year's name,
// and the creation says it failed.
TEST_F(Durability, ANewYearFileWhoseStagedNameIsMadeALinkLeavesTheLinkedFileAlone)
{
    const vo::test::VictimFile victim(dir.path() / "private", "年报.LNR", "protected report");
    fs::create_directories(folder);
    const std::string refused = "创建年度文件“" + folder + "2009.ykd” 失败！";
    for (const vo::test::SwapAtPlacement how : vo::test::kStagedSwaps) {
        SCOPED_TRACE(vo::test::SwapName(how));
        std::string error;
        bool made = true;
        EXPECT_EQ(vo::test::WhileSwapped(how, victim.Path(),
                                         [&] { made = CNewYearFile(app).Create(folder, "2009", {}, error); }),
                  1);
        EXPECT_FALSE(made);
        EXPECT_EQ(error.rfind(refused + "\n", 0), 0u) << error;
        EXPECT_TRUE(victim.Unchanged());
        EXPECT_TRUE(FileNames(folder).empty());
    }
    MakeYear("2009");
}

TEST_F(Durability, FilesMadeAreTheUsersAloneAndARestoreKeepsModeAndLink)
{
    vo::test::ScopedUmask wide(0);
    const std::string path = MakeYear("2008");
    EXPECT_EQ(FileMode(path), 0600u);
    CYearFile& yf = app.YearFile();
    ASSERT_TRUE(yf.Open(path, "101", false, "ykd"));
    const std::string set = dir.file("岚衡公司20080101_2008_ykd.bak");
    {
        CVoMDBBak bak(*yf.GetDatabase());
        ASSERT_TRUE(bak.SaveToFile(set));
    }
    EXPECT_EQ(FileMode(set), 0600u);
    yf.Close();

    // The year file lives elsewhere and the account set holds a link to it,
    // shared with the group on purpose.
    const std::string realFolder = (dir.path() / "real").string();
    fs::create_directories(realFolder);
    const std::string real = realFolder + "/2008.ykd";
    fs::rename(path, real);
    fs::create_symlink(real, path);
    ::chmod(real.c_str(), 0640);
    ASSERT_TRUE(yf.Open(path, "101", false, "ykd"));
    yf.GetDatabase()->Execute("DELETE FROM P0");
    EXPECT_EQ(RestoreYearFile(yf, set), RestoreOutcome::Restored)
        << (messages.empty() ? "" : messages.back());
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(FileMode(real), 0640u);
    EXPECT_EQ(Lines(real), 200);
    EXPECT_EQ(FileNames(realFolder), std::vector<std::string>{"2008.ykd"});
}

// Another program works in the year file and keeps a transaction open with
// rows stored: a compaction and a restore are refused naming it, whether
// this program holds the file beside it or not, and its rows are all there
// once it commits. Alone, both go through holding the file alone while they
// put the new file in place, and this program's hold holds the new file.
TEST_F(Durability, ACompactionAndARestoreLeaveAYearFileAnotherProgramWorksIn)
{
    const std::string path = MakeYear("2008");
    CYearFile& yf = app.YearFile();
    ASSERT_TRUE(yf.Open(path, "101", false, "ykd"));
    const std::string set = dir.file("岚衡公司20080101_2008_ykd.bak");
    {
        CVoMDBBak bak(*yf.GetDatabase());
        ASSERT_TRUE(bak.SaveToFile(set));
    }
    std::vector<bool> placedAlone;
    const vo::db::PlacementHook before =
        vo::db::SetPlacementHook([&](const std::string&, const std::string& target) {
            // The year file's own placements (a restore also places its copy of the books).
            if (target == path)
                placedAlone.push_back(ByteLocked(path, kYearFileHoldByte, 1, F_RDLCK));
        });
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "this program holds it too" : "this program holds nothing");
        const long long lines = Lines(path);
        struct Work {
            std::unique_ptr<Database> db;
            std::unique_ptr<vo::db::Transaction> trans;
        };
        auto work = std::make_shared<Work>();
        const auto store = [path, work] {
            work->db = Database::Open(path);
            work->trans = std::make_unique<vo::db::Transaction>(*work->db);
            for (long long i = 0; i < 16; ++i) {
                const Value no[] = {Value(500 + i)};
                work->db->Execute("INSERT INTO P0(NO,KNO,MY,ZY) VALUES(?,'1001',1,'另一处')",
                                  vo::db::kFailOnError, no);
            }
        };
        const auto commit = [work] {
            work->trans->Commit();
            return true;
        };
        vo::test::HolderProcess other(path, {store, commit});
        ASSERT_TRUE(other.Holding());
        if (beside)
            HoldYearFile(path);
        const std::string inUse = "该年度文件正被另一个程序使用（" + other.Named() + "）。";

        yf.Close();
        const CompactResult compacted = CompactDatabaseFile(path);
        EXPECT_FALSE(compacted.ok);
        EXPECT_EQ(compacted.message, "删除数据库文件“" + path + "” 失败！\n" + inUse);
        ASSERT_TRUE(yf.Open(path, "101", false, "ykd"));
        messages.clear();
        EXPECT_EQ(RestoreYearFile(yf, set), RestoreOutcome::InUse);
        EXPECT_EQ(messages, std::vector<std::string>{"删除当前数据文件失败！\n" + inUse});
        EXPECT_TRUE(placedAlone.empty()) << "nothing was put in place";
        EXPECT_TRUE(other.Stop()) << "its commit";
        EXPECT_EQ(Lines(path), lines + 16);

        yf.GetDatabase()->Execute("DELETE FROM P0");
        yf.Close();
        EXPECT_TRUE(CompactDatabaseFile(path).ok);
        EXPECT_EQ(ByteLocked(path, kYearFileHoldByte), beside);
        ASSERT_TRUE(yf.Open(path, "101", false, "ykd"));
        EXPECT_EQ(RestoreYearFile(yf, set), RestoreOutcome::Restored);
        EXPECT_EQ(ByteLocked(path, kYearFileHoldByte), beside);
        EXPECT_EQ(placedAlone, (std::vector<bool>{true, true}));
        placedAlone.clear();
        ReleaseYearFile();
    }
    vo::db::SetPlacementHook(before);
    EXPECT_EQ(Lines(path), 200);
}

TEST_F(Durability, AYearFileThisUserCannotWriteIsRefusedAsReadOnly)
{
    // A file writable by everyone in a folder where no journal can be made,
    // and (when the tests run as root) another user's file, writable for its
    // owner only.
    const std::string other = MakeYear("2008");
    const std::string locked = folder + "ro/";
    fs::create_directories(locked);
    fs::copy_file(other, locked + "2009.ykd");
    ::chmod((locked + "2009.ykd").c_str(), 0666);
    ::chmod(locked.c_str(), 0555);
    ::chmod(other.c_str(), 0644);
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(folder.c_str(), 0777);
    std::vector<std::string> refused = {locked + "2009.ykd"};
    if (::geteuid() == 0)
        refused.push_back(other);
    {
        vo::test::AsOrdinaryUser nobody;
        for (const std::string& path : refused) {
            messages.clear();
            CYearFile yf;
            EXPECT_FALSE(yf.Open(path, "101", true, "ykd")) << path;
            EXPECT_EQ(messages, std::vector<std::string>{"岚衡账务数据文件不能是只读文件！"}) << path;
        }
    }
    ::chmod(locked.c_str(), 0755);
}

// The backup reads every row and leaves to the engine's check only what it
// does not judge itself: a NULL where none may be is refused as the
// engine finds it; a text over its width is backed up as before (the
// engine's check of a file opened to be read leaves the widths out, and a
// restore asks about such a row), and so is a text within it in GBK bytes.
TEST_F(Durability, RowsTheEngineRefusesRefuseTheBackupAndNoOthers)
{
    const auto raw = [](const std::string& path, const std::string& sql) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        vo::db::RegisterJetFunctions(db);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    };
    std::string chinese;
    for (int i = 0; i < 30; ++i)
        chinese += "账";
    struct Case {
        const char* what;
        std::vector<std::string> steps;
        const char* refusal; // a part of the message, or none
    } cases[] = {
        {"a NULL in a column that may not hold one",
         {"CREATE TABLE NN(A INTEGER NOT NULL,B CHAR(3))",
          "PRAGMA writable_schema=ON;UPDATE sqlite_schema SET sql='CREATE TABLE NN(A INTEGER,B CHAR(3))' "
          "WHERE name='NN'",
          "INSERT INTO NN VALUES(1,'a');INSERT INTO NN VALUES(NULL,'b')",
          "PRAGMA writable_schema=ON;UPDATE sqlite_schema SET sql='CREATE TABLE NN(A INTEGER NOT NULL,B "
          "CHAR(3))' WHERE name='NN'"},
         "NULL value in NN.A"},
        {"a summary over its 60 bytes",
         {"PRAGMA ignore_check_constraints=1;UPDATE P0 SET ZY='" + std::string(61, 'x') + "' WHERE rowid=7"},
         nullptr},
        {"a summary of 30 Chinese characters, 60 bytes in GBK",
         {"UPDATE P0 SET ZY='" + chinese + "' WHERE rowid=7"},
         nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each a first year of its own, with the default rows.
        const std::string path = MakeYear("2008");
        for (const std::string& step : c.steps)
            raw(path, step);
        messages.clear();
        auto db = Database::Open(path);
        const std::string set = dir.file(std::to_string(++n) + "_ykd.bak");
        CVoMDBBak bak(*db);
        EXPECT_EQ(bak.SaveToFile(set), c.refusal == nullptr) << c.what;
        EXPECT_EQ(fs::exists(set), c.refusal == nullptr) << c.what;
        if (c.refusal != nullptr) {
            ASSERT_EQ(messages.size(), 1u) << c.what;
            EXPECT_NE(messages[0].find("已损坏"), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find(c.refusal), std::string::npos) << messages[0];
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{}) << c.what;
        }
        db.reset();
        fs::remove(path);
    }
}

// The backup no longer has the engine check every row again, only screen
// the pages: still every copy of a year file that the engine's check finds
// damaged, wherever the damage lies (pages, records, values), is refused.
TEST_F(Durability, EveryDamageTheEngineFindsRefusesTheBackup)
{
    app.lines = 3000;
    const std::string path = MakeYear("2008");
    std::string sound;
    {
        std::ifstream in(path, std::ios::binary);
        sound.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t pages = sound.size() / 4096;
    std::mt19937 random(20080101);
    int damaged = 0;
    for (int trial = 0; trial < 100; ++trial) {
        std::string bytes = sound;
        const std::size_t at = (1 + random() % (pages - 1)) * 4096;
        if (trial % 3 == 0) {
            for (std::size_t i = 0; i < 4096; ++i)
                bytes[at + i] = static_cast<char>(random());
        } else {
            const std::size_t from = random() % 4096, n = 1 + random() % (trial % 3 == 1 ? 2 : 24);
            for (std::size_t i = from; i < std::min<std::size_t>(4096, from + n); ++i)
                bytes[at + i] = static_cast<char>(random());
        }
        const std::string copy = folder + "copy.ykd";
        fs::remove(copy);
        std::ofstream(copy, std::ios::binary) << bytes;
        std::unique_ptr<Database> db;
        std::string engine;
        try {
            db = Database::Open(copy);
            engine = db->QuickCheck();
        } catch (const vo::db::DbError&) {
            continue; // not opened: nothing to back up
        }
        if (engine.empty())
            continue;
        ++damaged;
        const std::string set = dir.file("copy_ykd.bak");
        CVoMDBBak bak(*db);
        EXPECT_FALSE(bak.SaveToFile(set)) << trial << ": " << engine;
        EXPECT_FALSE(fs::exists(set)) << trial;
        fs::remove(set);
    }
    EXPECT_GT(damaged, 30);
}

TEST_F(Durability, DamagedPagesAreReportedByBackupCompactionAndTheDataCheck)
{
    app.lines = 3000;
    const std::string path = MakeYear("2008");
    const auto size = fs::file_size(path);
    {
        // The last pages hold voucher lines, far from the header and operators.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(size - 3 * 4096));
        const std::string junk(4096, '\x33');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    CYearFile& yf = app.YearFile();
    ASSERT_TRUE(yf.Open(path, "101", false, "ykd"));
    const std::string set = dir.file("岚衡公司20080101_2008_ykd.bak");
    {
        CVoMDBBak bak(*yf.GetDatabase());
        EXPECT_FALSE(bak.SaveToFile(set));
    }
    EXPECT_FALSE(fs::exists(set));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("已损坏"), std::string::npos);
    EXPECT_NE(messages[0].find("请从备份件恢复数据"), std::string::npos);
    EXPECT_NE(CDataCheck(*yf.GetDatabase()).FileDamage().find("请从备份件恢复数据"), std::string::npos);
    yf.Close();

    const std::string before = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const CompactResult r = CompactDatabaseFile(path);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("已损坏"), std::string::npos);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"2008.ykd"});
}

TEST_F(Durability, LeftoversOfKilledRunsGoWhenTheYearFileIsNextOpened)
{
    const std::string path = MakeYear("2008");
    const std::string hex = "0123456789abcdef";
    const std::vector<std::string> leftovers = {
        "2008.ykd.rebuild-" + hex, "2008.ykd.part-" + hex + "-journal",
        "2008.ykd.compact-" + hex, "2008.ykd_voCopyAb12Cd",
        "2009.ykd.new-" + hex,     "2008.ykd.bak.part-" + hex,
    };
    // Names that are not ours, one of ours another process holds, and the
    // copy a cut-off restore made of the books, which is never removed (as
    // no year file, this one is not put back either).
    const std::vector<std::string> kept = {
        "2008.ykd.bak", "notes.rebuild-" + hex, "2008.ykd.rebuild-12345",
        "2008.ykd.old", "2008.ykd.new-" + hex,  "2008.ykd.before-restore-" + hex,
    };
    for (const auto& name : leftovers)
        std::ofstream(folder + name) << "x";
    for (const auto& name : kept)
        std::ofstream(folder + name) << "x";
    vo::db::HeldFile held(folder + "2008.ykd.new-" + hex);

    CYearFile yf;
    ASSERT_TRUE(yf.Open(path, "101", false, "ykd"));
    std::vector<std::string> want = kept;
    want.push_back("2008.ykd");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(FileNames(folder), want);
}
