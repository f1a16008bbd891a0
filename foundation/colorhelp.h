#pragma once

// Colours as stored in layouts: red in the low byte, then green, then blue.

#include <cstdint>

using VoColor = std::uint32_t;

constexpr VoColor VoRgb(unsigned r, unsigned g, unsigned b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// The window-text colour of the desktop's palette; black without a GUI.
VoColor GetWindowTextColor();

// The complementary colour of one of the sixteen standard colours, for text
// drawn over a coloured background; any other colour gives the window-text
// colour. With keep set the colour is returned unchanged.
VoColor GetInverseColor(VoColor color, bool keep);
