/*
 * Runs the operation log against real SQLite files in a temporary folder, with a fake host
 * supplying the operator, year, folder and operation names. The fixture makes its log the current
 * one, so a CLogEntry built as a bare statement writes a line through it. StartWork opens the
 * year's log, takes a task number and writes the start line; EndWork writes the end line and
 * closes the log. The tests then reopen the file and count rows, or call the viewer's queries on
 * the open database.
 */
#include "admin/logdatabase.h"
#include "platform/db/database.h"
#include "platform/text/gbk.h"
#include "tests/admin/logfixture.h"
#include "testutil.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

namespace {

using FakeHost = vo::test::FakeLogHost;

struct Line {
    int task;
    std::string op;
    int code;
    std::string note;
};

// RTrim removes trailing blanks, so texts compare equal whatever padding is stored. Lines of one
// second have no fixed order here, since the stamp is the sole sort key; the caller therefore
// looks lines up by code.
std::vector<Line> ReadLines(vo::db::Database& db)
{
    std::vector<Line> lines;
    auto rs = db.Query("Select nTask,RTrim(sOp),nTaskID,RTrim(sNote),RTrim(sT) From VoLog Order By sT");
    for (; !rs.IsEOF(); rs.MoveNext()) {
        lines.push_back({int(rs.GetLong(0)), rs.GetText(1), int(rs.GetLong(2)), rs.GetText(3)});
        EXPECT_EQ(rs.GetText(4).size(), 14u);
    }
    return lines;
}

// Reads the first row without an IsEOF check, so the SQL must return a row, as a Select Count(*)
// does.
long long Count(vo::db::Database& db, const std::string& sql)
{
    auto rs = db.Query(sql);
    return rs.GetLong(0);
}

// Members are destroyed in reverse order: the log goes first, before the host it refers to and the
// folder holding its file. TearDown has by then unset the current log.
class LogDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.folder = dir.path().string();
        CLogDatabase::SetCurrent(&log);
    }
    void TearDown() override { CLogDatabase::SetCurrent(nullptr); }

    // The name follows from the fake host: year 2008 and extension ykd give 2008_ykd.vlg.
    std::unique_ptr<vo::db::Database> Reopen() { return vo::db::Database::Open(dir.file("2008_ykd.vlg")); }

    vo::test::TempDir dir;
    FakeHost host;
    CLogDatabase log{host};
};

TEST(LogStamp, FourteenDigitsWithBlanksAsZeros)
{
    struct Case {
        int y, mo, d, h, mi, s;
        const char* stamp;
    } cases[] = {
        {2008, 3, 1, 9, 5, 3, "20080301090503"},
        {2026, 12, 31, 23, 59, 59, "20261231235959"},
        {1999, 1, 1, 0, 0, 0, "19990101000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLogEntry::FormatStamp(c.y, c.mo, c.d, c.h, c.mi, c.s), c.stamp);
    // The current time cannot be compared with a fixed text, so its shape is checked.
    const std::string now = CLogEntry::NowStamp();
    EXPECT_EQ(now.size(), 14u);
    EXPECT_EQ(now.find_first_not_of("0123456789"), std::string::npos);
}

TEST(LogNote, LongNotesAreCutAt230BytesOnACharacterBoundary)
{
    const std::string a230(230, 'a');
    EXPECT_EQ(CLogEntry::CutNote(a230), a230);
    // One byte over the limit: 230 bytes are kept and three dots added, so a cut note can take 233
    // bytes.
    EXPECT_EQ(CLogEntry::CutNote(a230 + "b"), a230 + "...");
    // 229 bytes and a Chinese character make 231: the character is dropped whole.
    const std::string a229(229, 'a');
    EXPECT_EQ(CLogEntry::CutNote(a229 + "中"), a229 + "...");
    std::string chinese;
    for (int i = 0; i < 120; ++i)
        chinese += "账";
    const std::string cut = CLogEntry::CutNote(chinese);
    // The limit counts GBK bytes, two for a Chinese character, not the three of UTF-8: 120
    // characters are 240 bytes, 115 of them fit in 230, and the dots make 233.
    EXPECT_EQ(vo::text::GbkLength(cut), 233u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
}

TEST(LogOperations, TheFirstPairWithTheIndexNamesTheCode)
{
    // Index 20 stands twice and the earlier pair wins; index 4 is absent and gives an empty name.
    const LogOperationList list = {{0, "操作员注册"}, {20, "外币账户设置"}, {20, "别的名字"}};
    EXPECT_EQ(CLogEntry::FindOperationName(list, 20), "外币账户设置");
    EXPECT_EQ(CLogEntry::FindOperationName(list, 4), "");
}

TEST_F(LogDatabase, StartOfWorkCreatesTheYearLogWithTaskLineAndOperator)
{
    log.StartWork("()");
    ASSERT_TRUE(log.IsOpen());
    EXPECT_EQ(log.GetLogPath(), dir.file("2008_ykd.vlg"));
    EXPECT_EQ(log.Task().nTask, 1);
    EXPECT_EQ(log.Task().sT1, log.Task().sT2);

    // Module 1 and index 5 are stored as code 105, the code given as one number further down.
    CLogEntry(1, 5, "新增凭证：01月 第3号");
    CLogEntry(12, "");
    CLogEntry(4, "");
    CLogEntry(105, "note with a 'quote'");
    log.EndWork("");
    EXPECT_FALSE(log.IsOpen());
    EXPECT_TRUE(host.errors.empty());

    auto db = Reopen();
    const auto lines = ReadLines(*db);
    // The four entries plus the lines that StartWork and EndWork write make six.
    ASSERT_EQ(lines.size(), 6u);
    std::multimap<int, std::string> byCode;
    for (const auto& l : lines) {
        EXPECT_EQ(l.task, 1);
        EXPECT_EQ(l.op, "张三(102)");
        byCode.emplace(l.code, l.note);
    }
    EXPECT_EQ(byCode.find(0)->second, "操作员：张三(102) 开始工作");
    EXPECT_EQ(byCode.find(1)->second, "操作员：张三(102) 结束工作");
    EXPECT_EQ(byCode.count(105), 2u);
    // An empty note is filled with the host's name for the code: 12 is listed in module 0, while 4
    // is not and stays empty.
    EXPECT_EQ(byCode.find(12)->second, "新建文档");
    EXPECT_EQ(byCode.find(4)->second, "");
    EXPECT_EQ(Count(*db, "Select Count(*) From VoLog Where sNote='note with a ''quote'''"), 1);
    EXPECT_EQ(Count(*db, "Select Count(*) From VoTask"), 1);
    EXPECT_EQ(Count(*db, "Select Count(*) From VoLogOp Where sOp='张三(102)'"), 1);
}

TEST_F(LogDatabase, ChangeOfOperatorContinuesTheTaskAndSameOperatorWritesNothing)
{
    log.StartWork("()");
    // The host's label is the operator now at work, StartWork's argument the one before him. Where
    // they differ, the old operator's end and the new one's start are written within the same
    // task.
    host.label = "李四(103)";
    log.StartWork("张三(102)");
    log.StartWork("李四(103)"); // the same operator logs in again
    host.label = "张三(102)";
    log.StartWork("李四(103)");
    log.EndWork("");

    auto db = Reopen();
    std::vector<CLogLine> lines;
    // One start, two lines for each of the two changes and one final end make six; the repeated
    // login adds none.
    ASSERT_EQ(log.LoadLines(*db, 1, lines), 6);
    std::vector<std::string> notes;
    for (const auto& l : lines)
        notes.push_back(l.sNote);
    // Lines within one second come by code descending, so compare as a set.
    std::multiset<std::string> expected = {"操作员：张三(102) 开始工作", "操作员：张三(102) 结束工作",
                                           "操作员：李四(103) 开始工作", "操作员：李四(103) 结束工作",
                                           "操作员：张三(102) 开始工作", "操作员：张三(102) 结束工作"};
    EXPECT_EQ(std::multiset<std::string>(notes.begin(), notes.end()), expected);
    EXPECT_EQ(Count(*db, "Select Count(*) From VoTask"), 1);
    EXPECT_EQ(Count(*db, "Select Count(*) From VoLogOp"), 2);
    // Ends written at a change of operator carry code 0, like the starts; the one line with code 1
    // comes from the final EndWork.
    EXPECT_EQ(Count(*db, "Select Count(*) From VoLog Where nTaskID=1"), 1);
    for (const auto& l : lines)
        EXPECT_EQ(l.sName, l.nTaskID == 0 ? "操作员注册" : "结束工作");
}

TEST_F(LogDatabase, NewTasksTakeTheLargestNumberPlusOne)
{
    log.StartWork("()");
    log.Task().sT1 = "20080101000000"; // another run of the program
    log.Task().nThreadID = 4711;
    log.GetDatabase()->Execute("Insert Into VoTask(nTask,nThreadID,sT1,sT2,sComputer,sUser) "
                               "Values(7,1,'20070101000000','20070101000000','pc','u')");
    log.StartTask();
    // The numbers present are 1 and 7, so the next is 8; the gap between them is not filled.
    EXPECT_EQ(log.Task().nTask, 8);
    // The same run asking again finds its own row.
    log.StartTask();
    EXPECT_EQ(log.Task().nTask, 8);
    CLogEntry::DeleteTask(*log.GetDatabase(), 7);
    log.Task().nThreadID = 4712;
    log.StartTask();
    // With 7 deleted the largest is still 8, and the new thread id counts as another run, so 9
    // follows.
    EXPECT_EQ(log.Task().nTask, 9);
}

TEST_F(LogDatabase, ATaskNumberTakenAtTheSameMomentIsRetriedUntilUnique)
{
    log.StartWork("()");
    // Closed first, so that the trigger is made through a separate connection; it is stored in the
    // file and fires for the log once reopened.
    log.CloseLogDatabase();
    // Another program inserts the number we are about to take, once.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("2008_ykd.vlg").c_str(), &raw), SQLITE_OK);
    // The WHEN clause lets the trigger act once: it skips its own row, marked by thread id -1, and
    // is silent as soon as that row exists.
    ASSERT_EQ(sqlite3_exec(
                  raw,
                  "CREATE TRIGGER other AFTER INSERT ON VoTask WHEN NEW.nThreadID<>-1 AND "
                  "NOT EXISTS(SELECT 1 FROM VoTask WHERE nThreadID=-1) BEGIN "
                  "INSERT INTO VoTask VALUES(NEW.nTask,-1,'20080101000000','20080101000000','pc','u'); END",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    ASSERT_TRUE(log.OpenLogDatabase());
    log.Task().nThreadID = 99;
    log.Task().sT1 = "20080202020202";
    log.StartTask();
    // Task 1 exists, so 2 is tried; the trigger adds a second row with 2, and the log moves on to
    // 3.
    EXPECT_EQ(log.Task().nTask, 3);
    auto& db = *log.GetDatabase();
    EXPECT_EQ(Count(db, "Select Count(*) From VoTask Where nTask=3 And nThreadID=99"), 1);
    EXPECT_EQ(Count(db, "Select Count(*) From VoTask Where nTask=2"), 1);
    EXPECT_EQ(Count(db, "Select Count(*) From VoTask"), 3);
}

TEST_F(LogDatabase, ALogFileThatCannotBeOpenedIsLeftAloneAndLoggingStops)
{
    const std::string path = dir.file("2008_ykd.vlg");
    const std::string content = "not a log database, but somebody's file";
    // The temporary stream closes at the end of the statement, so the content is written before
    // the log looks at the file.
    std::ofstream(path) << content;

    log.StartWork("()");
    EXPECT_FALSE(log.IsOpen());
    // The failure also turns the switch off; the entry and the EndWork that follow must not touch
    // the file.
    EXPECT_FALSE(log.IsSwitchOn());
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find(path), std::string::npos);
    CLogEntry(1, 5, "nothing is written");
    log.EndWork("");

    std::ifstream in(path);
    std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, content);
}

TEST_F(LogDatabase, ALogFileThatCannotBeCreatedGivesAMessageAndLoggingStops)
{
    host.folder = dir.file("missing/folder");
    log.StartWork("()");
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(log.IsSwitchOn());
    EXPECT_EQ(host.errors.size(), 1u);
    CLogEntry(0, "nothing is written");
    // The missing folder must not be created on the way.
    EXPECT_FALSE(std::filesystem::exists(host.folder));
}

TEST_F(LogDatabase, SwitchedOffNothingIsCreatedOrWrittenUntilItIsTurnedOn)
{
    log.SetSwitch(false);
    log.StartWork("()");
    CLogEntry(13, "打开文档：记账凭证");
    log.EndWork("");
    EXPECT_FALSE(std::filesystem::exists(dir.file("2008_ykd.vlg")));
    EXPECT_TRUE(host.errors.empty());

    // Turned on while the year file is open: the log is made and a task starts at once.
    log.SetSwitch(true);
    log.StartWork("");
    ASSERT_TRUE(log.IsOpen());
    EXPECT_EQ(log.Task().nTask, 1);
    auto& db = *log.GetDatabase();
    EXPECT_EQ(Count(db, "Select Count(*) From VoLog Where nTaskID=0"), 1);
    // The entry made while the log was off is dropped, not written later.
    EXPECT_EQ(Count(db, "Select Count(*) From VoLog Where nTaskID=13"), 0);
}

TEST_F(LogDatabase, ChangeOfYearEndsTheOldLogAndOpensTheNewOne)
{
    log.StartWork("()");
    host.year = 2009;
    // The operator is unchanged, but the host's year now differs from the open log's: the 2008 log
    // gets its end line and the 2009 log a task of its own.
    log.StartWork("张三(102)");
    CLogEntry(7, "");
    log.EndWork("");
    auto old = Reopen();
    EXPECT_EQ(Count(*old, "Select Count(*) From VoLog Where nTaskID=1"), 1);
    auto next = vo::db::Database::Open(dir.file("2009_ykd.vlg"));
    EXPECT_EQ(Count(*next, "Select Count(*) From VoLog Where nTaskID=7 And sNote='设置业务月'"), 1);
    EXPECT_EQ(Count(*next, "Select Count(*) From VoTask"), 1);
}

TEST_F(LogDatabase, QueriesOfTheViewer)
{
    log.StartWork("()");
    CLogEntry(22, "备份");
    CLogEntry(23, "恢复");
    auto& db = *log.GetDatabase();

    CLogEntry task;
    ASSERT_TRUE(CLogEntry::LoadTask(db, 1, task));
    EXPECT_EQ(task.sComputer, CLogEntry::ComputerName());
    EXPECT_EQ(task.nThreadID, CLogEntry::CurrentThreadId());
    EXPECT_FALSE(CLogEntry::LoadTask(db, 2, task));

    std::vector<CLogEntry> tasks;
    EXPECT_EQ(CLogEntry::ListTasks(db, "", tasks), 1);
    EXPECT_EQ(CLogEntry::ListTasks(db, "nTask>1", tasks), 0);

    std::string found;
    // An empty condition gives -1 and the word all, kept apart from 0, which means that no line
    // matched.
    EXPECT_EQ(CLogEntry::FindTasksOfLines(db, "", found), -1);
    EXPECT_EQ(found, "all");
    EXPECT_EQ(CLogEntry::FindTasksOfLines(db, "nTaskID=99", found), 0);
    EXPECT_EQ(found, "");
    EXPECT_EQ(CLogEntry::FindTasksOfLines(db, "nTaskID>=22", found), 2);
    // Codes 22 and 23 match, both in task 1, and the number is listed once for each. The blanks
    // around it keep a search for task 1 from hitting task 11.
    EXPECT_EQ(found, " 1  1 ");

    std::vector<std::string> texts;
    EXPECT_EQ(CLogEntry::ListOperators(db, texts), 1);
    EXPECT_EQ(CLogEntry::ListComputers(db, texts), 1);

    // Two lines of the same second: the larger code first.
    db.Execute("Delete From VoLog");
    db.Execute("Insert Into VoLog(nTask,sOp,sT,nTaskID,sNote) Values(5,'a','20080301090503',0,'x')");
    db.Execute("Insert Into VoLog(nTask,sOp,sT,nTaskID,sNote) Values(5,'a','20080301090503',1,'y')");
    db.Execute("Insert Into VoLog(nTask,sOp,sT,nTaskID,sNote) Values(5,'a','20080301090502',22,'z')");
    std::vector<CLogLine> lines;
    ASSERT_EQ(log.LoadLines(db, 5, lines), 3);
    // The stamp sorts first, so the line of second 02 leads; the two of second 03 follow, code 1
    // before 0.
    EXPECT_EQ(lines[0].sNote, "z");
    EXPECT_EQ(lines[0].sName, "数据备份");
    EXPECT_EQ(lines[1].nTaskID, 1);
    EXPECT_EQ(lines[2].nTaskID, 0);
}

} // namespace
