/*
 * Checks the month-closing command and its dialog at three levels: whether the command is enabled
 * for a given operator, how the dialog behaves when built directly on a year file, and what the
 * running program reports after a close. The number of closed months is read back from SysTab.MM,
 * which goes up by one with a close and stays as it was after a refusal.
 */
#include "ledger/periods/widgets/monthclosedlg.h"
#include "ledger/widgets/zwdatatype.h"
#include "sheet/views/widgets/forthview.h"
#include "shell/widgets/setupcommands.h"
#include "tests/ledger/ledger_app_fixture.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tests/ledger/widgets/program_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

using ledgertest::LedgerApp;

namespace {

// The inner check makes a command that nobody handles a failure, so that it is not mistaken for a
// disabled one.
bool Enabled(vo::fw::CommandTarget& target, int id)
{
    vo::fw::CommandState state(id);
    EXPECT_TRUE(target.UpdateCommand(state)) << id;
    return state.IsEnabled();
}

} // namespace

TEST(MonthCloseDialog, TheClosingCommandIsForTheAdministratorAndTheClosingRight)
{
    LedgerApp a;
    const std::string path = a.MakeYearFile(2024);
    CSetupCommands commands(a.app);
    ASSERT_TRUE(a.Login(path, "101"));
    EXPECT_FALSE(Enabled(commands, setupcmd::MonthClose)); // no dialog handed in yet
    CZwDataType::InstallSetupDialogs(commands);
    EXPECT_TRUE(Enabled(commands, setupcmd::MonthClose));
    // The same commands object serves all the logins, so the state has to follow the current
    // operator's rights. 0116 is not enough, 0119 is, and 101 needed neither.
    ASSERT_TRUE(a.Login(path, "102", {"0116"}));
    EXPECT_FALSE(Enabled(commands, setupcmd::MonthClose));
    ASSERT_TRUE(a.Login(path, "102", {"0119"}));
    EXPECT_TRUE(Enabled(commands, setupcmd::MonthClose));
}

TEST(MonthCloseDialog, ConfirmingAnEmptyMonthClosesItAndEndsWithOk)
{
    LedgerApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2024), "101"));
    CMonthCloseDlg dlg(a.Db(), a.app);
    dlg.show();
    auto* display = qobject_cast<QLabel*>(dlg.GetDlgItem(1109));
    ASSERT_TRUE(display);
    EXPECT_EQ(display->text().toStdString(), "2024 年 01 月");
    // Called directly in place of a button click. The close is finished when accept() returns, so
    // the result, MM and the message can be checked at once.
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(a.Count("Select MM From SysTab"), 1);
    EXPECT_EQ(a.messages, std::vector<std::string>{zw::CMonthClose::kEmptyMonthText});
}

TEST(MonthCloseDialog, TheDialogRefusesAtOnceWithoutTheRightOrWhenTheYearIsClosed)
{
    struct Case {
        const char* op;
        std::vector<std::string> rights;
        int closedMonths;
        const char* refusal;
    };
    const Case cases[] = {
        {"102", {"0116"}, 0, zw::CMonthClose::kNoRightText},
        {"101", {}, 12, zw::CMonthClose::kYearClosedText},
    };
    for (const Case& c : cases) {
        LedgerApp a;
        const std::string path = a.MakeYearFile(2024);
        ASSERT_TRUE(a.Login(path, c.op, c.rights));
        // Must come before the dialog is built, which is to find this number of closed months.
        // With 12 the whole year is closed and even 101 is refused.
        a.Db().Execute("Update SysTab Set MM=?", vo::db::kFailOnError,
                       std::vector<vo::db::Value>{static_cast<long long>(c.closedMonths)});
        CMonthCloseDlg dlg(a.Db(), a.app);
        dlg.show();
        // Lets events queued by show() run, so that a dialog that closes itself has done so before
        // its visibility is checked.
        QApplication::processEvents();
        EXPECT_FALSE(dlg.isVisible()) << c.op;
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << c.op;
        EXPECT_EQ(a.messages, std::vector<std::string>{c.refusal}) << c.op;
        EXPECT_EQ(a.Count("Select MM From SysTab"), c.closedMonths) << c.op;
    }
}

namespace {

class MonthCloseInTheProgram : public ledgertest::ProgramTest {
protected:
    void SetUp() override
    {
        // Questions put by the program are answered Yes.
        answer = vo::fw::msg::IdYes;
        MakeCommands();
        app.AddModule(std::make_unique<CZwDataType>());
        CZwDataType::InstallSetupDialogs(fw->Setup());
        // Comes last, when the module and the setup dialogs are in place. The macro is needed
        // because a fatal failure inside StartProgram returns only from that function, not from
        // SetUp.
        ASSERT_NO_FATAL_FAILURE(StartProgram({"0119"}));
    }
};

TEST_F(MonthCloseInTheProgram, AConfirmedCloseSaysWhichMonthWasClosed)
{
    // With the information box hidden a status bar says it, with the box shown the box does.
    const struct {
        bool box;
        const char* line;
    } cases[] = {{false, "2024 年 01 月已结账"}, {true, "2024 年 02 月已结账"}};
    // Both cases run in one program on one year file, so their order counts: the first closes
    // month 1, the second month 2.
    for (const auto& c : cases) {
        frame->ShowControlBar(CForthView::kInfoBox, c.box);
        // Removes older text, so a message found later comes from this close.
        frame->statusBar()->clearMessage();
        // Has to exist before the command runs, since the modal dialog holds up ExecuteCommand
        // until the script clicks its button. Done() then proves that the step was reached.
        ledgertest::ModalScript confirm({[](QDialog& d) {
            for (auto* button : d.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("&S.确认"))
                    button->click();
        }});
        ASSERT_TRUE(fw->ExecuteCommand(setupcmd::MonthClose));
        ledgertest::Flush();
        EXPECT_TRUE(confirm.Done());
        const QString line = QString::fromUtf8(c.line);
        if (c.box) {
            auto* list = frame->Bar(CForthView::kInfoBox)->findChild<QListWidget*>();
            ASSERT_NE(list, nullptr);
            // Exactly one line: the message of the first case went to the status bar and was not
            // added to the hidden box as well.
            ASSERT_EQ(list->count(), 1);
            EXPECT_EQ(list->item(0)->text(), line);
        } else {
            EXPECT_TRUE(frame->statusBar()->isVisibleTo(frame));
            EXPECT_EQ(frame->statusBar()->currentMessage(), line);
        }
    }
    EXPECT_EQ(Db().Query("Select MM From SysTab").GetLong(0), 2);
}

} // namespace
