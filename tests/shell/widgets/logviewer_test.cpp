// The operation-log viewer in the program: 查看日志 ... (43115) of the
// administration menu asks the sheet module, which opens entry 0 of template
// 990; the user picks a task in dialog 859, the task's lines show in a sheet
// window and print.

#include "admin/settingsdb.h"
#include "admin/widgets/oplogquerydlg.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "sheet/views/widgets/vologview.h"
#include "sheet/vodoctemplate.h"
#include "sheet/vologdoc.h"
#include "shell/widgets/admincommands.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/startup.h"
#include "shell/widgets/vomainfrm.h"
#include "tests/admin/logfixture.h"
#include "tests/common/pdffile.h"
#include "tests/foundation/help_env.h"
#include "tests/platform/messagerecorder.h"
#include "tests/sheet/widgets/sheetkit.h"
#include "tests/ui/widgets/uitest.h"
#include "testutil.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using namespace vo::test;
namespace cmd = vo::fw::cmd;

// Queued events run first, and then the deletions that deleteLater posted. processEvents alone
// does not deliver those outside a running event loop, so a closed window would still be found by
// the checks.
void Flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Acts on dialog 859 once it runs; a dialog act leaves open is cancelled.
void OnQueryDialog(std::function<void(COpLogQueryDlg&)> act)
{
    // The handler has to be set before the command that opens the dialog, because a modal dialog
    // keeps that command from returning. If another dialog type comes up, the cast gives null and
    // act does not run.
    OnNextModal([act = std::move(act)](QDialog& dialog) {
        if (auto* query = qobject_cast<COpLogQueryDlg*>(&dialog))
            act(*query);
    });
}

// The user picks the date in the dialog.
void ChooseDate(COpLogQueryDlg& dlg, const std::vector<std::pair<int, QString>>& choices)
{
    // Choices are applied in the order given. Setting the index from code opens no popup, so the
    // close-up handler is called by hand to make the dialog take the new value. A text the combo
    // lacks gives index -1 and leaves it without a choice.
    for (const auto& [combo, text] : choices) {
        dlg.Combo(combo)->setCurrentIndex(dlg.Combo(combo)->findText(text));
        dlg.OnComboCloseUp(combo);
    }
}

class LogViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The inner block ends the creating handle's life before YearFile opens the same path
        // further down.
        yearPath = dir.file("2024.ykd");
        {
            auto db = vo::db::Database::Create(yearPath);
            app.CreateCoreTables(*db);
            app.InsertDefaultRows(*db, 2024);
        }
        app.YearFile().SetHeader("岚衡测试公司", "王主管", "", "");
        app.SetSettingsDatabase(OpenSettingsFile(dir.file("vorn.PST")));
        TestSheetModule::InstallResources();
        // The command layer is built on app, so it comes after app and is the first thing TearDown
        // drops.
        fw = std::make_unique<CAppCommands>(app);
        module = static_cast<TestSheetModule*>(app.AddModule(std::make_unique<TestSheetModule>()));
        ASSERT_TRUE(app.YearFile().Open(yearPath, "101", false, "ykd"));
        ASSERT_TRUE(app.YearFile().LoadRights());
        frame = CVoMainFrm::CreateMainFrame();
        ASSERT_NE(frame, nullptr);
        frame->resize(1000, 700);
        frame->show();
        Flush();
        // This dereferences the year database, so it can only follow a successful Open.
        app.PrepareModulesAfterLogin(*app.GetYearDatabase());
        app.ShowTemplateBox(true);
        Flush();
    }
    void TearDown() override
    {
        // Resetting here rather than leaving it to the member destructors lets the flush carry out
        // pending deletions while app and the temporary folder still exist.
        fw.reset();
        Flush();
    }
    bool Enabled(int id)
    {
        vo::fw::CommandState state(id);
        fw->QueryCommand(state);
        return state.IsEnabled();
    }
    // Gives the first log document among the open ones, or null when there is none, which the
    // tests read as "nothing opened". The pointer is borrowed and dies with the document.
    CVoLogDoc* LogDocument() const
    {
        for (vo::fw::Document* d : fw->Templates().AllDocuments())
            if (auto* log = dynamic_cast<CVoLogDoc*>(d))
                return log;
        return nullptr;
    }
    TempDir dir;
    // Uses dir in its initialiser, so it must stay declared after dir.
    EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    std::string yearPath;
    CShellApp app;
    std::unique_ptr<CAppCommands> fw;
    TestSheetModule* module = nullptr;
    CVoMainFrm* frame = nullptr;
    SampleLogRun run{dir.path().string()};
};

TEST_F(LogViewer, ViewLogOpensTheChosenTaskInASheetWindowAndPrintsIt)
{
    ASSERT_TRUE(run.log.IsOpen());
    ASSERT_TRUE(Enabled(admincmd::ViewLog));
    // The dialog starts in this month: the sample's March of 2024 is chosen there.
    OnQueryDialog([](COpLogQueryDlg& dlg) {
        ChooseDate(dlg, {{COpLogQueryDlg::kYear, "2024"}, {COpLogQueryDlg::kMonth, "03"}});
        // Drops any selection the list already holds, so that task 4 is the one accepted.
        dlg.TaskList()->clearSelection();
        dlg.TaskList()->FindAndSelect(QStringLiteral("4"), false);
        dlg.accept();
    });
    fw->ExecuteCommand(admincmd::ViewLog);
    Flush();
    CVoLogDoc* doc = LogDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_nTemplate, 990);
    EXPECT_EQ(doc->m_task.nTask, 4);
    EXPECT_EQ(doc->GetRowCount(), 4);
    EXPECT_FALSE(frame->IsBarVisible(CVoMainFrm::kTemplateBox));
    EXPECT_FALSE(frame->IsBarVisible(CVoMainFrm::kOutBox));
    ASSERT_EQ(doc->Views().size(), 1u);
    auto* view = dynamic_cast<CVoLogView*>(doc->Views().front());
    ASSERT_NE(view, nullptr);
    // The label 线程号 arrives with the filler words 系统生成, and AdjustFieldText overwrites them in
    // place with the task's thread, 3000.
    CHeadNoteItem thread;
    thread.sNote = "线程号";
    thread.sWords = "系统生成";
    view->AdjustFieldText(thread);
    EXPECT_EQ(thread.sWords, "3000");
    // The open is logged in the run's task.
    auto rs = run.Db().Query(
        "Select Count(*) From VoLog Where nTask=1 And nTaskID=13 And sNote='打开文档：操作日志'");
    EXPECT_EQ(rs.GetLong(0), 1);

    const QString pdf = QString::fromStdString(dir.file("log.pdf"));
    fw->Printer().SetOutputFile(pdf);
    // Set up before printing so that a message raised on the way is recorded instead of going
    // unnoticed.
    vo::fw::test::MessageRecorder messages;
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(PdfPageCount(pdf), 1);
    KeepPdfForALook(pdf);
}

TEST_F(LogViewer, ALaterOpeningStartsFromTheLastChoiceAndCancelOpensNothing)
{
    CVoLogDoc* first = nullptr;
    OnQueryDialog([](COpLogQueryDlg& dlg) {
        ChooseDate(
            dlg,
            {{COpLogQueryDlg::kYear, "2024"}, {COpLogQueryDlg::kMonth, "03"}, {COpLogQueryDlg::kDay, "05"}});
        dlg.TaskList()->clearSelection();
        dlg.TaskList()->FindAndSelect(QStringLiteral("3"), false);
        dlg.accept();
    });
    fw->ExecuteCommand(admincmd::ViewLog);
    Flush();
    first = LogDocument();
    ASSERT_NE(first, nullptr);
    // The document deletes itself through the flush, so first must not be used after this line.
    first->OnCloseDocument();
    Flush();
    ASSERT_EQ(LogDocument(), nullptr);

    std::vector<int> rows;
    // The handler makes no choice of its own. It only reads what the dialog restored: day 05,
    // whose list holds tasks 2 and 3, with one row selected. The rows are checked after the
    // command, which also proves that the dialog ran.
    OnQueryDialog([&rows](COpLogQueryDlg& dlg) {
        for (int i = 0; i < dlg.TaskList()->GetItemCount(); ++i)
            rows.push_back(dlg.TaskList()->GetItemText(i, 0).toInt());
        EXPECT_EQ(dlg.Combo(COpLogQueryDlg::kDay)->currentText(), "05");
        EXPECT_EQ(dlg.TaskList()->GetSelectedIndexes().size(), 1);
        dlg.reject();
    });
    fw->ExecuteCommand(admincmd::ViewLog);
    Flush();
    EXPECT_EQ(rows, (std::vector<int>{2, 3}));
    EXPECT_EQ(LogDocument(), nullptr);
    EXPECT_TRUE(frame->IsBarVisible(CVoMainFrm::kTemplateBox));
}

TEST_F(LogViewer, WithTheLogSwitchedOffTheViewerSaysSoAndOpensNothing)
{
    // No dialog handler is set here, since the command should stop at the message before dialog
    // 859 is reached.
    run.log.SetSwitch(false);
    vo::fw::test::MessageRecorder messages;
    fw->ExecuteCommand(admincmd::ViewLog);
    Flush();
    EXPECT_EQ(messages.texts, std::vector<QString>{QStringLiteral("日志开关未打开！")});
    EXPECT_EQ(LogDocument(), nullptr);
}

} // namespace
