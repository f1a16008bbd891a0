/*
 * Converts between a sheet's rows and columns and screen pixels, lays out formatted text, and
 * moves cell blocks to and from clipboard text. The geometry methods all build on ColumnPixels and
 * RowPixels, so drawing, hit testing and scrolling agree on where a line ends. Positions count
 * from the top left of the unscrolled sheet with its headers in front; ScrollPixels is the
 * difference from window coordinates. Text is measured through a function the caller passes in.
 * BbCopyBlock makes a coded and a plain text, and BbPasteBlock uses the plain one to tell whether
 * the coded one still applies.
 */
#include "reports/grid/bbgrid.h"

#include "foundation/helper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kScreenScale = 0.3791469864348769;

std::size_t Utf8Length(unsigned char lead)
{
    // Judged by the lead byte alone, with no look at the bytes that follow; the caller cuts the
    // result at the end of the text.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    return 2;
}

} // namespace

int BbScreenPixels(std::int32_t tenths, int zoom)
{
    // The cast drops the fraction: 500 tenths at zoom 100 give 189.57 and so 189 pixels. A size of
    // 2 tenths gives 0, and a line of 0 pixels counts as hidden in stepping and hit testing.
    return static_cast<int>(static_cast<double>(tenths) * zoom * kScreenScale * 0.01);
}

// ---- geometry ----

int CBbGridGeometry::ColumnPixels(int column) const
{
    // An index outside the list has no width, so sums that run past the end add nothing.
    if (column < 0 || column >= static_cast<int>(s->aColWidth.size()))
        return 0;
    return BbScreenPixels(s->aColWidth[static_cast<std::size_t>(column)], s->nScrFact);
}

int CBbGridGeometry::RowPixels(int row) const
{
    if (row < 0 || row >= static_cast<int>(s->aRowHeight.size()))
        return 0;
    return BbScreenPixels(s->aRowHeight[static_cast<std::size_t>(row)], s->nScrFact);
}

QSize CBbGridGeometry::HeaderSize() const
{
    // The headers grow with the zoom: 30 x 20 pixels at 100, 15 x 10 at 50. A hidden header takes
    // 0, which shifts the cells up or left by itself.
    return {showRowHeader ? s->nScrFact * 30 / 100 : 0, showColumnHeader ? s->nScrFact * 20 / 100 : 0};
}

QSize CBbGridGeometry::BlockSize(int c1, int r1, int c2, int r2) const
{
    int w = 0, h = 0;
    // c2 and r2 are not included, so a block from a cell to itself measures 0 x 0.
    for (int c = std::max(c1, 0); c < c2; ++c)
        w += ColumnPixels(c);
    for (int r = std::max(r1, 0); r < r2; ++r)
        h += RowPixels(r);
    return {w, h};
}

QPoint CBbGridGeometry::CellOrigin(int column, int row) const
{
    // Passing the row and column counts gives the far edge of the last cell, which TotalSize
    // relies on.
    const QSize header = HeaderSize();
    const QSize block = BlockSize(0, 0, column, row);
    return {header.width() + block.width(), header.height() + block.height()};
}

QRect CBbGridGeometry::CellRect(int column, int row) const
{
    return {CellOrigin(column, row), QSize(ColumnPixels(column), RowPixels(row))};
}

QPoint CBbGridGeometry::ScrollPixels() const
{
    const QSize header = HeaderSize();
    const QPoint origin = CellOrigin(firstColumn, firstRow);
    // Taking the header off again leaves just the extent of the lines scrolled out of view.
    return {origin.x() - header.width(), origin.y() - header.height()};
}

QRect CBbGridGeometry::GridRect(bool clientCoords) const
{
    const QSize header = HeaderSize();
    // The room beside the headers, kept at 0 when the window is smaller than they are.
    QRect r(header.width(), header.height(), std::max(client.width() - header.width(), 0),
            std::max(client.height() - header.height(), 0));
    if (!clientCoords)
        r.translate(ScrollPixels());
    return r;
}

QSize CBbGridGeometry::TotalSize(QSize screen) const
{
    const QPoint end = CellOrigin(s->nColNum, s->nRowNum);
    // One more screen is added so that even the last row and column can be scrolled to the top
    // left.
    return {end.x() + screen.width(), end.y() + screen.height()};
}

CBbHit CBbGridGeometry::HitTestCell(QPoint point, bool buttonDown) const
{
    CBbHit hit;
    const QRect grid = GridRect();
    const bool inside = grid.contains(point);
    // While a button is held, a point outside still gets a row and column, so a drag past the edge
    // can be followed: -1 lies before the grid and the count lies beyond it.
    if (!inside && !buttonDown)
        return hit;
    const QPoint origin = CellOrigin(firstColumn, firstRow);
    auto find = [](int p, int low, int high, int start, int first, int count, auto pixels) {
        if (p < low)
            return -1;
        if (p > high)
            return count;
        int x = start;
        for (int i = first; i < count; ++i) {
            const int w = pixels(i);
            // A hidden line never matches, as its end equals its start. With widths 50, 0 and 40
            // from 30, a point at 80 passes the first two and lands on the third.
            if (p < x + w)
                return i;
            x += w;
        }
        return count;
    };
    hit.column = find(point.x(), grid.left(), grid.right(), origin.x(), firstColumn, s->nColNum,
                      [this](int c) { return ColumnPixels(c); });
    hit.row = find(point.y(), grid.top(), grid.bottom(), origin.y(), firstRow, s->nRowNum,
                   [this](int r) { return RowPixels(r); });
    // The zone is set only over a real cell. In the blank space after the last line the indexes
    // equal the counts and the zone stays at its default.
    if (inside && hit.column >= 0 && hit.column < s->nColNum && hit.row >= 0 && hit.row < s->nRowNum)
        hit.zone = hit.column == s->nCurCol && hit.row == s->nCurRow ? kBbZoneCurrent : kBbZoneCell;
    return hit;
}

CBbHit CBbGridGeometry::HitTestHeader(QPoint point) const
{
    CBbHit hit;
    const QSize header = HeaderSize();
    const QPoint scroll = ScrollPixels();
    // Headers stay in place while the cells scroll, so being inside one is tested in window
    // coordinates; the search along the header goes on with the unscrolled point.
    const QPoint p = point - scroll; // client coordinates
    const bool inColumnHeader = header.height() > 0 && p.y() >= 0 && p.y() < header.height() && p.x() >= 0 &&
                                p.x() < client.width();
    const bool inRowHeader = header.width() > 0 && p.x() >= 0 && p.x() < header.width() && p.y() >= 0 &&
                             p.y() < client.height();
    // The corner where both headers meet stands for no single line, hence -1 for both.
    if (inColumnHeader && inRowHeader) {
        hit.zone = kBbZoneHeader;
        hit.column = hit.row = -1;
        return hit;
    }
    // Finds the line under a position along one header, or the border near it.
    auto along = [&](int pos, int start, int first, int count, auto pixels, bool columns) {
        int x = start;
        for (int i = first; i < count; ++i) {
            const int w = pixels(i);
            const int edge = x + w;
            // An edge can be caught from 3 pixels on either side. Hidden lines are passed over
            // here, since their edge falls on that of the line before.
            if (std::abs(pos - edge) <= 3 && w > 0) {
                hit.zone = kBbZoneBorder;
                int line = i;
                // Just past an edge with a hidden line behind it, the hidden one is taken. With
                // the edge at 80, 77 to 80 catch the visible line and 81 to 83 the hidden one.
                if (pos > edge && i + 1 < count && pixels(i + 1) == 0) {
                    hit.zone = kBbZoneHiddenBorder;
                    line = i + 1;
                }
                (columns ? hit.column : hit.row) = line;
                (columns ? hit.row : hit.column) = -1;
                hit.border = edge;
                // The distance from the pointer to the edge, so a drag can move the edge without a
                // jump.
                hit.grab = pos - edge;
                hit.columnBorder = columns;
                return;
            }
            if (pos >= x && pos < edge) {
                hit.zone = kBbZoneHeader;
                (columns ? hit.column : hit.row) = i;
                (columns ? hit.row : hit.column) = -1;
                return;
            }
            x = edge;
        }
    };
    const QPoint origin = CellOrigin(firstColumn, firstRow);
    if (inColumnHeader)
        along(point.x(), origin.x(), firstColumn, s->nColNum, [this](int c) { return ColumnPixels(c); }, true);
    else if (inRowHeader)
        along(point.y(), origin.y(), firstRow, s->nRowNum, [this](int r) { return RowPixels(r); }, false);
    return hit;
}

namespace {

// A scroll code over lines of the given pixel extents; avail is the room of a page.
template <class Pixels>
int ScrollLines(int code, int pos, int first, int count, int avail, Pixels pixels, bool vertical)
{
    if (count <= 0)
        return first;
    switch (code) {
    case kBbLineUp: return std::max(first - 1, 0);
    case kBbLineDown: return std::min(first + 1, count - 1);
    case kBbPageUp: {
        int c = first;
        if (c <= 0)
            return 0;
        --c;
        int sum = pixels(c);
        while (c > 0 && sum + pixels(c - 1) <= avail) {
            --c;
            sum += pixels(c);
        }
        return c;
    }
    case kBbPageDown: {
        int c = first;
        if (c >= count - 1)
            return c;
        int sum = pixels(c);
        ++c;
        while (c < count - 1 && sum + pixels(c) < avail) {
            sum += pixels(c);
            ++c;
        }
        return c;
    }
    case kBbThumbTrack: {
        int c = 0, x = 0;
        while (c < count - 1 && x + pixels(c) <= pos) {
            x += pixels(c);
            ++c;
        }
        return c;
    }
    // Top and bottom apply to rows; the same codes leave a horizontal position unchanged.
    case kBbTop: return vertical ? 0 : first;
    case kBbBottom: return vertical ? count - 1 : first;
    default: return first;
    }
}

} // namespace

int CBbGridGeometry::ScrollHorz(int code, int pos) const
{
    // Without rows there are no cells to scroll across, so the position stays.
    if (s->nRowNum <= 0)
        return firstColumn;
    return ScrollLines(code, pos, firstColumn, s->nColNum, client.width() - HeaderSize().width(),
                       [this](int c) { return ColumnPixels(c); }, false);
}

int CBbGridGeometry::ScrollVert(int code, int pos) const
{
    if (s->nColNum <= 0)
        return firstRow;
    return ScrollLines(code, pos, firstRow, s->nRowNum, client.height() - HeaderSize().height(),
                       [this](int r) { return RowPixels(r); }, true);
}

namespace {

template <class Pixels>
int StepLine(bool forward, bool toEnd, int from, int count, Pixels pixels)
{
    if (forward) {
        if (toEnd) {
            for (int i = count - 1; i >= 0; --i)
                if (pixels(i) >= 1)
                    return i == from ? -1 : i;
            return -1;
        }
        for (int i = from + 1; i < count; ++i)
            if (pixels(i) >= 1)
                return i;
        return -1;
    }
    if (toEnd) {
        for (int i = 0; i < count; ++i)
            if (pixels(i) >= 1)
                return i == from ? -1 : i;
        return -1;
    }
    // Limiting from to the count keeps a position past the end from starting outside the sheet.
    for (int i = std::min(from, count) - 1; i >= 0; --i)
        if (pixels(i) >= 1)
            return i;
    return -1;
}

} // namespace

int CBbGridGeometry::StepRow(bool forward, bool toEnd, int row) const
{
    return StepLine(forward, toEnd, row, s->nRowNum, [this](int r) { return RowPixels(r); });
}

int CBbGridGeometry::StepColumn(bool forward, bool toEnd, int column) const
{
    return StepLine(forward, toEnd, column, s->nColNum, [this](int c) { return ColumnPixels(c); });
}

int CBbGridGeometry::PageRow(bool down, int row) const
{
    const int avail = GridRect(true).height();
    int r = row, sum = 0;
    if (down) {
        if (r >= s->nRowNum - 1)
            return -1;
        // The body runs before the test, so a row taller than the window still moves the cursor by
        // one. With rows of 40 and room for 100, row 5 goes to 7 downwards and to 3 upwards.
        do {
            sum += RowPixels(r);
            ++r;
        } while (r < s->nRowNum - 1 && sum + RowPixels(r) <= avail);
    } else {
        if (r <= 0)
            return -1;
        do {
            --r;
            sum += RowPixels(r);
        } while (r > 0 && sum + RowPixels(r - 1) <= avail);
    }
    return r;
}

// ---- text ----

CBbTextPlace BbPlaceText(const QRect& rect, QSize textSize, int hAlign, int vAlign, int gaps, bool force)
{
    CBbTextPlace place;
    const int width = rect.width(), height = rect.height();
    // Worked out from the height because QRect::bottom() is one pixel less than top plus height.
    const int bottom = rect.top() + height;
    place.x = rect.left();
    // Text too wide for the cell stays at the left edge; force aligns it anyway, which can move
    // its start left of the cell.
    if (textSize.width() < width || force) {
        switch (hAlign % 4) {
        case 1: place.x += width - textSize.width(); break;
        case 2: place.x += (width - textSize.width()) / 2; break;
        case 3:
            // The spare room is shared between the gaps and the two ends. Width 100, text 60 and 2
            // gaps give 40 / 4 = 10 for each share.
            place.spacing = (width - textSize.width()) / (gaps + 2);
            place.x += place.spacing;
            break;
        default: break;
        }
    }
    // This already serves bottom alignment and text as high as the cell or higher; the other cases
    // below move it up.
    place.bottom = bottom;
    if (textSize.height() < height) {
        if (vAlign == 0 || vAlign == 4)
            place.bottom = bottom - (height - textSize.height()) / 2;
        else if (vAlign == 2)
            place.bottom = rect.top() + textSize.height();
    }
    return place;
}

CBbRunLayout BbLayoutTextRun(std::string_view text, double scale, int spacing, int firstByte, int lastByte,
                             int selFrom, int selTo, const CBbMeasure& measure, int xLimit,
                             const std::string& pageText, const std::string& countText)
{
    CBbRunLayout out;
    const int selLow = std::min(selFrom, selTo), selHigh = std::max(selFrom, selTo);
    CBbFontState state = DefaultFontState();
    // Scales a copy and leaves state at its true size, so later codes work on real heights and
    // rounding does not build up.
    auto scaled = [&] {
        CBbFontState f = state;
        f.font.height = static_cast<std::int32_t>(std::lround(f.font.height * scale));
        return f;
    };
    // Starting from the height of an empty string gives a text without characters a line height
    // too.
    out.height = measure(std::string(), scaled()).height();
    CBbTextRun current;
    bool open = false;
    int x = 0;
    // Closes the open run and only then moves x on, so while a run is open x is still its left
    // edge.
    auto flush = [&] {
        if (!open)
            return;
        const QSize size = measure(current.text, current.font);
        current.x = x;
        current.width = size.width();
        x += size.width();
        out.height = std::max(out.height, size.height());
        out.runs.push_back(std::move(current));
        current = {};
        open = false;
    };
    auto addVisible = [&](std::string_view bytes, int pos, int width) {
        // A character is selected when it lies wholly within the selection, and equal ends select
        // nothing.
        const bool selected = pos >= selLow && pos + width <= selHigh && selLow < selHigh;
        const CBbFontState f = scaled();
        if (open && (current.selected != selected || !(current.font == f)))
            flush();
        if (!open) {
            current.font = f;
            current.selected = selected;
            open = true;
        }
        if (xLimit >= 0 && out.positionAtLimit < 0) {
            const int before = x + measure(current.text, current.font).width();
            const int after = before + measure(std::string(bytes), current.font).width();
            // Picks the nearer side of the character under the limit. For one from 20 to 30, a
            // limit of 24 gives the position before it and 25 the one after.
            if (xLimit < after)
                out.positionAtLimit = xLimit < (before + after) / 2 ? pos : pos + width;
        }
        current.text += bytes;
    };
    int pos = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // A negative lastByte means up to the end. Codes before firstByte are still applied, so a
        // later part of the text begins in the right font.
        if (lastByte >= 0 && pos >= lastByte)
            break;
        if (text[i] == kBbEsc) {
            const std::size_t len = BbCodeLength(text, i);
            if (len == 2 && text[i + 1] == 'I') {
                if (pos >= firstByte) {
                    // The text so far must be closed first, or the gap would be placed in front of
                    // it.
                    flush();
                    CBbTextRun gap;
                    gap.gap = true;
                    gap.x = x;
                    gap.width = spacing;
                    gap.font = scaled();
                    x += spacing;
                    out.runs.push_back(gap);
                }
            } else {
                ApplyCodes(text.substr(i, len), state);
            }
            i += len;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // These two bytes stand for the page number and page count. Their values are drawn but
        // take up no position, so positions after them match the stored text.
        if (c == 0x14 || c == 0x15) {
            const std::string& value = c == 0x14 ? pageText : countText;
            if (pos >= firstByte && !value.empty()) {
                addVisible(value, pos, 0);
                out.visible += value;
            }
            ++i;
            continue;
        }
        const std::size_t len = std::min(Utf8Length(c), text.size() - i);
        // Positions count 1 for ASCII and 2 for any other character, whatever its length in bytes.
        // In "a中b" the characters stand at 0, 1 and 3, and firstByte, lastByte and the selection
        // are compared with these numbers.
        const int width = c < 0x80 ? 1 : 2;
        if (pos >= firstByte) {
            addVisible(text.substr(i, len), pos, width);
            out.visible += text.substr(i, len);
        }
        pos += width;
        i += len;
    }
    flush();
    out.width = x;
    // A limit right of the whole text gives the position reached at its end.
    if (xLimit >= 0 && out.positionAtLimit < 0)
        out.positionAtLimit = pos;
    return out;
}

// ---- the clipboard ----

void BbCopyBlock(const CVobbData& s, int editPart, const BbRect& block, std::string& withCodes, std::string& plain)
{
    withCodes.clear();
    plain.clear();
    for (int r = block.top; r <= block.bottom; ++r)
        for (int c = block.left; c <= block.right; ++c) {
            const std::string t = GetCellEditText(s, c, r, editPart);
            withCodes += t;
            plain += StripCodes(t);
            // Every row ends in a line break, the last one too, because BbClipboardGridSize counts
            // rows by them.
            const char sep = c == block.right ? '\n' : '\t';
            withCodes += sep;
            plain += sep;
        }
}

void BbClipboardGridSize(const std::string& text, int& rows, int& columns)
{
    rows = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    columns = 1;
    int tabs = 0;
    for (char ch : text) {
        // The widest row decides: "a\tb\nc\n" gives 2 rows and 2 columns.
        if (ch == '\t')
            columns = std::max(columns, ++tabs + 1);
        else if (ch == '\n')
            tabs = 0;
    }
    // A single word without tab or line break counts as one cell, while empty text keeps 0 rows
    // and pastes nothing.
    if (rows == 0 && columns == 1 && !text.empty())
        rows = 1;
}

int BbPasteBlock(CVobbData& s, int editPart, const std::string& text, std::string& privateCopy)
{
    int rows = 0, columns = 0;
    BbClipboardGridSize(text, rows, columns);
    std::string source = text;
    // The coded copy is used when its plain form equals the clipboard text, which brings the
    // formatting back. Otherwise the clipboard holds something else by now, and the copy is
    // emptied.
    if (!privateCopy.empty() && StripCodes(privateCopy) == text)
        source = privateCopy;
    else
        privateCopy.clear();
    const CHelper helper;
    int written = 0;
    // Starts at the current cell and drops what would fall outside the sheet, so the returned
    // count can be less than rows times columns. No undo step is recorded here.
    for (int i = 0; i < rows && s.nCurRow + i < s.nRowNum; ++i)
        for (int j = 0; j < columns && s.nCurCol + j < s.nColNum; ++j) {
            SetCellText(s, s.nCurCol + j, s.nCurRow + i, helper.GetGridCellText(source, i, j), editPart);
            ++written;
        }
    return written;
}
