/*
 * Checks which admin and setup commands are offered and what running them does. State and
 * execution are tried side by side, because a disabled command must also refuse when it is run
 * directly. The answer depends on the operator's rights, an open document, a blocked year file and
 * whether a handler or dialog was set. Opened dialogs, handler calls, message texts and module
 * logs show what happened. Other tests compact the year file or the log and check that work goes
 * on afterwards.
 */
#include "admin/logentry.h"
#include "admin/mdbbak.h"
#include "admin/operators.h"
#include "foundation/formulavar.h"
#include "platform/fw/message.h"
#include "shell/widgets/admincommands.h"
#include "shell/widgets/setupcommands.h"
#include "tests/common/holderprocess.h"
#include "tests/shell/widgets/admin_fixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using admintest::AdminApp;

namespace {

// The commands with their dialogs replaced by a record of what was opened.
class RecordingCommands : public CAdminCommands {
public:
    using CAdminCommands::CAdminCommands;
    std::vector<int> opened;

protected:
    void OpenOperators() override { opened.push_back(admincmd::Operators); }
    void OpenPassword() override { opened.push_back(admincmd::Password); }
    void OpenYearEnd() override { opened.push_back(admincmd::YearEnd); }
    void OpenBusinessMonth() override { opened.push_back(admincmd::BusinessMonth); }
    void OpenCalculator() override { opened.push_back(admincmd::Calculator); }
};

bool Enabled(vo::fw::CommandTarget& target, int id)
{
    // A target that does not answer for the id is reported here, so false from this function means
    // disabled and not unknown.
    vo::fw::CommandState state(id);
    EXPECT_TRUE(target.UpdateCommand(state)) << id;
    return state.IsEnabled();
}

// Collects the texts of message boxes for the life of the object.
struct Messages {
    std::vector<std::string> texts;
    vo::fw::MessageHandler previous;
    Messages()
    {
        // Returning IdOk at once keeps a message box from waiting for a user. The handler holds
        // this object's address, so the object must stay where it is until its destructor puts the
        // previous handler back.
        previous = vo::fw::SetMessageHandler([this](const QString& text, int) {
            texts.push_back(text.toStdString());
            return vo::fw::msg::IdOk;
        });
    }
    ~Messages() { vo::fw::SetMessageHandler(previous); }
};

// Leaves the operator with exactly these codes. It writes through the open year file, so somebody
// must be logged in, and the tests log in again afterwards to have the new rows loaded.
void SetRights(AdminApp& a, const std::string& number, const std::vector<std::string>& codes)
{
    const vo::db::Value key[] = {vo::db::Value(number)};
    // The default rows already give 102 rights; adding without this delete would leave those in
    // force.
    a.Db().Execute("DELETE FROM PWR WHERE OPNO=?", vo::db::kFailOnError, key);
    for (const auto& code : codes)
        SetOperatorRight(a.Db(), number, code, true, code);
}

} // namespace

TEST(AdminCommands, ARefusedCommandOpensNothingWhateverRoadItTakes)
{
    AdminApp a;
    const std::string path = a.MakeYearFile(2005);
    ASSERT_TRUE(a.Login(path, "102")); // every right but 0001, yet not the administrator
    RecordingCommands commands(a.app);
    const int adminOnly[] = {admincmd::Operators, admincmd::YearEnd, admincmd::BusinessMonth,
                             admincmd::CompactData, admincmd::CompactLog};
    for (int id : adminOnly) {
        EXPECT_FALSE(Enabled(commands, id)) << id;
        EXPECT_TRUE(commands.RunCommand(id)) << id; // handled: by refusing
    }
    EXPECT_TRUE(commands.opened.empty());
    EXPECT_TRUE(a.app.YearFile().IsOpen());

    // Everybody may change his own password and use the calculator.
    commands.RunCommand(admincmd::Password);
    commands.RunCommand(admincmd::Calculator);
    EXPECT_EQ(commands.opened, (std::vector<int>{admincmd::Password, admincmd::Calculator}));

    commands.opened.clear();
    // The same commands object now serves 101: rights are judged when a command is run, not kept
    // from the time the object was made.
    ASSERT_TRUE(a.Login(path, "101"));
    for (int id : {admincmd::Operators, admincmd::YearEnd, admincmd::BusinessMonth})
        commands.RunCommand(id);
    EXPECT_EQ(commands.opened,
              (std::vector<int>{admincmd::Operators, admincmd::YearEnd, admincmd::BusinessMonth}));
}

TEST(AdminCommands, ABlockedYearFileRefusesAllButReLoginAndTheCalculator)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005), "101"));
    RecordingCommands commands(a.app);
    int reLogins = 0;
    commands.SetReLogin([&] { ++reLogins; });
    // The flag belongs to no object of this test, so it has to be cleared again below, or later
    // tests would find the year file blocked.
    SetYearFileBlocked(true);
    for (int id : {admincmd::Operators, admincmd::Password, admincmd::YearEnd, admincmd::BusinessMonth}) {
        EXPECT_FALSE(Enabled(commands, id)) << id;
        commands.RunCommand(id);
    }
    commands.RunCommand(admincmd::Calculator);
    commands.RunCommand(admincmd::ReLogin);
    SetYearFileBlocked(false);
    EXPECT_EQ(commands.opened, (std::vector<int>{admincmd::Calculator}));
    EXPECT_EQ(reLogins, 1);
}

TEST(AdminCommands, RightsAndOpenDocumentsDecideTheCommandsOfOtherDialogs)
{
    AdminApp a;
    const std::string path = a.MakeYearFile(2005);
    RecordingCommands commands(a.app);
    int ran = 0;
    const int handled[] = {admincmd::Backup,       admincmd::SqlConsole, admincmd::DataCheck,
                           admincmd::SpecialPrint, admincmd::ImportStd,  admincmd::ExportStd};
    for (int id : handled)
        EXPECT_FALSE(commands.IsEnabled(id)) << "no handler yet: " << id;
    for (int id : handled)
        commands.SetHandler(id, [&] {
            ++ran;
            return true;
        });

    // One row gives an operator, the full set of rights for 102, whether a document is open, the
    // command and the expected state. In the second row 102 holds 0006, but the open document
    // still disables Backup. DataCheck accepts either 0003 or 0004. In the rows for 101 the list
    // is empty, because the administrator needs no right from it.
    struct Case {
        const char* op;
        std::vector<std::string> rights;
        bool document;
        int id;
        bool enabled;
    } cases[] = {
        {"102", {"0006"}, false, admincmd::Backup, true},
        {"102", {"0006"}, true, admincmd::Backup, false},
        {"102", {"0007"}, false, admincmd::Backup, false},
        {"101", {}, false, admincmd::Backup, true},
        {"101", {}, true, admincmd::Backup, false},
        {"102", {"0007"}, false, admincmd::SqlConsole, true},
        {"102", {"0006"}, false, admincmd::SqlConsole, false},
        {"102", {"0004"}, false, admincmd::DataCheck, true},
        {"102", {"0003"}, true, admincmd::DataCheck, true},
        {"102", {"0006"}, false, admincmd::DataCheck, false},
        {"102", {"0005"}, false, admincmd::SpecialPrint, true},
        {"102", {}, false, admincmd::SpecialPrint, false},
        // The import replaces the file open documents read; the export only reads it.
        {"101", {}, false, admincmd::ImportStd, true},
        {"101", {}, true, admincmd::ImportStd, false},
        {"102", {"0001"}, false, admincmd::ImportStd, false},
        {"101", {}, true, admincmd::ExportStd, true},
        {"102", {"0001"}, false, admincmd::ExportStd, false},
    };
    for (const auto& c : cases) {
        // SetRights needs an open file, so 101 logs in first; the second login then loads what the
        // row's operator holds.
        ASSERT_TRUE(a.Login(path, "101"));
        SetRights(a, "102", c.rights);
        ASSERT_TRUE(a.Login(path, c.op));
        a.app.documentOpen = c.document;
        ran = 0;
        EXPECT_EQ(Enabled(commands, c.id), c.enabled) << c.op << " " << c.id;
        commands.RunCommand(c.id);
        // Running must agree with the shown state: the handler is reached once when the command is
        // enabled and not at all when it is disabled.
        EXPECT_EQ(ran, c.enabled ? 1 : 0) << c.op << " " << c.id;
    }
}

TEST(AdminCommands, OnlyARestoreOrImportThatReplacedTheFileLogsInAgain)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    RecordingCommands commands(a.app);
    int logins = 0;
    // The handlers read this by reference, so one assignment further down turns both from "nothing
    // replaced" into "file replaced".
    bool replaced = false;
    commands.SetReLogin([&] { ++logins; });
    commands.SetHandler(admincmd::Restore, [&] { return replaced; });
    commands.SetHandler(admincmd::ImportStd, [&] { return replaced; });
    commands.RunCommand(admincmd::Restore);
    commands.RunCommand(admincmd::ImportStd);
    EXPECT_EQ(logins, 0);
    // A handler's true now means a new file: Restore raises the count from 0 to 1 and ImportStd to
    // 2. The plain ReLogin command then makes it 3 without a handler.
    replaced = true;
    commands.RunCommand(admincmd::Restore);
    EXPECT_EQ(logins, 1);
    commands.RunCommand(admincmd::ImportStd);
    EXPECT_EQ(logins, 2);
    commands.RunCommand(admincmd::ReLogin);
    EXPECT_EQ(logins, 3);
}

TEST(AdminCommands, CompactingTheOpenYearFileReopensItForTheSameOperator)
{
    AdminApp a;
    const std::string path = a.MakeYearFile(2005);
    {
        // 500 rows are written and deleted again so that the file has room to give back; the one
        // row of 102 has to survive. The block closes this connection before the application opens
        // the file.
        auto db = vo::db::Database::Open(path);
        for (int i = 0; i < 500; ++i)
            db->Execute("INSERT INTO LEDGERT(OPNO,NOTE) VALUES('101','一行数据')");
        db->Execute("DELETE FROM LEDGERT WHERE OPNO='101'");
        db->Execute("INSERT INTO LEDGERT(OPNO,NOTE) VALUES('102','留下')");
    }
    ASSERT_TRUE(a.Login(path));
    RecordingCommands commands(a.app);
    Messages messages;
    commands.RunCommand(admincmd::CompactData);

    ASSERT_TRUE(a.app.YearFile().IsOpen());
    EXPECT_EQ(a.app.YearFile().GetOperatorNo(), "101");
    EXPECT_TRUE(a.app.HasRight("0001"));
    EXPECT_EQ(a.Count("SELECT COUNT(*) FROM LEDGERT WHERE NOTE='留下'"), 1);
    ASSERT_EQ(messages.texts.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text and leaves the sizes open.
    EXPECT_EQ(messages.texts[0].rfind("当前年度文件：“" + path + "”\n\t整理前：", 0), 0u)
        << messages.texts[0];
    // The 0 follows the colon directly, so a text such as 压缩了：20480个字节 does not match; a saving of
    // nothing would.
    EXPECT_EQ(messages.texts[0].find("压缩了：0个字节"), std::string::npos);
}

TEST(AdminCommands, AYearFileThatCannotBeReopenedLeadsBackToTheLoginAndIsKept)
{
    AdminApp a;
    const std::string path = a.MakeYearFile(2005);
    ASSERT_TRUE(a.Login(path));
    RecordingCommands commands(a.app);
    int logins = 0;
    commands.SetReLogin([&] { ++logins; });
    // Something else replaced the file while it was open.
    std::filesystem::remove(path);
    // The temporary stream is closed at the end of this statement, so the damaged bytes are in the
    // file before the command runs.
    std::ofstream(path) << "damaged";
    Messages messages;
    commands.RunCommand(admincmd::CompactData);

    EXPECT_EQ(logins, 1);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "打开当前年度文件 “" + path + "” 失败！");
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(SetupCommands, ACommandWaitsForItsModulesDialogAndTestsItsRight)
{
    AdminApp a;
    const std::string path = a.MakeYearFile(2005);
    ASSERT_TRUE(a.Login(path, "101"));
    // The default rights of 102 are replaced by these two, so MonthClose and Variables stay
    // disabled further down.
    SetRights(a, "102", {"0112", "0126"});
    ASSERT_TRUE(a.Login(path, "102"));
    CSetupCommands commands(a.app);

    // The modules that own these dialogs are not there: disabled.
    EXPECT_FALSE(Enabled(commands, setupcmd::Accounts));
    EXPECT_FALSE(Enabled(commands, setupcmd::OpeningBalances));
    int ran = 0;
    for (int id : {setupcmd::Accounts, setupcmd::OpeningBalances, setupcmd::MonthClose, setupcmd::GenSource})
        commands.SetDialog(id, [&](vo::db::Database& db) {
            EXPECT_EQ(&db, a.app.GetYearDatabase());
            ++ran;
        });
    EXPECT_TRUE(Enabled(commands, setupcmd::Accounts)); // always
    EXPECT_TRUE(Enabled(commands, setupcmd::OpeningBalances));
    EXPECT_FALSE(Enabled(commands, setupcmd::MonthClose)); // 0119 not held
    EXPECT_FALSE(Enabled(commands, setupcmd::Variables));  // 0123 not held
    EXPECT_TRUE(Enabled(commands, setupcmd::GenSource));
    // An open document disables GenSource although its right and dialog are there. The two runs
    // that follow must do nothing, the first because of the document and the second for want of
    // its right.
    a.app.documentOpen = true;
    EXPECT_FALSE(Enabled(commands, setupcmd::GenSource));
    commands.RunCommand(setupcmd::GenSource);
    commands.RunCommand(setupcmd::MonthClose);
    EXPECT_EQ(ran, 0);
    // The document is still open: it stops GenSource but not this command.
    commands.RunCommand(setupcmd::OpeningBalances);
    EXPECT_EQ(ran, 1);
}

TEST(SetupCommands, TheLedgerVariablesAreSavedOnlyWhenTheDialogChangedThem)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    auto count = [&] { return a.Count("SELECT COUNT(*) FROM VOVAR WHERE nSoft=1 AND nNo=0"); };
    // Confirming without a change and changing without confirming both give false and store
    // nothing. Only the last call, which does both, gives true and writes the row.
    EXPECT_FALSE(CSetupCommands::EditLedgerVariables(a.Db(), [](CFormulaVarTable&) { return true; }));
    EXPECT_FALSE(CSetupCommands::EditLedgerVariables(a.Db(), [](CFormulaVarTable& t) {
        t.Add(CFormulaVar("#甲", "1", CFormulaVar::kNumber, ""));
        return false; // cancelled
    }));
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(CSetupCommands::EditLedgerVariables(a.Db(), [](CFormulaVarTable& t) {
        t.Add(CFormulaVar("#甲", "1", CFormulaVar::kNumber, ""));
        return true;
    }));
    EXPECT_EQ(count(), 1);
}

TEST(AdminCommands, NewWithTheTemplateBoxHiddenOnlyShowsTheBoxAndNeedsAModuleTemplate)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    RecordingCommands commands(a.app);
    a.app.activeModule = a.cash;
    a.app.boxVisible = false;
    // With the box hidden the first New just shows it. The same command with the box visible
    // reaches the active module, cash.
    commands.RunCommand(admincmd::FileNew);
    EXPECT_TRUE(a.app.boxVisible);
    EXPECT_TRUE(a.cash->log.empty());
    commands.RunCommand(admincmd::FileNew);
    commands.RunCommand(admincmd::FileOpen);
    EXPECT_EQ(a.cash->log, (std::vector<std::string>{"new", "open"}));

    // Without a template in any module there is nothing to make or open:
    // the box is not even shown.
    a.ledger->offersTemplates = false;
    a.cash->offersTemplates = false;
    a.app.boxVisible = false;
    for (int id : {admincmd::FileNew, admincmd::FileOpen}) {
        EXPECT_FALSE(Enabled(commands, id)) << id;
        commands.RunCommand(id);
    }
    EXPECT_FALSE(a.app.boxVisible);
    EXPECT_EQ(a.cash->log.size(), 2u);
}

TEST(AdminCommands, TheLogIsCompactedOnlyWhileItIsSwitchedOnAndWorksOnAfterwards)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    RecordingCommands commands(a.app);
    Messages messages;
    commands.RunCommand(admincmd::CompactLog); // no log at all
    {
        admintest::TestLog log(a.dir.path().string());
        log.log.SetSwitch(false);
        commands.RunCommand(admincmd::CompactLog);
        // The first text comes from the run before any log existed, the second from the run with
        // the switch off.
        EXPECT_EQ(messages.texts, (std::vector<std::string>{"日志开关未打开！", "日志开关未打开！"}));

        log.log.SetSwitch(true);
        messages.texts.clear();
        commands.RunCommand(admincmd::CompactLog);
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0].rfind("当前日志文件：“" + log.log.GetLogPath() + "”", 0), 0u);
        ASSERT_TRUE(log.log.IsOpen());
        CLogEntry(10, "整理之后");
        EXPECT_EQ(log.Notes(), std::vector<std::string>{"整理之后"});
    }
}

// Every program working in the year file writes its lines into the same
// log: while another does, the log is not replaced, and the message names it.
TEST(AdminCommands, TheLogOfAYearFileAnotherProgramWorksInIsNotCompacted)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    RecordingCommands commands(a.app);
    admintest::TestLog log(a.dir.path().string());
    CLogEntry(10, "之前");
    // A second process has the year file in use while the command runs. The assertion makes sure
    // of that, as otherwise the log could be compacted and the refusal would not be tested.
    const vo::test::HolderProcess other(a.app.YearFile().GetFilePath());
    ASSERT_TRUE(other.Holding());
    Messages messages;
    commands.RunCommand(admincmd::CompactLog);
    EXPECT_EQ(messages.texts,
              std::vector<std::string>{"删除数据库文件“" + log.log.GetLogPath() +
                                       "” 失败！\n该年度文件正被另一个程序使用（" + other.Named() + "）。"});
    ASSERT_TRUE(log.log.IsOpen());
    CLogEntry(10, "之后");
    // The line from before is still there and a new one follows it, so the refusal left the same
    // log in use.
    EXPECT_EQ(log.Notes(), (std::vector<std::string>{"之前", "之后"}));
}
