/*
 * Checks inserting and deleting rows and columns, on a sheet alone and through a document that
 * records its changes for replay on sub-tables. Each operation must keep the cell, row and column
 * tables in step, which HasConsistentSizes confirms, and adjust spans, current cell and selection.
 * Recorded changes are replayed in order, because a position refers to the sheet as the earlier
 * changes left it, and the final size must match the parent's.
 */
#include "reports/document/bblayout.h"
#include "reports/document/vobbdoc.h"
#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using vo::test::BlankSheet;
using vo::test::MessageLog;

// A sheet of rows x cols whose cell texts name their cells ("r,c"), row
// heights 10 + row, column widths 100 + column.
CVobbData Numbered(int rows, int cols)
{
    CVobbData s = BlankSheet(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            s.aCellText[static_cast<std::size_t>(r * cols + c)] = std::to_string(r) + "," + std::to_string(c);
    for (int r = 0; r < rows; ++r)
        s.aRowHeight[static_cast<std::size_t>(r)] = 10 + r;
    for (int c = 0; c < cols; ++c)
        s.aColWidth[static_cast<std::size_t>(c)] = 100 + c;
    return s;
}

// Takes the row before the column, while DeleteSheetRowsColumns takes the column first.
std::size_t Cell(const CVobbData& s, int r, int c)
{
    return static_cast<std::size_t>(r * s.nColNum + c);
}

TEST(ReportLayout, AppendedRowsCopyTheLastRowsFormatsWithEmptyTexts)
{
    CVobbData s = Numbered(5, 2);
    s.aBackColor[Cell(s, 4, 1)] = 0x00FF00;
    s.aNumFormat[Cell(s, 4, 1)] = {0, 4};
    // A row of the line table has one entry more than there are columns, here 3, so 4 * 3 + 1 is
    // row 4, column 1.
    s.aLineStyle[static_cast<std::size_t>(4 * 3 + 1)] = {2, 3};
    // A position of -1 appends at the end.
    InsertSheetRows(s, -1, 2);
    ASSERT_EQ(s.nRowNum, 7);
    ASSERT_TRUE(s.HasConsistentSizes());
    EXPECT_EQ(s.aRowHeight, (std::vector<std::int32_t>{10, 11, 12, 13, 14, 14, 14}));
    for (int r : {5, 6}) {
        EXPECT_EQ(s.aCellText[Cell(s, r, 1)], "");
        EXPECT_EQ(s.aBackColor[Cell(s, r, 1)], 0x00FF00);
        // The number format is not copied with the colour and the lines: row 4 has {0, 4}, the new
        // rows start at {2, 2}.
        EXPECT_EQ(s.aNumFormat[Cell(s, r, 1)], (std::pair<std::int32_t, std::int32_t>{2, 2}));
        EXPECT_EQ(s.aLineStyle[static_cast<std::size_t>(r * 3 + 1)], (std::pair<std::int32_t, std::int32_t>{2, 3}));
    }
    EXPECT_EQ(s.aCellText[Cell(s, 4, 1)], "4,1");

    CVobbData empty;
    empty.nColNum = 2;
    empty.ResetLayout();
    // There is no row to copy from, so the new one gets the default height and colours.
    InsertSheetRows(empty, 0, 1);
    EXPECT_EQ(empty.aRowHeight, std::vector<std::int32_t>{70});
    EXPECT_EQ(empty.aBackColor[0], kBbWindowColor);
    EXPECT_EQ(empty.aLineColor[0], (std::pair<std::int32_t, std::int32_t>{kBbGridColor, kBbGridColor}));
}

TEST(ReportLayout, SpansGrowWithLinesInsertedInsideAndFallApartWhenCutBelowTwoLines)
{
    CVobbData s = Numbered(2, 5);
    // Cell B1 spans columns B to D (1 to 3).
    const std::size_t b1 = Cell(s, 0, 1);
    s.aAlign[b1] = {6, 0};
    s.aSpanFrom[b1] = {1, 0};
    s.aSpanTo[b1] = {3, 0};
    // Column 2 lies inside the span 1 to 3, which therefore ends at 4. b1 stays usable, since an
    // index in row 0 does not depend on the number of columns.
    InsertSheetColumns(s, 2, 1);
    EXPECT_EQ(s.aSpanTo[b1].first, 4);
    EXPECT_EQ(s.aSpanFrom[b1].first, 1);
    EXPECT_EQ(s.aCellText[Cell(s, 1, 3)], "1,2");
    EXPECT_EQ(s.aColWidth, (std::vector<std::int32_t>{100, 101, 102, 102, 103, 104}));

    CVobbData t = Numbered(2, 4);
    const std::size_t t1 = Cell(t, 0, 1);
    t.aAlign[t1] = {5, 0};
    t.aSpanFrom[t1] = {1, 0};
    t.aSpanTo[t1] = {3, 0};
    // The arguments are first column, first row, number of columns, number of rows. The span is
    // left with column 1 alone, so its code 5 becomes 1 and its indices are cleared.
    DeleteSheetRowsColumns(t, 2, 0, 2, 0);
    ASSERT_EQ(t.nColNum, 2);
    EXPECT_EQ(t.aAlign[t1].first, 1);
    EXPECT_EQ(t.aSpanFrom[t1], (std::pair<std::int32_t, std::int32_t>{0, 0}));
    EXPECT_EQ(t.aSpanTo[t1], (std::pair<std::int32_t, std::int32_t>{0, 0}));
}

TEST(ReportLayout, DeletedRowsTakeTheirSizesAndTheCurrentCellFollows)
{
    CVobbData s = Numbered(5, 2);
    s.nCurRow = 4;
    s.rectSel = {0, 2, 1, 4};
    s.nSelKind = 2;
    DeleteSheetRowsColumns(s, 0, 1, 0, 2);
    ASSERT_EQ(s.nRowNum, 3);
    ASSERT_TRUE(s.HasConsistentSizes());
    EXPECT_EQ(s.aRowHeight, (std::vector<std::int32_t>{10, 13, 14}));
    EXPECT_EQ(s.aCellText[Cell(s, 1, 0)], "3,0");
    // Rows 1 and 2 are gone, so row 4 is now row 2. The selection began in a deleted row and now
    // starts at row 1, the first one after the cut.
    EXPECT_EQ(s.nCurRow, 2);
    EXPECT_EQ(s.rectSel, (BbRect{0, 1, 1, 2}));
    EXPECT_EQ(s.nSelKind, 0);

    // Areas that do not lie in the sheet change nothing.
    const CVobbData before = s;
    // With three rows and two columns these are, in order: one column too many, nothing to delete,
    // a negative start, one row too many, and a start past the last row.
    for (auto [a, b, c, d] : {std::array{1, 0, 2, 0}, {0, 0, 0, 0}, {-1, 0, 1, 0}, {0, 2, 0, 2}, {2, 3, 0, 1}}) {
        DeleteSheetRowsColumns(s, a, b, c, d);
        EXPECT_TRUE(s.IsEqual(before)) << a << b << c << d;
    }
}

TEST(ReportLayout, ChangesReplayOntoASubTablesTextsOrSayWhyNot)
{
    MessageLog log;
    CVobbDoc doc;
    doc.sheet = Numbered(4, 3);
    doc.InsertRows(2, 1);
    doc.InsertColumns(-1, 1);
    doc.DeleteRowsColumns(0, 0, 1, 0);
    // A change is column, row, columns added and rows added, with deletions negative. The -1 for
    // appending is recorded as the real position 3, since a replay rejects negative ones.
    EXPECT_EQ(doc.layoutChanges, (std::vector<CBbLayoutChange>{{0, 2, 0, 1}, {3, 0, 1, 0}, {0, 0, -1, 0}}));

    CVobbData sub = Numbered(4, 3);
    // The sub-table starts at the size the parent had before its changes, so both end at 5 by 3.
    ASSERT_TRUE(doc.ApplyLayoutChanges("(1)表\\3", sub));
    ASSERT_EQ(sub.nRowNum, 5);
    ASSERT_EQ(sub.nColNum, 3);
    EXPECT_EQ(sub.aCellText, (std::vector<std::string>{"0,1", "0,2", "", "1,1", "1,2", "", "", "", "", "2,1", "2,2",
                                                       "", "3,1", "3,2", ""}));
    EXPECT_TRUE(log.texts.empty());

    struct Case {
        std::vector<CBbLayoutChange> changes;
        int rows, cols, expected;
    };
    const Case cases[] = {
        {{{0, 5, 0, 1}}, 5, 3, -3},
        {{{-1, 0, 1, 0}}, 4, 4, -3},
        {{{0, 2, 0, -3}}, 1, 3, -4},
        {{{0, 1, 0, 1}}, 4, 3, -5},
    };
    for (const Case& c : cases) {
        CVobbData target = Numbered(4, 3);
        // In order: a position past the end, a negative one, three rows to delete where two are
        // left from row 2, and a change that works but gives 5 rows where 4 are expected.
        EXPECT_EQ(ReplayLayoutChanges(c.changes, target, c.rows, c.cols), c.expected);
    }
    doc.layoutChanges = {{0, 1, 0, 1}};
    // 2 by 2 grows to 3 by 2 and misses the parent's 5 by 3.
    CVobbData wrong = Numbered(2, 2);
    EXPECT_FALSE(doc.ApplyLayoutChanges("(1)表\\3", wrong));
    EXPECT_EQ(log.Last(), "(1)表\\3\n\n该表和母表的栏、行数目不相等，修改失败！");
}

} // namespace
