#pragma once

#include "platform/fw/celltext.h"
#include "platform/fw/fontrecord.h"
#include "platform/fw/metrics.h"

#include <QPainter>
#include <QRect>
#include <QTransform>

namespace vo::fw {

// One drawing context for the screen and the printer: a painter, whether it
// prints, the device resolution, the viewport origin (logical point 0,0 lands
// on it) and the selected font and text colour. Coordinates are logical
// pixels of the device: on a printer they are printer dots.
class DrawContext : public Metrics {
public:
    // `clientSize` is the client area on screen (as if without scroll bars) or the printable area.
    DrawContext(QPainter& painter, bool printing, QSize clientSize, int scrollBarExtent = 0);
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    QPainter& Painter() { return m_painter; }

    int TextWidth(const QString& text, const FontRecord& font) const override;
    int TextHeight(const FontRecord& font) const override;

    // Also moves what is drawn from now on.
    void SetViewportOrigin(QPoint origin) override;

    // Returns the font selected before.
    FontRecord SelectFont(const FontRecord& font);
    const FontRecord& Font() const { return m_font; }
    int TextWidth(const QString& text) const;
    ColorRef SetTextColor(ColorRef color);
    ColorRef TextColor() const { return m_textColor; }

    // Text with its cell's top-left corner at (x, y) in the selected font and colour.
    void TextOut(int x, int y, const QString& text);
    // As TextOut, clipped to `clip`; an opaque call first fills the clip with `background`.
    void TextOutClipped(const QRect& clip, int x, int y, const QString& text, bool opaque = false,
                        ColorRef background = Rgb(255, 255, 255));
    // The text of a grid cell with the top of its line at y, in the selected
    // colour and font, or in a smaller one (see celltext.h): placed by
    // `align` between `left` and `right` (the first pixel past it) and
    // clipped to `clip`; an opaque call first fills the clip with `background`.
    void CellTextOut(const QRect& clip, int left, int right, CellAlign align, int y, const QString& text,
                     bool opaque = false, ColorRef background = Rgb(255, 255, 255));
    // What CellTextOut draws in the selected font.
    CellTextPlan PlanCellText(const QRect& clip, int left, int right, CellAlign align,
                              const QString& text) const;
    void Line(int x1, int y1, int x2, int y2, ColorRef color, int width = 1);
    void FillRect(const QRect& rect, ColorRef color);
    // A one-pixel frame just inside the rectangle.
    void FrameRect(const QRect& rect, ColorRef color);
    // Inverts the colours inside the rectangle (screen only; nothing on a printer).
    void InvertRect(const QRect& rect);

private:
    QPainter& m_painter;
    QTransform m_base;
    FontRecord m_font;
    ColorRef m_textColor = Rgb(0, 0, 0);
};

} // namespace vo::fw
