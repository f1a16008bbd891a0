/*
 * Pins down the small text, colour and date helpers, mostly through tables of inputs and expected
 * results. The cases concentrate on boundaries: the end of a file or field list, the step from one
 * column letter to two, month ends, leap years and malformed dates. Tests share no state, and the
 * one that needs a file writes it into its own temporary directory.
 */
#include "foundation/colorhelp.h"
#include "foundation/datehelp.h"
#include "foundation/fieldhelp.h"
#include "foundation/intpairarray.h"

#include "common/testutil.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <regex>

namespace {

// unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

TEST(ReadToken, RunsOfDelimitersGiveNoEmptyTokens)
{
    vo::test::TempDir dir;
    const std::string name = dir.file("tokens.txt");
    {
        // The inner scope closes the file, which flushes the buffered text before it is opened
        // again for reading.
        std::unique_ptr<std::FILE, FileCloser> out(std::fopen(name.c_str(), "wb"));
        ASSERT_TRUE(out);
        WriteTextWithTerminator(out.get(), "\ta", "\t\t");
        WriteTextWithTerminator(out.get(), "科目", "");
    }
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(name.c_str(), "rb"));
    ASSERT_TRUE(in);
    std::string token;
    // The result tells whether the end of the file was reached, not whether a token was found. The
    // leading tab is skipped, and "a" ends at a delimiter, so the answer is false.
    EXPECT_FALSE(ReadToken(in.get(), token, "\t"));
    EXPECT_EQ(token, "a");
    EXPECT_TRUE(ReadToken(in.get(), token, "\t")); // the end of the file ends the last token
    EXPECT_EQ(token, "科目");
    EXPECT_TRUE(ReadToken(in.get(), token, "\t"));
    EXPECT_EQ(token, "");
}

TEST(GetDelimitedField, QuotedSeparatorsDoNotCount)
{
    const std::string text = "a;\"b;c\";d";
    EXPECT_EQ(GetDelimitedField(text, 0, ';', '"'), "a");
    EXPECT_EQ(GetDelimitedField(text, 1, ';', '"'), "\"b;c\"");
    EXPECT_EQ(GetDelimitedField(text, 2, ';', '"'), "d");
    EXPECT_EQ(GetDelimitedField(text, 3, ';', '"'), "");
    // A quote character of 0 turns quoting off, so the text splits into a, "b, c" and d, and index
    // 2 is the piece with the closing quote.
    EXPECT_EQ(GetDelimitedField(text, 2, ';', 0), "c\"");
    EXPECT_EQ(GetDelimitedField("a;b;", 2, ';', 0), ""); // would start at the end
    EXPECT_EQ(GetDelimitedField("a;;c", 1, ';', 0), "");
    EXPECT_EQ(GetDelimitedField(" x ", 0, ';', 0), " x ");
}

TEST(ColumnLetters, LettersAndIndexesAreInverse)
{
    // Letters count as digits from 1 to 26, less one at the end: AA is 1*26+1-1 = 26 and ZZ is
    // 26*26+26-1 = 701. Lower case is not folded, so "a" gives 6 and not 0.
    const std::pair<const char*, int> cases[] = {{"A", 0},     {"Z", 25},  {"AA", 26},
                                                 {"AZ", 51},   {"BA", 52}, {"ZZ", 701},
                                                 {"AAA", 702}, {"a", 6},   {"1", 0}};
    for (const auto& [letters, index] : cases)
        EXPECT_EQ(ColumnLettersToIndex(letters), index) << letters;
    // Three letters end at index 18277, so this range also reaches four-letter columns.
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(ColumnLettersToIndex(ColumnIndexToLetters(i)), i);
    EXPECT_EQ(ColumnIndexToLetters(-1), "");
    EXPECT_EQ(ColumnIndexToLetters(702), "AAA");
}

TEST(MatchWildcard, RunWildcardAcceptsLaterLiteralsAndAnchorsTheLastSegment)
{
    struct {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"abcde", "a*e", true},
        {"abcde", "*b", false},
        {"abcde", "*b*", true},
        {"abc", "a?c", true},
        {"abcd", "a?c", false},
        {"abc", "abc", true},
        {"abc", "ab", false},
        {"xabc", "abc", false},
        {"", "?", false},
        {"", "*", true},
        {"会计科目", "会?科*", true},
        {"会计科目", "*科目", true},
        {"1001-2", "1001-*", true},
        {"1002", "1001*", false},
        // Account patterns: the last segment stands at the end of the code.
        {"1012", "1*01", false},
        {"10101", "1*01", true},
        {"1001", "1*01", true},
        {"10203", "1*0?", true},
        {"1001", "10*", true},
        {"1002-05", "10*", true},
        {"1001", "1?01", true},
        {"1101", "1?01", true},
        {"10001", "1?01", false},
        {"1001-01-03", "1001-*", true},
        {"1001", "1001-*", false},
        {"101", "1*01", true},
    };
    // Text after the last * must fit the end of the code: 1*01 refuses 1012, where 01 is followed
    // by 2. In 10203 the pattern 1*0? has to pass over 02 and settle on 03. A ? takes one whole
    // Chinese character, not one byte.
    for (const auto& c : cases)
        EXPECT_EQ(MatchWildcard(c.text, c.pattern), c.match) << c.text << " " << c.pattern;
}

TEST(SmallHelpers, CharacterSetsAndBounds)
{
    EXPECT_TRUE(ContainsOnlyChars("", "01"));
    EXPECT_TRUE(ContainsOnlyChars("0110", "01"));
    EXPECT_FALSE(ContainsOnlyChars("012", "01"));
    EXPECT_TRUE(ContainsOnlyChars("元角", "元角分"));
    EXPECT_EQ(MinInt(3, -2), -2);
    EXPECT_EQ(MaxInt(3, -2), 3);

    CIntPairArray pages;
    pages.Add(0, 40);
    pages.Add(40, 12);
    const CIntPairArray copy = pages;
    EXPECT_EQ(copy, pages);
    EXPECT_EQ(copy[1].second, 12);
}

TEST(GetInverseColor, StandardColoursSwapAndOthersGiveTextColour)
{
    EXPECT_EQ(GetInverseColor(VoRgb(0, 0, 0), false), VoRgb(255, 255, 255));
    EXPECT_EQ(GetInverseColor(VoRgb(255, 0, 0), false), VoRgb(0, 128, 128));
    EXPECT_EQ(GetInverseColor(VoRgb(0, 128, 128), false), VoRgb(255, 0, 0));
    EXPECT_EQ(GetInverseColor(VoRgb(192, 192, 192), false), VoRgb(128, 128, 128));
    EXPECT_EQ(GetInverseColor(VoRgb(0, 0, 128), false), VoRgb(255, 255, 0));
    EXPECT_EQ(GetInverseColor(VoRgb(1, 2, 3), true), VoRgb(1, 2, 3));
    // For a colour outside the standard pairs the flag decides: true returns it unchanged, false
    // gives a different one, whose exact value is left open here.
    const VoColor other = GetInverseColor(VoRgb(1, 2, 3), false);
    EXPECT_NE(other, VoRgb(1, 2, 3));
}

TEST(DaysBetween, CalendarAndThirtyDayBases)
{
    struct {
        const char* from;
        const char* to;
        bool thirty;
        int days;
    } cases[] = {
        {"20040101", "20050101", false, 366}, {"20050101", "20060101", false, 365},
        {"20050131", "20050301", true, 31},   {"20050131", "20050301", false, 29},
        {"20050105", "20050105", false, 0},   {"20050106", "20050105", false, -1},
        {"2005011", "20050105", false, -1},   {"20041231", "20050101", false, 1},
        {"20031115", "20050220", false, 463}, {"19991231", "20000301", false, 61},
        {"20050115", "20050415", true, 90},
    };
    // On the thirty-day basis a start on the 31st counts as the 30th: 31 January to 1 March is
    // 2*30 + 1 - 30 = 31. Both a reversed range and a date of the wrong length give -1, so a
    // caller cannot tell these two apart.
    for (const auto& c : cases)
        EXPECT_EQ(DaysBetween(c.from, c.to, c.thirty), c.days) << c.from << " " << c.to;
    // 2000 is a leap year but 1900 is not, since century years must divide by 400.
    EXPECT_EQ(DaysBetweenDates(2000, 2, 28, 2000, 3, 1), 2);
    EXPECT_EQ(DaysBetweenDates(1900, 2, 28, 1900, 3, 1), 1);
}

TEST(ValidateDate8, NamesTheFirstFaultyPart)
{
    const struct {
        const char* text;
        int result;
    } cases[] = {{"20240229", 0},  {"2024022", -1},  {"18991231", -2}, {"20241301", -3}, {"20240001", -3},
                 {"20230229", -4}, {"20240431", -4}, {"20240400", -4}, {"2024ab01", -3}};
    // Parts are judged from left to right: -1 for the length, -2 for the year, -3 for the month
    // and -4 for the day. A day is measured against its own month, so 29 February passes in 2024
    // and fails in 2023.
    for (const auto& c : cases)
        EXPECT_EQ(ValidateDate8(c.text), c.result) << c.text;
}

TEST(FormatPeriodCaption, WholeMonthsAreNamedAsMonths)
{
    struct {
        const char* from;
        const char* to;
        const char* caption;
    } cases[] = {
        {"20050105", "20050105", "2005年01月05日"},
        {"20050101", "20050131", "2005年01月"},
        {"20050101", "20050331", "2005年01月～03月"},
        {"20041101", "20050228", "2004年11月～2005年02月"},
        {"20040201", "20040229", "2004年02月"},
        {"20050201", "20050228", "2005年02月"},
        {"20050105", "20050120", "2005年01月05日～20日"},
        {"20050105", "20050331", "2005年01月05日～03月31日"},
        {"20050101", "20050330", "2005年01月01日～03月30日"},
        {"20041205", "20050110", "2004年12月05日～2005年01月10日"},
    };
    // The month form needs a start on the 1st and an end on the last day of its month, so 30 March
    // falls back to full days. The second date drops the year, and then the month, when it shares
    // them with the first.
    for (const auto& c : cases)
        EXPECT_EQ(FormatPeriodCaption(c.from, c.to), c.caption) << c.from << " " << c.to;
}

TEST(TodayText, IsAnEightDigitDate)
{
    // Only the shape is checked, not the clock: a text such as 20230231 would also match.
    EXPECT_TRUE(
        std::regex_match(TodayText(), std::regex("20[0-9]{2}(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])")));
}

} // namespace
