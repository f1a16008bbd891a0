#pragma once

// What lies under the pointer of a grid, and the pure parts of selecting and
// resizing with the mouse. Points are document coordinates of a device set
// to the grid's scroll position (the window adds its scroll position to the
// pointer first).
//
// A hit is an area with a row and a column: "HEAD" and "FOOT" give the row
// and the field; "FORMHEAD", "TEXT" and "FORMFOOT" the row (body rows
// counted from the sheet's first) and the column. The table areas take a
// suffix on their lines: "H" on the line left of a column (or right of the
// last, with the column count), "V" on the line above a row (or below the
// last "FORMFOOT" row, with the row below), "L" left of the first column
// (the row selector). Anywhere else is "OUTCLIENT", whose row and column
// mean nothing.

#include "platform/fw/metrics.h"

#include <QRect>

#include <string>

class CFormGrid;

struct CGridHit {
    std::string area = "OUTCLIENT";
    int row = 0;
    int col = 0;
};

CGridHit GridHitTest(const CFormGrid& grid, const vo::fw::Metrics& dc, int x, int y);

// Whether the cell is in the grid's selection: with anchor and current cell
// the same, only that cell and only while part of its text is selected;
// otherwise every cell of the current area between the two.
bool IsInGridSelection(const CFormGrid& grid, int row, int col, const std::string& area);

// Pointer shapes: the program's cursors 350 to 354 and the system's two.
enum CGridCursor : int {
    kCursorArrow = 0,
    kCursorIBeam = 1,
    kCursorRowLine = 350,
    kCursorColumnLine = 351,
    kCursorRowSelector = 352,
    kCursorColumnHead = 353,
    kCursorCorner = 354,
};
CGridCursor GridCursorFor(const CGridHit& hit, bool inSelection);

// The visible rectangle of the body block between two cells; empty unless
// both cells are in "TEXT".
QRect GetSelectionRect(const CFormGrid& grid, const vo::fw::Metrics& dc, int rowA, int rowB, int colA,
                       int colB, const std::string& areaA, const std::string& areaB);

// The width in characters of a column whose right line was dragged from
// startX to x (document coordinates on screen): a move of less than a
// character keeps the width, a move past the left edge gives 0.
int ColumnWidthAfterDrag(const CFormGrid& grid, const vo::fw::Metrics& dc, int column, int startX, int x);

// Sets the row spacing (PageRow, 0.1 mm) for a row line dragged from startY
// to y: the screen spacing grows by the move, but never to less than 3
// pixels; then it shrinks until a body row fits in the window and on the
// paper. True when the spacing on screen changed.
bool DragRowSpacing(CFormGrid& grid, const vo::fw::Metrics& dc, int startY, int y);
