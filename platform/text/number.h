#pragma once

// Numbers in SQL text, files and formulas are written and read without the
// user's locale: the decimal point is always ".".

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
long long ToUnits(double value, int decimals);

// The figure as written rounded half away from zero to the decimals, as the
// nearest double: what ToUnits gives, as a figure (2.675 -> 2.68,
// 3276058.295 -> 3276058.30, 2.67499999999 -> 2.67). Negative decimals, not
// a number or infinite: the value unchanged.
double RoundDecimals(double value, int decimals);

} // namespace vo::text
