/*
 * Finds a contrasting colour in a fixed table and falls back to the window-text colour, which is
 * read from the Qt palette at each call.
 */
#include "foundation/colorhelp.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <utility>

VoColor GetInverseColor(VoColor color, bool keep)
{
    if (keep)
        return color;
    // Each pair also stands in reverse, so inverting a listed colour twice gives it back; keep
    // that when changing an entry. The two greys swap with each other, since 255 - 128 = 127 would
    // hardly differ from 128.
    static constexpr std::array<std::pair<VoColor, VoColor>, 16> kPairs{{
        {VoRgb(0, 0, 0), VoRgb(255, 255, 255)},
        {VoRgb(128, 0, 0), VoRgb(0, 255, 255)},
        {VoRgb(255, 0, 0), VoRgb(0, 128, 128)},
        {VoRgb(0, 128, 0), VoRgb(255, 0, 255)},
        {VoRgb(128, 128, 0), VoRgb(0, 0, 255)},
        {VoRgb(0, 255, 0), VoRgb(128, 0, 128)},
        {VoRgb(255, 255, 0), VoRgb(0, 0, 128)},
        {VoRgb(255, 255, 255), VoRgb(0, 0, 0)},
        {VoRgb(0, 0, 128), VoRgb(255, 255, 0)},
        {VoRgb(128, 0, 128), VoRgb(0, 255, 0)},
        {VoRgb(0, 128, 128), VoRgb(255, 0, 0)},
        {VoRgb(128, 128, 128), VoRgb(192, 192, 192)},
        {VoRgb(192, 192, 192), VoRgb(128, 128, 128)},
        {VoRgb(0, 0, 255), VoRgb(128, 128, 0)},
        {VoRgb(255, 0, 255), VoRgb(0, 128, 0)},
        {VoRgb(0, 255, 255), VoRgb(128, 0, 0)},
    }};
    for (const auto& [from, to] : kPairs)
        if (from == color)
            return to;
    return GetWindowTextColor();
}

VoColor GetWindowTextColor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
        // Rebuilt by channel because QColor's rgb() keeps blue, not red, in the low byte.
        return VoRgb(text.red(), text.green(), text.blue());
    }
    return VoRgb(0, 0, 0);
}
