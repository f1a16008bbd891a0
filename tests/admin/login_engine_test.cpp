/*
 * Plays logins, new year files, the account-set search and the hold on a year file against real
 * files under a temporary home. A scripted host stands in for the login dialog: CLogin asks it for
 * file and operator, opens the choice itself, has a first password set where there is none and
 * reports the previous operator through AfterLogin. Messages are collected and compared. The hold
 * on a year file belongs to the process, not to an object, so the tests about it release it
 * themselves, and a helper process or a second lock object plays the other program.
 */
#include "admin/calendar.h"
#include "admin/logdatabase.h"
#include "admin/login.h"
#include "admin/newyearfile.h"
#include "admin/operators.h"
#include "admin/rootapp.h"
#include "admin/setsearch.h"
#include "admin/yearfile.h"
#include "foundation/registrykey.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "tests/admin/logfixture.h"
#include "tests/admin/login_fixture.h"
#include "tests/common/bytelock.h"
#include "tests/common/holderprocess.h"
#include "tests/common/testutil.h"
#include "tests/foundation/help_env.h"

#include <QCoreApplication>
#include <QLockFile>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using vo::db::Database;

namespace {

using vo::test::SchemaApp;

// Picks file and operator as a user would in the login dialog, with the
// same checks; records what it was offered and the messages shown.
class ScriptedLogin : public ILoginHost {
public:
    // Returning false refuses the login. The choice as passed in is kept first, so a cancelled
    // dialog still records what it was offered.
    bool ChooseLogin(LoginChoice& choice, const LoginIdentity& previous) override
    {
        offered = choice;
        if (cancel)
            return false;
        choice.path = path;
        choice.opNo = opNo;
        // A trial open of the dialog's own, to check the password against; the login opens the
        // file itself afterwards.
        CYearFile chosen;
        // With refuseUnopenable false, a file that cannot be opened is accepted all the same, so
        // that the failure reaches the login's own open.
        if (!chosen.Open(path, opNo, false, "ykd"))
            return !refuseUnopenable;
        const bool ok = IsPasswordAccepted(chosen, previous, typed);
        if (!ok)
            vo::fw::ShowMessage(kWrongPasswordText, vo::fw::msg::Ok | vo::fw::msg::IconWarning);
        return ok;
    }
    void AfterLogin(const std::string& previousLabel) override { labels.push_back(previousLabel); }
    bool SetFirstPassword(CYearFile& yearFile) override
    {
        // Recorded before the operator may give up, so the list counts the refusals too.
        asked.push_back(yearFile.GetOperatorNo());
        if (firstPassword.empty())
            return false;
        // The new password goes into the database and its stored form into the open year file,
        // which would otherwise go on holding the empty one.
        yearFile.SetOperatorPassword(
            SetOperatorPassword(*yearFile.GetDatabase(), yearFile.GetOperatorNo(), firstPassword));
        return true;
    }

    std::string path, opNo, typed;
    std::string firstPassword = "first1";
    std::vector<std::string> asked;
    bool cancel = false;
    bool refuseUnopenable = true;
    LoginChoice offered;
    std::vector<std::string> labels;
};

// TestHome supplies the temporary folder and KeptMessages the list of messages; as bases they are
// set up before the app member and outlive it.
class LoginTest : public ::testing::Test, protected vo::test::TestHome, protected vo::test::KeptMessages {
protected:
    // Hashing runs at its cheapest limits during a test. The limits are global, so TearDown must
    // set them back to the interactive ones.
    void SetUp() override { SetPasswordHashLimits(PasswordHashLimits::Minimum); }
    void TearDown() override { SetPasswordHashLimits(PasswordHashLimits::Interactive); }

    // The account-set folder under the test's home, with the years made.
    std::string MakeSet(const std::string& name, std::initializer_list<const char*> years)
    {
        // The folder comes back with a slash at its end, so a file name can be appended directly.
        return vo::test::MakeSetFolder(app, dir.path(), name, years);
    }

    SchemaApp app;
};

} // namespace

TEST_F(LoginTest, AnAccountSetIsCreatedLoggedIntoCarriedToANewYearAndFound)
{
    const std::string set = MakeSet("岚衡数据/公司甲", {"2005"});
    const std::string first = set + "2005.ykd";
    app.m_sEdition = "标准版";
    {
        // A file this program made opens without the upgrade question.
        auto made = Database::Open(first);
        EXPECT_TRUE(AcceptDataVersion(ReadDataVersion(*made)));
        EXPECT_TRUE(messages.empty());
    }

    // 101 has no password; 102 must type his.
    ScriptedLogin ui;
    ui.path = first;
    ui.opNo = "101";
    CLogin login(app, ui);
    ASSERT_TRUE(login.OpenDataFile(""));
    EXPECT_EQ(app.YearFile().GetOperatorNo(), "101");
    // Nobody was logged in before, which the label shows as an empty pair of brackets.
    EXPECT_EQ(ui.labels, std::vector<std::string>{"()"});
    // The first start without settings offers no file and the data root.
    EXPECT_EQ(ui.offered.path, "");
    EXPECT_EQ(ui.offered.rootDir, (dir.path() / "岚衡数据").string() + "/");

    ui.opNo = "102";
    // This text is wrong for 102. OpenDataFile still returns true, since true means that a login
    // is in force, not that this one succeeded.
    ui.typed = "abd";
    EXPECT_TRUE(login.OpenDataFile("")); // refused, so 101 stays
    EXPECT_EQ(app.YearFile().GetOperatorNo(), "101");
    EXPECT_NE(std::find(messages.begin(), messages.end(), "操作员口令不正确！"), messages.end());
    ui.typed = "abc";
    ASSERT_TRUE(login.OpenDataFile(""));
    EXPECT_EQ(app.YearFile().GetOperatorNo(), "102");
    EXPECT_NE(app.YearFile().GetRights().find("0116"), std::string::npos);
    EXPECT_EQ(ui.labels.back(), "张三(101)");

    // The login is remembered and the file stamped with the version.
    std::string path, opNo, root;
    int mode = -1, style = -1;
    ASSERT_TRUE(ReadLoginSettings(path, opNo, "Vorn", "标准版", root, mode, style));
    EXPECT_EQ(path, first);
    EXPECT_EQ(opNo, "102");
    const DataVersion v = ReadDataVersion(*app.YearFile().GetDatabase());
    EXPECT_EQ(v.origin, 0);
    EXPECT_EQ(v.version, 5);
    EXPECT_EQ(v.stamp, "（岚衡财务软件标准版版）");

    // The next year takes operators, rights and variables, starts at month
    // 0 and has its calendar a year later.
    std::string error;
    ASSERT_TRUE(CNewYearFile(app).Create(set, "2006", ListYearTitles(set, "ykd"), error)) << error;
    auto next = Database::Open(set + "2006.ykd");
    EXPECT_EQ(next->Query("SELECT MM FROM SYSTAB").GetLong(0), 0);
    EXPECT_EQ(next->Query("SELECT PY FROM SYSTAB").GetLong(0), 2006);
    EXPECT_EQ(next->Query("SELECT COUNT(*) FROM OPR").GetLong(0), 2);
    EXPECT_EQ(next->Query("SELECT COUNT(*) FROM PWR").GetLong(0), 1);
    EXPECT_EQ(next->Query("SELECT COUNT(*) FROM VOVAR").GetLong(0), 1);
    // Rows with CS 9000 or 6 must not be in the new year, while the date read next is there and
    // now begins with 2006.
    EXPECT_EQ(next->Query("SELECT COUNT(*) FROM SYSCSTAB WHERE CS=9000 OR CS=6").GetLong(0), 0);
    EXPECT_EQ(next->Query("SELECT CSVAL FROM SYSCSTAB WHERE CS=4 AND CSN=13").GetText(0).substr(0, 4),
              "2006");
    // The new file is closed before the search walks over its folder.
    next.reset();

    // The search finds the set under the home folder once, and its years.
    fs::create_directories(dir.path() / "其他");
    // The link leads back to the home folder, so a search that followed it blindly would walk in a
    // circle.
    fs::create_directory_symlink(dir.path(), dir.path() / "其他" / "回到上层");
    std::vector<std::string> visited;
    CAccountSetSearch search("ykd");
    const auto found = search.Search(dir.path().string() + "/", [&](const std::string& f) {
        visited.push_back(f);
        return true;
    });
    // The search reports folders without the closing slash that MakeSet adds.
    std::string setNoSlash = set;
    setNoSlash.pop_back();
    EXPECT_EQ(found, std::vector<std::string>{setNoSlash});
    EXPECT_EQ(ListYearTitles(setNoSlash, "ykd"), (std::vector<std::string>{"2005", "2006"}));
    // The link back up the tree is not followed a second time.
    EXPECT_EQ(std::count(visited.begin(), visited.end(), dir.path().string()), 1);
}

TEST_F(LoginTest, OnlyTheSameOperatorOfTheSameFileMaySkipThePassword)
{
    const std::string a = MakeSet("甲", {"2005"}) + "2005.ykd";
    const std::string b = MakeSet("乙", {"2005"}) + "2005.ykd";
    CYearFile prev;
    ASSERT_TRUE(prev.Open(a, "102", false, "ykd"));
    // The identity is copied out before Close, as it has to outlast the year file.
    const LoginIdentity before = LoginIdentity::Of(prev);
    prev.Close();

    // The previous login is 102 of set 甲. An empty text passes for him by either spelling of that
    // path, and for 101, who has no password; in set 乙 the same number must type abc.
    struct Case {
        std::string path, op, typed;
        bool accepted;
    } cases[] = {
        {a, "102", "", true},     {fs::path(a).parent_path().string() + "/../甲/2005.ykd", "102", "", true},
        {b, "102", "", false}, // same number and name, another file
        {a, "101", "", true},  // 101 has no password at all
        {a, "102", "abd", false}, {b, "102", "abc", true},
    };
    for (const Case& c : cases) {
        CYearFile chosen;
        ASSERT_TRUE(chosen.Open(c.path, c.op, false, "ykd"));
        EXPECT_EQ(IsPasswordAccepted(chosen, before, c.typed), c.accepted)
            << c.path << " " << c.op << " " << c.typed;
    }
    // The same operator whose stored password changed since must type it.
    LoginIdentity changed = before;
    // The stored text is what is compared: even a hash of the same password abc counts as a
    // change, so an empty text no longer passes.
    changed.password = HashOperatorPassword("abc");
    CYearFile chosen;
    ASSERT_TRUE(chosen.Open(a, "102", false, "ykd"));
    EXPECT_FALSE(IsPasswordAccepted(chosen, changed, ""));
}

TEST_F(LoginTest, AFailedOrCancelledReloginKeepsThePreviousFileAndOperator)
{
    const std::string set = MakeSet("甲", {"2005"});
    ScriptedLogin ui;
    ui.path = set + "2005.ykd";
    ui.opNo = "102";
    ui.typed = "abc";
    CLogin login(app, ui);
    ASSERT_TRUE(login.OpenDataFile(""));

    // The chosen file is gone by the time of the final open.
    ui.path = set + "2009.ykd";
    // The scripted dialog now lets the missing file through, so the login's own open fails and the
    // 2005 file has to be in force again.
    ui.refuseUnopenable = false;
    EXPECT_TRUE(login.OpenDataFile(""));
    EXPECT_TRUE(SameFile(app.YearFile().GetFilePath(), set + "2005.ykd"));
    EXPECT_EQ(app.YearFile().GetOperatorNo(), "102");
    EXPECT_NE(app.YearFile().GetDatabase(), nullptr);
    // The dialog was offered the operator of the login in force.
    EXPECT_EQ(ui.offered.opNo, "102");

    ui.cancel = true;
    EXPECT_TRUE(login.OpenDataFile(""));
    EXPECT_EQ(app.YearFile().GetOperatorNo(), "102");
    // Cancelling must leave the database open as well, not just the operator's number in place.
    EXPECT_NE(app.YearFile().GetDatabase(), nullptr);

    // At start-up, giving up ends the login.
    SchemaApp fresh;
    // The cancelling host is the same, but this app has no earlier login to fall back on, so the
    // result is false.
    CLogin first(fresh, ui);
    EXPECT_FALSE(first.OpenDataFile(""));
}

TEST_F(LoginTest, AnOperatorWithoutAPasswordSetsOneBeforeWorkStarts)
{
    // A new account set: 101 has no password, 102 has "abc".
    const std::string set = MakeSet("甲", {"2005"});
    ScriptedLogin ui;
    ui.path = set + "2005.ykd";
    ui.opNo = "101";
    ui.firstPassword.clear(); // he gives up: no work starts
    CLogin login(app, ui);
    // Without a password set the login is undone: AfterLogin is not called and no file stays open.
    EXPECT_FALSE(login.OpenDataFile(""));
    EXPECT_EQ(ui.asked, std::vector<std::string>{"101"});
    EXPECT_TRUE(ui.labels.empty());
    EXPECT_FALSE(app.YearFile().IsOpen());

    ui.firstPassword = "pw101";
    ASSERT_TRUE(login.OpenDataFile(""));
    // The first refusal stored nothing, so 101 is asked a second time.
    EXPECT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.labels.size(), 1u);
    // The open year file must hold the hash as well, not just the database row looked up below.
    EXPECT_TRUE(IsPasswordHash(app.YearFile().GetOperatorPassword()));
    COperatorRec stored;
    ASSERT_TRUE(LookupOperator("101", stored, *app.YearFile().GetDatabase()));
    EXPECT_TRUE(VerifyOperatorPassword(stored.PSD, "pw101"));

    // An operator with a password is not asked; one without is, at a
    // re-login too, and giving up keeps the previous login.
    ui.opNo = "102";
    ui.typed = "abc";
    ASSERT_TRUE(login.OpenDataFile(""));
    EXPECT_EQ(ui.asked.size(), 2u);
    // Operator 101 of this second set still has no password, so the re-login reaches the question
    // and is given up there.
    const std::string other = MakeSet("乙", {"2005"}) + "2005.ykd";
    ui.path = other;
    ui.opNo = "101";
    ui.typed.clear();
    ui.firstPassword.clear();
    EXPECT_TRUE(login.OpenDataFile(""));
    EXPECT_EQ(ui.asked.back(), "101");
    EXPECT_EQ(app.YearFile().GetOperatorNo(), "102");
    EXPECT_TRUE(SameFile(app.YearFile().GetFilePath(), set + "2005.ykd"));
}

TEST_F(LoginTest, AnOlderFileIsWidenedForHashesOnlyOnceLoggedInto)
{
    const std::string set = MakeSet("甲", {"2005"});
    const std::string file = set + "2005.ykd";
    {
        // An older file: the password column as narrow as the original's.
        auto db = Database::Open(file);
        // The rebuilt table has PSD ten wide, too narrow for a hash, and its row holds the
        // password as plain text.
        db->Execute("DROP TABLE OPR");
        db->Execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(10))");
        db->Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','张三','pw')");
    }
    // Opens the file afresh at each call and reads the size of the third column, PSD.
    auto width = [&] { return Database::Open(file)->Fields("OPR")[2].size; };
    ScriptedLogin ui;
    ui.path = file;
    ui.opNo = "101";
    ui.typed = "wrong";
    CLogin login(app, ui);
    EXPECT_FALSE(login.OpenDataFile(""));
    // A refused login must leave the file as it was, still ten wide.
    EXPECT_EQ(width(), 10);
    ui.typed = "pw";
    ASSERT_TRUE(login.OpenDataFile(""));
    // Closed, so that the width is read from the file as the login left it.
    app.YearFile().Close();
    EXPECT_EQ(width(), kPasswordColumnWidth);
}

TEST_F(LoginTest, LoginSettingsStopAtTheFirstMissingValue)
{
    ASSERT_TRUE(WriteLoginSettings("/a/2005.ykd", "102", "Vorn", "标准版", "/a/", 1, 3));
    std::string path, op, root;
    int mode = 0, style = 0;
    ASSERT_TRUE(ReadLoginSettings(path, op, "Vorn", "标准版", root, mode, style));
    EXPECT_EQ(std::tie(path, op, root, mode, style), std::make_tuple("/a/2005.ykd", "102", "/a/", 1, 3));
    // The mode is kept as text, under a key that ends in the edition's name.
    EXPECT_EQ(ReadRegistryString("Software\\VoFiles\\Vorn\\标准版", "IsFileDialogOpenMode"), "1");

    CRegistryKey key;
    ASSERT_EQ(key.Open(RegistryRoot::CurrentUser, "Software\\VoFiles\\Vorn\\标准版"), kRegistryOk);
    // Path and operator are read before RootDir, mode and style after it. With RootDir gone the
    // reading stops there: the first two are filled and the other three keep what the caller had
    // put in.
    key.DeleteValue("RootDir");
    std::string p2, o2, r2 = "kept";
    int m2 = 9, s2 = 9;
    EXPECT_FALSE(ReadLoginSettings(p2, o2, "Vorn", "标准版", r2, m2, s2));
    EXPECT_EQ(std::tie(p2, o2, r2, m2, s2), std::make_tuple("/a/2005.ykd", "102", "kept", 9, 9));
}

TEST_F(LoginTest, AFileWithoutVersionAsksToUpgradeAndAHigherVersionIsRefused)
{
    const std::string set = MakeSet("甲", {"2005"});
    auto db = Database::Open(set + "2005.ykd");
    // The version is kept in the rows with CS 9133. Without them the file counts as older: the
    // question names no software, and the file is accepted once the upgrade is agreed to.
    db->Execute("DELETE FROM SYSCSTAB WHERE CS=9133");
    EXPECT_TRUE(AcceptDataVersion(ReadDataVersion(*db)));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "这是低版本软件“”创建的数据文件，要升级数据吗？");
    // Version 6 is one above the 5 this program stamps; the second row carries the software text
    // that the refusal quotes.
    db->Execute("INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(9133,1,'0','6')");
    db->Execute("INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(9133,2,'','（新版）')");
    EXPECT_FALSE(AcceptDataVersion(ReadDataVersion(*db)));
    EXPECT_EQ(messages.back(), "这是高版本软件“（新版）”创建的数据文件,不能打开！");
    // Stamping replaces the higher version, so the same file is accepted again.
    StampDataVersion(*db, "岚衡财务软件", "标准版");
    EXPECT_TRUE(AcceptDataVersion(ReadDataVersion(*db)));
}

// What a login dialog reads before the hold fails in the database: the
// call says so, shown or not, and leaves the file closed and free to read.
TEST_F(LoginTest, AReadBeforeTheLoginThatFailsInTheDatabaseIsToldNotThrown)
{
    const std::string path = MakeSet("甲", {"2005"}) + "2005.ykd";
    // Stands in for the reading step that runs on the opened database, and throws as a failing
    // disk would make it.
    const auto failing = [](Database&) { throw vo::db::DbError("disk I/O error", "SELECT NA FROM OPR"); };
    for (const bool show : {false, true}) {
        messages.clear();
        CYearFile probe;
        EXPECT_FALSE(ReadYearFileBeforeLogin(probe, path, "101", show, "ykd", {}, failing));
        // The file must be closed again whether or not the message is shown.
        EXPECT_FALSE(probe.IsOpen());
        // The message has the failed statement first and the engine's text on the next line.
        EXPECT_EQ(messages, show ? std::vector<std::string>{"错误1：SELECT NA FROM OPR\ndisk I/O error"}
                                 : std::vector<std::string>{});
    }
    CYearFile probe;
    // Without that step the same call succeeds, so the failures above come from the step and not
    // from the file.
    EXPECT_TRUE(ReadYearFileBeforeLogin(probe, path, "101", true, "ykd", {}));
    EXPECT_EQ(probe.GetYear(), 2005);
}

TEST_F(LoginTest, NewYearFilesCopyFromTheNearestYearAndFolderTextsAreChecked)
{
    const std::vector<std::string> years{"2003", "2005"};
    // The nearest earlier year is taken even where a later one is as near: 2004 lies between 2003
    // and 2005 and takes 2003. With no earlier year the nearest later one serves, as for 2002, and
    // an empty list gives an empty text.
    EXPECT_EQ(CNewYearFile::SourceYear("2004", years), "2003");
    EXPECT_EQ(CNewYearFile::SourceYear("2002", years), "2003");
    EXPECT_EQ(CNewYearFile::SourceYear("2006", years), "2005");
    EXPECT_EQ(CNewYearFile::SourceYear("2006", {}), "");
    // Refused are a year too early, a text of three digits and a year that exists already.
    EXPECT_FALSE(CNewYearFile::CanCreate("1989", years));
    EXPECT_FALSE(CNewYearFile::CanCreate("200", years));
    EXPECT_FALSE(CNewYearFile::CanCreate("2005", years));
    EXPECT_TRUE(CNewYearFile::CanCreate("2004", years));

    const std::string home = dir.path().string();
    // The folder itself need not exist, but the one above it must: data under the home passes,
    // data under a missing folder does not. Backslashes turn into slashes and a closing slash is
    // added; a doubled slash, a colon and a relative path are refused.
    struct Case {
        std::string typed, normalised;
    } cases[] = {
        {home + "\\data", home + "/data/"},
        {home + "/data/", home + "/data/"},
        {home + "//data", ""},
        {home + "/da:ta", ""},
        {"/没有这一层/data", ""},
        {"data", ""},
    };
    for (const Case& c : cases) {
        std::string f = c.typed;
        // A refusal is turned into an empty text, so one column of the table covers both outcomes.
        EXPECT_EQ(CNewYearFile::NormaliseFolder(f) ? f : std::string(), c.normalised) << c.typed;
    }
}

TEST_F(LoginTest, ANewYearFileThatFailsHalfWayIsRemovedAndSaysWhatWasNotCopied)
{
    const std::string set = MakeSet("甲", {"2005"});
    // The source without a header row cannot give its information.
    {
        auto db = Database::Open(set + "2005.ykd");
        db->Execute("DELETE FROM SYSTAB");
    }
    std::string error;
    EXPECT_FALSE(CNewYearFile(app).Create(set, "2006", {"2005"}, error));
    EXPECT_EQ(error, "从年度文件“" + set + "2005.ykd”拷贝信息失败！");
    // The half-made file must be gone, or 2006 would count as an existing year and a second try
    // would be refused.
    EXPECT_FALSE(fs::exists(set + "2006.ykd"));

    const std::string other = MakeSet("乙", {"2005"});
    app.withVariables = false; // the new file lacks a carried table
    EXPECT_FALSE(CNewYearFile(app).Create(other, "2006", {"2005"}, error));
    // The source has VOVAR and the new file has not, so a second line of the message names that
    // table.
    EXPECT_EQ(error, "从年度文件“" + other + "2005.ykd”拷贝信息失败！\n未能拷贝的表：VOVAR");
    EXPECT_FALSE(fs::exists(other + "2006.ykd"));
    app.withVariables = true;
    // The same year can be made once the table is back, which shows that the failed try left
    // nothing in the way.
    EXPECT_TRUE(CNewYearFile(app).Create(other, "2006", {"2005"}, error)) << error;
}

TEST_F(LoginTest, TheOpenYearFileOrOneHeldElsewhereIsNotDeleted)
{
    const std::string set = MakeSet("甲", {"2005", "2006", "2007"});
    ASSERT_TRUE(app.YearFile().Open(set + "2005.ykd", "101", false, "ykd"));
    CNewYearFile files(app);
    // The open file must be recognised although the path is spelled differently, up to the parent
    // folder and down again.
    EXPECT_EQ(files.Delete(set + "../甲/2005.ykd"), CNewYearFile::DeleteResult::OpenYearFile);
    {
        // A second connection in this process plays the other user; it closes with the block, and
        // the deletion then goes through.
        auto held = Database::Open(set + "2006.ykd");
        EXPECT_EQ(files.Delete(set + "2006.ykd"), CNewYearFile::DeleteResult::InUse);
    }
    EXPECT_EQ(files.Delete(set + "2006.ykd"), CNewYearFile::DeleteResult::Deleted);
    EXPECT_TRUE(fs::exists(set + "2005.ykd"));
    EXPECT_FALSE(fs::exists(set + "2006.ykd"));
    EXPECT_EQ(ListYearTitles(set, "ykd"), (std::vector<std::string>{"2005", "2007"}));
}

TEST_F(LoginTest, TheSearchSkipsFilesThatAreNoYearFiles)
{
    const std::string set = MakeSet("甲", {"2005"});
    const fs::path odd = dir.path() / "乙";
    fs::create_directories(odd);
    // Neither copy is to be found: 05.ykd has no four-digit year for a name, and 2005.ykd loses
    // its owner's write permission below.
    fs::copy_file(set + "2005.ykd", odd / "05.ykd");
    fs::copy_file(set + "2005.ykd", odd / "2005.ykd");
    fs::permissions(odd / "2005.ykd", fs::perms::owner_write, fs::perm_options::remove);
    CAccountSetSearch search("ykd");
    std::string setNoSlash = set;
    setNoSlash.pop_back();
    EXPECT_EQ(search.Search(dir.path().string()), std::vector<std::string>{setNoSlash});
}

TEST_F(LoginTest, AYearFileAnotherProgramHoldsIsToldAtLoginAndMayBeWorkedIn)
{
    const std::string file = MakeSet("岚衡数据/公司甲", {"2005"}) + "2005.ykd";
    ScriptedLogin ui;
    ui.path = file;
    ui.opNo = "101";
    {
        // Another program works in the file.
        QLockFile other(QString::fromStdString(file) + ".lck");
        ASSERT_TRUE(other.tryLock(0));
        CLogin login(app, ui);
        ASSERT_TRUE(login.OpenDataFile(""));
        // The other lock object lives in this same process, so the message names the test's own
        // process id.
        const std::string told =
            "该年度文件正被另一个程序使用（进程 " + std::to_string(QCoreApplication::applicationPid());
        ASSERT_FALSE(messages.empty());
        // A match at position 0 means that the message begins with the text; what follows the
        // process id is left open.
        EXPECT_EQ(messages.back().rfind(told, 0), 0u) << messages.back();
        EXPECT_EQ(app.YearFile().GetOperatorNo(), "101");
    }
    // Once the other is gone, this program holds the file: nobody else is named to itself.
    messages.clear();
    CLogin again(app, ui);
    ASSERT_TRUE(again.OpenDataFile(""));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(YearFileHolder(file).empty());
    // A separate lock object sees the hold from outside: refused while it lasts, granted after the
    // release.
    QLockFile probe(QString::fromStdString(file) + ".lck");
    EXPECT_FALSE(probe.tryLock(0));
    ReleaseYearFile();
    EXPECT_TRUE(probe.tryLock(0));
}

namespace {

using vo::test::ByteLocked;

// A hold is a lock on this byte besides the lock file. The byte belongs to the file itself, so its
// lock is met through a link too, whereas the lock file goes by the name used.
constexpr off_t kHeldByte = vo::test::kYearFileHoldByte;

// A year file and its other names: a symbolic link, a hard link (each in a
// folder of its own, named as a year file is), a name relative to the
// current folder, "./" and one through a linked folder.
struct YearFileNames {
    YearFileNames(const std::string& folder, const fs::path& top) : file(folder + "2005.ykd")
    {
        fs::create_directories(top / "符号链接");
        fs::create_symlink(file, top / "符号链接" / "2005.ykd");
        fs::create_directories(top / "硬链接");
        // A hard link needs both names on one file system, which holds as both lie under the
        // test's home.
        fs::create_hard_link(file, top / "硬链接" / "2005.ykd");
        fs::create_directory_symlink(folder, top / "链接");
        // The relative names in the list resolve against this folder. The previous one is already
        // stored, as member initialisers run before the constructor's body.
        fs::current_path(folder);
        // The tests pick names by position, 1 for the symbolic link and 2 for the hard link, so
        // the order of the list must stay.
        names = {{"itself", file},
                 {"symbolic link", (top / "符号链接" / "2005.ykd").string()},
                 {"hard link", (top / "硬链接" / "2005.ykd").string()},
                 {"relative", "2005.ykd"},
                 {"./", "./2005.ykd"},
                 {"relative hard link", (fs::relative(top, folder) / "硬链接" / "2005.ykd").string()},
                 {"linked folder", (top / "链接" / "2005.ykd").string()}};
    }
    // The object is local to a test, so the current folder is put back before the fixture's home
    // goes.
    ~YearFileNames() { fs::current_path(before); }

    fs::path before = fs::current_path();
    std::string file;
    std::vector<std::pair<std::string, std::string>> names; // what, name
};

} // namespace

TEST_F(LoginTest, EveryNameOfAYearFileAnotherProgramHoldsIsToldWhoHoldsIt)
{
    const YearFileNames f(MakeSet("岚衡数据/公司甲", {"2005"}), dir.path());
    // The helper takes the file by its own name, by the symbolic link and by the hard link in
    // turn; whichever it used, the answer must be the same by the other names.
    for (const std::string& heldBy : {f.file, f.names[1].second, f.names[2].second}) {
        SCOPED_TRACE("held by " + heldBy);
        const vo::test::HolderProcess other(heldBy);
        // Checked first, as the questions below mean nothing unless the helper really has the
        // file.
        ASSERT_TRUE(other.Holding());
        for (const auto& [what, name] : f.names)
            EXPECT_EQ(YearFileHolder(name), other.Named()) << what;
        // Nor does this program take it by another name.
        HoldYearFile(f.names[2].second);
        // This program has just asked for the hold too, yet the other process must stay the one
        // named.
        EXPECT_EQ(YearFileHolder(f.file), other.Named());
        EXPECT_EQ(YearFileHolder(f.names[2].second), other.Named());
        ReleaseYearFile();
    }
    // The last helper ended with its round, so nobody is named any more.
    for (const auto& [what, name] : f.names)
        EXPECT_EQ(YearFileHolder(name), "") << what;

    // The login is told through any name, and may go on.
    const vo::test::HolderProcess other(f.file);
    ASSERT_TRUE(other.Holding());
    for (const std::string& name : {f.names[1].second, f.names[2].second}) {
        messages.clear();
        ScriptedLogin ui;
        ui.path = name;
        ui.opNo = "101";
        CLogin login(app, ui);
        ASSERT_TRUE(login.OpenDataFile("")) << ::testing::PrintToString(messages);
        const std::string told = "该年度文件正被另一个程序使用（" + other.Named() + "）。";
        // Other messages may stand beside it, so one that begins with the text is enough.
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
            return m.rfind(told, 0) == 0;
        })) << name;
        EXPECT_EQ(app.YearFile().GetOperatorNo(), "101");
        EXPECT_EQ(YearFileHolder(f.file), other.Named()) << "the other keeps it";
    }
    app.YearFile().Close();
}

TEST_F(LoginTest, ThisProgramsOwnHoldIsNotToldByAnyNameAndIsGivenBackWhole)
{
    const YearFileNames f(MakeSet("岚衡数据/公司甲", {"2005"}), dir.path());
    const std::string hard = f.names[2].second;
    // Drops a hold that an earlier test may have left, since the hold outlives a fixture.
    ReleaseYearFile();
    HoldYearFile(f.file);
    // Held by its own name, the file shows as locked under its hard link as well.
    EXPECT_TRUE(ByteLocked(hard, kHeldByte));
    for (const auto& [what, name] : f.names)
        EXPECT_EQ(YearFileHolder(name), "") << what;
    // A re-login through another name: the file stays held, its lock file
    // follows the name.
    HoldYearFile(hard);
    EXPECT_TRUE(ByteLocked(f.file, kHeldByte));
    for (const auto& [what, name] : f.names)
        EXPECT_EQ(YearFileHolder(name), "") << what;
    // The lock file must stand beside the name last used: the one at the hard link is taken, and
    // the one at the first name is gone.
    QLockFile hardLock(QString::fromStdString(fs::canonical(hard).string()) + ".lck");
    EXPECT_FALSE(hardLock.tryLock(0));
    EXPECT_FALSE(fs::exists(f.file + ".lck"));
    // The release has to free both parts, the byte and the lock file, before the helper process
    // below can take the file.
    ReleaseYearFile();
    EXPECT_FALSE(ByteLocked(f.file, kHeldByte));
    EXPECT_FALSE(fs::exists(fs::canonical(hard).string() + ".lck"));
    const vo::test::HolderProcess other(f.file);
    ASSERT_TRUE(other.Holding()) << "once given back, another program takes it";
    EXPECT_EQ(YearFileHolder(hard), other.Named());
}

// Every program working in the file holds it, whichever came first: one
// that was told of another and went on by another name holds it once the
// first is gone, and the next login is told of it by any name.
TEST_F(LoginTest, AProgramThatWasToldAndWentOnHoldsTheFileOnceTheFirstIsGone)
{
    const YearFileNames f(MakeSet("岚衡数据/公司甲", {"2005"}), dir.path());
    // The second program comes in by the hard link in one round and by the symbolic link in the
    // other, while the first uses the plain name.
    for (const auto& [how, second] : {f.names[2], f.names[1]}) {
        SCOPED_TRACE("the second by its " + how);
        auto first = std::make_unique<vo::test::HolderProcess>(f.file);
        ASSERT_TRUE(first->Holding());
        const vo::test::HolderProcess other(second);
        ASSERT_TRUE(other.Holding());
        EXPECT_EQ(other.Told(), first->Named());
        // Ends the first process. The second must have its hold already, as nothing prompts it to
        // take one now.
        first.reset();
        for (const auto& [what, name] : f.names)
            EXPECT_EQ(YearFileHolder(name), other.Named()) << what;

        messages.clear();
        ScriptedLogin ui;
        ui.path = f.file;
        ui.opNo = "102";
        ui.typed = "abc";
        CLogin login(app, ui);
        ASSERT_TRUE(login.OpenDataFile("")) << ::testing::PrintToString(messages);
        const std::string told = "该年度文件正被另一个程序使用（" + other.Named() + "）。";
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
            return m.rfind(told, 0) == 0;
        })) << ::testing::PrintToString(messages);
        // Working in it beside the other, this program is still told of it.
        EXPECT_EQ(YearFileHolder(f.names[2].second), other.Named());
        app.YearFile().Close();
        // The next round starts fresh helpers, so this program's own hold must not carry over into
        // it.
        ReleaseYearFile();
    }
}

// Closing a descriptor drops every classic lock the process holds on the
// file: asking about it and holding it leave SQLite's locks in place.
TEST_F(LoginTest, HoldingAndAskingLeaveTheEnginesLocksOnTheFileInPlace)
{
    const YearFileNames f(MakeSet("岚衡数据/公司甲", {"2005"}), dir.path());
    ReleaseYearFile();
    constexpr off_t kReservedByte = vo::test::kEngineReservedByte;
    {
        auto db = Database::Open(f.file);
        vo::db::Transaction tx(*db);
        // A write inside the open transaction makes SQLite take its reserved lock, which lasts
        // until the commit.
        db->Execute("Create Table HoldProbe(x Long)");
        ASSERT_TRUE(ByteLocked(f.names[2].second, kReservedByte));
        for (const auto& [what, name] : f.names) {
            EXPECT_EQ(YearFileHolder(name), "") << what;
            HoldYearFile(name);
            // Checked after both asking and holding by this name, as either step could open and
            // close the file and so drop the lock.
            EXPECT_TRUE(ByteLocked(f.file, kReservedByte)) << what;
        }
        ReleaseYearFile();
        // Giving the hold back must not cost the engine its lock either; that may go with the
        // commit.
        EXPECT_TRUE(ByteLocked(f.file, kReservedByte));
        tx.Commit();
    }
    EXPECT_FALSE(ByteLocked(f.file, kReservedByte));
}

TEST_F(LoginTest, ARefusedPasswordIsLoggedWithTheOperatorTriedNeverTheText)
{
    const std::string file = MakeSet("岚衡数据/公司甲", {"2005"}) + "2005.ykd";
    vo::test::FakeLogHost host;
    host.folder = dir.path().string();
    CLogDatabase log{host};
    // LogFailedLogin is given no log and goes through the current one, so this must be set here
    // and cleared again before the local log is destroyed.
    CLogDatabase::SetCurrent(&log);
    log.StartWork("()");
    CYearFile chosen;
    ASSERT_TRUE(chosen.Open(file, "102", false, "ykd"));
    // An empty identity means no earlier login, so the password itself must be right.
    EXPECT_FALSE(IsPasswordAccepted(chosen, LoginIdentity{}, "wrong9"));
    LogFailedLogin(chosen);
    std::string note;
    // StartWork has written a line of its own, so the refusal is picked out by its beginning.
    for (auto rs = log.GetDatabase()->Query("Select RTrim(sNote) From VoLog"); !rs.IsEOF(); rs.MoveNext())
        if (rs.GetText(0).rfind("登录失败", 0) == 0)
            note = rs.GetText(0);
    EXPECT_EQ(note.rfind("登录失败：操作员", 0), 0u) << note;
    EXPECT_NE(note.find("(102)，年度文件"), std::string::npos) << note;
    EXPECT_EQ(note.find("wrong9"), std::string::npos);
    CLogDatabase::SetCurrent(nullptr);
}

TEST_F(LoginTest, ARefusedPasswordAtTheFirstStartGoesToTheTriedFilesLogInTheRunsTask)
{
    const std::string file = MakeSet("岚衡数据/公司甲", {"2005"}) + "2005.ykd";
    // Nobody is logged in and no log is open yet.
    vo::test::FakeLogHost host;
    // The empty label stands for nobody logged in, and the host names no folder, so the log's
    // place has to come from the tried file.
    host.label = "()";
    CLogDatabase log{host};
    CLogDatabase::SetCurrent(&log);
    CYearFile chosen;
    ASSERT_TRUE(chosen.Open(file, "102", false, "ykd"));
    EXPECT_FALSE(IsPasswordAccepted(chosen, LoginIdentity{}, "wrong9"));
    LogFailedLogin(chosen);
    // The tried file's log took the line but must not stay open as the run's log.
    EXPECT_FALSE(log.IsOpen());
    const std::string logPath = (std::filesystem::path(chosen.GetFolder()) / "2005_ykd.vlg").string();
    ASSERT_TRUE(std::filesystem::exists(logPath));
    {
        auto db = vo::db::Database::Open(logPath);
        auto rs = db->Query("Select RTrim(sNote),RTrim(sOp),nTask From VoLog");
        ASSERT_FALSE(rs.IsEOF());
        const std::string note = rs.GetText(0);
        EXPECT_EQ(note.rfind("登录失败：操作员", 0), 0u) << note;
        EXPECT_NE(note.find("(102)，年度文件" + file), std::string::npos) << note;
        EXPECT_EQ(note.find("wrong9"), std::string::npos);
        EXPECT_EQ(rs.GetText(1), "()");
        EXPECT_EQ(rs.GetLong(2), 1);
        // The refusal is the one line there; no start of work is written, as nobody got in.
        rs.MoveNext();
        EXPECT_TRUE(rs.IsEOF());
    }
    // A second refusal and the work after a login go on in the run's task.
    LogFailedLogin(chosen);
    // From here the host describes the login that follows, with the folder and year of the tried
    // file, so StartWork opens the log the refusals went to.
    host.label = "张三(102)";
    host.folder = chosen.GetFolder();
    host.year = 2005;
    log.StartWork("()");
    ASSERT_TRUE(log.IsOpen());
    EXPECT_EQ(log.Task().nTask, 1);
    std::vector<CLogLine> lines;
    // Two refusals and one start of work make three lines, all under task 1.
    ASSERT_EQ(log.LoadLines(*log.GetDatabase(), 1, lines), 3);
    const auto count = [&](const std::string& start) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const CLogLine& l) { return l.sNote.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(count("登录失败：操作员"), 2);
    EXPECT_EQ(count("操作员：张三(102) 开始工作"), 1);
    // One row shows that the run found its task again instead of taking a second number.
    EXPECT_EQ(log.GetDatabase()->Query("Select Count(*) From VoTask").GetLong(0), 1);
    CLogDatabase::SetCurrent(nullptr);
}
