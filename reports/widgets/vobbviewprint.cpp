// The report grid on paper: the pages of the pager, each laid out from
// bands of fixed columns and rows around its body cells, painted by the
// grid's own painters at the printer's scale.

#include "reports/widgets/vobbview.h"

#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"
#include "reports/bbformats.h"
#include "reports/bbpager.h"
#include "reports/vobbdoc.h"
#include "shell/widgets/startup.h"

#include <QPainter>
#include <QPrinter>

#include <limits>
#include <string>
#include <vector>

namespace {

namespace msg = vo::fw::msg;

// A half-open range of column or row indexes: from is included and to is not. A sheet without
// fixed columns gives {0, 0}, which is empty and draws nothing.
struct Band {
    int from = 0, to = 0;
    bool Empty() const { return to <= from; }
};

// One strip of three bands (fixed before, body, fixed after) at an offset.
struct Strip {
    Band bands[3];
    int offset = 0;
};

// While a page prints: the sheet at the print zoom, restored afterwards.
class PrintZoom {
public:
    // Writes the sheet itself and not a copy, so whatever reads nScrFact meanwhile sees the print
    // zoom. The destructor puts the old value back on every way out of the scope; the sheet must
    // outlive this object.
    PrintZoom(CVobbData& s, int zoom) : m_s(s), m_saved(s.nScrFact) { s.nScrFact = zoom; }
    ~PrintZoom() { m_s.nScrFact = m_saved; }
    PrintZoom(const PrintZoom&) = delete;
    PrintZoom& operator=(const PrintZoom&) = delete;

private:
    CVobbData& m_s;
    int m_saved;
};

} // namespace

bool CVobbView::OnPreparePrinting(vo::fw::PrintInfo& info)
{
    CVobbDoc* doc = Doc();
    if (!Usable())
        return false;
    const CVobbData& s = doc->sheet;
    // bIsRowFirst holds two settings: bit 0 is the page order and the rest, divided by two, the
    // orientation. The value 3 means landscape with bit 0 set, 1 is upright with bit 0 set.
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
    // A short side only warns and the job goes on. The sides are gathered first so that one
    // message names them all; a margin equal to the printer's passes.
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
    // m_pages stays set for the whole job: OnPrepareDC ends the job by it and OnPrint maps page
    // numbers with it, so it has to be counted before either runs.
    m_pages = pager.CountPages(s.nLpFact);
    const int count = m_pages.first * m_pages.second;
    if (count <= 0)
        return false;
    info.SetMaxPage(count);
    SetPrintOrientation(landscape);
    return DoPreparePrinting(info);
}

void CVobbView::OnPrepareDC(vo::fw::DrawContext& dc, vo::fw::PrintInfo* info)
{
    vo::fw::View::OnPrepareDC(dc, info);
    // Pages count from 1, so with 2 by 3 pages number 6 still prints and 7 stops the job.
    if (dc.IsPrinting() && info && info->currentPage > m_pages.first * m_pages.second)
        info->continuePrinting = false;
}

void CVobbView::OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info)
{
    CVobbDoc* doc = Doc();
    if (!Usable() || !info.printer)
        return;
    CVobbData& s = doc->sheet;
    const CReportPager pager(s, doc->bRowsOneByOne, doc->bColumnsOneByOne);
    const BbSize paper = pager.PagePaper();
    BbRect body;
    // Paper whose margins leave no room, such as a width of 2100 with margins of 1000 and 1100,
    // prints nothing; neither does a sheet without a print range.
    if (paper.cx - s.rectBound.left - s.rectBound.right <= 0 || paper.cy - s.rectBound.top - s.rectBound.bottom <= 0 ||
        !pager.GetPrintRange(body))
        return;
    const int page = info.currentPage;
    const auto [pageColumn, pageRow] = CReportPager::PageCell(page, m_pages.first, m_pages.second, s.bIsRowFirst & 1);
    const BbRect range = pager.GetPageRange(pageColumn, pageRow);
    if (range.right <= range.left || range.bottom <= range.top)
        return;

    // Printer pixels per screen pixel at zoom 100: the grid's geometry at the
    // print zoom, scaled by it, lands on paper at the printer's scale.
    const bool landscape = s.bIsRowFirst / 2 != 0;
    // Lengths on the sheet are in tenths of a millimetre, 254 to the inch. At 508 dpi a tenth is 2
    // printer pixels.
    const double perTenthX = info.printer->logicalDpiX() / 254.0;
    const double perTenthY = info.printer->logicalDpiY() / 254.0;
    const int marginX = landscape ? PrinterMarginY() : PrinterMarginX();
    const int marginY = landscape ? PrinterMarginX() : PrinterMarginY();
    // The printer's own margin is taken off because the painter starts at the printable area and
    // not at the paper's edge. At 254 dpi a left margin of 200 with a printer margin of 50 starts
    // at pixel 150.
    const QPointF origin((s.rectBound.left - marginX) * perTenthX, (s.rectBound.top - marginY) * perTenthY);

    // The zoom must be set before the geometry below is built, and it lasts until this method
    // returns, so measuring and painting use the same sizes.
    PrintZoom zoom(s, s.nLpFact);
    m_printing = true;
    m_pageText = std::to_string(page);
    m_countText = std::to_string(m_pages.first * m_pages.second);
    CBbGridGeometry g(s);
    g.showRowHeader = g.showColumnHeader = false;

    // Bands across: fixed left, the page's body columns, fixed right; and down.
    auto strips = [&](bool columns) {
        const int count = columns ? s.nColNum : s.nRowNum;
        // The fixed bands are what lies outside the body: everything before its start and
        // everything from its end to the sheet's last index. They repeat on every page; only
        // pageBody changes.
        const Band before{0, columns ? body.left : body.top};
        const Band after{columns ? body.right : body.bottom, count};
        const Band pageBody{columns ? range.left : range.top, columns ? range.right : range.bottom};
        auto extent = [&](const Band& b) {
            // The other axis is passed as an empty range, since only the width or only the height
            // is used.
            const QSize size = columns ? g.BlockSize(b.from, 0, b.to, 0) : g.BlockSize(0, b.from, 0, b.to);
            return columns ? size.width() : size.height();
        };
        std::vector<Strip> out;
        const bool oneByOne = columns ? doc->bColumnsOneByOne : doc->bRowsOneByOne;
        if (!oneByOne) {
            out.push_back({{before, pageBody, after}, 0});
        } else {
            int offset = 0;
            // Each body column or row gets a strip of its own with the fixed bands repeated around
            // it. With fixed bands of 30 and 10 and body columns of 20 and 25, the strips start at
            // 0 and 60.
            for (int i = pageBody.from; i < pageBody.to; ++i) {
                out.push_back({{before, {i, i + 1}, after}, offset});
                offset += extent({i, i + 1}) + extent(before) + extent(after);
            }
        }
        // Each band's position inside its strip.
        std::vector<std::array<int, 3>> positions;
        for (const Strip& strip : out) {
            std::array<int, 3> at{};
            at[0] = strip.offset;
            // The first strip of that example has its bands at 0, 30 and 50.
            at[1] = at[0] + extent(strip.bands[0]);
            at[2] = at[1] + extent(strip.bands[1]);
            positions.push_back(at);
        }
        return std::pair(out, positions);
    };
    const auto [columnStrips, columnAt] = strips(true);
    const auto [rowStrips, rowAt] = strips(false);
    const bool fixedRight = body.right < s.nColNum;
    const bool fixedBottom = body.bottom < s.nRowNum;

    QPainter& p = dc.Painter();
    p.save();
    // The origin is already in printer pixels, so the shift comes before the scale; after it, the
    // origin would be scaled too.
    p.translate(origin);
    p.scale(perTenthX / CVobbDoc::kScreenScale, perTenthY / CVobbDoc::kScreenScale);
    for (std::size_t rs = 0; rs < rowStrips.size(); ++rs)
        for (std::size_t cs = 0; cs < columnStrips.size(); ++cs)
            for (int rb = 0; rb < 3; ++rb)
                for (int cb = 0; cb < 3; ++cb) {
                    const Band& rows = rowStrips[rs].bands[rb];
                    const Band& cols = columnStrips[cs].bands[cb];
                    // Skipped by band and not by strip, so a sheet with no fixed rows still prints
                    // its body.
                    if (rows.Empty() || cols.Empty())
                        continue;
                    // Only the last band that has cells closes the strip's edge: the fixed band
                    // after the body, or the body when there is none. With 10 columns and a body
                    // ending at 10 the body closes it; ending at 8, columns 8 and 9 do.
                    const bool closeRight = cb == 2 || (cb == 1 && !fixedRight);
                    const bool closeBottom = rb == 2 || (rb == 1 && !fixedBottom);
                    PrintBlock(p, cols.from, rows.from, cols.to, rows.to,
                               QPoint(columnAt[cs][static_cast<std::size_t>(cb)], rowAt[rs][static_cast<std::size_t>(rb)]),
                               closeRight, closeBottom);
                }
    p.restore();
    m_printing = false;
    m_pageText.clear();
    m_countText.clear();
}

void CVobbView::PrintBlock(QPainter& p, int c1, int r1, int c2, int r2, QPoint at, bool closeRight, bool closeBottom)
{
    const CVobbData& s = Doc()->sheet;
    CBbGridGeometry g(s);
    g.showRowHeader = g.showColumnHeader = false;
    g.firstColumn = c1;
    g.firstRow = r1;
    // One pixel more than the block each way leaves room for the closing line on its right and
    // bottom edges.
    g.client = g.BlockSize(c1, r1, c2, r2) + QSize(1, 1);
    const QPoint start = g.CellOrigin(c1, r1);
    // An index no cell reaches, so a block that does not end its strip has no closing column or
    // row.
    constexpr int kNone = std::numeric_limits<int>::max();
    p.save();
    // Moves the block's first cell from where this geometry puts it to the wanted place: a start
    // of (5, 5) and a target of (60, 0) shift by (55, -5).
    p.translate(at - start);
    for (int r = r1; r < r2; ++r)
        for (int c = c1; c < c2; ++c) {
            const QRect rect = g.CellRect(c, r);
            // A hidden row or column leaves no gap on paper.
            if (rect.width() <= 0 || rect.height() <= 0)
                continue;
            const CBbCellFormat f = GetCellFormat(s, c, r);
            DrawCellText(p, g, c, r, rect, f, false);
            DrawCellBorders(p, g, c, r, rect, f, false, closeRight ? c2 - 1 : kNone, closeBottom ? r2 - 1 : kNone);
        }
    p.restore();
}
