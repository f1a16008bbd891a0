/*
 * Draws the grid's headers, cells, spans and borders on screen, and prints pages through the same
 * cell code. The text of a cell is laid out into runs, a figure too wide for its room is fitted,
 * the alignments give the place, and the runs are painted inside a clip, with the borders after
 * them. Fonts, measured texts and fitted figures are cached under string keys and shared by
 * measuring and painting. Coordinates are those of the document, so a pane's painter must already
 * be shifted by the scroll pixels. The drawing methods need doc to be set, which PrintPage does
 * itself.
 */
#include "reports/grid/bbpainter.h"

#include "foundation/colorhelp.h"
#include "foundation/fieldhelp.h"
#include "platform/fw/celltext.h"
#include "platform/fw/fontrecord.h"
#include "reports/document/bbformats.h"
#include "reports/document/vobbdoc.h"
#include "reports/grid/bbpager.h"
#include "sheet/views/formgrid.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The lowest byte is red, the next green and the third blue.
QColor ToQ(VoColor c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

VoColor SysColor(QPalette::ColorRole role)
{
    const QColor c = QGuiApplication::palette().color(role);
    return VoRgb(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()), static_cast<unsigned>(c.blue()));
}

// The end is exclusive, so a sheet without fixed lines gives the empty band {0, 0} before its
// body.
struct Band {
    int from = 0, to = 0;
    bool Empty() const { return to <= from; }
};

// One strip of three bands (fixed before, body, fixed after) at an offset.
struct Strip {
    Band bands[3];
    int offset = 0;
};

} // namespace

// Searching a handful of recent fonts saves building the key string for each run. The colour is
// not compared and not in the key, so runs that differ in colour alone share a font and a shaped
// text. The returned reference lasts until a later call drops its entry, the oldest going first
// once there are 8.
const std::string& CBbGridPainter::FontKey(const CBbFontState& state) const
{
    const VoLogFont& f = state.font;
    for (const auto& [k, key] : m_keys)
        if (f.height == k.height && f.weight == k.weight && f.italic == k.italic && f.underline == k.underline &&
            f.strikeOut == k.strikeOut && f.faceName == k.faceName)
            return key;
    if (m_keys.size() >= 8)
        m_keys.erase(m_keys.begin());
    m_keys.emplace_back(f, std::to_string(f.height) + '|' + std::to_string(f.weight) + '|' +
                               std::to_string(f.italic) + std::to_string(f.underline) +
                               std::to_string(f.strikeOut) + '|' + f.faceName);
    return m_keys.back().second;
}

CBbGridPainter::ShapedText& CBbGridPainter::TextOf(const CBbFontState& state, const std::string& run) const
{
    std::string key = FontKey(state);
    // The separator keeps the end of the face name apart from the start of the run, so two
    // different pairs do not join into one key.
    key += '\x1f';
    key += run;
    auto it = m_texts.find(key);
    if (it != m_texts.end())
        return it->second;
    // The texts of a few screens at most.
    if (m_texts.size() >= 8192)
        m_texts.clear();
    const QFontMetrics fm(FontOf(state));
    ShapedText& made = m_texts[key];
    // Only the size is made here. The QStaticText stays null until PaintRuns first draws the run,
    // so texts that are merely measured cost no shaping.
    made.size = QSize(fm.horizontalAdvance(QString::fromStdString(run)), fm.height());
    return made;
}

const QFont& CBbGridPainter::FontOf(const CBbFontState& state) const
{
    const std::string& key = FontKey(state);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        it = m_fonts.emplace(key, vo::fw::ToQFont(CFormGrid::FontRecordOf(state.font))).first;
    }
    return it->second;
}

CBbRunLayout CBbGridPainter::Layout(const std::string& text, int spacing, int firstByte, int selFrom, int selTo,
                               int xLimit) const
{
    // The zoom is read from the sheet on each call. PrintPage relies on this when it puts the
    // print zoom in nScrFact for the length of a page. Without a document the scale is 1.
    return LayoutAt(text, (doc ? doc->sheet.nScrFact : 100) * 0.01, spacing, firstByte, selFrom, selTo,
                    xLimit);
}

CBbRunLayout CBbGridPainter::LayoutAt(const std::string& text, double scale, int spacing, int firstByte,
                                      int selFrom, int selTo, int xLimit) const
{
    // The -1 lays the text out to its end. The measure goes through the TextOf cache, so a run
    // measured here is found again when it is painted.
    return BbLayoutTextRun(
        text, scale, spacing, firstByte, -1, selFrom, selTo,
        [this](const std::string& run, const CBbFontState& font) { return TextOf(font, run).size; },
        xLimit, pageText, countText);
}

// Returns true when laid was replaced by a fitted layout, and false with laid untouched when the
// text has room or is no figure. Callers must then drop the gap spacing, since the fitted layout
// no longer matches the text they passed in.
bool CBbGridPainter::FitFigure(const std::string& text, int room, CBbRunLayout& laid) const
{
    if (laid.width <= room)
        return false;
    const QString visible = QString::fromStdString(laid.visible);
    if (!vo::fw::IsFigureText(visible))
        return false;
    // The figure is drawn in the font it starts with; its height in pixels
    // at this zoom is what the rule shrinks.
    const std::string lead = LeadingCodes(text);
    const int zoom = doc ? doc->sheet.nScrFact : 100;
    // A repaint mostly shows the figures of the one before.
    std::string key = lead;
    key += '\x1f';
    key += laid.visible;
    // Room and zoom belong to the key because the same figure fits differently in another column
    // width or at another zoom.
    key += '\x1f' + std::to_string(room) + '\x1f' + std::to_string(zoom);
    if (const auto it = m_fitted.find(key); it != m_fitted.end()) {
        laid = it->second;
        return true;
    }
    CBbFontState state = DefaultFontState();
    ApplyCodes(lead, state);
    const double scale = zoom * 0.01;
    const int height = std::abs(static_cast<int>(std::lround(state.font.height * scale)));
    // A height that rounds to 0 would be the divisor in the scale below.
    if (height < 1)
        return false;
    auto at = [&](const QString& shown, int h) {
        // The wanted pixel height is reached through the scale. With a font height of 20 at zoom
        // 150 the full height is 30; a trial height of 24 gives 1.5 * 24 / 30 = 1.2, and 20 * 1.2
        // is 24 again. The leading codes go in front so that the trial is measured in the figure's
        // own font.
        return LayoutAt(lead + shown.toStdString(), scale * h / height, 0, 0, 0, 0);
    };
    // The box starts at 0 because only the fitted text and height are used; the caller finds the x
    // position from the cell's alignment.
    const vo::fw::FittedCellText fitted =
        vo::fw::FitCellText(visible, height, {0, room, vo::fw::CellAlign::Left, 0, room},
                            [&](const QString& shown, int h) { return at(shown, h).width; });
    laid = at(fitted.text, fitted.height);
    if (m_fitted.size() >= 4096)
        m_fitted.clear();
    m_fitted.emplace(std::move(key), laid);
    return true;
}

// All runs stand on the same bottom line, so a smaller font in the middle of a text keeps its box
// at the bottom and not at the top. The background is needed for the gap runs and for the inverted
// box of selected ones.
void CBbGridPainter::PaintRuns(QPainter& p, const CBbRunLayout& layout, int x, int bottom, unsigned background)
{
    for (const CBbTextRun& run : layout.runs) {
        const QFont& font = FontOf(run.font);
        const QFontMetrics fm(font);
        const QRect box(x + run.x, bottom - fm.height(), run.width, fm.height());
        if (run.gap) {
            p.fillRect(box, ToQ(background));
            continue;
        }
        VoColor text = static_cast<VoColor>(run.font.color);
        if (run.selected) {
            p.fillRect(box, ToQ(GetInverseColor(background, false)));
            text = GetInverseColor(text, false);
        }
        p.setFont(font);
        p.setPen(ToQ(text));
        // Laid out once, painted with its baseline where drawText puts it;
        // a run with a control character is drawn as it stands.
        if (std::any_of(run.text.begin(), run.text.end(), [](char c) { return c >= 0 && c < 0x20; })) {
            p.drawText(x + run.x, bottom - fm.descent(), QString::fromStdString(run.text));
            continue;
        }
        ShapedText& shaped = TextOf(run.font, run.text);
        if (!shaped.shaped) {
            shaped.shaped = std::make_unique<QStaticText>(QString::fromStdString(run.text));
            // Plain text must be set, as QStaticText otherwise guesses the format and could read a
            // cell text with tags as rich text.
            shaped.shaped->setTextFormat(Qt::PlainText);
            shaped.shaped->setPerformanceHint(QStaticText::AggressiveCaching);
        }
        // drawStaticText takes the top left corner where drawText takes the baseline, so the
        // ascent is subtracted from the baseline. The colour comes from the pen set above, which
        // lets runs of different colours use one shaped text.
        p.drawStaticText(QPointF(x + run.x, bottom - fm.descent() - QFontMetricsF(font).ascent()), *shaped.shaped);
    }
}

// An index of -1 marks the header side: column -1 is a row header, row -1 a column header, and
// both together the corner, which has no label and is not shown as selected.
void CBbGridPainter::DrawHeaderCell(QPainter& p, int column, int row, const QRect& rect)
{
    const CVobbData& s = doc->sheet;
    VoColor face = SysColor(QPalette::Button), text = SysColor(QPalette::WindowText),
            light = SysColor(QPalette::Base);
    if ((column >= 0 || row >= 0) && IsCellSelected(s, column, row)) {
        face = GetInverseColor(face, false);
        text = GetInverseColor(text, false);
        light = GetInverseColor(light, false);
    }
    p.fillRect(rect, ToQ(face));
    p.fillRect(QRect(rect.left(), rect.top(), 2, rect.height()), ToQ(light));
    p.fillRect(QRect(rect.left(), rect.top(), rect.width(), 2), ToQ(light));
    QString label;
    if (row >= 0 && column < 0)
        label = QString::number(row + 1);
    else if (column >= 0 && row < 0)
        label = QString::fromStdString(ColumnIndexToLetters(column));
    // The label grows with the zoom: 16 pixels at 100 per cent, 1 at 25 and 0 at 20, where the
    // label is left out.
    const int height = s.nScrFact * 20 / 100 - 4;
    if (!label.isEmpty() && height > 0) {
        vo::fw::FontRecord rec;
        rec.height = height;
        rec.weight = 600;
        QFont font = vo::fw::ToQFont(rec);
        int x = rect.left() + (rect.width() - QFontMetrics(font).horizontalAdvance(label)) / 2;
        // A centred label starts left of the cell when it is wider than the cell. Text that is not
        // a figure keeps its size and is cut by the clip on both sides.
        if (x < rect.left() && vo::fw::IsFigureText(label)) {
            // A row number too wide for the header: smaller or "#", as in the cells.
            const vo::fw::FittedCellText fitted =
                vo::fw::FitCellText(label, height,
                                    {rect.left(), rect.left() + rect.width(), vo::fw::CellAlign::Centre,
                                     rect.left(), rect.left() + rect.width()},
                                    [&rec](const QString& shown, int h) {
                                        vo::fw::FontRecord sized = rec;
                                        sized.height = h;
                                        return QFontMetrics(vo::fw::ToQFont(sized)).horizontalAdvance(shown);
                                    });
            label = fitted.text;
            rec.height = fitted.height;
            font = vo::fw::ToQFont(rec);
            x = fitted.x;
        }
        p.setFont(font);
        p.setPen(ToQ(text));
        p.save();
        p.setClipRect(rect);
        p.drawText(x, rect.bottom() - 3, label);
        p.restore();
    }
    // The closing lines come last, so that neither the face nor the light edges cover them.
    p.setPen(ToQ(text));
    p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
}

// The headers are placed at the scroll position itself, which keeps them at the edge of the client
// area while the cells move under them. Columns or rows of size 0 are passed over, and the loops
// end at the first cell past the client area.
void CBbGridPainter::DrawHeaders(QPainter& p, const CBbGridGeometry& g)
{
    const CVobbData& s = doc->sheet;
    const QSize header = g.HeaderSize();
    const QPoint scroll = g.ScrollPixels();
    const QSize client = g.client;
    if (header.width() > 0 && header.height() > 0)
        DrawHeaderCell(p, -1, -1, QRect(scroll, header));
    if (header.height() > 0) {
        for (int c = g.firstColumn; c < s.nColNum; ++c) {
            // Row 0 is just a stand-by argument: only the left edge and the width of this
            // rectangle are used.
            const QRect cell = g.CellRect(c, 0);
            if (cell.left() > client.width() + scroll.x())
                break;
            if (cell.width() > 0)
                DrawHeaderCell(p, c, -1, QRect(cell.left(), scroll.y(), cell.width(), header.height()));
        }
    }
    if (header.width() > 0) {
        for (int r = g.firstRow; r < s.nRowNum; ++r) {
            const QRect cell = g.CellRect(0, r);
            if (cell.top() > client.height() + scroll.y())
                break;
            if (cell.height() > 0)
                DrawHeaderCell(p, -1, r, QRect(scroll.x(), cell.top(), header.width(), cell.height()));
        }
    }
}

// Cells go left to right and top to bottom, and this order matters: the thick left or top line of
// a cell reaches 2 pixels into the neighbour before it, which must already be painted or its
// background would cover the line.
void CBbGridPainter::DrawBody(QPainter& p, const CBbGridGeometry& g, bool skipCurrent)
{
    const CVobbData& s = doc->sheet;
    const QPoint scroll = g.ScrollPixels();
    const QSize client = g.client;
    int lastBottom = 0, lastRight = 0;
    // The origin is computed once and the sizes are added up from there, which spares summing all
    // the preceding columns and rows again for each cell.
    const QPoint start = g.CellOrigin(g.firstColumn, g.firstRow);
    int y = start.y();
    for (int r = g.firstRow; r < s.nRowNum && y <= client.height() + scroll.y(); ++r) {
        const int h = g.RowPixels(r);
        int x = start.x();
        for (int c = g.firstColumn; c < s.nColNum && x <= client.width() + scroll.x(); ++c) {
            const int w = g.ColumnPixels(c);
            // The current cell can be left out, but its size is still added below so that the
            // cells after it keep their places.
            if (w > 0 && h > 0 && !(skipCurrent && c == s.nCurCol && r == s.nCurRow)) {
                const QRect rect(x, y, w, h);
                const CBbCellFormat f = GetCellFormat(s, c, r);
                const bool selected = IsCellSelected(s, c, r);
                DrawCellText(p, g, c, r, rect, f, selected);
                DrawCellBorders(p, g, c, r, rect, f, selected);
            }
            x += w;
            lastRight = x;
        }
        y += h;
        lastBottom = y;
    }
    // The rest of the client area is cleared from one pixel past the last cell, because the
    // closing border of the last row or column lies on the pixel at lastBottom or lastRight.
    const VoColor window = SysColor(QPalette::Base);
    if (lastBottom < client.height() + scroll.y())
        p.fillRect(QRect(scroll.x(), lastBottom + 1, client.width(), client.height() + scroll.y() - lastBottom),
                   ToQ(window));
    if (lastRight < client.width() + scroll.x())
        p.fillRect(QRect(lastRight + 1, scroll.y(), client.width() + scroll.x() - lastRight, client.height()),
                   ToQ(window));
}

// A cell draws its left and top edges; the right and bottom ones are drawn only in the last column
// and row, since elsewhere the next cell's left or top edge stands there. The last column and row
// can be given by the caller, and a negative value means those of the sheet.
void CBbGridPainter::DrawCellBorders(QPainter& p, const CBbGridGeometry& g, int column, int row, const QRect& rect,
                                const CBbCellFormat& f, bool selected, int lastColumn, int lastRow)
{
    const CVobbData& s = doc->sheet;
    if (lastColumn < 0)
        lastColumn = s.nColNum - 1;
    if (lastRow < 0)
        lastRow = s.nRowNum - 1;
    const VoColor window = SysColor(QPalette::Base);
    // Paper has no trail of thick outer lines to clear.
    if (!printing && row == lastRow)
        p.fillRect(QRect(rect.left(), rect.bottom() + 1, rect.width() + 3, 3), ToQ(window));
    else if (!printing && column == lastColumn)
        p.fillRect(QRect(rect.right() + 1, rect.top(), 3, rect.height()), ToQ(window));
    // Filling replaces the pen only where one unit is exactly one pixel: on screen, with the
    // painter at most shifted and no smoothing. A scaled painter takes the pen path.
    const bool solidAsRect = !printing && p.transform().type() <= QTransform::TxTranslate &&
                             !p.testRenderHint(QPainter::Antialiasing);
    auto line = [&](int edge, int x1, int y1, int x2, int y2, bool first) {
        const int style = f.styles[edge];
        if (style == 0)
            return;
        // Style 2 is three pixels thick, but the first visible column and row always get a single
        // pixel, as a thick line would run 2 pixels out of the pane into the header.
        const int width = first ? 1 : style == 2 ? 3 : 1;
        VoColor color = static_cast<VoColor>(f.colors[edge]);
        if (selected)
            color = GetInverseColor(color, false);
        // On screen a solid line is the band of pixels its flat-capped pen
        // paints (x1 to x2 - 1, width pixels across its middle), filled at
        // once rather than stroked.
        if (solidAsRect && style != 3) {
            const int half = width / 2;
            // Half is subtracted twice, once for the pen's shift and once for half its width. A
            // thick line at x1 = 100 covers pixels 98 to 100, a thin one just 100.
            if (x1 == x2)
                p.fillRect(QRect(x1 - half - half, y1, width, y2 - y1), ToQ(color));
            else
                p.fillRect(QRect(x1, y1 - half - half, x2 - x1, width), ToQ(color));
            return;
        }
        QPen pen(ToQ(color), width, style == 3 ? Qt::DotLine : Qt::SolidLine);
        // A flat cap ends the line at its end point; Qt's default square cap would carry it half a
        // pen width further.
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        const int shift = width / 2;
        p.drawLine(x1 - (x1 == x2 ? shift : 0), y1 - (y1 == y2 ? shift : 0), x2 - (x1 == x2 ? shift : 0),
                   y2 - (y1 == y2 ? shift : 0));
    };
    // Inside a span the edges between its cells are left out, and only the first column or row of
    // the span draws its left or top edge.
    const bool hSpan = IsSpanCode(f.align.first) && column > f.spanFrom.first;
    const bool vSpan = f.align.second == 4 && row > f.spanFrom.second;
    const int right = rect.left() + rect.width(), bottom = rect.top() + rect.height();
    if (!hSpan)
        line(0, rect.left(), rect.top(), rect.left(), bottom, column == g.firstColumn);
    if (!vSpan)
        line(1, rect.left(), rect.top(), right, rect.top(), row == g.firstRow);
    if (column == lastColumn)
        line(2, right, rect.top(), right, bottom, false);
    if (row == lastRow)
        line(3, rect.left(), bottom, right, bottom, false);
}

void CBbGridPainter::DrawCellText(QPainter& p, const CBbGridGeometry& g, int column, int row, const QRect& rect,
                             const CBbCellFormat& f, bool selected)
{
    const VoColor background = selected ? GetInverseColor(static_cast<VoColor>(f.background), false)
                                        : static_cast<VoColor>(f.background);
    // A horizontal alignment from 4 up or a vertical one of 4 means that the cell belongs to a
    // span, whose text is placed over the whole block.
    if (f.align.second == 4 || f.align.first >= 4) {
        DrawSpanText(p, g, column, row, rect, f, background);
        return;
    }
    QRect r = rect;
    // A thick line also covers the first pixel of this cell, so the background starts one pixel
    // later. The extra pixel at the far side is painted over by the next cell or its border.
    if (f.styles[0] == 2)
        r.translate(1, 0);
    if (f.styles[1] == 2)
        r.translate(0, 1);
    p.fillRect(r, ToQ(background));
    // Zoomed out, the margins leave no room for text: nothing would show.
    const QRect area = r.adjusted(5, 3, -5, -3);
    if (area.isEmpty())
        return;
    std::string text = doc->GetCellShownText(column, row, true, true);
    if (text.empty())
        return;
    int gaps = 0;
    // Distributed text is changed in place: the split puts the gap marks into it, and their number
    // is needed to share out the spare width.
    if (f.align.first == 3)
        gaps = SplitForDistribution(text);
    CBbRunLayout measured = Layout(text, 0, 0, 0, 0);
    // A figure made to fit has no gaps to spread: it stands in the middle.
    const bool fitted = FitFigure(text, area.width(), measured);
    const CBbTextPlace place = BbPlaceText(area, QSize(measured.width, measured.height), f.align.first,
                                           f.align.second, fitted ? 0 : gaps, false);
    // The spacing is known only after the text was measured without it, so a distributed text is
    // laid out a second time. Other texts reuse the first layout.
    const CBbRunLayout laid = place.spacing && !fitted ? Layout(text, place.spacing, 0, 0, 0) : measured;
    p.save();
    p.setClipRect(area);
    PaintRuns(p, laid, place.x, place.bottom, background);
    p.restore();
}

// Each cell of a span places the text of the whole span and paints it clipped to its own
// rectangle, so the pieces join into one text. This also works when the first cell of the span is
// scrolled out of view, as the origin and size are computed from the span and not from the visible
// cells.
void CBbGridPainter::DrawSpanText(QPainter& p, const CBbGridGeometry& g, int column, int row, const QRect& rect,
                             const CBbCellFormat& f, unsigned background)
{
    const CVobbData& s = doc->sheet;
    QRect own = rect;
    // Only cells at the left or top edge of the span give way to a thick line; inside the span no
    // line is drawn, and a gap there would show through.
    if (f.styles[0] == 2 && column == f.spanFrom.first)
        own.setLeft(own.left() + 1);
    if (f.styles[1] == 2 && row == f.spanFrom.second)
        own.setTop(own.top() + 1);
    p.fillRect(own, ToQ(background));
    const int c1 = f.align.first >= 4 ? f.spanFrom.first : column;
    const int c2 = f.align.first >= 4 ? f.spanTo.first : column;
    const int r1 = f.align.second == 4 ? f.spanFrom.second : row;
    const int r2 = f.align.second == 4 ? f.spanTo.second : row;
    const QPoint origin = g.CellOrigin(c1, r1);
    const QSize size = g.BlockSize(c1, r1, c2 + 1, r2 + 1);
    const QRect area = QRect(origin, size).adjusted(5, 3, -5, -3);
    // The span codes repeat the plain alignments 4 higher, so 7 is distributed like 3.
    const int h = f.align.first % 4;
    p.save();
    p.setClipRect(own.intersected(g.GridRect()));
    // A span across columns of at most two rows shows the text of its first cell alone. Taller
    // spans, and those only down rows, take one line of text from each row of the first column.
    if (f.align.first >= 4 && r2 - r1 + 1 <= 2) {
        std::string text = doc->GetCellShownText(c1, r1, true, true);
        int gaps = 0;
        if (h == 3)
            gaps = SplitForDistribution(text);
        CBbRunLayout measured = Layout(text, 0, 0, 0, 0);
        const bool fitted = FitFigure(text, area.width(), measured);
        const CBbTextPlace place = BbPlaceText(area, QSize(measured.width, measured.height), h,
                                               f.align.second, fitted ? 0 : gaps, true);
        PaintRuns(p, place.spacing && !fitted ? Layout(text, place.spacing, 0, 0, 0) : measured, place.x,
                  place.bottom, background);
    } else {
        struct Line {
            std::string text;
            CBbRunLayout laid;
            bool fitted;
        };
        std::vector<Line> lines;
        int total = 0;
        for (int r = r1; r <= r2 && r < s.nRowNum; ++r) {
            std::string text = doc->GetCellShownText(c1, r, true, true);
            if (h == 3)
                SplitForDistribution(text);
            CBbRunLayout laid = Layout(text, 0, 0, 0, 0);
            // A row without visible text takes no line, so the remaining lines share the height
            // between them.
            if (laid.width == 0)
                continue;
            const bool fitted = FitFigure(text, area.width(), laid);
            total += laid.height;
            lines.push_back({std::move(text), std::move(laid), fitted});
        }
        if (!lines.empty()) {
            // Three lines of 20 in an area of 100 leave 40, so spare is 13: 6 go above a line and
            // 7 below it, and the first line ends 26 below the top. When the lines are too high
            // together, spare is negative and moves them closer.
            const int spare = (area.height() - total) / static_cast<int>(lines.size());
            int y = area.top();
            for (const auto& [text, laid, fitted] : lines) {
                y += spare / 2 + laid.height;
                const QRect lineRect(area.left(), y - laid.height, area.width(), laid.height);
                const int gaps =
                    h == 3 && !fitted ? static_cast<int>(std::count(text.begin(), text.end(), kBbEsc)) : 0;
                // The line's rectangle is as high as its text, so only x and the spacing are taken
                // from the place, and y serves as the bottom.
                const CBbTextPlace place = BbPlaceText(lineRect, QSize(laid.width, laid.height), h, 1, gaps, true);
                PaintRuns(p, place.spacing && !fitted ? Layout(text, place.spacing, 0, 0, 0) : laid, place.x,
                          y, background);
                y += spare - spare / 2;
            }
        }
    }
    p.restore();
}

// Paints the cells c1..c2-1 and r1..r2-1 with the block's top left corner at the given point. The
// block acts as a pane of its own, without headers and scrolled to its first cell, so the screen's
// cell drawing can be used unchanged.
void CBbGridPainter::PrintBlock(QPainter& p, int c1, int r1, int c2, int r2, QPoint at, bool closeRight,
                                bool closeBottom)
{
    const CVobbData& s = doc->sheet;
    CBbGridGeometry g(s);
    g.showRowHeader = g.showColumnHeader = false;
    g.firstColumn = c1;
    g.firstRow = r1;
    // Span text is clipped to the grid rectangle, which comes from the client size; the block's
    // size keeps that clip from cutting into its cells.
    g.client = g.BlockSize(c1, r1, c2, r2) + QSize(1, 1);
    const QPoint start = g.CellOrigin(c1, r1);
    // No column or row has this index, so the closing line is not drawn where a neighbouring block
    // follows and draws its own left or top edge.
    constexpr int kNone = std::numeric_limits<int>::max();
    p.save();
    // Cells keep their document coordinates, and this shift brings the first one to the wanted
    // point.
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

// Returns false without drawing when the margins use up the paper, the sheet has no cell or the
// page does not exist. These tests stand before the zoom is exchanged, so they have nothing to
// restore.
bool CBbGridPainter::PrintPage(QPainter& p, CVobbDoc& report, int page, std::pair<int, int> pages, QPointF perTenth,
                               QPoint unprintable)
{
    doc = &report;
    CVobbData& s = report.sheet;
    const CReportPager pager(s, report.bRowsOneByOne, report.bColumnsOneByOne);
    const BbSize paper = pager.PagePaper();
    BbRect body;
    if (paper.cx - s.rectBound.left - s.rectBound.right <= 0 || paper.cy - s.rectBound.top - s.rectBound.bottom <= 0 ||
        !pager.GetPrintRange(body))
        return false;
    const auto [pageColumn, pageRow] = CReportPager::PageCell(page, pages.first, pages.second, s.bIsRowFirst & 1);
    const BbRect range = pager.GetPageRange(pageColumn, pageRow);
    if (range.right <= range.left || range.bottom <= range.top)
        return false;
    // The margin is measured from the paper's edge, but the printer's origin lies inside its
    // unprintable border. With a margin of 100, a border of 40 and 2 pixels per tenth, the page
    // starts at pixel 120.
    const QPointF origin((s.rectBound.left - unprintable.x()) * perTenth.x(),
                         (s.rectBound.top - unprintable.y()) * perTenth.y());

    // The grid's geometry at the print zoom, scaled from screen pixels at zoom
    // 100 to printer pixels, lands on paper at the printer's scale.
    const int screenZoom = s.nScrFact;
    // The sheet itself carries the print zoom from here until the end, because geometry and layout
    // read it there. A new return in between would have to restore nScrFact, printing and the two
    // texts, or the screen would go on with the print state.
    s.nScrFact = s.nLpFact;
    printing = true;
    pageText = std::to_string(page);
    countText = std::to_string(pages.first * pages.second);
    CBbGridGeometry g(s);
    g.showRowHeader = g.showColumnHeader = false;

    // Bands across: fixed left, the page's body columns, fixed right; and down.
    auto strips = [&](bool columns) {
        const int count = columns ? s.nColNum : s.nRowNum;
        const Band before{0, columns ? body.left : body.top};
        const Band after{columns ? body.right : body.bottom, count};
        const Band pageBody{columns ? range.left : range.top, columns ? range.right : range.bottom};
        auto extent = [&](const Band& b) {
            // The other axis gets an empty span, so only the extent along the wanted axis is
            // computed.
            const QSize size = columns ? g.BlockSize(b.from, 0, b.to, 0) : g.BlockSize(0, b.from, 0, b.to);
            return columns ? size.width() : size.height();
        };
        std::vector<Strip> out;
        const bool oneByOne = columns ? report.bColumnsOneByOne : report.bRowsOneByOne;
        if (!oneByOne) {
            out.push_back({{before, pageBody, after}, 0});
        } else {
            // Every body line its own strip with the fixed lines around it.
            int offset = 0;
            for (int i = pageBody.from; i < pageBody.to; ++i) {
                out.push_back({{before, {i, i + 1}, after}, offset});
                // With 30 pixels of fixed lines before, none after, and body lines of 20 and 40,
                // the strips start at 0 and 50. The bands of the second strip then stand at 50, 80
                // and 120.
                offset += extent({i, i + 1}) + extent(before) + extent(after);
            }
        }
        std::vector<std::array<int, 3>> positions;
        for (const Strip& strip : out) {
            std::array<int, 3> at{};
            at[0] = strip.offset;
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

    p.save();
    p.translate(origin);
    // The origin is already in printer pixels and so must be applied before the scale; what
    // follows is in grid pixels.
    p.scale(perTenth.x() / CVobbDoc::kScreenScale, perTenth.y() / CVobbDoc::kScreenScale);
    for (std::size_t rs = 0; rs < rowStrips.size(); ++rs)
        for (std::size_t cs = 0; cs < columnStrips.size(); ++cs)
            for (std::size_t rb = 0; rb < 3; ++rb)
                for (std::size_t cb = 0; cb < 3; ++cb) {
                    const Band& rows = rowStrips[rs].bands[rb];
                    const Band& cols = columnStrips[cs].bands[cb];
                    if (rows.Empty() || cols.Empty())
                        continue;
                    // The right edge is closed by the last band that has cells: the fixed one
                    // after the body or, without it, the body. The body therefore also gets a
                    // right line on a page that ends in the middle of the sheet. The bottom works
                    // the same way.
                    const bool closeRight = cb == 2 || (cb == 1 && !fixedRight);
                    const bool closeBottom = rb == 2 || (rb == 1 && !fixedBottom);
                    PrintBlock(p, cols.from, rows.from, cols.to, rows.to, QPoint(columnAt[cs][cb], rowAt[rs][rb]),
                               closeRight, closeBottom);
                }
    p.restore();
    s.nScrFact = screenZoom;
    printing = false;
    pageText.clear();
    countText.clear();
    return true;
}

