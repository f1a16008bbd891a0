/*
 * Adds to the base grid what a sheet for typing needs. The edit overrides let CForthView do the
 * edit first and then set the modified flag in both the view and the document. Relayout rebuilds
 * the grid for the document's present columns, and RestartAtFirstCell builds on it after resetting
 * the caret. The drawing helpers look a column up by its code and draw nothing when it isn't
 * shown.
 */
#include "sheet/views/widgets/entrysheetview.h"

#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/fw/drawcontext.h"
#include "sheet/infolines.h"
#include "sheet/views/totalrow.h"
#include "sheet/vodoc.h"
#include "ui/widgets/uienv.h"

#include <QApplication>

#include <algorithm>

void CEntrySheetView::SetCellText(int row, int col, const std::string& area, const std::string& text)
{
    CForthView::SetCellText(row, col, area, text);
    MarkModified();
}

void CEntrySheetView::AddRowsAtEnd(int count)
{
    CForthView::AddRowsAtEnd(count);
    MarkModified();
}

void CEntrySheetView::MoveRows(int first, int last, int count)
{
    CForthView::MoveRows(first, last, count);
    MarkModified();
}

int CEntrySheetView::ColumnOf(int code) const
{
    const CVoDoc* doc = Doc();
    return doc ? doc->FindDataColumn(code) : -1;
}

void CEntrySheetView::MarkModified()
{
    m_bModified = 1;
    if (CVoDoc* doc = Doc())
        doc->SetModified(true);
}

void CEntrySheetView::Relayout()
{
    // The one foot row has to be set before the base class lays out the grid.
    m_nBodyFootRows = 1;
    CForthView::OnInitLayout();
    BeforeLoadSettings();
    LoadLayoutSettings();
    // With 5 columns left, a caret in column 7 moves to column 4; with none left it goes to 0, not
    // -1. Rows are treated alike below.
    if (m_nCol >= m_nColumns && m_sArea == "TEXT")
        m_nCol = std::max(0, m_nColumns - 1);
    if (m_nRow >= m_nBodyRows && m_sArea == "TEXT")
        m_nRow = std::max(0, m_nBodyRows - 1);
    UpdateScrollSizes(true);
}

void CEntrySheetView::RestartAtFirstCell()
{
    // The caret is reset before Relayout, so the new layout and the scrolling both start from the
    // first cell.
    m_nRow = m_nCol = 0;
    m_sArea = "TEXT";
    Relayout();
    SaveCurrentCell();
    ScrollToCurrentCell();
    CInfoLines::Clear();
    viewport()->update();
}

void CEntrySheetView::ShowInfoLines(const std::vector<std::string>& lines, bool beep)
{
    if (beep)
        vo::ui::Beep();
    CInfoLines::Clear();
    for (const std::string& line : lines)
        CInfoLines::Add(line);
}

bool CEntrySheetView::EnterOnCodeCell(int code, const std::function<long(const std::string& text)>& count,
                                      const std::function<void()>& pick)
{
    const CVoDoc* doc = Doc();
    if (!doc || m_sArea != "TEXT" || doc->ColumnCodeOf(m_nCol) != code)
        return false;
    std::string text, type;
    int width = 0, decimals = 0;
    GetCellValue(m_nRow, m_nCol, m_sArea, text, type, width, decimals, 0);
    try {
        // An empty cell goes straight to the list without a count, and so does a code matching
        // none or several. After a database error the result is true without a list, so Enter
        // stays on the cell.
        if (!text.empty() && count(text) == 1)
            return false;
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        return true;
    }
    pick();
    return true;
}

void CEntrySheetView::DrawTotalsCaptionAt(vo::fw::DrawContext& dc, int code)
{
    if (const int col = ColumnOf(code); col >= 0)
        DrawCellAt(0, col, dc, "合      计", "MID", "FORMFOOT", 0);
}

std::pair<int, int> CEntrySheetView::TotalRowRange(vo::fw::DrawContext& dc)
{
    const CVoDoc* doc = Doc();
    if (!doc)
        return {0, 0};
    // With 20 body rows and 12 document rows the total covers at most 12. On screen these rows
    // count as a single page; in print the real page size is used.
    const int rowCount = std::min(m_nBodyRows, doc->GetRowCount());
    return CTotalRow::RowRange(dc.IsPrinting(), doc->m_entry.m_nMarker != 0, GetScrollTop(dc),
                               dc.IsPrinting() ? GetRowsPerPage(dc) : rowCount, rowCount);
}

void CEntrySheetView::DrawFenTotal(vo::fw::DrawContext& dc, int code, std::optional<long long> fen)
{
    if (const int col = ColumnOf(code); col >= 0)
        DrawCellAt(0, col, dc, FenText(fen), "RIGHT", "FORMFOOT", 0);
}
