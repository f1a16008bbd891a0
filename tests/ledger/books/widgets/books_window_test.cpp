// The account books and the voucher summary in the program: both open from
// the ledger's page of the template box (the books through the account
// browser's query form), a book line opens its voucher, a detail book of
// several pages prints with its carried-forward lines and gives its rows
// back afterwards, and the summary steps into sub-accounts and opens the
// book of an account.

#include "admin/settingsdb.h"
#include "admin/yearfile.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/vouchers/vozwpzalldoc.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/vouchers/widgets/voucherdirdlg.h"
#include "ledger/vouchers/widgets/voucherdirlist.h"
#include "ledger/vouchers/widgets/vozwpzallview.h"
#include "ledger/widgets/zwdatatype.h"
#include "ledger/books/widgets/zwsanlview.h"
#include "ledger/books/zwsanldoc.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "platform/fw/widgets/printer.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/startup.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatelist.h"
#include "tests/common/pdffile.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/ledger/widgets/program_fixture.h"
#include "tests/ledger/widgets/modal_script.h"
#include "ui/commands.h"
#include "ui/widgets/maskedit.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <gtest/gtest.h>

using ledgertest::Flush;
using ledgertest::ModalScript;

namespace {

namespace cmd = vo::fw::cmd;

class BooksInTheProgram : public ledgertest::ProgramTest {
protected:
    void SetUp() override
    {
        MakeCommands();
        app.AddModule(std::make_unique<CZwDataType>());
        ASSERT_NO_FATAL_FAILURE(StartProgram({"0101", "0114", "0115"}));

        for (const auto& [code, name] : std::vector<std::pair<const char*, const char*>>{
                 {"1001", "库存现金"}, {"1002", "银行存款"}, {"1002-1", "工商银行"}, {"1002-2", "建设银行"}})
            ASSERT_TRUE(ledgertest::LedgerFile::AddAccountTo(Db(), code, name));
        Line("20240101", "", 1, "1001", 1, 500.00, "上年结转");
        // Sixty cash vouchers in January, three in February.
        for (int i = 1; i <= 60; ++i)
            Line("202401" + Two(1 + i % 28), Four(i), 1, "1001", i % 4 ? 1 : -1, i * 1.01,
                 "现金第" + std::to_string(i) + "笔");
        for (int i = 61; i <= 63; ++i)
            Line("202402" + Two(i - 55), Four(i - 60), 1, "1001", 1, 2.5, "二月");
        Line("20240110", "0001", 2, "1002-1", -1, 1.01, "提现");
        Line("20240215", "0002", 2, "1002-2", -1, 1.0, "存款");
    }
    static std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
    static std::string Four(int n)
    {
        return std::string(4 - std::to_string(n).size(), '0') + std::to_string(n);
    }
    void Line(const std::string& t, const std::string& cer, int rn, const std::string& code, int f, double my,
              const std::string& mry)
    {
        // Each voucher's head goes in with its first line.
        if (!cer.empty() && rn == 1)
            Db().Execute(
                "Insert Into CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Values(?,?,'101','101',0,'0','4',?,'0')",
                vo::db::kFailOnError, std::vector<vo::db::Value>{t, cer, t.substr(4, 2)});
        Db().Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                     "Values(?,?,?,?,?,?,?,0,'4',?,'101','0','0')",
                     vo::db::kFailOnError,
                     std::vector<vo::db::Value>{t, cer, static_cast<long long>(rn), mry, code,
                                                static_cast<long long>(f), my, t.substr(4, 2)});
    }
    void OpenFromTheBox(const QString& name)
    {
        list->clearSelection();
        list->SelectItem(EntryRow(name));
        list->RunCommand(vo::ui::ID_LIST_OPEN);
        Flush();
    }
    // The voucher directory's answer: the vouchers of the keys chosen in the month.
    static ModalScript::Step Vouchers(int month, const std::string& keys)
    {
        return [=](QDialog& d) {
            auto& directory = dynamic_cast<CVoucherDirDlg&>(d);
            QComboBox* months = directory.Combo(CVoucherDirDlg::kMonthCombo);
            months->setCurrentIndex(month);
            emit months->activated(month);
            directory.List().clearSelection();
            directory.List().SelectKeys(keys);
            directory.accept();
        };
    }
    // The query form's answer: the account and the months.
    static ModalScript::Step Query(const QString& account, const QString& first, const QString& last)
    {
        return [=](QDialog& d) {
            auto& dlg = dynamic_cast<CAccountBrowserDlg&>(d);
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("查询选取账户"));
            dlg.AccountEdit()->setText(account);
            dlg.FromMonthEdit()->setText(first);
            dlg.ToMonthEdit()->setText(last);
            dlg.accept();
        };
    }
    template <class Doc> std::vector<Doc*> Documents() const
    {
        std::vector<Doc*> docs;
        for (vo::fw::Document* d : fw->Templates().AllDocuments())
            if (auto* doc = dynamic_cast<Doc*>(d))
                docs.push_back(doc);
        return docs;
    }
    template <class View> static View* ViewOf(vo::fw::Document* doc)
    {
        return doc && !doc->Views().empty() ? dynamic_cast<View*>(doc->Views().front()) : nullptr;
    }
    // The book of 1001 opened from the box.
    CZwSanLView* OpenCashBook()
    {
        ModalScript script({Query(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("12"))});
        OpenFromTheBox(QStringLiteral("会计账簿"));
        EXPECT_TRUE(script.Done());
        const auto books = Documents<CZwSanLDoc>();
        return books.empty() ? nullptr : ViewOf<CZwSanLView>(books.back());
    }
    bool Enabled(int id)
    {
        vo::fw::CommandState state(id);
        fw->QueryCommand(state);
        return state.IsEnabled();
    }

};

} // namespace

TEST_F(BooksInTheProgram, TheBooksOpenFromTheTemplateBoxAndALineOpensItsVoucher)
{
    ASSERT_GE(EntryRow(QStringLiteral("会计账簿")), 0);
    ASSERT_GE(EntryRow(QStringLiteral("记账凭证汇总表")), 0);
    CZwSanLView* view = OpenCashBook();
    ASSERT_NE(view, nullptr);
    CZwSanLDoc* book = view->Book();
    EXPECT_EQ(book->m_sAccount, "1001");
    EXPECT_EQ(book->m_sAccountName, "库存现金");
    EXPECT_EQ(book->m_form.sFna, "总 分 类 账");
    // The opening, 60 January lines and their total, 3 February lines and two totals.
    EXPECT_EQ(book->GetRowCount(), 1 + 60 + 1 + 3 + 2);
    EXPECT_TRUE(messages.empty());

    // The opening line has no voucher; the first January line opens its own.
    view->MoveToCell(0, 0, 0, "TEXT", 0, 0, false);
    EXPECT_FALSE(Enabled(CZwSanLView::kCmdVoucher));
    view->MoveToCell(1, 0, 0, "TEXT", 0, 0, false);
    ASSERT_TRUE(Enabled(CZwSanLView::kCmdVoucher));
    const std::string voucher = book->RowVoucher(1);
    ModalScript none({});
    ASSERT_TRUE(fw->ExecuteCommand(CZwSanLView::kCmdVoucher));
    Flush();
    EXPECT_EQ(none.Unexpected(), 0);
    const auto vouchers = Documents<CVozwpzDoc>();
    ASSERT_EQ(vouchers.size(), 1u);
    EXPECT_EQ(vouchers.front()->m_head.TT, "01");
    EXPECT_EQ(vouchers.front()->m_head.CER, voucher);
    EXPECT_FALSE(frame->IsBarVisible(CForthView::kInfoBox));
}

TEST_F(BooksInTheProgram, ADetailBookOfSeveralPagesPrintsWithItsCarriedForwardLines)
{
    CZwSanLView* view = OpenCashBook();
    ASSERT_NE(view, nullptr);
    CZwSanLDoc* book = view->Book();
    const std::vector<CStrArray> rows = book->m_rows;
    const QString pdf = QString::fromStdString(dir.file("book.pdf"));
    fw->Printer().SetOutputFile(pdf);

    // The print loop's steps one by one, to see the rows between them.
    vo::fw::PrintInfo info;
    info.direct = true;
    ASSERT_TRUE(view->OnPreparePrinting(info));
    const int perPage = view->GetRowsPerPage(fw->Printer().PrintMetrics());
    ASSERT_GT(perPage, 10);
    ASSERT_LT(perPage, 60);
    ASSERT_FALSE(view->InsertedRows().empty());
    EXPECT_EQ(view->InsertedRows()[0], perPage - 1);
    const int summary = book->FindDataColumn(CZwSanLDoc::ColSummary);
    const int debit = book->FindDataColumn(CZwSanLDoc::ColDebit);
    const auto cell = [&](int row, int col) {
        return book->m_rows[static_cast<std::size_t>(row)].GetAt(col);
    };
    EXPECT_EQ(cell(perPage - 1, summary), "  过  次  页");
    EXPECT_EQ(cell(perPage, summary), "  承  前  页");
    // The sums of the page's movement lines (the opening line is none).
    long long sum = 0;
    for (int r = 1; r < perPage - 1; ++r)
        sum += ToFen(StrToDouble(cell(r, debit)));
    EXPECT_EQ(cell(perPage - 1, debit), PlainNumber(FenToYuan(sum), 0, 2));
    EXPECT_EQ(cell(perPage, debit), cell(perPage - 1, debit));
    const int pages = info.maxPage;
    EXPECT_GE(pages, 2);
    ASSERT_EQ(vo::fw::RunPrintLoop(*view, *fw->Printer().Printer(), info), pages);
    EXPECT_EQ(vo::test::PdfPageCount(pdf), pages);
    vo::test::KeepPdfForALook(pdf);
    // The carried lines lived for the print only.
    EXPECT_TRUE(view->InsertedRows().empty());
    EXPECT_EQ(book->m_rows, rows);

    // The print command and the preview give the rows back as well.
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    EXPECT_EQ(book->m_rows, rows);
    bool previewed = false;
    ModalScript script({[&](QDialog& d) {
        previewed = qobject_cast<QPrintPreviewDialog*>(&d) != nullptr;
        // While the preview is open the book holds the carried lines.
        EXPECT_GT(book->GetRowCount(), static_cast<int>(rows.size()));
        d.reject();
    }});
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintPreview));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(previewed);
    EXPECT_EQ(book->m_rows, rows);
    EXPECT_TRUE(messages.empty());
}

TEST_F(BooksInTheProgram, TheBookCommandsRequeryAndPrintTheBooksOfSeveralAccounts)
{
    CZwSanLView* view = OpenCashBook();
    ASSERT_NE(view, nullptr);
    CZwSanLDoc* book = view->Book();
    const int lines = book->GetRowCount();
    // Month totals, then lines again.
    ASSERT_TRUE(fw->ExecuteCommand(CZwSanLView::kCmdMonthOutput));
    EXPECT_EQ(book->m_bDetail, 0);
    EXPECT_EQ(book->GetRowCount(), 1 + 2 + 1);
    EXPECT_FALSE(Enabled(CZwSanLView::kCmdMonthOutput));
    ASSERT_TRUE(fw->ExecuteCommand(CZwSanLView::kCmdAutoOutput));
    EXPECT_EQ(book->GetRowCount(), lines);

    // The books of 1002 and the accounts below it with lines, then 1001 again.
    fw->Printer().SetOutputFile(QString::fromStdString(dir.file("accounts.pdf")));
    ModalScript script({[](QDialog& d) {
        auto& dlg = dynamic_cast<CAccountBrowserDlg&>(d);
        dlg.List().clearSelection();
        EXPECT_EQ(dlg.List().SelectTexts({QStringLiteral("1002")}), 1);
        dlg.accept();
    }});
    ASSERT_TRUE(fw->ExecuteCommand(CZwSanLView::kCmdPrintAccounts));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(book->m_sAccount, "1001");
    EXPECT_EQ(book->GetRowCount(), lines);
    // The last book printed was 1002-2's: its opening and one line.
    EXPECT_EQ(vo::test::PdfPageCount(QString::fromStdString(dir.file("accounts.pdf"))), 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(BooksInTheProgram, TheSummaryOpensFromTheBoxStepsIntoSubAccountsAndOpensTheirBooks)
{
    // The first two January vouchers chosen in the voucher directory.
    ModalScript script({Vouchers(1, "01_000101_0002")});
    OpenFromTheBox(QStringLiteral("记账凭证汇总表"));
    EXPECT_TRUE(script.Done());
    const auto summaries = Documents<CVozwpzAllDoc>();
    ASSERT_EQ(summaries.size(), 1u);
    CVozwpzAllDoc* summary = summaries.front();
    auto* view = ViewOf<CVozwpzAllView>(summary);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(summary->GetRowCount(), 2);
    // The keys read as the directory shows them, their "_" above the table's
    // thick frame (three pixels from two above its top line).
    std::string first;
    std::string last;
    summary->GetSummaryFieldText("起始凭证号", first);
    summary->GetSummaryFieldText("终止凭证号", last);
    EXPECT_EQ(first + " 至 " + last, "01_0001 至 01_0002");
    {
        const auto dc = view->WindowMetrics();
        const int bottom = view->GetFieldTextY(view->m_nHeadRows - 1, *dc, "HEAD") +
                           dc->TextHeight(view->GetAreaLogFont("HEAD", *dc));
        EXPECT_LE(bottom, view->GetAreaLineY(0, *dc, "FORMHEAD") - 2);
    }
    EXPECT_EQ(summary->RowCode(0), "1001");
    EXPECT_EQ(summary->RowCode(1), "1002");
    EXPECT_TRUE(frame->IsBarVisible(CForthView::kInfoBox));

    // The account under the caret in the information box.
    view->MoveToCell(1, 0, 0, "TEXT", 0, 0, false);
    auto* info = frame->Bar(CForthView::kInfoBox)->findChild<QListWidget*>();
    ASSERT_NE(info, nullptr);
    ASSERT_GT(info->count(), 0);
    EXPECT_EQ(info->item(0)->text(), QStringLiteral("科目：1002 非最低级！"));

    ASSERT_TRUE(Enabled(CVozwpzAllView::kCmdDrill));
    EXPECT_FALSE(Enabled(CVozwpzAllView::kCmdBack));
    ASSERT_TRUE(fw->ExecuteCommand(CVozwpzAllView::kCmdDrill));
    EXPECT_EQ(summary->m_sDrillCode, "1002");
    EXPECT_EQ(summary->RowCode(0), "1002-1");
    ASSERT_TRUE(fw->ExecuteCommand(CVozwpzAllView::kCmdBack));
    EXPECT_EQ(summary->m_sDrillCode, "");
    EXPECT_EQ(view->m_nRow, 1);

    // The book of the account, months 01 to 12, without the query form.
    ModalScript none({});
    ASSERT_TRUE(fw->ExecuteCommand(CVozwpzAllView::kCmdLedger));
    Flush();
    EXPECT_EQ(none.Unexpected(), 0);
    const auto books = Documents<CZwSanLDoc>();
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books.front()->m_sAccount, "1002");
    EXPECT_EQ(books.front()->m_sPeriod, "2024 年 01 月至 12 月");
    EXPECT_TRUE(messages.empty());

    // A row without an account (the blank row an empty summary shows) opens no book.
    summary->AppendEmptyRow();
    view->m_nBodyRows = summary->GetRowCount();
    view->MoveToCell(summary->GetRowCount() - 1, 0, 0, "TEXT", 0, 0, false);
    EXPECT_FALSE(view->IsCommandEnabled(CVozwpzAllView::kCmdLedger));
}

TEST_F(BooksInTheProgram, TheSummaryShowsTheSentenceForSumsPastTheBoundOnScreenAndOnPaper)
{
    // Five October vouchers each with a line at the bound on either side.
    for (int v = 1; v <= 5; ++v) {
        Line("20241015", Four(v), 1, "1001", 1, 9'999'999'999'999.99, "大额");
        Line("20241015", Four(v), 2, "1002-1", -1, 9'999'999'999'999.99, "大额");
    }
    ModalScript script({Vouchers(10, "10_000110_000210_000310_000410_0005")});
    OpenFromTheBox(QStringLiteral("记账凭证汇总表"));
    EXPECT_TRUE(script.Done());
    const auto summaries = Documents<CVozwpzAllDoc>();
    ASSERT_EQ(summaries.size(), 1u);
    CVozwpzAllDoc* summary = summaries.front();
    ASSERT_NE(ViewOf<CVozwpzAllView>(summary), nullptr);
    ASSERT_EQ(summary->GetRowCount(), 2);
    const int debit = summary->FindDataColumn(CVozwpzAllDoc::ColDebit);
    const int credit = summary->FindDataColumn(CVozwpzAllDoc::ColCredit);
    EXPECT_EQ(summary->m_rows[0].GetAt(debit), kSumOutOfBounds);
    EXPECT_EQ(summary->m_rows[1].GetAt(credit), kSumOutOfBounds);

    // On paper, as drawn on screen: the rows, the totals and their
    // difference say why there is no figure; no figure of a double is left.
    const QString pdf = QString::fromStdString(dir.file("summary.pdf"));
    fw->Printer().SetOutputFile(pdf);
    ASSERT_TRUE(fw->ExecuteCommand(cmd::FilePrintDirect));
    vo::test::KeepPdfForALook(pdf);
    const QStringList pages = vo::test::PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].count(QString::fromUtf8(kSumOutOfBounds)), 5) << pages[0].toStdString();
    for (const char* figure : {"49,999,999,999,999.95", "99,999,999,999,999.9", "4999999999999"})
        EXPECT_FALSE(pages[0].contains(QLatin1String(figure))) << figure;
    EXPECT_TRUE(messages.empty());
}
