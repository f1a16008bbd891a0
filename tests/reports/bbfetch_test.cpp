/*
 * Evaluates report formulas against three sources: cells held in memory, sheet files on disk and a
 * year file database. The fixture installs the report readers and writes the year file and two
 * small data files; each case then takes a new evaluator, gives it a default report through
 * Compute and compares the text from Eval, where a failure reads as "error" and its code. The last
 * tests count how often files are read and check the splitting of report names without a fixture.
 * The readers are static state, so they are installed before any evaluation and cleared
 * afterwards.
 */
#include "foundation/caculatechild.h"
#include "foundation/modulefetch.h"
#include "foundation/reportfileref.h"
#include "report_fixture.h"
#include "reports/bbfetch.h"
#include "reports/bbmodule.h"
#include "reports/data/reportreaders.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

using vo::test::Eval;

using vo::test::MessageLog;

class ReportFetch : public ::testing::Test {
protected:
    ReportFetch()
    {
        InstallReportReaders();
        m_year = m_dir.file("2003.ykd");
        m_db = vo::test::MakeYearFile(m_year);
        CVobbData s = vo::test::SampleSheet();
        EXPECT_TRUE(s.SaveToDatabase(12, "", false, *m_db));
        // This name is stored with sub-table 3, and bbna() must find it there; the sheet's own
        // name stays with report 12.
        s.sTableNa = "三月";
        EXPECT_TRUE(s.SaveSubTableValues(12, "3", false, *m_db));
        m_app = std::make_unique<vo::test::OpenYearFile>(m_year, m_db.get(), &bb::EvalFetchFunction);
        // Two data files of 2 x 2 cells.
        CVobbData a = vo::test::BlankSheet(2, 2);
        a.aCellText = {"1", "2", "3", "4"};
        m_first = m_dir.file("甲.BSJ");
        EXPECT_TRUE(a.SaveToFile(m_first));
        a.aCellText = {"10", "20", "30", "40.25"};
        m_second = m_dir.file("乙.bsj");
        EXPECT_TRUE(a.SaveToFile(m_second));
    }
    // The readers outlive the fixture because they are static. Clearing them also removes the
    // counting reader that one test puts in.
    ~ReportFetch() override { CReportFileRef::SetReaders(nullptr, nullptr); }

    // An evaluator computing a cell of the named report, whose cells (3
    // columns, 2 rows) it holds as the default report.
    static void Compute(CCaculateChild& calc, const std::string& name,
                        std::vector<std::string> cells = {"1", "2.5", "abc", "4", "", "-1.25"})
    {
        // Rows come before columns here, and the cells run row by row: with the default list B1 is
        // 2.5, C1 is abc, A2 is 4, B2 is empty and C2 is -1.25.
        calc.m_refDefault.Assign(name, 2, 3, std::move(cells));
        // Without these the # names in the formulas, such as #u, #v and #k, would have no
        // definition.
        bb::AddFormulaVariables(calc.m_varTable);
    }
    static std::string Q(const std::string& text) { return "\"" + text + "\""; }

    // Members are destroyed in reverse order: m_app, which was handed the raw pointer of m_db,
    // goes first, then the database, and the directory holding its file goes last.
    vo::test::TempDir m_dir;
    MessageLog m_log;
    std::string m_year, m_first, m_second;
    std::unique_ptr<vo::db::Database> m_db;
    std::unique_ptr<vo::test::OpenYearFile> m_app;
};

TEST_F(ReportFetch, PathFunctionsTakeLevelsOffTheReportsName)
{
    // The two names differ in their end: sub has a sub-table level, while main stops at a
    // separator with nothing after it. Taking one level off main therefore removes 12 and gives
    // the year file, and dirn() on main fails because the last level is empty and no number.
    const std::string sub = m_year + "/12/3";
    const std::string main = m_year + "/12/";
    struct Case {
        std::string report, formula, expected;
    };
    // char() counts in column letters, so 26 is Z, 27 is AA and 0 is empty. bbna() gives an empty
    // text for sub-table 4, which was not saved, but an error for main.
    const Case cases[] = {
        {sub, "dir()", sub},
        {sub, "dir(1)", m_year + "/12"},
        {sub, "dir(2)", m_year},
        {sub, "dirt()", "3"},
        {sub, "dirn()", "3"},
        {sub, "dirn(1)", "12"},
        {main, "dir()", main},
        {main, "dir(1)", m_year},
        {main, "dirn()", "error -14"},
        {main, "dirt(0," + Q("/账套/报表/年报.LNR") + ")", "年报.LNR"},
        {main, "dir(1,\"\\data\\x.LNR\")", "\\data"},
        {main, "dir(\"a\")", "error -14"},
        {main, "dir(1,2,3)", "error -12"},
        {sub, "bbna()", "资产负债表"},
        {sub, "bbna(" + Q(sub) + ")", "三月"},
        {sub, "bbna(" + Q(m_year + "\\12\\4") + ")", ""},
        {main, "bbna()", "error -202"},
        {sub, "bbna(1,2)", "error -12"},
        {sub, "char(27)", "AA"},
        {sub, "char(1)+char(26)", "AZ"},
        {sub, "char(0)", ""},
        {sub, "char()", "error -11"},
        {sub, "char(\"A\")", "error -14"},
        {sub, "col()", "3"},
        {sub, "row()", "2"},
        {sub, "col(1)", "error -12"},
        {sub, "horz()+vert()", "2"},
        {sub, "page()", "\x14"},
        {sub, "totalpage()", "\x15"},
        {sub, "#u", "C2"},
        {sub, "#y", "3"},
        {sub, "#h", "12"},
    };
    for (const Case& c : cases) {
        CCaculateChild calc;
        Compute(calc, c.report);
        // These indexes start at 0 while the functions count from 1, so col() gives 3, row() gives
        // 2 and #u gives C2.
        calc.m_refDefault.nRefCol = 2;
        calc.m_refDefault.nRefRow = 1;
        EXPECT_EQ(Eval(calc, c.formula), c.expected) << c.report << " " << c.formula;
    }
    // Another name, or one of them in capitals, is not the report module's.
    CCaculateChild calc;
    std::string result;
    int type = 0;
    // A return of 0 means the name was not handled. Matching is case-sensitive, since dir and sum
    // in lower case work in the tables of this test file.
    for (const char* name : {"DIR", "Sum", "kj", "bb"})
        EXPECT_EQ(bb::EvalFetchFunction(calc, name, "", result, type), 0) << name;
    // The failing cases above hand back codes only; none of them shows a message.
    EXPECT_TRUE(m_log.texts.empty());
}

TEST_F(ReportFetch, GroupFunctionsWalkTheRegionsOfEachReportCutToItsSize)
{
    struct Case {
        std::string formula, expected;
    };
    // Regions apply to every listed report: A1 and B2 give 1+4 from the first file and 10+40.25
    // from the second, 55.25 in all. Separate regions need separate strings, so "A1;B2" inside one
    // string is an error. The third argument is a condition tried on each cell, where horz() is
    // the column within the region: horz()=1 keeps 1 and 4. count() includes texts and empty
    // cells, and corners may come in either order.
    const Case cases[] = {
        {"sum(\"A1:B2\")", "7.500000"},
        {"sum(\"A1:Z999\")", "6.250000"},
        {"count(\"A1:Z999\")", "6.000000"},
        {"sum(\"B2:A1\")", "7.500000"},
        {"count(\"D3:F9\")", "0.000000"},
        {"count(\"A1:C2\",,len(trim(get(#v)))=0)", "1.000000"},
        {"count(\"A1:C2\",\"\",#k)", "1.000000"},
        {"sum(\"A1:C2\",,horz()=1)", "5.000000"},
        {"sum(\"A1;B2\"," + Q(m_first) + ")", "error -200"},
        {"sum(\"A1\";\"B2\"," + Q(m_first) + ";" + Q(m_second) + ")", "55.250000"},
        {"sum(\"A1:B2\"," + Q(m_dir.file("无.BSJ")) + ")", "error -202"},
        {"count(\"A1\",,\"x\")", "error -14"},
        {"sum(\"A\")", "error -200"},
        {"sum()", "error -11"},
        {"sum(\"A1\",,,1)", "error -12"},
    };
    for (const Case& c : cases) {
        CCaculateChild calc;
        Compute(calc, m_dir.file("本表.BSJ"));
        EXPECT_EQ(Eval(calc, c.formula), c.expected) << c.formula;
    }
    // No default report was assigned, so a region without a report name has nothing to refer to.
    CCaculateChild none;
    EXPECT_EQ(Eval(none, "sum(\"A1\")"), "error -201");
}

TEST_F(ReportFetch, SumIsExactAcrossEveryAmountAndRefusesWhatItCannotHold)
{
    // 1 followed by 301 zeros still fits a double, so it must be refused by the amount limit and
    // not by a failed conversion.
    const std::string big(301, '0');
    const struct {
        std::vector<std::string> cells; // 2 rows of 3 columns
        // Doubles near 5000000000000 lie about 0.001 apart, so the case ending in .999999 passes
        // only with exact arithmetic. Two cells of 5000000000000 are each accepted, but their
        // total reaches the limit and gives -217; a single cell that is too large gives -216. A
        // negative zero must lose its sign.
        std::string expected;
    } cases[] = {
        {{"9999999999999.99", "", "", "", "", ""}, "9999999999999.990000"},
        {{"4611686018427", "4611686018427", "", "", "", ""}, "9223372036854.000000"},
        {{"-9999999999999.99", "0.01", "", "", "", ""}, "-9999999999999.980000"},
        {{"5000000000000", "5000000000000", "", "", "", ""}, "error -217"},
        {{"5000000000000", "4999999999999.999999", "-1", "", "", ""}, "9999999999998.999999"},
        {{"100000000000000000", "", "", "", "", ""}, "error -216"},
        {{"1" + big, "", "", "", "", ""}, "error -216"},
        {{"-0", "-0.0", "", "", "", ""}, "0.000000"},
        // Not plain numbers: texts, which sum() passes over.
        {{"1e300", "nan", "inf", "-inf", "NaN", "1"}, "1.000000"},
    };
    for (const auto& c : cases) {
        CCaculateChild calc;
        Compute(calc, m_dir.file("本表.BSJ"), c.cells);
        EXPECT_EQ(Eval(calc, "sum(\"A1:C2\")"), c.expected) << c.cells[0] << " " << c.cells[1];
    }
    EXPECT_EQ(std::string(CCaculateChild::ChildErrorText(kCalcAmountOutOfBounds)),
              "金额超出范围（绝对值须小于10,000,000,000,000.00）！");
    EXPECT_EQ(std::string(CCaculateChild::ChildErrorText(kCalcSumOutOfBounds)), "金额合计超出范围！");
}

TEST_F(ReportFetch, GetGivesNumbersAsNumbersAndEverythingElseAsText)
{
    struct Case {
        std::string formula, expected;
    };
    // get() needs exactly one cell in one report: a wider region or a cell outside the report
    // gives -200, two reports give -203 and a file that is not there gives -202.
    const Case cases[] = {
        {"get(\"B1\")", "2.5"},
        {"get(\"C1\")", "abc"},
        {"get(\"A1\")+get(\"A2\")", "5"},
        {"get(\"B1\"," + Q(m_second) + ")", "20"},
        {"get(\"D1\")", "error -200"},
        {"get(\"A3\")", "error -200"},
        {"get(\"A1:B1\")", "error -200"},
        {"get(\"A1\";\"B1\")", "error -200"},
        {"get(\"A1\"," + Q(m_first) + ";" + Q(m_second) + ")", "error -203"},
        {"get(\"A1\"," + Q(m_dir.file("无.BSJ")) + ")", "error -202"},
        {"get()", "error -11"},
    };
    for (const Case& c : cases) {
        CCaculateChild calc;
        Compute(calc, m_dir.file("本表.BSJ"), {"1", "2.5", "abc", "4", "12.500", "1,234.50"});
        EXPECT_EQ(Eval(calc, c.formula), c.expected) << c.formula;
    }
    CCaculateChild calc;
    Compute(calc, m_dir.file("本表.BSJ"), {"1", "2.5", "abc", "4", "12.500", "1,234.50"});
    std::string result;
    int type = 0;
    // Evaluate is called directly because Eval returns only the text, and the type matters here.
    // 12.500 counts as a number and comes back as 12.5, while the thousands comma makes 1,234.50 a
    // text that stays unchanged.
    ASSERT_TRUE(calc.Evaluate("get(\"B2\")", result, type));
    EXPECT_EQ(result, "12.5");
    EXPECT_EQ(type, kCalcNumber);
    ASSERT_TRUE(calc.Evaluate("get(\"C2\")", result, type));
    EXPECT_EQ(result, "1,234.50");
    EXPECT_EQ(type, kCalcText);
}

// Kept outside the fixture because the reader is a free function with no object to count in. It
// has to be reset before use.
int g_reads = 0;
bool CountedRead(const std::string& name, CReportFileRef& into)
{
    ++g_reads;
    return ReadReportFileRef(name, into);
}

TEST_F(ReportFetch, FormulasGoingToAndFroBetweenReportsReadEachOnce)
{
    CReportFileRef::SetReaders(&CountedRead, &ReadYearFileReportRef);
    g_reads = 0;
    // One evaluator serves all four cells, since the reports already read are kept with it.
    CCaculateChild calc;
    Compute(calc, m_dir.file("本表.BSJ"));
    // Cell by cell, as a report's calculation asks.
    const char* cells[] = {"A1", "B1", "A2", "B2"};
    // For A1 the parts are 1+10+1+10+1=23, and for B2 they are 4+40.25+1+40.25+1=86.5. Each
    // formula alternates between the two files, so remembering only the latest report would read
    // sixteen times instead of twice.
    const char* expected[] = {"23", "44", "65", "86.5"};
    for (int i = 0; i < 4; ++i) {
        const std::string cell = Q(cells[i]);
        EXPECT_EQ(Eval(calc, "get(" + cell + "," + Q(m_first) + ")+get(" + cell + "," + Q(m_second) + ")+count(" +
                                 cell + "," + Q(m_first) + ")+sum(" + cell + "," + Q(m_second) + ")+count(" + cell +
                                 ")"),
                  expected[i])
            << cells[i];
    }
    EXPECT_EQ(g_reads, 2);
}

TEST(ReportNames, DatabaseNamesSplitIntoYearFileReportAndSubTablePath)
{
    struct Case {
        const char* name;
        bool ok;
        const char* file;
        int number;
        const char* path;
    };
    // Either separator is accepted on input, but the sub-table path comes out joined with a
    // backslash. A name needs a report number after the year file: the file alone, a sheet file or
    // a bare number is refused.
    const Case cases[] = {
        {"/d/2003.ykd/12/3/1", true, "/d/2003.ykd", 12, "3\\1"},
        {"/d/2003.ykd\\12\\", true, "/d/2003.ykd", 12, ""},
        {"/d/2003.ykd/12", true, "/d/2003.ykd", 12, ""},
        {"/d/2003.ykd", false, "", 0, ""},
        {"/d/报表/年报.LNR", false, "", 0, ""},
        {"12", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        std::string file, path;
        int number = 0;
        ASSERT_EQ(bb::SplitDatabaseReportName(c.name, file, number, path), c.ok) << c.name;
        if (!c.ok)
            continue;
        EXPECT_EQ(file, c.file) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
    }
    // The separator at the end does not count as a level of its own, and a name with no level
    // above it gives an empty text.
    EXPECT_EQ(bb::ReportNameUp("/a/b/", 1), "/a");
    EXPECT_EQ(bb::ReportNameUp("x", 1), "");
}

} // namespace
