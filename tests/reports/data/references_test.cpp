/*
 * Checks how one report reads cells of another by name, where the name is a report file, a data
 * file, or a year file followed by a report number and perhaps a sub-table number. The fixture
 * writes one source of each kind. The tests then load them straight through CReportFileRef, or
 * through CCaculateChild as formulas do. The readers behind CReportFileRef are static state shared
 * by the whole process, so they are installed before a test and removed after it.
 */
#include "foundation/caculatechild.h"
#include "foundation/modulefetch.h"
#include "foundation/reportfileref.h"
#include "reports/data/reportreaders.h"
#include "reports/data/vobbdata.h"
#include "tests/foundation/help_env.h"
#include "tests/reports/report_fixture.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using vo::test::Eval;

using vo::test::MessageLog;
using vo::test::OpenYearFile;

class ReportReferences : public ::testing::Test {
protected:
    ReportReferences()
    {
        InstallReportReaders();
        std::filesystem::create_directories(m_root);
        m_lastYear = (m_root / "2023.ykd").string();
        auto db = vo::test::MakeYearFile(m_lastYear);
        CVobbData s = vo::test::SampleSheet();
        EXPECT_TRUE(s.SaveToDatabase(12, "", false, *db));
        s.sTableNa = "三月";
        // Parts of a cell text are separated by code 1. This cell already holds a formula and a
        // check, so the number becomes part 3, the stored value of a sub-table. The literal is
        // split because a hex escape would otherwise swallow the digits after it.
        s.aCellText[4] += "\x01"
                          "1234.5";
        EXPECT_TRUE(s.SaveSubTableValues(12, "3", false, *db));
        m_lnr = m_dir.file("资产负债表.LNR");
        EXPECT_TRUE(vo::test::SampleSheet().SaveToFile(m_lnr));
        m_bsj = m_dir.file("资产负债表.bsj");
        s.aCellText[4] = "88";
        EXPECT_TRUE(s.SaveToFile(m_bsj));
    }
    // Static readers outlive the fixture, so they are cleared here lest a later test finds them
    // still installed.
    ~ReportReferences() override { CReportFileRef::SetReaders(nullptr, nullptr); }

    // The plain value of a cell of a report selected by name, as the
    // report fetch functions read it.
    static std::string Cell(CCaculateChild& calc, const std::string& report, int row, int col)
    {
        // A successful selection leaves the report in m_refWorking, where the cell is read. A
        // failure is returned as text, so one string comparison covers both outcomes.
        if (!calc.SelectReport(report))
            return "error " + std::to_string(calc.m_nError);
        std::string text = calc.m_refWorking.GetCell(row, col);
        calc.m_refWorking.CleanCellText(text);
        return text;
    }

    // Has to stay ahead of the guards and m_root: members are initialised in declaration order,
    // and their initialisers call its path().
    vo::test::TempDir m_dir;
    // Other year files are read under the data root only.
    vo::test::EnvGuard m_config{"XDG_CONFIG_HOME", (m_dir.path() / "config").string()};
    vo::test::EnvGuard m_home{"HOME", m_dir.path().string()};
    std::filesystem::path m_root = m_dir.path() / "岚衡数据";
    MessageLog m_log;
    std::string m_lastYear, m_lnr, m_bsj;
};

TEST_F(ReportReferences, AReferenceLoadsByTheKindOfItsName)
{
    ASSERT_TRUE(CReportFileRef::HasReaders());
    CReportFileRef ref;
    ASSERT_TRUE(ref.Load(m_lnr));
    EXPECT_EQ(ref.nRefRows, 2);
    EXPECT_EQ(ref.nRefCols, 3);
    EXPECT_EQ(ref.GetCell(1, 1), "\x01kj(\"1001\",#y)\x01"
                                 "A2>0");
    EXPECT_EQ(ref.sReadPsd, "查看");
    ASSERT_TRUE(ref.Load(m_bsj));
    EXPECT_EQ(ref.GetCell(1, 1), "88");

    const CReportFileRef loaded = ref;
    // In turn: no such file, an unknown extension, a report without its year file, a year file
    // that is not there, and report 13 where only report 12 was saved. They fail silently and
    // leave the earlier reference in place.
    for (const std::string& name : {m_dir.file("missing.lnr"), m_dir.file("notes.txt"), std::string("12\\3"),
                                    m_dir.file("2022.ykd") + "/12/3", m_lastYear + "/13"}) {
        EXPECT_FALSE(ref.Load(name)) << name;
        EXPECT_EQ(ref.sRefName, loaded.sRefName) << name;
    }
    EXPECT_TRUE(m_log.texts.empty());

    // The bytes stop right after the magic text, so the file is recognised as a report but is
    // damaged. Unlike the names above, this gives a message.
    std::ofstream(m_dir.file("cut.LNR"), std::ios::binary) << "\x0aVobb-> 1.0";
    EXPECT_FALSE(ref.Load(m_dir.file("cut.LNR")));
    EXPECT_EQ(m_log.Last(), "非预期的文件格式。");
}

TEST_F(ReportReferences, AYearFileReferenceGivesTheSizeAndTheSubTableValues)
{
    CReportFileRef ref;
    // Both separators are accepted. Cell (1,1) gives the value saved for sub-table 3 and not its
    // formula; (0,0) had no value saved and reads as empty.
    for (const std::string& name : {m_lastYear + "/12/3", m_lastYear + "\\12\\3"}) {
        ASSERT_TRUE(ref.Load(name)) << name;
        EXPECT_EQ(ref.nRefRows, 2);
        EXPECT_EQ(ref.nRefCols, 3);
        EXPECT_EQ(ref.GetCell(1, 1), "1234.5");
        EXPECT_EQ(ref.GetCell(0, 0), "");
    }
    // A main table keeps no values of its own.
    for (const std::string& name : {m_lastYear + "/12", m_lastYear + "/12/"}) {
        ASSERT_TRUE(ref.Load(name)) << name;
        EXPECT_EQ(ref.nRefCols, 3);
        EXPECT_EQ(*ref.aRefText, std::vector<std::string>(6));
    }

    // Without its year file the name reads only from a database given.
    auto db = vo::db::Database::Open(m_lastYear);
    CVobbData s;
    EXPECT_FALSE(s.LoadByReference("12\\3", nullptr));
    ASSERT_TRUE(s.LoadByReference("12\\3", db.get()));
    EXPECT_EQ(s.aCellText[4], "1234.5");
    EXPECT_EQ(s.sTableNa, "三月");
}

TEST_F(ReportReferences, AYearFileOutsideTheDataRootGivesNoValue)
{
    namespace fs = std::filesystem;
    // The same year file outside the root, reached directly, by ".." and by
    // a link inside the root.
    fs::create_directories(m_dir.path() / "别处");
    const fs::path outside = m_dir.path() / "别处" / "2023.ykd";
    fs::copy_file(m_lastYear, outside);
    fs::create_symlink(outside, m_root / "2022.ykd");
    const std::string root = m_root.string();
    CReportFileRef ref;
    // The control case: the same content loads from inside the root, so the refusals below come
    // from where the file lies.
    ASSERT_TRUE(ref.Load(m_lastYear + "/12/3"));
    for (const std::string& base : {outside.string(), root + "/../别处/2023.ykd", root + "/2022.ykd"}) {
        EXPECT_FALSE(ref.Load(base + "/12/3")) << base;
        CVobbData s;
        EXPECT_FALSE(s.LoadByReference(base + "\\12\\3", nullptr)) << base;
    }
}

TEST_F(ReportReferences, TheOpenYearFileIsReadThroughItsOwnConnection)
{
    // This file lies beside the data root, not in it, so as another year file it would be refused.
    // It is readable here because it is the one the application has open.
    const std::string path = m_dir.file("2024.ykd");
    auto db = vo::test::MakeYearFile(path);
    OpenYearFile app(path, db.get());
    // Not yet committed: only the application's own connection sees it.
    vo::db::Transaction trans(*db);
    CVobbData s = vo::test::SampleSheet();
    s.aCellText[0] += "\x01"
                      "本年";
    ASSERT_TRUE(s.SaveToDatabase(30, "1", false, *db));
    CReportFileRef ref;
    ASSERT_TRUE(ref.Load(path + "/30/1"));
    EXPECT_EQ(ref.GetCell(0, 0), "本年");
}

TEST_F(ReportReferences, FormulasReadACellOfAReportFileAndOfAnotherYearFile)
{
    CCaculateChild calc;
    // No such file is written; the name just places the calculating report in m_dir, which is
    // where bb() below finds the bare file name. The read password equals the sample's, which lets
    // the cells of m_lnr be read.
    calc.m_refDefault.Assign(m_dir.file("本表.LNR"), 1, 1, {""});
    calc.m_refDefault.sReadPsd = "查看";
    const std::string q = "\"";
    EXPECT_EQ(Eval(calc, "rownum(" + q + m_lnr + q + ")"), "2");
    EXPECT_EQ(Eval(calc, "colnum(" + q + m_lastYear + "/12/3" + q + ")"), "3");
    EXPECT_EQ(Eval(calc, "bb(\"资产负债表.bsj\")"), m_bsj);

    EXPECT_EQ(Cell(calc, m_lnr, 0, 1), "年初数");
    EXPECT_EQ(Cell(calc, m_lnr, 1, 0), "Tom's 货币资金");
    EXPECT_EQ(Cell(calc, m_bsj, 1, 1), "88");
    EXPECT_EQ(Cell(calc, m_lastYear + "/12/3", 1, 1), "1234.5");
    // A sub-table not filled yet has empty cells; a report that is not there is an error.
    EXPECT_EQ(Cell(calc, m_lastYear + "/12/4", 1, 1), "");
    EXPECT_EQ(Cell(calc, m_lastYear + "/13/3", 1, 1), "error -202");

    // The sample report's read password is not that of a report without one.
    CCaculateChild stranger;
    stranger.m_refDefault.Assign(m_dir.file("他表.LNR"), 1, 1, {""});
    EXPECT_EQ(Cell(stranger, m_lnr, 0, 1), "error -202");
    EXPECT_EQ(Cell(stranger, m_bsj, 1, 1), "88"); // a data file has no password
    EXPECT_TRUE(m_log.texts.empty());
}

} // namespace
