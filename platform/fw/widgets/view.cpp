/*
 * Gives a view one drawing path for screen and paper: paintEvent and the default OnPrint both end
 * in OnDraw. The print commands registered by the constructor fill a PrintInfo, let
 * OnPreparePrinting agree to the job, and hand the view to RunPrintLoop, either at once or
 * whenever the preview asks for its pages. A view also makes itself its frame's active view on
 * focus, and takes itself out of its document and frame when destroyed.
 */
#include "platform/fw/widgets/view.h"

#include "platform/fw/commands.h"
#include "platform/fw/document.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/mainframe.h"
#include "platform/fw/widgets/printer.h"
#include "platform/fw/widgets/printjob.h"
#include "platform/fw/widgets/widgetwindowlink.h"

#include <QPaintEvent>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>

namespace vo::fw {

namespace {

// The application's printer once the view has agreed to print; null when it declined or there is none.
QPrinter* PreparedPrinter(View& view, PrintInfo& info)
{
    // The default preparation goes through EnsurePrinter, so the printer is fetched only after the
    // view has agreed.
    if (!view.OnPreparePrinting(info))
        return nullptr;
    Application* app = Application::Instance();
    return app ? app->Printer().Printer() : nullptr;
}

} // namespace

View::View()
{
    // The link must be in place before a document is attached, because m_document is set through
    // it.
    WidgetWindowLink::Install();
    setFrameShape(QFrame::NoFrame);
    // A plain view shows no bars; ScrollView's constructor switches them back to as-needed.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    AddCommand(cmd::FilePrint, [this] { FilePrint(false); });
    AddCommand(cmd::FilePrintDirect, [this] { FilePrint(true); });
    AddCommand(cmd::FilePrintPreview, [this] { FilePrintPreview(); });
}

View::~View()
{
    if (m_document)
        m_document->RemoveView(this);
    // The parent chain is still intact here. A frame already down to its QWidget destructor no
    // longer casts to ChildFrame, so it is left alone, and a sibling that is active stays active.
    if (ChildFrame* frame = Frame(); frame && frame->ActiveView() == this)
        frame->SetActiveView(nullptr);
}

ChildFrame* View::Frame() const
{
    // The view may sit inside other containers, so the nearest ChildFrame up the chain counts, not
    // just the direct parent.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<ChildFrame*>(w))
            return frame;
    }
    return nullptr;
}

void View::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void View::OnUpdate(View*, long, QObject*)
{
    viewport()->update();
}

void View::OnDraw(DrawContext&) {}

void View::OnPrepareDC(DrawContext& dc, PrintInfo* info)
{
    Printable::OnPrepareDC(dc, info);
}

bool View::OnPreparePrinting(PrintInfo& info)
{
    return DoPreparePrinting(info);
}

void View::OnBeginPrinting(DrawContext&, PrintInfo&) {}

void View::OnPrint(DrawContext& dc, PrintInfo&)
{
    // The page information is not passed on, so a view with several pages must override this or
    // select the page in OnPrepareDC.
    OnDraw(dc);
}

void View::OnEndPrinting(DrawContext&, PrintInfo&) {}

void View::OnEndPrintPreview(PrintInfo&) {}

bool View::DoPreparePrinting(PrintInfo& info)
{
    Application* app = Application::Instance();
    QPrinter* printer = app ? app->Printer().EnsurePrinter() : nullptr;
    if (!printer) {
        ShowMessage(QString::fromUtf8(kNoPrinterMessage), msg::Ok | msg::IconError);
        return false;
    }
    // The range starts as the whole document, overwriting any earlier fromPage and toPage. An
    // override of OnPreparePrinting must therefore set minPage and maxPage before calling this.
    info.fromPage = info.minPage;
    info.toPage = info.maxPage;
    // The job carries the document's name, under which a file is proposed.
    printer->setDocName(GetDocument() ? GetDocument()->Title() : QString());
    return app->Printer().AskForJob(info, window());
}

void View::FilePrint(bool direct)
{
    PrintInfo info;
    info.direct = direct;
    QPrinter* printer = PreparedPrinter(*this, info);
    if (!printer)
        return;
    // Only a negative result is reported; zero pages passes without a message.
    if (RunPrintLoop(*this, *printer, info) < 0)
        ShowMessage(QString::fromUtf8(kPrintFailedMessage), msg::Ok | msg::IconError);
}

void View::FilePrintPreview()
{
    PrintInfo info;
    info.preview = true;
    QPrinter* printer = PreparedPrinter(*this, info);
    if (!printer) {
        // A refused preview ends all the same: what it put away comes back.
        OnEndPrintPreview(info);
        return;
    }
    QPrintPreviewDialog dialog(printer, window());
    GuardPrintDialogsOf(dialog);
    dialog.setWindowTitle(QString::fromUtf8("打印预览"));
    // Capturing info by reference works because the dialog is declared after it and so is
    // destroyed first. Each request runs on a copy, so what one run changes in the range does not
    // carry into the next; only pagesPrinted is copied back.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, &info](QPrinter* target) {
        PrintInfo run = info;
        run.preview = true;
        // The preview's print button hands the job's printer here: a job to
        // a file that was not put in place is told as a print is.
        if (RunPrintLoop(*this, *target, run) < 0)
            ShowMessage(QString::fromUtf8(kPrintFailedMessage), msg::Ok | msg::IconError);
        info.pagesPrinted = run.pagesPrinted;
    });
    // Blocks until the preview closes, so OnEndPrintPreview comes after the last run.
    dialog.exec();
    OnEndPrintPreview(info);
}

QSize View::TrueClientSize() const
{
    // Adding visible bars back keeps the result the same whether they show or not: a viewport of
    // 784x584 with two bars of 16 gives 800x600. ScrollView::UpdateBars relies on this to decide
    // which bars it needs.
    QSize size = viewport()->size();
    if (verticalScrollBar()->isVisible())
        size.rwidth() += verticalScrollBar()->width();
    if (horizontalScrollBar()->isVisible())
        size.rheight() += horizontalScrollBar()->height();
    return size;
}

int View::ScrollBarExtent() const
{
    // Asked of the style rather than of a bar, so it is available while the bars are hidden.
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

FontMetricsDevice View::ScreenMetrics() const
{
    // Size and extent match those paintEvent uses. A view that moves the origin differently in
    // OnPrepareDC must override ScreenOrigin to agree, or measuring and painting drift apart.
    FontMetricsDevice metrics(viewport()->logicalDpiX(), viewport()->logicalDpiY(), TrueClientSize());
    metrics.SetScrollBarExtent(ScrollBarExtent());
    metrics.SetViewportOrigin(ScreenOrigin());
    return metrics;
}

void View::NotifySelectionChanged()
{
    if (Application* app = Application::Instance())
        app->RequestCommandUpdate();
}

void View::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    DrawContext dc(painter, false, TrueClientSize(), ScrollBarExtent());
    // A null PrintInfo means drawing on screen; overrides must expect it.
    OnPrepareDC(dc, nullptr);
    OnDraw(dc);
}

void View::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (ChildFrame* frame = Frame())
        frame->SetActiveView(this);
}

} // namespace vo::fw
