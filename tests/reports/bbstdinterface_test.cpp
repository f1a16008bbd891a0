/*
 * Tests the exchange of report values through text files: a format section lists the reports and
 * their fields, and each report has a GBK file of tab-separated lines. The fixture builds a year
 * file with one filled and one empty report. The tests compare the exported bytes, import them
 * into a new year file and compare the stored values, and finally feed in faulty lines to see
 * which are left out. Import takes the format text and the folder together, since the section
 * names the files to be read there.
 */
#include "foundation/strhelp.h"
#include "ledger/interface/stdformat.h"
#include "ledger/interface/stdreport.h"
#include "platform/db/database.h"
#include "platform/text/gbk.h"
#include "platform/text/lines.h"
#include "report_fixture.h"
#include "reports/bbmodule.h"
#include "reports/bbstdinterface.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

namespace {

using vo::db::Database;
using vo::test::Count;

std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps the CR LF pairs as they are on disk. A file that cannot be opened reads as
    // an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteGbk(const std::string& path, const std::string& utf8)
{
    // Puts the text in the form that exported files have, CR LF and GBK. The temporary stream
    // closes at the end of the statement, so the file is complete before an import opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << vo::text::ToGbk(vo::text::ToCrLf(utf8));
}

std::unique_ptr<Database> YearFile(const std::string& path, int year)
{
    auto db = Database::Create(path);
    db->Execute("CREATE TABLE SYSTAB(PY Long)");
    // The year stored here is the one that the 会计年度 field of each imported line is compared with.
    db->Execute("INSERT INTO SYSTAB(PY) VALUES(" + std::to_string(year) + ")");
    db->Execute(
        "CREATE TABLE VOVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
    bb::CheckReportSchema(*db);
    return db;
}

// (report, sub-table, column, row) -> value of every stored sub-table value.
std::map<std::tuple<long long, std::string, long long, long long>, std::string> Values(Database& db)
{
    // Keyed by position, so two files can be compared without regard to the order of their rows.
    std::map<std::tuple<long long, std::string, long long, long long>, std::string> values;
    // Spaces after the path are trimmed so that equal paths give equal keys.
    for (auto rs = db.Query("Select nNo,sSubNo,nx,ny,sValue From bbInfo6"); !rs.IsEOF(); rs.MoveNext())
        values[{rs.GetLong(0), RightTrimmed(rs.GetText(1)), rs.GetLong(2), rs.GetLong(3)}] =
            rs.GetText(4);
    return values;
}

class ReportInterface : public ::testing::Test {
protected:
    ReportInterface()
    {
        m_db = YearFile(m_dir.file("2003.ykd"), 2003);
        // Report 5 of 2 rows and 2 columns: months 1 and 3, and a second level 3\1.
        CVobbData s = vo::test::BlankSheet(2, 2);
        // The comma in the name is deliberate: a comma separates the fields of the format section,
        // so the export has to write it as the full-width one.
        s.sNa = "利润表,甲";
        // The first text carries a font prefix between \x1b and \x1c, which must not reach the
        // exported file; only 项目 does.
        s.aCellText = {"\x1bO黑体\x1c项目", "", "收入", ""};
        s.aNumFormat[3] = {-1, 0};
        EXPECT_TRUE(s.SaveToDatabase(5, "", false, *m_db));
        auto month = [&](const char* path, const char* name, std::vector<std::string> values) {
            // Each month starts from a new copy of the master sheet, so values of one month do not
            // run into the next.
            CVobbData sub = s;
            sub.sTableNa = name;
            // Cells run row by row, so the fourth value belongs to row 2, column 2. A value
            // follows the master text after three \x01 bytes.
            for (std::size_t i = 0; i < values.size(); ++i)
                sub.aCellText[i] += "\x01\x01\x01" + values[i];
            EXPECT_TRUE(sub.SaveSubTableValues(5, path, false, *m_db));
        };
        month("1", "一月", {"", "", "", "1200.50"});
        month("3", "三月", {"", "标题", "", "007"});
        // The second level takes no part in the exchange, so a 9 in the output would show that it
        // had slipped in.
        month("3\\1", "细表", {"9", "9", "9", "9"});
        CVobbData empty = vo::test::BlankSheet(1, 1);
        empty.sNa = "空表";
        EXPECT_TRUE(empty.SaveToDatabase(9, "", false, *m_db));
    }
    std::string Folder() const { return m_dir.path().string(); }

    vo::test::TempDir m_dir;
    vo::test::MessageLog m_log;
    std::unique_ptr<Database> m_db;
};

TEST_F(ReportInterface, TheSectionAndTheReportFilesHoldTheFirstLevelValuesByteForByte)
{
    // The number after each field name is its position in the line, counted from 0: the year is 0
    // and the value is 5.
    EXPECT_EQ(bb::WriteStdFormat(*m_db), "[报表]\n报表数=2\n报表名=利润表，甲,报表5.txt\n报表名=空表,报表9.txt\n"
                                         "字段数=6\n字段=会计年度,0,2\n字段=会计期间,1,2\n字段=行号,2,2\n"
                                         "字段=列号,3,2\n字段=类型,4,2\n字段=值,5,2\n");
    CStdReport report;
    bb::ExportStdData(*m_db, Folder(), report);
    EXPECT_TRUE(report.AllWritten());
    // Every cell gets a line, even an empty one. A cell without a value of its own shows the
    // master text, so month 1 has 项目 in row 1, column 1. Values stay as typed: 1200.50 keeps its
    // last zero and 007 its leading ones.
    EXPECT_EQ(ReadBytes(m_dir.file("报表5.txt")), vo::text::ToGbk("2003\t1\t1\t1\t2\t项目\r\n"
                                                                 "2003\t1\t1\t2\t2\t\r\n"
                                                                 "2003\t1\t2\t1\t2\t收入\r\n"
                                                                 "2003\t1\t2\t2\t2\t1200.50\r\n"
                                                                 "2003\t3\t1\t1\t2\t项目\r\n"
                                                                 "2003\t3\t1\t2\t2\t标题\r\n"
                                                                 "2003\t3\t2\t1\t2\t收入\r\n"
                                                                 "2003\t3\t2\t2\t2\t007\r\n"));
    EXPECT_EQ(ReadBytes(m_dir.file("报表9.txt")), "");
}

TEST_F(ReportInterface, AnExportedYearReadsBackIntoANewFileWithEveryFirstLevelValue)
{
    CStdReport out;
    bb::ExportStdData(*m_db, Folder(), out);
    // Another section comes first, so the import has to find its own inside a larger text.
    const std::string format = "[凭证]\n文件名=凭证.txt\n" + bb::WriteStdFormat(*m_db);

    auto fresh = YearFile(m_dir.file("new.ykd"), 2003);
    CStdReport in;
    bb::ImportStdData(*fresh, Folder(), format, in);
    auto expected = Values(*m_db);
    // Removes what does not travel: second-level values and empty ones. What remains is 1200.50 in
    // month 1, and 标题 and 007 in month 3.
    std::erase_if(expected, [](const auto& v) {
        return std::get<1>(v.first).find('\\') != std::string::npos || v.second.empty();
    });
    auto got = Values(*fresh);
    // Reports are numbered from 1; the master texts travel with month 1 and 3.
    decltype(got) renumbered;
    for (const auto& [key, value] : got) {
        EXPECT_EQ(std::get<0>(key), 1);
        // Master texts were exported as ordinary values and so come back as stored ones, which the
        // original file does not have.
        if (value == "项目" || value == "收入")
            continue;
        renumbered[{5, std::get<1>(key), std::get<2>(key), std::get<3>(key)}] = value;
    }
    EXPECT_EQ(renumbered, expected);
    EXPECT_EQ(fresh->Query("Select sNa From bbInfo Where nNo=1").GetText(0), "利润表，甲");
    EXPECT_EQ(Count(*fresh, "Select Count(*) From bbInfo7 Where nNo=1 And sNa='月'"), 2);
    // Count returns the first number of the result, so it also serves to read a single column.
    EXPECT_EQ(Count(*fresh, "Select nRowNum From bbInfo Where nNo=1"), 2);
    // A report without values: 10 rows of 70 and 4 columns of 400.
    EXPECT_EQ(Count(*fresh, "Select nRowNum*100+nColNum From bbInfo Where nNo=2"), 1004);
    EXPECT_EQ(Count(*fresh, "Select Count(*) From bbInfo3 Where nNo=2 And sFlg='1' And nValue=70"), 10);
    EXPECT_EQ(Count(*fresh, "Select Count(*) From bbInfo3 Where nNo=2 And sFlg='0' And nValue=400"), 4);
    EXPECT_EQ(in.TableRows().at("bbInfo6"), Count(*fresh, "Select Count(*) From bbInfo6"));
    EXPECT_EQ(in.TableRows().at("bbInfo7"), Count(*fresh, "Select Count(*) From bbInfo7"));
}

TEST_F(ReportInterface, LinesOutsideTheYearPeriodsRowsAndColumnsAreCountedAndLeftOut)
{
    // In GBK, the 6 bytes of "Tom's " and these 231 make 237. Six two-byte characters bring that
    // to 249, and a seventh would end at 251, so the cut falls inside a character if it only
    // counts bytes.
    const std::string longValue(231, 'x');
    // The first and last lines are good. The five between them fail in turn on year, period, row,
    // column and length, and the blank line is not counted at all. The apostrophe checks that a
    // value with a quote can be stored.
    WriteGbk(m_dir.file("a.txt"), "2003\t2\t1\t1\t1\t5\n"
                                  "2002\t2\t1\t2\t1\t6\n"
                                  "2003\t13\t1\t1\t1\t7\n"
                                  "2003\t2\t1000\t1\t1\t8\n"
                                  "2003\t2\t1\t27\t1\t9\n"
                                  "2003\t2\t1\n"
                                  "\n"
                                  "2003\t02\t3\t2\t2\tTom's " +
                                      longValue + "汉字汉字汉字汉字汉字汉字汉字汉字汉字汉字汉字汉字汉字汉字汉字汉字\n");
    // The second report names a file that is not there and the third one outside the folder, which
    // accounts for the two notes expected below.
    const std::string format = "[报表]\n报表数=3\n报表名=甲,a.txt\n报表名=乙,无此文件.txt\n报表名=丙,../2003.ykd\n"
                               "字段数=6\n字段=会计年度,0,2\n字段=会计期间,1,2\n字段=行号,2,2\n"
                               "字段=列号,3,2\n字段=类型,4,2\n字段=值,5,2\n";
    auto fresh = YearFile(m_dir.file("new.ykd"), 2003);
    CStdReport in;
    bb::ImportStdData(*fresh, Folder(), format, in);
    EXPECT_EQ(Count(*fresh, "Select Count(*) From bbInfo6"), 2);
    EXPECT_EQ(fresh->Query("Select sValue From bbInfo6 Where ny=1").GetText(0), "5");
    const std::string cut = fresh->Query("Select sValue From bbInfo6 Where ny=3").GetText(0);
    EXPECT_EQ(vo::text::ToGbk(cut).size(), 249u); // never half a character
    EXPECT_EQ(cut.substr(0, 6), "Tom's ");
    ASSERT_NE(in.Counts("a.txt"), nullptr);
    EXPECT_EQ(in.Counts("a.txt")->skipped, 5);
    EXPECT_EQ(in.Counts("a.txt")->taken, 2);
    EXPECT_EQ(in.Notes().size(), 2u);
    // Only the report whose file is there is made; the missing ones leave no trace.
    EXPECT_EQ(Count(*fresh, "Select Count(*) From bbInfo"), 1);
    // The width comes from the lines taken, whose highest column is 2; the refused column 27 has
    // no effect on it.
    EXPECT_EQ(Count(*fresh, "Select nColNum From bbInfo Where nNo=1"), 2);

    // Without 会计年度 every year's lines are taken.
    auto other = YearFile(m_dir.file("other.ykd"), 2003);
    std::string noYear = format;
    // The other fields keep their meaning because each states its own position.
    noYear.replace(noYear.find("字段=会计年度,0,2\n"), std::string("字段=会计年度,0,2\n").size(), "");
    CStdReport again;
    bb::ImportStdData(*other, Folder(), noYear, again);
    // The line of 2002 joins the two taken before; the others still fail for their own reasons.
    EXPECT_EQ(Count(*other, "Select Count(*) From bbInfo6"), 3);
}

} // namespace
