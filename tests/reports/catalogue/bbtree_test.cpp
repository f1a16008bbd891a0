/*
 * Checks the tree of reports and sub-tables built from the catalogue, the translation between item
 * texts and report numbers, the choice of the item to select again, and the making of month,
 * quarter and unit sub-tables. The fixture writes catalogue rows straight into the table, so a
 * test can also set up gaps that ordinary saving might not produce. A path such as 3\2\1 names one
 * number for each level, and an empty path is the report itself. Several tests turn on numbers
 * being ordered as numbers, not as text.
 */
#include "reports/catalogue/bbtree.h"
#include "tests/reports/report_fixture.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

class ReportTree : public ::testing::Test {
protected:
    ReportTree() : m_db(vo::test::MakeYearFile(m_dir.file("2024.ykd"))) {}

    // An empty path makes the main row of a report. No parent is required, which lets a test
    // create orphans.
    void Row(int nNo, const std::string& subNo, const std::string& name)
    {
        m_db->Execute("INSERT INTO bbInfo7(nNo,sSubNo,sNa,srptNo) VALUES(?,?,?,'')", vo::db::kFailOnError,
                      std::vector<vo::db::Value>{static_cast<long long>(nNo), subNo, name});
    }
    // Leaves out the main row and sorts by the path as text, so 10 comes before 2 here, unlike in
    // the tree.
    std::vector<std::string> Paths(int nNo)
    {
        std::vector<std::string> paths;
        for (vo::db::Recordset rs = m_db->Query("SELECT rtrim(sSubNo) & '=' & rtrim(sNa) FROM bbInfo7 WHERE nNo=? "
                                                "AND sSubNo<>'' ORDER BY sSubNo",
                                                std::vector<vo::db::Value>{static_cast<long long>(nNo)});
             !rs.IsEOF(); rs.MoveNext())
            paths.push_back(rs.GetText(0));
        return paths;
    }

    // Declared before the database, which is created inside it and must be closed before the
    // folder goes.
    vo::test::TempDir m_dir;
    std::unique_ptr<vo::db::Database> m_db;
};

std::vector<std::string> Texts(const std::vector<BbTreeNode>& nodes)
{
    std::vector<std::string> texts;
    for (const BbTreeNode& n : nodes)
        texts.push_back(n.Text());
    return texts;
}

TEST_F(ReportTree, ReportsAndEveryLevelOfSubTablesAreOrderedByNumberAndNested)
{
    Row(12, "", "资产负债表");
    Row(4, "", "利润表");
    ASSERT_EQ(MakeBbSubTables(BbSubTableKind::Month, 12, "", *m_db), BbSubTableResult::Made);
    ASSERT_EQ(MakeBbSubTables(BbSubTableKind::Quarter, 12, "3", *m_db), BbSubTableResult::Made);
    Row(12, "3\\2\\1", "深层");
    Row(12, "7\\1", ""); // under a sub-table that exists
    Row(12, "40\\1", "孤儿"); // its parent is not catalogued
    Row(9, "1", "无母表");

    const std::vector<BbTreeNode> tree = LoadBbTree(*m_db);
    EXPECT_EQ(Texts(tree), (std::vector<std::string>{"(4)利润表", "(12)资产负债表"}));
    const BbTreeNode& twelve = tree[1];
    // Twelve months and nothing more: 40\1 is left out because sub-table 40 has no row. Report 9
    // is missing from the top level likewise, having a sub-table but no main row.
    ASSERT_EQ(twelve.children.size(), 12U);
    // Sorted as text, 10 would follow 1; positions 8 and 9 holding 9 and 10 show the numeric
    // order.
    EXPECT_EQ(twelve.children[8].Text(), "(9)月");
    EXPECT_EQ(twelve.children[9].Text(), "(10)月");
    EXPECT_EQ(Texts(twelve.children[2].children), (std::vector<std::string>{"(1)季", "(2)季", "(3)季", "(4)季"}));
    EXPECT_EQ(Texts(twelve.children[2].children[1].children), (std::vector<std::string>{"(1)深层"}));
    // A sub-table with an empty name still appears, showing its number alone.
    EXPECT_EQ(Texts(twelve.children[6].children), (std::vector<std::string>{"(1)"}));
}

TEST_F(ReportTree, ItemTextsGiveTheLevelsAndTheReportNumberWithItsPath)
{
    struct Case {
        std::vector<std::string> texts;
        int levels;
        int number;
        std::string subNo;
    };
    // The bracketed part of each text gives one level; the first is the report number and the rest
    // are joined into the path, so 12, 3, 1 become 12 and 3\1. A text without brackets makes the
    // level count -1. The texts (x) and (99999999999) still count as a level and fail only when
    // the number is read.
    const Case cases[] = {
        {{}, 0, -1, ""},
        {{"(12)资产负债表"}, 1, 12, ""},
        {{"(12)表", "(3)月", "(1)季"}, 3, 12, "3\\1"},
        {{"(12)表", "没有括号"}, -1, -1, ""},
        {{"(x)表"}, 1, -1, ""},         // not a number: no report
        {{"(99999999999)表"}, 1, -1, ""}, // beyond an integer
    };
    for (const Case& c : cases) {
        std::vector<std::string> levels;
        EXPECT_EQ(BbItemLevels(c.texts, levels), c.levels) << testing::PrintToString(c.texts);
        // Starts at 0 so that the expected -1 proves the call sets the number even when it fails.
        int number = 0;
        std::string subNo;
        const bool split = BbSplitLevels(levels, number, subNo);
        EXPECT_EQ(split, c.number >= 0) << testing::PrintToString(c.texts);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(subNo, c.subNo);
    }
    // The path is given with a forward slash here, whereas the catalogue separates levels with a
    // backslash.
    EXPECT_EQ(BbPathLevels(12, "3/1"), (std::vector<std::string>{"12", "3", "1"}));
}

TEST_F(ReportTree, TheRememberedItemOrTheOneAfterItOrTheLastOfItsLevelIsSelected)
{
    for (int n : {4, 6, 10})
        Row(n, "", "表");
    Row(6, "1", "月");
    Row(6, "2", "月");
    Row(6, "10", "月");
    Row(6, "2\\5", "月");
    const std::vector<BbTreeNode> tree = LoadBbTree(*m_db);
    struct Case {
        std::vector<std::string> remembered;
        std::vector<int> selected;
    };
    // The remembered values are numbers, the expected ones positions. Reports 4, 6, 10 stand at 0,
    // 1, 2, and so do sub-tables 1, 2, 10 of report 6; hence 6, 2, 5 gives 1, 1, 0. With nothing
    // remembered the first report is taken.
    const Case cases[] = {
        {{}, {0}},
        {{"5"}, {1}},              // report 5 deleted: report 6 follows
        {{"11"}, {2}},             // the last report deleted: the one before
        {{"6", "2", "5"}, {1, 1, 0}},
        {{"6", "3"}, {1, 2}},      // sub-table 3 gone: 10 follows
        {{"6", "12"}, {1, 2}},     // the last of its level
        {{"4", "1"}, {0}},         // report 4 has no sub-tables: it ends the walk
        {{"6", "1", "9"}, {1, 0}}, // sub-table 1 has no children
    };
    for (const Case& c : cases)
        EXPECT_EQ(BbRememberedSelection(tree, c.remembered), c.selected) << testing::PrintToString(c.remembered);
    // An empty tree has nothing to fall back on, so the selection stays empty.
    EXPECT_TRUE(BbRememberedSelection({}, {"5"}).empty());
}

TEST_F(ReportTree, MonthAndQuarterSubTablesAreMadeOnlyForTablesWithoutSubTablesAndWithRoomInThePath)
{
    Row(12, "", "表");
    ASSERT_EQ(MakeBbSubTables(BbSubTableKind::Month, 12, "", *m_db), BbSubTableResult::Made);
    EXPECT_EQ(Paths(12).size(), 12U);
    EXPECT_EQ(Paths(12).front(), "1=月");
    EXPECT_EQ(MakeBbSubTables(BbSubTableKind::Month, 12, "", *m_db), BbSubTableResult::HasSubTables);
    EXPECT_EQ(MakeBbSubTables(BbSubTableKind::Quarter, 12, "", *m_db), BbSubTableResult::HasSubTables);
    // Sub-table 3 has none of its own yet, so twelve more rows go beneath it and the report has 12
    // + 12 = 24.
    ASSERT_EQ(MakeBbSubTables(BbSubTableKind::Month, 12, "3", *m_db), BbSubTableResult::Made);
    EXPECT_EQ(Paths(12).size(), 24U);
    EXPECT_EQ(MakeBbSubTables(BbSubTableKind::Quarter, 12, "3", *m_db), BbSubTableResult::HasSubTables);

    // 13 characters: 13 + 1 + 2 is beyond the 15 of a path, 13 + 1 + 1 is not.
    Row(20, "", "表");
    const std::string deep = "1\\2\\3\\4\\5\\6\\7";
    ASSERT_EQ(deep.size(), 13U);
    EXPECT_EQ(MakeBbSubTables(BbSubTableKind::Month, 20, deep, *m_db), BbSubTableResult::TooLong);
    // Months 1 to 9 would have fitted, but the refusal comes before a single row is written.
    EXPECT_TRUE(Paths(20).empty());
    // Only the main row of report 20 exists; the sub-tables are made although the path above them
    // has no row of its own.
    EXPECT_EQ(MakeBbSubTables(BbSubTableKind::Quarter, 20, deep, *m_db), BbSubTableResult::Made);
    EXPECT_EQ(Paths(20).back(), deep + "\\4=季");
    EXPECT_EQ(BbSubTableMessage(BbSubTableResult::HasSubTables, {}), "该表已有子表！");
    EXPECT_EQ(BbSubTableMessage(BbSubTableResult::TooLong, {}), "该表子表的长度不够！");
}

TEST_F(ReportTree, UnitSubTablesAreNumberedByTheNumericUnitCodeAndRefuseCodesGivingOnePath)
{
    m_db->Execute("CREATE TABLE YKDW(KNO CHAR(25),NA CHAR(60))");
    for (const char* unit : {"'9','九厂'", "'10','十厂'", "'002','二厂'"})
        m_db->Execute(std::string("INSERT INTO YKDW VALUES(") + unit + ")");
    Row(7, "", "表");
    ASSERT_EQ(MakeBbSubTables(BbSubTableKind::Unit, 7, "", *m_db), BbSubTableResult::Made);
    // Leading zeros are dropped, so code 002 becomes path 2. The order is that of the text sort in
    // the helper.
    EXPECT_EQ(Paths(7), (std::vector<std::string>{"10=十厂", "2=二厂", "9=九厂"}));

    // The longest number counts, not the largest text ("9" beats "10" as text).
    Row(8, "", "表");
    const std::string path = "1\\2\\3\\4\\5\\678"; // 13 characters: "10" does not fit
    EXPECT_EQ(MakeBbSubTables(BbSubTableKind::Unit, 8, path, *m_db), BbSubTableResult::TooLong);
    // Units 2 and 9 would fit in 13 + 1 + 1 = 15 characters, but one unit that does not fit stops
    // them all.
    EXPECT_TRUE(Paths(8).empty());

    // Codes 002 and 02 are different texts but both come to number 2, and two units cannot share
    // one path.
    m_db->Execute("INSERT INTO YKDW VALUES('02','又一个二厂')");
    std::string clash;
    Row(5, "", "表");
    const BbSubTableResult refused = MakeBbSubTables(BbSubTableKind::Unit, 5, "", *m_db, &clash);
    EXPECT_EQ(refused, BbSubTableResult::SameUnitPath);
    EXPECT_TRUE(Paths(5).empty());
    // The two codes come back separated by a tab, and the message function turns the pair into
    // readable text.
    EXPECT_EQ(clash, "002\t02");
    EXPECT_NE(BbSubTableMessage(refused, clash).find("“002”和“02”"), std::string::npos);
}

} // namespace
