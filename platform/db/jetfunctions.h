#pragma once

// The text rules and functions of the original engine, registered on every
// connection, and their plain C++ forms.

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace vo::db {

// Registers the collation and the functions the translated SQL uses, and
// the system's own vo_units(value, decimals): the value in whole units of
// 10^-decimals as vo::text::ToUnits gives them (an integer; NULL stays
// NULL), so that Sum(vo_units(MY,2)) adds amounts in whole fen inside the
// engine. Statements name it as written; the translator passes it on.
void RegisterJetFunctions(sqlite3* db);

// Keywords, type names and the like in upper case: only ASCII letters change.
std::string UpperAscii(std::string_view s);

// Text order of the original: ASCII case ignored, trailing blanks ignored,
// other characters by their GBK bytes. <0, 0, >0.
int JetCompare(std::string_view a, std::string_view b);

// SQLite conditions that decide as the JET collation does against a text of
// digits, whose JET order is the byte order of a text without its trailing
// blanks, in byte comparisons (which cost the engine far less than calling
// the collation on every row): "column <= ?n", with ?n+1 bound to the same
// digits followed by "!", and "column = 'digits'".
std::string JetAtMostDigits(std::string_view column, int param);
std::string JetEqualsDigits(std::string_view column, std::string_view digits);

// Like with the original's patterns: * any run, ? one character, # one
// digit, [abc], [a-z] and [!abc] classes; ASCII case ignored.
bool JetLike(std::string_view text, std::string_view pattern);

// The text before the first wildcard of a Like pattern when a range of that
// prefix can stand before the pattern test (so that an index serves): not
// empty, and not a negative number, which would bound a number column the
// wrong way. The range ends below the prefix followed by kLikeRangeEnd.
std::optional<std::string> LikeRangePrefix(std::string_view pattern);
inline constexpr const char* kLikeRangeEnd = "\xF4\x8F\xBF\xBF"; // U+10FFFF sorts above every character

// Whether the range of the prefix alone selects exactly what the pattern
// matches, so that the pattern test can be left out: the pattern is a prefix
// and one "*", the prefix holds printable ASCII other than letters, blanks
// and wildcards (both text orders agree on it), and no number's text form
// can begin with it (a number column is then matched by neither).
bool LikeRangeIsExact(std::string_view pattern);

// Val: the leading number after white space, blanks inside ignored, 0 when none;
// &H hexadecimal and &O octal. A number too large to hold stays at the largest one.
double JetVal(std::string_view text);

// Str: the number as text with a leading blank when it is not negative.
std::string JetStr(double value);

// Format(value, pattern) for the patterns the application uses.
std::string JetFormat(std::string_view value, std::string_view pattern, bool isNumber, double number);

} // namespace vo::db
