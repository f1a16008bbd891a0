/*
 * Lays out and draws the grid as a page, on screen and on paper. InitLayout loads the form
 * structure, from which the columns, area rows and page settings are derived. Drawing runs in
 * passes: BeginPagePass computes the page figures, the position functions answer from them while
 * they match the drawing context, and EndPagePass drops them when the outermost pass ends. Passes
 * nest, so every exit from a drawing function has to end the pass it began. Overlay printing
 * follows the same path with a flag set that leaves out the grid lines and page parts.
 */
#include "sheet/views/widgets/secondview.h"

#include "platform/db/value.h"
#include "platform/fw/drawcontext.h"
#include "ui/widgets/uienv.h"

#include <algorithm>

namespace {

// Reduces an area to the one whose horizontal positions it shares: TAIL follows FOOT, and names
// not listed here, such as FORMHEAD, follow the body columns. Column heads therefore line up with
// the cells below them.
std::string HorizontalArea(const std::string& area)
{
    if (area == "HEAD" || area == "FOOT")
        return area;
    return area == "TAIL" ? "FOOT" : "TEXT";
}

} // namespace

CSecondView::CSecondView()
{
    AddCommand(kCmdOverlayPrint, [this] { OnOverlayPrint(); });
}

CSecondView::~CSecondView() = default;

void CSecondView::OnInitialUpdate()
{
    m_bDeleting = 0;
    CVoFormView::OnInitialUpdate();
    OnBeforeShow();
    OnAfterShow();
}

// The view's setting can turn direct printing on but does not turn off a request already in info.
// It is merged before the base class gets info.
bool CSecondView::OnPreparePrinting(vo::fw::PrintInfo& info)
{
    info.direct = info.direct || m_bDirectPrint != 0;
    return CVoFormView::OnPreparePrinting(info);
}

// Sets the pass depth to 0 together with the figures, so the next pass starts as an outermost one.
void CSecondView::ResetViewState()
{
    m_metrics.Clear();
    m_nPassDepth = 0;
    m_bOverlay = 0;
    CVoFormView::ResetViewState();
}

// ---- layout -----------------------------------------------------------------

void CSecondView::InitLayout()
{
    m_bFieldsEnabled = 1;
    // The column-head blocks draw their own lines.
    m_bFullHeightLines = 0;
    // A view whose form already has formulas keeps them and nothing is loaded over it. After a
    // failed load without formulas, LayoutFromFormStruct returns without touching the layout.
    if (m_form.m_formulas.empty() && m_pDatabase) {
        try {
            m_form.SetKey(m_pDatabase, m_nLayoutNumber, 0);
            m_form.OpenCurrent();
            m_form.LoadFormulas();
            m_form.LoadTopWords();
            m_form.LoadHeadNotes();
        } catch (const vo::db::DbError& e) {
            vo::ui::ShowDbError(nullptr, e);
        }
    }
    LayoutFromFormStruct();
}

// The number of formulas is the number of columns. A form without formulas or heading rows leaves
// the present layout as it is.
void CSecondView::LayoutFromFormStruct()
{
    if (m_form.m_formulas.empty() || m_form.nTopNum < 1)
        return;
    m_columnWidths.clear();
    ClearAreaFields();
    SetAreaCounts(m_nBodyRows, m_form.nTopNum, m_nBodyFootRows, m_form.GetHeadFootRowCount(false, false),
                  m_form.GetHeadFootRowCount(true, false));
    // The provisional widths must be set before LoadLayoutSettings, which puts the saved ones over
    // them. Five formulas give five columns of 8 until then.
    SetColumnWidths(std::vector<int>(m_form.m_formulas.size(), 8));
    // The field mode is part of the key under which the settings are loaded, so it is set first.
    m_settings.sFieldMode = std::to_string(m_form.nForm);
    LoadLayoutSettings();
}

void CSecondView::LoadLayoutSettings()
{
    if (m_pDatabase) {
        try {
            m_settings.Load(*m_pDatabase, m_nLayoutNumber, m_settings.sFieldMode);
        } catch (const vo::db::DbError& e) {
            vo::ui::ShowDbError(nullptr, e);
        }
    }
    // Also runs without a database or after a failed load, with the settings as they then stand.
    ApplySavedColumnWidths();
}

// ---- geometry -----------------------------------------------------------------

void CSecondView::BeginPagePass(const vo::fw::Metrics& dc)
{
    // The figures are computed anew in an inner pass too; the depth only decides when they are
    // dropped.
    m_metrics.Compute(*this, dc);
    ++m_nPassDepth;
}

// A DrawBody pass inside OnDraw brings the depth to 2; its end takes it to 1 and the figures stay
// for the rest of OnDraw, whose own end clears them. A surplus call does not take the depth below
// 0.
void CSecondView::EndPagePass()
{
    if (m_nPassDepth > 0 && --m_nPassDepth == 0)
        m_metrics.Clear();
}

// The figure of the pass is used on screen only; for a printer the base class is asked each time.
int CSecondView::GetRowsPerPage(const vo::fw::Metrics& dc) const
{
    if (!dc.IsPrinting() && m_metrics.Matches(dc) && m_metrics.rowsPerPage > 0)
        return m_metrics.rowsPerPage;
    return CVoFormView::GetRowsPerPage(dc);
}

// Body columns, and areas that share their positions, come from the figures of the pass; outside a
// pass the positions are computed for this one call. The column is clamped to the known edges:
// with 6 edges, column 9 gives edge 5. Row and useFieldPosition matter only to the base class.
int CSecondView::GetColumnX(int column, const vo::fw::Metrics& dc, const std::string& area, int row,
                            bool useFieldPosition) const
{
    if (HorizontalArea(area) != "TEXT")
        return CVoFormView::GetColumnX(column, dc, area, row, useFieldPosition);
    if (m_metrics.Matches(dc) && !m_metrics.columnX.empty()) {
        const auto& x = m_metrics.columnX;
        return x[static_cast<std::size_t>(std::clamp(column, 0, static_cast<int>(x.size()) - 1))];
    }
    const std::vector<int> x = CPageMetrics::ColumnPositions(*this, dc);
    return x[static_cast<std::size_t>(std::clamp(column, 0, static_cast<int>(x.size()) - 1))];
}

int CSecondView::GetRowY(int row, const vo::fw::Metrics& dc, const std::string& area) const
{
    // Rows are counted from the first row of the page: with firstBodyY 100, pitch 18 and an offset
    // of 20, row 23 lies at 100 + 3 * 18 = 154.
    if (area == "TEXT" && m_metrics.Matches(dc) && m_metrics.firstBodyY > 0)
        return m_metrics.firstBodyY + (row - m_metrics.pageRowOffset) * m_metrics.rowPitch;
    return CVoFormView::GetRowY(row, dc, area);
}

// ---- drawing ----------------------------------------------------------------

void CSecondView::OnDraw(vo::fw::DrawContext& dc)
{
    BeginPagePass(dc);
    // No body row fits, so nothing is drawn, but the pass still has to be ended.
    if (m_metrics.rowsPerPage < 1) {
        EndPagePass();
        return;
    }
    ShowCaretIfVisible(false);
    if (!IsOverlayPrinting(dc)) {
        DrawGridLines(dc);
        DrawPageParts(dc);
    }
    DrawFieldsAndBody(dc);
    EndPagePass();
}

// Begins its own pass, so it works inside OnDraw as well as when called alone. Cells come first,
// then the inverted selection, then the current cell and its frame; another order would leave the
// current cell inverted or its frame painted over.
void CSecondView::DrawBody(vo::fw::DrawContext& dc)
{
    BeginPagePass(dc);
    const int first = GetScrollTop(dc);
    const int rows = m_metrics.rowsPerPage;
    if (rows < 1) {
        EndPagePass();
        return;
    }
    ShowCaretIfVisible(false);
    const bool overlay = IsOverlayPrinting(dc);
    const QRect selection = CPageMetrics::SelectionRect(*this, dc, first, rows);
    const bool several = m_nAnchorRow != m_nRow || m_nAnchorCol != m_nCol;
    if (several && !selection.isEmpty() && !overlay)
        DrawGridLines(dc);

    // On screen only the columns inside the window are painted.
    int firstCol = 0;
    int lastCol = m_nColumns;
    if (!dc.IsPrinting()) {
        // The negated origin is the left edge of the window in drawing coordinates: an origin of
        // -200 and a width of 800 show 200 to 1000.
        const int left = -dc.ViewportOrigin().x();
        const int right = left + dc.ClientSize().width();
        const std::vector<int>& x = m_metrics.columnX;
        // Entry c of columnX is the left edge of column c and entry c + 1 its right edge, so one
        // more entry than columns is needed. With edges 0, 100, 200, 300, 400 and a window from
        // 150 to 250, firstCol becomes 1 and lastCol 3, and columns 1 and 2 are painted.
        while (firstCol < m_nColumns && x[static_cast<std::size_t>(firstCol) + 1] < left)
            ++firstCol;
        while (lastCol > firstCol && x[static_cast<std::size_t>(lastCol) - 1] > right)
            --lastCol;
    }
    // The last page may be short: from row 40 with 20 rows a page and 45 body rows, painting stops
    // before row 45.
    const int end = std::min(first + rows, m_nBodyRows);
    for (int row = first; row < end; ++row) {
        for (int col = firstCol; col < lastCol; ++col)
            PaintCell(dc, row, col, "TEXT");
    }
    if (dc.IsPrinting()) {
        // Nothing of the selection goes on paper; the lines go over the cells.
        if (!overlay)
            DrawGridLines(dc);
        EndPagePass();
        return;
    }
    const bool currentShown = m_sArea == "TEXT" && m_nRow >= first && m_nRow < end;
    if (several && !selection.isEmpty()) {
        dc.InvertRect(selection);
        // The current cell shows only its frame.
        if (currentShown)
            PaintCell(dc, m_nRow, m_nCol, "TEXT");
    }
    ShowCaretIfVisible(true);
    if (currentShown)
        DrawCellFrame(m_nRow, m_nCol, m_sArea, &dc, true);
    EndPagePass();
}

// Draws in the area's font and colour and puts the previous ones back at the end. Aligned text
// keeps half a character unit free on both sides of the cell; PERCENT text has no cell rectangle
// and is neither clipped nor given a background.
void CSecondView::DrawCell(int row, int col, vo::fw::DrawContext& dc, const std::string& text,
                           const std::string& align, const std::string& area, int offset)
{
    const vo::fw::FontRecord previousFont = dc.SelectFont(GetAreaLogFont(area, dc));
    const QString shown = QString::fromStdString(text);
    const int y = GetRowY(row, dc, area) + offset;
    vo::fw::ColorRef previousColor = 0;
    if (align != "PERCENT") {
        const QRect cell = GetCellRect(row, col, area, dc);
        const int half = CharUnit(area, dc) / 2;
        const int left = cell.left() + half;
        const int right = cell.left() + cell.width() - half;
        previousColor = dc.SetTextColor(GetCellTextColor(row, col, area));
        // On screen the cell is painted over whole (its last pixel column
        // empty); on paper nothing is painted under the text, so that the
        // table lines stay.
        const QRect clip = cell.adjusted(0, 0, -1, 0);
        dc.CellTextOut(clip, left, right, vo::fw::CellAlignOf(align), y, shown, !dc.IsPrinting(),
                       kWindowColor);
        // The clip leaves out the last pixel column, so it is filled separately. A cell at 100
        // with width 80 is clipped to 100 to 178, and this fills 179.
        if (!dc.IsPrinting())
            dc.FillRect(QRect(cell.right(), cell.top(), 1, cell.height()), kWindowColor);
    } else {
        previousColor = dc.SetTextColor(GetAreaColor(area));
        dc.TextOut(GetColumnX(col, dc, area, row, false), GetFieldTextY(row, dc, area) + offset, shown);
    }
    dc.SetTextColor(previousColor);
    dc.SelectFont(previousFont);
}

void CSecondView::DrawFreeFields(vo::fw::DrawContext& dc)
{
    if (!m_bFieldsEnabled || GetRowsPerPage(dc) < 1)
        return;
    DrawCellText(0, dc, m_form.sFna, "MID", "TOPIC");
    for (const CHeadNoteItem& stored : m_form.m_headNotes) {
        // A copy, so what AdjustFieldText changes holds for this drawing and the stored note stays
        // as loaded. Text and use flag are tested after the call, so a module can fill or suppress
        // a field.
        CHeadNoteItem field = stored;
        AdjustFieldText(field);
        if (field.sWords.empty() || !field.bIsUse)
            continue;
        // The stored place is in hundredths and DrawCell expects thousandths: 25 becomes 250, a
        // quarter of the width.
        DrawCell(field.nRow, field.nColPecent * 10, dc, field.sWords, "PERCENT",
                 field.bIsTail ? "FOOT" : "HEAD", 0);
    }
    DrawColumnHeads(dc, "FORMHEAD", "MID");
}

void CSecondView::DrawColumnHeads(vo::fw::DrawContext& dc, const std::string& area, const std::string& align)
{
    const int w = dc.PrinterScale();
    const auto color = static_cast<vo::fw::ColorRef>(m_settings.FormLine);
    for (const CTopWordItem& block : m_form.m_topWords) {
        const int top = GetAreaLineY(block.nRow1 - 1, dc, area);
        const int bottom = GetAreaLineY(block.nRow2, dc, area);
        const int left = GetColumnLineX(block.nCol1 - 1, dc, area, 0);
        const int right = GetColumnLineX(block.nCol2, dc, area, 0);
        if (left > 0)
            dc.Line(left, top, left, bottom, color, w);
        if (top > 0)
            dc.Line(left, top, right, top, color, w);
        // A QRect built from two points includes both, hence the -1: from 100 to 300 the block is
        // 200 wide.
        DrawBlockText(dc, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), block.sWords, align, area);
    }
}

void CSecondView::DrawBlockText(vo::fw::DrawContext& dc, const QRect& block, const std::string& text,
                                const std::string& align, const std::string& area)
{
    const vo::fw::FontRecord previousFont = dc.SelectFont(GetAreaLogFont(area, dc));
    const vo::fw::ColorRef previousColor = dc.SetTextColor(GetAreaColor(area));
    const std::vector<std::string> lines = CPageMetrics::SplitBlockText(text);
    const int n = static_cast<int>(lines.size());
    const int a = GetAreaLogFont(area, dc).height;
    const int height = block.height();
    // Half a gap's share goes above and below each line: two lines of height 20 in a block of 100
    // give (100 - 40) / 4 = 15, so they start at 15 and 65. Lines too tall for the block are
    // stacked from its top without gaps and clipped.
    const int gap = n * a <= height ? (height - n * a) / (2 * n) : 0;
    for (int k = 0; k < n; ++k) {
        const QString line = QString::fromStdString(lines[static_cast<std::size_t>(k)]);
        const int t = dc.TextWidth(line);
        int x = block.left();
        // With less than 5 units to spare the text starts at the left edge whatever the alignment.
        // In a block 100 wide, a text of 60 starts at 20 for MID and at 38 for right alignment.
        if (block.width() - t >= 5) {
            if (align == "MID")
                x = block.left() + (block.width() - t) / 2;
            else if (align == "LEFT")
                x = block.left() + 2;
            else
                x = block.left() + block.width() - 2 - t;
        }
        dc.TextOutClipped(block, x, block.top() + gap + k * (a + 2 * gap), line);
    }
    dc.SetTextColor(previousColor);
    dc.SelectFont(previousFont);
}

// The flag is set only around the print call, since drawing reads it while the pages are made.
// Screen painting is not affected, because IsOverlayPrinting also requires a printer.
void CSecondView::OnOverlayPrint()
{
    m_bOverlay = 1;
    FilePrint(false);
    m_bOverlay = 0;
    viewport()->update();
}
