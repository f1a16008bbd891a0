#include "reports/grid/bbpager.h"
#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

namespace {

// A4 upright with the default margins (printable 1700 x 2520); a fixed
// column of 200 at the left and one of 100 at the right around nine body
// columns of 400; two fixed rows at the top and one at the bottom around 47
// body rows, every row 100 high. The body leaves 1400 x 2220 a page.
CVobbData PagedSheet()
{
    CVobbData s = vo::test::BlankSheet(50, 11);
    s.aColWidth.assign(11, 400);
    s.aColWidth.front() = 200;
    s.aColWidth.back() = 100;
    s.aRowHeight.assign(50, 100);
    s.rectStatic = {1, 2, 1, 1};
    s.rectBound = {200, 250, 200, 200};
    s.sizePaper = {2100, 2970};
    return s;
}

TEST(ReportPager, PagesFollowTheBodyBetweenTheFixedLines)
{
    const CVobbData s = PagedSheet();
    const CReportPager pager(s);
    BbRect body;
    ASSERT_TRUE(pager.GetPrintRange(body));
    EXPECT_EQ(body, (BbRect{1, 2, 10, 49}));
    EXPECT_EQ(pager.SumExtents(0, 0, 1, 2), std::pair(200LL, 200LL));
    EXPECT_EQ(pager.SumExtents(3, 3, 3, 3), std::pair(0LL, 0LL));
    long long w = 0, h = 0;
    ASSERT_TRUE(pager.GetPrintableArea(100, w, h));
    EXPECT_EQ(std::pair(w, h), std::pair(1400LL, 2220LL));
    // Three body columns and 22 body rows to a page; the last pages hold the rest.
    EXPECT_EQ(pager.CountPages(100), std::pair(3, 3));
    EXPECT_EQ(pager.GetPageRange(0, 0), (BbRect{1, 2, 4, 24}));
    EXPECT_EQ(pager.GetPageRange(2, 2), (BbRect{7, 46, 10, 49}));
    // Half the scale doubles the paper's area (the fixed lines stay as they are).
    EXPECT_EQ(pager.CountPages(50), std::pair(2, 1));
}

TEST(ReportPager, LayoutCasesChangeThePages)
{
    struct Case {
        const char* name;
        void (*change)(CVobbData&);
        bool rowsOneByOne, columnsOneByOne;
        std::pair<int, int> pages;
        BbRect first;
    };
    const Case cases[] = {
        // Landscape turns the paper: 2270 across takes five columns, 1350 down 13 rows.
        {"landscape", [](CVobbData& s) { s.bIsRowFirst = 2; }, false, false, {2, 4}, {1, 2, 6, 15}},
        // A break chosen on a column ends its page after that column.
        {"column break", [](CVobbData& s) { s.aColBreak = {2}; }, false, false, {4, 3}, {1, 2, 3, 24}},
        {"row break", [](CVobbData& s) { s.aRowBreak = {4}; }, false, false, {3, 3}, {1, 2, 4, 5}},
        // A break or a full page at the last body line leaves no empty page behind.
        {"break on the last body column", [](CVobbData& s) { s.aColBreak = {9}; }, false, false, {3, 3},
         {1, 2, 4, 24}},
        {"a last column wider than a page",
         [](CVobbData& s) {
             s.aColWidth.assign(11, 350);
             s.aColWidth[0] = 100;
             s.aColWidth[9] = 1300;
         },
         false, false, {4, 3}, {1, 2, 4, 24}},
        // One by one: every strip carries the fixed lines, and breaks do not count.
        {"columns one by one", [](CVobbData& s) { s.aColBreak = {2}; }, false, true, {9, 3}, {1, 2, 2, 24}},
        {"rows one by one", [](CVobbData&) {}, true, false, {3, 10}, {1, 2, 4, 7}},
        {"a body on one page", [](CVobbData& s) { s.aColWidth.assign(11, 100); s.aRowHeight.assign(50, 10); },
         false, false, {1, 1}, {1, 2, 10, 49}},
        {"no body rows", [](CVobbData& s) { s.rectStatic = {1, 30, 1, 20}; }, false, false, {0, 0}, {1, 30, 10, 30}},
        {"margins wider than the paper", [](CVobbData& s) { s.rectBound.left = 2000; }, false, false, {0, 0},
         {1, 2, 10, 49}},
    };
    for (const Case& c : cases) {
        CVobbData s = PagedSheet();
        c.change(s);
        const CReportPager pager(s, c.rowsOneByOne, c.columnsOneByOne);
        EXPECT_EQ(pager.CountPages(100), c.pages) << c.name;
        const BbRect first = pager.GetPageRange(0, 0);
        if (c.pages.first > 0) {
            EXPECT_EQ(first, c.first) << c.name;
        }
    }
}

TEST(ReportPager, PageOrderRunsAcrossOrDownFirst)
{
    EXPECT_EQ(CReportPager::PageCell(3, 2, 3, true), std::pair(0, 1));
    EXPECT_EQ(CReportPager::PageCell(3, 2, 3, false), std::pair(0, 2));
    EXPECT_EQ(CReportPager::PageCell(4, 2, 3, false), std::pair(1, 0));
    EXPECT_EQ(CReportPager::PageCell(6, 2, 3, true), std::pair(1, 2));
}

} // namespace
