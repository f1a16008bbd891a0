#include "foundation/exactunits.h"

#include "foundation/fenbounds.h"
#include "platform/text/number.h"

#include <algorithm>
#include <charconv>

namespace {

// 10^n for n from 0 to 19.
ExactUnits Power10(int n)
{
    ExactUnits p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

int ClampDecimals(int decimals)
{
    return std::clamp(decimals, 0, 6);
}

// The bound in units: 10^13 yuan.
ExactUnits Bound(int decimals)
{
    return Power10(13 + ClampDecimals(decimals));
}

} // namespace

bool DecimalTextToUnits(std::string_view text, int shift, int decimals, ExactUnits& units)
{
    const int d = ClampDecimals(decimals);
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    const auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction))
        return false;
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    // Dividing by 10^shift moves `shift` digits of the whole part into the
    // fraction; the value in units is then the digits up to `d` decimals.
    const int s = std::max(0, shift);
    if (whole.size() > static_cast<std::size_t>(13 + s))
        return false;
    std::string all(whole);
    all += fraction;
    // Digits of `all` that lie before the point after the shift.
    const long long intDigits = static_cast<long long>(whole.size()) - s;
    const long long keep = intDigits + d; // digits that make the units
    ExactUnits value = 0;
    for (long long i = 0; i < keep; ++i) {
        const long long at = i;
        const int digit = at >= 0 && at < static_cast<long long>(all.size()) ? all[static_cast<std::size_t>(at)] - '0' : 0;
        value = value * 10 + digit;
    }
    // The first dropped digit rounds half away from zero.
    if (keep >= 0 && keep < static_cast<long long>(all.size()) && all[static_cast<std::size_t>(keep)] >= '5')
        value += 1;
    if (keep < 0)
        value = 0;
    if (value >= Bound(d))
        return false;
    units = negative ? -value : value;
    return true;
}

bool AmountToUnits(double value, int decimals, ExactUnits& units)
{
    if (!IsAmountInBounds(value))
        return false;
    // Most amounts lie within a quarter of a whole unit: the quick rule of
    // ToUnits gives the unit the text below rounds to, without the text.
    long long quick = 0;
    if (vo::text::ToUnitsQuickly(value, ClampDecimals(decimals), quick)) {
        units = quick;
        return true;
    }
    // The shortest text that reads back as the value, in plain notation:
    // below 10^13 at most 13 digits before the point and the rest after.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        return false;
    return DecimalTextToUnits(std::string_view(buffer, static_cast<std::size_t>(end - buffer)), 0, decimals, units);
}

bool AddUnitsInBounds(ExactUnits& sum, ExactUnits value, int decimals)
{
    const ExactUnits result = sum + value; // both below 10^19 or earlier sums: no overflow of 128 bits
    const ExactUnits bound = Bound(decimals);
    if (result >= bound || result <= -bound)
        return false;
    sum = result;
    return true;
}

std::string UnitsText(ExactUnits units, int decimals)
{
    const int d = ClampDecimals(decimals);
    const bool negative = units < 0;
    unsigned __int128 m = negative ? static_cast<unsigned __int128>(-(units + 1)) + 1 : static_cast<unsigned __int128>(units);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    if (digits.size() <= static_cast<std::size_t>(d))
        digits.insert(0, static_cast<std::size_t>(d) + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(d));
    std::string fraction = digits.substr(digits.size() - static_cast<std::size_t>(d));
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    std::string text = whole;
    if (!fraction.empty())
        text += "." + fraction;
    if (negative && text != "0")
        text.insert(0, "-");
    return text;
}
