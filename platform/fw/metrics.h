#pragma once

#include "platform/fw/fontrecord.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

namespace vo::fw {

// What geometry needs to know of the device it lays out for: text widths in
// a font, resolution, the client area, scroll-bar room and the viewport
// origin. Views, the screen and printers answer it, and so does a fixed
// stand-in, so that page layout, paging, hit tests, totals and clipboard
// texts are computed and tested without a window.
class Metrics {
public:
    virtual ~Metrics() = default;

    virtual bool IsPrinting() const = 0;
    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    virtual int TextWidth(const QString& text, const FontRecord& font) const = 0;
    // Ascent plus descent.
    virtual int TextHeight(const FontRecord& font) const = 0;
    // On screen the client area as if no scroll bar were shown; on a printer the printable area.
    virtual QSize ClientSize() const = 0;
    // Room a scroll bar takes; 0 on a printer.
    virtual int ScrollBarExtent() const = 0;
    // The device point of the logical origin (negated scroll position on screen).
    virtual QPoint ViewportOrigin() const = 0;
    // Width of a thin line: 1 on screen, device pixels per quarter millimetre on a printer (at least 1).
    virtual int PrinterScale() const = 0;
};

// A device of fixed figures: every character below 0x80 is `charWidth`
// pixels wide and every other one twice that, whatever the font; a text is
// as high as the font's height. For tests and for layouts that must not
// depend on installed fonts.
class FixedMetrics : public Metrics {
public:
    bool printing = false;
    int dpiX = 96;
    int dpiY = 96;
    int charWidth = 8;
    QSize clientSize{800, 600};
    int scrollBarExtent = 16;
    QPoint viewportOrigin;
    int printerScale = 1;

    bool IsPrinting() const override { return printing; }
    int DpiX() const override { return dpiX; }
    int DpiY() const override { return dpiY; }
    int TextWidth(const QString& text, const FontRecord& font) const override;
    int TextHeight(const FontRecord& font) const override;
    QSize ClientSize() const override { return clientSize; }
    int ScrollBarExtent() const override { return scrollBarExtent; }
    QPoint ViewportOrigin() const override { return viewportOrigin; }
    int PrinterScale() const override { return printerScale; }
};

// Measures with the installed fonts on an off-screen image of the given
// resolution; needs no window.
class FontMetricsDevice : public Metrics {
public:
    FontMetricsDevice(int dpiX, int dpiY, QSize clientSize, bool printing = false);

    void SetClientSize(QSize size) { m_clientSize = size; }
    void SetViewportOrigin(QPoint origin) { m_origin = origin; }
    void SetScrollBarExtent(int extent) { m_scrollBarExtent = extent; }

    bool IsPrinting() const override { return m_printing; }
    int DpiX() const override { return m_dpiX; }
    int DpiY() const override { return m_dpiY; }
    int TextWidth(const QString& text, const FontRecord& font) const override;
    int TextHeight(const FontRecord& font) const override;
    QSize ClientSize() const override { return m_clientSize; }
    int ScrollBarExtent() const override { return m_scrollBarExtent; }
    QPoint ViewportOrigin() const override { return m_origin; }
    int PrinterScale() const override;

private:
    int m_dpiX;
    int m_dpiY;
    QSize m_clientSize;
    bool m_printing;
    QPoint m_origin;
    int m_scrollBarExtent = 0;
    QImage m_image;
};

// Device pixels per quarter millimetre of a device `pixels` wide and `millimetres` wide, at least 1.
int QuarterMillimetrePixels(int pixels, int millimetres);

} // namespace vo::fw
