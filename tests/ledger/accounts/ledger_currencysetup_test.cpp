/*
 * Checks how currencies (table Wbt) and their exchange rates (table Wbr) are added, changed,
 * deleted and pasted in a ledger file. An editor is built on a record and a flag for new or
 * change, Load fills its text fields, a test overwrites some of them, and Store answers with a
 * result code. Deleting and pasting are plain functions that work on the database and a list of
 * keys. The outcome is then read back with SQL and from the operation log, so that a refusal can
 * be shown to have left the tables as they were.
 */
#include "ledger/accounts/currencyedit.h"
#include "ledger/accounts/currencylistops.h"
#include "ledger/accounts/rateedit.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/shell/widgets/admin_fixture.h"

#include <gtest/gtest.h>

using ledgertest::LedgerFile;

namespace {

// Accounts that may take exchange gains and losses, and the operation log.
struct CurrencySetup : LedgerFile {
    // 6603 gets a sub-account and so cannot be the account of a currency itself; 6604 stays at the
    // lowest level and can. The account tests below rely on this difference.
    CurrencySetup()
    {
        for (const char* code : {"6603", "6603-1", "6604"})
            EXPECT_TRUE(AddAccount(code, "财务费用"));
        messages.clear();
    }
    // An empty record with true stands for a new currency. Load must come before the assignments,
    // because it fills the same fields with its proposals and would overwrite the values under
    // test.
    CCurrencyEdit::Result AddCurrency(const std::string& code, const std::string& name,
                                      const std::string& account = "")
    {
        CCurrencyEdit edit(*db, {}, true);
        edit.Load();
        edit.code = code;
        edit.name = name;
        edit.account = account;
        return edit.Store();
    }
    // Goes the way of the dialog: all five fields are given as typed texts, so the checks and
    // conversions of Store are tested too. The date handed to Load does not matter, as year, month
    // and day are replaced.
    CRateEdit::Result AddRate(const std::string& currency, const std::string& y, const std::string& m,
                              const std::string& d, const std::string& foreign, const std::string& home)
    {
        CRateEdit edit(*db, currency, {}, true);
        edit.Load(1, 1);
        edit.year = y;
        edit.month = m;
        edit.day = d;
        edit.foreign = foreign;
        edit.home = home;
        return edit.Store();
    }
    // Returns the first column only, which is why the queries join several columns into one text
    // with &. Without an Order By the order is the database's, so tests expecting more than one
    // row sort them.
    std::vector<std::string> Rows(const std::string& sql)
    {
        std::vector<std::string> rows;
        for (auto rs = db->Query(sql); !rs.IsEOF(); rs.MoveNext())
            rows.push_back(rs.GetText(0));
        return rows;
    }
    // Keeps the log lines with code 20, the code under which the currency operations tested here
    // are logged. Lines with other codes cannot disturb the comparisons.
    std::vector<std::string> Notes()
    {
        std::vector<std::string> notes;
        for (const auto& [code, note] : log.Lines())
            if (code == 20)
                notes.push_back(note);
        return notes;
    }

    // The base class is built before this member, so dir already exists here, and the log is in
    // place before the constructor body adds its accounts.
    admintest::TestLog log{dir.path().string()};
};

using Strings = std::vector<std::string>;

} // namespace

// In an empty file the proposal is 1, shown without leading zeros; Store pads it, so 1 becomes
// 0001 in the table. A code may run from 1 to 9999.
TEST(CurrencyEdit, ANewCurrencyGetsTheNextFreeCodeAndIsStoredWithFourDigits)
{
    CurrencySetup f;
    CCurrencyEdit first(*f.db, {"", "美元", "6604"}, true);
    first.Load();
    EXPECT_EQ(first.code, "1");
    EXPECT_EQ(first.name, "美元"); // the chosen currency's name and account are proposed
    EXPECT_EQ(first.account, "6604");
    ASSERT_EQ(first.Store(), CCurrencyEdit::Result::Stored);
    EXPECT_EQ(first.Record(), (CCurrencyRecord{"0001", "美元", "6604"}));

    using R = CCurrencyEdit::Result;
    // The cases run in order on one database. Code 1 is taken by the currency stored above, and 12
    // must stay free through its three refusals, or the last case could not store it.
    const std::tuple<const char*, const char*, const char*, R> cases[] = {
        {"0", "港币", "", R::BadCode},         {"10000", "港币", "", R::BadCode},
        {"", "港币", "", R::BadCode},          {"12", "", "", R::NoName},
        {"12", "港币", "6603", R::BadAccount}, // has sub-accounts
        {"12", "港币", "9999", R::BadAccount}, {"1", "港币", "", R::Taken},
        {"12", "港币", "", R::Stored},
    };
    for (const auto& [code, name, account, result] : cases)
        EXPECT_EQ(f.AddCurrency(code, name, account), result) << code << name << account;
    EXPECT_EQ(f.Rows("Select WNO&'/'&NA&'/'&HO From Wbt Order By WNO"),
              (Strings{"0001/美元/6604", "0012/港币/"}));
    // Eight attempts in the table leave one further line: a refused Store logs nothing.
    EXPECT_EQ(f.Notes(), (Strings{"设置外币(0001)：美元", "设置外币(0012)：港币"}));

    // With the codes used up to 9999 the proposal stays 9999, and is taken.
    ASSERT_EQ(f.AddCurrency("9999", "其他"), R::Stored);
    CCurrencyEdit last(*f.db, {}, true);
    last.Load();
    EXPECT_EQ(last.code, "9999");
    last.name = "又一";
    EXPECT_EQ(last.Store(), R::Taken);
    EXPECT_EQ(last.TakenText(), "代码为9999的外币已存在，重新指定代码！");
}

// The record given to the constructor names the row to change, the code field its new code. A
// typed 2 is compared as 0002 and so meets the other currency.
TEST(CurrencyEdit, AChangeToATakenCodeChangesNothingAndANameChangeKeepsTheCode)
{
    CurrencySetup f;
    ASSERT_EQ(f.AddCurrency("1", "美元"), CCurrencyEdit::Result::Stored);
    ASSERT_EQ(f.AddCurrency("2", "日元"), CCurrencyEdit::Result::Stored);
    CCurrencyEdit taken(*f.db, {"0001", "美元", ""}, false);
    taken.Load();
    taken.code = "2";
    EXPECT_EQ(taken.Store(), CCurrencyEdit::Result::Taken);
    EXPECT_EQ(f.Rows("Select WNO&NA From Wbt Order By WNO"), (Strings{"0001美元", "0002日元"}));

    // Storing under the unchanged code must not count the currency's own row as a duplicate.
    CCurrencyEdit renamed(*f.db, {"0001", "美元", ""}, false);
    renamed.Load();
    renamed.name = "美金";
    ASSERT_EQ(renamed.Store(), CCurrencyEdit::Result::Stored);
    EXPECT_EQ(f.Rows("Select WNO&NA From Wbt Order By WNO"), (Strings{"0001美金", "0002日元"}));
    // The line gives the old and the new code, which are equal here; the new name does not appear
    // in it.
    EXPECT_EQ(f.Notes().back(), "修改外币(0001)为：0001");
}

TEST(RateEdit, DatesAndAmountsAreCheckedInTheOrderOfTheFields)
{
    CurrencySetup f;
    ASSERT_EQ(f.AddCurrency("1", "美元"), CCurrencyEdit::Result::Stored);
    using R = CRateEdit::Result;
    struct Case {
        const char *y, *m, *d, *foreign, *home;
        R result;
    };
    // Each refused case is correct in the fields before the one it is refused for, so the result
    // shows which check was reached. 29 February fails in 2023 and passes in the leap year 2024.
    // The last case writes the month as 02 instead of 2, yet both give 20240229, which is then
    // taken.
    const Case cases[] = {
        {"1989", "1", "1", "100", "827", R::BadYear},
        {"", "1", "1", "100", "827", R::BadYear},
        {"2023", "13", "1", "100", "827", R::BadMonth},
        {"2023", "2", "29", "100", "827", R::BadDay},
        {"2024", "2", "30", "100", "827", R::BadDay},
        {"2024", "2", "29", "0", "827", R::BadForeign},
        {"2024", "2", "29", "100", "0", R::BadHome},
        // Amounts are kept to the fen: one that rounds to nothing is none.
        {"2024", "2", "29", "0.004", "827", R::BadForeign},
        {"2024", "2", "29", "100", "0.004", R::BadHome},
        {"2024", "2", "29", "0.5", "4.13", R::Stored},
        {"2024", "02", "29", "100", "827", R::Taken},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.AddRate("0001", c.y, c.m, c.d, c.foreign, c.home), c.result)
            << c.y << "-" << c.m << "-" << c.d << " " << c.foreign << "/" << c.home;
    EXPECT_EQ(f.Rows("Select T&'/'&MY1&'/'&MY2 From Wbr"), Strings{"20240229/0.5/4.13"});
    EXPECT_EQ(f.Notes().back(), "设置外币(0001)的汇率，时间：20240229");
}

TEST(RateEdit, AChangedRateMovesOrReplacesButNeverOntoAnotherRatesDate)
{
    CurrencySetup f;
    ASSERT_EQ(f.AddCurrency("1", "美元"), CCurrencyEdit::Result::Stored);
    ASSERT_EQ(f.AddRate("0001", "2024", "1", "1", "100", "827"), CRateEdit::Result::Stored);
    ASSERT_EQ(f.AddRate("0001", "2024", "6", "1", "100", "828"), CRateEdit::Result::Stored);
    // Rebuilds the record as a list would have read it. MY2 has to equal the stored amount, 827
    // for January and 828 for June, because Store compares the record with the table and would
    // otherwise answer Stale.
    auto change = [&](const std::string& date, const std::string& month, const std::string& home) {
        CRateRecord rate;
        rate.T = date;
        rate.MY1 = 100;
        rate.MY2 = date == "20240101" ? 827 : 828;
        CRateEdit edit(*f.db, "0001", rate, false);
        edit.Load(1, 1);
        EXPECT_EQ(edit.year, "2024");
        // An amount read from a record is shown with two decimals, unlike the plain 100 proposed
        // for a new rate.
        EXPECT_EQ(edit.foreign, "100.00");
        edit.month = month;
        edit.home = home;
        return edit.Store();
    };
    // Month 06 turns 20240101 into 20240601, the date of the other rate. Both rows must survive
    // this refusal.
    EXPECT_EQ(change("20240101", "06", "827"), CRateEdit::Result::Taken);
    EXPECT_EQ(f.Rows("Select T&'/'&MY2 From Wbr Order By T"), (Strings{"20240101/827.0", "20240601/828.0"}));
    EXPECT_EQ(change("20240101", "03", "827"), CRateEdit::Result::Stored);
    // The date stays the same here, so the rate is replaced in place and its own row is no
    // obstacle.
    EXPECT_EQ(change("20240601", "06", "829.5"), CRateEdit::Result::Stored);
    EXPECT_EQ(f.Rows("Select T&'/'&MY2 From Wbr Order By T"), (Strings{"20240301/827.0", "20240601/829.5"}));
    EXPECT_EQ(f.Notes().back(), "修改外币(0001)的汇率，时间：20240601");
}

// The year comes from the ledger file, while month and day are those passed to Load. The home
// amount stays empty, so the user has to type it.
TEST(RateEdit, ANewRateStartsInTheYearOfTheFileForAHundredUnits)
{
    CurrencySetup f;
    CRateEdit edit(*f.db, "0001", {}, true);
    edit.Load(7, 15);
    EXPECT_EQ(edit.year, "2024");
    EXPECT_EQ(edit.month, "7");
    EXPECT_EQ(edit.day, "15");
    EXPECT_EQ(edit.foreign, "100");
    EXPECT_EQ(edit.home, "");
}

TEST(CurrencyListOps, DeletingCurrenciesLogsOnlyTheCodesReallyDeleted)
{
    CurrencySetup f;
    for (const char* code : {"1", "2", "3"})
        ASSERT_EQ(f.AddCurrency(code, "币"), CCurrencyEdit::Result::Stored);
    ASSERT_EQ(f.AddRate("0002", "2024", "1", "1", "100", "827"), CRateEdit::Result::Stored);
    // Makes 0001 the currency of account 6604. A currency in use by an account is kept, while
    // 0002, which only has a rate, can go.
    f.Run("Update Subt Set FZ='2',FZN='0001' Where KNO='6604'");
    EXPECT_EQ(DeleteCurrencies(*f.db, {"0001", "0002"}), Strings{"0002"});
    EXPECT_EQ(f.Rows("Select WNO From Wbt Order By WNO"), (Strings{"0001", "0003"}));
    // The rate of 0002 went with its currency.
    EXPECT_EQ(f.Count("Select Count(*) From Wbr"), 0);
    EXPECT_EQ(f.Notes().back(), "删除外币科目：0002");

    // Nothing deleted: no line; the last currency deleted: a line.
    const std::size_t lines = f.Notes().size();
    EXPECT_TRUE(DeleteCurrencies(*f.db, {"0001"}).empty());
    EXPECT_EQ(f.Notes().size(), lines);
    // Clearing FZN is enough to release the currency, although FZ still holds 2.
    f.Run("Update Subt Set FZN='' Where KNO='6604'");
    EXPECT_EQ(DeleteCurrencies(*f.db, {"0001", "0003"}), (Strings{"0001", "0003"}));
    EXPECT_EQ(f.Count("Select Count(*) From Wbt"), 0);
    EXPECT_EQ(f.Notes().back(), "删除外币科目：0001 0003");
}

TEST(CurrencyListOps, PastedCurrenciesComeOnlyAsCodesAndAPresentCodeKeepsItsCurrency)
{
    CurrencySetup f;
    ASSERT_EQ(f.AddCurrency("1", "美元"), CCurrencyEdit::Result::Stored);
    auto other = vo::db::Database::Create(f.dir.file("2023.ykd"));
    ledgertest::CreateCoreTables(*other, 2023);
    CheckLedgerSchema(*other);
    for (const char* sql : {"Insert Into Wbt(WNO,NA,HO) Values('0001','旧美元','')",
                            "Insert Into Wbt(WNO,NA,HO) Values('0005','欧元','')",
                            "Insert Into Wbt(WNO,NA,HO) Values('5','坏','')"})
        other->Execute(sql);
    // Only 0005 qualifies: 0001 is already present, 5 has a source row but not four digits, the
    // quoted text is no code, and 0009 does not exist in the source.
    EXPECT_EQ(PasteCurrencies(*f.db, *other, {"0001", "0005", "5", "0005' Or '1'='1", "0009"}),
              Strings{"0005"});
    EXPECT_EQ(f.Rows("Select WNO&NA From Wbt Order By WNO"), (Strings{"0001美元", "0005欧元"}));
    EXPECT_EQ(f.Notes().back(), "复制外币科目：0005");
}

TEST(CurrencyListOps, DeletedRatesAreLoggedWithTheirDates)
{
    CurrencySetup f;
    ASSERT_EQ(f.AddCurrency("1", "美元"), CCurrencyEdit::Result::Stored);
    for (const char* month : {"1", "2", "3"})
        ASSERT_EQ(f.AddRate("0001", "2024", month, "1", "100", "827"), CRateEdit::Result::Stored);
    DeleteRates(*f.db, "0001", {"20240101", "20240301"});
    EXPECT_EQ(f.Rows("Select T From Wbr"), Strings{"20240201"});
    EXPECT_EQ(f.Notes().back(), "删除科目“0001”下列时间的汇率：20240101 20240301");
}

TEST(RateEdit, ARateIsChangedOnlyOverTheOneRead)
{
    // Must match the row that AddRate writes below, as it plays the part of the rate read when the
    // dialog was opened.
    const CRateRecord read{"20240101", 100, 827};
    struct Case {
        const char* what;
        const char* other; // run by another window meanwhile
        std::string refusal;
    };
    const Case cases[] = {
        {"changed", "Update Wbr Set MY2=830",
         "外币(0001)在20240101的汇率已被另一个程序或窗口修改，不能存盘！"},
        {"deleted", "Delete From Wbr", "外币(0001)在20240101的汇率已被另一个程序或窗口删除，不能存盘！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrencySetup f;
        ASSERT_EQ(f.AddCurrency("1", "美元"), CCurrencyEdit::Result::Stored);
        ASSERT_EQ(f.AddRate("0001", "2024", "1", "1", "100", "827"), CRateEdit::Result::Stored);
        CRateEdit stale(*f.db, "0001", read, false);
        stale.Load(1, 1);
        f.Run(c.other);
        // Taken after the other window's statement. In the deleted case it is empty, which shows
        // that Store does not bring the row back.
        const Strings others = f.Rows("Select T&'/'&MY2 From Wbr");
        // 20240102 is a free date, so nothing but the stale record can cause the refusal.
        stale.day = "2";
        EXPECT_EQ(stale.Store(), CRateEdit::Result::Stale);
        EXPECT_EQ(stale.StaleText(), c.refusal);
        EXPECT_EQ(f.Rows("Select T&'/'&MY2 From Wbr"), others);
    }
    // Over the rate as read the change is stored, and stored again from the same dialog.
    CurrencySetup f;
    ASSERT_EQ(f.AddCurrency("1", "美元"), CCurrencyEdit::Result::Stored);
    ASSERT_EQ(f.AddRate("0001", "2024", "1", "1", "100", "827"), CRateEdit::Result::Stored);
    CRateEdit edit(*f.db, "0001", read, false);
    edit.Load(1, 1);
    edit.home = "828.5";
    ASSERT_EQ(edit.Store(), CRateEdit::Result::Stored);
    // The second Store succeeds only if the first one made 828.5 the new state to compare with;
    // against the original 827 it would be stale.
    edit.day = "2";
    ASSERT_EQ(edit.Store(), CRateEdit::Result::Stored);
    EXPECT_EQ(f.Rows("Select T&'/'&MY2 From Wbr"), Strings{"20240102/828.5"});
}

TEST(CurrencyEdit, ACurrencyIsChangedOnlyOverTheOneRead)
{
    struct Case {
        const char* what;
        const char* other;
        std::string refusal;
    };
    // The other window alters only the account, while the dialog alters only the name. This still
    // counts as a conflict, so the comparison covers more than the edited field.
    const Case cases[] = {
        {"changed", "Update Wbt Set HO='6604'", "外币“0001”已被另一个程序或窗口修改，不能存盘！"},
        {"deleted", "Delete From Wbt", "外币“0001”已被另一个程序或窗口删除，不能存盘！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrencySetup f;
        ASSERT_EQ(f.AddCurrency("1", "美元", "6603-1"), CCurrencyEdit::Result::Stored);
        CCurrencyEdit stale(*f.db, {"0001", "美元", "6603-1"}, false);
        stale.Load();
        f.Run(c.other);
        const Strings others = f.Rows("Select WNO&NA&HO From Wbt");
        stale.name = "美金";
        EXPECT_EQ(stale.Store(), CCurrencyEdit::Result::Stale);
        EXPECT_EQ(stale.StaleText(), c.refusal);
        EXPECT_EQ(f.Rows("Select WNO&NA&HO From Wbt"), others);
    }
}
