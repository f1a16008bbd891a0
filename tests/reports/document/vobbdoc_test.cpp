/*
 * Sets the fields of CVobbDoc by hand and checks what follows from them: the title, the question
 * before closing, the saved file and the state of the commands. bInDatabase chooses between a
 * report in a year database, known by nNo, and one in a file, known by sFilePath; a sub-table adds
 * sSubNo or sSubFilePath. An nNo of -1 stands for a report that has no number yet. MessageLog
 * records the messages shown and answers questions from its queue next.
 */
#include "platform/fw/message.h"
#include "reports/document/vobbdoc.h"
#include "sheet/infolines.h"
#include "tests/reports/report_fixture.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

using vo::test::MessageLog;

TEST(ReportDocument, TheTitleFollowsTheStorageFormNumberNameAndPath)
{
    struct Case {
        bool inDatabase;
        int number;
        std::string subNo, file, subFile, name, expected;
    };
    const Case cases[] = {
        {true, -1, "", "", "", "资产负债表", "新报表"},
        {true, 12, "", "", "", "资产负债表", "(12)资产负债表"},
        {true, 12, "3\\1", "", "", "资产负债表", "(12)资产负债表\\3\\1"},
        {false, -1, "", "", "", "资产负债表", "新报表文件"},
        {false, -1, "", "/报表/年报.LNR", "", "", "年报.LNR"},
        {false, -1, "", "/报表/年报.LNR", "/报表/年报/1.BSJ", "", "1.BSJ"},
        // 31 GBK bytes: 28 and "..."; exactly 30 stay whole.
        {true, 1, "", "", "", "一二三四五六七八九十一二三四A", "(1)一二三四五六七八九十一二..."},
        {true, 1, "", "", "", "一二三四五六七八九十一二三A", "(1)一二三四五六七八九十一二三A"},
    };
    // The limit of 30 bytes covers the number too: "(1)" takes 3, thirteen characters 26 and the A
    // 1, which just fits. With fourteen characters it would be 32, so twelve are kept, 27 bytes,
    // and the three dots fill it up to 30.
    for (const Case& c : cases) {
        CVobbDoc doc;
        doc.bInDatabase = c.inDatabase;
        doc.nNo = c.number;
        doc.sSubNo = c.subNo;
        doc.bSubTable = !c.subNo.empty() || !c.subFile.empty();
        doc.sFilePath = c.file;
        doc.sSubFilePath = c.subFile;
        doc.sheet.sNa = c.name;
        doc.UpdateTitle();
        EXPECT_EQ(doc.Title().toStdString(), c.expected) << c.name << c.file;
        // The read-only mark is added after the cut and does not count towards the 30 bytes, so
        // the shortened title keeps the same text before it.
        doc.bReadOnly = true;
        doc.UpdateTitle();
        EXPECT_EQ(doc.Title().toStdString(), c.expected + " [只读]") << c.name << c.file;
    }
}

TEST(ReportDocument, OnlyAStoredOrChangedReportWithCellsAndWritableAsksToBeSaved)
{
    MessageLog log;
    CVobbDoc doc;
    doc.nNo = -1;
    EXPECT_FALSE(doc.IsReportModified()); // no rows or columns
    EXPECT_FALSE(doc.CanSave());
    EXPECT_TRUE(doc.SaveModified());
    doc.sheet = vo::test::BlankSheet(2, 2);
    EXPECT_TRUE(doc.IsReportModified()); // never stored
    EXPECT_EQ(doc.SavePrompt(), "新建报表存盘吗？");
    doc.nNo = 7;
    doc.sheet.sNa = "利润表";
    EXPECT_FALSE(doc.IsReportModified());
    // One counter above zero is enough. The number had to be set first, because a report with
    // cells and no number counts as modified whatever its counters say.
    doc.changeCount[3] = 1;
    EXPECT_TRUE(doc.IsReportModified());
    EXPECT_EQ(doc.SavePrompt(), "当前报表：\n\n  (7)利润表\n\n    已被改变，存盘吗？");
    // The layout change decides the wording of the question, although changeCount[3] is still 1.
    doc.layoutChanges.push_back({});
    doc.bSubTable = true;
    doc.sSubNo = "3";
    EXPECT_EQ(doc.SavePrompt(), "当前报表：\n\n  (7)利润表\\3\n\n    的行栏数已被改变，存盘吗？");
    doc.bReadOnly = true;
    EXPECT_FALSE(doc.IsReportModified());
    EXPECT_FALSE(doc.CanSave());

    CVobbDoc file;
    file.bInDatabase = false;
    file.sheet = vo::test::BlankSheet(1, 1);
    file.sFilePath = "/r/年报.LNR";
    file.changeCount[0] = 2;
    EXPECT_EQ(file.SavePrompt(), "当前报表：\n\n  /r/年报.LNR\n\n    已被改变，存盘吗？");
    file.bSubTable = true;
    file.sSubFilePath = "/r/年报/1.BSJ";
    EXPECT_EQ(file.SavePrompt(), "当前报表：\n\n  /r/年报.LNR\n  /r/年报/1.BSJ\n\n    已被改变，存盘吗？");
    // Cancel keeps the document; No lets it close unsaved.
    log.next = {vo::fw::msg::IdCancel, vo::fw::msg::IdNo};
    EXPECT_FALSE(file.SaveModified());
    EXPECT_TRUE(file.SaveModified());
}

TEST(ReportDocument, AReportFileSavesAndReopensWithItsBaseline)
{
    MessageLog log;
    vo::test::TempDir dir;
    const std::string path = dir.file("年报.LNR");
    CVobbDoc doc;
    doc.bInDatabase = false;
    doc.sheet = vo::test::SampleSheet();
    doc.sheet.sWritePsd.clear(); // no password to ask on reopening
    doc.sheet.sReadPsd.clear();
    doc.changeCount[0] = 1;
    // CInfoLines is shared static state, so lines left from earlier would break the exact
    // comparison after the save.
    CInfoLines::Clear();
    ASSERT_TRUE(doc.SaveReport(path, -1));
    EXPECT_EQ(CInfoLines::Lines(), std::vector<std::string>{"存盘成功！"});
    EXPECT_EQ(doc.sFilePath, path);
    EXPECT_FALSE(doc.IsReportModified());
    EXPECT_EQ(doc.Title().toStdString(), "年报.LNR");

    CVobbDoc reopened;
    reopened.bInDatabase = false;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    // The report file holds every cell with its four parts.
    CStrArray written = doc.sheet.aCellText;
    // written is a copy, so doc.sheet keeps its own texts. Part 3 is emptied because the report
    // file does not store the sub-table value, and the separators of all four parts remain.
    for (std::string& text : written)
        text = SetTextPart(text, "", 3);
    EXPECT_EQ(reopened.sheet.aCellText, written);
    EXPECT_EQ(reopened.sheet.aColWidth, doc.sheet.aColWidth);
    EXPECT_TRUE(reopened.baseline.IsEqual(reopened.sheet));
    EXPECT_FALSE(reopened.IsReportModified());

    // A read-only report saves nothing and says so; closing goes on.
    reopened.bReadOnly = true;
    reopened.sheet.aCellText[0] = "改了";
    CInfoLines::Clear();
    // true means that the caller may go on, not that anything was written. The missing success
    // line and the file read again by a third document show that the edit stayed in memory.
    EXPECT_TRUE(reopened.SaveReport(path, -1));
    EXPECT_EQ(log.Last(), "报表以只读方式打开，未存盘。");
    EXPECT_TRUE(CInfoLines::Lines().empty());
    CVobbDoc again;
    again.bInDatabase = false;
    ASSERT_TRUE(again.OnOpenDocument(path));
    EXPECT_EQ(again.sheet.aCellText[0], written[0]);
}

TEST(ReportDocument, TheStorageFormCommandsSwitchAndCheckTheForm)
{
    CVobbDoc doc;
    // A sheet without cells cannot be saved, so one cell is needed for the save command to be
    // enabled below.
    doc.sheet = vo::test::BlankSheet(1, 1);
    // RunCommand returning true says the command was handled; its effect has to be checked on the
    // document.
    ASSERT_TRUE(doc.RunCommand(CVobbDoc::kCmdFileForm));
    EXPECT_FALSE(doc.bInDatabase);
    EXPECT_EQ(doc.Title().toStdString(), "新报表文件");
    vo::fw::CommandState file(CVobbDoc::kCmdFileForm), database(CVobbDoc::kCmdDatabaseForm),
        save(CVobbDoc::kCmdSave);
    doc.UpdateCommand(file);
    doc.UpdateCommand(database);
    doc.UpdateCommand(save);
    EXPECT_EQ(file.Check(), 1);
    EXPECT_EQ(database.Check(), 0);
    EXPECT_TRUE(save.IsEnabled());
    doc.bReadOnly = true;
    // save was enabled by the call above, so UpdateCommand has to disable it actively and cannot
    // just leave the state as it finds it.
    doc.UpdateCommand(save);
    EXPECT_FALSE(save.IsEnabled());
}

} // namespace
