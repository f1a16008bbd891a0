/*
 * Checks the log document from the choice of a query to its rows and head fields. TestLogDoc sets
 * what the template would set and runs the opening steps in order. The query dialog is replaced by
 * a callback that stores the query it receives and then lets the function in choose change, accept
 * or refuse it. The parameter list belongs to the fixture and is shared by the documents of one
 * test, which is how one opening passes its choice on to the next.
 */
#include "admin/oplogquery.h"
#include "admin/paramtable.h"
#include "platform/db/database.h"
#include "platform/fw/classregistry.h"
#include "sheet/vologdoc.h"
#include "tests/admin/logfixture.h"
#include "tests/platform/messagerecorder.h"
#include "tests/sheet/layoutfixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

namespace {

using namespace vo::test;

// The log document as its template makes it, on the test's year file and
// with the template's parameter list.
class TestLogDoc : public CVoLogDoc {
public:
    // The document gets the address of params, not a copy, so an accepted choice shows up in the
    // caller's list. The list has to outlive the document.
    TestLogDoc(vo::db::Database* db, vo::db::Database* settings, CStrArray& params, bool allColumns = false)
        : m_allColumns(allColumns)
    {
        m_pDatabase = db;
        m_pSettings = settings;
        m_nTemplate = kTemplate;
        m_entry = CDocEntry(0, "操作日志", "操作日志查询", 1, "0001", 130);
        m_nOpen = 1;
        SetStateItems(&params);
        SetAutoDelete(false); // the test owns it
    }
    // With 1 for every column all 14 are shown; with 2 the default layout shows 4 of them.
    int ColumnState(CFormStruct&, int) override { return m_allColumns ? 1 : 2; }

    // The open path up to the rows; false when the parameters were refused.
    bool Open()
    {
        InitFromModule();
        // Comes before the structure and the rows, so a refusal leaves both unbuilt.
        if (!AskParams(1))
            return false;
        BuildStructure();
        FillRows();
        return true;
    }

private:
    bool m_allColumns;
};

class LogDoc : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(run.log.IsOpen());
        previous = CVoLogDoc::SetQueryDialog([this](COpLogQuery& query) {
            // The copy is taken before choose runs, so seen holds the query as the dialog was
            // opened with it, not as the user left it.
            seen.push_back(query);
            return choose(query);
        });
    }
    void TearDown() override { CVoLogDoc::SetQueryDialog(previous); }

    // Opens a document choosing the task.
    std::unique_ptr<TestLogDoc> OpenTask(int task, bool allColumns = false)
    {
        // task is captured by value because choose stays set after this method returns.
        choose = [task](COpLogQuery& query) {
            query.m_task.nTask = task;
            return true;
        };
        auto doc = std::make_unique<TestLogDoc>(db.get(), settings.get(), params, allColumns);
        EXPECT_TRUE(doc->Open());
        return doc;
    }

    TempDir dir;
    std::unique_ptr<vo::db::Database> db = LayoutYearFile(dir);
    std::unique_ptr<vo::db::Database> settings = SettingsFile(dir);
    // Works in the folder of dir and is declared after it, so it is gone before the folder is.
    SampleLogRun run{dir.path().string()};
    CStrArray params;
    // Empty until a test sets it. Calling an empty std::function throws, so it has to be set
    // before any opening that reaches the dialog.
    std::function<bool(COpLogQuery&)> choose;
    std::vector<COpLogQuery> seen;
    CVoLogDoc::QueryDialog previous;
};

std::string ThisMonth()
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    ::localtime_r(&now, &t);
    char buf[32];
    // tm_year counts from 1900 and tm_mon from 0: March 2024 is held as 124 and 2 and gives
    // "202403" and two spaces. The spaces stand where the day would be, so the text is 8
    // characters long.
    std::snprintf(buf, sizeof buf, "%04d%02d  ", t.tm_year + 1900, t.tm_mon + 1);
    return buf;
}

TEST_F(LogDoc, TheFirstOpeningStartsFromThisMonthAndLaterOnesFromTheLastChoiceOfTheRun)
{
    // Parameters stored under the entry by an earlier run are not read.
    CParamTable().InsertSubRows(9000, CVoLogDoc::kTemplate, 0, {"19990101", "", "", "", "9"}, settings.get());

    choose = [](COpLogQuery& query) {
        query.ChooseDay("18");
        query.ChooseOperator(kLi);
        query.ChooseModule("1 复式账");
        // The result is not used; the call stands between the choice of the module and that of the
        // operation, as when the dialog is filled in.
        query.OperationItems();
        query.ChooseOperation("106 修改凭证");
        query.m_task.nTask = 4;
        return true;
    };
    TestLogDoc first(db.get(), settings.get(), params);
    ASSERT_TRUE(first.Open());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].m_sDate, ThisMonth());
    EXPECT_EQ(seen[0].m_sComputer, "");
    EXPECT_EQ(seen[0].m_sOperator, "");
    EXPECT_EQ(seen[0].m_sOperation, "");
    EXPECT_EQ(seen[0].m_sModule, "0");
    EXPECT_EQ(seen[0].m_task.nTask, 0);
    EXPECT_EQ(seen[0].m_nCurrentTask, 1);
    EXPECT_EQ(seen[0].ModuleItems(), (std::vector<std::string>{"0 公共事务"}));

    EXPECT_EQ(first.m_task.nTask, 4);
    // The choice above set only the task number, so the computer name was looked up from the log
    // when the choice was accepted.
    EXPECT_EQ(first.m_task.sComputer, kPc1);
    // The first six characters are the year and month, so "202403  " with day 18 becomes
    // "20240318".
    const std::string date = ThisMonth().substr(0, 6) + "18";
    EXPECT_EQ(params, (CStrArray{date, "", kLi, "106 修改凭证", "4"}));

    // The next opening in this run starts from there, the module from the operation.
    choose = [](COpLogQuery&) { return false; };
    TestLogDoc second(db.get(), settings.get(), params);
    EXPECT_FALSE(second.Open());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].m_sDate, date);
    EXPECT_EQ(seen[1].m_sOperator, kLi);
    EXPECT_EQ(seen[1].m_sOperation, "106 修改凭证");
    EXPECT_EQ(seen[1].m_sModule, "1");
    EXPECT_EQ(seen[1].m_task.nTask, 4);
    // Cancelling keeps the parameters.
    EXPECT_EQ(params, (CStrArray{date, "", kLi, "106 修改凭证", "4"}));
    std::vector<std::string> stored;
    CParamTable().ReadSubRows(9000, CVoLogDoc::kTemplate, 0, stored, settings.get());
    // The row written at the start is unchanged, so the openings did not store their choice there
    // either.
    EXPECT_EQ(stored, (std::vector<std::string>{"19990101", "", "", "", "9"}));
}

TEST_F(LogDoc, NothingOpensWhenTheLogIsOffOrTheChosenTaskIsGone)
{
    vo::fw::test::MessageRecorder messages;
    choose = [](COpLogQuery& query) {
        // The dialog is accepted, but the log has no task 99. The opening is refused without a
        // message, and the list keeps its five places with an empty task.
        query.m_task.nTask = 99;
        return true;
    };
    TestLogDoc gone(db.get(), settings.get(), params);
    EXPECT_FALSE(gone.Open());
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(params.size(), 5u);
    EXPECT_EQ(params[CVoLogDoc::TaskParam], "");

    run.log.SetSwitch(false);
    TestLogDoc off(db.get(), settings.get(), params);
    EXPECT_FALSE(off.Open());
    EXPECT_EQ(messages.texts, std::vector<QString>{QStringLiteral("日志开关未打开！")});
    // Still 1 from the first opening: the switch is checked before the dialog.
    EXPECT_EQ(seen.size(), 1u); // the dialog did not run
}

TEST_F(LogDoc, TheDefaultLayoutShowsTimeOperatorOperationAndNote)
{
    auto doc = OpenTask(2);
    EXPECT_EQ(doc->m_form.sFna, "操作日志");
    EXPECT_EQ(doc->m_form.nTopNum, 1);
    // The layout keeps all 14 columns even though only 4 are shown; the widths below are those of
    // the shown ones.
    EXPECT_EQ(doc->m_form.m_formulas.size(), 14u);
    EXPECT_EQ(doc->m_form.m_headNotes.size(), 16u);
    EXPECT_EQ(doc->m_nDataCols, 4);
    EXPECT_EQ(doc->m_displayWidths, (std::vector<int>{8, 11, 14, 50}));
    // Stored in the year file under template 990, entry 0.
    EXPECT_EQ(Count(*db, "SELECT Count(*) FROM VoFormList WHERE nFlag=990 AND nForm=0"), 1);
    EXPECT_EQ(Count(*db, "SELECT Count(*) FROM VoFormHeadNote WHERE nFlag=990 AND bIsSystem=0"), 16);

    ASSERT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(doc->m_rows[0], (CStrArray{"08:15:00", kZhang, "操作员注册", "操作员：张三(102) 开始工作"}));
    EXPECT_EQ(doc->m_rows[1], (CStrArray{"09:00:00", kZhang, "新增凭证", "新增凭证：3月 记-0001"}));
}

TEST_F(LogDoc, EveryColumnShowsItsPartOfTheLineInStampAndCodeOrder)
{
    auto doc = OpenTask(4, true);
    ASSERT_EQ(doc->m_nDataCols, 14);
    ASSERT_EQ(doc->GetRowCount(), 4);
    EXPECT_EQ(doc->m_rows[0][13], "操作员：张三(102) 开始工作");
    // Within one second the larger code comes first.
    EXPECT_EQ(doc->m_rows[1], (CStrArray{"2024", "03", "18", "2024.03.18", "03.18", "09:30:00", "09:30", "09",
                                         "30", "00", kLi, "106", "修改凭证", "修改凭证：3月 记-0001"}));
    // These two lines have code 0 and so come after the line with code 106.
    for (int r = 2; r < 4; ++r) {
        EXPECT_EQ(doc->m_rows[r][11], "0");
        EXPECT_EQ(doc->m_rows[r][12], "操作员注册");
    }
}

TEST_F(LogDoc, TheHeadShowsTheTaskWithThreadIdsAsPositiveNumbers)
{
    struct Case {
        int task;
        const char* field;
        std::string text;
    } cases[] = {
        {2, "任务号", "2"},
        {2, "线程号", "123456"}, // stored as -123456
        {6, "线程号", "5000"},   // stored positive
        {2, "机器名", kPc1},
        {2, "用户名", "zhang"},
        {2, "操作时间", "2024年03月05日08:15:00至17:01:02"},
        // Still running: the end equals the start.
        {4, "操作时间", "2024年03月18日08:00:00至 ?"},
    };
    for (const Case& c : cases) {
        auto doc = OpenTask(c.task);
        // A text that must be replaced, so a field that returns true without writing anything
        // fails the comparison.
        std::string text = "系统生成";
        EXPECT_TRUE(doc->GetLogFieldText(c.field, text)) << c.field;
        EXPECT_EQ(text, c.text) << c.field;
    }
    auto doc = OpenTask(2);
    std::string text = "第 #pp 页";
    // An unknown field name gives false and leaves the text as it was, so the caller can still use
    // it.
    EXPECT_FALSE(doc->GetLogFieldText("页码", text));
    EXPECT_EQ(text, "第 #pp 页");
}

TEST(LogDocClass, TheLogTemplateMakesItsDocumentByName)
{
    // The registry creates by name, so the class has to be registered first.
    CVoLogDoc::RegisterClass();
    auto made = vo::fw::ClassRegistry<vo::fw::Document>::Instance().Create(QStringLiteral("CVoLogDoc"));
    // Create returns the base type; the cast gives null both for a missing object and for one of
    // another class.
    EXPECT_NE(dynamic_cast<CVoLogDoc*>(made.get()), nullptr);
}

} // namespace
