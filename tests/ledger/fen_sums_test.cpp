// Sums of money in the ledger that pass the bound of amounts: refused with
// the sum sentence or shown as it, never wrapped; nothing is written. Sums
// below the bound come out to the fen as before.

#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/accountbrowse.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/zwfashengedoc.h"
#include "ledger/periods/yearcarry.h"
#include "platform/db/database.h"
#include "tests/common/refusal.h"
#include "tests/ledger/book_docs.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/sheet/layoutfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using ledgertest::LedgerFile;
using vo::test::RefusalText;

namespace {

// The largest amount a line may carry.
constexpr double kLargest = 9'999'999'999'999.99;

// Last year's file and this year's, both with cash and a bank with two
// sub-accounts.
struct Years {
    Years()
    {
        for (LedgerFile* f : {&old, &open})
            for (const char* code : {"1001", "1002", "1002-1", "1002-2"})
                EXPECT_TRUE(f->AddAccount(code, "科目"));
    }
    // What a file holds of ledger lines.
    static std::string Written(LedgerFile& f) { return f.Text("Select Count(*)&'/'&Sum(F*MY) From P0"); }
    std::string Written() { return Written(old) + ";" + Written(open); }

    LedgerFile old, open;
};

} // namespace

TEST(LedgerFenSums, ASumPastTheBoundIsRefusedWithItsSentenceAndNothingIsWritten)
{
    struct Case {
        const char* place;
        std::function<void(Years&)> prepare;
        // The text the user is given.
        std::function<std::string(Years&)> run;
    };
    const Case cases[] = {
        {"year carry: the balance of one account",
         [](Years& y) {
             for (int i = 0; i < 2; ++i)
                 y.old.AddLine("1001", kLargest, "000" + std::to_string(i + 1));
             y.open.AddLine("1001", 5, ""); // an earlier carry stays
         },
         [](Years& y) {
             return RefusalText([&] { zw::CarryForwardAccountBalances(1, *y.old.db, *y.open.db, {}); });
         }},
        {"account browser: an account's openings over its sub-accounts",
         [](Years& y) {
             y.open.AddLine("1001", 5, "    ");
             for (const char* code : {"1002-1", "1002-2"})
                 y.open.AddLine(code, kLargest, "    ");
         },
         [](Years& y) {
             const CAccountBrowse::Level top = CAccountBrowse(1, *y.open.db).LoadLevel("", true);
             EXPECT_EQ(top.rows.at(0).cells[3], "5.00");
             // Neither side can be told once one account's sum is no amount.
             EXPECT_FALSE(top.debitFen || top.creditFen || top.BalanceFen());
             return top.rows.at(1).cells[3];
         }},
        {"account browser: the debit side of a level",
         [](Years& y) {
             for (const char* code : {"1002-1", "1002-2"})
                 y.open.AddLine(code, kLargest, "    ");
         },
         [](Years& y) {
             const CAccountBrowse::Level level = CAccountBrowse(1, *y.open.db).LoadLevel("1002", true);
             EXPECT_EQ(level.creditFen, 0);
             EXPECT_FALSE(level.BalanceFen());
             return level.debitFen ? std::string() : std::string(kSumOutOfBounds);
         }},
    };
    for (const Case& c : cases) {
        Years y;
        c.prepare(y);
        const std::string before = y.Written();
        EXPECT_EQ(c.run(y), kSumOutOfBounds) << c.place;
        EXPECT_EQ(y.Written(), before) << c.place;
    }
}

TEST(LedgerFenSums, SumsBelowTheBoundComeOutAsBefore)
{
    // Half the largest amount twice and one fen: carried and shown exactly.
    constexpr double kHalf = 4'999'999'999'999.99;
    Years y;
    y.open.AddLine("1002-1", kHalf, "    ");
    y.open.AddLine("1002-2", kHalf, "    ");
    y.open.AddLine("1002-2", 0.01, "    ");
    y.old.AddLine("1001", kHalf);
    y.old.AddLine("1001", kHalf, "0002");
    y.old.AddLine("1001", 0.01, "0003");
    EXPECT_TRUE(zw::CarryForwardAccountBalances(1, *y.old.db, *y.open.db, {}).empty());
    EXPECT_EQ(ToFen(QueryDouble(y.open.db.get(), "Select Sum(MY) From P0 Where KNO='1001' And CER=''")),
              999'999'999'999'999LL);

    const CAccountBrowse::Level level = CAccountBrowse(1, *y.open.db).LoadLevel("1002", true);
    EXPECT_EQ(level.debitFen, 999'999'999'999'999LL);
    EXPECT_EQ(level.BalanceFen(), 999'999'999'999'999LL);
}

TEST(LedgerFenSums, TheBalanceTablesOpeningOfThousandsOfLinesAtTheBoundShowsTheSentence)
{
    // 4,650 lines of the largest amount on the credit side before February,
    // 4,700 on the debit side in February and 4,650 on the credit side in
    // March: the closing less the debit turnover passes 64 bits on the way
    // to the opening, though the opening itself fits.
    LedgerFile f;
    vo::test::CreateLayoutTables(*f.db);
    EXPECT_TRUE(f.AddAccount("1001", "库存现金"));
    {
        vo::db::Transaction tx(*f.db);
        for (const auto& [count, month, side] :
             {std::tuple{4650, "01", -1}, {4700, "02", 1}, {4650, "03", -1}})
            for (int i = 0; i < count; ++i)
                f.AddLine("1001", kLargest, "0001", month, side);
        tx.Commit();
    }
    const auto previous = CZwFaShengEDoc::SetQueryDialog(
        [](CBookQuery& query) { return booktest::YearTableQuery(query, "20240201"); });
    CStrArray state;
    booktest::OpenedDoc<CZwFaShengEDoc> doc(f.db.get(), state, 1, CZwFaShengEDoc::kTemplate,
                                            CDocEntry(0, "账簿余额及发生额表", "", 1, "0106", 630));
    EXPECT_TRUE(doc.Open());
    CZwFaShengEDoc::SetQueryDialog(previous);
    ASSERT_EQ(doc.GetRowCount(), 1);
    using D = CZwFaShengEDoc;
    for (const int column : {D::ColOpening, D::ColDebit, D::ColCredit, D::ColClosing})
        EXPECT_EQ(doc.Cell(0, column), kSumOutOfBounds) << column;
    EXPECT_EQ(doc.Cell(0, D::ColOpeningSide), "贷");
    EXPECT_EQ(doc.Cell(0, D::ColClosingSide), "贷");
    EXPECT_EQ(doc.Hidden(0, D::HiddenOpening), kSumOutOfBounds);
    EXPECT_EQ(doc.CheckTotals().Text(), kSumOutOfBounds);
}
