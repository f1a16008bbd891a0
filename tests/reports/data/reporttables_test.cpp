/*
 * Checks how a report sheet is stored in the tables of a year file and read back. Most tests save
 * a sheet, load it again and compare, and use plain SQL beside that to count the stored rows or to
 * change them without the sheet's knowledge. A report is addressed by its number and a sub-table
 * by a further path; formats and formulas belong to the main report, while a sub-table adds its
 * values and a catalogue row.
 */
#include "reports/data/vobbdata.h"
#include "tests/reports/report_fixture.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

using vo::test::Count;
using vo::test::MessageLog;

class ReportTables : public ::testing::Test {
protected:
    // m_db is opened inside m_dir, so m_dir has to be declared first. Destruction runs the other
    // way, which closes the database before the folder goes.
    ReportTables() : m_db(vo::test::MakeYearFile(m_dir.file("2024.ykd"))) {}

    // A failed load marks the test as failed but still returns a sheet, so the caller's own checks
    // run on as well.
    CVobbData Load(int nNo, const std::string& path = {}, bool valuesOnly = false)
    {
        CVobbData s;
        EXPECT_TRUE(s.LoadFromDatabase(nNo, path, valuesOnly, *m_db));
        return s;
    }
    // The argument goes into the SQL as it stands: a table name, with a WHERE clause where needed.
    long long Rows(const std::string& where) { return Count(*m_db, "SELECT COUNT(*) FROM " + where); }

    vo::test::TempDir m_dir;
    std::unique_ptr<vo::db::Database> m_db;
    MessageLog m_log;
};

TEST_F(ReportTables, ASavedReportLoadsBackEqual)
{
    CVobbData s = vo::test::SampleSheet();
    s.srptNo = "B01";
    // Twenty double-byte characters and a closing space: 20 * 2 + 1 = 41 bytes.
    s.sExtText = "附注：本表金额单位为元，期末数据来自总账 ";
    ASSERT_TRUE(s.SaveToDatabase(12, "", false, *m_db));
    EXPECT_TRUE(Load(12).IsEqual(s));
    // Only the formats away from their defaults are stored: two alignments,
    // two span ends, a background, two number formats, a line style and a
    // line colour, plus the free text in two pieces (41 bytes).
    EXPECT_EQ(Rows("bbInfo4 WHERE nNo=12 AND sFlg<>'7'"), 9);
    EXPECT_EQ(Rows("bbInfo4 WHERE nNo=12 AND sFlg='7'"), 2);
    EXPECT_EQ(Rows("VOVAR WHERE nSoft=3 AND nNo=12"), 2);
    EXPECT_EQ(m_db->Query("SELECT sizePaper FROM bbInfo1 WHERE nNo=12").GetText(0), "2100 2970");

    CVobbData missing;
    EXPECT_FALSE(missing.LoadFromDatabase(13, "", false, *m_db));
}

TEST_F(ReportTables, ADefaultSheetStoresOnlyItsFreeTextInPiecesThatFit)
{
    CVobbData s = vo::test::BlankSheet(2, 3, "\x01\x01");
    s.sExtText = std::string(60, 'a');
    ASSERT_TRUE(s.SaveToDatabase(3, "", false, *m_db));
    vo::db::Recordset rs = m_db->Query("SELECT sValue, ny FROM bbInfo4 WHERE nNo=3 ORDER BY ny");
    std::vector<std::size_t> lengths;
    for (; !rs.IsEOF(); rs.MoveNext())
        lengths.push_back(rs.GetText(0).size());
    // A piece takes 27 bytes of the text and is stored with two more: 60 bytes split into 27, 27
    // and 6, which gives 29, 29 and 8. The order of ny is the order in which the pieces are joined
    // again.
    EXPECT_EQ(lengths, (std::vector<std::size_t>{29, 29, 8}));
    const CVobbData read = Load(3);
    EXPECT_EQ(read.sExtText, s.sExtText);
    // No format rows were stored, so these values are the defaults that loading fills in.
    EXPECT_EQ(read.aBackColor, std::vector<std::int32_t>(6, 0xFFFFFF));
    EXPECT_EQ(read.aNumFormat[5], (std::pair<std::int32_t, std::int32_t>{2, 2}));

    // A double-byte character may cross the 27th byte: 28 bytes then.
    s.sExtText.clear();
    for (int i = 0; i < 20; ++i)
        s.sExtText += "表";
    ASSERT_TRUE(s.SaveToDatabase(3, "", false, *m_db));
    // Twenty characters are 40 bytes. The 27th byte is the first half of the 14th character, so
    // the first piece takes 28 bytes and the second the other 12.
    EXPECT_EQ(Rows("bbInfo4 WHERE nNo=3"), 2);
    EXPECT_EQ(Load(3).sExtText, s.sExtText);
}

TEST_F(ReportTables, TextPartsAreStoredApartWithApostrophesAsCode15)
{
    CVobbData s = vo::test::BlankSheet(1, 2);
    s.aCellText = {"Tom's", "\x01kj(\"1001\")"};
    ASSERT_TRUE(s.SaveToDatabase(4, "", false, *m_db));
    EXPECT_EQ(m_db->Query("SELECT sValue FROM bbInfo5 WHERE nNo=4 AND nx=1").GetText(0), "Tom\x0Fs");
    // Only the formula's part is a row.
    EXPECT_EQ(Rows("bbInfo5 WHERE nNo=4 AND nx=2"), 1);
    // Loading brings the texts to three parts with two separators, whatever was saved: "Tom's"
    // gains both, and the formula gains the one after it.
    EXPECT_EQ(Load(4).aCellText, (CStrArray{"Tom's\x01\x01", "\x01kj(\"1001\")\x01"}));
}

TEST_F(ReportTables, SubTableValuesArePartThreeAndTheirCatalogueRow)
{
    CVobbData s = vo::test::SampleSheet();
    ASSERT_TRUE(s.SaveToDatabase(12, "", false, *m_db));
    s.sTableNa = "一月";
    s.srptNo = "S1";
    s.aCellText[4] += "\x01"
                      "1234.5";
    // The path may be given with a slash but is stored with a backslash, the form the queries
    // below use. One cell has a part 3, hence one row in bbInfo6.
    ASSERT_TRUE(s.SaveSubTableValues(12, "1/3", false, *m_db));
    EXPECT_EQ(Rows("bbInfo6 WHERE nNo=12 AND sSubNo='1\\3'"), 1);

    const CVobbData sub = Load(12, "1\\3");
    EXPECT_EQ(sub.sTableNa, "一月");
    EXPECT_EQ(sub.srptNo, "S1");
    EXPECT_EQ(sub.aCellText[4], s.aCellText[4]);
    EXPECT_EQ(CellTextPart(sub.aCellText[0], 3), "");
    // With valuesOnly a cell holds the bare value, without the formula, check or separators.
    const CVobbData values = Load(12, "1\\3", true);
    EXPECT_EQ(values.aCellText[4], "1234.5");
    EXPECT_EQ(values.aCellText[0], "");
    EXPECT_TRUE(values.HasConsistentSizes());

    // A sub-table without values keeps its catalogue row and no value rows.
    CVobbData blank = Load(12);
    blank.sTableNa = "二月";
    // Saving over the same sub-table must also delete its earlier value row, not just add none.
    ASSERT_TRUE(blank.SaveSubTableValues(12, "1\\3", false, *m_db));
    EXPECT_EQ(Rows("bbInfo6 WHERE nNo=12"), 0);
    EXPECT_EQ(m_db->Query("SELECT sNa FROM bbInfo7 WHERE nNo=12 AND sSubNo='1\\3'").GetText(0), "二月");
}

TEST_F(ReportTables, TheReportingNumberOfTheMainRowSurvivesLoadingAndSaving)
{
    CVobbData s = vo::test::SampleSheet();
    s.srptNo = "B01";
    ASSERT_TRUE(s.SaveToDatabase(12, "", false, *m_db));
    CVobbData loaded = Load(12);
    EXPECT_EQ(loaded.srptNo, "B01");
    loaded.sNa = "资产负债表（合并）";
    ASSERT_TRUE(loaded.SaveToDatabase(12, "", false, *m_db));
    // A sheet holding a sub-table carries the sub-table's number; the main
    // row keeps its own.
    loaded.srptNo = "S7";
    loaded.sTableNa = "分表";
    ASSERT_TRUE(loaded.SaveToDatabase(12, "7", false, *m_db));
    // In bbInfo7 the row with an empty sSubNo is the main report's.
    EXPECT_EQ(m_db->Query("SELECT srptNo FROM bbInfo7 WHERE nNo=12 AND sSubNo=''").GetText(0), "B01");
    EXPECT_EQ(m_db->Query("SELECT srptNo FROM bbInfo7 WHERE nNo=12 AND sSubNo='7'").GetText(0), "S7");
    EXPECT_EQ(Load(12, "7").srptNo, "S7");
}

TEST_F(ReportTables, ABaselineSaveRewritesOnlyWhatChanged)
{
    const CVobbData base = vo::test::SampleSheet();
    CVobbData s = base;
    ASSERT_TRUE(s.SaveToDatabase(12, "", false, *m_db));
    // Marks in every table show which ones the next save rewrites.
    for (const char* sql :
         {"UPDATE bbInfo SET sNa='标记' WHERE nNo=12", "UPDATE bbInfo1 SET nLpFact=77 WHERE nNo=12",
          "UPDATE bbInfo2 SET sValue='8' WHERE nNo=12 AND sFlg='1'",
          "UPDATE bbInfo4 SET sValue='9 9' WHERE nNo=12 AND sFlg='0'",
          "UPDATE bbInfo5 SET sValue='标记' WHERE nNo=12 AND nx=1 AND ny=1",
          "UPDATE VOVAR SET SNOTE='标记' WHERE nSoft=3 AND nNo=12"})
        m_db->Execute(sql);
    s.aColWidth[1] = 999;
    // The column widths are the one difference from the baseline, so the table of sizes is
    // rewritten and the marks in the others survive. Had a table been written needlessly, its mark
    // would be gone on loading.
    ASSERT_TRUE(s.SaveChangesToDatabase(base, true, 12, "2", *m_db));
    const CVobbData read = Load(12);
    EXPECT_EQ(read.aColWidth[1], 999);
    EXPECT_EQ(read.sNa, "标记");
    EXPECT_EQ(read.nLpFact, 77);
    EXPECT_EQ(read.aRowBreak, std::vector<std::int32_t>{8});
    EXPECT_EQ(read.aLineStyle[5], (std::pair<std::int32_t, std::int32_t>{9, 9}));
    EXPECT_EQ(CellTextPart(read.aCellText[0], 0), "标记");
    EXPECT_EQ(read.varTable.GetAt(0).m_strNote, "标记");
    // The sub-table's values and catalogue row are always written.
    EXPECT_EQ(Rows("bbInfo7 WHERE nNo=12 AND sSubNo='2'"), 1);

    // Without a baseline everything is written.
    ASSERT_TRUE(s.SaveChangesToDatabase(base, false, 12, "", *m_db));
    EXPECT_TRUE(Load(12).IsEqual(s));
}

TEST_F(ReportTables, StoredPositionsOutsideTheSheetAreIgnored)
{
    CVobbData s = vo::test::BlankSheet(2, 3, "\x01\x01");
    s.aRowHeight.assign(2, 40);
    s.aColWidth.assign(3, 100);
    ASSERT_TRUE(s.SaveToDatabase(5, "", false, *m_db));
    // Column 4 of row 1 would land on the first cell of row 2 by a flat index.
    for (const char* sql :
         {"INSERT INTO bbInfo3 VALUES(5,'0',4,777)", "INSERT INTO bbInfo3 VALUES(5,'1',0,777)",
          "INSERT INTO bbInfo4 VALUES(5,'2',4,1,'255')", "INSERT INTO bbInfo4 VALUES(5,'0',5,1,'3 3')",
          "INSERT INTO bbInfo4 VALUES(5,'6',0,2,'0 0')", "INSERT INTO bbInfo5 VALUES(5,'0',4,1,'溢出')",
          "INSERT INTO bbInfo6 VALUES(5,'1',4,1,'9')", "INSERT INTO bbInfo6 VALUES(5,'1',1,3,'9')"})
        m_db->Execute(sql);
    // Stored positions count from 1, so in 2 rows by 3 columns both 0 and 4 are outside. The load
    // names sub-table 1 because the stray rows in bbInfo6 belong to it.
    const CVobbData read = Load(5, "1");
    EXPECT_EQ(read.aColWidth, std::vector<std::int32_t>(3, 100));
    EXPECT_EQ(read.aRowHeight, std::vector<std::int32_t>(2, 40));
    EXPECT_EQ(read.aBackColor, std::vector<std::int32_t>(6, 0xFFFFFF));
    EXPECT_EQ(read.aNumFormat, s.aNumFormat);
    EXPECT_EQ(read.aLineStyle, s.aLineStyle);
    // Three separators, since a sub-table's cells have the value as a fourth part.
    EXPECT_EQ(read.aCellText, CStrArray(6, "\x01\x01\x01"));
}

TEST_F(ReportTables, ATextThatDoesNotFitIsRefusedBeforeAnythingChanges)
{
    CVobbData s = vo::test::SampleSheet();
    ASSERT_TRUE(s.SaveToDatabase(12, "", false, *m_db));
    const CVobbData stored = Load(12);
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*change)(CVobbData&);
        // Null where the test asks just for one message, whatever its wording.
        const char* message;
    };
    const Case cases[] = {
        {"a long formula", [](CVobbData& c) { c.aCellText[5] = "\x01" + std::string(251, '1'); },
         "单元格C2的内容超过250个字节，未保存！"},
        {"a long name", [](CVobbData& c) { c.sNa = std::string(60, 'a') + "表"; },
         "报表名称超过60个字节，未保存！"},
        {"a long password", [](CVobbData& c) { c.sReadPsd = std::string(21, 'p'); },
         "查看密码超过20个字节，未保存！"},
        {"a character GBK lacks", [](CVobbData& c) { c.aCellText[0] = "😀"; }, nullptr},
        {"a long variable",
         [](CVobbData& c) { c.varTable.SetAt(0, CFormulaVar("#long_name_x", "1", 4, "")); },
         "公式变量#long_name_x的名称超过10个字节，未保存！"},
    };
    // Limits count GBK bytes, not characters: 60 letters and 表 make 62 bytes, over the 60 of a
    // name. The formula has 251 bytes without its separator, one too many, and text 5 of a
    // three-column sheet is cell C2. Each case starts from the stored report, so its one change is
    // the sole reason for the refusal.
    for (const Case& c : cases) {
        CVobbData changed = stored;
        c.change(changed);
        // Cleared so that the count below is of this case's messages alone.
        m_log.texts.clear();
        EXPECT_FALSE(changed.SaveToDatabase(12, "", false, *m_db)) << c.what;
        ASSERT_EQ(m_log.texts.size(), 1u) << c.what;
        if (c.message) {
            EXPECT_EQ(m_log.Last(), c.message) << c.what;
        }
        EXPECT_TRUE(Load(12).IsEqual(stored)) << c.what;
    }
}

TEST_F(ReportTables, AFailingStatementLeavesTheReportAsItWas)
{
    CVobbData s = vo::test::SampleSheet();
    ASSERT_TRUE(s.SaveToDatabase(12, "", false, *m_db));
    const CVobbData stored = Load(12);
    // The texts' table is gone: its delete fails after the header, page,
    // breaks, sizes and formats were rewritten.
    m_db->Execute("DROP TABLE bbInfo5");
    CVobbData changed = stored;
    changed.sNa = "改名";
    changed.aColWidth[0] = 1;
    // A database error is thrown to the caller and not turned into a false result, unlike a text
    // that does not fit.
    EXPECT_THROW(changed.SaveToDatabase(12, "", false, *m_db), vo::db::DbError);
    // The report cannot be loaded without bbInfo5, so the tables are queried directly. The old
    // name and the absence of the new width show that the earlier writes were rolled back
    // together.
    EXPECT_EQ(m_db->Query("SELECT sNa FROM bbInfo WHERE nNo=12").GetText(0), stored.sNa);
    EXPECT_EQ(Rows("bbInfo3 WHERE nNo=12 AND nValue=1"), 0);
    // No transaction may stay open after the exception, or later saves on this connection would
    // become part of it.
    EXPECT_EQ(m_db->TransactionDepth(), 0);
}

} // namespace
