/*
 * Exercises a report window from the user's side: tests send key presses, menu actions and
 * commands to the view, then check the document, the files on disk, the printed PDF text and the
 * messages shown. A common fixture starts the ledger program in a temporary directory and opens a
 * report there, leaving pointers to the document, its view and its frame for the test. A modal
 * dialog holds up the call that opens it, so its answer is queued with a zero timer before the
 * command runs. A test that closes its window itself must null the document pointer before the
 * fixture tidies up.
 */
#include "ledger/widgets/zwdatatype.h"
#include "platform/fw/commands.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "reports/bbmodule.h"
#include "reports/document/bbcells.h"
#include "reports/document/vobbdoc.h"
#include "reports/document/widgets/bbdialogs.h"
#include "reports/document/widgets/bbrundlgs.h"
#include "reports/grid/bbcommands.h"
#include "reports/grid/bbpager.h"
#include "reports/grid/widgets/bbformatdlgs.h"
#include "reports/grid/widgets/vobbchildfrm.h"
#include "reports/grid/widgets/vobbview.h"
#include "reports/widgets/bbdatatype.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/vomainfrm.h"
#include "tests/common/pdffile.h"
#include "tests/common/printinguser.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/widgets/ledger_program.h"
#include "tests/reports/report_fixture.h"
#include "testutil.h"
#include "ui/widgets/calculatordlg.h"
#include "ui/widgets/fontchooser.h"
#include "ui/widgets/variabletabledlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <typeinfo>

namespace {

namespace cmd = vo::fw::cmd;
namespace fs = std::filesystem;

// Reads in binary, so line ends such as "\r\n" and report bytes compare exactly. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes the cell's text in the current edit part and parses its codes as far as the visible
// length, so the weight returned is the one in force after the last visible character.
int WeightAtEnd(const CVobbDoc& doc, int c, int r)
{
    const std::string text = GetCellShownText(doc.sheet, c, r, doc.nEditPart, true, false);
    return ParseCodes(text, VisibleLength(text)).font.weight;
}

// A report opened from the report tab of the running program, in its window.
class ReportWindow : public ::testing::Test {
protected:
    // The modules are added to the shell before the program starts on the year file. A fatal
    // failure here skips the test body but not TearDown, which therefore has to cope with a null
    // main.
    void SetUp() override
    {
        fw = std::make_unique<vo::fw::Application>();
        app = std::make_unique<CShellApp>();
        app->AddModule(std::make_unique<CZwDataType>());
        app->AddModule(std::make_unique<CBbDataType>());
        main = ledgertest::StartLedgerProgram(*app, dir, dir.file("2024.ykd"), {"0301"});
        ASSERT_NE(main, nullptr);
    }
    // Goes through a file on purpose: the test works on the sheet as saved and loaded again, not
    // on the one built in memory. A second call in the same test writes over the same file. The
    // assertions leave only this helper, not the calling test.
    void Open(const CVobbData& sheet, bool readOnly = false)
    {
        const std::string path = dir.file("表.LNR");
        ASSERT_TRUE(sheet.SaveToFile(path));
        doc = dynamic_cast<CVobbDoc*>(CBbDataType::OpenReport(path, false, -1, "", readOnly));
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CVobbView*>(doc->Views().front());
        ASSERT_NE(view, nullptr);
        frame = dynamic_cast<CVobbChildFrm*>(view->Frame());
        ASSERT_NE(frame, nullptr);
        // Focus matters to the tests that send keys to QApplication::focusWidget() instead of
        // naming the view.
        view->setFocus();
        QCoreApplication::processEvents();
    }
    // 新建 under the catalogue's root: a new report of the year file, given
    // its rows and columns in the 增加行、栏 dialog as the user gives them.
    void NewReport(int rows, int columns)
    {
        // An empty path with the second argument true asks for a new report; Open passes a path
        // and false.
        doc = dynamic_cast<CVobbDoc*>(CBbDataType::OpenReport(std::string(), true, -1, std::string(), false));
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CVobbView*>(doc->Views().front());
        ASSERT_NE(view, nullptr);
        frame = dynamic_cast<CVobbChildFrm*>(view->Frame());
        ASSERT_NE(frame, nullptr);
        // Queued before the command, because the dialog's own event loop is what fires the timer.
        // If another widget is modal at that moment the cast fails and nothing is filled in.
        QTimer::singleShot(0, [rows, columns] {
            if (auto* dlg = qobject_cast<CRowColOpDlg*>(QApplication::activeModalWidget())) {
                // Item 1029 takes the rows and 1031 the columns; swapped, a 5 x 2 report would
                // come out as 2 x 5.
                dlg->DlgItem<QLineEdit>(1029)->setText(QString::number(rows));
                dlg->DlgItem<QLineEdit>(1031)->setText(QString::number(columns));
                // The confirm button is found by its whole caption, "&S." included, so a changed
                // caption leaves the dialog open and the command waiting.
                for (QPushButton* b : dlg->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("&S.确认"))
                        b->click();
            }
        });
        ASSERT_TRUE(fw->ExecuteCommand(bbcmd::kInsertRowsColumns, view));
    }
    // Documents are closed and pending events run while the shell and the framework still exist;
    // then the shell goes before the framework, the reverse of SetUp.
    void TearDown() override
    {
        // doc has to be null or still open here, since the lines below write to it. Tests that
        // close the window set it to null for this reason.
        if (doc) {
            doc->SetModified(false);
            doc->changeCount = {};
            doc->bReadOnly = true; // nothing to save
        }
        // Still null when SetUp failed before the program was started.
        if (main)
            main->CloseAllDocuments();
        QCoreApplication::processEvents();
        app.reset();
        fw.reset();
    }
    // The dialog a command opens (cancelled at once), or "" when none opened.
    std::string DialogOf(const std::function<void()>& run)
    {
        std::string seen;
        // Fires inside the event loop of the dialog that run() opens. Rejecting it there is what
        // lets run() return.
        QTimer::singleShot(0, [&seen] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                // The dynamic type's name, so that callers can compare it with
                // typeid(SomeDialog).name(); a dialog of a derived class would not match its base.
                seen = typeid(*dlg).name();
                dlg->reject();
            }
        });
        run();
        // When no dialog opened, the timer is still waiting and holds a reference to seen. It has
        // to run here, before seen goes out of scope; it finds no modal widget and leaves "".
        QCoreApplication::processEvents();
        return seen;
    }

    // Declared first because members are built in this order and the next one already calls
    // dir.file(). It is also destroyed last, after all that works in the directory.
    vo::test::TempDir dir;
    // Set when the fixture is constructed, before SetUp creates the application, so the
    // configuration directory already points into the temporary one.
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    std::unique_ptr<vo::fw::Application> fw;
    std::unique_ptr<CShellApp> app;
    // Not owned: these four are plain pointers into the running program and are valid only while
    // the window they belong to is open.
    CVoMainFrm* main = nullptr;
    CVobbDoc* doc = nullptr;
    CVobbView* view = nullptr;
    CVobbChildFrm* frame = nullptr;
    std::vector<std::string> messages;
    // Answers each message with OK and keeps its text, so no message box stops a test. It is
    // declared after messages, so the vector outlives it. A test that needs another answer puts
    // its own handler over this one for a while.
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        messages.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    }};
};

TEST_F(ReportWindow, SplitsIntoFourPanesThatShareRowsAndColumns)
{
    // Many rows and columns of fixed size, so that each direction has a next line to scroll to.
    CVobbData s = vo::test::BlankSheet(40, 12, "数");
    s.aColWidth.assign(12, 200);
    s.aRowHeight.assign(40, 60);
    Open(s);
    ASSERT_NE(frame->FormatBar(), nullptr);
    EXPECT_EQ(frame->FormatBar()->ZoomBox()->count(), 8);
    EXPECT_EQ(frame->FormatBar()->ZoomBox()->currentText(), QStringLiteral("100%"));
    EXPECT_EQ(frame->FormatBar()->SizeBox()->count(), 16);
    EXPECT_GT(frame->FormatBar()->FontBox()->count(), 0);
    // The split command is a toggle: run once it gives the 2 x 2 panes, run again further down it
    // leaves a single one.
    ASSERT_TRUE(fw->ExecuteCommand(CVobbChildFrm::kCmdSplit, view));
    ASSERT_EQ(frame->Panes().size(), 4u);
    EXPECT_EQ(doc->Views().size(), 4u);
    // Pane takes the pane row first and the pane column second, so (0, 1) is to the right of the
    // first pane and (1, 0) below it.
    CVobbView* right = frame->Pane(0, 1);
    CVobbView* below = frame->Pane(1, 0);
    // Only the first pane row shows column letters, the first pane column row numbers.
    EXPECT_EQ(right->Geometry().HeaderSize().width(), 0);
    EXPECT_GT(right->Geometry().HeaderSize().height(), 0);
    EXPECT_EQ(below->Geometry().HeaderSize().height(), 0);
    // Scrolling down from the top left pane takes along its neighbour on the right, which shows
    // the same rows, and leaves the pane below at row 0. Across it is the other way round: the
    // lower pane follows and the right one stays at column 0.
    view->ScrollPanesVert(kBbLineDown);
    EXPECT_EQ(view->FirstRow(), 1);
    EXPECT_EQ(right->FirstRow(), 1);
    EXPECT_EQ(below->FirstRow(), 0);
    view->ScrollPanesHorz(kBbLineDown);
    EXPECT_EQ(below->FirstColumn(), 1);
    EXPECT_EQ(right->FirstColumn(), 0);
    ASSERT_TRUE(fw->ExecuteCommand(CVobbChildFrm::kCmdSplit, view));
    EXPECT_EQ(frame->Panes().size(), 1u);
    // 43306 shows and hides the format bar with a check mark.
    ASSERT_TRUE(fw->ExecuteCommand(bbcmd::kFormatBar, view));
    // isHidden() asks for the bar's own state; isVisible() would also depend on whether the
    // windows around it are shown.
    EXPECT_TRUE(frame->FormatBar()->isHidden());
    vo::fw::CommandState bar(bbcmd::kFormatBar);
    fw->QueryCommand(bar, view);
    EXPECT_EQ(bar.Check(), 0);
    ASSERT_TRUE(fw->ExecuteCommand(bbcmd::kFormatBar, view));
    EXPECT_FALSE(frame->FormatBar()->isHidden());
}

TEST_F(ReportWindow, TheFormatBarZoomsAndBoldsAMixedSelection)
{
    CVobbData s = vo::test::BlankSheet(3, 3, "x");
    // The first cell begins with a code and its neighbours have none, so the selection below is a
    // mixed one. The hex escape ends before G because G is no hex digit; a letter from A to F
    // there would be read as part of the number.
    s.aCellText[0] = "\x1bGx";
    Open(s);
    QComboBox* zoom = frame->FormatBar()->ZoomBox();
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice by the user,
    // so the test emits it itself after each change.
    zoom->setCurrentIndex(3);
    emit zoom->activated(3); // the zoom in use: nothing changes
    EXPECT_FALSE(doc->HasCountedChanges());
    zoom->setCurrentIndex(1);
    emit zoom->activated(1);
    EXPECT_EQ(doc->sheet.nScrFact, 50);
    EXPECT_TRUE(doc->HasCountedChanges());

    // Selection kind 2 is a range of cells, given as left, top, right, bottom from zero: {0, 0, 1,
    // 0} is A1 to B1, the two cells whose weights are checked.
    doc->sheet.nSelKind = 2;
    doc->sheet.rectSel = {0, 0, 1, 0};
    ASSERT_TRUE(fw->ExecuteCommand(bbcmd::kBold, view));
    EXPECT_EQ(WeightAtEnd(*doc, 0, 0), 700);
    EXPECT_EQ(WeightAtEnd(*doc, 1, 0), 700);
    vo::fw::CommandState bold(bbcmd::kBold);
    // Both cells are bold by now, so the state asked for the whole selection is checked, not
    // undecided.
    fw->QueryCommand(bold, view);
    EXPECT_EQ(bold.Check(), 1);
    // A size typed into the box but not chosen from its list changes nothing.
    QComboBox* size = frame->FormatBar()->SizeBox();
    size->setCurrentIndex(4);
    // Changes the text but not the current index, which stays 4. The signal then carries a valid
    // index while the box shows a size that was not picked from the list.
    size->setEditText(QStringLiteral("13"));
    const CStrArray before = doc->sheet.aCellText;
    emit size->activated(4);
    EXPECT_EQ(doc->sheet.aCellText, before);
    // The index is already 4, but setting it again puts the list's own text back into the edit
    // line, and the same signal now changes the cells.
    size->setCurrentIndex(4);
    emit size->activated(4);
    EXPECT_NE(doc->sheet.aCellText, before);
}

TEST_F(ReportWindow, TheRunCommandsAndKeysOpenTheirDialogs)
{
    Open(vo::test::BlankSheet(2, 2));
    // A sub-table with its file path and edit part 3 is the state in which calculating, auditing
    // and summing are all on offer.
    doc->bSubTable = true;
    doc->sSubFilePath = dir.file("表/1.BSJ");
    doc->nEditPart = 3;
    // sendEvent() is synchronous: a key that opens a dialog returns only after that dialog has
    // been closed.
    auto key = [&](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
    };
    // Each dialog is cancelled as soon as it opens, so the commands do not influence one another,
    // and the undo list must still be empty at the end.
    EXPECT_EQ(DialogOf([&] { fw->ExecuteCommand(bbcmd::kCalculate, view); }), typeid(CBbCalcDlg).name());
    EXPECT_EQ(DialogOf([&] { fw->ExecuteCommand(bbcmd::kAudit, view); }), typeid(CBbAuditDlg).name());
    EXPECT_EQ(DialogOf([&] { fw->ExecuteCommand(bbcmd::kSum, view); }), typeid(CBbSumDlg).name());
    EXPECT_EQ(DialogOf([&] { fw->ExecuteCommand(bbcmd::kPasswords, view); }), typeid(CBbPasswordSetDlg).name());
    EXPECT_EQ(DialogOf([&] { fw->ExecuteCommand(bbcmd::kLines, view); }), typeid(CBbLineDlg).name());
    EXPECT_EQ(DialogOf([&] { fw->ExecuteCommand(bbcmd::kCellLayout, view); }), typeid(CBbCellLayoutDlg).name());
    EXPECT_EQ(DialogOf([&] { fw->ExecuteCommand(bbcmd::kNumberFormat, view); }), typeid(CBbNumFormatDlg).name());
    EXPECT_EQ(DialogOf([&] { fw->ExecuteCommand(bbcmd::kInsertRowsColumns, view); }), typeid(CRowColOpDlg).name());
    EXPECT_EQ(DialogOf([&] { fw->ExecuteCommand(bbcmd::kSizes, view); }), typeid(CBbRowColSizeDlg).name());
    EXPECT_EQ(DialogOf([&] { fw->ExecuteCommand(bbcmd::kPageSetup, view); }), typeid(CBbPageSetupDlg).name());
    EXPECT_EQ(DialogOf([&] { fw->ExecuteCommand(bbcmd::kVariables, view); }), typeid(CVariableTableDlg).name());
    EXPECT_EQ(DialogOf([&] { fw->ExecuteCommand(bbcmd::kFont, view); }), typeid(CFontChooserDlg).name());
    EXPECT_EQ(DialogOf([&] { key(Qt::Key_F12); }), typeid(CCalculatorDlg).name());
    // The keys of the report window: F5 calculates, F7 audits, F8 sums; F2, F4 switch the edit part.
    EXPECT_EQ(DialogOf([&] { key(Qt::Key_F5); }), typeid(CBbCalcDlg).name());
    EXPECT_EQ(DialogOf([&] { key(Qt::Key_F7); }), typeid(CBbAuditDlg).name());
    EXPECT_EQ(DialogOf([&] { key(Qt::Key_F8); }), typeid(CBbSumDlg).name());
    // F4 leads to edit part 1 and F2 to part 0. From part 1, F5 still opens the calculation while
    // F7 opens nothing.
    key(Qt::Key_F4);
    EXPECT_EQ(doc->nEditPart, 1);
    EXPECT_EQ(DialogOf([&] { key(Qt::Key_F5); }), typeid(CBbCalcDlg).name());
    EXPECT_EQ(DialogOf([&] { key(Qt::Key_F7); }), ""); // no audit while fetch formulas are edited
    key(Qt::Key_F2);
    EXPECT_EQ(doc->nEditPart, 0);
    EXPECT_TRUE(doc->undoList.empty()); // cancelled dialogs change nothing
}

TEST_F(ReportWindow, F5OnAClickedCellCalculatesTheWholeSheet)
{
    Open(vo::test::BlankSheet(3, 2));
    doc->bSubTable = true;
    doc->sSubFilePath = dir.file("表/1.BSJ");
    doc->nEditPart = 3;
    auto key = [&](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
    };
    // Presses F5 and reads the region from label 1055 before cancelling, as the dialog is gone
    // once the key press returns. The result is an empty string if no calculation dialog opened.
    auto regionOfF5 = [&] {
        QString region;
        QTimer::singleShot(0, [&region] {
            if (auto* dlg = dynamic_cast<CBbCalcDlg*>(QApplication::activeModalWidget())) {
                region = dlg->DlgItem<QLabel>(1055)->text();
                dlg->reject();
            }
        });
        key(Qt::Key_F5);
        QCoreApplication::processEvents();
        return region;
    };
    // Moving onto B2 selects nothing: the whole sheet is calculated.
    key(Qt::Key_Right);
    // The cursor is now on B2, but moving the cursor leaves the selection kind at 0. The region is
    // then the whole sheet of 3 rows and 2 columns, A1 to B3.
    key(Qt::Key_Down);
    EXPECT_EQ(doc->sheet.nSelKind, 0);
    EXPECT_EQ(regionOfF5(), QStringLiteral("全部：A1 至 B3"));
    // A range of cells is the region.
    doc->sheet.nSelKind = 2;
    // Left 1, top 1, right 1, bottom 2, counted from zero: column B, rows 2 to 3.
    doc->sheet.rectSel = {1, 1, 1, 2};
    EXPECT_EQ(regionOfF5(), QStringLiteral("单区域：B2 至 B3"));
}

TEST_F(ReportWindow, InsertingRowsAndColumnsIntoAnEmptyReportIsOneStep)
{
    // A report file that does not exist yet opens as a new, empty report.
    doc = dynamic_cast<CVobbDoc*>(CBbDataType::OpenReport(dir.file("新表.LNR"), false, -1, "", false));
    ASSERT_NE(doc, nullptr);
    view = dynamic_cast<CVobbView*>(doc->Views().front());
    EXPECT_EQ(doc->sheet.nRowNum, 0);
    // Filled in here and not by NewReport, because this report was opened under a file name of its
    // own.
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<CRowColOpDlg*>(QApplication::activeModalWidget())) {
            dlg->DlgItem<QLineEdit>(1029)->setText("5");
            dlg->DlgItem<QLineEdit>(1031)->setText("4");
            for (QPushButton* b : dlg->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("&S.确认"))
                    b->click();
        }
    });
    ASSERT_TRUE(fw->ExecuteCommand(bbcmd::kInsertRowsColumns, view));
    EXPECT_EQ(doc->sheet.nRowNum, 5);
    EXPECT_EQ(doc->sheet.nColNum, 4);
    // The sheet had no lines to copy a size from, so widths and heights above 0 must come from the
    // insertion itself.
    EXPECT_GT(doc->sheet.aColWidth[0], 0); // new lines have the default sizes
    EXPECT_GT(doc->sheet.aRowHeight[0], 0);
    ASSERT_FALSE(doc->undoList.empty());
    EXPECT_EQ(doc->undoList.back().kind, CBbUndoRec::kStructure);
}

// A key pressed in a widget of the report window as the user presses it.
void PressIn(QWidget* widget, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    // Delivered straight to the widget, whether or not it has the focus; a press the widget does
    // not accept goes on to its parents. Key 0 with a text stands for a typed character that has
    // no key of its own, such as a Chinese one. The release follows to the same widget, so the
    // widget must outlive the press.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(widget, &release);
}

// The action of a command in the report window's menu bar or its tool bar.
QAction* ActionOf(QWidget* bar, int id)
{
    // Searches the submenus too, and passes over actions that only open a menu. Unset data reads
    // as 0, so an id of 0 would find the first such action. Callers must expect null.
    for (QAction* action : bar->findChildren<QAction*>())
        if (action->data().toInt() == id && !action->menu())
            return action;
    return nullptr;
}

TEST_F(ReportWindow, ANewFiveByTwoReportPrintsAndPreviewsItsRowsFromEveryEntry)
{
    // 新建 under the catalogue's root: a new report of the year file, then
    // five rows and two columns with the default page set-up, whose fixed
    // columns (one each side) are all the columns there are.
    NewReport(5, 2);
    // The assertions in NewReport return only from NewReport, so without this test the body would
    // go on with null pointers.
    if (HasFatalFailure())
        return;
    ASSERT_EQ(doc->sheet.nRowNum, 5);
    ASSERT_EQ(doc->sheet.nColNum, 2);
    // Left, top, right, bottom: one fixed column at each side, two fixed rows above and one below.
    // Of the five rows, two are left as the body.
    ASSERT_EQ(doc->sheet.rectStatic, (BbRect{1, 2, 1, 1}));
    view->setFocus();
    // Column A gets one character per row. The text shows later on that each row was printed once
    // and in its place.
    for (const char* row : {"甲", "乙", "丙", "丁", "戊"}) {
        PressIn(view, 0, Qt::NoModifier, QString::fromUtf8(row));
        PressIn(view, Qt::Key_Down);
    }
    // Cells are stored row by row, so with two columns the first cell of row r has index r * 2;
    // the last one read is 8.
    for (int r = 0; r < 5; ++r)
        ASSERT_FALSE(GetPlainPart(doc->sheet.aCellText[static_cast<std::size_t>(r * 2)], 0).empty()) << r;

    // Refreshes the actions, whose enabled state is checked below and without which trigger() does
    // nothing.
    fw->UpdateCommandUi();
    QWidget* menus = fw->MainWindow()->menuBar();
    struct Entry {
        const char* name;
        std::function<void()> run;
    };
    // Five ways to the same paper: the shortcut, the menu and the tool bar, for printing and for
    // the preview. The actions are looked up only when an entry runs, after the loop below has
    // made sure that they exist.
    const Entry entries[] = {
        {"Ctrl+P", [&] { PressIn(view, Qt::Key_P, Qt::ControlModifier); }},
        {"menu 打印", [&] { ActionOf(menus, bbcmd::kPrint)->trigger(); }},
        {"tool bar 打印", [&] { ActionOf(frame->ToolBar(), bbcmd::kPrint)->trigger(); }},
        {"menu 打印预览", [&] { ActionOf(menus, bbcmd::kPrintPreview)->trigger(); }},
        {"tool bar 打印预览", [&] { ActionOf(frame->ToolBar(), bbcmd::kPrintPreview)->trigger(); }},
    };
    for (QWidget* bar : {menus, static_cast<QWidget*>(frame->ToolBar())})
        for (int id : {bbcmd::kPrint, bbcmd::kPrintPreview}) {
            ASSERT_NE(ActionOf(bar, id), nullptr) << id;
            EXPECT_TRUE(ActionOf(bar, id)->isEnabled()) << id;
        }
    int n = 0;
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        messages.clear();
        // Each entry prints to a file with its own number, so a page count cannot come from the
        // file of the entry before.
        const QString pdf = QString::fromStdString(dir.file("新报表" + std::to_string(++n) + ".pdf"));
        fw->Printer().SetOutputFile(pdf);
        {
            // The print dialog is answered with its print button; the preview's print button prints.
            const vo::test::PrintingUser user;
            entry.run();
            QCoreApplication::processEvents();
        }
        fw->Printer().SetOutputFile(QString());
        // What follows << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(messages.empty()) << messages.front();
        ASSERT_EQ(vo::test::PdfPageCount(pdf), 1);
        vo::test::KeepPdfForALook(pdf);
        const QStringList texts = vo::test::PdfPageTexts(pdf);
        if (texts.isEmpty())
            continue; // no pdftotext here
        // The two head rows, the two body rows and the foot row, in their order.
        qsizetype at = -1;
        for (const char* row : {"甲", "乙", "丙", "丁", "戊"}) {
            const QString text = QString::fromUtf8(row);
            EXPECT_EQ(texts[0].count(text), 1) << row;
            // Each row has to stand after the one before it. The start at -1 lets the first text
            // be found at position 0.
            EXPECT_GT(texts[0].indexOf(text), at) << row;
            at = texts[0].indexOf(text);
        }
    }
}

TEST_F(ReportWindow, APageSetUpWithoutRoomOnThePaperIsSaidNotSilentlyIgnored)
{
    CVobbData s = vo::test::BlankSheet(5, 2, "数");
    // Widths are in tenths of a millimetre. The left and right margins below, 1000 + 1100 = 2100,
    // come to 210 mm, and not even one column of 30 mm has room.
    s.aColWidth.assign(2, 300);
    s.aRowHeight.assign(5, 60);
    s.rectBound = {1000, 250, 1100, 200}; // the margins take the paper's whole width
    Open(s);
    const QString pdf = QString::fromStdString(dir.file("无.pdf"));
    fw->Printer().SetOutputFile(pdf);
    for (int command : {int(cmd::FilePrint), int(cmd::FilePrintPreview)}) {
        messages.clear();
        // The empty result means that neither the print dialog nor the preview came up: the page
        // set-up is checked before them, and the message is the only answer.
        EXPECT_EQ(DialogOf([&] { fw->ExecuteCommand(command, view); }), "") << command;
        ASSERT_EQ(messages.size(), 1u) << command;
        EXPECT_NE(messages[0].find("纸张宽度"), std::string::npos) << messages[0];
    }
    fw->Printer().SetOutputFile(QString());
    // A refused print must not leave an empty file behind either.
    EXPECT_FALSE(fs::exists(pdf.toStdString()));
}

TEST_F(ReportWindow, CtrlSAndCtrlF4ReachTheReportRightAfterTyping)
{
    Open(vo::test::BlankSheet(3, 3));
    // A copy, since the path is needed after the document has been closed.
    const std::string path = doc->sFilePath;
    for (const QString& typed : {QStringLiteral("标"), QStringLiteral("签")})
        PressIn(view, 0, Qt::NoModifier, typed);
    ASSERT_TRUE(doc->IsReportModified());
    PressIn(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsReportModified());
    CVobbData saved;
    // Read back into a separate sheet, which shows what reached the disk and not what the window
    // holds.
    ASSERT_TRUE(saved.LoadFromFile(path, false));
    EXPECT_EQ(GetPlainPart(saved.aCellText[0], 0), "标签");
    // Typed again and closed by its key: the window goes, asking to save first.
    PressIn(view, 0, Qt::NoModifier, QStringLiteral("表"));
    int asked = 0;
    // Takes over from the fixture's handler, whose OK is not an answer to the question whether to
    // save. Counting shows that it is asked exactly once.
    vo::fw::ScopedMessageHandler yes{[&asked](const QString&, int) {
        ++asked;
        return vo::fw::msg::IdYes;
    }};
    PressIn(view, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    // Pending events run before the windows are counted. doc is nulled afterwards, or TearDown
    // would write to a closed document.
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->Children().empty());
    doc = nullptr;
    ASSERT_TRUE(saved.LoadFromFile(path, false));
    EXPECT_EQ(GetPlainPart(saved.aCellText[0], 0), "标签表");
}

// A sub-table opened through 用报表(文件)组打开 whose folder is not made
// yet: Ctrl+S makes the folder below the report and saves there; where it
// cannot be made the message names it and nothing of the save is left
// beside the report (no list of its files, no half-written file).
TEST_F(ReportWindow, CtrlSOfASubTableInAFolderNotMadeYetMakesTheFolderOrNamesIt)
{
    // The report and the folder of its sub-tables share a name: 资金.LNR stands beside 资金, and the
    // sub-table is 02.BSJ in that folder.
    const std::string report = dir.file("资金.LNR");
    ASSERT_TRUE(vo::test::BlankSheet(2, 2).SaveToFile(report));
    const std::string before = ReadFile(report);
    const fs::path folder = dir.path() / "资金";
    const std::string sub = (folder / "02.BSJ").string();
    // Collects, from the whole directory tree, the names that a save in progress uses, so that
    // anything it left behind shows up.
    const auto leftovers = [&] {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (const std::string name = e.path().filename().string();
                name.find(".saving") != std::string::npos || name.find(".part-") != std::string::npos)
                found.push_back(name);
        return found;
    };
    // The blocked round comes first: it puts a plain file where the folder belongs, and the second
    // round removes that file, so the save finds the name free.
    for (const bool blocked : {true, false}) {
        SCOPED_TRACE(blocked ? "a file where the folder should be" : "no folder yet");
        if (blocked)
            std::ofstream(folder.string()) << "不是文件夹";
        else
            fs::remove(folder);
        messages.clear();
        // The sub-table's file does not exist in either round; opening it still gives a document
        // that can be typed into.
        doc = dynamic_cast<CVobbDoc*>(CBbDataType::OpenReport(sub, false, -1, "", false));
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CVobbView*>(doc->Views().front());
        ASSERT_NE(view, nullptr);
        view->setFocus();
        PressIn(view, 0, Qt::NoModifier, QStringLiteral("7"));
        ASSERT_TRUE(doc->IsReportModified());
        PressIn(view, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
        if (blocked) {
            EXPECT_EQ(messages,
                      std::vector<std::string>{folder.string() + "\n\n不是一个文件夹而是一个已存在的文件！"});
            // A failed save must leave the document modified, or the typed text would be lost
            // without a question on closing.
            EXPECT_TRUE(doc->IsReportModified());
            EXPECT_TRUE(fs::is_regular_file(folder));
            EXPECT_EQ(ReadFile(report), before);
            // Closed without saving, for the next round.
            doc->SetModified(false);
            doc->changeCount = {};
            doc->bReadOnly = true;
            main->CloseAllDocuments();
            QCoreApplication::processEvents();
            doc = nullptr;
            continue;
        }
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_FALSE(doc->IsReportModified());
        CVobbData saved;
        ASSERT_TRUE(saved.LoadFromFile(sub, false));
        // This round leaves the document open, so doc stays set and TearDown closes the window.
        EXPECT_EQ(saved.aCellText[0], "7");
    }
}

TEST_F(ReportWindow, KeysTypedIntoAReadOnlyReportAreAnsweredInTheStatusBar)
{
    CVobbData sheet = vo::test::BlankSheet(3, 3, "数");
    sheet.aColWidth.assign(3, 200);
    sheet.aRowHeight.assign(3, 60);
    Open(sheet, true);
    ASSERT_TRUE(doc->bReadOnly);
    EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral("[只读]")))
        << frame->windowTitle().toStdString();
    // The answer to a refused key comes here and not as a message box, so typing is not
    // interrupted.
    QStatusBar* bar = frame->statusBar();
    ASSERT_TRUE(bar->isVisibleTo(frame));
    const auto cells = doc->sheet.aCellText;
    // Keys with and without text: a character with no key code, a letter and a space, then the two
    // deleting keys, which carry no text.
    const std::pair<int, QString> edits[] = {{0, QStringLiteral("改")},
                                             {Qt::Key_A, QStringLiteral("a")},
                                             {Qt::Key_Space, QStringLiteral(" ")},
                                             {Qt::Key_Delete, {}},
                                             {Qt::Key_Backspace, {}}};
    for (const auto& [key, text] : edits) {
        // Cleared before each key, otherwise the answer to the previous key would let this one
        // pass.
        bar->clearMessage();
        PressIn(QApplication::focusWidget(), key, Qt::NoModifier, text);
        EXPECT_EQ(bar->currentMessage(), QString::fromUtf8(CVobbView::kReadOnlyText)) << key;
    }
    EXPECT_EQ(doc->sheet.aCellText, cells);
    // Moving about changes nothing and draws no word.
    bar->clearMessage();
    PressIn(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(doc->sheet.nCurCol, 1);
    EXPECT_TRUE(bar->currentMessage().isEmpty());
}

TEST_F(ReportWindow, AfterThePasswordDialogsCtrlSSavesWithoutAClickAndSaysSo)
{
    Open(vo::test::BlankSheet(3, 3));
    const std::string path = doc->sFilePath;
    PressIn(view, 0, Qt::NoModifier, QStringLiteral("标"));
    // 报表加密: a modify password typed, confirmed in dialog 837, then the reminder.
    bool confirmed = false;
    // Two answers, one inside the other. The first timer fires in the password dialog, queues the
    // second and then clicks; the click opens the confirmation and does not return before it is
    // closed, so the second timer has to be queued ahead of it.
    QTimer::singleShot(0, [&confirmed] {
        auto* set = qobject_cast<CBbPasswordSetDlg*>(QApplication::activeModalWidget());
        if (!set)
            return;
        // Item numbers belong to one dialog each: 1045 is the password field in both dialogs here,
        // while 1055 is a button here and a label in the calculation dialog.
        set->DlgItem<QLineEdit>(1045)->setText(QStringLiteral("W9"));
        QTimer::singleShot(0, [&confirmed] {
            auto* confirm = qobject_cast<CConfirmPasswordDlg*>(QApplication::activeModalWidget());
            if (!confirm)
                return;
            confirm->DlgItem<QLineEdit>(1045)->setText(QStringLiteral("W9"));
            confirmed = true;
            confirm->accept();
        });
        set->DlgItem<QPushButton>(1055)->click();
    });
    ASSERT_TRUE(fw->ExecuteCommand(bbcmd::kPasswords, view));
    // Stays false if the confirmation never came up, and then the checks below would prove
    // nothing.
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(doc->sheet.sWritePsd, "W9");
    // No window manager here brings the window back: the keys reach the
    // sheet only when the view took them back itself.
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), view);
    PressIn(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsReportModified());
    CVobbData saved;
    // The password is looked for in the saved file as well, since the earlier check saw only the
    // sheet in memory.
    ASSERT_TRUE(saved.LoadFromFile(path, true));
    EXPECT_EQ(saved.sWritePsd, "W9");
    EXPECT_EQ(frame->statusBar()->currentMessage(), QStringLiteral("存盘成功！"));
    // Cancelled, the dialog gives the keys back too.
    QTimer::singleShot(0, [] {
        if (auto* set = qobject_cast<CBbPasswordSetDlg*>(QApplication::activeModalWidget()))
            set->reject();
    });
    ASSERT_TRUE(fw->ExecuteCommand(bbcmd::kPasswords, view));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), view);
}

TEST_F(ReportWindow, EveryDialogOfTheSheetGivesItsKeysBack)
{
    Open(vo::test::BlankSheet(2, 2));
    doc->bSubTable = true; // the summation is offered for a sub-table
    doc->sSubFilePath = dir.file("表/1.BSJ");
    doc->nEditPart = 3;
    for (const int id :
         {bbcmd::kFont, bbcmd::kLines, bbcmd::kCellLayout, bbcmd::kNumberFormat, bbcmd::kInsertRowsColumns,
          bbcmd::kDeleteRowsColumns, bbcmd::kSizes, bbcmd::kVariables, bbcmd::kCalculate, bbcmd::kAudit,
          bbcmd::kSum, bbcmd::kCalculator, bbcmd::kPageSetup}) {
        // Only that some dialog opened is checked, which keeps the focus check from passing on a
        // command that did nothing. DialogOf has already run the pending events when the focus is
        // read.
        EXPECT_NE(DialogOf([&] { fw->ExecuteCommand(id, view); }), "") << id;
        EXPECT_EQ(QApplication::focusWidget(), view) << id;
    }
}

// In the format bar's font and size boxes the editing keys stay in the box,
// under any desktop's key scheme; the window's own keys go to the report.
TEST_F(ReportWindow, TheFormatBarBoxesKeepTheirEditingKeys)
{
    Open(vo::test::BlankSheet(3, 3));
    PressIn(view, 0, Qt::NoModifier, QStringLiteral("数"));
    const std::string typed = doc->sheet.aCellText[0];
    // One typed character makes one undo step. An undo that slipped through to the report would
    // empty this list and fill the redo list; a cut or a paste would change the cell.
    ASSERT_EQ(doc->undoList.size(), 1u);
    for (QComboBox* box : {frame->FormatBar()->FontBox(), frame->FormatBar()->SizeBox()}) {
        box->setFocus();
        // Undo, redo, cut and paste, with the second keys some desktops use for them, such as
        // Alt+Backspace and Shift+Insert.
        for (const QKeyCombination key : {Qt::CTRL | Qt::Key_Z, Qt::ALT | Qt::Key_Backspace, Qt::CTRL | Qt::Key_Y,
                                          Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_X,
                                          Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert})
            PressIn(box, key.key(), key.keyboardModifiers());
        EXPECT_EQ(doc->sheet.aCellText[0], typed) << box->objectName().toStdString();
        EXPECT_EQ(doc->undoList.size(), 1u) << box->objectName().toStdString();
        EXPECT_TRUE(doc->redoList.empty()) << box->objectName().toStdString();
    }
    // The report's keys work from the box.
    PressIn(frame->FormatBar()->SizeBox(), Qt::Key_F4);
    EXPECT_EQ(doc->nEditPart, 1);
    PressIn(frame->FormatBar()->SizeBox(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsReportModified());
}

TEST_F(ReportWindow, TheFormatBarShowsTheCurrentCellsFontOnOpening)
{
    Open(vo::test::BlankSheet(3, 3));
    QComboBox* size = frame->FormatBar()->SizeBox();
    // Read before any cursor movement. Going right and back makes the bar show the cell's font in
    // the ordinary way, and both texts have to agree.
    const QString atOpening = size->currentText();
    EXPECT_FALSE(atOpening.isEmpty());
    EXPECT_GE(size->currentIndex(), 0);
    // The same as once the cell is visited.
    PressIn(view, Qt::Key_Right);
    PressIn(view, Qt::Key_Left);
    EXPECT_EQ(size->currentText(), atOpening);
}

// 60 rows of 10 mm and 10 columns of 40 mm: one fixed column at each side,
// two fixed rows at the top and one at the bottom, page numbers in the last
// row's fixed column.
CVobbData PrintedReport()
{
    // At 400 mm by 600 mm the sheet is too large for one A4 page in either direction, so printing
    // has to break both columns and rows.
    CVobbData s = vo::test::BlankSheet(60, 10);
    s.aColWidth.assign(10, 400);
    s.aRowHeight.assign(60, 100);
    s.rectStatic = {1, 2, 1, 1};
    for (int c = 0; c < 10; ++c)
        s.aCellText[static_cast<std::size_t>(c)] = "表头" + std::to_string(c);
    // Rows 2 to 58 are the body, between the two head rows and the foot row. The text goes into
    // column B, which is not fixed: row index 2 is cell 21 and reads 行3.
    for (int r = 2; r < 59; ++r)
        s.aCellText[static_cast<std::size_t>(r * 10 + 1)] = "行" + std::to_string(r + 1);
    // Cell 590 is column A of the last row. The two control characters are replaced in print by
    // the page number and the number of pages.
    s.aCellText[59 * 10] = "第\x14页共\x15页";
    return s;
}

TEST_F(ReportWindow, PrintingRepeatsTheFixedRowsAndColumnsOnEveryPage)
{
    // Despite its name, bIsRowFirst holds the orientation here: 2 prints landscape and 0 portrait.
    for (const int orientation : {2, 0}) {
        CVobbData s = PrintedReport();
        s.bIsRowFirst = orientation;
        Open(s);
        const QString pdf = QString::fromStdString(dir.file(orientation ? "landscape.pdf" : "portrait.pdf"));
        fw->Printer().SetOutputFile(pdf);
        ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect, view));
        // A pager made from the same sheet works out the pages on its own; the view must have used
        // the same split. The pair gives the pages in the two directions, and their product is the
        // number of sheets of paper.
        const CReportPager pager(doc->sheet);
        const auto pages = pager.CountPages(100);
        ASSERT_EQ(view->PageCounts(), pages);
        const int count = pages.first * pages.second;
        ASSERT_GT(count, 2);
        EXPECT_EQ(vo::test::PdfPageCount(pdf), count);
        vo::test::KeepPdfForALook(pdf);
        EXPECT_EQ(fw->Printer().Printer()->pageLayout().orientation(),
                  orientation ? QPageLayout::Landscape : QPageLayout::Portrait);
        const QStringList texts = vo::test::PdfPageTexts(pdf);
        if (texts.isEmpty())
            continue; // no pdftotext here
        ASSERT_EQ(texts.size(), count);
        for (int p = 0; p < count; ++p) {
            // 表头0 stands in the first cell, where the fixed rows and columns meet, so it belongs
            // on every page, also on those that show later columns and later rows.
            EXPECT_TRUE(texts[p].contains(QStringLiteral("表头0"))) << orientation << " page " << p + 1;
            EXPECT_TRUE(texts[p].contains(QStringLiteral("第%1页共%2页").arg(p + 1).arg(count)))
                << orientation << " page " << p + 1;
        }
        // The preview opens in a window of its own.
        EXPECT_NE(DialogOf([&] { fw->ExecuteCommand(cmd::FilePrintPreview, view); }), "");
        // Closed without a question, so the next orientation can open its own report under the
        // same file name.
        doc->SetModified(false);
        doc->changeCount = {};
        main->CloseAllDocuments();
        QCoreApplication::processEvents();
        doc = nullptr;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ReportWindow, PrintingToAFileNeverReplacesAReportFile)
{
    Open(PrintedReport());
    const std::string lnr = dir.file("表.LNR");
    const std::string report = ReadFile(lnr);
    const std::string link = dir.file("打印.pdf");
    std::filesystem::create_symlink(lnr, link);
    // The report's own file as the print dialog's file, and a link to it.
    for (const std::string& file : {lnr, link}) {
        SCOPED_TRACE(file);
        messages.clear();
        fw->Printer().SetOutputFile(QString::fromStdString(file));
        // True says only that the command was handled; the refusal shows in the message and in the
        // unchanged file.
        ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect, view));
        // The message names the file as it was asked for, so for the link it is the link's name
        // and not the report's.
        EXPECT_EQ(messages, std::vector<std::string>{file + "\n\n该文件名无效!"});
        // Compared with == inside EXPECT_TRUE, which keeps two whole binary files out of the
        // failure text.
        EXPECT_TRUE(ReadFile(lnr) == report) << "the report file was replaced";
    }
    fw->Printer().SetOutputFile(QString());
}

TEST_F(ReportWindow, PrintingToAFileThroughAnotherNameOfTheReportFileLeavesItWhole)
{
    namespace fs = std::filesystem;
    Open(PrintedReport());
    const std::string lnr = dir.file("表.LNR");
    const std::string report = ReadFile(lnr);
    // Names with a report's or a sub-table's ending. After each case 表.LNR has to be the only one,
    // which would also expose a report file newly made through the link.
    const auto reportNamed = [this] {
        std::vector<std::string> names;
        for (const std::string& name : vo::test::FileNames(dir.path()))
            if (name.ends_with(".LNR") || name.ends_with(".BSJ"))
                names.push_back(name);
        return names;
    };
    // Needed only so that a path such as sub/../h2.pdf can be followed.
    fs::create_directory(dir.file("sub"));
    // A hard link is the report file itself under a second name, so writing into it in place would
    // destroy the report. The symbolic link points to 新.LNR, which does not exist; printing
    // through it would create a file with a report's name.
    fs::create_hard_link(lnr, dir.file("h.pdf"));
    fs::create_hard_link(lnr, dir.file("h2.pdf"));
    fs::create_symlink("新.LNR", dir.file("n.pdf"));
    const bool standIn = QPrinterInfo::defaultPrinter().isNull();
    const QString cwd = QDir::currentPath();
    // The relative names in the cases are read from here. The checks in the loop do not end the
    // test, so the old directory is set again at the end.
    QDir::setCurrent(QString::fromStdString(dir.path().string()));
    struct Case {
        const char* how;
        std::string file;
        std::string refused; // the name said to be a report file's, or none
    };
    // The hard links may be printed to and must then hold a PDF apart from the report. The
    // symbolic link and the names with a report's ending are refused, and the message repeats the
    // name just as it was given, sub/../ included.
    const Case cases[] = {
        {"print dialog", dir.file("h.pdf"), ""},
        {"preview", dir.file("h.pdf"), ""},
        {"direct", "sub/../h2.pdf", ""},
        {"print dialog", dir.file("n.pdf"), dir.file("n.pdf")},
        {"preview", dir.file("n.pdf"), dir.file("n.pdf")},
        {"direct", "sub/../n.pdf", "sub/../n.pdf"},
        {"stand-in", "sub/../h2.pdf", ""},
        {"stand-in", dir.file("n.pdf"), dir.file("n.pdf")},
        // Named without ".pdf": said to be a report file's name, not printed beside it.
        {"stand-in", dir.file("资金.LNR"), dir.file("资金.LNR")},
        {"stand-in", dir.file("12.BSJ"), dir.file("12.BSJ")},
    };
    for (const Case& c : cases) {
        if (std::string(c.how) == "stand-in" && !standIn)
            continue;
        SCOPED_TRACE(std::string(c.how) + " " + c.file);
        messages.clear();
        const QString file = QString::fromStdString(c.file);
        const vo::test::PrintingUser user;
        if (std::string(c.how) == "stand-in") {
            fw->Printer().SetOutputFile(QString());
            // SetFileAsker returns the asker that was set before, and it is put back straight
            // after the command because this one refers to the local file name.
            const auto asker =
                vo::fw::PrinterSetup::SetFileAsker([&](QWidget*, const QString&) { return file; });
            fw->ExecuteCommand(cmd::FilePrintDirect, view);
            vo::fw::PrinterSetup::SetFileAsker(asker);
        } else {
            fw->Printer().SetOutputFile(file);
            const int command = std::string(c.how) == "preview"  ? cmd::FilePrintPreview
                                : std::string(c.how) == "direct" ? cmd::FilePrintDirect
                                                                 : cmd::FilePrint;
            fw->ExecuteCommand(command, view);
            // Direct printing must not show the dialog; printing and the preview must both have
            // had theirs answered.
            EXPECT_EQ(user.DialogAnswered(), command != cmd::FilePrintDirect);
        }
        fw->Printer().SetOutputFile(QString());
        EXPECT_TRUE(ReadFile(lnr) == report) << "the report file was written";
        EXPECT_EQ(reportNamed(), std::vector<std::string>{"表.LNR"});
        if (c.refused.empty()) {
            EXPECT_TRUE(messages.empty()) << messages.front();
            EXPECT_EQ(ReadFile(c.file).substr(0, 5), "%PDF-");
            // The name now belongs to the printed PDF and no longer to the report. Linking it
            // again gives the next case on this name the same start.
            fs::remove(c.file);
            fs::create_hard_link(lnr, c.file);
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{c.refused + "\n\n该文件名无效!"});
        }
        // The link must neither be followed nor be replaced by a printed file.
        EXPECT_TRUE(fs::is_symlink(dir.file("n.pdf")));
        EXPECT_FALSE(fs::exists(dir.file("资金.LNR.pdf")));
    }
    QDir::setCurrent(cwd);
}

TEST_F(ReportWindow, ALedgerFigureFetchedByF5IsShownAndPrinted)
{
    // A ledger row for account 1001 with the amount 1234.56, the figure that the formula in the
    // sheet is to fetch.
    app->GetYearDatabase()->Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                    "Values('20240101','    ',1,'期 初 余 额','1001',1,1234.56,0,'4','01','102','0','0')");
    CVobbData s = vo::test::BlankSheet(3, 2);
    s.aColWidth.assign(2, 600);
    s.aRowHeight.assign(3, 100);
    s.rectStatic = {0, 0, 0, 0}; // no fixed rows or columns
    // With two columns, cell 2 is A2 and cell 3 is B2. The label is the text of A2; the formula
    // goes into part 1 of B2, the part that F4 edits.
    s.aCellText[2] = "库存现金年初数";
    s.aCellText[3] = SetTextPart(s.aCellText[3], "yjc(1001,1)", 1);
    s.aNumFormat[3] = {2, 2};
    Open(s);
    // The variables a new report starts with; the month's sub-table takes the figures.
    doc->sheet.varTable.m_nSoft = bb::kModuleNumber;
    doc->sheet.varTable.SetDefaults();
    doc->bSubTable = true;
    doc->sSubFilePath = dir.file("表/1.BSJ");
    doc->nEditPart = 3;
    // F5 on the clicked sheet: the run goes through to its end and its figures are kept.
    QTimer::singleShot(0, [] {
        auto* dlg = dynamic_cast<CBbCalcDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // The run goes through several steps in one dialog, so the buttons are looked up afresh
        // each time and the first one that leads on is clicked. Four rounds at most keep a run
        // that does not finish from looping for ever.
        for (int i = 0; i < 4 && dlg->isVisible(); ++i)
            for (QPushButton* b : dlg->findChildren<QPushButton*>())
                if (b->text().startsWith(QStringLiteral("&B.")) || b->text().startsWith(QStringLiteral("&S."))) {
                    b->click();
                    break;
                }
    });
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(view, &f5);
    QCoreApplication::processEvents();
    // Part 3 of the cell takes the fetched figure, beside the formula in part 1. It is stored
    // plain; a thousands separator can appear only in print.
    EXPECT_EQ(GetPlainPart(doc->sheet.aCellText[3], 3), "1234.56") << (messages.empty() ? "" : messages.front());
    const QString pdf = QString::fromStdString(dir.file("fetched.pdf"));
    fw->Printer().SetOutputFile(pdf);
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect, view));
    vo::test::KeepPdfForALook(pdf);
    const QStringList texts = vo::test::PdfPageTexts(pdf);
    if (texts.isEmpty())
        GTEST_SKIP() << "no pdftotext here";
    EXPECT_TRUE(texts[0].contains(QStringLiteral("库存现金年初数")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("1,234.56")) || texts[0].contains(QStringLiteral("1234.56")))
        << texts[0].toStdString();
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(ReportWindow, RowsOneByOnePrintTheFixedRowsAroundEveryBodyRow)
{
    CVobbData s = PrintedReport();
    Open(s);
    // Switches the mode on for this document; the print command below takes it from there.
    ASSERT_TRUE(fw->ExecuteCommand(bbcmd::kPrintRows, view));
    ASSERT_TRUE(doc->bRowsOneByOne);
    const QString pdf = QString::fromStdString(dir.file("rows.pdf"));
    fw->Printer().SetOutputFile(pdf);
    // A margin the printer cannot print is said, and printing goes on (the
    // PDF writer prints to the edge, so only a margin below 0 is too small).
    doc->sheet.rectBound.right = -5;
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect, view));
    EXPECT_EQ(messages, std::vector<std::string>{"右边纸边距太小！"});
    // Made after the margin was changed, from the same sheet and for rows one by one, so that it
    // splits the pages as the print did.
    const CReportPager pager(doc->sheet, true, false);
    const BbRect first = pager.GetPageRange(0, 0);
    const QStringList texts = vo::test::PdfPageTexts(pdf);
    if (texts.isEmpty())
        GTEST_SKIP() << "no pdftotext here";
    // Every body row of the page comes with the two fixed top rows and the fixed bottom row.
    EXPECT_EQ(texts[0].count(QStringLiteral("表头0")), first.bottom - first.top);
    EXPECT_EQ(texts[0].count(QStringLiteral("第1页")), first.bottom - first.top);
}

// The file dialog a command opens, answered with `path`.
void AnswerFileDialog(const std::string& path)
{
    // The path is captured by value because the timer fires after this function has returned.
    // accept is called by name, as QFileDialog keeps it protected.
    QTimer::singleShot(0, [path] {
        if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dlg->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(dlg, "accept");
        }
    });
}

// A new report of the year file, 3 x 2 through 增加行、栏, with figures typed
// into column B under F2 (母表正文编辑状态) or F4 (取数公式编辑状态), switched
// to 表保存格式：文件 and saved by 另存为 from the menu: "存盘成功！", the
// window stays in the state they were typed in and shows them, and the
// report opened again shows them there. The text file of the report holds
// the texts, not the fetch formulas.
TEST_F(ReportWindow, FiguresTypedIntoANewReportStayInViewThroughSaveAsAReportFile)
{
    // Column A is empty, so each line starts with a tab: 100 typed under F2 gives "\t100\r\n".
    // Under F4 the same figures are fetch formulas and the lines hold nothing but the tab.
    const struct {
        int key, command;
        std::string text; // of 保存成文本文档 of the report opened again
    } states[] = {
        {Qt::Key_F2, bbcmd::kEditText, "\t100\r\n\t250.5\r\n\t-3\r\n"},
        {Qt::Key_F4, bbcmd::kEditFetch, "\t\r\n\t\r\n\t\r\n"},
    };
    const std::vector<std::string> figures = {"100", "250.5", "-3"};
    QWidget* menus = fw->MainWindow()->menuBar();
    // The actions are refreshed first, since a disabled one ignores trigger(). The assertions
    // leave only this lambda, and the checks after each call show whether the command worked.
    const auto run = [&](int id) {
        fw->UpdateCommandUi();
        QAction* action = ActionOf(menus, id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        QCoreApplication::processEvents();
    };
    // Column B from top to bottom, as the document shows it in its present edit part. The same
    // figures must come back under F2 and under F4.
    const auto shown = [&](const CVobbDoc* d) {
        std::vector<std::string> b;
        for (int r = 0; r < d->sheet.nRowNum; ++r)
            b.push_back(d->GetCellShownText(1, r, false, false));
        return b;
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.command);
        NewReport(3, 2);
        if (HasFatalFailure())
            return;
        view->setFocus();
        PressIn(view, state.key);
        PressIn(view, Qt::Key_Right);
        for (const std::string& figure : figures) {
            // One key press per character, as in real typing, so the cell's text is built up by
            // the view.
            for (const char ch : figure)
                PressIn(view, 0, Qt::NoModifier, QString(QChar(ch)));
            PressIn(view, Qt::Key_Down);
        }
        ASSERT_EQ(shown(doc), figures);
        run(CVobbDoc::kCmdFileForm);
        // The key's number in the name keeps the files of the two rounds apart.
        const std::string file = dir.file("月报" + std::to_string(state.key) + ".LNR");
        // Queued only after the command before it: run() processes pending events, which would use
        // up the answer while no dialog is open.
        AnswerFileDialog(file);
        messages.clear();
        run(CVobbDoc::kCmdSaveAs);
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(frame->statusBar()->currentMessage(), QStringLiteral("存盘成功！"));
        EXPECT_EQ(doc->sFilePath, file);
        CBbCommandRule rule; // the check mark of the state in the menu
        ASSERT_TRUE(BbCommandRule(*doc, state.command, rule));
        EXPECT_TRUE(rule.check);
        EXPECT_EQ(shown(doc), figures);
        // Closing a read-only document asks nothing, so what is opened next is exactly what the
        // save wrote.
        doc->bReadOnly = true;
        main->CloseAllDocuments();
        QCoreApplication::processEvents();

        doc = dynamic_cast<CVobbDoc*>(CBbDataType::OpenReport(file, false, -1, "", false));
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CVobbView*>(doc->Views().front());
        view->setFocus();
        // The state has to be chosen again in the opened report; the figures are then looked for
        // in the part they were typed into.
        PressIn(view, state.key);
        EXPECT_EQ(shown(doc), figures);
        const std::string text = dir.file("月报" + std::to_string(state.key) + ".TXT");
        AnswerFileDialog(text);
        run(CVobbDoc::kCmdSaveAsText);
        EXPECT_EQ(ReadFile(text), state.text);
        doc->bReadOnly = true;
        main->CloseAllDocuments();
        QCoreApplication::processEvents();
        doc = nullptr;
    }
}

} // namespace
