/*
 * Supplies the pixel figures that layout works with. Text is measured either by fixed arithmetic,
 * independent of fonts, or by Qt on a one-pixel image that only carries the resolution. The line
 * scale of a printer is derived from its horizontal resolution alone.
 */
#include "platform/fw/metrics.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace vo::fw {

// At 600 dpi this is 60000 / (2540 * 4) = 5 pixels.
int Metrics::PrinterScale() const
{
    // An inch is 25.4 mm: the device is dpi x 100 pixels over 2540 mm.
    return m_printing ? QuarterMillimetrePixels(m_dpiX * 100, 2540) : 1;
}

int FixedMetrics::TextWidth(const QString& text, const FontRecord&) const
{
    int width = 0;
    // Counts UTF-16 units, so a character stored as a surrogate pair is four `charWidth` wide.
    for (QChar c : text)
        width += c.unicode() < 0x80 ? charWidth : 2 * charWidth;
    return width;
}

int FixedMetrics::TextHeight(const FontRecord& font) const
{
    return std::abs(font.height);
}

FontMetricsDevice::FontMetricsDevice(int dpiX, int dpiY, QSize clientSize, bool printing)
    : Metrics(printing, dpiX, dpiY, clientSize), m_image(1, 1, QImage::Format_RGB32)
{
    // Qt keeps the resolution in dots per metre: 96 dpi is 3779.5, rounded to 3780.
    m_image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
    m_image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
}

int FontMetricsDevice::TextWidth(const QString& text, const FontRecord& font) const
{
    return QFontMetrics(ToQFont(font), &m_image).horizontalAdvance(text);
}

int FontMetricsDevice::TextHeight(const FontRecord& font) const
{
    return QFontMetrics(ToQFont(font), &m_image).height();
}

int QuarterMillimetrePixels(int pixels, int millimetres)
{
    if (millimetres <= 0)
        return 1;
    return std::max(1, pixels / (millimetres * 4));
}

} // namespace vo::fw
