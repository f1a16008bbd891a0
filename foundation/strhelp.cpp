/*
 * Turns figures into text and back, and trims, filters and measures texts. Reading goes through
 * IsNumericString first, so a text it refuses becomes 0 instead of a partly read number. Writing
 * has two sources, a rounded double in FormatNumber and whole fen in FenText and FenPlainText,
 * which meet in LayOutFigure for trailing zeros, groups, sign and width. The character helpers
 * decode UTF-8 one code point at a time, so a set may hold multi-byte characters. The functions
 * share no state; results go to the return value or to the caller's string.
 */
#include "foundation/strhelp.h"

#include "foundation/fenbounds.h"
#include "platform/text/gbk.h"
#include "platform/text/number.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sodium.h>

namespace {

// Spelled out so that the locale has no say. Bytes of multi-byte UTF-8 characters are 0x80 or
// above and never match. Vertical tab and form feed count here but not in IsBlankChar.
bool IsAsciiSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Decodes the set from its start for each character asked about, so the cost grows with the set's
// length; an empty set matches nothing.
bool InSet(std::string_view set, char32_t cp)
{
    std::size_t pos = 0;
    while (pos < set.size())
        if (vo::text::NextCodePoint(set, pos) == cp)
            return true;
    return false;
}

} // namespace

// At width 3, 7 gives "007" and true, -5 gives "005" and false, and 12345 gives "345" and false. A
// width of 0 or less leaves an empty text and false, since no digit fits.
bool IntToPaddedStr(int intValue, std::string& out, int width, bool keepZero)
{
    if (!keepZero && intValue == 0) {
        out.clear();
        return false;
    }
    bool ok = true;
    // Widened before the sign is dropped, because the magnitude of INT_MIN does not fit in an int.
    long long value = intValue;
    if (value < 0) {
        value = -value;
        ok = false;
    }
    out = vo::text::FormatLong(value);
    const std::size_t w = width < 0 ? 0 : static_cast<std::size_t>(width);
    if (out.size() > w) {
        out.erase(0, out.size() - w);
        ok = false;
    } else if (out.size() < w) {
        out.insert(0, w - out.size(), '0');
    }
    return ok;
}

std::string IntToPaddedStr(int value, int width, bool keepZero)
{
    std::string out;
    IntToPaddedStr(value, out, width, keepZero);
    return out;
}

bool PaddedStrFromStr(std::string& text, int width, bool keepZero)
{
    // The number is taken out before the same string is overwritten as the output. Values past the
    // int range are held at its ends, so the cast below cannot wrap.
    const long long v = vo::text::LeadingLong(text);
    return IntToPaddedStr(static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)), text, width,
                          keepZero);
}

bool IsNumericString(std::string_view text, int maxIntDigits, int maxDecDigits)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    if (text.find('-') != std::string_view::npos)
        return false;
    if (text.substr(0, 2) == "0.")
        text.remove_prefix(1);
    std::string_view intPart = text, decPart;
    if (const auto dot = text.find('.'); dot != std::string_view::npos) {
        intPart = text.substr(0, dot);
        decPart = text.substr(dot + 1);
    }
    // A second "." would lie in decPart and fail here, as in "1.2.3". Empty parts pass, which is
    // what admits ".5" and "5.".
    if (!IsAllDigits(intPart) || !IsAllDigits(decPart))
        return false;
    // Only digits that carry value count against the limits: "007.500" has one integer digit and
    // one decimal digit, and "0" has none.
    while (!intPart.empty() && intPart.front() == '0')
        intPart.remove_prefix(1);
    if (maxIntDigits > 0 && intPart.size() > static_cast<std::size_t>(maxIntDigits))
        return false;
    while (!decPart.empty() && decPart.back() == '0')
        decPart.remove_suffix(1);
    if (maxDecDigits > 0 && decPart.size() > static_cast<std::size_t>(maxDecDigits))
        return false;
    return true;
}

int StrToInt(std::string_view text)
{
    if (!IsNumericString(text))
        return 0;
    const long long v = vo::text::LeadingLong(text);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

double StrToDouble(std::string_view text)
{
    return IsNumericString(text) ? vo::text::LeadingDouble(text) : 0.0;
}

std::string StrReplaceAll(std::string_view text, std::string_view find, std::string_view replacement)
{
    if (find.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // The search resumes after the match in the source text, so matches do not overlap: replacing
    // "aa" by "b" in "aaa" gives "ba".
    for (std::size_t at; (at = text.find(find, from)) != std::string_view::npos; from = at + find.size()) {
        out.append(text, from, at - from);
        out.append(replacement);
    }
    out.append(text, from);
    return out;
}

double RoundTo(double value, int decimals)
{
    return vo::text::RoundDecimals(value, decimals);
}

namespace {

// A figure's magnitude written with maxDecimals decimals ("1234.50") as
// FormatNumber shows it: trailing zeros dropped down to minDecimals, ","
// groups, right-aligned in w (0: no alignment); all "*" when it does not fit
// even without groups. The result is also left in out.
std::string LayOutFigure(std::string& out, std::string digits, bool negative, std::size_t w, int minDecimals,
                         int maxDecimals)
{
    // The place of the decimal point, or the full length when there is none. It is taken before
    // trimming and stays right, since only characters after the integer part are removed.
    const std::size_t point = std::min(digits.find('.'), digits.size());
    // Counting maxDecimals down confines the trimming to decimals: "1200.00" with minDecimals 0
    // loses two zeros and then its point, leaving "1200", and a "1200" written without decimals
    // keeps its zeros.
    while (maxDecimals > minDecimals && !digits.empty() && digits.back() == '0') {
        digits.pop_back();
        --maxDecimals;
    }
    if (!digits.empty() && digits.back() == '.')
        digits.pop_back();

    const std::size_t minus = negative ? 1 : 0;
    if (w > 0 && w < digits.size() + minus) {
        out.assign(w, '*');
        return out;
    }
    // One comma for every three integer digits beyond the first group: 3 digits need 0, 4 need 1
    // and 7 need 2.
    const std::size_t groups = point > 0 ? (point - 1) / 3 : 0;
    // The figure fits only without commas. The check above guarantees at least one padding place
    // when there is a minus, so the sign can take the last one, next to the digits.
    if (w > 0 && w < digits.size() + groups + minus) {
        out.assign(w - digits.size(), ' ');
        if (minus)
            out.back() = '-';
        out += digits;
        return out;
    }
    std::string grouped = minus ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the integer digits still to come are a multiple of three:
        // "1234567.5" has point 7 and gets commas before indexes 1 and 4.
        if (i > 0 && i < point && (point - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    out.assign(w > grouped.size() ? w - grouped.size() : 0, ' ');
    out += grouped;
    return out;
}

// The magnitude of a sum of fen within the bound, with two decimals or
// minDecimals when more.
std::string FenDigits(long long fen, int minDecimals)
{
    // Negating needs a fen within the bound, which both callers check first. -1234567 gives
    // "12345.67", and 5 gives "0.05".
    const long long magnitude = fen < 0 ? -fen : fen;
    std::string digits = std::to_string(magnitude / 100) + '.';
    digits += static_cast<char>('0' + magnitude % 100 / 10);
    digits += static_cast<char>('0' + magnitude % 10);
    if (minDecimals > 2)
        digits.append(static_cast<std::size_t>(minDecimals - 2), '0');
    return digits;
}

} // namespace

std::string FormatNumber(std::string& out, double value, int width, int minDecimals, int maxDecimals)
{
    width = std::abs(width);
    minDecimals = std::max(minDecimals, 0);
    maxDecimals = std::max(maxDecimals, minDecimals);
    const std::size_t w = static_cast<std::size_t>(width);
    // A nought is blank at once: a table of accounts without quantities has
    // a nought quantity and price in every row.
    if (value == 0.0) {
        out.assign(w, ' ');
        return out;
    }

    const double rounded = RoundTo(value, maxDecimals);
    // The sign is judged on the rounded figure as it would be printed, so -0.004 at two decimals
    // comes out blank and not as "-0.00".
    const int sign = SignOfDouble(StrToDouble(vo::text::FormatFixed(rounded, maxDecimals)));
    if (sign == 0) {
        out.assign(w, ' ');
        return out;
    }
    return LayOutFigure(out, vo::text::FormatFixed(std::fabs(rounded), maxDecimals), sign < 0, w, minDecimals,
                        maxDecimals);
}

std::string FormatNumber(double value, int width, int minDecimals, int maxDecimals)
{
    std::string out;
    return FormatNumber(out, value, width, minDecimals, maxDecimals);
}

std::string PlainNumber(double value, int minDecimals, int maxDecimals)
{
    return RemoveChars(FormatNumber(value, 0, minDecimals, maxDecimals), ",");
}

std::string FenText(std::optional<long long> fen, int width, int minDecimals)
{
    if (!fen || !IsFenInBounds(*fen))
        return kSumOutOfBounds;
    const std::size_t w = static_cast<std::size_t>(std::abs(width));
    if (*fen == 0)
        return std::string(w, ' ');
    minDecimals = std::max(minDecimals, 0);
    std::string out;
    // The last argument must equal the number of decimals FenDigits wrote, two or minDecimals if
    // greater, because LayOutFigure counts down from it while trimming.
    return LayOutFigure(out, FenDigits(*fen, minDecimals), *fen < 0, w, minDecimals,
                        std::max(minDecimals, 2));
}

std::string FenPlainText(std::optional<long long> fen, int minDecimals, bool keepZero)
{
    if (!fen || !IsFenInBounds(*fen))
        return kSumOutOfBounds;
    minDecimals = std::max(minDecimals, 0);
    if (*fen == 0 && !keepZero)
        return {};
    if (minDecimals == 2) {
        // The common case written straight into a buffer, made a text once:
        // a sub-ledger table has a figure in every cell.
        const unsigned long long magnitude = *fen < 0 ? 0ULL - static_cast<unsigned long long>(*fen)
                                                      : static_cast<unsigned long long>(*fen);
        // Room enough for any 64-bit fen: a sign, 17 digits of yuan, the point and two decimals
        // make 21 characters. Hence the result of to_chars is used without an error check.
        char buffer[32];
        char* at = buffer;
        if (*fen < 0)
            *at++ = '-';
        at = std::to_chars(at, buffer + sizeof buffer, magnitude / 100).ptr;
        *at++ = '.';
        *at++ = static_cast<char>('0' + magnitude % 100 / 10);
        *at++ = static_cast<char>('0' + magnitude % 10);
        // Built from the two ends, as to_chars writes no terminating zero.
        return std::string(buffer, at);
    }
    std::string out;
    return RemoveChars(
        LayOutFigure(out, FenDigits(*fen, minDecimals), *fen < 0, 0, minDecimals, std::max(minDecimals, 2)),
        ",");
}

std::string CellFigureText(const std::string& text, int minDecimals, int maxDecimals)
{
    const double value = StrToDouble(text);
    // The sum sentence is compared as text because StrToDouble reads it as 0, which would show as
    // a blank cell.
    if (text == kSumOutOfBounds || !IsAmountInBounds(value))
        return text;
    return FormatNumber(value, 0, minDecimals, maxDecimals);
}

std::string FormatInteger(std::string& out, int value, int width, int minDecimals, int maxDecimals)
{
    return FormatNumber(out, static_cast<double>(value), width, minDecimals, maxDecimals);
}

std::string FormatInteger(int value, int width, int minDecimals, int maxDecimals)
{
    std::string out;
    return FormatInteger(out, value, width, minDecimals, maxDecimals);
}

bool TrimString(std::string& text, int mode)
{
    std::size_t lead = 0;
    while (lead < text.size() && IsAsciiSpace(static_cast<unsigned char>(text[lead])))
        ++lead;
    // Settled before the text is changed, so the answer describes the text as it came in: "\t " in
    // mode 3 leaves "\t" and still gives true.
    const bool blank = lead == text.size();
    switch (mode) {
    case 1:
        text.erase(0, lead);
        break;
    case 2: {
        std::size_t end = text.size();
        while (end > 0 && IsAsciiSpace(static_cast<unsigned char>(text[end - 1])))
            --end;
        text.erase(end);
        break;
    }
    case 3:
        std::erase(text, ' ');
        break;
    default:
        break;
    }
    return blank;
}

std::string RightTrimmed(std::string text)
{
    TrimString(text, 2);
    return text;
}

std::string TrimChars(std::string_view text, std::string_view set)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!InSet(set, vo::text::NextCodePoint(text, next)))
            break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back over the last character: to its lead byte.
        std::size_t start = end - 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the walk goes back past them,
        // but not beyond begin.
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        std::size_t pos = start;
        // The decoded character must end exactly at end; if it does not, the tail is not one whole
        // character and trimming stops there.
        if (!InSet(set, vo::text::NextCodePoint(text, pos)) || pos != end)
            break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string RemoveChars(std::string_view text, std::string_view set)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t at = pos;
        // Kept characters are copied as their original bytes, not encoded again.
        if (!InSet(set, vo::text::NextCodePoint(text, pos)))
            out.append(text, at, pos - at);
    }
    return out;
}

int DaysInMonth(int year, int month)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        // Century years are leap years only when divisible by 400: 2000 gives 29, 1900 gives 28.
        return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 29 : 28;
    default:
        return -1;
    }
}

int CountFields(std::string_view text, char sep, char quote)
{
    int count = 0;
    bool quoted = false;
    for (const char c : text) {
        // Each quote flips the state, so a doubled quote inside a quoted stretch leaves it quoted,
        // and an unclosed one hides every later separator. With "," and a double quote, a,"b,c",d
        // has three fields.
        if (quote != 0 && c == quote)
            quoted = !quoted;
        else if (c == sep && !quoted)
            ++count;
    }
    return count + 1;
}

bool IsAllDigits(std::string_view text)
{
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool IsBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int AbsInt(int value)
{
    return value < 0 ? -value : value;
}

double AbsDouble(double value)
{
    return std::fabs(value);
}

int SignOfInt(int value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

int SignOfDouble(double value)
{
    // The dead band treats the tiny remainders of double arithmetic as zero; NaN fails both
    // comparisons and gives 0 too.
    return value > 1E-7 ? 1 : (value < -1E-7 ? -1 : 0);
}

bool EqualInConstantTime(std::string_view a, std::string_view b)
{
    // Hashing first gives both sides one length, so the comparison reveals
    // neither the position of a difference nor the secret's length.
    unsigned char ha[crypto_generichash_BYTES];
    unsigned char hb[crypto_generichash_BYTES];
    crypto_generichash(ha, sizeof ha, reinterpret_cast<const unsigned char*>(a.data()), a.size(), nullptr, 0);
    crypto_generichash(hb, sizeof hb, reinterpret_cast<const unsigned char*>(b.data()), b.size(), nullptr, 0);
    // sodium_memcmp answers 0 for a match and gives no ordering, unlike memcmp.
    return sodium_memcmp(ha, hb, sizeof ha) == 0;
}
