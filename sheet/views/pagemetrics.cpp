/*
 * Keeps the measures of a grid for one state of a device, so that they need not be worked out for
 * each cell. Compute fills them and notes the device's state; Matches tells whether that state
 * still holds. Matches looks at the device only, so a change of the grid's widths, fonts or
 * spacing calls for a new Compute. The column positions, the selection rectangle and the split
 * text are worked out without the kept measures.
 */
#include "sheet/views/pagemetrics.h"

#include "foundation/strhelp.h"
#include "sheet/views/formgrid.h"

#include <algorithm>

void CPageMetrics::Compute(const CFormGrid& grid, const vo::fw::Metrics& dc)
{
    // The qualified call takes the base grid's count even where a derived view overrides it.
    rowsPerPage = grid.CFormGrid::GetRowsPerPage(dc);
    charTopic = grid.CharUnit("TOPIC", dc);
    charHead = grid.CharUnit("HEAD", dc);
    charText = grid.CharUnit("TEXT", dc);
    charTail = grid.CharUnit("TAIL", dc);
    columnX = ColumnPositions(grid, dc);
    const int g = grid.GetScaledHeight(dc);
    const int s = grid.GetScrollTop(dc);
    rowPitch = grid.GetAreaLogFont("TEXT", dc).height + g;
    // The viewport origin lies at -s, so adding s cancels the shift and the first row shown keeps
    // its place in the window.
    firstBodyY = grid.GetMargins(dc).top + grid.GetAreaLogFont("TOPIC", dc).height + 2 * g +
                 grid.m_nHeadRows * (grid.GetAreaLogFont("HEAD", dc).height + g) +
                 grid.m_nColumnHeadRows * rowPitch + s;
    pageRowOffset = s;
    m_printing = dc.IsPrinting();
    m_client = dc.ClientSize();
    m_valid = true;
}

bool CPageMetrics::Matches(const vo::fw::Metrics& dc) const
{
    return m_valid && m_printing == dc.IsPrinting() && m_client == dc.ClientSize() &&
           pageRowOffset == -dc.ViewportOrigin().y();
}

std::vector<int> CPageMetrics::ColumnPositions(const CFormGrid& grid, const vo::fw::Metrics& dc)
{
    const std::vector<int>& widths = grid.m_columnWidths;
    const int columns = static_cast<int>(widths.size());
    const CGridMargins m = grid.GetMargins(dc);
    const int c = grid.CharUnit("TEXT", dc);
    std::vector<int> x(static_cast<std::size_t>(columns) + 1, 0);
    if (!dc.IsPrinting()) {
        // The list still has an entry for every line, so it can be indexed by column as usual.
        if (!CFormGrid::HasScrollRoom(dc))
            return x;
        const int room = dc.ClientSize().width() - dc.ScrollBarExtent();
        // One character stands before the first column and one more goes with each column: widths
        // 10 and 20 at 8 pixels use 8 + 88 + 168 = 264.
        int used = c;
        for (int w : widths)
            used += c * (w + 1);
        const int spare = std::max(0, room - m.left - m.right - used);
        const int extra = columns > 0 ? spare / columns : 0;
        x[0] = m.left + c;
        for (int i = 0; i < columns; ++i)
            x[static_cast<std::size_t>(i) + 1] =
                x[static_cast<std::size_t>(i)] + c * (widths[static_cast<std::size_t>(i)] + 1) + extra;
        // The division's remainder goes to the last line: 100 spare pixels over 3 columns give 33
        // each and 1 here.
        x.back() += spare - columns * extra;
        return x;
    }
    const int printable = grid.GetPageSize(dc).width() - m.left - m.right;
    int units = 1;
    for (int w : widths)
        units += w + 1;
    x[0] = m.left + c;
    double carry = 0;
    for (int i = 0; i < columns; ++i) {
        const double exact = static_cast<double>(widths[static_cast<std::size_t>(i)] + 1) * printable / units;
        // Steps are whole characters and the rest is carried on: at 10 pixels to a character, two
        // columns of exactly 47 get 40 and then 50, with 4 left over.
        int step = c > 0 ? static_cast<int>(exact / c) * c : 0;
        carry += exact - step;
        if (carry > c) {
            carry -= c;
            step += c;
        }
        x[static_cast<std::size_t>(i) + 1] = x[static_cast<std::size_t>(i)] + step;
    }
    // Whatever the rounding left, the table ends at the right margin.
    x.back() = m.left + printable;
    return x;
}

QRect CPageMetrics::SelectionRect(const CFormGrid& grid, const vo::fw::Metrics& dc, int firstRow,
                                  int rowsPerPage)
{
    if (grid.m_sArea != "TEXT" || grid.m_sAnchorArea != "TEXT")
        return {};
    const int lastRow = std::min(firstRow + rowsPerPage, grid.m_nBodyRows);
    const int rowLow = std::max(std::min(grid.m_nRow, grid.m_nAnchorRow), firstRow);
    // The upper bounds are one past the end. Anchor row 8 and cursor row 3 on a page of rows 5 to
    // 14 give 5 and 9, so rows 5 to 8; a block on another page gives nothing.
    const int rowHigh = std::min(std::max(grid.m_nRow, grid.m_nAnchorRow) + 1, lastRow);
    const int colLow = std::max(std::min(grid.m_nCol, grid.m_nAnchorCol), 0);
    const int colHigh = std::min(std::max(grid.m_nCol, grid.m_nAnchorCol) + 1, grid.m_nColumns);
    if (rowLow >= rowHigh || colLow >= colHigh)
        return {};
    const int left = grid.GetColumnLineX(colLow, dc, "TEXT", 0);
    const int right = grid.GetColumnLineX(colHigh, dc, "TEXT", 0);
    const int top = grid.GetAreaLineY(rowLow, dc, "TEXT");
    const int bottom = grid.GetAreaLineY(rowHigh, dc, "TEXT");
    // Inside the lines, as a cell's own rectangle lies.
    return QRect(QPoint(left + 1, top + 1), QPoint(right - 1, bottom - 1));
}

std::vector<std::string> CPageMetrics::SplitBlockText(const std::string& text)
{
    // Doubled backslashes are set aside as line feeds first, so that those still single are line
    // breaks: a\b\\c gives the lines "a" and "b\c".
    const std::string marked = StrReplaceAll(text, "\\\\", "\n");
    std::vector<std::string> lines;
    std::string line;
    for (char ch : marked) {
        if (ch == '\\') {
            lines.push_back(line);
            line.clear();
        } else {
            line += ch == '\n' ? '\\' : ch;
        }
    }
    // The last line has no break after it; an empty text gives one empty line.
    lines.push_back(line);
    return lines;
}
