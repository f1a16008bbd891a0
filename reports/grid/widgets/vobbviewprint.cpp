// The report grid on paper: the printer prepared for the report's paper,
// the pages counted by the pager and each painted by the grid painter.

#include "reports/grid/widgets/vobbview.h"

#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"
#include "reports/document/vobbdoc.h"
#include "reports/grid/bbpager.h"
#include "shell/widgets/startup.h"

#include <QPainter>
#include <QPrinter>

#include <string>

namespace {

namespace msg = vo::fw::msg;

} // namespace

bool CVobbView::OnPreparePrinting(vo::fw::PrintInfo& info)
{
    CVobbDoc* doc = Doc();
    if (!Usable())
        return false;
    const CVobbData& s = doc->sheet;
    const bool landscape = s.bIsRowFirst / 2 != 0;
    // The printer gets the paper upright; a landscape page is turned when printed.
    int dpiX = 0, dpiY = 0;
    if (!PreparePrinter(s.sizePaper.cx, s.sizePaper.cy, dpiX, dpiY)) {
        vo::fw::ShowMessage(QString::fromUtf8(vo::fw::kNoPrinterMessage), msg::Ok | msg::IconError);
        return false;
    }
    // A landscape page turns the printer's margins with it.
    const int marginX = landscape ? PrinterMarginY() : PrinterMarginX();
    const int marginY = landscape ? PrinterMarginX() : PrinterMarginY();
    std::string sides;
    if (s.rectBound.left < marginX)
        sides += "左";
    if (s.rectBound.top < marginY)
        sides += "上";
    if (s.rectBound.right < marginX)
        sides += "右";
    if (s.rectBound.bottom < marginY)
        sides += "下";
    if (!sides.empty())
        vo::fw::ShowMessage(QString::fromStdString(sides + "边纸边距太小！"), msg::Ok | msg::IconError);
    const CReportPager pager(s, doc->bRowsOneByOne, doc->bColumnsOneByOne);
    m_pages = pager.CountPages(s.nLpFact);
    const int count = m_pages.first * m_pages.second;
    if (count <= 0) {
        // Never a job that silently prints nothing: the user is told why.
        vo::fw::ShowMessage(QString::fromStdString(pager.NoPageReason(s.nLpFact)), msg::Ok | msg::IconError);
        return false;
    }
    info.SetMaxPage(count);
    SetPrintOrientation(landscape);
    // A job printed to a file never replaces a report file: the module's
    // guard of the files other writers leave alone refuses it.
    return DoPreparePrinting(info);
}

void CVobbView::OnPrepareDC(vo::fw::DrawContext& dc, vo::fw::PrintInfo* info)
{
    vo::fw::View::OnPrepareDC(dc, info);
    if (dc.IsPrinting() && info && info->currentPage > m_pages.first * m_pages.second)
        info->continuePrinting = false;
}

void CVobbView::OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info)
{
    CVobbDoc* doc = Doc();
    if (!Usable() || !info.printer)
        return;
    const bool landscape = doc->sheet.bIsRowFirst / 2 != 0;
    const QPointF perTenth(info.printer->logicalDpiX() / 254.0, info.printer->logicalDpiY() / 254.0);
    // A landscape page turns the printer's margins with it.
    const QPoint unprintable =
        landscape ? QPoint(PrinterMarginY(), PrinterMarginX()) : QPoint(PrinterMarginX(), PrinterMarginY());
    CBbGridPainter painter;
    painter.PrintPage(dc.Painter(), *doc, info.currentPage, m_pages, perTenth, unprintable);
}
