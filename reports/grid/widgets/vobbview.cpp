/*
 * Shows one pane of the report grid and turns mouse, keyboard, scroll bar and clipboard input into
 * changes of the document's sheet. The current cell, caret position, text scroll and selection
 * live in that sheet and are shared by its panes, while a view keeps its own first column and row,
 * caret rectangle and drag state. Points are handled in grid coordinates, that is the viewport
 * position plus Geometry().ScrollPixels(). An edit changes the cells through the document, marks
 * it modified, then calls PlaceCaret and RedrawAllPanes, in that order, because the caret depends
 * on the new text. Event handlers test Usable() first, and many helpers they call rely on that.
 */
#include "reports/grid/widgets/vobbview.h"

#include "admin/rootapp.h"
#include "foundation/colorhelp.h"
#include "foundation/fieldhelp.h"
#include "foundation/helper.h"
#include "platform/fw/commands.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/fontrecord.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/childframe.h"
#include "reports/bbmodule.h"
#include "reports/document/bbformats.h"
#include "reports/document/vobbdoc.h"
#include "reports/grid/bbcommands.h"
#include "reports/widgets/bbdatatype.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStatusBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

namespace cmd = vo::fw::cmd;

VoColor FromQ(const QColor& c)
{
    return VoRgb(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()), static_cast<unsigned>(c.blue()));
}

// Red sits in the lowest byte: 0x0000FF becomes QColor(255, 0, 0) and 0xFF0000 becomes blue.
QColor ToQ(VoColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

VoColor SysColor(QPalette::ColorRole role)
{
    return FromQ(QApplication::palette().color(role));
}

// A selection keeps its fixed corner in left and top and its moving end in right and bottom, so it
// can run backwards. The corners {5, 2, 3, 8} become columns 3 to 5 and rows 2 to 8. Both ends
// belong to the result, hence loops over it use <=.
QRect Normalised(const BbRect& r)
{
    return QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
                 QPoint(std::max(r.left, r.right), std::max(r.top, r.bottom)));
}

bool Shift(Qt::KeyboardModifiers m)
{
    return m.testFlag(Qt::ShiftModifier);
}
bool Ctrl(Qt::KeyboardModifiers m)
{
    return m.testFlag(Qt::ControlModifier);
}

// Whether a key would change the report: typed text, deletions, cut, paste,
// undo and redo.
bool IsEditKey(int key, Qt::KeyboardModifiers mods, const QString& text)
{
    // With Ctrl held these four keys alone count as edits, so Ctrl+C and Ctrl with a movement key
    // still work in a read-only report.
    if (Ctrl(mods))
        return key == Qt::Key_X || key == Qt::Key_V || key == Qt::Key_Z || key == Qt::Key_Y;
    if (Shift(mods) && (key == Qt::Key_Delete || key == Qt::Key_Insert))
        return true;
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return true;
    // Half of a surrogate pair is not printable by itself, so it is asked for separately. Enter,
    // Tab and Escape deliver control characters, which fail both tests and stay usable in a
    // read-only report.
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isPrint() || ch.isSurrogate(); });
}

} // namespace

CVobbView::CVobbView()
{
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events would come only while a button is held, and the pointer shape
    // could not follow the cell borders.
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnBarAction(true, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnBarAction(false, action); });
    AddCommand(cmd::EditCopy, [this] { Copy(); });
    AddCommand(cmd::EditCut, [this] { Cut(); });
    AddCommand(cmd::EditPaste, [this] { Paste(); });
    AddCommand(cmd::EditUndo, [this] { Undo(true); });
    AddCommand(cmd::EditRedo, [this] { Undo(false); });
    AddUpdate(cmd::EditCopy, [this](vo::fw::CommandState& st) { st.Enable(CanCopy()); });
    AddUpdate(cmd::EditCut, [this](vo::fw::CommandState& st) { st.Enable(CanCut()); });
    AddUpdate(cmd::EditPaste, [this](vo::fw::CommandState& st) { st.Enable(CanPaste()); });
    AddUpdate(cmd::EditUndo, [this](vo::fw::CommandState& st) { st.Enable(Doc() && Doc()->CanUndo()); });
    AddUpdate(cmd::EditRedo, [this](vo::fw::CommandState& st) { st.Enable(Doc() && Doc()->CanRedo()); });
    RegisterReportCommands();
}

CVobbView::~CVobbView() = default;

// Null when the view has no document or one of another kind; callers either test it or have passed
// Usable().
CVobbDoc* CVobbView::Doc() const
{
    return dynamic_cast<CVobbDoc*>(GetDocument());
}

// Demands at least one row and one column. Much of the code clamps to 0 .. count - 1, which is a
// valid range only then.
bool CVobbView::Usable() const
{
    const CVobbDoc* doc = Doc();
    return doc && doc->sheet.nRowNum > 0 && doc->sheet.nColNum > 0;
}

// Built anew on each call from the sheet and this pane's scroll position. A geometry taken before
// a scroll still describes the old position, so code that scrolls has to ask again. In a split
// window the left panes show the row headers and the upper panes the column headers.
CBbGridGeometry CVobbView::Geometry() const
{
    static const CVobbData empty;
    CBbGridGeometry g(Doc() ? Doc()->sheet : empty);
    g.showRowHeader = m_paneColumn == 0;
    g.showColumnHeader = m_paneRow == 0;
    g.firstColumn = m_firstColumn;
    g.firstRow = m_firstRow;
    g.client = TrueClientSize();
    return g;
}

QPoint CVobbView::ScreenOrigin() const
{
    return -Geometry().ScrollPixels();
}

// The text kept beside the system clipboard: BbCopyBlock receives it on copying and BbPasteBlock
// on pasting. It lives in the module's data type when that is registered, otherwise in one string
// shared by the views, so a copy in one view can be pasted in another.
std::string& CVobbView::PrivateCopy()
{
    if (auto* type = dynamic_cast<CBbDataType*>(FindModuleType(bb::kModuleNumber)))
        return type->sClipText;
    static std::string standalone;
    return standalone;
}

// ---- geometry and scrolling ----

void CVobbView::OnInitialUpdate()
{
    vo::fw::View::OnInitialUpdate();
    m_firstColumn = m_firstRow = 0;
    SyncScrollBars();
    // The boxes get their lists first, so that the current cell's font shows in them at once.
    FillFormatBar();
    // Passes the sheet's own current cell, so nothing moves; the call clamps the cell to the
    // sheet, places the caret and reports the cell.
    RefreshCurrentCell(Doc() ? Doc()->sheet.nCurCol : 0, Doc() ? Doc()->sheet.nCurRow : 0, nullptr, 1);
    UpdateCellStatus();
}

void CVobbView::OnUpdate(vo::fw::View*, long, QObject*)
{
    if (Doc()) {
        const CVobbData& s = Doc()->sheet;
        // The sheet may have shrunk since this pane last scrolled: with first row 25 and 10 rows
        // left, the first row becomes 9. The inner max keeps the bounds in order for an empty
        // sheet.
        m_firstColumn = std::clamp(m_firstColumn, 0, std::max(s.nColNum - 1, 0));
        m_firstRow = std::clamp(m_firstRow, 0, std::max(s.nRowNum - 1, 0));
    }
    SyncScrollBars();
    PlaceCaret(nullptr);
    viewport()->update();
}

void CVobbView::SyncScrollBars()
{
    const CBbGridGeometry g = Geometry();
    const QSize total = g.TotalSize(screen() ? screen()->size() : QSize(1920, 1080));
    const QSize client = TrueClientSize();
    // Setting a range or value can itself make Qt call scrollContentsBy. The flag tells that
    // function that the change is no scrolling by the user; without it the pane would take its
    // first cell from half-updated bars.
    m_settingBars = true;
    // A grid of 2000 pixels in a client area of 800 gives 0 .. 1200; a grid that fits gives 0 ..
    // 0.
    horizontalScrollBar()->setRange(0, std::max(total.width() - client.width(), 0));
    verticalScrollBar()->setRange(0, std::max(total.height() - client.height(), 0));
    horizontalScrollBar()->setPageStep(360);
    verticalScrollBar()->setPageStep(360);
    horizontalScrollBar()->setSingleStep(72);
    verticalScrollBar()->setSingleStep(20);
    const QPoint pos = g.ScrollPixels();
    horizontalScrollBar()->setValue(pos.x());
    verticalScrollBar()->setValue(pos.y());
    m_settingBars = false;
}

// Translates the step, page and end actions of a bar into grid scroll codes, so that these move by
// cells and not by the bar's own pixel steps.
void CVobbView::OnBarAction(bool horizontal, int action)
{
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = kBbLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = kBbLineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = kBbPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = kBbPageDown; break;
    case QAbstractSlider::SliderToMinimum: code = kBbTop; break;
    case QAbstractSlider::SliderToMaximum: code = kBbBottom; break;
    default: return; // a dragged thumb arrives through scrollContentsBy
    }
    if (horizontal)
        ScrollPanesHorz(code);
    else
        ScrollPanesVert(code);
    // Qt has already moved the slider by its own step but has not yet taken it over as the value.
    // Putting it where the grid really went, before that happens, keeps bar and grid together.
    bar->setSliderPosition(horizontal ? Geometry().ScrollPixels().x() : Geometry().ScrollPixels().y());
}

// Reached when the value of a bar changes, as with a dragged thumb. The value is turned into a
// first column and row, and the viewport is repainted in full when one of them changes, since the
// content does not shift by the pixels of the bar.
void CVobbView::scrollContentsBy(int, int)
{
    if (m_settingBars || !Usable())
        return;
    CBbGridGeometry g = Geometry();
    const int col = g.ScrollHorz(kBbThumbTrack, horizontalScrollBar()->value());
    const int row = g.ScrollVert(kBbThumbTrack, verticalScrollBar()->value());
    if (col != m_firstColumn || row != m_firstRow) {
        m_firstColumn = col;
        m_firstRow = row;
        PlaceCaret(nullptr);
        viewport()->update();
    }
}

void CVobbView::ScrollPanesHorz(int code, int pos)
{
    ScrollPanes(true, code, pos);
}

void CVobbView::ScrollPanesVert(int code, int pos)
{
    ScrollPanes(false, code, pos);
}

void CVobbView::ScrollPanes(bool horizontal, int code, int pos)
{
    if (!Usable())
        return;
    const int first = horizontal ? Geometry().ScrollHorz(code, pos) : Geometry().ScrollVert(code, pos);
    int& current = horizontal ? m_firstColumn : m_firstRow;
    // At either end of the sheet the first line stays the same, and the redraw is saved.
    if (first == current)
        return;
    // Has to be set before the calls below: SyncScrollBars and PlaceCaret read it through
    // Geometry().
    current = first;
    SyncScrollBars();
    PlaceCaret(nullptr);
    ShareScroll(horizontal);
    RedrawAllPanes(false);
}

// Scrolls this pane until the cell shows; a negative column or row stands for the current one. The
// tests look at the cell's top and left edges, so a cell merely cut off at the bottom or right
// counts as visible here. With repaint the panes are redrawn even when nothing had to scroll.
void CVobbView::EnsureCellVisible(int column, int row, bool repaint)
{
    if (!Usable())
        return;
    const CVobbData& s = Doc()->sheet;
    if (column < 0)
        column = s.nCurCol;
    if (row < 0)
        row = s.nCurRow;
    const CBbGridGeometry g = Geometry();
    const QRect grid = g.GridRect();
    const QRect cell = g.CellRect(column, row);
    const QSize header = g.HeaderSize();
    bool moved = false;
    // With a cell top of 420, a cell height of 20, a header of 20 and a grid height of 200, pos is
    // 220, and the row found there becomes the first. A cell above the grid becomes the first row
    // itself.
    if (cell.top() < grid.top() || cell.top() > grid.bottom()) {
        // The cell's bottom edge at the grid's bottom edge.
        const int pos = cell.top() + cell.height() - header.height() - grid.height();
        const int target = cell.top() < grid.top() ? row : Geometry().ScrollVert(kBbThumbTrack, std::max(pos, 0));
        m_firstRow = std::clamp(target, 0, std::min(row, s.nRowNum - 1));
        // The scroll position can fall inside a row, and starting at that row's top could leave
        // the end of the cell cut off. One row more makes room. Both origins come from the same g,
        // so their difference is the distance between the rows, even though the first row has
        // changed meanwhile.
        if (m_firstRow < row && g.CellOrigin(column, row).y() - g.CellOrigin(column, m_firstRow).y() + cell.height() >
                                     grid.height())
            ++m_firstRow;
        moved = true;
    }
    // The same for columns, with the cell's right edge brought to the right edge of the grid.
    if (cell.left() < grid.left() || cell.left() > grid.right()) {
        const int pos = cell.left() + cell.width() - header.width() - grid.width();
        const int target = cell.left() < grid.left() ? column : Geometry().ScrollHorz(kBbThumbTrack, std::max(pos, 0));
        m_firstColumn = std::clamp(target, 0, std::min(column, s.nColNum - 1));
        if (m_firstColumn < column &&
            g.CellOrigin(column, row).x() - g.CellOrigin(m_firstColumn, row).x() + cell.width() > grid.width())
            ++m_firstColumn;
        moved = true;
    }
    if (moved) {
        SyncScrollBars();
        PlaceCaret(nullptr);
    }
    if (moved || repaint)
        RedrawAllPanes(false);
}

// Goes over the document's views and not just this window's panes, because what changed, such as
// the current cell, belongs to the shared sheet. Pass rescale after sizes changed, so that each
// pane also works out its scroll ranges again.
void CVobbView::RedrawAllPanes(bool rescale)
{
    if (!Doc())
        return;
    for (vo::fw::View* v : Doc()->Views())
        if (auto* pane = dynamic_cast<CVobbView*>(v)) {
            if (rescale)
                pane->SyncScrollBars();
            pane->viewport()->update();
        }
}

void CVobbView::resizeEvent(QResizeEvent* event)
{
    vo::fw::View::resizeEvent(event);
    SyncScrollBars();
}

// ---- fonts and text runs ----

CBbGridPainter& CVobbView::Painter() const
{
    // Set on each use, since the document can be attached after the view was constructed.
    m_painter.doc = Doc();
    return m_painter;
}

const QFont& CVobbView::FontOf(const CBbFontState& state) const
{
    return Painter().FontOf(state);
}

CBbRunLayout CVobbView::Layout(const std::string& text, int spacing, int firstByte, int selFrom, int selTo,
                               int xLimit) const
{
    return Painter().Layout(text, spacing, firstByte, selFrom, selTo, xLimit);
}

void CVobbView::PaintRuns(QPainter& p, const CBbRunLayout& layout, int x, int bottom, unsigned background)
{
    Painter().PaintRuns(p, layout, x, bottom, background);
}

// ---- painting ----

void CVobbView::OnDraw(vo::fw::DrawContext& dc)
{
    // The painter works in grid coordinates, so the client area starts at the scroll position. The
    // order matters: the current cell is drawn over the body, the headers over the cells, and the
    // drag line and caret on top.
    QPainter& p = dc.Painter();
    const CBbGridGeometry g = Geometry();
    const QPoint scroll = g.ScrollPixels();
    const QRect client(scroll, TrueClientSize());
    p.fillRect(client, ToQ(SysColor(QPalette::Base)));
    if (!Usable())
        return;
    Painter().DrawBody(p, g, true);
    DrawEditCell(p, g);
    Painter().DrawHeaders(p, g);
    if (m_zone == kBbZoneBorder || m_zone == kBbZoneHiddenBorder) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        if (m_hit.columnBorder)
            p.drawLine(m_dragPos, client.top(), m_dragPos, client.bottom());
        else
            p.drawLine(client.left(), m_dragPos, client.right(), m_dragPos);
    }
    // The caret rectangle is kept in viewport coordinates and has to be shifted back by the
    // scroll. An x of -100 means there is no caret to show.
    if (hasFocus() && m_caretOn && m_caret.x() > -100 && !Doc()->bReadOnly)
        p.fillRect(m_caret.translated(scroll), Qt::black);
}




void CVobbView::DrawCellBorders(QPainter& p, const CBbGridGeometry& g, int column, int row, const QRect& rect,
                                const CBbCellFormat& f, bool selected)
{
    Painter().DrawCellBorders(p, g, column, row, rect, f, selected);
}

void CVobbView::DrawCellText(QPainter& p, const CBbGridGeometry& g, int column, int row, const QRect& rect,
                             const CBbCellFormat& f, bool selected)
{
    Painter().DrawCellText(p, g, column, row, rect, f, selected);
}


// Draws the current cell over what the body has painted. With the focus it gets a fill, an inner
// frame and its edit text from the scrolled position on; without the focus it looks like any other
// cell.
void CVobbView::DrawEditCell(QPainter& p, const CBbGridGeometry& g)
{
    CVobbDoc* doc = Doc();
    CVobbData& s = doc->sheet;
    const int column = s.nCurCol, row = s.nCurRow;
    // The current cell is shared by the panes, so it may well lie left of or above this pane's
    // first cell.
    if (column < g.firstColumn || row < g.firstRow || column >= s.nColNum || row >= s.nRowNum)
        return;
    const QRect rect = g.CellRect(column, row);
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const bool selected = IsCellSelected(s, column, row);
    const CBbCellFormat f = GetCellFormat(s, column, row);
    const bool focused = hasFocus();
    VoColor frame = focused ? SysColor(QPalette::Highlight) : SysColor(QPalette::Base);
    if (selected)
        frame = GetInverseColor(frame, false);
    if (!focused) {
        DrawCellText(p, g, column, row, rect, f, selected);
        DrawCellBorders(p, g, column, row, rect, f, selected);
        return;
    }
    VoColor background = static_cast<VoColor>(f.background);
    if (selected)
        background = GetInverseColor(background, false);
    // The fill comes first, or it would cover the borders and the frame.
    p.fillRect(rect, ToQ(background));
    DrawCellBorders(p, g, column, row, rect, f, selected);
    p.setPen(ToQ(frame));
    p.setBrush(Qt::NoBrush);
    // For a cell of 100 x 20 at the origin the frame runs over pixels 2 to 97 across and 2 to 17
    // down, which leaves two pixels for the borders on each side. The text area below starts just
    // inside it, at pixel 3.
    p.drawRect(rect.adjusted(2, 2, -3, -3));
    const QRect area = rect.adjusted(3, 3, -3, -3);
    const std::string text = GetCellEditText(s, column, row, doc->nEditPart);
    if (text.empty() || area.width() <= 0)
        return;
    // Selection ends count from the start of the text, the layout from the first shown position. A
    // selection from 4 to 9 with a text scroll of 3 is therefore passed as 1 to 6. Other selection
    // kinds mark no text.
    const int selFrom = s.nSelKind == 1 ? s.nSelFrom : 0, selTo = s.nSelKind == 1 ? s.nSelTo : 0;
    const CBbRunLayout laid = Layout(text, 0, s.nTextScroll, selFrom - s.nTextScroll, selTo - s.nTextScroll);
    p.save();
    p.setClipRect(area);
    PaintRuns(p, laid, area.left(), area.top() + area.height(), background);
    p.restore();
}

// ---- the current cell and the caret ----

void CVobbView::PlaceCaret(const QPoint* point)
{
    // Starts as "not shown". Painting, blinking and the input method query test for x > -100, so
    // each early return below leaves the caret hidden.
    m_caret = QRect(-100, -100, 2, 15);
    if (!Usable())
        return;
    CVobbData& s = Doc()->sheet;
    const CBbGridGeometry g = Geometry();
    const QRect rect = g.CellRect(s.nCurCol, s.nCurRow);
    const std::string text = GetCellEditText(s, s.nCurCol, s.nCurRow, Doc()->nEditPart);
    const int length = VisibleLength(text);
    // A point sets the caret from the mouse. The 3 pixels are the text's margin in the cell, and
    // positionAtLimit counts from the first shown position, so the text scroll is added. The
    // result cannot pass the end of the text.
    if (point) {
        const CBbRunLayout at = Layout(text, 0, s.nTextScroll, 0, 0, point->x() - rect.left() - 3);
        s.nCaretPos = std::min(s.nTextScroll + std::max(at.positionAtLimit, 0), length);
    }
    // Needed without a point as well: the text may have become shorter than the caret position it
    // was left with.
    s.nCaretPos = std::clamp(s.nCaretPos, 0, length);
    // A caret left of the first shown position shows the text from its start again.
    if (s.nTextScroll > s.nCaretPos)
        s.nTextScroll = 0;
    // The first shown position follows the caret to the right.
    const int avail = rect.width() - 6;
    // The edit text can contain codes that are not shown. The caret counts visible positions, so
    // it is mapped to a byte offset before the text is cut there.
    const std::string upToCaret = text.substr(0, MapVisiblePosition(text, s.nCaretPos).offset);
    CBbRunLayout laid = Layout(upToCaret, 0, s.nTextScroll, 0, 0);
    // With 130 pixels up to the caret and 100 available, the position at pixel 30 is looked up and
    // the text starts one position after it, so that the caret falls inside the cell. That extra
    // step is left out if it would reach the caret itself. The start comes from the mapped
    // position, because a wide character counts as two.
    if (avail > 0 && laid.width >= avail) {
        const CBbRunLayout at = Layout(upToCaret, 0, s.nTextScroll, 0, 0, laid.width - avail);
        int first = s.nTextScroll + std::max(at.positionAtLimit, 0);
        const CBbPosition next = MapVisiblePosition(text, first + 1);
        if (next.reached < s.nCaretPos)
            first = next.reached;
        s.nTextScroll = first;
        laid = Layout(upToCaret, 0, s.nTextScroll, 0, 0);
    }
    const int height = laid.height;
    const QPoint scroll = g.ScrollPixels();
    // The text sits at the bottom of the cell, and so does the caret. It is shown when this point
    // lies both in the cell and in the grid area, which keeps it off the headers. A height of 15
    // gives a caret 2 wide, a height of 30 one 3 wide.
    const QPoint at(rect.left() + laid.width + 3, rect.top() + rect.height() - height - 3);
    if (rect.contains(at) && g.GridRect().contains(at))
        m_caret = QRect(at - scroll, QSize(height / 15 + 1, height));
}

// Makes a cell the current one. A point that hits a cell takes precedence over the column and row
// passed. Mode 2 moves the cell without touching caret, selection or status; the other values take
// the full path.
void CVobbView::RefreshCurrentCell(int column, int row, const QPoint* point, int mode)
{
    if (!Usable())
        return;
    CVobbData& s = Doc()->sheet;
    if (point) {
        const CBbHit hit = Geometry().HitTestCell(*point, false);
        if (hit.zone != kBbZoneNone) {
            column = hit.column;
            row = hit.row;
        }
    }
    // Text scroll belongs to the cell being left. Without a point the caret keeps its position as
    // far as the new text allows: position 8 becomes 3 in a cell with 3 visible positions.
    if (column != s.nCurCol || row != s.nCurRow) {
        s.nTextScroll = 0;
        if (!point)
            s.nCaretPos = std::min(s.nCaretPos, VisibleLength(GetCellEditText(s, column, row, Doc()->nEditPart)));
    }
    s.nCurCol = std::clamp(column, 0, s.nColNum - 1);
    s.nCurRow = std::clamp(row, 0, s.nRowNum - 1);
    if (mode != 2) {
        // Must come before the selection is set, because PlaceCaret settles nCaretPos. Without a
        // selection both ends follow the caret. While text is being selected with the mouse only
        // the end moves, and the start stays as the anchor.
        PlaceCaret(point);
        if (s.nSelKind == 0)
            s.nSelFrom = s.nSelTo = s.nCaretPos;
        else if (s.nSelKind == 1 && point)
            s.nSelTo = s.nCaretPos;
        UpdateCellStatus();
        NotifySelectionChanged();
    }
    // Starts the caret in its visible phase, so it can be seen at once after a move.
    m_caretOn = true;
    RedrawAllPanes(false);
}

void CVobbView::SetStatus(int pane, const QString& text)
{
    if (pane == 0)
        m_statusText = text;
    if (vo::fw::ChildFrame* frame = Frame())
        frame->SetPaneText(pane, text);
}

void CVobbView::UpdateCellStatus()
{
    if (!Usable())
        return;
    const CVobbData& s = Doc()->sheet;
    // Rows count from 0 in the sheet and from 1 on the status bar: row 4 is shown as 5.
    SetStatus(2, QString::fromStdString(ColumnIndexToLetters(s.nCurCol)) + QStringLiteral("栏,") +
                     QString::number(s.nCurRow + 1) + QStringLiteral("行"));
    if (!Doc()->bReadOnly)
        SyncFormatBar();
}

void CVobbView::focusInEvent(QFocusEvent* event)
{
    vo::fw::View::focusInEvent(event);
    m_blink.start(500, this);
    m_caretOn = true;
    PlaceCaret(nullptr);
    viewport()->update();
}

void CVobbView::focusOutEvent(QFocusEvent* event)
{
    vo::fw::View::focusOutEvent(event);
    m_blink.stop();
    viewport()->update();
}

void CVobbView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_blink.timerId()) {
        m_caretOn = !m_caretOn;
        // Repaints just the caret and one pixel around it, not the grid.
        if (m_caret.x() > -100)
            viewport()->update(m_caret.adjusted(-1, -1, 1, 1));
        return;
    }
    // Ticks while the button is held. It repeats the last mouse point, so the selection goes on
    // growing when the pointer rests outside the grid. A border drag has no use for it.
    if (event->timerId() == m_dragTimer.timerId()) {
        if (m_zone != kBbZoneBorder && m_zone != kBbZoneHiddenBorder)
            ExtendSelection(m_lastMouse);
        return;
    }
    vo::fw::View::timerEvent(event);
}

// ---- the mouse ----

void CVobbView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !Usable()) {
        vo::fw::View::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    Doc()->CloseTypingRun();
    const QPoint point = event->position().toPoint() + Geometry().ScrollPixels();
    // Cells are tried first; the headers are asked only when no cell was hit.
    CBbHit hit = Geometry().HitTestCell(point, false);
    if (hit.zone == kBbZoneNone)
        hit = Geometry().HitTestHeader(point);
    m_hit = hit;
    m_zone = hit.zone;
    m_pressPoint = point;
    // The button is not noted as down, so the following moves and the release are not taken for a
    // drag.
    if (hit.zone == kBbZoneNone)
        return;
    if (hit.zone == kBbZoneBorder || hit.zone == kBbZoneHiddenBorder)
        MoveDragLine(point, 0);
    else
        StartSelection(hit, event->modifiers());
    m_buttonDown = true;
    m_lastMouse = point;
    m_dragTimer.start(100, this);
}

// Sets the selection for a click. nSelKind is 0 for a plain caret, 1 for text within the current
// cell and 2 for a range of cells. Left and top of rectSel are the fixed corner, right and bottom
// the end that later dragging or Shift moves.
void CVobbView::StartSelection(const CBbHit& hit, Qt::KeyboardModifiers mods)
{
    CVobbData& s = Doc()->sheet;
    // Runs before rectSel is overwritten, while the previous range is still there.
    AddAreaOnClick(s, hit.column, hit.row, Shift(mods), Ctrl(mods));
    // A header hit has -1 for the axis it does not name. Row header 3 on a sheet of 10 columns
    // gives {-1, 3, -1, 3}, which becomes {0, 3, 9, 3}. The corner has -1 for both and selects the
    // whole sheet.
    auto headerRange = [&] {
        if (hit.column < 0) { // a row header or the corner: whole rows
            s.rectSel.left = 0;
            s.rectSel.right = s.nColNum - 1;
            s.nCurCol = 0;
        }
        if (hit.row < 0) {
            s.rectSel.top = 0;
            s.rectSel.bottom = s.nRowNum - 1;
            s.nCurRow = 0;
        }
    };
    if (!Shift(mods) && !Ctrl(mods)) {
        if (hit.zone == kBbZoneHeader) {
            s.nSelKind = 2;
            s.rectSel = {hit.column, hit.row, hit.column, hit.row};
            if (hit.column >= 0)
                s.nCurCol = hit.column;
            if (hit.row >= 0)
                s.nCurRow = hit.row;
            headerRange();
            s.nCaretPos = 0;
            s.nTextScroll = 0;
            PlaceCaret(nullptr);
            UpdateCellStatus();
            RedrawAllPanes(false);
            return;
        }
        s.rectSel = {hit.column, hit.row, hit.column, hit.row};
        // A plain click after a range drops the range and puts the caret at the start of the
        // clicked cell, wherever in the cell the click fell.
        if (s.nSelKind == 2) {
            s.nCurCol = hit.column;
            s.nCurRow = hit.row;
            s.nSelKind = 0;
            s.nCaretPos = 0;
            s.nTextScroll = 0;
            PlaceCaret(nullptr);
            UpdateCellStatus();
            RedrawAllPanes(false);
            return;
        }
        s.nSelKind = 0;
        // A click on another cell goes there and does not use the click point for the caret. A
        // click in the current cell puts the caret at the pointer and starts a text selection from
        // it.
        if (hit.zone == kBbZoneCell) {
            RefreshCurrentCell(hit.column, hit.row, nullptr, 0);
        } else {
            RefreshCurrentCell(hit.column, hit.row, &m_pressPoint, 1);
            s.nSelFrom = s.nCaretPos;
        }
        return;
    }
    // With Shift or Ctrl the fixed corner stays and the other end goes to the clicked header;
    // headerRange then widens the range to whole rows or columns.
    if (hit.zone == kBbZoneHeader) {
        s.nSelKind = 2;
        if (hit.column >= 0)
            s.rectSel.right = hit.column;
        if (hit.row >= 0)
            s.rectSel.bottom = hit.row;
        headerRange();
        s.nCaretPos = 0;
        RedrawAllPanes(false);
        return;
    }
    // Extends a text selection to the pointer: with kind 1 set and a point given,
    // RefreshCurrentCell moves nSelTo and leaves nSelFrom.
    if (hit.zone == kBbZoneCurrent && s.nSelKind != 2) {
        s.nSelKind = 1;
        RefreshCurrentCell(hit.column, hit.row, &m_pressPoint, 1);
        return;
    }
    s.nSelKind = 2;
    s.rectSel.right = hit.column;
    s.rectSel.bottom = hit.row;
    RedrawAllPanes(false);
    NotifySelectionChanged();
}

// Called for each mouse move with the button down and again by the drag timer. It must therefore
// cope with an unchanged point, and it redraws a range only when its end has moved.
void CVobbView::ExtendSelection(QPoint point)
{
    if (!m_buttonDown || m_zone == kBbZoneBorder || m_zone == kBbZoneHiddenBorder || !Usable())
        return;
    CVobbData& s = Doc()->sheet;
    // This flag lets the hit test answer for points outside the grid too: -1 or the count then
    // tells on which side the pointer is, as used at the end.
    const CBbHit hit = Geometry().HitTestCell(point, true);
    const bool fromHeader = m_hit.zone == kBbZoneHeader;
    if (hit.zone == kBbZoneCurrent && !fromHeader) {
        const int old = s.nSelKind;
        s.nSelKind = 1;
        // Back from a range into the current cell: the range shrinks to that cell and a new text
        // selection starts at the caret.
        if (old == 2) {
            s.rectSel = {s.nCurCol, s.nCurRow, s.nCurCol, s.nCurRow};
            s.nSelFrom = s.nSelTo = s.nCaretPos;
            RedrawAllPanes(false);
            return;
        }
        RefreshCurrentCell(m_hit.column, m_hit.row, &point, 1);
        // The caret has not left the place of the click, so a slight movement of the hand leaves
        // no empty text selection behind.
        if (old == 0 && s.nSelFrom == s.nSelTo)
            s.nSelKind = 0;
        return;
    }
    if (hit.zone == kBbZoneCell && !fromHeader) {
        if (s.nSelKind != 2 || hit.column != s.rectSel.right || hit.row != s.rectSel.bottom) {
            s.nSelKind = 2;
            s.rectSel.right = hit.column;
            s.rectSel.bottom = hit.row;
            RedrawAllPanes(false);
            NotifySelectionChanged();
        }
        return;
    }
    // A drag that began on a row header changes the last row, one that began on a column header
    // the last column. From the corner the row is used while the pointer is level with a row,
    // otherwise the column.
    if (fromHeader) {
        const bool rowInside = hit.row >= 0 && hit.row < s.nRowNum;
        const bool columnInside = hit.column >= 0 && hit.column < s.nColNum;
        const BbRect old = s.rectSel;
        bool applied = false;
        if (m_hit.column < 0 && m_hit.row >= 0) {
            if ((applied = rowInside))
                s.rectSel.bottom = hit.row;
        } else if (m_hit.row < 0 && m_hit.column >= 0) {
            if ((applied = columnInside))
                s.rectSel.right = hit.column;
        } else if (rowInside) {
            s.rectSel.bottom = hit.row;
            applied = true;
        } else if (columnInside) {
            s.rectSel.right = hit.column;
            applied = true;
        }
        if (applied) {
            s.nSelKind = 2;
            if (!(old == s.rectSel))
                RedrawAllPanes(false);
            return;
        }
    }
    // Outside the grid: one step in that direction, again at every tick.
    int key = 0;
    if (hit.row == -1)
        key = Qt::Key_Up;
    else if (hit.row == s.nRowNum)
        key = Qt::Key_Down;
    else if (hit.column == -1)
        key = Qt::Key_Left;
    else if (hit.column == s.nColNum)
        key = Qt::Key_Right;
    else
        return;
    // No modifier is needed: with the button down MoveAlong extends the range as Shift would.
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        MoveVertical(key, Qt::NoModifier);
    else
        MoveHorizontal(key, Qt::NoModifier);
    // The step may have scrolled the grid, and the last point is in grid coordinates, so it could
    // now lie inside. It is put 100 pixels beyond the new client area: with a client top of 400
    // its y becomes 300. The next tick then steps the same way again.
    const QRect client = QRect(Geometry().ScrollPixels(), TrueClientSize()).adjusted(-100, -100, 100, 100);
    switch (key) {
    case Qt::Key_Up: m_lastMouse.setY(client.top()); break;
    case Qt::Key_Down: m_lastMouse.setY(client.bottom()); break;
    case Qt::Key_Left: m_lastMouse.setX(client.left()); break;
    default: m_lastMouse.setX(client.right()); break;
    }
}

void CVobbView::mouseMoveEvent(QMouseEvent* event)
{
    if (!Usable())
        return;
    const QPoint point = event->position().toPoint() + Geometry().ScrollPixels();
    m_lastMouse = point;
    if (m_buttonDown) {
        if (m_zone == kBbZoneBorder || m_zone == kBbZoneHiddenBorder)
            MoveDragLine(point, 1);
        else
            ExtendSelection(point);
        return;
    }
    CBbHit hit = Geometry().HitTestCell(point, false);
    if (hit.zone == kBbZoneNone)
        hit = Geometry().HitTestHeader(point);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (hit.zone == kBbZoneCurrent)
        shape = Qt::IBeamCursor;
    else if (hit.zone == kBbZoneBorder)
        shape = hit.columnBorder ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    else if (hit.zone == kBbZoneHiddenBorder)
        shape = hit.columnBorder ? Qt::SplitHCursor : Qt::SplitVCursor;
    viewport()->setCursor(shape);
}

void CVobbView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_buttonDown)
        return;
    // Has to come before the state is cleared, because the new size is worked out from m_hit and
    // m_dragPos.
    if (m_zone == kBbZoneBorder || m_zone == kBbZoneHiddenBorder)
        MoveDragLine(event->position().toPoint() + Geometry().ScrollPixels(), 2);
    m_dragTimer.stop();
    m_buttonDown = false;
    m_zone = kBbZoneNone;
    m_dragPos = -1;
    NotifySelectionChanged();
    viewport()->update();
}

// Follows a border drag: phase 0 is the press, 1 a move, 2 the release. Until the release just the
// dashed line moves and the sheet keeps its sizes.
void CVobbView::MoveDragLine(QPoint point, int phase)
{
    const CBbGridGeometry g = Geometry();
    const CVobbData& s = Doc()->sheet;
    if (phase == 0) {
        m_dragPos = m_hit.border;
        viewport()->update();
        return;
    }
    if (phase == 2) {
        SetStatus(0, QString());
        ApplyDraggedSize();
        return;
    }
    // The grab is subtracted so that the line does not jump to the pointer when the border was
    // caught a few pixels off.
    const int pos = (m_hit.columnBorder ? point.x() : point.y()) - m_hit.grab;
    const QRect grid = g.GridRect();
    // Outside the grid the line stays at its last valid place, and a release there uses that
    // place.
    if (m_hit.columnBorder ? (pos < grid.left() || pos > grid.right()) : (pos < grid.top() || pos > grid.bottom()))
        return;
    m_dragPos = pos;
    // Pixels for a tenth of a millimetre at the current zoom. At a value of 0.4, 100 pixels are
    // 250 tenths, shown as 25.0.
    const double perTenth = s.nScrFact * CVobbDoc::kScreenScale * 0.01;
    if (m_hit.columnBorder) {
        const double mm = (pos - g.CellOrigin(m_hit.column, 0).x()) / perTenth / 10;
        SetStatus(0, QString::asprintf("%s 栏宽：%.1f毫米", ColumnIndexToLetters(m_hit.column).c_str(), mm));
    } else {
        const double mm = (pos - g.CellOrigin(0, m_hit.row).y()) / perTenth / 10;
        SetStatus(0, QString::asprintf("%d 行高：%.1f毫米", m_hit.row + 1, mm));
    }
    viewport()->update();
}

void CVobbView::ApplyDraggedSize()
{
    CVobbDoc* doc = Doc();
    CVobbData& s = doc->sheet;
    const CBbGridGeometry g = Geometry();
    // Copies of the old sizes, taken before anything changes; RecordSizes gets them at the end.
    const auto widths = s.aColWidth;
    const auto heights = s.aRowHeight;
    const bool columns = m_hit.columnBorder;
    int line = columns ? m_hit.column : m_hit.row;
    int pixels = m_dragPos - (columns ? g.CellOrigin(line, 0).x() : g.CellOrigin(0, line).y());
    if (pixels == (columns ? g.ColumnPixels(line) : g.RowPixels(line)))
        return;
    const int dragged = line;
    // A border dragged back past the start of its own line closes that line and goes on into the
    // one before. With column 3 dragged to -30 and column 2 being 80 wide, column 3 becomes 0 and
    // column 2 becomes 50. If the lines run out, pixels stays negative.
    for (;;) {
        if (pixels >= 0) {
            columns ? doc->SetColumnWidthPixels(line, pixels) : doc->SetRowHeightPixels(line, pixels);
            break;
        }
        columns ? doc->SetColumnWidthPixels(line, 0) : doc->SetRowHeightPixels(line, 0);
        if (--line < 0)
            break;
        pixels += columns ? g.ColumnPixels(line) : g.RowPixels(line);
    }
    // -1 stands for the direction that was not dragged.
    if (pixels >= 0)
        doc->ResizeSelectedLines(columns ? dragged : -1, columns ? -1 : dragged, pixels);
    if (doc->RecordSizes(widths, heights))
        doc->SetModified(true);
    // Sizes have changed, so the scroll ranges are renewed before the current cell is brought into
    // view.
    RedrawAllPanes(true);
    EnsureCellVisible(-1, -1, true);
    PlaceCaret(nullptr);
}

void CVobbView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (!Usable())
        return;
    // 120 units make one notch. Smaller movements add up: three of 50 give 150, which scrolls one
    // line and leaves 30 for the next event.
    m_wheelRest += event->angleDelta().y();
    while (m_wheelRest >= 120) {
        m_wheelRest -= 120;
        ScrollPanesVert(kBbLineUp);
    }
    while (m_wheelRest <= -120) {
        m_wheelRest += 120;
        ScrollPanesVert(kBbLineDown);
    }
}

void CVobbView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!Usable())
        return;
    CVobbDoc* doc = Doc();
    QMenu menu(this);
    auto item = [&](const QString& text, bool enabled, std::function<void()> run) {
        QAction* a = menu.addAction(text);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, std::move(run));
    };
    item(QStringLiteral("撤消(&U)\tCtrl+Z"), doc->CanUndo(), [this] { Undo(true); });
    item(QStringLiteral("恢复撤消(&R)\tCtrl+Y"), doc->CanRedo(), [this] { Undo(false); });
    menu.addSeparator();
    item(QStringLiteral("剪切(&T)\tCtrl+X"), CanCut(), [this] { Cut(); });
    item(QStringLiteral("复制(&C)\tCtrl+C"), CanCopy(), [this] { Copy(); });
    item(QStringLiteral("粘贴(&P)\tCtrl+V"), CanPaste(), [this] { Paste(); });
    menu.addSeparator();
    // The calculation follows its command wherever the report window handles it.
    if (vo::fw::Application* fwApp = vo::fw::Application::Instance()) {
        // The enabled state is asked through the application with this view as the start, and the
        // item runs the command the same way, so menu and command agree.
        vo::fw::CommandState calc(kCmdCalculate);
        fwApp->QueryCommand(calc, this);
        item(QStringLiteral("报表计算...\tF5"), calc.IsEnabled(),
             [this, fwApp] { fwApp->ExecuteCommand(kCmdCalculate, this); });
        menu.addSeparator();
        // The formatting items stay enabled.
        for (const auto& [id, text] : {std::pair{bbcmd::kFont, "字体 ..."}, {bbcmd::kLines, "表线、背景色 ..."},
                                       {bbcmd::kCellLayout, "单元格版面 ..."},
                                       {bbcmd::kNumberFormat, "单元格数值格式..."}})
            item(QString::fromUtf8(text), true, [this, fwApp, id = id] { fwApp->ExecuteCommand(id, this); });
    }
    menu.exec(event->globalPos());
}

// ---- the keyboard ----

void CVobbView::keyPressEvent(QKeyEvent* event)
{
    if (!Usable()) {
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int key = event->key();
    event->accept();
    // Comes before the shortcuts and the switch, so that no editing key reaches them in a
    // read-only report.
    if (Doc()->bReadOnly && IsEditKey(key, mods, event->text())) {
        // The key changes nothing; the user is told why rather than left guessing.
        if (vo::fw::ChildFrame* frame = Frame())
            frame->statusBar()->showMessage(QString::fromUtf8(kReadOnlyText));
        return;
    }
    if ((Ctrl(mods) && key == Qt::Key_C) || (Ctrl(mods) && key == Qt::Key_Insert)) {
        Copy();
        return;
    }
    if ((Ctrl(mods) && key == Qt::Key_X) || (Shift(mods) && key == Qt::Key_Delete)) {
        if (CanCut())
            Cut();
        return;
    }
    if ((Ctrl(mods) && key == Qt::Key_V) || (Shift(mods) && key == Qt::Key_Insert)) {
        Paste();
        return;
    }
    if (Ctrl(mods) && (key == Qt::Key_Z || key == Qt::Key_Y)) {
        Undo(key == Qt::Key_Z);
        return;
    }
    CVobbData& s = Doc()->sheet;
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (s.nSelKind != 0)
            DeleteSelection();
        else
            DeleteCharacter(key);
        break;
    // Tab moves first and prepares afterwards, so PrepareKey resets the range to the cell reached.
    // Shift+Tab arrives as Backtab and is passed on as Tab: it extends the range to the right.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        MoveHorizontal(Qt::Key_Tab, mods);
        PrepareKey(Qt::Key_Tab, mods);
        break;
    case Qt::Key_Escape: PrepareKey(key, mods); break;
    // These keys prepare first: the old selection is dropped, or, with Shift and nothing selected,
    // the range is set to the current cell as its starting point. The keypad's Enter is turned
    // into Return, the one MoveVertical's code tests for.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
        PrepareKey(key, mods);
        MoveVertical(key == Qt::Key_Enter ? Qt::Key_Return : key, mods);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        PrepareKey(key, mods);
        MovePage(key, mods);
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        PrepareKey(key, mods);
        MoveHomeEnd(key, mods);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        PrepareKey(key, mods);
        MoveHorizontal(key, mods);
        break;
    default:
        if (!Ctrl(mods) && !event->text().isEmpty())
            OnChar(event->text());
        else
            event->ignore();
        return;
    }
    // Typed characters return before this, so a row of them stays in one typing run. Moving and
    // deleting keys end it.
    Doc()->CloseTypingRun();
}

// Caret steps and ranges extended by key do not report the selection themselves; it is reported
// once the key is released.
void CVobbView::keyReleaseEvent(QKeyEvent* event)
{
    NotifySelectionChanged();
    event->accept();
}

// Puts the selection in order for a key. Without Shift it is dropped and the current cell becomes
// the range. With Shift an existing selection is kept, and otherwise a new one gets its fixed
// corner at the current cell and its text anchor at the caret. During a mouse drag nothing is
// touched.
void CVobbView::PrepareKey(int key, Qt::KeyboardModifiers mods)
{
    if (key == Qt::Key_Backspace || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Delete ||
        m_buttonDown)
        return;
    CVobbData& s = Doc()->sheet;
    // A key is no click: it keeps no area beside the range, it drops them.
    if (!Shift(mods))
        s.aSelBlocks.clear();
    bool dropped = false;
    if (!(Shift(mods) && s.nSelKind != 0)) {
        dropped = s.nSelKind == 2;
        s.nSelFrom = s.nSelTo = s.nCaretPos;
        s.rectSel = {s.nCurCol, s.nCurRow, s.nCurCol, s.nCurRow};
        s.nSelKind = 0;
    }
    if (Shift(mods)) {
        // Shifted movement keys leave the scrolling to the step that follows, which may be
        // concerned with the end of the range and not the current cell.
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: return;
        default: break;
        }
    }
    // A dropped range needs a repaint even if the cell was visible already.
    EnsureCellVisible(-1, -1, dropped);
}

namespace {

// Visible positions of the character boundaries of a visible text.
std::vector<int> Boundaries(const std::string& visible)
{
    std::vector<int> out{0};
    int pos = 0;
    for (std::size_t i = 0; i < visible.size();) {
        const unsigned char c = static_cast<unsigned char>(visible[i]);
        const std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        // An ASCII character takes one position, any other two, whatever its length in bytes. The
        // text "a宋b" gives 0, 1, 3, 4.
        pos += c < 0x80 ? 1 : 2;
        i += len;
        out.push_back(pos);
    }
    return out;
}

} // namespace

// Moves the caret within the cell's text by one character. False means there is nothing to step
// over, and the caller then goes to the neighbouring cell. Read-only reports, Ctrl and a selected
// range go there directly.
bool CVobbView::CaretStep(bool right, Qt::KeyboardModifiers mods)
{
    CVobbData& s = Doc()->sheet;
    if (Doc()->bReadOnly || Ctrl(mods) || s.nSelKind == 2)
        return false;
    const std::vector<int> bounds =
        Boundaries(StripCodes(GetCellEditText(s, s.nCurCol, s.nCurRow, Doc()->nEditPart)));
    int to = -1;
    // With boundaries 0, 1, 3, 4 and the caret at 1, right gives 3 and left gives 0, so the caret
    // does not stop in the middle of a wide character. At 4 a step to the right finds nothing.
    if (right) {
        for (int b : bounds)
            if (b > s.nCaretPos) {
                to = b;
                break;
            }
    } else {
        for (auto it = bounds.rbegin(); it != bounds.rend(); ++it)
            if (*it < s.nCaretPos) {
                to = *it;
                break;
            }
    }
    if (to < 0)
        return false;
    s.nCaretPos = to;
    // nSelFrom is left alone: PrepareKey has set it to the caret when the selection began.
    if (Shift(mods)) {
        s.nSelKind = 1;
        s.nSelTo = to;
    } else {
        s.nSelFrom = s.nSelTo = to;
    }
    PlaceCaret(nullptr);
    RedrawAllPanes(false);
    return true;
}

void CVobbView::MoveVertical(int key, Qt::KeyboardModifiers mods)
{
    MoveAlong(true, key, mods);
}

void CVobbView::MoveHorizontal(int key, Qt::KeyboardModifiers mods, bool inText)
{
    if (inText && (key == Qt::Key_Right || key == Qt::Key_Left) && CaretStep(key == Qt::Key_Right, mods))
        return;
    MoveAlong(false, key, mods);
}

// One step by row or column for keys and for dragging. When extending, the step starts from the
// moving end of the range and changes that end; otherwise it starts from the current cell.
void CVobbView::MoveAlong(bool vertical, int key, Qt::KeyboardModifiers mods)
{
    CVobbData& s = Doc()->sheet;
    const CBbGridGeometry g = Geometry();
    const bool extend = Shift(mods) || m_buttonDown;
    std::int32_t& end = vertical ? s.rectSel.bottom : s.rectSel.right;
    const int from = extend ? end : (vertical ? s.nCurRow : s.nCurCol);
    // The line across the step: the range's other corner, else the current cell's.
    const int across = vertical ? (extend ? s.rectSel.right : s.nCurCol) : (extend ? s.rectSel.bottom : s.nCurRow);
    // Whatever is not Up or Left goes forward, so Return steps down and Tab to the right.
    const bool forward = key != (vertical ? Qt::Key_Up : Qt::Key_Left);
    const int to = vertical ? g.StepRow(forward, Ctrl(mods), from) : g.StepColumn(forward, Ctrl(mods), from);
    // No line to step to in this direction, so everything stays as it was.
    if (to < 0)
        return;
    if (extend) {
        s.nSelKind = 2;
        end = to;
    } else if (!vertical) {
        // Moving right enters the next cell at its start, moving left at its end, so that arrow
        // keys run on through the text from cell to cell. Up and Down keep the caret position;
        // Return puts it at the start.
        s.nCaretPos = forward ? 0 : VisibleLength(GetCellEditText(s, to, s.nCurRow, Doc()->nEditPart));
        s.nTextScroll = 0;
    } else if (key == Qt::Key_Return) {
        s.nCaretPos = 0;
    }
    if (vertical)
        FinishStep(true, forward, extend, mods, std::clamp(across, 0, s.nColNum - 1), to);
    else
        FinishStep(false, forward, extend, mods, to, std::clamp(across, 0, s.nRowNum - 1));
}

// Completes a step: scrolls if the target passed the edge of the grid in the direction of travel,
// then moves the current cell or, when extending, just redraws the range.
void CVobbView::FinishStep(bool vertical, bool forward, bool extend, Qt::KeyboardModifiers mods, int column,
                           int row)
{
    CVobbData& s = Doc()->sheet;
    const CBbGridGeometry g = Geometry();
    const QRect cell = g.CellRect(column, row);
    const QRect grid = g.GridRect();
    const bool outside = vertical ? (forward ? cell.bottom() > grid.bottom() : cell.top() < grid.top())
                                  : (forward ? cell.right() > grid.right() : cell.left() < grid.left());
    // The current cell moves along the step's axis only.
    const int newColumn = vertical ? s.nCurCol : column;
    const int newRow = vertical ? row : s.nCurRow;
    if (outside) {
        // The current cell is set before scrolling because the scroll functions place the caret
        // from it.
        if (!extend) {
            s.nCurCol = newColumn;
            s.nCurRow = newRow;
        }
        // A step with Ctrl can go far and needs the target itself brought into view; a plain step
        // is followed by one line.
        if (Ctrl(mods))
            EnsureCellVisible(column, row);
        else if (vertical)
            ScrollPanesVert(forward ? kBbLineDown : kBbLineUp);
        else
            ScrollPanesHorz(forward ? kBbLineDown : kBbLineUp);
    }
    if (extend)
        RedrawAllPanes(false);
    else
        RefreshCurrentCell(newColumn, newRow, nullptr, 0);
}

void CVobbView::MovePage(int key, Qt::KeyboardModifiers mods)
{
    CVobbData& s = Doc()->sheet;
    const bool down = key == Qt::Key_PageDown;
    const int from = Shift(mods) ? s.rectSel.bottom : s.nCurRow;
    const int to = Geometry().PageRow(down, from);
    if (to < 0)
        return;
    if (Shift(mods)) {
        s.nSelKind = 2;
        s.rectSel.bottom = to;
    } else {
        s.nCurRow = to;
    }
    // The pane scrolls by a page together with the cell. Without Shift the current row has been
    // set already, so the caret is placed for the new cell.
    ScrollPanesVert(down ? kBbPageDown : kBbPageUp);
    if (!Shift(mods))
        RefreshCurrentCell(s.nCurCol, to, nullptr, 0);
    else
        RedrawAllPanes(false);
}

void CVobbView::MoveHomeEnd(int key, Qt::KeyboardModifiers mods)
{
    CVobbData& s = Doc()->sheet;
    const bool home = key == Qt::Key_Home;
    // In a read-only report or with a range there is no caret to move in the text: Home and End
    // then step one column. With Ctrl they go to the first or last cell.
    if (Doc()->bReadOnly || Ctrl(mods) || s.nSelKind == 2) {
        if (Ctrl(mods)) {
            const CBbGridGeometry g = Geometry();
            // Starting from -1 forwards, or from the count backwards, makes the step function find
            // the first or last row by its own rules. A negative result means there is none.
            const int row = home ? g.StepRow(true, false, -1) : g.StepRow(false, false, s.nRowNum);
            const int column = home ? g.StepColumn(true, false, -1) : g.StepColumn(false, false, s.nColNum);
            if (row < 0 || column < 0)
                return;
            s.nCurRow = row;
            s.nCurCol = column;
            s.rectSel = {column, row, column, row};
            s.nSelKind = 0;
            EnsureCellVisible(column, row);
            RefreshCurrentCell(column, row, nullptr, 0);
            return;
        }
        MoveHorizontal(home ? Qt::Key_Left : Qt::Key_Right, mods, false);
        return;
    }
    if (Shift(mods))
        s.nSelKind = 1;
    if (home) {
        s.nCaretPos = 0;
        s.nTextScroll = 0;
    } else {
        s.nCaretPos = VisibleLength(GetCellEditText(s, s.nCurCol, s.nCurRow, Doc()->nEditPart));
    }
    if (Shift(mods))
        s.nSelTo = s.nCaretPos;
    else
        s.nSelFrom = s.nSelTo = s.nCaretPos;
    PlaceCaret(nullptr);
    RedrawAllPanes(false);
}

// ---- typing and deleting ----

void CVobbView::OnChar(const QString& typed)
{
    CVobbDoc* doc = Doc();
    if (!Usable() || doc->bReadOnly)
        return;
    // Key presses and input methods both deliver their text here; control characters are dropped,
    // and nothing happens if no text is left.
    QString text;
    for (QChar ch : typed)
        if (ch.isPrint() || ch.isSurrogate())
            text += ch;
    if (text.isEmpty())
        return;
    CVobbData& s = doc->sheet;
    // Noted before PrepareKey, which sets the kind back to 0.
    const bool wasRange = s.nSelKind == 2;
    // Selected text is replaced: it goes first, and the new text is entered at the caret left
    // there.
    if (s.nSelKind == 1)
        DeleteSelection();
    PrepareKey(0, Qt::NoModifier);
    // Typing over a range only drops the range; the text is not entered, so a stray key does not
    // clear many cells.
    if (wasRange)
        return;
    doc->TypeText(text.toStdString());
    doc->SetModified(true);
    s.nSelFrom = s.nSelTo = s.nCaretPos;
    PlaceCaret(nullptr);
    m_caretOn = true;
    RedrawAllPanes(false);
}

// Takes committed text only; text still being composed is passed over.
void CVobbView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty())
        OnChar(event->commitString());
    event->accept();
}

QVariant CVobbView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // With a hidden caret a small rectangle at the corner is given instead of the -100 position.
    if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle)
        return QRectF(m_caret.x() > -100 ? m_caret : QRect(0, 0, 2, 15));
    if (query == Qt::ImEnabled)
        return Doc() && !Doc()->bReadOnly;
    return vo::fw::View::inputMethodQuery(query);
}

void CVobbView::DeleteCharacter(int key)
{
    CVobbDoc* doc = Doc();
    if (doc->bReadOnly)
        return;
    CVobbData& s = doc->sheet;
    const int length = VisibleLength(GetCellEditText(s, s.nCurCol, s.nCurRow, doc->nEditPart));
    // At either end of the text there is nothing to delete, and the document is not marked as
    // modified.
    if ((key == Qt::Key_Backspace && s.nCaretPos <= 0) || (key == Qt::Key_Delete && s.nCaretPos >= length))
        return;
    doc->DeleteText(key == Qt::Key_Backspace ? -1 : 1);
    doc->SetModified(true);
    s.nSelFrom = s.nSelTo = s.nCaretPos;
    PlaceCaret(nullptr);
    RedrawAllPanes(false);
}

// Removes the selected text or empties the cells of a range. Without a selection it returns before
// the document is marked.
void CVobbView::DeleteSelection()
{
    CVobbDoc* doc = Doc();
    if (!Usable() || doc->bReadOnly)
        return;
    CVobbData& s = doc->sheet;
    if (s.nSelKind == 1) {
        // Has to be called while the cell still holds its old text.
        doc->RecordRangeForUndo();
        std::string text = GetCellEditText(s, s.nCurCol, s.nCurRow, doc->nEditPart);
        const int from = std::min(s.nSelFrom, s.nSelTo), to = std::max(s.nSelFrom, s.nSelTo);
        // Takes the characters out of text, which is then written back; the returned string is not
        // needed here.
        CopyCharRange(text, from, to);
        doc->SetCellText(s.nCurCol, s.nCurRow, text);
        s.nCaretPos = s.nSelFrom = s.nSelTo = from;
        s.nSelKind = 0;
    } else if (s.nSelKind == 2) {
        ClampRange(s);
        // A copy of the whole sheet, made after clamping and before the first cell is emptied.
        // RecordChangedCells gets it to compare with.
        const CVobbData before = s;
        const QRect r = Normalised(s.rectSel);
        for (int row = r.top(); row <= r.bottom(); ++row)
            for (int col = r.left(); col <= r.right(); ++col)
                doc->SetCellText(col, row, std::string());
        s.nCurCol = r.left();
        s.nCurRow = r.top();
        s.rectSel = {r.left(), r.top(), r.left(), r.top()};
        s.nSelFrom = s.nSelTo = s.nCaretPos = 0;
        s.nTextScroll = 0;
        s.nSelKind = 0;
        doc->RecordChangedCells(before);
    } else {
        return;
    }
    doc->SetModified(true);
    PlaceCaret(nullptr);
    UpdateCellStatus();
    RedrawAllPanes(false);
}

void CVobbView::Undo(bool undo)
{
    if (!Doc() || !Doc()->ReplayUndo(undo))
        return;
    Doc()->SetModified(true);
    // An undone step may have changed column widths or row heights, so the panes renew their
    // scroll ranges before the cell is brought into view.
    RedrawAllPanes(true);
    EnsureCellVisible(-1, -1, true);
    PlaceCaret(nullptr);
}

// ---- the clipboard ----

bool CVobbView::CanCopy() const
{
    if (!Usable())
        return false;
    const CVobbData& s = Doc()->sheet;
    // Further areas beside the range rule copying out: one rectangle or one piece of text can be
    // copied.
    return (s.nSelKind == 1 || s.nSelKind == 2) && s.aSelBlocks.empty();
}

bool CVobbView::CanCut() const
{
    return CanCopy() && !Doc()->bReadOnly;
}

bool CVobbView::CanPaste() const
{
    if (!Usable() || Doc()->bReadOnly)
        return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

bool CVobbView::Copy()
{
    setFocus();
    if (!Usable())
        return false;
    CVobbData& s = Doc()->sheet;
    // Clamped first, so that the range handed to BbCopyBlock lies within the sheet.
    ClampRange(s);
    if (!CanCopy())
        return false;
    std::string plain;
    if (s.nSelKind == 2) {
        const QRect r = Normalised(s.rectSel);
        BbCopyBlock(s, Doc()->nEditPart, BbRect{r.left(), r.top(), r.right(), r.bottom()}, PrivateCopy(), plain);
    } else if (s.nSelFrom != s.nSelTo) {
        // text is a local copy, so taking the characters out of it leaves the cell as it was.
        std::string text = GetCellEditText(s, s.nCurCol, s.nCurRow, Doc()->nEditPart);
        plain = CopyCharRange(text, std::min(s.nSelFrom, s.nSelTo), std::max(s.nSelFrom, s.nSelTo));
    }
    // Reports failure and leaves the clipboard alone; Cut then deletes nothing.
    if (plain.empty())
        return false;
    QGuiApplication::clipboard()->setText(QString::fromStdString(plain));
    return true;
}

void CVobbView::Cut()
{
    // The selection is deleted only after a copy has reached the clipboard.
    if (Copy() && !Doc()->bReadOnly)
        DeleteSelection();
}

void CVobbView::Paste()
{
    setFocus();
    CVobbDoc* doc = Doc();
    if (!Usable() || doc->bReadOnly)
        return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    const std::string text = data->text().toStdString();
    CVobbData& s = doc->sheet;
    // Selected text makes way for the pasted text. With a range selected, pasting drops the range
    // and inserts nothing, as typing does.
    if (s.nSelKind == 1) {
        DeleteSelection();
    } else if (s.nSelKind == 2) {
        PrepareKey(Qt::Key_Escape, Qt::NoModifier);
        RedrawAllPanes(false);
        return;
    }
    int rows = 0, columns = 0;
    BbClipboardGridSize(text, rows, columns);
    if (rows == 0)
        return;
    // A single field is inserted into the current cell's text at the caret, and the caret is read
    // back from the local variable after the cell was set. Larger text goes in as a block of
    // cells.
    if (rows == 1 && columns == 1) {
        doc->RecordRangeForUndo();
        const std::string field = CHelper().GetGridCellText(text, 0, 0);
        int caret = s.nCaretPos;
        doc->SetCellText(s.nCurCol, s.nCurRow,
                         InsertAtCaret(GetCellEditText(s, s.nCurCol, s.nCurRow, doc->nEditPart), field, caret));
        s.nCaretPos = s.nSelFrom = s.nSelTo = caret;
    } else {
        // Kept from before the block is written: a paste can change many cells, and
        // RecordChangedCells works from the old sheet.
        const CVobbData before = s;
        BbPasteBlock(s, doc->nEditPart, text, PrivateCopy());
        s.nCaretPos = s.nSelFrom = s.nSelTo = 0;
        s.nTextScroll = 0;
        doc->RecordChangedCells(before);
    }
    s.rectSel = {s.nCurCol, s.nCurRow, s.nCurCol, s.nCurRow};
    s.nSelKind = 0;
    doc->SetModified(true);
    PlaceCaret(nullptr);
    RedrawAllPanes(false);
}
