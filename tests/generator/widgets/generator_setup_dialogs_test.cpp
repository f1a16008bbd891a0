// The generator's set-up dialogs and the two directories they browse,
// driven offscreen on a year file with the sample linked file beside it.

#include "generator/linkedfile.h"
#include "generator/widgets/genlistctrl.h"
#include "generator/widgets/gensetupdlgs.h"
#include "generator/widgets/inventorydirdlg.h"
#include "generator/widgets/linkeddirectories.h"
#include "tests/generator/generator_fixture.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/commands.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <gtest/gtest.h>

using gentest::GeneratorFile;
using ledgertest::ModalScript;

namespace {

// The set-up rights of the ledger and the directory rights of the linked data set.
void Grant(GeneratorFile& f)
{
    for (const char* right : {"0126", "0127", "0128", "0701", "0801"})
        f.Run("Insert Into PWR(OPNO,PWR) Values('102',?)", {std::string(right)});
    // The login follows the inserts, so the new rights apply to it. Clearing the messages
    // afterwards gives the test an empty list to start from.
    f.Login("102");
    f.messages.clear();
}

// Lists the codes of the level or search result on show, in row order, so comparisons cover the
// sorting too.
QStringList ListedCodes(CInventoryDirDlg& dir)
{
    QStringList codes;
    for (int i = 0; i < dir.List().GetItemCount(); ++i)
        codes << dir.List().GetItemText(i, 0);
    return codes;
}

// The line edits of dialog 918 in their order: code, name, reference cost, tax rate, notes.
std::vector<QLineEdit*> ItemEdits(QDialog& d)
{
    // Goes through the direct children only, which Qt keeps in the order they were added. That
    // order is what makes the fixed indexes in the tests work.
    std::vector<QLineEdit*> edits;
    for (QObject* child : d.children())
        if (auto* edit = qobject_cast<QLineEdit*>(child))
            edits.push_back(edit);
    return edits;
}

// Opens a group from the level on show. The function is void because the fatal check needs that,
// and a failure leaves only this function, not the calling test.
void Enter(CInventoryDirDlg& dir, const QString& code)
{
    dir.List().clearSelection();
    ASSERT_GE(dir.List().FindAndSelect(code, false), 0) << code.toStdString();
    dir.Forward();
}

// The item directory of the sample file, opened by an operator with the item right.
struct ItemDirectory : ::testing::Test {
    void SetUp() override
    {
        // The item right is added to the table before the login, like the rights in Grant.
        f.Run("Insert Into PWR(OPNO,PWR) Values('102','0702')");
        f.Login("102");
        f.RunLinked("Insert Into CH(CLAS,BEN,TAXRATE,KNO,NA,ISGOODS) Values(1,'',0,'03','五金','0')");
        f.RunLinked("Insert Into CH(CLAS,BEN,TAXRATE,KNO,NA,ISGOODS) Values(2,'',0,'03-1','螺丝','1')");
        // The name holds both % and *, so the search test can tell a literal match from a
        // wildcard.
        f.RunLinked("Insert Into CH(CLAS,BEN,TAXRATE,KNO,NA,ISGOODS) Values(2,'',0,'03-2','100%螺母*','1')");
        // With these settings the item dialog has two note fields, 产地 and 规格. They are in place
        // before the directory is created.
        f.RunLinked("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(5,11,'','2')");
        f.RunLinked("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(11,1,'','产地')");
        f.RunLinked("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(11,2,'','规格')");
        linked = f.Linked();
        dir = std::make_unique<CInventoryDirDlg>(linked.get(), 2, QString(), nullptr);
        dir->show();
        QCoreApplication::processEvents();
        f.messages.clear();
    }
    GeneratorFile f;
    // Members are destroyed from the last to the first: the directory goes before the connection
    // it uses, and the connection before the file.
    std::unique_ptr<vo::db::Database> linked;
    std::unique_ptr<CInventoryDirDlg> dir;
};

} // namespace

// Each text is typed into the same open directory, so every case also shows that the earlier
// result is replaced.
TEST_F(ItemDirectory, TheNameSearchListsEveryItemHoldingTheTextLiterallyAndStopsEditing)
{
    EXPECT_EQ(ListedCodes(*dir), (QStringList{"01", "03", "02"})); // groups first
    const struct {
        const char* text;
        QStringList codes;
    } cases[] = {
        {"螺", {"01-01", "03-1", "03-2"}}, // across groups, in code order, no group
        {"%", {"03-2"}},                   // wildcards are taken as typed
        {"*", {"03-2"}},
        {"钢材", {}}, // a group's name is not searched
    };
    for (const auto& c : cases) {
        // The list follows the text at once, so no events need to be processed before it is read.
        dir->SearchEdit()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(ListedCodes(*dir), c.codes) << c.text;
    }
    dir->SearchEdit()->setText(QStringLiteral("螺"));
    for (int id : {1007, 1008, 1009, 1003})
        EXPECT_FALSE(dir->Button(id)->isEnabled()) << id;
    // Adding, changing and deleting do nothing while a search text stands.
    dir->AddItem();
    dir->AddGroup();
    dir->List().clearSelection();
    // Row 1 of the search result, 03-1, is selected so that the delete command has a target it
    // must leave alone.
    dir->List().SelectItem(1);
    dir->List().OnCommand(vo::ui::ID_LIST_DELETE);
    // The sample's four rows and the three from SetUp: nothing was added and nothing deleted.
    EXPECT_EQ(f.LinkedCount("Select Count(*) From CH"), 7);
    dir->SearchEdit()->clear();
    EXPECT_EQ(ListedCodes(*dir), (QStringList{"01", "03", "02"}));
    EXPECT_TRUE(dir->Button(1008)->isEnabled());
}

// The parts build on each other: group 4 is created, gets the item 4-1, passes a new tax rate down
// to it, and the item finally becomes 4-7.
TEST_F(ItemDirectory, GroupsAndItemsAreAddedApartItemsKeepNotesAndAGroupRateReachesItsRows)
{
    {
        ModalScript script({[](QDialog& d) {
                                EXPECT_EQ(d.windowTitle(), QStringLiteral("新增类组..."));
                                const auto edits = ItemEdits(d);
                                ASSERT_EQ(edits.size(), 4u); // no notes for a group
                                // The proposal follows the highest code 03 and is written without
                                // a leading zero.
                                EXPECT_EQ(edits[0]->text(), QStringLiteral("4"));
                                edits[1]->setText(QStringLiteral("工具"));
                                edits[2]->setText(QStringLiteral("55")); // hidden: a group costs nothing
                                edits[3]->setText(QStringLiteral("17"));
                                d.accept();
                            },
                            ModalScript::Cancel()});
        dir->AddGroup();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(f.LinkedText("Select ISGOODS From CH Where KNO='4'"), "0");
    // Compared as a number, because the text form of a stored zero is of no interest here.
    EXPECT_EQ(std::stod(f.LinkedText("Select BEN From CH Where KNO='4'")), 0.0);
    Enter(*dir, QStringLiteral("4"));
    {
        ModalScript script({[](QDialog& d) {
                                EXPECT_EQ(d.windowTitle(), QStringLiteral("新增存货..."));
                                const auto edits = ItemEdits(d);
                                // The four fields of a group and the two notes from SetUp, which
                                // take indexes 4 and 5.
                                ASSERT_EQ(edits.size(), 6u);
                                // Counting starts at 1 inside the new group, as it has no items
                                // yet.
                                EXPECT_EQ(edits[0]->text(), QStringLiteral("1"));
                                edits[1]->setText(QStringLiteral("扳手"));
                                edits[2]->setText(QStringLiteral("12.5"));
                                edits[4]->setText(QStringLiteral("上海"));
                                edits[5]->setText(QStringLiteral("8寸"));
                                d.accept();
                            },
                            ModalScript::Cancel()});
        dir->AddItem();
        EXPECT_TRUE(script.Done());
    }
    // RTrim removes trailing blanks, so padding in the note columns does not affect the
    // comparison.
    EXPECT_EQ(f.LinkedText("Select ISGOODS&'/'&RTrim(NT0)&'/'&RTrim(NT1) From CH Where KNO='4-1'"),
              "1/上海/8寸");
    {
        // Ctrl+N in the list adds an item too.
        ModalScript script({[](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("新增存货..."));
            // Leaving without saving adds nothing, which is why the list below still shows 4-1
            // alone.
            d.reject();
        }});
        vo::test::PressKey(&dir->List(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(ListedCodes(*dir), (QStringList{"4-1"}));
    EXPECT_EQ(dir->List().GetItemText(0, 5), QStringLiteral("上海"));
    dir->Back();
    dir->List().clearSelection();
    ASSERT_GE(dir->List().FindAndSelect(QStringLiteral("4"), false), 0);
    {
        ModalScript script({[&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("修改类组..."));
            const auto edits = ItemEdits(d);
            // Just above the limit: the refusal must leave the dialog open so that the rate can be
            // corrected in it.
            edits[3]->setText(QStringLiteral("100.01"));
            d.accept();
            EXPECT_EQ(f.messages, (std::vector<std::string>{"税率不合理！"}));
            // Rejected is also the result of a dialog that has not finished yet.
            EXPECT_EQ(d.result(), QDialog::Rejected); // still open
            edits[3]->setText(QStringLiteral("13"));
            d.accept();
        }});
        dir->ModifyCode();
        EXPECT_TRUE(script.Done());
    }
    // The item had no rate of its own typed in. The 13 came from its group, while 03-1 in another
    // group keeps 0.
    EXPECT_EQ(f.LinkedCount("Select Count(*) From CH Where KNO='4-1' And TAXRATE=13"), 1);
    EXPECT_EQ(f.LinkedCount("Select Count(*) From CH Where KNO='03-1' And TAXRATE=0"), 1);

    // A new code takes the item's prices along, and its notes stay.
    f.RunLinked("Insert Into GdPrice(KNO,Price) Values('4-1',3)");
    Enter(*dir, QStringLiteral("4"));
    dir->List().clearSelection();
    dir->List().SelectItem(0);
    {
        ModalScript script({[](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("修改存货..."));
            // Only the own part is edited, and its leading zero is dropped: 07 in group 4 gives
            // 4-7.
            ItemEdits(d)[0]->setText(QStringLiteral("07"));
            d.accept();
        }});
        dir->ModifyCode();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(f.LinkedText("Select RTrim(NT0) From CH Where KNO='4-7'"), "上海");
    EXPECT_EQ(f.LinkedCount("Select Count(*) From GdPrice Where KNO='4-7'"), 1);
    EXPECT_EQ(f.LinkedCount("Select Count(*) From CH Where KNO='4-1'"), 0);
}

TEST_F(ItemDirectory, ItemsAreCopiedAndMovedThroughTheirOwnClipboard)
{
    f.RunLinked("Insert Into GdPrice(KNO,Price) Values('03-1',2.5)");
    // Takes one item of group 03 to the clipboard and returns to the top level, which every call
    // and every Enter in this test starts from.
    auto cutOrCopy = [&](const char* code, bool cut) {
        Enter(*dir, QStringLiteral("03"));
        dir->List().clearSelection();
        ASSERT_GE(dir->List().FindAndSelect(QString::fromUtf8(code), false), 0);
        dir->CutCopyCodes(cut);
        dir->Back();
    };
    cutOrCopy("03-2", false);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    // Items have a clipboard format of their own, different from that of the warehouses.
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("application/x-vorn-clip-515")));
    Enter(*dir, QStringLiteral("01"));
    dir->PasteCodes();
    EXPECT_EQ(f.messages, std::vector<std::string>{});
    // The pasted item keeps its own part and changes its parent: 03-2 becomes 01-2. The special
    // characters in its name arrive unchanged.
    EXPECT_EQ(f.LinkedText("Select RTrim(NA) From CH Where KNO='01-2'"), "100%螺母*");
    EXPECT_EQ(f.LinkedCount("Select Count(*) From CH Where KNO='03-2'"), 1);
    dir->Back();

    // A cut moves the item, and its prices follow it.
    cutOrCopy("03-1", true);
    Enter(*dir, QStringLiteral("01"));
    dir->PasteCodes();
    EXPECT_EQ(f.LinkedCount("Select Count(*) From CH Where KNO='03-1'"), 0);
    EXPECT_EQ(f.LinkedText("Select RTrim(NA) From CH Where KNO='01-1'"), "螺丝");
    EXPECT_EQ(f.LinkedCount("Select Count(*) From GdPrice Where KNO='01-1'"), 1);
    // The last parts are ordered by number, and 01 comes before 1. Plain text order would put
    // 01-02 ahead of 01-1.
    EXPECT_EQ(ListedCodes(*dir), (QStringList{"01-01", "01-1", "01-02", "01-2"}));
}

TEST(GeneratorSetupDialogs, TheKindInUseIsChosenOrClearedInTheList)
{
    // The file starts with kind 2 in use, which the dialog must show as its current row.
    GeneratorFile f(2);
    Grant(f);
    {
        // The first dialog is gone before the value is read, so the check rests on what was
        // stored.
        CGenSelectDlg dlg(*f.db);
        ASSERT_EQ(dlg.List()->GetItemCount(), 9);
        EXPECT_EQ(dlg.List()->CurrentRow(), 2);
        dlg.List()->SelectOnly(5);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(f.generator.ReadKindInUse(), 5);
    CGenSelectDlg dlg(*f.db);
    dlg.List()->clearSelection();
    // Accepting with no row selected is allowed and means that no kind is in use, stored as -1.
    dlg.accept();
    EXPECT_EQ(f.generator.ReadKindInUse(), -1);
}

TEST(GeneratorSetupDialogs, ASourcePathThatFindsNoYearFileKeepsTheDialogOpen)
{
    GeneratorFile f;
    Grant(f);
    CGenSourceDlg dlg(*f.db);
    ASSERT_TRUE(dlg.HasDataSets());
    // A pattern in a folder that does not exist. The refusal keeps the dialog open, and the same
    // dialog is then used with a good path.
    dlg.Edit(0)->setText("/nowhere/*.CHD");
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_FALSE(f.messages.empty());
    EXPECT_EQ(f.messages.back(), "数据文件“/nowhere/*.CHD”描述不正确！");
    dlg.Edit(0)->setText(QString::fromStdString(gen::FolderOf(f.linkedPath) + "/*.CHD"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The pattern is stored as typed and not replaced by the file it finds.
    EXPECT_EQ(f.Text("Select CsVal From SysCsTab Where Cs=9130 And CsN=0"),
              gen::FolderOf(f.linkedPath) + "/*.CHD");
}

// The link list of type 3 goes from one entry to two and back to one. Each step relies on the
// entries left by the one before.
TEST(GeneratorSetupDialogs, LinksAreAddedChangedAndDeletedWithTheirRefusals)
{
    GeneratorFile f;
    Grant(f);
    CGenLinkDlg dlg(*f.db);
    ASSERT_NE(dlg.Linked(), nullptr);
    ASSERT_GE(dlg.Types()->GetItemCount(), 11);
    // Every link type's name is seen whole in its list.
    dlg.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < dlg.Types()->GetItemCount(); ++i) {
        const QString name = dlg.Types()->GetItemText(i, 0);
        EXPECT_LT(dlg.Types()->fontMetrics().horizontalAdvance(name), dlg.Types()->columnWidth(0))
            << name.toStdString();
    }
    // The whole column fits into the visible part, so no name needs scrolling to be read.
    EXPECT_GE(dlg.Types()->viewport()->width(), dlg.Types()->columnWidth(0));
    dlg.hide();
    dlg.Types()->SelectOnly(3); // using units
    ASSERT_EQ(dlg.Links()->topLevelItemCount(), 1);
    {
        ModalScript script({[&](QDialog& d) {
                                auto& item = static_cast<CGenLinkItemDlg&>(d);
                                // Each refusal leaves the item dialog open, so accept can be
                                // called again after one field is corrected. The account is put
                                // right first, and then the message concerns the partner.
                                item.Edit(0)->setText("2221"); // has sub-accounts
                                item.accept();
                                EXPECT_EQ(f.messages.back(), "符合条件的会计科目不存在！");
                                item.Edit(0)->setText("6001");
                                item.Edit(1)->setText("09");
                                item.accept();
                                EXPECT_EQ(f.messages.back(), "符合条件的对应科目不存在！");
                                item.Edit(1)->setText("01");
                                item.accept();
                            },
                            ModalScript::Cancel()});
        dlg.Links()->clearSelection();
        dlg.NewLink();
        EXPECT_TRUE(script.Done());
    }
    ASSERT_EQ(dlg.Links()->topLevelItemCount(), 2);
    // Rn is the row of the link type, ZWNO the account and FNO1 the partner.
    EXPECT_EQ(f.Count("Select Count(*) From PzMakerKno Where Rn=3 And ZWNO='6001' And FNO1='01'"), 1);

    // The keys of the other link are refused by the store; another account is taken.
    dlg.Links()->setCurrentItem(dlg.Links()->topLevelItem(0));
    ModalScript modify({[&](QDialog& d) {
        auto& item = static_cast<CGenLinkItemDlg&>(d);
        item.Edit(1)->setText("");
        item.accept();
        EXPECT_EQ(f.messages.back(), "对应关联项重复！");
        item.Edit(0)->setText("6401");
        item.Edit(1)->setText("01");
        item.accept();
    }});
    dlg.ModifyLink();
    EXPECT_TRUE(modify.Done());
    EXPECT_EQ(f.Count("Select Count(*) From PzMakerKno Where Rn=3 And ZWNO='6401' And FNO1='01'"), 1);

    // Answers the question before deleting with yes, so DeleteLink can go through without a user.
    vo::fw::ScopedMessageHandler yes{[](const QString&, int) { return vo::fw::msg::IdYes; }};
    dlg.Links()->setCurrentItem(dlg.Links()->topLevelItem(0));
    dlg.DeleteLink();
    EXPECT_EQ(dlg.Links()->topLevelItemCount(), 1);
    // The stored rows must agree with the list, which could otherwise have dropped the entry on
    // screen only.
    EXPECT_EQ(f.Count("Select Count(*) From PzMakerKno Where Rn=3"), 1);
}

TEST(GeneratorSetupDialogs, TheCompletenessCommandReportsOnTheChosenType)
{
    GeneratorFile f;
    Grant(f);
    // The sample's sales links overlap once 6002 takes item 01 beside 6001's all.
    f.Run("Insert Into PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) Values(0,1,'6002','01','','','','')");
    CGenLinkDlg dlg(*f.db);
    const struct {
        int type;
        const char* message;
    } cases[] = {{0, "此项数据关联已定义完备！"}, {1, "关联“01 ”和“全部 ”存在包含关系！"}};
    // Emptying the messages in each round and comparing the whole list demands exactly one report
    // per type. A second overlap message would fail the test as well.
    for (const auto& c : cases) {
        dlg.Types()->SelectOnly(c.type);
        f.messages.clear();
        dlg.CheckCompleteness();
        EXPECT_EQ(f.messages, std::vector<std::string>{c.message}) << c.type;
    }
}

TEST(LinkedDirectories, WarehousesArePickedAddedAndKeptWhileInUse)
{
    GeneratorFile f;
    Grant(f);
    // A warehouse without any business, so one of the rows deleted below can really go.
    f.RunLinked("Insert Into GdLib(Kno,Na) Values('03','空库')");
    // Opened by a shortcut whose Ctrl is still held, the list has the code's row selected.
    QWidget keys;
    keys.show();
    QKeyEvent shortcut(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::sendEvent(&keys, &shortcut);
    // Confirms that the sent key left Ctrl as the current modifier, otherwise the selection below
    // would not be tested under the condition meant.
    ASSERT_EQ(QGuiApplication::keyboardModifiers(), Qt::ControlModifier);
    CWarehouseDirDlg dir(f.linkedPath, "02", 1, nullptr);
    vo::test::PressKey(&keys, Qt::Key_unknown); // the next key comes without Ctrl
    ASSERT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    ASSERT_EQ(dir.List()->topLevelItemCount(), 3);
    EXPECT_EQ(dir.List()->currentItem()->text(0), "02");
    ASSERT_EQ(dir.List()->selectedItems().size(), 1);
    EXPECT_EQ(dir.List()->selectedItems().front()->text(0), "02");

    // One step suffices: the warehouse dialog closes after a save and does not open for another,
    // unlike that of the money accounts.
    ModalScript add({[&](QDialog& d) {
        // Zero lies below the range 01 to 99. The refusal leaves the dialog open, and 7 is then
        // saved as 07.
        d.findChild<QLineEdit*>("code")->setText("0");
        d.accept();
        EXPECT_EQ(f.messages.back(), "代码的范围应在01至99之间，请重新给定代码！");
        d.findChild<QLineEdit*>("code")->setText("7");
        d.findChild<QLineEdit*>("field1")->setText("七号库");
        d.accept();
    }});
    dir.New();
    EXPECT_TRUE(add.Done());
    EXPECT_EQ(f.LinkedText("Select Na From GdLib Where KNo='07'"), "七号库");
    EXPECT_EQ(dir.List()->currentItem()->text(0), "07");

    dir.List()->clearSelection();
    for (int i = 0; i < dir.List()->topLevelItemCount(); ++i)
        if (dir.List()->topLevelItem(i)->text(0) == "01" || dir.List()->topLevelItem(i)->text(0) == "03")
            dir.List()->topLevelItem(i)->setSelected(true);
    // Removes the message about the code range, since the whole list is compared below.
    f.messages.clear();
    // The selected rows are judged one by one: 01 is refused with a message, and 03 is deleted all
    // the same.
    dir.Delete();
    EXPECT_EQ(f.messages,
              (std::vector<std::string>{"01：该代码对应的仓库本年度内已发生业务或有余额，不能删除！"}));
    EXPECT_EQ(f.LinkedCount("Select Count(*) From GdLib Where KNo='03'"), 0);

    dir.List()->clearSelection();
    for (int i = 0; i < dir.List()->topLevelItemCount(); ++i)
        if (dir.List()->topLevelItem(i)->text(0) == "07")
            dir.List()->topLevelItem(i)->setSelected(true);
    dir.accept();
    EXPECT_EQ(dir.result(), QDialog::Accepted);
    EXPECT_EQ(dir.Code(), "07");
}

// Codes are filled up with zeros to four digits: 12 is saved as 0012.
TEST(LinkedDirectories, MoneyAccountsAreSavedWithFourDigitsAndUsedOnesStay)
{
    GeneratorFile f;
    Grant(f);
    CMoneyAccountDirDlg dir(f.linkedPath, "0002", 1, nullptr);
    ASSERT_EQ(dir.List()->topLevelItemCount(), 2);
    ModalScript add({[&](QDialog& d) {
                         // The proposal is one past the highest existing code, 0002.
                         EXPECT_EQ(d.findChild<QLineEdit*>("code")->text(), "0003");
                         d.findChild<QLineEdit*>("code")->setText("12");
                         d.findChild<QLineEdit*>("field1")->setText("建设银行");
                         d.accept();
                     },
                     ModalScript::Cancel()});
    dir.New();
    EXPECT_TRUE(add.Done());
    EXPECT_EQ(f.LinkedText("Select Na From MoneyDir Where KNo='0012'"), "建设银行");

    dir.List()->clearSelection();
    // The first row is 0001, which is referred to elsewhere in the sample.
    dir.List()->topLevelItem(0)->setSelected(true);
    f.messages.clear();
    dir.Delete();
    EXPECT_EQ(f.messages, (std::vector<std::string>{"“0001”已被引用，不能删除！"}));
}

TEST(LinkedDirectories, ANewMoneyAccountSeriesProposesTheNameLastTypedAndOkPicksTheFirstOfSeveralRows)
{
    GeneratorFile f;
    Grant(f);
    CMoneyAccountDirDlg dir(f.linkedPath, "0002", 1, nullptr);
    dir.show();
    // Finds a button by its full text. The cast on the last return gives both returns the same
    // type, which the lambda needs.
    const auto button = [](QWidget& w, const QString& text) {
        for (auto* b : w.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return static_cast<QPushButton*>(nullptr);
    };
    // Collects what each dialog shows on opening, as code and name, before anything is typed into
    // it.
    QStringList proposed;
    const auto typeName = [&](const QString& name) {
        // The name is captured by value because the step runs after typeName has returned. The
        // list and the button finder live in the test and are taken by reference.
        return [&, name](QDialog& d) {
            auto* edit = d.findChild<QLineEdit*>("field1");
            proposed << d.findChild<QLineEdit*>("code")->text() + " " + edit->text();
            edit->selectAll();
            vo::test::TypeText(edit, name);
            button(d, QStringLiteral("&S.确认"))->click();
        };
    };
    // Two saves open three dialogs. The last one is only read and then rejected, so 0005 is never
    // stored.
    ModalScript series(
        {typeName(QStringLiteral("建设银行")), typeName(QStringLiteral("农业银行")), [&](QDialog& d) {
             proposed << d.findChild<QLineEdit*>("code")->text() + " " +
                             d.findChild<QLineEdit*>("field1")->text();
             d.reject();
         }});
    button(dir, QStringLiteral("新增(&N)"))->click(); // 0002 工商银行 is selected
    EXPECT_TRUE(series.Done());
    // The first dialog takes its name from the selected row, the later ones from the name typed
    // just before: 0004 proposes what was saved as 0003.
    EXPECT_EQ(proposed, (QStringList{"0003 工商银行", "0004 建设银行", "0005 农业银行"}));
    EXPECT_EQ(f.LinkedText("Select Na From MoneyDir Where KNo='0004'"), "农业银行");

    dir.List()->clearSelection();
    // The lower row is selected first, so the result 0001 shows that the order in the list decides
    // and not the order of selecting.
    for (int row : {2, 0})
        dir.List()->topLevelItem(row)->setSelected(true);
    button(dir, QStringLiteral("确定(&O)"))->click();
    EXPECT_EQ(dir.result(), QDialog::Accepted);
    EXPECT_EQ(dir.Code(), "0001");
}

TEST(LinkedDirectories, TheDirectoriesUseTheListMenuWithTheirRowRules)
{
    using namespace vo::ui;
    GeneratorFile f;
    // This operator gets 0126 but not 0701, so the warehouse list opens for reading and picking
    // only.
    f.Run("Insert Into PWR(OPNO,PWR) Values('102','0126')");
    f.Login("102");
    // The order has to match the columns of the expected values further down.
    const int commands[] = {ID_LIST_NEW, ID_LIST_OPEN, ID_LIST_MODIFY, ID_LIST_DELETE, ID_EDIT_CUT};
    {
        // Without right 0701 the warehouse list changes nothing; picking stays.
        CWarehouseDirDlg dir(f.linkedPath, "02", 1, nullptr);
        for (int id : commands)
            EXPECT_FALSE(dir.Rows()->IsCommandAvailable(id)) << id;
        // Copying changes nothing in the list, so it stays available without the right.
        EXPECT_TRUE(dir.Rows()->IsCommandAvailable(ID_EDIT_COPY));
        EXPECT_TRUE(dir.Rows()->MenuTexts().contains(QStringLiteral("查找(&F)\tCtrl+F")));
        EXPECT_TRUE(dir.Rows()->MenuTexts().contains(QStringLiteral("打印 ...\tCtrl+P")));
        dir.accept();
        EXPECT_EQ(dir.result(), QDialog::Accepted);
        EXPECT_EQ(dir.Code(), "02");
    }
    // Gives the missing right and logs in again. A new directory is then created under the new
    // rights.
    Grant(f);
    CWarehouseDirDlg dir(f.linkedPath, "", 0, nullptr);
    // Fatal, since the cases below select rows 0 and 1.
    ASSERT_GE(dir.Rows()->GetItemCount(), 2);
    // New never depends on the selection. Opening and modifying need exactly one row, while
    // deleting and cutting take one or more.
    const struct {
        QList<int> rows;
        std::vector<bool> on; // new, open, modify, delete, cut
    } cases[] = {
        {{}, {true, false, false, false, false}},
        {{0}, {true, true, true, true, true}},
        {{0, 1}, {true, false, false, true, true}},
    };
    for (const auto& c : cases) {
        dir.Rows()->clearSelection();
        for (int row : c.rows)
            dir.Rows()->SelectItem(row);
        for (std::size_t k = 0; k < std::size(commands); ++k)
            EXPECT_EQ(dir.Rows()->IsCommandAvailable(commands[k]), c.on[k]) << c.rows.size() << " " << k;
    }

    // Money accounts: no clipboard; the Delete key deletes and the caret stays in place.
    for (const char* code : {"0003", "0004"})
        f.RunLinked("Insert Into MoneyDir(KNo,Na,MNo) Values(?,'农业银行','')", {std::string(code)});
    CMoneyAccountDirDlg money(f.linkedPath, "0002", 1, nullptr);
    EXPECT_FALSE(money.Rows()->MenuTexts().contains(QStringLiteral("剪切(&T)\tCtrl+X")));
    EXPECT_FALSE(money.Rows()->IsCommandAvailable(ID_EDIT_PASTE));
    ASSERT_EQ(money.Rows()->GetItemCount(), 4);
    // The rows are 0001, 0002, 0003 and 0004, so row 2 is 0003.
    money.Rows()->SelectOnly(2);
    // Sent to the list itself to go through its key handling and not straight to the command.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(money.Rows(), &del);
    EXPECT_EQ(f.LinkedCount("Select Count(*) From MoneyDir Where KNo='0003'"), 0);
    ASSERT_EQ(money.Rows()->GetItemCount(), 3);
    ASSERT_TRUE(money.Rows()->RunCommand(ID_LIST_OPEN));
    // Once 0003 is gone, row 2 holds 0004. Opening it without selecting again shows that the caret
    // stayed on that row.
    EXPECT_EQ(money.Code(), "0004");
}

TEST(LinkedDirectories, TheWarehouseEditShowsTheNotesInUseAtTheMainWindowsLowerRight)
{
    // The first two captions belong to the code and the name, and each further one puts a note
    // field into use.
    QStringList captions{QStringLiteral("仓库代码"), QStringLiteral("仓库名称"), QStringLiteral("地址"),
                         QStringLiteral("电话")};
    // Twelve captions make ten notes. This dialog gives the height with which the smaller one is
    // compared.
    CWarehouseEditDlg all(captions + QStringList(8, QStringLiteral("备注")), {}, true, nullptr);
    all.Place();
    // False means changing an existing warehouse, which sets the title. The third value, 东街,
    // belongs to the first note.
    CWarehouseEditDlg two(captions, {"03", "三号库", "东街"}, false, nullptr);
    two.Place();
    EXPECT_EQ(two.windowTitle(), QStringLiteral("修改仓库属性"));
    EXPECT_EQ(two.m_nNotes, 2);
    // The dialog is never shown, so isVisible would be false for every field. isHidden tells which
    // ones were hidden on purpose.
    EXPECT_FALSE(two.m_pNotes[1]->isHidden());
    EXPECT_TRUE(two.m_pNotes[2]->isHidden());
    EXPECT_EQ(two.m_pNotes[0]->text(), QStringLiteral("东街"));
    // Unused notes must not leave empty room, so two notes make a lower dialog than ten.
    EXPECT_LT(two.height(), all.height());
}

// Placed at the main window's lower right, the dialog still opens wholly
// over the directory it was opened from.
TEST(LinkedDirectories, TheWarehouseEditOpensWholeOverItsParent)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    // Leaves 20 pixels on each side, so the lower right corner of the main window lies inside the
    // screen.
    main.setGeometry(screen.adjusted(20, 20, -20, -20));
    main.show();
    // This setting is global. It is reset at the end, before the widget it points to is destroyed.
    vo::ui::SetVoMainWindow(&main);
    // Declared after its parent, so it is destroyed first and the parent does not try to delete an
    // object on the stack.
    QDialog directory(&main);
    // Half of 520 by 420 is taken off the centre, which puts the directory in the middle of the
    // main window, away from its lower right corner.
    directory.setGeometry(QRect(0, 0, 520, 420).translated(main.geometry().center() - QPoint(260, 210)));
    directory.show();
    QCoreApplication::processEvents();
    QStringList captions{QStringLiteral("仓库代码"), QStringLiteral("仓库名称"), QStringLiteral("地址")};
    CWarehouseEditDlg dlg(captions, {}, true, &directory);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("新增仓库"));
    dlg.Place();
    dlg.show();
    QCoreApplication::processEvents();
    // The frames are compared and not the inner areas, so the title bar and borders must lie
    // within the directory too.
    EXPECT_TRUE(directory.frameGeometry().contains(dlg.frameGeometry()))
        << dlg.frameGeometry().x() << "," << dlg.frameGeometry().y();
    EXPECT_TRUE(screen.contains(dlg.frameGeometry()));
    dlg.reject();
    vo::ui::SetVoMainWindow(nullptr);
}

TEST(LinkedDirectories, ItemsAreListedLevelByLevelAndReferencedOnesStay)
{
    GeneratorFile f;
    Grant(f);
    f.Run("Insert Into PWR(OPNO,PWR) Values('102','0702')");
    // Grant has already logged in, so a second login is needed for the right added after it.
    f.Login("102");
    auto linked = f.Linked();
    // Opening with the code 01-02 starts inside its group 01, which is why the list shows that
    // level and not the top one.
    CInventoryDirDlg dir(linked.get(), 2, "01-02", nullptr);
    dir.show();
    QCoreApplication::processEvents();
    QStringList codes;
    for (int i = 0; i < dir.List().GetItemCount(); ++i)
        codes << dir.List().GetItemText(i, 0);
    EXPECT_EQ(codes, (QStringList{"01-01", "01-02"}));
    dir.List().clearSelection();
    // Row 0 is 01-01, the item that must not be deleted.
    dir.List().SelectItem(0);
    f.messages.clear();
    dir.DeleteCodes();
    EXPECT_EQ(f.LinkedCount("Select Count(*) From CH Where KNO='01-01'"), 1);
    EXPECT_FALSE(f.messages.empty());
}

TEST(LinkedDirectories, WarehousesAreCopiedAndMovedThroughTheirClipboardUnderTheNextCodes)
{
    GeneratorFile f;
    Grant(f);
    genfix::LinkedSet otherSet;
    // The codes lie above those of the first file, so the test can see that they are not kept on
    // pasting.
    otherSet.warehouses = {{"05", "外库"}, {"06", "备用库"}};
    const std::string otherPath = genfix::WriteLinkedFile(f.dir.path().string(), otherSet, "other.CHD");
    // Marks all rows with one of the given codes. Codes that are not in the list are passed over.
    auto select = [](CWarehouseDirDlg& dir, const QStringList& codes) {
        dir.List()->clearSelection();
        for (int i = 0; i < dir.List()->topLevelItemCount(); ++i)
            if (codes.contains(dir.List()->topLevelItem(i)->text(0)))
                dir.List()->topLevelItem(i)->setSelected(true);
    };
    CWarehouseDirDlg dir(f.linkedPath, "", 0, nullptr);
    select(dir, {"02"});
    dir.CutCopy(false);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("application/x-vorn-clip-516")));
    dir.Paste();
    // The copy gets the next code after 01 and 02, and the original stays.
    EXPECT_EQ(f.LinkedText("Select Na From GdLib Where KNo='03'"), "二号库");
    EXPECT_EQ(f.LinkedCount("Select Count(*) From GdLib Where KNo='02'"), 1);
    // After a paste only the new row is selected, so the user sees where it went.
    ASSERT_EQ(dir.List()->selectedItems().size(), 1);
    EXPECT_EQ(dir.List()->selectedItems().front()->text(0), "03");

    // Cut in another data set: the warehouses move over and leave it.
    {
        // The source directory is destroyed at the end of this block, so the paste has to manage
        // with the clipboard alone.
        CWarehouseDirDlg other(otherPath, "", 0, nullptr);
        select(other, {"05", "06"});
        other.CutCopy(true);
    }
    // The new codes follow the order of the rows: 05 becomes 04 and 06 becomes 05, as 03 was taken
    // by the first paste.
    dir.Paste();
    EXPECT_EQ(f.LinkedText("Select Na From GdLib Where KNo='04'"), "外库");
    EXPECT_EQ(f.LinkedText("Select Na From GdLib Where KNo='05'"), "备用库");
    auto other = vo::db::Database::Open(otherPath);
    // Here a cut does empty the other file, whereas partners cut in another file are only copied.
    EXPECT_EQ(other->Query("Select Count(*) From GdLib").GetLong(0), 0);
    EXPECT_EQ(f.messages, std::vector<std::string>{});
}

TEST(GeneratorSetupDialogs, EachListMenuOffersWhatItsListDoes)
{
    GeneratorFile f(2);
    Grant(f);
    const QString invert = QStringLiteral("反向选择(&F)\tCtrl+R");
    CGenLinkDlg link(*f.db);
    // Only the first entries are compared, so what follows them in the menu is left open.
    EXPECT_EQ(link.Types()->MenuTexts().mid(0, 3), (QStringList{QStringLiteral("完备性检测"), "", invert}));
    EXPECT_EQ(link.Links()->MenuTexts().mid(0, 5),
              (QStringList{QStringLiteral("新增(&N)...\tCtrl+N"), QStringLiteral("修改(&S)...\tCtrl+M"),
                           QStringLiteral("删除(&R)\tDelete"), "", invert}));
    // Keys of the commands a menu lacks do nothing.
    link.Links()->SelectOnly(0);
    EXPECT_FALSE(link.Links()->IsCommandAvailable(vo::ui::ID_EDIT_COPY));
    EXPECT_FALSE(link.Links()->IsCommandAvailable(vo::ui::ID_LIST_OPEN));
    EXPECT_TRUE(link.Links()->IsCommandAvailable(vo::ui::ID_LIST_MODIFY));

    // Open in the kind list presses OK.
    CGenSelectDlg select(*f.db);
    EXPECT_EQ(select.List()->MenuTexts().mid(0, 3),
              (QStringList{QStringLiteral("选择(&O)\tCtrl+O"), "", invert}));
    // The file starts with kind 2, so finding 4 at the end proves that the menu command has saved
    // the choice.
    select.List()->SelectOnly(4);
    ASSERT_TRUE(select.List()->RunCommand(vo::ui::ID_LIST_OPEN));
    EXPECT_EQ(select.result(), QDialog::Accepted);
    EXPECT_EQ(f.generator.ReadKindInUse(), 4);
}
