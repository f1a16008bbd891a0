/*
 * Checks the lengths that CYkCodeStructure holds for project code levels and unit codes: built-in
 * defaults, overlaid by the rows a year file stores under 9150, then compared between two files.
 * Rows are numbered type * 6 + level for ten types of six levels, and row 101 is the unit length,
 * which makes 61. A project code is one type digit followed by its level segments.
 */
#include "subledger/ykcodestructure.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

using yktest::SubLedgerFile;

TEST(YkCodeStructure, DefaultsGiveLevelsOfTwoDigitsAndUnitsOfThree)
{
    SubLedgerFile f;
    CYkCodeStructure cs;
    cs.LoadCodeStructure(*f.db);
    ASSERT_EQ(cs.Rows().size(), 61u);
    for (int t = 0; t < 10; ++t)
        for (int level = 0; level < 6; ++level)
            EXPECT_EQ(cs.GetLevelLength(t, level), level < 3 ? 2 : 0);
    EXPECT_EQ(cs.GetStructParam(101), 3);
    EXPECT_EQ(cs.GetStructParam(77), 0);
    // A whole level gives its index from 0: 30102 is 3, 01, 02 and so level 1. A lone type digit
    // gives -1, an empty code -2, and a length that ends inside a level or past the last one -3.
    const std::pair<const char*, int> levels[] = {{"301", 0}, {"30102", 1}, {"3010203", 2}, {"3", -1}, {"", -2},
                                                  {"3010", -3}, {"301020304", -3}};
    for (const auto& [code, level] : levels)
        EXPECT_EQ(cs.GetCodeLevel(code), level) << code;
}

TEST(YkCodeStructure, StoredRowsReplaceOnlyTheirOwnDefaults)
{
    SubLedgerFile f;
    f.SetParam(9150, 19, "3");
    f.SetParam(9150, 101, "2");
    f.SetParam(9150, 400, "9");
    CYkCodeStructure cs;
    cs.LoadCodeStructure(*f.db);
    EXPECT_EQ(cs.GetLevelLength(3, 1), 3);
    EXPECT_EQ(cs.GetLevelLength(3, 0), 2);
    // 2 + 3 + 2, without the type digit.
    EXPECT_EQ(cs.GetCodeLengthToLevel(3, 2), 7);
    EXPECT_EQ(cs.GetCodeLevel("301002"), 1);
    EXPECT_EQ(cs.GetStructParam(101), 2);
    // Row 400 lies outside the structure: it is neither kept nor counted.
    EXPECT_EQ(cs.GetStructParam(400), 0);
    EXPECT_EQ(cs.Rows().size(), 61u);
}

TEST(YkCodeStructure, ComparisonTellsLevelsFromUnitLength)
{
    struct Case {
        std::vector<std::pair<int, const char*>> otherRows;
        // 3 means that all agree, 1 that the unit length alone differs, 0 that the levels differ
        // whatever the unit length. Storing 0 in row 5 repeats the default and still gives 3.
        int expected;
    } cases[] = {
        {{}, 3},
        {{{101, "4"}}, 1},
        {{{5, "0"}}, 3},
        {{{7, "3"}}, 0},
        {{{7, "3"}, {101, "4"}}, 0},
    };
    for (const Case& c : cases) {
        SubLedgerFile open, other;
        for (const auto& [csn, value] : c.otherRows)
            other.SetParam(9150, csn, value);
        CYkCodeStructure cs;
        EXPECT_EQ(cs.CompareCodeStructure(*other.db, *open.db), c.expected) << c.otherRows.size();
        EXPECT_EQ(cs.GetStructParam(101), 3) << "the cache describes the open file";
    }
}
