/*
 * Gives a SQLite connection the expression functions and the text order that SQL written for Jet
 * expects, and offers the same comparison, pattern and number rules to C++ callers. After
 * registration, SQLite enters through small callbacks that read their arguments as text or
 * numbers, do the work on UTF-8 characters and set one result. Text order ignores ASCII case and
 * trailing blanks and otherwise goes by GBK code. Other routines build SQL conditions on digit
 * texts, or turn a Like pattern into a range that narrows the rows before the pattern test. State
 * kept between rows is limited to a compiled pattern and the value held by a first or last
 * aggregate. A connection must be registered before statements naming these functions are
 * prepared.
 */
#include "platform/db/jetfunctions.h"

#include "platform/db/recordset.h"
#include "platform/text/gbk.h"
#include "platform/text/number.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vo::db {

namespace {

using vo::text::NextCodePoint;

// Takes an unsigned value, so a byte must be widened through unsigned char first; a negative char
// would turn into a huge number.
inline unsigned FoldAscii(unsigned c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Sort key of one character: ASCII folded, then GBK codes, then characters
// GBK lacks by code point above all of them.
inline unsigned long SortKey(char32_t cp)
{
    // ASCII skips the GBK lookup, so its keys stay below 0x80.
    if (cp < 0x80)
        return FoldAscii(static_cast<unsigned>(cp));
    unsigned g = vo::text::GbkCode(cp);
    // A code of 0 stands for "not in GBK". GBK codes fit in 16 bits, so the added 0x10000 keeps
    // the two groups apart: U+1F600 gets the key 0x2F600.
    return g ? g : 0x10000UL + cp;
}

// Counts bytes without the trailing blanks: "ab  " gives 2 and a text of blanks gives 0. Just the
// ASCII space is dropped; a tab at the end still counts.
std::size_t TrimmedSize(std::string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

// ---- Like patterns

struct PatternItem {
    // The kind decides which fields count: ch belongs to Char, negate and ranges belong to Class,
    // and the other kinds use none of them.
    enum Kind { Star, Any, Digit, Char, Class } kind = Char;
    char32_t ch = 0;
    bool negate = false;
    // Both ends of a pair are included; a single character is stored as a pair with itself.
    std::vector<std::pair<char32_t, char32_t>> ranges;

    // Expects c already folded by Fold, because the pattern side was folded when it was compiled;
    // an unfolded 'A' would fail against a stored 'a'.
    bool Matches(char32_t c) const
    {
        switch (kind) {
        case Any:
            return true;
        case Digit:
            return c >= '0' && c <= '9';
        case Char:
            return c == ch;
        case Class: {
            bool in = false;
            for (auto [lo, hi] : ranges)
                if (c >= lo && c <= hi)
                    in = true;
            // With no ranges, "in" stays false: "[]" matches no character and "[!]" matches any
            // one character.
            return in != negate;
        }
        // MatchPattern handles a star before it calls Matches, so a star never stands for one
        // character here.
        case Star:
            break;
        }
        return false;
    }
};

char32_t Fold(char32_t c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Folds while decoding, which makes the pattern and its class ranges ignore ASCII case: "[A-C]" is
// compiled as a to c.
std::vector<char32_t> Decode(std::string_view s)
{
    std::vector<char32_t> out;
    // The byte count is enough room, since a character takes at least one byte.
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();)
        out.push_back(Fold(NextCodePoint(s, pos)));
    return out;
}

// Turns the pattern into one item per character, wildcard or bracket class. An empty pattern gives
// an empty list, which matches the empty text alone.
std::vector<PatternItem> CompilePattern(std::string_view pattern)
{
    std::vector<char32_t> p = Decode(pattern);
    std::vector<PatternItem> out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        PatternItem it;
        char32_t c = p[i];
        if (c == '*') {
            // Two stars in a row mean the same as one, so a run is stored once and costs no extra
            // backtracking.
            if (!out.empty() && out.back().kind == PatternItem::Star)
                continue;
            it.kind = PatternItem::Star;
        } else if (c == '?') {
            it.kind = PatternItem::Any;
        } else if (c == '#') {
            it.kind = PatternItem::Digit;
        } else if (c == '[') {
            // The search starts right after the bracket, so "]" cannot be a member: "[]a]" is an
            // empty class followed by "a" and "]". Wildcards inside a class lose their meaning,
            // and "[*]" matches a star.
            std::size_t j = i + 1;
            while (j < p.size() && p[j] != ']')
                ++j;
            if (j >= p.size()) {
                // Reading goes on with the next character, so "[a*" becomes "[", "a" and a star.
                it.ch = c; // an unclosed bracket stands for itself
            } else {
                it.kind = PatternItem::Class;
                std::size_t k = i + 1;
                if (k < j && p[k] == '!') {
                    it.negate = true;
                    ++k;
                }
                for (; k < j; ++k) {
                    // A dash makes a range only with a character on both sides before the bracket
                    // closes. "[a-c]" has k=1 and j=4, and 3 < 4 gives a to c; "[a-]" has j=3, so
                    // "a" and "-" are stored as two members. A reversed range such as "[c-a]"
                    // matches nothing.
                    if (k + 2 < j && p[k + 1] == '-') {
                        it.ranges.emplace_back(p[k], p[k + 2]);
                        k += 2;
                    } else {
                        it.ranges.emplace_back(p[k], p[k]);
                    }
                }
                // Leaves i on the closing bracket; the loop's own increment steps past it.
                i = j;
            }
        } else {
            it.ch = c;
        }
        out.push_back(std::move(it));
    }
    return out;
}

// Walks the UTF-8 text in place: the test runs once per row.
bool MatchPattern(const std::vector<PatternItem>& p, std::string_view s)
{
    // starP is the index of the latest star met, npos before there is one; starS is the text
    // position up to which that star has swallowed characters.
    std::size_t si = 0, pi = 0, starP = std::string::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi].kind == PatternItem::Star) {
            // The star first takes nothing; the position is remembered so that it can take more
            // later.
            starP = pi++;
            starS = si;
            continue;
        }
        std::size_t next = si;
        char32_t c = Fold(NextCodePoint(s, next));
        if (pi < p.size() && p[pi].Matches(c)) {
            ++pi;
            si = next;
        } else if (starP != std::string::npos) {
            // On a mismatch the latest star swallows one more character and the items after it
            // start again. For "*ab" on "aab", "a" matches, the second "a" fails against "b",
            // starS moves to 1, and "ab" then matches. Earlier stars need no second try, as the
            // latest one can reach whatever text they could leave to it.
            pi = starP + 1;
            // Moves starS by a whole character, so a retry never begins inside a UTF-8 sequence.
            NextCodePoint(s, starS);
            si = starS;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest, which is how "a*" accepts "a".
    while (pi < p.size() && p[pi].kind == PatternItem::Star)
        ++pi;
    return pi == p.size();
}

// ---- SQLite glue

std::string_view ArgText(sqlite3_value* v, std::string& buf)
{
    // The view returned points into buf or into memory held by SQLite, so buf must live as long as
    // the view, and two arguments in use at once need two buffers.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        buf = vo::text::FormatLong(sqlite3_value_int64(v));
        return buf;
    case SQLITE_FLOAT:
        buf = ValueToText(Value(sqlite3_value_double(v)));
        return buf;
    default: {
        // The text must be fetched before its byte count, because fetching it may convert the
        // value and change the length. SQL NULL has no text pointer and becomes the empty view.
        auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
    }
    }
}

bool AnyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// Text is read by JetVal, so "12abc" counts as 12. NULL counts as 0, which is why callers that
// must answer NULL test the type first.
double ArgNumber(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        return 0;
    default: {
        std::string buf;
        return JetVal(ArgText(v, buf));
    }
    }
}

void ResultText(sqlite3_context* ctx, const std::string& s)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns; the callers pass
    // strings that die right afterwards.
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void ResultNumber(sqlite3_context* ctx, double d)
{
    // Whole values go back as integers, so 3.0 becomes 3. The limit lies just under 2^53, where a
    // double still holds each whole number exactly; infinity and NaN fail the tests and stay
    // doubles.
    if (std::floor(d) == d && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(ctx, d);
}

// Character offsets inside a UTF-8 text.
std::size_t OffsetOfChar(std::string_view s, long long chars)
{
    // The test keeps a negative count from turning into a huge unsigned one.
    return chars <= 0 ? 0 : vo::text::OffsetOfChar(s, static_cast<std::size_t>(chars));
}

int CollateJet(void*, int na, const void* a, int nb, const void* b)
{
    // SQLite passes lengths with the texts and promises no closing zero byte, so both views are
    // built from pointer and length.
    return JetCompare(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
                      std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
}

// A number is measured by its text form, as ArgText writes it.
void FnGbkLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string buf;
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(vo::text::GbkLength(ArgText(argv[0], buf))));
}

void FnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // SQLite may keep this data between rows while the pattern argument is constant, so the
    // pattern is compiled once instead of for each row.
    auto* compiled = static_cast<std::vector<PatternItem>*>(sqlite3_get_auxdata(ctx, 1));
    if (!compiled) {
        std::string buf;
        compiled = new std::vector<PatternItem>(CompilePattern(ArgText(argv[1], buf)));
        // SQLite owns the vector from here on and frees it through the lambda, possibly before the
        // call returns. The pointer is therefore read again below instead of being used directly.
        sqlite3_set_auxdata(ctx, 1, compiled,
                            [](void* p) { delete static_cast<std::vector<PatternItem>*>(p); });
        compiled = static_cast<std::vector<PatternItem>*>(sqlite3_get_auxdata(ctx, 1));
        if (!compiled) {
            // SQLite kept nothing, so this row uses a local pattern that is freed on return.
            std::string b2;
            auto p = CompilePattern(ArgText(argv[1], b2));
            std::string b3;
            sqlite3_result_int(ctx, MatchPattern(p, ArgText(argv[0], b3)) ? 1 : 0);
            return;
        }
    }
    std::string buf;
    sqlite3_result_int(ctx, MatchPattern(*compiled, ArgText(argv[0], buf)) ? 1 : 0);
}

// The bounds of the range before a Like whose pattern is bound at run time;
// the statement runs with them only when LikeRangePrefix accepts the pattern.
void FnLikeLow(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::string buf;
    ResultText(ctx, LikeRangePrefix(ArgText(argv[0], buf)).value_or(""));
}

void FnLikeHigh(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    std::string buf;
    // Both bounds must start from the same LikeRangePrefix result; the high one adds kLikeRangeEnd
    // to it.
    ResultText(ctx, LikeRangePrefix(ArgText(argv[0], buf)).value_or("") + kLikeRangeEnd);
}

void FnUnits(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const long long decimals = sqlite3_value_int64(argv[1]);
    // The range is checked on the 64-bit value, before it is narrowed to int.
    if (decimals < 0 || decimals > 8)
        return sqlite3_result_error(ctx, "vo_units takes 0 to 8 decimals", -1);
    sqlite3_result_int64(ctx, vo::text::ToUnits(ArgNumber(argv[0]), static_cast<int>(decimals)));
}

void FnAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
    // Two texts are joined, so '1' and '2' give '12'; '1' and 2 give 3, since a mixed pair is
    // summed as numbers.
    if (ta == SQLITE_TEXT && tb == SQLITE_TEXT) {
        std::string b1, b2;
        std::string s(ArgText(argv[0], b1));
        s += ArgText(argv[1], b2);
        return ResultText(ctx, s);
    }
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) + sqlite3_value_int64(argv[1]));
    sqlite3_result_double(ctx, ArgNumber(argv[0]) + ArgNumber(argv[1]));
}

// A number also takes the way through its text, and the result is a double even for whole values.
void FnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string buf;
    sqlite3_result_double(ctx, JetVal(ArgText(argv[0], buf)));
}

void FnStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    ResultText(ctx, JetStr(ArgNumber(argv[0])));
}

void FnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string buf;
    std::string_view s = ArgText(argv[0], buf);
    long long start = std::llround(ArgNumber(argv[1]));
    // -1 marks a missing length, so a negative length passed by the caller has to be refused
    // below.
    long long len = argc > 2 ? std::llround(ArgNumber(argv[2])) : -1;
    if (start < 1 || (argc > 2 && len < 0))
        return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    // Positions count characters from 1. For ('abcdef', 3, 2) the rest is "cdef" and the result
    // "cd". substr throws when the offset lies past the end, so OffsetOfChar must stop at the size
    // of the text.
    std::size_t from = OffsetOfChar(s, start - 1);
    std::string_view rest = s.substr(from);
    // The length is counted inside rest, not from the start of s.
    if (len >= 0)
        rest = rest.substr(0, OffsetOfChar(rest, len));
    ResultText(ctx, std::string(rest));
}

void FnLeft(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string buf;
    std::string_view s = ArgText(argv[0], buf);
    long long n = std::llround(ArgNumber(argv[1]));
    if (n < 0)
        return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    ResultText(ctx, std::string(s.substr(0, OffsetOfChar(s, n))));
}

void FnRight(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string buf;
    std::string_view s = ArgText(argv[0], buf);
    long long n = std::llround(ArgNumber(argv[1]));
    if (n < 0)
        return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    long long total = static_cast<long long>(vo::text::CharCount(s));
    // Asking for more characters than there are gives the whole text. Otherwise 2 from 'abcde'
    // skips 5 - 2 = 3 characters and gives "de".
    if (n >= total)
        return ResultText(ctx, std::string(s));
    ResultText(ctx, std::string(s.substr(OffsetOfChar(s, total - n))));
}

void FnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string buf;
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(vo::text::CharCount(ArgText(argv[0], buf))));
}

// The text comparison ignores case for ASCII letters alone.
bool EqualChars(char32_t a, char32_t b, bool text)
{
    return text ? Fold(a) == Fold(b) : a == b;
}

void FnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // InStr(s1, s2) or InStr(start, s1, s2[, compare]); compare 0 is binary.
    int first = argc >= 3 ? 1 : 0;
    // Three arguments are read as start, text, needle; a comparison mode can be given only
    // together with a start.
    long long start = argc >= 3 ? std::llround(ArgNumber(argv[0])) : 1;
    bool text = argc == 4 ? std::llround(ArgNumber(argv[3])) != 0 : true;
    if (sqlite3_value_type(argv[first]) == SQLITE_NULL || sqlite3_value_type(argv[first + 1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (start < 1)
        return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    std::string b1, b2;
    // Both texts are decoded first, so that start and the result count characters instead of
    // bytes.
    std::vector<char32_t> hay, needle;
    std::string_view h = ArgText(argv[first], b1), nd = ArgText(argv[first + 1], b2);
    for (std::size_t p = 0; p < h.size();)
        hay.push_back(NextCodePoint(h, p));
    for (std::size_t p = 0; p < nd.size();)
        needle.push_back(NextCodePoint(nd, p));
    // This test comes before the one for an empty needle: (1, '', '') gives 0, while (2, 'abc',
    // '') gives 2.
    if (start > static_cast<long long>(hay.size()))
        return sqlite3_result_int(ctx, 0);
    if (needle.empty())
        return sqlite3_result_int64(ctx, start);
    // The sum on the left avoids an unsigned subtraction that would wrap when the needle is longer
    // than the text. For (3, 'abcabc', 'B') i runs from 2, matches at 4 and returns 5.
    for (std::size_t i = static_cast<std::size_t>(start - 1); i + needle.size() <= hay.size(); ++i) {
        bool ok = true;
        for (std::size_t k = 0; k < needle.size() && ok; ++k)
            ok = EqualChars(hay[i + k], needle[k], text);
        if (ok)
            return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(i + 1));
    }
    sqlite3_result_int(ctx, 0);
}

void FnStrComp(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    bool text = argc == 3 ? std::llround(ArgNumber(argv[2])) != 0 : true;
    std::string b1, b2;
    std::string_view a = ArgText(argv[0], b1), b = ArgText(argv[1], b2);
    int r;
    if (text) {
        // Folding byte by byte leaves longer characters whole, because all bytes of a multi-byte
        // UTF-8 character are 0x80 or above.
        std::string fa(a), fb(b);
        for (auto& c : fa)
            c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
        for (auto& c : fb)
            c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
        r = vo::text::CompareGbk(fa, fb);
    } else {
        r = vo::text::CompareGbk(a, b);
    }
    sqlite3_result_int(ctx, r < 0 ? -1 : (r > 0 ? 1 : 0));
}

// Int rounds down, Fix toward zero; a whole number stays as it is.
template <double (*Round)(double)> void FnWhole(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // An integer skips the detour through double, which would lose digits beyond 2^53.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    // -2.5 gives -3 with Floor and -2 with Trunc.
    ResultNumber(ctx, Round(ArgNumber(argv[0])));
}

// FnWhole needs a function of exactly this signature as its template argument; std::floor is a set
// of overloads.
double Floor(double d)
{
    return std::floor(d);
}

double Trunc(double d)
{
    return std::trunc(d);
}

void FnSgn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    double d = ArgNumber(argv[0]);
    sqlite3_result_int(ctx, d > 0 ? 1 : (d < 0 ? -1 : 0));
}

void FnPow(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // A negative base with a fractional exponent gives NaN, which SQLite turns into NULL.
    sqlite3_result_double(ctx, std::pow(ArgNumber(argv[0]), ArgNumber(argv[1])));
}

void FnSqr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    double d = ArgNumber(argv[0]);
    if (d < 0)
        return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    sqlite3_result_double(ctx, std::sqrt(d));
}

void FnCStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string buf;
    ResultText(ctx, std::string(ArgText(argv[0], buf)));
}

// llrint follows the current rounding mode, which by default takes 2.5 to 2 and 3.5 to 4. llround,
// used here for positions and counts, takes 2.5 to 3.
void FnCLng(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, std::llrint(ArgNumber(argv[0]))); // half to even
}

void FnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, ArgNumber(argv[0]));
}

void FnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    double d = ArgNumber(argv[0]);
    long long places = argc > 1 ? std::llround(ArgNumber(argv[1])) : 0;
    double scale = std::pow(10.0, static_cast<double>(places));
    // nearbyint takes halves to the even neighbour by default: 0.125 with 2 places becomes 12.5,
    // then 12, then 0.12.
    sqlite3_result_double(ctx, std::nearbyint(d * scale) / scale);
}

void FnSpace(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    long long n = std::llround(ArgNumber(argv[0]));
    // The upper limit bounds the memory one call can claim.
    if (n < 0 || n > 1000000)
        return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    ResultText(ctx, std::string(static_cast<std::size_t>(n), ' '));
}

void FnAsc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string buf;
    std::string_view s = ArgText(argv[0], buf);
    if (s.empty())
        return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    std::size_t pos = 0;
    // The result is the Unicode code point of the first character, not its GBK code; FnChr takes
    // the same numbering.
    sqlite3_result_int64(ctx, NextCodePoint(s, pos));
}

void FnChr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    long long c = std::llround(ArgNumber(argv[0]));
    // 0x10FFFF is the last Unicode code point.
    if (c < 0 || c > 0x10FFFF)
        return sqlite3_result_error(ctx, "Invalid procedure call", -1);
    std::string s;
    vo::text::AppendUtf8(s, static_cast<char32_t>(c));
    ResultText(ctx, s);
}

void FnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string b1, b2;
    std::string_view value = ArgText(argv[0], b1);
    // A missing pattern and a NULL pattern both become the empty one, which JetFormat answers
    // without digit formatting.
    std::string_view pattern = argc > 1 ? ArgText(argv[1], b2) : std::string_view();
    int t = sqlite3_value_type(argv[0]);
    bool isNumber = t == SQLITE_INTEGER || t == SQLITE_FLOAT;
    ResultText(ctx, JetFormat(value, pattern, isNumber, isNumber ? ArgNumber(argv[0]) : 0.0));
}

// First and Last keep the value of the first and the last row of a group.
struct FirstLast {
    // Holds a copy owned by this struct. SQLite hands out the aggregate memory filled with zeros
    // and runs no constructor, so the pointer starts as null that way.
    sqlite3_value* value = nullptr;
};

void StepFirst(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* st = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    // The pointer tells whether a row was seen. A first row holding NULL is kept too, since the
    // copy of an SQL NULL is itself an object, and later rows then do not replace it.
    if (st && !st->value)
        st->value = sqlite3_value_dup(argv[0]);
}

void StepLast(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* st = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    if (st) {
        // The former copy must be freed before the pointer is overwritten; freeing null on the
        // first row does nothing.
        sqlite3_value_free(st->value);
        st->value = sqlite3_value_dup(argv[0]);
    }
}

void FinalFirstLast(sqlite3_context* ctx)
{
    // Size 0 asks for existing memory without allocating, so a group with no rows yields a null
    // pointer and the result NULL.
    auto* st = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, 0));
    if (st && st->value) {
        // SQLite copies the value here, so the stored one can be freed right after.
        sqlite3_result_value(ctx, st->value);
        sqlite3_value_free(st->value);
        st->value = nullptr;
    } else {
        sqlite3_result_null(ctx);
    }
}

} // namespace

std::string UpperAscii(std::string_view s)
{
    std::string out(s);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Returns -1, 0 or 1. "ab " equals "AB", ASCII is compared folded, and other characters by
// SortKey.
int JetCompare(std::string_view a, std::string_view b)
{
    std::size_t na = TrimmedSize(a), nb = TrimmedSize(b);
    // Equal bytes are equal characters: skip the common run (index keys share
    // long prefixes) and go back to the start of the character it ends in.
    std::size_t i = 0, common = std::min(na, nb);
    while (i < common && a[i] == b[i])
        ++i;
    // Bytes of the form 10xxxxxx continue a character. E4 B8 AD and E4 B8 B0 differ in the third
    // byte, so i goes from 2 back to 0. The bytes before i are equal, so the new position fits
    // both texts. When the whole shorter text matched, no step back is needed and the lengths
    // decide.
    if (i < common)
        while (i > 0 && (static_cast<unsigned char>(a[i]) & 0xC0) == 0x80)
            --i;
    std::size_t j = i;
    while (i < na && j < nb) {
        unsigned char ca = a[i], cb = b[j];
        if (ca < 0x80 && cb < 0x80) {
            // Folding is to lower case, so "_" (0x5F) sorts before the letters.
            unsigned fa = FoldAscii(ca), fb = FoldAscii(cb);
            if (fa != fb)
                return fa < fb ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        // From here i and j can differ, because two characters may take different numbers of
        // bytes.
        unsigned long ka = SortKey(NextCodePoint(a, i));
        unsigned long kb = SortKey(NextCodePoint(b, j));
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    // All compared characters were equal, so the text with characters left is the greater: "abc"
    // follows "ab".
    if (i < na)
        return 1;
    if (j < nb)
        return -1;
    return 0;
}

// A text above the digits but below them followed by "!" is the digits
// followed by blanks (or by a blank and more, which the trimmed test sorts out).
std::string JetAtMostDigits(std::string_view column, int param)
{
    // The caller must bind two parameters: the digits at param, and the digits followed by "!" at
    // param + 1. "!" is the character right after the blank in ASCII, so "12  " lies above "12"
    // and below "12!". The column text goes into the statement as it stands.
    const std::string c(column), n = "?" + std::to_string(param), m = "?" + std::to_string(param + 1);
    // Past the first test the column is above the digits (or NULL): only
    // the digits followed by blanks remain, and those lie below the digits
    // followed by "!", a test that turns away every later text before the
    // call of rtrim.
    return "(" + c + "<=" + n + " COLLATE BINARY OR (" + c + "<" + m + " COLLATE BINARY AND rtrim(" + c +
           ",' ')=" + n + " COLLATE BINARY))";
}

std::string JetEqualsDigits(std::string_view column, std::string_view digits)
{
    // The digits stand in the statement as a literal: nothing else may.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw std::invalid_argument("JetEqualsDigits: not a text of digits");
    const std::string c(column), d = "'" + std::string(digits) + "'";
    // COLLATE BINARY on the comparisons keeps the column's own collation out. For '05' the value
    // "05 " fails the equality, lies between '05' and '05!', and passes once rtrim has cut it.
    return "(" + c + "=" + d + " COLLATE BINARY OR (" + c + ">" + d + " COLLATE BINARY AND " + c + "<'" +
           std::string(digits) + "!' COLLATE BINARY AND rtrim(" + c + ",' ')=" + d + " COLLATE BINARY))";
}

// Compiles the pattern on each call; SQL goes through FnLike instead, which can keep the compiled
// form.
bool JetLike(std::string_view text, std::string_view pattern)
{
    return MatchPattern(CompilePattern(pattern), text);
}

// Gives the literal text before the first wildcard, "ab" for "ab*c", with its case unchanged.
// There is no prefix when the pattern starts with a wildcard, or when its first character after
// any blanks is a minus.
std::optional<std::string> LikeRangePrefix(std::string_view pattern)
{
    // Without a wildcard the search gives npos, and the minimum turns that into the whole pattern.
    std::string_view prefix = pattern.substr(0, std::min(pattern.find_first_of("*?#["), pattern.size()));
    std::size_t first = prefix.find_first_not_of(' ');
    if (prefix.empty() || (first != std::string_view::npos && prefix[first] == '-'))
        return std::nullopt;
    return std::string(prefix);
}

namespace {

// Whether some number's text form (digits with an optional sign, point and
// exponent, or Inf and NaN) begins with the text.
bool CouldBeginNumber(std::string_view text)
{
    const std::string upper = UpperAscii(text);
    for (std::string_view word : {"INF", "-INF", "+INF", "NAN"})
        if (word.starts_with(upper))
            return true;
    std::size_t i = 0;
    if (i < upper.size() && (upper[i] == '-' || upper[i] == '+'))
        ++i;
    bool digits = false, point = false;
    // Allows one point, and an exponent only after a digit. "1.5E" and "1E+" can still grow into a
    // number and pass; "1.2." and "12-" cannot.
    for (; i < upper.size(); ++i) {
        const char c = upper[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else if (c == 'E' && digits) {
            ++i;
            if (i < upper.size() && (upper[i] == '-' || upper[i] == '+'))
                ++i;
            for (; i < upper.size(); ++i)
                if (upper[i] < '0' || upper[i] > '9')
                    return false;
            return true;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

bool LikeRangeIsExact(std::string_view pattern)
{
    if (pattern.size() < 2 || pattern.back() != '*')
        return false;
    const std::string_view prefix = pattern.substr(0, pattern.size() - 1);
    if (!LikeRangePrefix(pattern) || prefix.find_first_of("*?#[") != std::string_view::npos)
        return false;
    for (const char c : prefix) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // Letters are refused because Like ignores their case. Bytes of 0x80 and above fail one of
        // the two bounds whether char is signed or not.
        if (c <= ' ' || c > '~' || letter)
            return false;
    }
    return !CouldBeginNumber(prefix);
}

double JetVal(std::string_view text)
{
    // A few digits alone (a month, a number) are their whole number.
    if (!text.empty() && text.size() <= 15) {
        // At most 15 digits stay below 2^53, so the conversion to double is exact. If another
        // character turns up, nothing has been consumed and the general way below starts from the
        // beginning.
        long long whole = 0;
        std::size_t k = 0;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9')
            whole = whole * 10 + (text[k++] - '0');
        if (k == text.size())
            return static_cast<double>(whole);
    }
    // Collects the leading number without its blanks and stops at the first character that cannot
    // belong to it: " 1 2 3abc" leaves "123".
    std::string clean;
    std::size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (i < text.size() && blank(text[i]))
        ++i;
    if (i + 1 < text.size() && text[i] == '&') {
        // &H hexadecimal and &O octal; a number beyond the largest 64-bit
        // integer stays at that integer.
        const char kind = static_cast<char>(text[i + 1] | 0x20);
        // Any other letter after the ampersand gives base 0, and the text falls through to the
        // decimal reading.
        const int base = kind == 'h' ? 16 : kind == 'o' ? 8 : 0;
        if (base != 0) {
            constexpr long long kMax = std::numeric_limits<long long>::max();
            long long v = 0;
            for (i += 2; i < text.size(); ++i) {
                const char c = static_cast<char>(text[i] | 0x20);
                // Setting bit 0x20 lowers letters and leaves digits as they are, since they
                // already carry it. A digit too large for the base ends the number: &O18 gives 1.
                const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : base;
                if (digit >= base)
                    break;
                // The limit is tested before multiplying, so the product cannot overflow. &HFF
                // goes 0, 15, 255; a value that has reached kMax stays there for further digits.
                v = v > (kMax - digit) / base ? kMax : v * base + digit;
            }
            return static_cast<double>(v);
        }
    }
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        clean += text[i++];
    bool dot = false, exp = false, digits = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (blank(c))
            continue;
        if (c >= '0' && c <= '9') {
            clean += c;
            digits = true;
        } else if (c == '.' && !dot && !exp) {
            // A second point, or a point after the exponent, ends the number.
            clean += c;
            dot = true;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && digits && !exp) {
            // An exponent counts only when digits follow it.
            std::size_t k = i + 1;
            while (k < text.size() && blank(text[k]))
                ++k;
            if (k < text.size() && (text[k] == '+' || text[k] == '-'))
                ++k;
            while (k < text.size() && blank(text[k]))
                ++k;
            // In "5 east" the "e" has no digits after it, so the result is 5.
            if (k >= text.size() || !std::isdigit(static_cast<unsigned char>(text[k])))
                break;
            clean += 'e';
            exp = true;
            ++i;
            while (i < text.size() && blank(text[i]))
                ++i;
            // A sign is taken here and the loop moves past it. Without one, i steps back so that
            // the loop's increment lands on the first exponent digit. "1d-2" becomes "1e-2".
            if (i < text.size() && (text[i] == '+' || text[i] == '-'))
                clean += text[i];
            else
                --i;
        } else {
            break;
        }
    }
    // Too many digits or too large an exponent stays at the largest number.
    const double v = vo::text::LeadingDouble(clean);
    if (std::isinf(v))
        return v < 0 ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    return v;
}

std::string JetStr(double value)
{
    std::string s = ValueToText(Value(value));
    for (auto& c : s)
        if (c == 'e')
            c = 'E';
    // A number that is not negative gets a blank in the place of the sign.
    return value >= 0 ? " " + s : s;
}

std::string JetFormat(std::string_view value, std::string_view pattern, bool isNumber, double number)
{
    if (!isNumber) {
        // Text that reads as a number is formatted like one; other text comes back unchanged,
        // whatever the pattern.
        auto parsed = vo::text::ParseDouble(value);
        if (!parsed || pattern.empty())
            return std::string(value);
        number = *parsed;
    }
    if (pattern.empty())
        return ValueToText(Value(number));
    // Digit patterns: "0", "00", "0.00", "#,##0.00", "#0.0000" and the like.
    std::size_t dot = pattern.find('.');
    int decimals = 0;
    // "0" and "#" count alike after the point, so "0.##" prints two decimals just as "0.00" does.
    if (dot != std::string_view::npos)
        for (std::size_t k = dot + 1; k < pattern.size() && (pattern[k] == '0' || pattern[k] == '#'); ++k)
            ++decimals;
    std::string_view intPart = pattern.substr(0, dot);
    int minDigits = 0;
    bool group = intPart.find(',') != std::string_view::npos;
    // Zeros set the least number of digits. Other characters of this part, apart from the comma,
    // have no effect on the result.
    for (char c : intPart)
        if (c == '0')
            ++minDigits;
    // The sign is left out here and added later, so that padding and grouping see digits alone.
    std::string s = vo::text::FormatFixed(std::fabs(number), decimals);
    std::size_t p = s.find('.');
    std::string digits = s.substr(0, p), fp = p == std::string::npos ? "" : s.substr(p);
    // A pattern with no zero before the point hides a lone 0: 0.5 with "#.00" gives ".50".
    if (digits == "0" && minDigits == 0)
        digits.clear();
    // The comparison in int comes first, so the unsigned subtraction cannot wrap when there are
    // already enough digits.
    std::string padded(minDigits > static_cast<int>(digits.size()) ? minDigits - digits.size() : 0, '0');
    padded += digits;
    // Looks at the rounded text, so -0.001 with "0.00" prints "0.00" without a minus.
    bool zero = s.find_first_not_of("0.") == std::string::npos;
    std::string out = number < 0 && !zero ? "-" : "";
    for (std::size_t k = 0; k < padded.size(); ++k) {
        // A comma goes in where the digits left are a multiple of three. For 1234567 that is at
        // k=1 with 6 left and at k=4 with 3 left, giving 1,234,567.
        if (group && k > 0 && (padded.size() - k) % 3 == 0)
            out += ',';
        out += padded[k];
    }
    out += fp;
    return out;
}

void RegisterJetFunctions(sqlite3* db)
{
    // An index built with JET is stored in the order of JetCompare, so a change to that order
    // makes such indexes wrong until they are rebuilt.
    sqlite3_create_collation(db, "JET", SQLITE_UTF8, nullptr, CollateJet);
    // SQLITE_DETERMINISTIC lets SQLite reuse a result for equal arguments, so a function in the
    // table must depend on nothing but its arguments. SQLITE_INNOCUOUS allows the use in views and
    // triggers even where the schema is not trusted.
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    struct Fn {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    // A function with optional arguments needs one row for each count it accepts, and its callback
    // tells them apart by argc. SQLite refuses other counts, so the callbacks index argv without
    // checking.
    static const Fn fns[] = {
        {"jet_gbklen", 1, FnGbkLen},
        {"jet_like", 2, FnLike},
        {"jet_add", 2, FnAdd},
        {"jet_like_low", 1, FnLikeLow},
        {"jet_like_high", 1, FnLikeHigh},
        {"jet_val", 1, FnVal},
        {"jet_str", 1, FnStr},
        {"jet_mid", 2, FnMid},
        {"jet_mid", 3, FnMid},
        {"jet_left", 2, FnLeft},
        {"jet_right", 2, FnRight},
        {"jet_len", 1, FnLen},
        {"jet_instr", 2, FnInStr},
        {"jet_instr", 3, FnInStr},
        {"jet_instr", 4, FnInStr},
        {"jet_strcomp", 2, FnStrComp},
        {"jet_strcomp", 3, FnStrComp},
        {"jet_int", 1, FnWhole<Floor>},
        {"jet_fix", 1, FnWhole<Trunc>},
        {"jet_sgn", 1, FnSgn},
        {"jet_pow", 2, FnPow},
        {"jet_sqr", 1, FnSqr},
        {"jet_cstr", 1, FnCStr},
        {"jet_clng", 1, FnCLng},
        {"jet_cdbl", 1, FnCDbl},
        {"jet_round", 1, FnRound},
        {"jet_round", 2, FnRound},
        {"jet_space", 1, FnSpace},
        {"jet_asc", 1, FnAsc},
        {"jet_chr", 1, FnChr},
        {"jet_format", 1, FnFormat},
        {"jet_format", 2, FnFormat},
        {"vo_units", 2, FnUnits},
    };
    for (const auto& f : fns)
        sqlite3_create_function_v2(db, f.name, f.args, pure, nullptr, f.fn, nullptr, nullptr, nullptr);
    // The aggregates go without the deterministic flag, as their result depends on the order in
    // which rows arrive. They pass a step and a final callback in place of the plain function, and
    // share the final one.
    sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, nullptr,
                               StepFirst, FinalFirstLast, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, nullptr, StepLast,
                               FinalFirstLast, nullptr);
}

} // namespace vo::db
