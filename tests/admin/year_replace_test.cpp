// A year file another program replaces (a compaction, a restore): nobody
// works in it meanwhile, a login waits for the replacement or is told why it
// cannot, the replacement leaves a file that another program opened or wrote
// as it was, and a restore cut off before it was done never costs the books.

#include "admin/compact.h"
#include "admin/login.h"
#include "admin/mdbbak.h"
#include "admin/newyearfile.h"
#include "admin/setsearch.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/db/enginewritelock.h"
#include "platform/db/safefile.h"
#include "platform/fw/message.h"
#include "tests/admin/login_fixture.h"
#include "tests/common/childprocess.h"
#include "tests/common/enginewriter.h"
#include "tests/common/holdwatch.h"
#include "tests/common/testutil.h"
#include "tests/foundation/help_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using vo::db::Database;
using vo::db::Value;
using vo::test::Child;

namespace {

// Logs in as the login does (CLogin), with a window that may wait or not,
// reporting "waits" when it is told to wait; with `checks`, the operator's
// password is checked in the login dialog's way first.
class Login : public ILoginHost {
public:
    Login(Child& child, std::string path, bool canWait, bool checks = false)
        : m_child(child), m_path(std::move(path)), m_canWait(canWait), m_checks(checks)
    {
    }
    bool ChooseLogin(LoginChoice& choice, const LoginIdentity& previous) override
    {
        choice.path = m_path;
        choice.opNo = "102";
        CYearFile chosen;
        return !m_checks || CheckLoginChoice(chosen, m_path, "102", "ykd", "abc", previous,
                                             YearFileWaiter()) == LoginCheck::Accepted;
    }
    void AfterLogin(const std::string&) override {}
    bool SetFirstPassword(CYearFile&) override { return false; }
    YearFileWait YearFileWaiter() override
    {
        if (!m_canWait)
            return {};
        return [this](const std::string& text) {
            if (!m_waited)
                m_child.Report("waits " + text);
            m_waited = true;
            return true;
        };
    }

private:
    Child& m_child;
    std::string m_path;
    bool m_canWait;
    bool m_checks;
    bool m_waited = false;
};

constexpr int kStored = 0, kRefused = 2, kFailed = 3;

class YearReplace : public ::testing::Test, protected vo::test::TestHome, protected vo::test::KeptMessages {
protected:
    void SetUp() override { SetPasswordHashLimits(PasswordHashLimits::Minimum); }
    void TearDown() override
    {
        vo::db::SetPlacementHook({});
        SetLastLookHook({});
        ReleaseYearFile();
        SetPasswordHashLimits(PasswordHashLimits::Interactive);
    }

    // "<dir>/<name>/2008.ykd", most of its lines deleted again.
    std::string MakeYear(const std::string& name) { return vo::test::MakeThinnedYear(app, dir.path(), name); }
    // A set of the year file beside it, as the backup writes one.
    std::string MakeSet(const std::string& path)
    {
        CYearFile& yf = app.YearFile();
        EXPECT_TRUE(yf.Open(path, "101", false, "ykd"));
        const std::string set = fs::path(path).parent_path().string() + "/岚衡公司20080101_2008_ykd.bak";
        CVoMDBBak bak(*yf.GetDatabase());
        EXPECT_TRUE(bak.SaveToFile(set));
        yf.Close();
        return set;
    }
    static long long Count(const std::string& path, const std::string& where = "1=1")
    {
        return Database::Open(path)->Query("SELECT COUNT(*) FROM P0 WHERE " + where).GetLong(0);
    }
    // The engine's check: empty when sound.
    static std::string Integrity(const std::string& path) { return Database::Open(path)->QuickCheck(); }
    // Nothing of this process stays open on the year file in a child.
    static void LetGo()
    {
        ReleaseYearFile();
        vo::db::CloseKeepingLocks(-1);
    }

    // Restores the set over the year file, or compacts it, which puts a
    // new file in place.
    void ReplaceExpectingItDone(bool restore, const std::string& path, const std::string& set)
    {
        messages.clear();
        if (restore) {
            ASSERT_TRUE(app.YearFile().Open(path, "101", false, "ykd"));
            EXPECT_EQ(RestoreYearFile(app.YearFile(), set), RestoreOutcome::Restored)
                << ::testing::PrintToString(messages);
            app.YearFile().Close();
        } else {
            const CompactResult r = CompactDatabaseFile(path);
            EXPECT_TRUE(r.ok) << r.message;
            EXPECT_LT(r.after, r.before);
        }
    }

    // B: logs in to the file and stores three lines of its own. With
    // `checks`, B checks its password first as the login dialog does, and
    // reports being asked to upgrade an older file and waits for a Go there.
    std::function<int(Child&)> LogInAndStore(const std::string& path, bool canWait,
                                             std::chrono::milliseconds after = {}, long long first = 9000,
                                             bool checks = false)
    {
        return [this, path, canWait, after, first, checks](Child& child) {
            std::this_thread::sleep_for(after);
            std::string told;
            const vo::fw::ScopedMessageHandler shown([&told, &child](const QString& text, int) {
                told = text.toStdString();
                if (text.contains(QStringLiteral("要升级数据吗"))) {
                    child.Report("asked");
                    child.WaitForGo();
                }
                return vo::fw::msg::IdYes;
            });
            Login host(child, path, canWait, checks);
            CLogin login(app, host);
            if (!login.OpenDataFile("")) {
                child.Report("refused " + told);
                return kRefused;
            }
            try {
                Database& db = *app.YearFile().GetDatabase();
                vo::db::Transaction trans(db);
                for (long long i = 0; i < 3; ++i) {
                    const Value no[] = {Value(first + i)};
                    db.Execute("INSERT INTO P0(NO,KNO,MY,ZY) VALUES(?,'1001',1,'另一处')",
                               vo::db::kFailOnError, no);
                }
                trans.Commit();
            } catch (const std::exception& e) {
                child.Report(std::string("failed ") + e.what());
                return kFailed;
            }
            child.Report("stored");
            return kStored;
        };
    }

    // Many voucher lines, most of them deleted again (MakeYear), so that a
    // compaction has pages to give back and puts a new file in place.
    vo::test::VoucherApp app{3000};
};

constexpr const char* kOthers = "ZY='另一处'";

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool StartsWith(const std::string& s, const std::string& head)
{
    return s.rfind(head, 0) == 0;
}

// The refusals of the last look before a replacement, taken again and again
// for a second and a half; `looks` how many were taken.
std::vector<std::string> LastLooksAgainAndAgain(const std::string& path, int& looks)
{
    std::vector<std::string> refusals;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    for (looks = 0; std::chrono::steady_clock::now() < end; ++looks) {
        FileBeforeReplacing before(path);
        if (std::string refusal = before.Refusal(); !refusal.empty())
            refusals.push_back(std::move(refusal));
    }
    return refusals;
}

} // namespace

// B logs in at the moment a compaction or a restore puts its new file in
// place: it waits, saying another program is compacting or restoring the
// file, and then works in the file in place afterwards, where its lines
// stay. A login that cannot wait is refused saying why and stores nothing.
TEST_F(YearReplace, ALoginAtThePlacementWaitsForTheNewFileOrIsToldWhy)
{
    for (const bool restore : {false, true})
        for (const bool canWait : {true, false}) {
            SCOPED_TRACE(std::string(restore ? "restore" : "compaction") +
                         (canWait ? ", waits" : ", cannot wait"));
            const std::string path = MakeYear(std::string(restore ? "r" : "c") + (canWait ? "w" : "n"));
            const std::string set = restore ? MakeSet(path) : std::string();
            const long long lines = Count(path);
            LetGo();
            Child b(LogInAndStore(path, canWait));
            std::string reported;
            vo::db::SetPlacementHook([&](const std::string&, const std::string& target) {
                if (target != path || !reported.empty())
                    return;
                b.Go();
                reported = b.NextReport();
            });
            ReplaceExpectingItDone(restore, path, set);
            vo::db::SetPlacementHook({});
            const std::string replaced =
                "另一个程序正在整理或恢复该年度文件（进程 " + std::to_string(::getpid());
            if (canWait) {
                EXPECT_TRUE(StartsWith(reported, "waits " + replaced)) << reported;
                EXPECT_EQ(b.Wait(), kStored) << b.NextReport();
                EXPECT_EQ(Count(path, kOthers), 3);
                EXPECT_EQ(Count(path), lines + 3);
            } else {
                EXPECT_TRUE(StartsWith(reported, "refused " + replaced)) << reported;
                EXPECT_NE(reported.find("现在不能打开！"), std::string::npos) << reported;
                EXPECT_EQ(b.Wait(), kRefused);
                EXPECT_EQ(Count(path, kOthers), 0);
                EXPECT_EQ(Count(path), lines);
            }
            EXPECT_EQ(Integrity(path), "");
        }
}

// B, at the login dialog, checks its password just as a compaction or a
// restore takes its last look, its file an older one it is asked to
// upgrade: B is told to wait for the replacement, which is done, and then
// logs in to the file put in place, where its lines stay.
TEST_F(YearReplace, ALoginCheckingItsPasswordAtTheLastLookWaitsAndTheReplacementIsDone)
{
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restore" : "compaction");
        const std::string path = MakeYear(restore ? "r" : "c");
        Database::Open(path)->Execute("DELETE FROM SYSCSTAB WHERE CS=9133");
        const std::string set = restore ? MakeSet(path) : std::string();
        const long long lines = Count(path);
        LetGo();
        Child b(LogInAndStore(path, true, {}, 9000, true));
        std::string reported;
        SetLastLookHook([&](const std::string&) {
            if (!reported.empty())
                return;
            b.Go();
            reported = b.NextReport();
        });
        ReplaceExpectingItDone(restore, path, set);
        SetLastLookHook({});
        EXPECT_TRUE(StartsWith(reported, "waits 另一个程序正在整理或恢复该年度文件（进程 " +
                                             std::to_string(::getpid()) + "，"))
            << reported;
        // On at the question about the older file.
        b.Go();
        EXPECT_EQ(b.Wait(), kStored) << b.NextReport();
        EXPECT_EQ(Count(path, kOthers), 3);
        EXPECT_EQ(Count(path), lines + 3);
        EXPECT_EQ(Integrity(path), "");
    }
}

// B reads the year file on its way to log in (the login dialog's reads)
// when a compaction begins, and goes on reading when the compaction takes
// its last look: the look waits for the read to end, and the compaction is
// done.
TEST_F(YearReplace, TheLastLookWaitsForALoginsReadUnderWay)
{
    const std::string path = MakeYear("read");
    LetGo();
    Child b([&path](Child& child) {
        const std::string refusal = ReadYearFileBeforeHold(path, {}, [&child, &path] {
            auto db = Database::Open(path, vo::db::OpenMode::ReadOnly);
            auto rows = db->StreamSqlite("SELECT NO FROM P0");
            child.Report("reading");
            child.WaitForGo();
            // A read that takes a while.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            while (rows.Next()) {
            }
        });
        return refusal.empty() ? kStored : kRefused;
    });
    b.Go();
    ASSERT_EQ(b.NextReport(), "reading");
    SetLastLookHook([&b](const std::string&) { b.Go(); });
    const CompactResult r = CompactDatabaseFile(path);
    SetLastLookHook({});
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(b.Wait(), kStored);
    EXPECT_EQ(Integrity(path), "");
}

// A run logs in while another program keeps the year file in the engine's
// write-ahead log; that program leaves, having stored nothing more. The
// run's own connection, working in the log meanwhile, is no other program:
// its restore is done at the first try, the file back in the rollback
// journal.
TEST_F(YearReplace, ARestoreOfARunThatLoggedInWhileAnotherKeptTheLogIsDoneAtOnce)
{
    const std::string path = MakeYear("log");
    const std::string set = MakeSet(path);
    LetGo();
    Child other([&path](Child& child) { return vo::test::KeepOpenInWriteAheadLog(path, child); });
    other.Go();
    ASSERT_EQ(other.NextReport(), "open");
    ASSERT_TRUE(app.YearFile().Open(path, "101", false, "ykd"));
    ASSERT_TRUE(vo::db::InWriteAheadLog(path));
    other.Go();
    ASSERT_EQ(other.Wait(), kStored);
    messages.clear();
    EXPECT_EQ(RestoreYearFile(app.YearFile(), set), RestoreOutcome::Restored)
        << ::testing::PrintToString(messages);
    app.YearFile().Close();
    EXPECT_FALSE(vo::db::InWriteAheadLog(path));
    EXPECT_EQ(Integrity(path), "");
}

// B logs in at moments spread over a compaction: whether it came first (the
// compaction is refused naming it) or after (it waits), its lines are all in
// the year file afterwards.
TEST_F(YearReplace, ALoginAtAnyMomentOfACompactionKeepsItsLines)
{
    int waited = 0;
    int first = 0;
    for (const int ms : {0, 1, 2, 4, 8, 16, 32, 64}) {
        SCOPED_TRACE(std::to_string(ms) + " ms");
        const std::string path = MakeYear("at" + std::to_string(ms));
        const long long lines = Count(path);
        LetGo();
        Child b(LogInAndStore(path, true, std::chrono::milliseconds(ms)));
        b.Go();
        const CompactResult r = CompactDatabaseFile(path);
        const std::string reported = b.NextReport();
        EXPECT_EQ(b.Wait(), kStored) << reported;
        EXPECT_EQ(Count(path, kOthers), 3);
        EXPECT_EQ(Count(path), lines + 3);
        EXPECT_EQ(Integrity(path), "");
        if (r.ok) {
            waited += StartsWith(reported, "waits ");
        } else {
            ++first;
            EXPECT_FALSE(r.message.empty());
        }
    }
    RecordProperty("waited", waited);
    RecordProperty("came first", first);
}

// A program that has the year file open without the hold (another version,
// a tool): the compaction and the restore put nothing in place, say so, and
// the lines it stores afterwards are in the year file.
TEST_F(YearReplace, AFileAnotherProgramHasOpenIsNotReplaced)
{
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restore" : "compaction");
        const std::string path = MakeYear(restore ? "r" : "c");
        const std::string set = restore ? MakeSet(path) : std::string();
        const long long lines = Count(path);
        LetGo();
        Child other([&path](Child& child) {
            auto db = Database::Open(path);
            db->Query("SELECT COUNT(*) FROM P0").GetLong(0);
            child.Report("open");
            // Stores once the replacement was tried.
            child.WaitForGo();
            const Value no[] = {Value(9000LL)};
            db->Execute("INSERT INTO P0(NO,KNO,MY,ZY) VALUES(?,'1001',1,'另一处')", vo::db::kFailOnError, no);
            return kStored;
        });
        other.Go();
        ASSERT_EQ(other.NextReport(), "open");
        const std::string bytes = Bytes(path);
        const std::string refused = "正被另一个程序打开（进程 ";
        if (restore) {
            messages.clear();
            ASSERT_TRUE(app.YearFile().Open(path, "101", false, "ykd"));
            EXPECT_EQ(RestoreYearFile(app.YearFile(), set), RestoreOutcome::PutBack);
            ASSERT_FALSE(messages.empty());
            EXPECT_NE(messages.front().find(refused), std::string::npos) << messages.front();
            app.YearFile().Close();
        } else {
            const CompactResult r = CompactDatabaseFile(path);
            EXPECT_FALSE(r.ok);
            EXPECT_NE(r.message.find(refused), std::string::npos) << r.message;
            EXPECT_NE(r.message.find("未予替换"), std::string::npos) << r.message;
        }
        EXPECT_EQ(Bytes(path), bytes);
        EXPECT_EQ(vo::test::FileNames(fs::path(path).parent_path()).size(), restore ? 2u : 1u);
        other.Go();
        EXPECT_EQ(other.Wait(), kStored);
        EXPECT_EQ(Count(path, kOthers), 1);
        EXPECT_EQ(Count(path), lines + 1);
    }
}

// A restore the user never confirmed costs nothing: cut off while it asks
// about a set of another identification code, the year file holds the
// books as they were. Cut off while it puts the books back after a set
// that did not open (at its message, or in the middle of the put-back),
// the copy of the books it made stays, and the next open puts it back.
TEST_F(YearReplace, ARestoreCutOffBeforeItWasDoneLeavesTheBooks)
{
    struct Case {
        const char* what;
        bool otherCode;   // else a set of another year, which does not open as this one
        const char* stop; // the message at which the run ends, or nullptr: at the put-back's placement
    };
    const Case cases[] = {
        {"asked about another identification code", true, "两者不一致"},
        {"telling the restore failed", false, "数据恢复失败"},
        {"putting the books back", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = MakeYear(c.what);
        const std::string set = fs::path(path).parent_path().string() + "/岚衡公司20080101_2008_ykd.bak";
        CYearFile& yf = app.YearFile();
        ASSERT_TRUE(yf.Open(path, "101", false, "ykd"));
        Database& db = *yf.GetDatabase();
        if (!c.otherCode)
            db.Execute("UPDATE SYSTAB SET PY=2009");
        db.Execute("DELETE FROM P0 WHERE NO<100");
        {
            CVoMDBBak bak(db);
            ASSERT_TRUE(bak.SaveToFile(set));
        }
        if (c.otherCode)
            db.Execute("UPDATE SYSTAB SET AN='B02'");
        else
            db.Execute("UPDATE SYSTAB SET PY=2008");
        db.Execute("INSERT INTO P0(NO,KNO,MY,ZY) VALUES(8000,'1001',5,'恢复前')");
        const long long lines = Count(path);
        yf.Close();
        LetGo();

        Child a([&](Child& child) {
            const auto stop = [&child] {
                child.Report("stopped");
                for (;;)
                    ::pause();
            };
            const vo::fw::ScopedMessageHandler shown([&](const QString& text, int) {
                if (c.stop != nullptr && text.contains(QString::fromUtf8(c.stop)))
                    stop();
                return vo::fw::msg::IdYes;
            });
            vo::db::SetPlacementHook([&](const std::string& staged, const std::string& target) {
                if (c.stop == nullptr && target == path && staged.find(".part-") != std::string::npos)
                    stop();
            });
            if (!app.YearFile().Open(path, "101", false, "ykd"))
                return kFailed;
            RestoreYearFile(app.YearFile(), set);
            return kStored;
        });
        a.Go();
        EXPECT_EQ(a.NextReport(), "stopped");
        a.Kill();
        EXPECT_EQ(a.Wait(), -1);

        // The next program to work in the file holds it first, and puts
        // the books back before it opens the file.
        messages.clear();
        ASSERT_EQ(HoldYearFile(path), "");
        CYearFile next;
        ASSERT_TRUE(next.Open(path, "101", true, "ykd")) << ::testing::PrintToString(messages);
        EXPECT_EQ(next.GetIdentCode(), c.otherCode ? "B02" : "A01");
        next.Close();
        ReleaseYearFile();
        EXPECT_EQ(Count(path), lines);
        EXPECT_EQ(Count(path, "ZY='恢复前'"), 1);
        EXPECT_EQ(Integrity(path), "");
        // Nothing is left beside the year file but the set.
        EXPECT_EQ(vo::test::FileNames(fs::path(path).parent_path()),
                  (std::vector<std::string>{"2008.ykd", "岚衡公司20080101_2008_ykd.bak"}));
        if (!c.otherCode) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find("上次的数据恢复没有完成"), std::string::npos) << messages[0];
        }
    }
}

// A copy of the books a cut-off restore left is never removed as a
// leftover, and nobody works in the year file before it is dealt with:
// while another program works in the file a login is told why it cannot
// open it. Books that would undo what was stored since go back only when
// the user says so; otherwise they are kept under a name of their own and
// the file stays as it is.
TEST_F(YearReplace, BooksThatWouldUndoStoredLinesGoBackOnlyWhenTheUserSaysSo)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "put back" : "kept");
        const std::string path = MakeYear(yes ? "yes" : "no");
        const std::string books = path + ".before-restore-0123456789abcdef";
        fs::copy_file(path, path + ".copy");
        Database::Open(path)->Execute("DELETE FROM P0");
        {
            // Another program works in the file while the books lie beside
            // it (an older version, which knows nothing of them).
            LetGo();
            Child other([&path](Child& child) {
                HoldYearFile(path);
                child.Report("holds");
                child.WaitForGo();
                return kStored;
            });
            other.Go();
            ASSERT_EQ(other.NextReport(), "holds");
            fs::rename(path + ".copy", books);
            EXPECT_TRUE(vo::db::RemoveStaleTemporaries(path).empty());
            const std::string refusal = HoldYearFile(path);
            EXPECT_TRUE(StartsWith(refusal, "上次的数据恢复没有完成")) << refusal;
            EXPECT_NE(refusal.find("现在不能打开！"), std::string::npos) << refusal;
            EXPECT_TRUE(fs::exists(books));
            EXPECT_EQ(Count(path), 0);
            other.Go();
            EXPECT_EQ(other.Wait(), kStored);
        }
        std::vector<std::string> told;
        {
            const vo::fw::ScopedMessageHandler answer([&](const QString& text, int flags) {
                told.push_back(text.toStdString());
                if ((flags & 0xF) != vo::fw::msg::YesNo)
                    return vo::fw::msg::IdOk;
                return yes ? vo::fw::msg::IdYes : vo::fw::msg::IdNo;
            });
            EXPECT_EQ(HoldYearFile(path), "");
        }
        ReleaseYearFile();
        ASSERT_EQ(told.size(), 2u);
        EXPECT_NE(told[0].find("此后“" + path + "”又存入了数据"), std::string::npos) << told[0];
        EXPECT_FALSE(fs::exists(books));
        if (yes) {
            EXPECT_NE(told[1].find("已将“" + path + "”复原为恢复前的数据"), std::string::npos) << told[1];
            EXPECT_EQ(Count(path), 200);
        } else {
            EXPECT_NE(told[1].find("恢复前的数据已改名保存为“" + books + ".kept”"), std::string::npos)
                << told[1];
            EXPECT_EQ(Count(path), 0);
            EXPECT_EQ(Count(books + ".kept"), 200);
        }
        EXPECT_EQ(Integrity(path), "");
    }
}

// A program without the hold stores a line while the user is asked whether
// the books go back: the file is judged again, not put back over the line
// on the answer given before it; asked again, the user keeps the file.
TEST_F(YearReplace, ALineStoredWhileTheUserIsAskedIsNeverPutBackOver)
{
    const std::string path = MakeYear("asked");
    const std::string books = path + ".before-restore-0123456789abcdef";
    fs::copy_file(path, books);
    Database::Open(path)->Execute("DELETE FROM P0");
    std::vector<std::string> asked;
    const vo::fw::ScopedMessageHandler answer([&](const QString& text, int flags) {
        if ((flags & 0xF) != vo::fw::msg::YesNo)
            return vo::fw::msg::IdOk;
        asked.push_back(text.toStdString());
        if (asked.size() > 1)
            return vo::fw::msg::IdNo;
        EXPECT_TRUE(vo::test::StoreThroughEngine(path, 9100, 0));
        return vo::fw::msg::IdYes;
    });
    const std::string refusal = HoldYearFile(path);
    EXPECT_NE(refusal.find("又被另一个程序改动过"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("现在不能打开！"), std::string::npos) << refusal;
    EXPECT_EQ(Count(path, "NO=9100"), 1);
    EXPECT_TRUE(fs::exists(books));
    EXPECT_EQ(HoldYearFile(path), "");
    ReleaseYearFile();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Count(path), 1);
    EXPECT_EQ(Count(books + ".kept"), 200);
    EXPECT_EQ(Integrity(path), "");
}

// A restore cut off while two or three programs wait to log in, before or
// after it put the set in place: the program that gets the file first puts
// the books back, alone, while the others wait, and none of them stores
// anything before. Every line each of them stored is in the file beside the
// books afterwards, and the next open finds nothing more to put back.
TEST_F(YearReplace, ARestoreCutOffWhileOthersWaitIsPutBackBeforeAnyOfThemStores)
{
    for (const bool placed : {false, true})
        for (const int waiters : {2, 3}) {
            SCOPED_TRACE(std::string(placed ? "after" : "before") + " the placement, " +
                         std::to_string(waiters) + " waiting");
            const std::string path = MakeYear((placed ? "a" : "b") + std::to_string(waiters));
            const std::string set = MakeSet(path);
            Database::Open(path)->Execute("INSERT INTO P0(NO,KNO,MY,ZY) VALUES(8000,'1001',5,'恢复前')");
            const long long lines = Count(path);
            LetGo();
            Child a([&](Child& child) {
                HoldYearFile(path);
                vo::db::SetPlacementHook([&](const std::string& staged, const std::string& target) {
                    if (target != path || staged.find(".new-") == std::string::npos)
                        return;
                    child.Report("placing " + staged);
                    if (!placed)
                        for (;;)
                            ::pause();
                    child.WaitForGo();
                });
                if (!app.YearFile().Open(path, "101", false, "ykd"))
                    return kFailed;
                RestoreYearFile(app.YearFile(), set);
                return kStored;
            });
            a.Go();
            const std::string placing = a.NextReport();
            ASSERT_TRUE(StartsWith(placing, "placing ")) << placing;
            const std::string staged = placing.substr(std::string("placing ").size());

            std::vector<std::unique_ptr<Child>> others;
            for (int i = 0; i < waiters; ++i) {
                others.push_back(std::make_unique<Child>(
                    LogInAndStore(path, true, std::chrono::milliseconds(0), 9000 + 10 * i)));
                others.back()->Go();
                const std::string reported = others.back()->NextReport();
                EXPECT_TRUE(StartsWith(reported, "waits 另一个程序正在整理或恢复该年度文件")) << reported;
            }

            sqlite3* rebuilt = nullptr;
            if (placed) {
                // The restore opens the file it put in place again; an
                // exclusive lock of the engine on it keeps the restore there,
                // its books not yet given up, until it is cut off.
                ASSERT_EQ(sqlite3_open_v2(staged.c_str(), &rebuilt, SQLITE_OPEN_READWRITE, nullptr),
                          SQLITE_OK);
                ASSERT_EQ(sqlite3_exec(rebuilt, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
                struct stat was;
                ASSERT_EQ(::stat(staged.c_str(), &was), 0);
                a.Go();
                struct stat now {};
                for (int i = 0; i < 5000 && !(::stat(path.c_str(), &now) == 0 && now.st_ino == was.st_ino);
                     ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ASSERT_EQ(now.st_ino, was.st_ino) << "the set is in place";
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            a.Kill();
            EXPECT_EQ(a.Wait(), -1);
            if (rebuilt != nullptr) {
                sqlite3_exec(rebuilt, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close_v2(rebuilt);
            }
            for (auto& other : others)
                EXPECT_EQ(other->Wait(), kStored) << other->NextReport();

            // The next open, alone: nothing left to put back.
            messages.clear();
            ASSERT_EQ(HoldYearFile(path), "");
            CYearFile next;
            ASSERT_TRUE(next.Open(path, "101", true, "ykd")) << ::testing::PrintToString(messages);
            next.Close();
            ReleaseYearFile();
            EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
            EXPECT_EQ(Count(path, "ZY='恢复前'"), 1);
            EXPECT_EQ(Count(path, kOthers), 3 * waiters);
            EXPECT_EQ(Count(path), lines + 3 * waiters);
            EXPECT_EQ(Integrity(path), "");
            for (const std::string& name : vo::test::FileNames(fs::path(path).parent_path()))
                EXPECT_EQ(name.find("before-restore"), std::string::npos) << name;
        }
}

// A program without the hold that stores through the engine while the year
// file is compacted or restored, each line in a commit of its own: three
// lines from the moment the new file is put in place (waiting for the
// engine's locks, or not), or a line every millisecond from the start. Every
// line it committed is in the file afterwards; a replacement that would have
// undone one is refused, saying why. A program that keeps a journal of its
// own, storing its three lines through one connection, loses none either,
// also while the books of a cut-off restore are put back: the engine's
// write-ahead log (left so before the replacement began, and set again
// whenever it opens the file), or a rollback journal in memory or none, in
// which the engine does not look whether the file moved. No log of the old
// file lies beside the sound new one for the next open to read over it.
TEST_F(YearReplace, LinesAnotherProgramCommitsThroughTheEngineAreNeverUndone)
{
    using vo::test::Journal;
    enum What { Compaction, Restore, PutBack };
    struct Case {
        What what;
        bool atPlacement; // else a line every millisecond from the start
        int busyMs;       // how long the other program waits for the engine's locks
        Journal journal = Journal::Rollback;
    };
    const Case cases[] = {
        {Compaction, true, 0},
        {Compaction, true, 2000},
        {Compaction, false, 0},
        {Compaction, false, 2000},
        {Restore, true, 0},
        {Restore, true, 2000},
        {Restore, false, 0},
        {Restore, false, 2000},
        {Compaction, true, 2000, Journal::WriteAheadLog},
        {Compaction, false, 2000, Journal::WriteAheadLog},
        {Restore, true, 2000, Journal::WriteAheadLog},
        {Restore, false, 2000, Journal::WriteAheadLog},
        {PutBack, true, 2000, Journal::WriteAheadLog},
        {Compaction, true, 2000, Journal::Memory},
        {Restore, true, 2000, Journal::Off},
        {PutBack, true, 2000, Journal::Memory},
    };
    const char* const names[] = {"compaction", "restore", "put-back"};
    int replaced = 0;
    for (const Case& c : cases) {
        const std::string what = std::string(names[c.what]) +
                                 (c.atPlacement ? ", at the placement" : ", spread") + ", waits " +
                                 std::to_string(c.busyMs) + " ms" + vo::test::JournalName(c.journal);
        SCOPED_TRACE(what);
        const std::string path = MakeYear(std::to_string(&c - cases));
        const std::string set = c.what == Restore ? MakeSet(path) : std::string();
        if (c.what == PutBack)
            fs::copy_file(path, path + ".before-restore-0123456789abcdef");
        LetGo();
        if (c.journal == Journal::WriteAheadLog) {
            ASSERT_TRUE(vo::test::KeepInWriteAheadLog(path));
        }
        Child writer([&](Child& child) {
            child.Report(vo::test::LinesText(
                vo::test::StoreLinesThroughEngine(path, c.atPlacement, c.busyMs, c.journal)));
            return kStored;
        });
        if (c.atPlacement) {
            vo::db::SetPlacementHook([&](const std::string& staged, const std::string& target) {
                if (target != path || staged.find(".part-") != std::string::npos)
                    return;
                writer.Go();
                // Long enough for the writer to try.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            });
        } else if (c.what == Restore) {
            // What was stored before the restore began is what the user
            // replaces by the set: the writer starts with the copy of the
            // books.
            vo::db::SetPlacementHook([&](const std::string&, const std::string& target) {
                if (target.find("before-restore") != std::string::npos)
                    writer.Go();
            });
        } else {
            writer.Go();
        }
        messages.clear();
        std::string refusal;
        if (c.what == Restore) {
            ASSERT_TRUE(app.YearFile().Open(path, "101", false, "ykd"));
            if (RestoreYearFile(app.YearFile(), set) != RestoreOutcome::Restored)
                refusal = messages.empty() ? "?" : messages.front();
            app.YearFile().Close();
        } else if (c.what == Compaction) {
            const CompactResult r = CompactDatabaseFile(path);
            if (!r.ok)
                refusal = r.message;
        } else {
            // The books go back when the user says so.
            refusal = HoldYearFile(path);
            ReleaseYearFile();
        }
        vo::db::SetPlacementHook({});
        const std::string report = writer.NextReport();
        EXPECT_EQ(writer.Wait(), kStored);
        ASSERT_TRUE(StartsWith(report, "committed")) << report;
        // Looked at before any open, which would read such a log.
        EXPECT_FALSE(fs::exists(path + "-wal")) << refusal;
        EXPECT_EQ(vo::test::IntegrityCheck(path), "ok");
        for (const long long no : vo::test::LinesOfText(report))
            EXPECT_EQ(Count(path, "NO=" + std::to_string(no)), 1) << no << " committed, " << refusal;
        if (refusal.empty()) {
            ++replaced;
        } else {
            const bool said = refusal.find("又被另一个程序改动过，未予替换") != std::string::npos ||
                              refusal.find("预写日志") != std::string::npos ||
                              refusal.find("正在写入文件") != std::string::npos ||
                              refusal.find("正在读取文件") != std::string::npos ||
                              refusal.find("正被另一个程序打开") != std::string::npos;
            EXPECT_TRUE(said) << refusal;
        }
        EXPECT_EQ(Integrity(path), "");
        LetGo();
    }
    RecordProperty("replaced", replaced);
}

// Another program switches the year file to the write-ahead log after the
// copy was taken: the last look returns the file to the rollback journal
// and replaces nothing, saying why. A file left in the log before the copy
// is returned to the rollback journal when it is judged from, and replaced.
TEST_F(YearReplace, AFileSwitchedToTheWriteAheadLogAfterTheCopyIsReturnedButNotReplaced)
{
    const std::string path = MakeYear("switched");
    LetGo();
    {
        FileBeforeReplacing before(path);
        ASSERT_TRUE(vo::test::KeepInWriteAheadLog(path));
        const std::string refusal = before.Refusal();
        EXPECT_NE(refusal.find("复制之后，文件“" + path + "”被另一个程序改用预写日志（WAL）方式"),
                  std::string::npos)
            << refusal;
        EXPECT_FALSE(vo::db::InWriteAheadLog(path));
    }
    ASSERT_TRUE(vo::test::KeepInWriteAheadLog(path));
    FileBeforeReplacing before(path);
    EXPECT_FALSE(vo::db::InWriteAheadLog(path));
    EXPECT_EQ(before.Refusal(), "");
    before.Release();
    EXPECT_EQ(vo::test::IntegrityCheck(path), "ok");
}

// A program with the year file open only to read it is no program at work
// in it: the last look goes ahead; one with it open to write makes it
// refuse, named. Runs that wait at the hold while the file is held alone
// look at the file only so: the last look, taken again and again while two
// or three of them wait, never finds one of them, and each logs in and
// stores its lines once the file is free.
TEST_F(YearReplace, RunsWaitingAtTheHoldAreNoProgramAtWorkToTheLastLook)
{
    const std::string path = MakeYear("looks");
    LetGo();
    for (const bool writes : {false, true}) {
        SCOPED_TRACE(writes ? "open to write" : "open to read");
        Child other([&path, writes](Child& child) {
            const int fd = ::open(path.c_str(), (writes ? O_RDWR : O_RDONLY) | O_CLOEXEC);
            child.Report(fd >= 0 ? "open" : "failed");
            child.WaitForGo();
            return kStored;
        });
        other.Go();
        ASSERT_EQ(other.NextReport(), "open");
        FileBeforeReplacing before(path);
        const std::string refusal = before.Refusal();
        before.Release();
        if (writes)
            EXPECT_NE(refusal.find("正被另一个程序打开（进程 " + std::to_string(other.Pid()) + "，"),
                      std::string::npos)
                << refusal;
        else
            EXPECT_EQ(refusal, "");
        other.Go();
        EXPECT_EQ(other.Wait(), kStored);
    }

    {
        // Looks that end at once, one after the other: a descriptor closed
        // while the last look reads what it is is no program at work.
        SCOPED_TRACE("opened to read and closed again without pause");
        Child other([&path](Child& child) {
            child.Report("looking");
            for (int looks = 0; looks < 2'000'000 && (looks % 64 != 0 || !child.GoGiven()); ++looks) {
                const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
            return kStored;
        });
        other.Go();
        ASSERT_EQ(other.NextReport(), "looking");
        int looks = 0;
        const std::vector<std::string> refusals = LastLooksAgainAndAgain(path, looks);
        other.Go();
        EXPECT_EQ(other.Wait(), kStored);
        EXPECT_TRUE(refusals.empty()) << refusals.size() << " of " << looks << ": " << refusals.front();
    }

    for (const int waiters : {2, 3}) {
        SCOPED_TRACE(std::to_string(waiters) + " waiting");
        const long long lines = Count(path);
        LetGo();
        std::vector<std::unique_ptr<Child>> others;
        for (int i = 0; i < waiters; ++i)
            others.push_back(std::make_unique<Child>(
                LogInAndStore(path, true, std::chrono::milliseconds(30 * i), 9000 + 100 * waiters + 10 * i)));
        auto alone = std::make_unique<YearFileAlone>(path);
        ASSERT_EQ(alone->Holder(), "");
        for (auto& other : others)
            other->Go();
        for (auto& other : others) {
            const std::string reported = other->NextReport();
            EXPECT_TRUE(StartsWith(reported, "waits 另一个程序正在整理或恢复该年度文件")) << reported;
        }
        int looks = 0;
        const std::vector<std::string> refusals = LastLooksAgainAndAgain(path, looks);
        EXPECT_TRUE(refusals.empty()) << refusals.size() << " of " << looks << ": " << refusals.front();
        alone.reset();
        for (auto& other : others)
            EXPECT_EQ(other->Wait(), kStored) << other->NextReport();
        EXPECT_EQ(Count(path), lines + 3 * waiters);
    }
}

// Two or three runs start to log in once a compaction or a restore holds
// the year file alone, at once or spread over the time it works, and wait
// at the hold, looking at the file about every tenth of a second as the
// login does, while the replacement goes on to its last look and its
// placement: none of them makes it refuse, and each stores its lines in the
// file put in place.
TEST_F(YearReplace, RunsWaitingAtTheHoldLetEveryReplacementBeDone)
{
    int waited = 0;
    for (const bool restore : {false, true})
        for (const int waiters : {2, 3})
            for (const int apart : {0, 35}) {
                const std::string what = std::string(restore ? "restore" : "compaction") + ", " +
                                         std::to_string(waiters) + " waiting " + std::to_string(apart) +
                                         " ms apart";
                SCOPED_TRACE(what);
                const std::string path = MakeYear(what);
                {
                    // Lines enough, half of them deleted again, that the
                    // replacement works for a while after it took the file.
                    sqlite3* db = vo::test::OpenThroughEngine(path, 0, vo::test::Journal::Rollback);
                    ASSERT_EQ(sqlite3_exec(
                                  db,
                                  "BEGIN;WITH RECURSIVE n(i) AS (SELECT 100000 UNION ALL SELECT i+1 FROM n "
                                  "WHERE i<160000) INSERT INTO P0(NO,KNO,MY,ZY) SELECT i,'1001',1,'填充' "
                                  "FROM n;DELETE FROM P0 WHERE NO>=100000 AND NO%2=0;COMMIT",
                                  nullptr, nullptr, nullptr),
                              SQLITE_OK);
                    sqlite3_close_v2(db);
                }
                const std::string set = restore ? MakeSet(path) : std::string();
                const long long lines = Count(path);
                LetGo();
                std::vector<std::unique_ptr<Child>> others;
                for (int i = 0; i < waiters; ++i)
                    others.push_back(std::make_unique<Child>(
                        LogInAndStore(path, true, std::chrono::milliseconds(apart * i), 9000 + 10 * i)));
                {
                    const vo::test::WhenHeldAlone start(path, [&others] {
                        for (auto& other : others)
                            other->Go();
                    });
                    ReplaceExpectingItDone(restore, path, set);
                }
                for (auto& other : others) {
                    const std::string reported = other->NextReport();
                    waited += StartsWith(reported, "waits ");
                    EXPECT_EQ(other->Wait(), kStored) << reported;
                }
                EXPECT_EQ(Count(path, kOthers), 3 * waiters);
                EXPECT_EQ(Count(path), lines + 3 * waiters);
                EXPECT_EQ(Integrity(path), "");
                LetGo();
            }
    RecordProperty("waited", waited);
}

// A program that replaces the year file again and again, holding it alone
// throughout (its hold following each new file): every text a login is
// shown while it waits names that program, never nobody.
TEST_F(YearReplace, TheWaitNamesTheProgramReplacingTheFile)
{
    const std::string path = MakeYear("names");
    LetGo();
    Child replacer([&path](Child& child) {
        YearFileAlone alone(path);
        child.Report(alone.Holder().empty() ? "alone" : "refused");
        // Once the login waits for the first file; a login that comes in
        // between a later placement and the hold following it works in the
        // new file, as it may.
        child.WaitForGo();
        for (int i = 0; i < 25; ++i) {
            const std::string staged = vo::db::TemporarySibling(path, vo::db::tmptag::kCompact);
            fs::copy_file(path, staged);
            fs::rename(staged, path);
            alone.Follow();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return kStored;
    });
    replacer.Go();
    ASSERT_EQ(replacer.NextReport(), "alone");
    std::vector<std::string> shown;
    EXPECT_EQ(HoldYearFile(path,
                           [&](const std::string& text) {
                               if (shown.empty())
                                   replacer.Go();
                               shown.push_back(text);
                               return true;
                           }),
              "");
    ReleaseYearFile();
    EXPECT_EQ(replacer.Wait(), kStored);
    ASSERT_FALSE(shown.empty());
    const std::string named =
        "另一个程序正在整理或恢复该年度文件（进程 " + std::to_string(replacer.Pid()) + "，";
    for (const std::string& text : shown)
        EXPECT_TRUE(StartsWith(text, named)) << text << " (replacer " << replacer.Pid() << ")";
}
