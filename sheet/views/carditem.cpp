/*
 * Turns one card cell into lines and texts in device units and paints such lists later. Plan
 * appends the cell's border lines, then one text per caption line, then a CellEnd with the running
 * totals of both lists; it measures through the Metrics it is given and draws nothing. Paint
 * follows those totals to keep the planned order. Plan does not scale the rectangle, so it must
 * already be in device units.
 */
#include "sheet/views/carditem.h"

#include "platform/fw/celltext.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/metrics.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

void CCardDrawing::Paint(vo::fw::DrawContext& dc, vo::fw::ColorRef background) const
{
    constexpr vo::fw::ColorRef kBlack = vo::fw::Rgb(0, 0, 0);
    const vo::fw::FontRecord previousFont = dc.Font();
    const vo::fw::ColorRef previousColor = dc.TextColor();
    std::size_t line = 0;
    std::size_t text = 0;
    for (const CellEnd& end : cells) {
        for (; line < end.lines && line < lines.size(); ++line) {
            const Line& l = lines[line];
            dc.Line(l.x1, l.y1, l.x2, l.y2, kBlack, l.width);
        }
        for (; text < end.texts && text < texts.size(); ++text) {
            const Text& t = texts[text];
            dc.SelectFont(t.font);
            dc.SetTextColor(t.color);
            dc.TextOutClipped(t.clip, t.x, t.y, t.text, true, background);
        }
    }
    dc.SetTextColor(previousColor);
    dc.SelectFont(previousFont);
}

void CCardItem::Reset()
{
    *this = CCardItem();
}

void CCardItem::Assign(const std::string& caption, int left, int top, int right, int bottom, int leftBorder,
                       int topBorder, int rightBorder, int bottomBorder, int overlay, int extra1, int extra2,
                       int align, int extra3, int extra4, int extra5, int extra6)
{
    m_sCaption = caption;
    m_nLeft = left;
    m_nTop = top;
    m_nRight = right;
    m_nBottom = bottom;
    m_nLeftBorder = leftBorder;
    m_nTopBorder = topBorder;
    m_nRightBorder = rightBorder;
    m_nBottomBorder = bottomBorder;
    m_nOverlay = overlay;
    // The alignment comes between the second and third further values, so extra3 lands in
    // m_nExtra[2]. All arguments after the caption are ints, and a swapped pair would still
    // compile.
    m_nExtra[0] = extra1;
    m_nExtra[1] = extra2;
    m_nAlign = align;
    m_nExtra[2] = extra3;
    m_nExtra[3] = extra4;
    m_nExtra[4] = extra5;
    m_nExtra[5] = extra6;
}

void CCardItem::InitLabel(int height, std::string caption)
{
    // The caption may be this cell's own, which Reset empties.
    Reset();
    m_sCaption = std::move(caption);
    m_nBottom = m_nTop + height;
    m_nLeftBorder = m_nTopBorder = m_nRightBorder = m_nBottomBorder = 0;
    m_nExtra[0] = 0;
    m_nOverlay = 0;
}

void CCardItem::Plan(const vo::fw::Metrics& dc, const vo::fw::FontRecord& font, vo::fw::ColorRef color,
                     bool overlayRequest, CCardDrawing& out) const
{
    const bool overlay = overlayRequest && dc.IsPrinting();
    const int w = dc.PrinterScale();
    const int left = m_nLeft;
    const int top = m_nTop;
    const int right = m_nRight;
    const int bottom = m_nBottom;
    // The text keeps clear of the lines: every line drawn, or left out for
    // the form, moves the working edge inward.
    int workLeft = left;
    int workTop = top;
    auto line = [&](int x1, int y1, int x2, int y2) {
        if (!overlay)
            out.lines.push_back({x1, y1, x2, y2, w});
    };
    if (m_nLeftBorder != 0) {
        line(left, top, left, bottom);
        ++workLeft;
        if (m_nLeftBorder == 2) {
            line(left + w, top, left + w, bottom);
            ++workLeft;
        }
    }
    if (m_nTopBorder != 0) {
        line(left, top, right, top);
        ++workTop;
        if (m_nTopBorder == 2) {
            line(left, top + w, right, top + w);
            ++workTop;
        }
    }
    if (m_nRightBorder != 0) {
        // The vertical line runs w further down and the bottom line w further right, so that they
        // close the corner. A second line lies outside the cell, at right + w.
        line(right, top, right, bottom + w);
        if (m_nRightBorder == 2)
            line(right + w, top, right + w, bottom + w);
    }
    if (m_nBottomBorder != 0) {
        line(left, bottom, right + w, bottom);
        if (m_nBottomBorder == 2)
            line(left, bottom + w, right + w, bottom + w);
    }

    if (overlay && m_nOverlay == 0) {
        out.cells.push_back({out.lines.size(), out.texts.size()});
        return;
    }
    int x = workLeft + (right - workLeft) / 2;
    if (m_nAlign == kAlignLeft)
        x = workLeft + 2 * w + 3;
    else if (m_nAlign == kAlignRight)
        x = right - 5;
    // An empty caption still splits into one empty piece, so n is at least 1 and the cell gets a
    // band to fill.
    const QStringList lines = QString::fromStdString(m_sCaption).split(QLatin1Char('\\'));
    const int n = static_cast<int>(lines.size());
    const int height = bottom - workTop;
    const int fontHeight = std::abs(font.height);
    int bandTop = workTop;
    for (int i = 0; i < n; ++i) {
        // Multiplying before dividing spreads the remainder and ends the last band on the bottom
        // edge: a height of 50 with 3 lines gives ends at 16, 33 and 50.
        const int bandBottom = workTop + (i + 1) * height / n;
        // The working edge moved by 1 per line, but a line is w wide; 2 * w - 2 makes up the
        // difference. After a double left border with w = 3 the clip starts at left + 2 + 4. The
        // last - 1 is needed because QRect includes its corner points.
        const QRect clip(QPoint(workLeft + 2 * w - 2, bandTop + 2 * w - 2),
                         QPoint(right - 2 * w + 2 - 1, bandBottom - 1));
        // x is where the alignment holds the text: its left end, right end or
        // middle; the room around it ends at the band's edges.
        vo::fw::CellRoom room{x, clip.right() + 1, vo::fw::CellAlign::Left, clip.left(), clip.right() + 1};
        if ((m_nAlign & kAlignCentre) == kAlignCentre) {
            // An odd width centres a text on x as x minus half its width does.
            const int half = std::max(0, std::min(x - room.clipLeft, room.clipRight - 1 - x));
            // The shorter side is used on both sides, which keeps x in the middle: with left 10, a
            // single left border, right 100 and w = 1, x is 55, half is 44 and the room runs from
            // 11 to 100.
            room = {x - half, x + half + 1, vo::fw::CellAlign::Centre, room.clipLeft, room.clipRight};
        } else if ((m_nAlign & kAlignCentre) == kAlignRight) {
            room = {room.clipLeft, std::min(x, room.clipRight), vo::fw::CellAlign::Right, room.clipLeft,
                    room.clipRight};
        }
        const vo::fw::CellTextPlan plan = vo::fw::PlanCellText(dc, font, lines[i], room);
        out.texts.push_back({plan.text, plan.x, bandTop + (bandBottom - fontHeight - bandTop) / 2 + plan.dy,
                             clip, plan.font, color});
        bandTop = bandBottom;
    }
    out.cells.push_back({out.lines.size(), out.texts.size()});
}
