/*
 * Drives the sub-ledger voucher window with keystrokes, commands and scripted modal dialogs, then
 * checks the cells, the stored rows and the printed pages. The fixture seeds one account with its
 * projects and units. The upper form and the lower grid of lines work on the same CYkDoc: the line
 * amounts are summed into the entry's amount, and saving writes the lines to table PM, which
 * PmLines reads back. The order matters throughout: the account is typed first, the caret goes to
 * an amount cell, and then F6 leads into the lines of that entry.
 */
#include "ledger/books/booksums.h"
#include "ledger/books/widgets/booksearchdlg.h"
#include "ledger/vouchers/widgets/entrytemplatedlg.h"
#include "subledger/books/ykbookdoc.h"
#include "subledger/widgets/ykchild.h"
#include "subledger/widgets/ykdwlistdlg.h"
#include "subledger/widgets/ykkjview.h"
#include "subledger/widgets/ykprglistdlg.h"
#include "subledger/widgets/yktemplatevoucherdlg.h"
#include "subledger/widgets/yktype.h"
#include "subledger/widgets/ykview.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykdoc.h"
#include "subledger/ykkm.h"
#include "tests/ledger/widgets/voucher_window_fixture.h"

#include "platform/fw/widgets/printer.h"
#include "ui/widgets/maskedit.h"

#include <QPrinterInfo>
#include <cstdlib>

#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>

namespace {

using ledgertest::Flush;
using D = CVozwpzDoc;
namespace cmd = vo::fw::cmd;

// The voucher window of the sub-ledger module: account 5502 项目支出 kept by
// project type 3 (301 甲工程, 302 乙工程) and by unit (001, 002).
class YkVoucherWindow : public ledgertest::VoucherWindow {
protected:
    // The base fixture gets its module from here, so the vouchers it opens are CYkDoc documents
    // with CYkView forms, which the casts in the tests rely on.
    std::unique_ptr<CVoDataType> MakeModule() override { return std::make_unique<CYkType>(); }
    void SetUp() override
    {
        // The code structure is reached through a free function and is not part of the fixture, so
        // it is initialised before the base opens anything and once more in TearDown. Settings of
        // one test then do not reach the next.
        GetYkCodeStructure().InitCodeStructure();
        VoucherWindow::SetUp();
        vo::db::Database& db = *app->GetYearDatabase();
        // The account has to exist before the Update below, which would otherwise match no row and
        // leave 5502 a plain account without lines.
        ASSERT_TRUE(ledgertest::LedgerFile::AddAccountTo(db, "5502", "项目支出"));
        // K0 holds the type of the first project and K1 that of the second. With K0='3' and K1=''
        // a line of 5502 takes one project, and DW='1' adds a unit.
        db.Execute("Update Subt Set OP='a',K0='3',K1='',DW='1' Where KNO='5502'");
        // The stored project code is the type digit followed by the code within the type: 301 is
        // type 3, code 01. The grid takes and shows just 01, while the PM rows hold 301.
        for (const auto& [code, name] : {std::pair{"301", "甲工程"}, {"302", "乙工程"}})
            db.Execute("Insert Into PRG(KNO,NA,UN) Values(?,?,'')", vo::db::kFailOnError,
                       std::vector<vo::db::Value>{std::string(code), std::string(name)});
        // Unit codes carry no type digit, so 001 is the same in the grid and in the stored row.
        for (const auto& [code, name] : {std::pair{"001", "一分厂"}, {"002", "二分厂"}})
            db.Execute("Insert Into YKDW(KNO,NA,Path) Values(?,?,'')", vo::db::kFailOnError,
                       std::vector<vo::db::Value>{std::string(code), std::string(name)});
    }
    void TearDown() override
    {
        // The window goes first, and the code structure is reset once the base fixture has
        // finished with it.
        VoucherWindow::TearDown();
        GetYkCodeStructure().InitCodeStructure();
    }
    CYkDoc* YkCurrent() const { return dynamic_cast<CYkDoc*>(Current()); }
    static CYkView* FormOf(CVozwpzDoc* doc) { return dynamic_cast<CYkView*>(ViewOf(doc)); }
    // Types a text into the current cell of a pane and leaves it with Tab.
    void TypeCell(vo::fw::View* view, const QString& text)
    {
        // The Tab also carries the caret to the next cell, which is why repeated calls fill
        // neighbouring cells from left to right.
        Compose(view, text);
        Press(view, Qt::Key_Tab);
    }
    // The account typed into the row's account cell, the caret then on the amount cell of the side.
    void TypeAccount(CYkView* form, int row, const QString& account, bool debit)
    {
        CYkDoc* doc = form->YkDoc();
        // Rows count from zero, so row 2 needs a count of at least 3; a voucher that has the row
        // already is left as it is.
        while (doc->GetRowCount() <= row)
            doc->AddRowsAtEnd(1);
        // The rows were added to the document directly. The view keeps a count of its own, which
        // has to agree before the caret is sent to the new row.
        form->m_nBodyRows = doc->GetRowCount();
        // Moved as a click moves it: nothing stays selected.
        form->MoveToCell(row, doc->FindDataColumn(D::kSummary), 0, "TEXT", 0, 0, true);
        TypeCell(form, QStringLiteral("付工程款"));
        // The Tab after the summary must have led to the account cell, or the account would be
        // typed into the wrong column. A failure here returns from this helper alone; the calling
        // test runs on.
        ASSERT_EQ(form->m_nCol, doc->FindDataColumn(D::kAccount));
        TypeCell(form, account);
        // Leaving the caret on an amount cell is part of the result: the grid below opens for
        // editing when the caret stands on the entry's own side.
        form->MoveToCell(row, doc->FindDataColumn(debit ? D::kDebit : D::kCredit), 0, "TEXT", 0, 0, false);
    }
    // A new voucher with 5502 typed into its first row on the debit side and
    // the caret moved into its lines (F6): the form and the lines.
    std::pair<CYkView*, CYkKjView*> NewVoucherInItsLines()
    {
        CYkView* form = FormOf(dynamic_cast<CYkDoc*>(FromBox(vo::ui::ID_LIST_NEW)));
        // Without a form the pair holds two null pointers, so callers check the first before using
        // either.
        if (!form)
            return {};
        TypeAccount(form, 0, QStringLiteral("5502"), true);
        // F6 comes after the account because the grid needs an entry that keeps lines; on a plain
        // account it is disabled.
        Press(form, Qt::Key_F6);
        return {form, form->LinesView()};
    }
    // The line's cells typed in the grid from its first column.
    void TypeGridLine(CYkKjView* lines, int n, const std::vector<QString>& texts)
    {
        // The texts go in column order starting at column 0, one Tab per text. An empty text still
        // uses up its column: {"", "01", "001", "10"} leaves the summary blank and sets project,
        // unit and amount.
        lines->MoveToCell(n, 0, 0, "TEXT", 0, 0, false);
        for (const QString& text : texts)
            TypeCell(lines, text);
    }
    // Gives the stored lines in RN order as project/unit/direction/amount/mark, each ended by a
    // semicolon. A debit of 60 on project 301 and unit 001 with mark 3 reads "301/001/1/60.0/3;".
    // An empty table gives an empty string, and the second project code is not part of the text.
    std::string PmLines()
    {
        std::string all;
        for (auto rs = app->GetYearDatabase()->Query(
                 "Select Rtrim(KNO0)&'/'&Rtrim(DW)&'/'&F&'/'&MY&'/'&bz From PM Order By RN");
             !rs.IsEOF(); rs.MoveNext())
            all += rs.GetText(0) + ";";
        return all;
    }
};

} // namespace

// Follows one voucher through its life: lines typed and summed, saved, reopened after a new login,
// one amount changed, saved again, and finally the detail book opened from a line.
TEST_F(YkVoucherWindow, LinesTypedInTheGridSetTheEntryAndAreStoredWithTheVoucher)
{
    CYkDoc* doc = dynamic_cast<CYkDoc*>(FromBox(vo::ui::ID_LIST_NEW));
    ASSERT_NE(doc, nullptr);
    CYkView* form = FormOf(doc);
    ASSERT_NE(form, nullptr);
    CYkKjView* lines = form->LinesView();
    ASSERT_NE(lines, nullptr);
    auto* window = dynamic_cast<CYkpzChild*>(form->Frame());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Splitter()->orientation(), Qt::Vertical);
    ASSERT_NE(window->MarkCombo(), nullptr);
    // The ten choices stand for the digits 0 to 9 in order, so the index equals the mark; index 3
    // below gives "3".
    EXPECT_EQ(window->MarkCombo()->count(), 10);

    TypeAccount(form, 0, QStringLiteral("5502"), true);
    EXPECT_EQ(doc->CodeCell(0, D::kSummary), "付工程款");
    // 1 is the debit side and -1 the credit side, the same figures that end up in column F of PM.
    EXPECT_EQ(doc->m_nDirection, 1);
    EXPECT_TRUE(lines->m_bEditThrough);
    EXPECT_TRUE(lines->isEnabled());
    // F6 goes down into the grid: summary, project, unit, amount.
    Press(form, Qt::Key_F6);
    EXPECT_EQ(window->ActiveView(), lines);
    TypeGridLine(lines, 0,
                 {QStringLiteral("甲"), QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("60")});
    // The entry follows the lines as soon as an amount cell is left, before anything is saved.
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "60");
    // Tab out of the last cell went on to a new line.
    TypeGridLine(lines, 1, {QString(), QStringLiteral("02"), QStringLiteral("002"), QStringLiteral("40.5")});
    // 60 + 40.5 from the two lines.
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "100.5");
    // A cell shows the code in brackets and then the name, without the type digit that the stored
    // 302 has.
    EXPECT_EQ(lines->ShownText(1, 1), "(02)乙工程");
    // Two typed lines and the blank one that the last Tab opened. The blank line is in the count
    // but not among the rows stored further down.
    EXPECT_EQ(doc->CountEntryLines(), 3);

    // F6 again: back up in the voucher.
    Press(lines, Qt::Key_F6);
    EXPECT_EQ(window->ActiveView(), form);
    // A negative figure goes to the credit side, so -100.5 on 1001 balances the debit of the first
    // entry.
    TypeLine(form, 1, QStringLiteral("付工程款"), QStringLiteral("1001"), -100.5);
    // The mark digit of the status bar goes with the voucher.
    window->MarkCombo()->setCurrentIndex(3);
    // Qt does not emit activated when the index is set from code, so the signal is sent by hand as
    // a user's choice would send it.
    emit window->MarkCombo()->activated(3);
    EXPECT_EQ(doc->m_head.bz, "3");
    Press(form, Qt::Key_S, Qt::ControlModifier);
    // A save that was refused would have left a message. The text after << is evaluated on failure
    // alone, so front() is not called on an empty list.
    ASSERT_TRUE(messages.empty()) << messages.front();
    // Both rows carry the mark of the voucher head, and their amounts come back as database text,
    // hence 60.0 for a typed 60.
    EXPECT_EQ(PmLines(), "301/001/1/60.0/3;302/002/1/40.5/3;");
    // The key is kept as text because the voucher is opened anew after the login, and doc, form
    // and lines are all fetched again from there.
    const QString key = QString::fromStdString(doc->m_head.Key().Text());

    // Reopened, the first entry's lines are below; a changed line moves the entry.
    Relogin("102");
    doc = dynamic_cast<CYkDoc*>(Open({key}));
    ASSERT_NE(doc, nullptr);
    form = FormOf(doc);
    lines = form->LinesView();
    // Reloaded lines are the two stored ones, without the blank line that typing had added.
    EXPECT_EQ(doc->CountEntryLines(), 2);
    ASSERT_NE(dynamic_cast<CYkpzChild*>(form->Frame()), nullptr);
    form->MoveToCell(0, doc->FindDataColumn(D::kDebit), 0, "TEXT", 0, 0, false);
    ASSERT_TRUE(lines->m_bEditThrough);
    // The line's amount changed as the editor hands a cell on.
    const int amount = doc->GridColumnOf(CYkDoc::kLineAmount);
    lines->MoveToCell(1, amount, 0, "TEXT", 0, 0, false);
    lines->SetCellText(1, amount, "TEXT", "20");
    // SetCellText alone just places the text; AfterCellEdit is the step that passes the change on
    // to the entry.
    lines->AfterCellEdit("20", 1, amount, "TEXT");
    // 60 of the first line and 20 of the second, down from 100.5.
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "80");
    form->MoveToCell(1, doc->FindDataColumn(D::kCredit), 0, "TEXT", 0, 0, false);
    EXPECT_FALSE(doc->IsSubLedgerEntry());
    // The debit is now 80, so the credit entry is brought to the same figure before saving. Row 1
    // is a plain account, and its amount can be set directly.
    form->SetCellText(1, doc->FindDataColumn(D::kCredit), "TEXT", "80");
    form->AfterCellEdit("80", 1, doc->FindDataColumn(D::kCredit), "TEXT");
    Press(form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(PmLines(), "301/001/1/60.0/3;302/002/1/20.0/3;");

    // 查明细账 on the second line: the detail book opens on the line's
    // account, project and unit, the project type without a second
    // dimension giving an empty second code.
    form->MoveToCell(0, doc->FindDataColumn(D::kDebit), 0, "TEXT", 0, 0, false);
    lines->MoveToCell(1, amount, 0, "TEXT", 0, 0, false);
    // The order is account, first project, second project, unit.
    EXPECT_EQ(lines->DetailBookCodes(), (CStrArray{"5502", "302", "", "002"}));
    // The detail book is a command of the grid, so the grid is made the active view before the
    // command is sent.
    form->Frame()->SetActiveView(lines);
    ASSERT_TRUE(lines->IsCommandEnabled(CYkKjView::kCmdDetailBook));
    ASSERT_TRUE(fw->ExecuteCommand(CYkKjView::kCmdDetailBook));
    Flush();
    ASSERT_TRUE(messages.empty()) << messages.front();
    CYkBookDoc* book = nullptr;
    // The voucher is still open beside the book, so the book is picked out by its type.
    for (vo::fw::Document* d : fw->Templates().AllDocuments())
        if (auto* b = dynamic_cast<CYkBookDoc*>(d))
            book = b;
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->m_sProject[0], "302");
    EXPECT_EQ(book->m_sUnit, "002");
}

// Covers the ways into the two pickers: by command, by F2, and by Enter on an unknown code. The
// choice must reach both the shown cell and the line in the document.
TEST_F(YkVoucherWindow, ThePickersOfTheGridSetTheLinesProjectAndUnit)
{
    CYkDoc* doc = dynamic_cast<CYkDoc*>(FromBox(vo::ui::ID_LIST_NEW));
    ASSERT_NE(doc, nullptr);
    CYkView* form = FormOf(doc);
    CYkKjView* lines = form->LinesView();
    TypeAccount(form, 0, QStringLiteral("5502"), true);
    Press(form, Qt::Key_F6);
    const int project = doc->GridColumnOf(CYkDoc::kLineProject0);
    const int unit = doc->GridColumnOf(CYkDoc::kLineUnit);
    lines->MoveToCell(0, project, 0, "TEXT", 0, 0, false);
    // Which picker is on offer depends on the caret's column; on the project column the unit
    // picker is off.
    EXPECT_TRUE(lines->IsCommandEnabled(CYkKjView::kCmdProjectPicker));
    EXPECT_FALSE(lines->IsCommandEnabled(CYkKjView::kCmdUnitPicker));
    std::string type;
    {
        // The script is set up before the command, because the modal dialog blocks ExecuteCommand
        // until it is closed. The answers therefore have to be waiting when it opens.
        ledgertest::ModalScript script({[&](QDialog& d) {
            auto& list = dynamic_cast<CYkPrgListDlg&>(d);
            // The state is noted down as text inside the dialog and compared after it has closed.
            type = std::to_string(list.Type()) + (list.TypeCombo()->isEnabled() ? " free" : " fixed");
            // The list may open with a row already selected; clearing it leaves the searched row
            // as the sole choice.
            list.List().clearSelection();
            list.List().FindAndSelect(QStringLiteral("02"), false);
            d.accept();
        }});
        ASSERT_TRUE(fw->ExecuteCommand(CYkKjView::kCmdProjectPicker));
        EXPECT_TRUE(script.Done());
    }
    // The type comes from K0 of the account, and the combo is locked so that no project of another
    // type can be chosen.
    EXPECT_EQ(type, "3 fixed");
    EXPECT_EQ(lines->ShownText(0, project), "(02)乙工程");
    // F2 on the unit column opens the unit list, which starts at the line's unit.
    lines->MoveToCell(0, unit, 0, "TEXT", 0, 0, false);
    {
        ledgertest::ModalScript script({[&](QDialog& d) {
            auto& list = dynamic_cast<CYkDwListDlg&>(d);
            list.List().clearSelection();
            list.List().FindAndSelect(QStringLiteral("002"), false);
            d.accept();
        }});
        Press(lines, Qt::Key_F2);
        Flush();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(lines->ShownText(0, unit), "(002)二分厂");
    // FindEntryLine gives an index into m_lines, checked against the size before it is used as
    // one.
    ASSERT_LT(doc->FindEntryLine(0), doc->m_lines.size());
    const CYkPmRecord& line = doc->m_lines[doc->FindEntryLine(0)];
    EXPECT_EQ(line.KNOS[0] + "/" + line.DW, "302/002");
    // Enter on codes that name a unit and a lowest subject moves on as usual.
    EXPECT_FALSE(lines->OnEnterKey());
    lines->MoveToCell(0, project, 0, "TEXT", 0, 0, false);
    EXPECT_FALSE(lines->OnEnterKey());
    EXPECT_TRUE(messages.empty()) << messages.front();

    // Enter on a code that names no subject, or no unit, opens the picker,
    // whose choice replaces the typed code.
    const struct {
        int column;
        const char* typed;
        const char* pick;
        const char* stored;
    } unknown[] = {{project, "09", "01", "301/002"}, {unit, "009", "001", "301/001"}};
    // The cases build on each other and on the 302/002 left from above. Typing 09 and picking 01
    // turns 302/002 into 301/002; typing 009 and picking 001 then turns that into 301/001.
    // Swapping them would break the stored values.
    for (const auto& c : unknown) {
        SCOPED_TRACE(c.pick);
        lines->MoveToCell(0, c.column, 0, "TEXT", 0, 0, false);
        lines->SetCellText(0, c.column, "TEXT", c.typed);
        lines->AfterCellEdit(c.typed, 0, c.column, "TEXT");
        bool opened = false;
        {
            ledgertest::ModalScript script({[&](QDialog& d) {
                opened = true;
                // Both cases share this step, so it finds out which of the two lists has opened;
                // exactly one of the casts succeeds.
                auto* prg = dynamic_cast<CYkPrgListDlg*>(&d);
                auto* dw = dynamic_cast<CYkDwListDlg*>(&d);
                ASSERT_TRUE(prg || dw);
                if (prg) {
                    prg->List().clearSelection();
                    prg->List().FindAndSelect(QString::fromUtf8(c.pick), false);
                } else {
                    dw->List().clearSelection();
                    dw->List().FindAndSelect(QString::fromUtf8(c.pick), false);
                }
                d.accept();
            }});
            // True means that Enter was used up by opening the picker, unlike the two calls above
            // on known codes.
            EXPECT_TRUE(lines->OnEnterKey());
            Flush();
            EXPECT_TRUE(script.Done());
        }
        EXPECT_TRUE(opened);
        // The line is looked up again for each case after the picker has closed.
        const CYkPmRecord& picked = doc->m_lines[doc->FindEntryLine(0)];
        EXPECT_EQ(picked.KNOS[0] + "/" + picked.DW, c.stored);
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Two stored vouchers differ in number and project, so a grid that kept the lines of the voucher
// before would show the wrong project.
TEST_F(YkVoucherWindow, PreviousAndNextVoucherShowTheirOwnLines)
{
    vo::db::Database& db = *app->GetYearDatabase();
    QStringList keys;
    for (const auto& [number, project] : {std::pair{"0001", "301"}, {"0002", "302"}}) {
        CVoucher v;
        v.head.T = "20240110";
        v.head.TT = "01";
        v.head.CER = number;
        v.head.OPP = "102";
        // Debit 100 on 5502 and credit 100 on 1001, so each voucher balances.
        for (const auto& [account, direction] : {std::pair{"5502", 1}, {"1001", -1}}) {
            CVoucherLine line;
            line.MRY = "付工程款";
            line.KNO = account;
            line.F = direction;
            line.MY = 100;
            v.lines.push_back(line);
        }
        ASSERT_TRUE(InsertVoucher(db, v));
        // The lines are written straight into PM. Date, voucher number and type repeat those of
        // the head, RN 1 names the 5502 entry, and the single line carries its whole 100.
        db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                   "Values('20240110',?,1,'付工程款','5502',?,'','001',1,100,0,'0','01','101','0','0','0')",
                   vo::db::kFailOnError, std::vector<vo::db::Value>{std::string(number), std::string(project)});
        keys << QString::fromStdString(v.head.Key().Text());
    }
    Relogin("102");
    // Browsed from the directory: one window stepping through both.
    int listed = -1;
    CYkDoc* doc = nullptr;
    {
        ledgertest::ModalScript script({[&](QDialog& d) {
            auto& dir = dynamic_cast<CVoucherDirDlg&>(d);
            // Every month, not only the current one.
            QComboBox* month = dir.Combo(CVoucherDirDlg::kMonthCombo);
            month->setCurrentIndex(0);
            emit month->activated(0);
            listed = dir.List().GetItemCount();
            dir.List().SelectTexts(keys);
            dir.List().RunCommand(CVoucherDirList::kCmdBrowse);
            // The browse command may have closed the dialog itself; it is rejected just when it is
            // still open, so that FromBox can return.
            if (d.isVisible())
                d.reject();
        }});
        doc = dynamic_cast<CYkDoc*>(FromBox(vo::ui::ID_LIST_OPEN));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(listed, 2);
    ASSERT_NE(doc, nullptr);
    CYkView* form = FormOf(doc);
    CYkKjView* lines = form->LinesView();
    const int project = doc->GridColumnOf(CYkDoc::kLineProject0);
    // Each step shows the voucher with its own lines below.
    std::string seen = doc->m_head.CER + "=" + lines->ShownText(0, project) + ";";
    // From 0001, next gives 0002 and previous returns to 0001. A further previous goes round the
    // start of the selection to 0002.
    for (int step : {CYkView::kCmdNext, CYkView::kCmdPrevious, CYkView::kCmdPrevious}) {
        // The stepping commands belong to the form, so it is made active before each one.
        form->Frame()->SetActiveView(form);
        ASSERT_TRUE(fw->ExecuteCommand(step));
        Flush();
        seen += doc->m_head.CER + "=" + lines->ShownText(0, project) + ";";
    }
    EXPECT_EQ(seen, "0001=(01)甲工程;0002=(02)乙工程;0001=(01)甲工程;0002=(02)乙工程;");
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// An account that keeps lines may stand in a voucher once per side. The first row takes the debit,
// the second the credit, and a third has no side left.
TEST_F(YkVoucherWindow, AnAccountAlreadyOnBothSidesIsEmptiedAndASecondRowTakesTheOtherSide)
{
    const auto [form, lines] = NewVoucherInItsLines();
    ASSERT_NE(form, nullptr);
    CYkDoc* doc = form->YkDoc();
    TypeGridLine(lines, 0, {QString(), QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("10")});
    ASSERT_EQ(doc->CodeCell(0, D::kDebit), "10");
    // The same account in a second row: entering either amount cell gives it the credit.
    TypeAccount(form, 1, QStringLiteral("5502"), true);
    EXPECT_EQ(doc->CodeCell(1, D::kAccount), "5502");
    EXPECT_EQ(doc->m_nDirection, -1);
    EXPECT_FALSE(lines->m_bEditThrough);
    form->MoveToCell(1, doc->FindDataColumn(D::kCredit), 0, "TEXT", 0, 0, false);
    EXPECT_TRUE(lines->m_bEditThrough);
    Press(form, Qt::Key_F6);
    // Line numbers start again at 0 within each entry, so this is the first line of row 1 and not
    // the one typed for row 0.
    TypeGridLine(lines, 0, {QString(), QStringLiteral("02"), QStringLiteral("002"), QStringLiteral("10")});
    ASSERT_EQ(doc->CodeCell(1, D::kCredit), "10");
    // A third row of the account is refused: the cell is emptied.
    TypeAccount(form, 2, QStringLiteral("5502"), true);
    EXPECT_EQ(doc->CodeCell(2, D::kAccount), "");
    // A plain account shows the banner: the grid is off.
    TypeAccount(form, 2, QStringLiteral("1001"), true);
    EXPECT_FALSE(lines->isEnabled());
}

// The amount of an entry with lines comes from those lines. Typing into it is refused both while
// it is empty and once it holds a total, and the status bar gives the reason.
TEST_F(YkVoucherWindow, TheLinesAloneSetTheEntryAmountAndATypedOneIsRefusedWithAWord)
{
    CYkDoc* doc = dynamic_cast<CYkDoc*>(FromBox(vo::ui::ID_LIST_NEW));
    CYkView* form = FormOf(doc);
    ASSERT_NE(form, nullptr);
    CYkKjView* lines = form->LinesView();
    vo::fw::ChildFrame* window = form->Frame();
    const int debit = doc->FindDataColumn(D::kDebit);
    const int credit = doc->FindDataColumn(D::kCredit);
    const int summary = doc->FindDataColumn(D::kSummary);
    TypeAccount(form, 0, QStringLiteral("5502"), true);
    // The lines set the amount: 500 typed into it is refused, and the status bar says why.
    Compose(form, QStringLiteral("500"));
    Press(form, Qt::Key_Tab);
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "");
    EXPECT_TRUE(window->PaneText(0).contains(QStringLiteral("取自附表"))) << window->PaneText(0).toStdString();

    // Codes typed into a line before any amount: the line stays in view
    // wherever the caret goes in its row.
    form->MoveToCell(0, debit, 0, "TEXT", 0, 0, false);
    Press(form, Qt::Key_F6);
    // Three texts stop short of the amount column, so the line has codes but no figure yet.
    TypeGridLine(lines, 0, {QString(), QStringLiteral("01"), QStringLiteral("001")});
    Press(lines, Qt::Key_F6);
    // The debit cell is visited last, so the caret ends on the entry's own side.
    for (int col : {credit, summary, debit}) {
        form->MoveToCell(0, col, 0, "TEXT", 0, 0, false);
        ASSERT_GE(doc->CountEntryLines(), 1) << col;
        EXPECT_EQ(lines->ShownText(0, doc->GridColumnOf(CYkDoc::kLineProject0)), "(01)甲工程") << col;
    }
    // Amounts of the lines typed while the caret stood elsewhere come into the empty cell.
    form->MoveToCell(0, summary, 0, "TEXT", 0, 0, false);
    lines->MoveToCell(0, doc->GridColumnOf(CYkDoc::kLineAmount), 0, "TEXT", 0, 0, true);
    TypeCell(lines, QStringLiteral("60"));
    // Compared as a number, so an empty cell and a zero both count as no amount yet. The 60 has
    // reached the line but not the entry while the caret stands on the summary.
    EXPECT_EQ(zw::FigureValue(doc->CodeCell(0, D::kDebit)), 0.0);
    // Entering the debit cell is what brings the lines' total over.
    form->MoveToCell(0, debit, 0, "TEXT", 0, 0, false);
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "60");

    // Typed over the lines' total: refused alike.
    window->SetPaneText(0, QString());
    form->MoveToCell(0, debit, 0, "TEXT", 0, 0, false);
    Compose(form, QStringLiteral("500"));
    Press(form, Qt::Key_Tab);
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "60");
    EXPECT_TRUE(window->PaneText(0).contains(QStringLiteral("取自附表")));
    // Saves a picture of the window to the path in this variable; when it is not set nothing is
    // written.
    if (const char* keep = std::getenv("VORN_TEST_KEEP_PNG")) {
        window->resize(1100, 760);
        window->grab().save(QString::fromLocal8Bit(keep));
    }
    // The voucher is stored with the lines' figure.
    TypeLine(form, 1, QStringLiteral("付工程款"), QStringLiteral("1001"), -60);
    Press(form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(messages.empty()) << messages.front();
    // No mark was chosen in this test, so the line is stored with 0.
    EXPECT_EQ(PmLines(), "301/001/1/60.0/0;");
}

// Opens entries of the box one after another and checks the class of the frame each comes up in.
// Every round starts without documents and closes its own at the end.
TEST_F(YkVoucherWindow, EveryTemplateOfTheTabOpensFromTheBoxInTheModulesFrame)
{
    SetOperator("102", "张三", {"0101", "0106", "0107", "0109", "0114", "0115", "0116", "0117", "0118"});
    Relogin("102");
    // One stored voucher gives the directory something to choose and the record search a summary
    // to find.
    CVoucher v;
    v.head.T = "20240110";
    v.head.TT = "01";
    v.head.CER = "0001";
    v.head.OPP = "102";
    for (const auto& [account, direction] : {std::pair{"5501", 1}, {"1001", -1}}) {
        CVoucherLine line;
        line.MRY = "办公费";
        line.KNO = account;
        line.F = direction;
        line.MY = 100;
        v.lines.push_back(line);
    }
    ASSERT_TRUE(InsertVoucher(*app->GetYearDatabase(), v));
    // The entry, the frame it must open in (its class name), and how it opens.
    struct Case {
        int number;
        const char* frame;
        int command;
    };
    const Case cases[] = {
        {100, "CYkpzChild", vo::ui::ID_LIST_NEW},     {101, "CYkChild", vo::ui::ID_LIST_OPEN},
        {102, "CYkChild", vo::ui::ID_LIST_OPEN},      {106, "CYkChild", vo::ui::ID_LIST_OPEN},
        {109, "CFormChildFrm", vo::ui::ID_LIST_OPEN},
    };
    // The list in the module's order: 100, 101, 102, 260, 107, 106, 261, 109
    // (107, the record search, is opened by the ledger's own tests; the
    // sub-ledger books 260 and 261 by theirs).
    const std::vector<int> rows = {0, 1, 2, 5, 7};
    ASSERT_EQ(list->GetItemCount(), 8);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const int row = rows[k];
        SCOPED_TRACE(c.number);
        const std::size_t before = 0;
        // An empty start is what lets the check further down expect exactly one document.
        ASSERT_TRUE(fw->Templates().AllDocuments().empty());
        // The directory chooses the voucher, the account query cash; every
        // other question takes its defaults.
        std::string seen;
        const ledgertest::ModalScript::Step choose = [&seen](QDialog& d) {
            // The class names of the dialogs are collected so that a failed opening shows which
            // questions were asked.
            seen += std::string(d.metaObject()->className()) + ";";
            if (auto* directory = dynamic_cast<CVoucherDirDlg*>(&d)) {
                QComboBox* month = directory->Combo(CVoucherDirDlg::kMonthCombo);
                month->setCurrentIndex(1);
                emit month->activated(1);
                directory->List().clearSelection();
                // The key is the voucher's TT and CER joined by an underscore.
                directory->List().SelectKeys("01_0001");
            }
            if (auto* search = qobject_cast<CBookSearchDlg*>(&d)) {
                search->Edit(CBookSearch::kSummary)->setText(QStringLiteral("办公费"));
                // setText does not emit textEdited in Qt, so the signal is raised by hand for the
                // dialog to take the text as typed.
                search->Edit(CBookSearch::kSummary)->textEdited(QStringLiteral("办公费"));
            }
            // The browser is also checked for an account field, since the pointer may be null.
            if (auto* browser = dynamic_cast<CAccountBrowserDlg*>(&d); browser && browser->AccountEdit())
                browser->AccountEdit()->setText(QStringLiteral("1001"));
            d.accept();
        };
        const ledgertest::ModalScript::Step refuse = [&seen](QDialog& d) {
            seen += std::string("refused ") + d.metaObject()->className() + ";";
            d.reject();
        };
        // Two questions are answered and two more would be refused, so an unexpected dialog does
        // not leave the test waiting. How many appear differs by entry, so Done is not checked.
        ledgertest::ModalScript answers({choose, choose, refuse, refuse});
        list->clearSelection();
        list->SelectItem(row);
        list->RunCommand(c.command);
        Flush();
        const auto documents = fw->Templates().AllDocuments();
        ASSERT_EQ(documents.size(), before + 1)
            << (messages.empty() ? std::string() : messages.back()) << seen;
        const auto& views = documents.back()->Views();
        ASSERT_FALSE(views.empty());
        vo::fw::ChildFrame* window = views.front()->Frame();
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(window->metaObject()->className(), c.frame);
        // The module's frames show the settings popup with the sub-ledger commands.
        if (dynamic_cast<CYkChild*>(window)) {
            window->BuildMenu(frame->menuBar());
            bool found = false;
            for (QAction* action : frame->menuBar()->actions())
                found = found || action->text() == QStringLiteral("设置(&S)");
            EXPECT_TRUE(found);
        }
        // Set before the close, so that a question raised by closing is answered with No and the
        // next round finds nothing open.
        answer = vo::fw::msg::IdNo;
        fw->ExecuteCommand(cmd::FileClose);
        Flush();
    }
}

// Prints from each pane in turn and expects one page apiece: the active view decides whether the
// voucher or its lines are printed.
TEST_F(YkVoucherWindow, TheVoucherAndItsAttachmentGridPrintToPdf)
{
    // The test counts on the print going to a file whose name is asked for, so it is skipped where
    // a default printer exists.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed here";
    const auto [form, lines] = NewVoucherInItsLines();
    ASSERT_NE(form, nullptr);
    CYkDoc* doc = form->YkDoc();
    TypeGridLine(lines, 0,
                 {QStringLiteral("甲"), QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("60")});
    TypeGridLine(lines, 1,
                 {QStringLiteral("乙"), QStringLiteral("02"), QStringLiteral("002"), QStringLiteral("40")});
    Press(lines, Qt::Key_F6);
    // 60 + 40 of the two lines, on the credit side to balance.
    TypeLine(form, 1, QStringLiteral("付工程款"), QStringLiteral("1001"), -100);
    Press(form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(messages.empty()) << messages.front();

    fw->Printer().SetOutputFile(QString());
    QString named;
    // The asker holds named by reference, so giving named a new value before each print chooses
    // the next file. The former asker is kept in order to be put back.
    const auto previous = vo::fw::PrinterSetup::SetFileAsker([&](QWidget*, const QString&) { return named; });
    // The voucher from the upper pane, the lines of the entry from the lower one.
    named = QString::fromStdString(dir.file("凭证"));
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    // The asker returns a name without an extension, and the file is written with .pdf added.
    EXPECT_EQ(vo::test::PdfPageCount(named + ".pdf"), 1);
    // The caret returns to the 5502 entry first, because the grid shows the lines of the entry the
    // caret is in.
    form->MoveToCell(0, doc->FindDataColumn(D::kDebit), 0, "TEXT", 0, 0, false);
    Press(form, Qt::Key_F6);
    ASSERT_EQ(form->Frame()->ActiveView(), lines);
    named = QString::fromStdString(dir.file("附表"));
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    EXPECT_EQ(vo::test::PdfPageCount(named + ".pdf"), 1);
    EXPECT_TRUE(messages.empty()) << messages.front();
    // Put back before the test ends, since the asker refers to a local variable.
    vo::fw::PrinterSetup::SetFileAsker(previous);
    // Copies both files to the folder in this variable when it is set. QFile::copy does not
    // replace a file that is already there.
    if (const char* keep = std::getenv("VORN_TEST_KEEP_PDF"))
        for (const char* name : {"凭证.pdf", "附表.pdf"})
            QFile::copy(QString::fromStdString(dir.file(name)),
                        QString::fromUtf8(keep) + "/" + QString::fromUtf8(name));
}

// Lines kept by two projects of a type with quantities and by the unit:
// seven columns on the voucher's paper, the line's thirteen-digit amount
// whole inside its cell.
TEST_F(YkVoucherWindow, AThirteenDigitLineAmountPrintsWholeInTheAttachmentGrid)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed here";
    vo::db::Database& db = *app->GetYearDatabase();
    // K1 adds a second project of the same type. This and the type change below come before the
    // voucher is opened, so that the grid for 5502 has seven columns instead of four.
    db.Execute("Update Subt Set K1='3' Where KNO='5502'");
    CYkKm::SetProjectType(3, 1, "工程", db);
    const auto [form, lines] = NewVoucherInItsLines();
    ASSERT_NE(form, nullptr);
    const QString amount = QStringLiteral("9999999999999.99");
    TypeGridLine(lines, 0,
                 {QStringLiteral("甲"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("001"),
                  QStringLiteral("1000000"), QString(), amount});
    // Makes sure the texts above fell into the columns meant for them, with the amount in the
    // seventh and the sixth left empty.
    ASSERT_EQ(lines->m_nColumns, 7);

    fw->Printer().SetOutputFile(QString());
    const QString named = QString::fromStdString(dir.file("附表"));
    const auto previous = vo::fw::PrinterSetup::SetFileAsker([&](QWidget*, const QString&) { return named; });
    ASSERT_EQ(form->Frame()->ActiveView(), lines);
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    // The asker is put back straight after the print, ahead of the checks on the file.
    vo::fw::PrinterSetup::SetFileAsker(previous);
    const QString pdf = named + ".pdf";
    vo::test::KeepPdfForALook(pdf);
    // The page is searched for the amount as printed, with thousands separators. The entry has a
    // single line, so its total is the same figure and the word must be found twice.
    const auto cells = vo::test::CellsOfWord(pdf, 1, QStringLiteral("9,999,999,999,999.99"));
    EXPECT_EQ(cells.size(), 2u) << "the line's amount and the total, whole (poppler-utils is needed)";
    for (const vo::test::WordInCell& cell : cells)
        EXPECT_TRUE(cell.Inside()) << cell.Where();
}

// Runs a stored template from the voucher window and expects it to fill the entries, the lines
// below them and the mark.
TEST_F(YkVoucherWindow, AnEntryTemplateWithProjectPatternsFillsTheVoucherAndItsLines)
{
    SetOperator("102", "张三", {"0101", "0114", "0116", "0117", "0118", "0121", "0124"});
    Relogin("102");
    vo::db::Database& db = *app->GetYearDatabase();
    db.Execute("Insert Into AutDir(N,NA,bz) Values(1,'工程款','2')");
    // With the C++ escapes removed the account pattern reads 5502\301;302\\001: the account, two
    // projects parted by a semicolon, an empty second project, and the unit. Each project gets a
    // line with the formula's 50, so the entry comes to 100.
    db.Execute("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) "
               "Values(1,1,'\"工程款\"','5502\\301;302\\\\001',1,'50','')");
    // The credit row has an expression in place of a figure; it must come to 100 and so balance
    // the first row.
    db.Execute(
        "Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(1,2,'\"工程款\"','1001',-1,'1:p()-dp()','')");
    CYkDoc* doc = dynamic_cast<CYkDoc*>(FromBox(vo::ui::ID_LIST_NEW));
    CYkView* form = FormOf(doc);
    ASSERT_NE(form, nullptr);
    // The caret is put into the first row before the template runs, and the entries are then
    // expected from row 0 on.
    form->MoveToCell(0, 0, 0, "TEXT", 0, 0, true);
    {
        // Two dialogs follow one another, the list of templates and then the run of the chosen
        // one, so the script has one step for each.
        ledgertest::ModalScript script({[](QDialog& d) { dynamic_cast<CEntryTemplateDlg&>(d).accept(); },
                                        [](QDialog& d) {
                                            auto& run = dynamic_cast<CYkTemplateVoucherDlg&>(d);
                                            run.accept(); // runs both passes
                                            run.accept(); // confirms
                                        }});
        EXPECT_TRUE(fw->ExecuteCommand(CVozwpzView::kCmdEntryTemplates));
        EXPECT_TRUE(script.Done());
    }
    ASSERT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(doc->CodeCell(0, D::kAccount), "5502");
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "100");
    EXPECT_EQ(doc->CodeCell(1, D::kCredit), "100");
    EXPECT_EQ(doc->m_head.bz, "2");
    // The mark 2 of the template reaches both the voucher head and the combo of the form.
    EXPECT_EQ(form->MarkCombo()->currentIndex(), 2);
    Press(form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(PmLines(), "301/001/1/50.0/2;302/001/1/50.0/2;");
}

TEST_F(YkVoucherWindow, TwoDigitsTypedIntoAClickedMonthOrDayGiveTheDigitsTyped)
{
    CYkView* form = FormOf(FromBox(vo::ui::ID_LIST_NEW));
    ASSERT_NE(form, nullptr);
    // The click falls before, between and after the two digits. Wherever it lands, the typed pair
    // must replace the old one whole and not mix with it.
    for (int at : {0, 1, 2}) {
        EXPECT_EQ(TypeAtClick(form, "制证月", "12", at, QStringLiteral("10")), "10") << at;
        EXPECT_EQ(TypeAtClick(form, "制证日", "28", at, QStringLiteral("15")), "15") << at;
    }
}
