/*
 * Checks the console that runs a typed SQL statement against an open year file. Run executes the
 * text inside a transaction, asks a callback whether to keep the result, and commits or rolls
 * back; a failing statement is rolled back without asking. Scripts travel through SaveFile and
 * LoadFile, which convert between the program's text and the encoding on disk and refuse targets
 * that must not be overwritten. The last part drives the same console through its dialog, where
 * the callback becomes a message box. Tests catch such messages with a ScopedMessageHandler, which
 * has to be in place before the call that raises them.
 */
#include "admin/rootapp.h"
#include "admin/sqlconsole.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "tests/common/keptfiles.h"
#include "tests/common/namechange.h"
#include "tests/common/ownfiles.h"
#include "tests/common/testutil.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using vo::db::Database;

namespace {

long long Count(Database& db, const std::string& table)
{
    return db.Query("SELECT COUNT(*) FROM " + table).GetLong(0);
}

// Every test starts with two rows in P0, so a count of 2 means that nothing was kept. The database
// lies inside dir, which is declared first and therefore outlives it.
class SqlConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = Database::Create(dir.file("2008.ykd"));
        db->Execute("CREATE TABLE P0(NO LONG,ZY CHAR(20))");
        db->Execute("INSERT INTO P0(NO,ZY) VALUES(1,'a')");
        db->Execute("INSERT INTO P0(NO,ZY) VALUES(2,'b')");
    }

    vo::test::TempDir dir;
    std::unique_ptr<Database> db;
};

} // namespace

TEST_F(SqlConsoleTest, AStatementIsKeptOnlyWhenTheUserCommits)
{
    CSqlConsole console(*db);
    std::string error;
    int asked = 0;
    // The comma expression counts the question and then answers it with no. Run still returns
    // true, since declining is not an error; the two rows show that the delete was undone.
    EXPECT_TRUE(console.Run(
        "DELETE FROM P0", [&] { return ++asked, false; }, error));
    EXPECT_EQ(Count(*db, "P0"), 2);
    EXPECT_TRUE(console.Run(
        "UPDATE P0 SET ZY='x' WHERE NO=2", [&] { return ++asked, true; }, error));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(db->Query("SELECT ZY FROM P0 WHERE NO=2").GetText(0), "x");
    // A depth of 0 shows that neither answer left a transaction open, which would draw later
    // statements into it.
    EXPECT_EQ(db->TransactionDepth(), 0);
}

TEST_F(SqlConsoleTest, AFailingStatementIsRolledBackAndItsErrorGiven)
{
    CSqlConsole console(*db);
    const struct {
        const char* sql;
    } cases[] = {
        {"DELETE FROM NOSUCHTABLE"},
        {"DELETE FROM P0; DELETE FROM P0"}, // two statements are one text and fail as one
        {"ATTACH DATABASE 'other.db' AS other"},
        {"PRAGMA writable_schema=1"},
        {"SELECT load_extension('x')"},
    };
    // The cases fail for different reasons, from an unknown table to statements the console does
    // not permit, yet must look the same to the caller: false, an error text, no question, both
    // rows still there and no open transaction. In the second case even the first delete must
    // leave no trace.
    for (const auto& c : cases) {
        std::string error;
        bool asked = false;
        // The callback would answer yes, so a statement that wrongly reached the question would
        // also be committed and show up in the row count.
        EXPECT_FALSE(console.Run(
            c.sql, [&] { return asked = true; }, error))
            << c.sql;
        EXPECT_FALSE(asked) << c.sql;
        EXPECT_FALSE(error.empty()) << c.sql;
        EXPECT_EQ(Count(*db, "P0"), 2) << c.sql;
        EXPECT_EQ(db->TransactionDepth(), 0) << c.sql;
    }
    // The restrictions hold only while the console runs.
    std::string error;
    EXPECT_TRUE(console.Run(
        "DELETE FROM P0 WHERE NO=1", [] { return true; }, error))
        << error;
    EXPECT_EQ(Count(*db, "P0"), 1);
}

TEST_F(SqlConsoleTest, AScriptSavedAndLoadedGivesBackItsLinesAndRuns)
{
    const std::string script = "UPDATE P0\nSET ZY='凭证摘要'\nWHERE NO=1";
    const std::string path = dir.file("岚衡公司.sql");
    ASSERT_TRUE(CSqlConsole::SaveFile(path, script));
    // The file is read as raw bytes, because LoadFile would convert the text back and hide the
    // encoding on disk.
    std::ifstream raw(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("\xC6\xBE\xD6\xA4"), std::string::npos); // 凭证 in GBK

    std::string text;
    ASSERT_TRUE(CSqlConsole::LoadFile(path, text));
    EXPECT_EQ(text, script);
    std::string error;
    // Running the loaded text shows that line breaks inside a statement do no harm and that the
    // Chinese value reaches the table unchanged.
    EXPECT_TRUE(CSqlConsole(*db).Run(
        text, [] { return true; }, error))
        << error;
    EXPECT_EQ(db->Query("SELECT ZY FROM P0 WHERE NO=1").GetText(0), "凭证摘要");

    // A file written elsewhere in UTF-8 with Windows line ends.
    std::ofstream(dir.file("u.sql"), std::ios::binary) << "DELETE FROM P0\r\nWHERE ZY='凭证摘要'";
    ASSERT_TRUE(CSqlConsole::LoadFile(dir.file("u.sql"), text));
    // The UTF-8 text is recognised although SaveFile writes GBK, and each CR LF pair becomes a
    // single LF.
    EXPECT_EQ(text, "DELETE FROM P0\nWHERE ZY='凭证摘要'");
    EXPECT_FALSE(CSqlConsole::LoadFile(dir.file("missing.sql"), text));
}

TEST_F(SqlConsoleTest, SavingAScriptLeavesAFileNamedLikeItsTemporaryCopyAlone)
{
    const std::string path = dir.file("a.sql");
    // The user's own file has the script's name plus ".part". Saving must neither overwrite nor
    // remove it, whatever temporary name is used on the way.
    std::ofstream(path + ".part", std::ios::binary) << "user data";
    ASSERT_TRUE(CSqlConsole::SaveFile(path, "SELECT 1"));
    std::ifstream kept(path + ".part", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "user data");
    std::string text;
    ASSERT_TRUE(CSqlConsole::LoadFile(path, text));
    EXPECT_EQ(text, "SELECT 1");
}

TEST_F(SqlConsoleTest, AScriptIsNotSavedOverAReportFileAndAFailedSaveIsSaid)
{
    const vo::test::KeptFiles kept(".LNR");
    std::vector<std::string> messages;
    const vo::fw::ScopedMessageHandler handler([&](const QString& text, int) {
        messages.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    });
    const std::string report = dir.file("年报.LNR");
    std::ofstream(report, std::ios::binary) << "report";
    EXPECT_FALSE(CSqlConsole::SaveFile(report, "SELECT 1"));
    std::ifstream in(report, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "report");
    const std::string missing = dir.file("无此文件夹/a.sql");
    EXPECT_FALSE(CSqlConsole::SaveFile(missing, "SELECT 1"));
    // One message for each refused save, in call order: the report is refused for its name, the
    // second path because its folder does not exist.
    EXPECT_EQ(messages, (std::vector<std::string>{report + "\n\n该文件名无效!",
                                                  "“" + dir.file("无此文件夹") + "”不存在！"}));
    // A folder this user may not write in: the save fails and says so.
    const std::string locked = dir.file("只读");
    // Mode 0555 takes away the right to create files in the inner folder, while 0755 on the outer
    // one lets another user pass through to it.
    std::filesystem::create_directory(locked);
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(locked.c_str(), 0555);
    messages.clear();
    {
        // Permission bits do not bind root, so the save is tried as an ordinary user. The inner
        // block ends that state before the messages are checked.
        vo::test::AsOrdinaryUser user;
        EXPECT_FALSE(CSqlConsole::SaveFile(locked + "/a.sql", "SELECT 1"));
    }
    EXPECT_EQ(messages, std::vector<std::string>{"文件“" + locked + "/a.sql”不能写入！"});
}

// The script's name made a link to the year file just after it was judged:
// the script is written beside what was judged and put nowhere.
TEST_F(SqlConsoleTest, ANameMadeALinkJustAfterItWasJudgedLeavesTheYearFile)
{
    const std::string year = dir.file("2008.ykd");
    const std::string before = vo::test::OwnFiles::Read(year);
    const vo::fw::ScopedMessageHandler handler([](const QString&, int) { return vo::fw::msg::IdOk; });
    // Must be set up before SaveFile, as it exchanges the name during that call.
    const vo::test::NameSwappedAtJudgement swap(year);
    EXPECT_FALSE(CSqlConsole::SaveFile(dir.file("a.sql"), "DELETE FROM P0"));
    // Without this count the test would also pass if the exchange had not taken place.
    EXPECT_EQ(swap.Swaps(), 1);
    // Compared as a bool, so that a mismatch does not print the whole database file.
    EXPECT_TRUE(vo::test::OwnFiles::Read(year) == before);
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM P0").GetLong(0), 2);
}

// A script saved over a file the program keeps for itself: the year file
// the console works in by its name and by links, and every such file of an
// account set. Each is refused saying what it is, and nothing is written.
TEST_F(SqlConsoleTest, AScriptIsNeverSavedOverAFileTheProgramKeepsForItself)
{
    std::vector<std::string> messages;
    const vo::fw::ScopedMessageHandler handler([&](const QString& text, int) {
        messages.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    });
    vo::test::OwnFiles own(dir.path() / "账套", ".sql");
    own.AddOpenYearFile(dir.file("2008.ykd"), dir.path(), ".sql");
    for (const std::string& target : own.Targets()) {
        SCOPED_TRACE(target);
        messages.clear();
        EXPECT_FALSE(CSqlConsole::SaveFile(target, "DELETE FROM P0"));
        // Fatal, because the next check reads messages[0]. The list is cleared for each target, so
        // exactly one message belongs to this save.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(vo::test::OwnFiles::SaysWhatItIs(messages[0], target)) << messages[0];
        EXPECT_TRUE(own.Unchanged());
        EXPECT_EQ(Count(*db, "P0"), 2);
    }
}

TEST(SqlConsoleRights, TheAdministratorOrRight0007OpensTheConsole)
{
    vo::test::TempDir dir;
    const std::string path = dir.file("2008.ykd");
    {
        auto db = Database::Create(path);
        db->Execute(
            "CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 CHAR(8),"
            "T13 CHAR(8))");
        db->Execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(128))");
        db->Execute("CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))");
        db->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
        db->Execute("INSERT INTO SYSTAB(NA,KJ,AN,PY,MM,JT,T1,T13) VALUES('u','k','A',2008,1,'','','')");
        for (const char* op : {"101", "102", "103"})
            db->Execute(std::string("INSERT INTO OPR(OPNO,NA,PSD) VALUES('") + op + "','n','')");
        db->Execute("INSERT INTO PWR(OPNO,PWR) VALUES('102','0007')");
        db->Execute("INSERT INTO PWR(OPNO,PWR) VALUES('103','0006')");
    }
    CRootApp app;
    for (const auto& [op, enabled] : {std::pair{"101", true}, {"102", true}, {"103", false}}) {
        // Open sets the operator and LoadRights reads his rights from the file, so both run again
        // for each operator before IsEnabled is asked.
        ASSERT_TRUE(app.YearFile().Open(path, op, false, "ykd"));
        app.YearFile().LoadRights();
        EXPECT_EQ(CSqlConsole::IsEnabled(app), enabled) << op;
    }
    // The administrator's number outlives his closed file; his say does not.
    ASSERT_TRUE(app.YearFile().Open(path, "101", false, "ykd"));
    app.YearFile().LoadRights();
    app.YearFile().Close();
    EXPECT_FALSE(CSqlConsole::IsEnabled(app));
}

// ---- dialog 795 -------------------------------------------------------------------

#include "admin/widgets/sqlconsoledlg.h"
#include "platform/fw/message.h"

#include <QPlainTextEdit>

TEST_F(SqlConsoleTest, TheDialogAsksBeforeKeepingAndNamesAFailingStatement)
{
    std::vector<std::string> messages;
    // The handler holds this variable by reference and returns it for each message, so Yes here
    // means that the finished statement is committed.
    int answer = vo::fw::msg::IdYes;
    vo::fw::ScopedMessageHandler handler([&](const QString& text, int) {
        messages.push_back(text.toStdString());
        return answer;
    });
    CSqlDlg dlg(*db, "岚衡公司");
    dlg.Editor()->setPlainText("DELETE FROM P0 WHERE NO=1");
    dlg.OnExecute();
    EXPECT_EQ(messages, std::vector<std::string>{"SQL语句处理完毕！提交吗？"});
    EXPECT_EQ(Count(*db, "P0"), 1);

    messages.clear();
    dlg.Editor()->setPlainText("DELETE FROM NOSUCHTABLE");
    dlg.OnExecute();
    // After a failure the text stays in the editor, where the user can correct it.
    EXPECT_EQ(dlg.Editor()->toPlainText(), "DELETE FROM NOSUCHTABLE");

    // A failing statement is named in Chinese, never in the engine's English.
    const char* const failing[] = {"DELETE FROM NOSUCHTABLE", "ATTACH DATABASE 'x.db' AS x", "SELEC 1"};
    messages.clear();
    for (const char* sql : failing) {
        dlg.Editor()->setPlainText(sql);
        dlg.OnExecute();
    }
    // One message for each statement means that only the error was shown and no commit question
    // followed, even though the handler would have said yes.
    ASSERT_EQ(messages.size(), std::size(failing));
    for (std::size_t i = 0; i < std::size(failing); ++i)
        EXPECT_EQ(messages[i], std::string("错误1：\n") + failing[i]);
}
