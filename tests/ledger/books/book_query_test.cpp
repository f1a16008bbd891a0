// The book query engine on the fixture year file: detail and month-summary
// books, the quantity book, the multi-column book and the sums of the
// balance and turnover table, each checked against what the rows give when
// summed in the test itself.

#include "foundation/fenbounds.h"
#include "ledger/books/bookfilter.h"
#include "ledger/books/booksums.h"
#include "ledger/books/ledgercolumnrow.h"
#include "ledger/books/ledgertextrow.h"
#include "ledger/books/quantityledgerrow.h"
#include "tests/ledger/book_expect.h"
#include "tests/ledger/book_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>

using booktest::BookCase;
using booktest::BookFile;
using booktest::BookRow;
using booktest::Fen;
using booktest::IsOpening;
using booktest::ListSelects;
using booktest::StatusAdmits;
using namespace booktest::expect;

namespace {

// Turns each book line into one string with its amounts in whole fen, so a whole book compares in
// a single EXPECT_EQ without floating point tolerance, and a failure prints both books in readable
// form.
std::vector<std::string> Lines(const CLedgerTextRowArray& rows)
{
    std::vector<std::string> out;
    for (const CLedgerTextRow& r : rows)
        out.push_back(Line(r.sYear + r.sMonth + r.sDay, r.sCer, r.sSummary, r.sOperator, Fen(r.dDebit),
                           Fen(r.dCredit), Fen(r.dBalance), r.nDirection));
    return out;
}

// Fields are table, account codes, first month, last month, optA and optB. A semicolon separates
// several codes, and a code may hold the wildcards ? and *. The detail and the summary test both
// walk this list, so a case added here is checked in both kinds of book.
const BookCase kBookCases[] = {
    {"P0", "1001", "01", "12", false, false},   {"P0", "1001", "02", "04", false, false},
    {"P0", "1001", "02", "04", true, false},    {"P0", "1001", "03", "03", true, false},
    {"P0", "1002", "01", "03", false, false},   {"P0", "1002-1-1;1405", "01", "04", false, false},
    {"P0", "6601", "01", "12", true, false},    {"P0", "1122-2", "01", "12", false, false},
    {"P0", "1122-2", "02", "12", false, false}, {"P0", "14?5;66*", "01", "12", false, false},
    {"P0", "1*", "04", "12", false, true},      {"P0", "9999", "01", "12", true, false},
    {"PX", "1001", "01", "12", false, false},   {"PX", "1001", "01", "12", false, true},
    {"PX", "1001", "01", "12", true, false},    {"PX", "1001", "02", "12", true, true},
};

// Each test runs many cases in one loop, so a failure has to carry the case that caused it. P0,
// 1001, months 02 to 04 with optA reads "P0 1001 02-04 A".
std::string CaseName(const BookCase& c)
{
    return std::string(c.table) + " " + c.codes + " " + c.first + "-" + c.last + (c.optA ? " A" : "") +
           (c.optB ? " B" : "");
}

} // namespace

TEST(BookQuery, DetailBooksGiveTheOpeningEachRowAndTheMonthAndYearTotalsOfTheRows)
{
    BookFile f;
    for (const BookCase& c : kBookCases) {
        // The expected book must come from the rows of the same table that the query reads: the
        // ledger rows for P0, the journal rows for PX.
        const auto& rows = std::string(c.table) == "P0" ? f.ledger : f.journal;
        CLedgerTextRowArray lines;
        const int n =
            CLedgerTextRow(c.table).BuildBookRows(c.optA, c.optB, c.codes, c.first, c.last, lines, *f.db);
        // The return value is the number of lines built. It can be compared with the size of the
        // array because the array starts empty in each case.
        EXPECT_EQ(n, static_cast<int>(lines.size())) << CaseName(c);
        EXPECT_EQ(Lines(lines), ExpectedDetail(rows, c)) << CaseName(c);
    }
}

TEST(BookQuery, MonthSummariesGiveOneTotalPerMonthOfTheRows)
{
    BookFile f;
    for (const BookCase& c : kBookCases) {
        const auto& rows = std::string(c.table) == "P0" ? f.ledger : f.journal;
        CLedgerTextRowArray lines;
        CLedgerTextRow(c.table).BuildMonthSummaryRows(c.optA, c.optB, c.codes, c.first, c.last, lines, *f.db);
        // The summary is recomputed from the fixture rows under the same codes, months and
        // options, so the expectation follows when fixture rows are added or changed.
        EXPECT_EQ(Lines(lines), ExpectedSummary(rows, c)) << CaseName(c);
    }
}

TEST(BookQuery, TheBooksOfOneAccountShowTheRulesOfTheirLines)
{
    BookFile f;
    const CLedgerTextRow context("P0");
    // Starting with one blank line shows that BuildBookRows appends. The blank line must come back
    // as the first of the expected lines.
    CLedgerTextRowArray lines{CLedgerTextRow()}; // the caller's lines stay
    context.BuildBookRows(false, false, "1001", "01", "03", lines, *f.db);
    // The opening of 101000 fen is 100000 from the start of the year plus the 1000 carried in
    // March, taken in at once although March lies inside the range. From there 101000 + 20000 -
    // 40000 gives 81000, and one fen more gives 81001. January has two rows and so gets a month
    // total, but no year total.
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{
                                Line("", "", "", "", 0, 0, 0),
                                // The carried row of March is an opening row too.
                                Line("20240101", "", "期 初 余 额 汇 总", "", 0, 0, 101000),
                                Line("20240105", "0001", "提现", "102", 20000, 0, 121000),
                                Line("20240120", "0003", "付费用", "102", 0, 40000, 81000),
                                Line("20240131", "", "  本 月 合 计", "", 20000, 40000, 81000, 1),
                                // One row in March: no month total, but the year total.
                                Line("20240305", "0002", "零头", "102", 1, 0, 81001),
                                Line("20240331", "", "  本 年 累 计", "", 20001, 40000, 81001, 1),
                            }));
    // Not one for an empty range; the opening of two rows is summed.
    lines.clear();
    // No movement falls in these months, so the opening stands alone without totals. Its debit of
    // 20001 and credit of 50000 are turnover, while the two opening rows count in the balance
    // alone: 101000 + 20001 - 50000 = 71001.
    context.BuildBookRows(false, false, "1001", "05", "12", lines, *f.db);
    EXPECT_EQ(Lines(lines),
              (std::vector<std::string>{Line("20240501", "", "期 初 余 额 汇 总", "", 20001, 50000, 71001)}));
    // The month summary counts the carried row of March in March's balance.
    lines.clear();
    // The same months open with 100000 here and not with 101000 as in the detail book. The carried
    // 1000 enters with March instead: 80000 + 1 + 1000 = 81001. The March turnover still shows
    // just the 1 fen of movement.
    context.BuildMonthSummaryRows(false, false, "1001", "01", "03", lines, *f.db);
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{
                                Line("20240101", "", "期 初 余 额 汇 总", "", 0, 0, 100000),
                                Line("20240131", "", "本 月 合 计", "", 20000, 40000, 80000),
                                Line("20240331", "", "本 月 合 计", "", 1, 0, 81001),
                                Line("20240331", "", "本 年 累 计", "", 20001, 40000, 81001, 1),
                            }));
}

TEST(BookQuery, BooksOfBillionsKeepEveryFen)
{
    // Amounts past 5,000,000,000 yuan once came out a fen high, and the year
    // totals drifted a fen more each month.
    BookFile f;
    // The fields are date, month, voucher number, row number, account, side, amount and quantity.
    // The single fen on the credit side sits among billions, so a loss in the last digit shows up
    // in every balance after it.
    f.Insert("P0", {{"20240110", "01", "0001", 1, "1999", 1, 4999999999.99, 0},
                    {"20240210", "02", "0002", 1, "1999", 1, 2507272479.26, 0},
                    {"20240215", "02", "0003", 1, "1999", -1, 0.01, 0},
                    {"20240310", "03", "0004", 1, "1999", 1, 5000000000.00, 0}});
    CLedgerTextRowArray lines;
    CLedgerTextRow("P0").BuildBookRows(false, false, "1999", "01", "03", lines, *f.db);
    // The balance after February's first row is 499999999999 + 250727247926 = 750727247925 fen,
    // and the credit takes off one. January and March hold one row each and get no month total.
    // February has two rows and gets both totals.
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{
                                Line("20240110", "0001", "摘要", "102", 499999999999, 0, 499999999999),
                                Line("20240210", "0002", "摘要", "102", 250727247926, 0, 750727247925),
                                Line("20240215", "0003", "摘要", "102", 0, 1, 750727247924),
                                Line("20240229", "", "  本 月 合 计", "", 250727247926, 1, 750727247924, 1),
                                Line("20240229", "", "  本 年 累 计", "", 750727247925, 1, 750727247924, 1),
                                Line("20240310", "0004", "摘要", "102", 500000000000, 0, 1250727247924),
                                Line("20240331", "", "  本 年 累 计", "", 1250727247925, 1, 1250727247924, 1),
                            }));
    CVoSql where;
    where.Bind("KNO=?", std::string("1999"));
    // The same rows are summed by the database query without building lines, and must agree with
    // the last year total above. Net is one fen below debit because of the single credit of 0.01.
    const zw::CBookTotals totals = zw::SumBookRows(*f.db, "P0", where);
    EXPECT_EQ(totals.debitFen, 1250727247925);
    EXPECT_EQ(totals.netFen, 1250727247924);
}

// On 20 May the expected order is voucher 0004, then rows 2, 9 and 10 of voucher 0007. Compared as
// text, row 10 would come before row 2, and the running balances of the lines would change with
// it.
TEST(BookQuery, LinesComeInDateNumberAndRowOrderWhateverOrderTheyWereEnteredIn)
{
    // Entered out of order, on the account and one below it; rows 9 and 10
    // order as numbers. A voucher number with a letter orders by the
    // collation too.
    const std::vector<BookRow> scrambled = {
        {"20240520", "05", "0007", 2, "2202", -1, 30.00, 0},  {"20240503", "05", "0009", 1, "2202-1", 1, 5.00, 0},
        {"20240520", "05", "0007", 10, "2202", -1, 1.00, 0},  {"20240520", "05", "0007", 9, "2202-1", 1, 2.00, 0},
        {"20240511", "05", "0012", 1, "2202", 1, 4.00, 0},    {"20240601", "06", "0001", 1, "2202-1", -1, 6.00, 0},
        {"20240520", "05", "0004", 1, "2202", 1, 3.00, 0},    {"20240515", "05", "0010", 3, "2202", 1, 7.00, 0},
        {"20240301", "03", "0011", 1, "2202", -1, 9.00, 0},
    };
    for (const bool letter : {false, true}) {
        // A new file for each pass keeps the rows of the first pass out of the second, where they
        // would otherwise be counted twice.
        BookFile f;
        std::vector<BookRow> rows = scrambled;
        if (letter)
            rows.insert(rows.begin() + 3, {"20240520", "05", "A001", 1, "2202", 1, 8.00, 0});
        f.Insert("P0", rows);
        // Insert puts the rows into the database, while ExpectedDetail works from the rows in
        // memory. Both need the same rows or the comparison means nothing.
        f.ledger.insert(f.ledger.end(), rows.begin(), rows.end());
        // The second range starts in April, which moves the March voucher from the lines into the
        // opening. So the order is checked both with and without rows summed in front of it.
        for (const BookCase& c : {BookCase{"P0", "2202", "01", "12", false, false},
                                  BookCase{"P0", "2202", "04", "06", false, false}}) {
            CLedgerTextRowArray lines;
            CLedgerTextRow(c.table).BuildBookRows(false, false, c.codes, c.first, c.last, lines, *f.db);
            EXPECT_EQ(Lines(lines), ExpectedDetail(f.ledger, c)) << CaseName(c) << (letter ? " letter" : "");
        }
    }
}

TEST(BookQuery, TheOpeningOfADetailBookSumsTurnoverOfNumberedRowsAndTheBalanceOfAll)
{
    // Before the first month: two vouchers and a typed opening; in March a
    // carried row without a number, an opening row too. A row with a side of
    // 2, which no voucher writes, is weighed by its side in the balance.
    BookFile f;
    // For 1998 the turnover is 10.00 debit and 3.00 credit from the numbered vouchers, and the
    // balance is 10 - 3 + 5 - 1 = 11.00. For 1997 the row with side 2 adds 10.00 to the debit but
    // 2 * 10.00 to the balance, which makes 25.00 with the typed opening. Both an empty number and
    // one of four blanks mark an opening row.
    f.Insert("P0", {{"20240110", "01", "0001", 1, "1998", 1, 10.00, 0},
                    {"20240112", "01", "0002", 1, "1998", -1, 3.00, 0},
                    {"20240101", "01", "    ", 0, "1998", 1, 5.00, 0},
                    {"20240301", "03", "", 0, "1998", -1, 1.00, 0},
                    {"20240110", "01", "0003", 1, "1997", 2, 10.00, 0},
                    {"20240101", "01", "    ", 0, "1997", 1, 5.00, 0}});
    for (const auto& [code, opening] :
         {std::pair{"1998", Line("20240201", "", "期 初 余 额 汇 总", "", 1000, 300, 1100)},
          std::pair{"1997", Line("20240201", "", "期 初 余 额 汇 总", "", 1000, 0, 2500)}}) {
        CLedgerTextRowArray lines;
        CLedgerTextRow("P0").BuildBookRows(false, false, code, "02", "12", lines, *f.db);
        // A single line is expected although a row is dated in March. Were the carried row also
        // treated as a movement, 1998 would get a second line and lose the 1.00 twice.
        EXPECT_EQ(Lines(lines), std::vector<std::string>{opening}) << code;
    }
}

// For PX each option adds a condition of its own, and with both set a row must have Cer '2' to
// pass. For the other names listed the filter is Mk='4', which optA lifts and optB leaves alone.
// The table name is matched with its case, so "px" does not count as PX. The comparison is on the
// exact text, so rewording a condition fails here even if it selects the same rows.
TEST(BookQuery, StatusFiltersFollowTheTable)
{
    struct Case {
        const char* table;
        bool optA, optB;
        const char* filter;
    } cases[] = {
        {"PX", false, false, ""},
        {"PX", false, true, "(Cer='0' Or Cer='2' Or Cer='' Or Cer Is Null)"},
        {"PX", true, false, "(Cer='2' Or Cer='1')"},
        {"PX", true, true, "(Cer='0' Or Cer='2' Or Cer='' Or Cer Is Null) And (Cer='2' Or Cer='1')"},
        {"P0", false, true, "Mk='4'"},
        {"P0", true, false, ""},
        {"", false, false, "Mk='4'"},
        {"px", false, true, "Mk='4'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLedgerTextRow(c.table).GetStatusFilter(c.optA, c.optB), c.filter) << c.table;
}

TEST(BookQuery, CodesAndMonthsOutsideTheirFormsAreRefusedAndValuesAreBound)
{
    BookFile f;
    const CLedgerTextRow context("P0");
    CLedgerTextRowArray lines;
    // These cover a quote inside a code, an empty code, a list with nothing in it and a trailing
    // blank, then months out of range, with a stray character or with three digits. The message
    // repeats the code exactly as it was passed in.
    struct Refused {
        const char* codes;
        const char* first;
        const char* last;
        const char* message;
    } refused[] = {
        {"1001' Or '1'='1", "01", "12", "科目“1001' Or '1'='1”出错！"},
        {"", "01", "12", "科目“”出错！"},
        {";", "01", "12", "科目“;”出错！"},
        {"1001 ", "01", "12", "科目“1001 ”出错！"},
        {"1001", "13", "12", "起始月份必须在1～12之内，请重输！"},
        {"1001", "0", "12", "起始月份必须在1～12之内，请重输！"},
        {"1001", "01", "1'", "终止月份必须在1～12之内，请重输！"},
        {"1001", "01", "001", "终止月份必须在1～12之内，请重输！"},
    };
    for (const Refused& r : refused) {
        try {
            context.BuildBookRows(false, false, r.codes, r.first, r.last, lines, *f.db);
            // Reached when nothing was thrown. Without this the loop would pass silently for input
            // that was accepted.
            ADD_FAILURE() << r.codes << " " << r.first << " " << r.last;
        } catch (const CBookFilterError& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
    }
    // The array is shared by all the refused calls, so its being empty shows that none of them
    // appended a line before it threw.
    EXPECT_TRUE(lines.empty());
    // A month of one digit is a month.
    context.BuildBookRows(false, false, "2202", "2", "4", lines, *f.db);
    // Stops the test if the opening is missing, since the next check reads the first line. The
    // account has a credit balance, which shows as a negative amount.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Fen(lines[0].dBalance), -920050);
    // A single code reads through the covering index of the sums.
    const CVoSql filter = CLedgerTextRow::BuildAccountFilter("1002");
    // The filter text holds placeholders and its values travel separately in params, so both must
    // be passed on together. A covering index answers the sum without reading the table itself. A
    // change to the filter or the index that breaks this leaves the sums right but slower, and
    // this check is what notices.
    const std::string plan = f.db->QueryPlan("Select Sum(F*MY) From P0 Where " + filter.text, filter.params);
    EXPECT_NE(plan.find("COVERING INDEX P0$P03"), std::string::npos) << plan;
}

// ---------------------------------------------------------------------------
// Balance and turnover table

namespace {

// SumAccountBalances removes accounts from the list it is given, so each call needs a freshly read
// chart.
CVoDataArray Chart(BookFile& f)
{
    CZwSubt top(1);
    CVoDataArray accounts;
    top.EnumSubtree(f.db.get(), accounts);
    return accounts;
}

// Codes can come back padded with blanks on the right. They are trimmed before being compared with
// the codes of the fixture chart.
std::string Code(const CVoData& account)
{
    return RightTrimmed(account.m_Texts.at(CZwSubt::kKno));
}

} // namespace

TEST(BalanceTable, SumsOfEveryAccountAndSubtreeAreTheSumsOfItsRows)
{
    BookFile f;
    // The start date limits the turnover, the end date limits both turnover and balance, and the
    // account limits which rows count at all. An empty account takes in all rows.
    struct Case {
        const char* account;
        const char* start;
        const char* end;
        bool optA;
        bool dropBalance;
        bool dropTurnover;
    } cases[] = {
        {"", "20240101", "20241231", false, false, false},
        {"", "20240201", "20240331", false, false, false},
        {"", "20240201", "20240331", true, false, false},
        {"", "20240301", "20240331", false, true, false},
        {"", "20240301", "20240331", false, false, true},
        {"", "20240301", "20240331", true, true, true},
        {"1002", "20240101", "20240229", false, false, false},
        {"6601", "20240101", "20240131", false, true, true},
        {"", "20240215", "20240215", true, false, false},
    };
    const CLedgerTextRow context("P0");
    for (const Case& c : cases) {
        CVoDataArray accounts = Chart(f);
        std::vector<zw::CBookTotals> sums;
        int kind = -1;
        // The accounts go in as the full chart and come back without those dropped by the options.
        // The sums run parallel to what remains, and kind tells which sorts of account are left.
        const int n = context.SumAccountBalances(c.optA, false, c.dropBalance, c.dropTurnover, c.account,
                                                 c.start, c.end, "P0", *f.db, kind, accounts, sums);
        const std::string name = std::string(c.account) + " " + c.start + "-" + c.end;

        std::vector<std::string> expectedCodes;
        bool quantity = false, currency = false;
        for (const booktest::ChartRow& account : booktest::kChart) {
            zw::CBookTotals s;
            const bool keepsQuantity = std::string(account.fz) != "0";
            for (const BookRow& r : f.ledger) {
                // The hyphen is part of the prefix, so 1002 takes in 1002-1 but would not take in
                // a code such as 10021. A parent's sum thus holds its own rows and those of its
                // whole subtree.
                const bool mine =
                    r.kno == account.code || r.kno.rfind(std::string(account.code) + "-", 0) == 0;
                const bool inScope =
                    !*c.account || r.kno == c.account || r.kno.rfind(std::string(c.account) + "-", 0) == 0;
                // Dates are compared as text, which works because they are all written as year,
                // month and day in eight digits. An opening row dated after the end is left out
                // too, unlike in the detail book, where a later carried row counts in the opening.
                if (!mine || !inScope || !StatusAdmits("P0", r, c.optA, false) || r.t > c.end)
                    continue;
                const long long units = keepsQuantity ? ToUnits(r.nu, 4) : 0;
                // Turnover takes numbered rows between the two dates. The balance below takes
                // everything up to the end date, opening rows included.
                if (!IsOpening(r) && r.t >= c.start) {
                    (r.f > 0 ? s.debitFen : s.creditFen) += Fen(r.my);
                    (r.f > 0 ? s.debitUnits : s.creditUnits) += units;
                }
                s.netFen += r.f * Fen(r.my);
                s.netUnits += r.f * units;
            }
            // An account is dropped when both its amount and its quantity are zero. One with a
            // zero amount but a remaining quantity stays. With both options off, accounts outside
            // the chosen one stay listed with sums of zero.
            if (c.dropBalance && s.netFen == 0 && s.netUnits == 0)
                continue;
            if (c.dropTurnover && s.debitFen == 0 && s.creditFen == 0 && s.debitUnits == 0 &&
                s.creditUnits == 0)
                continue;
            expectedCodes.push_back(account.code);
            // The kind is gathered after the drops, so an account that is no longer listed has no
            // influence on it. The result is 1 for quantity accounts, 2 for currency accounts, 3
            // for both and 0 for neither.
            quantity = quantity || std::string(account.fz) == "1";
            currency = currency || std::string(account.fz) == "2";
            const auto at = std::find_if(accounts.begin(), accounts.end(),
                                         [&](const CVoData& a) { return Code(a) == account.code; });
            ASSERT_NE(at, accounts.end()) << name << " " << account.code;
            // The position in the returned list is also the index into the sums. Reading the sum
            // through it catches sums that fell out of step when accounts were removed.
            EXPECT_EQ(sums.at(static_cast<std::size_t>(at - accounts.begin())), s)
                << name << " " << account.code;
        }
        std::vector<std::string> codes;
        for (const CVoData& a : accounts)
            codes.push_back(Code(a));
        EXPECT_EQ(codes, expectedCodes) << name;
        EXPECT_EQ(n, static_cast<int>(expectedCodes.size())) << name;
        EXPECT_EQ(sums.size(), accounts.size());
        EXPECT_EQ(kind, quantity && currency ? 3 : quantity ? 1 : currency ? 2 : 0) << name;
    }
}

TEST(BalanceTable, AnAccountWithABalanceButNoTurnoverGoesWithTheTurnoverOptionOnly)
{
    BookFile f;
    const CLedgerTextRow context("P0");
    // Dropping zero balances is on in both passes. Account 1405-1 survives that through its
    // balance, and goes as soon as accounts without turnover in April are dropped as well.
    for (const bool dropTurnover : {false, true}) {
        CVoDataArray accounts = Chart(f);
        std::vector<zw::CBookTotals> sums;
        int kind = -1;
        context.SumAccountBalances(false, false, true, dropTurnover, "", "20240401", "20240430", "P0", *f.db,
                                   kind, accounts, sums);
        const bool listed = std::any_of(accounts.begin(), accounts.end(),
                                        [](const CVoData& a) { return Code(a) == "1405-1"; });
        EXPECT_EQ(listed, !dropTurnover);
    }
    // An account code that is no code is refused.
    CVoDataArray accounts = Chart(f);
    std::vector<zw::CBookTotals> sums;
    int kind = 0;
    // The books accept wildcards in their codes, but this call takes one plain account code and
    // throws on a pattern.
    EXPECT_THROW(context.SumAccountBalances(false, false, false, false, "1002-*", "20240101", "20241231",
                                            "P0", *f.db, kind, accounts, sums),
                 CBookFilterError);
}

// ---------------------------------------------------------------------------
// Quantity book

namespace {

// Quantities are written in units of a ten-thousandth, so 50 shows as 500000. The buffer holds six
// 64-bit numbers of at most 20 characters each with five separators, 126 bytes with the closing
// zero.
std::string QuantityLine(const CQuantityLedgerRow& r)
{
    char figures[160];
    std::snprintf(figures, sizeof figures, "%lld|%lld|%lld|%lld|%lld|%lld", ToUnits(r.dDebitQty, 4),
                  Fen(r.dDebit), ToUnits(r.dCreditQty, 4), Fen(r.dCredit), ToUnits(r.dBalanceQty, 4),
                  Fen(r.dBalance));
    return r.sYear + r.sMonth + r.sDay + "|" + r.sCer + "|" + r.sSummary + "|" + r.sOperator + "|" + figures;
}

} // namespace

TEST(BookLines, AddedLinesSumAmountsInWholeFenAndQuantitiesInWholeUnits)
{
    // Ten additions of 0.1 drift below 1 in binary; the totals must not.
    CLedgerTextRow text, tenth;
    CQuantityLedgerRow quantity, step;
    zw::CBookTotals textSums, quantitySums;
    CColumnFen columnSums(1);
    tenth.dDebit = tenth.dCredit = 0.1;
    step.dDebit = step.dCredit = 0.1;
    step.dDebitQty = step.dCreditQty = 0.0001;
    for (int i = 0; i < 10; ++i) {
        // Each step adds to a total of whole fen or units. The totals are turned back into doubles
        // once, after the loop, so no rounding builds up between the steps.
        tenth.AddTurnoverTo(textSums);
        step.AddTurnoverTo(quantitySums);
        columnSums.Add(0, ToFen(0.1));
    }
    text.PutTurnover(textSums, tenth);
    quantity.PutTurnover(quantitySums, step);
    CLedgerColumnRow columns;
    columnSums.Put(columns);
    // The doubles are compared exactly on purpose. A total of 100 fen converts to 1.0, while ten
    // additions of 0.1 as doubles give a value just below it.
    EXPECT_EQ(text.dDebit, 1.0);
    EXPECT_EQ(text.dCredit, 1.0);
    EXPECT_EQ(quantity.dDebit, 1.0);
    EXPECT_EQ(quantity.dCredit, 1.0);
    EXPECT_EQ(quantity.dDebitQty, 0.001);
    EXPECT_EQ(quantity.dCreditQty, 0.001);
    ASSERT_EQ(columns.aColumns.size(), 1u);
    EXPECT_EQ(columns.aColumns[0], 1.0);
}

TEST(BookLines, ATotalBeyond64BitFenIsRefusedNeverWrapped)
{
    // This is 2 to the power 62, so one fits and two together are just one more than the largest
    // 64-bit value.
    const long long big = LLONG_MAX / 2 + 1;
    zw::CBookTotals totals;
    totals.AddSums(1, big, 0);
    const zw::CBookTotals once = totals;
    EXPECT_THROW(totals += once, CSumOverflow);
    // The refused addition must leave the total as it was, with no side half added.
    EXPECT_EQ(totals, once);
    // The smallest 64-bit value has no positive counterpart, so weighing it by side -1 cannot be
    // represented and has to throw.
    EXPECT_THROW(zw::CBookTotals().AddSums(-1, LLONG_MIN, 0), CSumOverflow);
    // A figure past the bound is no amount to add to.
    EXPECT_THROW(zw::FigureFen(9e16), CSumOverflow);
    CLedgerTextRow past;
    past.dDebit = 9e16;
    EXPECT_THROW(past.AddTurnoverTo(totals), CSumOverflow);

    // Lines of 900,000,000,000,000.00 stored before amounts had a bound:
    // the engine's sums refuse them as well.
    BookFile f;
    // Each line is 9e16 fen, and the 103rd takes the sum past the 64-bit limit of about 9.22e18.
    // The failure arises inside the database and so arrives as DbError, not as CSumOverflow.
    for (int i = 0; i < 110; ++i)
        f.AddLine("1001", 9e14);
    EXPECT_THROW(zw::SumBookRows(*f.db, "P0", CVoSql()), vo::db::DbError);
}

TEST(QuantityBook, LinesCarryQuantitiesBesideAmountsAndEachRowCountsOnce)
{
    BookFile f;
    struct Case {
        const char* account;
        const char* first;
        const char* last;
    } cases[] = {{"1405-1", "01", "12"},
                 {"1405-2", "01", "12"},
                 {"1405-2", "03", "03"},
                 {"1122-1", "01", "02"},
                 {"1002-1-2", "02", "12"}};
    for (const Case& c : cases) {
        CQuantityLedgerRowArray lines;
        BuildQuantityLedgerRows(false, false, c.account, c.first, c.last, lines, *f.db, "P0");
        std::vector<std::string> got;
        for (const auto& l : lines)
            got.push_back(QuantityLine(l));

        // From the rows: the opening takes rows before the range and every
        // opening row; a movement line every other row in the range.
        std::vector<std::string> expected;
        CQuantityLedgerRow open;
        int count = 0;
        std::string op, summary;
        for (const BookRow& r : f.ledger) {
            // The account must match exactly, without its sub-accounts. Months compare as text,
            // which needs the two-digit form used in the cases.
            if (r.kno != c.account || r.mk != "4" || !(r.tt < c.first || IsOpening(r)))
                continue;
            ++count;
            summary = r.mry;
            // The opening line carries the highest operator number among its rows, compared as
            // text.
            op = std::max(op, r.opno);
            if (!IsOpening(r)) {
                (r.f > 0 ? open.dDebit : open.dCredit) += r.my;
                (r.f > 0 ? open.dDebitQty : open.dCreditQty) += r.nu;
            }
            open.dBalance += r.f * r.my;
            open.dBalanceQty += r.f * r.nu;
        }
        open.sOperator = op;
        // The row's own summary is kept when the opening consists of one row and the book starts
        // in January. Otherwise the general opening text stands there, even for a single row.
        open.sSummary = count == 1 && std::string(c.first) == "01" ? summary : "期 初 余 额 汇 总";
        open.SetDate(MonthStart(c.first));
        if (count > 0)
            expected.push_back(QuantityLine(open));
        // Each case has one movement at most: no month and no year total.
        CQuantityLedgerRow run = open;
        for (const BookRow& r : f.ledger) {
            if (r.kno != c.account || r.mk != "4" || IsOpening(r) || r.tt < c.first || r.tt > c.last)
                continue;
            run.SetDate(r.t);
            run.sCer = r.cer;
            run.sSummary = r.mry;
            run.sOperator = r.opno;
            run.dDebit = r.f > 0 ? r.my : 0;
            run.dDebitQty = r.f > 0 ? r.nu : 0;
            run.dCredit = r.f < 0 ? r.my : 0;
            run.dCreditQty = r.f < 0 ? r.nu : 0;
            run.dBalance += r.f * r.my;
            run.dBalanceQty += r.f * r.nu;
            expected.push_back(QuantityLine(run));
        }
        EXPECT_EQ(got, expected) << c.account << " " << c.first << "-" << c.last;
    }
}

TEST(QuantityBook, ACarriedOpeningRowIsNoMovementLine)
{
    // The carried row of 1405-2 has an empty number, not four blanks: it is
    // in the opening and nowhere else.
    BookFile f;
    CQuantityLedgerRowArray lines;
    BuildQuantityLedgerRows(false, false, "1405-2", "01", "12", lines, *f.db, "P0");
    // Counting the carried row as a movement as well would give three lines here, and a balance
    // too high by 500.00 and a quantity of 50.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].sSummary, "上年结转");
    EXPECT_EQ(lines[0].sOperator, "103");
    EXPECT_EQ(Fen(lines[0].dBalance), 50000);
    EXPECT_EQ(ToUnits(lines[0].dBalanceQty, 4), 500000);
    EXPECT_EQ(lines[1].sCer, "0001");
    EXPECT_EQ(Fen(lines[1].dBalance), 25000);
    EXPECT_EQ(ToUnits(lines[1].dBalanceQty, 4), 250000);
}

// ---------------------------------------------------------------------------
// Multi-column book

namespace {

std::string ColumnLine(const CLedgerColumnRow& r)
{
    std::string cells;
    for (double v : r.aColumns)
        cells += std::to_string(Fen(v)) + ",";
    return r.sYear + r.sMonth + r.sDay + "|" + r.sCer + "|" + r.sSummary + "|" + cells + "|" +
           std::to_string(Fen(r.dBalance));
}

std::vector<std::string> ColumnLines(const CLedgerColumnRowArray& rows)
{
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(ColumnLine(r));
    return out;
}

} // namespace

TEST(ColumnBook, ColumnsAreTheNextLevelDebitSideFirstWithTheirWidths)
{
    BookFile f;
    CStrArray codes, names;
    std::vector<int> widths;
    // The return value is the number of leading columns on the debit side. Of these three codes
    // the first two are debit columns and 6601-3 is a credit column. BuildColumnLedgerRows takes
    // the same number after the codes.
    EXPECT_EQ(ListColumnAccounts(true, "6601", codes, names, widths, *f.db), 2);
    EXPECT_EQ(codes, (CStrArray{"6601-1", "6601-2", "6601-3"}));
    EXPECT_EQ(names, (CStrArray{"广告费", "运输费", "折扣"}));
    EXPECT_EQ(widths, (std::vector<int>{16, 10, 12}));
    // An account without sub-accounts has no columns and no lines.
    codes.clear();
    EXPECT_EQ(ListColumnAccounts(true, "1001", codes, names, widths, *f.db), 0);
    EXPECT_TRUE(codes.empty());
    CLedgerColumnRowArray lines;
    EXPECT_EQ(BuildColumnLedgerRows(true, true, false, "1001", codes, 0, "01", "12", lines, *f.db, false), 0);
}

TEST(ColumnBook, LinesPerVoucherAndPerMonthPutEachRowInTheColumnOfItsAccount)
{
    BookFile f;
    const CStrArray codes{"6601-1", "6601-2", "6601-3"};
    // The rows of one voucher share a line: 30010 and 9990 fen stand in two columns and make
    // 40000. The third column is on the credit side, so its positive figure lowers the balance, as
    // in 65000 - 1 = 64999. Per voucher, a month with one line gets just the year total. Per
    // month, each month with movement gets both totals. With optA the discount of February comes
    // in, and 40000 - 5555 leaves 34445.
    struct Case {
        bool optA;
        const char* first;
        bool byMonth;
        std::vector<std::string> lines;
    } cases[] = {
        {false,
         "01",
         false,
         {"20240120|0003|运费|30010,9990,0,|40000", "20240131||本 年 累 计|30010,9990,0,|40000",
          "20240305|0001|领用乙材料|0,25000,0,|65000", "20240305|0002|零头|0,0,1,|64999",
          "20240331|0003|广告费|101,0,0,|65100", "20240331||本 月 合 计|101,25000,1,|65100",
          "20240331||本 年 累 计|30111,34990,1,|65100"}},
        {true,
         "01",
         false,
         {"20240120|0003|运费|30010,9990,0,|40000", "20240131||本 年 累 计|30010,9990,0,|40000",
          "20240215|0002|退折扣|0,0,5555,|34445", "20240229||本 年 累 计|30010,9990,5555,|34445",
          "20240305|0001|领用乙材料|0,25000,0,|59445", "20240305|0002|零头|0,0,1,|59444",
          "20240331|0003|广告费|101,0,0,|59545", "20240331||本 月 合 计|101,25000,1,|59545",
          "20240331||本 年 累 计|30111,34990,5556,|59545"}},
        {false,
         "01",
         true,
         {"20240131||本 月 合 计|30010,9990,0,|40000", "20240131||本 年 累 计|30010,9990,0,|40000",
          "20240331||本 月 合 计|101,25000,1,|65100", "20240331||本 年 累 计|30111,34990,1,|65100"}},
        {false,
         "03",
         true,
         {"20240301||期初余额汇总|30010,9990,0,|40000", "20240331||本 月 合 计|101,25000,1,|65100",
          "20240331||本 年 累 计|30111,34990,1,|65100"}},
    };
    for (const Case& c : cases) {
        CLedgerColumnRowArray lines;
        BuildColumnLedgerRows(true, c.optA, false, "6601", codes, 2, c.first, "03", lines, *f.db, c.byMonth);
        EXPECT_EQ(ColumnLines(lines), c.lines) << c.optA << c.first << c.byMonth;
    }
    // The rows of a deeper level fall into the column of their next-level
    // ancestor; a row whose column is not listed adds nothing, not even to
    // the balance.
    CLedgerColumnRowArray lines;
    // The year total takes in what the opening line carried: 5680000 + 140000 = 5820000.
    BuildColumnLedgerRows(true, false, false, "1002", CStrArray{"1002-1"}, 1, "02", "02", lines, *f.db, true);
    EXPECT_EQ(ColumnLines(lines), (std::vector<std::string>{"20240201||期初余额汇总|5680000,|5680000",
                                                            "20240229||本 月 合 计|140000,|5820000",
                                                            "20240229||本 年 累 计|5820000,|5820000"}));
    lines.clear();
    // The account still has rows in February, so the opening and both totals appear, but all
    // figures are zero because none of the rows belongs to the listed column.
    BuildColumnLedgerRows(true, false, false, "1002", CStrArray{"1002-2"}, 1, "02", "02", lines, *f.db, true);
    EXPECT_EQ(ColumnLines(lines),
              (std::vector<std::string>{"20240201||期初余额汇总|0,|0", "20240229||本 月 合 计|0,|0",
                                        "20240229||本 年 累 计|0,|0"}));
}
