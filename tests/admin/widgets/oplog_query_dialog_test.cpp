// Dialog 859 over a sample log: the task list follows the combo boxes, OK
// takes exactly one task, and deleting keeps the task of the run.

#include "admin/oplogquery.h"
#include "admin/widgets/oplogquerydlg.h"
#include "platform/db/database.h"
#include "tests/admin/logfixture.h"
#include "tests/platform/messagerecorder.h"
#include "testutil.h"
#include "ui/commands.h"

#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace vo::test;
using namespace vo::ui;

// Each test drives the dialog through its combo boxes and task list, then checks both what the
// list shows and what was written into query, the object the dialog shares with its caller.
class OpLogQueryDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(run.log.IsOpen());
        CLogEntry task;
        task.nTask = 3;
        // The date is eight characters wide: 2024, 03 and two blanks. The blanks leave the day
        // open, so the first list covers all of March 2024. Begin must run before the dialog is
        // shown, because the combo boxes and the selected task 3 come from it.
        query.Begin(task, "202403  ", "", "", "");
        query.m_nCurrentTask = run.log.Task().nTask;
        dlg.show();
    }

    std::vector<int> Rows() const
    {
        std::vector<int> rows;
        for (int i = 0; i < dlg.TaskList()->GetItemCount(); ++i)
            rows.push_back(dlg.TaskList()->GetItemText(i, 0).toInt());
        return rows;
    }
    // Reads task numbers rather than row indexes, so a selection can be compared across refills in
    // which the same task moves to another row.
    std::vector<int> Selected() const
    {
        std::vector<int> rows;
        for (int i : dlg.TaskList()->GetSelectedIndexes())
            rows.push_back(dlg.TaskList()->GetItemText(i, 0).toInt());
        return rows;
    }
    QStringList Items(int combo) const
    {
        QStringList items;
        for (int i = 0; i < dlg.Combo(combo)->count(); ++i)
            items << dlg.Combo(combo)->itemText(i);
        return items;
    }
    // The user picks the item and the list closes up.
    void Choose(int combo, const QString& text)
    {
        CCloseUpCombo* box = dlg.Combo(combo);
        const int index = box->findText(text);
        // A fatal assertion leaves only this helper, not the calling test. It keeps an index of -1
        // from reaching setCurrentIndex, where it would clear the box.
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // Closing the list is the step the dialog answers by refilling the tasks. The second
        // dialog further down calls OnComboCloseUp itself for the same purpose.
        box->hidePopup();
    }
    void SelectTasks(std::initializer_list<int> tasks)
    {
        // The selection is emptied first because FindAndSelect with false adds to what is
        // selected. {2, 4} therefore ends with two rows selected and {} with none.
        dlg.TaskList()->clearSelection();
        for (int task : tasks)
            dlg.TaskList()->FindAndSelect(QString::number(task), false);
    }

    // The order of these members matters: run works in dir, query uses the database of run, and
    // dlg refers to query. They are destroyed in reverse, so the dialog goes first and the folder
    // last.
    TempDir dir;
    SampleLogRun run{dir.path().string()};
    COpLogQuery query{run.Db(), {{1, "复式账"}, {2, "单式账"}}, [this](int module) {
                          return run.log.OperationNames(module);
                      }};
    COpLogQueryDlg dlg{query};
};

TEST_F(OpLogQueryDialog, TheTaskListFollowsTheComboBoxesAndKeepsItsSelection)
{
    QTreeWidget* list = dlg.TaskList();
    ASSERT_EQ(list->columnCount(), 4);
    EXPECT_EQ(list->headerItem()->text(0), "任务号");
    EXPECT_EQ(list->headerItem()->text(1), "开始时间");
    EXPECT_EQ(list->headerItem()->text(2), "机器名");
    EXPECT_EQ(list->headerItem()->text(3), "用户名");
    EXPECT_EQ(Rows(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(Selected(), std::vector<int>{3});
    EXPECT_EQ(dlg.TaskList()->GetItemText(0, 1), "2024.03.05 08:15:00");
    EXPECT_EQ(dlg.TaskList()->GetItemText(0, 2).toStdString(), kPc1);
    EXPECT_EQ(dlg.TaskList()->GetItemText(0, 3), "zhang");

    EXPECT_EQ(dlg.Combo(COpLogQueryDlg::kYear)->count(), 30);
    EXPECT_EQ(dlg.Combo(COpLogQueryDlg::kYear)->currentText(), "2024");
    EXPECT_EQ(dlg.Combo(COpLogQueryDlg::kMonth)->currentText(), "03");
    EXPECT_EQ(dlg.Combo(COpLogQueryDlg::kDay)->currentIndex(), 0);
    // One blank entry for any day plus the 31 days of March.
    EXPECT_EQ(dlg.Combo(COpLogQueryDlg::kDay)->count(), 32);
    EXPECT_EQ(Items(COpLogQueryDlg::kModule), (QStringList{"0 公共事务", "1 复式账", "2 单式账"}));
    EXPECT_EQ(dlg.Combo(COpLogQueryDlg::kModule)->currentIndex(), 0);
    EXPECT_EQ(Items(COpLogQueryDlg::kOperator),
              (QStringList{"", QString::fromStdString(kZhang), QString::fromStdString(kLi)}));

    Choose(COpLogQueryDlg::kModule, "2 单式账");
    EXPECT_EQ(Items(COpLogQueryDlg::kOperation), (QStringList{"", "201 新增日记账"}));
    // Task 6 appears under module 2 but not under module 0, while task 3 is in both lists and so
    // stays selected.
    EXPECT_EQ(Rows(), (std::vector<int>{3, 6}));
    EXPECT_EQ(Selected(), std::vector<int>{3});

    Choose(COpLogQueryDlg::kOperator, QString::fromStdString(kLi));
    EXPECT_EQ(Rows(), (std::vector<int>{3, 6}));
    // The filters add up: module 2, this operator and day 18 together leave task 6, and the
    // computer chosen next leaves nothing.
    Choose(COpLogQueryDlg::kDay, "18");
    EXPECT_EQ(Rows(), std::vector<int>{6});
    Choose(COpLogQueryDlg::kComputer, QString::fromStdString(kPc1));
    EXPECT_EQ(Rows(), std::vector<int>{});
    Choose(COpLogQueryDlg::kComputer, "");
    Choose(COpLogQueryDlg::kMonth, "02");
    // Changing the month keeps the chosen day, so 18 March becomes 18 February. The day box is
    // refilled for the leap month: one blank plus 29 days makes 30.
    EXPECT_EQ(query.m_sDate, "20240218");
    EXPECT_EQ(dlg.Combo(COpLogQueryDlg::kDay)->count(), 30);
    Choose(COpLogQueryDlg::kMonth, "04");
    Choose(COpLogQueryDlg::kModule, "0 公共事务");
    Choose(COpLogQueryDlg::kOperator, "");
    Choose(COpLogQueryDlg::kDay, "");
    EXPECT_EQ(Rows(), std::vector<int>{5});
}

TEST_F(OpLogQueryDialog, OkTakesExactlyOneTaskAndOpenNeedsAListOfOne)
{
    COpLogTaskList* list = dlg.TaskList();
    // The menu has no new, modify, cut, copy or paste.
    ASSERT_NE(list->ContextMenu(), nullptr);
    for (QAction* action : list->ContextMenu()->actions()) {
        const int id = action->data().toInt();
        for (int gone : {ID_LIST_NEW, ID_LIST_MODIFY, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
            EXPECT_NE(id, gone);
    }
    // Three rows: Open is not offered, OK still takes the one selected.
    EXPECT_FALSE(list->IsCommandAvailable(ID_LIST_OPEN));
    EXPECT_TRUE(list->IsCommandAvailable(ID_LIST_DELETE));
    // Two selected rows and then none are both turned down, and the dialog stays open. Only a
    // single selected task is copied to query.m_task.
    SelectTasks({2, 4});
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    SelectTasks({});
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    SelectTasks({4});
    dlg.accept();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(query.m_task.nTask, 4);

    // A list of one row opens it.
    COpLogQueryDlg again(query);
    again.show();
    ASSERT_GE(again.Combo(COpLogQueryDlg::kDay)->findText("18"), 0);
    again.Combo(COpLogQueryDlg::kDay)->setCurrentIndex(again.Combo(COpLogQueryDlg::kDay)->findText("18"));
    // setCurrentIndex alone stands for no closing of the list, so the handler is called by hand.
    // Day 18 of March then leaves one row, which is what makes Open available.
    again.OnComboCloseUp(COpLogQueryDlg::kDay);
    ASSERT_EQ(again.TaskList()->GetItemCount(), 1);
    again.TaskList()->SelectItem(0);
    EXPECT_TRUE(again.TaskList()->IsCommandAvailable(ID_LIST_OPEN));
    EXPECT_TRUE(again.TaskList()->RunCommand(ID_LIST_OPEN));
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(query.m_task.nTask, 4);
}

TEST_F(OpLogQueryDialog, DeletingTheCurrentTaskWithOthersDeletesOnlyTheOthers)
{
    vo::fw::test::MessageRecorder messages;
    // Task 3 stands for the task of this run.
    query.m_nCurrentTask = 3;
    SelectTasks({2, 3});
    ASSERT_TRUE(dlg.TaskList()->RunCommand(ID_LIST_DELETE));
    EXPECT_EQ(messages.texts, std::vector<QString>{QStringLiteral("不能删除当前任务！")});
    // The refusal covers task 3 alone. Task 2 of the same selection is deleted, and the refilled
    // list keeps task 3 selected.
    EXPECT_EQ(Rows(), (std::vector<int>{3, 4}));
    EXPECT_EQ(Selected(), std::vector<int>{3});
    vo::db::Database& db = run.Db();
    EXPECT_EQ(db.Query("Select Count(*) From VoTask Where nTask=2").GetLong(0), 0);
    // The deletion is itself logged, under task 11, and its note names just the task that was
    // really removed. RTrim drops the padding before the comparison.
    auto rs = db.Query("Select RTrim(sNote) From VoLog Where nTaskID=11");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetText(0), "清除任务：2");
}

} // namespace
