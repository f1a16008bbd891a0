#include "foundation/pinyin.h"

#include "platform/text/gbk.h"

#include <array>

namespace {

struct Boundary {
    unsigned code; // GBK code of the first character with the initial
    char initial;
};

// 啊 笆 擦 搭 蛾 发 噶 哈 击 喀 垃 妈 拿 哦 啪 期 然 撒 塌 挖 昔 压 匝
constexpr std::array<Boundary, 23> kBoundaries{{
    {0xB0A1, 'A'}, {0xB0CA, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
}};

char InitialOfCode(unsigned code)
{
    char initial = '0';
    for (const auto& b : kBoundaries) {
        if (code < b.code)
            return initial;
        initial = b.initial;
    }
    return initial;
}

} // namespace

char GetPinyinInitial(std::string_view text)
{
    if (text.empty())
        return '0';
    std::size_t pos = 0;
    return InitialOfCode(vo::text::GbkCode(vo::text::NextCodePoint(text, pos)));
}

std::string GetPinyinInitials(std::string_view text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const unsigned code = vo::text::GbkCode(vo::text::NextCodePoint(text, pos));
        if (code < 0x80)
            continue;
        if (const char c = InitialOfCode(code); c != '0')
            out += c;
    }
    return out;
}
