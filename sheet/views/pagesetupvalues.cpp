#include "sheet/views/pagesetupvalues.h"

#include "foundation/logfont.h"
#include "sheet/printsetup.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

struct NamedColor {
    int r, g, b;
    const char* name;
};

const NamedColor kColors[] = {
    {0, 0, 0, "黑色"},       {0, 0, 128, "藏青色"},   {128, 0, 0, "深红色"},   {128, 0, 128, "紫色"},
    {255, 0, 0, "红色"},     {0, 128, 128, "深青色"}, {0, 128, 0, "绿色"},     {128, 128, 128, "灰色"},
    {128, 128, 0, "橄榄色"}, {192, 192, 192, "银色"}, {0, 255, 0, "浅绿色"},   {0, 0, 255, "蓝色"},
    {255, 255, 0, "黄色"},   {255, 0, 255, "紫红色"}, {0, 255, 255, "浅青色"}, {255, 255, 255, "白色"},
};

bool Tiny(double value)
{
    return std::abs(value) < 0.00001;
}

int Tenths(double mm)
{
    return static_cast<int>(mm * 10);
}

} // namespace

void CPageSetupValues::MakeUpright(CPrintSetup& setup)
{
    if (setup.PageCopies == 0)
        std::swap(setup.PageWidth, setup.PageLength);
}

void CPageSetupValues::Read(const CPrintSetup& setup)
{
    const int tenths[kValueCount] = {setup.PageWidth,  setup.PageLength, setup.PageRow,  setup.PageTop,
                                     setup.PageBottom, setup.PageLeft,   setup.PageRight};
    for (int i = 0; i < kValueCount; ++i)
        mm[static_cast<std::size_t>(i)] = tenths[i] * 0.1;
}

std::string CPageSetupValues::Format(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

CPageSetupValues::Texts CPageSetupValues::FormatAll() const
{
    Texts texts;
    for (int i = 0; i < kValueCount; ++i)
        texts[static_cast<std::size_t>(i)] = Format(mm[static_cast<std::size_t>(i)]);
    return texts;
}

bool CPageSetupValues::ReadText(const std::string& text, double& value)
{
    if (text.empty()) {
        value = 0;
        return false;
    }
    for (char ch : text) {
        if ((ch < '0' || ch > '9') && ch != '.') {
            value = -1;
            return false;
        }
    }
    // As "%lf" reads: the number ends at a second ".".
    const std::size_t second = text.find('.', text.find('.') + 1);
    const std::string number = text.substr(0, second == std::string::npos ? text.size() : second);
    value = number == "." ? 0 : std::strtod(number.c_str(), nullptr);
    return true;
}

bool CPageSetupValues::Step(Value value, int delta)
{
    const double w = mm[Width], l = mm[Length], r = mm[RowHeight], h = mm[Head], f = mm[Foot], lm = mm[Left],
                 rm = mm[Right];
    const bool up = delta < 0;
    bool refused = false;
    switch (value) {
    case Width:
        refused = up ? w - 9999 > 0 : w - lm - rm < 0;
        break;
    case Length:
        refused = up ? l - 9999 > 0 : l - h - f - r < 0;
        break;
    case RowHeight:
        refused = up ? l - r - h - f < 0 : Tiny(r);
        break;
    case Head:
        refused = up ? l - h - f - r < 0 : Tiny(h);
        break;
    case Foot:
        refused = up ? l - r - h - f < 0 : Tiny(f);
        break;
    case Left:
        refused = up ? w - lm - rm < 0 : Tiny(lm);
        break;
    case Right:
        refused = up ? w - lm - rm < 0 : Tiny(rm);
        break;
    default:
        return false;
    }
    if (refused)
        return false;
    mm[value] += up ? 0.1 : -0.1;
    return true;
}

bool CPageSetupValues::Validate(const Texts& texts, std::string& message, Value& focus)
{
    bool read[kValueCount];
    for (int i = 0; i < kValueCount; ++i)
        read[i] = ReadText(texts[static_cast<std::size_t>(i)], mm[static_cast<std::size_t>(i)]);
    const double w = mm[Width], l = mm[Length], r = mm[RowHeight], h = mm[Head], f = mm[Foot], lm = mm[Left],
                 rm = mm[Right];
    struct Check {
        bool refused;
        const char* message;
        Value focus;
    } const checks[] = {
        {!read[Width] || w < 10 || w > 999, "无效的页面宽度，\r\r输入另一个数。", Width},
        {!read[Length] || l < 10 || l > 999, "无效的页面长度，\r\r输入另一个数。", Length},
        {!read[RowHeight] || std::abs(r) < 0.0001 || r > 999, "打印行间距无效，\r\r输入另一个数。",
         RowHeight},
        {!read[Head] || h >= l, "无效的页头长度，\r\r输入另一个数。", Head},
        {!read[Foot] || l - (h + f) < 10,
         "所给页面除去页头和页脚长度已没有打印区域，\r\r请重新调整页长、页头和页脚之间的长度。", Foot},
        {!read[Left] || lm > w, "无效的页左边距，\r\r输入另一个数。", Left},
        {!read[Right] || rm > w, "无效的页右边距，\r\r输入另一个数。", Right},
        {w - 50 < lm + rm,
         "所给页面除去左右边距外，已没有打印区域，\r\r请重新调整页宽、页左边距和页右边距之间的长度。", Width},
    };
    for (const Check& check : checks) {
        if (check.refused) {
            message = check.message;
            focus = check.focus;
            return false;
        }
    }
    return true;
}

void CPageSetupValues::Store(CPrintSetup& setup, bool portrait) const
{
    setup.PageWidth = Tenths(mm[Width]);
    setup.PageLength = Tenths(mm[Length]);
    setup.PageRow = Tenths(mm[RowHeight]);
    setup.PageTop = Tenths(mm[Head]);
    setup.PageBottom = Tenths(mm[Foot]);
    setup.PageLeft = Tenths(mm[Left]);
    setup.PageRight = Tenths(mm[Right]);
    setup.PageCopies = portrait ? 1 : 0;
    MakeUpright(setup);
}

std::string CPageSetupValues::ColorName(vo::fw::ColorRef color)
{
    for (const NamedColor& c : kColors) {
        if (vo::fw::Rgb(c.r, c.g, c.b) == color)
            return c.name;
    }
    return "自定义色";
}

std::string CPageSetupValues::StyleText(const VoLogFont& font)
{
    if (font.italic == 1)
        return font.weight == 400 ? "斜体" : "粗斜";
    return font.weight == 400 ? "常规" : "粗体";
}

void CPageSetupValues::TakeFont(const vo::fw::FontRecord& chosen, VoLogFont& font)
{
    font.height = chosen.height;
    font.width = chosen.width;
    font.escapement = chosen.escapement;
    font.orientation = chosen.orientation;
    font.weight = chosen.weight;
    font.italic = chosen.italic ? 1 : 0;
    font.underline = chosen.underline ? 1 : 0;
    font.strikeOut = chosen.strikeOut ? 1 : 0;
    font.charSet = static_cast<std::uint8_t>(chosen.charSet);
    font.outPrecision = static_cast<std::uint8_t>(chosen.outPrecision);
    font.clipPrecision = static_cast<std::uint8_t>(chosen.clipPrecision);
    font.quality = static_cast<std::uint8_t>(chosen.quality);
    font.pitchAndFamily = static_cast<std::uint8_t>(chosen.pitchAndFamily);
    font.faceName = chosen.faceName.toStdString();
}
