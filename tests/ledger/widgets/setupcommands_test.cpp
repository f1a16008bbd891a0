/*
 * Runs the setup and standard interface commands of the program through its command routing and
 * checks which dialog opens, or that the command is refused. A fixture puts the ledger module into
 * the application, hooks the setup dialogs and the interface commands into the routing, and makes
 * a year file. The tests log an operator in first, since opening the year file and loading the
 * rights happen there and not in the set-up. Dialogs are modal, so a script that answers them has
 * to exist before the command runs. Message boxes are answered by a handler and kept in a list,
 * which lets a test state that none appeared.
 */
#include "admin/settingsdb.h"
#include "admin/yearfile.h"
#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/accounts/widgets/accounteditdlg.h"
#include "ledger/accounts/widgets/currencydlg.h"
#include "ledger/interface/widgets/stdinterfacecommands.h"
#include "ledger/widgets/zwdatatype.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "shell/widgets/admincommands.h"
#include "shell/widgets/setupcommands.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/startup.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/ledger/widgets/ledger_program.h"
#include "tests/ledger/widgets/modal_script.h"
#include "ui/widgets/maskedit.h"

#include <QPushButton>

#include <gtest/gtest.h>

using ledgertest::ModalScript;

namespace {

// The program's application with the ledger module and the command routing
// of its main window, after a login, as CMainApp makes them.
class RunningProgram : public ::testing::Test {
protected:
    // The routing is built on the application, so the module goes in first and the dialogs and
    // interface commands are installed once the routing exists. Nobody is logged in by the calls
    // seen here; a test does that with Login.
    void SetUp() override
    {
        app.AddModule(std::make_unique<CZwDataType>());
        fw = std::make_unique<CAppCommands>(app);
        CZwDataType::InstallSetupDialogs(fw->Setup());
        CStdInterfaceCommands::Install(fw->Admin(), std::make_shared<CStdInterfaceCommands>(app));
        path = dir.file("2024.ykd");
        ledgertest::MakeLedgerYearFile(app, path,
                                       {"0002", "0111", "0112", "0211", "0212", "0120", "0121", "0132"});
        app.SetSettingsDatabase(OpenSettingsFile(dir.file("vorn.PST")));
    }
    // Ends the routing while the application it was built on and the message handler are both
    // still there.
    void TearDown() override { fw.reset(); }
    // Opens the year file as the operator and loads the rights. Calling it again in the same test
    // is how changed PWR rows reach the loaded rights. It returns false when the file does not
    // open, and then no rights are loaded.
    bool Login(const std::string& opNo)
    {
        if (!app.YearFile().Open(path, opNo, false, "ykd"))
            return false;
        app.YearFile().LoadRights();
        return true;
    }
    // Asks the routing for the command's state the way a menu would, without running the command.
    bool Enabled(int id)
    {
        vo::fw::CommandState state(id);
        fw->QueryCommand(state);
        return state.IsEnabled();
    }
    // Runs the command and answers the dialog it opens: its class and title.
    std::pair<std::string, QString> Open(int id)
    {
        std::pair<std::string, QString> opened;
        // The script is set up before the command because ExecuteCommand returns only after the
        // dialog has closed. The callback notes class and title and then rejects, so nothing is
        // changed by the dialog. If no dialog came, the returned pair would stay empty and fail
        // the caller's comparison.
        ModalScript script({[&](QDialog& d) {
            opened = {d.metaObject()->className(), d.windowTitle()};
            d.reject();
        }});
        EXPECT_TRUE(fw->ExecuteCommand(id)) << id;
        EXPECT_TRUE(script.Done()) << id;
        return opened;
    }

    vo::test::TempDir dir;
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    std::string path;
    CShellApp app;
    std::unique_ptr<CAppCommands> fw;
    std::vector<std::string> messages;
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        messages.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    }};
};

} // namespace

TEST_F(RunningProgram, AfterLoginTheLedgerSetupCommandsOpenTheirDialogs)
{
    ASSERT_TRUE(Login("101"));
    using Opened = std::pair<std::string, QString>;
    EXPECT_EQ(Open(setupcmd::Currencies), (Opened{"CCurrencyDlg", QStringLiteral("外币币种设置...")}));
    EXPECT_EQ(Open(setupcmd::Accounts), (Opened{"CAccountBrowserDlg", QStringLiteral("设置或修改账户")}));
    EXPECT_EQ(Open(setupcmd::OpeningBalances),
              (Opened{"CAccountBrowserDlg", QStringLiteral("设置修改账户、调整年初账户余额")}));

    // The cash journals' accounts once their tables are in the year file.
    EXPECT_FALSE(Enabled(setupcmd::CashAccounts));
    EXPECT_FALSE(Enabled(setupcmd::CashOpeningBalances));
    // No new login follows. The two commands refused above open their dialogs as soon as the
    // tables exist, so their state has to follow the open year file and not what was there at
    // login.
    ledgertest::CreateCashJournalTables(*app.GetYearDatabase());
    EXPECT_EQ(Open(setupcmd::CashAccounts), (Opened{"CAccountBrowserDlg", QStringLiteral("设置或修改账户")}));
    EXPECT_EQ(Open(setupcmd::CashOpeningBalances),
              (Opened{"CAccountBrowserDlg", QStringLiteral("设置修改账户、调整年初账户余额")}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(RunningProgram, TheVoucherSetupCommandsOpenTheirDialogs)
{
    ASSERT_TRUE(Login("101"));
    using Opened = std::pair<std::string, QString>;
    EXPECT_EQ(Open(setupcmd::VoucherCategories),
              (Opened{"CVoucherCategoryDlg", QStringLiteral("设置凭证类别...")}));
    EXPECT_EQ(Open(setupcmd::EntryTemplates),
              (Opened{"CEntryTemplateDlg", QStringLiteral("模板及分录取数公式定义...")}));
    EXPECT_EQ(Open(setupcmd::EntryTypes), (Opened{"CEntryTypeDlg", QStringLiteral("分录类型")}));
    EXPECT_TRUE(messages.empty());

    // Each needs its right: 0120, 0121 and 0132.
    app.GetYearDatabase()->Execute("Delete From PWR Where OPNO='101' And PWR In ('0120','0121','0132')");
    // The second login loads the rights again, now without the three deleted rows.
    ASSERT_TRUE(Login("101"));
    for (int id : {setupcmd::VoucherCategories, setupcmd::EntryTemplates, setupcmd::EntryTypes}) {
        EXPECT_FALSE(Enabled(id)) << id;
        // No script is waiting here: a refused command must return false without opening a dialog.
        EXPECT_FALSE(fw->ExecuteCommand(id)) << id;
    }
}

TEST_F(RunningProgram, TheStandardInterfaceCommandsAskTheAdministratorForAFolder)
{
    ASSERT_TRUE(Login("101"));
    EXPECT_EQ(Open(admincmd::ExportStd).first, "CFolderDlg");
    EXPECT_EQ(Open(admincmd::ImportStd).first, "CFolderDlg");
    EXPECT_TRUE(messages.empty());
    // The same two commands are closed to operator 102, so the change of operator alone decides.
    ASSERT_TRUE(Login("102"));
    EXPECT_FALSE(Enabled(admincmd::ExportStd));
    EXPECT_FALSE(Enabled(admincmd::ImportStd));
}

TEST_F(RunningProgram, TheRightsOfTheSetupCommandsAreThoseOfTheOperator)
{
    ASSERT_TRUE(Login("102"));
    // With the cash tables in place, a cash command found disabled below is disabled for want of a
    // right, not for want of its tables.
    ledgertest::CreateCashJournalTables(*app.GetYearDatabase());
    // 102 holds the default rights of a new year file, not these.
    app.GetYearDatabase()->Execute("Delete From PWR Where OPNO='102' And PWR In ('0002','0112','0212')");
    ASSERT_TRUE(Login("102"));
    // The deletion above leaves 0111 and 0211 alone, and both account commands stay open while the
    // currency and the two opening balance commands close.
    EXPECT_TRUE(Enabled(setupcmd::Accounts));
    EXPECT_TRUE(Enabled(setupcmd::CashAccounts));
    EXPECT_FALSE(Enabled(setupcmd::Currencies));
    EXPECT_FALSE(Enabled(setupcmd::OpeningBalances));
    EXPECT_FALSE(Enabled(setupcmd::CashOpeningBalances));
    EXPECT_FALSE(fw->ExecuteCommand(setupcmd::Currencies));
}

TEST_F(RunningProgram, ANewAccountShowsInTheBrowserOfTheAccountsCommand)
{
    ASSERT_TRUE(Login("101"));
    QStringList rows;
    // The steps are nested. The first callback clicks the button and is held up in that click
    // while the second enters account 1001 and accepts; the account dialog then comes back for
    // another account and the third step cancels it. Only then does the first callback go on to
    // read the list.
    ModalScript script({[&](QDialog& d) {
                            auto& browser = dynamic_cast<CAccountBrowserDlg&>(d);
                            browser.Button(1005)->click(); // the account dialog, until cancelled
                            // Code and name are joined without a space, so 1001 with its name
                            // gives one text per row. The comparison below takes the whole list,
                            // so a second row would fail it.
                            for (int i = 0; i < browser.List().GetItemCount(); ++i)
                                rows << browser.List().GetItemText(i, 0) + browser.List().GetItemText(i, 1);
                            browser.reject();
                        },
                        [](QDialog& d) {
                            auto& edit = dynamic_cast<CAccountEditDlg&>(d);
                            edit.CodeEdit()->setText(QStringLiteral("1001"));
                            edit.NameEdit()->setText(QStringLiteral("库存现金"));
                            edit.accept();
                        },
                        ModalScript::Cancel()});
    ASSERT_TRUE(fw->ExecuteCommand(setupcmd::Accounts));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(rows, QStringList{QStringLiteral("1001库存现金")});
    // Looks in the table too, since a row in the list alone would not prove that the account was
    // stored.
    EXPECT_EQ(QueryLong(app.GetYearDatabase(), "Select Count(*) From Subt Where KNO='1001'"), 1);
}
