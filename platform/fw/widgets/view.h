#pragma once

#include "platform/fw/commandtarget.h"
#include "platform/fw/metrics.h"
#include "platform/fw/printinfo.h"
#include "platform/fw/widgets/printjob.h"

#include <QAbstractScrollArea>

namespace vo::fw {

class ChildFrame;
class DrawContext;
class Document;

// A window on a document. It draws through one drawing context on screen
// and on the printer, runs the print loop (print, direct print, preview) and
// takes part in command routing before its document.
class View : public QAbstractScrollArea, public CommandTarget, public Printable {
    Q_OBJECT
public:
    View();
    ~View() override;

    Document* GetDocument() const { return m_document; }
    ChildFrame* Frame() const;

    // Called once the view object exists, before it joins its frame and its
    // document; false ends the frame's creation.
    virtual bool PreCreateWindow() { return true; }
    virtual void OnInitialUpdate();
    // The document changed; the default repaints.
    virtual void OnUpdate(View* sender, long hint, QObject* hintObject);
    virtual void OnDraw(DrawContext& dc);
    // Sets the context up before drawing. On a printer with no known last
    // page only the first page is printed unless a view says otherwise.
    void OnPrepareDC(DrawContext& dc, PrintInfo* info) override;

    // Printing steps, called by the print loop in this order.
    virtual bool OnPreparePrinting(PrintInfo& info);
    void OnBeginPrinting(DrawContext& dc, PrintInfo& info) override;
    // Draws the page; the default draws as on screen.
    void OnPrint(DrawContext& dc, PrintInfo& info) override;
    void OnEndPrinting(DrawContext& dc, PrintInfo& info) override;
    virtual void OnEndPrintPreview(PrintInfo& info);

    // The print dialog unless the job prints directly or previews; false when
    // there is no printer ("未安装打印机！") or the user cancelled.
    bool DoPreparePrinting(PrintInfo& info);

    // The print commands: with the dialog, direct, and the preview.
    void FilePrint(bool direct = false);
    void FilePrintPreview();

    // The client area as if no scroll bar were shown.
    QSize TrueClientSize() const;
    int ScrollBarExtent() const;
    // Metrics of this view's screen at its scroll position; usable without painting.
    FontMetricsDevice ScreenMetrics() const;

    // A view calls this when its selection changed, so that menu items and
    // buttons follow their update rules.
    void NotifySelectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    virtual QPoint ScreenOrigin() const { return {}; }

private:
    friend class WidgetWindowLink;
    Document* m_document = nullptr;
};

} // namespace vo::fw
