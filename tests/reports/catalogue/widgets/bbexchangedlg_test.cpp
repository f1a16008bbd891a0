/*
 * Drives the report exchange dialog and the report group dialogs through their buttons, keys and
 * list commands, and checks the result in the widgets, in the collected message texts and in the
 * year files. An export made from the sender file is read back by a second dialog on the receiver
 * file, so the two directions test each other. The group tests work on the receiver and call
 * bb::CheckReportSchema before anything else, followed by bb::InitNewDataFile where they need
 * ready-made formats. Modal dialogs are answered by a ModalScript, which has to exist before the
 * call that opens them, with one step for each dialog expected.
 */
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "reports/bbmodule.h"
#include "reports/catalogue/bbcatalogrec.h"
#include "reports/catalogue/widgets/bbexchangedlg.h"
#include "reports/catalogue/widgets/bbgroupdlgs.h"
#include "reports/data/vobbdata.h"
#include "reports/document/widgets/bbdialogs.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tests/reports/report_fixture.h"
#include "tests/ui/widgets/uitest.h"
#include "testutil.h"
#include "ui/commands.h"
#include "ui/widgets/maskedit.h"

#include <QComboBox>
#include <QMenu>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using ledgertest::ModalScript;

// Compares the whole text, mnemonic included, so callers pass a label such as "&S.导出" in full.
// Returns null when nothing matches; callers click the result directly, so the label has to be
// exact.
QPushButton* Button(QDialog& dlg, const QString& text)
{
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Returns "-" when the record cannot be loaded, which keeps a missing entry apart from one whose
// name is empty.
std::string CatalogName(vo::db::Database& db, int nNo, const std::string& path)
{
    CBbCatalogRec rec;
    return rec.Load(nNo, path, db) ? rec.sNa : "-";
}

// Start state of the tests: the sender holds report 12 with its sub-table 1, the receiver holds
// report 7. The members are initialised in the order they are declared, whatever the constructor
// lists, so the directory and the message handler are in place before the year files are made.
class ReportDialogs : public ::testing::Test {
protected:
    ReportDialogs()
        : sender(vo::test::MakeYearFile(dir.file("sender.ykd"))),
          receiver(vo::test::MakeYearFile(dir.file("receiver.ykd")))
    {
        // One sheet object serves for the three saves, and fields that are not set again carry
        // over. Sub-table 1 is thus saved with sNa still 利润表 while sTableNa is already 一月.
        CVobbData s = vo::test::BlankSheet(2, 2, "x");
        s.sNa = s.sTableNa = "利润表";
        EXPECT_TRUE(s.SaveToDatabase(12, "", false, *sender));
        s.sTableNa = "一月";
        // The literal is split because a \x escape takes in every hex digit that follows; written
        // in one piece, the 88 would become part of the last escape.
        s.aCellText[0] = "\x01\x01\x01" "88";
        EXPECT_TRUE(s.SaveSubTableValues(12, "1", false, *sender));
        s.sNa = s.sTableNa = "汇总";
        // Set after both sender saves, so the password goes to report 7 alone. The tests still
        // load below report 7 without a password step.
        s.sWritePsd = "ab";
        EXPECT_TRUE(s.SaveToDatabase(7, "", false, *receiver));
    }
    // The chooser hook is static and may hold a reference to a local of the test body. Clearing it
    // here also covers a test that an ASSERT has ended early.
    ~ReportDialogs() override { CBbExchangeDlg::SetChooseHook({}); }

    // Declared first, so that it exists when the members below ask it for paths and is destroyed
    // after the databases that lie in it.
    vo::test::TempDir dir;
    vo::test::EnvGuard cache{"XDG_CACHE_HOME", dir.file("cache")};
    std::vector<std::string> messages;
    // Takes the place of the message boxes: it keeps the text and answers OK at once, so a message
    // never stops a test and messages.back() is the latest one.
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        messages.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    }};
    std::unique_ptr<vo::db::Database> sender, receiver;
};

// Follows one table through the whole exchange: sub-table 1 of report 12 leaves the sender with
// the reporting number 7\9 and arrives in the receiver as sub-table 9 of report 7.
TEST_F(ReportDialogs, TheExchangeDialogExportsChosenTablesAndLoadsThemWhereTheirNumbersSay)
{
    const std::string file = dir.file("下级报表数据.bbdata");
    {
        CBbExchangeDlg out(false, *sender);
        EXPECT_EQ(out.windowTitle(), QStringLiteral("导出报表"));
        ASSERT_TRUE(out.Tree()->SelectLevels({"12", "1"}));
        // In this dialog the tree's open command puts the selected table on the export list
        // instead of opening it.
        out.Tree()->RunCommand(vo::ui::ID_LIST_OPEN);
        out.Tree()->RunCommand(vo::ui::ID_LIST_OPEN); // listed once
        ASSERT_EQ(out.List()->topLevelItemCount(), 1);
        EXPECT_EQ(out.List()->topLevelItem(0)->text(1), QStringLiteral("12\\1"));
        EXPECT_EQ(out.List()->topLevelItem(0)->text(2), QStringLiteral("利润表"));
        // At run time the text holds two backslashes in a row, which leaves an empty level between
        // 7 and 9. The refused entry must not change the row, and the message goes through the
        // handler.
        EXPECT_FALSE(out.EditTarget(0, "7\\\\9"));
        EXPECT_EQ(messages.back(), "上报表号中有非法字符！");
        // Spaces around the number are accepted and do not reach the file: the loading dialog
        // shows the target as 7\9.
        EXPECT_TRUE(out.EditTarget(0, " 7\\9 "));
        // No file has been named yet, so the click ends in a message. The entry stays on the list
        // and is exported by the second click below.
        Button(out, QStringLiteral("&S.导出"))->click();
        EXPECT_EQ(messages.back(), "未指定备份件！");
        // Stands in for the file chooser behind OnBrowse. The first argument tells loading from
        // exporting, and the returned name becomes the file of the dialog.
        CBbExchangeDlg::SetChooseHook([&file](bool import, const std::string&) {
            EXPECT_FALSE(import);
            return file;
        });
        out.OnBrowse();
        out.UnitEdit()->setText(QStringLiteral("甲厂"));
        Button(out, QStringLiteral("&S.导出"))->click();
        // rfind with position 0 can match only at the very start, so this compares the beginning
        // of the message and leaves the file name after it open.
        EXPECT_EQ(messages.back().rfind("已成功地将报表卸出到文件：", 0), 0U);
    }
    CBbExchangeDlg in(true, *receiver);
    Button(in, QStringLiteral("&S.载入"))->click();
    EXPECT_EQ(messages.back(), "未指定备份件！");
    // Reads the unit and the entries for display; nothing is stored yet. The path is entered in
    // FileEdit separately before the load button is used.
    ASSERT_TRUE(in.OpenExchangeFile(file));
    EXPECT_EQ(in.UnitEdit()->text(), QStringLiteral("甲厂"));
    ASSERT_EQ(in.List()->topLevelItemCount(), 1);
    EXPECT_EQ(in.List()->topLevelItem(0)->text(0), QStringLiteral("7\\9"));
    // The tree shows where the entry goes: below report 7, named after the unit.
    ASSERT_TRUE(in.Tree()->SelectLevels({"7", "9"}));
    EXPECT_EQ(in.Tree()->currentItem()->text(0), QStringLiteral("(9)甲厂"));
    in.FileEdit()->setText(QString::fromStdString(file));
    Button(in, QStringLiteral("&S.载入"))->click();
    EXPECT_EQ(messages.back(), "数据载入完毕！");
    // The new sub-table is named after the unit that sent it, 甲厂, and not 一月 as it was called in
    // the sender.
    EXPECT_EQ(CatalogName(*receiver, 7, "9"), "甲厂");
    // A target without its report here cannot be loaded.
    EXPECT_TRUE(in.EditTarget(0, "8\\1"));
    Button(in, QStringLiteral("&S.载入"))->click();
    EXPECT_EQ(messages.back(), "没有可载入的报表！");
}

// Delivers the key press straight to the widget, whether or not it has the focus. sendEvent
// returns after the event has been handled, so callers can check the effect at once.
void Key(QWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(&w, &press);
}

// Makes the inherited ContextMenu public so that the test can read the menu without popping it up.
// The inherited constructors let it be built on a dialog just like the real list.
struct ExchangeListMenu : CBbExchangeList {
    using CBbExchangeList::CBbExchangeList;
    using CVoListCtrl::ContextMenu;
    QStringList Items() const
    {
        QStringList items;
        // Separators carry no command, so they are left out. The texts keep their mnemonic and the
        // shortcut after the tab, and the expected strings have to contain both.
        for (QAction* a : ContextMenu()->actions())
            if (!a->isSeparator())
                items << a->text();
        return items;
    }
};

TEST_F(ReportDialogs, TheExchangeListMenuOnlyEditsReportingNumbersAndDeletesRows)
{
    CVobbData other = vo::test::BlankSheet(2, 2, "y");
    other.sNa = other.sTableNa = "资产负债表";
    ASSERT_TRUE(other.SaveToDatabase(13, "", false, *sender));
    CBbExchangeDlg out(false, *sender);
    // The dialog must be visible for its list to take the keyboard focus, which the test sets
    // further down.
    out.show();
    ExchangeListMenu menu(out);
    const QStringList items = menu.Items();
    EXPECT_TRUE(items.contains(QStringLiteral("编辑上报表号(&M)\tCtrl+M")));
    EXPECT_TRUE(items.contains(QStringLiteral("删除(&R)\tDelete")));
    // 修改 shares Ctrl+M with the entry expected above, so the list must replace it and not offer
    // both.
    for (const char* gone : {"新增(&N)...\tCtrl+N", "打开(&O)...\tCtrl+O", "修改(&S)...\tCtrl+M", "剪切(&T)\tCtrl+X",
                             "复制(&C)\tCtrl+C", "粘贴(&P)\tCtrl+V", "全选(&A)\tCtrl+A"})
        EXPECT_FALSE(items.contains(QString::fromUtf8(gone))) << gone;
    // Leaving entries out could strand a separator at the top of the menu.
    EXPECT_FALSE(menu.ContextMenu()->actions().front()->isSeparator());

    CBbExchangeList& list = *out.List();
    // An empty sub-number means the report itself, so the three rows are 12, 12\1 and 13.
    out.AddEntry(12, "");
    out.AddEntry(12, "1");
    out.AddEntry(13, "");
    ASSERT_EQ(list.GetItemCount(), 3);
    list.setCurrentItem(list.topLevelItem(1));
    using namespace vo::ui;
    for (int id : {ID_LIST_NEW, ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL})
        EXPECT_FALSE(list.IsCommandAvailable(id)) << id;
    for (int id : {ID_LIST_MODIFY, ID_LIST_DELETE, ID_LIST_INVERT, ID_EDIT_FIND, ID_CALCULATOR})
        EXPECT_TRUE(list.IsCommandAvailable(id)) << id;

    // Ctrl+M edits the reporting number of the selected row in place.
    Key(list, Qt::Key_M, Qt::ControlModifier);
    // indexWidget returns the editor open on a cell and null when there is none, so it tells
    // whether editing has started. Column 0 holds the reporting number.
    EXPECT_NE(list.indexWidget(list.model()->index(1, 0)), nullptr);
    // Closes the editor without committing its text, so the row keeps its number for the deletions
    // that follow.
    list.closePersistentEditor(list.topLevelItem(1), 0);
    list.setFocus();

    EXPECT_EQ(list.GetFirstSelectedItem(), 1); // the Ctrl held for the key leaves the selection as it was
    // Delete removes the row and selects the one now at its place, or the last.
    list.RunCommand(ID_LIST_DELETE);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(list.GetFirstSelectedItem(), 1), QStringLiteral("13"));
    Key(list, Qt::Key_Delete);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(list.GetFirstSelectedItem(), 1), QStringLiteral("12"));

    // Without a selected row nothing can be edited or deleted.
    list.clearSelection();
    EXPECT_FALSE(list.IsCommandAvailable(ID_LIST_MODIFY));
    EXPECT_FALSE(list.IsCommandAvailable(ID_LIST_DELETE));
    Key(list, Qt::Key_F2);
    EXPECT_EQ(list.indexWidget(list.model()->index(0, 0)), nullptr);
}

// Before loading, the receiver's tree already shows the targets of the listed entries. Removing an
// entry has to remove its target too, or the tree would announce a table that will not be loaded.
TEST_F(ReportDialogs, DeletingALoadRowTakesItsTargetOutOfTheTree)
{
    const std::string file = dir.file("x.bbdata");
    {
        CBbExchangeDlg out(false, *sender);
        out.AddEntry(12, "1");
        EXPECT_TRUE(out.EditTarget(0, "7\\9"));
        // Entering the path directly does without the chooser hook. The export is not checked by
        // its message here; opening the file below proves it.
        out.FileEdit()->setText(QString::fromStdString(file));
        Button(out, QStringLiteral("&S.导出"))->click();
    }
    CBbExchangeDlg in(true, *receiver);
    ASSERT_TRUE(in.OpenExchangeFile(file));
    ASSERT_TRUE(in.Tree()->SelectLevels({"7", "9"}));
    // The list has its own current row, apart from the tree's selection made just above, and the
    // delete command works on that row.
    in.List()->setCurrentItem(in.List()->topLevelItem(0));
    in.List()->RunCommand(vo::ui::ID_LIST_DELETE);
    EXPECT_EQ(in.List()->GetItemCount(), 0);
    // Nothing was loaded, so 7\9 had been in the tree only as the target of the deleted row.
    EXPECT_FALSE(in.Tree()->SelectLevels({"7", "9"}));
}

TEST_F(ReportDialogs, WithoutFormatsOrGroupsTheGroupDialogsSaySoAndOpenNothing)
{
    bb::CheckReportSchema(*receiver);
    // Emptying the table makes sure there are no formats, whatever the schema check has put there.
    // It has to come after that check.
    receiver->Execute("Delete From Fmt1", vo::db::kFailOnError);
    // No ModalScript is waiting here, so a dialog opening in spite of the missing formats would
    // not be answered.
    RunOpenByGroupDialog(*receiver, nullptr);
    EXPECT_EQ(messages.back(), "未定义格式化报表组！");
    CBbGroupDlg groups(*receiver);
    groups.OnNew(); // no item dialog opens
    EXPECT_EQ(messages.back(), "未定义报表格式组！");
    EXPECT_EQ(groups.List()->topLevelItemCount(), 0);
}

TEST_F(ReportDialogs, TheGroupItemDialogChecksItsFieldsKeepsItsPlaceAndDeleteSelectsTheNextGroup)
{
    bb::CheckReportSchema(*receiver);
    bb::InitNewDataFile(*receiver, 2003);
    std::string refused;
    // Seeds group 1 with format 2. The dialog for a new group starts from it: number 2, the same
    // name, and index 1 in the format box, which is the second format.
    ASSERT_EQ(BbSaveGroup({1, 2, "月报", "/data/<1>/<2>.BSJ", {}}, -1, *receiver, refused), BbGroupResult::Saved);
    CBbGroupDlg groups(*receiver);
    const QPoint place(140, 90);
    {
        // OnNew opens a fresh dialog after each save until one is cancelled. The first step tries
        // the refusals and then saves group 3; the second cancels the dialog that follows.
        ModalScript script({[&](QDialog& d) {
                                auto& item = dynamic_cast<CBbGroupItemDlg&>(d);
                                // A new group starts from the last one, numbered after it.
                                EXPECT_EQ(item.NumberEdit()->text(), "2");
                                EXPECT_EQ(item.NameEdit()->text(), QStringLiteral("月报"));
                                EXPECT_EQ(item.FormatBox()->currentIndex(), 1);
                                QPushButton* ok = Button(item, QStringLiteral("&S.确认"));
                                // Each row has one thing wrong: a blank name, a blank path, a path
                                // with *, and number 1, which the seeded group already has. Spaces
                                // alone count as empty. The refused path pattern sends the focus
                                // to the number field, unlike the blank path.
                                const struct {
                                    const char* number;
                                    const char* name;
                                    const char* path;
                                    const char* message; // null: any refusal of the path
                                    QWidget* focus;
                                } refusals[] = {
                                    {"2", " ", "/d/<1>.BSJ", "未入报表名！", item.NameEdit()},
                                    {"2", "季报", "  ", "未入报表路径格式！", item.PathEdit()},
                                    {"2", "季报", "/d/*.BSJ", nullptr, item.NumberEdit()},
                                    {"1", "季报", "/d/<1>.BSJ", "报表序号重复！", item.NumberEdit()},
                                };
                                for (const auto& r : refusals) {
                                    // Cleared for each row, so that the size check proves a click
                                    // raises exactly one message and stops at the first wrong
                                    // field.
                                    messages.clear();
                                    item.NumberEdit()->setText(r.number);
                                    item.NameEdit()->setText(QString::fromUtf8(r.name));
                                    item.PathEdit()->setText(r.path);
                                    ok->click();
                                    ASSERT_EQ(messages.size(), 1U) << r.path;
                                    if (r.message) {
                                        EXPECT_EQ(messages.back(), r.message);
                                    }
                                    EXPECT_EQ(item.focusWidget(), r.focus) << messages.back();
                                    EXPECT_EQ(item.result(), 0);
                                }
                                // The count is still that of the seeded group, so no refused
                                // attempt has reached the table.
                                EXPECT_EQ(vo::test::Count(*receiver, "Select Count(*) From SheetTab"), 1);
                                // The name is left as the last refusal set it, 季报, and the query
                                // on SheetTab after the script relies on that.
                                item.NumberEdit()->setText("3");
                                item.PathEdit()->setText("/d/<1>.BSJ");
                                item.move(place);
                                ok->click();
                            },
                            [&](QDialog& d) {
                                EXPECT_EQ(d.pos(), place); // where the confirmed one stood
                                // Number 4 is typed but the dialog is rejected, so it must not be
                                // stored; two groups remain, 1 and 3.
                                dynamic_cast<CBbGroupItemDlg&>(d).NumberEdit()->setText("4");
                                d.reject();
                            }});
        groups.OnNew();
        EXPECT_TRUE(script.Done());
    }
    ASSERT_EQ(groups.List()->topLevelItemCount(), 2);
    EXPECT_EQ(groups.List()->currentItem()->text(0), "3");
    EXPECT_EQ(vo::test::Count(*receiver, "Select Count(*) From SheetTab Where N1=3 And Na='季报'"), 1);

    using namespace vo::ui;
    for (int id : {ID_LIST_OPEN, ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE})
        EXPECT_FALSE(groups.List()->IsCommandAvailable(id)) << id;
    EXPECT_TRUE(groups.List()->IsCommandAvailable(ID_LIST_MODIFY));

    // Deleting asks nothing; the group that takes the place is selected.
    groups.List()->setCurrentItem(groups.List()->topLevelItem(0));
    Key(*groups.List(), Qt::Key_Delete);
    ASSERT_EQ(groups.List()->topLevelItemCount(), 1);
    EXPECT_EQ(groups.List()->currentItem()->text(0), "3");
    groups.OnDelete();
    EXPECT_EQ(groups.List()->topLevelItemCount(), 0);
    EXPECT_EQ(vo::test::Count(*receiver, "Select Count(*) From SheetTab"), 0);
}

TEST_F(ReportDialogs, TheFormatDialogAddsKeysChecksNumbersAndDeletesKeysWithTheirValues)
{
    bb::CheckReportSchema(*receiver);
    bb::InitNewDataFile(*receiver, 2003);
    // The three lists depend on one another: List(0) holds the formats, List(1) the keys of the
    // current format, List(2) the values of the current key. A new current item in one refills the
    // next. OnNew, OnModify and OnDelete take the index of the list they work on.
    CBbGroupFormatDlg formats(*receiver);
    formats.List(0)->setCurrentItem(formats.List(0)->topLevelItem(1)); // 月报表
    ASSERT_EQ(formats.List(1)->topLevelItemCount(), 2);
    {
        // The format has keys 1 and 2, so the dialog proposes 3. An empty name and the taken
        // number 2 are refused with the dialog left open; after the save with 3 it opens once more
        // and is cancelled.
        ModalScript script({[&](QDialog& d) {
                                auto& item = dynamic_cast<CBbGroupItemDlg&>(d);
                                EXPECT_EQ(item.windowTitle(), QStringLiteral("增加"));
                                EXPECT_EQ(item.NumberEdit()->text(), "3");
                                QPushButton* ok = Button(item, QStringLiteral("&S.确认"));
                                item.NameEdit()->clear();
                                ok->click();
                                EXPECT_EQ(messages.back(), "未入名称！");
                                EXPECT_EQ(item.focusWidget(), item.NameEdit());
                                item.NumberEdit()->setText("2");
                                item.NameEdit()->setText(QStringLiteral("季度"));
                                ok->click();
                                EXPECT_EQ(messages.back(), "序号重复！");
                                EXPECT_EQ(item.focusWidget(), item.NumberEdit());
                                item.NumberEdit()->setText("3");
                                ok->click();
                            },
                            ModalScript::Cancel()});
        formats.OnNew(1);
        EXPECT_TRUE(script.Done());
    }
    ASSERT_EQ(formats.List(1)->topLevelItemCount(), 3);
    EXPECT_EQ(formats.List(1)->currentItem()->text(1), QStringLiteral("季度"));
    // The key just added is current and has no values yet, so the third list is empty.
    EXPECT_EQ(formats.List(2)->topLevelItemCount(), 0);
    EXPECT_EQ(vo::test::Count(*receiver, "Select Count(*) From Fmt2 Where N1=1"), 1); // format 1 untouched

    // A value goes alone; the value after it takes its place.
    formats.List(1)->setCurrentItem(formats.List(1)->topLevelItem(1)); // 月份
    ASSERT_EQ(formats.List(2)->topLevelItemCount(), 12);
    // The first value is current once the list is filled, so this removes 1 of the values 1 to 12,
    // and 2 moves into its place.
    formats.OnDelete(2);
    ASSERT_EQ(formats.List(2)->topLevelItemCount(), 11);
    EXPECT_EQ(formats.List(2)->currentItem()->text(0), "2");
    // A key goes with its values; the next key is selected with its own values.
    formats.OnDelete(1);
    ASSERT_EQ(formats.List(1)->topLevelItemCount(), 2);
    EXPECT_EQ(formats.List(1)->currentItem()->text(1), QStringLiteral("季度"));
    EXPECT_EQ(formats.List(2)->topLevelItemCount(), 0);
    // N1 is the format and N2 the key, so this looks for values of the deleted month key that were
    // left behind.
    EXPECT_EQ(vo::test::Count(*receiver, "Select Count(*) From Fmt3 Where N1=2 And N2=2"), 0);
}

TEST_F(ReportDialogs, OpenByGroupGivesOnePathPerCombinationAndTheGroupDialogsStoreTheirItems)
{
    bb::CheckReportSchema(*receiver);
    bb::InitNewDataFile(*receiver, 2003);
    {
        CBbGroupDlg groups(*receiver);
        ModalScript script({[](QDialog& d) {
            auto& item = dynamic_cast<CBbGroupItemDlg&>(d);
            EXPECT_EQ(item.windowTitle(), QStringLiteral("增加格式组报表"));
            item.NumberEdit()->setText("1");
            item.NameEdit()->setText(QStringLiteral("月报"));
            item.FormatBox()->setCurrentIndex(1);
            // <1> and <2> stand for the chosen values of the first and the second key. Year 2003
            // with months 1 and 2 gives /data/2003/1.BSJ and /data/2003/2.BSJ further down.
            item.PathEdit()->setText("/data/<1>/<2>.BSJ");
            Button(item, QStringLiteral("&S.确认"))->click();
        }, ModalScript::Cancel()});
        groups.OnNew();
        EXPECT_TRUE(script.Done());
        ASSERT_EQ(groups.List()->topLevelItemCount(), 1);
        EXPECT_EQ(groups.List()->topLevelItem(0)->text(2), QStringLiteral("月报表"));
    }
    {
        CBbOpenGroupDlg open(*receiver);
        ASSERT_TRUE(open.HasGroups());
        // There is one list per key of the format, here the year and the month. A null would crash
        // the selections below, hence the ASSERT.
        ASSERT_NE(open.KeyList(1), nullptr);
        EXPECT_EQ(open.KeyList(0)->headerItem()->text(0), QStringLiteral("年度"));
        EXPECT_FALSE(open.KeyList(0)->IsCommandAvailable(vo::ui::ID_LIST_NEW));
        open.KeyList(0)->topLevelItem(0)->setSelected(true); // 2003
        Button(open, QStringLiteral("&O.打开"))->click();
        // Each key needs at least one chosen value: one year and no month make no combination,
        // while one year and two months make two paths.
        EXPECT_EQ(messages.back(), "没有选择报表！");
        open.KeyList(1)->topLevelItem(0)->setSelected(true);
        open.KeyList(1)->topLevelItem(1)->setSelected(true);
        Button(open, QStringLiteral("&O.打开"))->click();
        EXPECT_EQ(open.paths, (std::vector<std::string>{"/data/2003/1.BSJ", "/data/2003/2.BSJ"}));
    }
    {
        CBbGroupFormatDlg formats(*receiver);
        ASSERT_EQ(formats.List(0)->topLevelItemCount(), 2);
        formats.List(0)->setCurrentItem(formats.List(0)->topLevelItem(1));
        EXPECT_EQ(formats.List(1)->topLevelItemCount(), 2);
        formats.List(1)->setCurrentItem(formats.List(1)->topLevelItem(1));
        EXPECT_EQ(formats.List(2)->topLevelItemCount(), 12);
        // Format 2 is used by the group saved in the first block, so the deletion is refused and
        // the row stays for the change below.
        formats.OnDelete(0);
        EXPECT_EQ(messages.back(), "该报表组格式已被引用！");
        ModalScript script({[](QDialog& d) {
            auto& item = dynamic_cast<CBbGroupItemDlg&>(d);
            item.NumberEdit()->setText("5");
            Button(item, QStringLiteral("&S.确认"))->click();
        }});
        // Renumbering format 2 to 5 has to take along what refers to it: its two keys are still
        // listed and the stored group now has N2=5.
        formats.OnModify(0);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(formats.List(0)->currentItem()->text(0), QStringLiteral("5"));
        EXPECT_EQ(formats.List(1)->topLevelItemCount(), 2);
        EXPECT_EQ(vo::test::Count(*receiver, "Select Count(*) From SheetTab Where N2=5"), 1);
    }
}

// 增加格式组报表 opens again after each save, where the last one was left,
// time after time, also over a main window without a border (maximised,
// where the dialog still has one).
TEST_F(ReportDialogs, TheGroupItemDialogOpensAgainWhereItWasLeftAfterEachSave)
{
    bb::CheckReportSchema(*receiver);
    bb::InitNewDataFile(*receiver, 2003);
    // Runs on through both rounds because the groups stay in the file: the first round saves 1 to
    // 3, the second 4 to 6. It therefore equals the expected row count after each round.
    int number = 0;
    for (const bool borderless : {false, true}) {
        vo::test::MainWindowStandIn main(borderless);
        CBbGroupDlg groups(*receiver, &main);
        vo::test::ShowActive(&groups);
        std::vector<QPoint> places;
        // Saved by Enter in the last field; the dialog then opens for the next item.
        const ModalScript::Step save = [&](QDialog& d) {
            auto& item = dynamic_cast<CBbGroupItemDlg&>(d);
            // Only the first dialog of a round is moved; the later ones have to come up at that
            // place by themselves. frameGeometry includes the window border, as move does, so the
            // two can be combined.
            if (places.empty())
                d.move(d.frameGeometry().topLeft() + QPoint(-40, 30)); // dragged once
            places.push_back(d.frameGeometry().topLeft());
            for (QLineEdit* edit : {item.NumberEdit(), item.NameEdit(), item.PathEdit()}) {
                edit->setFocus();
                edit->selectAll();
                vo::test::TypeText(edit, edit == item.NumberEdit() ? QString::number(++number)
                                         : edit == item.NameEdit() ? QStringLiteral("月报")
                                                                   : QStringLiteral("/data/<1>/<2>.BSJ"));
            }
            vo::test::PressKey(item.PathEdit(), Qt::Key_Return);
        };
        // The last step notes where the dialog opened and leaves with Escape, which ends the
        // reopening without saving another group. The key goes to the dialog itself when no field
        // has the focus.
        const ModalScript::Step look = [&](QDialog& d) {
            places.push_back(d.frameGeometry().topLeft());
            vo::test::PressKey(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape);
        };
        // Three saves and one look give four recorded places, and the last three are compared with
        // the first.
        ModalScript script({save, save, save, look});
        groups.List()->setFocus();
        vo::test::PressKey(groups.List(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(groups.List()->topLevelItemCount(), number);
        ASSERT_EQ(places.size(), 4u);
        for (std::size_t i = 1; i < places.size(); ++i)
            EXPECT_EQ(places[i], places[0]) << "opened " << i + 1 << " times, borderless " << borderless;
        groups.reject();
    }
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front();
}

} // namespace
