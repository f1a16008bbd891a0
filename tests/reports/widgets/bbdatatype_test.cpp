/*
 * Runs the report module inside an application object with the ledger module beside it, and checks
 * what the program gains from it: tables, rights, a tab, and a refusal to let other writers touch
 * report files. Each test starts from a new application with both modules added and a temporary
 * directory of its own. Tests that need a window start the ledger program on a year file first,
 * since the frame, the year database and the report windows come from there. Messages are
 * collected instead of shown, and each test ends by requiring that none came.
 */
#include "admin/widgets/operatorsdlg.h"
#include "foundation/dbset.h"
#include "ledger/widgets/zwdatatype.h"
#include "platform/db/database.h"
#include "platform/db/safefile.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "reports/bbmodule.h"
#include "reports/document/vobbdoc.h"
#include "reports/document/vobbdoctemplate.h"
#include "reports/document/widgets/vobbfiledialog.h"
#include "reports/widgets/bbdatatype.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatebox.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/widgets/ledger_program.h"
#include "testutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// The order of the members matters: `config` is built from `dir`, and `handler` writes to
// `messages`, so each is declared after what it uses and is destroyed before it.
class ReportModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw = std::make_unique<vo::fw::Application>();
        app = std::make_unique<CShellApp>();
        // The order of adding fixes the positions: the ledger becomes entry and tab 0, the reports
        // entry and tab 1. The tests index by these positions.
        app->AddModule(std::make_unique<CZwDataType>());
        app->AddModule(std::make_unique<CBbDataType>());
    }
    void TearDown() override
    {
        // The last test sets a hook that captures local variables by reference. Left in place, it
        // would refer to variables that are gone once the test body returns.
        CVobbFileDialog::SetChooseHook({});
        // Members are destroyed in reverse order, which would take `app` before `fw`. The explicit
        // resets give the opposite order. Resetting an `app` that a test has already reset does
        // nothing.
        fw.reset();
        app.reset();
    }

    vo::test::TempDir dir;
    // Set while the fixture is constructed, so the variable already points into the temporary
    // directory when SetUp creates the application objects.
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    std::unique_ptr<vo::fw::Application> fw;
    std::unique_ptr<CShellApp> app;
    std::vector<std::string> messages;
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        messages.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    }};
};

TEST_F(ReportModuleTest, TheReportsAreModuleThreeAfterTheLedgerWithTheirTablesRightsAndFormats)
{
    ASSERT_EQ(app->Modules().size(), 2u);
    // Looked up by module number, not by position: the number is 3 while the entry is at index 1,
    // and both must lead to the same object.
    CVoDataType* reports = app->FindModuleType(bb::kModuleNumber);
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports, app->Modules()[1].get());
    EXPECT_EQ(reports->m_sTabLabel, "报表");
    EXPECT_EQ(reports->m_nResource, 304);

    auto db = vo::db::Database::Create(dir.file("2024.ykd"));
    // The tables have to exist before the default rows can go into them. The rows are made for the
    // year 2024, which is the `Na` that the FMT3 count below selects.
    app->CreateCoreTables(*db);
    app->InsertDefaultRows(*db, 2024);
    for (const char* table : {"bbInfo", "bbInfo7", "FMT1", "FMT3", "SheetTab"})
        EXPECT_TRUE(db->TableExists(table)) << table;
    EXPECT_EQ(QueryLong(db.get(), "Select Count(*) From FMT3 Where Na='2024'"), 2);

    CStrArray codes, names;
    app->GetRightsCatalogue(codes, names);
    // Each code is searched for, so entries of other modules in the catalogue don't disturb the
    // check. The operation names further down are compared as a whole list, order included.
    for (const char* right : {"0301", "0302", "0303", "0304"})
        EXPECT_NE(std::find(codes.begin(), codes.end(), right), codes.end()) << right;
    std::vector<int> indexes;
    CStrArray operations;
    reports->GetLogOperationNames(indexes, operations);
    EXPECT_EQ(operations, (CStrArray{"报表文件组格式设置", "报表文件组的格式指定"}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ReportModuleTest, WhileTheModuleIsInPlaceOtherWritersLeaveReportFilesAlone)
{
    // A print to a file or a text export asks the guard before writing.
    const std::string bsj = dir.file("1.BSJ");
    // The extension is in capitals here and in small letters in 年报.lnr below, and both must be
    // refused, so case doesn't matter. 年报.lnr is never created: the name alone is enough for a
    // refusal.
    std::ofstream(bsj) << "values";
    const std::string link = dir.file("值.txt");
    std::filesystem::create_symlink(bsj, link);
    // A link that leads nowhere yet counts by the name it leads to, through
    // a second link too: a writer that opened it would make that file.
    const std::string nowhere = dir.file("n.pdf"), second = dir.file("链.txt"), plain = dir.file("空.pdf");
    // The target is relative, so it is resolved from the directory of the link. Here that gives
    // 新.LNR beside n.pdf, a file that doesn't exist.
    std::filesystem::create_symlink("新.LNR", nowhere);
    std::filesystem::create_symlink("n.pdf", second);
    std::filesystem::create_symlink("无.pdf", plain);
    // The refusal names the path that was asked for, not the file a link leads to: for 值.txt the
    // text begins with the path of 值.txt, although 1.BSJ is the reason.
    for (const std::string& path : {dir.file("年报.lnr"), bsj, link, nowhere, second})
        EXPECT_EQ(vo::db::ForeignWriteRefusal(path), path + "\n\n该文件名无效!");
    EXPECT_EQ(vo::db::ForeignWriteRefusal(dir.file("年报.pdf")), "");
    // A link to a missing file is no ground for refusal in itself; this one leads to 无.pdf, which
    // is not a report name.
    EXPECT_EQ(vo::db::ForeignWriteRefusal(plain), "");
    // The guard lasts only as long as the application with its modules: the same path that was
    // refused above is accepted afterwards.
    app.reset();
    EXPECT_EQ(vo::db::ForeignWriteRefusal(bsj), "");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ReportModuleTest, AfterLoginTheTabIsThereAndTheRightsDialogHasTheReportsPage)
{
    CVoMainFrm* frame = ledgertest::StartLedgerProgram(*app, dir, dir.file("2024.ykd"), {"0301"});
    ASSERT_NE(frame, nullptr);
    CVoTemplateBox* box = frame->TemplateBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetTabCount(), 2);
    EXPECT_EQ(box->TabText(1), QStringLiteral("报表"));
    // SelectModule takes the tab position, FindModuleType the module number, so 1 and 3 mean the
    // same module here.
    box->SelectModule(1);
    EXPECT_EQ(box->ActiveModule(), app->FindModuleType(3));

    COperatorRightsDlg rights(*app->GetYearDatabase());
    rights.show();
    auto* tabs = qobject_cast<QTabBar*>(rights.GetDlgItem(1045));
    auto* list = dynamic_cast<CRightsList*>(rights.GetDlgItem(1046));
    auto* operators = dynamic_cast<COperatorList*>(rights.GetDlgItem(1044));
    ASSERT_TRUE(tabs && list && operators);
    // An operator's rights, page by page (the administrator holds them all).
    operators->clearSelection();
    operators->SelectItem(1);
    // The page is found by its label, so the test doesn't depend on how many pages come before it.
    // If the label is missing, -1 remains and the assertion stops the test before the page is
    // selected.
    int page = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("报表"))
            page = i;
    ASSERT_GE(page, 0);
    tabs->setCurrentIndex(page);
    // The four entries match the four codes 0301 to 0304 that the catalogue test looks for.
    EXPECT_EQ(list->GetItemCount(), 4);
    rights.reject();

    // An empty report of the year file opens; the window hides four bars
    // and closing the last report brings them back as they were.
    frame->ShowControlBar(CVoMainFrm::kOutBox, true);
    CBbDataType::OpenReport(std::string(), true, -1, std::string(), false);
    // Lets events posted while the report was opened run before the documents and bars are
    // examined. The same is done after closing.
    QCoreApplication::processEvents();
    CVobbDocTemplate* reports = nullptr;
    // The application's templates are of several kinds; the cast picks out the report template,
    // which owns the open report documents.
    for (vo::fw::DocTemplate* t : app->DocTemplates())
        if (auto* r = dynamic_cast<CVobbDocTemplate*>(t))
            reports = r;
    ASSERT_NE(reports, nullptr);
    ASSERT_EQ(reports->Documents().size(), 1u);
    auto* doc = dynamic_cast<CVobbDoc*>(reports->Documents().front());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Title(), QStringLiteral("新报表"));
    EXPECT_TRUE(doc->bInDatabase);
    EXPECT_EQ(doc->sheet.varTable.GetSize(), 25);
    EXPECT_FALSE(frame->IsBarVisible(CVoMainFrm::kTemplateBox));
    EXPECT_FALSE(frame->IsBarVisible(CVoMainFrm::kOutBox));
    // isVisibleTo asks whether the bar would show if the frame did, so the answer doesn't depend
    // on the frame itself being on screen.
    EXPECT_FALSE(frame->MainToolBar()->isVisibleTo(frame));
    EXPECT_FALSE(frame->MainStatusBar()->isVisibleTo(frame));
    ASSERT_TRUE(frame->CloseAllDocuments());
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports->Documents().empty());
    EXPECT_TRUE(frame->IsBarVisible(CVoMainFrm::kTemplateBox));
    EXPECT_TRUE(frame->IsBarVisible(CVoMainFrm::kOutBox));
    EXPECT_TRUE(frame->MainToolBar()->isVisibleTo(frame));
    EXPECT_TRUE(frame->MainStatusBar()->isVisibleTo(frame));
    // 查看's ticks follow the boxes also while a module's list has the focus.
    for (int module : {0, 1}) {
        box->SelectModule(module);
        auto* list = dynamic_cast<vo::fw::CommandTarget*>(box->ActiveModule()->m_pListWnd);
        ASSERT_NE(list, nullptr) << module;
        for (int bar : {CVoMainFrm::kTemplateBox, CVoMainFrm::kOutBox}) {
            // The bar constant serves as the command number too. The query starts at the module's
            // list, so it has to get from there to whoever knows the state of the bar.
            vo::fw::CommandState state(bar);
            fw->QueryCommand(state, list);
            EXPECT_EQ(state.Check(), 1) << module << " " << bar;
        }
    }
    // The first round began with this box shown, so simply showing every bar on closing would have
    // passed. Beginning with it hidden proves that the earlier state is restored.
    frame->ShowControlBar(CVoMainFrm::kOutBox, false);
    CBbDataType::OpenReport(std::string(), true, -1, std::string(), false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->CloseAllDocuments());
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->IsBarVisible(CVoMainFrm::kOutBox)) << "a box hidden before stays hidden";
    EXPECT_TRUE(messages.empty());
}

TEST_F(ReportModuleTest, TheFileDialogChoosesSeveralReportFilesWithTheReadOnlyBox)
{
    ASSERT_NE(ledgertest::StartLedgerProgram(*app, dir, dir.file("2024.ykd"), {"0301"}), nullptr);
    vo::test::TempDir folder;
    // The contents don't matter, because this half of the test only chooses files and opens none.
    for (const char* name : {"甲.LNR", "乙.bsj", "丙.txt"})
        std::ofstream(folder.file(name)) << "x";
    CVobbFileDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打开报表文件"));
    EXPECT_EQ(dialog.nameFilters().size(), 3);
    ASSERT_NE(dialog.ReadOnlyBox(), nullptr);
    EXPECT_EQ(dialog.ReadOnlyBox()->text(), QStringLiteral("以只读方式打开"));
    EXPECT_FALSE(dialog.ReadOnlyBox()->isChecked());
    dialog.setDirectory(QString::fromStdString(folder.path().string()));
    dialog.show();
    QCoreApplication::processEvents();
    // This is the object name of the name field in Qt's own file dialog; a native dialog would
    // have no such child. Several names are entered in quotes with spaces between them.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("\"甲.LNR\" \"乙.bsj\""));
    dialog.ReadOnlyBox()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.m_bReadOnly);
    QStringList chosen = dialog.selectedFiles();
    chosen.sort();
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_TRUE(chosen[0].endsWith(QStringLiteral("乙.bsj")) || chosen[1].endsWith(QStringLiteral("乙.bsj")));

    // Every file chosen is opened, in order, with the box's state.
    vo::test::TempDir files;
    CVobbData sheet;
    sheet.nRowNum = 1;
    sheet.nColNum = 2;
    // ResetLayout sizes the cell arrays from the row and column numbers, so these are set first.
    // One sheet is then saved three times under different names.
    sheet.ResetLayout();
    std::vector<std::string> chosenFiles;
    for (const char* name : {"一.LNR", "二.LNR", "三.LNR"}) {
        sheet.sNa = name;
        chosenFiles.push_back(files.file(name));
        ASSERT_TRUE(sheet.SaveToFile(chosenFiles.back()));
    }
    // The hook stands in for the dialog: it returns the paths and reports the state of the box
    // through `readOnly`.
    CVobbFileDialog::SetChooseHook([&](QWidget*, bool& readOnly) {
        readOnly = true;
        return chosenFiles;
    });
    CBbDataType::OpenReportFile();
    CVobbDocTemplate* reports = nullptr;
    for (vo::fw::DocTemplate* t : app->DocTemplates())
        if (auto* r = dynamic_cast<CVobbDocTemplate*>(t))
            reports = r;
    ASSERT_NE(reports, nullptr);
    // Asserted before the loop, which indexes the documents by position to check that they were
    // opened in the order chosen.
    ASSERT_EQ(reports->Documents().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        auto* doc = dynamic_cast<CVobbDoc*>(reports->Documents()[i]);
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->bReadOnly);
        EXPECT_FALSE(doc->bInDatabase);
        EXPECT_EQ(doc->sFilePath, chosenFiles[i]);
    }
    EXPECT_TRUE(messages.empty());
}

} // namespace
