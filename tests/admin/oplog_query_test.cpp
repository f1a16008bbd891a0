/*
 * Runs the operation-log query against a sample log and compares the task numbers it finds with
 * expected lists. The fixture opens the log in a temporary folder and wires a query to its
 * database and its operation names. Begin sets the starting filters, the Choose methods change
 * them one at a time, and ListTasks yields the matching tasks. Further tests cover the items
 * offered for the filters, the correction of dates, the deletion of tasks and the display of a
 * start time.
 */
#include "admin/oplogquery.h"
#include "platform/db/database.h"
#include "tests/admin/logfixture.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

using namespace vo::test;

// Each test gets a new fixture with its own folder and log, so the deletions of one test cannot
// change the task numbers another expects.
class OpLogQuery : public ::testing::Test {
protected:
    COpLogQuery MakeQuery()
    {
        // The lambda reads the fixture's log through `this`, so the query must not outlive the
        // fixture.
        COpLogQuery query(run.Db(), {{1, "复式账"}, {2, "单式账"}},
                          [this](int module) { return run.log.OperationNames(module); });
        // DeleteTasks refuses the task set here; the deletion test relies on its being 1.
        query.m_nCurrentTask = run.log.Task().nTask;
        return query;
    }
    // Keeps the order of the list, so comparing the result checks the order of the tasks as well
    // as their numbers.
    static std::vector<int> Numbers(const std::vector<CLogEntry>& tasks)
    {
        std::vector<int> numbers;
        for (const CLogEntry& t : tasks)
            numbers.push_back(t.nTask);
        return numbers;
    }

    TempDir dir;
    // Must stay below `dir`: it is built from that path, and being declared later it is destroyed
    // first, before the folder object.
    SampleLogRun run{dir.path().string()};
};

TEST_F(OpLogQuery, EachFilterAndTheirCombinationsNarrowTheTasks)
{
    ASSERT_TRUE(run.log.IsOpen());
    struct Case {
        const char* name;
        std::string date, computer, op, module, operation;
        std::vector<int> tasks;
    };
    const Case cases[] = {
        // With no operation the lines of the module count: module 0 at first.
        {"month", "202403  ", "", "", "", "", {2, 3, 4}},
        {"day", "20240305", "", "", "", "", {2, 3}},
        {"other day", "20240318", "", "", "", "", {4}},
        {"no day after the month", "202403", "", "", "", "", {2, 3, 4}},
        {"computer", "202403  ", kPc1, "", "", "", {2, 4}},
        {"operator", "202403  ", "", kLi, "", "", {3, 4}},
        {"module 1", "202403  ", "", "", "1 复式账", "", {2, 4}},
        {"module 2", "202403  ", "", "", "2 单式账", "", {3, 6}},
        {"operation", "202403  ", "", "", "", "105 新增凭证", {2}},
        {"operator and module", "202403  ", "", kLi, "1 复式账", "", {4}},
        {"operator and operation of another", "202403  ", "", kZhang, "", "201 新增日记账", {}},
        {"day, computer, operator and module", "20240318", kPc2, kLi, "2 单式账", "", {6}},
        {"another month", "202404  ", "", "", "", "", {5}},
        // A quote in a value is a value like any other.
        {"computer with a quote", "202404  ", kPcQuote, kZhang, "", "105 新增凭证", {5}},
        {"a quote in the operator", "202403  ", "", "张'三", "", "", {}},
        {"a year without tasks", "202303  ", "", "", "", "", {}},
    };
    for (const Case& c : cases) {
        COpLogQuery query = MakeQuery();
        // Begin takes no module. An operation brings its own, so the rows with an operation leave
        // the module empty, while the others start at module 0 unless ChooseModule follows.
        query.Begin(CLogEntry(), c.date, c.computer, c.op, c.operation);
        if (!c.module.empty()) {
            EXPECT_TRUE(query.ChooseModule(c.module)) << c.name;
        }
        EXPECT_EQ(Numbers(query.ListTasks()), c.tasks) << c.name;
        // Listing has brought the line tasks up to date, so the flag is down even after
        // ChooseModule raised it.
        EXPECT_FALSE(query.m_bLineFilterChanged) << c.name;
    }
}

TEST_F(OpLogQuery, ChangesOfDateAndComputerReuseTheLineTasksAndLineFiltersFindThemAgain)
{
    COpLogQuery query = MakeQuery();
    query.Begin(CLogEntry(), "202403  ", "", "", "");
    EXPECT_EQ(query.m_sModule, "0");
    EXPECT_EQ(Numbers(query.ListTasks()), (std::vector<int>{2, 3, 4}));
    // The numbers are searched with a blank on each side, so that 6 would not be found inside 16
    // or 60. Task 6 is missing because it turns up under module 2, not module 0.
    EXPECT_EQ(query.m_sLineTasks.find(" 6 "), std::string::npos);

    // A choice equal to the current one changes nothing.
    EXPECT_FALSE(query.ChooseDay(""));
    EXPECT_FALSE(query.ChooseComputer(""));
    EXPECT_FALSE(query.ChooseModule("0"));

    // The day fills the blank end of the date, and the line filter stays valid: the date alone
    // narrows 2, 3, 4 to 4.
    EXPECT_TRUE(query.ChooseDay("18"));
    EXPECT_EQ(query.m_sDate, "20240318");
    EXPECT_FALSE(query.m_bLineFilterChanged);
    EXPECT_EQ(Numbers(query.ListTasks()), (std::vector<int>{4}));

    // A new module makes the old line tasks useless, so the flag goes up until the next listing.
    // Task 3 also belongs to module 2 but lies on the 5th, so the 18th leaves 6.
    EXPECT_TRUE(query.ChooseModule("2 单式账"));
    EXPECT_TRUE(query.m_bLineFilterChanged);
    EXPECT_EQ(Numbers(query.ListTasks()), (std::vector<int>{6}));
    EXPECT_TRUE(query.ChooseComputer(kPc2));
    EXPECT_EQ(Numbers(query.ListTasks()), (std::vector<int>{6}));

    // Back to the whole month: the empty day.
    EXPECT_TRUE(query.ChooseDay(""));
    EXPECT_EQ(query.m_sDate, "202403");
    EXPECT_EQ(Numbers(query.ListTasks()), (std::vector<int>{3, 6}));

    EXPECT_TRUE(query.ChooseOperator(kZhang));
    EXPECT_EQ(Numbers(query.ListTasks()), std::vector<int>{});
    // Month and year each replace their own part of the date: 202403 becomes 202404, then 202304.
    EXPECT_TRUE(query.ChooseMonth("04"));
    EXPECT_EQ(query.m_sDate, "202404");
    EXPECT_TRUE(query.ChooseYear("2023"));
    EXPECT_EQ(query.m_sDate, "202304");
}

TEST_F(OpLogQuery, TheComboBoxesOfferTheLogsValuesAndTheModulesOperations)
{
    COpLogQuery query = MakeQuery();
    query.Begin(CLogEntry(), "20240305", "", "", "105 新增凭证");
    // Begin was given no module; operation 105 belongs to module 1, which is therefore selected.
    EXPECT_EQ(query.m_sModule, "1");
    EXPECT_EQ(query.ModuleItems(), (std::vector<std::string>{"0 公共事务", "1 复式账", "2 单式账"}));
    EXPECT_EQ(query.ModuleItemIndex(), 1);
    EXPECT_EQ(query.OperationItems(), (std::vector<std::string>{"", "105 新增凭证", "106 修改凭证"}));
    EXPECT_EQ(query.m_sOperation, "105 新增凭证");

    // Another module drops the operation of the first.
    EXPECT_TRUE(query.ChooseModule("2 单式账"));
    EXPECT_EQ(query.ModuleItemIndex(), 2);
    EXPECT_EQ(query.OperationItems(), (std::vector<std::string>{"", "201 新增日记账"}));
    EXPECT_EQ(query.m_sOperation, "");

    const std::vector<std::string> operators = query.OperatorItems();
    EXPECT_EQ(operators, (std::vector<std::string>{"", kZhang, kLi}));
    std::vector<std::string> computers = query.ComputerItems();
    // The fifth item is the empty one in front, which stands for no filter.
    ASSERT_EQ(computers.size(), 5u); // the run's own computer and the sample's three
    EXPECT_EQ(computers.front(), "");
    // Tasks 2 and 4 share kPc1, so a count of one shows that repeated names are merged. The order
    // of the computers is left unchecked.
    for (const std::string& pc : {kPc1, kPc2, kPcQuote})
        EXPECT_EQ(std::count(computers.begin(), computers.end(), pc), 1) << pc;

    const std::vector<std::string> years = COpLogQuery::YearItems(2024);
    // The list runs from 20 years before the given year to 9 after it: 2004 to 2033 for 2024.
    ASSERT_EQ(years.size(), 30u);
    EXPECT_EQ(years.front(), "2004");
    EXPECT_EQ(years.back(), "2033");
    const std::vector<std::string> months = COpLogQuery::MonthItems();
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months.front(), "01");
    EXPECT_EQ(months.back(), "12");

    EXPECT_EQ(query.Year(), "2024");
    EXPECT_EQ(query.Month(), "03");
    EXPECT_EQ(query.Day(), "05");
    EXPECT_EQ(query.DayItems().size(), 32u);
}

// A day is kept if the new month has it: the 29th survives the move to February 2024, while the
// 31st is cut off and leaves the bare month 202402.
TEST_F(OpLogQuery, ADayBeyondTheChosenMonthIsDropped)
{
    struct Case {
        std::string date;
        std::string month;
        std::string after;
        std::size_t days;
    } cases[] = {
        {"20240131", "02", "202402", 29}, // leap year
        {"20230131", "02", "202302", 28},   {"20240131", "04", "202404", 30},
        {"20240129", "02", "20240229", 29}, {"202401  ", "02", "202402  ", 29},
    };
    for (const Case& c : cases) {
        COpLogQuery query = MakeQuery();
        query.Begin(CLogEntry(), c.date, "", "", "");
        EXPECT_TRUE(query.ChooseMonth(c.month)) << c.date;
        const std::vector<std::string> days = query.DayItems();
        EXPECT_EQ(query.m_sDate, c.after) << c.date;
        // One more than the days of the month, for the empty item in front. The assertion stops
        // the test before days[1] could be read from too short a list.
        ASSERT_EQ(days.size(), c.days + 1) << c.date;
        EXPECT_EQ(days.front(), "");
        EXPECT_EQ(days[1], "01");
        EXPECT_EQ(days.back(), std::to_string(c.days));
    }
}

TEST_F(OpLogQuery, DeletingKeepsTheCurrentTaskAndLogsTheDeletedNumbersOnce)
{
    COpLogQuery query = MakeQuery();
    ASSERT_EQ(query.m_nCurrentTask, 1);
    // The current task stands between two others to show that refusing it does not stop the rest:
    // 2 and 6 go, and the note lists them with a blank after each.
    const COpLogQuery::Deletion d = query.DeleteTasks({2, 1, 6});
    EXPECT_EQ(d.deleted, (std::vector<int>{2, 6}));
    EXPECT_TRUE(d.currentRefused);
    EXPECT_EQ(d.note, "清除任务：2 6 ");

    vo::db::Database& db = run.Db();
    EXPECT_EQ(db.Query("Select Count(*) From VoTask Where nTask In (2,6)").GetLong(0), 0);
    EXPECT_EQ(db.Query("Select Count(*) From VoLog Where nTask In (2,6)").GetLong(0), 0);
    EXPECT_EQ(db.Query("Select Count(*) From VoTask Where nTask=1").GetLong(0), 1);
    // One line in the current task; texts read back without their trailing blanks.
    auto rs = db.Query("Select nTask,sNote From VoLog Where nTaskID=11");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetLong(0), 1);
    EXPECT_EQ(rs.GetText(1), "清除任务：2 6");
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());

    // Only the current task: nothing is deleted and nothing written.
    const COpLogQuery::Deletion none = query.DeleteTasks({1});
    EXPECT_TRUE(none.deleted.empty());
    EXPECT_TRUE(none.currentRefused);
    EXPECT_EQ(db.Query("Select Count(*) From VoLog Where nTaskID=11").GetLong(0), 1);
}

TEST(OpLogQueryText, TheStartShowsAsDateAndTime)
{
    EXPECT_EQ(COpLogQuery::StartText("20080301090503"), "2008.03.01 09:05:03");
    // The text is cut at fixed positions, so a start without day and time leaves those pieces
    // empty and the separators in place.
    EXPECT_EQ(COpLogQuery::StartText("200803"), "2008.03. ::");
}

} // namespace
