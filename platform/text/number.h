#pragma once

// Numbers in SQL text, files and formulas are written and read without the
// user's locale: the decimal point is always ".".

#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace vo::text {

// Fixed notation with the given number of decimals ("%.*f" in the C locale).
std::string FormatFixed(double value, int decimals);

// The shortest text that reads back as the same double ("%.17g" at most).
std::string FormatExact(double value);

// "%d" of an integer.
std::string FormatLong(long long value);

// Reads a whole text as a number (leading and trailing blanks allowed);
// nullopt when the text is not entirely a number.
std::optional<double> ParseDouble(std::string_view text);
std::optional<long long> ParseLong(std::string_view text);

// atof/atol semantics: the leading number after white space, 0 when none.
double LeadingDouble(std::string_view text);
long long LeadingLong(std::string_view text);

// A figure in whole units of 10^-decimals, rounded half away from zero: how
// money (2 decimals, fen) and quantities (4) are summed and compared, as
// 64-bit integers that do not drift. The figure is the value as written,
// its shortest decimal text, at every magnitude: a half as written (1.005,
// held as 1.00499999...) rounds up, 5000000000.00 stays 500000000000 fen.
// Beyond a long long: its largest value. Not a number or infinite: 0.
// Inline: books and sums convert every amount they read.
long long ToUnits(double value, int decimals);

// ToUnits where the product of the value and the power is not clear of a
// half, or the decimals are outside 0 to 8: the value's shortest text decides.
long long ToUnitsBeyondTheFastPath(double value, int decimals);

// Powers of ten up to the decimals callers use, without pow() per call:
// the SQL sums convert once for every row they read.
inline constexpr double kPowersOfTen[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

inline long long ToUnits(double value, int decimals)
{
    if (decimals >= 0 && decimals < static_cast<int>(std::size(kPowersOfTen)) && value != 0) {
        const double magnitude = value < 0 ? -value : value;
        const double scale = kPowersOfTen[decimals];
        const double scaled = magnitude * scale;
        if (scaled < 0x1p52) {
            // scaled is positive and below 2^52: truncation is floor(), and
            // the fraction is exact. The figure as written (the value's
            // shortest decimal text) lies within half an ulp of the value,
            // so its product with the power lies within 2^-52 x scaled of
            // scaled, rounding included: a fraction further than that from
            // a half rounds as the figure does (1.005, held as
            // 1.00499999..., is near a half and goes the long way).
            const double whole = static_cast<double>(static_cast<long long>(scaled));
            const double fraction = scaled - whole;
            const double offHalf = fraction - 0.5;
            if ((offHalf < 0 ? -offHalf : offHalf) > (scaled + 1.0) * 0x1p-50) {
                const auto units = static_cast<long long>(whole) + (fraction > 0.5 ? 1 : 0);
                return value < 0 ? -units : units;
            }
        }
    }
    return ToUnitsBeyondTheFastPath(value, decimals);
}

// The figure as written rounded half away from zero to the decimals, as the
// nearest double: what ToUnits gives, as a figure (2.675 -> 2.68,
// 3276058.295 -> 3276058.30, 2.67499999999 -> 2.67). Negative decimals, not
// a number or infinite: the value unchanged.
double RoundDecimals(double value, int decimals);

} // namespace vo::text
