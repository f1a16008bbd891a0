/*
 * Turns the grid's anchor and current cell into a block, steps through it with wrap-around, and
 * tests or replaces the text of single cells on the way.
 */
#include "sheet/views/findwalk.h"

#include "foundation/strhelp.h"
#include "sheet/views/formgrid.h"

#include <algorithm>

long long CSearchRange::Count() const
{
    // A grid without columns gives left 0 and right -1, which counts as 0 cells. The cast comes
    // before the multiplication, so the product is not formed in int.
    return static_cast<long long>(std::max(0, right - left + 1)) * std::max(0, bottom - top + 1);
}

CSearchRange GetSearchRange(const CFormGrid& grid, bool& selection)
{
    selection = grid.m_sArea == "TEXT" && grid.m_sAnchorArea == "TEXT" &&
                (grid.m_nRow != grid.m_nAnchorRow || grid.m_nCol != grid.m_nAnchorCol);
    if (!selection)
        return {0, 0, grid.m_nColumns - 1, grid.m_nBodyRows - 1};
    return {std::min(grid.m_nCol, grid.m_nAnchorCol), std::min(grid.m_nRow, grid.m_nAnchorRow),
            std::max(grid.m_nCol, grid.m_nAnchorCol), std::max(grid.m_nRow, grid.m_nAnchorRow)};
}

void NextCellInRange(const CSearchRange& range, int& col, int& row)
{
    if (++col <= range.right)
        return;
    // In columns 1 to 3 and rows 2 to 4, the cell (3, 4) is followed by (1, 2).
    col = range.left;
    if (++row > range.bottom)
        row = range.top;
}

bool TextMatches(std::string_view text, std::string_view find, bool wholeMatch)
{
    return wholeMatch ? text == find : text.find(find) != std::string_view::npos;
}

bool FindInRange(const CSearchRange& range, int& col, int& row, const std::function<bool(int, int)>& matches)
{
    const int startCol = col;
    const int startRow = row;
    // The walk moves copies, so the caller's col and row stay as they were when nothing matches.
    int c = col;
    int r = row;
    // From outside the range the walk would never meet its start again.
    for (long long steps = range.Count(); steps > 0; --steps) {
        NextCellInRange(range, c, r);
        if (c == startCol && r == startRow)
            return false;
        if (matches(c, r)) {
            col = c;
            row = r;
            return true;
        }
    }
    return false;
}

bool ReplaceCellText(const std::string& text, const std::string& find, const std::string& replacement,
                     bool wholeMatch, std::string& result)
{
    if (find.empty() || !TextMatches(text, find, wholeMatch))
        return false;
    result = StrReplaceAll(text, find, replacement);
    return true;
}
