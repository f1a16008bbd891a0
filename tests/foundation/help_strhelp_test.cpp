/*
 * Pins down the number, money and text helpers with tables of literal inputs and results. The
 * figures share one rule, halves rounded away from zero on the decimal figure as written, and the
 * tests follow it from RoundTo and ToFen through FormatNumber to the fen texts. The remaining
 * tests fix how text is parsed, padded, trimmed and counted, and that string arrays copy by value.
 * No test keeps state for another.
 */
#include "foundation/fenbounds.h"
#include "foundation/strarray.h"
#include "foundation/strhelp.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

// Width 0 means no padding and no limit; least and most bound the number of decimals.
struct FormatCase {
    double value;
    int width, least, most;
    const char* expected;
};

TEST(FormatNumber, RoundsThenGroupsThenFitsTheWidth)
{
    // Fitting goes in steps. 1234.5 with two decimals is "1,234.50", 8 characters: width 8 takes
    // it whole, width 7 drops the comma, and width 6 cannot hold even the 7 plain characters and
    // is filled with asterisks. A cut figure is never shown, as it could be read as a smaller
    // amount.
    const FormatCase cases[] = {
        {1234567.891, 0, 0, 2, "1,234,567.89"},
        {1234.5, 0, 0, 2, "1,234.5"},
        {1234.5, 0, 2, 2, "1,234.50"},
        {1234.5, 8, 2, 2, "1,234.50"},  // width equal to the grouped length keeps the groups
        {1234.5, 7, 2, 2, "1234.50"},   // one less drops them
        {-1234.5, 8, 2, 2, "-1234.50"}, // the sign takes the blank before the digits
        {-1234.5, 9, 2, 2, "-1,234.50"},
        {-1234.5, -12, 2, 2, "   -1,234.50"}, // a negative width counts as its size
        {1234.5, 6, 2, 2, "******"},
        {-1234.5, 7, 2, 2, "*******"},
        {0.004, 5, 0, 2, "     "}, // rounds to zero: blank, never a 0
        {0.004, 0, 0, 2, ""},
        {-0.004, 3, 2, 2, "   "},
        {0.0, 4, 2, 4, "    "}, // a nought itself, and a negative one
        {-0.0, -3, 0, 2, "   "},
        {-0.0, 0, 2, 2, ""},
        {999.995, 0, 0, 2, "1,000"},
        {999.995, 0, 2, 2, "1,000.00"},
        {2.675, 0, 0, 2, "2.68"},
        {-2.675, 0, 0, 2, "-2.68"},
        {100, 0, 0, 2, "100"},
        {1000, 0, 0, 0, "1,000"},
        {123456, 10, 0, 0, "   123,456"},
        {0.5, 0, 3, 1, "0.500"}, // most decimals never below the least
        {12.3, 6, 0, 4, "  12.3"},
        {1e15, 0, 0, 2, "1,000,000,000,000,000"},
    };
    for (const auto& c : cases) {
        // The text is both returned and written to the argument, replacing what it held.
        std::string out = "old";
        EXPECT_EQ(FormatNumber(out, c.value, c.width, c.least, c.most), c.expected)
            << c.value << " " << c.width << " " << c.least << " " << c.most;
        EXPECT_EQ(out, c.expected);
    }
}

TEST(FormatNumber, IntegersFormatAsTheirDouble)
{
    EXPECT_EQ(FormatInteger(1234567, 0, 0, 2), "1,234,567");
    EXPECT_EQ(FormatInteger(-5, 4, 1, 2), "-5.0");
    EXPECT_EQ(FormatInteger(0, 3, 0, 0), "   ");
    std::string out;
    // Grouped it would be 5 characters, so at width 4 the comma goes.
    FormatInteger(out, 1000, 4, 0, 0);
    EXPECT_EQ(out, "1000");
}

// The fen's own digits up to the bound, the sentence from it on: the
// figures that went through a double were off by a fen or more there.
TEST(FenText, ASumIsItsExactFigureWithinTheBoundAndTheSentencePastIt)
{
    // Amounts are counted in fen, so this is the last one shown as digits; one fen more gives the
    // sentence, with either sign.
    constexpr long long kLargest = 999'999'999'999'999; // 9,999,999,999,999.99
    const std::string past = kSumOutOfBounds;
    // The plain text takes no width, so a zero that pads to five blanks in the grouped form is
    // empty there. The largest figure has 20 characters grouped and 16 plain: width 17 leaves one
    // blank before the plain digits, width 12 only asterisks.
    const struct {
        std::optional<long long> fen;
        int width, least;
        const char* grouped;
        const char* plain;
    } cases[] = {
        {123456, 0, 2, "1,234.56", "1234.56"},
        {123450, 0, 0, "1,234.5", "1234.5"},
        {123400, 0, 0, "1,234", "1234"},
        {123400, 0, 2, "1,234.00", "1234.00"},
        {-5, 0, 2, "-0.05", "-0.05"},
        {0, 0, 2, "", ""},
        {0, 5, 2, "     ", ""},
        {kLargest, 0, 2, "9,999,999,999,999.99", "9999999999999.99"},
        {-kLargest, 0, 2, "-9,999,999,999,999.99", "-9999999999999.99"},
        {kLargest - 1, 0, 0, "9,999,999,999,999.98", "9999999999999.98"},
        {kLargest, 17, 2, " 9999999999999.99", "9999999999999.99"}, // too wide for groups: as FormatNumber
        {kLargest, 12, 2, "************", "9999999999999.99"},
        {kLargest + 1, 0, 2, past.c_str(), past.c_str()},
        {-kLargest - 1, 0, 2, past.c_str(), past.c_str()},
        {kLargest + 1, 25, 2, past.c_str(), past.c_str()},         // the sentence is never padded
        {4'999'999'999'999'995, 0, 2, past.c_str(), past.c_str()}, // five amounts at the bound
        {9'999'999'999'999'990, 0, 2, past.c_str(), past.c_str()}, // ten of them
        {LLONG_MAX, 0, 2, past.c_str(), past.c_str()},
        {LLONG_MIN, 0, 2, past.c_str(), past.c_str()},
        {std::nullopt, 0, 2, past.c_str(), past.c_str()}, // a sum that did not fit
    };
    for (const auto& c : cases) {
        // An optional cannot be streamed into the failure message, so it is spelled out first. The
        // test asks whether a value is present, so an amount of 0 still prints as "0".
        const std::string name = c.fen ? std::to_string(*c.fen) : "none";
        EXPECT_EQ(FenText(c.fen, c.width, c.least), c.grouped) << name << " " << c.width << " " << c.least;
        EXPECT_EQ(FenPlainText(c.fen, c.least), c.plain) << name << " " << c.least;
    }
    // Within the bound the figure is the one FormatNumber gives of the yuan.
    for (long long fen : {1LL, 99LL, 100LL, -123450LL, 100000000001LL, 876543210987654LL, -kLargest + 7})
        EXPECT_EQ(FenText(fen), FormatNumber(FenToYuan(fen), 0, 2, 2)) << fen;
    // A kept zero, and more decimals than the fen's as "%lf" writes them.
    EXPECT_EQ(FenPlainText(0, 2, true), "0.00");
    EXPECT_EQ(FenPlainText(0, 0, true), "0");
    EXPECT_EQ(FenPlainText(0, 6, true), "0.000000");
    EXPECT_EQ(FenPlainText(-123450, 6), "-1234.500000");
    EXPECT_EQ(FenPlainText(kLargest + 1, 6, true), past);
}

TEST(CellFigureText, ANumberCellShowsItsFigureGroupedAndOnePastTheBoundAsItStands)
{
    EXPECT_EQ(CellFigureText("1234.5", 2, 2), "1,234.50");
    EXPECT_EQ(CellFigureText("9999999999999.99", 2, 2), "9,999,999,999,999.99");
    EXPECT_EQ(CellFigureText("", 2, 2), "");
    // A double could show these only rounded: 99,999,999,999,999.98.
    EXPECT_EQ(CellFigureText("99999999999999.99", 2, 2), "99999999999999.99");
    // Exactly one fen past the bound, so it stays ungrouped and without added decimals. The
    // out-of-bounds sentence likewise passes through unchanged.
    EXPECT_EQ(CellFigureText("-10000000000000", 2, 2), "-10000000000000");
    EXPECT_EQ(CellFigureText(kSumOutOfBounds, 2, 2), kSumOutOfBounds);
}

TEST(RoundTo, HalvesGoAwayFromZero)
{
    // The double nearest 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. The expected 2.68 follows the decimal figure.
    EXPECT_DOUBLE_EQ(RoundTo(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(RoundTo(-2.675, 2), -2.68);
    EXPECT_DOUBLE_EQ(RoundTo(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(RoundTo(2.5, 0), 3);
    // A negative number of decimals leaves the value alone.
    EXPECT_DOUBLE_EQ(RoundTo(1.23456, -1), 1.23456);
    // The figure as written at every magnitude, not the value nudged by a
    // constant: from 1e6 up the nudge fell below the last place.
    EXPECT_EQ(RoundTo(3276058.295, 2), 3276058.30);
    EXPECT_EQ(RoundTo(-9933098011.855, 2), -9933098011.86);
    // The counterpart: a figure truly below the half must not be lifted over it.
    EXPECT_EQ(RoundTo(2.67499999999, 2), 2.67);
    EXPECT_EQ(FormatNumber(1525483.585, 0, 2, 2), "1,525,483.59");
}

TEST(IsNumericString, AcceptsOnlySignDigitsAndOnePoint)
{
    // The two numbers limit the digits before and after the point. Leading and trailing zeros do
    // not count, so "007.500" passes with one of each, while "12.345" fails when either limit is
    // one too small. Empty text, a lone sign and a lone point are accepted, so true does not mean
    // that a digit is present.
    struct {
        const char* text;
        int intDigits, decDigits;
        bool numeric;
    } cases[] = {
        {"", 0, 0, true},        {"-", 0, 0, true},       {".", 0, 0, true},      {"007.500", 1, 1, true},
        {"0.5", 1, 1, true},     {"-0.50", 1, 1, true},   {"12.345", 2, 3, true}, {"12.345", 1, 3, false},
        {"12.345", 2, 2, false}, {"12.3.4", 0, 0, false}, {" 5", 0, 0, false},    {"+5", 0, 0, false},
        {"1e3", 0, 0, false},    {"1,000", 0, 0, false},  {"1-2", 0, 0, false},   {"--1", 0, 0, false},
        {"100", 3, 0, true},     {"1000", 3, 0, false},   {"数字", 0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumericString(c.text, c.intDigits, c.decDigits), c.numeric) << c.text;
}

TEST(StrToNumber, NonNumericTextsReadZero)
{
    // Decimals are cut off, not rounded. Text that is not wholly numeric gives 0 instead of its
    // leading digits: "1,000" is not read as 1, and a leading blank is enough to refuse " 42".
    EXPECT_EQ(StrToInt("12.7"), 12);
    EXPECT_EQ(StrToInt("-"), 0);
    EXPECT_EQ(StrToInt("1,000"), 0);
    EXPECT_EQ(StrToInt("-42"), -42);
    EXPECT_EQ(StrToInt(" 42"), 0);
    EXPECT_DOUBLE_EQ(StrToDouble("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(StrToDouble("-007.25"), -7.25);
    EXPECT_DOUBLE_EQ(StrToDouble("abc"), 0.0);
    EXPECT_DOUBLE_EQ(StrToDouble("."), 0.0);
}

TEST(IntToPaddedStr, PadsCutsAndReportsLoss)
{
    // The result is false whenever the text loses something: 1234 at width 3 keeps only "234", and
    // -5 drops its sign. A zero without keepZero becomes an empty text and also counts as a loss.
    struct {
        int value, width;
        bool keepZero;
        const char* text;
        bool ok;
    } cases[] = {
        {7, 3, true, "007", true}, {1234, 3, true, "234", false}, {-5, 3, true, "005", false},
        {0, 3, false, "", false},  {0, 3, true, "000", true},     {123, 3, false, "123", true},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        EXPECT_EQ(IntToPaddedStr(c.value, out, c.width, c.keepZero), c.ok) << c.value;
        EXPECT_EQ(out, c.text) << c.value;
        EXPECT_EQ(IntToPaddedStr(c.value, c.width, c.keepZero), c.text) << c.value;
    }
    // Leading digits are enough here: "12abc" is read as 12 and padded to four. Text without
    // digits acts as zero, so without keepZero it ends up empty and false.
    std::string text = "12abc";
    EXPECT_TRUE(PaddedStrFromStr(text, 4, true));
    EXPECT_EQ(text, "0012");
    text = "none";
    EXPECT_FALSE(PaddedStrFromStr(text, 2, false));
    EXPECT_EQ(text, "");
}

TEST(StrReplaceAll, ReplacementsAreNotScannedAgain)
{
    // Scanning the inserted "--" again would never end. The search goes on after each match, so
    // "aaaa" holds two pairs and shrinks to "aa". An empty search text changes nothing.
    EXPECT_EQ(StrReplaceAll("a-b-c", "-", "--"), "a--b--c");
    EXPECT_EQ(StrReplaceAll("aaaa", "aa", "a"), "aa");
    EXPECT_EQ(StrReplaceAll("科目科目", "科目", "账户"), "账户账户");
    EXPECT_EQ(StrReplaceAll("abc", "", "x"), "abc");
}

TEST(TrimString, ModesAndBlankResult)
{
    // Mode 1 trims the left end, 2 the right, and 3 removes blanks everywhere but keeps the tab;
    // an unknown mode such as 9 leaves the text alone. The returned flag tells whether the result
    // is empty.
    struct {
        const char* text;
        int mode;
        const char* after;
        bool blank;
    } cases[] = {
        {"  a b  ", 1, "a b  ", false},
        {"  a b  ", 2, "  a b", false},
        {"10 000 .5\t", 3, "10000.5\t", false},
        {" \t ", 1, "", true},
        {"", 2, "", true},
        {" x ", 9, " x ", false},
    };
    for (auto& c : cases) {
        std::string t = c.text;
        EXPECT_EQ(TrimString(t, c.mode), c.blank) << c.text;
        EXPECT_EQ(t, c.after) << c.text;
    }
}

TEST(CharSets, TrimAndRemoveWholeCharacters)
{
    // The second argument is a set of characters. Trimming stops at the first one outside it, so
    // the inner "-" survives, whereas RemoveChars works through the whole text.
    EXPECT_EQ(TrimChars("--1001-2--", "-"), "1001-2");
    EXPECT_EQ(TrimChars("**", "*"), "");
    EXPECT_EQ(TrimChars(" 会计 ", " "), "会计");
    EXPECT_EQ(RemoveChars("1,234,567", ","), "1234567");
    EXPECT_EQ(RemoveChars("a|b[c]'", "|[]'"), "abc");
    EXPECT_EQ(RemoveChars("会计|科目", "|"), "会计科目");
}

TEST(DaysInMonth, GregorianLeapYears)
{
    // 1900 divides by 100 but not by 400, so it is no leap year; 2000 is one. A month outside 1 to
    // 12 gives -1, which callers must catch before using it as a count.
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 4), 30);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
    EXPECT_EQ(DaysInMonth(2024, 13), -1);
    EXPECT_EQ(DaysInMonth(2024, 0), -1);
}

TEST(CountFields, SeparatorsInsideQuotesDoNotCount)
{
    // Fields are separators plus one, so empty text has one field. A quote argument of 0 turns
    // quoting off, and the comma inside the quotes then splits: 4 instead of 3.
    EXPECT_EQ(CountFields("", '-', 0), 1);
    EXPECT_EQ(CountFields("1001-2-3", '-', 0), 3);
    EXPECT_EQ(CountFields("a,\"b,c\",d", ',', '"'), 3);
    EXPECT_EQ(CountFields("a,\"b,c\",d", ',', 0), 4);
    EXPECT_EQ(CountFields("岚衡\\数据\\2005", '\\', '"'), 3);
}

TEST(SmallNumberHelpers, SignsAndDigits)
{
    // Empty text passes, so a caller that needs a digit must check for that separately.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits("12a"));
    // Tiny values count as zero: 1E-8 has no sign, -2E-7 already does.
    EXPECT_EQ(SignOfDouble(1E-8), 0);
    EXPECT_EQ(SignOfDouble(-2E-7), -1);
    EXPECT_EQ(SignOfDouble(0.5), 1);
    EXPECT_EQ(SignOfInt(-3), -1);
    EXPECT_EQ(AbsInt(-3), 3);
    EXPECT_DOUBLE_EQ(AbsDouble(-1.5), 1.5);
}

TEST(CStrArray, ValueSemantics)
{
    CStrArray a;
    a.Add("1001");
    a.Add("现金");
    CStrArray b(a);
    EXPECT_TRUE(a == b);
    b.SetAt(1, "银行");
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.GetAt(1), "现金");
    b.Assign(a);
    EXPECT_TRUE(b == a);
    EXPECT_TRUE(CStrArray() == CStrArray());
    b.ClearAll();
    // ClearAll blanks the entries but keeps their number.
    EXPECT_EQ(b.GetSize(), 2);
    EXPECT_EQ(b.GetAt(0), "");

    CRowArray rows;
    rows.Add(a);
    // ElementAt hands out a reference, so the write reaches the stored row, while Add took a copy
    // and a keeps "1001".
    rows.ElementAt(0).ElementAt(0) = "1002";
    EXPECT_EQ(rows.ElementAt(0).GetAt(0), "1002");
    EXPECT_EQ(a.GetAt(0), "1001");
}

} // namespace

TEST(Money, AmountsRoundHalfAwayFromZeroToTheFen)
{
    // 1.005 times 100 comes out just under 100.5 in binary, yet must give 101. The correction may
    // not reach too far: 0.004999 stays 0.
    const std::pair<double, long long> cases[] = {
        {1.005, 101},
        {-1.005, -101},
        {2.675, 268},
        {0.004999, 0},
        {-0.005, -1},
        {0.1 + 0.2, 30},
        {123456789.015, 12345678902LL},
        {0.0, 0},
    };
    for (const auto& [yuan, fen] : cases)
        EXPECT_EQ(ToFen(yuan), fen) << yuan;
    // The second argument is the number of decimals: 1.00005 is 10000.5 units at four places, and
    // the half goes up.
    EXPECT_EQ(ToUnits(1.00005, 4), 10001);
    EXPECT_EQ(FenToYuan(-101), -1.01);
}
