/*
 * Checks the formula evaluator CCaculateChild, and the report reference CReportFileRef it reads
 * reports through, mostly with tables of input and expected result or error code. TestApp
 * registers itself as the application while it lives, so unknown function names, the open year
 * file and the operator's name are answered by it and its modules. Variables are added to an
 * evaluator before the formulas that use them run. An evaluator keeps its last error, default
 * report and fetch databases between calls, so the order of rows and calls inside a test matters.
 * The fixtures build their files in a temporary directory.
 */
#include "calc_check.h"
#include "foundation/caculatechild.h"
#include "foundation/fenbounds.h"
#include "foundation/modulefetch.h"
#include "help_env.h"
#include "platform/db/database.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr int N = kCalcNumber;
constexpr int T = kCalcText;

// The application as formulas see it: an open year file, a logged-in
// operator and a list of modules asked in turn.
class TestApp : public IModuleFetch {
public:
    // Registration is global, so a TestApp must exist before the formulas that need it are
    // evaluated. The destructor clears the pointer again; otherwise later tests would call into a
    // destroyed object, and the test that runs without an application would find one.
    TestApp() { SetModuleFetch(this); }
    ~TestApp() override { SetModuleFetch(nullptr); }
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& type) override
    {
        return DispatchFetchFunction(modules, calc, name, args, result, type);
    }
    std::string OpenYearFilePath() override { return yearPath; }
    vo::db::Database* OpenYearDatabase() override { return yearDb; }
    std::string LoggedOperatorName() override { return "张会计"; }
    void AddFormulaVariables(int moduleNo, CFormulaVarTable& table) override
    {
        // The second argument is itself a formula expression, so the inner quotes are needed: they
        // make the value the text 2026 instead of a number.
        if (moduleNo == 3)
            table.Add(CFormulaVar("#d", "\"2026\"", CFormulaVar::kText, "默认报表"));
    }

    // Modules are asked in the order they stand here. The pointers are not owned, so the modules
    // must outlive the evaluations that use them.
    std::vector<IModuleFetch*> modules;
    std::string yearPath;
    // Borrowed from the test, which keeps the database open for as long as formulas may read it.
    vo::db::Database* yearDb = nullptr;
};

// A module that knows a fixed set of fetch functions.
class TestModule : public IModuleFetch {
public:
    explicit TestModule(std::string tag) : m_tag(std::move(tag)) {}
    // The return value steers the dispatch: 0 means the name is not known here and the next module
    // is asked, 1 means result and type are filled in, and 2 means the function is known but
    // failed, with the error code already set on calc.
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& type) override
    {
        // Counted before the name is looked at, so a call that this module declines with 0 counts
        // as well.
        ++asked;
        if (name == "kj") {
            // Arguments reach the module raw; it evaluates them in the formula's context.
            std::string text;
            int t = 0;
            // Both calls leave their own error code on calc, so returning 2 is enough: kj() ends
            // with -11 from the count check. With #a = 5, the raw argument #a*2 is evaluated here
            // to 10 and module A answers "A:10".
            if (!calc.CheckArgCount(args, 1) || !calc.EvaluateArgument(args, 0, text, t))
                return 2;
            result = m_tag + ":" + text;
            type = kCalcText;
            return 1;
        }
        if (name == "cellrow") {
            // Packs both coordinates into one number so that a single row can check them: row 7
            // and column 3 give 703.
            CCaculate::CanonicalNumber(calc.m_nCellRow * 100 + calc.m_nCellCol, result);
            type = kCalcNumber;
            return 1;
        }
        // The tag test makes module A decline with 0, so the call has to pass through A to reach
        // B's failure.
        if (name == "fails" && m_tag == "B") {
            calc.SetError(-201);
            return 2;
        }
        if (name == "onlyb" && m_tag == "B") {
            result = "42";
            type = kCalcNumber;
            return 1;
        }
        return 0;
    }
    int asked = 0;

private:
    std::string m_tag;
};

using calc_test::CheckAll;

void AddVar(CCaculateChild& calc, const char* name, const char* expr, int type)
{
    calc.m_varTable.Add(CFormulaVar(name, expr, type, ""));
}

TEST(CalcChild, VariablesEvaluateTheirExpressionsWithTheDeclaredType)
{
    CCaculateChild calc;
    AddVar(calc, "#a", "2*3", CFormulaVar::kNumber);
    AddVar(calc, "#t", "\"文\"+\"本\"", CFormulaVar::kText);
    // The remark after the expression is ignored: #a is 6, so #c is 7.
    AddVar(calc, "#c", "#a+1 // a remark", CFormulaVar::kAuto);
    AddVar(calc, "#wrong", "\"x\"", CFormulaVar::kNumber);
    AddVar(calc, "#loop", "#loop2", CFormulaVar::kAuto);
    AddVar(calc, "#auto", "\"any\"", CFormulaVar::kAuto);
    // A variable that needs itself, directly here or through #ping and #pong below, must end in -6
    // like an undefined name instead of recursing without end.
    AddVar(calc, "#self", "#self+1", CFormulaVar::kAuto);
    AddVar(calc, "#ping", "abs(#pong)", CFormulaVar::kAuto);
    AddVar(calc, "#pong", "#ping", CFormulaVar::kAuto);
    // A variable holding the sum sentence stands for a sum past the bound.
    AddVar(calc, "#big", kSumOutOfBounds, CFormulaVar::kNumber);
    // iif evaluates just the branch it takes, which is why #missing and #big do no harm in the
    // branch not chosen. The caseif row works in steps: #a*100 is 600, the first 300 at 0.1 give
    // 30 and the remaining 300 at 0.2 give 60, so 90. Plain arithmetic yields the shortest number,
    // while abs and caseif yield six decimals.
    CheckAll(calc, {
                       {"#a*2", "12", N},
                       {"#a-1", "5", N},
                       {"#t", "文本", T},
                       {"#c", "7", N},
                       {"#auto", "any", T},
                       {"abs(#a-10)", "4.000000", N},
                       {"iif(#a>5, #t, #missing)", "文本", T},
                       {"caseif(#a*100, 0, 300, 0.1, 0.2)", "90.000000", N},
                       {"#wrong", nullptr, -14},
                       {"#missing", nullptr, -6},
                       {"#loop", nullptr, -6},
                       {"#self", nullptr, -6},
                       {"#ping", nullptr, -6},
                       {"round(#missing, 2)", nullptr, -6},
                       {"#big*2", nullptr, kCalcSumOutOfBounds},
                       {"abs(#big)", nullptr, kCalcSumOutOfBounds},
                       {"iif(#a>5, #a, #big)", "6", N},
                   });
}

TEST(CalcChild, UnknownFunctionsGoToTheModulesInTurnAndTheFirstAnswerWins)
{
    TestApp app;
    TestModule a("A"), b("B");
    app.modules = {&a, &b};
    CCaculateChild calc;
    calc.m_nCellRow = 7;
    calc.m_nCellCol = 3;
    AddVar(calc, "#a", "5", CFormulaVar::kNumber);
    // A declines onlyb and B answers 42, so the sum is 43. len(kj(1)) measures the module's answer
    // "A:1", three characters, which shows that module calls also work as arguments of built-in
    // functions.
    CheckAll(calc, {
                       {"kj(#a*2)", "A:10", T},
                       {"onlyb()+1", "43", N},
                       {"len(kj(1))", "3", N},
                       {"kj()", nullptr, -11},
                       {"fails()", nullptr, -201},
                       {"nosuch()", nullptr, -7},
                       // Nested evaluators carry the cell being calculated.
                       {"cellrow()", "703", N},
                       {"abs(iif(1, cellrow(), 0))", "703.000000", N},
                       // Built-in names are never offered to the modules.
                       {"abs(-1)", "1.000000", N},
                   });
    int code = 0, pos = 0;
    std::string text;
    // The table above ended on a successful row, so the failure is produced afresh before GetError
    // is asked for its text. GetError then overwrites both text and code.
    EXPECT_FALSE(calc.Evaluate("fails()", text, code));
    EXPECT_TRUE(calc.GetError(code, text, pos));
    EXPECT_EQ(text, "未设置默认报表！");

    // The table has already raised both counters, so they start again from zero for the exact
    // counts below.
    a.asked = b.asked = 0;
    std::string r;
    int t = 0;
    ASSERT_TRUE(calc.Evaluate("kj(1)", r, t));
    // A's answer ends the search, so B is not asked. The built-in abs afterwards leaves the total
    // at 1.
    EXPECT_EQ(a.asked, 1);
    EXPECT_EQ(b.asked, 0);
    ASSERT_TRUE(calc.Evaluate("abs(1)", r, t));
    EXPECT_EQ(a.asked + b.asked, 1);
}

TEST(CalcChild, WithoutAnApplicationUnknownFunctionsFail)
{
    // No TestApp is alive here, so there is no module to ask. zw() still succeeds and gives an
    // empty text, because having no open year file is not an error.
    CCaculateChild calc;
    CheckAll(calc, {{"kj(1)", nullptr, -7}, {"zw()", "", T}});
}

TEST(CalcChild, MonthEndAndOpenFileFunctions)
{
    TestApp app;
    app.yearPath = "/data/unit/2026.ykd";
    CCaculateChild calc;
    // The February rows cover each branch of the leap year rule: 2024 divides by 4, 2000 divides
    // by 400, 1900 divides by 100 but not by 400, and 2023 does not divide by 4. A month outside 1
    // to 12 and a negative year have separate codes, and a text month is a type error.
    CheckAll(calc, {
                       {"day(2024, 2)", "29", N},
                       {"day(2023, 2)", "28", N},
                       {"day(2000, 2)", "29", N},
                       {"day(1900, 2)", "28", N},
                       {"day(2024, 12)", "31", N},
                       {"day(2024, 13)", nullptr, -205},
                       {"day(2024, 0)", nullptr, -205},
                       {"day(-1, 1)", nullptr, -204},
                       {"day(2024, \"2\")", nullptr, -14},
                       {"day(2024)", nullptr, -11},
                       {"zw()", "/data/unit/2026.ykd", T},
                       {"zw(1)", nullptr, -12},
                   });
}

TEST(CalcChild, OwnErrorCodesHaveFixedTexts)
{
    const std::pair<int, const char*> cases[] = {
        {-200, "报表区域参数出错！"},
        {-202, "无此报表！"},
        {-203, "文件名参数不能多于两个文件！"},
        {-204, "取月末日函数据的年参数出错！"},
        {-205, "取月末日函数据的月参数出错！"},
        {-206, "打开数据库失败！"},
        {-207, "月参数出错！"},
        {-208, "不能使用块参数！"},
        {-209, "不能使用并列参数！"},
        {-210, "同类分录出错！"},
        {-211, "默认表名出错！"},
        {-212, "默认账务文件名出错！"},
        {-213, "取数公式只能执行单个SELECT查询语句！"},
        {-214, "取数公式的SQL语句出错！"},
        {-14, "数据类型不匹配！"},
    };
    // One evaluator serves all codes, so the loop also shows that a newly set error replaces the
    // one before it.
    CCaculateChild calc;
    for (const auto& [code, text] : cases) {
        calc.SetError(code);
        int c = 0, pos = 0;
        std::string t;
        EXPECT_TRUE(calc.GetError(c, t, pos));
        EXPECT_EQ(c, code);
        EXPECT_EQ(t, text);
    }
}

TEST(CalcChild, CellReferencesAndRanges)
{
    struct RefCase {
        const char* text;
        bool ok;
        int col, row;
    };
    // Columns and rows count from zero, and columns run like base 26 without a zero digit: ZZ is
    // 26*26+26 = 702, so index 701. At most two capital letters and row 999 are accepted.
    // Characters after the digits are ignored, so A1x reads as A1. The numbers in the failing rows
    // are placeholders that are not compared.
    const RefCase cases[] = {
        {"A1", true, 0, 0},        {"B2", true, 1, 1},   {"Z10", true, 25, 9}, {"AA1", true, 26, 0},
        {"ZZ999", true, 701, 998}, {"A1x", true, 0, 0},  {"a1", false, 0, 0},  {"A0", false, 0, 0},
        {"", false, 0, 0},         {"A", false, 0, 0},   {"11", false, 0, 0},  {"ABC1", false, 0, 0},
        {"A1000", false, 0, 0},    {"A-1", false, 0, 0},
    };
    CCaculateChild calc;
    for (const RefCase& c : cases) {
        int col = -1, row = -1;
        // Clears the code of the previous case; without this a leftover -200 would let a failing
        // case pass even if it set no error itself.
        calc.SetError(0);
        EXPECT_EQ(calc.ParseCellRef(c.text, col, row), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(col, c.col) << c.text;
            EXPECT_EQ(row, c.row) << c.text;
        } else {
            EXPECT_EQ(calc.m_nError, -200) << c.text;
        }
    }
    int c1, r1, c2, r2;
    // The corners come back as written, column before row, and are not sorted: B2:A1 gives 1,1 and
    // then 0,0. Callers that need the upper left corner first must order them themselves.
    ASSERT_TRUE(calc.EvalRange("B2:A1", c1, r1, c2, r2));
    EXPECT_EQ((std::vector<int>{c1, r1, c2, r2}), (std::vector<int>{1, 1, 0, 0}));
    // A single cell is a range whose two corners are the same.
    ASSERT_TRUE(calc.EvalRange("C3", c1, r1, c2, r2));
    EXPECT_EQ((std::vector<int>{c1, r1, c2, r2}), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_FALSE(calc.EvalRange("A1:", c1, r1, c2, r2));
    EXPECT_EQ(calc.m_nError, -200);
}

TEST(CalcChild, MonthListsBecomeConditions)
{
    struct MonthCase {
        const char* list;
        int mode;
        const char* blank;
        const char* sql; // nullptr: fails with code
        int code;
    };
    // Mode 0 selects the listed months, mode 1 what lies before a month and mode 2 what runs up to
    // and including it; modes 1 and 2 take one single month, so a list gives -209 and a range
    // -208. Reversed ends are swapped, so 5:3 means 3 to 5. When a blank column is named, mode 0
    // drops the rows where it is empty, and mode 1 adds the rows of the month itself where it is
    // empty.
    const MonthCase cases[] = {
        {"1;3:5", 0, "CER", "((TT='01' OR (TT>='03' AND TT<='05')) AND CER<>'')", 0},
        {"5:3", 0, "", "((TT>='03' AND TT<='05'))", 0},
        {" 12 ", 0, "", "(TT='12')", 0},
        {"#y1", 0, "", "((TT>='01' AND TT<='04'))", 0},
        {"3", 1, "CER", "(TT<'03' OR (TT='03' AND CER=''))", 0},
        {"3", 1, "", "(TT<'03')", 0},
        {"#y", 2, "CER", "(TT<='04')", 0},
        {"1;2", 1, "", nullptr, -209},
        {"3:5", 2, "", nullptr, -208},
        {":5", 0, "", nullptr, -207},
        {"5:", 0, "", nullptr, -207},
        {"\"a\"", 0, "", nullptr, -207},
        {"#nosuch", 0, "", nullptr, -6},
    };
    CCaculateChild calc;
    AddVar(calc, "#y", "4", CFormulaVar::kNumber);
    // Evaluates to the text 1:4, which is then parsed again as a range, so a variable can supply a
    // whole month list and not just one month.
    AddVar(calc, "#y1", "\"1:\"+str(#y)", CFormulaVar::kText);
    for (const MonthCase& c : cases) {
        // The call replaces the list with the condition in place, so each case works on its own
        // copy.
        std::string list = c.list;
        const bool ok = calc.BuildConditionSql(list, c.mode, "TT", c.blank);
        if (c.sql) {
            EXPECT_TRUE(ok) << c.list << " " << calc.m_nError;
            EXPECT_EQ(list, c.sql) << c.list;
        } else {
            EXPECT_FALSE(ok) << c.list;
            EXPECT_EQ(calc.m_nError, c.code) << c.list;
        }
    }
}

TEST(CalcChild, CodeListsBecomeConditions)
{
    struct CodeCase {
        const char* list;
        const char* sep;
        const char* sql;
    };
    // With a separator, a code matches itself and its subcodes, so 1001 also takes 1001-*. Without
    // one, it is a plain prefix match. A code with a wildcard is compared through Rtrim, so that
    // padding blanks do not spoil the pattern. A quote inside a value is doubled so that it stays
    // within the SQL string.
    const CodeCase cases[] = {
        {"1001;102*", "-",
         "(KNO='1001' Or KNO Like '1001-*' OR Rtrim(KNO) Like '102*' Or KNO Like '102*-*')"},
        {"1001", "", "(KNO Like '1001*')"},
        {"#k", "-", "(KNO='1002' Or KNO Like '1002-*')"},
        // A list that is not plain codes is an expression; its items are
        // taken as written when they are codes and evaluated when not.
        {"\"10\"+\"01\";5", "-", "(KNO='1001' Or KNO Like '1001-*')"},
        {"#k2", "-", "(KNO='5' Or KNO Like '5-*' OR KNO='1002' Or KNO Like '1002-*')"},
        {"\"1'\"", "", "(KNO Like '1''*')"},
    };
    CCaculateChild calc;
    AddVar(calc, "#k", "\"1002\"", CFormulaVar::kText);
    // Two rounds of evaluation are needed: the variable gives the text 5;#k, then 5 is taken as a
    // code and #k is evaluated to 1002.
    AddVar(calc, "#k2", "\"5;#k\"", CFormulaVar::kText);
    for (const CodeCase& c : cases) {
        std::string list = c.list;
        ASSERT_TRUE(calc.BuildCodeFilterSql(list, "KNO", c.sep)) << c.list;
        EXPECT_EQ(list, c.sql) << c.list;
    }
}

TEST(CalcChild, FetchConditionsBindEveryCodeAndMonth)
{
    CCaculateChild calc;
    AddVar(calc, "#k", "\"1002;10?1\"", CFormulaVar::kText);
    AddVar(calc, "#y", "3", CFormulaVar::kNumber);
    using V = std::vector<vo::db::Value>;
    // Holds the SQL text with a ? for each value and the values in the same order; the two must
    // stay in step. Each build replaces the previous content, so the object can be reused.
    CVoSql codes;
    ASSERT_TRUE(calc.BuildCodeCondition("#k", "KNO", "-", codes));
    // The ? in 10?1 is a wildcard, so that item takes the Rtrim pattern form while 1002 is
    // compared for equality. Each of the two items binds two values, the code and its subcode
    // pattern.
    EXPECT_EQ(codes.text, "(KNO=? Or KNO Like ? OR Rtrim(KNO) Like ? Or KNO Like ?)");
    EXPECT_EQ(codes.params, (V{"1002", "1002-*", "10?1", "10?1-*"}));
    ASSERT_TRUE(calc.BuildCodeCondition("01", "KNO0", "", codes));
    EXPECT_EQ(codes.text, "(KNO0 Like ?)");
    EXPECT_EQ(codes.params, (V{"01*"}));

    // What a formula gives must be a code or a code pattern.
    for (const char* bad : {"\"1'\"", "\"10%\"", "1001;\"1'\""}) {
        // Reset so that the -215 checked below comes from this call and not from the previous
        // round.
        calc.m_nError = 0;
        EXPECT_FALSE(calc.BuildCodeCondition(bad, "KNO", "-", codes)) << bad;
        EXPECT_EQ(calc.m_nError, -215) << bad;
    }
    int code = 0, position = 0;
    std::string text;
    // Reads the error left by the last round of the loop, so no successful call may come between.
    EXPECT_TRUE(calc.GetError(code, text, position));
    EXPECT_EQ(text, "代码参数出错！");

    CVoSql months;
    // #y is 3, so the second item becomes the text 3:5 and the list means month 1 and months 3 to
    // 5. Months are bound as two-digit texts, in the order of their placeholders.
    ASSERT_TRUE(calc.BuildMonthCondition("1;\"3:\"+str(#y+2)", 0, "TT", "CER", months));
    EXPECT_EQ(months.text, "((TT=? OR (TT>=? AND TT<=?)) AND CER<>'')");
    EXPECT_EQ(months.params, (V{"01", "03", "05"}));
    ASSERT_TRUE(calc.BuildMonthCondition("#y", 1, "TT", "CER", months));
    EXPECT_EQ(months.text, "(TT<? OR (TT=? AND CER=''))");
    // Mode 1 mentions the month twice, once for the earlier months and once for the month itself,
    // so it is bound twice.
    EXPECT_EQ(months.params, (V{"03", "03"}));
}

TEST(CalcChild, PeriodKeywordsAndCodeNumbers)
{
    struct KeyCase {
        const char* in;
        int result;
        const char* out;
    };
    // The result is 1 when the keyword starts with a small letter, 0 when it starts with a capital
    // and -1 when it is not a keyword. The text is rewritten to its full form in small letters:
    // missing letters are filled in, so y becomes yjm and yc becomes yjc, and ymj is put in the
    // order yjm.
    const KeyCase cases[] = {
        {"F", 0, "fj"},    {"f", 1, "fj"},    {"n", 1, "nj"},    {"fd", 1, "fd"},
        {"Nj", 0, "nj"},   {"fx", -1, ""},    {"y", 1, "yjm"},   {"yc", 1, "yjc"},
        {"tdm", 1, "tdm"}, {"ymj", 1, "yjm"}, {"Tdc", 0, "tdc"}, {"yd", 1, "ydm"},
        {"yx", -1, ""},    {"x", -1, ""},     {"yjx", -1, ""},   {"", -1, ""},
    };
    for (const KeyCase& c : cases) {
        std::string k = c.in;
        EXPECT_EQ(CCaculateChild::ParseDateKeyword(k), c.result) << c.in;
        if (c.result >= 0) {
            EXPECT_EQ(k, c.out) << c.in;
        }
    }
    std::string name = "kj12", number;
    EXPECT_TRUE(CCaculateChild::SplitCodeNumber(name, number));
    EXPECT_EQ(name, "kj");
    EXPECT_EQ(number, "12");
    // number still holds 12 from the call before, so the empty result below shows that a name
    // without digits clears it.
    name = "kj";
    EXPECT_TRUE(CCaculateChild::SplitCodeNumber(name, number));
    EXPECT_EQ(name, "kj");
    EXPECT_EQ(number, "");
    // Digits count as a code number only at the end of the name, so a letter after them makes the
    // split fail.
    name = "kj1x";
    EXPECT_FALSE(CCaculateChild::SplitCodeNumber(name, number));
}

// A year data file with its unit row.
std::unique_ptr<vo::db::Database> MakeYearFile(const std::string& path, const char* unit, const char* manager)
{
    // The caller owns the returned connection. It is still open and writable, and a caller that
    // needs just the file closes it.
    auto db = vo::db::Database::Create(path);
    db->Execute("CREATE TABLE SYSTAB (NA CHAR(60), KJ CHAR(20), T1 CHAR(20))");
    db->Execute("CREATE TABLE P0 (KNO CHAR(20), MY DOUBLE)");
    // The values follow the column list NA, KJ, T1, which co(0), co(1) and co(2) read in that
    // order.
    const vo::db::Value row[] = {std::string(unit), std::string(manager), std::string("法人")};
    db->Execute("INSERT INTO SYSTAB (NA,KJ,T1) VALUES (?,?,?)", vo::db::kFailOnError, row);
    // The fetch tests rest on these two amounts: their sum is 30.75, and only 1002 lies above 20.
    db->Execute("INSERT INTO P0 VALUES ('1001', 10.25)");
    db->Execute("INSERT INTO P0 VALUES ('1002', 20.5)");
    return db;
}

// Account sets live under the data root ($HOME/岚衡数据/ here); fetches
// read only the year files kept there.
class CalcFetch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The account set folders must exist before the year files are created inside them.
        std::filesystem::create_directories(m_root / "公司甲");
        std::filesystem::create_directories(m_root / "公司乙");
        m_year = (m_root / "公司甲" / "2026.ykd").string();
        m_other = (m_root / "公司乙" / "2025.ykd").string();
        m_yearDb = MakeYearFile(m_year, "岚衡公司", "李经理");
        // Closed at once, so this set exists only as a file and a formula has to open it by name.
        MakeYearFile(m_other, "旧单位", "王经理")->Close();
        m_app.yearPath = m_year;
        m_app.yearDb = m_yearDb.get();
        // #z names the ledger file that fetches read when they are given no file argument; here it
        // is the year file the application has open.
        AddVar(m_calc, "#z", "zw()", CFormulaVar::kText);
    }
    // Must stay the first member, because the environment guards and m_root below are initialised
    // from its path. Members are destroyed in reverse order, so the evaluator and the application
    // go before the database they point to, and the directory goes last.
    vo::test::TempDir m_dir;
    vo::test::EnvGuard m_config{"XDG_CONFIG_HOME", (m_dir.path() / "config").string()};
    vo::test::EnvGuard m_home{"HOME", m_dir.path().string()};
    std::filesystem::path m_root = m_dir.path() / "岚衡数据";
    std::string m_year, m_other;
    std::unique_ptr<vo::db::Database> m_yearDb;
    TestApp m_app;
    CCaculateChild m_calc;
};

TEST_F(CalcFetch, UnitInformationComesFromTheNamedLedgerFile)
{
    const std::string other = "\"" + m_other + "\"";
    // co(3) is the logged-in operator and comes from the application, not from the file. A number
    // without a meaning of its own, such as 9, gives the unit name as 0 does.
    CheckAll(m_calc, {
                         {"co(0)", "岚衡公司", T},
                         {"co(1)", "李经理", T},
                         {"co(2)", "法人", T},
                         {"co(3)", "张会计", T},
                         {("co(1, " + other + ")").c_str(), "王经理", T},
                         {("co(9, " + other + ")").c_str(), "旧单位", T},
                         {"co(\"1\")", nullptr, -14},
                         {"co()", nullptr, -11},
                     });
    // The last successful row that named a file opened the other ledger, and that connection is
    // kept. It must be read-only, so that a formula cannot change another account set.
    ASSERT_TRUE(m_calc.m_dbOther);
    EXPECT_TRUE(m_calc.m_dbOther->IsReadOnly());
}

TEST_F(CalcFetch, SqlReadsOneValueOfTheKindAsked)
{
    const std::string other = "\"" + m_other + "\"";
    // The second argument picks the kind: 0 or nothing gives a whole number, so 30.75 becomes 31,
    // 1 keeps the decimals and 2 gives text. An argument left blank between commas counts as not
    // given. A query without rows succeeds with an empty result of the kind asked for.
    CheckAll(m_calc, {
                         {"sql(\"SELECT COUNT(*) FROM P0\")", "2", N},
                         {"sql(\"SELECT Sum(MY) FROM P0\", 1)", "30.75", N},
                         {"sql(\"SELECT Sum(MY) FROM P0\", 0)", "31", N},
                         {"sql(\"SELECT KNO FROM P0 WHERE MY>20\", 2)", "1002", T},
                         {"sql(\"SELECT KNO FROM P0 WHERE MY>99\", 2)", "", T},
                         {"sql(\"SELECT MY FROM P0 WHERE MY>99\", 1)", "", N},
                         {"sql(\"SELECT COUNT(*) FROM P0\", , )", "2", N},
                         {("sql(\"SELECT NA FROM SYSTAB\", 2, " + other + ")").c_str(), "旧单位", T},
                         {"sql(\"SELECT NOSUCH FROM P0\")", nullptr, -214},
                         {"sql(\"  \")", nullptr, -11},
                         {"sql()", nullptr, -11},
                     });
}

TEST_F(CalcFetch, FormulasCannotChangeDataOrCreateFiles)
{
    const std::string missing = m_dir.file("1999.ykd");
    const std::string text = m_dir.file("notes.txt");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a formula names the file. Its content begins like a database header but is no
    // database.
    std::ofstream(text) << "SQLite format 3 is not what this is";
    const std::string plain = m_dir.file("plain.db");
    vo::db::Database::Create(plain)->Close(); // ours, but without SYSTAB: no year file
    const std::string q = "\"";
    CheckAll(m_calc, {
                         {"sql(\"DELETE FROM P0\")", nullptr, -213},
                         {"sql(\"UPDATE P0 SET MY=0\", 1)", nullptr, -213},
                         {"sql(\"SELECT * INTO X FROM P0\")", nullptr, -213},
                         {"sql(\"SELECT 1 AS Expr1000; DELETE FROM P0\")", nullptr, -213},
                         {"sql(\"DROP TABLE P0\")", nullptr, -213},
                         {("sql(\"SELECT 1\", 0, " + q + missing + q + ")").c_str(), nullptr, -206},
                         {("co(0, " + q + text + q + ")").c_str(), nullptr, -206},
                         {("co(0, " + q + plain + q + ")").c_str(), nullptr, -206},
                     });
    // Opening for a fetch must not create the file it was asked for.
    EXPECT_FALSE(std::filesystem::exists(missing));
    // Asked through the application's own connection: both rows of P0 are still there, so none of
    // the refused statements ran.
    EXPECT_EQ(m_yearDb->Query("SELECT COUNT(*) FROM P0").GetLong(0), 2);
    int code = 0, pos = 0;
    std::string msg;
    std::string r;
    int t = 0;
    EXPECT_FALSE(m_calc.Evaluate("sql(\"DELETE FROM P0\")", r, t));
    EXPECT_TRUE(m_calc.GetError(code, msg, pos));
    EXPECT_EQ(msg, "取数公式只能执行单个SELECT查询语句！");
}

TEST_F(CalcFetch, FetchesReadOnlyYearFilesUnderTheDataRootAndNoPasswords)
{
    namespace fs = std::filesystem;
    // Only PSD is barred, not the table. The rows at the end expect -214 whether the column is
    // named, reached through *, written in another case or renamed in a subquery, while NA and the
    // row count stay readable.
    m_yearDb->Execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(128))");
    m_yearDb->Execute("INSERT INTO OPR VALUES('101','管理员','$argon2id$v=19$secret')");
    // Another account set outside the data root, reached directly, by ".."
    // and by a link inside the root; and a file under the root that is no
    // year file.
    fs::create_directories(m_dir.path() / "别处");
    const std::string outside = (m_dir.path() / "别处" / "2024.ykd").string();
    MakeYearFile(outside, "外单位", "赵经理")->Close();
    // The link itself lies under the root and has a proper year file name, but its target does not
    // lie there, so the path has to be judged after links are resolved.
    fs::create_symlink(outside, m_root / "公司乙" / "2024.ykd");
    fs::create_directory_symlink(m_dir.path() / "别处", m_root / "链接");
    MakeYearFile((m_root / "公司乙" / "备份.ykd").string(), "备份", "钱经理")->Close();
    // The source was closed in SetUp, so the copy is a complete database. It stands for an
    // ordinary further year that must be accepted.
    fs::copy_file(m_other, m_root / "公司乙" / "2023.ykd");
    const std::string root = m_root.string();
    // Paths are judged by where they lead, not by how they are written: the one with .. that ends
    // inside the root is accepted, and the one that leaves it is refused. 备份.ykd has the right
    // content and place, yet is refused because of its name.
    const struct {
        std::string file;
        const char* unit; // nullptr: refused
    } files[] = {
        {m_other, "旧单位"},
        {root + "/公司甲/../公司乙/2025.ykd", "旧单位"},
        {root + "/公司乙/2023.ykd", "旧单位"},
        {outside, nullptr},
        {root + "/../别处/2024.ykd", nullptr},
        {root + "/公司乙/2024.ykd", nullptr},
        {root + "/链接/2024.ykd", nullptr},
        {root + "/公司乙/备份.ykd", nullptr},
        {"/etc/passwd", nullptr},
    };
    for (const auto& f : files) {
        // Starts at the comma, so the same piece completes both the co and the sql call below.
        const std::string arg = ", \"" + f.file + "\")";
        if (f.unit)
            CheckAll(m_calc, {{("co(0" + arg).c_str(), f.unit, T},
                              {("sql(\"SELECT NA FROM SYSTAB\", 2" + arg).c_str(), f.unit, T}});
        else
            CheckAll(m_calc, {{("co(0" + arg).c_str(), nullptr, -206},
                              {("sql(\"SELECT NA FROM SYSTAB\", 2" + arg).c_str(), nullptr, -206}});
    }

    // The password column cannot be read through a formula, by any road.
    CheckAll(m_calc, {
                         {"sql(\"SELECT PSD FROM OPR\", 2)", nullptr, -214},
                         {"sql(\"SELECT * FROM OPR\", 2)", nullptr, -214},
                         {"sql(\"SELECT Count(*) FROM opr WHERE psd Like '$argon2id*'\")", nullptr, -214},
                         {"sql(\"SELECT Max(X) FROM (SELECT Psd AS X FROM Opr)\", 2)", nullptr, -214},
                         {"sql(\"SELECT NA FROM OPR\", 2)", "管理员", T},
                         {"sql(\"SELECT Count(*) FROM OPR\")", "1", N},
                     });
    // The layer itself still reads it, for the login.
    EXPECT_EQ(m_yearDb->Query("SELECT PSD FROM OPR").GetText(0), "$argon2id$v=19$secret");
}

TEST_F(CalcFetch, TheDefaultLedgerFileStaysOpenAndAnUndefinedOneIsNoError)
{
    // #z names the other file: fetches without a file argument read it.
    CCaculateChild calc;
    // A variable holds an expression, so the path is wrapped in quotes to make it a text literal.
    AddVar(calc, "#z", ("\"" + m_other + "\"").c_str(), CFormulaVar::kText);
    CheckAll(calc, {{"co(0)", "旧单位", T}});
    ASSERT_TRUE(calc.m_dbDefault);
    // m_pFetchDb only points at the connection in use and owns nothing. Here that is the default
    // ledger held by m_dbDefault.
    EXPECT_EQ(calc.m_pFetchDb, calc.m_dbDefault.get());
    CheckAll(calc, {{"co(0)", "旧单位", T}, {"co(0, zw())", "岚衡公司", T}});
    // zw() names the year file that is already open, so the fetch uses the application's
    // connection instead of opening a second one. The switch lasts until another fetch selects a
    // different file.
    EXPECT_EQ(calc.m_pFetchDb, m_yearDb.get());

    CCaculateChild bare; // no #z at all
    // A missing #z does not matter while a file is named. It becomes the error -6 only when a
    // fetch has to fall back on the default, as in the last row.
    EXPECT_TRUE(bare.OpenFetchDatabase(m_other));
    EXPECT_EQ(bare.m_pFetchDb, bare.m_dbOther.get());
    EXPECT_EQ(bare.m_nError, 0);
    CheckAll(bare, {{"co(0)", nullptr, -6}});
}

// Report files for the tests: any existing file is a 3 by 2 report.
bool ReadTestReport(const std::string& name, CReportFileRef& into)
{
    if (!std::filesystem::exists(name))
        return false;
    // Three rows by two columns with the cells given row by row, so the cell at row 2, column 1 is
    // f.
    into.Assign(name, 3, 2, {"a", "b", "c", "d", "e", "f"});
    // A file named "locked" carries a read password.
    if (name.find("locked") != std::string::npos)
        into.sReadPsd = "甲乙";
    return true;
}

// Reports of year files for the tests: any name below /unit/ is a 1 by 1 report.
bool ReadTestYearReport(const std::string& name, CReportFileRef& into)
{
    // rfind with start position 0 tries just the beginning of the string, so this is a prefix
    // test. The file does not have to exist on disk.
    if (name.rfind("/unit/", 0) != 0)
        return false;
    into.Assign(name, 1, 1, {"7"});
    return true;
}

class CalcReports : public ::testing::Test {
protected:
    // The readers are static and shared by the whole test program, so TearDown has to remove them;
    // otherwise later tests would still load these made-up reports.
    void SetUp() override { CReportFileRef::SetReaders(&ReadTestReport, &ReadTestYearReport); }
    void TearDown() override { CReportFileRef::SetReaders(nullptr, nullptr); }
    std::string Touch(const std::string& rel)
    {
        const std::filesystem::path p = m_dir.path() / rel;
        // An output stream does not create folders, so without this line the file would silently
        // not be written.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "x";
        return p.string();
    }
    vo::test::TempDir m_dir;
};

TEST_F(CalcReports, ReportFunctionsNameSizeAndPaths)
{
    // The layout matters: the values file U/2005.BSJ belongs to the report U.LNR that lies beside
    // the folder U, and lnr() derives the one path from the other.
    const std::string bsj = Touch("A/U/2005.BSJ");
    const std::string lnr = Touch("A/U.LNR");
    const std::string own = Touch("A/R.lnr");
    CCaculateChild calc;
    const std::string q = "\"";
    // bb() must come first, while no report has been met and the answer is still empty; the next
    // row already sets the default report. For a report inside a year file, bsj gives the last
    // part of the path and lnr the folder part before it. Two names joined by a semicolon give
    // -203, while two separate arguments are a count error, -12.
    CheckAll(calc, {
                       {"bb()", "", T},
                       {("bb(" + q + bsj + q + ")").c_str(), bsj.c_str(), T},
                       {("rownum(" + q + bsj + q + ")").c_str(), "3", N},
                       {("colnum(" + q + bsj + q + ")").c_str(), "2", N},
                       {("lnr(" + q + bsj + q + ")").c_str(), lnr.c_str(), T},
                       {("bsj(" + q + bsj + q + ")").c_str(), bsj.c_str(), T},
                       {("lnr(" + q + own + q + ")").c_str(), own.c_str(), T},
                       {("bsj(" + q + own + q + ")").c_str(), "", T},
                       {"bb(\"/nowhere/x.txt\")", nullptr, -202},
                       {"bb(\"/nowhere/x.LNR\")", nullptr, -202},
                       {"bb(\"/unit/2005/年报\")", "/unit/2005/年报", T},
                       {"bsj(\"/unit/2005/年报\")", "年报", T},
                       {"lnr(\"/unit/2005/年报\")", "2005", T},
                       {"bb(a;b)", nullptr, -203},
                       {"bb(1,2)", nullptr, -12},
                   });
    // The first report met became the default one.
    EXPECT_EQ(calc.m_refDefault.sRefName, bsj);
    CheckAll(calc, {{"rownum()", "3", N}});

    CCaculateChild odd;
    // Neither a report file nor a values file by its extension: bb can still name it, but lnr and
    // bsj have nothing to derive a path from and give -212.
    odd.m_refDefault.Assign("/r/sheet.xls", 1, 1, {"x"});
    CheckAll(odd, {{"bb()", "/r/sheet.xls", T}, {"lnr()", nullptr, -212}, {"bsj()", nullptr, -212}});
}

TEST_F(CalcReports, PrepareLoadsTheDefaultReportNamedByD)
{
    const std::string lnr = Touch("B/R.LNR");
    CCaculateChild calc;
    EXPECT_TRUE(calc.Prepare()); // no #d: no default report, no error
    EXPECT_FALSE(calc.m_refDefault.bLoaded);

    AddVar(calc, "#d", ("\"" + lnr + "\"").c_str(), CFormulaVar::kText);
    // Prepare looks #d up at each call, so the variable added after the first Prepare takes effect
    // now.
    ASSERT_TRUE(calc.Prepare());
    EXPECT_TRUE(calc.m_refDefault.bLoaded);
    EXPECT_EQ(calc.m_refDefault.GetCell(2, 1), "f");
    CheckAll(calc, {{"bb()", lnr.c_str(), T}});

    CCaculateChild missing;
    AddVar(missing, "#d", "\"/nowhere/R.LNR\"", CFormulaVar::kText);
    EXPECT_FALSE(missing.Prepare());
    // A default report that cannot be loaded has its own code, -211, apart from the -202 for a
    // report named in a formula.
    EXPECT_EQ(missing.m_nError, -211);
}

TEST_F(CalcReports, AReportFileNamedWithoutFolderLiesBesideTheDefaultReport)
{
    const std::string own = Touch("C/own.LNR");
    const std::string other = Touch("C/other.BSJ");
    CCaculateChild calc;
    // Gives the evaluator a default report in folder C without loading it; a bare file name is
    // then looked up in that folder.
    calc.m_refDefault.Assign(own, 1, 1, {"x"});
    CheckAll(calc, {{"bb(\"other.BSJ\")", other.c_str(), T}, {"bb(\"missing.LNR\")", nullptr, -202}});
}

TEST_F(CalcReports, AReportWithAReadPasswordGivesNothingToOtherReports)
{
    const std::string locked = Touch("D/locked.LNR");
    const std::string fetch = "rownum(\"" + locked + "\")";
    CCaculateChild stranger;
    // The default report stands for the report the formula belongs to. It has no password here, so
    // the locked one is refused with the same -202 as a missing report.
    stranger.m_refDefault.Assign(Touch("D/open.LNR"), 1, 1, {"x"});
    CheckAll(stranger, {{fetch.c_str(), nullptr, -202}});
    CheckAll(stranger, {{fetch.c_str(), nullptr, -202}}); // nor when met again

    CCaculateChild wrong;
    wrong.m_refDefault.Assign(Touch("D/wrong.LNR"), 1, 1, {"x"});
    // The first half of the real password, which shows that the two must be equal and that a
    // matching beginning is not enough.
    wrong.m_refDefault.sReadPsd = "甲";
    CheckAll(wrong, {{fetch.c_str(), nullptr, -202}});

    CCaculateChild sameLock;
    sameLock.m_refDefault.Assign(Touch("D/same.LNR"), 1, 1, {"x"});
    sameLock.m_refDefault.sReadPsd = "甲乙";
    CheckAll(sameLock, {{fetch.c_str(), "3", N}});

    CCaculateChild itself;
    // The locked report is the default one here, so its own formulas read it without any password
    // being compared.
    AddVar(itself, "#d", ("\"" + locked + "\"").c_str(), CFormulaVar::kText);
    ASSERT_TRUE(itself.Prepare());
    CheckAll(itself, {{"rownum()", "3", N}});
}

TEST(CalcReportRef, CleanCellTextKeepsTheBareTitleOfAFullReportCell)
{
    // The title stands between \x1c and the first \x01, and the formula between the two \x01. A
    // hex escape takes in every hex digit that follows, so the character after each one must not
    // be 0-9 or a-f; otherwise the control character changes.
    const std::string cell = "\x1bP12\x1c收入\x01sum(A1:A3)\x01";
    CReportFileRef full;
    full.Assign("/r/年报.lnr", 1, 1, {cell});
    std::string text = cell;
    full.CleanCellText(text);
    EXPECT_EQ(text, "收入");
    // Values files and year file reports hold plain values, so their cells must come back
    // unchanged even if they contain these control characters.
    for (const char* name : {"/r/年报.BSJ", "/unit/2005.ykd/12/3"}) {
        CReportFileRef values;
        values.Assign(name, 1, 1, {cell});
        text = cell;
        values.CleanCellText(text);
        EXPECT_EQ(text, cell) << name;
    }
}

TEST(CalcReportRef, AccumulationAddsNumericCellsInWholeUnitsOfTheDecimals)
{
    CReportFileRef target;
    target.Assign("/r/t.LNR", 2, 3, {"2", "文字", "", "5", "0.005", "-1"});
    // One pair for each target cell, row by row, so the fourth pair belongs to row 1, column 0.
    const CIntPairArray formats{{2, 2}, {2, 2}, {2, 2}, {-1, 0}, {2, 2}, {2, 2}};
    CReportFileRef source;
    source.Assign("/r/s.BSJ", 3, 2, {"1000.5", "3", "4", "x", "1,000", "6"});
    // The common area is 2 rows by 2 columns: the source's third column and
    // row are never read.
    target.AccumulateFrom(source, formats, 3, 2);
    // The scale of 3 divides the source by 1000: 1000.5 becomes 1.0005, then 1.00 at two decimals,
    // and 2 + 1 gives 3. The text cell stays as it is, and 0.005 is not even rounded, because its
    // source cell x is no number.
    const std::vector<std::string> scaled{"3", "文字", "", "5", "0.005", "-1"};
    EXPECT_EQ(*target.aRefText, scaled);

    CReportFileRef cents;
    // Adding first and rounding afterwards would give 0.01 for the first cell; rounding each side
    // to a cent first gives 0.02.
    cents.Assign("/r/c.LNR", 1, 2, {"0.005", "10.26"});
    CReportFileRef more;
    more.Assign("/r/m.LNR", 1, 2, {"0.005", "-10.26"});
    // Each addend is a whole cent first: 0.01 + 0.01, and a sum of 0 is blank.
    cents.AccumulateFrom(more, {{2, 2}, {2, 2}}, 0, 2);
    EXPECT_EQ(cents.GetCell(0, 0), "0.02");
    EXPECT_EQ(cents.GetCell(0, 1), "");
}

TEST(CalcReportRef, AccumulationIsExactAcrossEveryAmountAndRefusesWhatItCannotHold)
{
    const struct {
        const char* name;
        std::string into, from;
        int scale;
        // On refusal the whole target must stay as it was, so a sum may not be written before the
        // other cells are known to fit. The limit applies to the scaled amount: 1e17 in ten
        // thousands is 1e13 and just too large, while 100 less gives 9999999999999.99 and fits. A
        // sum that is too large has a different message from a single amount that is.
        const char* sum; // the target cell after; nullptr: refused, every cell as it was
        const char* message;
    } cases[] = {
        {"largest amount", "", "9999999999999.99", 0, "9999999999999.99", ""},
        {"largest amount onto a cent", "-0.01", "9999999999999.99", 0, "9999999999999.98", ""},
        {"two of 5e12", "5000000000000", "5000000000000", 0, nullptr, "金额合计超出范围！"},
        {"1e17", "", "100000000000000000", 0, nullptr, "金额超出范围（绝对值须小于10,000,000,000,000.00）！"},
        {"1e17 in ten thousands", "1", "100000000000000000", 4, nullptr,
         "金额超出范围（绝对值须小于10,000,000,000,000.00）！"},
        {"1e17 in ten thousands of a yuan less", "", "99999999999999900", 4, "9999999999999.99", ""},
        {"1e300 in the target", std::string("1") + std::string(300, '0'), "1", 0, nullptr,
         "金额超出范围（绝对值须小于10,000,000,000,000.00）！"},
        {"minus zero", "-0", "-0.00", 0, "", ""},
        // Texts: not figures, left as they are.
        {"infinity and not a number", "inf", "nan", 0, "inf", ""},
    };
    for (const auto& c : cases) {
        CReportFileRef target;
        // The second cell is the witness for a refusal: it could be added without trouble, so a 7
        // left there shows that nothing was stored halfway.
        target.Assign("/r/t.LNR", 1, 2, {c.into, "7"});
        CReportFileRef source;
        source.Assign("/r/s.BSJ", 1, 2, {c.from, "1"});
        const std::string message = target.AccumulateFrom(source, {{2, 2}, {2, 2}}, c.scale, 2);
        EXPECT_EQ(message, c.message) << c.name;
        if (c.sum) {
            // Unscaled, the second cell is 7 + 1 = 8. At scale 4 the addend is 0.0001, which is 0
            // at two decimals, so 7 remains.
            EXPECT_EQ(*target.aRefText, (std::vector<std::string>{c.sum, c.scale ? "7" : "8"})) << c.name;
        } else {
            EXPECT_EQ(*target.aRefText, (std::vector<std::string>{c.into, "7"})) << c.name;
        }
    }
}

TEST(CalcReportRef, LoadingFollowsTheExtension)
{
    // Starts from a known state, since the readers are shared by the whole program. With none
    // installed, each load below fails, whatever the extension.
    CReportFileRef::SetReaders(nullptr, nullptr);
    CReportFileRef ref;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // A new reference starts with the current local year; tm_year counts from 1900.
    EXPECT_EQ(ref.m_nYear, tm.tm_year + 1900);
    EXPECT_FALSE(ref.bLoaded);
    EXPECT_FALSE(ref.Load("/nowhere/a.LNR"));
    EXPECT_FALSE(ref.Load("/nowhere/a.doc"));
    // A report of a year file that cannot be read is no report either.
    EXPECT_FALSE(ref.Load("/unit/2005/年报"));
    // The failed loads must leave the reference empty, with no name kept from the attempts.
    EXPECT_FALSE(ref.bLoaded);
    EXPECT_EQ(ref.sRefName, "");
    CReportFileRef::SetReaders(nullptr, &ReadTestYearReport);
    EXPECT_FALSE(ref.Load("/elsewhere/2005/12"));
    EXPECT_TRUE(ref.Load("/unit/2005/年报"));
    // The content was copied in by the load, so removing the reader does not affect what is
    // checked below.
    CReportFileRef::SetReaders(nullptr, nullptr);
    EXPECT_TRUE(ref.bLoaded);
    EXPECT_EQ(ref.sRefName, "/unit/2005/年报");
    EXPECT_EQ(ref.nRefRows, 1);
    // Loading does not take the year from the path: the report lies under 2005, yet the current
    // year stays.
    EXPECT_EQ(ref.m_nYear, tm.tm_year + 1900);
    ref.Assign("x", 1, 2, {"p", "q"});
    EXPECT_EQ(ref.GetCell(0, 1), "q");
    // Only row 0 exists after the new Assign, and a cell outside the report reads as empty instead
    // of failing.
    EXPECT_EQ(ref.GetCell(1, 0), "");
}

} // namespace
