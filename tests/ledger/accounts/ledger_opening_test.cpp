/*
 * Checks how opening balances are saved to table P0, read back and summed over account subtrees. A
 * balance is one January row marked by four blanks in CER, and that mark separates it from voucher
 * lines and carried rows in the same table. Amounts are compared in whole fen so that binary
 * fractions cannot blur a sum.
 */
#include "ledger/accounts/openingbalance.h"
#include "tests/ledger/ledger_fixture.h"

#include <fstream>
#include <gtest/gtest.h>

using ledgertest::LedgerFile;

namespace {

// FZ decides whether a quantity counts: 1 for units, 2 for a foreign currency, 0 for neither. 1002
// is a parent with one currency account and one plain account.
struct Openings : LedgerFile {
    Openings()
    {
        for (const auto& [code, name, fz] : {std::tuple{"1001", "现金", "0"},
                                             {"1002", "银行存款", "0"},
                                             {"1002-1", "工行", "2"},
                                             {"1002-2", "建行", "0"},
                                             {"1403", "原材料", "1"}})
            EXPECT_TRUE(AddAccount(code, name, fz));
    }
    // Direction 1 is debit and -1 credit. COpeningBalance::Save takes the quantity before the
    // amount, the reverse of this helper.
    bool Save(const std::string& code, int direction, double amount, double quantity = 0)
    {
        return COpeningBalance().Save(code, direction, quantity, amount, *db);
    }
    // Each row made from a code is replaced by the account as read from the file, so that
    // LoadSubtree gets its FZ as well. The results come back in the order of the codes given.
    std::vector<COpeningBalance> Subtree(const std::string& code, const std::vector<std::string>& accounts)
    {
        CVoDataArray rows;
        CZwSubt(1).MakeRowsForCodes(accounts, rows);
        for (CVoData& row : rows) {
            CZwSubt account(1);
            account.Kno() = row.m_Texts[CZwSubt::kKno];
            account.Select(db.get(), 0, 0);
            row = account;
        }
        std::vector<COpeningBalance> records;
        COpeningBalance().LoadSubtree(code, rows, records, *db);
        return records;
    }
};

} // namespace

TEST(OpeningBalances, ASavedBalanceIsOneReviewedJanuaryRowAndReadsBackInFen)
{
    Openings f;
    ASSERT_TRUE(f.Save("1001", 1, 1234.565));
    COpeningBalance read;
    EXPECT_EQ(read.Load("1001", *f.db), 1);
    EXPECT_EQ(read.AmountFen(), 123457); // half a fen rounds away from zero
    EXPECT_EQ(f.Text("Select T&'|'&CER&'|'&RN&'|'&MRY&'|'&MK&'|'&TT&'|'&OPNO&'|'&LY&bz From P0"),
              "20240101|    |0|期 初 余 额|4|01|102|00");

    // Saving again replaces the row; a zero balance leaves none.
    ASSERT_TRUE(f.Save("1001", -1, 80));
    EXPECT_EQ(read.Load("1001", *f.db), -1);
    EXPECT_EQ(read.AmountFen(), 8000);
    // 0.004 rounds to zero fen, so the old row goes and no new one is written.
    ASSERT_TRUE(f.Save("1001", 1, 0.004));
    EXPECT_EQ(f.Count("Select Count(*) From P0"), 0);
    EXPECT_EQ(read.Load("1001", *f.db), 0);
}

TEST(OpeningBalances, AFileWhosePreviousYearLiesBesideItCarriesTheBalanceForward)
{
    Openings f;
    // The file has no content, so its presence beside the ledger is all that can change the text.
    std::ofstream(f.dir.file("2023.ykd")) << "";
    ASSERT_TRUE(f.Save("1001", 1, 10));
    EXPECT_EQ(f.Text("Select MRY From P0"), "上 年 结 转");
}

TEST(OpeningBalances, ASubAccountsBalanceReplacesItsParents)
{
    Openings f;
    ASSERT_TRUE(f.Save("1002", 1, 500));
    ASSERT_TRUE(f.Save("1002-2", 1, 300));
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where KNO='1002'"), 0);
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where KNO='1002-2'"), 1);
}

TEST(OpeningBalances, WithoutABusinessCalendarNothingIsSavedOrLost)
{
    Openings f;
    ASSERT_TRUE(f.Save("1001", 1, 10));
    // The refusal must come before the old row is removed; the balance of 10 is still there
    // afterwards.
    f.Run("DELETE FROM SysCsTab WHERE CS=4");
    EXPECT_FALSE(f.Save("1001", 1, 20));
    COpeningBalance read;
    EXPECT_EQ(read.Load("1001", *f.db), 1);
    EXPECT_EQ(read.AmountFen(), 1000);
}

TEST(OpeningBalances, ASubtreeSumsItsAccountsOpeningRowsInFen)
{
    Openings f;
    ASSERT_TRUE(f.Save("1002-1", 1, 100.10, 15)); // 15 units of a foreign currency
    ASSERT_TRUE(f.Save("1002-2", -1, 0.2, 3));    // quantity on an account without it
    ASSERT_TRUE(f.Save("1403", -1, 40, 2));
    f.AddLine("1002-1", 999);          // a voucher line
    f.AddLine("1002-2", 55, "", "01"); // a row carried from last year

    const auto top = f.Subtree("", {"1001", "1002", "1403"});
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].AmountFen(), 0);
    // 100.10 debit less 0.20 credit gives 99.90. The 999 of the voucher line and the carried 55
    // are left out.
    EXPECT_EQ(top[1].AmountFen(), 10010 - 20);
    EXPECT_EQ(top[1].m_dQuantity, 0); // 1002 keeps no currency of its own
    EXPECT_EQ(top[2].AmountFen(), -4000);
    // The quantity takes the sign of the direction, so 2 units on credit count as -2.
    EXPECT_EQ(top[2].m_dQuantity, -2);

    const auto bank = f.Subtree("1002", {"1002-1", "1002-2"});
    ASSERT_EQ(bank.size(), 2u);
    EXPECT_EQ(bank[0].AmountFen(), 10010);
    EXPECT_EQ(bank[0].m_dQuantity, 15);
    EXPECT_EQ(bank[1].AmountFen(), -20);
    EXPECT_EQ(bank[1].m_dQuantity, 0);
}

TEST(OpeningBalances, ManySmallBalancesSumToTheExactFen)
{
    Openings f;
    // The new accounts turn 1002-2 into a parent, whose balance is then the sum of a hundred rows
    // of 10 fen each.
    for (int i = 1; i <= 100; ++i) {
        const std::string code = "1002-2-" + std::to_string(i);
        ASSERT_TRUE(f.AddAccount(code, "明细"));
        ASSERT_TRUE(f.Save(code, 1, 0.1));
    }
    const auto sum = f.Subtree("1002", {"1002-2"});
    EXPECT_EQ(sum.at(0).AmountFen(), 1000);
    EXPECT_EQ(sum.at(0).m_dAmount, 10.0);
    double plain = 0;
    for (int i = 0; i < 100; ++i)
        plain += 0.1;
    EXPECT_NE(plain, 10.0); // what a plain sum would have shown
}

TEST(OpeningBalances, ATypedOpeningBalanceIsNotJanuaryTurnover)
{
    Openings f;
    ASSERT_TRUE(f.Save("1001", 1, 100));
    f.AddLine("1001", 30, "", "01"); // carried from last year
    // The only one of the three rows with a voucher number, and so the only January turnover.
    f.AddLine("1001", 7, "0001", "01");
    // Trailing blanks do not count in comparisons, so both the typed (four
    // blanks) and the carried (empty) rows are kept out of the turnover...
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where TT='01' And CER<>''"), 1);
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where CER=''"), 2);
    // ...while only the exact four blanks make an opening row.
    COpeningBalance read;
    EXPECT_EQ(read.Load("1001", *f.db), 1);
    EXPECT_EQ(read.AmountFen(), 10000);
}
