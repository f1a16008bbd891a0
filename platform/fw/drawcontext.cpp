/*
 * Draws text, lines and rectangles through a QPainter and measures text for the same device. The
 * selected font and text colour are kept here beside the painter's own: SelectFont updates both
 * fonts at once, while a new colour reaches the pen when text is next drawn. Cell text is planned
 * first, which settles its wording, font and position, and then drawn clipped.
 */
#include "platform/fw/drawcontext.h"

#include <QFontMetrics>
#include <QPaintDevice>

namespace vo::fw {

namespace {

int DeviceDpi(const QPainter& painter, bool across)
{
    const QPaintDevice* device = painter.device();
    // A painter that is not active has no device.
    if (!device)
        return 96;
    return across ? device->logicalDpiX() : device->logicalDpiY();
}

} // namespace

DrawContext::DrawContext(QPainter& painter, bool printing, QSize clientSize, int scrollBarExtent)
    : Metrics(printing, DeviceDpi(painter, true), DeviceDpi(painter, false), clientSize, scrollBarExtent),
      m_painter(painter), m_base(painter.worldTransform())
{
    m_painter.setFont(ToQFont(m_font));
    m_painter.setPen(ToQColor(m_textColor));
}

int DrawContext::TextWidth(const QString& text, const FontRecord& font) const
{
    return QFontMetrics(ToQFont(font), m_painter.device()).horizontalAdvance(text);
}

int DrawContext::TextHeight(const FontRecord& font) const
{
    return QFontMetrics(ToQFont(font), m_painter.device()).height();
}

void DrawContext::SetViewportOrigin(QPoint origin)
{
    Metrics::SetViewportOrigin(origin);
    // Starting from m_base each time makes a new origin replace the last one instead of adding to
    // it. The origin applies before the base: with a base scale of 2, origin (10, 20) puts logical
    // (0, 0) at (20, 40).
    m_painter.setWorldTransform(QTransform::fromTranslate(origin.x(), origin.y()) * m_base);
}

FontRecord DrawContext::SelectFont(const FontRecord& font)
{
    FontRecord previous = m_font;
    m_font = font;
    m_painter.setFont(ToQFont(font));
    return previous;
}

int DrawContext::TextWidth(const QString& text) const
{
    return TextWidth(text, m_font);
}

ColorRef DrawContext::SetTextColor(ColorRef color)
{
    ColorRef previous = m_textColor;
    m_textColor = color;
    return previous;
}

void DrawContext::TextOut(int x, int y, const QString& text)
{
    const QFontMetrics fm(m_painter.font(), m_painter.device());
    m_painter.setPen(ToQColor(m_textColor));
    // drawText expects the baseline, not the top: y 100 with an ascent of 12 draws at 112.
    m_painter.drawText(x, y + fm.ascent(), text);
}

void DrawContext::TextOutClipped(const QRect& clip, int x, int y, const QString& text, bool opaque,
                                 ColorRef background)
{
    m_painter.save();
    // Intersecting keeps a clip the caller has already set in force.
    m_painter.setClipRect(clip, Qt::IntersectClip);
    if (opaque)
        m_painter.fillRect(clip, ToQColor(background));
    TextOut(x, y, text);
    m_painter.restore();
}

CellTextPlan DrawContext::PlanCellText(const QRect& clip, int left, int right, CellAlign align,
                                       const QString& text) const
{
    // QRect::right() is the last pixel inside, while the room wants the first one past it: left 10
    // and width 50 give 59, passed as 60.
    return vo::fw::PlanCellText(*this, m_font, text, {left, right, align, clip.left(), clip.right() + 1});
}

void DrawContext::CellTextOut(const QRect& clip, int left, int right, CellAlign align, int y,
                              const QString& text, bool opaque, ColorRef background)
{
    const CellTextPlan plan = PlanCellText(clip, left, right, align, text);
    if (plan.font == m_font) {
        TextOutClipped(clip, plan.x, y + plan.dy, plan.text, opaque, background);
        return;
    }
    // TextOut uses the painter's font, so the planned one is selected for this cell only and the
    // old one put back for the next.
    const FontRecord previous = SelectFont(plan.font);
    TextOutClipped(clip, plan.x, y + plan.dy, plan.text, opaque, background);
    SelectFont(previous);
}

void DrawContext::Line(int x1, int y1, int x2, int y2, ColorRef color, int width)
{
    QPen pen(ToQColor(color));
    // Qt takes a pen width of 0 as cosmetic, one that ignores scaling.
    pen.setWidth(std::max(1, width));
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.drawLine(x1, y1, x2, y2);
    m_painter.setPen(ToQColor(m_textColor));
}

void DrawContext::FillRect(const QRect& rect, ColorRef color)
{
    m_painter.fillRect(rect, ToQColor(color));
}

void DrawContext::FrameRect(const QRect& rect, ColorRef color)
{
    if (rect.isEmpty())
        return;
    m_painter.save();
    m_painter.setPen(QPen(ToQColor(color), 1));
    m_painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the size given, so a width of 10 is passed as
    // 9.
    m_painter.drawRect(rect.adjusted(0, 0, -1, -1));
    m_painter.restore();
}

void DrawContext::InvertRect(const QRect& rect)
{
    if (IsPrinting() || rect.isEmpty())
        return;
    m_painter.save();
    // XOR with white flips the colour bits, so a second call on the same rectangle restores it.
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    m_painter.fillRect(rect, Qt::white);
    m_painter.restore();
}

} // namespace vo::fw
