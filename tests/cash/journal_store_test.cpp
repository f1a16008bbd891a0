// The journal row store: each operator replaces only his own rows, marks
// decide what counts, rows are numbered per save, a save is all or nothing.

#include "foundation/fenbounds.h"
#include "tests/cash/cash_fixture.h"

#include <algorithm>
#include <limits>

namespace cashtest {
namespace {

using Texts = std::vector<std::string>;

// The year file and its helpers come from CashFile, and gtest builds a new fixture object for each
// test. A row listed by Stored() reads as date, account, direction, amount, CER, MK, RN and
// operator. Without a filter the listing leaves out opening rows, which have RN 0.
struct JournalStore : CashFile, ::testing::Test {};

TEST_F(JournalStore, AByAccountSaveReplacesOnlyTheOperatorsRowsOfTheMonth)
{
    AddRow("20240105", "1001", 1, 10, "0", "102", 0, 1);
    AddRow("20240106", "1001", -1, 20, "0", "102", 0, 2);
    AddRow("20240107", "1001", 1, 30, "0", "103", 0, 1);
    AddRow("20240207", "1001", 1, 40, "0", "102", 0, 1);
    AddOpening("1001", 500);
    // The new row comes without an account and is stored under 1001, the account of the save, with
    // 55.555 rounded to 55.56. Of the five rows in the file just the two that 102 has in January
    // give way.
    ASSERT_TRUE(SaveJournalRows("1001", "202401", {Row("20240109", "", 1, 55.555)}, Db(), true, "102"));
    EXPECT_EQ(Stored(), (Texts{"20240107 1001 1 30 0 4 1 103", "20240109 1001 1 55.56 0 4 1 102",
                            "20240207 1001 1 40 0 4 1 102"}));
    EXPECT_EQ(Stored("RN=0").size(), 1u) << "the opening row stays";
}

TEST_F(JournalStore, MarksDecideWhatCountsAndRowsAreNumberedWithoutGaps)
{
    const CJournalRowArray rows = {
        Row("20240301", "1001", 1, 100, "0"),      Row("20240302", "1001", -1, 0, "2"), // nothing: skipped
        Row("20240303", "1001", 1, 50, "1"),       Row("2024033", "1001", 1, 5, "0"),  // short date: skipped
        Row("20240304", "1001", -1, 30, "2"),      Row("20240305", "1001", 1, 0, "0", 2),
    };
    ASSERT_TRUE(SaveJournalRows("1001", "202403", rows, Db(), true, "102"));
    // Two of the six rows are dropped before the numbering, so RN runs from 1 to 4. MK becomes 4
    // for the marks 0 and 2 and 0 for the mark 1. The last row has no amount but is kept for its
    // quantity of 2.
    EXPECT_EQ(Stored(), (Texts{"20240301 1001 1 100 0 4 1 102", "20240303 1001 1 50 1 0 2 102",
                            "20240304 1001 -1 30 2 4 3 102", "20240305 1001 1 0 0 4 4 102"}));
    EXPECT_EQ(Text("Select TT From PX Where RN=3"), "03");
    // 100 - 30 = 70: the 50 is left out by its mark, and the row without an amount adds nothing.
    EXPECT_DOUBLE_EQ(GetJournalOpening("1001", "202404", Db()), 70) << "the row marked 1 never counts";
}

TEST_F(JournalStore, AByDateSaveTakesTheRowsAccountsAndTouchesOnlyThatDate)
{
    AddRow("20240510", "1001", 1, 1, "0", "102");
    AddRow("20240510", "1001", 1, 2, "0", "103");
    AddRow("20240511", "1001", 1, 3, "0", "102");
    // With the flag false the second argument is a whole date and the rows bring their accounts.
    // Their own dates, empty or "ignored", give way to 20240510.
    ASSERT_TRUE(SaveJournalRows("", "20240510",
                                {Row("", "1002-1", -1, 8), Row("ignored", "1001", 1, 9)}, Db(), false, "102"));
    EXPECT_EQ(Stored(), (Texts{"20240510 1001 1 9 0 4 2 102", "20240510 1001 1 2 0 4 1 103",
                            "20240510 1002-1 -1 8 0 4 1 102", "20240511 1001 1 3 0 4 1 102"}));
    CJournalRowArray mine;
    // The flag narrows the load as well: by date it returns the operator's own rows, so 103's row
    // of the same day is not among the two.
    LoadJournalRows("", "20240510", mine, Db(), false, "102");
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].KNO, "1002-1") << "ordered by number";
    CJournalRowArray all;
    LoadJournalRows("1001", "202405", all, Db(), true, "102");
    EXPECT_EQ(all.size(), 3u) << "every operator's rows of the account";
}

TEST_F(JournalStore, AnEmptySaveDeletesTheOperatorsRows)
{
    AddRow("20240105", "1001", 1, 10);
    // An empty list still runs the delete: it means that the operator's month is to be empty, not
    // that there is nothing to do.
    ASSERT_TRUE(SaveJournalRows("1001", "202401", {}, Db(), true, "102"));
    EXPECT_TRUE(Stored().empty());
}

TEST_F(JournalStore, AFailingInsertAfterTheDeleteLeavesEveryRowAsItWas)
{
    AddRow("20240105", "1001", 1, 10);
    const Texts before = Stored();
    // A summary wider than its column is refused by the file.
    const CJournalRowArray rows = {Row("20240106", "", 1, 5),
                                   Row("20240107", "", 1, 6, "0", 0, std::string(30, 'x') + "太长的摘要文字")};
    // The first row fits and the second does not, so the insert fails with the old rows already
    // deleted. The failure reaches the caller as an exception, not as false, and the depth of 0
    // shows that no transaction is left open.
    EXPECT_THROW(SaveJournalRows("1001", "202401", rows, Db(), true, "102"), vo::db::DbError);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Db().TransactionDepth(), 0);
}

TEST_F(JournalStore, ASecondWriterHoldingTheFileRefusesTheSaveAndChangesNothing)
{
    AddRow("20240105", "1001", 1, 10);
    auto other = vo::db::Database::Open(path);
    // The second connection keeps its transaction open during the save, which has to answer with
    // false and one message instead of throwing. Had the empty save gone through, the row would be
    // gone.
    other->BeginTrans();
    messages.clear();
    EXPECT_FALSE(SaveJournalRows("1001", "202401", {}, Db(), true, "102"));
    EXPECT_EQ(messages, (std::vector<std::string>{"有人正在存盘！"}));
    other->Rollback();
    EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(JournalStore, TheOpeningSumsEarlierRowsAndTheMonthsOpeningRowsInFen)
{
    AddOpening("1001", 100);
    AddRow("20240110", "1001", 1, 0.125);
    AddRow("20240110", "1001", -1, 0.1);
    AddRow("20240210", "1001", -1, 30);
    AddRow("20240110", "1002-1", 1, 999);
    // January sees the opening row alone. February adds 0.13 - 0.10, for 0.125 counts as 13 fen,
    // and March takes off the 30 paid in February. The 999 belongs to another account.
    const struct {
        const char* month;
        double opening;
    } cases[] = {{"202401", 100}, {"202402", 100.03}, {"202403", 70.03}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetJournalOpening("1001", c.month, Db()), c.opening) << c.month;
}

TEST_F(JournalStore, RowsBeyondTheBoundOfAmountsAreRefusedBeforeAnythingChanges)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The bound holds for a single row, not for their sum: two of 5e12 pass although they make
    // 1e13 together. An opening of zero is an empty text, as for the row kept for its quantity;
    // refused cases never get as far as the last column.
    const struct {
        const char* name;
        std::vector<double> amounts;
        double quantity;
        const char* february; // the opening of February after a save
    } cases[] = {
        {"largest amount", {9999999999999.99}, 0, "9999999999999.99"},
        {"two of 5e12", {5e12, 5e12}, 0, "10000000000000"},
        {"1e17", {1e17}, 0, ""},
        {"1e300", {1e300}, 0, ""},
        {"minus zero with a quantity", {-0.0}, 2, ""},
        {"not a number", {nan}, 0, ""},
        {"infinity", {5, inf}, 0, ""},
        {"quantity of infinity", {5}, inf, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from one row of 10. An accepted save replaces it, so the 10 is missing
        // from February's opening.
        Db().Execute("Delete From PX");
        AddRow("20240105", "1001", 1, 10);
        const Texts before = Stored();
        CJournalRowArray rows;
        for (double amount : c.amounts)
            rows.push_back(Row("20240109", "", 1, amount, "0", c.quantity));
        messages.clear();
        const bool saved = SaveJournalRows("1001", "202401", rows, Db(), true, "102");
        const bool inBounds = std::all_of(c.amounts.begin(), c.amounts.end(), IsAmountInBounds) &&
                              IsAmountInBounds(c.quantity);
        EXPECT_EQ(saved, inBounds);
        if (!inBounds) {
            EXPECT_EQ(messages, (std::vector<std::string>{"金额超出范围（绝对值须小于10,000,000,000,000.00）！"}));
            EXPECT_EQ(Stored(), before);
            EXPECT_EQ(Db().TransactionDepth(), 0);
            continue;
        }
        EXPECT_EQ(PlainNumber(GetJournalOpening("1001", "202402", Db()), 0, 2), c.february);
    }
    // Rows another program wrote beyond the bound are never summed as the
    // largest figure there is.
    for (double stored : {1e20, -1e17, inf}) {
        Db().Execute("Delete From PX");
        // AddRow stores the figure without the check a save makes, so the summing has to notice it
        // by itself.
        AddRow("20240110", "1001", 1, stored);
        EXPECT_THROW(GetJournalOpening("1001", "202402", Db()), CSumOverflow) << stored;
        EXPECT_DOUBLE_EQ(GetJournalOpening("1001", "202401", Db()), 0) << "the month itself is not summed";
    }
}

TEST_F(JournalStore, RowsCompareByTextsDirectionAndFiguresWithinAMillionth)
{
    const CJournalRow a = Row("20240101", "1001", 1, 1.0);
    CJournalRow b = a;
    // A gap of 0.0000001 still counts as equal; the next step widens it to about 0.0000101, past a
    // millionth.
    b.MY += 0.0000001;
    EXPECT_TRUE(a.IsEqual(b));
    b.MY += 0.00001;
    EXPECT_FALSE(a.IsEqual(b));
    b = a;
    b.CER = "2";
    EXPECT_FALSE(a.IsEqual(b));
}

} // namespace
} // namespace cashtest
