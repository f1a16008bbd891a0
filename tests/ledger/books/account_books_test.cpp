// The account books document filled without a window on the book fixture:
// the book each account gets, its rows cell by cell against what the rows
// give when summed in the test, the quantity, foreign-currency and
// multi-column books, the year-end line, the parameters other documents
// hand over, and what a print adds to the rows and rules under them.

#include "admin/calendar.h"
#include "foundation/fenbounds.h"
#include "ledger/books/zwsanldoc.h"
#include "tests/ledger/book_expect.h"
#include "tests/ledger/book_fixture.h"
#include "tests/sheet/layoutfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using booktest::BookCase;
using booktest::BookLine;
using booktest::BookRow;
using booktest::Fen;
using booktest::IsOpening;
using namespace booktest::expect;

namespace {

// The book fixture with the layout tables, a long account for paging and a
// November voucher.
struct Books : booktest::BookFile {
    Books()
    {
        vo::test::CreateLayoutTables(*db);
        EXPECT_TRUE(AddAccount("2241", "其他应付款"));
        EXPECT_TRUE(AddAccount("1012", "其他货币资金"));
        EXPECT_TRUE(AddAccount("5001", "生产成本"));
        EXPECT_TRUE(AddAccount("5001-1", "直接材料"));
        std::vector<BookRow> more = {
            {"20240101", "01", "    ", 0, "2241", -1, 100.00, 0, "4", "期 初 余 额"}};
        for (int i = 1; i <= 12; ++i)
            more.push_back({"202401" + TwoDigits(i + 1), "01", "1" + ThreeDigits(i), 1, "2241",
                            i % 3 ? 1 : -1, i * 1.11, 0, "4", "一月第" + std::to_string(i) + "笔"});
        for (int i = 1; i <= 5; ++i)
            more.push_back({"202402" + TwoDigits(i + 1), "02", "2" + ThreeDigits(i), 1, "2241", 1, i * 10.01,
                            0, "4", "二月第" + std::to_string(i) + "笔"});
        more.push_back({"20241105", "11", "0005", 1, "1012", 1, 66.00, 0, "4", "十一月"});
        Insert("P0", more);
        ledger.insert(ledger.end(), more.begin(), more.end());
        messages.clear();
    }
    static std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
    static std::string ThreeDigits(int n) { return (n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n); }

    // The book of the account as another document opens it; options set before the rows are read.
    std::unique_ptr<CZwSanLDoc> Open(const std::string& account, const std::string& first = "01",
                                     const std::string& last = "12",
                                     const std::function<void(CZwSanLDoc&)>& options = {})
    {
        auto doc = std::make_unique<CZwSanLDoc>();
        doc->m_pDatabase = db.get();
        doc->m_nModule = 1;
        doc->m_nTemplate = CZwSanLDoc::kTemplate;
        doc->m_entry = CDocEntry(0, "会计账簿", "", 1, "0101", 633);
        doc->m_nOpen = 1;
        doc->SetStateItems(&params);
        doc->InitFromModule();
        EXPECT_EQ(doc->TakeParams(CStrArray{first, last, account}), 1);
        if (options)
            options(*doc);
        doc->BuildStructure();
        doc->FillRows();
        return doc;
    }

    CStrArray params;
};

std::string Cell(const CZwSanLDoc& doc, int row, int identity)
{
    const int c = doc.FindDataColumn(identity);
    return c < 0 ? "(hidden)" : doc.m_rows[static_cast<std::size_t>(row)].GetAt(c);
}

// A row as the book shows it: date, voucher, summary, debit, credit, direction, balance.
std::string Shown(const CZwSanLDoc& doc, int row)
{
    using D = CZwSanLDoc;
    return doc.RowDate(row) + "|" + doc.RowVoucher(row) + "|" + Cell(doc, row, D::ColSummary) + "|" +
           Cell(doc, row, D::ColDebit) + "|" + Cell(doc, row, D::ColCredit) + "|" +
           Cell(doc, row, D::ColDirection) + "|" + Cell(doc, row, D::ColBalance);
}

std::vector<std::string> ShownRows(const CZwSanLDoc& doc)
{
    std::vector<std::string> rows;
    for (int i = 0; i < doc.GetRowCount(); ++i)
        rows.push_back(Shown(doc, i));
    return rows;
}

std::string Money(long long fen)
{
    return PlainNumber(FenToYuan(fen), 0, 2);
}

// The expected line as the book shows it: no balance on a year total.
std::string Shown(const BookLine& l)
{
    const bool closing = l.cer.empty() && IsYearClosingCaption(l.summary);
    const std::string direction = l.balance > 0 ? "借" : l.balance < 0 ? "贷" : "平";
    return l.date + "|" + l.cer + "|" + l.summary + "|" + Money(l.debit) + "|" + Money(l.credit) + "|" +
           (closing ? "" : direction) + "|" + (closing ? "" : Money(std::llabs(l.balance)));
}

std::vector<std::string> ShownLines(const std::vector<BookLine>& lines)
{
    std::vector<std::string> rows;
    for (const BookLine& l : lines)
        rows.push_back(Shown(l));
    return rows;
}

} // namespace

TEST(AccountBooks, TheAccountChoosesTheBookItsTitleAndWhetherLinesOrMonthsAreShown)
{
    Books f;
    const struct Case {
        const char* account;
        bool multiColumn;
        int kind;
        const char* title;
        int detail;
        const char* name;
        const char* aux;
    } cases[] = {
        {"1001", false, 0, "总 分 类 账", 1, "库存现金", ""},
        {"1002", false, 0, "总 分 类 账", 0, "银行存款", ""},
        {"1002-1-1", false, 0, "三 级 分 类 账", 1, "人民币户", ""},
        {"1002-1", true, 9, "二 级 分 类 账", 1, "工商银行", ""},
        {"1405-1", false, 1, "会 计 账 页", 1, "甲材料", "公斤"},
        {"1405-1", true, 1, "会 计 账 页", 1, "甲材料", "公斤"}, // no columns below a lowest account
        {"1122-1", false, 2, "会 计 账 页", 1, "香港客户", "港币"},
        {"1001;1002-1", false, 0, "二 级 分 类 账", 0, "", ""},
        {"9999", false, 0, "总 分 类 账", 1, "", ""}, // not in the chart
    };
    for (const Case& c : cases) {
        auto doc = f.Open(c.account, "01", "12", [&](CZwSanLDoc& d) { d.m_bMultiColumn = c.multiColumn; });
        EXPECT_EQ(doc->BookKind(), c.kind) << c.account;
        EXPECT_EQ(doc->m_form.sFna, c.title) << c.account;
        EXPECT_EQ(doc->m_bDetail, c.detail) << c.account;
        EXPECT_EQ(doc->m_sAccountName, c.name) << c.account;
        EXPECT_EQ(doc->m_sAuxName, c.aux) << c.account;
    }
    EXPECT_TRUE(f.messages.empty());
    // A pattern is a parent too; its multi-column book has no columns to read.
    auto pattern = f.Open("14*", "01", "12", [](CZwSanLDoc& d) { d.m_bMultiColumn = 1; });
    EXPECT_EQ(pattern->BookKind(), CZwSanLDoc::ColumnBook);
    EXPECT_EQ(f.messages, std::vector<std::string>{"科目“14*”出错！"});
    EXPECT_EQ(pattern->GetRowCount(), 1);

    // Deep codes read 明细账; one month reads without 至.
    std::string deep = "1";
    for (int i = 0; i < 13; ++i)
        deep += "-1";
    EXPECT_EQ(f.Open(deep)->m_form.sFna, "明 细 账");
    auto march = f.Open("1001", "03", "03");
    EXPECT_EQ(march->m_sPeriod, "2024 年 03 月");
    EXPECT_EQ(f.Open("1001", "02", "04")->m_sPeriod, "2024 年 02 月至 04 月");
    std::string text;
    ASSERT_TRUE(march->GetBookFieldText("账户名称", text));
    EXPECT_EQ(text, "库存现金");
    EXPECT_FALSE(march->GetBookFieldText("页码", text));
}

TEST(AccountBooks, DetailAndMonthBooksShowTheLinesTheRowsGive)
{
    Books f;
    const struct Case {
        BookCase book;
        int output;
    } cases[] = {
        {{"P0", "1001", "01", "12", false, false}, CZwSanLDoc::AutoOutput},
        {{"P0", "1001", "02", "04", true, false}, CZwSanLDoc::AutoOutput},
        {{"P0", "1002-1-1", "01", "12", false, false}, CZwSanLDoc::AutoOutput},
        {{"P0", "1002", "01", "12", false, false}, CZwSanLDoc::AutoOutput},
        {{"P0", "1002", "02", "04", false, false}, CZwSanLDoc::DetailOutput},
        {{"P0", "1001", "01", "12", false, false}, CZwSanLDoc::MonthOutput},
        {{"P0", "2241", "01", "12", false, false}, CZwSanLDoc::AutoOutput},
        {{"P0", "14?5;66*", "01", "12", false, false}, CZwSanLDoc::AutoOutput},
    };
    for (const Case& c : cases) {
        auto doc = f.Open(c.book.codes, c.book.first, c.book.last, [&](CZwSanLDoc& d) {
            d.m_bStatusA = c.book.optA;
            d.m_nOutputMode = c.output;
        });
        const std::vector<BookLine> lines =
            doc->m_bDetail ? ExpectedDetailLines(f.ledger, c.book) : ExpectedSummaryLines(f.ledger, c.book);
        ASSERT_FALSE(lines.empty()) << c.book.codes;
        EXPECT_EQ(ShownRows(*doc), ShownLines(lines)) << c.book.codes << " " << c.book.first;
    }
    EXPECT_TRUE(f.messages.empty());
}

TEST(AccountBooks, QuantityAndCurrencyBooksShowQuantitiesAndPricesBesideTheAmounts)
{
    Books f;
    for (const char* account : {"1405-1", "1405-2", "1122-1", "1002-1-2"}) {
        auto doc = f.Open(account);
        ASSERT_NE(doc->BookKind(), CZwSanLDoc::AmountBook);
        // The rows of the account worked out here: the opening, then one line per movement.
        long long balance = 0, balanceQty = 0;
        for (const BookRow& r : f.ledger)
            if (r.kno == account && r.mk == "4" && IsOpening(r)) {
                balance += r.f * Fen(r.my);
                balanceQty += r.f * std::llround(r.nu * 10000);
            }
        int row = 0;
        EXPECT_EQ(Cell(*doc, row, CZwSanLDoc::ColBalance), Money(std::llabs(balance))) << account;
        for (const BookRow& r : f.ledger) {
            if (r.kno != account || r.mk != "4" || IsOpening(r))
                continue;
            ++row;
            ASSERT_LT(row, doc->GetRowCount()) << account;
            const long long amount = Fen(r.my), qty = std::llround(r.nu * 10000);
            balance += r.f * amount;
            balanceQty += r.f * qty;
            const int side = r.f > 0 ? CZwSanLDoc::ColDebit : CZwSanLDoc::ColCredit;
            const int sideQty = r.f > 0 ? CZwSanLDoc::ColDebitQty : CZwSanLDoc::ColCreditQty;
            const int sidePrice = r.f > 0 ? CZwSanLDoc::ColDebitPrice : CZwSanLDoc::ColCreditPrice;
            EXPECT_EQ(doc->RowVoucher(row), r.cer);
            EXPECT_EQ(Cell(*doc, row, side), Money(amount)) << account;
            EXPECT_EQ(Cell(*doc, row, sideQty), PlainNumber(qty / 10000.0, 0, 4)) << account;
            EXPECT_EQ(Cell(*doc, row, sidePrice), PlainNumber(FenToYuan(amount) / (qty / 10000.0), 0, 4));
            EXPECT_EQ(Cell(*doc, row, CZwSanLDoc::ColDirection), balance > 0   ? "借"
                                                                 : balance < 0 ? "贷"
                                                                               : "平");
            EXPECT_EQ(Cell(*doc, row, CZwSanLDoc::ColBalance), Money(std::llabs(balance))) << account;
            EXPECT_EQ(Cell(*doc, row, CZwSanLDoc::ColBalanceQty),
                      PlainNumber(std::llabs(balanceQty) / 10000.0, 0, 4));
            const double price = balanceQty != 0 && balance * balanceQty > 0
                                     ? FenToYuan(balance) / (balanceQty / 10000.0)
                                     : 0.0;
            EXPECT_EQ(Cell(*doc, row, CZwSanLDoc::ColBalancePrice), PlainNumber(price, 0, 4)) << account;
        }
        EXPECT_EQ(doc->GetRowCount(), row + 1) << account;
    }

    // The captions and the head field of each kind.
    auto currency = f.Open("1122-1");
    EXPECT_EQ(CFormStruct::CaptionOf(currency->m_form.m_formulas[static_cast<std::size_t>(
                  currency->FindColumn(CZwSanLDoc::ColDebitQty))]),
              "外币数");
    const auto field = std::find_if(currency->m_form.m_headNotes.begin(), currency->m_form.m_headNotes.end(),
                                    [](const CHeadNoteItem& h) { return h.sNote == "辅助核算类型名"; });
    ASSERT_NE(field, currency->m_form.m_headNotes.end());
    EXPECT_EQ(field->sWords, "币    种：");
    std::vector<std::string> over;
    const auto quantity = f.Open("1405-1");
    for (const CTopWordItem& b : quantity->m_form.m_topWords)
        over.push_back(b.sWords);
    for (const char* words :
         {"2024年", "月", "日", "借        方", "数  量", "单  价", "金  额", "余      额", "方\\向"})
        EXPECT_NE(std::find(over.begin(), over.end(), words), over.end()) << words;
    EXPECT_TRUE(f.messages.empty());
}

TEST(AccountBooks, PricesStayEmptyWithoutAQuantityAndShowTheirDecimals)
{
    Books f;
    auto doc = f.Open("1405-1");
    CQuantityLedgerRow line;
    line.SetDate("20240105");
    line.sCer = "0009";
    line.dDebit = 100;
    CQuantityLedgerRow priced = line;
    priced.dDebit = 3;
    priced.dDebitQty = 2;
    priced.dCredit = 3;
    priced.dCreditQty = 2;
    ASSERT_EQ(doc->PutQuantityRows({line, priced}), 2);
    EXPECT_EQ(Cell(*doc, 0, CZwSanLDoc::ColDebitPrice), "");
    EXPECT_EQ(Cell(*doc, 1, CZwSanLDoc::ColDebitPrice), "1.50");
    EXPECT_EQ(Cell(*doc, 1, CZwSanLDoc::ColCreditPrice), "1.5");
    // A balance of 1234.5, 0.004 and -12.
    CLedgerTextRow a, b, c;
    a.sCer = b.sCer = c.sCer = "0001";
    a.dBalance = 1234.5;
    b.dDebit = 0.004;
    c.dBalance = -12;
    auto amounts = f.Open("1001");
    amounts->PutLedgerRows({a, b, c});
    EXPECT_EQ(Cell(*amounts, 0, CZwSanLDoc::ColBalance), "1234.5");
    EXPECT_EQ(Cell(*amounts, 1, CZwSanLDoc::ColDebit), "");
    EXPECT_EQ(Cell(*amounts, 2, CZwSanLDoc::ColDirection), "贷");
    EXPECT_EQ(Cell(*amounts, 2, CZwSanLDoc::ColBalance), "12");
}

TEST(AccountBooks, TheMultiColumnBookHasAColumnPerSubAccountUnderItsSide)
{
    Books f;
    auto multi = [](CZwSanLDoc& d) { d.m_bMultiColumn = 1; };
    auto doc = f.Open("6601", "01", "12", multi);
    ASSERT_EQ(doc->BookKind(), CZwSanLDoc::ColumnBook);
    EXPECT_EQ(doc->m_saColumnCodes, (CStrArray{"6601-1", "6601-2", "6601-3"}));
    EXPECT_EQ(doc->m_nDebitColumns, 2);
    EXPECT_EQ(doc->m_form.sFna, "总 分 类 账");
    // The amount columns follow the summary; no debit and credit columns.
    const int summary = doc->FindDataColumn(CZwSanLDoc::ColSummary);
    EXPECT_EQ(doc->m_nFirstAmountCell, summary + 1);
    EXPECT_EQ(doc->FindDataColumn(CZwSanLDoc::ColDebit), -1);
    EXPECT_EQ(doc->m_displayWidths[static_cast<std::size_t>(summary + 1)], 16);

    // Every voucher's amounts per column, worked out from the rows.
    const CStrArray& codes = doc->m_saColumnCodes;
    int vouchers = 0;
    for (int row = 0; row < doc->GetRowCount(); ++row) {
        const std::string cer = doc->RowVoucher(row);
        if (cer.empty())
            continue;
        ++vouchers;
        for (int i = 0; i < 3; ++i) {
            long long sum = 0;
            for (const BookRow& r : f.ledger)
                if (r.mk == "4" && r.cer == cer && r.t == doc->RowDate(row) &&
                    (r.kno == codes.GetAt(i) || r.kno.rfind(codes.GetAt(i) + "-", 0) == 0))
                    sum += r.f * Fen(r.my);
            EXPECT_EQ(doc->m_rows[static_cast<std::size_t>(row)].GetAt(summary + 1 + i),
                      Money(i < 2 ? sum : -sum))
                << cer << " " << codes.GetAt(i);
        }
    }
    EXPECT_EQ(vouchers, 4);

    // The column head: the year over the date, the sides over their columns.
    const auto has = [&](const CZwSanLDoc& d, const CTopWordItem& b) {
        return std::find(d.m_form.m_topWords.begin(), d.m_form.m_topWords.end(), b) !=
               d.m_form.m_topWords.end();
    };
    const int e = summary + 1; // columns count from 1
    EXPECT_TRUE(has(*doc, {e + 1, 1, e + 2, 1, "借     方"}));
    EXPECT_TRUE(has(*doc, {e + 1, 2, e + 1, 3, "广告费"}));
    EXPECT_TRUE(has(*doc, {e + 3, 1, e + 3, 1, "贷     方"}));
    EXPECT_TRUE(has(*doc, {1, 1, 2, 1, "2024年"}));

    // Months without a credit movement hide its column; a month without lines hides them all.
    auto january = f.Open("6601", "01", "01", multi);
    EXPECT_EQ(january->m_saColumnCodes, (CStrArray{"6601-1", "6601-2"}));
    EXPECT_EQ(january->m_nDebitColumns, 2);
    EXPECT_FALSE(has(*january, {e + 3, 1, e + 3, 1, "贷     方"}));
    auto unused = f.Open("5001", "01", "12", multi);
    EXPECT_EQ(unused->m_nColumnCount, 0);
    EXPECT_EQ(unused->m_nFirstAmountCell, -1);
    EXPECT_EQ(unused->GetRowCount(), 1);
    // Shown anyway when the option is off; by month in output mode 2.
    auto all = f.Open("5001", "01", "12", [](CZwSanLDoc& d) {
        d.m_bMultiColumn = 1;
        d.m_bHideEmptyColumns = 0;
        d.m_nOutputMode = CZwSanLDoc::MonthOutput;
    });
    EXPECT_EQ(all->m_nColumnCount, 1);
    EXPECT_EQ(all->m_bDetail, 0);
    EXPECT_TRUE(f.messages.empty());
}

TEST(AccountBooks, ACaptionOfSixCharactersBreaksInTheMiddleUnderThreeHeadRows)
{
    EXPECT_EQ(BreakColumnCaption("广告宣传费用"), "广告宣\\传费用");
    EXPECT_EQ(BreakColumnCaption("广告宣传费"), "广告宣传费");
    // Mixed texts break on a character boundary.
    EXPECT_EQ(BreakColumnCaption("AB广告宣传费"), "AB广\\告宣传费");
}

TEST(AccountBooks, TheYearEndLineFollowsABalanceOnceTheYearIsCarriedOrClosed)
{
    Books f;
    const auto last = [](const CZwSanLDoc& d) { return Shown(d, d.GetRowCount() - 1); };
    // Neither a next year's file nor twelve closed months.
    f.Run("Update SYSTAB Set MM=11");
    auto open = f.Open("1001");
    EXPECT_EQ(last(*open).find("结 转 下 年"), std::string::npos);
    f.Run("Update SYSTAB Set MM=12");
    auto closed = f.Open("1001");
    ASSERT_EQ(closed->GetRowCount(), open->GetRowCount() + 1);
    EXPECT_EQ(last(*closed), "20241231||  结 转 下 年||||");
    f.Run("Update SYSTAB Set MM=0");
    std::ofstream(std::filesystem::path(f.path).parent_path() / "2025.ykd") << "";
    EXPECT_EQ(Cell(*f.Open("1405-1"), 2, CZwSanLDoc::ColSummary), "  结 转 下 年");
    // A book without lines gets none.
    auto empty = f.Open("1002-2");
    EXPECT_EQ(empty->GetRowCount(), 1);
    EXPECT_EQ(Shown(*empty, 0), "||||||");
    auto columns = f.Open("6601", "01", "12", [](CZwSanLDoc& d) { d.m_bMultiColumn = 1; });
    EXPECT_EQ(Cell(*columns, columns->GetRowCount() - 1, CZwSanLDoc::ColSummary), "  结 转 下 年");
}

TEST(AccountBooks, OtherDocumentsHandOverMonthsAndAnAccountThatHold)
{
    Books f;
    CZwSanLDoc doc;
    doc.m_pDatabase = f.db.get();
    doc.m_nModule = 1;
    doc.SetStateItems(&f.params);
    doc.InitFromModule();
    EXPECT_EQ(f.params, (CStrArray{"01", "12", "", "0", "1", "0", "1", "0", "1"}));
    const std::vector<CStrArray> refused = {
        {"04", "03", "1001"}, {"00", "12", "1001"}, {"01", "13", "1001"}, {"01", "12", ""}, {"01", "12"}};
    for (const CStrArray& p : refused) {
        EXPECT_EQ(doc.TakeParams(p), 0) << p.GetAt(0) << p.GetAt(1);
        EXPECT_EQ(doc.m_sAccount, "");
    }
    EXPECT_EQ(doc.TakeParams(CStrArray{"03", "05", "1001"}), 1);
    EXPECT_EQ(doc.m_sFromMonth, "03");
    EXPECT_EQ(doc.m_sAccount, "1001");
    EXPECT_EQ(f.params.GetAt(CZwSanLDoc::AccountParam), "");
    // The query form's answer is remembered for the next book of the run.
    CZwSanLDoc::Query asked;
    const auto previous = CZwSanLDoc::SetQueryDialog([&](vo::db::Database&, CZwSanLDoc::Query& q) {
        asked = q;
        q.fromMonth = "02";
        q.toMonth = "06";
        q.account = "1002";
        q.multiColumn = 1;
        return true;
    });
    EXPECT_EQ(doc.AskParams(1), 1);
    EXPECT_EQ(asked.yearAndMonths, "20240305");
    EXPECT_EQ(f.params, (CStrArray{"02", "06", "1002", "0", "1", "0", "1", "1", "1"}));
    CZwSanLDoc::SetQueryDialog([](vo::db::Database&, CZwSanLDoc::Query&) { return false; });
    EXPECT_EQ(doc.AskParams(1), 0);
    CZwSanLDoc::SetQueryDialog(previous);
}

TEST(AccountBooks, OutputModesChooseLinesOrMonthsAndTheTemplateKeepsThem)
{
    Books f;
    auto doc = f.Open("1002");
    EXPECT_EQ(doc->m_bDetail, 0);
    EXPECT_TRUE(doc->SetOutputMode(CZwSanLDoc::DetailOutput));
    EXPECT_FALSE(doc->SetOutputMode(CZwSanLDoc::DetailOutput));
    EXPECT_EQ(f.params.GetAt(CZwSanLDoc::OutputModeParam), "1");
    EXPECT_EQ(f.params.GetAt(CZwSanLDoc::DetailParam), "1");
    doc->Requery();
    EXPECT_EQ(Shown(*doc, 1).substr(0, 14), "20240105|0001|");
    // Mode 0 on a multi-column book gives lines per voucher, also after mode 2.
    doc->m_bMultiColumn = 1;
    doc->SetOutputMode(CZwSanLDoc::MonthOutput);
    doc->Requery();
    EXPECT_EQ(doc->m_bDetail, 0);
    doc->SetOutputMode(CZwSanLDoc::AutoOutput);
    doc->Requery();
    EXPECT_EQ(doc->BookKind(), CZwSanLDoc::ColumnBook);
    EXPECT_EQ(doc->m_bDetail, 1);
}

TEST(AccountBooks, ARequeryThatChangesTheBookKeepsTheYearInTheColumnHead)
{
    // Mended: the rebuilt layout's placeholder is replaced after every
    // query, not only when the book is first opened.
    Books f;
    auto doc = f.Open("1001");
    doc->m_sAccount = "1405-1";
    doc->Requery();
    ASSERT_EQ(doc->BookKind(), CZwSanLDoc::QuantityBook);
    doc->m_sAccount = "6601";
    doc->m_bMultiColumn = 1;
    doc->Requery();
    ASSERT_EQ(doc->BookKind(), CZwSanLDoc::ColumnBook);
    for (const CTopWordItem& b : doc->m_form.m_topWords)
        EXPECT_EQ(b.sWords.find("#fy"), std::string::npos) << b.sWords;
    // A refused code is shown and leaves one empty row.
    doc->m_sAccount = "1'1";
    doc->m_bMultiColumn = 0;
    doc->Requery();
    EXPECT_EQ(f.messages, std::vector<std::string>{"科目“1'1”出错！"});
    EXPECT_EQ(doc->GetRowCount(), 1);
}

TEST(AccountBooks, APrintedPageEndsWithTheCarriedSumsAndTheNextBeginsWithThem)
{
    Books f;
    auto doc = f.Open("2241");
    // 0 opening, 1-12 January, 13 its total, 14-18 February, 19 and 20 its totals.
    ASSERT_EQ(doc->GetRowCount(), 21);
    const std::vector<CStrArray> before = doc->m_rows;
    std::vector<int> inserted;
    doc->InsertCarriedRows(10, inserted);
    EXPECT_EQ(inserted, (std::vector<int>{9, 10, 19, 20}));
    ASSERT_EQ(doc->GetRowCount(), 25);
    // The sums of January's first eight lines, and of February's first three.
    long long debit = 0, credit = 0;
    for (int i = 1; i <= 8; ++i)
        (i % 3 ? debit : credit) += Fen(i * 1.11);
    // The carried lines keep the hidden cells of the line above them.
    EXPECT_EQ(Shown(*doc, 9), "20240109|1008|  过  次  页|" + Money(debit) + "|" + Money(credit) + "|" +
                                  Cell(*doc, 8, CZwSanLDoc::ColDirection) + "|" +
                                  Cell(*doc, 8, CZwSanLDoc::ColBalance));
    EXPECT_EQ(Cell(*doc, 9, CZwSanLDoc::ColVoucher), "");
    EXPECT_EQ(Cell(*doc, 10, CZwSanLDoc::ColSummary), "  承  前  页");
    EXPECT_EQ(Cell(*doc, 10, CZwSanLDoc::ColDebit), Money(debit));
    EXPECT_EQ(doc->RowVoucher(11), "1009");
    EXPECT_EQ(Cell(*doc, 19, CZwSanLDoc::ColDebit), Money(Fen(10.01) + Fen(20.02) + Fen(30.03)));
    EXPECT_EQ(Cell(*doc, 19, CZwSanLDoc::ColCredit), "");
    EXPECT_EQ(doc->RowVoucher(21), "2004");
    doc->RemoveInsertedRows(inserted);
    EXPECT_TRUE(inserted.empty());
    EXPECT_EQ(doc->m_rows, before);

    // A page that would end on the first line after a total ends blank; one
    // that ends on the total needs nothing.
    doc->InsertCarriedRows(15, inserted);
    EXPECT_EQ(inserted, std::vector<int>{14});
    EXPECT_EQ(Shown(*doc, 14), "||||||");
    doc->RemoveInsertedRows(inserted);
    doc->InsertCarriedRows(14, inserted);
    EXPECT_TRUE(inserted.empty());
    // Month totals are printed as they are.
    doc->SetOutputMode(CZwSanLDoc::MonthOutput);
    doc->Requery();
    doc->InsertCarriedRows(2, inserted);
    EXPECT_TRUE(inserted.empty());
    EXPECT_EQ(doc->RuleCount(1), 0);
}

TEST(AccountBooks, ACarriedSumThatIsNoAmountShowsTheSumSentence)
{
    Books f;
    auto doc = f.Open("2241");
    // Two of January's first lines carry the largest amount on the debit
    // side: each is an amount, their sum is not.
    for (int row : {1, 2})
        doc->m_rows[static_cast<std::size_t>(row)].SetAt(doc->FindDataColumn(CZwSanLDoc::ColDebit),
                                                         "9,999,999,999,999.99");
    std::vector<int> inserted;
    doc->InsertCarriedRows(10, inserted);
    ASSERT_EQ(inserted, (std::vector<int>{9, 10, 19, 20}));
    long long credit = 0;
    for (int i = 3; i <= 8; i += 3)
        credit += Fen(i * 1.11);
    for (int row : {9, 10}) {
        EXPECT_EQ(Cell(*doc, row, CZwSanLDoc::ColDebit), kSumOutOfBounds);
        EXPECT_EQ(Cell(*doc, row, CZwSanLDoc::ColCredit), Money(credit));
    }
    // February's sums start again and come out as before.
    EXPECT_EQ(Cell(*doc, 19, CZwSanLDoc::ColDebit), Money(Fen(10.01) + Fen(20.02) + Fen(30.03)));

    // A line that shows the sentence itself (a voucher's sum in a column of
    // the multi-column book) has no figure to carry either.
    doc->RemoveInsertedRows(inserted);
    const int debit = doc->FindDataColumn(CZwSanLDoc::ColDebit);
    doc->m_rows[1].SetAt(debit, kSumOutOfBounds);
    doc->m_rows[2].SetAt(debit, "1.00");
    doc->InsertCarriedRows(10, inserted);
    EXPECT_EQ(Cell(*doc, 9, CZwSanLDoc::ColDebit), kSumOutOfBounds);
    EXPECT_EQ(Cell(*doc, 10, CZwSanLDoc::ColDebit), kSumOutOfBounds);
}

TEST(AccountBooks, RedRulesGoUnderTotalsTheirLastLinesAndEachMonthsEnd)
{
    Books f;
    auto doc = f.Open("2241");
    std::vector<int> rules;
    for (int i = 0; i < doc->GetRowCount(); ++i)
        rules.push_back(doc->RuleCount(i));
    // Rows 12 and 13 end January, 18 and 19 February; the year total at the end is doubled.
    std::vector<int> expected(21, 0);
    expected[12] = expected[13] = expected[18] = expected[19] = 1;
    expected[20] = 2;
    EXPECT_EQ(rules, expected);
    // Months that meet without a total: the month's last line is ruled.
    auto bank = f.Open("1002-1-1");
    EXPECT_EQ(bank->RowVoucher(1), "0001");
    EXPECT_EQ(bank->RuleCount(1), 1);
    // The year-end line is doubled.
    f.Run("Update SYSTAB Set MM=12");
    auto closed = f.Open("1001");
    EXPECT_EQ(closed->RuleCount(closed->GetRowCount() - 1), 2);
}

TEST(AccountBooks, ALineOpensItsVoucherByTheBusinessMonthOfItsDate)
{
    Books f;
    auto doc = f.Open("1012");
    ASSERT_EQ(doc->GetRowCount(), 1);
    EXPECT_EQ(doc->VoucherKeyOfRow(0), "11_0005");
    auto cash = f.Open("1001");
    EXPECT_EQ(cash->VoucherKeyOfRow(0), ""); // the opening line
    EXPECT_EQ(cash->VoucherKeyOfRow(1), "01_0001");
    // A chart of several accounts lists each with everything below it.
    EXPECT_EQ(doc->AccountsToPrint({"1002-1", "1001"}),
              (std::vector<std::string>{"1002-1", "1002-1-1", "1002-1-2", "1001"}));
}
