#include "reports/grid/bbpager.h"
#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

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
        // Fixed rows covering every row repeat nothing: all 50 rows are body, 25 to a page.
        {"no body rows", [](CVobbData& s) { s.rectStatic = {1, 30, 1, 20}; }, false, false, {3, 2}, {1, 0, 4, 25}},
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

// Every line of the sheet is printed on some page, as fixed line or body:
// the pages leave nothing out.
void ExpectEveryLinePrinted(const CReportPager& pager, const CVobbData& s, std::pair<int, int> pages,
                            const char* name)
{
    BbRect body;
    ASSERT_TRUE(pager.GetPrintRange(body)) << name;
    std::vector<bool> columns(static_cast<std::size_t>(s.nColNum)), rows(static_cast<std::size_t>(s.nRowNum));
    auto mark = [](std::vector<bool>& lines, int from, int to) {
        for (int i = from; i < to; ++i)
            lines[static_cast<std::size_t>(i)] = true;
    };
    mark(columns, 0, body.left);
    mark(columns, body.right, s.nColNum);
    mark(rows, 0, body.top);
    mark(rows, body.bottom, s.nRowNum);
    for (int a = 0; a < pages.first; ++a)
        for (int d = 0; d < pages.second; ++d) {
            const BbRect page = pager.GetPageRange(a, d);
            EXPECT_LT(page.left, page.right) << name;
            EXPECT_LT(page.top, page.bottom) << name;
            mark(columns, page.left, page.right);
            mark(rows, page.top, page.bottom);
        }
    EXPECT_EQ(std::count(columns.begin(), columns.end(), false), 0) << name;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), false), 0) << name;
}

TEST(ReportPager, FixedLinesThatCannotRepeatArePrintedOnceAndOnlyAPageWithoutRoomIsRefused)
{
    // A4 upright with the default margins: 1700 x 2520 for the cells.
    struct Case {
        const char* name;
        int rows, columns;
        BbRect fixed;
        int width, height; // of every column and row
        void (*change)(CVobbData&);
        std::pair<int, int> pages;
        BbRect body;        // at the print scale, where there are pages
        const char* reason; // a part of the words the user is told when no page is printed
    };
    const Case cases[] = {
        // A new report of 5 x 2 with the default page set-up: the fixed columns are all there are.
        {"5 x 2, fixed columns cover both", 5, 2, {1, 2, 1, 1}, 250, 50, nullptr, {1, 1}, {0, 2, 2, 4}, nullptr},
        {"one row", 1, 4, {1, 2, 1, 1}, 250, 50, nullptr, {1, 1}, {1, 0, 3, 1}, nullptr},
        {"fixed top and bottom more than the rows", 3, 4, {1, 2, 1, 2}, 250, 50, nullptr, {1, 1}, {1, 0, 3, 3},
         nullptr},
        {"fixed rows exactly the rows", 3, 4, {1, 2, 1, 1}, 250, 50, nullptr, {1, 1}, {1, 0, 3, 3}, nullptr},
        {"fixed columns more than the columns", 10, 3, {2, 2, 2, 1}, 250, 50, nullptr, {1, 1}, {0, 2, 3, 9},
         nullptr},
        {"everything fixed", 3, 2, {1, 2, 1, 1}, 250, 50, nullptr, {1, 1}, {0, 0, 2, 3}, nullptr},
        // Fixed rows of 3000 on a page of 2520: printed once, 40 rows of 100 on two pages.
        {"fixed rows taller than the page", 40, 4, {1, 30, 1, 1}, 250, 100, nullptr, {1, 2}, {1, 0, 3, 40},
         nullptr},
        // Fixed columns of 2000 on a page of 1700: printed once, four columns of 400 to a page.
        {"fixed columns wider than the page", 10, 6, {3, 2, 2, 1}, 400, 50, nullptr, {2, 1}, {0, 2, 6, 9},
         nullptr},
        // Room for the fixed lines and four rows: they still repeat on each of five pages.
        {"fixed rows leaving some room", 40, 4, {1, 20, 1, 1}, 250, 100, nullptr, {1, 5}, {1, 20, 3, 39},
         nullptr},
        {"margins taking the whole width", 5, 2, {1, 2, 1, 1}, 250, 50,
         [](CVobbData& s) { s.rectBound.right = 1900; }, {0, 0}, {}, "纸张宽度"},
        {"margins taking the whole length", 5, 2, {1, 2, 1, 1}, 250, 50,
         [](CVobbData& s) { s.rectBound.bottom = 2720; }, {0, 0}, {}, "纸张长度"},
        {"no scale", 5, 2, {1, 2, 1, 1}, 250, 50, [](CVobbData& s) { s.nLpFact = 0; }, {0, 0}, {},
         "缩放比例"},
    };
    for (const Case& c : cases) {
        CVobbData s = vo::test::BlankSheet(c.rows, c.columns);
        s.aColWidth.assign(static_cast<std::size_t>(c.columns), c.width);
        s.aRowHeight.assign(static_cast<std::size_t>(c.rows), c.height);
        s.rectStatic = c.fixed;
        s.rectBound = {200, 250, 200, 200};
        s.sizePaper = {2100, 2970};
        if (c.change)
            c.change(s);
        const CReportPager pager(s);
        const auto pages = pager.CountPages(s.nLpFact);
        EXPECT_EQ(pages, c.pages) << c.name;
        if (c.reason) {
            EXPECT_NE(pager.NoPageReason(s.nLpFact).find(c.reason), std::string::npos)
                << c.name << ": " << pager.NoPageReason(s.nLpFact);
        } else {
            EXPECT_EQ(pager.NoPageReason(s.nLpFact), "") << c.name;
            BbRect body;
            pager.GetPrintRange(body);
            EXPECT_EQ(body, c.body) << c.name;
            ExpectEveryLinePrinted(pager, s, pages, c.name);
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
