// The cash journals in the program: the 单式账 tab with its templates and
// set-up commands, the journal of an account opened through dialog 880 and
// typed (the rate of a dollar account filled in, another operator's rows
// grey and untouched), 查账, the day journal through dialog 881 with its
// layout switch and day stepping, and a journal printed.

#include "cash/voxmdoc1.h"
#include "cash/voxmdoc2.h"
#include "cash/voxmdoc3.h"
#include "cash/voxmdoc4.h"
#include "cash/widgets/entrydlgs.h"
#include "cash/widgets/interestdlgs.h"
#include "cash/widgets/voxmview1.h"
#include "cash/widgets/voxmview2.h"
#include "cash/widgets/voxmview3.h"
#include "cash/widgets/xmdatatype.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/zwsanldoc.h"
#include "ledger/widgets/zwdatatype.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/mainframe.h"
#include "platform/fw/widgets/printer.h"
#include "sheet/infolines.h"
#include "sheet/printsetup.h"
#include "shell/widgets/setupcommands.h"
#include "shell/widgets/startup.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatelist.h"
#include "tests/common/pdffile.h"
#include "tests/common/textrecorder.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/ledger/widgets/ledger_program.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tests/ledger/widgets/program_fixture.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/commands.h"
#include "ui/widgets/calculatordlg.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/progressdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <tuple>

using ledgertest::Flush;
using ledgertest::ModalScript;

namespace {

namespace cmd = vo::fw::cmd;

// The fourth argument sets the kind of account: "0" plain, "1" with a quantity whose unit is the
// last argument, "2" in a currency whose code is the last argument and has to match a WNO in WBT.
// The assertion leaves this helper alone, so the caller carries on after a failure unless it
// checks for one.
void AddAccount(vo::db::Database& db, const char* code, const char* name, const char* fz, const char* fzn)
{
    CZwSubt row(0);
    row.Kno() = code;
    row.Na() = name;
    row.Op() = "0";
    row.Fz() = fz;
    row.Fzn() = fzn;
    row.Dl() = "0";
    ASSERT_TRUE(row.InsertRecord(&db, true)) << code;
}

// Starts the whole program on a year file seeded for both modules, and gives the tests helpers
// that work it as a user does: choosing a template, filling its modal dialog, typing, saving,
// printing. The seeded rows are shared by all tests of the class, so a change to one of them
// shifts figures expected far below.
class CashInTheProgram : public ledgertest::ProgramTest {
protected:
    void SetUp() override
    {
        answer = vo::fw::msg::IdNo;
        answerCancelQuestions = true;
        MakeCommands();
        app.AddModule(std::make_unique<CZwDataType>());
        CZwDataType::InstallSetupDialogs(fw->Setup());
        app.AddModule(std::make_unique<CXmDataType>());
        // A fatal failure inside a called function or the lambda returns from that function alone;
        // the wrapper makes SetUp stop as well, so that the lines below do not work on a program
        // that never started.
        ASSERT_NO_FATAL_FAILURE(
            StartProgram({"0201", "0212", "0213", "0208", "0214", "0108"}, [&](vo::db::Database& db) {
                AddAccount(db, "1001", "现金", "0", "");
                AddAccount(db, "1002", "银行存款", "0", "");
                AddAccount(db, "1002-2", "美元户", "2", "01");
                AddAccount(db, "1003", "黄金", "1", "克");
                db.Execute("Insert Into WBT(WNO,NA,HO) Values('01','美元','')");
                // The single rate is dated 1 March. Rows of April find no later one and take 7.25
                // from it.
                db.Execute("Insert Into WBR(WNO,T,MY1,MY2) Values('01','20240301',1,7.25)");
                // A row of another operator, marked 0: 10 dollars for 71, at 7.1 and not at the
                // 7.25 of the rate table. It serves as the row that 101 may not edit, as a receipt
                // the other side lacks, and as the balance that bears interest.
                db.Execute("Insert Into PX(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                           "Values('20240402','0',1,'他人收款','1002-2',1,71,10,'4','04','103','0','0')");
                db.Execute(
                    "Insert Into PX(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                    "Values('20240101','    ',0,'期 初 余 额','1001',1,1000,0,'4','01','101','0','0')");
                // Marked 1, with MK 0: the bank alone has this receipt, so it stays out of the own
                // balance and shows up as an unmatched item in the reconciliation.
                db.Execute("Insert Into PX(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                           "Values('20240410','1',1,'银行收息','1002-2',1,5,0,'0','04','101','0','0')");
                ledgertest::LedgerFile::AddAccountTo(db, "1001", "库存现金");
                db.Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                           "Values('20240101','',0,'上年结转','1001',1,300,0,'4','01','','0','0')");
                OlderRows(db);
            }));
        // The base class leaves the ledger's template list in list. It is put aside here before
        // list turns to the cash module's, so that a helper called without a box opens cash
        // templates.
        ledgerList = list;
        list = dynamic_cast<CVoTemplateList*>(app.FindModuleType(2)->m_pListWnd);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        // A test may have left the answer at Yes. It goes back to No before the program is closed,
        // so that a question asked on the way out is not answered with a save.
        answer = vo::fw::msg::IdNo;
        ProgramTest::TearDown();
    }
    // Rows an older program left in the year file, written before the login.
    virtual void OlderRows(vo::db::Database& /*db*/) {}

    // 按户录入数据 for April 2024 of one account: its document (the view is its first).
    CVoxmDoc1* OpenAprilJournalOf(const char* account)
    {
        // The script has to exist before the command runs: the dialog is modal, and OpenFromTheBox
        // comes back only when it has been closed.
        ModalScript script({[&](QDialog& d) {
            auto& dlg = dynamic_cast<CEntryByAccountDlg&>(d);
            dlg.YearEdit()->setText("2024");
            dlg.MonthEdit()->setText("04");
            dlg.AccountEdit()->setText(account);
            dlg.accept();
        }});
        OpenFromTheBox("按户录入数据");
        return Last<CVoxmDoc1>();
    }
    // A new last row, as the grid appends one when the caret leaves a filled last row.
    static void AddLastRow(CVoxmView1& view)
    {
        // The view keeps a body row count of its own, which has to be raised along with the rows;
        // tests that add a row use this helper and not AddRowsAtEnd alone.
        view.AddRowsAtEnd(1);
        ++view.m_nBodyRows;
    }
    // The journal's window active, its view with the focus and a new row
    // with a day and `summary` typed, as a user starts a row; the row.
    int StartRow(CVoxmDoc1& doc, CVoxmView1& view, const std::string& summary)
    {
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        view.setFocus();
        // The index is taken before the row is added. In an empty month the journal already has
        // one blank row, which is the one typed in, and the new row stays blank below it.
        const int row = doc.GetRowCount() - 1;
        AddLastRow(view);
        Type(view, row, doc.FindDataColumn(CVoxmDoc1::kDay), "6");
        Type(view, row, doc.FindDataColumn(CVoxmDoc1::kSummary), summary);
        return row;
    }

    void OpenFromTheBox(const QString& name, CVoTemplateList* box = nullptr)
    {
        // Without a box the cash list is used. The template is found by its text, the last one of
        // that name if there were several, and the old selection is cleared first so that the open
        // command meets just this row.
        box = box ? box : list;
        int row = -1;
        for (int i = 0; i < box->GetItemCount(); ++i)
            if (box->GetItemText(i, 0) == name)
                row = i;
        ASSERT_GE(row, 0) << name.toStdString();
        box->clearSelection();
        box->SelectItem(row);
        box->RunCommand(vo::ui::ID_LIST_OPEN);
        Flush();
    }
    template <class View, class Doc> static View* ViewOf(Doc* doc)
    {
        // Gives null for a missing document, for one without views and for a view of another
        // class, so callers check the one result instead of three conditions.
        return doc && !doc->Views().empty() ? dynamic_cast<View*>(doc->Views().front()) : nullptr;
    }
    long long Count(const std::string& sql) { return Db().Query(sql).GetLong(0); }
    // The active view printed to a PDF file: the text of its pages.
    QStringList PrintedPages(const char* name)
    {
        const QString pdf = QString::fromStdString(dir.file(name));
        fw->Printer().SetOutputFile(pdf);
        // The function returns a value, and gtest's ASSERT macros work in void functions only;
        // hence EXPECT here, and callers check the number of pages before they read one.
        EXPECT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
        vo::test::KeepPdfForALook(pdf);
        EXPECT_EQ(vo::test::PdfPageCount(pdf), vo::test::PdfPageTexts(pdf).size());
        return vo::test::PdfPageTexts(pdf);
    }

    // 余额调节表 of 1002-1 with three unmatched entries of December and the
    // other side's balance at the bound of thirteen digits: its view.
    CForthView* OpenTheStatementAtTheBound()
    {
        AddAccount(Db(), "1002-1", "工商银行", "0", "");
        // The 100 marked 0 is in the own book alone, the 15 and the 30 marked 1 in the other's.
        // The own balance goes from 100 by + 30 - 15 to 115. The other side starts at
        // 9999999999999.99 and the 100 carries it past the bound, so its adjusted balance becomes
        // the sentence. MK is derived from the mark by JournalRowMK, so the rows agree with what a
        // save would store.
        for (const auto& [t, f, my, cer] :
             {std::tuple{"20241205", 1, 100.0, "0"}, {"20241210", -1, 15.0, "1"}, {"20241212", 1, 30.0, "1"}})
            Db().Execute("Insert Into PX(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                         "Values(?,?,1,'摘要','1002-1',?,?,0,?,'12','101','0','0')",
                         vo::db::kFailOnError,
                         std::vector<vo::db::Value>{std::string(t), std::string(cer),
                                                    static_cast<long long>(f), my,
                                                    std::string(JournalRowMK(cer))});
        ModalScript script({[&](QDialog& d) {
            auto& dlg = dynamic_cast<CReconcileDlg&>(d);
            dlg.m_pAccount->setText("1002-1");
            dlg.m_pBalance->setText("9999999999999.99");
            dlg.accept();
        }});
        OpenFromTheBox("余额调节表");
        EXPECT_TRUE(script.Done());
        return ViewOf<CForthView>(Last<CVoxmDoc4>());
    }
    // The active statement printed: one page of A4 across, each date with its
    // day, the other side's thirteen digits and the sum sentence whole inside
    // their cells.
    void ExpectTheStatementPrintedWhole(const char* name)
    {
        const QString pdf = QString::fromStdString(dir.file(name));
        fw->Printer().SetOutputFile(pdf);
        ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
        vo::test::KeepPdfForALook(pdf);
        ASSERT_EQ(vo::test::PdfPageCount(pdf), 1);
        constexpr int kDpi = 144;
        const QImage page = vo::test::PdfPageImage(pdf, 1, kDpi);
        ASSERT_FALSE(page.isNull()) << "pdftoppm (poppler-utils) is needed";
        EXPECT_GT(page.width(), page.height()) << "A4 across";
        for (const char* text :
             {"2024.12.05", "2024.12.10", "2024.12.12", "9,999,999,999,999.99", kSumOutOfBounds}) {
            // Each text must be found exactly once. The three dates belong to one item each, the
            // large figure is the other side's balance before the adjustment, and the sentence is
            // the same side's balance after it. None found means that the text was cut or broken
            // up.
            const auto cells = vo::test::CellsOfWord(pdf, 1, QString::fromUtf8(text));
            EXPECT_EQ(cells.size(), 1u) << text << " is not printed whole";
            for (const vo::test::WordInCell& cell : cells)
                EXPECT_TRUE(cell.Inside()) << text << " at " << cell.Where();
        }
    }

    CVoTemplateList* ledgerList = nullptr;
};

TEST_F(CashInTheProgram, TheCashTabListsItsTemplatesAndItsSetUpCommandsWork)
{
    QStringList names;
    for (int i = 0; i < list->GetItemCount(); ++i)
        names << list->GetItemText(i, 0);
    EXPECT_EQ(names, (QStringList{"按户录入数据", "按日期录入数据", "会计账簿", "账簿记录搜索",
                                  "账簿余额及发生额表", "利息计算表", "余额调节表", "账户表"}));
    EXPECT_TRUE(fw->Setup().IsEnabled(setupcmd::CashAccounts));
    EXPECT_TRUE(fw->Setup().IsEnabled(setupcmd::CashOpeningBalances));
    const auto* menu = vo::fw::ResourceTable::Instance().Menu(310);
    ASSERT_NE(menu, nullptr);
    // The size is asserted first, because the next line reads the fourth item.
    ASSERT_EQ(menu->front().items.size(), 4u);
    EXPECT_EQ(menu->front().items[3].id, setupcmd::Currencies);
}

TEST_F(CashInTheProgram, TheAccountJournalOpensThroughItsDialogAndSavesTheOperatorsRows)
{
    // The dialog is confirmed three times. Month 13 is refused, then 1002 because it has a
    // sub-account; each refusal leaves one message and the dialog open. The third try goes through
    // the Enter key and not through accept(), which tests the key's path as well.
    ModalScript script({[&](QDialog& d) {
        auto& dlg = dynamic_cast<CEntryByAccountDlg&>(d);
        dlg.YearEdit()->setText("2024");
        dlg.MonthEdit()->setText("13");
        dlg.AccountEdit()->setText("1002-2");
        dlg.accept();
        dlg.MonthEdit()->setText("04");
        dlg.AccountEdit()->setText("1002");
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible());
        // Enter in the account, the last field, opens the journal.
        dlg.AccountEdit()->setText("1002-2");
        dlg.AccountEdit()->setFocus();
        vo::test::PressKey(dlg.AccountEdit(), Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }});
    OpenFromTheBox("按户录入数据");
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(messages, (std::vector<std::string>{"输入月份不合理，请重输！",
                                                  "账户“1002”不存在或还有子账户，请重输！"}));
    auto* doc = Last<CVoxmDoc1>();
    auto* view = ViewOf<CVoxmView1>(doc);
    ASSERT_NE(view, nullptr);
    // Both April rows of the account are loaded, 103's 71 and 101's own 5, ordered by date. Row 0
    // is therefore the foreign one, and the new row gets index 2.
    EXPECT_EQ(doc->m_entry.m_nEntry, 2);
    ASSERT_EQ(doc->GetRowCount(), 2);
    EXPECT_FALSE(view->CanEditCell(0, 0, "TEXT")) << "another operator's row";
    EXPECT_EQ(view->GetCellTextColor(0, 0, "TEXT"), vo::fw::Rgb(192, 192, 192));

    frame->ShowControlBar(CForthView::kInfoBox, true);
    ASSERT_TRUE(CInfoLines::IsShown());
    AddLastRow(*view);
    // Columns are looked up by code at the moment of use, since their positions depend on the
    // layout, and that differs between plain, quantity and currency accounts.
    const auto col = [&](int code) { return doc->FindDataColumn(code); };
    Type(*view, 2, col(CVoxmDoc1::kDay), "5");
    Type(*view, 2, col(CVoxmDoc1::kSummary), "结汇");
    Type(*view, 2, col(CVoxmDoc1::kQuantity), "20");
    // Entering the empty rate cell is what fetches the rate. It then works out the amount: 20 x
    // 7.25 = 145 in the debit column, without a key being typed there.
    view->OnEnterCell(2, col(CVoxmDoc1::kRate), "TEXT"); // the rate of the day comes in
    EXPECT_EQ(doc->CodeCell(2, CVoxmDoc1::kRate), "7.25");
    EXPECT_EQ(doc->CodeCell(2, CVoxmDoc1::kDebit), "145");
    Type(*view, 2, col(CVoxmDoc1::kMark), "2");
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FileSave));
    // With the variable set, a picture of the window is saved for a person to look at; the result
    // of the test does not depend on it.
    if (const char* keep = std::getenv("VORN_TEST_KEEP_PNG")) {
        Flush();
        frame->grab().save(QString::fromLocal8Bit(keep));
    }
    EXPECT_EQ(
        Count("Select Count(*) From PX Where OPNO='101' And T='20240405' And CER='2' And MY=145 And NU=20"),
        1);
    // The save replaces 101's rows of the month. 103's row was shown in the same journal and must
    // still be in the file once, neither deleted nor stored again.
    EXPECT_EQ(Count("Select Count(*) From PX Where OPNO='103' And MY=71"), 1);

    // 查账: the account book of the journal, for the whole year.
    view->m_nRow = 2;
    ASSERT_TRUE(fw->ExecuteCommand(CJournalView::kCmdCheckBook));
    Flush();
    auto* book = Last<CZwSanLDoc>();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->m_nModule, 2);
    EXPECT_EQ(book->m_sAccount, "1002-2");
}

TEST_F(CashInTheProgram, ASaveWithTheInformationBoxHiddenIsReportedInTheStatusBarAndNewRowsShowTheirMark)
{
    auto* doc = OpenAprilJournalOf("1001");
    auto* view = ViewOf<CVoxmView1>(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(frame->IsBarVisible(CForthView::kInfoBox));
    // The account has no rows in April, so this is the journal's blank row 0. The row added below
    // stays untouched, and the test uses it to see that a blank row gets no mark and is not
    // stored.
    const int row = doc->GetRowCount() - 1;
    AddLastRow(*view);
    const auto col = [&](int code) { return doc->FindDataColumn(code); };
    Type(*view, row, col(CVoxmDoc1::kDay), "6");
    EXPECT_EQ(doc->CodeCell(row, CVoxmDoc1::kMark), "0")
        << "a row being typed shows the mark it is stored with";
    EXPECT_EQ(doc->CodeCell(row + 1, CVoxmDoc1::kMark), "") << "an untouched row stays blank";
    Type(*view, row, col(CVoxmDoc1::kSummary), "取现");
    Type(*view, row, col(CVoxmDoc1::kDebit), "50");
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FileSave));
    EXPECT_EQ(Count("Select Count(*) From PX Where KNO='1001' And T='20240406' And CER='0' And MY=50"), 1);
    // The opening row of 1001 is dated 1 January and falls outside the pattern, so the row just
    // typed is the single match.
    EXPECT_EQ(Count("Select Count(*) From PX Where KNO='1001' And T Like '202404*'"), 1)
        << "the blank row is not stored";
    ASSERT_NE(frame->ActiveChild(), nullptr);
    EXPECT_EQ(StatusMessage(), QStringLiteral("存盘成功！"));
    EXPECT_FALSE(frame->IsBarVisible(CForthView::kInfoBox)) << "the box stays as the user left it";
}

// An amount past the bound gets into a debit cell (typed or pasted it is
// refused at once; the calculator sends its result back unchecked): the
// cell shows it as it came and the total row has no total of it; leaving
// the cell refuses it and gives back what the cell held.
TEST_F(CashInTheProgram, AnAmountPastTheBoundShowsAsItCameAndIsRefusedWhenItsCellIsLeft)
{
    auto* doc = OpenAprilJournalOf("1001");
    auto* view = ViewOf<CVoxmView1>(doc);
    ASSERT_NE(view, nullptr);
    const int row = doc->GetRowCount() - 1;
    AddLastRow(*view);
    const auto col = [&](int code) { return doc->FindDataColumn(code); };
    Type(*view, row, col(CVoxmDoc1::kDay), "6");
    Type(*view, row, col(CVoxmDoc1::kSummary), "存入");
    // The calculator sends its result to the cell that holds the caret, so the debit cell has to
    // be current before F12. The script is in place before the key because the calculator is
    // modal.
    view->MoveToCell(row, col(CVoxmDoc1::kDebit), 0, "TEXT", 0, 0, true);
    ModalScript calculator({[](QDialog& d) {
        auto& dlg = dynamic_cast<CCalculatorDlg&>(d);
        dlg.ExpressionBox()->setPlainText(QStringLiteral("99999999999999.25"));
        dlg.SendButton()->click();
    }});
    vo::test::PressKey(view, Qt::Key_F12);
    EXPECT_TRUE(calculator.Done());
    Flush();
    ASSERT_EQ(doc->CodeCell(row, CVoxmDoc1::kDebit), "99999999999999.25");
    // As it stands, and no total of it.
    EXPECT_EQ(CellFigureText(doc->CodeCell(row, CVoxmDoc1::kDebit), 2, 2), "99999999999999.25");
    // No total is given at all, not a wrong one or one cut at the bound. Up to here no message may
    // have appeared either: the check comes when the cell is left.
    EXPECT_EQ(doc->ColumnFen(CVoxmDoc1::kDebit, 0, doc->GetRowCount()), std::nullopt);
    EXPECT_TRUE(messages.empty());

    // Tab leaves the cell and sets off the check. The cell was empty before the calculator sent
    // its figure, so empty is what it goes back to.
    vo::test::PressKey(view, Qt::Key_Tab);
    Flush();
    EXPECT_EQ(messages, std::vector<std::string>{kAmountOutOfBounds});
    EXPECT_EQ(doc->CodeCell(row, CVoxmDoc1::kDebit), "");
}

// A debit typed as 123.45 and, still in its cell, selected and pasted over
// by every way a user pastes: a figure past the bound of amounts or a text
// rings at once, says why in the status bar and leaves 123.45, which the
// cell keeps when it is left; an amount is taken.
TEST_F(CashInTheProgram, APasteAnAmountCellCannotTakeIsRefusedAtOnceByEveryWay)
{
    auto* doc = OpenAprilJournalOf("1001");
    auto* view = ViewOf<CVoxmView1>(doc);
    ASSERT_NE(view, nullptr);
    const int row = StartRow(*doc, *view, "存入");
    const int debit = doc->FindDataColumn(CVoxmDoc1::kDebit);
    vo::fw::ChildFrame* child = frame->ActiveChild();
    ASSERT_NE(child, nullptr);
    auto* toolBar = child->findChild<QToolBar*>(QStringLiteral("frameToolBar"));
    ASSERT_NE(toolBar, nullptr);
    const auto dc = view->WindowMetrics();
    // The cell's rectangle is in the coordinates of the whole sheet. Taking off the scroll
    // position gives the point in the viewport, where the ways that use the mouse need it.
    const QPoint inCell = view->GetCellRect(row, debit, "TEXT", *dc).center() - view->GetScrollPos();
    const QString why = QStringLiteral("：本栏数值整数至多13位、小数至多2位。");
    struct Case {
        QString pasted;
        bool refused;
        std::string after;
    };
    // Fourteen integer digits are one too many, and a text is no figure. Thirteen digits with two
    // decimals are the longest amount a cell takes, so the last case sits just inside the limit.
    const Case cases[] = {
        {"12345678901234", true, "123.45"},
        {"abc", true, "123.45"},
        {"1234567890123.45", false, "1234567890123.45"},
    };
    for (const vo::test::PasteWay& way :
         vo::test::PasteWays(view, view->viewport(), inCell, vo::test::ItemOfCommand(cmd::EditPaste),
                             frame->menuBar(), toolBar, cmd::EditPaste)) {
        for (const Case& c : cases) {
            const std::string what = way.name + " " + c.pasted.toStdString();
            // The caret goes behind the text, Shift+Home selects all of it and the typing replaces
            // it. Each round thus starts from 123.45, whatever the round before left in the cell.
            view->MoveToCell(row, debit, 99, "TEXT", 0, 0, true);
            vo::test::PressKey(view, Qt::Key_Home, Qt::ShiftModifier);
            vo::test::TypeText(view, QStringLiteral("123.45"));
            ASSERT_EQ(doc->CodeCell(row, CVoxmDoc1::kDebit), "123.45") << what;
            // Selected again, so that the paste would replace the whole text. A refused paste must
            // not remove the selection either, or 123.45 would be lost.
            vo::test::PressKey(view, Qt::Key_Home, Qt::ShiftModifier);
            QApplication::clipboard()->setText(c.pasted);
            messages.clear();
            // The counter is made after the typing and lives for one round, so it counts the rings
            // of this paste alone.
            vo::test::BellCounter bell;
            ASSERT_TRUE(way.paste()) << what;
            Flush();
            EXPECT_EQ(doc->CodeCell(row, CVoxmDoc1::kDebit), c.after) << what;
            EXPECT_EQ(bell.rings, c.refused ? 1 : 0) << what;
            EXPECT_EQ(child->PaneText(0), c.refused ? "未收“" + c.pasted + "”" + why : QString()) << what;
            // Leaving the cell brings no message, even after a refusal: what was refused never got
            // into the cell, and what the cell holds is an amount.
            vo::test::PressKey(view, Qt::Key_Tab);
            Flush();
            EXPECT_EQ(messages, std::vector<std::string>{}) << what;
            EXPECT_EQ(doc->CodeCell(row, CVoxmDoc1::kDebit), c.after) << what;
        }
    }
}

// With the information box hidden a save says "存盘成功！" in the status
// bar; a paste or a key refused afterwards says why there in its place.
TEST_F(CashInTheProgram, ARefusalAfterASaveIsSaidInTheStatusBar)
{
    auto* doc = OpenAprilJournalOf("1001");
    auto* view = ViewOf<CVoxmView1>(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(frame->IsBarVisible(CForthView::kInfoBox));
    const int row = StartRow(*doc, *view, "取现");
    const int debit = doc->FindDataColumn(CVoxmDoc1::kDebit);
    Type(*view, row, debit, "50");
    vo::fw::ChildFrame* child = frame->ActiveChild();
    ASSERT_NE(child, nullptr);
    // What the status bar shows at its left: a message over it, else the first pane.
    const auto shown = [child] {
        const QString message = child->statusBar()->currentMessage();
        return message.isEmpty() ? child->PaneText(0) : message;
    };
    const QString why = QStringLiteral("：本栏数值整数至多13位、小数至多2位。");
    struct Case {
        const char* way;
        std::function<void()> refused;
        QString said;
    };
    const Case cases[] = {
        {"paste",
         [view] {
             QApplication::clipboard()->setText(QStringLiteral("abc"));
             vo::test::PressShortcut(view, QKeySequence(QKeySequence::Paste)[0]);
         },
         "未收“abc”" + why},
        {"key", [view] { vo::test::TypeText(view, QStringLiteral("x")); }, "未收“x”" + why},
    };
    // Each case saves again first, which puts the save's message back over the reason left by the
    // case before. The second save has nothing new to store and must report all the same.
    for (const Case& c : cases) {
        vo::test::PressKey(view, Qt::Key_S, Qt::ControlModifier);
        Flush();
        ASSERT_EQ(shown(), QStringLiteral("存盘成功！")) << c.way;
        view->MoveToCell(row, debit, 99, "TEXT", 0, 0, true);
        vo::test::BellCounter bell;
        c.refused();
        Flush();
        EXPECT_EQ(bell.rings, 1) << c.way;
        EXPECT_EQ(doc->CodeCell(row, CVoxmDoc1::kDebit), "50") << c.way;
        EXPECT_EQ(shown(), c.said) << c.way;
    }
}

TEST_F(CashInTheProgram, AFilledInRateIsUndoneAndRedoneInOneStepWithTheAmountItGave)
{
    auto* doc = OpenAprilJournalOf("1002-2");
    auto* view = ViewOf<CVoxmView1>(doc);
    ASSERT_NE(view, nullptr);
    frame->ShowControlBar(CForthView::kInfoBox, true);
    // This journal opens with two filled rows and no blank one, so the row is added first and its
    // index taken afterwards; the new row is number 2.
    AddLastRow(*view);
    const int row = doc->GetRowCount() - 1;
    const auto col = [&](int code) { return doc->FindDataColumn(code); };
    const auto press = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        vo::test::PressKey(view, key, mods);
        Flush();
    };
    // Quantity, rate and debit joined by single blanks: empty cells show as trailing blanks, so
    // "20  " means a quantity alone.
    const auto figures = [&] {
        return doc->CodeCell(row, CVoxmDoc1::kQuantity) + " " + doc->CodeCell(row, CVoxmDoc1::kRate) + " " +
               doc->CodeCell(row, CVoxmDoc1::kDebit);
    };
    view->MoveToCell(row, col(CVoxmDoc1::kDay), 0, "TEXT", 0, 0, true);
    vo::test::TypeText(view, QStringLiteral("5"));
    view->MoveToCell(row, col(CVoxmDoc1::kQuantity), 0, "TEXT", 0, 0, true);
    vo::test::TypeText(view, QStringLiteral("20"));
    press(Qt::Key_Tab); // onto the rate: the rate of the day comes in and gives the amount
    ASSERT_EQ(view->m_nCol, col(CVoxmDoc1::kRate));
    ASSERT_EQ(figures(), "20 7.25 145");
    // One undo has to empty the rate and the 145 together. Were they two steps, the first would
    // leave an amount without its rate, or a rate without its amount.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(figures(), "20  ") << "the rate goes with the amount it gave";
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(figures(), "20 7.25 145");
    press(Qt::Key_Z, Qt::ControlModifier);
    // The first undo takes off the rate and its amount, the second the last key typed into the
    // quantity, so 20 becomes 2.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(figures(), "2  ") << "the next undo takes back the typing";
}

TEST_F(CashInTheProgram, TheDayJournalSwitchesItsLayoutAndStepsFromDayToDay)
{
    // April has no 31st: the first confirmation is refused with a message and the dialog stays.
    // The year is fixed, since its field is disabled, and just the month and the day are typed.
    ModalScript script({[&](QDialog& d) {
        auto& dlg = dynamic_cast<CEntryByDateDlg&>(d);
        EXPECT_FALSE(dlg.YearEdit()->isEnabled());
        dlg.MonthEdit()->setText("04");
        dlg.DayEdit()->setText("31");
        dlg.accept();
        dlg.DayEdit()->setText("30");
        dlg.accept();
    }});
    OpenFromTheBox("按日期录入数据");
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(messages, (std::vector<std::string>{"非法的日期，请重输"}));
    auto* doc = Last<CVoxmDoc2>();
    auto* view = ViewOf<CVoxmView2>(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(doc->m_sDate, "20240430");
    EXPECT_EQ(doc->m_entry.m_nEntry, 0);
    Type(*view, 0, doc->FindDataColumn(CVoxmDoc2::kSummary), "买金");
    Type(*view, 0, doc->FindDataColumn(CVoxmDoc2::kAccount), "1003");
    EXPECT_EQ(doc->m_entry.m_nEntry, 1);
    // 1003 is kept with a quantity, and typing its code brings the quantity column into the
    // layout. The check comes first because a missing column has a negative index, which the
    // typing below could not use.
    ASSERT_GE(doc->FindDataColumn(CVoxmDoc2::kQuantity), 0);
    Type(*view, 0, doc->FindDataColumn(CVoxmDoc2::kQuantity), "2");
    Type(*view, 0, doc->FindDataColumn(CVoxmDoc2::kDebit), "900");
    // Here the rate is the result: 900 / 2 = 450, worked out from the amount and the quantity. In
    // the dollar journal it goes the other way, from the rate to the amount.
    EXPECT_EQ(doc->CodeCell(0, CVoxmDoc2::kRate), "450");

    // Stepping on asks to save first; the rows are then stored under the day.
    answer = vo::fw::msg::IdYes;
    messages.clear();
    ASSERT_TRUE(view->IsCommandEnabled(CVoxmView2::kCmdNextDay));
    ASSERT_TRUE(fw->ExecuteCommand(CVoxmView2::kCmdNextDay));
    EXPECT_EQ(doc->m_sDate, "20240501");
    EXPECT_EQ(Count("Select Count(*) From PX Where T='20240430' And KNO='1003' And NU=2 And MY=900"), 1);
    EXPECT_EQ(doc->m_entry.m_nEntry, 0);
    // Going back loads the stored row again, so the same document has to take both the empty day
    // and the filled one. The steps also cross the end of a month, from 30 April to 1 May and
    // back.
    ASSERT_TRUE(fw->ExecuteCommand(CVoxmView2::kCmdPreviousDay));
    EXPECT_EQ(doc->m_sDate, "20240430");
    EXPECT_EQ(doc->m_entry.m_nEntry, 1);
    EXPECT_EQ(doc->CodeCell(0, CVoxmDoc2::kAccount), "1003");
}

TEST_F(CashInTheProgram, AJournalPrintsToPaper)
{
    ModalScript script({[&](QDialog& d) {
        auto& dlg = dynamic_cast<CEntryByAccountDlg&>(d);
        dlg.YearEdit()->setText("2024");
        dlg.MonthEdit()->setText("04");
        dlg.AccountEdit()->setText("1002-2");
        dlg.accept();
    }});
    OpenFromTheBox("按户录入数据");
    ASSERT_NE(Last<CVoxmDoc1>(), nullptr);
    const QString pdf = QString::fromStdString(dir.file("journal.pdf"));
    fw->Printer().SetOutputFile(pdf);
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    EXPECT_EQ(vo::test::PdfPageCount(pdf), 1);
    vo::test::KeepPdfForALook(pdf);
}

TEST_F(CashInTheProgram, TheReconciliationStatementOpensThroughItsDialogAndPrints)
{
    // 1003 has no rows in the year and is refused with a message; the dialog stays open for the
    // second account, which is confirmed by the Enter key.
    ModalScript script({[&](QDialog& d) {
        auto& dlg = dynamic_cast<CReconcileDlg&>(d);
        EXPECT_FALSE(dlg.m_pStart[0]->isEnabled());
        dlg.m_pAccount->setText("1003");
        dlg.accept();
        dlg.m_pAccount->setText("1002-2");
        dlg.m_pBalance->setText("80");
        // Enter in the other side's balance, the last field, confirms.
        dlg.m_pBalance->setFocus();
        vo::test::PressKey(dlg.m_pBalance, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }});
    // The box is shown on purpose, so that the next check can tell that opening the statement
    // hides it.
    frame->ShowControlBar(CForthView::kInfoBox, true);
    OpenFromTheBox("余额调节表");
    EXPECT_FALSE(CInfoLines::IsShown()) << "the statement opens without the choice list";
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(messages, (std::vector<std::string>{"指定账户本年度无任何数据，请重新指定其他账户！"}));
    auto* doc = Last<CVoxmDoc4>();
    ASSERT_NE(doc, nullptr);
    std::vector<std::string> summaries;
    for (const CStrArray& row : doc->m_rows)
        summaries.push_back(row.GetAt(1) + "/" + row.GetAt(4));
    // The columns compared are the two summaries. Each side has one unmatched receipt and they
    // share a line: the bank's 5 stands on the own side, 103's 71 on the other, for the statement
    // covers the rows of all operators.
    EXPECT_EQ(summaries,
              (std::vector<std::string>{"调节前本账户余额/调节前对方账户余额", "加：未达收入/加：未达收入",
                                        "银行收息/他人收款", "减：未达支出/减：未达支出",
                                        "调节后本账户余额/调节后对方账户余额"}));
    // Own side 71 + 5 = 76, other side 80 + 71 = 151. The two need not agree; the statement shows
    // both as they come out.
    EXPECT_EQ(doc->m_rows.back().GetAt(2), "76");
    EXPECT_EQ(doc->m_rows.back().GetAt(5), "151");
    const QString pdf = QString::fromStdString(dir.file("statement.pdf"));
    fw->Printer().SetOutputFile(pdf);
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    EXPECT_EQ(vo::test::PdfPageCount(pdf), 1);
    vo::test::KeepPdfForALook(pdf);
}

TEST_F(CashInTheProgram, TheOtherSidesBalanceTakesEveryAmountTypedAndTheTableShowsItWhole)
{
    ModalScript script({[&](QDialog& d) {
        auto& dlg = dynamic_cast<CReconcileDlg&>(d);
        dlg.m_pAccount->setText("1002-2");
        CMaskEdit* balance = dlg.m_pBalance;
        balance->setFocus();
        // Every amount: thirteen integer digits, two decimals and a sign; a
        // fourteenth digit or a third decimal is not taken.
        for (const QString& typed :
             {QStringLiteral("-9999999999999.99"), QStringLiteral("9999999999999.99")}) {
            balance->clear();
            vo::test::TypeText(balance, typed);
            EXPECT_EQ(balance->text(), typed);
            vo::test::TypeText(balance, QStringLiteral("9"));
            EXPECT_EQ(balance->text(), typed) << "a third decimal";
        }
        balance->clear();
        vo::test::TypeText(balance, QStringLiteral("99999999999999"));
        EXPECT_EQ(balance->text(), QStringLiteral("9999999999999")) << "a fourteenth integer digit";
        balance->clear();
        vo::test::TypeText(balance, QStringLiteral("9999999999999.99"));
        vo::test::PressKey(balance, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }});
    OpenFromTheBox("余额调节表");
    EXPECT_TRUE(script.Done());
    auto* doc = Last<CVoxmDoc4>();
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->m_rows.empty());
    const CStrArray& first = doc->m_rows.front();
    EXPECT_EQ(first.GetAt(4), "调节前对方账户余额");
    // As the statement's cell draws its figure.
    const auto layout = static_cast<std::size_t>(doc->LayoutColumn(5));
    EXPECT_EQ(CellFigureText(first.GetAt(5), doc->m_minDecimals[layout], doc->m_maxDecimals[layout]),
              "9,999,999,999,999.99");
}

// Pasted with the paste keys, what the other side's balance cannot take
// (a fourteenth integer digit, text) rings and leaves the field as it was;
// a figure it can take goes in and is the statement's.
TEST_F(CashInTheProgram, APasteTheOtherSidesBalanceCannotTakeRingsAndLeavesTheField)
{
    ModalScript script({[&](QDialog& d) {
        auto& dlg = dynamic_cast<CReconcileDlg&>(d);
        dlg.m_pAccount->setText("1002-2");
        CMaskEdit* balance = dlg.m_pBalance;
        // The dialog must be active for its field to have the focus, and without the focus the
        // paste shortcut would not reach it.
        vo::test::ShowActive(&dlg);
        balance->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), balance);
        struct Case {
            QString held;
            QString pasted;
            QString after;
        };
        // A platform can have several key combinations for paste; each of them runs through all
        // six cases.
        for (const QKeyCombination keys : vo::test::KeysOf(QKeySequence::Paste)) {
            // The cases start from an empty and from a filled field, so that a refusal shows both
            // as nothing added and as nothing lost. The last case must stay last: its figure
            // remains in the field and is the one that Enter confirms below.
            for (const Case& c :
                 {Case{"", "99999999999999.99", ""}, Case{"", "12345678901234.56", ""}, Case{"", "abc", ""},
                  Case{"80", "99999999999999.99", "80"}, Case{"80", "abc", "80"},
                  Case{"", "9999999999999.99", "9999999999999.99"}}) {
                balance->setText(c.held);
                balance->selectAll();
                QApplication::clipboard()->setText(c.pasted);
                vo::test::BellCounter bell;
                vo::test::PressShortcut(balance, keys);
                const std::string what =
                    QKeySequence(keys).toString().toStdString() + " " + c.pasted.toStdString();
                EXPECT_EQ(balance->text(), c.after) << what;
                // A paste was taken when the field ends up with the pasted text. Every other
                // outcome in the table is a refusal and has to ring once.
                EXPECT_EQ(bell.rings, c.after == c.pasted ? 0 : 1) << what;
            }
        }
        vo::test::PressKey(balance, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_sBalance, "9999999999999.99");
    }});
    OpenFromTheBox("余额调节表");
    EXPECT_TRUE(script.Done());
}

// On paper as on screen: each date with its day, the other side's thirteen
// digits and the sum sentence past the bound whole inside their cells, on
// the statement's paper, A4 across.
TEST_F(CashInTheProgram, ThePrintedStatementShowsEveryDateWithItsDayAndEveryFigureAndSentenceWhole)
{
    auto* view = OpenTheStatementAtTheBound();
    ASSERT_NE(view, nullptr);

    // On a screen with no room to spare the dates stand whole in their own
    // column width, at the body's own size.
    const QSize narrow(300, view->TrueClientSize().height());
    vo::test::TextRecorder screen(narrow);
    {
        // The inner block ends the painter before the record is read. OnPrepareDC comes first, as
        // the drawing relies on what it sets up in the context.
        QPainter painter(&screen);
        vo::fw::DrawContext dc(painter, false, narrow, view->ScrollBarExtent());
        view->OnPrepareDC(dc, nullptr);
        view->OnDraw(dc);
    }
    qreal bodySize = 0;
    std::vector<vo::test::TextRecorder::Drawn> dates;
    for (const vo::test::TextRecorder::Drawn& d : screen.drawn) {
        // The summary of an item serves as the measure of the body's size. Dates drawn smaller to
        // make them fit would fail the comparison below, even though they were whole.
        if (d.text == QStringLiteral("摘要"))
            bodySize = d.pixelSize;
        if (d.text.startsWith(QStringLiteral("2024.")))
            dates.push_back(d);
    }
    // The own side lists the two entries of the other's books, of the 10th and the 12th. The 5th
    // belongs to the other side and is not expected within this width.
    ASSERT_EQ(dates.size(), 2u) << "the own book's side";
    for (const auto& d : dates) {
        EXPECT_TRUE(d.text == QStringLiteral("2024.12.12") || d.text == QStringLiteral("2024.12.10"))
            << d.text.toStdString();
        EXPECT_TRUE(d.Whole()) << d.text.toStdString();
        EXPECT_EQ(d.pixelSize, bodySize) << d.text.toStdString();
    }

    ExpectTheStatementPrintedWhole("statement.pdf");
}

// A year file an older program made holds the statement's page as it stored
// it in a new file, portrait, and the layout the statement's first opening
// stored, its dates eight characters wide.
class CashInAnOlderYearFile : public CashInTheProgram {
protected:
    // Runs while the file is being seeded, so the old page and the old layout are in place when
    // the program logs in and has to deal with them.
    void OlderRows(vo::db::Database& db) override
    {
        CPrintSetup().Save(db, CVoxmDoc4::kTemplate, "0");
        CVoxmDoc4 statement;
        // The document is built without a window; database and template number are set by hand
        // before BuildStructure, which needs them to store the layout in this file.
        statement.m_pDatabase = &db;
        statement.m_nTemplate = CVoxmDoc4::kTemplate;
        statement.BuildStructure();
        // This has to follow BuildStructure, which stores the rows it changes. On a file without
        // them the statement would change nothing and raise no error, and the test would run on a
        // new layout unnoticed.
        db.Execute("Update VoFormFormula Set nFact=808 Where nFlag=129 And nType In (102,104)");
    }
};

// From the login on, its statement prints as a new file's does.
TEST_F(CashInAnOlderYearFile, PrintsTheStatementWholeOnItsNewPaper)
{
    ASSERT_NE(OpenTheStatementAtTheBound(), nullptr);
    ExpectTheStatementPrintedWhole("older.pdf");
}

// The entry sheets on their default paper: a thirteen-digit debit and
// credit each whole inside its cell, in the plain and the dollar layout of
// the account journal and in the day journal.
TEST_F(CashInTheProgram, AThirteenDigitAmountPrintsWholeInTheEntrySheets)
{
    // A debit and a credit of the largest amount for each account. Those of 1001 are on the 6th
    // and serve twice, in the account's journal and in the journal of that day.
    for (const auto& [t, account, f] : {std::tuple{"20240405", "1002-2", 1},
                                        {"20240405", "1002-2", -1},
                                        {"20240406", "1001", 1},
                                        {"20240406", "1001", -1}})
        Db().Execute(
            "Insert Into PX(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "Values(?,'0',1,'摘要',?,?,9999999999999.99,0,'4','04','101','0','0')",
            vo::db::kFailOnError,
            std::vector<vo::db::Value>{std::string(t), std::string(account), static_cast<long long>(f)});
    const QString figure = QStringLiteral("9,999,999,999,999.99");
    const auto printsWhole = [&](const char* name) {
        const QString pdf = QString::fromStdString(dir.file(name));
        fw->Printer().SetOutputFile(pdf);
        ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
        vo::test::KeepPdfForALook(pdf);
        // A figure replaced by # signs fails here by name, which says more than the count of
        // figures below.
        for (const vo::test::PdfWord& w : vo::test::PdfPageWords(pdf, 1))
            EXPECT_FALSE(w.text.startsWith(QLatin1Char('#'))) << name << ": " << w.text.toStdString();
        const auto cells = vo::test::CellsOfWord(pdf, 1, figure);
        // Two is the least, the row of each side. In the dollar journal the debit total also takes
        // in 71 and 5 and is no longer this figure, so an exact count would differ from sheet to
        // sheet.
        EXPECT_GE(cells.size(), 2u) << name
                                    << ": the debit and the credit, and the totals where they are the same";
        for (const vo::test::WordInCell& cell : cells)
            EXPECT_TRUE(cell.Inside()) << name << ": " << cell.Where();
    };
    for (const char* account : {"1001", "1002-2"}) {
        ASSERT_NE(OpenAprilJournalOf(account), nullptr);
        printsWhole(account);
    }
    ModalScript script({[&](QDialog& d) {
        auto& dlg = dynamic_cast<CEntryByDateDlg&>(d);
        dlg.MonthEdit()->setText("04");
        dlg.DayEdit()->setText("06");
        dlg.accept();
    }});
    OpenFromTheBox("按日期录入数据");
    ASSERT_NE(Last<CVoxmDoc2>(), nullptr);
    printsWhole("day");
}

TEST_F(CashInTheProgram, TheInterestTableStepsThroughTheChartAndPostsItsInterestOnce)
{
    ModalScript script({[&](QDialog& d) {
                            auto& dlg = dynamic_cast<CInterestDlg&>(d);
                            EXPECT_FALSE(dlg.m_pUnreviewed->isVisible());
                            // A stop on 1 January is refused and the dialog stays, which accounts
                            // for the one message checked after opening. The second confirmation,
                            // with 31 December, goes through.
                            dlg.m_pStop[0]->setText("2024");
                            dlg.m_pStop[1]->setText("01");
                            dlg.m_pStop[2]->setText("01");
                            dlg.accept();
                            dlg.m_pStop[1]->setText("12");
                            dlg.m_pStop[2]->setText("31");
                            dlg.m_pRateType->setCurrentIndex(2);
                            dlg.OnRateTypeChanged(2);
                            // The rate that the dialog starts with is 0.3 a day. Shown as a yearly
                            // rate it is 0.3 x 360 = 108, so changing the type converts the figure
                            // and does not just rename it.
                            EXPECT_EQ(dlg.m_pRate->text(), QStringLiteral("108"));
                            dlg.m_pRate->setText("3.6");
                            dlg.accept();
                        },
                        [&](QDialog& d) {
                            auto& dlg = dynamic_cast<CInterestPostDlg&>(d);
                            EXPECT_EQ(dlg.m_pSummary->text(), QStringLiteral("利息"));
                            dlg.accept();
                        }});
    // Each computation over more than two accounts shows the progress window, stepped to its end.
    std::vector<std::pair<int, QString>> progress;
    // Setting the maker hands back the one before. Null is set for a moment just to get hold of
    // it, and the wrapper put in its place calls it, so the real window still appears.
    const CVoxmDoc3::ProgressMaker shown = CVoxmDoc3::SetProgressMaker(nullptr);
    CVoxmDoc3::SetProgressMaker([&](int count) -> CVoxmDoc3::ProgressStep {
        const CVoxmDoc3::ProgressStep step = shown(count);
        CProgressDlg* dlg = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CProgressDlg*>(w); p && p->isVisible())
                dlg = p;
        // The window may be embedded in the main frame and not stand on its own, so both lists of
        // widgets are searched. A range of -1 in the record means that no window was visible.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* p = qobject_cast<CProgressDlg*>(w); p && p->isVisible())
                dlg = p;
        progress.push_back({dlg ? dlg->GetRange() : -1, {}});
        // Each step runs the real one first and then overwrites the text, so what remains for a
        // computation is the text after its last step.
        return [&progress, step, dlg] {
            step();
            if (dlg)
                progress.back().second = dlg->GetDrawnText();
        };
    });
    // The pointer is there for its deleter alone, which frees nothing and puts the old maker back,
    // also when an assertion leaves the test early. It must not be null, or the deleter would not
    // run. The wrapper refers to progress, so it has to be gone before that variable is.
    const std::unique_ptr<void, std::function<void(void*)>> restore(
        &progress, [&](void*) { CVoxmDoc3::SetProgressMaker(shown); });
    OpenFromTheBox("利息计算表");
    EXPECT_EQ(messages, (std::vector<std::string>{"止息日不合理，请重输!"}));
    auto* doc = Last<CVoxmDoc3>();
    auto* view = ViewOf<CVoxmView3>(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_NEAR(doc->m_query.dailyRate, 0.01, 1e-12);
    ASSERT_EQ(doc->RowCode(0), "1001");
    // 1000 for 359 days at 0.01 per mille.
    EXPECT_EQ(doc->m_rows[0].GetAt(doc->FindDataColumn(CVoxmDoc3::kInterest)), "3.59");
    // The command opens the accounts below the current row, so the caret is put on 1002 by hand.
    // On the way back the caret must find 1002 again and not just the top of the table.
    view->m_sArea = "TEXT";
    view->m_nRow = 1;
    ASSERT_EQ(doc->RowCode(1), "1002");
    ASSERT_TRUE(fw->ExecuteCommand(CVoxmView3::kCmdSubAccounts));
    EXPECT_EQ(doc->RowCode(0), "1002-2");
    ASSERT_TRUE(fw->ExecuteCommand(CVoxmView3::kCmdBack));
    EXPECT_EQ(doc->RowCode(view->m_nRow), "1002");
    ASSERT_TRUE(fw->ExecuteCommand(CVoxmView3::kCmdAllLevels));
    EXPECT_EQ(doc->GetRowCount(), 4);
    EXPECT_EQ(progress, (std::vector<std::pair<int, QString>>{{3, "100％"}, {3, "100％"}, {4, "100％"}}))
        << "the chart's top level, 后退 to it, every level; not the single sub-account of 1002";
    ASSERT_TRUE(fw->ExecuteCommand(CVoxmView3::kCmdDropZero));
    EXPECT_EQ(doc->GetRowCount(), 3) << "1003 has no rows";
    EXPECT_TRUE(doc->m_query.dropZero);
    // Dropping the zeros changes the running query alone. The value the dialog stored stays 0, so
    // the two must not be taken for the same setting.
    EXPECT_EQ(doc->GetStateItem(CVoxmDoc3::kDropZero), "0")
        << "the option commands leave the dialog's values";

    // Answered by the second step of the script, which accepts the suggested summary. The rows
    // posted are those of accounts without sub-accounts, dated with the stop day, and the command
    // is disabled afterwards, which keeps the same interest from being posted twice.
    ASSERT_TRUE(fw->ExecuteCommand(CVoxmView3::kCmdPost));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(messages.back(), "记账完毕！");
    EXPECT_EQ(Count("Select Count(*) From PX Where MRY='利息' And KNO='1001' And T='20241231' And MY=3.59"),
              1);
    EXPECT_EQ(Count("Select Count(*) From PX Where MRY='利息' And KNO='1002'"), 0)
        << "a parent is not posted";
    EXPECT_FALSE(view->IsCommandEnabled(CVoxmView3::kCmdPost));

    // On paper: the yearly rate as entered, every level listed but the dropped one, and no total row.
    const QStringList pages = PrintedPages("cash-interest.pdf");
    ASSERT_EQ(pages.size(), 1);
    const QString page = pages[0].simplified();
    // 103's 71 runs from 2 April for 8 x 30 + 28 = 268 days: 71 x 268 = 19028, and at 0.01 per
    // mille 0.19. The 5 marked 1 does not count. Parent and sub-account print the same figures, so
    // adding up the listed rows would count them twice.
    for (const char* text : {"利息计算表", "年 利 率：3.6‰", "1001 现金 359,000.00 3.59",
                             "1002 银行存款 19,028.00 0.19", "1002-2 美元户 19,028.00 0.19"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("累 计")));
    EXPECT_FALSE(page.contains(QStringLiteral("黄金"))) << "dropped";
}

TEST_F(CashInTheProgram, AnInterestTableForAnAccountWithoutSubAccountsSaysWhyAndOpensNothing)
{
    // 确认 with such an account says why and keeps the dialog for another
    // code; 取消 then opens nothing. The journals' table and the ledger's alike.
    for (const auto& [box, account] : {std::pair{list, "1002-2"}, std::pair{ledgerList, "1001"}}) {
        bool keptOpen = false;
        QString kept;
        ModalScript script({[&](QDialog& d) {
            auto& dlg = dynamic_cast<CInterestDlg&>(d);
            dlg.m_pStop[0]->setText("2024");
            dlg.m_pStop[1]->setText("12");
            dlg.m_pStop[2]->setText("31");
            dlg.m_pAccount->setText(account);
            dlg.accept();
            // Read inside the script, straight after the refused confirmation: once the dialog is
            // closed there is nothing left to look at. The variables are filled here and checked
            // after the command has returned.
            keptOpen = dlg.isVisible();
            kept = dlg.m_pAccount->text();
            dlg.reject();
        }});
        messages.clear();
        // The number of documents is compared before and after, so a window of any kind that
        // opened by mistake would be noticed, not just an interest table.
        const std::size_t before = fw->Templates().AllDocuments().size();
        OpenFromTheBox("利息计算表", box);
        EXPECT_TRUE(script.Done()) << account;
        EXPECT_TRUE(keptOpen) << account;
        EXPECT_EQ(kept, QString::fromUtf8(account));
        ASSERT_EQ(messages.size(), 1u) << account;
        EXPECT_NE(messages[0].find("账户“" + std::string(account) + "”没有下级账户"), std::string::npos)
            << messages[0];
        EXPECT_EQ(fw->Templates().AllDocuments().size(), before) << "no window opens for " << account;
        EXPECT_EQ(Last<CVoxmDoc3>(), nullptr) << account;
    }
}

TEST_F(CashInTheProgram, TheLedgersInterestTableReadsTheVoucherLinesAndKeepsTwoDecimals)
{
    ModalScript script({[&](QDialog& d) {
        auto& dlg = dynamic_cast<CInterestDlg&>(d);
        // The field for the other party belongs to the cash table, as the one for unreviewed lines
        // belongs to the ledger's; the dialog hides the one that does not apply.
        EXPECT_FALSE(dlg.m_pOtherParty->isVisible());
        dlg.accept();
    }});
    OpenFromTheBox("利息计算表", ledgerList);
    EXPECT_TRUE(script.Done());
    auto* doc = Last<CVoxmDoc3>();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsLedger());
    ASSERT_EQ(doc->RowCode(0), "1001");
    // The opening of 300 over 359 days gives 107700, and at the suggested 0.3 per mille 32.31. The
    // cells hold both figures with two decimals, while the thousands are separated only when they
    // are drawn or printed.
    EXPECT_EQ(doc->m_rows[0].GetAt(doc->FindDataColumn(CVoxmDoc3::kJishu)), "107700.00");
    EXPECT_EQ(doc->m_rows[0].GetAt(doc->FindDataColumn(CVoxmDoc3::kInterest)), "32.31");

    // On paper: the head fields of the rate and the period, the row and the total row of the next level.
    const QStringList pages = PrintedPages("ledger-interest.pdf");
    ASSERT_EQ(pages.size(), 1);
    const QString page = pages[0].simplified();
    // A single account is listed, so the total row repeats its figures. Unlike the cash table with
    // all its levels, this one holds a single level and does print a total.
    for (const char* text :
         {"利息计算表", "日 利 率：0.3‰", "等月法", "2024年01月01日 至 2024年12月31日", "第1页",
          "1001 库存现金 107,700.00 32.31", "累 计 107,700.00 32.31", "制表： 管理员(101)"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
}

} // namespace
