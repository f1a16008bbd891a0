/*
 * Checks the rules behind the report dialogs: inserting and deleting lines, row and column sizes,
 * decimal steps and page set-up. A check returns a CBbCheck with the message for the user and the
 * number of the field at fault; an empty message with field 0 means the input passed. Where
 * several values are wrong the first failing rule decides, so the tables fix the order of the
 * rules as well as their limits. The last test also stores a page set-up in a sheet and reads it
 * back.
 */
#include "reports/grid/bbformchecks.h"
#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportFormChecks, RowsAndColumnsStayWithinTheSheetsLimits)
{
    struct Case {
        bool insert;
        // Start positions count from 0, while rowCount and columnCount are the sheet's size before
        // the operation.
        int rowCount, columnCount, startRow, startColumn, rows, columns;
        const char* message;
        int field;
    };
    // An empty sheet takes up to 900 rows and 60 columns at once. Deleting from column index 3 of
    // five leaves two to take, so three are too many, and a negative count gets the same message
    // as one that is too large.
    const Case cases[] = {
        {true, 0, 0, 0, 0, 900, 60, "", 0},
        {true, 0, 0, 0, 0, 901, 0, "企图增加的行数太多！", 1029},
        {true, 0, 0, 0, 0, 0, 61, "企图增加的栏数太多！", 1031},
        {true, 10, 5, 11, 0, 1, 0, "开始行不合理！", 1025},
        {true, 10, 5, 0, 6, 1, 0, "开始栏不合理！", 1027},
        // From row 5 (index 4) of ten rows at most six go.
        {false, 10, 5, 4, 0, 6, 0, "", 0},
        {false, 10, 5, 4, 0, 7, 0, "企图删除的行数太多！", 1029},
        {false, 10, 5, 0, 3, 0, 3, "企图删除的栏数太多！", 1031},
        {false, 10, 5, 0, 0, -1, 0, "企图删除的行数太多！", 1029},
    };
    for (const Case& c : cases) {
        const CBbCheck check =
            CheckRowColOp(c.insert, c.rowCount, c.columnCount, c.startRow, c.startColumn, c.rows, c.columns);
        EXPECT_EQ(check.message, c.message) << c.rows << " " << c.columns;
        EXPECT_EQ(check.field, c.field) << c.message;
    }
}

TEST(ReportFormChecks, SizesAndDecimalSteps)
{
    // The range is inclusive and fits the sheet of 4 rows and 3 columns exactly: columns 0 to 2,
    // rows 0 to 3. Of the two flags, setWidth comes first and setHeight second.
    CBbSizeChoice c{{0, 0, 2, 3}, 2000, 2000, true, true};
    EXPECT_TRUE(CheckRowColSizes(c, 4, 3).Ok()); // 200.0 mm is allowed
    c.height = 2001;
    EXPECT_EQ(CheckRowColSizes(c, 4, 3).message, "行高不合理！");
    // The height is still 2001, so both sizes are now wrong and the message names both.
    c.width = -1;
    EXPECT_EQ(CheckRowColSizes(c, 4, 3).message, "行高或栏宽不合理！");
    // A size that is not being set is not checked, which leaves the width as the one error.
    c.setHeight = false;
    EXPECT_EQ(CheckRowColSizes(c, 4, 3).field, 1032);
    // Rows run from 3 back to 1 here, and in the next case columns run from 2 back to 0; a
    // reversed range is refused.
    c = {{0, 3, 2, 1}, 100, 100, true, true};
    EXPECT_EQ(CheckRowColSizes(c, 4, 3).message, "开始行或终止行不合理！");
    c = {{2, 0, 0, 1}, 100, 100, true, false};
    EXPECT_EQ(CheckRowColSizes(c, 4, 3).message, "开始栏或终止栏不合理！");
    c.setWidth = false; // both kept: nothing is checked
    // The reversed column range is still in c, so this passes only because the range is skipped
    // too.
    EXPECT_TRUE(CheckRowColSizes(c, 4, 3).Ok());

    // least, up, least value, most value, allowed
    const std::tuple<bool, bool, int, int, bool> steps[] = {
        {true, true, 2, 2, false}, {true, true, 2, 3, true},  {true, false, 0, 3, false}, {false, true, 6, 6, false},
        {false, true, 5, 5, true}, {false, false, 2, 2, false}, {false, false, 1, 2, true},
    };
    // The steps keep 0 <= least <= most <= 6. Least may go from 2 to 3 when most is 3 but not when
    // it is 2, and most may not drop from 2 while least is 2.
    for (const auto& [least, up, l, m, allowed] : steps)
        EXPECT_EQ(BbDecimalStepAllowed(least, up, l, m), allowed) << least << up << l << m;
}

TEST(ReportFormChecks, PageSetupChecksInOrderAndStoresThePaperUpright)
{
    CVobbData s = vo::test::BlankSheet(10, 6);
    CBbPageSetup p = PageSetupOf(s);
    EXPECT_EQ(p.paper, (BbSize{2100, 2970}));
    EXPECT_TRUE(CheckPageSetup(p).Ok());
    struct Case {
        void (*change)(CBbPageSetup&);
        const char* message;
        int field;
    };
    // The first and third cases break two rules each, to fix the order: width before length, top
    // margin before left. Margins of 1500 + 700 = 2200 exceed a paper 2100 wide, and 6 + 5 fixed
    // rows exceed the ten there are. Breaks {5, 4} are caught as neighbours although they are out
    // of order.
    const Case cases[] = {
        {[](CBbPageSetup& q) { q.paper.cx = 0; q.paper.cy = 0; }, "纸张宽度不合理！", 1005},
        {[](CBbPageSetup& q) { q.paper.cy = 0; }, "纸张长度不合理！", 1007},
        {[](CBbPageSetup& q) { q.margins.top = -1; q.margins.left = -1; }, "页面上边距不合理！", 1008},
        {[](CBbPageSetup& q) { q.margins.right = -1; }, "页面右边距不合理！", 1011},
        {[](CBbPageSetup& q) { q.margins.left = 1500; q.margins.right = 700; },
         "纸张宽、页面左边距、右边距三个数字互相矛盾！", 1005},
        {[](CBbPageSetup& q) { q.fixed.top = 11; }, "上边固定行数不合理！", 1017},
        {[](CBbPageSetup& q) { q.fixed.top = 6; q.fixed.bottom = 5; },
         "上边固定行数、下边固定行数、总行数三个数字互相矛盾！", 1017},
        {[](CBbPageSetup& q) { q.fixed.right = -1; }, "右边固定栏数不合理！", 1020},
        {[](CBbPageSetup& q) { q.rowBreaks = {5, 4}; }, "行分页线不能连续！", 1032},
        {[](CBbPageSetup& q) { q.columnBreaks = {2, 3}; }, "栏分页线不能连续！", 1033},
        {[](CBbPageSetup& q) { q.rowBreaks = {0}; }, "上边固定参照行不能选为行分页线！", 1032},
        {[](CBbPageSetup& q) { q.rowBreaks = {9}; }, "下边固定参照行不能选为行分页线！", 1032},
        {[](CBbPageSetup& q) { q.columnBreaks = {5}; }, "右边固定参照栏不能选为栏分页线！", 1033},
    };
    for (const Case& c : cases) {
        // Each change starts from the valid set-up, so one case's error cannot hide the next.
        CBbPageSetup q = p;
        c.change(q);
        const CBbCheck check = CheckPageSetup(q);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.field, c.field) << c.message;
    }
    // Landscape shows the paper turned and stores it upright with the bit.
    p.landscape = true;
    p.paper = {2970, 2100};
    ASSERT_TRUE(StorePageSetup(s, p));
    EXPECT_EQ(s.sizePaper, (BbSize{2100, 2970}));
    EXPECT_EQ(s.bIsRowFirst, 2);
    EXPECT_EQ(PageSetupOf(s).paper, (BbSize{2970, 2100}));
    // Storing what was just read back changes nothing. If the paper were not turned the same way
    // in both directions, this would report a change.
    EXPECT_FALSE(StorePageSetup(s, PageSetupOf(s)));
}

} // namespace
