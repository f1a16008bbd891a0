/*
 * Finds what lies at a point of the grid and works out selections and mouse resizing from the
 * grid's own geometry. GridHitTest settles the head and foot fields first, then finds the row and
 * after it the column of the table; its hit, together with the answer of IsInGridSelection, is
 * what GridCursorFor turns into a pointer shape. Only DragRowSpacing changes the grid, the rest
 * just read it.
 */
#include "sheet/views/hittest.h"

#include "sheet/views/formgrid.h"

#include <algorithm>

namespace {

// The first x past the rectangle; QRect::right() would give one less.
int Right(const QRect& r)
{
    return r.x() + r.width();
}

int Bottom(const QRect& r)
{
    return r.y() + r.height();
}

// The first field of a head or foot row under the point.
bool HitField(const CFormGrid& grid, const vo::fw::Metrics& dc, const std::string& area, int rows, int x,
              int y, CGridHit& hit)
{
    for (int row = 0; row < rows; ++row) {
        // The line below the row is not below the point, so the point is further down and the
        // row's fields need no test.
        if (grid.GetAreaLineY(row + 1, dc, area) <= y)
            continue;
        for (int field = 0; field < grid.GetFieldCount(row, area); ++field) {
            if (grid.GetCellRect(row, field, area, dc).contains(x, y)) {
                hit = {area, row, field};
                return true;
            }
        }
    }
    return false;
}

} // namespace

CGridHit GridHitTest(const CFormGrid& grid, const vo::fw::Metrics& dc, int x, int y)
{
    CGridHit hit;
    if (y < grid.GetAreaLineY(0, dc, "HEAD") || y > grid.GetAreaLineY(grid.m_nFootRows, dc, "FOOT"))
        return hit;
    if (y < grid.GetAreaLineY(0, dc, "FORMHEAD")) {
        if (!HitField(grid, dc, "HEAD", grid.m_nHeadRows, x, y, hit))
            hit = {};
        return hit;
    }
    if (y >= grid.GetAreaLineY(0, dc, "FOOT")) {
        if (!HitField(grid, dc, "FOOT", grid.m_nFootRows, x, y, hit))
            hit = {};
        return hit;
    }

    // The row: down the column heads, the rows shown of the body, the rows below it.
    const int first = grid.GetScrollTop(dc);
    // One past the last body row shown: with 25 rows, the first shown 20 and 10 to a page, this is
    // 25, so rows 20 to 24 are tried.
    const int bodyEnd = std::min(grid.m_nBodyRows, first + grid.GetRowsPerPage(dc));
    std::string area = "FORMHEAD";
    int row = 0;
    // The area checks follow one another without a loop step between them, so an area with no rows
    // is passed over at once. The loop ends at the first row whose lower line is below the point;
    // a point exactly on a line therefore belongs to the row under it.
    for (;;) {
        if (area == "FORMHEAD" && row >= grid.m_nColumnHeadRows) {
            area = "TEXT";
            // Body rows count from the sheet's first row, so a scrolled grid starts at the first
            // one shown and not at 0.
            row = first;
        }
        if (area == "TEXT" && row >= bodyEnd) {
            area = "FORMFOOT";
            row = 0;
        }
        if (area == "FORMFOOT" && row >= grid.m_nBodyFootRows)
            return {};
        if (grid.GetAreaLineY(row + 1, dc, area) > y)
            break;
        ++row;
    }

    const int columns = grid.m_nColumns;
    for (int i = 0; i < columns; ++i) {
        const QRect cell = grid.GetCellRect(row, i, area, dc);
        if (cell.contains(x, y))
            return {area, row, i};
        const bool above = y < cell.y();
        if (area == "FORMFOOT" && row == 0 && above)
            return {};
        // Columns are tried from left to right, so a point left of cell i has already passed cell
        // i - 1 and lies on the line between them. Before column 0 there is no such line, only the
        // row selector.
        if (x < cell.x())
            return i != 0 ? CGridHit{area + "H", row, i} : CGridHit{area + "L", row, 0};
        if (i == columns - 1 && x >= Right(cell))
            return {area + "H", row, i + 1};
        if (above)
            return {area + "V", row, i};
        if (area == "FORMFOOT" && row >= grid.m_nBodyFootRows - 1 && y >= Bottom(cell))
            return {area + "V", row + 1, i};
    }
    return {area, row, columns};
}

bool IsInGridSelection(const CFormGrid& grid, int row, int col, const std::string& area)
{
    // With a single cell the carets decide: 2 and 5 select part of its text, two equal carets
    // select nothing.
    if (grid.m_nAnchorRow == grid.m_nRow && grid.m_nAnchorCol == grid.m_nCol)
        return grid.m_nAnchorCaret != grid.m_nCaret && row == grid.m_nRow && col == grid.m_nCol &&
               area == grid.m_sArea;
    // The anchor may lie on either side of the current cell: anchor row 7 and current row 3 cover
    // rows 3 to 7.
    return area == grid.m_sArea && row >= std::min(grid.m_nAnchorRow, grid.m_nRow) &&
           row <= std::max(grid.m_nAnchorRow, grid.m_nRow) &&
           col >= std::min(grid.m_nAnchorCol, grid.m_nCol) && col <= std::max(grid.m_nAnchorCol, grid.m_nCol);
}

CGridCursor GridCursorFor(const CGridHit& hit, bool inSelection)
{
    const std::string& a = hit.area;
    // The selection goes before the area, so a selected body cell shows the arrow and not the text
    // caret.
    if (inSelection)
        return kCursorArrow;
    if (a == "TEXTH")
        return kCursorColumnLine;
    if (a == "TEXTV" || (a == "FORMFOOTV" && hit.row == 0))
        return kCursorRowLine;
    if (a == "TEXTL")
        return kCursorRowSelector;
    if (a == "FORMHEAD")
        return kCursorColumnHead;
    if (a == "FORMHEADL")
        return kCursorCorner;
    if (a == "TEXT" || a == "HEAD" || a == "FOOT")
        return kCursorIBeam;
    return kCursorArrow;
}

QRect GetSelectionRect(const CFormGrid& grid, const vo::fw::Metrics& dc, int rowA, int rowB, int colA,
                       int colB, const std::string& areaA, const std::string& areaB)
{
    if (areaA != "TEXT" || areaB != "TEXT")
        return {};
    const int left = grid.GetColumnLineX(std::min(colA, colB), dc, "TEXT", 0);
    const int right = grid.GetColumnLineX(std::max(colA, colB) + 1, dc, "TEXT", 0);
    const int top = grid.GetAreaLineY(std::min(rowA, rowB), dc, "TEXT");
    const int bottom = grid.GetAreaLineY(std::max(rowA, rowB) + 1, dc, "TEXT");
    const int first = grid.GetScrollTop(dc);
    const int shownEnd = std::min(first + grid.GetRowsPerPage(dc), grid.m_nBodyRows);
    const QRect visible(QPoint(grid.GetColumnLineX(0, dc, "TEXT", 0), grid.GetAreaLineY(first, dc, "TEXT")),
                        QPoint(grid.GetColumnLineX(grid.m_nColumns, dc, "TEXT", 0) - 1,
                               grid.GetAreaLineY(shownEnd, dc, "TEXT") - 1));
    // A QRect made from two points includes both corners, hence the 1 taken off on the right and
    // at the bottom. A block scrolled out of view leaves an empty rectangle.
    const QRect block(QPoint(left, top), QPoint(right - 1, bottom - 1));
    return block.intersected(visible);
}

int ColumnWidthAfterDrag(const CFormGrid& grid, const vo::fw::Metrics& dc, int column, int startX, int x)
{
    const int width = grid.m_columnWidths.at(static_cast<std::size_t>(column));
    const int c = grid.CharUnit("TEXT", dc);
    if (x == startX || c <= 0)
        return width;
    // With 8 pixels to a character, a width of 10 dragged 20 pixels to the right gives 100 / 8 =
    // 12. The clamp keeps a drag beyond the left edge from giving a negative width.
    return std::max(0, x + c * width - startX) / c;
}

bool DragRowSpacing(CFormGrid& grid, const vo::fw::Metrics& dc, int startY, int y)
{
    // A reference into the settings: each change below is seen at once by the grid's next spacing
    // and row count.
    int& pageRow = grid.m_settings.PageRow;
    const int before = grid.GetScaledHeight(dc);
    const int wanted = before + (y - startY);
    // With a scale of 0.2, a spacing of 6 dragged down by 4 pixels wants 10, which stores 50; the
    // least, 3 pixels, stores 15.
    pageRow = static_cast<int>((wanted > 2 ? wanted : 3) / grid.m_dSpacingScale);
    if (grid.GetScaledHeight(dc) < 3)
        pageRow = static_cast<int>(3 / grid.m_dSpacingScale);
    // The spacing check ends the loop at 2 pixels even when no row will ever fit, as in a very low
    // window.
    while (grid.GetScaledHeight(dc) > 2 && grid.GetRowsPerPage(dc) < 1)
        --pageRow;
    vo::fw::FixedMetrics paper;
    paper.SetPrinting(true);
    // Rows are counted on paper here, but the lower limit is still the spacing on screen.
    while (grid.GetScaledHeight(dc) > 2 && grid.GetRowsPerPage(paper) < 1)
        --pageRow;
    // PageRow can change while this is false, since neighbouring values can give the same number
    // of pixels.
    return grid.GetScaledHeight(dc) != before;
}
