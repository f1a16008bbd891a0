/*
 * Takes the print and preview commands of the sheet view chain but replaces its grid behaviour:
 * painting goes to the card's layout and input to the plain scroll view. UpdateCard fetches the
 * layout from the document and lays the card out; it runs at the initial update, on document
 * updates, on resizes and after a confirmed page setup. Drawing and printing check the layout
 * pointer first, so nothing is drawn or printed for a document that is no card.
 */
#include "sheet/views/widgets/vocardview.h"

#include "platform/fw/commands.h"
#include "platform/fw/commandtarget.h"
#include "platform/fw/drawcontext.h"
#include "sheet/views/cardlayout.h"
#include "sheet/views/vocarddoc.h"
#include "sheet/views/widgets/cardwindow.h"
#include "ui/widgets/uienv.h"

#include <QMouseEvent>

namespace {

namespace cmd = vo::fw::cmd;

} // namespace

CVoCardView::CVoCardView()
{
    // No cell is edited: no input method, no caret, no editing command.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    const int unused[] = {cmd::EditUndo,      cmd::EditRedo,    cmd::EditCopy,     cmd::EditCut,
                          cmd::EditPaste,     cmd::EditFind,    cmd::EditFindNext, cmd::EditReplace,
                          cmd::EditSelectAll, kCmdPasteToBlock, kCmdPasteToColumn, kCmdInsertRowAt,
                          kCmdInsertRowAfter, kCmdDelete};
    // The chain registers its own handlers for ids such as cut and paste, so these ids get an
    // empty handler here as well as an update that disables them.
    for (int id : unused) {
        AddCommand(id, [] {});
        AddUpdate(id, [](vo::fw::CommandState& state) { state.Enable(false); });
    }
    AddCommand(kCmdCalculator, [] { vo::ui::RunCalculator(false, QString(), nullptr); });
    // CVoFormView ties the calculator to the update of the editing commands; here it is enabled on
    // its own.
    AddUpdate(kCmdCalculator, [](vo::fw::CommandState& state) { state.Enable(true); });
}

CVoCardView::~CVoCardView() = default;

CCardLayout* CVoCardView::GetCardLayout(vo::fw::Document* document)
{
    auto* card = dynamic_cast<CVoCardDoc*>(document);
    return card ? &card->m_layout : nullptr;
}

CVoCardDoc* CVoCardView::CardDoc() const
{
    return dynamic_cast<CVoCardDoc*>(GetDocument());
}

void CVoCardView::UpdateCard()
{
    m_pLayout = GetCardLayout(GetDocument());
    LayOutCardWindow(*this, CardDoc(), m_pLayout, m_nCardKind);
}

void CVoCardView::OnInitialUpdate()
{
    m_bOverlay = 0;
    // This first call sets m_pLayout, which the loading of the settings needs; the call after the
    // loading lays the card out with them.
    UpdateCard();
    LoadCardWindowSettings(CardDoc(), m_pLayout, m_nCardKind);
    // The stored screen size and title take effect at once.
    UpdateCard();
}

void CVoCardView::OnUpdate(vo::fw::View*, long, QObject*)
{
    UpdateCard();
}

void CVoCardView::OnDraw(vo::fw::DrawContext& dc)
{
    if (m_pLayout)
        m_pLayout->Draw(dc, m_bOverlay != 0);
}

void CVoCardView::OnPrepareDC(vo::fw::DrawContext& dc, vo::fw::PrintInfo* info)
{
    vo::fw::ScrollView::OnPrepareDC(dc, info);
}

bool CVoCardView::OnPreparePrinting(vo::fw::PrintInfo& info)
{
    // A direct flag that is already set is kept; m_bDirectPrint can add it but not remove it. This
    // is done first because the two calls below receive the info.
    info.direct = info.direct || m_bDirectPrint != 0;
    if (!m_pLayout || !PrepareCardPrint(*m_pLayout, info))
        return false;
    return DoPreparePrinting(info);
}

void CVoCardView::OnEndPrintPreview(vo::fw::PrintInfo& info)
{
    // The last call goes to the scroll view directly, past the chain, so the bars and the overlay
    // flag are dealt with here.
    RestoreBarsAfterPreview();
    m_bOverlay = 0;
    vo::fw::ScrollView::OnEndPrintPreview(info);
}

void CVoCardView::OnPageSetup()
{
    if (RunCardPageSetup(m_pLayout))
        UpdateCard();
}

void CVoCardView::OnContextMenu(const QPoint& globalPos)
{
    // The document supplies the menu in place of the chain's; without a card document no menu
    // appears.
    if (CVoCardDoc* doc = CardDoc())
        doc->OnCardContextMenu(this, globalPos.x(), globalPos.y());
}

// ---- input: the plain scroll view's ----------------------------------------------

void CVoCardView::keyPressEvent(QKeyEvent* event)
{
    // Naming ScrollView skips CVoFormView's handler, which would turn the key into a grid command
    // or cell text. The other input handlers below bypass the grid in the same way.
    vo::fw::ScrollView::keyPressEvent(event);
}

void CVoCardView::keyReleaseEvent(QKeyEvent* event)
{
    vo::fw::ScrollView::keyReleaseEvent(event);
}

void CVoCardView::inputMethodEvent(QInputMethodEvent* event)
{
    vo::fw::ScrollView::inputMethodEvent(event);
}

void CVoCardView::mousePressEvent(QMouseEvent* event)
{
    vo::fw::ScrollView::mousePressEvent(event);
}

void CVoCardView::mouseReleaseEvent(QMouseEvent* event)
{
    vo::fw::ScrollView::mouseReleaseEvent(event);
}

void CVoCardView::mouseDoubleClickEvent(QMouseEvent* event)
{
    vo::fw::ScrollView::mouseDoubleClickEvent(event);
}

void CVoCardView::mouseMoveEvent(QMouseEvent* event)
{
    viewport()->setCursor(Qt::ArrowCursor);
    vo::fw::ScrollView::mouseMoveEvent(event);
}

QVariant CVoCardView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return vo::fw::ScrollView::inputMethodQuery(query);
}

bool CVoCardView::focusNextPrevChild(bool next)
{
    return vo::fw::ScrollView::focusNextPrevChild(next);
}

void CVoCardView::wheelEvent(QWheelEvent* event)
{
    vo::fw::ScrollView::wheelEvent(event);
}

void CVoCardView::focusInEvent(QFocusEvent* event)
{
    // CVoFormView's version would also set m_bFocused and call OnSetFocus for the grid; neither
    // happens for a card.
    vo::fw::ScrollView::focusInEvent(event);
}

void CVoCardView::focusOutEvent(QFocusEvent* event)
{
    vo::fw::ScrollView::focusOutEvent(event);
}

void CVoCardView::resizeEvent(QResizeEvent* event)
{
    vo::fw::ScrollView::resizeEvent(event);
    // The card is laid out again where the chain would measure the grid's scroll sizes.
    UpdateCard();
}
