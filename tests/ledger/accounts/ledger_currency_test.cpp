/*
 * Covers the currency data of a ledger: currencies in Wbt, their dated rates in Wbr, and the
 * accounts in Subt and XM that refer to a currency through FZN. The common thread is that a code
 * ties these tables together, so renaming and deleting must treat them as one and a refused change
 * must leave all of them alone. FZN also holds units of quantity, and several tests plant a unit
 * spelled like a currency code to show that the kind in FZ decides. Rate lookups go from an
 * account to its currency and then to the latest rate by date.
 */
#include "ledger/accounts/currencies.h"
#include "tests/ledger/ledger_fixture.h"

#include <gtest/gtest.h>

using ledgertest::LedgerFile;

namespace {

struct Currencies : LedgerFile {
    Currencies()
    {
        // The cash journals' accounts, as their schema makes them.
        ledgertest::CreateCashJournalTables(*db, false);
    }
    bool Insert(const std::string& code, const std::string& name, const std::string& account = "")
    {
        return InsertCurrency({code, name, account}, *db);
    }
    // A rate is a pair of amounts and not a quotient: MY2 is what MY1 units of the currency are
    // worth, so 1 and 7.1 mean 7.1.
    bool AddRate(const std::string& code, const std::string& date, double my1, double my2)
    {
        CRateRecord rate;
        rate.T = date;
        rate.MY1 = my1;
        rate.MY2 = my2;
        return InsertExchangeRate(code, rate, *db);
    }
    // A foreign-currency account of SUBT (selector 1) or XM (0).
    void AddForeignAccount(const std::string& code, const std::string& currency, int selector = 1)
    {
        AddAuxAccount(code, "2", currency, selector);
    }
    // An account with quantity (fz "1", FZN its unit) or currency ("2") accounting.
    void AddAuxAccount(const std::string& code, const std::string& fz, const std::string& fzn,
                       int selector = 1)
    {
        // The kind goes in with the account and FZN follows in an update. A failed ASSERT ends
        // only this helper, not the test that called it.
        ASSERT_TRUE(AddAccount(code, "核算户", fz, "0", selector));
        Run(std::string("Update ") + (selector ? "Subt" : "XM") + " Set FZN=? Where KNO=?", {fzn, code});
    }
    CCurrencyArray List()
    {
        CCurrencyArray list;
        LoadCurrencyList(list, *db);
        return list;
    }
};

} // namespace

// The lookups return a position in the array, or -1 when nothing matches.
TEST(CurrencyData, RecordsAreFoundByCodeOrDateAndMissingOnesAreMinusOne)
{
    const CCurrencyArray currencies{{"0001", "美元", ""}, {"0002", "港币", ""}};
    EXPECT_EQ(FindCurrencyIndex("0002", currencies), 1);
    EXPECT_EQ(FindCurrencyIndex("0001", currencies), 0);
    EXPECT_EQ(FindCurrencyIndex("0009", currencies), -1);
    CRateArray rates(2);
    rates[0].T = "20240101";
    rates[1].T = "20240601";
    EXPECT_EQ(FindRateIndex("20240601", rates), 1);
    EXPECT_EQ(FindRateIndex("20240301", rates), -1);

    CRateRecord a, b;
    a.T = b.T = "20240101";
    a.MY1 = 1;
    // Amounts are compared with a tolerance: a difference of 0.000001 counts as equal, one of
    // 0.00002 does not. The date has to match exactly.
    b.MY1 = 1.000001;
    EXPECT_TRUE(a.Equals(b));
    b.MY1 = 1.00002;
    EXPECT_FALSE(a.Equals(b));
    b = a;
    b.T = "20240102";
    EXPECT_FALSE(a.Equals(b));
}

// A duplicate code or a name too wide for its column is answered with false, and the table keeps
// its former rows.
TEST(CurrencyData, ACodeIsInsertedOnceAndARefusedRowIsReportedAsRefused)
{
    Currencies f;
    EXPECT_EQ(NextCurrencyCode(*f.db), 1);
    EXPECT_TRUE(f.Insert("0001", "美元", "6603"));
    EXPECT_FALSE(f.Insert("0001", "另一个"));
    EXPECT_FALSE(f.Insert("0002", "名称超过十个字节的币种")); // NA is 10 bytes wide
    EXPECT_TRUE(f.Insert("0003", "美元'"));                   // a quote is only a character
    EXPECT_TRUE(f.Insert("0007", "日元"));
    EXPECT_EQ(f.List(),
              (CCurrencyArray{{"0001", "美元", "6603"}, {"0003", "美元'", ""}, {"0007", "日元", ""}}));
    // The next code follows the highest one, 7, and does not fill the gap at 2. The code US added
    // below is no number and is passed over.
    EXPECT_EQ(NextCurrencyCode(*f.db), 8);
    f.Run("Insert Into Wbt(WNO,NA) Values('US','不是数字')");
    EXPECT_EQ(NextCurrencyCode(*f.db), 8);

    CCurrencyRecord read;
    EXPECT_TRUE(GetWbtRecord("0001", read, *f.db));
    EXPECT_EQ(read, (CCurrencyRecord{"0001", "美元", "6603"}));
    EXPECT_FALSE(GetWbtRecord("0099", read, *f.db));
    // The record still held the dollar from the read before, so a failed read must also empty it.
    EXPECT_EQ(read, CCurrencyRecord{});
}

// A rename touches Wbt, Wbr, Subt and XM. It succeeds in all of them or changes none.
TEST(CurrencyData, RenamingACurrencyCarriesItsRatesAndAccountsInOneStep)
{
    Currencies f;
    ASSERT_TRUE(f.Insert("0001", "美元"));
    ASSERT_TRUE(f.Insert("0002", "港币"));
    ASSERT_TRUE(f.AddRate("0001", "20240101", 1, 7.1));
    f.AddForeignAccount("1002", "0001");
    f.AddForeignAccount("101", "0001", 0);
    // A unit of quantity that reads like the code is no currency of it.
    f.AddAuxAccount("1403", "1", "0001");
    f.AddAuxAccount("102", "1", "0001", 0);

    // To a code in use: refused, nothing moves.
    EXPECT_FALSE(UpdateCurrency("0001", {"0002", "美元", ""}, *f.db));
    // From a code that is gone: refused.
    EXPECT_FALSE(UpdateCurrency("0009", {"0005", "欧元", ""}, *f.db));
    EXPECT_EQ(f.Count("Select Count(*) From Wbt Where WNO='0005'"), 0);
    // A name the table refuses: nothing moves either.
    EXPECT_FALSE(UpdateCurrency("0001", {"0003", "名称超过十个字节的币种", ""}, *f.db));
    // After the refusals the account and the rate must still carry 0001; a half-done rename would
    // cut them off from their currency.
    EXPECT_EQ(f.Text("Select FZN From Subt Where KNO='1002'"), "0001");
    EXPECT_EQ(f.Count("Select Count(*) From Wbr Where WNO='0001'"), 1);

    EXPECT_TRUE(UpdateCurrency("0001", {"0003", "美元", "6603"}, *f.db));
    EXPECT_EQ(f.Count("Select Count(*) From Wbr Where WNO='0003'"), 1);
    EXPECT_EQ(f.Text("Select FZN From Subt Where KNO='1002'"), "0003");
    EXPECT_EQ(f.Text("Select FZN From XM Where KNO='101'"), "0003");
    // These two hold 0001 as a unit of quantity, so the rename must pass them by.
    EXPECT_EQ(f.Text("Select FZN From Subt Where KNO='1403'"), "0001");
    EXPECT_EQ(f.Text("Select FZN From XM Where KNO='102'"), "0001");

    // Only the name and account: the code stays and nothing else changes.
    EXPECT_TRUE(UpdateCurrency("0003", {"0003", "美金", ""}, *f.db));
    EXPECT_EQ(f.List().front(), (CCurrencyRecord{"0002", "港币", ""}));
    EXPECT_EQ(f.Text("Select NA From Wbt Where WNO='0003'"), "美金");
    EXPECT_EQ(f.Text("Select FZN From Subt Where KNO='1002'"), "0003");
}

TEST(CurrencyData, ACurrencyInUseCannotBeDeletedAndDeletingTakesItsRates)
{
    Currencies f;
    ASSERT_TRUE(f.Insert("0001", "美元"));
    ASSERT_TRUE(f.AddRate("0001", "20240101", 1, 7.1));
    ASSERT_TRUE(f.AddRate("0001", "20240601", 1, 7.2));
    // Units of quantity that read like the code do not keep it.
    f.AddAuxAccount("1403", "1", "0001");
    f.AddAuxAccount("102", "1", "0001", 0);
    // Subt and XM are tried one at a time, so either table alone is shown to block the deletion.
    // Only accounts of kind 2 are removed again, which leaves the quantity accounts in place for
    // the successful deletion below.
    for (int selector : {1, 0}) {
        f.AddForeignAccount(selector ? "1002" : "101", "0001", selector);
        EXPECT_FALSE(DeleteCurrency(*f.db, "0001")) << selector;
        f.Run(std::string("Delete From ") + (selector ? "Subt" : "XM") + " Where FZ='2'");
    }
    EXPECT_TRUE(DeleteCurrency(*f.db, "0001"));
    EXPECT_EQ(f.Count("Select Count(*) From Wbt"), 0);
    EXPECT_EQ(f.Count("Select Count(*) From Wbr"), 0);
}

// The target database comes first and the source second. Copying fails if the target has the code
// or the source lacks it, and an existing currency is not overwritten.
TEST(CurrencyData, ACurrencyIsCopiedFromAnotherYearUnlessTheCodeIsTaken)
{
    Currencies f;
    LedgerFile other;
    ASSERT_TRUE(InsertCurrency({"0001", "美元", "6603"}, *other.db));
    ASSERT_TRUE(InsertCurrency({"0002", "港币", ""}, *other.db));
    ASSERT_TRUE(f.Insert("0002", "本年港币"));
    EXPECT_TRUE(CopyCurrency("0001", *f.db, *other.db));
    EXPECT_FALSE(CopyCurrency("0002", *f.db, *other.db));
    EXPECT_FALSE(CopyCurrency("0009", *f.db, *other.db));
    EXPECT_EQ(f.List(), (CCurrencyArray{{"0001", "美元", "6603"}, {"0002", "本年港币", ""}}));
}

TEST(CurrencyData, RatesKeepTwoDecimalsOneADayAndAChangedRateIsOneStep)
{
    Currencies f;
    ASSERT_TRUE(f.Insert("0001", "美元"));
    // Both amounts are rounded to two decimals when stored: 100.006 becomes 100.01 and 827.704
    // becomes 827.70.
    EXPECT_TRUE(f.AddRate("0001", "20240601", 100.006, 827.704));
    EXPECT_FALSE(f.AddRate("0001", "20240601", 1, 8));
    EXPECT_TRUE(f.AddRate("0001", "20240101", 1, 8.27));
    CRateArray rates(1); // appended to, never emptied
    // Returns the number of rates read, not the array's size: 2 are added to the one element
    // present, making 3. They come in date order although the later date was inserted first.
    EXPECT_EQ(LoadExchangeRates("0001", rates, *f.db), 2);
    ASSERT_EQ(rates.size(), 3u);
    EXPECT_EQ(rates[1].T, "20240101");
    EXPECT_EQ(rates[2].MY1, 100.01);
    EXPECT_EQ(rates[2].MY2, 827.70);
    EXPECT_DOUBLE_EQ(rates[2].Rate(), 827.70 / 100.01);
    EXPECT_EQ(LoadExchangeRates("", rates, *f.db), 0);

    // A change whose new date is taken keeps the old rate.
    CRateRecord moved;
    moved.T = "20240101";
    moved.MY1 = 1;
    moved.MY2 = 9;
    // The new date belongs to another rate. Had the old rate been deleted before this was noticed,
    // only one row would be left.
    EXPECT_FALSE(ChangeExchangeRate("0001", "20240601", moved, *f.db));
    EXPECT_EQ(f.Count("Select Count(*) From Wbr"), 2);
    moved.T = "20240701";
    EXPECT_TRUE(ChangeExchangeRate("0001", "20240601", moved, *f.db));
    EXPECT_EQ(f.Text("Select T From Wbr Where MY2=9"), "20240701");
    EXPECT_EQ(f.Count("Select Count(*) From Wbr"), 2);
    DeleteExchangeRate("0001", "20240701", *f.db);
    EXPECT_EQ(f.Count("Select Count(*) From Wbr"), 1);
}

// A rate applies from its own date until a later one takes over. Where no rate can be found the
// answer is 0, not an error.
TEST(CurrencyData, TheRateInForceIsTheLatestOneNotAfterTheDate)
{
    Currencies f;
    ASSERT_TRUE(f.Insert("0001", "美元"));
    ASSERT_TRUE(f.Insert("0002", "港币"));
    ASSERT_TRUE(f.AddRate("0001", "20240101", 1, 8.27));
    ASSERT_TRUE(f.AddRate("0001", "20240601", 1, 8.28));
    // A zero MY1 cannot be divided by, so looking up 1003 must give 0.
    ASSERT_TRUE(f.AddRate("0002", "20240101", 0, 5));
    f.AddForeignAccount("1002", "0001");
    f.AddForeignAccount("1003", "0002");
    f.AddForeignAccount("101", "0001", 0);
    ASSERT_TRUE(f.AddAccount("1004", "外币母户"));
    f.AddForeignAccount("1004-1", "0001");
    ASSERT_TRUE(f.AddAccount("1001", "现金"));

    struct Case {
        const char* date;
        const char* account;
        int selector;
        double rate;
    };
    // The rate of 1 June applies on that day itself, while 31 May still has the January one. 101
    // is found only with selector 0, its own table. 1004 has no currency kind, so it gets 0
    // although its sub-account 1004-1 has a rate.
    const Case cases[] = {
        {"20240531", "1002", 1, 8.27}, {"20240601", "1002", 1, 8.28}, {"20241231", "1002", 1, 8.28},
        {"20231231", "1002", 1, 0},    {"20240601", "101", 0, 8.28},  {"20240601", "101", 1, 0},
        {"20240601", "1003", 1, 0},    {"20240601", "1004", 1, 0},    {"20240601", "1004-1", 1, 8.28},
        {"20240601", "1001", 1, 0},    {"20240601", "", 1, 0},        {"20240601", "9999", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GetExchangeRate(c.date, c.account, *f.db, c.selector), c.rate)
            << c.date << " " << c.account << " " << c.selector;
}
