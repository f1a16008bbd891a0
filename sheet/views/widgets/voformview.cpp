/*
 * Puts the grid logic of CFormGrid into a scrolling Qt window: events arrive here and are handed
 * to the grid's handlers, and the grid's measurements are applied to the scroll bars and the
 * drawing context. Painting starts in OnDraw with the lines, goes on with the head, body and foot
 * cells and ends with the cell being edited. Screen and paper share this path, but the selection
 * and the cell frame are left out on paper. The scroll sizes depend on the viewport's width, so
 * they are worked out at the initial update and again after a resize.
 */
#include "sheet/views/widgets/voformview.h"

#include "platform/fw/commands.h"
#include "platform/fw/commandtarget.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/resources.h"
#include "platform/fw/widgets/menus.h"
#include "sheet/views/pagemetrics.h"
#include "sheet/vodoc.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

namespace cmd = vo::fw::cmd;

} // namespace

CVoFormView::CVoFormView()
{
    // Qt sends input method events only to widgets with this attribute; without it composed text
    // would not reach inputMethodEvent.
    setAttribute(Qt::WA_InputMethodEnabled);
    for (int id : {cmd::EditCut, cmd::EditCopy, cmd::EditPaste, kCmdDelete, cmd::EditUndo, cmd::EditRedo,
                   kCmdCalculator}) {
        // The id is captured by value, since the handler outlives the loop variable.
        AddCommand(id, [this, id] { OnEditCommand(id); });
        AddUpdate(id, [this](vo::fw::CommandState& state) { OnUpdateEditCommand(state); });
    }
    AddUpdate(cmd::FileNew, [this](vo::fw::CommandState& state) { state.Enable(m_bEditable != 0); });
    AddCommand(cmd::FilePageSetup, [this] { OnPageSetup(); });
    AddEditCommands();
}

CVoFormView::~CVoFormView()
{
    // Derived parts are already gone in a destructor, so this class's version is the one that can
    // run; the qualified name says so.
    CVoFormView::ReleaseLayout();
}

// ---- the grid in a window ---------------------------------------------------

void CVoFormView::LoadContextMenu()
{
    // The old menu goes first, so if the resource is missing or has no popup, m_contextMenu stays
    // empty and OnContextMenu shows nothing.
    m_contextMenu.reset();
    const vo::fw::MenuDescription* menu = vo::fw::ResourceTable::Instance().Menu(kContextMenu);
    if (!menu)
        return;
    for (const vo::fw::MenuItem& item : *menu) {
        if (item.kind == vo::fw::MenuItem::Kind::Popup) {
            // The first popup in the resource is the one used. It is made without a parent, so
            // m_contextMenu alone owns it.
            m_contextMenu.reset(vo::fw::MakePopup(item, nullptr));
            return;
        }
    }
}

void CVoFormView::ResetViewState()
{
    // Each reset replaces the menu, so whatever a derived class added to the old one has to be
    // added again afterwards.
    LoadContextMenu();
    CFormGrid::ResetViewState();
}

void CVoFormView::ReleaseLayout()
{
    CFormGrid::ReleaseLayout();
    m_contextMenu.reset();
}

bool CVoFormView::HasFrame() const
{
    return Frame() != nullptr;
}

bool CVoFormView::PreCreateWindow()
{
    ResetViewState();
    return true;
}

void CVoFormView::OnInitialUpdate()
{
    vo::fw::ScrollView::OnInitialUpdate();
    UpdateScrollSizes(true);
}

void CVoFormView::OnUpdate(vo::fw::View* sender, long hint, QObject* hintObject)
{
    // This hint is dealt with completely here; the scroll view gets the others.
    if (hint == CVoDoc::kHintReenterCell) {
        ReenterCurrentCell();
        return;
    }
    vo::fw::ScrollView::OnUpdate(sender, hint, hintObject);
}

void CVoFormView::ReenterCurrentCell()
{
    // Saved before the repaint, so that the repaint shows the stored content.
    SaveCurrentCell();
    viewport()->update();
}

// ---- scrolling --------------------------------------------------------------

void CVoFormView::UpdateScrollSizes(bool redraw)
{
    // The screen's metrics are used here, so the scroll range does not depend on a printer's
    // resolution.
    const ScrollSizes sizes = GetScrollSizes(ScreenMetrics(), viewport()->width());
    SetScrollSizes(sizes.total, sizes.page, sizes.line);
    if (redraw)
        viewport()->update();
}

void CVoFormView::ScrollRows(int rows)
{
    QScrollBar* bar = verticalScrollBar();
    // The bar counts in rows: from 5, one row down gives 6. At either end the clamp makes a
    // further step do nothing.
    bar->setValue(std::clamp(bar->value() + rows, bar->minimum(), bar->maximum()));
}

// ---- drawing ----------------------------------------------------------------

void CVoFormView::OnDraw(vo::fw::DrawContext& dc)
{
    if (GetRowsPerPage(dc) < 1)
        return;
    ShowCaretIfVisible(false);
    DrawGridLines(dc);
    DrawFieldsAndBody(dc);
}

void CVoFormView::DrawFieldsAndBody(vo::fw::DrawContext& dc)
{
    DrawHeadFoot(dc);
    PaintFields(dc, m_nHeadRows, "HEAD");
    // Hiding and showing come in pairs: this answers the hiding in OnDraw, DrawBody makes a pair
    // of its own, and the foot gets another. A new step or early return must keep them balanced.
    ShowCaretIfVisible(true);
    DrawBody(dc);
    ShowCaretIfVisible(false);
    PaintFields(dc, m_nFootRows, "FOOT");
    ShowCaretIfVisible(true);
    // Drawn last, so that the cells do not paint over the cell being edited.
    DrawEditing(dc);
}

void CVoFormView::PaintFields(vo::fw::DrawContext& dc, int rows, const std::string& area)
{
    for (int row = 0; row < rows; ++row) {
        // The count is asked row by row, because head and foot rows may differ in their number of
        // cells.
        for (int field = 0; field < GetFieldCount(row, area); ++field)
            PaintCell(dc, row, field, area);
    }
}

void CVoFormView::DrawGridLines(vo::fw::DrawContext& dc)
{
    const int rows = GetRowsPerPage(dc);
    if (rows < 1)
        return;
    const int first = GetScrollTop(dc);
    // Line widths are multiples of the printer scale: at scale 4 the thin lines are 4 wide and the
    // outer frame 12.
    const int w = dc.PrinterScale();
    const int columns = static_cast<int>(m_columnWidths.size());
    auto gridX = [&](int k) { return GetColumnLineX(k, dc, "TEXT", 0); };
    auto lineY = [&](int row, const char* area) { return GetAreaLineY(row, dc, area); };
    const auto thin = static_cast<vo::fw::ColorRef>(m_settings.FormLine);
    const auto thick = static_cast<vo::fw::ColorRef>(m_settings.OutBox);
    const int left = gridX(0);
    const int right = gridX(columns);
    const int top = lineY(0, "FORMHEAD");
    const int bottom = lineY(0, "FOOT");

    for (int b = first; b <= first + rows; ++b)
        dc.Line(left, lineY(b, "TEXT"), right, lineY(b, "TEXT"), thin, w);
    for (int k = 0; k <= columns; ++k) {
        const int x = gridX(k);
        // Full-height lines run from the column heads down to the foot; otherwise they cover only
        // the stretch from the first shown row to the FORMFOOT area.
        if (m_bFullHeightLines)
            dc.Line(x, top, x, bottom, thin, w);
        else
            dc.Line(x, lineY(first, "TEXT"), x, lineY(0, "FORMFOOT"), thin, w);
    }
    // The left and right edges run the full height even where the inner lines stop at the body.
    dc.Line(left, top, left, bottom, thin, w);
    dc.Line(right, top, right, bottom, thin, w);
    dc.Line(left, bottom, right, bottom, thin, w);

    // The thick frame lies just outside the thin lines and is drawn after them, so it covers their
    // ends.
    dc.Line(left - w, top - w, left - w, bottom + 1, thick, 3 * w);
    dc.Line(right + 1, top - w, right + 1, bottom + 1, thick, 3 * w);
    dc.Line(left - w, top - w, right + 1, top - w, thick, 3 * w);
    dc.Line(left - w, bottom + 1, right + 1, bottom + 1, thick, 3 * w);
}

void CVoFormView::DrawBody(vo::fw::DrawContext& dc)
{
    const int rows = GetRowsPerPage(dc);
    if (rows < 1)
        return;
    ShowCaretIfVisible(false);
    const int first = GetScrollTop(dc);
    // The last page may reach past the data: from row 40 with 20 rows and 50 body rows, last is 50
    // and rows 40 to 49 are painted.
    const int last = std::min(first + rows, m_nBodyRows);
    const bool screen = !dc.IsPrinting();
    const QRect selection = CPageMetrics::SelectionRect(*this, dc, first, rows);
    // Inverting flips the colours already there, so the lines get their own colours back before a
    // selected range is inverted over them.
    if (screen && (m_nAnchorRow != m_nRow || m_nAnchorCol != m_nCol) && !selection.isEmpty())
        DrawGridLines(dc);
    for (int row = first; row < last; ++row) {
        for (int col = 0; col < m_nColumns; ++col) {
            PaintCell(dc, row, col, "TEXT");
            // The current cell is left uninverted and so stands out within the selection.
            // Inversion follows directly after the cell's painting; a second one over the same
            // pixels would undo it.
            if (screen && !(row == m_nRow && col == m_nCol) && !selection.isEmpty())
                dc.InvertRect(GetCellRect(row, col, "TEXT", dc).intersected(selection));
        }
    }
    ShowCaretIfVisible(true);
    // Framed after the loop, so that neighbouring cells do not paint over the frame, and only when
    // the current row is among those just painted.
    if (m_sArea == "TEXT" && m_nRow >= first && m_nRow < last)
        DrawCellFrame(m_nRow, m_nCol, m_sArea, &dc, true);
}

void CVoFormView::DrawCellText(int row, vo::fw::DrawContext& dc, const std::string& text,
                               const std::string& align, const std::string& area)
{
    const vo::fw::FontRecord previousFont = dc.SelectFont(GetAreaLogFont(area, dc));
    const vo::fw::ColorRef previousColor = dc.SetTextColor(GetAreaColor(area));
    const int y = GetRowY(row, dc, area);
    const int room = GetTableWidth(dc) - GetTextWidth(text, area, dc);
    // With a table 500 wide and a text of 100 the room is 400: MID starts at 200, LEFT at 0 and
    // other values at 400, against the right edge. A text wider than the table makes the room
    // negative and, unless LEFT, starts before the margin.
    const int offset = align == "MID" ? room / 2 : align == "LEFT" ? 0 : room;
    dc.TextOut(GetMargins(dc).left + offset, y, QString::fromStdString(text));
    // The context is used for further drawing, so its colour and font are put back.
    dc.SetTextColor(previousColor);
    dc.SelectFont(previousFont);
}

void CVoFormView::DrawCellFrame(int row, int col, const std::string& area, vo::fw::DrawContext* dc, bool show)
{
    if (dc && dc->IsPrinting())
        return;
    if (!dc) {
        // Frames are painted with the rest of the view.
        viewport()->update();
        return;
    }
    // The shown rows limit TEXT cells alone; head and foot cells are framed without this test.
    // From row 10 with 20 rows, rows 10 to 29 pass.
    if (area == "TEXT") {
        const int first = GetScrollTop(*dc);
        if (row < first || row >= first + GetRowsPerPage(*dc))
            return;
    }
    // A frame is removed by drawing it over in the window colour.
    dc->FrameRect(GetCellRect(row, col, area, *dc),
                  show ? static_cast<vo::fw::ColorRef>(m_settings.OutBox) : kWindowColor);
}

// ---- input ------------------------------------------------------------------

void CVoFormView::OnContextMenu(const QPoint& globalPos)
{
    if (m_contextMenu)
        vo::fw::PopupMenu(m_contextMenu.get(), globalPos, this);
}

void CVoFormView::keyPressEvent(QKeyEvent* event)
{
    // Commands and movement get the key first, then printable text goes to the cell, and the
    // scroll view receives what is left.
    if (OnKeyDown(*event)) {
        event->accept();
        return;
    }
    const QString text = event->text();
    // Control characters, such as those from Ctrl combinations, are not printable and so do not
    // end up in a cell.
    if (!text.isEmpty() && text.front().isPrint()) {
        OnChar(text);
        event->accept();
        return;
    }
    vo::fw::ScrollView::keyPressEvent(event);
}

void CVoFormView::keyReleaseEvent(QKeyEvent* event)
{
    OnKeyUp(*event);
    event->accept();
}

void CVoFormView::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text enters the cell; text still being composed is passed over.
    if (!event->commitString().isEmpty())
        OnChar(event->commitString());
    event->accept();
}

void CVoFormView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(*event);
}

void CVoFormView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(*event);
}

void CVoFormView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(*event);
}

void CVoFormView::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(*event);
}

void CVoFormView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if (delta.y() == 0 && delta.x() != 0) {
        // A sideways wheel moves the columns.
        vo::fw::ScrollView::wheelEvent(event);
        return;
    }
    // One row a notch, whatever the size of the turn.
    ScrollRows(delta.y() > 0 ? -1 : 1);
    event->accept();
}

void CVoFormView::focusInEvent(QFocusEvent* event)
{
    vo::fw::ScrollView::focusInEvent(event);
    // The flag is changed before the grid's handler runs, so OnSetFocus finds the new state;
    // focusOutEvent keeps the same order.
    m_bFocused = 1;
    OnSetFocus();
}

void CVoFormView::focusOutEvent(QFocusEvent* event)
{
    vo::fw::ScrollView::focusOutEvent(event);
    m_bFocused = 0;
    OnKillFocus();
}

void CVoFormView::contextMenuEvent(QContextMenuEvent* event)
{
    OnContextMenu(event->globalPos());
    event->accept();
}

void CVoFormView::resizeEvent(QResizeEvent* event)
{
    vo::fw::ScrollView::resizeEvent(event);
    // The viewport's width enters the scroll sizes, so they are recomputed after the base class
    // has handled the resize.
    UpdateScrollSizes(true);
    ShowCaretIfVisible(true);
}
