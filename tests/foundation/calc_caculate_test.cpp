/*
 * Checks the formula evaluator CCaculate, which turns an expression into a result text and a type,
 * or fails with a negative code. Tables of expression, expected text and type go through CheckAll;
 * a row whose text is nullptr must fail, and its last column is then the error code. Other tests
 * call the steps around evaluation directly: stripping comments, taking a pass prefix, splitting
 * arguments and listing calls. HookCalc adds its own names to show how a subclass takes part. The
 * date test alone changes process-wide state, the clock and the time zone, and puts both back at
 * its end.
 */
#include "calc_check.h"
#include "foundation/caculate.h"
#include "foundation/caculatecalls.h"
#include "foundation/chinesenum.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

using calc_test::Case;

void CheckAll(CCaculate& calc, std::initializer_list<Case> cases)
{
    calc_test::CheckAll(calc, cases, 2);
}

// One-letter types for the last column of the tables.
constexpr int N = kCalcNumber;
constexpr int T = kCalcText;

// Powers group from the right: 2^3^2 is 2^9 = 512. A leading minus binds tighter than the power,
// so -2^2 is (-2)^2 = 4. Subtraction groups from the left, and a round bracket may be closed by a
// square one. A missing last operand is tolerated: 5+ gives 5, and 5* gives zero.
TEST(CalcEvaluate, OperatorsPrecedenceAndCanonicalNumbers)
{
    CCaculate calc;
    // Zero and a false comparison of numbers are both written as empty text. A result is cut to
    // six decimals at each step, not only at the end: 1/3 becomes 0.333333, and times 3 that is
    // 0.999999. A number standing alone keeps its spelling, so 007 stays 007 while +007 becomes 7.
    // For = a difference of 0.00000001 counts as none and one of 0.0000001 counts; >= sees even
    // the smaller one. The same 0.00000001 is false to ||.
    CheckAll(calc, {
                       {"2+3*4", "14", N},
                       {"2^3^2", "512", N},
                       {"-2^2", "4", N},
                       {"(1+2]", "3", N},
                       {"[1+2)*2", "6", N},
                       {"10-2-3", "5", N},
                       {"2*3/4", "1.5", N},
                       {"1/3", "0.333333", N},
                       {"1/3*3", "0.999999", N},
                       {"2^0", "1", N},
                       {"2>1", "1", N},
                       {"1>2", "", N},
                       {"5-5", "", N},
                       {"0.1+0.2=0.3", "1", N},
                       {"1>=1.00000001", "", N},
                       {"1=1.00000001", "1", N},
                       {"1!=1.0000001", "1", N},
                       {"2<=2", "1", N},
                       {"1<2", "1", N},
                       {"3>2>0", "1", N},
                       {"1&&0", "", N},
                       {"1||0", "1", N},
                       {"0.00000001||0", "", N},
                       {"1+1>1&&2", "1", N},
                       {"!0", "1", N},
                       {"!3", "", N},
                       {"+007", "7", N},
                       {"007", "007", N},
                       {"-1.5*2", "-3", N},
                       {"2.675*1", "2.675", N},
                       {"0.0000005+0", "0.000001", N},
                       {"0.0000004+0", "", N},
                       {"123456789.1234567+0", "123456789.123457", N},
                       {"-0.0000004*1", "", N},
                       {"1234567890123*10", "12345678901230", N},
                       {"", "", N},
                       {"   ", "", N},
                       {"5 6", "5", N},
                       {"5+", "5", N},
                       {"5*", "", N},
                       {"-", "", N},
                   });
}

TEST(CalcEvaluate, TextsAndMixedOperands)
{
    CCaculate calc;
    // With a text on either side + joins and - joins with a hyphen, and a number is made canonical
    // first: 1.50+"x" gives 1.5x. Comparing with a text compares as text, so 10>"9" is false
    // because 1 sorts before 9; false is then written 0, not left empty. What does not read as a
    // plain number, such as 1.2.3 or 1e5, is a text. A line break straight after a digit joins the
    // word and makes it text, while a blank before it ends the number.
    CheckAll(calc, {
                       {"\"abc\"+1", "abc1", T},
                       {"1.50+\"x\"", "1.5x", T},
                       {"\"a\"-\"b\"", "a-b", T},
                       {"\"1001\"-\"02\"", "1001-02", T},
                       {"\"b\">\"a\"", "1", N},
                       {"\"a\">\"b\"", "0", N},
                       {"10>\"9\"", "0", N},
                       {"\"甲\"<\"乙\"", "1", N},
                       {"\"a\"=\"a\"", "1", N},
                       {"\"+\"", "+", T},
                       {"abc", "abc", T},
                       {"abc+1", "abc1", T},
                       {"1.2.3", "1.2.3", T},
                       {"1e5", "1e5", T},
                       {"1\n+2", "1\n2", T},
                       {"1 \n+2", "3", N},
                       {"5/\"abc\"", nullptr, -2},
                   });
}

// The texts are compared in full, so a change to the wording of a message must be made here too.
// Function names are matched by case: IIF is unknown where iif is built in.
TEST(CalcEvaluate, EachErrorCodeHasItsFixedText)
{
    struct ErrCase {
        const char* expr;
        int code;
        const char* text;
    };
    // A divisor of 0.00000001 already counts as zero. The last two rows fix when a division is
    // worked out: in 1/0+) the plus completes 1/0, which fails before the bracket is reached, but
    // in 2/0 & the bad operator is met while the division still waits.
    const ErrCase cases[] = {
        {"5)", -1, "括号出错！"},
        {"(5", -1, "括号出错！"},
        {"10/0.00000001", -2, "除数为零！"},
        {"#x.y", -4, "函数名或变量名中有非法字符！"},
        {"a.b(1)", -4, "函数名或变量名中有非法字符！"},
        {"abs(1", -5, "函数无右括号！"},
        {"#x", -6, "变量名出错！"},
        {"#x-1", -6, "变量名出错！"},
        {"nosuch(1)", -7, "函数名出错！"},
        {"IIF(1,2,3)", -7, "函数名出错！"},
        {"5+*3", -8, "符号出错！"},
        {"()", -8, "符号出错！"},
        {"1==1", -8, "符号出错！"},
        {"1<>1", -8, "符号出错！"},
        {"1&2", -9, "运算符号出错！"},
        {"&", -9, "运算符号出错！"},
        {"1|2", -9, "运算符号出错！"},
        {"0^0", -10, "幂运算出错！"},
        {"abs()", -11, "函数参数数目过少！"},
        {"abs(1,2)", -12, "函数参数数目过多！"},
        {"\"abc", -13, "引号不配对！"},
        {"\"a\"*2", -14, "数据类型不匹配！"},
        {"!\"a\"", -14, "数据类型不匹配！"},
        {"\"a\"&&\"b\"", -14, "数据类型不匹配！"},
        {"sqrt(-0.5)", -15, "数学函数的定义域出错！"},
        // Reading stops at the first fault met from the left.
        {"1/0+)", -2, "除数为零！"},
        {"2/0 &", -9, "运算符号出错！"},
    };
    CCaculate calc;
    for (const ErrCase& c : cases) {
        // The second pass runs on the same calculator, which has just failed, so an error left
        // over from one evaluation must not alter the next.
        for (int pass = 0; pass < 2; ++pass) {
            std::string text;
            int type = 0;
            EXPECT_FALSE(calc.Evaluate(c.expr, text, type)) << c.expr;
            int code = 0, pos = 0;
            std::string msg;
            EXPECT_TRUE(calc.GetError(code, msg, pos)) << c.expr;
            EXPECT_EQ(code, c.code) << c.expr;
            EXPECT_EQ(msg, c.text) << c.expr;
        }
    }
    // code starts at 1 to show that GetError writes 0 when there is no error. It then returns
    // false but still hands out whatever m_strMessage holds.
    int code = 1, pos = 0;
    std::string msg;
    CCaculate fresh;
    fresh.m_strMessage = "自定义";
    EXPECT_FALSE(fresh.GetError(code, msg, pos));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(msg, "自定义");
    // A code without a fixed text is still an error; its message is empty, and the text set by
    // hand above is gone.
    fresh.SetError(-300);
    EXPECT_TRUE(fresh.GetError(code, msg, pos));
    EXPECT_EQ(msg, "");
}

// Brackets and calls nested too deep end with -1, the code of a bracket fault, and a chain of
// powers with -10, the code of a power fault. A caller cannot tell them from ordinary faults by
// the code.
TEST(CalcEvaluate, NestingBeyondAnyRealFormulaFailsInsteadOfCrashing)
{
    CCaculate calc;
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    // A thousand calls are enough to be refused, while the bracket case uses a hundred thousand.
    const std::string calls = [] {
        std::string s;
        for (int i = 0; i < 1000; ++i)
            s += "abs(";
        return s + "1" + std::string(1000, ')');
    }();
    // Powers group from the right, so each ^ waits for the one after it and the chain nests
    // although it holds no bracket.
    const std::string powers = [] {
        std::string s = "1";
        for (int i = 0; i < 100000; ++i)
            s += "^1";
        return s;
    }();
    std::string text;
    int type = 0;
    EXPECT_FALSE(calc.Evaluate(deep, text, type));
    EXPECT_EQ(calc.m_nError, -1);
    EXPECT_FALSE(calc.Evaluate(calls, text, type));
    EXPECT_EQ(calc.m_nError, -1);
    EXPECT_FALSE(calc.Evaluate(powers, text, type));
    EXPECT_EQ(calc.m_nError, -10);
    // Modest nesting must still pass, on the calculator that has just refused three formulas: 1+1
    // is 2, the innermost abs(-2) is 2, and the product is 4.
    ASSERT_TRUE(calc.Evaluate("((((((((((1+1))))))))))*abs(abs(abs(-2)))", text, type));
    EXPECT_EQ(text, "4");
}

TEST(CalcEvaluate, EvaluateNumberNeedsANumber)
{
    CCaculate calc;
    double v = 7;
    ASSERT_TRUE(calc.EvaluateNumber("1/4", v));
    EXPECT_DOUBLE_EQ(v, 0.25);
    // A text result is a type error here, though Evaluate would accept it. The output is then set
    // to 0 and does not keep the 0.25 from the call before.
    EXPECT_FALSE(calc.EvaluateNumber("\"x\"", v));
    EXPECT_EQ(calc.m_nError, -14);
    EXPECT_EQ(v, 0);
}

TEST(CalcPrePass, CommentsNotesAndPassPrefixes)
{
    CCaculate calc;
    // Comments, notes and prefixes are tried here with the pre-pass switched on by this flag.
    calc.m_bPrePass = true;
    // Comment marks inside quotes are plain text, even when the quote is never closed: that row
    // fails with -13 and does not lose its tail as a comment. A note without its closing brace
    // runs to the end of the formula. A prefix of three digits is no prefix, so 123:4 stays a
    // text.
    CheckAll(calc, {
                       {"1+2 // sum", "3", N},
                       {"\"a//b\"+1", "a//b1", T},
                       {"\"a//b\" // x", "a//b", T},
                       {"1+/* x */2", "3", N},
                       {"1+{remark}2", "3", N},
                       {"\"{x}\"", "{x}", T},
                       {"1+2 {open", "3", N},
                       {"2:5*2", "10", N},
                       {"123:4", "123:4", T},
                       {"\"a//b", nullptr, -13},
                   });
    std::string text;
    int type = 0;
    ASSERT_TRUE(calc.Evaluate("1+{remark}2", text, type));
    EXPECT_EQ(calc.GetNoteText(), "remark");
    ASSERT_TRUE(calc.Evaluate("3:1", text, type));
    EXPECT_EQ(calc.m_nOrder, 3);

    // A formula of another pass is skipped without touching any hook.
    calc.m_bPassMode = true;
    calc.m_nPass = 0;
    ASSERT_TRUE(calc.Evaluate("2:#x", text, type));
    EXPECT_EQ(text, "");
    // The prefix is read before the formula is skipped, so m_nOrder tells the pass of a skipped
    // formula too.
    EXPECT_EQ(calc.m_nOrder, 2);
    // The same formula now belongs to the current pass and fails on the unknown #x, which proves
    // that the success above came without evaluating it.
    calc.m_nPass = 2;
    EXPECT_FALSE(calc.Evaluate("2:#x", text, type));
    EXPECT_EQ(calc.m_nError, -6);

    // Blanks before the prefix are dropped with it, and the string is changed in place. When no
    // prefix is found the result is 0 and the string stays as it was.
    std::string s = "  12:a+b";
    EXPECT_EQ(calc.TakeOrderPrefix(s), 12);
    EXPECT_EQ(s, "a+b");
    s = "a1:b";
    EXPECT_EQ(calc.TakeOrderPrefix(s), 0);
    EXPECT_EQ(s, "a1:b");
}

TEST(CalcPrePass, LongFormulasLoseTheirCommentsInOnePass)
{
    // Each comment once made the whole text before it be read again.
    std::string text, expected;
    for (int i = 0; i < 100000; ++i) {
        text += i % 3 ? "a/*x\"*/" : "\"/*\"{y}";
        expected += i % 3 ? "a" : "\"/*\"";
    }
    CCaculate calc;
    std::string block = text;
    // Two calls are needed to remove both kinds, and each works on the string in place.
    ASSERT_TRUE(calc.StripBlockComments(block, 0));
    ASSERT_TRUE(calc.StripBlockComments(block, 1));
    EXPECT_EQ(block, expected);
    // The text holds 33,334 notes, yet GetNoteText gives a single y: notes are not strung
    // together.
    EXPECT_EQ(calc.GetNoteText(), "y");

    std::string line, kept;
    for (int i = 0; i < 100000; ++i)
        line += "\"//\"";
    kept = line + "a";
    // The first // outside quotes follows the a. Everything after it goes, the quoted // at the
    // end included, and the 100,000 quoted ones before it stay.
    line += "a//b\"//\"";
    ASSERT_TRUE(calc.StripLineComments(line));
    EXPECT_EQ(line, kept);
}

TEST(CalcEvaluate, EveryKeptFuzzInputEvaluatesOrFailsWithACode)
{
    for (const auto& entry : std::filesystem::directory_iterator(vo::test::FuzzInputs("calc"))) {
        const std::string text = vo::test::ReadFuzzInput("calc", entry.path().filename().string());
        // A new calculator for each run keeps one input from leaning on what another left behind.
        // The result itself is not checked, only that a failure carries a negative code.
        for (bool prePass : {false, true}) {
            CCaculate calc;
            calc.m_bPrePass = prePass;
            std::string result;
            int type = 0;
            if (!calc.Evaluate(text, result, type)) {
                EXPECT_LT(calc.m_nError, 0) << entry.path();
            }
        }
    }
}

TEST(CalcArguments, CountingAndSplittingRespectQuotesAndBrackets)
{
    // An empty or blank list has no arguments, not one empty argument.
    EXPECT_EQ(CCaculate::CountArguments(""), 0);
    EXPECT_EQ(CCaculate::CountArguments(" \t\r\n"), 0);
    const std::string args = "1, \"a,b\", f(2,[3,4])";
    EXPECT_EQ(CCaculate::CountArguments(args), 3);
    int start = 0, end = 0;
    // Arguments count from 0, and end is one past the last character. In this list the first comma
    // is at 1 and the one after the quoted text at 8, so argument 1 is the range 2 to 8 with its
    // leading blank kept. The comma at 5 is inside quotes and does not split.
    EXPECT_EQ(CCaculate::GetArgument(args, 1, start, end), " \"a,b\"");
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 8);
    EXPECT_EQ(CCaculate::GetArgument(args, 2, start, end), " f(2,[3,4])");
    EXPECT_EQ(end, static_cast<int>(args.size()));
    // Asking past the last argument gives an empty text; start = -1 tells this apart from an
    // argument that is really empty.
    EXPECT_EQ(CCaculate::GetArgument(args, 3, start, end), "");
    EXPECT_EQ(start, -1);
    CCaculate calc;
    // The list has three arguments: too few for a range of 4 to 5, too many for exactly 2. Both
    // checks set the error code themselves, so a caller need only return false.
    EXPECT_FALSE(calc.CheckArgRange(args, 4, 5));
    EXPECT_EQ(calc.m_nError, -11);
    EXPECT_FALSE(calc.CheckArgCount(args, 2));
    EXPECT_EQ(calc.m_nError, -12);
    EXPECT_TRUE(calc.CheckArgCount(args, 3));
}

// A subclass that knows #a, #t and the function twice(), and counts how often
// its hooks are asked.
class HookCalc : public CCaculate {
public:
    bool GetVariable(const std::string& name, std::string& result, int& type) override
    {
        // Counted before the name is looked at, so requests for unknown names count as well.
        ++variables;
        if (name == "#a") {
            result = "5";
            type = kCalcNumber;
            return true;
        }
        if (name == "#t") {
            result = "文本";
            type = kCalcText;
            return true;
        }
        // Names not known here go to the base class, which supplies the usual error, -6 for
        // #nosuch.
        return CCaculate::GetVariable(name, result, type);
    }
    bool CallFunction(const std::string& name, const std::string& args, std::string& result,
                      int& type) override
    {
        ++calls;
        if (name != "twice")
            return CCaculate::CallFunction(name, args, result, type);
        double v = 0;
        std::string t;
        // Both calls have set the error when they fail, so it is passed on unchanged:
        // twice(#nosuch) reports -6, the fault of its argument. type receives the argument's type
        // here and is overwritten below.
        if (!CheckArgCount(args, 1) || !EvaluateArgument(args, 0, t, type))
            return false;
        // Values travel as text, so the argument is read back into a number and the doubled value
        // written in canonical form: #a+1 is 6 and the result is 12, not 12.000000.
        v = ReadNumber(t);
        CanonicalNumber(v * 2, result);
        type = kCalcNumber;
        return true;
    }
    // A subclass must return its own kind: a plain CCaculate would know neither #a nor twice().
    // The new object starts with both counts at 0.
    std::unique_ptr<CCaculate> NewInstance() const override { return std::make_unique<HookCalc>(); }
    int variables = 0;
    int calls = 0;
};

TEST(CalcHooks, VariablesAndFunctionsReachTheSubclassAlsoInsideArguments)
{
    HookCalc calc;
    // #a is 5, so twice(-#a) is -10, and abs writes 10.000000 in the six decimals of the
    // mathematical functions. The iif row succeeds only because the branch not chosen, with the
    // unknown #nosuch, is left alone.
    CheckAll(calc, {
                       {"#a*2", "10", N},
                       {"#a-1", "4", N},
                       {"#t+\"!\"", "文本!", T},
                       {"twice(#a+1)", "12", N},
                       {"abs(twice(-#a))", "10.000000", N},
                       {"iif(#a>3, twice(1), #nosuch)", "2", N},
                       {"#nosuch", nullptr, -6},
                       {"twice(#nosuch)", nullptr, -6},
                       {"thrice(1)", nullptr, -7},
                   });
    // The table above has used the counter. After the reset, 0 shows that #a in the branch not
    // taken was never asked for.
    calc.variables = 0;
    std::string text;
    int type = 0;
    ASSERT_TRUE(calc.Evaluate("iif(1>2, #a, 20)", text, type));
    EXPECT_EQ(text, "20");
    EXPECT_EQ(calc.variables, 0);
}

// Built-in functions are left out of the list but their arguments are searched. An outer call
// comes before the calls in its own arguments, and its argument text is kept as written:
// twice(thrice(2)) lists twice with thrice(2), then thrice with 2. sole is true only when one such
// call is the whole expression, blanks around it aside.
TEST(CalcHooks, TheCallsOfAnExpressionAreListedWithoutEvaluatingIt)
{
    struct ListCase {
        const char* expression;
        std::vector<CCalcCall> calls;
        bool sole;
    };
    const std::vector<ListCase> cases = {
        {"y(6601)", {{"y", "6601"}}, true},
        {" y(6601) ", {{"y", "6601"}}, true},
        {"y(6601)+fj(2202,1)", {{"y", "6601"}, {"fj", "2202,1"}}, false},
        // Inside the arguments of built-in and other calls, once each.
        {"iif(len(prg(1))>3, y(5501), y(5501)*2)", {{"prg", "1"}, {"y", "5501"}}, false},
        {"round(twice(thrice(2)), 2)", {{"twice", "thrice(2)"}, {"thrice", "2"}}, false},
        {"abs(-3)", {}, false},
        {"#a+1", {}, false},
        {"", {}, false},
    };
    for (const ListCase& c : cases) {
        std::vector<CCalcCall> calls;
        // Starts as the opposite of what is expected, so the check fails if ListOwnCalls leaves it
        // unset.
        bool sole = !c.sole;
        ListOwnCalls(c.expression, calls, sole);
        EXPECT_EQ(calls, c.calls) << c.expression;
        EXPECT_EQ(sole, c.sole) << c.expression;
    }
}

// caseif splits an amount over bands, each with its own rate: 1500 with bounds 0, 500, 1000 gives
// 500*0.05 + 500*0.1 + 500*0.2 = 25 + 50 + 100 = 175. An amount below the first bound takes the
// first rate, so -100 gives -10. caseone instead returns the value of the one band the amount
// falls in: 700 lies between 500 and 1000 and gives 2.
TEST(CalcBuiltins, ChoiceBracketsTextsAndRounding)
{
    CCaculate calc;
    // iif does not fail on a fault in the branch it does not choose, but an empty argument in the
    // chosen place is too few. strrepl goes from the left without overlap: aaa with aa replaced by
    // b is ba. formatcode pads on the left and refuses a code longer than the width; it does not
    // cut it. round takes halves away from zero, also where the binary value lies just under the
    // half, as with 2.675, and keeps trailing zeros up to the places asked for.
    CheckAll(calc, {
                       {"iif(1>2, 10, 20)", "20", N},
                       {"iif(1, \"y\", 1/0)", "y", T},
                       {"iif(\"a\", 1, 2)", nullptr, -14},
                       {"iif(1, 2)", nullptr, -11},
                       {"iif( , 1, 2)", nullptr, -11},
                       {"iif(0, 1, )", nullptr, -11},
                       {"caseif(1500, 0, 500, 1000, 0.05, 0.1, 0.2)", "175.000000", N},
                       {"caseif(300, 0, 500, 1000, 0.05, 0.1, 0.2)", "15.000000", N},
                       {"caseif(-100, 0, 500, 0.1, 0.2)", "-10.000000", N},
                       {"caseone(700, 0, 500, 1000, 1, 2, 3)", "2.000000", N},
                       {"caseone(1700, 0, 500, 1000, 1, 2, 3)", "3.000000", N},
                       {"caseone(100, 0, 500, 1000, 1, 2, 3)", "1.000000", N},
                       {"caseif()", "0", N},
                       {"caseif(5, 1)", nullptr, -11},
                       {"caseif(5)", "5", N},
                       {"caseif(\"a\", 1, 2)", nullptr, -14},
                       {"strrepl(\"a-b-c\", \"-\", \"+\")", "a+b+c", T},
                       {"strrepl(\"aaa\", \"aa\", \"b\")", "ba", T},
                       {"strrepl(\"abc\", , \"x\")", nullptr, -11},
                       {"formatcode(12, 5)", "00012", T},
                       {"formatcode(12, 5, \"*\")", "***12", T},
                       {"formatcode(12, 2)", "12", T},
                       {"formatcode(123456, 5)", nullptr, -3},
                       // A width no code needs once asked for gigabytes.
                       {"formatcode(12, 1000001)", nullptr, -3},
                       {"formatcode(12, 11111111111111111)", nullptr, -3},
                       {"formatcode(12, 5, \"ab\")", nullptr, -14},
                       {"formatcode(12, \"5\")", nullptr, -14},
                       {"formatcode(12, , \"*\")", nullptr, -11},
                       {"formatcode(12)", nullptr, -11},
                       {"formatcode(1,2,3,4)", nullptr, -12},
                       {"round(2.5)", "3", N},
                       {"round(-2.5)", "-3", N},
                       {"round(2.675, 2)", "2.68", N},
                       {"round(1.5, 2)", "1.50", N},
                       {"round(1.5, 0, 4)", "1.5", N},
                       {"round(0.0000001, 2)", "", N},
                       {"round(1234567.891, 2)", "1234567.89", N},
                       {"round()", nullptr, -11},
                       {"round(1,2,3,4)", nullptr, -12},
                       {"round(\"a\")", nullptr, -14},
                   });
}

// A Chinese character counts as two bytes, so 岚衡a is 5 long. A cut through the middle of a
// character drops the half: left of 3 bytes from 岚衡 gives 岚 alone, and str from byte 2 of a岚衡
// starts inside 岚 and gives 衡.
TEST(CalcBuiltins, LengthsAndCutsCountGbkBytes)
{
    CCaculate calc;
    // A bare number is made canonical before it is measured or cut, so 1.50 has length 3 and
    // "1.50" has 4; zero is an empty text of length 0, itself written empty. Positions start at 0:
    // str(3.14159, 2, 3) skips the 3 and the point. A negative start counts as 0, a negative
    // length gives nothing, and a length past the end stops there.
    CheckAll(calc, {
                       {"len(1.50)", "3", N},
                       {"len(\"1.50\")", "4", N},
                       {"len(\"岚衡a\")", "5", N},
                       {"len(0)", "", N},
                       {"val(\"12abc\")", "12", N},
                       {"val(\"abc\")", "", N},
                       {"val(\" 1.25\")", "1.25", N},
                       {"str(3.14159, 2, 3)", "141", T},
                       {"str(3.14159)", "3.14159", T},
                       {"str(\"abc\", -5, 2)", "ab", T},
                       {"str(\"abc\", 3)", "", T},
                       {"str(\"abc\", 1, -1)", "", T},
                       {"str(\"abc\", 1, 99)", "bc", T},
                       {"str(\"a\", \"1\")", nullptr, -14},
                       {"left(\"abcdef\", 2)", "ab", T},
                       {"right(\"abcdef\", 2)", "ef", T},
                       {"right(\"abc\", 9)", "abc", T},
                       {"left(\"abc\", -1)", "", T},
                       {"left(\"岚衡\", 2)", "岚", T},
                       {"left(\"岚衡\", 3)", "岚", T},
                       {"right(\"岚衡\", 3)", "衡", T},
                       {"str(\"a岚衡\", 2, 4)", "衡", T},
                       {"str(\"a岚衡\", 1, 2)", "岚", T},
                       {"left(12.50, 2)", "12", T},
                       {"trim(\" \t a b \r\n\")", "a b", T},
                       {"triml(\"  a \")", "a ", T},
                       {"trimr(\"  a \")", "  a", T},
                       {"len()", nullptr, -11},
                       {"left(\"a\", 1, 2)", nullptr, -12},
                   });
}

TEST(CalcBuiltins, MathematicsWritesSixDecimals)
{
    CCaculate calc;
    // These functions write zero as 0.000000, where the operators leave it empty. absz turns a
    // negative number into 0, and sign treats 0.00000001 as 0. Angles are in radians: arcsin(1) is
    // half of pi. ln is the natural logarithm and log the decimal one.
    CheckAll(calc, {
                       {"abs(-2)", "2.000000", N},          {"absz(-3)", "0.000000", N},
                       {"absz(3)", "3.000000", N},          {"absf(-3)", "3.000000", N},
                       {"sign(0.00000001)", "0.000000", N}, {"sign(-5)", "-1.000000", N},
                       {"sqrt(16)", "4.000000", N},         {"sqrt(-0.0000005)", "-nan", N},
                       {"exp(0)", "1.000000", N},           {"ln(1)", "0.000000", N},
                       {"log(1000)", "3.000000", N},        {"sin(0)", "0.000000", N},
                       {"cos(0)", "1.000000", N},           {"tg(0)", "0.000000", N},
                       {"ctg(1)", "0.642093", N},           {"arcsin(1)", "1.570796", N},
                       {"arccos(1)", "0.000000", N},        {"arctg(1)", "0.785398", N},
                       {"sqrt(-0.5)", nullptr, -15},        {"ln(-1)", nullptr, -15},
                       {"log(-1)", nullptr, -15},           {"abs(\"a\")", nullptr, -14},
                   });
}

TEST(CalcBuiltins, MoneyAndChineseDigits)
{
    CCaculate calc;
    // 整 closes an amount that has no 分, and a run of zeros inside is read as a single 零. An amount
    // that rounds to no 分 at all gives an empty text. From a million million on, in either sign,
    // the amount is refused with -15. num writes digit by digit and drops the fraction.
    CheckAll(calc,
             {
                 {"money(1005.2)", "壹仟零伍元贰角整", T},
                 {"money(10.5)", "壹拾元零伍角整", T},
                 {"money(0.5)", "伍角整", T},
                 {"money(1.05)", "壹元零伍分", T},
                 {"money(100000000)", "壹亿元整", T},
                 {"money(100010000)", "壹亿零壹万元整", T},
                 {"money(-3)", "负叁元整", T},
                 {"money(0.004)", "", T},
                 {"money(999999999999.99)", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分", T},
                 {"money(1000000000000)", nullptr, -15},
                 {"money(-1000000000000)", nullptr, -15},
                 {"money(\"1\")", nullptr, -14},
                 {"num(2026)", "二○二六", T},
                 {"num(-15.7)", "-一五", T},
             });
    // 0.007 rounds to one 分 and keeps its minus sign. A refused amount empties the output and does
    // not leave the earlier text there.
    std::string out = "x";
    EXPECT_TRUE(MoneyToChineseCapitals(-0.007, out));
    EXPECT_EQ(out, "负壹分");
    EXPECT_FALSE(MoneyToChineseCapitals(1e12, out));
    EXPECT_EQ(out, "");
}

std::time_t LateEveningUtc()
{
    // 2026-12-14 23:30 UTC: already the 15th in China.
    return 1797291000;
}

// In China the fixed moment is 07:30 on the 15th, so a date taken from UTC would show 14 and fail.
TEST(CalcBuiltins, DateIsTheLocalDate)
{
    const char* oldTz = std::getenv("TZ");
    // Copied now, because setenv may change or free the text getenv pointed to. oldTz is
    // afterwards only asked whether TZ was set at all.
    const std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    // The clock is static and shared by all calculators; left in place it would fix the time for
    // the tests that follow.
    CCaculate::SetClockForTesting(&LateEveningUtc);
    CCaculate calc;
    // Without an argument the date is a text of eight digits. With one it is a number: 0 the year,
    // 1 the month, 2 the day, and a fraction is cut off, so 1.9 asks for the month.
    CheckAll(calc, {
                       {"date()", "20261215", T},
                       {"date( )", "20261215", T},
                       {"date(0)", "2026", N},
                       {"date(1)", "12", N},
                       {"date(2)", "15", N},
                       {"date(1.9)", "12", N},
                       {"date(\"a\")", nullptr, -14},
                       {"date(1,2)", nullptr, -12},
                   });
    CCaculate::SetClockForTesting(nullptr);
    if (oldTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(CalcCanonical, NumbersAreRoundedToSixDecimalsLikeTheFigureFormatting)
{
    // Half a millionth rounds up to 0.000001; anything smaller is zero and empty, without a minus
    // sign left over. Large values are written out in full, never with an exponent, and trailing
    // zeros are dropped.
    const std::map<double, std::string> cases = {
        {0.0, ""},
        {1e-7, ""},
        {-1e-7, ""},
        {0.0000005, "0.000001"},
        {1.0, "1"},
        {-1.25, "-1.25"},
        {1e15, "1000000000000000"},
        {123456.1234565, "123456.123457"},
        {2.675, "2.675"},
        {1e9 + 0.5, "1000000000.5"},
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ(CCaculate::CanonicalNumber(v), text) << v;
}

} // namespace
