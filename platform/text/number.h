#pragma once

// Numbers in SQL text, files and formulas are written and read without the
// user's locale: the decimal point is always ".".

#include <bit>
#include <cstdint>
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

// ToUnits where the product of the value and the power is not within a
// quarter of a whole number, is large, or the decimals are outside 0 to 8:
// the value's shortest text decides where the product is near a half.
// Cold: a loop over amounts keeps its constants in registers.
[[gnu::cold]] long long ToUnitsBeyondTheFastPath(double value, int decimals);

// Powers of ten up to the decimals callers use, without pow() per call:
// the SQL sums convert once for every row they read.
inline constexpr double kPowersOfTen[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

#ifdef __FAST_MATH__
#error "ToUnits rounds by the rules of IEEE arithmetic, which -ffast-math gives up"
#endif

// The quick rule of ToUnits: true, with the units, when the product of the
// value and 10^decimals (0 to 8) lies within a quarter of a whole number
// below 2^39 in size. The figure as written then rounds to that number at
// any rule of rounding a half; false leaves the figure to its text.
inline bool ToUnitsQuickly(double value, int decimals, long long& units)
{
    if (decimals < 0 || decimals >= static_cast<int>(std::size(kPowersOfTen))) [[unlikely]]
        return false;
    // Twice the product (doubling is exact) rounded to its nearest whole
    // number k by adding 1.5 x 2^52, whose bits then hold k below 2^51 in
    // size; biased by 2^40, so that one test of the bits finds k even and
    // below 2^40 in size. An even k puts the product within a quarter of
    // the whole number k / 2, far from a half: the figure as written (the
    // value's shortest decimal text) lies within half an ulp of the value,
    // so its product with the power lies within 2^-52 x |product| of the
    // product, rounding included, and rounds to k / 2 too. No branch
    // depends on the digits, and a long run of amounts converts at the pace
    // of plain rounding.
    const double twice = value * (2.0 * kPowersOfTen[decimals]);
    const double shifted = twice + 0x1.8p52;
    const std::uint64_t biased = std::bit_cast<std::uint64_t>(shifted) -
                                 std::bit_cast<std::uint64_t>(0x1.8p52) + (std::uint64_t(1) << 40);
    if ((biased & ~((std::uint64_t(1) << 41) - 2)) != 0) [[unlikely]]
        return false;
    units = static_cast<long long>(biased >> 1) - (1LL << 39);
    return true;
}

inline long long ToUnits(double value, int decimals)
{
    long long units = 0;
    return ToUnitsQuickly(value, decimals, units) ? units : ToUnitsBeyondTheFastPath(value, decimals);
}

// The figure as written rounded half away from zero to the decimals, as the
// nearest double: what ToUnits gives, as a figure (2.675 -> 2.68,
// 3276058.295 -> 3276058.30, 2.67499999999 -> 2.67). Negative decimals, not
// a number or infinite: the value unchanged.
double RoundDecimals(double value, int decimals);

} // namespace vo::text
