/*
 * Exercises the report module's work on year files: creating and upgrading its tables, filling in
 * the formats of a new year, and carrying layouts from one year to the next. Each test builds real
 * databases in a temporary directory, calls the module and then checks the stored rows with SQL.
 * CheckReportSchema has to run before the formats are written or items are carried, because those
 * steps need its tables. Two further tests pin the fixed lists and formula variables that the
 * module hands out.
 */
#include "foundation/formulavar.h"
#include "platform/db/database.h"
#include "report_fixture.h"
#include "reports/bbmodule.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

using vo::db::Database;
using vo::test::Count;
using vo::test::MessageLog;

const char* const kAllTables[] = {"bbInfo",  "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6",
                                  "bbInfo7", "FMT1",    "FMT2",    "FMT3",    "SheetTab"};

// A file of the single-level report format: bbInfo6 keys values by nSubNo
// and there is no catalogue; report 5 has values in sub-table 3.
std::unique_ptr<Database> SingleLevelFile(const std::string& path)
{
    // Starts with the tables of MakeYearFile and then takes the format back: bbInfo7 goes, and
    // bbInfo6 is made again with a numeric nSubNo in place of the text path sSubNo.
    auto db = vo::test::MakeYearFile(path);
    db->Execute("Drop Table bbInfo6");
    db->Execute("Drop Table bbInfo7");
    db->Execute("Create Table bbInfo6(nNo Long,nSubNo Long,nx Long,ny Long,sValue char(250))");
    // The upgrade takes the name of the catalogue's top entry from this row.
    db->Execute("Insert Into bbInfo(nNo,sNa,nRowNum,nColNum) Values(5,'利润表',2,2)");
    db->Execute("Insert Into bbInfo6(nNo,nSubNo,nx,ny,sValue) Values(5,3,1,1,'12.5')");
    db->Execute("Insert Into bbInfo6(nNo,nSubNo,nx,ny,sValue) Values(5,3,2,1,'7')");
    return db;
}

class ReportModule : public ::testing::Test {
protected:
    vo::test::TempDir m_dir;
    MessageLog m_log;
};

TEST_F(ReportModule, AFreshFileGetsEveryReportAndGroupTableAndACurrentOneIsLeftAlone)
{
    auto db = Database::Create(m_dir.file("2024.ykd"));
    bb::CheckReportSchema(*db);
    for (const char* table : kAllTables)
        EXPECT_TRUE(db->TableExists(table)) << table;
    // This row serves as a marker: if the second check made the table again, the count below would
    // drop to 0.
    db->Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'','表','')");
    bb::CheckReportSchema(*db);
    EXPECT_EQ(Count(*db, "Select Count(*) From bbInfo7"), 1);
    // Creating tables in a new file is silent; the upgrade message belongs to files of the older
    // format.
    EXPECT_TRUE(m_log.texts.empty());
}

TEST_F(ReportModule, ASingleLevelFileIsUpgradedToSubTablePathsWithItsCatalogueAndGroupTables)
{
    auto db = SingleLevelFile(m_dir.file("2003.ykd"));
    bb::CheckReportSchema(*db);
    ASSERT_EQ(m_log.texts.size(), 1u);
    EXPECT_EQ(m_log.Last(), bb::kUpgradeMessage);
    // The number 3 has become the text path '3', and both values have moved with it.
    EXPECT_EQ(Count(*db, "Select Count(*) From bbInfo6 Where nNo=5 And sSubNo='3'"), 2);
    // Sorted by path, the empty one comes first. It stands for the report itself and carries its
    // name, while sub-table 3, which had no name in the old format, gets 月.
    auto catalogue = db->Query("Select nNo,sSubNo,sNa From bbInfo7 Order By sSubNo");
    ASSERT_FALSE(catalogue.IsEOF());
    EXPECT_EQ(catalogue.GetText(1), "");
    EXPECT_EQ(catalogue.GetText(2), "利润表");
    catalogue.MoveNext();
    EXPECT_EQ(catalogue.GetText(1), "3");
    EXPECT_EQ(catalogue.GetText(2), "月");
    catalogue.MoveNext();
    EXPECT_TRUE(catalogue.IsEOF());
    // The group dialogs need their tables in an upgraded file too.
    for (const char* table : kAllTables)
        EXPECT_TRUE(db->TableExists(table)) << table;
    // The work table of the upgrade must not stay behind in the file.
    EXPECT_FALSE(db->TableExists("bbInfotmp"));
}

TEST_F(ReportModule, AnUpgradeThatFailsHalfWayLeavesTheFileAsItWas)
{
    auto db = SingleLevelFile(m_dir.file("2003.ykd"));
    // The catalogue's rows come from bbInfo's names; without them the
    // upgrade fails after bbInfo6 was rebuilt.
    db->Execute("Drop Table bbInfo");
    // With only nNo left, reading sNa from bbInfo fails.
    db->Execute("Create Table bbInfo(nNo Long)");
    // The error must reach the caller; the checks after it show that the file was rolled back
    // first.
    EXPECT_THROW(bb::CheckReportSchema(*db), vo::db::DbError);
    EXPECT_FALSE(db->TableExists("bbInfo7"));
    EXPECT_FALSE(db->TableExists("bbInfotmp"));
    // The query names nSubNo, so it runs only if the old form of bbInfo6 is back, together with
    // its two rows.
    EXPECT_EQ(Count(*db, "Select Count(*) From bbInfo6 Where nSubNo=3"), 2);
    // A transaction left open by the exception would make later work on this connection part of
    // it.
    EXPECT_EQ(db->TransactionDepth(), 0);
}

TEST_F(ReportModule, ANewFileHasTheYearAndMonthFormatsOfItsOwnYear)
{
    auto db = Database::Create(m_dir.file("2019.ykd"));
    bb::CheckReportSchema(*db);
    bb::InitNewDataFile(*db, 2019);
    // Format 2 is the monthly one and has two levels. Its first level holds the year and its
    // second the twelve months; the other format also has the year at its first level. FMT3 thus
    // has 2+12=14 rows, the number the carrying test expects too.
    EXPECT_EQ(Count(*db, "Select Count(*) From FMT1"), 2);
    EXPECT_EQ(db->Query("Select Na From FMT1 Where N1=2").GetText(0), "月报表");
    EXPECT_EQ(Count(*db, "Select Count(*) From FMT2 Where N1=2"), 2);
    EXPECT_EQ(Count(*db, "Select Count(*) From FMT3 Where N2=1 And N3=1 And Na='2019'"), 2);
    EXPECT_EQ(Count(*db, "Select Count(*) From FMT3 Where N1=2 And N2=2"), 12);
    EXPECT_EQ(db->Query("Select Na From FMT3 Where N1=2 And N2=2 And N3=12").GetText(0), "12");
}

TEST_F(ReportModule, RightsLogOperationsAndCarryItemsAreTheModulesOwn)
{
    CStrArray codes, names;
    bb::GetFunctionList(codes, names);
    // The lists are parallel: the name at a position belongs to the code at the same position, so
    // the order is part of what is checked.
    EXPECT_EQ(codes, (CStrArray{"01", "02", "03", "04"}));
    EXPECT_EQ(names, (CStrArray{"报表文件组格式设置", "报表文件组的格式指定", "导出报表", "载入报表"}));
    std::vector<int> indexes;
    CStrArray operations;
    bb::GetLogOperationNames(indexes, operations);
    EXPECT_EQ(indexes, (std::vector<int>{0, 1}));
    EXPECT_EQ(operations, (CStrArray{"报表文件组格式设置", "报表文件组的格式指定"}));
    std::vector<int> keys;
    CStrArray captions, tables;
    bb::GetCarryItems(keys, captions, tables);
    EXPECT_EQ(keys, (std::vector<int>{0, 1}));
    EXPECT_EQ(captions, (CStrArray{"报表表样", "报表文件组"}));
    // Each entry names several tables, separated by spaces.
    EXPECT_EQ(tables, (CStrArray{"bbInfo bbInfo1", "FMT1 FMT2 FMT3 SheetTab"}));
}

TEST_F(ReportModule, CarryingAddsTheMissingLayoutsAndGroupsButNoSubTableValues)
{
    auto old = vo::test::MakeYearFile(m_dir.file("2023.ykd"));
    bb::CheckReportSchema(*old);
    bb::InitNewDataFile(*old, 2023);
    CVobbData s = vo::test::SampleSheet();
    ASSERT_TRUE(s.SaveToDatabase(7, "", false, *old));
    ASSERT_TRUE(s.SaveToDatabase(8, "", false, *old));
    // The literal is split because a hex escape takes in every hex digit that follows, so 99
    // written directly after \x01 would become part of the escape.
    s.aCellText[4] += "\x01"
                      "99";
    // Gives the old file both a catalogue entry and a value for sub-table 1, of which only the
    // entry is to be carried.
    ASSERT_TRUE(s.SaveSubTableValues(8, "1", false, *old));
    old->Execute("Insert Into SheetTab(N1,N2,Na,pth) Values(1,2,'月报','/x')");

    auto open = vo::test::MakeYearFile(m_dir.file("2024.ykd"));
    bb::CheckReportSchema(*open);
    bb::InitNewDataFile(*open, 2024);
    // Report 7 exists in both years with different names, which shows whose layout survives.
    CVobbData kept = vo::test::BlankSheet(1, 1);
    kept.sNa = "新年的表";
    ASSERT_TRUE(kept.SaveToDatabase(7, "", false, *open));

    const StatusSink sink = [](const std::string&) {};
    // An empty text means success; a failure returns its message.
    EXPECT_TRUE(bb::CarryItem(0, 0, *old, *open, sink).empty());
    EXPECT_TRUE(bb::CarryItem(0, 1, *old, *open, sink).empty());
    EXPECT_TRUE(bb::CarryItem(0, 2, *old, *open, sink).empty());
    EXPECT_EQ(open->Query("Select sNa From bbInfo Where nNo=7").GetText(0), "新年的表");
    EXPECT_EQ(Count(*open, "Select Count(*) From bbInfo Where nNo=8"), 1);
    EXPECT_EQ(Count(*open, "Select Count(*) From bbInfo7 Where nNo=8 And sSubNo='1'"), 1);
    // Comparing with the old file shows that the layout rows of report 8 arrived complete,
    // whatever their number.
    EXPECT_EQ(Count(*open, "Select Count(*) From bbInfo5 Where nNo=8"),
              Count(*old, "Select Count(*) From bbInfo5 Where nNo=8"));
    EXPECT_EQ(Count(*open, "Select Count(*) From bbInfo6"), 0);
    EXPECT_EQ(Count(*open, "Select Count(*) From SheetTab"), 1);
    // The formats of the new year are kept: the same keys are not copied again.
    EXPECT_EQ(Count(*open, "Select Count(*) From FMT3"), 14);
    // Both years use the same keys in FMT3, so a row for 2023 would mean that the new year's
    // formats had been overwritten.
    EXPECT_EQ(Count(*open, "Select Count(*) From FMT3 Where Na='2023'"), 0);

    // A table that refuses the copy leaves the whole item uncarried.
    auto third = vo::test::MakeYearFile(m_dir.file("2025.ykd"));
    bb::CheckReportSchema(*third);
    // Done after the schema check, which would otherwise have made the full table. The narrow one
    // has no columns for the path and name, so copying the catalogue fails.
    third->Execute("Drop Table bbInfo7");
    third->Execute("Create Table bbInfo7(nNo Long)");
    EXPECT_FALSE(bb::CarryItem(0, 0, *open, *third, sink).empty());
    // Report rows must not remain without their catalogue, so bbInfo has to be empty as well.
    EXPECT_EQ(Count(*third, "Select Count(*) From bbInfo"), 0);
}

TEST_F(ReportModule, TheDefaultVariablesAreTheTwentyFiveOfAReport)
{
    CFormulaVarTable table;
    bb::AddFormulaVariables(table);
    // Stops here on a wrong size, because the rows below are looked up by position.
    ASSERT_EQ(table.GetSize(), 25);
    struct Row {
        int index;
        const char* name;
        const char* expression;
        int type;
    };
    // A sample by position, so inserting a variable in the middle shows up. #t has the automatic
    // type because get() gives a number or a text depending on the cell. #jc is 1, 2 or 3 when
    // dir(2), dir(3) or dir(4) is the first to equal zw(), and otherwise 4.
    const Row rows[] = {
        {0, "#z", "zw()", CFormulaVar::kText},
        {1, "#z1", "zw()+\"\\..\\\"+str(#n-1)+right(zw(),4)", CFormulaVar::kText},
        {8, "#y", "dirn()", CFormulaVar::kNumber},
        {14, "#t", "get(#u)", CFormulaVar::kAuto},
        {20, "#k", "len(trim(get(#v)))=0", CFormulaVar::kNumber},
        {24, "#jc", "iif(dir(2)=zw(),1,iif(dir(3)=zw(),2,iif(dir(4)=zw(),3,4)))", CFormulaVar::kNumber},
    };
    for (const Row& r : rows) {
        const CFormulaVar v = table.GetAt(r.index);
        EXPECT_EQ(v.m_strName, r.name);
        EXPECT_EQ(v.m_strExpression, r.expression) << r.name;
        EXPECT_EQ(v.m_nType, r.type) << r.name;
    }
    EXPECT_EQ(table.GetAt(3).m_strNote, "当前报表名");
}

} // namespace
