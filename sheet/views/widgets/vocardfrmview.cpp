/*
 * Shows a card in a scroll view whose viewport also carries the edit controls. UpdateCard takes
 * the layout from the document into m_pLayout, and drawing, printing and the placing of controls
 * go through that pointer, doing nothing while it is null. The overlay flag is raised by the two
 * overlay commands, read in OnDraw and lowered when the print or preview ends.
 */
#include "sheet/views/widgets/vocardfrmview.h"

#include "platform/fw/commands.h"
#include "platform/fw/drawcontext.h"
#include "sheet/views/cardlayout.h"
#include "sheet/views/vocarddoc.h"
#include "sheet/views/widgets/cardwindow.h"
#include "ui/widgets/uienv.h"

#include <QContextMenuEvent>

CVoCardFrmView::CVoCardFrmView(int formTemplate) : m_nFormTemplate(formTemplate)
{
    // The form's colour, which the opaque texts of the cells fill their bands with.
    viewport()->setBackgroundRole(QPalette::Window);
    AddCommand(vo::fw::cmd::FilePageSetup, [this] { OnPageSetup(); });
    AddCommand(kCmdOverlayPrint, [this] { OnOverlayPrint(); });
    AddCommand(kCmdOverlayPreview, [this] { OnOverlayPreview(); });
    AddCommand(kCmdCalculator, [] { vo::ui::RunCalculator(false, QString(), nullptr); });
}

CVoCardFrmView::~CVoCardFrmView() = default;

CCardLayout* CVoCardFrmView::GetCardLayout(vo::fw::Document* document)
{
    auto* card = dynamic_cast<CVoCardDoc*>(document);
    // The layout is part of the document, so the pointer is good only as long as the document
    // lives.
    return card ? &card->m_layout : nullptr;
}

CVoCardDoc* CVoCardFrmView::CardDoc() const
{
    return dynamic_cast<CVoCardDoc*>(GetDocument());
}

QRect CVoCardFrmView::GetWindowExtent(const QWidget* window)
{
    return window ? QRect(0, 0, window->width(), window->height()) : QRect();
}

void CVoCardFrmView::PositionItemWnd(QWidget* child, int index, int inset, bool stretch)
{
    if (!child || !m_pLayout)
        return;
    const QRect cell = m_pLayout->GetItemRect(index, false);
    const int left = cell.left();
    // The edge is left plus width because QRect::right() is one less.
    const int right = cell.left() + cell.width();
    const int top = cell.top();
    const int bottom = cell.top() + cell.height();
    const int height = child->height();
    // A cell at 100 that is 80 wide, with inset 2, gives 180 - 4 - 100 = 76, and the control
    // starts at 102.
    const int width = stretch ? right - 2 * inset - left : child->width();
    // The card scrolls under the controls' parent.
    const QPoint origin = -ScrollPosition();
    // A control 20 high in a cell from 40 to 70 lands at 40 + (70 - 20 - 40) / 2 = 45.
    child->setGeometry(origin.x() + left + inset, origin.y() + top + (bottom - height - top) / 2, width,
                       height);
    child->update();
}

void CVoCardFrmView::UpdateCard()
{
    m_pLayout = GetCardLayout(GetDocument());
    LayOutCardWindow(*this, CardDoc(), m_pLayout, m_nCardKind);
}

void CVoCardFrmView::OnInitialUpdate()
{
    m_bOverlay = 0;
    vo::fw::ScrollView::OnInitialUpdate();
    LoadCardWindowSettings(CardDoc(), m_pLayout, m_nCardKind);
    // The stored screen size and title take effect at once.
    UpdateCard();
}

void CVoCardFrmView::OnUpdate(vo::fw::View*, long, QObject*)
{
    UpdateCard();
}

void CVoCardFrmView::OnDraw(vo::fw::DrawContext& dc)
{
    if (!m_pLayout)
        return;
    // Only the screen gets the window colour, which matches the viewport's background role set in
    // the constructor.
    if (dc.IsPrinting())
        m_pLayout->Draw(dc, m_bOverlay != 0);
    else
        m_pLayout->Draw(dc, m_bOverlay != 0, vo::fw::FromQColor(palette().color(QPalette::Window)));
}

bool CVoCardFrmView::OnPreparePrinting(vo::fw::PrintInfo& info)
{
    if (!m_pLayout || !PrepareCardPrint(*m_pLayout, info))
        return false;
    return DoPreparePrinting(info);
}

void CVoCardFrmView::OnEndPrintPreview(vo::fw::PrintInfo& info)
{
    m_bOverlay = 0;
    vo::fw::ScrollView::OnEndPrintPreview(info);
}

void CVoCardFrmView::OnPageSetup()
{
    if (RunCardPageSetup(m_pLayout))
        UpdateCard();
}

void CVoCardFrmView::OnOverlayPrint()
{
    // The flag is up just while FilePrint runs, so later drawing is normal again.
    m_bOverlay = 1;
    FilePrint(false);
    m_bOverlay = 0;
    viewport()->update();
}

void CVoCardFrmView::OnOverlayPreview()
{
    // The flag stays up after this returns, because the preview goes on drawing; OnEndPrintPreview
    // lowers it.
    m_bOverlay = 1;
    FilePrintPreview();
}

void CVoCardFrmView::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted even without a card document, so the event does not travel on to a parent widget.
    event->accept();
    if (CVoCardDoc* doc = CardDoc())
        doc->OnCardContextMenu(this, event->globalPos().x(), event->globalPos().y());
}

void CVoCardFrmView::scrollContentsBy(int dx, int dy)
{
    // QWidget::scroll moves the child widgets together with the pixels, which keeps the controls
    // over their cells.
    viewport()->scroll(dx, dy);
    OnScrolled();
}
