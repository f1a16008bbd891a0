// The entry sheets of the cash journals without windows: what they load,
// how typed figures link, which rows a save keeps and what it reports.

#include "cash/voxmdoc1.h"
#include "cash/voxmdoc2.h"
#include "foundation/fenbounds.h"
#include "ledger/books/ledgertextrow.h"
#include "sheet/infolines.h"
#include "tests/cash/cash_fixture.h"

#include <functional>

namespace cashtest {
namespace {

using Lines = std::vector<std::string>;
using Texts = Lines;
using D1 = CVoxmDoc1;
using D2 = CVoxmDoc2;

// Builds entry sheets with no view: Bind takes a document through its opening steps, Type stands
// in for the keyboard, and the tests read cells, messages and stored rows back. The operator at
// work is 102, so rows entered under 103 count as another's.
struct EntryDocs : CashFile, ::testing::Test {
    template <class Doc>
    std::unique_ptr<Doc> Bind(int templateNumber, CStrArray& params, const CStrArray& texts,
                              vo::db::Database* db = nullptr)
    {
        auto doc = std::make_unique<Doc>();
        // A null db means the fixture's own connection. A second connection to the same file lets
        // a test play a concurrent program.
        doc->m_pDatabase = db ? db : &Db();
        doc->m_nModule = 2;
        doc->m_nTemplate = templateNumber;
        doc->m_entry = CDocEntry(0, "录入", "录入", 1, "0213", 635);
        doc->m_nOpen = 1;
        // The order matters: the document gets its state array before it is initialised, and the
        // test's texts go in after InitFromModule but before TakeParamTexts, which is where the
        // sheet picks them up.
        doc->SetStateItems(&params);
        doc->InitFromModule();
        for (int i = 0; i < texts.GetSize(); ++i)
            doc->SetStateItem(i, texts.GetAt(i));
        doc->TakeParamTexts();
        doc->UpdateReadOnly();
        // The layout must be built before the rows are filled, because cells are addressed by
        // column code and which columns exist depends on the account's kind.
        doc->BuildStructure();
        doc->FillRows();
        return doc;
    }
    // Without db the sheet works on the application's year file; with it, as
    // another program of the same operator on the same file.
    std::unique_ptr<D1> ByAccount(const std::string& month, const std::string& account, const char* ro = "0",
                                  vo::db::Database* db = nullptr)
    {
        // The texts are positional: year, month, account, read-only flag. The year is fixed at
        // 2024, and "1" as the last text makes the sheet read-only.
        return Bind<D1>(D1::kTemplate, params1, CStrArray{"2024", month, account, ro}, db);
    }
    // The date is eight digits, cut by position: "20240410" becomes "2024", "04" and "10".
    std::unique_ptr<D2> ByDate(const std::string& date, const char* ro = "0", vo::db::Database* db = nullptr)
    {
        return Bind<D2>(D2::kTemplate, params2,
                        CStrArray{date.substr(0, 4), date.substr(4, 2), date.substr(6, 2), ro}, db);
    }
    // Types the text into the row's cell as the view does.
    template <class Doc> static void Type(Doc& doc, int row, int code, const std::string& text)
    {
        // Rows are appended until the index exists, so a test may type straight into the row after
        // the last one loaded.
        while (doc.GetRowCount() <= row)
            doc.AddRowsAtEnd(1);
        doc.SetCodeCell(row, code, text);
        // Codes from 10 up go through the linking of quantity, rate and amounts. The cell is set
        // first, so the recalculation meets the new text in place.
        if (code >= 10)
            doc.RecalcAmounts(row, code, text);
        // Compiled for the day sheet alone, where the account is a cell of the row. The month
        // sheet has one account, given as a parameter.
        if constexpr (std::is_same_v<Doc, D2>)
            if (code == D2::kAccount)
                doc.CheckAccountCell(row, text);
        doc.SetModified(true);
    }
    // The lines come from a static call, not from a document, so read them directly after the save
    // they belong to.
    static Lines Reported()
    {
        return CInfoLines::Lines();
    }

    // Each document is handed the address of one of these, so they live in the fixture and outlast
    // the sheets. A month sheet and a day sheet can be open together because each kind has its own
    // array; two sheets of the same kind share one.
    CStrArray params1, params2;
};

TEST_F(EntryDocs, TheAccountsKindChoosesTheLayoutAndAnEmptyMonthOpensWithOneInvalidRow)
{
    // Layout 0 is for plain accounts, 1 for those kept in a quantity and 2 for those in a
    // currency. The auxiliary text is the unit or the currency's name, and is empty for a plain
    // account.
    const struct {
        const char* account;
        int layout;
        const char* aux;
    } cases[] = {{"1001", 0, ""}, {"1003", 1, "克"}, {"1002-2", 2, "美元"}};
    for (const auto& c : cases) {
        auto doc = ByAccount("04", c.account);
        EXPECT_EQ(doc->m_entry.m_nEntry, c.layout) << c.account;
        EXPECT_EQ(doc->FindDataColumn(D1::kQuantity) >= 0, c.layout != 0) << c.account;
        EXPECT_EQ(doc->m_sAuxText, c.aux);
        ASSERT_EQ(doc->GetRowCount(), 1);
        // The single row of an empty month has no day yet, so its day cell carries the invalid
        // mark '1' from the start.
        EXPECT_EQ(doc->CellMark(0, D1::kDay), '1');
    }
}

TEST_F(EntryDocs, AMonthShowsEveryOperatorsRowsAndItsBalances)
{
    AddOpening("1001", 1000);
    AddRow("20240305", "1001", 1, 200, "0", "102");
    AddRow("20240306", "1001", -1, 50.5, "2", "103");
    AddRow("20240410", "1001", 1, 7, "0", "102");
    // March must leave out the April row of 7: 1000 + 200 - 50.50 = 1149.50, with the credit of
    // operator 103 included.
    auto doc = ByAccount("03", "1001");
    ASSERT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(doc->CodeCell(0, D1::kDay), "05");
    EXPECT_EQ(doc->CodeCell(0, D1::kDebit), "200");
    EXPECT_FALSE(doc->IsOthersRow(0));
    EXPECT_TRUE(doc->IsOthersRow(1));
    EXPECT_EQ(doc->CodeCell(1, D1::kCredit), "50.5");
    std::string text;
    ASSERT_TRUE(doc->FieldText("月初余额", text));
    EXPECT_EQ(text, "月初：1,000.00(借)");
    ASSERT_TRUE(doc->FieldText("月末余额", text));
    EXPECT_EQ(text, "月末：1,149.50(借)");
    ASSERT_TRUE(doc->FieldText("时间", text));
    EXPECT_EQ(text, "2024年03月");
    // An account without rows shows a bare 0.00, with no debit or credit side after it.
    ASSERT_TRUE(ByAccount("03", "1003")->FieldText("月初余额", text));
    EXPECT_EQ(text, "月初：0.00");
}

// A fee only the bank has booked (对方达) never counts in a balance: the
// sheet's month-end is the module's balance table's, typed or stored, and
// the next month opens with it.
TEST_F(EntryDocs, TheMonthEndCountsOnlyTheRowsThatCountAsTheBalanceTableDoes)
{
    AddOpening("1002-1", 200000);
    AddRow("20240305", "1002-1", 1, 5000, "0", "102");
    AddRow("20240312", "1002-1", -1, 8300.5, "2", "103");
    AddRow("20240320", "1002-1", -1, 15, "1", "102");
    // 账簿余额及发生额表 of the account for March, own book (its default).
    const auto balanceTable = [&] {
        CZwSubt account(0);
        account.Kno() = "1002-1";
        // A failed selection would leave nothing to sum, so the account's lookup is checked before
        // the table is asked for its total.
        EXPECT_GT(account.Select(&Db(), 0, 0), 0);
        CVoDataArray accounts{account};
        std::vector<zw::CBookTotals> sums;
        int kind = 0;
        EXPECT_EQ(CLedgerTextRow("PX").SumAccountBalances(false, true, false, false, "1002-1", "20240301",
                                                          "20240331", "PX", Db(), kind, accounts, sums),
                  1);
        // With no totals the result is -1, which matches none of the expected balances, so a
        // missing account cannot pass for a correct one.
        return sums.empty() ? -1 : sums[0].netFen;
    };
    // In fen: 200000 + 5000 - 8300.50 = 196699.50. The fee of 15 with mark "1" is left out;
    // counting it would give 19668450.
    ASSERT_EQ(balanceTable(), 19669950);
    auto doc = ByAccount("03", "1002-1");
    ASSERT_EQ(doc->GetRowCount(), 3);
    EXPECT_EQ(doc->ClosingFen(), balanceTable());
    std::string text;
    ASSERT_TRUE(doc->FieldText("月末余额", text));
    EXPECT_EQ(text, "月末：196,699.50(借)");

    // Typed and not yet saved: another bank-only fee leaves it, a counted row moves it.
    Type(*doc, 3, D1::kDay, "25");
    // This row ends up with mark "1", so its 20.00 must not move the closing figure.
    Type(*doc, 3, D1::kCredit, "20");
    Type(*doc, 3, D1::kMark, "1");
    EXPECT_EQ(doc->ClosingFen(), 19669950);
    Type(*doc, 4, D1::kDay, "26");
    Type(*doc, 4, D1::kDebit, "100.25");
    Type(*doc, 4, D1::kMark, "2");
    // The row with mark "2" counts: 19669950 + 10025 = 19679975, already before the save.
    EXPECT_EQ(doc->ClosingFen(), 19679975);
    ASSERT_EQ(doc->SaveData(0), 1);
    EXPECT_EQ(balanceTable(), 19679975);
    EXPECT_EQ(ByAccount("03", "1002-1")->ClosingFen(), balanceTable());
    EXPECT_EQ(ByAccount("04", "1002-1")->m_nOpeningFen, balanceTable());
}

TEST_F(EntryDocs, TypedFiguresDeriveTheRateOrTheAmount)
{
    auto doc = ByAccount("03", "1002-2");
    // The steps build on one another in the same row. A quantity of 10 against 71 gives the rate
    // 7.1; the rate 7.25 then turns the debit into 72.5; a credit of 80 empties the debit and
    // gives the rate 8; a rate of -7 loses its sign and makes the credit 70.
    const struct {
        int code;
        const char* text;
        const char* quantity;
        const char* rate;
        const char* debit;
        const char* credit;
    } steps[] = {
        {D1::kDebit, "71", "", "", "71", ""},           {D1::kQuantity, "10", "10", "7.1", "71", ""},
        {D1::kRate, "7.25", "10", "7.25", "72.5", ""},  {D1::kCredit, "80", "10", "8", "", "80"},
        {D1::kRate, "-7", "10", "7", "", "70"},
    };
    for (const auto& s : steps) {
        Type(*doc, 0, s.code, s.text);
        SCOPED_TRACE(s.text);
        EXPECT_EQ(doc->CodeCell(0, D1::kQuantity), s.quantity);
        EXPECT_EQ(doc->CodeCell(0, D1::kRate), s.rate);
        EXPECT_EQ(doc->CodeCell(0, D1::kDebit), s.debit);
        EXPECT_EQ(doc->CodeCell(0, D1::kCredit), s.credit);
    }
    // This is the stored rate for the day, not the row's, which is 7 by now. Day "0" is no day and
    // yields 0.
    EXPECT_DOUBLE_EQ(doc->RateOnDay("15"), 7.25);
    EXPECT_DOUBLE_EQ(doc->RateOnDay("0"), 0);
}

TEST_F(EntryDocs, ASaveByAccountKeepsTheGoodRowsReportsTheOthersAndLeavesOthersRows)
{
    AddRow("20240406", "1002-2", 1, 30, "0", "103");
    auto doc = ByAccount("04", "1002-2");
    ASSERT_EQ(doc->GetRowCount(), 1);
    // Quantity and debit must agree in sign, and April has 30 days, so "31" is impossible.
    const struct {
        const char* day;
        const char* quantity;
        const char* debit;
        const char* mark;
    } rows[] = {
        {"01", "10", "71", "2"},  // kept
        {"02", "-10", "100", ""}, // signs differ: a problem
        {"31", "1", "7", "0"},    // no such day: reported, not counted
        {"03", "", "", "1"},      // nothing: dropped silently
        {"04", "2", "14", "9"},   // a mark out of range is stored as 0
    };
    // Row 0 is the loaded row of operator 103, so typing starts at row 1. The report counts from
    // one: index 2 is named as row 3 and index 3 as row 4.
    int row = 1;
    for (const auto& r : rows) {
        Type(*doc, row, D1::kDay, r.day);
        Type(*doc, row, D1::kQuantity, r.quantity);
        Type(*doc, row, D1::kDebit, r.debit);
        Type(*doc, row, D1::kMark, r.mark);
        ++row;
    }
    ASSERT_EQ(doc->SaveData(0), 1);
    // Two rows are reported but only the one with differing signs enters the problem count. The
    // two valid rows are those of days 01 and 04, and a problem row does not hold back the rest of
    // the save.
    EXPECT_EQ(Reported(), (Lines{"文档存盘信息：", "第3行：外币与本位币金额的符号不匹配！", "第4行：非法日期！",
                                 "一共有 1 行记录有问题", "有效记录：2行", "存盘成功！"}));
    // The row of 103 survives untouched, and the saved rows of 102 are numbered 1 and 2 without
    // gaps for the dropped ones.
    EXPECT_EQ(Stored(), (Texts{"20240401 1002-2 1 71 2 4 1 102", "20240404 1002-2 1 14 0 4 2 102",
                            "20240406 1002-2 1 30 0 4 1 103"}));
    EXPECT_DOUBLE_EQ(Db().Query("Select NU From PX Where RN=1 And OPNO='102'").GetDouble(0), 10);
}

TEST_F(EntryDocs, AReadOnlySheetRefusesToSave)
{
    auto doc = ByAccount("04", "1001", "1");
    Type(*doc, 0, D1::kDay, "01");
    Type(*doc, 0, D1::kDebit, "5");
    messages.clear();
    // A refusal for being read-only also returns 1, as a completed save does, unlike the 0 of a
    // sheet overtaken by another program. Only the message and the empty table tell the two apart.
    EXPECT_EQ(doc->SaveData(0), 1);
    EXPECT_EQ(messages, (std::vector<std::string>{"该文档是只读的，不能存盘！"}));
    EXPECT_TRUE(Stored().empty());
}

TEST_F(EntryDocs, AnAccountOfQuantityOrCurrencySwitchesTheDaySheetsLayoutAndBack)
{
    auto doc = ByDate("20240410");
    EXPECT_EQ(doc->m_entry.m_nEntry, 0);
    Type(*doc, 0, D2::kSummary, "买金");
    Type(*doc, 0, D2::kAccount, "1003");
    Type(*doc, 0, D2::kDebit, "500");
    // Typing the account does not itself rebuild the columns; this call does, and returns true
    // when the layout changed. Text already typed has to survive the rebuild.
    EXPECT_TRUE(doc->ApplyLayoutChange());
    ASSERT_GE(doc->FindDataColumn(D2::kQuantity), 0);
    EXPECT_EQ(doc->CodeCell(0, D2::kAccount), "1003");
    EXPECT_EQ(doc->CodeCell(0, D2::kDebit), "500");
    EXPECT_EQ(doc->Extra(0, D2::kExtraName), "黄金");
    Type(*doc, 0, D2::kAccount, "1001");
    EXPECT_TRUE(doc->ApplyLayoutChange());
    EXPECT_LT(doc->FindDataColumn(D2::kQuantity), 0);
    // With the layout already fitting its accounts, a further call has nothing to do and returns
    // false.
    EXPECT_FALSE(doc->ApplyLayoutChange());
}

TEST_F(EntryDocs, ADaySaveRefusesUnknownAndParentAccountsAndStoresTheRest)
{
    auto doc = ByDate("20240410");
    // The account 1002 exists but has sub-accounts, such as 1002-1, so no row may be booked on it.
    // The empty code and 9999 are both treated as accounts that do not exist.
    const struct {
        const char* account;
        const char* debit;
        const char* credit;
    } rows[] = {{"1002", "5", ""}, {"", "6", ""}, {"1002-1", "", "7"}, {"9999", "8", ""}};
    int row = 0;
    for (const auto& r : rows) {
        Type(*doc, row, D2::kAccount, r.account);
        Type(*doc, row, D2::kDebit, r.debit);
        Type(*doc, row, D2::kCredit, r.credit);
        ++row;
    }
    EXPECT_EQ(doc->CellMark(0, D2::kAccount), '1') << "a parent is marked at once";
    ASSERT_EQ(doc->SaveData(0), 1);
    // Three rows are named but the count says 2, so one of these refusals is reported without
    // being counted, as the impossible date is in the month sheet.
    EXPECT_EQ(Reported(), (Lines{"文档存盘信息：", "第1行：账户非最低级", "第2行：账户不存在", "第4行：账户不存在",
                                 "一共有 2 行记录有问题", "有效记录：1行", "存盘成功！"}));
    EXPECT_EQ(Stored(), (Texts{"20240410 1002-1 -1 7 0 4 1 102"}));
}

TEST_F(EntryDocs, TheDaySheetHasChangedOnlyWhenItsRowsDifferFromTheStoredOnes)
{
    AddRow("20240410", "1001", 1, 5, "0", "102");
    auto doc = ByDate("20240410");
    std::string prompt;
    // The answer comes from comparing rows, not from the modified flag: Type sets that flag even
    // when the text stays the same, and the result is still 0.
    EXPECT_EQ(doc->IsChanged(prompt), 0);
    Type(*doc, 0, D2::kSummary, "摘要"); // the same text again
    EXPECT_EQ(doc->IsChanged(prompt), 0);
    Type(*doc, 0, D2::kDebit, "6");
    EXPECT_EQ(doc->IsChanged(prompt), 1);
    // With both the amount and the account emptied the row holds nothing to store, so saving would
    // delete the stored one.
    Type(*doc, 0, D2::kDebit, "");
    Type(*doc, 0, D2::kAccount, "");
    EXPECT_EQ(doc->IsChanged(prompt), 1) << "every stored row deleted is a change";
}

TEST_F(EntryDocs, ASheetSavesOnlyOverTheOperatorsRowsItRead)
{
    // Another program of operator 102 changes, deletes or adds rows the
    // stale sheet's save would replace; rows of another operator it does not
    // replace never stop it.
    using Other = std::function<void(EntryDocs&, vo::db::Database&)>;
    const Other changeByAccount = [](EntryDocs& t, vo::db::Database& db) {
        auto doc = t.ByAccount("04", "1001", "0", &db);
        Type(*doc, 0, D1::kDebit, "6");
        ASSERT_EQ(doc->SaveData(0), 1);
    };
    // An emptied amount leaves the row with nothing to keep, so the save drops it and the stored
    // row disappears.
    const Other deleteByAccount = [](EntryDocs& t, vo::db::Database& db) {
        auto doc = t.ByAccount("04", "1001", "0", &db);
        Type(*doc, 0, D1::kDebit, "");
        ASSERT_EQ(doc->SaveData(0), 1);
    };
    const Other addByDate = [](EntryDocs& t, vo::db::Database& db) {
        auto doc = t.ByDate("20240410", "0", &db);
        Type(*doc, 1, D2::kAccount, "1001");
        Type(*doc, 1, D2::kDebit, "7");
        ASSERT_EQ(doc->SaveData(0), 1);
    };
    // Typing a credit empties the debit, so the stored row changes side as well as amount.
    const Other changeByDate = [](EntryDocs& t, vo::db::Database& db) {
        auto doc = t.ByDate("20240410", "0", &db);
        Type(*doc, 0, D2::kCredit, "8");
        ASSERT_EQ(doc->SaveData(0), 1);
    };
    // The new row is dated the 12th, outside what a day sheet for the 10th replaces, so that sheet
    // may still save.
    const Other addOnAnotherDay = [](EntryDocs& t, vo::db::Database& db) {
        auto doc = t.ByAccount("04", "1001", "0", &db);
        Type(*doc, 1, D1::kDay, "12");
        Type(*doc, 1, D1::kDebit, "9");
        ASSERT_EQ(doc->SaveData(0), 1);
    };
    // Written straight into the table under operator 103, on the same day and account, so only the
    // operator sets it apart from the stale sheet's row.
    const Other anotherOperatorAdds = [](EntryDocs& t, vo::db::Database&) {
        t.AddRow("20240410", "1001", 1, 3, "0", "103", 0, 1);
    };
    const struct {
        const char* name;
        bool staleByAccount;
        Other other;
        bool refused;
    } cases[] = {
        {"month sheet after a change", true, changeByAccount, true},
        {"month sheet after a deletion", true, deleteByAccount, true},
        {"month sheet after a day sheet added a row", true, addByDate, true},
        {"month sheet after another operator's row", true, anotherOperatorAdds, false},
        {"day sheet after a change", false, changeByDate, true},
        {"day sheet after a deletion by month", false, deleteByAccount, true},
        {"day sheet after a row added on another day", false, addOnAnotherDay, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Db().Execute("Delete From PX");
        AddRow("20240410", "1001", 1, 5, "0", "102");
        std::unique_ptr<CJournalDoc> stale;
        if (c.staleByAccount)
            stale = ByAccount("04", "1001");
        else
            stale = ByDate("20240410");
        // The codes are enumerators of two different classes, so both are cast to int to give the
        // conditional one type.
        const int summary = c.staleByAccount ? int(D1::kSummary) : int(D2::kSummary);
        auto program = vo::db::Database::Open(path);
        // Runs after the stale sheet has read its rows and before it saves; that order is what
        // makes the sheet stale.
        c.other(*this, *program);
        const Texts theirs = Stored("1=1");
        stale->SetCodeCell(0, summary, "改过的摘要");
        stale->SetModified(true);
        messages.clear();
        const int saved = stale->SaveData(0);
        if (!c.refused) {
            EXPECT_EQ(saved, 1);
            EXPECT_TRUE(messages.empty());
            continue;
        }
        // A conflict returns 0, leaves the other program's rows in the file and keeps the sheet
        // modified, so the typed text is not lost.
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(messages, (std::vector<std::string>{"该日记账已被另一个程序或窗口修改，不能存盘！"}));
        EXPECT_EQ(Stored("1=1"), theirs) << "nothing written";
        EXPECT_TRUE(stale->IsModified());
        EXPECT_EQ(stale->CodeCell(0, summary), "改过的摘要") << "the typed rows stay";
    }
}

TEST_F(EntryDocs, AnUntouchedSheetSavesAgainAndAgain)
{
    AddRow("20240410", "1001", 1, 5, "0", "102");
    auto month = ByAccount("04", "1001");
    auto day = ByDate("20240411");
    // Each save replaces the rows as the last one stored them, rounded.
    for (const char* amount : {"6.125", "7.125", "8"}) {
        // Figures such as 6.125 have more decimals than an amount keeps. If the sheet remembered
        // the typed figure instead of the stored one, its next save would take its own row for
        // someone else's change.
        Type(*month, 0, D1::kDebit, amount);
        ASSERT_EQ(month->SaveData(0), 1) << amount;
        Type(*day, 0, D2::kAccount, "1002-1");
        Type(*day, 0, D2::kDebit, amount);
        ASSERT_EQ(day->SaveData(0), 1) << amount;
    }
    // One row per sheet after three saves each: a save replaces the earlier rows instead of adding
    // to them. The two sheets cover different days and accounts, so neither disturbs the other.
    EXPECT_EQ(Stored(), (Texts{"20240410 1001 1 8 0 4 1 102", "20240411 1002-1 1 8 0 4 1 102"}));
    // What this window saved is its own to replace, but not once another
    // window changed it.
    auto other = ByDate("20240411");
    Type(*other, 0, D2::kDebit, "9");
    ASSERT_EQ(other->SaveData(0), 1);
    Type(*day, 0, D2::kDebit, "10");
    messages.clear();
    EXPECT_EQ(day->SaveData(0), 0);
    EXPECT_EQ(messages, (std::vector<std::string>{"该日记账已被另一个程序或窗口修改，不能存盘！"}));
}

TEST_F(EntryDocs, DaysStepWithinTheYearAndTheAccountInfoNamesEveryLevel)
{
    auto doc = ByDate("20240131");
    // Stepping back from 1 March reaches the 29th, as 2024 is a leap year. A step that would leave
    // the year gives an empty text.
    const struct {
        const char* from;
        bool next;
        const char* to;
    } cases[] = {{"20240131", true, "20240201"}, {"20240301", false, "20240229"}, {"20240101", false, ""},
                 {"20241231", true, ""}};
    for (const auto& c : cases) {
        doc->SetDate(c.from);
        EXPECT_EQ(doc->SteppedDate(c.next), c.to) << c.from;
    }
    // Starts as true so that the false below proves that the call itself resets it for a usable
    // account.
    bool beep = true;
    EXPECT_EQ(doc->AccountInfo("1002-1", beep), (Lines{"代码：1002-1", "名称：工商银行", "1  级：银行存款", "2  级：工商银行"}));
    EXPECT_FALSE(beep);
    EXPECT_EQ(doc->AccountInfo("1002", beep).front(), "账户：1002 非最低级！");
    EXPECT_TRUE(beep);
    EXPECT_EQ(doc->AccountInfo("77", beep), (Lines{"账户：77 不存在！"}));
}

TEST_F(EntryDocs, ASumPastTheBoundShowsItsSentenceInPlaceOfAFigure)
{
    // The largest amount shown as a figure, 999,999,999,999,999 in fen. The bound itself is still
    // allowed; only a sum beyond it is replaced by the sentence.
    constexpr double kLargest = 9'999'999'999'999.99;
    // Each pass doubles the table. Fourteen passes turn one row into 16,384, about 1.6e19 fen at
    // the largest amount, which is beyond even a signed 64-bit integer (about 9.2e18).
    const auto doubled = [this](int n) {
        // 2^n copies of the journal's rows.
        const std::string columns = "T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz";
        for (int i = 0; i < n; ++i)
            Db().Execute("Insert Into PX(" + columns + ") Select " + columns + " From PX");
    };
    const struct {
        const char* place;
        std::function<void()> prepare;
        // The text shown.
        std::function<std::string()> shown;
    } cases[] = {
        {"the journal's book over the rows before its first month",
         [&] {
             AddRow("20240110", "1001", 1, kLargest);
             doubled(14);
         },
         [&] {
             // The book starts at month "02", so the January rows enter only through the balance
             // brought forward, and the overflow must be caught there.
             CVoSql where;
             where.Bind(" Where KNO=?", std::string("1001"));
             CLedgerTextRowArray rows;
             try {
                 BuildBookRowsWhere("PX", where, "02", "02", " Order By T", rows, Db());
             } catch (const vo::db::DbError& e) {
                 // The book reports the overflow by throwing. Without an exception the empty text
                 // below is returned and the case fails.
                 return e.UserMessage();
             }
             return std::string();
         }},
        {"the month-end balance", [&] { AddOpening("1001", kLargest); },
         [&] {
             auto doc = ByAccount("03", "1001");
             Type(*doc, 0, D1::kDay, "5");
             Type(*doc, 0, D1::kDebit, "9999999999999.99");
             std::string text;
             EXPECT_TRUE(doc->FieldText("月末余额", text));
             // Cuts the label off by its length in bytes, so only what stands in the figure's
             // place is compared.
             return text.substr(std::string("月末：").size());
         }},
        {"the total row", [] {},
         [&] {
             auto doc = ByAccount("03", "1001");
             for (int row = 0; row < 2; ++row)
                 Type(*doc, row, D1::kDebit, "9999999999999.99");
             EXPECT_EQ(doc->ColumnFen(D1::kDebit, 0, 1), 999'999'999'999'999LL) << "one row is an amount";
             // The column sum has no value once it passes the bound. The sentence is supplied here
             // to fit the table's comparison; it is not read from the sheet.
             return doc->ColumnFen(D1::kDebit, 0, 2) ? std::string() : std::string(kSumOutOfBounds);
         }},
    };
    for (const auto& c : cases) {
        Db().Execute("Delete From PX");
        c.prepare();
        // Taken after the preparation, so the later comparison shows that displaying the sentence
        // writes nothing.
        const Lines before = Stored("1=1");
        EXPECT_EQ(c.shown(), kSumOutOfBounds) << c.place;
        EXPECT_EQ(Stored("1=1"), before) << c.place;
    }
    // One fen under the bound the balance is its exact figure.
    Db().Execute("Delete From PX");
    AddOpening("1001", 9'999'999'999'999.98);
    auto doc = ByAccount("03", "1001");
    Type(*doc, 0, D1::kDay, "5");
    // This cent brings the balance exactly onto the bound, which must still appear as a figure.
    Type(*doc, 0, D1::kDebit, "0.01");
    std::string text;
    ASSERT_TRUE(doc->FieldText("月末余额", text));
    EXPECT_EQ(text, "月末：9,999,999,999,999.99(借)");
}

} // namespace
} // namespace cashtest
