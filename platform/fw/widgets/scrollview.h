#pragma once

#include "platform/fw/widgets/view.h"

namespace vo::fw {

// A view that scrolls. Positions are in the view's own units: horizontally
// pixels, vertically whatever the view counts in (sheet views count rows).
// The logical origin is moved by the scroll position on screen and stays at
// the page's corner on a printer.
class ScrollView : public View {
    Q_OBJECT
public:
    ScrollView();

    // The total extent, and the steps of a page and of a line; empty steps
    // default to a tenth of the total and a tenth of the page step.
    void SetScrollSizes(QSize total, QSize page = {}, QSize line = {});
    QSize TotalSize() const { return m_total; }
    QSize PageStep() const { return m_page; }
    QSize LineStep() const { return m_line; }

    QPoint ScrollPosition() const;
    void ScrollToPosition(QPoint position);

    void OnPrepareDC(DrawContext& dc, PrintInfo* info) override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    QPoint ScreenOrigin() const override { return -ScrollPosition(); }
    // Called after the position changed by the scroll bars or ScrollToPosition.
    virtual void OnScrolled() {}

private:
    void UpdateBars();

    QSize m_total;
    QSize m_page;
    QSize m_line;
    bool m_updating = false;
};

} // namespace vo::fw
