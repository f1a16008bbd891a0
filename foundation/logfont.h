#pragma once

// The description of a font as sheets, reports and prints store it.

#include <cstddef>
#include <cstdint>
#include <string>

struct VoLogFont {
    // A face name fills at most this many GBK bytes of a stored font record.
    static constexpr std::size_t kFaceBytes = 31;

    std::int32_t height = 0; // in logical units; the default sheet font is 16
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0; // 400 normal, 700 bold
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0; // 134: simplified Chinese
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName;

    bool operator==(const VoLogFont&) const = default;
};
