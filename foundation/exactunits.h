#pragma once

// Figures in whole units of 10^-decimals (0 to 6 decimals) that hold every
// amount the program accepts exactly: millionths of 10,000,000,000,000.00
// yuan do not fit 64 bits, so these are 128-bit. A figure is taken as
// written (its decimal text, or a double's shortest text) and rounded half
// away from zero; one outside the bound of amounts (foundation/fenbounds.h)
// is refused, and so is a sum that reaches it.

#include <string>
#include <string_view>

using ExactUnits = __int128;

// "[-]digits[.digits]" divided by 10^shift (shift >= 0), in units of
// 10^-decimals; false (units unchanged) for any other text or a magnitude
// not below the bound.
bool DecimalTextToUnits(std::string_view text, int shift, int decimals, ExactUnits& units);
// A double as written, in units of 10^-decimals; false when it is not
// finite or not below the bound.
bool AmountToUnits(double value, int decimals, ExactUnits& units);
// sum += value; false, sum unchanged, when the result is not below the bound.
bool AddUnitsInBounds(ExactUnits& sum, ExactUnits value, int decimals);
// "[-]int[.frac]" with at most `decimals` decimals, trailing zeros and a
// bare dot dropped; zero is "0".
std::string UnitsText(ExactUnits units, int decimals);
