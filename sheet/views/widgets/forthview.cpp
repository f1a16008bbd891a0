/*
 * Connects the sheet view to its CVoDoc: cells, rows and totals are read from the document for
 * drawing, and edits are passed back to it. The document is looked up through Doc() when needed
 * rather than cached, and a null result has its own path. OnInitLayout copies the row count,
 * column widths and editability into the view, and OnReload renews the row count after the rows
 * are read again. Total figures are not stored: DrawTotals sums them through a CTotalRow that
 * lives for one pass. OnPrintPreview and OnEndPrintPreview form a pair, the first recording and
 * hiding the bars, the second restoring them and dropping the overlay flag.
 */
#include "sheet/views/widgets/forthview.h"

#include "admin/rootapp.h"
#include "foundation/strhelp.h"
#include "platform/fw/commands.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/mainframe.h"
#include "sheet/views/totalrow.h"
#include "sheet/vodoc.h"
#include "sheet/vodoctemplate.h"

#include <QListWidget>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace {

namespace cmd = vo::fw::cmd;

// No range check happens here: a negative int would become a huge index, so it has to be ruled out
// before the call.
std::size_t Index(int i)
{
    return static_cast<std::size_t>(i);
}

// Null when there is no application object, so the result needs a test before use.
vo::fw::MainFrame* MainWindow()
{
    vo::fw::Application* app = vo::fw::Application::Instance();
    return app ? app->MainWindow() : nullptr;
}

// isHidden() tells whether the bar itself was put away; unlike isVisible() it does not turn false
// merely because the window around it is not showing.
bool BarShown(const QWidget* bar)
{
    return bar && !bar->isHidden();
}

} // namespace

CForthView::CForthView()
{
    AddCommand(cmd::FileNew, [this] { ReopenEntry(false); });
    AddCommand(cmd::FileOpen, [this] { ReopenEntry(true); });
    AddCommand(cmd::FilePrintPreview, [this] { OnPrintPreview(); });
    AddCommand(kCmdOverlayPreview, [this] { OnOverlayPreview(); });
}

CForthView::~CForthView() = default;

// The cast gives null both for a view without a document and for a document of another class.
CVoDoc* CForthView::Doc() const
{
    return dynamic_cast<CVoDoc*>(GetDocument());
}

// A nonzero marker on the document's entry asks for sums per page; without a document the answer
// is false. The caption text and the range of summed rows both depend on it, so they agree.
bool CForthView::PerPageSum() const
{
    const CVoDoc* doc = Doc();
    return doc && doc->m_entry.m_nMarker != 0;
}

// The pointer leads into the document itself and must not be kept beyond the document's life.
const CFormStruct* CForthView::GetFormStruct() const
{
    const CVoDoc* doc = Doc();
    return doc ? &doc->m_form : nullptr;
}

// ---- layout -----------------------------------------------------------------

void CForthView::OnInitLayout()
{
    CVoDoc* doc = Doc();
    if (!doc) {
        LayoutHeadRows();
        return;
    }
    // Has to come before ReadOnly() is asked below, which decides whether the view is editable.
    doc->UpdateReadOnly();
    // The document's year file (the application's, unless it was bound to another).
    if (doc->m_pDatabase)
        m_pDatabase = doc->m_pDatabase;
    m_screenMargins = {10, 10, 10, 10};
    m_bEditable = doc->ReadOnly() ? 0 : 1;
    m_nBodyRows = doc->GetRowCount();
    SetColumnWidths(doc->m_displayWidths);
    vo::fw::MainFrame* main = MainWindow();
    if (main && m_bEditable && WantsChoiceList())
        main->ShowControlBar(kInfoBox, true);
    // The choice list belongs to the module view that fills it for the current cell.
    if (QWidget* box = main ? main->Bar(kInfoBox) : nullptr) {
        // Cleared for read-only documents too, so choices left by another view do not stay in the
        // box.
        if (auto* list = box->findChild<QListWidget*>())
            list->clear();
    }
    LayoutHeadRows();
}

// ---- cells and rows -----------------------------------------------------------

void CForthView::AddRowsAtEnd(int count)
{
    if (CVoDoc* doc = Doc())
        doc->AddRowsAtEnd(count);
}

// The flag matters only to the base class, which answers when there is no document; the document's
// GetCell does not take it.
int CForthView::GetCellValue(int row, int col, const std::string& area, std::string& text, std::string& type,
                             int& width, int& decimals, int flag)
{
    CVoDoc* doc = Doc();
    if (!doc)
        return CThirdView::GetCellValue(row, col, area, text, type, width, decimals, flag);
    return doc->GetCell(row, col, area, text, type, width, decimals);
}

void CForthView::SetCellText(int row, int col, const std::string& area, const std::string& text)
{
    std::string before, type;
    int width = 0, decimals = 0;
    // The qualified call skips any module override, so the comparison is made with the text the
    // document itself supplies. It must run before SetCell, which replaces that text.
    const bool found = CForthView::GetCellValue(row, col, area, before, type, width, decimals, 0);
    // Worked out before the old text is moved away below. Typing "12" over "12" still reaches
    // SetCell but does not mark the document modified; a cell that could not be read counts as
    // changed.
    const bool changed = !found || before != text;
    if (found)
        NoteReplacedText(row, col, area, std::move(before));
    CVoDoc* doc = Doc();
    if (!doc)
        return;
    doc->SetCell(row, col, area, text);
    // A figure typed into a cell is a change of the document from its first
    // key, not only once the cell is left: closing the window asks for it.
    if (changed)
        doc->SetModified(true);
}

void CForthView::MoveRows(int first, int last, int count)
{
    if (CVoDoc* doc = Doc())
        doc->MoveRowBlock(first, last, count);
}

void CForthView::PaintCell(vo::fw::DrawContext& dc, int row, int col, const std::string& area)
{
    CVoDoc* doc = Doc();
    if (!doc)
        return;
    // Any area name other than TEXT and HEAD is treated as FOOT from here on.
    const std::string part = area == "TEXT" || area == "HEAD" ? area : "FOOT";
    if (part != "TEXT" && IsOverlayPrinting(dc)) {
        // Only the fields marked for overlay printing go onto the form.
        const auto& index = part == "HEAD" ? doc->m_headIndex : doc->m_footIndex;
        if (row < 0 || row >= static_cast<int>(index.size()) || col < 0 ||
            col >= static_cast<int>(index[Index(row)].size()))
            return;
        // The index table turns a row and column of the head or foot into a position in
        // m_headNotes, which holds the notes for both parts. The at() call throws if that position
        // is out of range.
        if (!doc->m_form.m_headNotes.at(Index(index[Index(row)][Index(col)])).bIsUse)
            return;
    }
    // Asked after the overlay test, so a module's own painting is not reached for a head or foot
    // field that overlay printing leaves out.
    if (PaintCellCustom(dc, row, col, part))
        return;
    std::string text, type;
    int width = 0, decimals = 0;
    if (!doc->GetCell(row, col, part, text, type, width, decimals))
        return;
    if (part == "TEXT") {
        // GetCell takes the column as displayed, while decimals and alignment are stored by layout
        // column, hence the conversion before they are looked up.
        const int layout = doc->LayoutColumn(col);
        // Only the first six characters are compared, so a type with limits after the word, such
        // as "NUMBER 1", is formatted as a figure too.
        if (type.compare(0, 6, "NUMBER") == 0)
            text = CellFigureText(text, doc->m_minDecimals[Index(layout)], doc->m_maxDecimals[Index(layout)]);
        DrawCellAt(row, col, dc, text, doc->m_aligns.GetAt(layout), part, 0);
        return;
    }
    const auto& fields = part == "HEAD" ? m_headFields : m_footFields;
    if (row >= static_cast<int>(fields.size()) || col >= static_cast<int>(fields[Index(row)].size()))
        return;
    // The field's own position replaces the column here: col only counts the fields within the
    // row.
    DrawCellAt(row, fields[Index(row)][Index(col)].position, dc, text, "PERCENT", part, 0);
}

// ---- the total row ----------------------------------------------------------

void CForthView::DrawHeadFoot(vo::fw::DrawContext& dc)
{
    // The figures go down before the base class draws and the column lines after it, so the lines
    // lie on top. A body-foot row count of 0 skips both.
    if (m_nBodyFootRows > 0)
        DrawTotals(dc);
    CThirdView::DrawHeadFoot(dc);
    if (m_nBodyFootRows > 0)
        DrawTotalColumnLines(dc);
}

void CForthView::DrawPageParts(vo::fw::DrawContext& dc)
{
    if (m_nBodyFootRows > 0)
        DrawTotalsFrame(dc);
    LayoutPage(dc);
}

void CForthView::DrawTotalsFrame(vo::fw::DrawContext& dc)
{
    DrawTotalsCaption(dc);
    DrawTotalColumnLines(dc);
}

void CForthView::DrawTotalsCaption(vo::fw::DrawContext& dc)
{
    CVoDoc* doc = Doc();
    if (!doc)
        return;
    // A negative column means there is no place for a caption; it must be caught before it is used
    // as an index into the widths.
    const int col = CTotalRow(*doc).CaptionColumn();
    if (col < 0)
        return;
    const std::string caption =
        CTotalRow::CaptionText(dc.IsPrinting(), PerPageSum(), doc->m_displayWidths[Index(col)]);
    DrawCellAt(0, col, dc, caption, "MID", "FORMFOOT", 0);
}

// Called once for each row in the range DrawTotals covers; a module can override it to leave rows
// out or add them differently.
void CForthView::AccumulateRow(int row, CTotalRow& totals)
{
    totals.AccumulateRow(row);
}

void CForthView::DrawTotals(vo::fw::DrawContext& dc)
{
    CVoDoc* doc = Doc();
    if (!doc)
        return;
    CTotalRow totals(*doc);
    // The view's count is a copy and can differ from the document's; taking the smaller keeps the
    // loop within both.
    const int rowCount = std::min(m_nBodyRows, doc->GetRowCount());
    // The range is half open: a first of 20 and an end of 40 sum rows 20 to 39. On paper the page
    // length is the rows per page, on screen the whole row count.
    const auto [first, end] = CTotalRow::RowRange(dc.IsPrinting(), PerPageSum(), GetScrollTop(dc),
                                                  dc.IsPrinting() ? GetRowsPerPage(dc) : rowCount, rowCount);
    for (int row = first; row < end; ++row)
        AccumulateRow(row, totals);
    DrawTotalsRow(totals.Texts(), dc);
}

void CForthView::DrawTotalsRow(const CStrArray& texts, vo::fw::DrawContext& dc)
{
    CVoDoc* doc = Doc();
    if (!doc)
        return;
    // This instance only answers which columns are summed and how a figure is shown; the sums
    // themselves come in through texts. The loop ends at the shorter of the two column counts.
    const CTotalRow totals(*doc);
    for (int col = 0; col < totals.Columns() && col < texts.GetSize(); ++col) {
        if (totals.IsSummed(col))
            DrawCellAt(0, col, dc, totals.DrawnText(col, texts.GetAt(col)), "RIGHT", "FORMFOOT", 0);
    }
}

void CForthView::DrawTotalColumnLines(vo::fw::DrawContext& dc)
{
    CVoDoc* doc = Doc();
    if (!doc)
        return;
    const CTotalRow totals(*doc);
    for (int col = 0; col < totals.Columns(); ++col) {
        if (totals.TakesPart(col))
            DrawTotalColumnLine(col, dc);
    }
}

void CForthView::DrawTotalColumnLine(int col, vo::fw::DrawContext& dc)
{
    if (m_bOverlay || col < 0)
        return;
    const int top = GetAreaLineY(0, dc, "FORMFOOT");
    const int bottom = GetAreaLineY(1, dc, "FORMFOOT");
    const auto color = static_cast<vo::fw::ColorRef>(m_settings.FormLine);
    const int w = dc.PrinterScale();
    for (int k : {col, col + 1}) {
        const int x = GetColumnLineX(k, dc, "TEXT", 0);
        dc.Line(x, top, x, bottom, color, w);
    }
}

void CForthView::RedrawTotals()
{
    // Painting happens in the paint pass; the total row is part of it.
    viewport()->update();
}

// ---- preview ------------------------------------------------------------------

void CForthView::OnPrintPreview()
{
    vo::fw::MainFrame* main = MainWindow();
    vo::fw::ChildFrame* frame = Frame();
    // All four states must be recorded before anything is hidden, or the bars would be restored as
    // hidden. A missing window or bar counts as not shown.
    m_bInfoBoxShown = main && main->IsBarVisible(kInfoBox);
    m_bTemplateBoxShown = main && main->IsBarVisible(kTemplateBox);
    m_bToolBarShown = frame && BarShown(frame->ToolBar());
    m_bStatusBarShown = frame && BarShown(frame->statusBar());
    if (main) {
        main->ShowControlBar(kTemplateBox, false);
        main->ShowControlBar(kInfoBox, false);
    }
    if (frame) {
        if (frame->ToolBar())
            frame->ToolBar()->hide();
        frame->statusBar()->hide();
    }
    FilePrintPreview();
}

void CForthView::OnOverlayPreview()
{
    // Set before the preview starts so that its pages are already drawn as overlay;
    // OnEndPrintPreview clears it.
    m_bOverlay = 1;
    OnPrintPreview();
}

void CForthView::OnEndPrintPreview(vo::fw::PrintInfo& info)
{
    RestoreBarsAfterPreview();
    // Cleared before the base class finishes and the scroll sizes are worked out, so the screen
    // view is no longer in overlay mode by then.
    m_bOverlay = 0;
    CThirdView::OnEndPrintPreview(info);
    UpdateScrollSizes(true);
}

void CForthView::RestoreBarsAfterPreview()
{
    if (vo::fw::MainFrame* main = MainWindow()) {
        main->ShowControlBar(kTemplateBox, m_bTemplateBoxShown != 0);
        main->ShowControlBar(kInfoBox, m_bInfoBoxShown != 0);
    }
    if (vo::fw::ChildFrame* frame = Frame()) {
        if (frame->ToolBar())
            frame->ToolBar()->setVisible(m_bToolBarShown != 0);
        frame->statusBar()->setVisible(m_bStatusBarShown != 0);
    }
}

// ---- new, open, reload ----------------------------------------------------------

void CForthView::ReopenEntry(bool open)
{
    CVoDoc* doc = Doc();
    if (!doc)
        return;
    // The entry is copied and the template fetched before closing, because the close can destroy
    // the document and this view with it. After the close the code works from these locals and
    // touches no member.
    const CDocEntry entry = doc->m_entry;
    auto* docTemplate = dynamic_cast<CVoDocTemplate*>(doc->Template());
    // Becomes null by itself when the document is deleted. A document that still exists but
    // reports IsClosing() also counts as closed.
    QPointer<vo::fw::Document> closing(doc);
    vo::fw::Application* app = vo::fw::Application::Instance();
    if (app)
        app->ExecuteCommand(cmd::FileClose, this);
    else
        doc->OnCloseDocument();
    // A close the user refused (Cancel at the question to save) opens no second copy.
    if (closing && !closing->IsClosing())
        return;
    // A disabled entry can be neither opened nor created again; m_nNoNew blocks only New.
    if (!docTemplate || !entry.m_nEnabled || (!open && entry.m_nNoNew))
        return;
    if (docTemplate->OpenEntry(entry, open ? 1 : 0, true, false)) {
        if (CRootApp* root = GetRootApp())
            root->ShowTemplateBox(false);
        CVoDoc::OpeningTemplates().clear();
    }
}

void CForthView::OnReload()
{
    CVoDoc* doc = Doc();
    if (!doc)
        return;
    // The rows are read afresh, not added to those shown.
    doc->m_rows.clear();
    // Cleared together with the rows, so that no states of the old rows remain beside the new
    // ones.
    doc->m_rowStates.clear();
    doc->LoadRows();
    // An empty result still gets one blank row, which leaves the current row something to stand
    // on.
    if (doc->m_rows.empty())
        doc->AppendEmptyRow();
    m_nBodyRows = doc->GetRowCount();
    // The rows are recomputed before the totals, so that the totals are taken from recomputed
    // figures.
    doc->RecomputeAll();
    doc->ComputeTotals();
    // If the current row was 7 and only 5 rows came back, it moves to 4, the last one. This
    // precedes SaveCurrentCell, which must not work on a row that is gone.
    if (m_nRow >= m_nBodyRows)
        m_nRow = m_nBodyRows - 1;
    SaveCurrentCell();
    UpdateScrollSizes(true);
}
