// The book record search (dialog 871 and template 107, the cash journals'
// 127) on the fixture year file: each condition finds exactly the rows the
// test picks from the book rows itself, typed texts are bound, the total row
// adds whole fen, and the refusals name their field.

#include "admin/calendar.h"
#include "ledger/books/booksearch.h"
#include "ledger/books/fendodoc.h"
#include "tests/ledger/book_docs.h"
#include "tests/ledger/book_fixture.h"
#include "tests/sheet/layoutfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace booktest;

namespace {

// Wraps the search document for these tests. Module 1 opens with the ledger template and any other
// module with the cash template, while the catalogue entry passed along stays the same for both.
class TestSearchDoc : public OpenedDoc<CFendoDoc> {
public:
    TestSearchDoc(vo::db::Database* db, CStrArray& params, int module)
        : OpenedDoc(db, params, module, module == 1 ? kTemplate : kCashTemplate,
                    CDocEntry(0, "分类账记录搜索", "搜索分类账记录", 1, "0107", 634))
    {
    }
    // A row as "date|voucher|code|summary|side|amount".
    std::string RowText(int row) const
    {
        // The date comes from a hidden column because the visible cells don't carry it whole.
        // Field order and separators must match what Expected builds, or no row will ever compare
        // equal.
        return Hidden(row, HiddenDate) + "|" + Cell(row, ColVoucher) + "|" + Cell(row, ColCode) + "|" +
               Cell(row, ColSummary) + "|" + Cell(row, ColDirection) + "|" + Cell(row, ColAmount);
    }
};

// What the user types into dialog 871.
struct Typed {
    // An empty text leaves that condition out of the search. The tests use designated
    // initializers, which C++ requires in declaration order, so moving a field here can break the
    // cases below.
    const char* summary = "";
    const char* account = "";
    const char* from = "";
    const char* to = "";
    const char* monthFrom = "1";
    const char* monthTo = "12";
    int direction = 3; // 1 debit, 2 credit, 3 either
    // The order chosen after typing (typing an account orders by account).
    bool byDate = false;
    bool byAccount = false;
};

// Turns fen into the text a cell shows, without trailing zeros: 30010 becomes "300.10" and then
// "300.1", and 10000 becomes "100.00" and then "100".
std::string AmountText(long long fen)
{
    // A nil amount is an empty cell, not "0". Without this early return the stripping below would
    // leave "0".
    if (fen == 0)
        return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(fen) / 100.0);
    std::string s = text;
    // The format puts a point before the last two digits, so this loop stops there at the latest
    // and the zeros of 100 or 20000 survive. A point left bare is removed afterwards.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// Stands in for the user: a handler installed in place of the dialog fills each search from
// `typed` and records what came of it. The parameter arrays live as long as the fixture, so one
// search in a test starts from what the one before it left behind.
class BookSearchDoc : public ::testing::Test {
protected:
    BookSearchDoc()
    {
        vo::test::CreateLayoutTables(*file.db);
        // The handler is set on the class, not on one document, and captures this fixture. The
        // destructor must therefore put the previous one back before the fixture is gone.
        previous = CFendoDoc::SetSearchDialog([this](CBookSearch& search) { return Answer(search); });
    }
    ~BookSearchDoc() override { CFendoDoc::SetSearchDialog(std::move(previous)); }

    bool Answer(CBookSearch& search)
    {
        // Copied before anything is typed, so `started` holds what the dialog was opened with. The
        // tests of remembered parameters depend on this order.
        started.push_back(search);
        const Typed& t = typed;
        search.m_sSummary = t.summary;
        search.m_sAccount = t.account;
        // Called straight after the account is set, as typing does, and it picks the order itself.
        // An explicit order has to be applied later or it would be overwritten here.
        search.OnAccountTyped();
        search.m_sAmountFrom = t.from;
        search.m_sAmountTo = t.to;
        search.m_sMonthFrom = t.monthFrom;
        search.m_sMonthTo = t.monthTo;
        // Exactly one of the three flags is set for a direction of 1, 2 or 3.
        search.m_nDebit = t.direction == 1;
        search.m_nCredit = t.direction == 2;
        search.m_nEither = t.direction == 3;
        // With neither order asked for, the one chosen by OnAccountTyped stands.
        if (t.byAccount || t.byDate) {
            search.m_nByAccount = t.byAccount;
            search.m_nByDate = t.byDate;
        }
        // Cleared first so that a test can't read the refusal of an earlier search. Validate fills
        // it for a bad field and also when no row matches.
        refusal = {};
        return search.Validate(refusal);
    }

    std::unique_ptr<TestSearchDoc> Search(const Typed& t, int module = 1)
    {
        // Must be set before Open, which calls back into Answer and reads it there.
        typed = t;
        auto doc = std::make_unique<TestSearchDoc>(file.db.get(), module == 1 ? params : cashParams, module);
        // The document is returned even when the search was refused, so callers check `opened`
        // before they look at rows.
        opened = doc->Open();
        return doc;
    }

    // The rows a search must find, as the document shows them, sorted.
    std::vector<std::string> Expected(const std::vector<BookRow>& rows,
                                      const std::function<bool(const BookRow&)>& pick)
    {
        std::vector<std::string> out;
        for (const BookRow& r : rows) {
            // Mark "4" is a reviewed row. The filter sits here so that the picks of the cases need
            // only describe their own condition.
            if (r.mk != "4" || !pick(r))
                continue;
            // A voucher number of four blanks is shown as an empty cell, and the sign of `f` gives
            // the side.
            out.push_back(r.t + "|" + (r.cer == "    " ? "" : r.cer) + "|" + r.kno + "|" + r.mry + "|" +
                          (r.f > 0 ? "借" : "贷") + "|" + AmountText(Fen(r.my)));
        }
        // Both lists are sorted so that the comparison is about which rows are found, duplicates
        // included. Their order has a test of its own.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The document's rows before the total row, sorted.
    static std::vector<std::string> Found(const TestSearchDoc& doc)
    {
        std::vector<std::string> out;
        // A total row follows two or more rows, but a single row stands alone. Three rows in the
        // document are thus two found and a total, while one row is kept as found.
        const int n = doc.GetRowCount() > 1 ? doc.GetRowCount() - 1 : doc.GetRowCount();
        for (int row = 0; row < n; ++row)
            out.push_back(doc.RowText(row));
        std::sort(out.begin(), out.end());
        return out;
    }

    BookFile file;
    // The cash journals get their own remembered parameters, so the two kinds of search don't feed
    // each other.
    CStrArray params, cashParams;
    Typed typed;
    bool opened = false;
    CBookSearch::Refusal refusal;
    std::vector<CBookSearch> started;
    CFendoDoc::SearchDialog previous;
};

// True for the account itself and for codes that continue it with a hyphen: for "1002" that takes
// "1002-1" but not "10020". Searching backwards from position 0 makes rfind a plain prefix test.
bool Below(const std::string& code, const std::string& account)
{
    return code == account || code.rfind(account + "-", 0) == 0;
}

} // namespace

TEST_F(BookSearchDoc, EachConditionFindsTheReviewedRowsItDescribes)
{
    // This code begins with the digits of 1002 without lying below it, so a search by bare prefix
    // would find a row too many.
    file.AddAccount("10020", "其他银行");
    file.AddLine("10020", 77.0, "0009", "02");
    // The same row as the line just added to the database, entered in the list that Expected
    // reads. The two must agree, or the cases that match it would differ.
    file.ledger.push_back({"20240215", "02", "0009", 1, "10020", 1, 77.0, 0, "4", "摘要"});
    struct Case {
        const char* name;
        Typed typed;
        std::function<bool(const BookRow&)> pick;
    };
    // Each pick restates its condition over the raw book rows, with amounts in whole fen: a typed
    // 99.90 is 9990. A second amount given without a first means exactly that amount, and "03" and
    // "3" are the same month.
    const Case cases[] = {
        {"a text in the summary",
         {.summary = "材料"},
         [](const BookRow& r) { return r.mry.find("材料") != std::string::npos; }},
        {"an account and those below it, not 10020",
         {.account = "1002"},
         [](const BookRow& r) { return Below(r.kno, "1002"); }},
        {"a lowest-level account",
         {.account = "1002-1-2"},
         [](const BookRow& r) { return r.kno == "1002-1-2"; }},
        {"one amount, typed twice",
         {.from = "200", .to = "200"},
         [](const BookRow& r) { return Fen(r.my) == 20000; }},
        {"one amount, compared in fen", {.to = "1.01"}, [](const BookRow& r) { return Fen(r.my) == 101; }},
        {"an amount range from 0",
         {.from = "0", .to = "100"},
         [](const BookRow& r) { return Fen(r.my) >= 0 && Fen(r.my) <= 10000; }},
        {"an amount range",
         {.from = "99.90", .to = "400"},
         [](const BookRow& r) { return Fen(r.my) >= 9990 && Fen(r.my) <= 40000; }},
        {"the debit side of a month range",
         {.account = "1001", .monthFrom = "2", .monthTo = "4", .direction = 1},
         [](const BookRow& r) { return r.kno == "1001" && r.f > 0 && r.tt >= "02" && r.tt <= "04"; }},
        {"the credit side",
         {.account = "6601", .direction = 2},
         [](const BookRow& r) { return Below(r.kno, "6601") && r.f < 0; }},
        {"a single month",
         {.summary = "广告", .monthFrom = "03", .monthTo = "3"},
         [](const BookRow& r) { return r.mry == "广告费" && r.tt == "03"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = Search(c.typed);
        ASSERT_TRUE(opened) << refusal.text;
        const auto expected = Expected(file.ledger, c.pick);
        // A pick that matches no fixture row would prove nothing about its condition.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Found(*doc), expected);
        // One match gives one row, and two matches give three because of the total row.
        EXPECT_EQ(doc->GetRowCount(), static_cast<int>(expected.size()) + (expected.size() > 1 ? 1 : 0));
    }
    // Unreviewed rows are never found.
    auto doc = Search({.summary = "退折扣"});
    EXPECT_FALSE(opened);
    EXPECT_EQ(refusal.text, "没有满足条件的记录");
    // Finding nothing is blamed on the summary field, whatever the condition was.
    EXPECT_EQ(refusal.control, CBookSearch::kSummary);
}

TEST_F(BookSearchDoc, RowsComeInTheChosenOrderWithATotalRowInFen)
{
    auto byDate = Search({.account = "6601", .byDate = true});
    ASSERT_TRUE(opened);
    // The total row is last, so `n` is both its index and the number of found rows.
    const int n = byDate->GetRowCount() - 1;
    // Neighbouring keys may be equal. Dates are eight digits, so comparing the joined text orders
    // by date first and by voucher within a day.
    for (int row = 1; row < n; ++row)
        EXPECT_LE(byDate->Hidden(row - 1, CFendoDoc::HiddenDate) +
                      byDate->Cell(row - 1, CFendoDoc::ColVoucher),
                  byDate->Hidden(row, CFendoDoc::HiddenDate) + byDate->Cell(row, CFendoDoc::ColVoucher));
    // 300.10 + 99.90 + 250.00 + 1.005 (a fen) debit, 0.01 credit (reviewed only).
    EXPECT_EQ(byDate->Cell(n, CFendoDoc::ColCode), "  合      计");
    // 1.005 counts as 1.01, so the debits come to 651.01. Less the credit of 0.01 that leaves
    // 651.00, shown as 651 on the debit side.
    EXPECT_EQ(byDate->Cell(n, CFendoDoc::ColDirection), "借");
    EXPECT_EQ(byDate->Cell(n, CFendoDoc::ColAmount), "651");
    EXPECT_EQ(byDate->Hidden(n, CFendoDoc::HiddenDate), "");

    // The chosen order is written back into the parameters, "0" for by date and "1" for by
    // account.
    EXPECT_EQ(params[CBookSearch::OrderParam], "0");
    auto byAccount = Search({.account = "6601"});
    EXPECT_EQ(params[CBookSearch::OrderParam], "1");
    // The condition is the same as in the first search, so `n` still bounds the rows before the
    // total.
    for (int row = 1; row < n; ++row)
        EXPECT_LE(byAccount->Cell(row - 1, CFendoDoc::ColCode) +
                      byAccount->Hidden(row - 1, CFendoDoc::HiddenDate),
                  byAccount->Cell(row, CFendoDoc::ColCode) + byAccount->Hidden(row, CFendoDoc::HiddenDate));
    // The next search starts by account.
    Search({.account = "6601"});
    // Read from the copy taken before typing, so the flag comes from the remembered order and not
    // from the account just entered.
    EXPECT_EQ(started.back().m_nByAccount, 1);

    // Debit 50 and credit 80: the total is 贷 30; a nil total is 平.
    file.AddLine("2202", 50.0, "0005", "05", 1);
    // The last argument is the side, 1 for debit and -1 for credit.
    file.AddLine("2202", 80.0, "0005", "05", -1);
    auto credit = Search({.account = "2202", .monthFrom = "5", .monthTo = "5"});
    ASSERT_EQ(credit->GetRowCount(), 3);
    EXPECT_EQ(credit->Cell(2, CFendoDoc::ColDirection), "贷");
    EXPECT_EQ(credit->Cell(2, CFendoDoc::ColAmount), "30");
    // The two rows found cancel out, which gives the total row a side of its own and an empty
    // amount.
    auto nil = Search({.summary = "提现"});
    ASSERT_EQ(nil->GetRowCount(), 3);
    EXPECT_EQ(nil->Cell(2, CFendoDoc::ColDirection), "平");
    EXPECT_EQ(nil->Cell(2, CFendoDoc::ColAmount), "");
    // One row alone: no total row.
    auto one = Search({.summary = "存现", .account = "1001"});
    EXPECT_EQ(one->GetRowCount(), 1);
    EXPECT_EQ(one->Cell(0, CFendoDoc::ColDirection), "贷");
}

TEST_F(BookSearchDoc, TypedTextsAreValuesNotStatements)
{
    // Each of these would match if it reached the query as SQL or as a wildcard: "%" alone would
    // fit any summary. Taken literally, none occurs in the books.
    for (const char* summary : {"x' Or '1'='1", "%", "*", "_"}) {
        Search({.summary = summary});
        EXPECT_FALSE(opened) << summary;
        EXPECT_EQ(refusal.text, "没有满足条件的记录");
    }
    Search({.account = "1' Or '1'='1"});
    EXPECT_EQ(refusal.text, "给定的科代码不存在，请重输!");
    EXPECT_EQ(refusal.control, CBookSearch::kAccount);
    // As a pattern this would cover 1001 and 1002. The account must exist under exactly the typed
    // code.
    Search({.account = "100*"});
    EXPECT_EQ(refusal.text, "给定的科代码不存在，请重输!");
}

TEST_F(BookSearchDoc, RefusalsNameTheirFieldInTheDialogsOrder)
{
    struct Case {
        Typed typed;
        const char* text;
        int control;
    };
    // The month cases carry a summary so that the month is the one thing to refuse. When a pair is
    // in the wrong order, such as 200 to 100 or month 5 to 3, the second field is named.
    const Case cases[] = {
        {{.account = "9999"}, "给定的科代码不存在，请重输!", CBookSearch::kAccount},
        {{.from = "1.2.3"}, "非法的金额，请重输!", CBookSearch::kAmountFrom},
        {{.from = "1", .to = "abc"}, "非法的金额，请重输!", CBookSearch::kAmountTo},
        {{.from = "200", .to = "100"}, "后一个金额应不小于前一个金额", CBookSearch::kAmountTo},
        {{.summary = "提现", .monthFrom = "13"}, "起始月份不合理，请重输!", CBookSearch::kMonthFrom},
        {{.summary = "提现", .monthFrom = "0"}, "起始月份不合理，请重输!", CBookSearch::kMonthFrom},
        {{.summary = "提现", .monthFrom = "5", .monthTo = "3"},
         "终止月份不合理，请重输!",
         CBookSearch::kMonthTo},
        {{.summary = "提现", .monthTo = "13"}, "终止月份不合理，请重输!", CBookSearch::kMonthTo},
        {{.summary = "提现", .monthFrom = "2", .monthTo = "2"}, "没有满足条件的记录", CBookSearch::kSummary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Search(c.typed);
        EXPECT_FALSE(opened);
        EXPECT_EQ(refusal.text, c.text);
        EXPECT_EQ(refusal.control, c.control);
    }
}

TEST_F(BookSearchDoc, TheConditionCaptionAndTheRememberedParameters)
{
    struct Case {
        Typed typed;
        const char* caption;
    };
    // Equal ends collapse: one month instead of a range, "=" instead of an interval. Amounts are
    // written with two decimals whatever was typed, and the space inside the typed summary is
    // dropped.
    const Case cases[] = {
        {{.account = "1002"}, "账户：银行存款  2024 年 1 月 至 12 月"},
        {{.from = "100", .to = "100", .monthFrom = "4", .monthTo = "4"}, "  2024 年 4 月 限制金额 = 100.00"},
        {{.from = "0", .to = "300.1"}, "  2024 年 1 月 至 12 月 金额在[0.00 ～ 300.10]内"},
        {{.summary = "提 现", .direction = 1}, "  2024 年 1 月 至 12 月(借方) 摘要包含“提现”"},
        {{.account = "1001", .direction = 2}, "账户：库存现金  2024 年 1 月 至 12 月(贷方)"},
    };
    for (const Case& c : cases) {
        auto doc = Search(c.typed);
        ASSERT_TRUE(opened) << refusal.text;
        EXPECT_EQ(doc->m_sCaption, c.caption);
    }
    // The last search is remembered but for the year, which is the open one's.
    EXPECT_EQ(std::vector<std::string>(params.begin(), params.end()),
              (std::vector<std::string>{"", "1001", "", "", "2024", "1", "12", "1", "2"}));
    // A stale year in the parameters must not reach the dialog, while the account and side of the
    // last search still do.
    params[CBookSearch::YearParam] = "2019";
    Search({.summary = "提现"});
    EXPECT_EQ(started.back().m_sYear, "2024");
    EXPECT_EQ(started.back().m_sAccount, "1001");
    EXPECT_EQ(started.back().m_nCredit, 1);
    // The head of the year over month and day.
    auto doc = Search({.summary = "提现"});
    std::vector<std::string> words;
    // Each head cell is written as columns, then rows, then text: "1-2/1-1" spans the first two
    // columns in the first row, above the cells for month and day.
    for (const CTopWordItem& b : doc->m_form.m_topWords)
        words.push_back(std::to_string(b.nCol1) + "-" + std::to_string(b.nCol2) + "/" +
                        std::to_string(b.nRow1) + "-" + std::to_string(b.nRow2) + " " + b.sWords);
    EXPECT_EQ(words,
              (std::vector<std::string>{"1-2/1-1 2024年", "1-1/2-3 月", "2-2/2-3 日", "3-3/1-3 凭证\\号码",
                                        "4-4/1-3 账     户", "5-5/1-3 摘        要", "6-7/1-3 金    额"}));
}

TEST_F(BookSearchDoc, TheDialogOffersOpenOnlyWithAConditionAndOrderOnlyForAnAccount)
{
    CBookSearch search(CBookSearch::DefaultParams(*file.db), 1, *file.db);
    EXPECT_EQ(search.m_sYear, "2024");
    EXPECT_EQ(search.m_sMonthFrom, "01");
    EXPECT_EQ(search.m_nEither, 1);
    EXPECT_FALSE(search.CanOpen());
    EXPECT_FALSE(search.OrderEnabled());
    // The second amount is a condition by itself; no first amount is needed.
    search.m_sAmountTo = "5";
    EXPECT_TRUE(search.CanOpen());
    search.m_sAccount = "1002";
    search.OnAccountTyped();
    EXPECT_TRUE(search.OrderEnabled());
    EXPECT_EQ(search.m_nByAccount, 1);
    search.m_sAccount.clear();
    // Emptying the account goes back to the order by date, since ordering by account needs one.
    search.OnAccountTyped();
    EXPECT_EQ(search.m_nByDate, 1);
}

TEST_F(BookSearchDoc, ARowOfTheLedgerNamesItsVoucherByTheBusinessMonth)
{
    // Business month 2 begins on 20 January.
    file.Run("Update SysCsTab Set CsVal='20240120' Where CS=4 And CsN=2");
    auto doc = Search({.account = "6601-1"});
    ASSERT_TRUE(opened);
    ASSERT_EQ(doc->GetRowCount(), 3);
    // The key is the business month, an underscore and the voucher number. The month is needed
    // because both rows here carry the number 0003.
    EXPECT_EQ(doc->VoucherKeyOf(0), "02_0003");
    EXPECT_EQ(doc->VoucherKeyOf(1), "03_0003");
    EXPECT_EQ(doc->VoucherKeyOf(2), ""); // the total row
    // Without the name column the code column shows the name, and the total row its caption.
    EXPECT_EQ(doc->CodeCellText(0), "广告费");
    EXPECT_EQ(doc->CodeCellText(2), "  合      计");
    // An account removed since keeps its code in sight.
    file.Run("Delete From SUBT Where KNO='6601-1'");
    // The account was deleted behind the open document, so its rows are filled again before the
    // name is looked for. With no name to show, the cell falls back to the code.
    doc->FillRows();
    EXPECT_EQ(doc->CodeCellText(0), "6601-1");
}

TEST_F(BookSearchDoc, TheCashJournalsSearchTheirJournalRowsWithoutVouchers)
{
    auto doc = Search({.account = "1001"}, 2);
    ASSERT_TRUE(opened) << refusal.text;
    // The cash layout has no voucher column, and -1 is the answer for a column that isn't there.
    EXPECT_EQ(doc->FindDataColumn(CFendoDoc::ColVoucher), -1);
    std::vector<std::string> found;
    // Stops before the total row, and the form `row + 1 < count` also holds for an empty document.
    for (int row = 0; row + 1 < doc->GetRowCount(); ++row)
        found.push_back(doc->Hidden(row, CFendoDoc::HiddenDate) + " " + doc->Cell(row, CFendoDoc::ColAmount));
    // Every mark, in date order; the opening row (no mark) too.
    EXPECT_EQ(found, (std::vector<std::string>{"20240101 500", "20240108 10", "20240109 20", "20240109 40",
                                               "20240212 8"}));
    EXPECT_EQ(doc->VoucherKeyOf(0), "");
    EXPECT_EQ(doc->CodeCellText(0), "库存现金");
}
