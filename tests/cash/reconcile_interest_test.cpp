// The reconciliation statement's lines, the interest of the accounts of a
// chart (journal rows and voucher lines), and the interest posted back.

#include "cash/interest.h"
#include "cash/reconcile.h"
#include "foundation/fenbounds.h"
#include "ledger/books/booksums.h"
#include "ledger/ledgerschema.h"
#include "tests/cash/cash_fixture.h"

#include <map>

namespace cashtest {
namespace {

using Texts = std::vector<std::string>;

// PlainNumber leaves zero empty, so zero is written out here; the unused half of a line then reads
// "||0".
std::string Fig(double v)
{
    return v == 0 ? std::string("0") : PlainNumber(v, 0, 2);
}

// A line as "own date|own summary|own amount || other date|other summary|other amount".
Texts Lines(const CReconcileRowArray& rows)
{
    Texts lines;
    for (const CReconcileRow& r : rows)
        lines.push_back(r.ownDate + "|" + r.ownSummary + "|" + Fig(r.ownAmount) + " || " +
                        r.otherDate + "|" + r.otherSummary + "|" + Fig(r.otherAmount));
    return lines;
}

// The statements are those of 1002-1, for March unless a test says otherwise. A row's mark tells
// whose books have it: 0 the own book alone, 1 the other side alone, 2 both. Rows marked 0 and 2
// make the own balance; those marked 0 or 1 are the unmatched items that adjust one side or the
// other.
struct Reconcile : CashFile, ::testing::Test {
    Texts Statement(const std::string& start = "20240301", const std::string& stop = "20240331",
                    double other = 500)
    {
        CReconcileRowArray rows;
        CalcReconcileSums(start, stop, "1002-1", other, Db(), rows);
        return Lines(rows);
    }
};

TEST_F(Reconcile, WithoutUnmatchedItemsBothSidesCloseOnTheirBalances)
{
    // 300 + 100 - 40 = 360: the opening, the receipt before the start and the payment inside the
    // period. Nothing is marked 0 or 1 up to the stop, so both headings stay at 0 and the balances
    // close as they began.
    AddOpening("1002-1", 300);
    AddRow("20240210", "1002-1", 1, 100, "2");  // before the start: in the balance
    AddRow("20240305", "1002-1", -1, 40, "2");  // both sides: no adjustment
    AddRow("20240306", "1002-1", 1, 999, "1");  // after the stop: outside
    EXPECT_EQ(Statement("20240301", "20240305"),
              (Texts{"|调节前本账户余额|360 || |调节前对方账户余额|500", "|加：未达收入|0 || |加：未达收入|0",
                     "|减：未达支出|0 || |减：未达支出|0", "|调节后本账户余额|360 || |调节后对方账户余额|500"}));
}

TEST_F(Reconcile, OneSidesReceiptsPayAgainstTheOtherSidesPayment)
{
    AddRow("20240302", "1002-1", 1, 10, "1");
    AddRow("20240303", "1002-1", 1, 20, "1");
    AddRow("20240301", "1002-1", 1, 30, "1");
    AddRow("20240304", "1002-1", -1, 7, "0");
    // The own balance is -7, and the bank's receipts of 10 + 20 + 30 = 60 bring it to 53; the
    // other side goes from 500 to 493. Items are sorted by date, whatever the order they were
    // added in. The two halves fill up independently: the own side shows no payments heading here,
    // and the other side's moves up beside the first receipt.
    EXPECT_EQ(Statement(), (Texts{"|调节前本账户余额|-7 || |调节前对方账户余额|500",
                                  "|加：未达收入|60 || |加：未达收入|0",
                                  "2024.03.01|摘要|30 || |减：未达支出|7",
                                  "2024.03.02|摘要|10 || 2024.03.04|摘要|7",
                                  "2024.03.03|摘要|20 || ||0",
                                  "|调节后本账户余额|53 || |调节后对方账户余额|493"}));
}

TEST_F(Reconcile, BothSidesListReceiptsThenTheirPayments)
{
    AddRow("20240302", "1002-1", 1, 10, "1");
    AddRow("20240303", "1002-1", -1, 4, "1");
    AddRow("20240305", "1002-1", 1, 8, "0");
    AddRow("20240306", "1002-1", 1, 2, "0");
    AddRow("20240307", "1002-1", -1, 3, "0");
    // Own side: 8 + 2 - 3 = 7, then + 10 - 4 = 13. Other side: 500 + 10 - 3 = 507. Lines pair by
    // position, not by meaning, so a payments heading can stand beside a receipt, and the shorter
    // half is padded with an empty item.
    EXPECT_EQ(Statement(), (Texts{"|调节前本账户余额|7 || |调节前对方账户余额|500",
                                  "|加：未达收入|10 || |加：未达收入|10",
                                  "2024.03.02|摘要|10 || 2024.03.05|摘要|8",
                                  "|减：未达支出|4 || 2024.03.06|摘要|2",
                                  "2024.03.03|摘要|4 || |减：未达支出|3",
                                  "||0 || 2024.03.07|摘要|3",
                                  "|调节后本账户余额|13 || |调节后对方账户余额|507"}));
}

TEST_F(Reconcile, AStartAfterTheStopListsNothing)
{
    AddRow("20240305", "1002-1", 1, 10, "1");
    // The row's date lies between the two given dates, yet it is not listed because they are the
    // wrong way round. The four lines left are the two balances and the two headings without
    // items.
    const Texts lines = Statement("20240331", "20240301", 0);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "|调节后本账户余额|0 || |调节后对方账户余额|0");
}

TEST_F(Reconcile, ASumPastTheBoundShowsTheSumSentenceAndItsItemsTheirAmounts)
{
    // Two receipts of the largest amount only the bank has: each is an
    // amount, their sum and the adjusted balance are not.
    AddRow("20240302", "1002-1", 1, 9999999999999.99, "1");
    AddRow("20240303", "1002-1", 1, 9999999999999.99, "1");
    CReconcileRowArray rows;
    CalcReconcileSums("20240301", "20240331", "1002-1", 500, Db(), rows);
    Texts shown;
    for (const CReconcileRow& r : rows)
        shown.push_back(r.ownSummary + "|" + zw::AmountFigureText(r.ownAmount) + " || " + r.otherSummary +
                        "|" + zw::AmountFigureText(r.otherAmount));
    // The receipts make 19999999999999.98, past the bound, so the heading and the adjusted balance
    // that contains it show the sentence while both items keep their figures. AmountFigureText
    // leaves zero empty, hence the blank own balance at the top.
    EXPECT_EQ(shown, (Texts{"调节前本账户余额| || 调节前对方账户余额|500",
                            "加：未达收入|金额合计超出范围！ || 加：未达收入|",
                            "摘要|9999999999999.99 || 减：未达支出|", "摘要|9999999999999.99 || |",
                            "调节后本账户余额|金额合计超出范围！ || 调节后对方账户余额|500"}));
}

struct Interest : CashFile, ::testing::Test {};

TEST_F(Interest, DaysAndRatesFollowTheMethodAndTheType)
{
    // In months of thirty days a 31st counts as the 30th: 11 x 30 + 29 = 359 for the whole year,
    // and from 1.31 to 3.1 it is 2 x 30 + 1 - 30 = 31. By the calendar that second stretch is 1 +
    // 28 = 29 days in 2023.
    const struct {
        const char* from;
        const char* to;
        int thirty;
        int calendar;
    } days[] = {{"20230101", "20231231", 359, 364}, {"20230131", "20230301", 31, 29}, {"20240115", "20240115", 0, 0}};
    for (const auto& d : days) {
        EXPECT_EQ(InterestDays(d.from, d.to, true), d.thirty) << d.from;
        EXPECT_EQ(InterestDays(d.from, d.to, false), d.calendar) << d.from;
    }
    // A yearly rate is divided by 360 and a monthly one by 30, so 3.6 gives 0.01 and 0.9 gives
    // 0.03. ShownRate goes the other way and has to return the rate that was entered.
    EXPECT_NEAR(DailyRate(3.6, kYearlyRate), 0.01, 1e-12);
    EXPECT_NEAR(ShownRate(0.01, kYearlyRate), 3.6, 1e-12);
    EXPECT_NEAR(DailyRate(0.9, kMonthlyRate), 0.03, 1e-12);
    EXPECT_NEAR(ShownRate(0.03, kMonthlyRate), 0.9, 1e-12);
    // Less than half a fen rounds to zero, and zero is shown as an empty text.
    EXPECT_EQ(InterestFigure(0.004), "");
    EXPECT_EQ(InterestFigure(-1234.5), "-1234.50");
    // A 积数 is a sum: exact under the bound of amounts, the sentence from it on.
    EXPECT_EQ(InterestFigure(9'999'999'999'999.99), "9999999999999.99");
    EXPECT_EQ(InterestFigure(-9'999'999'999'999.99), "-9999999999999.99");
    EXPECT_EQ(InterestFigure(10'000'000'000'000.00), kSumOutOfBounds);
    EXPECT_EQ(InterestFigure(99'999'999'999'999.90), kSumOutOfBounds);
}

TEST_F(Interest, JishuCountsOpeningsBalancesAndMovementsForTheirDays)
{
    AddOpening("1002-1", 1000);
    AddRow("20240110", "1002-1", 1, 100, "0");  // before the start
    AddRow("20240301", "1002-1", -1, 300, "2"); // 30 days to the stop
    AddRow("20240315", "1002-1", 1, 50, "1");   // the other party's only
    AddRow("20240331", "1002-1", 1, 77, "0");   // on the stop date: no days
    AddRow("20240301", "1002-2", 1, 10, "0");
    CInterestQuery q;
    // Naming a parent account lists the accounts below it, here 1002-1 and 1002-2. The days follow
    // the query's default, months of thirty days.
    q.account = "1002";
    q.start = "20240201";
    q.stop = "20240331";
    q.dailyRate = 0.5;
    // For 1002-1 the first case gives 1100 x 59 - 300 x 29 = 64900 - 8700 = 56200, and the credit
    // side turns the sign. With both flags set the 100 marked 0 drops out: 59000 - 8700 = 50300,
    // and 1002-2 falls to 0. With neither flag the row marked 1 adds 50 x 15 = 750, which makes
    // 56950.
    const struct {
        bool optionA, optionB, debit;
        double jishu1, jishu2;
    } cases[] = {
        // own book: (1000 + 100) x 59 - 300 x 29 (等月法: 2.1 to 3.31 is 59 days)
        {false, true, true, 56200, 290},
        {false, true, false, -56200, -290},
        // both flags: only rows marked 2 move it; the opening always counts
        {true, true, true, 1000 * 59 - 300 * 29, 0},
        // neither: every row
        {false, false, true, 1100 * 59 - 300 * 29 + 50 * 15, 290},
    };
    for (const auto& c : cases) {
        q.optionA = c.optionA;
        q.optionB = c.optionB;
        q.debitSide = c.debit;
        CInterestRowArray rows;
        ASSERT_EQ(CalcInterest(q, rows, Db()), 2);
        EXPECT_EQ(rows[0].code, "1002-1");
        EXPECT_DOUBLE_EQ(rows[0].jishu, c.jishu1) << c.optionA << c.optionB << c.debit;
        // The rate is per mille, hence the 0.001: 56200 x 0.5 x 0.001 = 28.1.
        EXPECT_DOUBLE_EQ(rows[0].interest, c.jishu1 * 0.5 * 0.001);
        EXPECT_DOUBLE_EQ(rows[1].jishu, c.jishu2);
    }
}

TEST_F(Interest, TheScopeChoosesTheAccountsAndTheDropFlagLeavesOutZeroJishu)
{
    AddOpening("1001", 10);
    AddRow("20240301", "1002-1", 1, 10);
    CInterestQuery q;
    q.start = "20240101";
    q.stop = "20240331";
    CInterestRowArray rows;
    CalcInterest(q, rows, Db());
    Texts codes;
    for (const auto& r : rows)
        codes.push_back(r.code);
    // Without an account the table lists the top level of the chart, accounts without rows
    // included. Asking for every level and dropping zeros then removes 1003 and 1002-2, while 1002
    // stays because it contains the 10 of 1002-1.
    EXPECT_EQ(codes, (Texts{"1001", "1002", "1003"}));
    rows.clear();
    q.allSubAccounts = true;
    q.dropZero = true;
    CalcInterest(q, rows, Db());
    codes.clear();
    for (const auto& r : rows)
        codes.push_back(r.code);
    EXPECT_EQ(codes, (Texts{"1001", "1002", "1002-1"}));
    rows.clear();
    q.account = "1001";
    q.allSubAccounts = false;
    q.dropZero = false;
    EXPECT_EQ(CalcInterest(q, rows, Db()), 0) << "an account without sub-accounts lists nothing";
}

TEST_F(Interest, EveryLevelSumsItsOwnRowsAndThoseBelowItOnly)
{
    CZwSubt other(0);
    // Belonging is decided by the dash in the code, not by the first digits alone. If 10021 were
    // taken for a part of 1002, its 1000 x 75 would turn up in the parent's figure.
    other.Kno() = "10021"; // begins like 1002 but is not below it
    other.Na() = "其他银行";
    other.Op() = "0";
    other.Fz() = "0";
    other.Dl() = "0";
    ASSERT_TRUE(other.InsertRecord(&Db(), true));
    AddOpening("1002-1", 100);
    AddRow("20240201", "1002-2", 1, 40);
    AddRow("20240301", "1002", 1, 7);
    AddRow("20240115", "10021", 1, 1000);
    AddRow("20240401", "1002-1", 1, 999); // after the stop
    CInterestQuery q;
    q.start = "20240101";
    q.stop = "20240331";
    q.allSubAccounts = true;
    CInterestRowArray rows;
    CalcInterest(q, rows, Db());
    std::map<std::string, double> jishu;
    for (const auto& r : rows)
        jishu[r.code] = r.jishu;
    // 等月法 to 3.31: from 1.1 89 days, 2.1 59, 3.1 29, 1.15 75.
    EXPECT_EQ(jishu, (std::map<std::string, double>{{"1001", 0},
                                                    {"1002", 100 * 89 + 40 * 59 + 7 * 29},
                                                    {"1002-1", 100 * 89},
                                                    {"1002-2", 40 * 59},
                                                    {"1003", 0},
                                                    {"10021", 1000 * 75}}));
}

TEST_F(Interest, TheLedgerReadsReviewedVoucherLinesUnlessAskedForAll)
{
    ledgertest::LedgerFile::AddAccountTo(Db(), "1001", "库存现金");
    Db().Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                 "Values('20240101','',0,'上年结转','1001',1,100,0,'4','01','','0','0')");
    Db().Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                 "Values('20240111','0001',1,'收款','1001',1,10,0,'0','01','102','0','0')");
    CInterestQuery q;
    q.table = "P0";
    q.start = "20240101";
    q.stop = "20240131";
    // By the calendar there are 30 days from 1.1 to 1.31, so the opening gives 100 x 30 = 3000;
    // months of thirty days would give 29 days and 2900.
    q.thirtyDayMonths = false;
    CInterestRowArray rows;
    ASSERT_EQ(CalcInterest(q, rows, Db()), 1);
    EXPECT_DOUBLE_EQ(rows[0].jishu, 3000);
    // On the ledger's table this flag lets in lines with MK 0, those not reviewed: 10 x 20 days =
    // 200 more.
    q.optionA = true;
    rows.clear();
    CalcInterest(q, rows, Db());
    EXPECT_DOUBLE_EQ(rows[0].jishu, 3200);
}

TEST_F(Interest, PostingWritesLowestLevelAccountsOnlyAndIsAllOrNothing)
{
    LoginAs("102", {"0213"});
    AddRow("20241031", "1002-1", 1, 5, "0", "102", 0, 3);
    // Four accounts go in and one row comes out. 1002 has sub-accounts, 1002-2 has an empty figure
    // and the 0.00001 of 1001 rounds to nothing; "1,234.50" is read despite its comma. The flag
    // false posts to the credit side, direction -1, and the number follows the operator's 3 of
    // that day.
    ASSERT_TRUE(PostInterest(Db(), "20241031", "利息", {"1002", "1002-1", "1002-2", "1001"},
                             {"9.99", "1,234.50", "", "0.00001"}, "PX", false, "102"));
    EXPECT_EQ(Stored("MRY='利息'"), (Texts{"20241031 1002-1 -1 1234.5 0 4 4 102"}));
    EXPECT_EQ(Text("Select TT From PX Where MRY='利息'"), "10");
    // A failure midway leaves the journal as it was.
    const Texts before = Stored();
    // A summary wider than its column makes the insert fail, and that surfaces as an exception.
    // The missing right further down is a plain false; the journal stays as it was in both cases.
    EXPECT_THROW(PostInterest(Db(), "20240301", std::string(50, 'x'), {"1001"}, {"1"}, "PX", true, "102"),
                 vo::db::DbError);
    EXPECT_EQ(Stored(), before);
    LoginAs("103", {});
    EXPECT_FALSE(PostInterest(Db(), "20240301", "利息", {"1001"}, {"1"}, "PX", true, "103"));
    EXPECT_EQ(Stored(), before);
}

} // namespace
} // namespace cashtest
