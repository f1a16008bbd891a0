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
// texts are computed and tested without a window. Only the measuring of
// texts differs between devices; the figures are kept here once.
class Metrics {
public:
    virtual ~Metrics() = default;

    bool IsPrinting() const { return m_printing; }
    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }
    // On screen the client area as if no scroll bar were shown; on a printer the printable area.
    QSize ClientSize() const { return m_clientSize; }
    // Room a scroll bar takes; 0 on a printer.
    int ScrollBarExtent() const { return m_printing ? 0 : m_scrollBarExtent; }
    // The device point of the logical origin (negated scroll position on screen).
    QPoint ViewportOrigin() const { return m_origin; }
    // Width of a thin line: 1 on screen, device pixels per quarter millimetre on a printer (at least 1).
    int PrinterScale() const;

    virtual int TextWidth(const QString& text, const FontRecord& font) const = 0;
    // Ascent plus descent.
    virtual int TextHeight(const FontRecord& font) const = 0;

    void SetClientSize(QSize size) { m_clientSize = size; }
    void SetScrollBarExtent(int extent) { m_scrollBarExtent = extent; }
    virtual void SetViewportOrigin(QPoint origin) { m_origin = origin; }

protected:
    Metrics(bool printing, int dpiX, int dpiY, QSize clientSize, int scrollBarExtent = 0)
        : m_printing(printing), m_dpiX(dpiX), m_dpiY(dpiY), m_clientSize(clientSize),
          m_scrollBarExtent(scrollBarExtent)
    {
    }
    Metrics(const Metrics&) = default;
    Metrics& operator=(const Metrics&) = default;

    void SetDevice(bool printing, int dpiX, int dpiY)
    {
        m_printing = printing;
        m_dpiX = dpiX;
        m_dpiY = dpiY;
    }

private:
    bool m_printing;
    int m_dpiX;
    int m_dpiY;
    QSize m_clientSize;
    int m_scrollBarExtent;
    QPoint m_origin;
};

// A device of fixed figures: every character below 0x80 is `charWidth`
// pixels wide and every other one twice that, whatever the font; a text is
// as high as the font's height. For tests and for layouts that must not
// depend on installed fonts. A 96-dot screen of 800 x 600 with 16-pixel
// scroll bars unless told otherwise.
class FixedMetrics : public Metrics {
public:
    FixedMetrics() : Metrics(false, 96, 96, QSize(800, 600), 16) {}

    int charWidth = 8;

    void SetPrinting(bool printing, int dpi = 600) { SetDevice(printing, dpi, dpi); }

    int TextWidth(const QString& text, const FontRecord& font) const override;
    int TextHeight(const FontRecord& font) const override;
};

// Measures with the installed fonts on an off-screen image of the given
// resolution; needs no window.
class FontMetricsDevice : public Metrics {
public:
    FontMetricsDevice(int dpiX, int dpiY, QSize clientSize, bool printing = false);

    int TextWidth(const QString& text, const FontRecord& font) const override;
    int TextHeight(const FontRecord& font) const override;

private:
    QImage m_image;
};

// Device pixels per quarter millimetre of a device `pixels` wide and `millimetres` wide, at least 1.
int QuarterMillimetrePixels(int pixels, int millimetres);

} // namespace vo::fw
