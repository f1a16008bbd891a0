/*
 * Shows a month's pay slips one page at a time and sends the same pages to the printer. A load of
 * the page settings leads to a screen layout, whose geometry and page count then steer the paging
 * commands, the drawing and the printing. Screen and paper share one drawing path, from page to
 * slip, and differ in the measures handed to it. Printing therefore relies on a screen layout made
 * earlier. A change of the page settings is stored first and then laid out afresh, which goes back
 * to the first page.
 */
#include "payroll/widgets/gzslipview.h"

#include "admin/logentry.h"
#include "ledger/books/bookquery.h"
#include "payroll/payrollmodule.h"
#include "payroll/widgets/gzeditview.h"
#include "platform/db/database.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"
#include "platform/fw/printinfo.h"
#include "platform/fw/widgets/printer.h"
#include "sheet/views/formgrid.h"
#include "sheet/views/widgets/formpagesetupdlg.h"
#include "sheet/views/widgets/sheetprinter.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"
#include "shell/widgets/startup.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/waitpopup.h"

#include <QKeyEvent>

#include <algorithm>
#include <cstdio>

namespace {

// Device units per tenth of a millimetre for dots per inch.
constexpr double kPerDot = 0.003937824;
constexpr int kLogPageSetup = 16;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The document holds one department code where the dialog holds a list, so the code is wrapped
// into a list of one on the way in and the first entry is taken on the way out. Cancel returns
// before anything is written to the document.
bool RunSlipDialog(CGzSheetDoc& doc)
{
    if (!doc.m_pDatabase)
        return false;
    CPayDeptMonthDlg dlg(*doc.m_pDatabase, vo::ui::VoMainWindow());
    dlg.m_month = doc.m_month;
    dlg.m_format = doc.m_format;
    dlg.m_depts = {doc.m_deptCode};
    dlg.m_bMulti = false;
    dlg.m_bOfferCopy = false;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    doc.m_month = dlg.m_month;
    doc.m_format = dlg.m_format;
    doc.m_deptCode = dlg.m_depts.empty() ? std::string() : dlg.m_depts.front();
    return true;
}

vo::fw::FontRecord AreaFont(const CPrintSetup& setup, int ord, double scale)
{
    vo::fw::FontRecord font = CFormGrid::FontRecordOf(setup.Fonts[static_cast<std::size_t>(ord)]);
    font.height = static_cast<int>(std::abs(font.height) * scale);
    font.width = 0;
    return font;
}

// The title font made smaller until the title fits the width: the default
// title font is wider than a slip of the default layout.
vo::fw::FontRecord FittingFont(const vo::fw::Metrics& dc, vo::fw::FontRecord font, const QString& text,
                               int width)
{
    // A text without width returns here as well, which keeps the division below from dividing by
    // zero.
    const int wide = dc.TextWidth(text, font);
    if (wide <= width || wide <= 0)
        return font;
    const bool negative = font.height < 0;
    // A first guess in proportion: height 20 for a title 400 wide in a room of 300 gives 20 * 300
    // / 400 = 15.
    int height = std::abs(font.height) * std::max(width, 1) / wide;
    auto sized = [&](int h) {
        vo::fw::FontRecord f = font;
        f.height = negative ? -std::max(h, 1) : std::max(h, 1);
        return f;
    };
    // Text does not shrink exactly in proportion to the font height, so the guess is measured and
    // lowered step by step. At height 1 the search ends, even if the title is still too wide.
    while (height > 1 && dc.TextWidth(text, sized(height)) > width)
        --height;
    return sized(height);
}

} // namespace

CGzSheetView::CGzSheetView()
{
    // Both commands test the bounds themselves as well as through IsCommandEnabled, so the page
    // stays within the layout however the command arrives.
    AddCommand(kCmdPrevious, [this] {
        if (m_nPage > 0) {
            --m_nPage;
            viewport()->update();
        }
    });
    AddCommand(kCmdNext, [this] {
        if (m_nPage + 1 < m_screen.pages) {
            ++m_nPage;
            viewport()->update();
        }
    });
    for (int id : {kCmdPrevious, kCmdNext})
        AddUpdate(id, [this](vo::fw::CommandState& state) { state.Enable(IsCommandEnabled(state.Id())); });
}

CGzSheetDoc* CGzSheetView::SlipDoc() const
{
    return dynamic_cast<CGzSheetDoc*>(GetDocument());
}

// The base is not asked: the listed editing commands are off, paging depends on the current page,
// and any other id counts as enabled.
bool CGzSheetView::IsCommandEnabled(int id)
{
    switch (id) {
    case kCmdPrevious:
        return m_nPage > 0;
    case kCmdNext:
        return m_nPage + 1 < m_screen.pages;
    // Find, replace, copy, paste, cut, undo, redo, select all, rows, overlay preview, delete.
    case 57636: case 57640: case 57641: case 57634: case 57642: case 43401: case 43402: case 57637:
    case 57635: case 57644: case 57643: case 43403: case 43404: case 43408: case 43007:
        return false;
    default:
        return true;
    }
}

void CGzSheetView::OnInitialUpdate()
{
    vo::fw::ScrollView::OnInitialUpdate();
    LayOut();
}

// The values are matched by position, so their order must follow the fields of gz::SlipPage.
gz::SlipPage CGzSheetView::PageOf(int marginX, int marginY) const
{
    return {m_setup.PageWidth,  m_setup.PageLength, m_setup.PageLeft, m_setup.PageTop, m_setup.PageRight,
            m_setup.PageBottom, m_setup.PageRow,    marginX,          marginY};
}

// Takes the text sizes from the device that will be drawn on. The column widths are counted in cw,
// the width of a "T" in the body font. The fontScale must equal the one DrawSlip works out for the
// same device, or the text would be drawn in another size than the room measured for it.
gz::SlipMetrics CGzSheetView::MeasuresOf(const vo::fw::Metrics& dc, double fx, double fy, double fontScale,
                                         double gapFactor) const
{
    gz::SlipMetrics m;
    m.fx = fx;
    m.fy = fy;
    m.cw = dc.TextWidth(QStringLiteral("T"), AreaFont(m_setup, 2, fontScale));
    m.textH = dc.TextHeight(AreaFont(m_setup, 2, fontScale));
    m.headH = dc.TextHeight(AreaFont(m_setup, 1, fontScale));
    m.topicH = dc.TextHeight(AreaFont(m_setup, 0, fontScale));
    m.gapFactor = gapFactor;
    return m;
}

void CGzSheetView::LayOut()
{
    CGzSheetDoc* doc = SlipDoc();
    if (!doc || !doc->m_pDatabase)
        return;
    // Starting from a fresh object keeps settings of an earlier load from showing through where
    // the new load sets nothing.
    m_setup = CPrintSetup();
    m_setup.Load(*doc->m_pDatabase, doc->m_nTemplate, SetupKey());
    Arrange();
}

std::string CGzSheetView::SetupKey() const
{
    const CGzSheetDoc* doc = SlipDoc();
    return doc ? std::to_string(doc->m_entry.m_nEntry) : std::string("0");
}

// Uses m_setup as it stands, so LayOut must have loaded it or OnPageSetup replaced it. The factors
// 0.38, 0.305, 1.0 and 0.2 are repeated in OnDraw and have to be changed in both places.
void CGzSheetView::Arrange()
{
    CGzSheetDoc* doc = SlipDoc();
    if (!doc)
        return;
    const vo::fw::FontMetricsDevice screen = ScreenMetrics();
    m_screen =
        gz::LayOutSlips(PageOf(PrinterMarginX(), PrinterMarginY()), MeasuresOf(screen, 0.38, 0.305, 1.0, 0.2),
                        doc->Shape(), static_cast<int>(doc->m_slips.size()));
    SetScrollSizes(QSize(m_screen.pageW, m_screen.pageH));
    // The new layout may have fewer pages than the old one, so the old page number means nothing
    // any more.
    m_nPage = 0;
    viewport()->update();
}

void CGzSheetView::OnPrepareDC(vo::fw::DrawContext& dc, vo::fw::PrintInfo* info)
{
    vo::fw::ScrollView::OnPrepareDC(dc, info);
}

void CGzSheetView::OnDraw(vo::fw::DrawContext& dc)
{
    if (m_screen.pages <= 0)
        return;
    // std::clamp needs an upper bound not below the lower one, which the test for no pages above
    // ensures.
    m_nPage = std::clamp(m_nPage, 0, m_screen.pages - 1);
    DrawPage(dc, m_nPage, m_screen, MeasuresOf(dc, 0.38, 0.305, 1.0, 0.2));
}

bool CGzSheetView::OnPreparePrinting(vo::fw::PrintInfo& info)
{
    CWaitPopup wait;
    int dpiX = 0, dpiY = 0;
    // PageCopies serves as the direction of the paper here: 0 means landscape. Width and length
    // are then swapped for the printer, so a page set up as 2970 by 2100 is asked for as 2100 by
    // 2970 and turned by SetLandscape.
    const bool landscape = m_setup.PageCopies == 0;
    const int width = landscape ? m_setup.PageLength : m_setup.PageWidth;
    const int length = landscape ? m_setup.PageWidth : m_setup.PageLength;
    vo::fw::PrinterSetup* printer = PrepareSheetPrinter(width, length, dpiX, dpiY, wait);
    if (!printer)
        return false;
    printer->SetLandscape(landscape);
    // Collects the sides whose margin is smaller than the printer's. With a left margin of 30
    // against 50 the message names 左. It is a warning, and printing goes on after it.
    std::string sides;
    const int mx = printer->MarginX(), my = printer->MarginY();
    if (m_setup.PageLeft < mx)
        sides += "左";
    if (m_setup.PageTop < my)
        sides += "上";
    if (m_setup.PageRight < mx)
        sides += "右";
    if (m_setup.PageBottom < my)
        sides += "下";
    wait.Hide();
    if (!sides.empty())
        vo::fw::ShowMessage(Q(sides + "边纸边距太小！"), vo::fw::msg::Ok | vo::fw::msg::IconError);
    if (m_screen.pages <= 0) {
        vo::fw::ShowMessage(QStringLiteral("纸张太小，或无打印内容！"),
                            vo::fw::msg::Ok | vo::fw::msg::IconError);
        return false;
    }
    // Pages count from 1 here and from 0 in the view; OnPrint takes the 1 off again.
    info.minPage = 1;
    info.SetMaxPage(m_screen.pages);
    return DoPreparePrinting(info);
}

void CGzSheetView::OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info)
{
    if (m_screen.pages <= 0)
        return;
    const int page = std::clamp(info.currentPage - 1, 0, m_screen.pages - 1);
    // At 300 dots per inch the factor is 300 * 0.003937824, about 1.18 dots per tenth of a
    // millimetre, and the font scale below is 3.0.
    const double fx = dc.DpiX() * kPerDot, fy = dc.DpiY() * kPerDot;
    const gz::SlipMetrics m = MeasuresOf(dc, fx, fy, dc.DpiX() * 0.01, fy);
    CGzSheetDoc* doc = SlipDoc();
    gz::SlipGeometry g = gz::LayOutSlips(PageOf(PrinterMarginX(), PrinterMarginY()), m, doc->Shape(),
                                         static_cast<int>(doc->m_slips.size()));
    // The screen decided how many fit; the paper places them.
    g.across = m_screen.across;
    // The page range was set from the screen layout, so the number of slips per page must be the
    // same. Ten slips at 2 by 3 need two pages; if the paper took 2 by 2, two pages would end
    // after the eighth slip.
    g.down = m_screen.down;
    DrawPage(dc, page, g, m);
}

void CGzSheetView::DrawPage(vo::fw::DrawContext& dc, int page, const gz::SlipGeometry& g,
                            const gz::SlipMetrics& m)
{
    const CGzSheetDoc* doc = SlipDoc();
    const int perPage = g.across * g.down;
    if (!doc || perPage <= 0)
        return;
    const int count = static_cast<int>(doc->m_slips.size());
    // Slips are numbered through all pages from 0. With 6 per page, page 1 draws slips 6 to 11, or
    // fewer when the slips run out.
    for (int e = page * perPage; e < std::min(count, (page + 1) * perPage); ++e) {
        int x = 0, y = 0;
        gz::PlaceSlip(g, g.across, g.down, e, x, y);
        DrawSlip(dc, e, x, y, g, m);
    }
}

void CGzSheetView::DrawSlip(vo::fw::DrawContext& dc, int employee, int x, int y, const gz::SlipGeometry& g,
                            const gz::SlipMetrics& m)
{
    const CGzSheetDoc* doc = SlipDoc();
    const double fontScale = dc.IsPrinting() ? dc.DpiX() * 0.01 : 1.0;
    const int cw = m.cw, gap = g.gap, rows = g.rows, pairs = std::max(doc->m_nPairs, 1);
    const int itemW = doc->m_nItemWidth * cw, amountW = doc->m_nAmountWidth * cw;
    // The frame.
    const int top = y + m.topicH + gap / 2 + m.headH + gap - 1;
    // One row more than the item rows, for the captions. With 3 rows, gap 4 and text height 16 the
    // bottom lies (4 + 16) * 4 = 80 below the top.
    const int bottom = top + (gap + m.textH) * (rows + 1);
    const int left = x + cw / 2 - 1, right = left + g.slipW - cw / 2 + 2;
    const auto outBox = static_cast<vo::fw::ColorRef>(m_setup.OutBox);
    const auto line = static_cast<vo::fw::ColorRef>(m_setup.FormLine);
    dc.Line(left, top, right, top, outBox, 2);
    dc.Line(right, top, right, bottom + 2, outBox, 2);
    dc.Line(right, bottom + 2, left, bottom + 2, outBox, 2);
    dc.Line(left, bottom + 2, left, top, outBox, 2);
    // The first line runs below the captions and each further one above the next item row; the
    // last row is closed by the frame.
    for (int r = 0; r < rows; ++r) {
        const int ly = top + gap + m.textH + 1 + r * (gap + m.textH);
        dc.Line(left + 2, ly, left + g.slipW - cw + 2, ly, line);
    }
    // A pair takes its two columns plus one cw for each: 60 + 80 + 2 * 10 = 160. The first pair
    // needs no line on its left, where the frame already stands.
    for (int p = 0; p < pairs; ++p) {
        const int px = left + 1 + p * (itemW + amountW + 2 * cw);
        if (p != 0)
            dc.Line(px, top + 2, px, bottom + 1, line);
        dc.Line(px + itemW + cw, top + 2, px + itemW + cw, bottom + 1, line);
    }
    // Puts the former text colour back after each text, while the font stays selected.
    auto text = [&](const vo::fw::FontRecord& font, int cellX, int cellY, int w, int h, const std::string& s,
                    const std::string& align, int colorValue) {
        dc.SelectFont(font);
        const vo::fw::ColorRef before = dc.SetTextColor(static_cast<vo::fw::ColorRef>(colorValue));
        dc.CellTextOut(QRect(cellX, cellY, w, h), cellX, cellX + w, vo::fw::CellAlignOf(align), cellY, Q(s),
                       true);
        dc.SetTextColor(before);
    };
    // Title, head line and captions.
    char title[64];
    std::snprintf(title, sizeof title, "%d年%s月工资单",
                  doc->m_pDatabase ? YearOfYearFile(*doc->m_pDatabase) : 0, doc->m_month.c_str());
    // Title and head line keep within the table's columns, a character in
    // from either edge of the slip, so that slips side by side stay apart
    // however little room the page leaves between them.
    const int innerLeft = x + cw, innerW = std::max(g.slipW - 2 * cw, 1);
    const vo::fw::FontRecord titleFont = FittingFont(dc, AreaFont(m_setup, 0, fontScale), Q(title), innerW);
    text(titleFont, innerLeft, y, innerW, m.topicH, title, "MID", m_setup.TopicColor);
    const vo::fw::FontRecord head = AreaFont(m_setup, 1, fontScale), body = AreaFont(m_setup, 2, fontScale);
    // The same index is used for m_staff here and for m_slips below, so both must hold the
    // employees in the same order. A missing entry makes at() throw.
    const CGzMenRec& man = doc->m_staff.at(static_cast<std::size_t>(employee));
    const int headY = y + m.topicH + gap;
    const int half = g.slipW / 2;
    text(head, innerLeft, headY, std::max(half - cw, 1), m.headH, "代码：" + man.KNO, "LEFT", m_setup.HeadColor);
    text(head, x + half, headY, std::max(g.slipW - half - cw, 1), m.headH, "姓名：" + man.NA, "RIGHT",
         m_setup.HeadColor);
    // Steps down by gap + m.textH per row, the same step as the ruled lines above; change both
    // together.
    int lineY = headY + m.headH + gap;
    for (int p = 0; p < pairs; ++p) {
        const int px = x + p * (itemW + amountW + 2 * cw);
        text(body, px + cw, lineY, itemW, m.textH, doc->m_itemCaption, "MID", m_setup.TextColor);
        text(body, px + 2 * cw + itemW, lineY, amountW, m.textH, doc->m_amountCaption, "MID",
             m_setup.TextColor);
    }
    const std::vector<std::string>& values = doc->m_slips.at(static_cast<std::size_t>(employee));
    for (int r = 0; r < rows; ++r) {
        lineY += gap + m.textH;
        for (int p = 0; p < pairs; ++p) {
            // Items fill the slip row by row, not column by column: with 2 pairs, item 5 stands in
            // row 2 as the second pair, counted from 0. Places after the last item stay blank
            // inside the frame.
            const std::size_t item = static_cast<std::size_t>(r * pairs + p);
            if (item >= doc->m_items.size())
                break;
            const int px = x + p * (itemW + amountW + 2 * cw);
            text(body, px + cw, lineY, itemW, m.textH, doc->m_items[item].NA, doc->m_itemAlign,
                 m_setup.TextColor);
            text(body, px + 2 * cw + itemW, lineY, amountW, m.textH, values.at(item), doc->m_amountAlign,
                 m_setup.TextColor);
        }
    }
}

void CGzSheetView::OnPageSetup()
{
    CGzSheetDoc* doc = SlipDoc();
    if (!doc || !doc->m_pDatabase)
        return;
    // The dialog works on a copy, so Cancel leaves the settings in use as they were.
    CPrintSetup edited = m_setup;
    {
        CFormPageSetupDlg dialog(edited, doc->m_nTemplate, window());
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // Stored under the key it is loaded by, so each pay format keeps its own.
    try {
        edited.Save(*doc->m_pDatabase, doc->m_nTemplate, SetupKey());
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        return;
    }
    // Taken over after the save has succeeded; on a database error the view keeps its old settings
    // and layout, and no log entry is written.
    m_setup = edited;
    Arrange();
    CLogEntry(kLogPageSetup, "设置了“" + doc->Title().toStdString() + "”的页面属性");
}

// Naming ScrollView in the call passes over CForthView's own handler; the mouse and focus handlers
// below do the same.
void CGzSheetView::keyPressEvent(QKeyEvent* event)
{
    vo::fw::ScrollView::keyPressEvent(event);
}

void CGzSheetView::mousePressEvent(QMouseEvent* event)
{
    vo::fw::ScrollView::mousePressEvent(event);
}

void CGzSheetView::mouseDoubleClickEvent(QMouseEvent* event)
{
    vo::fw::ScrollView::mouseDoubleClickEvent(event);
}

void CGzSheetView::focusInEvent(QFocusEvent* event)
{
    vo::fw::ScrollView::focusInEvent(event);
}

std::unique_ptr<CVoDocTemplate> MakePaySlipTemplate()
{
    // Set on the class and not on one document, so it applies to the documents the factory below
    // makes later.
    CGzSheetDoc::SetParamDialog(RunSlipDialog);
    auto made = std::make_unique<CVoDocTemplate>(
        gz::kMenuResource, [] { return static_cast<vo::fw::Document*>(new CGzSheetDoc); },
        [] { return static_cast<vo::fw::ChildFrame*>(new CFormChildFrm); },
        [] { return static_cast<vo::fw::View*>(new CGzSheetView); }, CGzSheetDoc::kTemplate, 0);
    made->SetModuleNumber(gz::kModuleNumber);
    // The entry number 0 is also the key that SetupKey builds for a document opened through this
    // entry, so renumbering it would detach the stored page settings.
    made->AddEntry(0, "工资发放单", "工资发放单", 1, "0608", 626);
    return made;
}
