/*
 * Checks the summation of reports, in which a short program text picks source sub-tables and their
 * figures are added into a working copy of the open one. DataRoot builds the year files below a
 * temporary home, and its Target() names the report the program runs for. RunSumProgram turns the
 * text into source names such as folder/2003.ykd/3/2, and SumIntoWorkingCopy takes names of that
 * form, so the two halves are tested apart. The last test packs a program and its settings into
 * one stored string and reads it back.
 */
#include "foundation/reportfileref.h"
#include "reports/data/reportreaders.h"
#include "reports/document/bbsum.h"
#include "reports/document/vobbdoc.h"
#include "tests/foundation/help_env.h"
#include "tests/reports/report_fixture.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vo::test::BlankSheet;
using vo::test::MessageLog;
namespace fs = std::filesystem;

// Account sets under the data root: 甲/2003.ykd and 甲/乙/2004.ykd, each
// with report 3 and its sub-tables 1 and 2 holding the figure given.
struct DataRoot {
    vo::test::TempDir home;
    vo::test::EnvGuard homeVar{"HOME", home.path().string()};
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", home.file("xdg")};
    fs::path root = home.path() / "岚衡数据";
    DataRoot()
    {
        InstallReportReaders();
        Make(root / "甲" / "2003.ykd", "123456");
        Make(root / "甲" / "乙" / "2004.ykd", "1,000");
    }
    // The readers are static state of CReportFileRef and would outlive the test. This body runs
    // before the members are destroyed, so they go while home still exists.
    ~DataRoot() { CReportFileRef::SetReaders(nullptr, nullptr); }
    // ASSERT_TRUE returns from the function it stands in, which must return void, so it cannot
    // stand in the constructor itself. A failure ends Make only; the constructor goes on.
    static void Make(const fs::path& file, const std::string& figure)
    {
        fs::create_directories(file.parent_path());
        auto db = vo::test::MakeYearFile(file.string());
        CVobbData r = BlankSheet(1, 2, "");
        r.sNa = "月报";
        ASSERT_TRUE(r.SaveToDatabase(3, "", false, *db));
        for (const char* sub : {"1", "2"}) {
            CVobbData v = r;
            v.aCellText = {figure, "说明"};
            ASSERT_TRUE(v.SaveSubTableValues(3, sub, true, *db));
        }
    }
    CBbSumTarget Target() const { return {(root / "甲" / "2003.ykd").string(), "ykd", 3, "2"}; }
};

TEST(ReportSummation, ProgramErrorsNameTheirLines)
{
    DataRoot data;
    struct Case {
        std::string program, error;
    };
    const Case cases[] = {
        {"开始\r\n 年度 05\r\n结束", "第2行错误：\n\n年度错误！"},
        {"开始\n年度 2005:2003\n结束", "第2行错误：\n\n年度错误！"},
        {"开始\n\n 母表号 3;7a\n结束", "第3行错误：\n\n母表号错误！"},
        {"/* 注\n释 */ 结束", "第2行错误：\n\n“结束”无“开始”配对！"},
        {"年度 2003", ""}, // a keyword outside a block is a value of nothing run
        {"x", "第1行错误：\n\n无先导词！"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        std::string error;
        EXPECT_EQ(RunSumProgram(c.program, data.Target(), names, error), c.error.empty()) << c.program;
        EXPECT_EQ(error, c.error) << c.program;
    }
}

TEST(ReportSummation, TheProgramFindsEachSourceOnceOverFoldersYearsNumbersAndPatterns)
{
    MessageLog log;
    DataRoot data;
    const std::string folder = (data.root / "甲").string();
    std::vector<std::string> names;
    std::string error;
    // The folder twice (once with a blank inside its name, which goes), years as a range.
    const std::string program = "开始\n 账套位置 " + folder + ";" + folder.substr(0, 4) + " " + folder.substr(4) +
                                "/\n 年度 2003:2005\n 母表号 3;7:9 //注释\n 子表号 .\n结束\n";
    ASSERT_TRUE(RunSumProgram(program, data.Target(), names, error)) << error;
    // Of the years 2003 to 2005 two have a file, and of reports 3, 7, 8 and 9 only 3 exists. The
    // sub-table "." gives 2, the number in Target(), and sub-folders are searched too, which finds
    // 乙/2004.ykd.
    EXPECT_EQ(names, (std::vector<std::string>{folder + "/2003.ykd/3/2", folder + "/乙/2004.ykd/3/2"}));

    names.clear();
    ASSERT_TRUE(RunSumProgram("开始 账套位置 " + folder + " 年度 2003 子表号 * 结束", data.Target(), names, error));
    EXPECT_EQ(names.size(), 2u); // sub-tables 1 and 2 of the open year, not the report's own row

    EXPECT_EQ(SplitSourceList(" a\r\nA\r\n\tb \r\n\r\n"), (std::vector<std::string>{"a", "b"}));
}

TEST(ReportSummation, SourcesAddScaledAndRoundedIntoTheWorkingCopy)
{
    MessageLog log;
    DataRoot data;
    CVobbDoc doc;
    doc.nNo = 3;
    doc.sSubNo = "2";
    doc.bSubTable = true;
    doc.sheet = BlankSheet(1, 2, "");
    doc.sheet.sNa = "月报";
    // Three separators put the 7 into part 3, the sub-table value. The literal is split because a
    // hex escape takes in the hex digits after it, so an unsplit 7 would become part of the last
    // \x01.
    doc.sheet.aCellText[0] = "\x01\x01\x01" "7";
    const std::string folder = (data.root / "甲").string();
    CBbSumSettings settings;
    settings.scale = 3; // 一千倍
    CReportFileRef working;
    // 123456 / 1000 rounds to 123.46; "1,000" is no plain number; the clear
    // flag empties the 7 first.
    ASSERT_TRUE(SumIntoWorkingCopy(doc, {folder + "/2003.ykd/3/2", folder + "/乙/2004.ykd/3/2"}, settings, working));
    EXPECT_EQ(working.GetCell(0, 0), "123.46");
    EXPECT_EQ(working.GetCell(0, 1), "");
    settings.clear = false;
    // The sum starts again from the document's 7, not from the last result: 7 + 123.456 gives
    // 130.46, while adding to the old 123.46 would give 246.92.
    ASSERT_TRUE(SumIntoWorkingCopy(doc, {folder + "/2003.ykd/3/2"}, settings, working));
    EXPECT_EQ(working.GetCell(0, 0), "130.46");

    // A source that cannot be read asks; No stops.
    log.next = {vo::fw::msg::IdNo};
    EXPECT_FALSE(SumIntoWorkingCopy(doc, {folder + "/2009.ykd/3/2"}, settings, working));
    EXPECT_NE(log.Last().find("无法打开此报表！继续吗？"), std::string::npos);
    // A sum beyond the bound of amounts stops the summation with the message.
    doc.sheet.aCellText[0] = "\x01\x01\x01" "9999999999999.99";
    // clear is still false, so the large amount stays and the scaled 123456 takes it past the
    // bound; with clear set it would be emptied first.
    EXPECT_FALSE(SumIntoWorkingCopy(doc, {folder + "/2003.ykd/3/2"}, settings, working));
    EXPECT_EQ(log.Last(), folder + "/2003.ykd/3/2\n金额合计超出范围！");
    doc.sSubNo.clear();
    EXPECT_FALSE(SumIntoWorkingCopy(doc, {"x"}, settings, working));
    EXPECT_EQ(log.Last(), "目标表号有误！");
}

TEST(ReportSummation, TheProgramIsStoredWithItsSettingsOrEmptyWhenDefault)
{
    const std::string def = DefaultSumProgram("ykd");
    EXPECT_EQ(StoredSumProgram(def + "\r\n", CBbSumSettings{}, "ykd"), "");
    CBbSumSettings s{3, 4, false};
    const std::string stored = StoredSumProgram("开始 结束", s, "ykd");
    // One digit for each setting in the order given, 3, 4 and 0 for false, then an escape byte,
    // then the program text.
    EXPECT_EQ(stored, std::string("340\x1b开始 结束"));
    CBbSumSettings read;
    std::string program;
    ReadStoredSumProgram(stored, "ykd", read, program);
    EXPECT_EQ(read, s);
    EXPECT_EQ(program, "开始 结束");
    ReadStoredSumProgram("", "ykd", read, program);
    EXPECT_EQ(program, def);
    EXPECT_EQ(read, CBbSumSettings{});
}

} // namespace
