// The Jet dialect as the application's statements use it: functions,
// operators, Like patterns, text comparison and the names of unnamed columns.

#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"
#include "platform/db/jetsql.h"
#include "platform/text/number.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <algorithm>

using vo::db::Database;
using vo::db::DbError;
using vo::db::Value;

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts from its own directory
// and its own database holding just the table ONE. Tests can therefore create tables of the same
// name, such as P0 or SUBT, with different columns.
struct DbDialect : ::testing::Test {
    vo::test::TempDir dir;
    // Members are initialised in the order of declaration, and the path comes from dir, so db must
    // stay below dir. Destruction runs the other way round, so the database goes first and its
    // directory last.
    std::unique_ptr<Database> db = Database::Create(dir.file("d.ykd"));

    void SetUp() override
    {
        // A single row makes "Select expression From ONE" return one value, for aggregates as
        // well. The expected texts in kExpressions rest on these values: D+N is 2.5+1, so "3.5",
        // and N/4 is "0.25". Changing the row means changing the table of cases.
        db->Execute("CREATE TABLE ONE(N LONG,S CHAR(20),D DOUBLE)");
        db->Execute("Insert Into ONE(N,S,D) Values(1,'x',2.5)");
    }

    // Value of one expression, read as text the way a bound text column reads it.
    std::string Eval(const std::string& expr)
    {
        auto rs = db->Query("Select " + expr + " From ONE");
        // The expression is the first column and has no alias, so its name must be Expr1000.
        // Checking this here covers each row of kExpressions along the way.
        EXPECT_EQ(rs.ColumnName(0), "Expr1000") << expr;
        // No row of kExpressions expects the marker text, so a query that gives no row shows up as
        // a failed comparison instead of a read past the end.
        return rs.IsEOF() ? "<no row>" : rs.GetText(0);
    }
};

// Both members point at string literals. The expression is pasted into the statement unchanged, so
// its quotes and backslashes are those Jet sees after C++ has read the literal: "7\\2" arrives as
// 7\2, the integer division.
struct Case {
    const char* expr;
    const char* expected;
};

// Each row: a Jet expression as the application writes it, and its value as text.
const Case kExpressions[] = {
    // Blanks only are trimmed; a leading tab survives Trim.
    {"Len(RTrim('  ab  '))", "4"},
    {"Len(LTrim('  ab  '))", "4"},
    {"Len(Trim('  ab  '))", "2"},
    {"Len(Trim('\tab '))", "3"},
    // Val: leading number after white space, blanks inside ignored, 0 when none.
    {"Val('  12.5abc')", "12.5"},
    {"Val('1 2 3')", "123"},
    {"Val('abc')", "0"},
    {"Val('')", "0"},
    {"Val('-3.5e2x')", "-350"},
    {"Val(' 1,5')", "1"},
    {"Val('0012')+1", "13"},
    {"Val(N)", "1"},
    // Str puts a blank before a number that is not negative.
    {"Str(12)", " 12"},
    {"Str(-3)", "-3"},
    {"Str(1.5)", " 1.5"},
    // Mid, Left, Right, Len count characters, 1-based.
    {"Mid('1001-02',6)", "02"},
    {"Mid('abc',2,1)", "b"},
    {"Mid$('abc',2)", "bc"},
    {"Mid('abc',9)", ""},
    {"Mid('abc',3,5)", "c"},
    {"Mid('会计科目',2,2)", "计科"},
    {"Left('abc',2)", "ab"},
    {"Left('ab',5)", "ab"},
    {"Right('abc',2)", "bc"},
    {"Right(100+5,2)", "05"},
    {"Right('ab',5)", "ab"},
    {"Len('会计')", "2"},
    {"Len(12.5)", "4"},
    // InStr with 2 and 4 arguments; 0 compares binary.
    {"InStr('a-b-c','-')", "2"},
    {"InStr(3,'a-b-c','-',0)", "4"},
    {"InStr(1,'ABC','b',0)", "0"},
    {"InStr(1,'ABC','b',1)", "2"},
    {"InStr('ABC','b')", "2"},
    {"InStr('abc','')", "1"},
    {"InStr(1,'借方摘要','摘',0)", "3"},
    {"StrComp('a','A',0)", "1"},
    {"StrComp('a','A')", "0"},
    {"StrComp('a','b',0)", "-1"},
    {"StrComp('    ','    ',0)", "0"},
    {"StrComp('','    ',0)", "-1"},
    // IIf, Abs, Int, Fix, Sgn, UCase, LCase, Nz.
    {"IIf(1>2,'x','y')", "y"},
    {"iif(Count(*)>0,Max(N),0)", "1"},
    {"iif(Count(*)>0,Min(S),'')", "x"},
    {"Abs(-2.5)", "2.5"},
    {"Int(-2.5)", "-3"},
    {"Int(2.7)", "2"},
    {"Fix(-2.5)", "-2"},
    {"Sgn(-7)", "-1"},
    {"Sgn(0)", "0"},
    {"Sgn(D)", "1"},
    {"UCase('abc')", "ABC"},
    {"LCase('ABC')", "abc"},
    {"Nz(Null,5)", "5"},
    {"Nz(Null)", ""},
    {"Nz(N,5)", "1"},
    // Operators: + joins two texts and adds numbers, & joins, / divides as reals.
    {"1+2", "3"},
    {"'10'+'02'", "1002"},
    {"'1002'+Mid('1001-01',5)", "1002-01"},
    {"RTrim(S)+'-*'", "x-*"},
    {"N+1", "2"},
    {"D+N", "3.5"},
    {"1 & 2", "12"},
    {"S & Null", "x"},
    {"7/2", "3.5"},
    {"N/4", "0.25"},
    {"-1*N", "-1"},
    {"7 Mod 3", "1"},
    {"7\\2", "3"},
    {"2^3", "8"},
    {"2+3*4", "14"},
    {"(2+3)*4", "20"},
    {"True", "-1"},
    {"Format(1234.5,'#,##0.00')", "1,234.50"},
    {"Format(5,'00')", "05"},
    {"Format(-0.5,'0.0')", "-0.5"},
    // Text comparison ignores ASCII case and trailing blanks, orders by GBK.
    {"IIf('abc'='ABC',1,0)", "1"},
    {"IIf(''='    ',1,0)", "1"},
    {"IIf(RTrim('ab')='AB',1,0)", "1"},
    {"IIf('ab '<'ab',1,0)", "0"},
    {"IIf('吧'>'啊',1,0)", "1"},
    {"IIf('Z'<'a',1,0)", "0"},
    {"IIf(Trim(S)<='X',1,0)", "1"},
    {"IIf('b' Between 'A' And 'C',1,0)", "1"},
    {"IIf(S In ('X','y'),1,0)", "1"},
    {"IIf(S Is Null,1,0)", "0"},
    {"IIf(Not (N=1),1,0)", "0"},
    {"IIf(N=1 And S='x' Or N=5,1,0)", "1"},
    {"IIf(N<>1,1,0)", "0"},
    {"IIf(N!=1,1,0)", "0"},
    // Like with Jet patterns; the pattern may be any expression.
    {"IIf('1001-01' Like '1001-*',1,0)", "1"},
    {"IIf('1001-01' Like Rtrim(Left('1001  ',6))+'-*',1,0)", "1"},
    {"IIf('1001-01' Not Like '1001-*',1,0)", "0"},
    {"IIf(S Like 'X',1,0)", "1"},
    {"IIf('50%' Like '50%',1,0)", "1"},
    {"IIf('5x' Like '5%',1,0)", "0"},
};

} // namespace

TEST_F(DbDialect, ExpressionsGiveTheOriginalsValues)
{
    for (const auto& c : kExpressions) {
        // The try sits inside the loop, so an expression that is refused fails its own row and the
        // remaining rows still run.
        try {
            // GoogleTest evaluates the streamed message only when the comparison fails, so the
            // extra Translate call costs nothing for rows that pass.
            EXPECT_EQ(Eval(c.expr), c.expected)
                << c.expr << "\n  as " << db->Translate("Select " + std::string(c.expr) + " From ONE");
        } catch (const DbError& e) {
            // The exception carries the translated statement itself, so there is no need to call
            // Translate again, which might throw for the same expression.
            ADD_FAILURE() << c.expr << ": " << e.what() << "\n  as " << e.TranslatedSql();
        }
    }
}

// Calls the matcher directly, without a database. The cases fix these rules: * takes any run, also
// an empty one; ? takes one character, not one byte; # takes one digit; [!a-c] negates a set; %
// and _ are ordinary characters. Letters match in either case, but trailing blanks count, so "abc
// " does not match "abc", although the two are equal under JetCompare.
TEST(DbJetLike, PatternsMatchAsTheOriginal)
{
    struct LikeCase {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"1001-01", "1001-*", true},
        {"1001", "1001-*", false},
        {"1001-", "1001-*", true},
        {"1001-01-02", "1001-*-*", true},
        {"1001-01", "1001-*-*", false},
        {"1001-01", "1001-??", true},
        {"1001-1", "1001-??", false},
        {"1001-05", "1001-0#", true},
        {"1001-0a", "1001-0#", false},
        {"abc", "A*C", true},
        {"ABC", "a?c", true},
        {"b", "[a-c]", true},
        {"d", "[!a-c]", true},
        {"b", "[!a-c]", false},
        {"B", "[a-c]", true},
        {"50%", "50%", true},
        {"5x", "5%", false},
        {"a_c", "a_c", true},
        {"abc", "a_c", false},
        {"*", "[*]", true},
        {"x", "[*]", false},
        {"会计科目", "会*", true},
        {"会计", "??", true},
        {"会计", "?", false},
        {"", "*", true},
        {"", "?", false},
        {"abc", "abc*", true},
        {"ab", "abc*", false},
        {"abc ", "abc", false},
        {"x1y2", "*#*#", true},
        {"aXbXc", "a*b*c", true},
        {"acb", "a*b*c", false},
        {"1001", "1001", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vo::db::JetLike(c.text, c.pattern), c.match) << c.text << " Like " << c.pattern;
}

// Leading blanks count and trailing ones do not: " a" sorts before "a", while "ab  " equals "ab".
// Codes are compared as text and not by number, so "1001-1" comes after "1001-01", because 1 is
// greater than 0 at the sixth character.
TEST(DbJetCompare, OrdersByFoldedAsciiAndGbk)
{
    struct CmpCase {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},    {"", "    ", 0},          {"ab  ", "ab", 0},        {"a", "b", -1},
        {"B", "a", 1},        {"啊", "吧", -1},         {"a", "啊", -1},          {"ab", "abc", -1},
        {" a", "a", -1},      {"1001-1", "1001-01", 1}, {"会计啊", "会计吧", -1}, {"会计", "会计a", -1},
        {"会计 ", "会计", 0}, {"x会", "X会", 0},
    };
    for (const auto& c : cases) {
        int r = vo::db::JetCompare(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign matters here. A result of 7 gives
        // 1-0 = 1, and -7 gives 0-1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

// The number in a made-up name is 1000 plus the zero-based position in the select list, and named
// columns use up a position too. In "KNO, Sum(F*MY)" the sum is second and becomes Expr1001, not
// Expr1000. Table prefixes and brackets are dropped from the names: P0.KNO gives KNO and [MY]
// gives MY.
TEST_F(DbDialect, UnnamedColumnsAreNamedByTheirPosition)
{
    db->Execute("CREATE TABLE P0(KNO CHAR(25),F LONG,MY DOUBLE)");
    db->Execute("Insert Into P0(KNO,F,MY) Values('1001',1,10)");
    struct NameCase {
        const char* sql;
        std::vector<std::string> names;
    } cases[] = {
        {"Select Count(*) From P0", {"Expr1000"}},
        {"Select KNO, Sum(F*MY) From P0 Group By KNO", {"KNO", "Expr1001"}},
        {"Select P0.KNO, [MY], RTrim(KNO), F*2 As Twice From P0", {"KNO", "MY", "Expr1002", "Twice"}},
        {"Select RTrim(KNO) K, Max(MY), Min(MY) From P0 Group By KNO", {"K", "Expr1001", "Expr1002"}},
        {"Select * From P0", {"KNO", "F", "MY"}},
    };
    for (const auto& c : cases) {
        auto rs = db->Query(c.sql);
        std::vector<std::string> names;
        for (int i = 0; i < rs.ColumnCount(); ++i)
            names.push_back(rs.ColumnName(i));
        EXPECT_EQ(names, c.names) << c.sql;
    }
}

TEST_F(DbDialect, TextColumnsCompareAndSortAsTheOriginal)
{
    db->Execute("CREATE TABLE P0(T CHAR(8),CER CHAR(4),KNO CHAR(25),NA CHAR(30),MY DOUBLE)");
    // 啊 and 吧 are a telling pair: GBK puts 啊 first, but Unicode puts 吧 (U+5427) before 啊 (U+554A).
    // An ordering by code point would therefore fail the checks on NA below.
    const char* rows[][4] = {
        {"20080101", "    ", "1001", "吧"}, // opening balance: four blanks
        {"20080101", "", "1001", "啊"},     // carried from last year: empty
        {"20080105", "0001", "1001-01", "b"},
        {"20080106", "0002", "ab-1", "A"},
    };
    for (auto& r : rows)
        db->Execute(
            "Insert Into P0(T,CER,KNO,NA,MY) Values(?,?,?,?,1)", 128,
            std::vector<Value>{std::string(r[0]), std::string(r[1]), std::string(r[2]), std::string(r[3])});
    // Some counts traced: NA>'b' finds 啊 and 吧, so 2; NA<'吧' finds A, b and 啊, so 3; KNO In
    // ('1001','AB-1') finds both 1001 rows and ab-1, so 3.
    struct CountCase {
        const char* where;
        long long count;
    } counts[] = {
        {"CER=''", 2},
        {"CER='    '", 2},
        {"CER<>''", 2},
        {"KNO='AB-1'", 1},
        {"KNO Like 'AB-*'", 1},
        {"NA='a'", 1},
        {"Trim(CER)=''", 2},
        {"CER=?", 2},
        {"NA>'b'", 2},
        {"NA<'吧'", 3},
        {"KNO In ('1001','AB-1')", 3},
    };
    for (const auto& c : counts) {
        std::vector<Value> p;
        // Binds two blanks, a text that no row holds. It must still equal both the empty CER and
        // the one of four blanks, so a bound value follows the same rule as a literal.
        if (std::string(c.where).find('?') != std::string::npos)
            p.emplace_back(std::string("  "));
        auto rs = db->Query(std::string("Select Count(*) From P0 Where ") + c.where, p);
        EXPECT_EQ(rs.GetLong(0), c.count) << c.where;
    }
    auto rs = db->Query("Select NA From P0 Order By NA");
    std::vector<std::string> order;
    for (; !rs.IsEOF(); rs.MoveNext())
        order.push_back(rs.GetText(0));
    EXPECT_EQ(order, (std::vector<std::string>{"A", "b", "啊", "吧"}));
    auto grouped = db->Query("Select Count(*) From P0 Group By CER Order By CER");
    EXPECT_EQ(grouped.RowCount(), 3); // '' and '    ' form one group
    // Computed texts too: 20080101X and 20080101x are one; 吧 follows 啊 in GBK.
    EXPECT_EQ(db->Query("Select Distinct RTrim(T)+IIf(NA='吧','X','x') From P0").RowCount(), 3);
    // Max over a computed text has to use the same ordering as a plain column; by code point the
    // largest value would be 啊.
    EXPECT_EQ(db->Query("Select Max(Trim(NA)) From P0").GetText("Expr1000"), "吧");
}

TEST_F(DbDialect, SubtreeLikeMatchesExactlyAndUsesTheIndex)
{
    db->Execute("CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(30),CLAS LONG)");
    // The index bears the name of its table. SQLite keeps tables and indexes in one namespace and
    // would refuse this as written, so Execute has to accept the Jet form nonetheless.
    db->Execute("CREATE INDEX SUBT ON SUBT(KNO)");
    // The keys surround the subtree of 1001. The pattern '1001-*' takes 1001-01, 1001-02,
    // 1001-01-05 and 1001- itself, so 4 of 9, but neither 1001 nor 10011. AB-1 and ab-2 show that
    // letters match in either case.
    for (const char* k :
         {"1001", "1001-01", "1001-02", "10011", "1002-01", "AB-1", "ab-2", "1001-01-05", "1001-"})
        db->Execute("Insert Into SUBT(KNO,NA,CLAS) Values(?,'n',1)", 128, std::vector<Value>{std::string(k)});
    struct LikeCount {
        const char* where;
        const char* pattern; // bound to the ? of the condition
        long long count;
    } cases[] = {
        {"KNO Like '1001-*'", nullptr, 4},   {"KNO='1001' Or KNO Like '1001-*'", nullptr, 5},
        {"KNO Like 'ab-*'", nullptr, 2},     {"KNO Not Like '1001-*'", nullptr, 5},
        {"KNO Like '1001-*-*'", nullptr, 1}, {"KNO Like '1001-\?\?'", nullptr, 2},
        {"KNO Like '1001*'", nullptr, 6},    {"KNO Like '100_-*'", nullptr, 0},
        {"KNO Like ?", "1001-*", 4},         {"KNO Like ?", "AB-*", 2},
        {"KNO Like ?", "*-01", 2},           {"KNO Like ?", "1001", 1},
        {"KNO Not Like ?", "1001-*", 5},     {"KNO=? Or KNO Like ?", "1001-*", 5},
    };
    for (const auto& c : cases) {
        std::vector<Value> p;
        // Parameters are bound by position, so the value for "=?" must go in before the pattern.
        // "KNO=? Or KNO Like ?" then gets 1001 and 1001-*, and counts 1+4 = 5 rows.
        if (std::string(c.where).find("=?") != std::string::npos)
            p.emplace_back(std::string("1001"));
        if (c.pattern)
            p.emplace_back(std::string(c.pattern));
        EXPECT_EQ(db->Query(std::string("Select Count(*) From SUBT Where ") + c.where, p).GetLong(0), c.count)
            << c.where;
    }
    // A number column matched by its text form.
    db->Execute("CREATE TABLE NUMS(N LONG,D DOUBLE)");
    // Each value v goes into N as it is and into D with .5 added to its text, so -15 gives -15 and
    // -15.5. N Like '1*' then finds 15, 1 and 100 but not -15, because the minus sign is the first
    // character of the text.
    for (const char* v : {"-15", "15", "1", "100", "2"})
        db->Execute(std::string("Insert Into NUMS(N,D) Values(") + v + "," + v + ".5)");
    struct NumCase {
        const char* where;
        const char* pattern; // bound to the ? of the condition
        long long count;
    } nums[] = {
        {"N Like '1*'", nullptr, 3},  {"N Like '-1*'", nullptr, 1}, {"D Like '1*'", nullptr, 3},
        {"D Like '*.5'", nullptr, 5}, {"N Like '#'", nullptr, 2},   {"N Like ?", "1*", 3},
        {"N Like ?", "-1*", 1},       {"N Like ?", "*5", 2},        {"N Not Like ?", "1*", 2},
    };
    for (const auto& c : nums) {
        std::vector<Value> p;
        if (c.pattern)
            p.emplace_back(std::string(c.pattern));
        EXPECT_EQ(db->Query(std::string("Select Count(*) From NUMS Where ") + c.where, p).GetLong(0), c.count)
            << c.where << " " << (c.pattern ? c.pattern : "");
    }
    // The count and its condition need only KNO, which the index holds, so SQLite can answer
    // without reading the table. Its plan then says USING COVERING INDEX.
    std::string plan = db->QueryPlan("Select Count(*) From SUBT Where KNO Like '1001-*'");
    EXPECT_NE(plan.find("USING COVERING INDEX"), std::string::npos) << plan;
    std::vector<Value> bound{std::string("1001-*")};
    // With a bound pattern the statement text no longer shows the prefix 1001-, yet the plan must
    // still use the index.
    plan = db->QueryPlan("Select Count(*) From SUBT Where KNO Like ?", bound);
    EXPECT_NE(plan.find("USING COVERING INDEX"), std::string::npos) << plan;
    // A pattern built from another table's column: the code's descendants.
    db->Execute("CREATE TABLE P0(KNO CHAR(25),MY DOUBLE)");
    db->Execute("Insert Into P0(KNO,MY) Values('1001',1)");
    db->Execute("Insert Into P0(KNO,MY) Values('1002-01',1)");
    // For 1001 the inner pattern is 1001-*, which finds four keys in SUBT, so the row goes. For
    // 1002-01 it is 1002-01-*, which finds none, so that row stays. The pattern differs for each
    // outer row and is not known when the statement is translated.
    long long gone = db->Execute("Delete From P0 Where 0<(Select Count(*) From Subt Where Subt.KNO Like "
                                 "Rtrim(P0.KNO)+'-*')");
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(db->Query("Select Rtrim(KNO) From P0").GetText("Expr1000"), "1002-01");
}

TEST_F(DbDialect, AnExactPrefixRangeLeavesOutThePatternTestAndMatchesTheSame)
{
    // Which patterns a range alone selects exactly.
    struct Exact {
        const char* pattern;
        // The patterns expected to be exact consist of digits with - or / between them and end in
        // one * right after such a separator. A second wildcard, a letter, a blank, a dot, a
        // leading - or a Chinese character makes the answer false, and so does a * straight after
        // a digit.
        bool exact;
    } exact[] = {
        {"1001-*", true},    {"1001-01-*", true}, {"10/*", true},  {"1001*", false},  {"1001-", false},
        {"1001-*-*", false}, {"1001-?*", false},  {"AB-*", false}, {"10 -*", false},  {"1e-*", false},
        {".*", false},       {"-1-*", false},     {"*", false},    {"成本-*", false},
    };
    for (const auto& e : exact)
        EXPECT_EQ(vo::db::LikeRangeIsExact(e.pattern), e.exact) << e.pattern;

    // An exact range runs without the per-row test, bound or written.
    const vo::db::Translation bound = vo::db::TranslateJet("Select Count(*) From SUBT Where KNO Like ?");
    // While the pattern is still a parameter, its kind is unknown at translation time, so the
    // result holds both forms: exactSql without the jet_like call and rangedSql with it.
    EXPECT_EQ(bound.exactSql.find("jet_like("), std::string::npos) << bound.exactSql;
    EXPECT_NE(bound.rangedSql.find("jet_like("), std::string::npos) << bound.rangedSql;
    EXPECT_EQ(bound.sql.find("jet_like_low"), std::string::npos) << bound.sql;
    // A written pattern is already known here, so the one translated statement can drop the test
    // by itself.
    EXPECT_EQ(db->Translate("Select Count(*) From SUBT Where KNO Like '1001-*'").find("jet_like("),
              std::string::npos);

    // Every pattern, bound and written, counts what the pattern test alone
    // counts, on text and number columns.
    db->Execute("CREATE TABLE SUBT(KNO CHAR(25),N LONG,D DOUBLE)");
    db->Execute("CREATE INDEX SUBT ON SUBT(KNO)");
    // Several keys differ from the 1001- subtree only around the separator, by a blank, a ! or
    // trailing blanks, which is where a range of texts could take in too much or too little.
    const char* codes[] = {"1001",    "1001-",  "1001-01", "1001-01-05", "10011", "1001 -1", "1001!",
                           "1001-  ", "1002-1", "10/3",    "10/",        "ab-1",  "1e-5",    "-1-2"};
    long long n = 0;
    // A braced list is evaluated from left to right, so the increment in the second value is done
    // before the third reads n. The first row gets N=500 and D=1.5, the last N=7000 and D=14.5.
    // Afterwards n is the number of rows, which the Not Like check relies on.
    for (const char* k : codes)
        db->Execute("Insert Into SUBT(KNO,N,D) Values(?,?,?)", 128,
                    std::vector<Value>{std::string(k), ++n * 500, static_cast<double>(n) + 0.5});
    const char* patterns[] = {"1001-*", "1001-01-*", "10/*", "1001*", "1.5*", "-1-*", "1*", "5*"};
    for (const char* column : {"KNO", "N", "D"}) {
        for (const char* pattern : patterns) {
            // The expected count is made in C++ by running JetLike over the text of each row, so
            // it does not depend on how a Like condition is translated. For KNO and 1001-* it is
            // 4.
            long long expected = 0;
            for (auto rs = db->Query(std::string("Select ") + column + " From SUBT"); !rs.IsEOF();
                 rs.MoveNext())
                expected += vo::db::JetLike(rs.GetText(0), pattern) ? 1 : 0;
            const std::string where = std::string("Select Count(*) From SUBT Where ") + column + " Like ";
            EXPECT_EQ(db->Query(where + "?", std::vector<Value>{std::string(pattern)}).GetLong(0), expected)
                << column << " Like " << pattern;
            EXPECT_EQ(db->Query(where + "'" + pattern + "'").GetLong(0), expected)
                << column << " Like " << pattern;
            // Subtracting from n is right only because no row holds Null in these columns. A Null
            // would satisfy neither the condition nor its negation.
            EXPECT_EQ(db->Query(std::string("Select Count(*) From SUBT Where Not ") + column + " Like ?",
                                std::vector<Value>{std::string(pattern)})
                          .GetLong(0),
                      n - expected)
                << column << " Not Like " << pattern;
        }
    }
}

// Conditions written for SQLite's own SQL in byte comparisons pick the
// rows the Jet statement picks through the collation, for texts of digits
// against every kind of stored text.
TEST_F(DbDialect, ByteConditionsOnDigitsPickWhatTheCollationPicks)
{
    db->Execute("CREATE TABLE DAYS(T CHAR(12),MK CHAR(12))");
    // The texts are near misses of the bounds used below: one to two trailing blanks, a blank
    // followed by x, a tab, a full-width 4, a shorter or longer run of digits, a letter in both
    // cases.
    const char* texts[] = {"20240930",  "20240930 ", "20240930  ", "20240930 x", "20240930!", "202409301",
                           "2024093",   "2024093 ",  "20240929",   "20241001",   "2024093a",  "2024093A",
                           "",          " ",         "４",         "20240930\t", "4",         "4 ",
                           "4  ",       " 4",        "40",         "4x",         "3",         "5"};
    for (const char* t : texts)
        db->Execute("Insert Into DAYS(T,MK) Values(?,?)", 128, std::vector<Value>{std::string(t), std::string(t)});
    // A comparison with Null is not true, so neither statement of a pair may pick this row.
    db->Execute("Insert Into DAYS(T,MK) Values(Null,Null)");
    // The cursor's Next is called before the first row is read, unlike the IsEOF and MoveNext loop
    // used on query results elsewhere. The brackets keep trailing blanks visible in a failure
    // message: "[4 ]" against "[4]".
    auto rows = [&](vo::db::Cursor rs) {
        std::vector<std::string> out;
        for (; rs.Next();)
            out.push_back(rs.IsNull(0) ? "<null>" : "[" + rs.GetText(0) + "]");
        // Neither statement has an Order By, so the rows may come in different orders; sorting
        // makes the comparison one of content alone.
        std::sort(out.begin(), out.end());
        return out;
    };
    // The last bound, 20240101, is not among the stored texts, so both equality statements must
    // come back empty for it.
    for (const char* bound : {"20240930", "2024093", "4", "20240101"}) {
        const std::string digits = bound;
        // The condition takes two values, the digits and the digits followed by !, the ASCII
        // character right after the blank. In bytes "20240930 " lies between the two and must be
        // picked, since trailing blanks do not count. "20240930 x" lies there as well but must not
        // be, because it sorts after the bound.
        EXPECT_EQ(rows(db->StreamSqlite("SELECT T FROM DAYS WHERE " + vo::db::JetAtMostDigits("T", 1),
                                        std::vector<Value>{digits, digits + "!"})),
                  rows(db->Stream("Select T From DAYS Where T<=?", std::vector<Value>{digits})))
            << "T <= " << bound;
        // Here the digits become part of the condition's text, so no values are passed, while the
        // Jet statement beside it binds them.
        EXPECT_EQ(rows(db->StreamSqlite("SELECT MK FROM DAYS WHERE " + vo::db::JetEqualsDigits("MK", digits))),
                  rows(db->Stream("Select MK From DAYS Where MK=?", std::vector<Value>{digits})))
            << "MK = " << bound;
    }
    // Only a statement that reads runs so.
    EXPECT_THROW(db->StreamSqlite("DELETE FROM DAYS"), DbError);
    // The 24 texts and the Null row are all still there, so the refused Delete removed nothing.
    EXPECT_EQ(db->Query("Select Count(*) From DAYS").GetLong(0), 25);
}

TEST_F(DbDialect, UnitsOfAFigureRoundHalfAwayFromZeroAndSumAsIntegers)
{
    db->Execute("CREATE TABLE P0(MY DOUBLE,NU DOUBLE)");
    // As a double, 1.005 is slightly less than 1.005, so multiplying by 100 and rounding would
    // give 100; the expected 101 follows the decimal text. 2.675 is the same kind of case and
    // gives 268, and -0.004 gives 0.
    const double amounts[] = {1.005, -1.005, 0.1, 0.2, 2.675, -0.004, 12345678.125};
    long long fen = 0;
    for (double a : amounts) {
        db->Execute("Insert Into P0(MY,NU) Values(?,?)", 128, std::vector<Value>{a, a / 10});
        // ToUnits in C++ and vo_units in SQL must agree, so the sum kept here is compared with the
        // one from the database as well as with the figures written out.
        fen += vo::text::ToUnits(a, 2);
    }
    db->Execute("Insert Into P0(MY,NU) Values(Null,Null)");
    EXPECT_EQ(fen, 101 - 101 + 10 + 20 + 268 + 0 + 1234567813); // 1.005 as written rounds up
    auto rs = db->Query("Select Sum(vo_units(MY,2)),Sum(vo_units(NU,4)),Count(vo_units(MY,2)) From P0");
    EXPECT_EQ(rs.Get(0), Value(fen));
    // NU is a tenth of MY and is taken to four digits: 0.1005 gives 1005, 0.2675 gives 2675 and
    // -0.0004 gives -4, which is no longer rounded away.
    EXPECT_EQ(rs.GetLong(1), 1005 - 1005 + 100 + 200 + 2675 - 4 + 12345678125LL);
    // Count skips Null, so 7 of the 8 rows are counted.
    EXPECT_EQ(rs.GetLong(2), 7); // NULL stays NULL
    EXPECT_THROW(db->Query("Select vo_units(MY,9) From P0"), DbError);
}

TEST_F(DbDialect, RenamingACodeCarriesItsDescendants)
{
    db->Execute("CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(30))");
    for (const char* k : {"1001", "1001-01", "1001-01-02", "10011"})
        db->Execute("Insert Into SUBT(KNO,NA) Values(?,'n')", 128, std::vector<Value>{std::string(k)});
    // Mid(KNO,5) is what follows the four characters of the old code: empty for 1001, "-01" for
    // 1001-01. Putting 1002 in front renames the code and its descendants in one statement. 10011
    // fits neither condition and keeps its name.
    long long n = db->Execute("Update SUBT Set KNO='1002'+Mid(KNO,5) Where KNO='1001' Or KNO Like '1001-*'");
    EXPECT_EQ(n, 3);
    auto rs = db->Query("Select KNO From SUBT Order By KNO");
    std::vector<std::string> codes;
    for (; !rs.IsEOF(); rs.MoveNext())
        codes.push_back(rs.GetText(0));
    // 10011 sorts before 1002 because codes are compared character by character, and 1 is less
    // than 2 at the fourth.
    EXPECT_EQ(codes, (std::vector<std::string>{"10011", "1002", "1002-01", "1002-01-02"}));
}

TEST_F(DbDialect, StatementFormsOfTheApplication)
{
    db->Execute("CREATE TABLE PM(KNO CHAR(25),F LONG,MY DOUBLE,JC CHAR(1),TT CHAR(2))");
    db->Execute("CREATE TABLE P0(KNO CHAR(25),F LONG,MY DOUBLE,TT CHAR(2),Mry CHAR(40))");
    const char* inserts[] = {
        "Insert Into PM(KNO,F,MY,JC,TT) Values('1001',1,100,'0','01')",
        "Insert Into PM(KNO,F,MY,JC,TT) Values('1001',-1,30,'0','02')",
        "Insert Into PM(KNO,F,MY,JC,TT) Values('1002',1,5,'1','02')",
    };
    for (auto* s : inserts)
        db->Execute(s);
    // Only the two rows with JC='0' take part, both of code 1001, so one row is inserted with MY =
    // 1*100 + (-1)*30 = 70. The tabs inside the statement must pass as plain white space.
    EXPECT_EQ(
        db->Execute("Insert Into P0(KNO,F,MY,TT,Mry) \t\tSelect KNO,1,sum(f*MY),'01','上年结转' From PM "
                    "\t\tWhere JC='0' Group By KNO"),
        1);
    // The column is MY but is asked for as "my", so lookup by name must ignore case.
    EXPECT_DOUBLE_EQ(db->Query("Select MY From P0").GetDouble("my"), 70.0);
    auto top = db->Query("Select Top 2 MY From PM Order By MY Desc");
    EXPECT_EQ(top.RowCount(), 2);
    EXPECT_DOUBLE_EQ(top.GetDouble(0), 100.0);
    EXPECT_EQ(db->Query("Select Distinct KNO From PM").RowCount(), 2);
    // P0 holds only TT '01', which just the first row of PM has, hence one row.
    EXPECT_EQ(db->Query("SELECT distinct RTrim(KNO) From PM Where TT In (Select TT From P0)").RowCount(), 1);
    EXPECT_EQ(db->Execute("Delete * From PM Where JC='1'"), 1);
    // After the Delete above, PM holds only rows of 1001, which P0 has too, so there is nothing
    // left to remove.
    EXPECT_EQ(db->Execute("Delete From PM Where KNO Not In (Select KNO From P0)"), 0);
    auto joined = db->Query("Select Count(*) From PM A Inner Join P0 B On A.KNO=B.KNO Where A.TT='02'");
    EXPECT_EQ(joined.GetLong(0), 1);
    // F is 1 or -1 and picks the side: (abs(F)+F)/2 is 1 for 1 and 0 for -1, and (abs(F)-F)/2 is
    // the reverse. The three sums are 100, 30 and their difference 70.
    auto sums = db->Query("Select Sum(MY*(abs(F)+F)/2),Sum(MY*(abs(F)-F)/2),Sum(F*MY) From PM");
    EXPECT_DOUBLE_EQ(sums.GetDouble("Expr1000"), 100.0);
    EXPECT_DOUBLE_EQ(sums.GetDouble("Expr1001"), 30.0);
    EXPECT_DOUBLE_EQ(sums.GetDouble("Expr1002"), 70.0);
    db->Execute("Drop Table P0");
    EXPECT_FALSE(db->TableExists("P0"));
}

TEST_F(DbDialect, TextThatIsNotOneStatementIsRefused)
{
    const char* bad[] = {
        "Select 1 From ONE; Select 2 From ONE",
        "Select N From ONE Where S='x",
        "Selec N From ONE",
        "Select N From ONE Where",
        "Select Mid('a') From ONE",
        "ATTACH DATABASE 'x' AS y",
        "PRAGMA writable_schema=1",
        "Select N From ONE -- comment",
    };
    for (auto* sql : bad) {
        EXPECT_THROW(db->Query(sql), DbError) << sql;
        // Execute must throw for these texts with 0 as its second argument as well.
        EXPECT_THROW(db->Execute(sql, 0), DbError) << sql;
    }
    // A single semicolon at the end still leaves one statement, so it is accepted.
    EXPECT_NO_THROW(db->Query("Select N From ONE;"));
}
