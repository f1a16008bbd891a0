/*
 * Writes integers digit by digit in Chinese and money amounts in capital numerals. An amount is
 * first rounded to two decimals as text; its digits are then walked from the highest place down,
 * each passed with its place to ChineseCapitalDigitUnit, which appends to one growing text. The
 * walk itself adds what depends on neighbouring digits: 零 after zeros, the merging of 亿万, the
 * closing 整 and the sign.
 */
#include "foundation/chinesenum.h"

#include <charconv>
#include <cmath>

namespace {

constexpr const char* kDigits[10] = {"○", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr const char* kCapitals[10] = {"", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};

const char* UnitOfPlace(int place)
{
    switch (place) {
    case -2:
        return "分";
    case -1:
        return "角";
    case 0:
        return "元";
    case 4:
        return "万";
    case 8:
        return "亿";
    case 1:
    case 5:
    case 9:
        return "拾";
    case 2:
    case 6:
    case 10:
        return "佰";
    case 3:
    case 7:
    case 11:
        return "仟";
    default:
        return "";
    }
}

} // namespace

std::string NumToChineseDigits(long long value)
{
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    std::string out;
    for (const char* p = buf; p != end; ++p) {
        if (*p >= '0' && *p <= '9')
            out += kDigits[*p - '0'];
        else
            out += *p;
    }
    return out;
}

void ChineseCapitalDigitUnit(int digit, int place, std::string& out)
{
    if (place >= 12 || place < -2 || digit < 0 || digit > 9)
        return;
    if (digit == 0) {
        if (place == 0 || place == 4 || place == 8)
            out += UnitOfPlace(place);
        return;
    }
    out += kCapitals[digit];
    out += UnitOfPlace(place);
}

bool MoneyToChineseCapitals(double value, std::string& out)
{
    out.clear();
    if (!std::isfinite(value))
        return false;
    const double mag = std::fabs(value);
    if (mag < 0.005)
        return true;
    // A finite double has at most 309 digits before the point, so 400 characters hold even the
    // largest with its two decimals; the limit on places is tested afterwards.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::fixed, 2);
    if (ec != std::errc())
        return false;
    std::string digits;
    for (const char* p = buf; p != end; ++p) {
        if (*p != '.')
            digits += *p;
    }
    // The last two digits are the decimals, so index i has place len - i - 3: 1005.20 gives
    // 100520, whose first 1 is at place 3 and last 0 at place -2.
    const int len = static_cast<int>(digits.size());
    // The highest place the units can name is 11 (仟亿).
    if (len - 3 >= 12)
        return false;

    std::string text;
    bool prevZero = false;
    for (int i = 0; i < len; ++i) {
        const int d = digits[i] - '0';
        const int place = len - i - 3;
        if (d == 0) {
            // The lone 0 before the point of an amount below one yuan must not write 元: 0.50
            // becomes 伍角整.
            if (i > 0)
                ChineseCapitalDigitUnit(0, place, text);
            prevZero = true;
            continue;
        }
        // Waiting for the next nonzero digit turns a run of zeros into one 零 and leaves none at
        // the end.
        if (prevZero && !text.empty())
            text += "零";
        ChineseCapitalDigitUnit(d, place, text);
        prevZero = false;
    }
    // Four zeros in the 万 group leave its unit right behind 亿: 100000000 first reads 壹亿万元 and
    // becomes 壹亿元.
    const std::string yiWan = "亿万";
    for (std::size_t p = text.find(yiWan); p != std::string::npos; p = text.find(yiWan, p))
        text.replace(p, yiWan.size(), "亿");
    if (digits.back() == '0')
        text += "整";
    // An amount that shows as at least one fen carries its sign, however
    // close to zero it was before rounding.
    if (value < 0)
        out = "负";
    out += text;
    return true;
}
