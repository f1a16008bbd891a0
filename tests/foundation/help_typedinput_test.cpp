/*
 * Checks which typed texts a field takes or refuses, and the helpers for codes and text tails
 * around that. Most tests are tables whose rows run through RunCases into CheckTypedText, which
 * inserts the typed text into the present one at the caret and judges it by a descriptor string.
 * The descriptor's first word picks the rules, and the two limits change their meaning with it.
 * CheckTextBeingTyped gets one text without a caret and lets unfinished codes and dates through,
 * so the same text can pass there and fail as a whole value. The tests share no state and can run
 * in any order.
 */
#include "foundation/codehelp.h"
#include "foundation/typedinput.h"

#include <gtest/gtest.h>

namespace {

// A call of CheckTypedText with the verdict it should give. The typed text has not yet been
// inserted, and caret is its place in current, counted in characters and not in bytes.
struct TypedCase {
    const char* typed;
    const char* current;
    int caret;
    const char* descriptor;
    // The descriptor decides what these mean: digits before and after the point for NUMBER,
    // greatest length in limit1 for strings, the parts of the date in limit1 for TIMESTRING,
    // separators and length for CLASSNOSTRING. A 0 leaves the string and number rows unbounded.
    int limit1, limit2;
    bool accepted;
};

// EXPECT_EQ lets the remaining rows run after a failure. A failure is reported at the line in this
// helper, so the message spells out the whole call to identify the row.
void RunCases(const TypedCase* begin, const TypedCase* end)
{
    for (auto c = begin; c != end; ++c)
        EXPECT_EQ(CheckTypedText(c->typed, c->current, c->caret, c->descriptor, c->limit1, c->limit2),
                  c->accepted)
            << "typed '" << c->typed << "' into '" << c->current << "' at " << c->caret << " as '"
            << c->descriptor << "' " << c->limit1 << "," << c->limit2;
}

// The class after STRING is a name such as DIGIT, a literal set of characters, or NOT with the set
// to refuse. It judges the typed characters, while the length limit judges the result: "会计" is 4
// bytes in GBK, so with "ab" it fills a limit of 6 and with "abc" it makes 7 and is refused.
TEST(CheckTypedText, StringClassesJudgeTheTypedCharacters)
{
    const TypedCase cases[] = {
        {"", "x", 0, "STRING DIGIT", 0, 0, true}, // nothing typed
        {"'", "", 0, "MDBSTRING", 0, 0, false},
        {"|", "abc", 1, "MDBSTRING", 0, 0, false},
        {"[", "", 0, "MDBSTRING", 0, 0, false},
        {"会计科目", "", 0, "MDBSTRING", 0, 0, true},
        {"会计科目", "", 0, "MDBSTRING", 7, 0, false}, // 8 GBK bytes
        {"会计", "ab", 2, "MDBSTRING", 6, 0, true},
        {"会计", "abc", 2, "MDBSTRING", 6, 0, false},
        {"123", "", 0, "STRING DIGIT", 0, 0, true},
        {"12a", "", 0, "STRING DIGIT", 0, 0, false},
        {"5", "abc", 3, "STRING DIGIT", 0, 0, true}, // only what is typed is tested
        {"AZ", "", 0, "STRING UPPERCHAR", 0, 0, true},
        {"Az", "", 0, "STRING UPPERCHAR", 0, 0, false},
        {"az", "", 0, "STRING LOWERCHAR", 0, 0, true},
        {"a1", "", 0, "STRING CHAR_DIGIT", 0, 0, true},
        {"a1", "", 0, "STRING CHAR", 0, 0, false},
        {"会", "", 0, "STRING ASCII", 0, 0, false},
        {" \t", "", 0, "STRING SPACE", 0, 0, true},
        {"12-;*?", "", 0, "STRING 0123456789-;*?", 0, 0, true},
        {"1.5", "", 0, "STRING 0123456789-;*?", 0, 0, false},
        {"abc", "", 0, "STRING NOT \\/:*?\"<>|", 0, 0, true},
        {"a/b", "", 0, "STRING NOT \\/:*?\"<>|", 0, 0, false},
        {"摘要x", "", 0, "STRING", 0, 0, true}, // a bare STRING admits any text
        {"abcd", "", 0, "STRING", 3, 0, false},
        {"x", "", 0, "", 0, 0, true},
        {"x", "", 0, "TEXT", 0, 0, true}, // unknown descriptor
    };
    RunCases(std::begin(cases), std::end(cases));
}

// NUMBER may be followed by a minimum and a maximum, where "-" and "+" leave an end open. A
// negative minimum is a true bound, since more digits only take a value further down: -2 fails
// against -1. A positive minimum cannot refuse a small number in the same way, because further
// digits may still raise it.
TEST(CheckTypedText, NumberLimitsDigitsSignAndRange)
{
    // Zeros at the end of the fraction do not count against limit2: with two decimals allowed,
    // 1.230 passes and 1.234 does not.
    const TypedCase cases[] = {
        {"-", "", 0, "NUMBER 1 13", 2, 0, false}, // a non-negative minimum keeps the sign out
        {"0", "", 0, "NUMBER 1 13", 2, 0, true},  // but is not itself enforced
        {"13", "", 0, "NUMBER 1 13", 2, 0, true},
        {"14", "", 0, "NUMBER 1 13", 2, 0, false},
        {"123", "", 0, "NUMBER 1 13", 2, 0, false},
        {"3", "1", 1, "NUMBER 1 13", 2, 0, true},  // 13
        {"3", "1", 0, "NUMBER 1 13", 2, 0, false}, // 31
        {"-1", "", 0, "NUMBER -1 1", 0, 0, true},
        {"0", "", 0, "NUMBER -1 1", 0, 0, true},
        {"1", "", 0, "NUMBER -1 1", 0, 0, true},
        {"2", "", 0, "NUMBER -1 1", 0, 0, false},
        {"-2", "", 0, "NUMBER -1 1", 0, 0, false},
        {"-", "", 0, "NUMBER -1 1", 0, 0, true},
        {"-99999.5", "", 0, "NUMBER - +", 0, 0, true},
        {"-5", "", 0, "NUMBER", 0, 0, true},
        {"1.234", "", 0, "NUMBER", 13, 2, false},
        {"1.230", "", 0, "NUMBER", 13, 2, true},
        {"1,000", "", 0, "NUMBER", 0, 0, false},
        {"5", "", 0, "NUMBER 0 99", 0, 0, true},
        {"100", "", 0, "NUMBER 0 99", 0, 0, false},
        {"5000", "", 0, "NUMBER 0 0", 0, 0, true}, // a maximum of 0 sets no bound
        {"-3", "", 0, "NUMBER - -1", 0, 0, true},
        {"3", "", 0, "NUMBER - -1", 0, 0, false}, // a negative maximum keeps positives out
        {"7", "", 0, "NUMBER -", 0, 0, true},
    };
    RunCases(std::begin(cases), std::end(cases));
}

// The digits of limit1 say which parts the date has: 111 is year, month and day, 110 year and
// month, 11 month and day. Text typed into an empty field must hold all its parts, though the day
// may have one digit, as in 2005011. Text added to something already there may leave the date
// unfinished, as long as a valid date can still begin that way: 198 cannot, as even 1989 is too
// early.
TEST(CheckTypedText, DatesAreWholeCalendarDays)
{
    const TypedCase cases[] = {
        {"20050228", "", 0, "TIMESTRING", 111, 0, true},
        {"20050229", "", 0, "TIMESTRING", 111, 0, false},
        {"20040229", "", 0, "TIMESTRING", 111, 0, true},
        {"19891231", "", 0, "TIMESTRING", 111, 0, false},
        {"20051301", "", 0, "TIMESTRING", 111, 0, false},
        {"20050431", "", 0, "TIMESTRING", 111, 0, false},
        {"20050100", "", 0, "TIMESTRING", 111, 0, false},
        {"200501011", "", 0, "TIMESTRING", 111, 0, false}, // too many digits
        {"2005x101", "", 0, "TIMESTRING", 111, 0, false},
        {"0229", "", 0, "TIMESTRING", 11, 0, true}, // year 2000 is taken
        {"0230", "", 0, "TIMESTRING", 11, 0, false},
        {"200512", "", 0, "TIMESTRING", 110, 0, true},
        {"200500", "", 0, "TIMESTRING", 110, 0, false},
        {"8", "2005122", 7, "TIMESTRING", 111, 0, true},
        {"2", "2005123", 7, "TIMESTRING", 111, 0, false},
        {"2005", "", 0, "TIMESTRING", 111, 0, false}, // a whole value needs every part
        {"2005011", "", 0, "TIMESTRING", 111, 0, true},
        {"0", "2005", 4, "TIMESTRING", 111, 0, true}, // on its way to a January date
        {"1", "20050", 5, "TIMESTRING", 111, 0, true},
        {"0", "20051", 5, "TIMESTRING", 111, 0, true},
        {"3", "20051", 5, "TIMESTRING", 111, 0, false},
        {"4", "200501", 6, "TIMESTRING", 111, 0, false},
        {"3", "2005022", 6, "TIMESTRING", 111, 0, false}, // 20050232 cannot begin a date
        {"8", "19", 2, "TIMESTRING", 111, 0, false},
    };
    RunCases(std::begin(cases), std::end(cases));
}

// limit1 counts separators, not levels: with 1, the code 1001-2 passes and 1001-2-3 does not.
// limit2 is the greatest length, so the six digits of 100123 fail against 5. The separator is "-"
// unless the descriptor names another.
TEST(CheckTypedText, ClassCodesKeepTheirLevelsWellFormed)
{
    // A separator typed inside a code splits a level, and the right half must stand as a level of
    // its own: 1021 split at caret 2 gives 10-21, which is well formed.
    const TypedCase cases[] = {
        {"1001-1", "", 0, "CLASSNOSTRING", 13, 25, true},
        {"1001-01", "", 0, "CLASSNOSTRING", 13, 25, false},
        {"-1001", "", 0, "CLASSNOSTRING", 13, 25, false},
        {"1001--1", "", 0, "CLASSNOSTRING", 13, 25, false},
        {"-", "1001", 4, "CLASSNOSTRING", 13, 25, true},  // typing the separator at the end
        {"-", "1001", 2, "CLASSNOSTRING", 13, 25, false}, // 10-01: a level begins with 0
        {"-", "1021", 2, "CLASSNOSTRING", 13, 25, true},
        {"-", "1001-", 5, "CLASSNOSTRING", 13, 25, false},
        {"1001-", "", 0, "CLASSNOSTRING", 13, 25, false}, // a whole value may not end in its separator
        {"-", "", 0, "CLASSNOSTRING", 13, 25, false},
        {"1001-2-3", "", 0, "CLASSNOSTRING", 1, 25, false}, // too many levels
        {"1001-2", "", 0, "CLASSNOSTRING", 1, 25, true},
        {"100123", "", 0, "CLASSNOSTRING", 13, 5, false}, // too long
        {"1001.2", "", 0, "CLASSNOSTRING .", 13, 25, true},
        {"1001-2", "", 0, "CLASSNOSTRING .", 13, 25, false},
        {"a", "1001", 4, "CLASSNOSTRING", 13, 25, false},
    };
    RunCases(std::begin(cases), std::end(cases));
}

// A prefix passes while some valid value can still begin with it. 200502 may go on, but 2005024
// may not, because no day of February begins with 4.
TEST(CheckTextBeingTyped, PartialCodesAndDatesPassUntilTheyCannotBecomeValid)
{
    // The rows carry no second limit; the loop passes 25, which is longer than the codes here, so
    // length decides none of them.
    struct {
        const char* text;
        const char* descriptor;
        int limit1;
        bool accepted;
    } cases[] = {
        {"1001-", "CLASSNOSTRING", 13, true},  {"1001--", "CLASSNOSTRING", 13, false},
        {"-", "CLASSNOSTRING", 13, false},     {"1001-0", "CLASSNOSTRING", 13, false},
        {"2", "TIMESTRING", 111, true},        {"1", "TIMESTRING", 111, true},
        {"0", "TIMESTRING", 111, false},       {"2005", "TIMESTRING", 111, true},
        {"20050", "TIMESTRING", 111, true},    {"200502", "TIMESTRING", 111, true},
        {"2005024", "TIMESTRING", 111, false}, {"20050229", "TIMESTRING", 111, false},
        {"1a", "STRING DIGIT", 0, false},      {"", "NUMBER 1 13", 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckTextBeingTyped(c.text, c.descriptor, c.limit1, 25), c.accepted) << c.text;
    // The same texts as whole values.
    EXPECT_FALSE(CheckTypedText("1001-", "", 0, "CLASSNOSTRING", 13, 25));
    // The month is cut short and the day is missing, which is fatal for a whole value though the
    // same text passes in the table above.
    EXPECT_FALSE(CheckTypedText("20050", "", 0, "TIMESTRING", 111, 0));
}

// A caret counted in bytes would fall inside the first Chinese character, so these calls mix
// widths and positions.
TEST(CheckTypedText, InsertsAtTheCaretCountedInCharacters)
{
    // "会计" + typed "1" at caret 1 gives "会1计": 5 GBK bytes.
    EXPECT_TRUE(CheckTypedText("1", "会计", 1, "MDBSTRING", 5, 0));
    // With limit 0 the length cannot refuse this, so the quote itself must.
    EXPECT_FALSE(CheckTypedText("'", "会计", 1, "MDBSTRING", 0, 0));
    // The result is 205050, whose six digits just fill the limit.
    EXPECT_TRUE(CheckTypedText("5", "20050", 2, "NUMBER", 6, 0));
    // The result is 1..5, and a second point makes it no number.
    EXPECT_FALSE(CheckTypedText(".", "1.5", 1, "NUMBER", 0, 0));
}

// For NUMBER, a limit that is not 0 adds its clause to the message, and with both at 0 the text
// only says that numbers are taken. The minimum in "NUMBER 0" is not mentioned. Other descriptors
// get the general sentence, which leaves out their limit, here 4.
TEST(TypedRefusalText, SaysTheLimitsOfANumberAndNamesWhatWasNotTaken)
{
    const struct {
        const char* descriptor;
        int limit1, limit2;
        const char* said;
    } cases[] = {
        {"NUMBER", 13, 2, "未收“7”：本栏数值整数至多13位、小数至多2位。"},
        {"NUMBER 0", 6, 0, "未收“7”：本栏数值整数至多6位。"},
        {"NUMBER", 0, 4, "未收“7”：本栏数值小数至多4位。"},
        {"NUMBER", 0, 0, "未收“7”：本栏只收数值。"},
        {"STRING DIGIT", 4, 0, "未收“7”：不合本栏的格式。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedRefusalText("7", c.descriptor, c.limit1, c.limit2), c.said) << c.descriptor;
}

// The result has three values: 1 when all characters belong to the class, 0 when some do, -1 when
// none does. Compare it with 1 and do not use it as a truth value, since -1 counts as true in C++.
// Empty text gives 1, and NOT without a set excludes nothing.
TEST(CheckTextClass, AllSomeOrNone)
{
    EXPECT_EQ(CheckTextClass("DIGIT", ""), 1);
    EXPECT_EQ(CheckTextClass("DIGIT", "123"), 1);
    EXPECT_EQ(CheckTextClass("DIGIT", "1a"), 0);
    EXPECT_EQ(CheckTextClass("DIGIT", "ab"), -1);
    EXPECT_EQ(CheckTextClass("|[]'", "会计"), -1); // bytes of Chinese characters belong to no set
    EXPECT_EQ(CheckTextClass("NOT", "会计"), 1);
    EXPECT_TRUE(IsCharOfClass("CHAR_DIGIT", '7'));
    EXPECT_FALSE(IsCharOfClass("CHAR", '7'));
    // 0xB0 without its top bit is 0x30, the character '0', so a test that dropped that bit would
    // find it in the set.
    EXPECT_FALSE(IsCharOfClass("0123", 0xB0));
}

// The two characters take three bytes each here, so cuts at 4 and 5 bytes fall inside the second
// one, and the trim goes back to byte 3.
TEST(TextTails, BrokenCharactersAndLastSeparator)
{
    const std::string whole = "会计";
    EXPECT_EQ(TrimBrokenDbcsTail(whole), whole);
    EXPECT_EQ(TrimBrokenDbcsTail(whole.substr(0, 4)), "会");
    EXPECT_EQ(TrimBrokenDbcsTail(whole.substr(0, 5)), "会");
    EXPECT_EQ(TrimBrokenDbcsTail("ab"), "ab");
    // This yields the code one level up. A code without a separator and one that begins with it
    // both give an empty text, so the caller cannot tell them apart.
    EXPECT_EQ(LeftOfLastChar("1001-2-5", '-'), "1001-2");
    EXPECT_EQ(LeftOfLastChar("1001", '-'), "");
    EXPECT_EQ(LeftOfLastChar("-1", '-'), "");
}

// most is the number of separators allowed: -1 sets no bound and 0 allows none. The first level
// may begin with 0, as in 01-12, and an empty code passes.
TEST(CheckCodeSeparators, LevelsAfterTheFirstNeverBeginWithZero)
{
    struct {
        const char* code;
        int most;
        bool ok;
    } cases[] = {
        {"", 0, true},       {"12", -1, true},   {"01-12", -1, true}, {"01-02", -1, false},
        {"1-2-3", 1, false}, {"1-2-3", 2, true}, {"1--2", -1, false}, {"-1", -1, false},
        {"1-", -1, false},   {"1a", -1, false},  {"1-2", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckCodeSeparators(c.code, c.most, '-'), c.ok) << c.code << " " << c.most;
}

// Only the digits at the end are counted, up or down, and their number stays the same: A10 goes
// down to A09, not A9. A99 cannot go up without a third digit, A00 cannot go down, and ABC has no
// digits; these return false.
TEST(NextCodeNumber, CountsTheTrailingRunKeepingItsWidth)
{
    struct {
        const char* code;
        bool up;
        const char* after;
        bool ok;
    } cases[] = {
        {"A09", true, "A10", true},   {"A99", true, "A99", false}, {"A10", false, "A09", true},
        {"A00", false, "A00", false}, {"ABC", true, "ABC", false}, {"1001-2", true, "1001-3", true},
        {"7", true, "8", true},
    };
    for (const auto& c : cases) {
        std::string code = c.code;
        EXPECT_EQ(NextCodeNumber(code, c.up), c.ok) << c.code;
        // For a refused step the table repeats the code, which shows that the argument is left as
        // it was.
        EXPECT_EQ(code, c.after) << c.code;
    }
}

} // namespace
