/*
 * Cuts text into tokens and fields, converts between column letters and numbers, and matches text
 * against wildcard patterns. The functions share no state and can be called in any order. Tokens,
 * fields and quotes are found byte by byte, while column letters, character sets and wildcards are
 * read by code point. MatchWildcard hands a pattern without a run wildcard to MatchFromStart
 * whole; otherwise it matches the part up to the last run wildcard first and then what follows it.
 */
#include "foundation/fieldhelp.h"

#include "platform/text/gbk.h"

#include <climits>

bool ReadToken(std::FILE* file, std::string& token, std::string_view delimiters)
{
    // A token that runs to the end of the file comes back with true, so the last token must be
    // taken before the caller stops on the result.
    token.clear();
    for (int c; (c = std::fgetc(file)) != EOF;) {
        if (delimiters.find(static_cast<char>(c)) == std::string_view::npos)
            token += static_cast<char>(c);
        else if (!token.empty())
            return false;
    }
    return true;
}

void WriteTextWithTerminator(std::FILE* file, std::string_view text, std::string_view terminator)
{
    for (const char c : text)
        std::fputc(static_cast<unsigned char>(c), file);
    for (const char c : terminator)
        std::fputc(static_cast<unsigned char>(c), file);
}

std::string GetDelimitedField(std::string_view text, int n, char sep, char quote)
{
    if (n < 0)
        return std::string();
    bool quoted = false;
    int separators = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0 && c == quote) {
            quoted = !quoted;
        } else if (c == sep && !quoted) {
            if (separators == n)
                return std::string(text.substr(start, i - start));
            // Only the separator that opens field n moves start: for n = 1 in "a,b,c" it becomes
            // 2, and the next separator returns "b".
            if (++separators == n)
                start = i + 1;
        }
    }
    if (separators < n || (n > 0 && start >= text.size()))
        return std::string();
    return std::string(text.substr(start));
}

int ColumnLettersToIndex(std::string_view letters)
{
    long long v = 0;
    std::size_t pos = 0;
    while (pos < letters.size()) {
        const char32_t cp = vo::text::NextCodePoint(letters, pos);
        // A double-byte character counts as two bytes below "A".
        const int bytes = cp < 0x80 ? 1 : (vo::text::GbkCode(cp) > 0xFF ? 2 : 1);
        for (int b = 0; b < bytes; ++b) {
            const long long d = cp >= 'A' && cp < 0x80 ? (cp - 'A') % 26 : 0;
            // Digits run from 1 to 26 and there is no zero: "AA" gives 1, then 1 * 26 + 1 = 27,
            // and 26 after the final minus one. An empty text ends at -1.
            v = v * 26 + d + 1;
            // Stopping here keeps v small enough that the next multiplication by 26 cannot
            // overflow.
            if (v > INT_MAX)
                return INT_MAX;
        }
    }
    return static_cast<int>(v - 1);
}

std::string ColumnIndexToLetters(int index)
{
    if (index < 0)
        return std::string();
    std::string out(1, static_cast<char>('A' + index % 26));
    while (index / 26 > 0) {
        // The minus one accounts for the missing zero digit: 701 gives Z, then 701 / 26 - 1 = 25
        // gives the second Z, while 702 goes on to a third letter.
        index = index / 26 - 1;
        out.insert(out.begin(), static_cast<char>('A' + index % 26));
    }
    return out;
}

bool ContainsOnlyChars(std::string_view text, std::string_view set)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = vo::text::NextCodePoint(text, pos);
        bool found = false;
        for (std::size_t s = 0; s < set.size() && !found;)
            found = vo::text::NextCodePoint(set, s) == cp;
        if (!found)
            return false;
    }
    return true;
}

int MinInt(int a, int b)
{
    return a < b ? a : b;
}

int MaxInt(int a, int b)
{
    return a > b ? a : b;
}

namespace {

// Matches the text against a pattern from its start: literals after a run
// wildcard may stand anywhere further on (first occurrence), before any run
// they must stand at the current place. What the pattern did not consume is
// left in text; false when a literal or a one-character wildcard finds nothing.
bool MatchFromStart(std::string_view& text, std::string_view pattern, char32_t one, char32_t run)
{
    // Once set it stays set, so every literal after the first run wildcard may float, also one
    // behind a one-character wildcard.
    bool afterRun = false;
    while (!pattern.empty()) {
        std::size_t len = 0;
        const char32_t p = vo::text::NextCodePoint(pattern, len);
        if (p == one) {
            pattern.remove_prefix(len);
            if (text.empty())
                return false;
            len = 0;
            vo::text::NextCodePoint(text, len);
            text.remove_prefix(len);
        } else if (p == run) {
            pattern.remove_prefix(len);
            afterRun = true;
        }
        // The literal up to the next wildcard.
        std::size_t end = 0;
        while (end < pattern.size()) {
            std::size_t next = end;
            const char32_t c = vo::text::NextCodePoint(pattern, next);
            if (c == one || c == run)
                break;
            end = next;
        }
        const std::string_view literal = pattern.substr(0, end);
        pattern.remove_prefix(end);
        if (!literal.empty()) {
            const auto at = text.find(literal);
            if (at == std::string_view::npos || (at != 0 && !afterRun))
                return false;
            text.remove_prefix(at + literal.size());
        }
    }
    return true;
}

} // namespace

bool MatchWildcard(std::string_view text, std::string_view pattern, char32_t one, char32_t run)
{
    // The last run wildcard splits the pattern: what follows it has a fixed
    // length and must stand at the very end of the text, so "1*01" does not
    // take "1012" for an account ending in 01.
    std::size_t lastRun = std::string_view::npos;
    for (std::size_t pos = 0; pos < pattern.size();) {
        const std::size_t at = pos;
        if (vo::text::NextCodePoint(pattern, pos) == run)
            lastRun = at;
    }
    if (lastRun == std::string_view::npos) {
        std::string_view rest = text;
        // Without a run wildcard no text may be left over.
        return MatchFromStart(rest, pattern, one, run) && rest.empty();
    }
    std::size_t runLen = 0;
    vo::text::NextCodePoint(pattern.substr(lastRun), runLen);
    const std::string_view tail = pattern.substr(lastRun + runLen);
    // For "1*01" and "10101" the head "1*" takes the first 1 and leaves "0101" for the tail.
    if (!MatchFromStart(text, pattern.substr(0, lastRun + runLen), one, run))
        return false;
    if (tail.empty())
        return true;
    // Anchor the tail on the last characters of the text.
    const std::size_t need = vo::text::CharCount(tail);
    const std::size_t have = vo::text::CharCount(text);
    // The head's characters are already gone, so head and tail cannot share one: with "1*01" the
    // text "11" leaves a single character for "01" and fails.
    if (have < need)
        return false;
    std::size_t skip = 0;
    for (std::size_t i = 0; i < have - need; ++i)
        vo::text::NextCodePoint(text, skip);
    std::string_view end = text.substr(skip);
    return MatchFromStart(end, tail, one, run) && end.empty();
}

std::vector<std::string_view> SplitOutsideQuotes(std::string_view text, char sep)
{
    std::vector<std::string_view> fields;
    bool inQuote = false;
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            inQuote = !inQuote;
        else if (text[i] == sep && !inQuote) {
            fields.push_back(text.substr(from, i - from));
            from = i + 1;
        }
    }
    // The last field has no separator behind it; an empty text therefore gives one empty field,
    // and an unclosed quote puts the rest of the text into one field.
    fields.push_back(text.substr(from));
    return fields;
}
