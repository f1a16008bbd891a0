/*
 * Keeps two scroll bars in step with the size of the content and turns their values into the
 * drawing origin. SetScrollSizes or a resize leads to UpdateBars, which sets ranges and steps; a
 * bar that moves comes back through scrollContentsBy, which repaints, and painting reads the
 * position again in OnPrepareDC.
 */
#include "platform/fw/widgets/scrollview.h"

#include "platform/fw/drawcontext.h"

#include <QScrollBar>

#include <algorithm>

namespace vo::fw {

ScrollView::ScrollView()
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ScrollView::SetScrollSizes(QSize total, QSize page, QSize line)
{
    // Each default derives from the value before it, so total, page and line are settled in this
    // order. A total width of 1000 gives a page of 100 and a line of 10; an empty total still
    // gives steps of 1.
    m_total = QSize(std::max(0, total.width()), std::max(0, total.height()));
    m_page = page;
    if (m_page.width() <= 0)
        m_page.setWidth(std::max(1, m_total.width() / 10));
    if (m_page.height() <= 0)
        m_page.setHeight(std::max(1, m_total.height() / 10));
    m_line = line;
    if (m_line.width() <= 0)
        m_line.setWidth(std::max(1, m_page.width() / 10));
    if (m_line.height() <= 0)
        m_line.setHeight(std::max(1, m_page.height() / 10));
    UpdateBars();
}

QPoint ScrollView::ScrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void ScrollView::ScrollToPosition(QPoint position)
{
    // Each bar clamps to its current range, so sizes must be set first. A move on both axes calls
    // OnScrolled twice, the first time with the old vertical position.
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void ScrollView::OnPrepareDC(DrawContext& dc, PrintInfo* info)
{
    if (!dc.IsPrinting())
        dc.SetViewportOrigin(-ScrollPosition());
    View::OnPrepareDC(dc, info);
}

void ScrollView::scrollContentsBy(int, int)
{
    // A vertical step need not be one pixel, so the deltas are ignored and everything is
    // repainted.
    viewport()->update();
    OnScrolled();
}

void ScrollView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    UpdateBars();
}

void ScrollView::UpdateBars()
{
    if (m_updating)
        return;
    // Changing a range can show or hide a bar, which resizes the viewport and enters here again
    // through resizeEvent.
    m_updating = true;
    // The range is what of the total does not fit in the client area, as the
    // client area stands once the bars it needs are shown.
    const QSize client = TrueClientSize();
    const int extent = ScrollBarExtent();
    bool needH = m_total.width() > client.width();
    bool needV = m_total.height() > client.height();
    // One bar can force the other. With a client of 100x100, an extent of 16 and a total of
    // 200x90, the horizontal bar leaves 84 of height, so the vertical one is needed too; the
    // ranges become 116 and 6.
    if (needH && !needV)
        needV = m_total.height() > client.height() - extent;
    if (needV && !needH)
        needH = m_total.width() > client.width() - extent;
    const int width = client.width() - (needV ? extent : 0);
    const int height = client.height() - (needH ? extent : 0);
    horizontalScrollBar()->setRange(0, std::max(0, m_total.width() - width));
    horizontalScrollBar()->setPageStep(m_page.width());
    horizontalScrollBar()->setSingleStep(m_line.width());
    verticalScrollBar()->setRange(0, std::max(0, m_total.height() - height));
    verticalScrollBar()->setPageStep(m_page.height());
    verticalScrollBar()->setSingleStep(m_line.height());
    m_updating = false;
}

} // namespace vo::fw
