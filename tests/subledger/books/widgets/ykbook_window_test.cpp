// The project and unit detail book in the program: it opens from the
// 复式账 tab through dialog 959 in each of its forms, opens without the
// dialog on the four codes of a sub-ledger line, and prints.

#include "foundation/strhelp.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/printer.h"
#include "sheet/vodoctemplate.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/startup.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatelist.h"
#include "subledger/books/widgets/ykbookopendlg.h"
#include "subledger/books/widgets/ykbookview.h"
#include "subledger/books/widgets/ykbookwindows.h"
#include "subledger/books/widgets/ykfseopendlg.h"
#include "subledger/books/widgets/ykfseview.h"
#include "subledger/books/ykfsedoc.h"
#include "subledger/books/widgets/ykrptopendlg.h"
#include "subledger/books/ykrptdoc.h"
#include "ledger/books/bookquery.h"
#include "subledger/books/ykbookdoc.h"
#include "subledger/widgets/ykdwlistdlg.h"
#include "subledger/widgets/ykprglistdlg.h"
#include "subledger/widgets/yktype.h"
#include "tests/common/pdffile.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/ledger/widgets/program_fixture.h"
#include "tests/ledger/widgets/modal_script.h"
#include "ui/commands.h"
#include "ui/widgets/maskedit.h"

#include "ledger/books/ledgertextrow.h"
#include "tests/ui/widgets/uitest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <map>

using ledgertest::Flush;
using ledgertest::ModalScript;

namespace {

// Starts the program for each test on a ledger with account 5501, kept by a first project of type
// 3, a second of type 4 and by unit. SetUp writes one opening line and 16 movements. The tests
// recompute their figures by running the same loops with an n of their own, so the nesting of
// month, project and unit is shared between them and must not be changed in one place only.
class SubLedgerBooksInTheProgram : public ledgertest::ProgramTest {
protected:
    void SetUp() override
    {
        MakeCommands();
        app.AddModule(std::make_unique<CYkType>());
        // A failed ASSERT inside a called function leaves only that function; the macro is what
        // stops SetUp when the program did not start.
        ASSERT_NO_FATAL_FAILURE(StartProgram({"0101", "0106"}));

        ASSERT_TRUE(ledgertest::LedgerFile::AddAccountTo(Db(), "5501", "制造费用"));
        Run("Update Subt Set OP='a',K0='3',K1='4',DW='1',DLF=1 Where KNO='5501'");
        // The two rows are removed first so that each type is defined once, with the name and the
        // quantity setting the tests expect.
        Run("Delete From SysCsTab Where Cs=9011 And CsN In (3,4)");
        Run("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,3,'产品','1')");
        Run("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,4,'工序','0')");
        for (const auto& [code, name, unit] : std::vector<std::tuple<const char*, const char*, const char*>>{
                 {"301", "甲类", ""}, {"30101", "甲一", "件"}, {"30102", "甲二", "件"}, {"401", "车工", ""}})
            Run("Insert Into PRG(KNO,NA,UN) Values(?,?,?)", {code, name, unit});
        Run("Insert Into YKDW(KNO,NA,Path) Values('001','一分厂','')");
        Run("Insert Into YKDW(KNO,NA,Path) Values('002','二分厂','')");
        Pm("", "01", "30101", "001", 1, 1000.0, 10, "上 年 结 转");
        // n runs from 1 to 16. Line n has the amount n * 10.01 and the quantity n * 0.5, and each
        // third one (3, 6, 9, 12, 15) is a credit. Unit 001 gets the odd n and unit 002 the even
        // ones.
        int n = 0;
        for (const char* month : {"01", "01", "02", "03"})
            for (const char* project : {"30101", "30102"})
                for (const char* unit : {"001", "002"}) {
                    ++n;
                    // The number starts again after nine, so it stays four characters long: n 8
                    // gives 0009 and n 9 gives 0001. January takes 0002 to 0009, February 0001 to
                    // 0004 and March 0005 to 0008, so no number repeats within a month.
                    Pm(std::string("000") + std::to_string(n % 9 + 1), month, project, unit, n % 3 ? 1 : -1,
                       n * 10.01, n * 0.5, "第" + std::to_string(n) + "笔");
                }
    }
    void Run(const std::string& sql, const std::vector<vo::db::Value>& params = {})
    {
        Db().Execute(sql, vo::db::kFailOnError, params);
    }
    // Writes one reviewed line of the ledger's own, on day 15 of the month and with second project
    // 401. month goes into both T and TT, and an empty cer makes the line an opening. f is stored
    // as given, which lets a test write a direction other than 1 or -1.
    void Pm(const std::string& cer, const std::string& month, const std::string& project, const std::string& unit,
            int f, double my, double nu, const std::string& mry)
    {
        Run("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
            "Values(?,?,1,?,'5501',?,'401',?,?,?,?,'4',?,'102','0','0','0')",
            {"2024" + month + "15", cer, mry, project, unit, static_cast<long long>(f), my, nu, month});
    }
    // Dialog 959 answered with the account, first project and unit typed,
    // and the multi-column mode chosen when column is not empty.
    static ModalScript::Step Answer(const QString& project, const QString& unit, const QString& column = {})
    {
        // Captures by value: the step runs later, while the dialog is open, when the arguments of
        // Answer may be gone.
        return [=](QDialog& d) {
            auto& dlg = dynamic_cast<CYkBookOpenDlg&>(d);
            dlg.DlgItem<CMaskEdit>(CYkBookQuery::kAccount)->setText(QStringLiteral("5501"));
            dlg.DlgItem<CMaskEdit>(CYkBookQuery::kProject0)->setText(project);
            dlg.DlgItem<CMaskEdit>(CYkBookQuery::kUnit)->setText(unit);
            dlg.DlgItem<QCheckBox>(CYkBookQuery::kMultiColumn)->setChecked(!column.isEmpty());
            if (!column.isEmpty()) {
                auto* combo = dlg.DlgItem<QComboBox>(CYkBookQuery::kColumnMode);
                // findText gives -1 for a text the box does not offer, and the box is then left
                // without a current entry, which the next check reports.
                combo->setCurrentIndex(combo->findText(column));
                EXPECT_GE(combo->currentIndex(), 0);
            }
            dlg.accept();
        };
    }
    // Opens the template box's entry, its dialogs answered by the steps in
    // turn; the last open document of the kind.
    template <class Doc> Doc* OpenEntry(const QString& entry, std::vector<ModalScript::Step> steps)
    {
        {
            // The script must exist before the command runs, because the modal dialogs it opens
            // return only once a step has answered them. The inner block ends the script before
            // the document is looked up.
            ModalScript script(std::move(steps));
            list->clearSelection();
            list->SelectItem(EntryRow(entry));
            list->RunCommand(vo::ui::ID_LIST_OPEN);
            Flush();
            // A step left over means that a dialog the test counted on did not come up.
            EXPECT_TRUE(script.Done());
        }
        return LastDoc<Doc>();
    }
    // Gives null only when no document of the kind is open. A book opened earlier in the test may
    // still be in the list, so a test that opens several must also check what the returned one
    // shows.
    template <class Doc> Doc* LastDoc() const
    {
        Doc* last = nullptr;
        for (vo::fw::Document* d : fw->Templates().AllDocuments())
            if (auto* doc = dynamic_cast<Doc*>(d))
                last = doc;
        return last;
    }
    // The steps after the answer take the dialogs it opens.
    CYkBookDoc* OpenBook(ModalScript::Step answer, std::vector<ModalScript::Step> more = {})
    {
        more.insert(more.begin(), std::move(answer));
        return OpenEntry<CYkBookDoc>(QStringLiteral("项目、单位明细账"), std::move(more));
    }
    std::string Cell(CYkBookDoc* book, int row, int identity) const
    {
        // The column is looked up by identity, since its place depends on the form of the book. A
        // column the form lacks gives "?", so the comparison fails with a readable text; a row out
        // of range throws from at().
        const int col = book->FindDataColumn(identity);
        return col < 0 ? std::string("?") : book->m_rows.at(static_cast<std::size_t>(row)).GetAt(col);
    }
    // Prints through the program's own command and returns the page count of the PDF. The view
    // takes the focus first so that the command reaches this book and not another open one, and
    // the counter gives each print a file name of its own.
    int Print(CVoDoc* book)
    {
        auto* view = dynamic_cast<QWidget*>(book->Views().front());
        EXPECT_NE(view, nullptr);
        view->setFocus();
        const QString pdf = QString::fromStdString(dir.file("book" + std::to_string(++prints) + ".pdf"));
        fw->Printer().SetOutputFile(pdf);
        EXPECT_TRUE(fw->ExecuteCommand(vo::fw::cmd::FilePrintDirect));
        vo::test::KeepPdfForALook(pdf);
        return vo::test::PdfPageCount(pdf);
    }

    int prints = 0;
};

} // namespace

// What is typed decides the form: the account alone gives the amount book by month, a leaf of type
// 3 the quantity book, and a column mode one column per unit or project.
TEST_F(SubLedgerBooksInTheProgram, TheDetailBookOpensInEachFormFromTheLedgerTab)
{
    ASSERT_GE(EntryRow(QStringLiteral("项目、单位明细账")), 0);
    EXPECT_EQ(EntryRow(QStringLiteral("项目、单位明细账")), EntryRow(QStringLiteral("分类账")) + 1);

    // Account only, its units open: the summary by month.
    CYkBookDoc* book = OpenBook(Answer({}, {}));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->BookKind(), CZwSanLDoc::AmountBook);
    EXPECT_EQ(book->m_bDetail, 0);
    EXPECT_EQ(book->m_form.sFna, "项目、单位明细账");
    EXPECT_EQ(book->m_sHead[1], "账户：(5501)制造费用");
    EXPECT_EQ(book->m_sDate, "2024 年 01 月至 12 月");
    // The summary by month shows the summed caption even though this ledger has a single opening
    // line; the detail form below shows that line's own text.
    EXPECT_EQ(Cell(book, 0, CZwSanLDoc::ColSummary), "期 初 余 额 汇 总");
    EXPECT_EQ(Cell(book, 1, CZwSanLDoc::ColSummary), "本 月 合 计");
    EXPECT_GE(Print(book), 1);

    // A leaf of the quantity type: quantities and amounts, detail lines.
    book = OpenBook(Answer(QStringLiteral("0101"), QStringLiteral("001")));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->BookKind(), CZwSanLDoc::QuantityBook);
    EXPECT_FALSE(book->RowVoucher(1).empty()); // the quantity form is always of detail lines
    EXPECT_EQ(book->m_sHead[1], "科目：(0101)甲一(件)");
    EXPECT_EQ(book->m_sHead[2], "单位：(001)一分厂");
    EXPECT_EQ(Cell(book, 0, CZwSanLDoc::ColSummary), "上 年 结 转");
    EXPECT_EQ(Cell(book, 0, CZwSanLDoc::ColBalanceQty), "10");
    EXPECT_GE(Print(book), 1);

    // One column per unit, and per subject below 301.
    book = OpenBook(Answer({}, {}, QStringLiteral("(2)单位")));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->BookKind(), CZwSanLDoc::ColumnBook);
    EXPECT_EQ(book->m_saColumnNames, (CStrArray{"一分厂", "二分厂"}));
    EXPECT_EQ(book->m_nDebitColumns, 2);
    EXPECT_EQ(Cell(book, 0, CZwSanLDoc::ColSummary), "期初余额汇总");
    EXPECT_GE(Print(book), 1);
    book = OpenBook(Answer(QStringLiteral("01"), {}, QStringLiteral("(0)3.产品")));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->BookKind(), CZwSanLDoc::ColumnBook);
    EXPECT_EQ(book->m_saColumnCodes, (CStrArray{"30101", "30102"}));

    // With the column dimension closed (a leaf chosen) the book is the amount form.
    book = OpenBook(Answer(QStringLiteral("0102"), {}, QStringLiteral("(0)3.产品")));
    ASSERT_NE(book, nullptr);
    // A leaf has nothing below it to make columns of, and 30102 belongs to the type with
    // quantities, so the expected kind is QuantityBook although a column mode was asked for.
    EXPECT_EQ(book->BookKind(), CZwSanLDoc::QuantityBook);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SubLedgerBooksInTheProgram, TheBookOfALineOpensOnItsFourCodesWithoutTheDialog)
{
    // An empty script answers nothing, and a dialog that came up while it lives would be counted
    // as unexpected.
    ModalScript none({});
    ASSERT_TRUE(OpenYkDetailBook(CStrArray{"5501", "30102", "401", "002"}));
    Flush();
    EXPECT_EQ(none.Unexpected(), 0);
    CYkBookDoc* book = LastDoc<CYkBookDoc>();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->m_sProject[0], "30102");
    EXPECT_EQ(book->m_sUnit, "002");
    EXPECT_EQ(book->BookKind(), CZwSanLDoc::QuantityBook);
    // Four lines of 30102 at unit 002, months of two lines total.
    long long debit = 0;
    // Month and year totals carry debits too but no voucher, so only the voucher lines are added.
    for (int r = 0; r < book->GetRowCount(); ++r)
        if (!book->RowVoucher(r).empty())
            debit += ToFen(StrToDouble(Cell(book, r, CZwSanLDoc::ColDebit)));
    long long expected = 0;
    int n = 0;
    for (int month = 0; month < 4; ++month)
        for (int p = 0; p < 2; ++p)
            for (int u = 0; u < 2; ++u) {
                ++n;
                // n is 4, 8, 12 and 16 here, and 12 is a credit, so the expected debit is 4004 +
                // 8008 + 16016 = 28028 fen.
                if (p == 1 && u == 1 && n % 3)
                    expected += ToFen(n * 10.01);
            }
    EXPECT_EQ(debit, expected);
    // A wrong count of texts is refused.
    CYkBookDoc probe;
    EXPECT_EQ(probe.TakeParams(CStrArray{"5501", "30102", "401"}), 0);
}

TEST_F(SubLedgerBooksInTheProgram, TheBalanceTableListsSubItemsAndStepsDownAndUp)
{
    ASSERT_GE(EntryRow(QStringLiteral("余额及发生额表")), 0);
    CYkFseDoc* doc = OpenEntry<CYkFseDoc>(QStringLiteral("余额及发生额表"), {[](QDialog& d) {
        auto& dlg = dynamic_cast<CYkFseOpenDlg&>(d);
        dlg.Edit(CBookQuery::kStartMonth)->setText(QStringLiteral("2"));
        dlg.Edit(CBookQuery::kStartDay)->setText(QStringLiteral("1"));
        dlg.Edit(CBookQuery::kEndMonth)->setText(QStringLiteral("3"));
        dlg.Edit(CBookQuery::kEndDay)->setText(QStringLiteral("31"));
        dlg.Radio(CBookQuery::kWithTurnover)->setChecked(true);
        dlg.Edit(CYkFseOpenDlg::kAccount)->setText(QStringLiteral("5501"));
        auto* combo = dlg.DlgItem<QComboBox>(CYkFseOpenDlg::kDimension);
        ASSERT_EQ(combo->count(), 3);
        combo->setCurrentIndex(0);
        dlg.accept();
    }});
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CYkFseView*>(doc->Views().front());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(doc->IsSubLedger());
    EXPECT_EQ(doc->m_sHead[1], "账户：(5501)制造费用");
    const int code = doc->FindDataColumn(CZwFaShengEDoc::ColCode);
    // Reads the codes anew at each call, since stepping down or up fills the same document with
    // other rows.
    auto codes = [&] {
        std::vector<std::string> all;
        for (int r = 0; r < doc->GetRowCount(); ++r)
            all.push_back(doc->m_rows[static_cast<std::size_t>(r)].GetAt(code));
        return all;
    };
    EXPECT_EQ(codes(), (std::vector<std::string>{"01"}));
    // The one line before February is the opening; Feb and Mar make the turnover.
    long long closing = 100000, debit = 0, credit = 0;
    // The closing takes all 16 lines, the turnover only n 9 to 16. Debits come to 64 * 1001 =
    // 64064 fen, credits to 36 * 1001 = 36036, and the closing to 100000 + 46 * 1001 = 146046.
    int n = 0;
    for (const char* month : {"01", "01", "02", "03"})
        for (int p = 0; p < 2; ++p)
            for (int u = 0; u < 2; ++u) {
                ++n;
                const long long fen = ToFen(n * 10.01);
                closing += n % 3 ? fen : -fen;
                // Without the std::string the comparison would be between two pointers and not
                // between the months.
                if (std::string(month) >= "02")
                    (n % 3 ? debit : credit) += fen;
            }
    EXPECT_EQ(doc->m_rows[0].GetAt(doc->FindDataColumn(CZwFaShengEDoc::ColDebit)), PlainNumber(FenToYuan(debit), 0, 2));
    EXPECT_EQ(doc->m_rows[0].GetAt(doc->FindDataColumn(CZwFaShengEDoc::ColCredit)),
              PlainNumber(FenToYuan(credit), 0, 2));
    EXPECT_EQ(doc->m_rows[0].GetAt(doc->FindDataColumn(CZwFaShengEDoc::ColClosing)),
              PlainNumber(FenToYuan(closing), 0, 2));

    // Down into 301, then back up to the type.
    view->setFocus();
    // The drill command works on the current row, so the cursor is put on the row of 301 first.
    view->MoveToCell(0, 0, 0, "TEXT", 0, 0, false);
    ASSERT_TRUE(fw->ExecuteCommand(CZwFaShengEView::kCmdDrill));
    EXPECT_EQ(doc->m_sProject[0], "301");
    // The rows show the codes without the type digit, while m_sProject holds the full code.
    EXPECT_EQ(codes(), (std::vector<std::string>{"0101", "0102"}));
    EXPECT_EQ(doc->m_nQuantity, 1); // the grouped dimension keeps quantities
    ASSERT_TRUE(fw->ExecuteCommand(CZwFaShengEView::kCmdBack));
    // Back at the top m_sProject is the type digit alone, which lists the projects of the first
    // level again.
    EXPECT_EQ(doc->m_sProject[0], "3");
    EXPECT_EQ(codes(), (std::vector<std::string>{"01"}));
    EXPECT_GE(Print(doc), 1);
    EXPECT_TRUE(messages.empty());
}

// A line whose stored direction F is damaged (5) counts by its sign in the
// table by item, as the ledger's balance table counts it: a debit of its
// amount, not five times the amount in the balance.
TEST_F(SubLedgerBooksInTheProgram, TheTableByItemCountsADamagedDirectionByItsSign)
{
    Pm("0010", "02", "30101", "001", 5, 100.0, 0, "方向损坏");
    CYkFseDoc* doc = OpenEntry<CYkFseDoc>(
        QStringLiteral("余额及发生额表"), {[](QDialog& d) {
            auto& dlg = dynamic_cast<CYkFseOpenDlg&>(d);
            // Enters text as a user would: the old content is selected first, so that the typed
            // text replaces it and is not added to it.
            const auto type = [&](QLineEdit* edit, const QString& text) {
                edit->setFocus();
                edit->selectAll();
                vo::test::TypeText(edit, text);
            };
            dlg.Radio(CBookQuery::kWithTurnover)->click();
            type(dlg.Edit(CBookQuery::kStartMonth), QStringLiteral("2"));
            type(dlg.Edit(CBookQuery::kStartDay), QStringLiteral("1"));
            type(dlg.Edit(CBookQuery::kEndMonth), QStringLiteral("3"));
            type(dlg.Edit(CBookQuery::kEndDay), QStringLiteral("31"));
            type(dlg.DlgItem<QLineEdit>(CYkFseOpenDlg::kAccount), QStringLiteral("5501"));
            // By unit: the third way down the list, and Enter in this last field opens.
            auto* combo = dlg.DlgItem<QComboBox>(CYkFseOpenDlg::kDimension);
            combo->setFocus();
            combo->setCurrentIndex(0);
            for (int i = 0; i < 2; ++i)
                vo::test::PressKey(combo, Qt::Key_Down);
            EXPECT_EQ(combo->currentIndex(), 2);
            vo::test::PressKey(combo, Qt::Key_Return); // the last field: Enter opens the table
            // If Enter did not close the dialog, it is rejected here, as its modal loop would
            // otherwise hold the test. The missing document then fails the check that follows.
            if (d.isVisible())
                d.reject();
        }});
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_nDimension, 2);
    // The figures of each unit with every direction taken by its sign.
    struct Figures {
        long long debit = 0, credit = 0, closing = 0;
    };
    std::map<std::string, Figures> expected;
    expected["001"].closing = 100000;
    int n = 0;
    for (const char* month : {"01", "01", "02", "03"})
        for (int p = 0; p < 2; ++p)
            for (const char* unit : {"001", "002"}) {
                ++n;
                const long long fen = ToFen(n * 10.01);
                Figures& f = expected[unit];
                f.closing += n % 3 ? fen : -fen;
                if (std::string(month) >= "02")
                    (n % 3 ? f.debit : f.credit) += fen;
            }
    // The line with F 5 adds its 100.00 once. Unit 001 then closes at 100000 + 10010 + 10000 =
    // 120010 fen with debits of 34024 and credits of 24024; unit 002, without such a line, closes
    // at 36036 with 40040 and 12012.
    expected["001"].debit += 10000;
    expected["001"].closing += 10000;
    const int code = doc->FindDataColumn(CZwFaShengEDoc::ColCode);
    ASSERT_EQ(doc->GetRowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        const auto& row = doc->m_rows[static_cast<std::size_t>(r)];
        // The figures are looked up by the code in the row, so the order of the two units does not
        // matter.
        const Figures& f = expected[row.GetAt(code)];
        SCOPED_TRACE(row.GetAt(code));
        EXPECT_EQ(row.GetAt(doc->FindDataColumn(CZwFaShengEDoc::ColDebit)),
                  PlainNumber(FenToYuan(f.debit), 0, 2));
        EXPECT_EQ(row.GetAt(doc->FindDataColumn(CZwFaShengEDoc::ColCredit)),
                  PlainNumber(FenToYuan(f.credit), 0, 2));
        EXPECT_EQ(row.GetAt(doc->FindDataColumn(CZwFaShengEDoc::ColClosing)),
                  PlainNumber(FenToYuan(f.closing), 0, 2));
    }

    // The ledger's balance table over the same lines: the account's closing
    // balance is the sum of its units'.
    CVoDataArray accounts;
    CZwSubt account(1);
    ASSERT_TRUE(account.LoadSubLedgerAccount("5501", &Db()));
    accounts.push_back(account);
    std::vector<zw::CBookTotals> sums;
    int kind = 0;
    ASSERT_EQ(CLedgerTextRow().SumAccountBalances(false, false, false, false, "5501", "20240201", "20240331",
                                                  "PM", Db(), kind, accounts, sums),
              1);
    // A second route to the same lines: SumAccountBalances adds them by account, and its closing
    // must be 120010 + 36036 = 156046 fen. A direction multiplied in on either side would part the
    // two by 40000.
    EXPECT_EQ(sums[0].netFen, expected["001"].closing + expected["002"].closing);
    EXPECT_EQ(sums[0].debitFen, expected["001"].debit + expected["002"].debit);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SubLedgerBooksInTheProgram, TheDetailTableCrossesProjectsAndUnitsDepthFirst)
{
    // A line without a unit. The table lists it under the name held in SYSTAB, which the next
    // statement sets to a known text; in the expected keys below it goes by 000.
    Pm("0009", "03", "30101", "", 1, 7.00, 0, "无单位");
    Run("Update SYSTAB Set NA='岚衡机械厂'");
    ASSERT_GE(EntryRow(QStringLiteral("项目、单位明细表")), 0);
    EXPECT_EQ(EntryRow(QStringLiteral("项目、单位明细表")), EntryRow(QStringLiteral("余额及发生额表")) + 1);
    CYkRptDoc* doc = OpenEntry<CYkRptDoc>(QStringLiteral("项目、单位明细表"), {[](QDialog& d) {
        auto& dlg = dynamic_cast<CYkRptOpenDlg&>(d);
        // The entries count from 0, so index 2 is month 03, the report period checked near the end
        // of the test.
        dlg.DlgItem<QComboBox>(CYkRptOpenDlg::kMonth)->setCurrentIndex(2);
        dlg.DlgItem<QComboBox>(CYkRptOpenDlg::kType0)->setCurrentIndex(4); // type 3
        dlg.DlgItem<QComboBox>(CYkRptOpenDlg::kType1)->setCurrentIndex(0);
        dlg.DlgItem<QComboBox>(CYkRptOpenDlg::kLevel0)->setCurrentIndex(1);
        dlg.DlgItem<QComboBox>(CYkRptOpenDlg::kRow1)->setCurrentIndex(1); // 第1项目
        dlg.DlgItem<QComboBox>(CYkRptOpenDlg::kRow2)->setCurrentIndex(3); // 单位
        dlg.DlgItem<QComboBox>(CYkRptOpenDlg::kRow3)->setCurrentIndex(0);
        dlg.DlgItem<QComboBox>(CYkRptOpenDlg::kAmountUnit)->setCurrentIndex(0); // 分
        dlg.accept();
    }});
    ASSERT_NE(doc, nullptr);
    const int name = doc->FindDataColumn(30);
    const int figure = doc->FindDataColumn(0);
    // Both columns are checked before use, since a column that is not found would give a negative
    // index to GetAt.
    ASSERT_GE(name, 0);
    ASSERT_GE(figure, 0);
    std::vector<std::string> names;
    for (int r = 0; r < doc->GetRowCount(); ++r)
        names.push_back(doc->m_rows[static_cast<std::size_t>(r)].GetAt(name));
    // Unit 001 under 甲二 nets to nil: an empty row, and 消空行 is on.
    EXPECT_EQ(names, (std::vector<std::string>{"甲类", "  甲一", "    一分厂", "    二分厂", "    岚衡机械厂", "  甲二",
                                               "    二分厂"}));
    // Each figure is the closing balance of its rows' lines, in fen.
    auto balance = [&](const std::string& project, const std::string& unit) {
        // project is a prefix, an empty unit stands for all units, and 000 for the line without
        // one. The opening of 1000.00 and the 7.00 belong to 30101, so only that project and its
        // parent 301 start with them: 301 comes to 100000 + 700 + 46046 = 146746 fen.
        long long fen = project == "301" || project == "30101" ? 100000 + 700 : 0;
        if (!unit.empty() && unit != "000")
            fen = project == "301" || project == "30101" ? (unit == "001" ? 100000 : 0) : 0;
        if (unit == "000")
            fen = 700;
        int n = 0;
        for (int month = 0; month < 4; ++month)
            for (const char* p : {"30101", "30102"})
                for (const char* u : {"001", "002"}) {
                    ++n;
                    if (std::string(p).compare(0, project.size(), project) == 0 && (unit.empty() || unit == u))
                        fen += n % 3 ? ToFen(n * 10.01) : -ToFen(n * 10.01);
                }
        return fen;
    };
    // The keys stand in the order of the rows, each parent before its children. 30102 with unit
    // 001 has no key: its lines are n 3, 7, 11 and 15, and -3 + 7 + 11 - 15 is 0.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"301", ""},      {"30101", ""},    {"30101", "001"}, {"30101", "002"},
        {"30101", "000"}, {"30102", ""},    {"30102", "002"}};
    ASSERT_EQ(doc->GetRowCount(), static_cast<int>(keys.size()));
    for (std::size_t r = 0; r < keys.size(); ++r)
        EXPECT_EQ(ToFen(StrToDouble(doc->m_rows[r].GetAt(figure))), balance(keys[r].first, keys[r].second)) << r;
    // Group rows are not counted again in the totals.
    EXPECT_TRUE(doc->HeadsFollowingRow(0));
    EXPECT_TRUE(doc->HeadsFollowingRow(1));
    EXPECT_FALSE(doc->HeadsFollowingRow(2));
    EXPECT_EQ(doc->m_sHead[2], "");
    std::string period;
    ASSERT_TRUE(doc->GetRptFieldText("报告期", period));
    EXPECT_EQ(period, "2024年 03月");
    EXPECT_GE(Print(doc), 1);
    EXPECT_TRUE(messages.empty());
}

// Each refused case spoils one setting of parameters that otherwise pass, so the message names
// that check. The last case must pass: an unused place before the chosen elements is allowed.
TEST(SubLedgerDetailTableParams, TheDialogsChecksRefuseWhatCannotBeShown)
{
    struct Case {
        void (*change)(CYkRptParams&);
        const char* message;
    };
    const std::vector<Case> cases = {
        {[](CYkRptParams& p) { p.month = ""; }, "未选择报告期!"},
        {[](CYkRptParams& p) { p.amountUnit = -1; }, "未选择金额单位!"},
        {[](CYkRptParams& p) { p.elements = {-1, -1, -1}; }, "未选择行输出要素!"},
        {[](CYkRptParams& p) { p.elements = {2, 2, -1}; }, "行输出要素重复使用!"},
        {[](CYkRptParams& p) { p.levels[1] = -1; }, "第2项目未选择输出级次!"},
        {[](CYkRptParams& p) { p.unit = "0' Or '1"; }, "代码不合理！"},
        {[](CYkRptParams& p) { p.elements = {-1, 3, 0}; }, ""},
    };
    for (const Case& c : cases) {
        CYkRptParams p;
        p.month = "3";
        c.change(p);
        EXPECT_EQ(p.Validate(), c.message);
    }
    CYkRptParams p;
    p.month = "3";
    p.elements = {-1, 3, 0};
    p.own = p.reported = 0;
    // Validate does more than check: month 3 becomes 03, the elements {-1, 3, 0} become {3, 0,
    // -1}, and with own and reported both 0 own is switched on, so that there are lines to count.
    // The parameters are therefore read after it, not before.
    ASSERT_EQ(p.Validate(), "");
    EXPECT_EQ(p.month, "03");
    EXPECT_EQ(p.elements, (std::array<int, 3>{3, 0, -1})); // closed up
    EXPECT_EQ(p.own, 1);
    CYkRptParams read;
    // A list too short for the parameters gives false, and the month is then the one passed as
    // second argument.
    EXPECT_FALSE(read.Read(CStrArray{"01"}, "07"));
    EXPECT_EQ(read.month, "07");
    // Writes the validated parameters, reads them back and writes them again; equal lists show
    // that Read restores what Write puts out.
    EXPECT_TRUE(read.Read(p.Write(), "07"));
    EXPECT_EQ(read.Write(), p.Write());
}

// The pickers of dialogs 959, 960 and 964: the project subject list of the
// account's (or chosen) type and the unit list, each picking; OK puts the
// code into the edit and the document opens on it.
TEST_F(SubLedgerBooksInTheProgram, ThePickersOfTheOpeningDialogsPutTheChosenCodesIntoTheirEdits)
{
    std::vector<std::string> seen;
    // The project list of the type, opened on a parent, picks a leaf.
    auto pickProject = [&](const QString& leaf) -> ModalScript::Step {
        // leaf is copied because the step runs after pickProject has returned; seen belongs to the
        // test and outlives the scripts, so a reference is enough.
        return [&seen, leaf](QDialog& d) {
            auto& list = dynamic_cast<CYkPrgListDlg&>(d);
            // Notes the type the list was opened with and whether it could be changed there. The
            // opening dialogs are expected to fix it, so that no subject of another type can be
            // picked.
            seen.push_back(std::to_string(list.Type()) + (list.TypeCombo()->isEnabled() ? " free" : " fixed"));
            list.List().clearSelection();
            list.List().FindAndSelect(QStringLiteral("01"), false);
            d.accept(); // 01 has subjects below: it opens them
            // The list shows the level below 01 now, so the selection is cleared again and the
            // second accept picks the leaf alone.
            list.List().clearSelection();
            list.List().FindAndSelect(leaf, false);
            d.accept();
        };
    };
    auto pickUnit = [](const QString& unit) -> ModalScript::Step {
        return [unit](QDialog& d) {
            auto& list = dynamic_cast<CYkDwListDlg&>(d);
            list.List().clearSelection();
            list.List().FindAndSelect(unit, false);
            d.accept();
        };
    };
    auto click = [](QDialog& d, int id) {
        auto* button = dynamic_cast<CVoDlg&>(d).DlgItem<QPushButton>(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->isEnabled()) << id;
        // The picker is modal, so click returns only when the script has closed it, and the edits
        // can be read straight after.
        button->click();
    };

    // 959, the book's variant.
    CYkBookDoc* book = OpenBook([&](QDialog& d) {
        auto& dlg = dynamic_cast<CYkBookOpenDlg&>(d);
        dlg.DlgItem<CMaskEdit>(CYkBookQuery::kAccount)->setText(QStringLiteral("5501"));
        // The clicks must follow the order of the steps handed to OpenBook, project list before
        // unit list, because the script gives its next step to whichever dialog comes up.
        click(d, CYkBookQuery::kProject0Pick);
        click(d, CYkBookQuery::kUnitPick);
        seen.push_back(dlg.DlgItem<CMaskEdit>(CYkBookQuery::kProject0)->text().toStdString() + "/" +
                       dlg.DlgItem<QLineEdit>(CYkBookQuery::kProject0Name)->text().toStdString() + "/" +
                       dlg.DlgItem<CMaskEdit>(CYkBookQuery::kUnit)->text().toStdString());
        d.accept();
    }, {pickProject(QStringLiteral("0102")), pickUnit(QStringLiteral("002"))});
    ASSERT_NE(book, nullptr);
    // The edit showed 0102 and the document holds 30102: the type digit is put in front on the
    // way.
    EXPECT_EQ(book->m_sProject[0] + "/" + book->m_sUnit, "30102/002");

    // 964: the account under its own number, the pickers below it.
    CYkFseDoc* table = OpenEntry<CYkFseDoc>(QStringLiteral("余额及发生额表"), {[&](QDialog& d) {
                                auto& dlg = dynamic_cast<CYkFseOpenDlg&>(d);
                                EXPECT_EQ(dlg.GetDlgItem(CBookQuery::kAccount), nullptr);
                                dlg.DlgItem<QLineEdit>(CYkFseOpenDlg::kAccount)->setText(QStringLiteral("5501"));
                                click(d, CYkFseOpenDlg::kProject0Pick);
                                click(d, CYkFseOpenDlg::kUnitPick);
                                dlg.DlgItem<QComboBox>(CYkFseOpenDlg::kDimension)->setCurrentIndex(1);
                                // The chart is opened only to see that it comes up: its step notes
                                // the class name and rejects it, and the table opens on the
                                // account typed above.
                                click(d, CYkFseOpenDlg::kAccountBrowse); // the chart of accounts
                                dlg.accept();
                            },
                            pickProject(QStringLiteral("0101")), pickUnit(QStringLiteral("001")),
                            [&](QDialog& d) {
                                seen.push_back(d.metaObject()->className());
                                d.reject();
                            }});
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_sProject[0] + "/" + table->m_sUnit + "/" + std::to_string(table->m_nDimension), "30101/001/1");

    // 960: the picker of a project follows the chosen type.
    CYkRptDoc* detail = OpenEntry<CYkRptDoc>(QStringLiteral("项目、单位明细表"), {[&](QDialog& d) {
                                auto& dlg = dynamic_cast<CYkRptOpenDlg&>(d);
                                dlg.DlgItem<QComboBox>(CYkRptOpenDlg::kType1)->setCurrentIndex(0);
                                // Index 0 chooses no second type, so there is no list to pick from
                                // and the button is off. The first type is set before its own
                                // button is clicked, as click expects an enabled one.
                                EXPECT_FALSE(dlg.DlgItem<QPushButton>(CYkRptOpenDlg::kProject1Pick)->isEnabled());
                                dlg.DlgItem<QComboBox>(CYkRptOpenDlg::kType0)->setCurrentIndex(4); // type 3
                                click(d, CYkRptOpenDlg::kProject0Pick);
                                click(d, CYkRptOpenDlg::kUnitPick);
                                dlg.DlgItem<QComboBox>(CYkRptOpenDlg::kMonth)->setCurrentIndex(2);
                                dlg.accept();
                            },
                            pickProject(QStringLiteral("0102")), pickUnit(QStringLiteral("002"))});
    ASSERT_NE(detail, nullptr);
    const CStrArray params = detail->m_params.Write();
    // Write keeps the project as it was picked, without the type digit, at position 2, and the
    // unit at position 4.
    EXPECT_EQ(params.at(2) + "/" + params.at(4), "0102/002");
    // The entries come in the order of the clicks: the project list and the edits of 959, the
    // project list and the chart of 964, the project list of 960. The unit picks leave no entry.
    EXPECT_EQ(seen, (std::vector<std::string>{"3 fixed", "0102/甲二/002", "3 fixed", "CAccountBrowserDlg", "3 fixed"}));
    EXPECT_TRUE(messages.empty()) << messages.front();
}
