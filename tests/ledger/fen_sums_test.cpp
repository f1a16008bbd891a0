// Sums of money in the ledger that pass the bound of amounts: refused with
// the sum sentence or shown as it, never wrapped; nothing is written. Sums
// below the bound come out to the fen as before.

#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/accountbrowse.h"
#include "ledger/periods/yearcarry.h"
#include "tests/common/refusal.h"
#include "tests/ledger/ledger_fixture.h"

#include <gtest/gtest.h>

#include <functional>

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
