/*
 * Exercises the chart of accounts against a real ledger database: editing an account with its
 * opening balance, browsing and moving accounts, and setting attributes of one or several at once.
 * A test builds a Chart, changes rows directly where it needs a special state, loads a model
 * object, sets its fields as a dialog would and calls Store. The outcome is then read back from
 * three places: the tables (Subt for accounts, P0 for balances and lines), the collected messages
 * and the operation log. The edit and attribute objects work on what Load read, so the order of
 * loading, changing the database and storing is often the very thing under test.
 */
#include "ledger/accounts/accountattributes.h"
#include "ledger/accounts/accountbrowse.h"
#include "ledger/accounts/accountedit.h"
#include "ledger/accounts/openingbalance.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/shell/widgets/admin_fixture.h"

#include <gtest/gtest.h>
#include <tuple>

using ledgertest::LedgerFile;

namespace {

// A chart of cash, a bank with two accounts, stock kept by quantity and a
// sales account; the operation log of the test.
struct Chart : LedgerFile {
    // Parents are added before their sub-accounts. Only the first entry spells out std::tuple; it
    // fixes the element type that the other braced entries convert to.
    Chart()
    {
        for (const auto& [code, name, fz] : {std::tuple{"1001", "现金", "0"},
                                             {"1002", "银行存款", "0"},
                                             {"1002-1", "工行", "0"},
                                             {"1002-2", "建行", "2"},
                                             {"1403", "原材料", "1"},
                                             {"6001", "主营业务收入", "0"}})
            EXPECT_TRUE(AddAccount(code, name, fz));
        // AddAccount is given only the kind (FZ), so the unit or currency code in FZN follows by
        // hand. 1002-2 refers to currency 0001, which the Wbt row below supplies.
        Run("Update Subt Set FZN='公斤' Where KNO='1403'");
        Run("Update Subt Set FZN='0001' Where KNO='1002-2'");
        Run("Insert Into Wbt(WNO,NA,HO) Values('0001','美元','')");
        // Tests that look at messages must see only those caused by their own steps.
        messages.clear();
    }
    // Picks the log lines of one operation code in the order they were written. In these tests 100
    // carries changes to accounts and 101 changes to opening balances. Lines of different codes
    // lose their relative order here.
    std::vector<std::string> Notes(int code)
    {
        std::vector<std::string> notes;
        for (const auto& [c, note] : log.Lines())
            if (c == code)
                notes.push_back(note);
        return notes;
    }
    // Returns an edit that is already loaded, so database changes made afterwards are not in its
    // fields. The opening flag selects the opening-balance form, and direction is the side last
    // chosen in the browser, 1 for debit and -1 for credit.
    CAccountEdit Edit(const std::string& parent, const std::string& code, bool isNew, bool opening = true,
                      int direction = 1)
    {
        CAccountEdit edit(1, *db, parent, code, isNew);
        edit.Load(opening, direction);
        return edit;
    }
    // A failed ASSERT leaves only this helper; the calling test records the failure and carries
    // on. The amount is passed unsigned, with the side in direction.
    void Opening(const std::string& code, int direction, double amount, double quantity = 0)
    {
        ASSERT_TRUE(COpeningBalance(1).Save(code, direction, quantity, amount, *db));
    }

    // Needs the directory made by the LedgerFile base, which is constructed before any member. As
    // a member it also exists before the constructor body adds the accounts.
    admintest::TestLog log{dir.path().string()};
};

} // namespace

// The proposal is the highest number among the direct children plus one, as long as it still fits
// the 25 characters of a code.
TEST(AccountEdit, ANewAccountIsProposedTheNextNumberThatFitsTheLongestCode)
{
    struct Case {
        const char* parent;
        std::vector<const char*> children;
        const char* proposal;
    };
    const std::string deep(19, '1'); // deep-1 and "-": a prefix of 22 characters leaves a tail of 3
    // With children 1, 2 and 10 the next number is 11, where text order would have put 2 last. At
    // the top level 6001 is the highest code, giving 6002. Below the deep parent only three digits
    // fit, so after 999 the number 1000 is too long and the proposal stays at 999.
    const Case cases[] = {
        {"1001", {"1", "2", "10"}, "11"}, // numeric order, not text order
        {"6001", {}, "1"},
        {"", {}, "6002"},
        {"", {"1-1"}, "6002"}, // only the codes of the level count
        {nullptr, {"998", "999"}, "999"},
    };
    for (const Case& c : cases) {
        Chart f;
        // A null parent stands for the deep case, whose code is built at run time and whose own
        // parent has to be created first.
        const std::string parent = c.parent ? c.parent : deep + "-1";
        if (!c.parent) {
            ASSERT_TRUE(f.AddAccount(deep, "长"));
            ASSERT_TRUE(f.AddAccount(parent, "长"));
        }
        // At the top level the child text is the entire code, so 1-1 goes in as it stands and must
        // not influence the proposal.
        for (const char* child : c.children)
            ASSERT_TRUE(f.AddAccount(parent.empty() ? child : parent + "-" + child, "下级"));
        const CAccountEdit edit = f.Edit(parent, "", true);
        EXPECT_EQ(edit.tail, c.proposal) << parent;
        // The separator counts as well: under 1001 the prefix takes 5 characters and leaves 20,
        // while at the top level all 25 are free.
        EXPECT_EQ(edit.LongestTail(), 25 - static_cast<int>(parent.empty() ? 0 : parent.size() + 1));
    }
    // A ledger without any account is needed here, so Chart cannot be used; numbering then starts
    // at 1.
    LedgerFile empty;
    CAccountEdit first(1, *empty.db, "", "", true);
    first.Load(false, 1);
    EXPECT_EQ(first.tail, "1");
}

// Builds a chart from nothing using the proposed numbers alone, so each stored account affects the
// code the next one gets.
TEST(AccountEdit, ATwoLevelChartIsAddedWithItsOpeningBalancesAndLogged)
{
    LedgerFile f;
    admintest::TestLog log(f.dir.path().string());
    // Leaves the tail as Load proposed it and returns the code actually stored. EXPECT is used
    // because ASSERT cannot return from a lambda that yields a value.
    auto add = [&](const std::string& parent, const std::string& name, int direction,
                   const std::string& amount) {
        CAccountEdit edit(1, *f.db, parent, "", true);
        edit.Load(true, 1);
        edit.name = name;
        edit.direction = direction;
        edit.amountText = amount;
        EXPECT_EQ(edit.Store(), CAccountEdit::Result::Stored) << name;
        return edit.StoredCode();
    };
    EXPECT_EQ(add("", "现金", 1, "1000"), "1");
    // Left without an amount, so no balance stands on this account when its sub-accounts are added
    // below.
    EXPECT_EQ(add("", "银行存款", 1, ""), "2");
    EXPECT_EQ(add("2", "工行", 1, "5000.5"), "2-1");
    EXPECT_EQ(add("2", "借款", -1, "300"), "2-2");
    EXPECT_EQ(f.Text("Select KNO&'/'&NA&'/'&CLAS&'/'&OP&'/'&FZ&'/'&DL From Subt Where KNO='2-1'"),
              "2-1/工行/2/0/0/0");
    // Opening rows are those whose CER is four blanks. F carries the sign, so the sum is 1000 +
    // 5000.5 - 300 = 5700.5.
    EXPECT_EQ(f.Text("Select Sum(F*MY) From P0 Where strcomp(CER,'    ',0)=0"), "5700.5");
    // The balances stand on the sub-accounts; their parent gets no row of its own.
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where KNO='2'"), 0);

    // Both codes are gathered in one list, because the order matters: an account's line comes
    // before the line of its balance.
    std::vector<std::string> notes;
    for (const auto& [code, note] : log.Lines())
        if (code == 100 || code == 101)
            notes.push_back(note);
    // The empty amount of account 2 produces no balance line. Amounts are logged as typed and
    // without their side, so the credit of 300 reads just 300.
    EXPECT_EQ(notes, (std::vector<std::string>{"增加科目：现金(1)", "录入科目现金(1)的期初余额：1000",
                                               "增加科目：银行存款(2)", "增加科目：工行(2-1)",
                                               "录入科目工行(2-1)的期初余额：5000.5", "增加科目：借款(2-2)",
                                               "录入科目借款(2-2)的期初余额：300"}));
}

// For a new account the code passed in is the one selected in the list, which serves as a template
// and is itself left alone.
TEST(AccountEdit, ANewAccountTakesTheSelectedAccountsNameKindAndBalanceAsProposals)
{
    Chart f;
    f.Opening("1403", -1, 120, 3);
    // Direction 1 is handed in, yet the template's credit balance decides the side. The price is
    // derived from that balance: 120 / 3 = 40.00.
    CAccountEdit edit = f.Edit("", "1403", true, true, 1);
    EXPECT_EQ(edit.name, "原材料");
    EXPECT_EQ(edit.direction, -1);
    EXPECT_EQ(edit.AuxKind(), "1");
    // Layout 2 has the quantity and price fields beside the amount, layout 1 the amount alone, and
    // layout 0 no balance fields.
    EXPECT_EQ(edit.BalanceLayout(), 2);
    EXPECT_EQ(edit.UnitText(), "公斤");
    EXPECT_EQ(edit.quantityText, "3.00");
    EXPECT_EQ(edit.priceText, "40.00");
    EXPECT_EQ(edit.amountText, "120.00");
    // Accepted unchanged: the amount, not the quantity, and no quantity kind.
    ASSERT_EQ(edit.Store(), CAccountEdit::Result::Stored);
    EXPECT_EQ(edit.StoredCode(), "6002");
    EXPECT_EQ(f.Text("Select F&'/'&MY&'/'&NU From P0 Where KNO='6002'"), "-1/120.0/0.0");
    EXPECT_EQ(f.Text("Select NA&'/'&FZ From Subt Where KNO='6002'"), "原材料/0");

    // For a currency account the unit text is the currency's name, found in Wbt through the code
    // 0001 in FZN.
    const CAccountEdit currency = f.Edit("1002", "1002-2", false);
    EXPECT_EQ(currency.UnitText(), "美元");
    EXPECT_EQ(currency.BalanceLayout(), 2);
}

// An existing account takes its side from its balance, failing that from DLF in its own row; the
// side last chosen in the browser counts only for new accounts.
TEST(AccountEdit, AnAccountChangedStartsAtItsBalanceOrItsOwnSideNotTheLastChosen)
{
    Chart f;
    f.Opening("1001", -1, 10);
    f.Run("Update Subt Set DLF=-1 Where KNO='6001'");
    // code, direction last chosen in the browser, the side it starts at
    const std::tuple<const char*, int, int> cases[] = {
        {"1002-1", -1, 1}, // no balance: its own side, debit
        {"6001", 1, -1},   // no balance, kept on the credit side
        {"1001", 1, -1},   // its balance's side
    };
    for (const auto& [code, last, side] : cases) {
        const std::string c = code;
        // The parent is the part before the first hyphen, or empty without one: 1002-1 gives 1002,
        // 6001 gives an empty text. This holds for the one- and two-level codes used here.
        EXPECT_EQ(f.Edit(c.substr(0, c.find('-') == std::string::npos ? 0 : c.find('-')), c, false, true, last).direction,
                  side)
            << code;
    }
    // A new account keeps the side last chosen.
    EXPECT_EQ(f.Edit("1002", "", true, true, -1).direction, -1);
}

// Whether the balance is shown and whether it may be changed are separate answers. A hidden
// balance also reports read-only and layout 0.
TEST(AccountEdit, BalanceRowsAreOfferedOnlyWhereABalanceMayStand)
{
    Chart f;
    f.Run("Update Subt Set OP='A' Where KNO='6001'");
    f.Opening("1001", 1, 10);
    struct Case {
        const char* parent;
        const char* code;
        bool isNew;
        bool opening;
        bool shows;
        bool readOnly;
        int layout;
    };
    // The first row is blocked by the balance of 10 on 1001 itself. 1002 has sub-accounts already,
    // so a further one may carry a balance. 6001 is the only case that is visible and yet
    // read-only.
    const Case cases[] = {
        {"1001", "", true, true, false, true, 0},       // the first sub-account of an account with a balance
        {"1002", "1002-1", true, true, true, false, 1}, // a sibling of existing sub-accounts
        {"", "1002", false, true, false, true, 0},      // an account with sub-accounts
        {"", "6001", false, true, true, true, 1},       // kept by project or unit: shown, not changed
        {"", "1001", false, false, false, true, 0},     // not the opening-balance form
    };
    for (const Case& c : cases) {
        const CAccountEdit edit = f.Edit(c.parent, c.code, c.isNew, c.opening);
        EXPECT_EQ(edit.ShowsBalance(), c.shows) << c.parent << "|" << c.code;
        EXPECT_EQ(edit.BalanceReadOnly(), c.readOnly) << c.parent << "|" << c.code;
        EXPECT_EQ(edit.BalanceLayout(), c.layout) << c.parent << "|" << c.code;
    }
}

// The tail must consist of digits and be greater than zero. It is stored as a number, so two
// spellings of one number cannot become two accounts.
TEST(AccountEdit, TheTailIsStoredAsItsNumberAndAnEmptyOrZeroTailIsRefused)
{
    Chart f;
    for (const char* tail : {"", "0", "000", "1a"}) {
        CAccountEdit edit = f.Edit("1001", "", true, false);
        edit.tail = tail;
        edit.name = "零";
        EXPECT_EQ(edit.Store(), CAccountEdit::Result::BadCode) << tail;
    }
    CAccountEdit edit = f.Edit("1001", "", true, false);
    edit.tail = "007";
    edit.name = "备用金";
    ASSERT_EQ(edit.Store(), CAccountEdit::Result::Stored);
    EXPECT_EQ(edit.StoredCode(), "1001-7");
    EXPECT_EQ(f.Count("Select Count(*) From Subt Where KNO='1001-7'"), 1);

    // The account row's own refusals keep the dialog open: a taken code.
    CAccountEdit again = f.Edit("1001", "", true, false);
    // Overrides the proposal with the number that 007 was stored as, so the clash is with the
    // normalized code. The answer is Refused with a message, unlike the BadCode for a tail that is
    // no number.
    again.tail = "7";
    again.name = "重复";
    EXPECT_EQ(again.Store(), CAccountEdit::Result::Refused);
    EXPECT_FALSE(f.messages.empty());
}

// A new account with a negligible amount gets neither a balance row nor a log line. For an
// existing account a zero is a real change, since it has to remove the balance that stands.
TEST(AccountEdit, ATinyAmountOfANewAccountIsNotSavedButAChangeAlwaysSaves)
{
    Chart f;
    CAccountEdit edit = f.Edit("", "", true);
    edit.name = "其他";
    edit.amountText = "0.00005";
    ASSERT_EQ(edit.Store(), CAccountEdit::Result::Stored);
    EXPECT_EQ(f.Count("Select Count(*) From P0"), 0);
    EXPECT_TRUE(f.Notes(101).empty());

    f.Opening("1001", 1, 80);
    CAccountEdit change = f.Edit("", "1001", false);
    EXPECT_EQ(change.amountText, "80.00");
    // Entering zero is how a user clears a balance. Treating it as too small to save would leave
    // the 80 in place.
    change.amountText = "0";
    ASSERT_EQ(change.Store(), CAccountEdit::Result::Stored);
    EXPECT_EQ(f.Count("Select Count(*) From P0"), 0); // the zero balance removed the row
    EXPECT_EQ(f.Notes(101), std::vector<std::string>{"将(1001)的期初余额修改成：0"});
    // Nothing renamed: no line of a change of the account.
    for (const std::string& note : f.Notes(100))
        EXPECT_EQ(note.find("修改科目：现金(1001)"), std::string::npos) << note;
}

// A rename must move everything keyed by the old code together: the account, its sub-accounts and
// the lines in P0.
TEST(AccountEdit, RenamingAnAccountCarriesItsSubAccountsAndTheirLinesAndIsLogged)
{
    Chart f;
    f.AddLine("1002-1", 50);
    CAccountEdit edit = f.Edit("", "1002", false, false);
    // At the top level the tail is the entire code, so changing it renames the account and the
    // prefix of everything below it.
    EXPECT_EQ(edit.tail, "1002");
    edit.tail = "1012";
    edit.name = "银行";
    ASSERT_EQ(edit.Store(), CAccountEdit::Result::Stored);
    EXPECT_EQ(f.Text("Select NA From Subt Where KNO='1012'"), "银行");
    EXPECT_EQ(f.Count("Select Count(*) From Subt Where KNO Like '1012-*'"), 2);
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where KNO='1012-1'"), 1);
    // Only the last entry is compared. It names the old name and code first, then the new ones.
    EXPECT_EQ(f.Notes(100).back(), "修改科目：银行存款(1002)成银行(1012)");

    // A code taken already is refused by the account row; nothing moves.
    CAccountEdit taken = f.Edit("", "1012", false, false);
    taken.tail = "1001";
    EXPECT_EQ(taken.Store(), CAccountEdit::Result::Refused);
    // Account 1012 and its two sub-accounts, three rows in all, are still under the old prefix
    // after the refusal.
    EXPECT_EQ(f.Count("Select Count(*) From Subt Where KNO Like '1012*'"), 3);
}

// A balance that is refused differs from one that fails: the refusal keeps the new account and
// reports BalanceRefused, while a database error takes the account back as well.
TEST(AccountEdit, WithoutABusinessCalendarTheAccountIsStoredAndItsBalanceRefused)
{
    Chart f;
    f.Run("Delete From SysCsTab Where CS=4");
    CAccountEdit edit = f.Edit("", "", true);
    edit.name = "其他";
    edit.amountText = "10";
    EXPECT_EQ(edit.Store(), CAccountEdit::Result::BalanceRefused);
    EXPECT_EQ(f.Count("Select Count(*) From Subt Where KNO='6002'"), 1);
    EXPECT_EQ(f.Count("Select Count(*) From P0"), 0);
}

// An exception while the balance is written must undo the account already inserted, and no log
// line may remain for an account that does not exist.
TEST(AccountEdit, AFailingBalanceLeavesNoAccountBehind)
{
    Chart f;
    // Loaded while P0 is still whole, so that the damaged table is first met in Store.
    CAccountEdit edit = f.Edit("", "", true);
    f.Run("Drop Table P0");
    f.Run("Create Table P0(KNO CHAR(25),CER CHAR(4))"); // misses the columns of a balance row
    edit.name = "其他";
    edit.amountText = "10";
    EXPECT_THROW(edit.Store(), vo::db::DbError);
    EXPECT_EQ(f.Count("Select Count(*) From Subt Where KNO='6002'"), 0);
    EXPECT_TRUE(f.Notes(100).empty());
}

// Amount is quantity times price, and price is amount divided by quantity. These are static text
// helpers, so no ledger is needed.
TEST(AccountEdit, UnitPriceAndAmountFollowEachOther)
{
    EXPECT_EQ(CAccountEdit::AmountText("3", "2.5"), "7.50");
    // 10 / 4 gives 2.5 and is written with four decimals. The third argument sets the decimals of
    // the price, as the 5.00 in the next case shows with a 2.
    EXPECT_EQ(CAccountEdit::UnitPriceText("4", "10", 4, 4, 1e-6), "2.5000");
    EXPECT_EQ(CAccountEdit::UnitPriceText("2", "10", 2, 4, 0.00001), "5.00");
    // A quantity and an amount of opposite sign would give a negative price, here 10 / -2, so the
    // field stays blank. Grouping commas in the texts are accepted, as the last case shows.
    EXPECT_EQ(CAccountEdit::UnitPriceText("-2", "10", 4, 4, 1e-6), ""); // opposite sides
    EXPECT_EQ(CAccountEdit::UnitPriceText("", "10", 4, 4, 1e-6), "");
    EXPECT_EQ(CAccountEdit::UnitPriceText("1,000", "2,000.00", 4, 4, 1e-6), "2.0000");
}

// In opening-balance mode the four cells are quantity, unit price, side and amount.
TEST(AccountBrowse, ALevelShowsOpeningBalancesWithTheirSidesAndTotalsInFen)
{
    Chart f;
    ASSERT_TRUE(f.AddAccount("1002-3", "农行"));
    f.Opening("1002-1", -1, 50);
    f.Opening("1002-2", 1, 10, 2);
    // Far below one fen, so the row shows the account as balanced, with no amount, and adds
    // nothing to the totals.
    f.Opening("1002-3", 1, 0.0000005);
    const CAccountBrowse::Level level = CAccountBrowse(1, *f.db).LoadLevel("1002", true);
    EXPECT_EQ(level.parentText, "1002  银行存款");
    ASSERT_EQ(level.rows.size(), 3u);
    using Cells = std::array<std::string, 4>;
    EXPECT_EQ(level.rows[0].cells, (Cells{"", "", "贷", "50.00"}));
    // The price is derived from the stored values: 10 / 2 = 5.00.
    EXPECT_EQ(level.rows[1].cells, (Cells{"2", "5.00", "借", "10.00"}));
    EXPECT_EQ(level.rows[2].cells, (Cells{"", "", "平", ""}));
    // Totals are whole fen per side and are not netted: 10.00 debit is 1000 and 50.00 credit is
    // 5000.
    EXPECT_EQ(level.debitFen, 1000);
    EXPECT_EQ(level.creditFen, 5000);

    // The top level sums each account over its sub-accounts.
    const CAccountBrowse::Level top = CAccountBrowse(1, *f.db).LoadLevel("", true);
    // Row 1, because 1001 sorts first. 10 debit against 50 credit leaves 40.00 on the credit side.
    EXPECT_EQ(top.rows[1].code, "1002");
    EXPECT_EQ(top.rows[1].cells[2], "贷");
    EXPECT_EQ(top.rows[1].cells[3], "40.00");
}

// Without opening balances the same four cells hold the auxiliary kind, the multi-column mark, the
// column side and the column width.
TEST(AccountBrowse, ALevelShowsKindsAndTheMultiColumnSettingsOnlyUnderAMultiColumnParent)
{
    Chart f;
    f.Run("Update Subt Set DLF=-1,DLW=6 Where KNO='1002-1'");
    CAccountBrowse browse(1, *f.db);
    using Cells = std::array<std::string, 4>;
    CAccountBrowse::Level level = browse.LoadLevel("1002", false);
    // The side and width set on 1002-1 are in the table already, but stay hidden until the
    // parent's DL is 1.
    EXPECT_EQ(level.rows[0].cells, (Cells{"", "", "", ""}));
    EXPECT_EQ(level.rows[1].cells, (Cells{"外币(美元)", "", "", ""}));
    f.Run("Update Subt Set DL='1' Where KNO='1002'");
    // The same browser object is asked again and must show the change, so a level is read anew on
    // each call.
    level = browse.LoadLevel("1002", false);
    EXPECT_EQ(level.rows[0].cells, (Cells{"", "", "贷方", "6个汉字"}));
    EXPECT_EQ(level.rows[1].cells, (Cells{"外币(美元)", "", "借方", ""}));
    const CAccountBrowse::Level top = browse.LoadLevel("", false);
    EXPECT_EQ(top.rows[1].cells, (Cells{"", "多栏账", "", ""}));
    EXPECT_EQ(top.rows[2].cells[0], "数量(公斤)");
}

TEST(AccountBrowse, GoingIntoAnAccountNeedsSubAccountsOrAnAccountThatMayTakeThem)
{
    Chart f;
    f.Run("Update Subt Set OP='a' Where KNO='6001'");
    f.Run("Insert Into AST(KNO) Values('1002-1')");
    const std::string longCode = "1001-" + std::string(20, '2');
    ASSERT_TRUE(f.AddAccount(longCode, "长"));
    ASSERT_EQ(longCode.size(), 25u);
    CAccountBrowse browse(1, *f.db);
    // 1002 and 1001 have sub-accounts by now. The others are refused for one reason each: currency
    // kind, quantity kind, a mark in OP, an entry in AST, a code with no room for a further tail,
    // and an account that does not exist.
    const std::pair<std::string, bool> cases[] = {
        {"1002", true},  {"1001", true},    {"1002-2", false}, {"1403", false},
        {"6001", false}, {"1002-1", false}, {longCode, false}, {"9999", false},
    };
    for (const auto& [code, open] : cases)
        EXPECT_EQ(browse.CanOpenInto(code), open) << code;
}

// CanDelete answers 0 and fills in the message when deletion is refused, and a positive number
// otherwise. It is asked before Delete, which writes the log line itself.
TEST(AccountBrowse, DeletingIsLoggedAndAReferencedAccountIsRefused)
{
    Chart f;
    f.AddLine("1002-1", 50);
    CAccountBrowse browse(1, *f.db);
    std::string message;
    // The line belongs to 1002-1, yet it protects the parent too.
    EXPECT_EQ(browse.CanDelete("1002", message), 0);
    EXPECT_EQ(message, "“1002”已被引用，不能删除！");
    ASSERT_GT(browse.CanDelete("6001", message), 0);
    browse.Delete("6001");
    EXPECT_FALSE(browse.CodeExists("6001"));
    EXPECT_EQ(f.Notes(100), std::vector<std::string>{"删除科目：6001"});
}

// The last argument of MoveOrCopy chooses between moving (true) and copying (false). A copy leaves
// the source file as it was, and either way the accounts below come along.
TEST(AccountBrowse, APastedAccountIsCopiedFromAnotherFileOrMovedAndEveryCodeIsCheckedAgain)
{
    Chart f;
    // Last year's file of the account set.
    auto other = vo::db::Database::Create(f.dir.file("2023.ykd"));
    ledgertest::CreateCoreTables(*other, 2023);
    CheckLedgerSchema(*other);
    for (const auto& [code, name] : {std::pair{"2202", "应付账款"}, {"2202-1", "甲"}, {"2202-2", "乙"}})
        ASSERT_TRUE(LedgerFile::AddAccountTo(*other, code, name));
    // Gives the source row marks that a copy must not inherit: it reads a1 there and 0 in the new
    // file.
    other->Execute("Update Subt Set OP='a',K0='1' Where KNO='2202-2'");
    CAccountBrowse browse(1, *f.db);

    std::string target = "2202";
    ASSERT_TRUE(browse.MoveOrCopy(*other, "2202", target, false));
    EXPECT_EQ(f.Count("Select Count(*) From Subt Where KNO Like '2202*'"), 3);
    EXPECT_EQ(f.Text("Select OP&K0 From Subt Where KNO='2202-2'"), "0"); // the copy is free
    EXPECT_EQ(QueryLong(other.get(), "Select Count(*) From Subt Where OP='a'"), 1);

    target = "1001-1";
    ASSERT_TRUE(browse.MoveOrCopy(*f.db, "6001", target, true));
    EXPECT_FALSE(browse.CodeExists("6001"));
    EXPECT_TRUE(browse.CodeExists("1001-1"));
    EXPECT_EQ(f.Notes(100), (std::vector<std::string>{"复制：科目：2202->2202", "移动：科目：6001->1001-1"}));

    // Clipboard texts that are no account codes are never taken.
    for (const char* bad : {"1001' Or '1'='1", "1001-", "abc", ""}) {
        // Each bad text is tried once as source and once as target, with a usable code on the
        // other side, so the refusal can only come from the bad one.
        std::string to = "3001";
        EXPECT_FALSE(browse.MoveOrCopy(*other, bad, to, false)) << bad;
        to = bad;
        EXPECT_FALSE(browse.MoveOrCopy(*other, "2202", to, false)) << bad;
    }
    // Still the two lines from above: refused pastes are not logged.
    EXPECT_EQ(f.Notes(100).size(), 2u);
}

// CheckMonths pads both texts to two digits in place, but only when the pair is accepted; after a
// failure they come back as typed. Equal months are a valid range.
TEST(AccountBrowse, QueryMonthsLieInTheYearInOrder)
{
    struct Case {
        const char* from;
        const char* to;
        CAccountBrowse::MonthCheck check;
        const char* fromOut;
        const char* toOut;
    };
    using M = CAccountBrowse::MonthCheck;
    const Case cases[] = {
        {"3", "12", M::Ok, "03", "12"},     {"01", "1", M::Ok, "01", "01"},
        {"0", "12", M::BadFrom, "0", "12"}, {"", "12", M::BadFrom, "", "12"},
        {"1", "13", M::BadTo, "1", "13"},   {"5", "4", M::ToBeforeFrom, "5", "4"},
    };
    for (const Case& c : cases) {
        std::string from = c.from, to = c.to;
        EXPECT_EQ(CAccountBrowse::CheckMonths(from, to), c.check) << c.from << "-" << c.to;
        EXPECT_EQ(from, c.fromOut);
        EXPECT_EQ(to, c.toOut);
    }
}

// With a single account selected there is nothing to keep apart, so the kind, unit and column
// settings are all written from the fields.
TEST(AccountAttributes, OneLowestLevelAccountHasEveryAttributeWritten)
{
    Chart f;
    CAccountAttributes attributes(1, *f.db, "", {"1403"});
    attributes.Load();
    EXPECT_EQ(attributes.quantity.state, CAccountAttributes::Ticked);
    EXPECT_EQ(attributes.unit, "公斤");
    EXPECT_FALSE(attributes.multiColumn.enabled); // a lowest-level account has no multi-column page
    EXPECT_FALSE(attributes.debitColumn.enabled); // the parent is not multi-column
    attributes.quantity.state = CAccountAttributes::Unticked;
    attributes.width = 4;
    ASSERT_EQ(attributes.Store(), CAccountAttributes::Result::Stored);
    // The unit is cleared along with the kind, even though the unit field still held 公斤 when Store
    // was called.
    EXPECT_EQ(f.Text("Select FZ&'/'&FZN&'/'&DL&'/'&DLF&'/'&DLW From Subt Where KNO='1403'"), "0//0/-1/4");
    EXPECT_EQ(f.Notes(100), std::vector<std::string>{"修改科目：1403的属性。"});

    CAccountAttributes parent(1, *f.db, "", {"1002"});
    parent.Load();
    EXPECT_FALSE(parent.quantity.enabled);
    EXPECT_FALSE(parent.currency.enabled);
    EXPECT_TRUE(parent.multiColumn.enabled);
    parent.multiColumn.state = CAccountAttributes::Ticked;
    ASSERT_EQ(parent.Store(), CAccountAttributes::Result::Stored);
    // Built only after the parent is stored, because the debit column box depends on the parent's
    // DL at the time of loading.
    CAccountAttributes child(1, *f.db, "1002", {"1002-2"});
    child.Load();
    EXPECT_TRUE(child.debitColumn.enabled);
    EXPECT_EQ(child.currency.state, CAccountAttributes::Ticked);
    EXPECT_EQ(child.currencyCode, "0001");
}

// For several accounts a field is written only where it has a definite value. Whatever differs
// between them and is left open must survive in each row.
TEST(AccountAttributes, SeveralAccountsKeepWhatTheyDoNotShareOrWasLeftUndecided)
{
    Chart f;
    for (const auto& [code, unit] : {std::pair{"1002-3", "个"}, {"1002-4", "台"}}) {
        ASSERT_TRUE(f.AddAccount(code, "设备", "1"));
        f.Run("Update Subt Set FZN=? Where KNO=?", {std::string(unit), std::string(code)});
    }
    f.Run("Update Subt Set DL='1' Where KNO='1002-3'");
    // Kind, unit and DL of all sub-accounts in code order, so one comparison also catches changes
    // to accounts that were not selected.
    const std::string snapshot =
        "Select KNO&'/'&FZ&'/'&FZN&'/'&DL From Subt Where KNO Like '1002-*' Order By KNO";
    auto rows = [&] {
        std::vector<std::string> out;
        for (auto rs = f.db->Query(snapshot); !rs.IsEOF(); rs.MoveNext())
            out.push_back(rs.GetText(0));
        return out;
    };

    // Different kinds: the auxiliary boxes are off and the kinds stay.
    CAccountAttributes mixed(1, *f.db, "1002", {"1002-1", "1002-2"});
    mixed.Load();
    EXPECT_FALSE(mixed.quantity.enabled);
    EXPECT_FALSE(mixed.currency.enabled);
    const std::vector<std::string> before = rows();
    ASSERT_EQ(mixed.Store(), CAccountAttributes::Result::Stored);
    EXPECT_EQ(rows(), before);

    // The same kind with different units and DL: the unit starts empty, 需要 undecided.
    CAccountAttributes same(1, *f.db, "1002", {"1002-3", "1002-4"});
    same.Load();
    EXPECT_TRUE(same.quantity.enabled);
    EXPECT_EQ(same.quantity.state, CAccountAttributes::Ticked);
    EXPECT_EQ(same.unit, "");
    EXPECT_EQ(same.multiColumn.state, CAccountAttributes::Undecided);
    EXPECT_TRUE(same.multiColumn.threeState);
    ASSERT_EQ(same.Store(), CAccountAttributes::Result::Stored); // the first has a unit: not refused
    EXPECT_EQ(rows(), before);
    same.unit = "件";
    ASSERT_EQ(same.Store(), CAccountAttributes::Result::Stored);
    // The new unit reaches both selected accounts, while the undecided DL keeps its 1 and 0. The
    // first two rows were not selected and are unchanged.
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"1002-1/0//0", "1002-2/2/0001/0", "1002-3/1/件/1", "1002-4/1/件/0"}));
    EXPECT_EQ(f.Notes(100).back(), "修改科目：1002-3、1002-4等的属性。");
}

// A ticked kind without its unit or currency is refused with its own result, and the same object
// can be corrected and stored again.
TEST(AccountAttributes, AuxiliaryAccountingNeedsItsUnitOrCurrencyAndAGoneAccountIsNotWritten)
{
    Chart f;
    CAccountAttributes attributes(1, *f.db, "", {"6001"});
    attributes.Load();
    attributes.quantity.state = CAccountAttributes::Ticked;
    EXPECT_EQ(attributes.Store(), CAccountAttributes::Result::NeedUnit);
    attributes.quantity.state = CAccountAttributes::Unticked;
    attributes.currency.state = CAccountAttributes::Ticked;
    EXPECT_EQ(attributes.Store(), CAccountAttributes::Result::NeedCurrency);
    attributes.currencyCode = "0001";
    EXPECT_EQ(attributes.Store(), CAccountAttributes::Result::Stored);
    // Kind 2 followed by currency code 0001, read as one text.
    EXPECT_EQ(f.Text("Select FZ&FZN From Subt Where KNO='6001'"), "20001");

    f.Run("Delete From Subt Where KNO='6001'");
    // The object was loaded while the account existed; Store has to notice that the row has gone
    // since.
    EXPECT_EQ(attributes.Store(), CAccountAttributes::Result::Gone);

    f.Run("Delete From Wbt");
    CAccountAttributes none(1, *f.db, "", {"1001"});
    none.Load();
    // With no currency in Wbt there is nothing to choose, so the box is off.
    EXPECT_FALSE(none.currency.enabled);
}

// Guards against lost updates: Store compares the balance in the ledger with the one Load read and
// refuses the entire edit if they differ.
TEST(AccountEdit, AnEditWritesTheOpeningBalanceOnlyOverTheOneItRead)
{
    struct Case {
        const char* what;
        const char* other; // the amount another window stored meanwhile
    };
    for (const Case& c : {Case{"changed", "200"}, Case{"cleared", ""}}) {
        SCOPED_TRACE(c.what);
        Chart f;
        f.Opening("1001", 1, 100);
        // Both edits are loaded before either is stored, so both have read the balance of 100.
        CAccountEdit stale = f.Edit("", "1001", false);
        CAccountEdit other = f.Edit("", "1001", false);
        other.amountText = c.other;
        ASSERT_EQ(other.Store(), CAccountEdit::Result::Stored);
        // Name, row count and signed sum in one text. The name is included to show that the
        // refusal also holds back the new name.
        const auto stored = [&f] {
            return f.Text("Select NA From Subt Where KNO='1001'") + "/" +
                   f.Text("Select Count(*)&'/'&Sum(F*MY) From P0 Where KNO='1001'");
        };
        const std::string others = stored();
        f.messages.clear();
        // Only the name changes. Storing the unchanged 100 would still overwrite the other
        // window's balance, so this is refused too.
        stale.name = "库存现金"; // the balance left as read
        EXPECT_EQ(stale.Store(), CAccountEdit::Result::Refused);
        EXPECT_EQ(f.messages,
                  std::vector<std::string>{"科目“1001”的期初余额已被另一个程序或窗口修改，不能存盘！"});
        EXPECT_EQ(stored(), others);
        EXPECT_EQ(stale.amountText, "100.00") << "the dialog keeps what it shows";

        // Opened again, the edit stores.
        CAccountEdit fresh = f.Edit("", "1001", false);
        fresh.name = "库存现金";
        EXPECT_EQ(fresh.Store(), CAccountEdit::Result::Stored);
        EXPECT_EQ(f.Text("Select NA From Subt Where KNO='1001'"), "库存现金");
    }
}
