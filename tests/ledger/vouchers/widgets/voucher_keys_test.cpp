// Typing a voucher with the keys and the mouse: Tab and Shift+Tab walk the
// cells and wrap to the next or previous line as Enter does, a click on any
// line (also on the empty lines under the last one) takes the caret there,
// Escape gives the cell back its text from before the edit, and a text a
// number cell cannot take is refused without changing it.

#include "tests/ledger/widgets/voucher_window_fixture.h"

#include "foundation/fenbounds.h"
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/printer.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/widgets/calculatordlg.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

#include <cstring>

#include <gtest/gtest.h>

using namespace ledgertest;

namespace {

// A new voucher with one debit line typed.
struct VoucherKeys : VoucherWindow {
    CVozwpzView* NewWithOneLine()
    {
        CVozwpzView* view = ViewOf(FromBox(vo::ui::ID_LIST_NEW));
        if (view)
            TypeLine(view, 0, QStringLiteral("购买办公用品"), QStringLiteral("5501"), 300);
        return view;
    }
};

} // namespace

TEST_F(VoucherKeys, TabAndShiftTabWalkTheCellsAndWrapToTheNextOrPreviousLine)
{
    CVozwpzView* view = NewWithOneLine();
    ASSERT_NE(view, nullptr);
    D* doc = view->VoucherDoc();
    const int last = view->m_nColumns - 1;
    view->MoveToCell(0, last - 1, 0, "TEXT", 0, 0, true);
    Press(view, Qt::Key_Tab);
    EXPECT_EQ(view->m_nCol, last);
    // Tab in the last cell goes on to the first cell of a new line.
    Press(view, Qt::Key_Tab);
    EXPECT_EQ(view->m_sArea, "TEXT");
    EXPECT_EQ(view->m_nRow, 1);
    EXPECT_EQ(view->m_nCol, 0);
    EXPECT_EQ(doc->GetRowCount(), 2);
    Compose(view, QStringLiteral("付款"));
    EXPECT_EQ(doc->CodeCell(1, D::kSummary), "付款");
    // Shift+Tab in the first cell goes back to the last cell of the line before.
    Press(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(view->m_nRow, 0);
    EXPECT_EQ(view->m_nCol, last);
    Press(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(view->m_nRow, 0);
    EXPECT_EQ(view->m_nCol, last - 1);
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "300");
}

TEST_F(VoucherKeys, AClickTakesTheCaretToTheLineClickedAlsoBelowTheLastLine)
{
    CVozwpzView* view = NewWithOneLine();
    ASSERT_NE(view, nullptr);
    D* doc = view->VoucherDoc();
    const int summary = doc->FindDataColumn(D::kSummary);
    const int credit = doc->FindDataColumn(D::kCredit);
    view->MoveToCell(0, credit, 0, "TEXT", 0, 0, true);
    ASSERT_EQ(doc->GetRowCount(), 1);

    // The empty line under the only one: a new line there takes the typing.
    Click(view, 1, summary);
    EXPECT_EQ(view->m_sArea, "TEXT");
    EXPECT_EQ(view->m_nRow, 1);
    EXPECT_EQ(view->m_nCol, summary);
    EXPECT_EQ(doc->GetRowCount(), 2);
    Compose(view, QStringLiteral("支付货款"));
    Click(view, 1, credit);
    Compose(view, QStringLiteral("500"));
    EXPECT_EQ(doc->CodeCell(1, D::kSummary), "支付货款");
    EXPECT_EQ(doc->CodeCell(1, D::kCredit), "500");
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "300");
    EXPECT_EQ(doc->CodeCell(0, D::kCredit), "");

    // A cell of a line above; a click further down, with line 2 still
    // empty, goes to line 2 and makes no line after it.
    Click(view, 0, summary);
    EXPECT_EQ(view->m_nRow, 0);
    EXPECT_EQ(view->m_nCol, summary);
    view->MoveToCell(1, summary, 0, "TEXT", 0, 0, true);
    Press(view, Qt::Key_Down);
    ASSERT_EQ(doc->GetRowCount(), 3);
    Click(view, 5, summary);
    EXPECT_EQ(view->m_nRow, 2);
    EXPECT_EQ(doc->GetRowCount(), 3);
}

TEST_F(VoucherKeys, EscapeRestoresTheCellAndANumberCellRefusesText)
{
    CVozwpzView* view = NewWithOneLine();
    ASSERT_NE(view, nullptr);
    D* doc = view->VoucherDoc();
    const int debit = doc->FindDataColumn(D::kDebit);
    view->MoveToCell(0, debit, 3, "TEXT", 0, 0, true);
    Compose(view, QStringLiteral("21"));
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "30021");
    Press(view, Qt::Key_Escape);
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "300");
    EXPECT_EQ(view->m_nRow, 0);
    EXPECT_EQ(view->m_nCol, debit);
    // Undo takes the restoring back.
    Press(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "30021");
    Press(view, Qt::Key_Escape);

    const int refused = view->m_nRefusedInputs;
    for (const QString& text : {QStringLiteral("现金"), QStringLiteral("abc")}) {
        Compose(view, text);
        EXPECT_EQ(doc->CodeCell(0, D::kDebit), "300") << text.toStdString();
    }
    EXPECT_EQ(view->m_nRefusedInputs, refused + 2);
    // The summary takes the same text.
    view->MoveToCell(0, doc->FindDataColumn(D::kSummary), 0, "TEXT", 0, 0, true);
    Compose(view, QStringLiteral("现金"));
    EXPECT_EQ(doc->CodeCell(0, D::kSummary), "现金购买办公用品");
    EXPECT_EQ(view->m_nRefusedInputs, refused + 2);
}

// The debit typed as 123.45 and, still in the cell, selected and pasted
// over by every way a user pastes (the paste keys, the context menu,
// 编辑→粘贴, the tool bar): a text or a figure past the bound of amounts
// rings at once, says why in the status bar and leaves 123.45, which the
// cell still holds when it is left; an amount is taken. A fourteenth
// integer digit typed is refused alike.
TEST_F(VoucherKeys, APasteAnAmountCellCannotTakeIsRefusedAtOnceByEveryWayAndLeavesTheCell)
{
    CVozwpzView* view = NewWithOneLine();
    ASSERT_NE(view, nullptr);
    D* doc = view->VoucherDoc();
    const int debit = doc->FindDataColumn(D::kDebit);
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    view->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), view);
    vo::fw::ChildFrame* child = frame->ActiveChild();
    ASSERT_NE(child, nullptr);
    auto* toolBar = child->findChild<QToolBar*>(QStringLiteral("frameToolBar"));
    ASSERT_NE(toolBar, nullptr);
    ASSERT_TRUE(toolBar->isVisibleTo(child));
    const auto dc = view->WindowMetrics();
    const QPoint inCell = view->GetCellRect(0, debit, "TEXT", *dc).center() - view->GetScrollPos();

    const auto ways =
        vo::test::PasteWays(view, view->viewport(), inCell, vo::test::ItemOfCommand(cmd::EditPaste),
                            frame->menuBar(), toolBar, cmd::EditPaste);

    const QString why = QStringLiteral("：本栏数值整数至多13位、小数至多2位。");
    struct Case {
        QString pasted;
        bool refused;
        std::string after;
    };
    const Case cases[] = {
        {"12345678901234", true, "123.45"},
        {"99999999999999.99", true, "123.45"},
        {"abc", true, "123.45"},
        {"1234567890123.45", false, "1234567890123.45"},
    };
    for (const vo::test::PasteWay& way : ways) {
        for (const Case& c : cases) {
            const std::string what = way.name + " " + c.pasted.toStdString();
            view->MoveToCell(0, debit, 99, "TEXT", 0, 0, true);
            Press(view, Qt::Key_Home, Qt::ShiftModifier);
            Compose(view, QStringLiteral("123.45"));
            ASSERT_EQ(doc->CodeCell(0, D::kDebit), "123.45") << what;
            Press(view, Qt::Key_Home, Qt::ShiftModifier);
            QApplication::clipboard()->setText(c.pasted);
            messages.clear();
            const int refused = view->m_nRefusedInputs;
            vo::test::BellCounter bell;
            ASSERT_TRUE(way.paste()) << what;
            Flush();
            EXPECT_EQ(doc->CodeCell(0, D::kDebit), c.after) << what;
            EXPECT_EQ(bell.rings, c.refused ? 1 : 0) << what;
            EXPECT_EQ(view->m_nRefusedInputs - refused, c.refused ? 1 : 0) << what;
            EXPECT_EQ(child->PaneText(0), c.refused ? "未收“" + c.pasted + "”" + why : QString()) << what;
            Press(view, Qt::Key_Tab);
            EXPECT_EQ(messages, std::vector<std::string>{}) << what;
            EXPECT_EQ(doc->CodeCell(0, D::kDebit), c.after) << what;
        }
    }

    // Typed, the fourteenth integer digit is refused as its paste is.
    view->MoveToCell(0, debit, 99, "TEXT", 0, 0, true);
    Press(view, Qt::Key_Home, Qt::ShiftModifier);
    vo::test::BellCounter bell;
    vo::test::TypeText(view, QStringLiteral("12345678901234"));
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "1234567890123");
    EXPECT_EQ(bell.rings, 1);
    EXPECT_EQ(child->PaneText(0), "未收“4”" + why);
}

// A figure the cell cannot hold that still gets in (the calculator sends
// its result back unchecked) is refused when the cell is left, and the cell
// gets back what it held before the result came: the figure typed into it,
// not the empty text it had when the caret came in.
TEST_F(VoucherKeys, AnAmountRefusedWhenTheCellIsLeftGivesBackWhatWasTypedBeforeIt)
{
    CVozwpzView* view = NewWithOneLine();
    ASSERT_NE(view, nullptr);
    D* doc = view->VoucherDoc();
    view->MoveToCell(0, doc->FindDataColumn(D::kCredit), 0, "TEXT", 0, 0, true);
    ASSERT_EQ(doc->CodeCell(0, D::kCredit), "");
    Compose(view, QStringLiteral("123.45"));
    ModalScript calculator({[](QDialog& d) {
        auto& dlg = dynamic_cast<CCalculatorDlg&>(d);
        dlg.ExpressionBox()->setPlainText(QStringLiteral("99999999999999"));
        dlg.SendButton()->click();
    }});
    Press(view, Qt::Key_F12);
    EXPECT_TRUE(calculator.Done());
    ASSERT_EQ(doc->CodeCell(0, D::kCredit), "99999999999999");
    messages.clear();
    Press(view, Qt::Key_Tab);
    EXPECT_EQ(messages, std::vector<std::string>{kAmountOutOfBounds});
    EXPECT_EQ(doc->CodeCell(0, D::kCredit), "123.45");
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "300");
}

// An amount past the bound of amounts gets into a credit cell (sent back
// by the calculator, the one way left: typed or pasted it is refused at
// once): while the cell holds it the cell shows it as it came and the
// total row the sum sentence (a double showed 99,999,999,999,999.98 and
// "借-贷=" a difference off by two fen); leaving the cell refuses it with
// the message the save gives and gives the cell back what it held.
TEST_F(VoucherKeys, AnAmountPastTheBoundIsNeverShownRoundedAndIsRefusedWhenTheCellIsLeft)
{
    CVozwpzView* view = NewWithOneLine();
    ASSERT_NE(view, nullptr);
    TypeLine(view, 1, QStringLiteral("付款"), QStringLiteral("1001"), -100);
    D* doc = view->VoucherDoc();
    const int credit = doc->FindDataColumn(D::kCredit);
    view->MoveToCell(1, credit, 3, "TEXT", 0, 0, true);
    Press(view, Qt::Key_Home, Qt::ShiftModifier);
    ModalScript calculator({[](QDialog& d) {
        auto& dlg = dynamic_cast<CCalculatorDlg&>(d);
        dlg.ExpressionBox()->setPlainText(QStringLiteral("99999999999999.5"));
        dlg.SendButton()->click();
    }});
    Press(view, Qt::Key_F12);
    EXPECT_TRUE(calculator.Done());
    Flush();
    ASSERT_EQ(doc->CodeCell(1, D::kCredit), "99999999999999.5");
    ASSERT_TRUE(messages.empty()) << messages.front();

    const QString pdf = QString::fromStdString(dir.file("typed.pdf"));
    fw->Printer().SetOutputFile(pdf);
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    vo::test::KeepPdfForALook(pdf);
    const QStringList pages = vo::test::PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QLatin1String("99999999999999.5"))) << pages[0].toStdString();
    // The credit total and the difference.
    EXPECT_EQ(pages[0].count(QString::fromUtf8(kSumOutOfBounds)), 2) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains(QLatin1String("99,999,999,999,999"))) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains(QLatin1String("借-贷="))) << pages[0].toStdString();
    EXPECT_TRUE(messages.empty()) << messages.front();

    Press(view, Qt::Key_Tab);
    EXPECT_EQ(messages, std::vector<std::string>{kAmountOutOfBounds});
    EXPECT_EQ(doc->CodeCell(1, D::kCredit), "100");
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "300");
    long long debit = 0, credits = 0;
    doc->SumDebitCredit(0, doc->GetRowCount(), debit, credits);
    EXPECT_EQ(DebitLessCreditText(debit - credits, true), "借-贷=200.00");
}

TEST_F(VoucherKeys, AProjectAccountIsEmptiedUnlessTheCaretCrossedTheWholeRow)
{
    vo::db::Database& db = *app->GetYearDatabase();
    ASSERT_TRUE(LedgerFile::AddAccountTo(db, "5502", "项目支出"));
    db.Execute("Update Subt Set OP='a',K0='3' Where KNO='5502'");
    CVozwpzView* view = NewWithOneLine();
    ASSERT_NE(view, nullptr);
    D* doc = view->VoucherDoc();
    const int account = doc->FindDataColumn(D::kAccount);
    const int last = view->m_nColumns - 1;
    ASSERT_GT(last, 1);
    // Typed and left with Tab, the code is taken away.
    view->MoveToCell(0, account, 0, "TEXT", 0, 0, true);
    doc->SetCell(0, account, "TEXT", std::string());
    Compose(view, QStringLiteral("5502"));
    Press(view, Qt::Key_Tab);
    EXPECT_EQ(doc->CodeCell(0, D::kAccount), "");
    // The caret on its way to the cell one row-width away keeps it.
    struct Case {
        int entering;
        std::string kept;
    };
    for (const Case& c : {Case{account + 1, ""}, Case{account + last, "5502"},
                          Case{-1, ""}}) {
        doc->SetCell(0, account, "TEXT", std::string("5502"));
        view->m_nEnteringCol = c.entering;
        view->AfterCellEdit("5502", 0, account, "TEXT");
        view->m_nEnteringCol = -1;
        EXPECT_EQ(doc->CodeCell(0, D::kAccount), c.kept) << c.entering;
    }
    EXPECT_EQ(doc->CodeCell(0, D::kAccountName), "项目支出");
}

// The date in the head is typed over like a masked field: digits take the
// place of those at the caret wherever it stands, at the end of the field
// the digits move left for the next, Backspace clears the digit before it,
// and only room left takes digits in as typed.
TEST_F(VoucherKeys, TheHeadDateIsTypedOverAtTheCaret)
{
    CVozwpzView* view = NewWithOneLine();
    ASSERT_NE(view, nullptr);
    D* doc = view->VoucherDoc();
    struct Case {
        const char* field;
        const char* before;
        std::vector<int> keys; // caret keys before typing; 0 stands for a click on the field
        const char* typed;
        const char* after;
    };
    const Case cases[] = {
        {"制证月", "12", {0}, "11", "11"},
        {"制证月", "12", {Qt::Key_Home}, "11", "11"},
        {"制证月", "12", {Qt::Key_End}, "11", "11"},
        {"制证月", "12", {Qt::Key_Home, Qt::Key_Right}, "3", "13"},
        {"制证月", "12", {Qt::Key_End, Qt::Key_Backspace}, "1", "11"},
        {"制证月", "12", {Qt::Key_Home, Qt::Key_Right, Qt::Key_Backspace}, "0", "02"},
        {"制证月", "12", {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Backspace}, "03", "03"},
        {"制证日", "28", {0}, "05", "05"},
        {"制证年", "2024", {Qt::Key_End}, "2024", "2024"},
        {"制证年", "2024", {Qt::Key_End, Qt::Key_Left}, "5", "2025"},
    };
    for (const Case& c : cases) {
        int row = 0, position = 0;
        bool foot = false;
        ASSERT_TRUE(doc->FindHeadFootField(c.field, row, position, foot)) << c.field;
        doc->SetCell(row, position, "HEAD", c.before);
        view->MoveToCell(row, position, 0, "HEAD", 0, 0, true);
        for (int key : c.keys) {
            if (key == 0)
                Click(view, row, position, "HEAD");
            else
                Press(view, key);
        }
        ASSERT_EQ(view->FieldPrompt(view->m_nRow, view->m_nCol, view->m_sArea), c.field);
        for (const QChar digit : QString::fromLatin1(c.typed)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), Qt::NoModifier, QString(digit));
            QApplication::sendEvent(view, &press);
        }
        std::string text;
        doc->GetHeadFootFieldText(c.field, text);
        EXPECT_EQ(text, c.after) << c.field << " " << c.before << " typed " << c.typed;
    }
    // The rest of the head is typed as before: the attachments field takes digits in.
    int row = 0, position = 0;
    bool foot = false;
    ASSERT_TRUE(doc->FindHeadFootField("附件数", row, position, foot));
    doc->SetCell(row, position, "HEAD", "1");
    view->MoveToCell(row, position, 0, "HEAD", 0, 0, true);
    Compose(view, QStringLiteral("2"));
    std::string attachments;
    doc->GetHeadFootFieldText("附件数", attachments);
    EXPECT_EQ(attachments, "21");
}

// A click on a date part puts the caret before the digit clicked (after the
// last one right of it); two digits typed there give those two digits, and
// a four-digit year typed anywhere gives the year typed.
TEST_F(VoucherKeys, DigitsTypedIntoAClickedDatePartGiveTheDigitsTyped)
{
    CVozwpzView* view = NewWithOneLine();
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* field;
        const char* before;
        const char* typed;
    };
    const Case cases[] = {
        {"制证月", "12", "10"}, {"制证月", "12", "11"}, {"制证月", "01", "12"},
        {"制证日", "28", "15"}, {"制证日", "05", "31"}, {"制证年", "2023", "2024"},
    };
    for (const Case& c : cases) {
        for (int at = 0; at <= static_cast<int>(std::strlen(c.before)); ++at)
            EXPECT_EQ(TypeAtClick(view, c.field, c.before, at, c.typed), c.typed)
                << c.field << " " << c.before << " caret " << at << " typed " << c.typed;
    }
}
