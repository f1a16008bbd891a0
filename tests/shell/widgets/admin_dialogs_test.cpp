/*
 * Drives the operator, rights and business month dialogs through their controls, keys and
 * commands. Controls are fetched by number with GetDlgItem, and message boxes are caught by
 * Messages so that a refused entry does not hold up the test. What the dialog shows is then
 * compared with what the year file holds. The rights list and the calendar write as soon as a
 * change is accepted, not when the dialog closes.
 */
#include "admin/operators.h"
#include "admin/widgets/businessmonthdlg.h"
#include "admin/widgets/operatorsdlg.h"
#include "platform/fw/message.h"
#include "tests/shell/widgets/admin_fixture.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/widgets/maskedit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <functional>
#include <gtest/gtest.h>

using admintest::AdminApp;

namespace {

struct Messages {
    std::vector<std::string> texts;
    vo::fw::MessageHandler previous;
    Messages()
    {
        // The handler keeps this object's address, so the object must not be copied or moved while
        // it is installed.
        previous = vo::fw::SetMessageHandler([this](const QString& text, int) {
            texts.push_back(text.toStdString());
            return vo::fw::msg::IdOk;
        });
    }
    ~Messages() { vo::fw::SetMessageHandler(previous); }
};

} // namespace

TEST(OperatorDialogs, TheNameEditTakesEightGbkBytesAndTheSaveChecksRunInOrder)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    Messages messages;
    COperatorEditDlg dlg(a.Db(), "", "", true);
    dlg.show();
    auto* name = qobject_cast<CMaskEdit*>(dlg.GetDlgItem(1043));
    auto* number = qobject_cast<QLineEdit*>(dlg.GetDlgItem(1042));
    ASSERT_TRUE(name && number);
    // A Chinese character takes two bytes in GBK: four make 8 and fit, as do eight letters, while
    // five make 10. The last text is just 5 bytes long and is refused for its quote.
    EXPECT_TRUE(name->AcceptsText(QStringLiteral("张三李四")));
    EXPECT_TRUE(name->AcceptsText(QStringLiteral("abcdefgh")));
    EXPECT_FALSE(name->AcceptsText(QStringLiteral("张三李四五")));
    EXPECT_FALSE(name->AcceptsText(QStringLiteral("张'三")));

    // 099 is below the lowest number and 102 is taken. A refused accept() leaves the dialog open
    // with the name still filled in, so for 130 just the number is changed.
    number->setText("099");
    name->setText(QStringLiteral("张三李四"));
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    number->setText("102");
    dlg.accept();
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"代码应不小于101，请重输！", "该代码已存在，请重输！"}));
    number->setText("130");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    COperatorRec rec;
    ASSERT_TRUE(LookupOperator("130", rec, a.Db()));
    EXPECT_EQ(rec.NA, "张三李四");
    EXPECT_EQ(CountOperatorRight(a.Db(), "130", "0006"), 0);
}

TEST(OperatorDialogs, TickingARightGrantsItAndTheAdministratorsBoxDoesNotMove)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    AddOperator(a.Db(), "103", "赵六");
    CRightsList list(a.Db(), nullptr);
    // Codes and names are matched by position, and a group is the first two digits of a code:
    // index 0 stands for 00, index 1 for 01.
    list.SetCatalogue({"0001", "0006", "0108"}, {"系统管理", "数据备份", "模块功能"});
    list.SetGroups({"00", "01"});

    // Index 1 is the group of 0108, yet for the administrator the list has just the 系统管理 row, and
    // unticking it changes neither the box nor the stored right.
    list.Show("101", 1);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("系统管理"));
    EXPECT_TRUE(list.GetCheck(0));
    list.SetCheck(0, false);
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_EQ(CountOperatorRight(a.Db(), "101", "0001"), 1);

    list.Show("103", 0);
    ASSERT_EQ(list.GetItemCount(), 1); // 系统管理 is never offered
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("数据备份"));
    EXPECT_FALSE(list.GetCheck(0));
    // A tick is written to the year file at once; there is no save step.
    list.SetCheck(0, true);
    EXPECT_EQ(CountOperatorRight(a.Db(), "103", "0006"), 1);

    list.Show("103", 1);
    ASSERT_EQ(list.GetItemCount(), 1);
    list.SelectItem(0);
    // The command switches the selected row, so the first call grants 0108 and the second takes it
    // away again.
    list.OnCommand(43116);
    EXPECT_EQ(CountOperatorRight(a.Db(), "103", "0108"), 1);
    list.OnCommand(43116);
    EXPECT_EQ(CountOperatorRight(a.Db(), "103", "0108"), 0);
}

TEST(BusinessMonthDialog, AConfirmedDateIsCheckedOfferedAndShown)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    Messages messages;
    CBusinessMonthDlg dlg(a.Db(), 2005);
    dlg.show();
    ASSERT_EQ(dlg.List()->GetItemCount(), 13);
    // List rows count from 0 and calendar rows from 1, so row 1 here is row 2 in the module logs.
    dlg.SelectRow(1); // 二月起始日
    dlg.StartEdit();
    ASSERT_TRUE(dlg.DateEdit()->isEnabled());

    // Three dates fail in turn: seven digits, a 30 February, and a valid date that cash refuses.
    // The last adds no message here, so two texts are expected, and list and file keep 20050201.
    dlg.DateEdit()->setText("2005023");
    dlg.Confirm();
    dlg.DateEdit()->setText("20050230");
    dlg.Confirm();
    a.cash->allowPeriod = false;
    dlg.DateEdit()->setText("20050203");
    dlg.Confirm();
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"设置无效,时期应为8位数字!",
                                                        "设置无效\n2005年2月份的有效时期范围是1日～28日"}));
    EXPECT_EQ(dlg.List()->GetItemText(1, 1), QStringLiteral("20050201"));
    EXPECT_EQ(GetPeriodDate(a.Db(), 2, false), "20050201");
    EXPECT_TRUE(a.ledger->log.back() == "can 2 20050203" && a.cash->log.back() == "can 2 20050203");

    a.cash->allowPeriod = true;
    // The refused date is still in the open edit, so confirming again is enough once cash agrees.
    dlg.Confirm();
    EXPECT_EQ(dlg.List()->GetItemText(1, 1), QStringLiteral("20050203"));
    EXPECT_EQ(GetPeriodDate(a.Db(), 2, false), "20050203");
    EXPECT_FALSE(dlg.DateEdit()->isEnabled());
}

TEST(BusinessMonthDialog, AllThirteenDatesShowWholeAndTheDialogClosesByEveryRoad)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    // Each road out of the dialog; none stores anything.
    const std::pair<const char*, std::function<void(CBusinessMonthDlg&)>> roads[] = {
        {"close button",
         [](CBusinessMonthDlg& dlg) { qobject_cast<QPushButton*>(dlg.GetDlgItem(2))->click(); }},
        {"close box", [](CBusinessMonthDlg& dlg) { dlg.close(); }},
        {"Escape", [](CBusinessMonthDlg& dlg) { vo::test::PressKey(&dlg, Qt::Key_Escape); }},
        {"Enter", [](CBusinessMonthDlg& dlg) { vo::test::PressKey(&dlg, Qt::Key_Return); }},
    };
    for (const auto& [name, leave] : roads) {
        SCOPED_TRACE(name);
        CBusinessMonthDlg dlg(a.Db(), 2005);
        vo::test::ShowActive(&dlg);
        CBusinessMonthList* list = dlg.List();
        ASSERT_EQ(list->GetItemCount(), 13);
        EXPECT_FALSE(list->verticalScrollBar()->isVisible());
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        // Index 12 is the thirteenth row; its lower edge must lie inside the visible area.
        EXPECT_LE(list->visualItemRect(list->topLevelItem(12)).bottom(), list->viewport()->height());
        EXPECT_TRUE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
        auto* close = qobject_cast<QPushButton*>(dlg.GetDlgItem(2));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), QStringLiteral("&X.关闭"));
        leave(dlg);
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_EQ(GetPeriodDate(a.Db(), 2, false), "20050201");
}

TEST(BusinessMonthDialog, AFileWithoutCalendarRowsGetsTheDefaultCalendarWithoutAQuestion)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    a.Db().Execute("DELETE FROM SYSCSTAB WHERE CS=4");
    Messages messages;
    // The missing rows are written for the year given here, so December ends on 20051231 in the
    // file too.
    CBusinessMonthDlg dlg(a.Db(), 2005);
    dlg.show();
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(dlg.List()->GetItemCount(), 13);
    EXPECT_EQ(GetPeriodDate(a.Db(), 12, true), "20051231");
}

TEST(OperatorDialogs, TheRightsDialogShowsATabPerModuleAndFollowsTheChosenOperator)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    COperatorRightsDlg dlg(a.Db());
    dlg.show();
    auto* caption = qobject_cast<QLabel*>(dlg.GetDlgItem(1047));
    auto* operators = dynamic_cast<COperatorList*>(dlg.GetDlgItem(1044));
    auto* rights = dynamic_cast<CRightsList*>(dlg.GetDlgItem(1046));
    auto* tabs = qobject_cast<QTabBar*>(dlg.GetDlgItem(1045));
    ASSERT_TRUE(caption && operators && rights && tabs);
    EXPECT_EQ(tabs->count(), 3); // 共享权限 and the two modules
    EXPECT_EQ(caption->text(), QStringLiteral("101 管理员的操作权限："));
    ASSERT_EQ(operators->GetItemCount(), 2);

    operators->clearSelection();
    operators->SelectItem(1);
    EXPECT_EQ(rights->Operator(), "102");
    EXPECT_EQ(caption->text(), QStringLiteral("“102×××”的操作权限："));
    // The opening names the first operator one way, every change another.
    operators->clearSelection();
    operators->SelectItem(0);
    EXPECT_EQ(caption->text(), QStringLiteral("“101管理员”的操作权限："));
    operators->clearSelection();
    operators->SelectItem(1);
    // Tab 0 holds the shared rights, so tab 1 is module 1. Changing the tab keeps 102 as the
    // operator shown.
    tabs->setCurrentIndex(1);
    // Module 1's function right, held by 102 from the default rows.
    ASSERT_EQ(rights->GetItemCount(), 1);
    EXPECT_TRUE(rights->GetCheck(0));
}
