#include "subledger/books/ykcaculate.h"

#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Three groups: account 1001 for subject 30101 (bz "1"), its sub-account
// 1001-01 for subject 30102 (bz empty), account 2202 for 30101 (bz "2").
CYkAggregate Data()
{
    CYkAggregate d;
    auto add = [&](const char* account, const char* p0, const char* bz, std::array<long long, 10> f) {
        d.Add({account, p0, "", "001", bz}, f);
    };
    // balance, month debit, month credit, year debit, year credit (fen), then quantities (1/10000)
    add("1001", "30101", "1", {150000, 20000, 5000, 90000, 10000, 30000, 10000, 0, 20000, 0});
    add("1001-01", "30102", "", {-2550, 0, 2550, 0, 2550, 0, 0, 0, 0, 0});
    add("2202", "30101", "2", {-1000000, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    return d;
}

struct Case {
    std::array<std::string, 3> codes;
    int amountUnit;
    const char* formula;
    const char* result; // nullptr: the call fails
};

TEST(YkCaculate, FetchFunctionsSumTheGroupsOfTheRow)
{
    const CYkAggregate data = Data();
    CYkRptSettings settings;
    settings.elements = {0, 2, -1}; // first project, unit
    const std::vector<Case> cases = {
        {{"301", "", ""}, 1, "y(1001)", "1475"},        // 1500.00 - 25.50, sub-account included
        {{"30101", "", ""}, 0, "y(1001)", "1500.00"},    // amount unit 分: two decimals
        {{"30101", "", ""}, 1, "YD(1001)", "-3"},        // quantity, credit sign
        {{"30101", "", ""}, 0, "fj(1001)", "200.00"},    // month's debit
        {{"30101", "", ""}, 0, "fj(1001,1)", "900.00"},  // year's debit
        {{"30101", "", ""}, 0, "yc(1001)", "1350.00"},   // before the month
        {{"30101", "", ""}, 0, "nd(1001)", "-150.00"},
        {{"301", "", ""}, 0, "y(1001\\30102)", "-25.50"},
        {{"301", "", ""}, 0, "y(1001\\01)", ""},         // the type digit is part of the code
        {{"301", "", ""}, 0, "yj12(1001;2202)", "-8525.50"}, // bz 1 and 2; an empty bz counts
        {{"301", "", ""}, 0, "yj12(\"1001;2202\")", ""},    // quotes keep the ";" in one item
        {{"301", "", ""}, 0, "yj1(1001;2202)", "1474.50"},
        {{"301", "", ""}, 4, "y(2202)", "-1"},           // 万元
        {{"301", "002", ""}, 0, "y(1001)", ""},          // the unit of the row matches exactly
        {{"301", "", ""}, 0, "y(1*)", "1474.50"},
        {{"301", "", ""}, 0, "y(1\\2\\3\\4\\5)", nullptr}, // five parts
        {{"301", "", ""}, 0, "yj1x(1001)", nullptr},
        {{"301", "", ""}, 0, "tjm(1001)", nullptr},
        {{"301", "", ""}, 0, "y(1001,1,2)", nullptr},
        {{"301", "001", ""}, 0, "prg(1)", "301"},
        {{"301", "001", ""}, 0, "prg(3)", "001"},
        {{"301", "001", ""}, 0, "prg(0)", ""},           // no account element
        {{"301", "001", ""}, 0, "prg(1+2)", "001"},
        {{"301", "001", ""}, 0, "prg(4)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        settings.amountUnit = c.amountUnit;
        CYkCaculate calc(&data, &settings);
        calc.SetRowCodes(c.codes);
        std::string result;
        int type = 0;
        const bool ok = calc.Evaluate(c.formula, result, type);
        EXPECT_EQ(ok, c.result != nullptr);
        if (ok && c.result) {
            EXPECT_EQ(result, c.result);
        }
    }
}

TEST(YkCaculate, ArgumentItemsAreSplitAtSeparatorsOutsideQuotes)
{
    std::vector<std::vector<std::string>> parts;
    ASSERT_TRUE(SplitYkFetchArgument(" 1001 ; \"10;02\" ;;\\ 301\n\\\\001", parts));
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], (std::vector<std::string>{"1001", "10;02"}));
    EXPECT_EQ(parts[1], (std::vector<std::string>{"301"}));
    EXPECT_TRUE(parts[2].empty());
    EXPECT_EQ(parts[3], (std::vector<std::string>{"001"}));
}

TEST(YkCaculate, AnAmountInFenReadsAsTheGeneralFormattingShowsIt)
{
    for (long long fen : {0LL, 1LL, -1LL, 5LL, 10LL, 99LL, 100LL, -100LL, 123456LL, -123450LL, 100000000001LL,
                          999'999'999'999'999LL, -999'999'999'999'999LL}) {
        const double yuan = static_cast<double>(fen) / 100.0;
        EXPECT_EQ(FenPlainText(fen), PlainNumber(RoundTo(yuan, 2), 2, 2)) << fen;
    }
    EXPECT_EQ(FenPlainText(-5), "-0.05");
    EXPECT_EQ(FenPlainText(0), "");
    // Past the bound of amounts a sum is no figure, however exact its double.
    EXPECT_EQ(FenPlainText((1LL << 50) - 1), kSumOutOfBounds);
    EXPECT_EQ(FenPlainText(-(1LL << 50) + 1), kSumOutOfBounds);
}

// Rows summed from leaves answer only the calls gathered for them; any
// other call is noted as a miss, so that the table is made the full way.
TEST(YkCaculate, RowsOfGatheredLeavesNoteACallTheyWereNotSummedFor)
{
    CYkLeafSums leaves;
    leaves.calls = {YkCallKey("y", "5501")};
    leaves.bases = {0};
    // Items of the first element: 301 and 30101 under it; leaves: 30101, 301.
    leaves.leaves = {{1, -1, -1}, {0, -1, -1}};
    leaves.sums = {700, 50};
    CYkRowGroups rows({0, -1, -1}, {{"301", "30101"}}, leaves);
    EXPECT_TRUE(rows.AnyGroup({0, -1, -1}, 0));
    EXPECT_TRUE(rows.AnyGroup({1, -1, -1}, 0));
    rows.SetRows({{0, -1, -1}, {1, -1, -1}});
    const std::vector<long long>* sums = rows.CachedSums(leaves.calls[0]);
    ASSERT_NE(sums, nullptr);
    EXPECT_EQ(*sums, (std::vector<long long>{750, 700}));
    rows.ForgetSums();
    ASSERT_NE(rows.CachedSums(leaves.calls[0]), nullptr);
    EXPECT_FALSE(rows.Missed());
    CYkFetch other;
    other.keyword = "y";
    EXPECT_EQ(rows.SumCall(YkCallKey("y", "2202"), other), (std::vector<long long>{0, 0}));
    EXPECT_TRUE(rows.Missed());
}

} // namespace

TEST(YkCaculate, TheAggregateGivesBackEveryFigureAndCodeAsAdded)
{
    CYkAggregate d;
    const CYkAggregate::Figures edges = {LLONG_MAX, LLONG_MIN, 0, -1, 1, 63, 64, -64, -65, 1LL << 40};
    const CYkAggregate::Figures small = {150000, 0, -2550, 0, 0, 10000, 0, 0, 0, -1};
    // Enough groups to fill more than one block and more than one list of
    // where groups start; accounts of up to eight bytes and longer ones,
    // each met again after the other.
    auto account = [](std::size_t g) { return g % 3 ? std::string("5501") : "5501-01-" + std::to_string(g % 5); };
    constexpr std::size_t kGroups = 70000;
    for (std::size_t g = 0; g < kGroups; ++g)
        d.Add({account(g), g % 2 ? "30101" : "30102", "", std::to_string(g % 7), "0"}, g % 2 ? edges : small);
    ASSERT_EQ(d.Size(), kGroups);
    EXPECT_EQ(d.DistinctCodes(CYkAggregate::kAccount).size(), 6U);
    for (std::size_t g = 0; g < d.Size(); ++g) {
        ASSERT_EQ(d.GroupFigures(g), g % 2 ? edges : small) << g;
        ASSERT_EQ(d.Code(CYkAggregate::kAccount, g), account(g));
        ASSERT_EQ(d.Code(CYkAggregate::kProject0, g), g % 2 ? "30101" : "30102");
        ASSERT_EQ(d.Code(CYkAggregate::kUnit, g), std::to_string(g % 7));
        const CYkAggregate::CodeNumbers numbers = d.GroupCodeNumbers(g);
        for (std::size_t k = 0; k < CYkAggregate::kKeys; ++k)
            ASSERT_EQ(numbers[k], d.CodeNumber(static_cast<CYkAggregate::Key>(k), g));
    }
}
