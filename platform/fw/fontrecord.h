#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

namespace vo::fw {

// A colour as the stored records keep it: 0x00BBGGRR.
using ColorRef = std::uint32_t;

constexpr ColorRef Rgb(int r, int g, int b)
{
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(ColorRef c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(ColorRef c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

inline QColor ToQColor(ColorRef c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}
inline ColorRef FromQColor(const QColor& c)
{
    return Rgb(c.red(), c.green(), c.blue());
}

// A stored font record. The height is in pixels of the device drawn on; a
// negative height gives the character height, a positive one the cell
// height, and both are drawn with their absolute value.
struct FontRecord {
    int height = 16;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 134;
    int outPrecision = 0;
    int clipPrecision = 0;
    int quality = 0;
    int pitchAndFamily = 32;
    QString faceName = QString::fromUtf8("宋体");

    bool operator==(const FontRecord&) const = default;
};

// The numeric members of a record by their place in the stored font records
// (0 height, 1 width, 2 escapement, 3 orientation, 4 weight, 5 italic,
// 6 underline, 7 strike-out, 8 character set, 9 output precision, 10 clip
// precision, 11 quality, 12 pitch and family; 13 is the face, a text). A
// flag reads 1 or 0; the byte members take the low byte of what is set.
// Other places read 0 and set nothing.
inline constexpr int kFontFaceMember = 13;
int FontMember(const FontRecord& font, int member);
void SetFontMember(FontRecord& font, int member, int value);

// The Qt font for a record. The stored Windows face names of Chinese fonts
// are mapped to installed Chinese faces (see InstallFontSubstitutions).
QFont ToQFont(const FontRecord& record);

// Makes 宋体, 黑体, 楷体_GB2312, 仿宋_GB2312 and their kin resolve to an
// installed face that has the Chinese characters. Runs once; ToQFont calls it.
void InstallFontSubstitutions();

// The installed face a stored face name is drawn with.
QString SubstituteFace(const QString& faceName);

} // namespace vo::fw
