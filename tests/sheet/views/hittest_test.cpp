/*
 * Feeds points and mouse events to an editable grid and checks which cell, line or selector they
 * meet and what they do to it. The points are worked out from the grid's own lines and cell
 * rectangles, so the tests hold for whatever column widths the grid has. A hit names an area, with
 * a suffix H for a column line, V for a row line and L for a selector, and the pointer shape and
 * the kind of drag follow from that name. Positions depend on the metrics held by the fixture,
 * which are fetched again after a scroll or a changed layout.
 */
#include "sheet/views/hittest.h"
#include "tests/sheet/editgrid.h"

#include <gtest/gtest.h>

namespace {

using vo::test::EditGrid;

struct HitTestGrid : ::testing::Test {
    EditGrid grid{30};
    // Made from the grid, so it has to be declared after it: members are initialised in the order
    // of declaration.
    std::unique_ptr<vo::fw::Metrics> dc = grid.WindowMetrics();

    int LineX(int col) const { return grid.GetColumnLineX(col, *dc, "TEXT", 0); }
    int LineY(int row, const char* area) const { return grid.GetAreaLineY(row, *dc, area); }
    // A point inside a cell.
    QPoint In(int row, int col, const char* area) const
    {
        // The centre lies well away from the lines on all sides, so a hit there cannot be taken
        // for a line.
        return grid.GetCellRect(row, col, area, *dc).center();
    }
    int Mid(int row, const char* area) const { return In(row, 0, area).y(); }
    CGridHit Hit(QPoint p) const { return GridHitTest(grid, *dc, p.x(), p.y()); }
    // Presses and releases at one point, so no drag takes place. The Shift flag is cleared
    // afterwards so that it cannot leak into the next click.
    void Click(QPoint p, bool shift = false)
    {
        grid.m_bShiftHeld = shift;
        grid.OnLButtonDown(p.x(), p.y());
        grid.OnLButtonUp(p.x(), p.y());
        grid.m_bShiftHeld = false;
    }
};

TEST_F(HitTestGrid, PointsFallIntoCellsLinesSelectorsOrOutside)
{
    struct Case {
        QPoint point;
        const char* area;
        int row;
        int col;
    } cases[] = {
        {In(2, 1, "TEXT"), "TEXT", 2, 1},
        {{LineX(2), Mid(2, "TEXT")}, "TEXTH", 2, 2},               // the line left of column 2
        {{LineX(3), Mid(2, "TEXT")}, "TEXTH", 2, 3},               // the right border
        {{LineX(0) - 3, Mid(4, "TEXT")}, "TEXTL", 4, 0},           // the row selector
        {{In(0, 1, "TEXT").x(), LineY(3, "TEXT")}, "TEXTV", 3, 0}, // the line above row 3
        {In(0, 2, "FORMHEAD"), "FORMHEAD", 0, 2},
        {{LineX(0) - 3, Mid(0, "FORMHEAD")}, "FORMHEADL", 0, 0},
        {In(0, 0, "FORMFOOT"), "FORMFOOT", 0, 0},
        {{In(0, 0, "FORMFOOT").x(), LineY(0, "FORMFOOT")}, "OUTCLIENT", 0, 0}, // above the total rows
        {In(0, 1, "HEAD"), "HEAD", 0, 1},
        {In(0, 2, "FOOT"), "FOOT", 0, 2},
        {{LineX(1), Mid(0, "HEAD")}, "OUTCLIENT", 0, 0},       // a head row outside its fields
        {{LineX(1), LineY(0, "HEAD") - 5}, "OUTCLIENT", 0, 0}, // above everything
    };
    for (const Case& c : cases) {
        const CGridHit hit = Hit(c.point);
        EXPECT_EQ(hit.area, c.area) << c.area;
        // Outside the sheet the row and column carry no meaning, so the zeros in those cases are
        // fillers and are not compared.
        if (hit.area != "OUTCLIENT") {
            EXPECT_EQ(hit.row, c.row) << c.area;
            EXPECT_EQ(hit.col, c.col) << c.area;
        }
    }
    // Body rows count from the sheet's first row while the view is scrolled.
    grid.SetScrollPos({0, 10});
    dc = grid.WindowMetrics();
    // Row 12 is the third row in the window now, so a hit that forgot the scroll position would
    // give 2.
    EXPECT_EQ(Hit(In(12, 0, "TEXT")).row, 12);
    EXPECT_EQ(Hit(In(10, 0, "TEXT")).row, 10);
}

TEST_F(HitTestGrid, ThePointerShapeFollowsWhatIsUnderIt)
{
    EXPECT_EQ(GridCursorFor({"TEXTH", 0, 1}, false), kCursorColumnLine);
    EXPECT_EQ(GridCursorFor({"TEXTV", 3, 0}, false), kCursorRowLine);
    EXPECT_EQ(GridCursorFor({"FORMFOOTV", 0, 0}, false), kCursorRowLine);
    // Of the lines in the body foot, the one at row 0 can be dragged and the one at row 1 shows
    // the plain arrow.
    EXPECT_EQ(GridCursorFor({"FORMFOOTV", 1, 0}, false), kCursorArrow);
    EXPECT_EQ(GridCursorFor({"TEXTL", 3, 0}, false), kCursorRowSelector);
    EXPECT_EQ(GridCursorFor({"FORMHEAD", 0, 1}, false), kCursorColumnHead);
    EXPECT_EQ(GridCursorFor({"FORMHEADL", 0, 0}, false), kCursorCorner);
    EXPECT_EQ(GridCursorFor({"FOOT", 0, 0}, false), kCursorIBeam);
    EXPECT_EQ(GridCursorFor({"TEXT", 0, 0}, true), kCursorArrow);
    // A move without a pressed button only updates the shape that CursorShape then reports.
    grid.OnMouseMove(LineX(1), Mid(1, "TEXT"));
    EXPECT_EQ(grid.CursorShape(), kCursorColumnLine);
}

TEST_F(HitTestGrid, HeaderClicksSelectARowAColumnOrTheWholeBody)
{
    Click({LineX(0) - 3, Mid(4, "TEXT")});
    // A selector puts the anchor at the far end, here the last column, and the cursor at the
    // first, so the view need not move to the end of the selection.
    EXPECT_EQ(std::make_pair(grid.m_nAnchorRow, grid.m_nAnchorCol), std::make_pair(4, 2));
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(4, 0));
    // The cursor stands left of the anchor here, so the test for a selected cell must take the two
    // ends in either order.
    EXPECT_TRUE(IsInGridSelection(grid, 4, 1, "TEXT"));
    EXPECT_FALSE(IsInGridSelection(grid, 3, 1, "TEXT"));

    Click(In(0, 1, "FORMHEAD"));
    // A column head anchors at the last of the 30 rows, and the corner below at the last row and
    // last column.
    EXPECT_EQ(std::make_pair(grid.m_nAnchorRow, grid.m_nAnchorCol), std::make_pair(29, 1));
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(0, 1));

    Click({LineX(0) - 3, Mid(0, "FORMHEAD")});
    EXPECT_EQ(std::make_pair(grid.m_nAnchorRow, grid.m_nAnchorCol), std::make_pair(29, 2));
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(0, 0));
    EXPECT_EQ(grid.m_bForcedSelection, 0);

    // A plain click collapses the selection, Shift+click extends it from the anchor.
    Click(In(2, 1, "TEXT"));
    EXPECT_FALSE(grid.IsRangeSelected());
    Click(In(5, 2, "TEXT"), true);
    EXPECT_EQ(std::make_pair(grid.m_nAnchorRow, grid.m_nAnchorCol), std::make_pair(2, 1));
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(5, 2));
    const QRect block = GetSelectionRect(grid, *dc, 2, 5, 1, 2, "TEXT", "TEXT");
    EXPECT_EQ(block, QRect(QPoint(LineX(1), LineY(2, "TEXT")), QPoint(LineX(3) - 1, LineY(6, "TEXT") - 1)));
    // A block lies within one area; ends in two different areas give an empty rectangle.
    EXPECT_TRUE(GetSelectionRect(grid, *dc, 2, 5, 1, 2, "HEAD", "TEXT").isEmpty());

    // Dragging with the button held selects a block.
    grid.OnLButtonDown(In(1, 0, "TEXT").x(), In(1, 0, "TEXT").y());
    // The move between press and release carries the cursor along while the anchor stays at the
    // pressed cell.
    grid.OnMouseMove(In(3, 1, "TEXT").x(), In(3, 1, "TEXT").y());
    grid.OnLButtonUp(In(3, 1, "TEXT").x(), In(3, 1, "TEXT").y());
    EXPECT_EQ(std::make_pair(grid.m_nAnchorRow, grid.m_nAnchorCol), std::make_pair(1, 0));
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(3, 1));

    // A click on a head row outside every field moves nothing.
    Click({LineX(1), Mid(0, "HEAD")});
    EXPECT_EQ(std::make_pair(grid.m_nRow, grid.m_nCol), std::make_pair(3, 1));
    EXPECT_EQ(grid.m_sArea, "TEXT");
}

TEST_F(HitTestGrid, DraggingAColumnLineChangesTheWidthOfTheColumnLeftOfIt)
{
    const int c = grid.CharUnit("TEXT", *dc);
    const int y = Mid(1, "TEXT");
    grid.OnLButtonDown(LineX(2), y);
    // State 2 stands while a column line is dragged, and the release brings it back to 0.
    EXPECT_EQ(grid.m_nMouseState, 2);
    grid.OnMouseMove(LineX(2) + 2 * c, y);
    EXPECT_EQ(grid.m_nTrackX, LineX(2) + 2 * c);
    grid.OnLButtonUp(LineX(2) + 2 * c, y);
    EXPECT_EQ(grid.m_columnWidths, (std::vector<int>{10, 14, 8}));
    EXPECT_EQ(grid.m_settings.FieldWidths, grid.m_columnWidths);
    EXPECT_EQ(grid.m_nMouseState, 0);
    // Past the column's left edge the width is 0.
    dc = grid.WindowMetrics();
    grid.OnLButtonDown(LineX(1), y);
    // The release is 40 pixels left of the column's own left line, which would make the width
    // negative.
    grid.OnLButtonUp(LineX(0) - 40, y);
    EXPECT_EQ(grid.m_columnWidths[0], 0);
}

TEST_F(HitTestGrid, DraggingARowLineSetsTheSpacingOfEveryRowButNeverBelowThreePixels)
{
    ASSERT_EQ(grid.m_settings.PageRow, 25); // 5 pixels on screen
    // Inside column 1, so the press meets the row line and not a column line.
    const int x = In(0, 1, "TEXT").x();
    grid.OnLButtonDown(x, LineY(3, "TEXT"));
    EXPECT_EQ(grid.m_sDragKind, "TEXTV");
    grid.OnLButtonUp(x, LineY(3, "TEXT") + 5);
    // 25 units are 5 pixels, so a pixel is 5 units: 5 pixels more make 10, stored as 50.
    EXPECT_EQ(grid.m_settings.PageRow, 50);
    EXPECT_EQ(grid.GetScrollPos().y(), 0);
    dc = grid.WindowMetrics();
    grid.OnLButtonDown(x, LineY(3, "TEXT"));
    grid.OnLButtonUp(x, LineY(3, "TEXT") - 9);
    // 10 - 9 would leave 1 pixel; the lower bound of 3 makes it 3 x 5 = 15.
    EXPECT_EQ(grid.m_settings.PageRow, 15);
    // So tall a spacing that no row would fit shrinks until one does.
    EXPECT_TRUE(DragRowSpacing(grid, *dc, 0, 2000));
    // A page without a row could not show the body at all, so the spacing gives way even though
    // the drag itself is accepted.
    EXPECT_GE(grid.GetRowsPerPage(*dc), 1);
}

} // namespace
