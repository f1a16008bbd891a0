// The grid view's side of the editing: its events handed to the editing of
// the grid (CFormEdit) in document coordinates, the window that editing asks
// about, the pointer shapes, the calculator and find dialogs, and the drawing
// of the selection, the edited cell with its caret and a dragged line.

#include "platform/fw/commands.h"
#include "platform/fw/commandtarget.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/widgets/childframe.h"
#include "sheet/views/widgets/findtextdlg.h"
#include "sheet/views/widgets/voformview.h"
#include "ui/widgets/calculatordlg.h"
#include "ui/widgets/uienv.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <map>

namespace {

namespace cmd = vo::fw::cmd;

// Keys as the editing numbers them; 0 for a key it does not take.
int EditKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
        return CFormEdit::kKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return CFormEdit::kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return CFormEdit::kKeyReturn;
    case Qt::Key_Shift:
        return CFormEdit::kKeyShift;
    case Qt::Key_Control:
        return CFormEdit::kKeyControl;
    case Qt::Key_PageUp:
        return CFormEdit::kKeyPrior;
    case Qt::Key_PageDown:
        return CFormEdit::kKeyNext;
    case Qt::Key_End:
        return CFormEdit::kKeyEnd;
    case Qt::Key_Home:
        return CFormEdit::kKeyHome;
    case Qt::Key_Left:
        return CFormEdit::kKeyLeft;
    case Qt::Key_Up:
        return CFormEdit::kKeyUp;
    case Qt::Key_Right:
        return CFormEdit::kKeyRight;
    case Qt::Key_Down:
        return CFormEdit::kKeyDown;
    case Qt::Key_Delete:
        return CFormEdit::kKeyDelete;
    case Qt::Key_Escape:
        return CFormEdit::kKeyEscape;
    default:
        return 0;
    }
}

// The program's pointers over the sheet: the row selector (an arrow to the
// right), the column head (an arrow down) and the corner (an arrow down to
// the right); the lines take the split pointers.
QCursor ArrowCursor(QPointF tip, QPointF tail)
{
    QPixmap pixmap(17, 17);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QLineF shaft(tail, tip);
    QLineF wing1 = QLineF(tip, tail).unitVector();
    wing1.setLength(6);
    QLineF wing2 = wing1;
    wing1.setAngle(wing1.angle() + 35);
    wing2.setAngle(wing2.angle() - 35);
    for (const QColor& colour : {QColor(Qt::white), QColor(Qt::black)}) {
        painter.setPen(QPen(colour, colour == Qt::white ? 4 : 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(shaft);
        painter.drawLine(wing1);
        painter.drawLine(wing2);
    }
    painter.end();
    return QCursor(pixmap, static_cast<int>(tip.x()), static_cast<int>(tip.y()));
}

QCursor CursorOf(CGridCursor shape)
{
    switch (shape) {
    case kCursorRowLine:
        return QCursor(Qt::SplitVCursor);
    case kCursorColumnLine:
        return QCursor(Qt::SplitHCursor);
    case kCursorRowSelector:
        return ArrowCursor({15, 8}, {2, 8});
    case kCursorColumnHead:
        return ArrowCursor({8, 15}, {8, 2});
    case kCursorCorner:
        return ArrowCursor({14, 14}, {3, 3});
    case kCursorIBeam:
        return QCursor(Qt::IBeamCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

} // namespace

void CVoFormView::AddEditCommands()
{
    for (int id : {cmd::EditSelectAll, cmd::EditFind, cmd::EditFindNext, cmd::EditReplace, kCmdPasteToBlock,
                   kCmdPasteToColumn, kCmdInsertRowAt, kCmdInsertRowAfter}) {
        AddCommand(id, [this, id] { OnEditCommand(id); });
        AddUpdate(id, [this](vo::fw::CommandState& state) { OnUpdateEditCommand(state); });
    }
    viewport()->setMouseTracking(true);
}

void CVoFormView::OnUpdateEditCommand(vo::fw::CommandState& state)
{
    state.Enable(IsEditCommandEnabled(state.Id()));
}

// ---- the window the editing works in ------------------------------------------------

std::unique_ptr<vo::fw::Metrics> CVoFormView::WindowMetrics() const
{
    return std::make_unique<vo::fw::FontMetricsDevice>(ScreenMetrics());
}

QSize CVoFormView::WindowSize() const
{
    return viewport()->size();
}

void CVoFormView::Redraw()
{
    viewport()->update();
}

bool CVoFormView::RunCalculator(bool sendBack, const std::string& expression, std::string& result)
{
    CCalculatorDlg dialog(sendBack, QString::fromStdString(expression));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result = dialog.m_strResult.toStdString();
    return true;
}

bool CVoFormView::AskFindText(bool findMode)
{
    CFindTextDlg dialog(this, findMode ? 1 : 0);
    return dialog.exec() == QDialog::Accepted;
}

// ---- keys and typing ----------------------------------------------------------------------

bool CVoFormView::OnKeyDown(QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    m_bShiftHeld = modifiers & Qt::ShiftModifier;
    m_bCtrlHeld = modifiers & Qt::ControlModifier;
    const int key = EditKeyOf(event.key());
    if (key == 0) {
        // With Ctrl or Alt a key types nothing into the cell.
        return (modifiers & (Qt::ControlModifier | Qt::AltModifier)) != 0;
    }
    const bool shift = event.key() == Qt::Key_Backtab || m_bShiftHeld;
    return CFormEdit::OnKeyDown(key, shift, m_bCtrlHeld);
}

void CVoFormView::RefuseInput(const std::string& why)
{
    CFormEdit::RefuseInput(why);
    vo::ui::Beep();
    if (vo::fw::ChildFrame* frame = Frame()) {
        m_refusalShown = QString::fromStdString(why);
        frame->SetPaneText(0, m_refusalShown);
    }
}

void CVoFormView::OnChar(const QString& text)
{
    const int refused = m_nRefusedInputs;
    CFormEdit::OnChar(text.toStdString());
    InputTakenSince(refused);
}

void CVoFormView::OnEditCommand(int id)
{
    const int refused = m_nRefusedInputs;
    RunEditCommand(id);
    if (id == cmd::EditPaste || id == kCmdPasteToBlock || id == kCmdPasteToColumn)
        InputTakenSince(refused);
}

void CVoFormView::InputTakenSince(int refused)
{
    if (m_nRefusedInputs != refused || m_refusalShown.isEmpty())
        return;
    // Unless the pane says something else by now.
    if (vo::fw::ChildFrame* frame = Frame(); frame && frame->PaneText(0) == m_refusalShown)
        frame->SetPaneText(0, QString());
    m_refusalShown.clear();
}

QVariant CVoFormView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return m_bEditable != 0;
    case Qt::ImCursorRectangle: {
        // The input method puts its candidates beside the caret.
        const auto dc = WindowMetrics();
        EditCellPlace place;
        auto* self = const_cast<CVoFormView*>(this);
        if (!self->GetEditCellPlace(*dc, place))
            return QRect();
        const QPoint origin = dc->ViewportOrigin();
        return QRect(place.caretX + origin.x(), place.field.y() + origin.y(), 2, place.field.height());
    }
    default:
        return vo::fw::ScrollView::inputMethodQuery(query);
    }
}

// ---- the mouse ------------------------------------------------------------------------------

namespace {

QPoint DocumentPoint(const QMouseEvent& event, QPoint scroll)
{
    return event.position().toPoint() + scroll;
}

} // namespace

void CVoFormView::OnLButtonDown(QMouseEvent& event)
{
    m_bShiftHeld = event.modifiers() & Qt::ShiftModifier;
    const QPoint p = DocumentPoint(event, ScrollPosition());
    CFormEdit::OnLButtonDown(p.x(), p.y());
}

void CVoFormView::OnMouseMove(QMouseEvent& event)
{
    m_bShiftHeld = event.modifiers() & Qt::ShiftModifier;
    const QPoint p = DocumentPoint(event, ScrollPosition());
    CFormEdit::OnMouseMove(p.x(), p.y());
    if (m_nMouseState == 0)
        viewport()->setCursor(CursorOf(CursorShape()));
}

void CVoFormView::OnLButtonUp(QMouseEvent& event)
{
    m_bShiftHeld = event.modifiers() & Qt::ShiftModifier;
    const QPoint p = DocumentPoint(event, ScrollPosition());
    CFormEdit::OnLButtonUp(p.x(), p.y());
}

// ---- focus and the caret ----------------------------------------------------------------------

void CVoFormView::ShowCaretIfVisible(bool show)
{
    m_bCaretShown = show && m_bEditable && m_bFocused ? 1 : 0;
}

void CVoFormView::OnSetFocus()
{
    ShowCaretIfVisible(true);
    // The caret comes back where it was; a selection stays as it was, so
    // that a menu or dialog that took the focus finds it again.
    if (m_bEditable)
        MoveToCell(m_nRow, m_nCol, m_nCaret, m_sArea, 0, 0, false);
    viewport()->update();
}

void CVoFormView::OnKillFocus()
{
    m_bCaretShown = 0;
    viewport()->update();
}

// ---- drawing -------------------------------------------------------------------------------

void CVoFormView::DrawEditing(vo::fw::DrawContext& dc)
{
    // A selected block is inverted with the body (DrawBody).
    if (dc.IsPrinting())
        return;
    EditCellPlace place;
    const bool shown = m_bEditable && GetEditCellPlace(dc, place);
    if (shown && IsEntryClosed()) {
        // An ended entry: the body has drawn the value; a frame marks the cell.
        dc.FrameRect(GetCellRect(m_nRow, m_nCol, m_sArea, dc).adjusted(1, 1, -1, -1), GetAreaColor(m_sArea));
    } else if (shown) {
        // The cell being edited shows its text from the left, scrolled so
        // that the caret stays in it.
        dc.FillRect(place.field, kWindowColor);
        const vo::fw::FontRecord font = dc.SelectFont(GetAreaLogFont(m_sArea, dc));
        const vo::fw::ColorRef colour = dc.SetTextColor(GetAreaColor(m_sArea));
        dc.TextOut(place.field.x(), place.field.y(), QString::fromStdString(place.visible));
        dc.SetTextColor(colour);
        dc.SelectFont(font);
        dc.InvertRect(place.selection);
        if (m_bCaretShown)
            dc.InvertRect(QRect(place.caretX, place.field.y(), 2, place.field.height()));
    }
    if (m_nMouseState == 2) {
        const int left = GetColumnLineX(0, dc, "TEXT", 0);
        const int right = GetColumnLineX(m_nColumns, dc, "TEXT", 0);
        const int top = GetAreaLineY(0, dc, "FORMHEAD");
        const int bottom = GetAreaLineY(0, dc, "FOOT");
        if (m_sDragKind == "TEXTH")
            dc.InvertRect(QRect(m_nTrackX, top, 1, bottom - top));
        else if (m_sDragKind == "TEXTV")
            dc.InvertRect(QRect(left, m_nTrackY, right - left, 1));
    }
}
