#include "platform/text/number.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <system_error>

namespace vo::text {

namespace {

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Length of the longest prefix that is a number in C syntax:
// [sign] digits [. digits] [e [sign] digits].
std::size_t NumberPrefix(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9')
                ++j;
            i = j;
        }
    }
    return i;
}

double ToDouble(std::string_view s)
{
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    (void)p;
    if (ec == std::errc::result_out_of_range)
        return (!s.empty() && s.front() == '-') ? -HUGE_VAL : HUGE_VAL;
    return v;
}

} // namespace

std::string FormatFixed(double value, int decimals)
{
    char buf[512];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return std::string("0");
    std::string out(buf, p);
    // "-0.00" is shown as "0.00".
    if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos)
        out.erase(0, 1);
    return out;
}

std::string FormatExact(double value)
{
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

std::string FormatLong(long long value)
{
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return std::string(buf, p);
}

std::optional<double> ParseDouble(std::string_view text)
{
    text = TrimBlanks(text);
    const std::size_t n = NumberPrefix(text);
    if (n == 0 || n != text.size())
        return std::nullopt;
    return ToDouble(text);
}

std::optional<long long> ParseLong(std::string_view text)
{
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || text.empty())
        return std::nullopt;
    return v;
}

double LeadingDouble(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r' || text.front() == '\v' || text.front() == '\f'))
        text.remove_prefix(1);
    const std::size_t n = NumberPrefix(text);
    return n ? ToDouble(text.substr(0, n)) : 0.0;
}

long long LeadingLong(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r' || text.front() == '\v' || text.front() == '\f'))
        text.remove_prefix(1);
    bool neg = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        neg = text.front() == '-';
        text.remove_prefix(1);
    }
    long long v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return neg ? -v : v;
}

namespace {

// The shortest decimal text of |value| (the one that reads back as it), or
// with significant > 0 its text to that many significant digits, as its
// digits without trailing zeros and the power of ten of the first one;
// false for a value to_chars cannot write.
bool ShortestDigits(double value, std::string& digits, int& exponent, int significant = 0)
{
    char buf[64];
    const auto [end, ec] =
        significant > 0
            ? std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, significant - 1)
            : std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    if (ec != std::errc())
        return false;
    // "d.ddde+xx"
    const std::string_view text(buf, static_cast<std::size_t>(end - buf));
    const std::size_t e = text.find('e');
    digits.assign(1, text[0]);
    if (e > 2)
        digits.append(text.substr(2, e - 2));
    std::string_view exp = text.substr(e + 1);
    if (!exp.empty() && exp.front() == '+')
        exp.remove_prefix(1);
    exponent = 0;
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return true;
}

// The significant decimal digits a double holds.
constexpr int kSignificant = 15;

// The shortest decimal text of |value| rounded half away from zero at
// `decimals` places, in whole units; the largest long long beyond its range.
long long UnitsOfShortest(double value, int decimals)
{
    std::string digits;
    int exponent = 0;
    if (!ShortestDigits(value, digits, exponent))
        return 0;
    // A figure worked out in binary is read as the 15 significant digits a
    // double holds when the rounding falls within them: 2.5 x 1.13 is held
    // as 2.8249999999999997 and is 2.83 to the fen, as 2.825 is.
    if (digits.size() > static_cast<std::size_t>(kSignificant) && exponent + 1LL + decimals < kSignificant &&
        !ShortestDigits(value, digits, exponent, kSignificant))
        return 0;
    const long long n = static_cast<long long>(digits.size());
    // units = digits x 10^shift before rounding.
    const long long shift = static_cast<long long>(exponent) - (n - 1) + decimals;
    const long long keep = shift >= 0 ? n : n + shift;
    if (keep < 0)
        return 0;
    constexpr long long kLimit = (LLONG_MAX - 9) / 10;
    long long units = 0;
    for (long long i = 0; i < keep; ++i) {
        if (units > kLimit)
            return LLONG_MAX;
        units = units * 10 + (digits[static_cast<std::size_t>(i)] - '0');
    }
    for (long long i = 0; shift > 0 && i < shift; ++i) {
        if (units > kLimit)
            return LLONG_MAX;
        units *= 10;
    }
    if (keep < n && digits[static_cast<std::size_t>(keep)] >= '5')
        ++units;
    return units;
}

} // namespace

long long ToUnitsBeyondTheFastPath(double value, int decimals)
{
    if (value == 0 || !std::isfinite(value))
        return 0;
    if (decimals >= 0 && decimals < static_cast<int>(std::size(kPowersOfTen))) {
        const double scaled = std::fabs(value) * kPowersOfTen[decimals];
        if (scaled < 0x1p52) {
            // scaled is positive and below 2^52: truncation is floor(), and
            // the fraction is exact. The figure as written lies within
            // 2^-52 x scaled of scaled (as ToUnits reasons), so a fraction
            // clear of a half by more than that rounds as the figure does.
            const double whole = static_cast<double>(static_cast<long long>(scaled));
            const double fraction = scaled - whole;
            if (std::fabs(fraction - 0.5) > (scaled + 1.0) * 0x1p-50) {
                const auto units = static_cast<long long>(whole) + (fraction > 0.5 ? 1 : 0);
                return value < 0 ? -units : units;
            }
        }
    }
    const long long units = UnitsOfShortest(value, decimals);
    return value < 0 ? -units : units;
}

double RoundDecimals(double value, int decimals)
{
    if (decimals < 0 || !std::isfinite(value))
        return value;
    if (decimals < static_cast<int>(std::size(kPowersOfTen))) {
        const double scale = kPowersOfTen[decimals];
        if (std::fabs(value) * scale < 0x1p52) {
            // Whole units below 2^52 and the power are exact doubles, and a
            // division rounds correctly: the double nearest the rounded figure.
            const long long units = ToUnits(value, decimals);
            return units == 0 ? 0.0 : static_cast<double>(units) / scale;
        }
    }
    std::string digits;
    int exponent = 0;
    if (!ShortestDigits(value, digits, exponent))
        return value;
    // Digits kept before the decimals' end.
    const long long keep = static_cast<long long>(exponent) + 1 + decimals;
    if (keep >= static_cast<long long>(digits.size()))
        return value; // written with no more decimals than that
    if (keep < 0)
        return 0.0;
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    if (digits.empty() || digits.find_first_not_of('0') == std::string::npos)
        return 0.0;
    // digits x 10^-decimals, read back as the nearest double.
    std::string text = value < 0 ? "-" : "";
    text += digits;
    text += "e-" + std::to_string(decimals);
    double rounded = 0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

} // namespace vo::text
