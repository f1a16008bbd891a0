#include "platform/fw/widgets/printjob.h"

#include "platform/fw/drawcontext.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace vo::fw {

void Printable::OnBeginPrinting(DrawContext&, PrintInfo&) {}

void Printable::OnPrepareDC(DrawContext&, PrintInfo* info)
{
    if (info && info->maxPage == kUnknownPage)
        info->continuePrinting = info->currentPage == info->minPage;
}

void Printable::OnEndPrinting(DrawContext&, PrintInfo&) {}

int RunPrintLoop(Printable& view, QPrinter& printer, PrintInfo& info)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return -1;
    info.printer = &printer;
    info.drawRect = QRect(0, 0, printer.width(), printer.height());
    info.pagesPrinted = 0;
    DrawContext dc(painter, true, info.drawRect.size());
    view.OnBeginPrinting(dc, info);

    const int last = std::max(info.minPage, info.maxPage);
    const int from = std::clamp(info.fromPage, info.minPage, last);
    const int to = std::clamp(info.toPage, info.minPage, last);
    const int step = to >= from ? 1 : -1;
    for (int page = from;; page += step) {
        info.currentPage = page;
        info.continuePrinting = true;
        dc.SetViewportOrigin({0, 0});
        view.OnPrepareDC(dc, &info);
        if (!info.continuePrinting)
            break;
        if (info.pagesPrinted > 0 && !printer.newPage())
            break;
        view.OnPrint(dc, info);
        ++info.pagesPrinted;
        if (page == to)
            break;
    }
    view.OnEndPrinting(dc, info);
    painter.end();
    info.printer = nullptr;
    return info.pagesPrinted;
}

} // namespace vo::fw
