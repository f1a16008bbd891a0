/*
 * Checks the project and unit books of account 5501 by working out their figures twice: through
 * the builders that read PM, and again from a short list of lines held in memory. PmBookFile
 * writes kLines into the fixture's database, while Compute and the loops inside the tests add up
 * the same list. Amounts are turned into whole fen with ToFen before they are added, so rounding
 * cannot pile up. A line added to kLines moves the computed figures by itself, but the captions,
 * row counts and literal sums written out in the tests must be changed by hand.
 */
#include "foundation/strhelp.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/bookfilter.h"
#include "subledger/books/pmbooks.h"
#include "subledger/books/ykrptdoc.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

using yktest::SubLedgerFile;

namespace {

// One sub-ledger line of the fixture, kept beside the file so that every
// figure of a book can be computed again here.
struct Line {
    // month has two digits, so comparing the strings compares the months. A line with an empty cer
    // is an opening balance and not a movement.
    std::string month, cer, kno0, kno1, dw;
    // 1 is a debit and -1 a credit; my and nu carry no sign of their own, and the signed value is
    // f * my or f * nu.
    int f;
    double my, nu;
    std::string mk = "4", jc = "0";
};

// Account 5501 kept by project type 3 (quantities), type 4 and unit; 2202
// a credit-side account by unit. Openings typed in January, reviewed and
// unreviewed lines, a line reported in by unit 002.
const std::vector<Line> kLines = {
    {"01", "", "30101", "401", "001", 1, 1000.00, 10},
    {"01", "", "30102", "401", "002", -1, 200.00, 0},
    {"01", "0001", "30101", "401", "001", 1, 123.45, 2},
    {"01", "0002", "30102", "401", "002", -1, 50.10, 1},
    {"02", "0001", "30101", "402", "001", 1, 10.01, 0, "0"},
    {"02", "0002", "30101", "401", "001", 1, 20.00, 0.5},
    {"02", "0003", "30102", "401", "002", 1, 0.03, 0},
    {"03", "0001", "30102", "401", "002", -1, 5.55, 0, "4", "1"},
    {"03", "0002", "30101", "402", "002", 1, 1.11, 0},
};

struct PmBookFile : SubLedgerFile {
    PmBookFile()
    {
        for (const char* code : {"301", "30101", "30102", "401", "402"})
            AddPrg(code, std::string("项目") + code);
        AddUnit("001", "一分厂");
        AddUnit("002", "二分厂");
        AddSubLedgerAccount("5501", "3", "4", true);
        Run("Update SysCsTab Set CsVal='1' Where Cs=9011 And CsN=3");
        for (const Line& l : kLines) {
            Pm p;
            p.account = "5501";
            p.kno0 = l.kno0;
            p.kno1 = l.kno1;
            p.dw = l.dw;
            p.amount = l.my;
            p.nu = l.nu;
            p.cer = l.cer;
            p.month = l.month;
            p.jc = l.jc;
            p.mk = l.mk;
            p.f = l.f;
            AddPm(p);
        }
    }
};

// The selection's codes are prefixes: project0 301 takes both 30101 and 30102, and an empty code
// takes all lines because zero characters are compared. With ownOnly a line with jc 1 is left out,
// as the detail books are expected to do.
bool Selected(const Line& l, const CPmSelection& s, bool ownOnly = true)
{
    auto prefix = [](const std::string& code, const std::string& p) { return code.compare(0, p.size(), p) == 0; };
    return (!ownOnly || l.jc == "0") && prefix(l.kno0, s.project0) && prefix(l.kno1, s.project1) &&
           prefix(l.dw, s.unit) && (s.withUnreviewed || l.mk == "4");
}

struct Expected {
    long long openingFen = 0, closingFen = 0, debitFen = 0, creditFen = 0;
    long long closingUnits = 0;
    int movements = 0;
};

// Splits the selected lines at fromMonth: openings and earlier months make the opening, the rest
// are movements, and both go into the closing. For project1 401, unreviewed included, months 02 to
// 03, the opening is 100000 - 20000 + 12345 - 5010 = 87335 fen, two debits add 2000 and 3, and the
// closing is 89338.
Expected Compute(const CPmSelection& s)
{
    Expected e;
    for (const Line& l : kLines) {
        if (!Selected(l, s) || l.month > s.toMonth)
            continue;
        const long long fen = l.f * ToFen(l.my);
        e.closingFen += fen;
        e.closingUnits += l.f * ToUnits(l.nu, 4);
        // The empty cer has to be tested as well, because openings are stored in month 01: with
        // fromMonth 01 the month alone would make them movements.
        if (l.cer.empty() || l.month < s.fromMonth) {
            e.openingFen += fen;
            continue;
        }
        ++e.movements;
        (l.f > 0 ? e.debitFen : e.creditFen) += ToFen(l.my);
    }
    return e;
}

// Each selection matches at least one line; one without lines would give no rows and fail the
// ASSERT_FALSE checks of the test that walks this list.
const std::vector<CPmSelection> kSelections = {
    {"5501", "", "", "", false, "01", "12"},
    {"5501", "30101", "", "", false, "01", "12"},
    {"5501", "301", "", "001", true, "01", "12"},
    {"5501", "", "401", "", true, "02", "03"},
    {"5501", "", "", "002", false, "03", "03"},
    {"5501", "30102", "", "", true, "02", "12"},
};

// Builds the detail book, the month summary and the quantity book from one selection. They lay out
// their rows differently but must end on the same closing balance.
TEST(PmBookQueries, DetailBookAgreesWithTheLinesOfEverySelection)
{
    PmBookFile file;
    for (const CPmSelection& s : kSelections) {
        SCOPED_TRACE(s.project0 + "/" + s.project1 + "/" + s.unit + " " + s.fromMonth + "-" + s.toMonth);
        const Expected e = Compute(s);
        CLedgerTextRowArray rows;
        BuildPmBookRows(s, rows, *file.db);
        int movements = 0;
        long long debit = 0, credit = 0;
        for (const CLedgerTextRow& r : rows) {
            // Opening and total rows have no voucher number. The totals repeat the debits and
            // credits of the lines above them, so adding them would count a line more than once.
            if (r.sCer.empty())
                continue;
            ++movements;
            debit += ToFen(r.dDebit);
            credit += ToFen(r.dCredit);
        }
        EXPECT_EQ(movements, e.movements);
        EXPECT_EQ(debit, e.debitFen);
        EXPECT_EQ(credit, e.creditFen);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(ToFen(rows.back().dBalance), e.closingFen);

        CLedgerTextRowArray months;
        BuildPmMonthSummaryRows(s, months, *file.db);
        ASSERT_FALSE(months.empty());
        EXPECT_EQ(ToFen(months.back().dBalance), e.closingFen);

        CQuantityLedgerRowArray quantities;
        BuildPmQuantityRows(s, quantities, *file.db);
        ASSERT_FALSE(quantities.empty());
        EXPECT_EQ(ToFen(quantities.back().dBalance), e.closingFen);
        EXPECT_EQ(ToUnits(quantities.back().dBalanceQty, 4), e.closingUnits);
    }
}

TEST(PmBookQueries, TotalsFollowTheMonthsOfTheRange)
{
    PmBookFile file;
    CLedgerTextRowArray rows;
    BuildPmBookRows({"5501", "", "", "", true, "01", "12"}, rows, *file.db);
    std::vector<std::string> summaries;
    for (const CLedgerTextRow& r : rows)
        summaries.push_back(r.sCer.empty() ? r.sSummary : r.sCer);
    // Two openings: the summed caption; January's two lines get a month
    // total but no year total; March (one own line) no month total.
    EXPECT_EQ(summaries, (std::vector<std::string>{"期 初 余 额 汇 总", "0001", "0002", "  本 月 合 计", "0001",
                                                   "0002", "0003", "  本 月 合 计", "  本 年 累 计", "0002",
                                                   "  本 年 累 计"}));
    EXPECT_EQ(rows.front().sMonth, "01");
    EXPECT_EQ(rows.front().sDay, "01");
    EXPECT_EQ(ToFen(rows.front().dBalance), 80000);
    // The year total takes movements only: the openings of 1000.00 and 200.00 are absent from both
    // sums, and so is the reported-in credit of 5.55.
    EXPECT_EQ(ToFen(rows.back().dDebit), 12345 + 1001 + 2000 + 3 + 111);
    EXPECT_EQ(ToFen(rows.back().dCredit), 5010);

    // One opening row alone in January shows as itself.
    CLedgerTextRowArray one;
    file.Run("Update PM Set MRY='上 年 结 转' Where CER='' And KNO0='30101'");
    BuildPmBookRows({"5501", "30101", "", "", false, "01", "01"}, one, *file.db);
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(one.front().sSummary, "上 年 结 转");
    EXPECT_EQ(one.front().sOperator, "102");
    EXPECT_EQ(one.size(), 2u); // the opening and January's one line

    CLedgerTextRowArray months;
    BuildPmMonthSummaryRows({"5501", "", "", "", true, "01", "12"}, months, *file.db);
    std::vector<std::string> captions;
    for (const CLedgerTextRow& r : months)
        captions.push_back(r.sSummary);
    // Unlike the detail book, the month summary gives March a month total though it has a single
    // own line. January still gets no year total.
    EXPECT_EQ(captions, (std::vector<std::string>{"期 初 余 额 汇 总", "本 月 合 计", "本 月 合 计", "本 年 累 计",
                                                  "本 月 合 计", "本 年 累 计"}));
}

TEST(PmBookQueries, EmptySelectionGivesNoRowsAndBadCodesAreRefused)
{
    PmBookFile file;
    CLedgerTextRowArray rows;
    EXPECT_EQ(BuildPmBookRows({"5501", "302", "", "", true, "01", "12"}, rows, *file.db), 0);
    // The three calls share rows, so the last check of the test also shows that a refused
    // selection left no row behind.
    EXPECT_THROW(BuildPmBookRows({"5501", "3' Or '1'='1", "", "", true, "01", "12"}, rows, *file.db),
                 CBookFilterError);
    EXPECT_THROW(BuildPmBookRows({"5501", "", "", "", true, "13", "12"}, rows, *file.db), CBookFilterError);
    EXPECT_TRUE(rows.empty());
}

// Compares SumPmByDimension with a plain walk over kLines. The net takes the lines of all months,
// debit and credit only the movements from February on, where the period passed to the call
// begins.
TEST(PmBookQueries, SumsBySubItemFollowThePrefixAndQuantityRules)
{
    PmBookFile file;
    const CPmSelection all{"5501", "", "", "", true, "01", "12"};
    // dimension 0 and 1 are the two projects and 2 is the unit. items goes in as full codes;
    // codesOut is what the call leaves in the same array, with the type digit cut from project
    // codes, as 30101 becomes 0101, while unit codes stay whole.
    struct Case {
        int dimension, quantityDimension, flagIn;
        CStrArray items;
        bool dropBalanced, dropZeroTurnover;
        CStrArray codesOut;
        int flagOut;
    };
    const std::vector<Case> cases = {
        // By first project: the parent 301 takes the lines of both children,
        // its quantities only through the flag.
        {0, 0, 1, {"301", "30101", "30102"}, false, false, {"01", "0101", "0102"}, 1},
        {1, 0, 1, {"401", "402"}, false, false, {"01", "02"}, 1},
        {2, 0, 1, {"001", "002"}, false, true, {"001", "002"}, 1},
        // No line's code is an item's own: the quantity columns go.
        {0, 0, 1, {"301"}, false, false, {"01"}, 0},
        // 30102 stands at 200.00 - 50.10 + 0.03 credit; 402 balanced is not.
        {1, 0, 0, {"401", "402"}, true, false, {"01", "02"}, 0},
    };
    for (const Case& c : cases) {
        CStrArray codes = c.items;
        CStrArray names;
        for (std::size_t i = 0; i < codes.size(); ++i)
            names.push_back("名");
        std::vector<zw::CBookTotals> sums;
        int flag = c.flagIn;
        SumPmByDimension(all, c.dropBalanced, c.dropZeroTurnover, "20240201", "20241231", *file.db, c.dimension,
                         c.quantityDimension, flag, codes, names, sums);
        EXPECT_EQ(codes, c.codesOut);
        EXPECT_EQ(flag, c.flagOut);
        ASSERT_EQ(sums.size(), codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // Puts the type digit back before comparing with kLines: dimension 0 gives 3 and
            // dimension 1 gives 4, so 0101 is 30101 again.
            const std::string item = c.dimension < 2 ? std::to_string(c.dimension + 3) + codes[i] : codes[i];
            long long net = 0, debit = 0, credit = 0, units = 0;
            for (const Line& l : kLines) {
                const std::string& v = c.dimension == 0 ? l.kno0 : c.dimension == 1 ? l.kno1 : l.dw;
                if (l.jc != "0" || v.compare(0, item.size(), item) != 0)
                    continue;
                net += l.f * ToFen(l.my);
                if (!l.cer.empty() && l.month >= "02")
                    (l.f > 0 ? debit : credit) += ToFen(l.my);
                // Quantities follow a stricter rule than amounts. When the items are of the
                // quantity dimension itself, only lines whose code equals the item count, so 301
                // gets none of its children's quantities. When they are of another dimension and
                // the flag is on, the prefix match is enough.
                if ((c.flagIn && c.dimension != c.quantityDimension) || v == item)
                    units += l.f * ToUnits(l.nu, 4);
            }
            EXPECT_EQ(sums[i].netFen, net) << item;
            EXPECT_EQ(sums[i].debitFen, debit) << item;
            EXPECT_EQ(sums[i].creditFen, credit) << item;
            EXPECT_EQ(sums[i].netUnits, units) << item;
        }
    }

    // Dropping: unit 002 has no turnover but the reported-in line, which
    // the table never sees, and a February debit: it stays; a unit without
    // lines goes with either switch.
    CStrArray codes{"001", "003"}, names{"一", "三"};
    std::vector<zw::CBookTotals> sums;
    int flag = 0;
    EXPECT_EQ(SumPmByDimension(all, true, false, "20240201", "20241231", *file.db, 2, 0, flag, codes, names, sums), 1);
    EXPECT_EQ(codes, (CStrArray{"001"}));
    // The first call shortened the arrays, so both are filled again before the other switch is
    // tried.
    codes = {"001", "003"};
    names = {"一", "三"};
    EXPECT_EQ(SumPmByDimension(all, false, true, "20240201", "20241231", *file.db, 2, 0, flag, codes, names, sums), 1);
}

TEST(PmBookQueries, MultiColumnBookTakesReportedInLinesAndTurnsCreditColumns)
{
    PmBookFile file;
    CZwSubt account(1);
    ASSERT_TRUE(account.LoadSubLedgerAccount("5501", file.db.get()));
    CStrArray codes, names;
    std::vector<int> widths;
    EXPECT_EQ(ListUnitColumns(codes, names, widths, *file.db), 2);
    EXPECT_EQ(widths, (std::vector<int>{10, 10}));
    const CPmSelection all{"5501", "", "", "", false, "01", "12"};

    for (const int sign : {1, -1}) {
        SCOPED_TRACE(sign);
        if (sign < 0) {
            file.Run("Update Subt Set DLF=-1 Where KNO='5501'");
            // account was loaded before the Update and still holds the old direction, so it must
            // be read again.
            ASSERT_TRUE(account.LoadSubLedgerAccount("5501", file.db.get()));
        }
        CLedgerColumnRowArray rows;
        BuildPmColumnBookRows(all, account, 2, codes, rows, *file.db, false);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().sSummary, "期初余额汇总");
        EXPECT_EQ(ToFen(rows.front().aColumns[0]), sign * 100000);
        EXPECT_EQ(ToFen(rows.front().aColumns[1]), sign * -20000);
        // Year totals per column: the reviewed lines, the reported-in one included.
        long long unit2 = 0, balance = 0;
        // Unlike Compute, this takes the line with jc 1, and it starts from the openings: unit 002
        // comes to -20000 - 5010 + 3 - 555 + 111 = -25451 fen, and the balance to 88894.
        for (const Line& l : kLines) {
            if (l.mk != "4")
                continue;
            balance += l.f * ToFen(l.my);
            if (l.dw == "002")
                unit2 += l.f * ToFen(l.my);
        }
        EXPECT_EQ(rows.back().sSummary, "本 年 累 计");
        EXPECT_EQ(ToFen(rows.back().aColumns[1]), sign * unit2);
        EXPECT_EQ(ToFen(rows.back().dBalance), balance); // the balance keeps its sign

        CLedgerColumnRowArray byMonth;
        BuildPmColumnBookRows(all, account, 2, codes, byMonth, *file.db, true);
        EXPECT_EQ(byMonth.size(), 7u); // opening, then month and year per month
        EXPECT_EQ(byMonth.back().aColumns, rows.back().aColumns);
    }

    // Project columns: the level below the chosen type, lines in their ancestor's column.
    CStrArray projects, projectNames;
    widths.clear();
    EXPECT_EQ(ListProjectColumns("3", projects, projectNames, widths, *file.db), 1);
    EXPECT_EQ(projects, (CStrArray{"301"}));
    projects.clear();
    ListProjectColumns("301", projects, projectNames, widths, *file.db);
    EXPECT_EQ(projects, (CStrArray{"30101", "30102"}));
    CLedgerColumnRowArray rows;
    // account still carries DLF -1 from the last pass of the loop, so the 115457 fen of debits in
    // the column of 30101 are expected with a minus. Unreviewed lines are chosen here, which
    // brings in the 10.01.
    BuildPmColumnBookRows({"5501", "301", "", "", true, "01", "12"}, account, 0, projects, rows, *file.db, true);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(ToFen(rows.back().aColumns[0]), -(100000 + 12345 + 1001 + 2000 + 111));
}

} // namespace

// The detail table's aggregate: every line up to the report month counts
// once in the group of its codes, whichever kinds of lines and statuses
// are chosen (the groups of one key may then come in several parts).
TEST(PmBookQueries, TheDetailTableAggregateCountsEachChosenLineOnceInItsGroup)
{
    PmBookFile file;
    // A code stored with trailing blanks belongs to the trimmed group.
    file.Run("Update PM Set KNO1='402  ' Where TT='03' And KNO1='402'");
    struct Case {
        int own, reported, unreviewed;
        std::string month;
    };
    for (const Case& c : std::vector<Case>{{1, 0, 0, "02"}, {0, 1, 0, "03"}, {1, 1, 1, "03"}, {1, 0, 1, "12"}}) {
        SCOPED_TRACE(std::to_string(c.own) + std::to_string(c.reported) + std::to_string(c.unreviewed) + c.month);
        CYkRptParams p;
        p.month = c.month;
        p.own = c.own;
        p.reported = c.reported;
        p.unreviewed = c.unreviewed;
        p.types = {-1, -1};
        p.elements = {0, 2, -1};
        CYkAggregate data;
        AggregatePmFigures(*file.db, p, data);
        std::map<std::string, CYkAggregate::Figures> got, expected;
        for (std::size_t g = 0; g < data.Size(); ++g) {
            std::string key;
            for (auto k : {CYkAggregate::kAccount, CYkAggregate::kProject0, CYkAggregate::kProject1,
                           CYkAggregate::kUnit, CYkAggregate::kBz})
                key += data.Code(k, g) + "|";
            auto& sums = got[key];
            for (std::size_t i = 0; i < 10; ++i)
                sums[i] += data.GroupFigures(g)[i];
        }
        for (const Line& l : kLines) {
            if (l.month > c.month || (l.jc == "0" ? !c.own : !c.reported) || (l.mk != "4" && !c.unreviewed))
                continue;
            // The ten figures are two runs of five, amounts and then quantities: signed closing,
            // debit and credit of the report month, debit and credit of the year so far. With own
            // reviewed lines up to month 02, the group 30101, 401, 001 gets the amounts 114345,
            // 2000, 0, 14345, 0.
            auto& sums = expected["5501|" + l.kno0 + "|" + l.kno1 + "|" + l.dw + "|0|"];
            const long long amounts[2] = {ToFen(l.my), ToUnits(l.nu, 4)};
            for (std::size_t q = 0; q < 2; ++q) {
                sums[5 * q] += l.f * amounts[q];
                if (l.cer.empty())
                    continue;
                const std::size_t side = l.f > 0 ? 0 : 1;
                if (l.month == c.month)
                    sums[5 * q + 1 + side] += amounts[q];
                sums[5 * q + 3 + side] += amounts[q];
            }
        }
        // Comparing whole maps also fails when the aggregate returns a group to which no chosen
        // line belongs.
        EXPECT_EQ(got, expected);
    }
}
