/*
 * Builds an old and a new year file, carries the closing data of the one into the other and checks
 * what arrives: account balances, the chart of accounts and exchange rates. The first test goes
 * through CYearEnd with a logged-in 2024 file; the other three call the zw carry functions
 * directly on two small ledger files. Closing balances are compared as whole fen and 1/10000
 * units, so floating-point residue cannot decide a result. Several carries are run twice, because
 * a second run must replace the first and not add to it.
 */
#include "admin/calendar.h"
#include "admin/yearend.h"
#include "ledger/books/booksums.h"
#include "ledger/accounts/currencies.h"
#include "ledger/periods/yearcarry.h"
#include "tests/ledger/ledger_app_fixture.h"
#include "tests/ledger/ledger_fixture.h"

#include <gtest/gtest.h>
#include <map>

using ledgertest::LedgerFile;

namespace {

using Balances = std::map<std::string, std::pair<long long, long long>>;

// Fen and 1/10000 of NU per account: the reviewed rows, or only the rows
// without a voucher number (the carried and opening rows).
Balances BalancesOf(vo::db::Database& db, bool carriedOnly)
{
    CVoSql where;
    where += carriedOnly ? "mk='4' And (CER='' Or CER Is Null)" : "mk='4'";
    Balances out;
    for (const auto& [code, totals] : zw::SumBookRowsByKey(db, "P0", {"KNO"}, where))
        if (totals.netFen != 0 || totals.netUnits != 0)
            out[code] = {totals.netFen, totals.netUnits};
    return out;
}

// The values bind by position and the statement takes CER before KNO, the reverse of the parameter
// order here. The defaults give a reviewed row of voucher 0001.
void AddRow(vo::db::Database& db, const std::string& code, int f, double my, double nu = 0,
            const std::string& cer = "0001", const std::string& mk = "4")
{
    db.Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
               "Values('20230610',?,1,'摘要',?,?,?,?,?,'06','102','0','0')",
               vo::db::kFailOnError,
               std::vector<vo::db::Value>{cer, code, static_cast<long long>(f), my, nu, mk});
}

} // namespace

TEST(YearCarry, TheNewYearOpensWithTheClosingBalancesOfTheYearBefore)
{
    ledgertest::LedgerApp a;
    const std::string previous = a.MakeYearFile(2023);
    {
        auto db = vo::db::Database::Open(previous);
        LedgerFile::AddAccountTo(*db, "1001", "现金");
        LedgerFile::AddAccountTo(*db, "1002", "银行存款");
        LedgerFile::AddAccountTo(*db, "1002-1", "工行");
        LedgerFile::AddAccountTo(*db, "1403", "原材料", "1");
        LedgerFile::AddAccountTo(*db, "2202", "应付账款");
        ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, *db));
        for (const auto& [date, my2] : {std::pair{"20230101", 7.0}, {"20231201", 7.1}}) {
            CRateRecord rate;
            rate.T = date;
            rate.MY1 = 1;
            rate.MY2 = my2;
            ASSERT_TRUE(InsertExchangeRate("0001", rate, *db));
        }
        // 1001 comes to 1000 - 0.1 - 0.2 = 999.70, that is 99970 fen. Its first row has a blank
        // voucher number like an opening row and still belongs to the closing balance.
        AddRow(*db, "1001", 1, 1000, 0, "    ");
        AddRow(*db, "1001", -1, 0.1);
        AddRow(*db, "1001", -1, 0.2);
        AddRow(*db, "1002-1", 1, 5000.005);
        AddRow(*db, "1403", 1, 60, 3.5);
        AddRow(*db, "2202", -1, 6000);
        AddRow(*db, "2202", 1, 50, 0, "0002", "0"); // not reviewed: not carried
    }
    // The scope above has ended, so the handle on the 2023 file is gone before the carry opens
    // that file itself.
    ASSERT_TRUE(a.Login(a.MakeYearFile(2024), "101"));

    CYearEnd carry(a.app);
    ASSERT_TRUE(carry.Open());
    carry.LoadItems();
    // Holds positions in Items(), which is what Carry takes, and not the keys. Only the last three
    // digits of a key select an item, and the size check below stops the test if one of the four
    // is not offered.
    std::vector<int> chosen;
    for (std::size_t i = 0; i < carry.Items().size(); ++i)
        if (const int key = carry.Items()[i].key % 1000; key == 0 || key == 4 || key == 100 || key == 101)
            chosen.push_back(static_cast<int>(i));
    ASSERT_EQ(chosen.size(), 4u);
    std::vector<std::string> status;
    for (int pass = 0; pass < 2; ++pass) // carrying again leaves no duplicates
        ASSERT_TRUE(carry.Carry(chosen, [&](const std::string& text) { status.push_back(text); }));
    EXPECT_TRUE(carry.FailedTables().empty());

    auto old = vo::db::Database::Open(previous, vo::db::OpenMode::ReadOnly);
    // The old file is summed over its reviewed rows, the new one below over the rows without a
    // voucher number, and the two maps must match account by account.
    const Balances closing = BalancesOf(*old, false);
    EXPECT_EQ(closing.at("1001"), (std::pair<long long, long long>{99970, 0}));
    EXPECT_EQ(closing.at("2202"), (std::pair<long long, long long>{-600000, 0}));
    EXPECT_EQ(BalancesOf(a.Db(), true), closing);
    EXPECT_EQ(a.Count("Select Count(*) From P0"), 4);
    // A credit balance keeps F=1 and puts the sign into the amount: the 6000 owed on 2202 becomes
    // MY=-6000, not F=-1.
    EXPECT_EQ(a.Count("Select Count(*) From P0 Where KNO='2202' And F=1 And MY=-6000 And T='20240101' And "
                      "MRY='上年结转' And RN=0 And TT='01' And MK='4'"),
              1);
    EXPECT_EQ(a.Count("Select Count(*) From Subt"), 5);
    CRateArray rates;
    // Of the rates 7.0 and 7.1 only the later one arrives, and once, although the carry ran twice.
    EXPECT_EQ(LoadExchangeRates("0001", rates, a.Db()), 1);
    EXPECT_EQ(rates[0].T, "20231201");
    EXPECT_DOUBLE_EQ(rates[0].MY2, 7.1);
    EXPECT_NE(std::find(status.begin(), status.end(), "结转分类账余额：1403"), status.end());
    EXPECT_NE(std::find(status.begin(), status.end(), "结转外币汇率：0001"), status.end());
}

TEST(YearCarry, ABalanceGoesOnlyToALowestLevelAccountAndReplacesItsEarlierRow)
{
    LedgerFile target;
    LedgerFile source;
    for (const char* code : {"1001", "1002", "1122", "1403"}) {
        ASSERT_TRUE(source.AddAccount(code, "科目"));
        ASSERT_TRUE(target.AddAccount(code, "科目"));
    }
    ASSERT_TRUE(source.AddAccount("9999", "旧科目"));
    ASSERT_TRUE(target.AddAccount("1122-1", "细化")); // the chart was refined
    source.AddLine("1001", 300);
    source.AddLine("1122", 70);
    source.AddLine("9999", 10);
    source.AddLine("1403", 20);
    // The fifth argument turns the line to credit, so 1403 nets to 20 - 20 = 0.
    source.AddLine("1403", 20, "0002", "02", -1);
    // An earlier carry and a typed opening balance of 1403, a voucher line of 1001.
    target.AddLine("1403", 5, "");
    target.AddLine("1403", 6, "    ");
    target.AddLine("1001", 1);
    target.Run(
        "Insert Into P0(T,KNO,F,MY,MK,TT) Values('20240101','1001',1,40,'4','01')"); // no number at all

    EXPECT_TRUE(zw::CarryForwardAccountBalances(1, *source.db, *target.db, {}).empty());
    // Both forms of a row without a number are covered: the Null row of 40 is gone and one row
    // with an empty CER holds the 300. The numbered voucher line of 1001 stays.
    EXPECT_EQ(target.Count("Select Count(*) From P0 Where KNO='1001' And CER=''"), 1);
    EXPECT_EQ(target.Count("Select Count(*) From P0 Where KNO='1001' And CER='0001'"), 1);
    EXPECT_EQ(target.Count("Select Count(*) From P0 Where KNO='1001' And CER Is Null"), 0);
    EXPECT_EQ(target.Text("Select MY From P0 Where KNO='1001' And CER=''"), "300");
    // 1122 has a sub-account in the target and is no longer lowest-level, so its 70 is not
    // carried, nor moved down to 1122-1. 9999 does not exist there at all.
    EXPECT_EQ(target.Count("Select Count(*) From P0 Where KNO Like '1122*' Or KNO='9999'"), 0);
    // A zero balance takes the earlier rows away and brings none.
    EXPECT_EQ(target.Count("Select Count(*) From P0 Where KNO='1403'"), 0);

    // The carried row is dated on the new year's first day; without a
    // calendar, the old file's; without either, 1 January of the new year.
    auto carriedDate = [&] {
        // Each call carries afresh. The count of one proves that the row of the call before was
        // replaced, so the date read next belongs to this carry.
        EXPECT_TRUE(zw::CarryForwardAccountBalances(1, *source.db, *target.db, {}).empty());
        EXPECT_EQ(target.Count("Select Count(*) From P0 Where CER='' And KNO='1001'"), 1);
        return target.Text("Select T From P0 Where CER='' And KNO='1001'");
    };
    // Both calendars get dates that differ from each other and from 1 January, so each result
    // shows which source was used. They are then deleted in order of precedence.
    target.Run("Update SysCsTab Set CsVal='20240102' Where CS=4 And CsN=1");
    source.Run("Update SysCsTab Set CsVal='20231226' Where CS=4 And CsN=1");
    EXPECT_EQ(carriedDate(), "20240102");
    target.Run("Delete From SysCsTab Where CS=4");
    EXPECT_EQ(carriedDate(), "20231226");
    source.Run("Delete From SysCsTab Where CS=4");
    EXPECT_EQ(carriedDate(), "20240101");
}

TEST(YearCarry, TheChartIsCopiedWholeUntilTheNewYearHasLinesThenOnlyNewCodesAreAdded)
{
    LedgerFile source;
    for (const char* code : {"1001", "1002", "1002-1"})
        ASSERT_TRUE(source.AddAccount(code, "旧名"));
    {
        LedgerFile target;
        EXPECT_TRUE(zw::CarryForwardAccounts(1, *source.db, *target.db, {}).empty());
        EXPECT_EQ(target.Count("Select Count(*) From Subt"), 3);
    }
    // A second target, as the one above has no lines and takes the whole chart.
    LedgerFile target;
    ASSERT_TRUE(target.AddAccount("1001", "新名"));
    // 1002 keeps quantities now: it takes no sub-account.
    ASSERT_TRUE(target.AddAccount("1002", "银行", "1"));
    // This one line switches the carry from copying the chart to adding new codes only.
    target.AddLine("1002", 10);
    std::vector<std::string> status;
    EXPECT_TRUE(zw::CarryForwardAccounts(1, *source.db, *target.db, [&](const std::string& s) {
                    status.push_back(s);
                }).empty());
    // 1002-1 is the only new code, and its parent cannot take it, so the count stays at 2.
    EXPECT_EQ(target.Count("Select Count(*) From Subt"), 2);
    EXPECT_EQ(target.Text("Select NA From Subt Where KNO='1001'"), "新名");
    // The callback is told of every source code, including those that were not added.
    EXPECT_EQ(status, (std::vector<std::string>{"1001", "1002", "1002-1"}));
    EXPECT_TRUE(target.messages.empty());
}

TEST(YearCarry, TheLatestRateIsCarriedOnlyForACurrencyTheNewYearHas)
{
    LedgerFile source;
    LedgerFile target;
    // 0001 has two rates, to show that the later date wins. 0002 has one, but the target lacks
    // that currency, so it must not arrive.
    for (const auto& [code, date, my2] :
         {std::tuple{"0001", "20230101", 7.0}, {"0001", "20230601", 7.2}, {"0002", "20230301", 0.9}}) {
        CRateRecord rate;
        rate.T = date;
        rate.MY1 = 1;
        rate.MY2 = my2;
        ASSERT_TRUE(InsertExchangeRate(code, rate, *source.db));
    }
    ASSERT_TRUE(InsertCurrency({"0001", "美元", ""}, *target.db));
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_TRUE(zw::CarryForwardExchangeRates(*source.db, *target.db, {}).empty());
    EXPECT_EQ(target.Count("Select Count(*) From Wbr"), 1);
    EXPECT_EQ(target.Text("Select T From Wbr Where WNO='0001' And MY2=7.2"), "20230601");
}
