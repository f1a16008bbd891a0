#include "platform/text/number.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iterator>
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

long long ToUnits(double value, int decimals)
{
    // Powers of ten up to the decimals callers use, without pow() per call:
    // the SQL sums call this once for every row they read.
    static constexpr double kPowers[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double scale = decimals >= 0 && decimals < static_cast<int>(std::size(kPowers))
                             ? kPowers[decimals]
                             : std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (!std::isfinite(scaled))
        return 0;
    // A written half such as 1.005 is held as 1.00499999...; the slack lets
    // it round up as written.
    const double slack = 1e-6 + std::fabs(scaled) * 1e-12;
    const double magnitude = std::floor(std::fabs(scaled) + 0.5 + slack);
    const long long units = magnitude >= 9.2e18 ? LLONG_MAX : static_cast<long long>(magnitude);
    return scaled < 0 ? -units : units;
}

} // namespace vo::text
