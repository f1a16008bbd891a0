#pragma once

// The geometry of the report grid on a device without a window: pixel sizes
// of rows and columns at a zoom (truncated per line), the headers, cell
// origins and rectangles of a pane scrolled by whole cells, the hit tests,
// the scroll codes, the steps of the navigation keys, the placement of a
// cell's text and the runs of a text with its in-cell codes, and the
// clipboard texts of a block. The report view paints and acts through it.

#include "reports/data/vobbdata.h"
#include "reports/document/bbcells.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <string>
#include <vector>

// Screen pixels of a stored size (tenths of a millimetre) at a zoom in per
// cent.
int BbScreenPixels(std::int32_t tenths, int zoom);

// Hit zones of the grid.
inline constexpr int kBbZoneNone = 0;
inline constexpr int kBbZoneHeader = 1;
inline constexpr int kBbZoneBorder = 2;
inline constexpr int kBbZoneHiddenBorder = 3;
inline constexpr int kBbZoneCell = 10;
inline constexpr int kBbZoneCurrent = 11;

// Scroll codes of the scroll bars.
inline constexpr int kBbLineUp = 0, kBbLineDown = 1, kBbPageUp = 2, kBbPageDown = 3, kBbThumbPosition = 4,
                     kBbThumbTrack = 5, kBbTop = 6, kBbBottom = 7;

struct CBbHit {
    int zone = kBbZoneNone;
    int column = 0;
    int row = 0;
    // Zones 2 and 3: the border's position and the distance of the point from it.
    int border = 0;
    int grab = 0;
    // A column border (false: a row border).
    bool columnBorder = false;
};

// One pane of the grid: the sheet, which headers it shows, its scroll
// position in whole cells and its client size. Positions are in document
// coordinates (client coordinates plus the scroll pixels).
class CBbGridGeometry {
public:
    explicit CBbGridGeometry(const CVobbData& sheet) : s(&sheet) {}

    const CVobbData* s;
    bool showRowHeader = true;
    bool showColumnHeader = true;
    int firstColumn = 0;
    int firstRow = 0;
    QSize client{800, 600};

    int ColumnPixels(int column) const;
    int RowPixels(int row) const;
    // Row-header width and column-header height of this pane (0 where not shown).
    QSize HeaderSize() const;
    // Header plus the extents of the columns and rows before the cell.
    QPoint CellOrigin(int column, int row) const;
    QRect CellRect(int column, int row) const;
    // Summed extent of columns c1..c2-1 and rows r1..r2-1.
    QSize BlockSize(int c1, int r1, int c2, int r2) const;
    // The scroll position in pixels: the first visible cell's origin less the header.
    QPoint ScrollPixels() const;
    // The client area less the headers, in document coordinates unless clientCoords.
    QRect GridRect(bool clientCoords = false) const;
    // The whole scrollable size: past the last cell plus a screen, so that
    // the last cell reaches the top left.
    QSize TotalSize(QSize screen) const;

    // Zone 0, 10 or 11. While the button is down a point outside the grid
    // still names a cell: -1 before it, nColNum (nRowNum) after it.
    CBbHit HitTestCell(QPoint point, bool buttonDown) const;
    // Zone 0 to 3 over the headers.
    CBbHit HitTestHeader(QPoint point) const;

    // The new first visible column (row) for a scroll code; the current one
    // when nothing moves.
    int ScrollHorz(int code, int pos) const;
    int ScrollVert(int code, int pos) const;

    // The next visible row (column) for a move: forward or back, with
    // toEnd the last (first) visible one. -1 when there is none.
    int StepRow(bool forward, bool toEnd, int row) const;
    int StepColumn(bool forward, bool toEnd, int column) const;
    // The row a page key reaches from a row: at least one row, as many as the
    // grid height holds; -1 when none.
    int PageRow(bool down, int row) const;
};

// The place of a cell's text: the bottom-left point of its first line and
// the spacing at every gap mark.
struct CBbTextPlace {
    int x = 0;
    int bottom = 0;
    int spacing = 0;
};
// A text of textSize in rect with the cell's alignments and n gap marks;
// force applies the horizontal moves also to a text wider than the rect
// (spans across columns).
CBbTextPlace BbPlaceText(const QRect& rect, QSize textSize, int hAlign, int vAlign, int gaps, bool force);

// The runs of a cell text in its fonts. A measure answers the width and the
// height of a text in a font state (the height already scaled).
using CBbMeasure = std::function<QSize(const std::string& text, const CBbFontState& font)>;
struct CBbTextRun {
    int x = 0;           // from the text's start
    int width = 0;
    std::string text;    // visible bytes (UTF-8)
    CBbFontState font;   // height scaled
    bool selected = false;
    bool gap = false;    // a gap mark's space
};
struct CBbRunLayout {
    std::vector<CBbTextRun> runs;
    int width = 0;
    int height = 0;
    // The visible text read and, when a limit was asked, the visible
    // position where the text reaches it.
    std::string visible;
    int positionAtLimit = -1;
};
// Lays a cell text out from the visible position firstByte (to lastByte when
// not negative); placeholders 0x14 and 0x15 become pageText and countText;
// the visible positions selFrom..selTo are marked selected; xLimit asks the
// visible position reached at that x.
CBbRunLayout BbLayoutTextRun(std::string_view text, double scale, int spacing, int firstByte, int lastByte,
                             int selFrom, int selTo, const CBbMeasure& measure, int xLimit = -1,
                             const std::string& pageText = {}, const std::string& countText = {});

// ---- the clipboard ----

// The block's edit texts in the clipboard layout (TAB between cells, LF
// after every row): with the codes (the private copy) and without them.
void BbCopyBlock(const CVobbData& s, int editPart, const BbRect& block, std::string& withCodes,
                 std::string& plain);
// Rows (the line feeds) and columns (one more than the most tabs in a line)
// of a clipboard text; a text with neither is one cell.
void BbClipboardGridSize(const std::string& text, int& rows, int& columns);
// Pastes a clipboard text from the current cell: a block texts each target
// cell inside the sheet (the rest is dropped). The private copy is used in
// place of the text when its plain form equals it byte for byte, else it is
// emptied. Returns the number of cells written.
int BbPasteBlock(CVobbData& s, int editPart, const std::string& text, std::string& privateCopy);
