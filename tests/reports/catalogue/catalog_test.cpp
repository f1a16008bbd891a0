/*
 * Checks the catalogue of reports and sub-tables: listing and finding rows, renaming, renumbering,
 * deleting and copying. Reports are set up through the ordinary save functions, and each
 * sub-table's name, reporting number and first cell carry its original path, so a test can tell
 * where a row or value came from after it has moved. The tests then compare the paths in the
 * catalogue table bbInfo7 with those in the value table bbInfo6, which have to change together.
 * Where an operation is refused or fails, the same reads show that nothing was altered.
 */
#include "reports/catalogue/bbcatalog.h"
#include "reports/catalogue/bbcatalogrec.h"
#include "reports/data/vobbdata.h"
#include "tests/reports/report_fixture.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

using vo::test::MessageLog;

// Sorted as text, with the main row, if the table has one, as an empty path at the front. In
// bbInfo7 that row is present; bbInfo6 holds entries for sub-tables only.
std::vector<std::string> Paths(vo::db::Database& db, int nNo, const char* table = "bbInfo7")
{
    std::vector<std::string> paths;
    for (vo::db::Recordset rs =
             db.Query(std::string("SELECT rtrim(sSubNo) FROM ") + table + " WHERE nNo=? ORDER BY sSubNo",
                      std::vector<vo::db::Value>{static_cast<long long>(nNo)});
         !rs.IsEOF(); rs.MoveNext())
        paths.push_back(rs.GetText(0));
    return paths;
}

class ReportCatalog : public ::testing::Test {
protected:
    ReportCatalog() : m_db(vo::test::MakeYearFile(m_dir.file("2024.ykd"))) {}

    // Report nNo with sub-tables, each holding one value.
    void AddReport(vo::db::Database& db, int nNo, const std::string& name, std::vector<std::string> subTables)
    {
        // One sheet object serves the report and then each sub-table in turn, so whatever is not
        // reset in the loop, such as the report name, is the same in all of them.
        CVobbData s = vo::test::SampleSheet();
        s.sNa = s.sTableNa = name;
        s.srptNo = "R" + std::to_string(nNo);
        ASSERT_TRUE(s.SaveToDatabase(nNo, "", false, db));
        for (const std::string& path : subTables) {
            s.sTableNa = "子表" + path;
            s.srptNo = "S" + path;
            // The path becomes part of the cell text, behind three control characters, and later
            // identifies the values after a move or copy.
            s.aCellText[0] = "\x01\x01\x01" + path;
            ASSERT_TRUE(s.SaveSubTableValues(nNo, path, false, db));
        }
    }
    long long Rows(const std::string& where)
    {
        // The argument starts with the table name and may add a condition, since it is placed
        // directly after FROM.
        return vo::test::Count(*m_db, "SELECT COUNT(*) FROM " + where);
    }

    vo::test::TempDir m_dir;
    std::unique_ptr<vo::db::Database> m_db;
    MessageLog m_log;
};

TEST_F(ReportCatalog, SplittingACatalogueReference)
{
    struct Case {
        const char* text;
        int number;
        const char* rest;
    };
    // A first level that is not a number gives 0 and the rest is still split off, while an empty
    // text gives -1.
    for (const Case c :
         {Case{"12\\1\\3", 12, "1\\3"}, Case{"12", 12, ""}, Case{"", -1, ""}, Case{"甲\\2", 0, "2"}}) {
        // Odd starting values show that both outputs are set in every case, the empty text
        // included.
        int n = 99;
        std::string rest = "x";
        SplitFirstLevel(c.text, n, rest);
        EXPECT_EQ(n, c.number) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

TEST_F(ReportCatalog, ListingAndFindingRows)
{
    AddReport(*m_db, 5, "损益表", {"1", "2"});
    CBbCatalogList list;
    // Three rows, the main one and two sub-tables. Ordered by path, the main row comes first
    // because its path is empty.
    EXPECT_EQ(LoadBbCatalog("Where nNo=? Order By sSubNo", list, *m_db, {5LL}), 3);
    EXPECT_EQ(list[0], (CBbCatalogRec(5, "", "损益表", "R5")));
    CBbCatalogRec rec;
    // Returns the position in the list and fills the record from that row; a path that is not
    // listed gives -1.
    EXPECT_EQ(rec.FindInList(5, "2", list), 2);
    EXPECT_EQ(rec.sNa, "子表2");
    EXPECT_EQ(rec.FindInList(5, "3", list), -1);
    EXPECT_TRUE(rec.Load(5, "1", *m_db));
    EXPECT_EQ(rec.srptNo, "S1");
    EXPECT_FALSE(rec.Load(5, "9", *m_db));
    // The failed load of sub-table 9 leaves the record as the last successful one filled it.
    EXPECT_EQ(rec.sSubNo, "1");
    EXPECT_TRUE(HasSubTableData(5, *m_db));
    AddReport(*m_db, 6, "空表", {});
    EXPECT_FALSE(HasSubTableData(6, *m_db));
}

TEST_F(ReportCatalog, RenamingASubTableMovesItsSubtreeAndValues)
{
    AddReport(*m_db, 5, "损益表", {"1", "1\\2", "1\\2\\3", "10"});
    // Rename is called on the new state and takes the old one as its argument.
    ASSERT_TRUE(CBbCatalogRec(5, "7", "七月", "S7").Rename(CBbCatalogRec(5, "1", "子表1", "S1"), *m_db));
    // Only paths below 1 followed by a backslash move along: 1\2\3 becomes 7\2\3, but 10 stays
    // although its text also starts with 1.
    EXPECT_EQ(Paths(*m_db, 5), (std::vector<std::string>{"", "10", "7", "7\\2", "7\\2\\3"}));
    EXPECT_EQ(Paths(*m_db, 5, "bbInfo6"), (std::vector<std::string>{"10", "7", "7\\2", "7\\2\\3"}));
    CVobbData moved;
    ASSERT_TRUE(moved.LoadFromDatabase(5, "7\\2\\3", false, *m_db));
    // The contents travel unchanged, so the cell and the name still show the old path 1\2\3 under
    // the new one.
    EXPECT_EQ(CellTextPart(moved.aCellText[0], 3), "1\\2\\3");
    EXPECT_EQ(moved.sTableNa, "子表1\\2\\3");
    EXPECT_TRUE(m_log.texts.empty());
}

TEST_F(ReportCatalog, RenamingASubTableIsRefusedWithNothingChanged)
{
    AddReport(*m_db, 5, "损益表", {"1", "1\\2345", "2"});
    const std::vector<std::string> before = Paths(*m_db, 5);
    const CBbCatalogRec old(5, "1", "子表1", "S1");
    struct Case {
        const char* to;
        const char* message;
    };
    // A target may be short enough and still fail for its descendants: 123456789012 has 12
    // characters, but 1\2345 would become 12 + 5 = 17, beyond the limit of 15. The last target has
    // 16 characters itself and gets a message of its own.
    for (const Case c : {Case{"2", "该子表已存在！"}, Case{"123456789012", "修改成目标表号后表号超长！"},
                         Case{"1\\6", "子表不能改成它自己下级的子表号！"},
                         Case{"1234567890123456", "子表号超过15个字节，未保存！"}}) {
        EXPECT_FALSE(CBbCatalogRec(5, c.to, "子表1", "S1").Rename(old, *m_db)) << c.to;
        EXPECT_EQ(m_log.Last(), c.message) << c.to;
        EXPECT_EQ(Paths(*m_db, 5), before) << c.to;
        EXPECT_EQ(Paths(*m_db, 5, "bbInfo6"), (std::vector<std::string>{"1", "1\\2345", "2"})) << c.to;
    }
    // A sub-table stays under its report; a main table never becomes one.
    m_log.texts.clear();
    // Both of these are refused without a message, unlike the cases above, so the return value is
    // all the caller has to go by.
    EXPECT_FALSE(CBbCatalogRec(6, "3", "子表1", "S1").Rename(old, *m_db));
    EXPECT_FALSE(CBbCatalogRec(5, "3", "损益表", "R5").Rename(CBbCatalogRec(5, "", "损益表", "R5"), *m_db));
    EXPECT_TRUE(m_log.texts.empty());
}

TEST_F(ReportCatalog, RenumberingAReportMovesEveryTableAndItsVariables)
{
    AddReport(*m_db, 5, "损益表", {"1"});
    AddReport(*m_db, 9, "现金流量表", {});
    // Adds up the report's rows in the eight report tables and its variables, so a single 0 proves
    // that nothing remained under the old number.
    const auto countOf5 = [&] {
        long long n = 0;
        for (const char* t :
             {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"})
            n += Rows(std::string(t) + " WHERE nNo=5");
        return n + Rows("VOVAR WHERE nSoft=3 AND nNo=5");
    };
    const long long rows5 = countOf5();
    EXPECT_FALSE(CBbCatalogRec(9, "", "损益表", "R5").Rename(CBbCatalogRec(5, "", "损益表", "R5"), *m_db));
    EXPECT_EQ(m_log.Last(), "该报表已存在！");
    EXPECT_EQ(countOf5(), rows5);

    ASSERT_TRUE(CBbCatalogRec(11, "", "利润表", "P1").Rename(CBbCatalogRec(5, "", "损益表", "R5"), *m_db));
    EXPECT_EQ(countOf5(), 0);
    CVobbData s;
    ASSERT_TRUE(s.LoadFromDatabase(11, "1", false, *m_db));
    // Loading through the sub-table shows that the new report name reached the report, and the two
    // variables show that they followed the number.
    EXPECT_EQ(s.sNa, "利润表");
    EXPECT_EQ(s.varTable.GetSize(), 2);
    CBbCatalogRec main;
    ASSERT_TRUE(main.Load(11, "", *m_db));
    EXPECT_EQ(main.srptNo, "P1");

    // Without a new number only the name and the main row change.
    ASSERT_TRUE(CBbCatalogRec(11, "", "利润表二", "P1").Rename(main, *m_db));
    EXPECT_EQ(m_db->Query("SELECT sNa FROM bbInfo WHERE nNo=11").GetText(0), "利润表二");
    EXPECT_EQ(m_db->Query("SELECT sNa FROM bbInfo7 WHERE nNo=11 AND sSubNo=''").GetText(0), "利润表二");
    EXPECT_EQ(m_db->Query("SELECT sNa FROM bbInfo7 WHERE nNo=11 AND sSubNo='1'").GetText(0), "子表1");
}

TEST_F(ReportCatalog, ARenumberingThatFailsHalfWayChangesNothing)
{
    AddReport(*m_db, 5, "损益表", {"1"});
    // Takes away a table the renumbering needs, so it throws, and the checks below show report 5
    // still in place, no rows under 8 and no transaction left open.
    m_db->Execute("DROP TABLE VOVAR");
    EXPECT_THROW(CBbCatalogRec(8, "", "损益表", "R5").Rename(CBbCatalogRec(5, "", "损益表", "R5"), *m_db),
                 vo::db::DbError);
    EXPECT_EQ(Rows("bbInfo WHERE nNo=5"), 1);
    EXPECT_EQ(Rows("bbInfo5 WHERE nNo=8"), 0);
    EXPECT_EQ(m_db->TransactionDepth(), 0);
}

TEST_F(ReportCatalog, DeletingTakesTheReportOrTheSubtreeOnly)
{
    AddReport(*m_db, 5, "损益表", {"1", "1\\2", "1\\2\\3", "10"});
    AddReport(*m_db, 6, "附表", {"1"});
    // Takes 1, 1\2 and 1\2\3 together; 10 is no descendant and stays.
    DeleteCatalogEntry(5, "1", *m_db);
    EXPECT_EQ(Paths(*m_db, 5), (std::vector<std::string>{"", "10"}));
    EXPECT_EQ(Paths(*m_db, 5, "bbInfo6"), (std::vector<std::string>{"10"}));
    DeleteCatalogEntry(5, "", *m_db);
    for (const char* t :
         {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"})
        EXPECT_EQ(Rows(std::string(t) + " WHERE nNo=5"), 0) << t;
    EXPECT_EQ(Rows("VOVAR WHERE nNo=5"), 0);
    // Report 6 also has a sub-table 1, which must survive the deletions under the same path in
    // report 5.
    EXPECT_EQ(Paths(*m_db, 6), (std::vector<std::string>{"", "1"}));
}

TEST_F(ReportCatalog, CopyingAReportTakesTheNextNumberOrKeepsItsOwn)
{
    AddReport(*m_db, 5, "损益表", {"1", "1\\2"});
    AddReport(*m_db, 7, "附表", {});
    int copy = 0;
    // The destination comes before the source in the arguments. Within one year file the copy
    // takes the highest number plus one, here 7 + 1 = 8, and not the free 6.
    ASSERT_TRUE(CopyReport(5, *m_db, *m_db, copy));
    EXPECT_EQ(copy, 8);
    CVobbData s;
    ASSERT_TRUE(s.LoadFromDatabase(8, "1\\2", false, *m_db));
    EXPECT_EQ(s.sNa, "复件_损益表");
    EXPECT_EQ(CellTextPart(s.aCellText[0], 3), "1\\2");
    EXPECT_EQ(s.srptNo, "S1\\2");
    CBbCatalogRec main;
    ASSERT_TRUE(main.Load(8, "", *m_db));
    EXPECT_EQ(main.srptNo, "R5"); // the main row's reporting number goes along
    int again = 0;
    ASSERT_TRUE(CopyReport(8, *m_db, *m_db, again));
    EXPECT_EQ(again, 9);
    ASSERT_TRUE(main.Load(9, "", *m_db));
    // Copying a copy does not put the prefix 复件_ in front a second time.
    EXPECT_EQ(main.sNa, "复件_损益表");

    auto other = vo::test::MakeYearFile(m_dir.file("2025.ykd"));
    int kept = 0;
    // In another year file where number 5 is free, the copy keeps both its number and its name,
    // without the prefix.
    ASSERT_TRUE(CopyReport(5, *other, *m_db, kept));
    EXPECT_EQ(kept, 5);
    EXPECT_EQ(Paths(*other, 5), (std::vector<std::string>{"", "1", "1\\2"}));
    EXPECT_EQ(other->Query("SELECT sNa FROM bbInfo WHERE nNo=5").GetText(0), "损益表");

    int none = -1;
    // The source has no report 4, so the call returns false and the destination still has its one
    // report.
    EXPECT_FALSE(CopyReport(4, *other, *m_db, none));
    EXPECT_EQ(vo::test::Count(*other, "SELECT COUNT(*) FROM bbInfo"), 1);

    // A copy whose sub-tables cannot be written leaves no half report.
    auto broken = vo::test::MakeYearFile(m_dir.file("2026.ykd"));
    // Without the value table the copy fails only when it comes to the sub-tables; the counts of 0
    // show that the main tables were not left filled.
    broken->Execute("DROP TABLE bbInfo6");
    EXPECT_THROW(CopyReport(5, *broken, *m_db, kept), vo::db::DbError);
    EXPECT_EQ(vo::test::Count(*broken, "SELECT COUNT(*) FROM bbInfo"), 0);
    EXPECT_EQ(vo::test::Count(*broken, "SELECT COUNT(*) FROM bbInfo7"), 0);
}

TEST_F(ReportCatalog, CopyingASubtreeOfTheCatalogueMapsItsPaths)
{
    AddReport(*m_db, 5, "损益表", {"1", "1\\2", "1\\2\\3", "2"});
    struct Case {
        const char* from;
        const char* to;
        std::vector<std::string> paths;
    };
    // Rows below the source path are moved under the target path; the source row itself is not
    // copied. From 1 to the top, 1\2 becomes 2 and 1\2\3 becomes 2\3. In the last case
    // 123456789012\2 has 14 characters and fits, while adding \3 makes 16, beyond 15, so that row
    // is left out and the call still succeeds.
    const Case cases[] = {
        {"1", "", {"", "2", "2\\3"}},
        {"", "4", {"", "4\\1", "4\\1\\2", "4\\1\\2\\3", "4\\2"}},
        {"1", "9\\8", {"", "9\\8\\2", "9\\8\\2\\3"}},
        {"", "", {"", "1", "1\\2", "1\\2\\3", "2"}},
        {"1", "123456789012", {"", "123456789012\\2"}},
    };
    int n = 20;
    for (const Case& c : cases) {
        // The target report needs its main row first; it accounts for the empty path at the head
        // of each expected list. The comparison with 1 checks the number of rows inserted.
        ASSERT_TRUE(m_db->Execute("INSERT INTO bbInfo7(nNo,sSubNo,sNa,srptNo) VALUES(" + std::to_string(n) +
                                  ",'','目标','')") == 1);
        EXPECT_TRUE(CopySubTableCatalog(5, c.from, n, c.to, *m_db, *m_db));
        EXPECT_EQ(Paths(*m_db, n), c.paths) << c.from << " -> " << c.to;
        ++n;
    }
    // A row already there takes the copied name and reporting number.
    m_db->Execute("UPDATE bbInfo7 SET sNa='旧名' WHERE nNo=20 AND sSubNo='2'");
    EXPECT_TRUE(CopySubTableCatalog(5, "1", 20, "", *m_db, *m_db));
    CBbCatalogRec rec;
    ASSERT_TRUE(rec.Load(20, "2", *m_db));
    EXPECT_EQ(rec.sNa, "子表1\\2");
    EXPECT_EQ(rec.srptNo, "S1\\2");
    // Still three rows after the second copy, the main one, 2 and 2\3: existing rows are updated,
    // not doubled.
    EXPECT_EQ(vo::test::Count(*m_db, "SELECT COUNT(*) FROM bbInfo7 WHERE nNo=20"), 3);
    // Only catalogue rows are copied; no values appear under any of the target reports.
    EXPECT_EQ(vo::test::Count(*m_db, "SELECT COUNT(*) FROM bbInfo6 WHERE nNo>=20"), 0);
}

} // namespace
