#pragma once

// Number and text helpers used wherever figures are shown, printed, typed or
// read back. Texts are UTF-8; "digits", "blanks" and separators are ASCII.

#include "platform/text/number.h"

#include <optional>
#include <string>
#include <string_view>

// Writes the value zero-padded to the width. A negative value loses its sign
// and a value wider than the width keeps its last digits; both give false.
// With keepZero false a 0 becomes the empty text (also false).
bool IntToPaddedStr(int value, std::string& out, int width, bool keepZero);
// The same text returned, for callers that need not know whether it lost
// anything.
std::string IntToPaddedStr(int value, int width, bool keepZero = true);
// IntToPaddedStr of the integer read from the front of the text.
bool PaddedStrFromStr(std::string& text, int width, bool keepZero);

// The leading integer/number of a text that IsNumericString accepts; 0 for any
// other text (so "1,000" reads 0).
int StrToInt(std::string_view text);
double StrToDouble(std::string_view text);

// An optional leading "-", digits and at most one ".". A limit of 0 or less
// means no limit on the integer digits (leading zeros not counted) or on the
// decimal digits (trailing zeros not counted). The empty text, "-" and "."
// are numeric.
bool IsNumericString(std::string_view text, int maxIntDigits = 0, int maxDecDigits = 0);

// Every occurrence replaced, left to right, without rescanning replacements.
// An empty find text leaves the text unchanged.
std::string StrReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);

// The text of a figure as shown and printed: rounded to maxDecimals, trailing
// zeros dropped down to minDecimals, "," groups, right-aligned in |width|
// (0: no alignment); a zero is blank, a figure too wide without groups is all
// "*". The result is also left in out.
std::string FormatNumber(std::string& out, double value, int width, int minDecimals, int maxDecimals);
std::string FormatNumber(double value, int width, int minDecimals, int maxDecimals);
// A figure as cells and edit boxes keep it: FormatNumber without width and
// without "," groups; a zero is empty.
std::string PlainNumber(double value, int minDecimals, int maxDecimals);
std::string FormatInteger(std::string& out, int value, int width, int minDecimals, int maxDecimals);
std::string FormatInteger(int value, int width, int minDecimals, int maxDecimals);

// Rounds the figure as written half away from zero to the decimals (negative
// decimals: unchanged): 2.675 -> 2.68 at every magnitude, as ToUnits rounds.
double RoundTo(double value, int decimals);

// Money is kept as DOUBLE in the files but summed, compared and stored in
// whole fen: each amount rounds half away from zero to 0.01 and the fen add
// as 64-bit integers, so a long sum does not drift. The same for other fixed
// units (quantities in 1/10000). Inline: books and sums convert every amount
// they read.
inline long long ToUnits(double value, int decimals)
{
    return vo::text::ToUnits(value, decimals);
}
inline long long ToFen(double yuan)
{
    return ToUnits(yuan, 2);
}
inline double FenToYuan(long long fen)
{
    return static_cast<double>(fen) / 100.0;
}

// The one way a sum in whole fen becomes text: its exact figure, written from
// the fen's own digits (never through a double), within the bound of amounts
// (IsFenInBounds, foundation/fenbounds.h), and the sum sentence
// (kSumOutOfBounds) in its place past the bound, whatever the width. None
// stands for a sum that did not fit in whole fen and reads as past the
// bound. FenText writes the figure as FormatNumber does with two decimals:
// "," groups, right-aligned in |width| (0: no alignment), trailing zeros
// dropped down to minDecimals, a zero blank. FenPlainText writes it as cells
// keep it (PlainNumber): without groups and, with keepZero, a zero as "0"
// with its decimals; more than two decimals are zeros ("%lf" writes six).
std::string FenText(std::optional<long long> fen, int width = 0, int minDecimals = 2);
std::string FenPlainText(std::optional<long long> fen, int minDecimals = 2, bool keepZero = false);

// What a number cell shows of the figure it holds: FormatNumber of it, or
// the text as it stands when it is no amount (the sum sentence, or a figure
// typed past the bound, which a double could only show rounded).
std::string CellFigureText(const std::string& text, int minDecimals, int maxDecimals);

// Modes: 1 drop leading white space, 2 trailing, 3 every blank " " (tabs
// stay); others leave the text. True when the text was empty or white space.
bool TrimString(std::string& text, int mode);
// The text without trailing white space (as texts are read back from the database).
std::string RightTrimmed(std::string text);

// The text without leading and trailing characters of the set.
std::string TrimChars(std::string_view text, std::string_view set);
// The text without any character of the set.
std::string RemoveChars(std::string_view text, std::string_view set);

// 28 to 31 for a Gregorian month, -1 for a month outside 1..12.
int DaysInMonth(int year, int month);

// Number of fields separated by sep outside quoted stretches (quote 0: none);
// an empty text has one field.
int CountFields(std::string_view text, char sep, char quote);

// Every character an ASCII digit (true for an empty text).
bool IsAllDigits(std::string_view text);

// A blank, tab, carriage return or line feed.
bool IsBlankChar(char c);

int AbsInt(int value);
double AbsDouble(double value);
int SignOfInt(int value);
// 1 above 1E-7, -1 below -1E-7, else 0.
int SignOfDouble(double value);

// Whether two secrets are equal, in a time that does not depend on where
// they differ or on how long they are.
bool EqualInConstantTime(std::string_view a, std::string_view b);
