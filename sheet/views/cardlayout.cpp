/*
 * Fits a title band and the cells below it to a screen area or a sheet of paper and draws the
 * result. ComputeScale has to run after the cells or the screen size change and before the card is
 * drawn or measured on the screen; PreparePrint does the same for a printer. PlaceOn then picks
 * the origin and scales of the device, TitleRect and ItemRect turn card units into device units,
 * and Plan hands placed copies of the cells to CCardItem::Plan. Taking settings does not refresh
 * the scales.
 */
#include "sheet/views/cardlayout.h"

#include "admin/rootapp.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/metrics.h"

#include <algorithm>
#include <utility>

namespace {

// Printer dots per tenth of a millimetre for each dot per inch, and the font factor.
constexpr double kScalePerDpi = 0.003937824;
// At 600 dots per inch the font factor is 6, so a height of 12 on the screen becomes 72 printer
// dots.
constexpr double kFontScalePerDpi = 0.01;

CCardLayout::PageSetupDialog& PageSetupDialogSlot()
{
    // One dialog serves all layouts. As a function-local static it is built on the first call, so
    // it can be set while other statics are still being initialised.
    static CCardLayout::PageSetupDialog dialog;
    return dialog;
}

int Trunc(double value)
{
    return static_cast<int>(value);
}

} // namespace

CCardLayout::PageSetupDialog CCardLayout::SetPageSetupDialog(PageSetupDialog dialog)
{
    return std::exchange(PageSetupDialogSlot(), std::move(dialog));
}

CCardLayout::CCardLayout()
{
    const CCardPrintSetup standard;
    m_titleFont = standard.m_titleFont;
    m_bodyFont = standard.m_bodyFont;
}

CCardLayout::~CCardLayout() = default;

CCardLayout::Bounds CCardLayout::GetItemsBounds(const std::vector<CCardItem>& items)
{
    Bounds b;
    if (items.empty())
        return b;
    // Starting from the first cell rather than from 0 keeps the left edge right when all cells
    // begin at, say, 50.
    b = {items.front().m_nLeft, items.front().m_nTop, items.front().m_nRight, items.front().m_nBottom};
    for (const CCardItem& item : items) {
        b.left = std::min(b.left, item.m_nLeft);
        b.top = std::min(b.top, item.m_nTop);
        b.right = std::max(b.right, item.m_nRight);
        b.bottom = std::max(b.bottom, item.m_nBottom);
    }
    return b;
}

// ---- laying out ---------------------------------------------------------------

bool CCardLayout::HasCellSpan() const
{
    const Bounds b = GetItemsBounds(m_items);
    return !m_items.empty() && b.right > b.left;
}

int CCardLayout::HeightUnits() const
{
    // Reads the stored m_bounds, so callers refresh that first.
    return (m_title.m_nBottom - m_title.m_nTop) + (m_bounds.bottom - m_bounds.top);
}

void CCardLayout::ComputeScale()
{
    m_bounds = GetItemsBounds(m_items);
    m_dScreenScaleX = m_dScreenScaleY = 1.0;
    if (!HasCellSpan())
        return;
    // The default 790 pixels less two margins of 10 leave 770, so cells spanning 1540 units get a
    // scale of 0.5.
    m_dScreenScaleX = static_cast<double>(m_nScreenWidth - m_screenMargins[0] - m_screenMargins[2]) /
                      (m_bounds.right - m_bounds.left);
    if (HeightUnits() > 0) {
        m_dScreenScaleY =
            static_cast<double>(m_nScreenHeight - m_screenMargins[1] - m_screenMargins[3]) / HeightUnits();
    }
}

CCardLayout::Placement CCardLayout::PlaceOn(bool printing) const
{
    Placement place;
    if (printing) {
        // Paper margins count from the edge of the sheet, the drawing origin from the printer's
        // unprintable border: 200 less a border of 50 leaves 150 tenths of a millimetre. A margin
        // smaller than the border gives a negative origin.
        const int left = m_paperMargins[0] - m_nPrinterMarginX;
        const int top = m_paperMargins[1] - m_nPrinterMarginY;
        place.x0 = Trunc(left * m_dDeviceX);
        place.y0 = Trunc(top * m_dDeviceY);
        place.scaleX = m_dPrintScaleX;
        place.scaleY = m_dPrintScaleY;
    } else {
        place.x0 = m_screenMargins[0];
        place.y0 = m_screenMargins[1];
        place.scaleX = m_dScreenScaleX;
        place.scaleY = m_dScreenScaleY;
    }
    if (HasCellSpan()) {
        place.titleWidth = Trunc((m_bounds.right - m_bounds.left) * place.scaleX);
    } else if (printing) {
        place.titleWidth = Trunc((m_nPaperWidth - m_paperMargins[0] - m_paperMargins[2]) * m_dDeviceX);
    } else {
        place.titleWidth = m_nScreenWidth - m_screenMargins[0] - m_screenMargins[2];
    }
    place.titleHeight = Trunc((m_title.m_nBottom - m_title.m_nTop) * place.scaleY);
    return place;
}

QRect CCardLayout::TitleRect(const Placement& place) const
{
    return QRect(place.x0, place.y0, place.titleWidth, place.titleHeight);
}

QRect CCardLayout::ItemRect(const CCardItem& item, const Placement& place) const
{
    const int top = place.y0 + place.titleHeight;
    // Each edge is scaled by itself, not the width, so that neighbours meet on the same pixel: at
    // scale 0.5 the edges 0, 15 and 30 become 0, 7 and 15, while two scaled widths of 15 would add
    // up to 14.
    const int left = Trunc((item.m_nLeft - m_bounds.left) * place.scaleX) + place.x0;
    const int right = Trunc((item.m_nRight - m_bounds.left) * place.scaleX) + place.x0;
    const int cellTop = Trunc((item.m_nTop - m_bounds.top) * place.scaleY) + top;
    const int bottom = Trunc((item.m_nBottom - m_bounds.top) * place.scaleY) + top;
    // Right and bottom as the cell stores them: the edges, not the last pixels.
    return QRect(left, cellTop, right - left, bottom - cellTop);
}

void CCardLayout::Plan(const vo::fw::Metrics& dc, bool overlay, CCardDrawing& out) const
{
    const bool printing = dc.IsPrinting();
    const Placement place = PlaceOn(printing);
    vo::fw::FontRecord titleFont = m_titleFont;
    vo::fw::FontRecord bodyFont = m_bodyFont;
    if (printing) {
        // Only the copies are scaled, so the screen heights survive printing. Until PreparePrint
        // has run the factor is 0, and so are the printed heights.
        titleFont.height = Trunc(titleFont.height * m_dPrintFontFactor);
        bodyFont.height = Trunc(bodyFont.height * m_dPrintFontFactor);
    }
    auto placed = [](const CCardItem& item, const QRect& r) {
        CCardItem copy = item;
        copy.m_nLeft = r.left();
        copy.m_nTop = r.top();
        // Left plus width gives back the stored edge; QRect::right() would be one less.
        copy.m_nRight = r.left() + r.width();
        copy.m_nBottom = r.top() + r.height();
        return copy;
    };
    placed(m_title, TitleRect(place)).Plan(dc, titleFont, m_titleColor, overlay, out);
    for (const CCardItem& item : m_items)
        placed(item, ItemRect(item, place)).Plan(dc, bodyFont, m_bodyColor, overlay, out);
}

void CCardLayout::Draw(vo::fw::DrawContext& dc, bool overlay, vo::fw::ColorRef background) const
{
    CCardDrawing drawing;
    Plan(dc, overlay, drawing);
    drawing.Paint(dc, background);
}

QRect CCardLayout::GetItemRect(int index, bool titleOnly) const
{
    const Placement place = PlaceOn(false);
    // The title is answered before the index is looked at, so the index does not matter with
    // titleOnly. An index out of range gives an empty rectangle.
    if (titleOnly)
        return TitleRect(place);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return {};
    return ItemRect(m_items[static_cast<std::size_t>(index)], place);
}

// ---- the card print settings ------------------------------------------------------

void CCardLayout::LoadSettings(int key, int titleHeight, const std::string& defaultTitle)
{
    m_nKey = key;
    CCardPrintSetup setup;
    setup.m_nKey = key;
    // Without a database the record keeps its defaults. Load leaves the paper already turned for
    // landscape, which is what ApplySettings expects.
    if (vo::db::Database* db = m_pSettings ? m_pSettings : GetSettingsDatabase())
        setup.Load(*db);
    m_title.InitLabel(titleHeight, setup.m_sTitle.empty() ? defaultTitle : setup.m_sTitle);
    // The size is taken as a pair: a 0 in either value keeps both of the layout's own.
    if (setup.m_nScreenWidth != 0 && setup.m_nScreenHeight != 0) {
        m_nScreenWidth = setup.m_nScreenWidth;
        m_nScreenHeight = setup.m_nScreenHeight;
    }
    ApplySettings(setup);
}

void CCardLayout::ApplySettings(const CCardPrintSetup& setup)
{
    std::copy(std::begin(setup.m_nMargins), std::end(setup.m_nMargins), std::begin(m_paperMargins));
    m_nPaperWidth = setup.m_nPaperWidth;
    m_nPaperLength = setup.m_nPaperLength;
    m_titleColor = setup.m_titleColor;
    m_bodyColor = setup.m_bodyColor;
    m_titleFont = setup.m_titleFont;
    m_bodyFont = setup.m_bodyFont;
    m_nOrientation = setup.m_nOrientation;
}

CCardPrintSetup CCardLayout::PageSetupRecord() const
{
    // Margins, paper, colours and fonts stay at the record's defaults here, not at the layout's
    // values.
    CCardPrintSetup record;
    record.m_sTitle = m_title.m_sCaption;
    record.m_nScreenWidth = m_nScreenWidth;
    record.m_nScreenHeight = m_nScreenHeight;
    record.m_nKey = m_nKey;
    return record;
}

void CCardLayout::TakePageSetup(const CCardPrintSetup& record)
{
    if (!record.m_sTitle.empty())
        m_title.m_sCaption = record.m_sTitle;
    m_nScreenWidth = record.m_nScreenWidth;
    m_nScreenHeight = record.m_nScreenHeight;
    // The dialog's record is upright, so a copy is turned exactly once: for landscape 2100 by 2970
    // becomes 2970 by 2100.
    CCardPrintSetup printed = record;
    printed.TurnPaper();
    ApplySettings(printed);
}

bool CCardLayout::PageSetup()
{
    const PageSetupDialog& dialog = PageSetupDialogSlot();
    if (!dialog)
        return false;
    CCardPrintSetup record = PageSetupRecord();
    if (!dialog(record, m_pSettings ? m_pSettings : GetSettingsDatabase()))
        return false;
    TakePageSetup(record);
    return true;
}

// ---- printing -----------------------------------------------------------------

void CCardLayout::GetUprightPaper(int& width, int& length) const
{
    width = m_nPaperWidth;
    length = m_nPaperLength;
    if (m_nOrientation != 0)
        std::swap(width, length);
}

std::string CCardLayout::PreparePrint(int dpiX, int dpiY, int marginX, int marginY)
{
    m_nPrinterMarginX = marginX;
    m_nPrinterMarginY = marginY;
    // A later side overwrites an earlier one, and a warning does not stop the scales from being
    // worked out.
    const char* side = nullptr;
    if (m_paperMargins[0] < marginX)
        side = "左";
    if (m_paperMargins[1] < marginY)
        side = "上";
    if (m_paperMargins[2] < marginX)
        side = "右";
    if (m_paperMargins[3] < marginY)
        side = "下";

    m_bounds = GetItemsBounds(m_items);
    m_dPrintScaleX = m_dPrintScaleY = 1.0;
    if (HasCellSpan()) {
        // The scale is first in tenths of a millimetre per unit and becomes dots further down:
        // 2100 less 400 over 850 units is 2, which at 600 dots per inch (about 2.3627 dots per
        // tenth) makes about 4.725.
        m_dPrintScaleX = static_cast<double>(m_nPaperWidth - m_paperMargins[0] - m_paperMargins[2]) /
                         (m_bounds.right - m_bounds.left);
        if (HeightUnits() > 0) {
            m_dPrintScaleY =
                static_cast<double>(m_nPaperLength - m_paperMargins[1] - m_paperMargins[3]) / HeightUnits();
        }
    }
    // A landscape page is the upright paper turned: its dots across are the printer's dots down.
    const bool landscape = m_nOrientation != 0;
    m_dDeviceX = (landscape ? dpiY : dpiX) * kScalePerDpi;
    m_dDeviceY = (landscape ? dpiX : dpiY) * kScalePerDpi;
    m_dPrintFontFactor = (landscape ? dpiX : dpiY) * kFontScalePerDpi;
    m_dPrintScaleX *= m_dDeviceX;
    m_dPrintScaleY *= m_dDeviceY;
    return side ? std::string(side) + "边纸边距太小！" : std::string();
}
