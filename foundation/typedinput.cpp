/*
 * Judges typed text by building the text that an insertion would give and testing it against a
 * descriptor string. Both public checks feed CheckCandidate, which picks a checker by the
 * descriptor's first word and passes on whether the text is a whole value or still being typed.
 * Numbers, dates and class codes are judged on the resulting text. The plain string check measures
 * the resulting text but tests character classes on the newly typed part only, through
 * CheckTextClass and IsCharOfClass. Nothing is kept between calls.
 */
#include "foundation/typedinput.h"

#include "foundation/codehelp.h"
#include "foundation/strhelp.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::string_view SkipBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

// Splits "first rest" at the first blank after the first character.
bool SplitAtBlank(std::string_view s, std::string_view& first, std::string_view& second)
{
    const auto blank = s.size() > 1 ? s.find(' ', 1) : std::string_view::npos;
    if (blank == std::string_view::npos) {
        first = s;
        second = {};
        return false;
    }
    first = s.substr(0, blank);
    // Further blanks stay in the second part: "1  13" gives "1" and " 13", which is why
    // CheckNumber strips blanks from the maximum before reading it.
    second = s.substr(blank + 1);
    return true;
}

std::string Substr(std::string_view s, std::size_t pos, std::size_t n = std::string_view::npos)
{
    // string_view::substr throws when the position lies past the end. A date that has not reached
    // its month or day yet must give an empty part instead.
    return pos >= s.size() ? std::string() : std::string(s.substr(pos, n));
}

// The rest holds a minimum and an optional maximum, where "-" means no bound. With " 1 13" the
// candidate "14" is refused as above 13, while "0" passes, since a minimum of 1 only bars the
// sign.
bool CheckNumber(const std::string& candidate, std::string_view rest, int limit1, int limit2)
{
    if (!IsNumericString(candidate, limit1, limit2))
        return false;
    rest = SkipBlanks(rest);
    if (rest.empty())
        return true;
    std::string_view minText, maxPart;
    std::string maxText;
    const bool hasMax = SplitAtBlank(rest, minText, maxPart);
    if (hasMax)
        maxText = RemoveChars(maxPart, " ");
    if (minText == "-" && hasMax && maxText == "+")
        return true;

    const double value = StrToDouble(candidate);
    if (minText != "-") {
        const double minimum = StrToDouble(minText);
        // A non-negative minimum is not enforced, so that a value can be typed
        // digit by digit; it only keeps the sign out.
        if (minimum > -1E-7) {
            // "-" and "-0" do not compare below zero, so the sign is looked for in the text as
            // well.
            if (value < 0 || candidate.starts_with("-"))
                return false;
        } else if (value < minimum) {
            return false;
        }
    }
    if (hasMax && maxText != "-") {
        const double maximum = StrToDouble(maxText);
        if (maximum < 0 && value > 1E-6)
            return false;
        if (maximum > 0 && value > maximum)
            return false;
    }
    return true;
}

// Whether a date part lies within its bounds, compared as text. A part still
// being typed (shorter than its width, possibly empty) only has to be the
// beginning of a text within them.
bool PartInRange(const std::string& part, std::string_view low, std::string_view high, bool typing)
{
    // Digits of equal width sort as text in number order, which makes the comparison valid. While
    // typing, the bounds are cut to the part's length: month "1" lies within "0" to "1", but "2"
    // is refused at once, and an empty part passes.
    if (!typing || part.size() >= low.size())
        return part >= low && (high.empty() || part <= high);
    return part >= low.substr(0, part.size()) && (high.empty() || part <= high.substr(0, part.size()));
}

bool CheckDate(const std::string& candidate, int code, bool typing)
{
    const bool hasYear = (std::abs(code) / 100) % 10 != 0;
    const bool hasMonth = (std::abs(code) / 10) % 10 != 0;
    const bool hasDay = std::abs(code) % 10 != 0;
    const int digits = (hasYear ? 4 : 0) + (hasMonth ? 2 : 0) + (hasDay ? 2 : 0);
    if (!IsNumericString(candidate, digits, 0))
        return false;
    // The offsets follow from the parts present: code 111 puts the month at 4 and the day at 6,
    // code 11 puts them at 0 and 2. In a whole value a missing part is empty, sorts below "01" and
    // is refused.
    const std::size_t monthAt = hasYear ? 4 : 0;
    const std::size_t dayAt = monthAt + (hasMonth ? 2 : 0);
    if (hasYear && !PartInRange(Substr(candidate, 0, 4), "1990", "", typing))
        return false;
    const std::string month = Substr(candidate, monthAt, 2);
    if (hasMonth && !PartInRange(month, "01", "12", typing))
        return false;
    const std::string day = Substr(candidate, dayAt);
    if (hasDay && !PartInRange(day, "01", "31", typing))
        return false;
    if (hasMonth && hasDay && (!typing || day.size() >= 2)) {
        // 2000 is a leap year, so 0229 can pass when the code carries no year.
        const int year = hasYear ? StrToInt(Substr(candidate, 0, 4)) : 2000;
        const int d = StrToInt(day);
        if (d < 1 || d > DaysInMonth(year, StrToInt(month)))
            return false;
    }
    return true;
}

bool CheckClassNo(std::string candidate, std::string_view rest, bool typingAtEnd, int limit1, int limit2)
{
    // The length is measured before the trial '1' is appended below, so that digit never counts
    // against the limit.
    if (limit2 > 0 && vo::text::GbkLength(candidate) > static_cast<std::size_t>(limit2))
        return false;
    const std::string sepText = RemoveChars(rest, " ");
    const char sep = sepText.empty() ? '-' : sepText.front();
    // While a code is typed at its end, a trailing separator is judged as if
    // its next level had begun. A whole value gets no such allowance, so
    // "1001-" is refused.
    if (typingAtEnd)
        candidate += '1';
    return CheckCodeSeparators(candidate, limit1, sep);
}

bool CheckString(const std::string& candidate, std::string_view typed, std::string_view rest, int limit1)
{
    if (limit1 > 0 && vo::text::GbkLength(candidate) > static_cast<std::size_t>(limit1))
        return false;
    rest = SkipBlanks(rest);
    // A bare "STRING" (the default cell type of sheets) admits any text.
    if (rest.empty())
        return true;
    // The first word must cover every typed byte and the second must match none. For "NOT |[]'"
    // the text "ab" passes, while "a|b" is refused because one byte falls in the second set.
    std::string_view first, second;
    const bool hasSecond = SplitAtBlank(rest, first, second);
    if (CheckTextClass(first, typed) != 1)
        return false;
    if (hasSecond && CheckTextClass(second, typed) != -1)
        return false;
    return true;
}

} // namespace

std::string TrimBrokenDbcsTail(std::string_view text)
{
    std::size_t pos = 0, last = 0;
    while (pos < text.size()) {
        last = pos;
        const auto b = static_cast<unsigned char>(text[pos]);
        // The lead byte tells the length of a UTF-8 character. If the last one reaches past the
        // end, the text is cut where it began: "A" followed by two bytes of a three-byte character
        // leaves "A".
        pos += b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    }
    return std::string(pos > text.size() ? text.substr(0, last) : text);
}

std::string LeftOfLastChar(std::string_view text, char c)
{
    const auto at = text.rfind(c);
    if (at == std::string_view::npos)
        return std::string();
    return std::string(text.substr(0, at));
}

namespace {

// typing: the text is still being typed (not a whole value); typingAtEnd:
// and the caret stands at its end.
bool CheckCandidate(std::string_view typed, std::string_view current, int caret, bool typing,
                    bool typingAtEnd, std::string_view descriptor, int limit1, int limit2)
{
    // Empty text passes under every descriptor, so a field that must be filled needs its own test,
    // as CVoData::Validate has.
    if (typed.empty())
        return true;
    if (descriptor == "MDBSTRING")
        descriptor = "STRING NOT |[]'";
    if (descriptor.empty())
        return true;

    // The caret counts characters while the string is cut by bytes, hence the conversion. A
    // negative caret inserts at the start.
    const std::size_t split =
        vo::text::OffsetOfChar(current, caret < 0 ? 0 : static_cast<std::size_t>(caret));
    std::string candidate(current.substr(0, split));
    candidate += typed;
    candidate += current.substr(split);

    descriptor = SkipBlanks(descriptor);
    if (descriptor.starts_with("NUMBER"))
        return CheckNumber(candidate, descriptor.substr(6), limit1, limit2);
    if (descriptor.starts_with("TIMESTRING"))
        return CheckDate(candidate, limit1, typing);
    if (descriptor.starts_with("CLASSNOSTRING"))
        return CheckClassNo(candidate, descriptor.substr(13), typingAtEnd, limit1, limit2);
    if (descriptor.starts_with("STRING"))
        return CheckString(candidate, typed, descriptor.substr(6), limit1);
    // A descriptor with an unknown first word restricts nothing.
    return true;
}

} // namespace

bool CheckTypedText(std::string_view typed, std::string_view current, int caret, std::string_view descriptor,
                    int limit1, int limit2)
{
    // An empty current text marks a whole value, so neither typing allowance applies then.
    const bool atEnd =
        !current.empty() && caret >= 0 && static_cast<std::size_t>(caret) >= vo::text::CharCount(current);
    return CheckCandidate(typed, current, caret, !current.empty(), atEnd, descriptor, limit1, limit2);
}

bool CheckTextBeingTyped(std::string_view text, std::string_view descriptor, int limit1, int limit2)
{
    // The whole text goes in as the typed part, so class words are tested on all of it and not
    // just on the last keystroke.
    return CheckCandidate(text, {}, 0, true, true, descriptor, limit1, limit2);
}

std::string TypedRefusalText(std::string_view typed, std::string_view descriptor, int limit1, int limit2)
{
    std::string text = "未收“" + std::string(typed) + "”：";
    if (!SkipBlanks(descriptor).starts_with("NUMBER"))
        return text + "不合本栏的格式。";
    // The limits as CheckNumber reads them: 0 or below is none.
    if (limit1 <= 0 && limit2 <= 0)
        return text + "本栏只收数值。";
    text += "本栏数值";
    if (limit1 > 0)
        text += "整数至多" + std::to_string(limit1) + "位";
    if (limit1 > 0 && limit2 > 0)
        text += "、";
    if (limit2 > 0)
        text += "小数至多" + std::to_string(limit2) + "位";
    return text + "。";
}

int CheckTextClass(std::string_view classWord, std::string_view text)
{
    // CheckString wants -1 for its second word, which empty text never gives; CheckCandidate has
    // let empty text through before that point.
    if (text.empty())
        return 1;
    std::size_t in = 0;
    for (const char c : text)
        if (IsCharOfClass(classWord, static_cast<unsigned char>(c)))
            ++in;
    return in == text.size() ? 1 : (in > 0 ? 0 : -1);
}

bool IsCharOfClass(std::string_view w, unsigned char c)
{
    if (w.starts_with("NOT"))
        return true;
    // This stands before the literal set at the end, so a multibyte character cannot match a set
    // even if the set contains its bytes.
    if (c >= 0x80)
        return false;
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    const bool digit = c >= '0' && c <= '9';
    if (w.starts_with("UPPERCHAR"))
        return upper;
    if (w.starts_with("LOWERCHAR"))
        return lower;
    if (w.starts_with("SPACE"))
        return c == ' ' || (c >= '\t' && c <= '\r');
    if (w.starts_with("DIGIT"))
        return digit;
    if (w.starts_with("ASCII"))
        return true;
    // Must be tested before "CHAR", which is also a beginning of this word and would refuse
    // digits.
    if (w.starts_with("CHAR_DIGIT"))
        return upper || lower || digit;
    if (w.starts_with("CHAR"))
        return upper || lower;
    return w.find(static_cast<char>(c)) != std::string_view::npos;
}
