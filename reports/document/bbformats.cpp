/*
 * Reads and changes the alignment, number format, borders and background of the selected cells.
 * SelectionAreas turns the selection into ordered rectangles inside the sheet, and the other
 * selection functions walk these cell by cell. Cell values lie in arrays of nColNum entries per
 * row, but lines belong to grid points, with nColNum + 1 per row, so the two need different
 * indexes. Alignment spans record their ends in every member cell, which is why old spans are
 * dissolved before a new alignment is written.
 */
#include "reports/document/bbformats.h"

#include <algorithm>
#include <sstream>

namespace {

// Row by row: column 3 of row 2 in a sheet of 10 columns is entry 23. Nothing is checked here, so
// callers must pass a cell inside the sheet.
std::size_t Index(const CVobbData& s, int col, int row)
{
    return static_cast<std::size_t>(row * s.nColNum + col);
}

// The corners may come in any order, as after a drag up or to the left. The sheet needs at least
// one row and column, since std::clamp requires its lower bound not to exceed the upper.
BbRect Ordered(const CVobbData& s, const BbRect& r)
{
    auto clampCol = [&](int c) { return std::clamp(c, 0, s.nColNum - 1); };
    auto clampRow = [&](int r2) { return std::clamp(r2, 0, s.nRowNum - 1); };
    return {clampCol(std::min(r.left, r.right)), clampRow(std::min(r.top, r.bottom)),
            clampCol(std::max(r.left, r.right)), clampRow(std::max(r.top, r.bottom))};
}

template <class F> void ForCells(const BbRect& a, F f)
{
    for (int r = a.top; r <= a.bottom; ++r)
        for (int c = a.left; c <= a.right; ++c)
            f(c, r);
}

} // namespace

// Empty for a sheet without cells, which callers test before they index. Areas may overlap, so a
// cell can be visited twice.
std::vector<BbRect> SelectionAreas(const CVobbData& s)
{
    if (s.nRowNum <= 0 || s.nColNum <= 0)
        return {};
    if (s.nSelKind != 2) {
        const int c = std::clamp(s.nCurCol, 0, s.nColNum - 1);
        const int r = std::clamp(s.nCurRow, 0, s.nRowNum - 1);
        return {BbRect{c, r, c, r}};
    }
    std::vector<BbRect> areas;
    for (const BbRect& b : s.aSelBlocks)
        areas.push_back(Ordered(s, b));
    // The current range goes last; GetSelectionAlignment relies on this when it takes its
    // reference cell from the back.
    areas.push_back(Ordered(s, s.rectSel));
    return areas;
}

CBbAlignmentState GetSelectionAlignment(const CVobbData& s)
{
    CBbAlignmentState state;
    const std::vector<BbRect> areas = SelectionAreas(s);
    if (areas.empty())
        return state;
    state.severalAreas = s.nSelKind == 2 && !s.aSelBlocks.empty();
    if (s.nSelKind != 2) {
        const auto& a = s.aAlign[Index(s, areas[0].left, areas[0].top)];
        state.horizontal = a.first;
        state.vertical = a.second;
        // A lone cell that belongs to a span counts as not uniform in that direction, although its
        // code is still reported.
        state.sameHorizontal = !IsSpanCode(a.first);
        state.sameVertical = !IsSpanCode(a.second);
        return state;
    }
    const BbRect& range = areas.back();
    // The reference is the top left cell of the ordered range, not the current cell; every cell of
    // all areas is compared with it.
    const auto& anchor = s.aAlign[Index(s, range.left, range.top)];
    state.horizontal = anchor.first;
    state.vertical = anchor.second;
    for (const BbRect& a : areas)
        ForCells(a, [&](int c, int r) {
            const auto& p = s.aAlign[Index(s, c, r)];
            state.sameHorizontal = state.sameHorizontal && p.first == anchor.first;
            state.sameVertical = state.sameVertical && p.second == anchor.second;
        });
    return state;
}

// Takes apart the whole span a cell belongs to, not just the cell: each member has its code and
// ends reset to 0 in the directions asked for. Does nothing if the cell is in no span or no
// direction is set.
void DissolveSpan(CVobbData& s, int col, int row, bool setH, bool setV)
{
    const auto align = s.aAlign[Index(s, col, row)];
    if ((!IsSpanCode(align.first) && !IsSpanCode(align.second)) || (!setH && !setV))
        return;
    // Copies, because the loop below overwrites these entries while the rectangle is still being
    // walked.
    const auto from = s.aSpanFrom[Index(s, col, row)];
    const auto to = s.aSpanTo[Index(s, col, row)];
    // Starts as the cell alone and grows only in directions that hold a span code. A cell in row 5
    // with horizontal ends 1 and 4 gives columns 1 to 4 of row 5; with a vertical span as well,
    // the full block.
    BbRect span{col, row, col, row};
    if (IsSpanCode(align.first)) {
        span.left = from.first;
        span.right = to.first;
    }
    if (IsSpanCode(align.second)) {
        span.top = from.second;
        span.bottom = to.second;
    }
    ForCells(Ordered(s, span), [&](int c, int r) {
        const std::size_t k = Index(s, c, r);
        if (setH) {
            s.aAlign[k].first = 0;
            s.aSpanFrom[k].first = s.aSpanTo[k].first = 0;
        }
        if (setV) {
            s.aAlign[k].second = 0;
            s.aSpanFrom[k].second = s.aSpanTo[k].second = 0;
        }
    });
}

// A span that crosses the edge of the area is dissolved beyond it too, so that no outside cell
// keeps ends that reach into the area.
void ClearSpansInArea(CVobbData& s, const BbRect& area, bool setH, bool setV)
{
    ForCells(area, [&](int c, int r) {
        const auto& a = s.aAlign[Index(s, c, r)];
        if ((setH && IsSpanCode(a.first)) || (setV && IsSpanCode(a.second)))
            DissolveSpan(s, c, r, setH, setV);
    });
}

void SetAlignmentInArea(CVobbData& s, int h, int v, const BbRect& area, bool setH, bool setV)
{
    ForCells(area, [&](int c, int r) {
        const std::size_t k = Index(s, c, r);
        if (setH) {
            s.aAlign[k].first = h;
            // With a span code each row of the area becomes a span of its own, and each cell
            // stores both ends: for columns 2 to 5 that is 2 and 5. DissolveSpan finds the members
            // from these values. Other codes store 0.
            s.aSpanFrom[k].first = IsSpanCode(h) ? area.left : 0;
            s.aSpanTo[k].first = IsSpanCode(h) ? area.right : 0;
        }
        if (setV) {
            s.aAlign[k].second = v;
            s.aSpanFrom[k].second = IsSpanCode(v) ? area.top : 0;
            s.aSpanTo[k].second = IsSpanCode(v) ? area.bottom : 0;
        }
    });
}

// Returns whether the alignment was applied; for a single cell, false also means that nothing
// would change.
bool SetSelectionAlignment(CVobbData& s, int h, int v, bool setH, bool setV)
{
    const std::vector<BbRect> areas = SelectionAreas(s);
    if (areas.empty())
        return false;
    if (s.nSelKind == 2) {
        // A span cannot run over separate areas, so the request is refused before any cell is
        // touched.
        if (areas.size() > 1 && ((setH && IsSpanCode(h)) || (setV && IsSpanCode(v))))
            return false;
        for (const BbRect& a : areas) {
            ClearSpansInArea(s, a, setH, setV);
            SetAlignmentInArea(s, h, v, a, setH, setV);
        }
        return true;
    }
    const BbRect& cell = areas.front();
    auto& stored = s.aAlign[Index(s, cell.left, cell.top)];
    // A single cell stores the remainder by 4, so 6 becomes 2; a direction not set keeps its code.
    // Both values are worked out before DissolveSpan, which resets the entry they are read from.
    const int nh = setH ? h % 4 : stored.first;
    const int nv = setV ? v % 4 : stored.second;
    if (nh == stored.first && nv == stored.second)
        return false;
    DissolveSpan(s, cell.left, cell.top, setH, setV);
    s.aAlign[Index(s, cell.left, cell.top)] = {nh, nv};
    return true;
}

std::pair<int, int> GetSelectionNumberFormat(const CVobbData& s, bool& same)
{
    same = true;
    const std::vector<BbRect> areas = SelectionAreas(s);
    if (areas.empty())
        return {2, 2};
    // The reference is the current cell, even when it lies outside the selected areas.
    const int c = std::clamp(s.nCurCol, 0, s.nColNum - 1);
    const int r = std::clamp(s.nCurRow, 0, s.nRowNum - 1);
    const auto pair = s.aNumFormat[Index(s, c, r)];
    for (const BbRect& a : areas)
        ForCells(a, [&](int cc, int rr) { same = same && s.aNumFormat[Index(s, cc, rr)] == pair; });
    return {pair.first, pair.second};
}

// Returns the former values of the changed cells, one line each as column, row, minimum, maximum,
// in the form ApplyNumberFormatText reads. Empty when nothing changed.
std::string SetSelectionNumberFormat(CVobbData& s, int minimum, int maximum)
{
    std::string undo;
    for (const BbRect& a : SelectionAreas(s))
        ForCells(a, [&](int c, int r) {
            auto& p = s.aNumFormat[Index(s, c, r)];
            // Cells that already have the format add no line, so a cell in two overlapping areas
            // is recorded once, with its original value.
            if (p.first == minimum && p.second == maximum)
                return;
            undo += std::to_string(c) + " " + std::to_string(r) + " " + std::to_string(p.first) + " " +
                    std::to_string(p.second) + "\n";
            p = {minimum, maximum};
        });
    return undo;
}

// Applies such lines and returns the values they replaced, so the result of an undo serves as the
// redo. Lines that cannot be read or name a cell outside the sheet are skipped.
std::string ApplyNumberFormatText(CVobbData& s, const std::string& text)
{
    std::string reverse;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int c = 0, r = 0, minimum = 0, maximum = 0;
        if (!(fields >> c >> r >> minimum >> maximum) || c < 0 || r < 0 || c >= s.nColNum || r >= s.nRowNum)
            continue;
        auto& p = s.aNumFormat[Index(s, c, r)];
        if (p.first == minimum && p.second == maximum)
            continue;
        reverse += std::to_string(c) + " " + std::to_string(r) + " " + std::to_string(p.first) + " " +
                   std::to_string(p.second) + "\n";
        p = {minimum, maximum};
    }
    return reverse;
}

CBbCellFormat GetCellFormat(const CVobbData& s, int col, int row)
{
    CBbCellFormat f;
    if (col < 0 || row < 0 || col >= s.nColNum || row >= s.nRowNum)
        return f;
    // One more point than columns, so the last cell has a point on its right. A point holds the
    // vertical line down from it in first and the horizontal line to its right in second. With 4
    // columns, cell (2, 1) uses points 7, 8 and 12. Neighbours share a line: the right edge of one
    // cell is the left edge of the next.
    const int stride = s.nColNum + 1;
    auto point = [&](int c, int r) { return static_cast<std::size_t>(r * stride + c); };
    const std::size_t here = point(col, row), right = point(col + 1, row), below = point(col, row + 1);
    f.styles[0] = s.aLineStyle[here].first;
    f.styles[1] = s.aLineStyle[here].second;
    f.styles[2] = s.aLineStyle[right].first;
    f.styles[3] = s.aLineStyle[below].second;
    f.colors[0] = s.aLineColor[here].first;
    f.colors[1] = s.aLineColor[here].second;
    f.colors[2] = s.aLineColor[right].first;
    f.colors[3] = s.aLineColor[below].second;
    const std::size_t k = Index(s, col, row);
    f.background = s.aBackColor[k];
    f.align = s.aAlign[k];
    f.spanFrom = s.aSpanFrom[k];
    f.spanTo = s.aSpanTo[k];
    return f;
}

void SetSelectionBorders(CVobbData& s, const CBbBorderChange& ch)
{
    const std::vector<BbRect> areas = SelectionAreas(s);
    // Inner and outer lines are told apart by one rectangle, so several areas are left unchanged.
    if (areas.size() != 1)
        return;
    const BbRect& a = areas.front();
    const int stride = s.nColNum + 1;
    // Runs one point past the range both ways, since the right and bottom edges are stored there.
    for (int r = a.top; r <= a.bottom + 1; ++r) {
        for (int c = a.left; c <= a.right + 1; ++c) {
            auto& style = s.aLineStyle[static_cast<std::size_t>(r * stride + c)];
            auto& color = s.aLineColor[static_cast<std::size_t>(r * stride + c)];
            // The vertical line down from the point, inside the rectangle's rows.
            if (r <= a.bottom) {
                // For columns 2 to 4, point 2 is the left edge, 5 the right edge, and 3 and 4 are
                // inner lines (-1). Each has its own set flag, so lines without one keep their
                // value.
                const int edge = c == a.left ? 0 : c == a.right + 1 ? 2 : -1;
                if (edge >= 0 ? ch.setStyles[edge] : ch.setInnerStyle)
                    style.first = edge >= 0 ? ch.styles[edge] : ch.innerStyle;
                if (edge >= 0 ? ch.setColors[edge] : ch.setInnerColor)
                    color.first = edge >= 0 ? ch.colors[edge] : ch.innerColor;
            }
            // The horizontal line right of the point, inside the rectangle's columns.
            if (c <= a.right) {
                const int edge = r == a.top ? 1 : r == a.bottom + 1 ? 3 : -1;
                if (edge >= 0 ? ch.setStyles[edge] : ch.setInnerStyle)
                    style.second = edge >= 0 ? ch.styles[edge] : ch.innerStyle;
                if (edge >= 0 ? ch.setColors[edge] : ch.setInnerColor)
                    color.second = edge >= 0 ? ch.colors[edge] : ch.innerColor;
            }
        }
    }
    if (ch.setBackground)
        ForCells(a, [&](int c, int r) { s.aBackColor[Index(s, c, r)] = ch.background; });
}

bool GetSelectionBorders(const CVobbData& s, CBbBorderState& st)
{
    st = CBbBorderState{};
    const std::vector<BbRect> areas = SelectionAreas(s);
    if (areas.size() != 1)
        return false;
    const BbRect& a = areas.front();
    const int stride = s.nColNum + 1;
    auto style = [&](int c, int r) -> const std::pair<int, int>& {
        return s.aLineStyle[static_cast<std::size_t>(r * stride + c)];
    };
    auto color = [&](int c, int r) -> const std::pair<int, int>& {
        return s.aLineColor[static_cast<std::size_t>(r * stride + c)];
    };
    // Each edge is sampled at one of its lines; the loop below then tests the rest against that
    // sample.
    st.styles[0] = style(a.left, a.top).first;
    st.colors[0] = color(a.left, a.top).first;
    st.styles[1] = style(a.left, a.top).second;
    st.colors[1] = color(a.left, a.top).second;
    st.styles[2] = style(a.right + 1, a.bottom).first;
    st.colors[2] = color(a.right + 1, a.bottom).first;
    st.styles[3] = style(a.right, a.bottom + 1).second;
    st.colors[3] = color(a.right, a.bottom + 1).second;
    // An inner sample is taken from three rows or, failing that, three columns upwards (a
    // difference of 2). In smaller ranges the inner flags are cleared here and stay so, because
    // compare can only lower a flag.
    if (a.bottom - a.top >= 2) {
        st.innerStyle = style(a.left, a.top + 1).second;
        st.innerColor = color(a.left, a.top + 1).second;
    } else if (a.right - a.left >= 2) {
        st.innerStyle = style(a.left + 1, a.top).first;
        st.innerColor = color(a.left + 1, a.top).first;
    } else {
        st.sameInnerStyle = st.sameInnerColor = false;
    }
    st.background = s.aBackColor[Index(s, a.left, a.top)];
    auto compare = [](int value, int shown, bool& same) { same = same && value == shown; };
    for (int r = a.top; r <= a.bottom + 1; ++r) {
        for (int c = a.left; c <= a.right + 1; ++c) {
            if (r == a.bottom + 1 && c == a.right + 1)
                continue;
            if (r <= a.bottom) { // the vertical line down from the point
                const int edge = c == a.left ? 0 : c == a.right + 1 ? 2 : -1;
                compare(style(c, r).first, edge >= 0 ? st.styles[edge] : st.innerStyle,
                        edge >= 0 ? st.sameStyles[edge] : st.sameInnerStyle);
                compare(color(c, r).first, edge >= 0 ? st.colors[edge] : st.innerColor,
                        edge >= 0 ? st.sameColors[edge] : st.sameInnerColor);
            }
            if (c <= a.right) { // the horizontal line right of it
                const int edge = r == a.top ? 1 : r == a.bottom + 1 ? 3 : -1;
                compare(style(c, r).second, edge >= 0 ? st.styles[edge] : st.innerStyle,
                        edge >= 0 ? st.sameStyles[edge] : st.sameInnerStyle);
                compare(color(c, r).second, edge >= 0 ? st.colors[edge] : st.innerColor,
                        edge >= 0 ? st.sameColors[edge] : st.sameInnerColor);
            }
            // Points past the right or bottom edge are not cells of the range, so their index must
            // not be used for the background.
            if (r <= a.bottom && c <= a.right)
                compare(s.aBackColor[Index(s, c, r)], st.background, st.sameBackground);
        }
    }
    return true;
}
