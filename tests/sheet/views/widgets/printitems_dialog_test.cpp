// The special print settings (dialog 819) over a module that offers two
// print items, and without any: items, fields from the module's defaults,
// the paper state, adding, changing and deleting fields through dialog 821,
// restoring the defaults, and printing a layout and the coordinate chart.

#include "admin/rootapp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "sheet/views/widgets/printfielddlg.h"
#include "sheet/views/widgets/printitemsdlg.h"
#include "tests/common/pdffile.h"
#include "tests/sheet/layoutfixture.h"
#include "ui/commands.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/printlayout.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace vo::test;
using namespace vo::ui;

// The two codes differ in length on purpose of the display check: the list pads a code to four
// places and adds a blank, so 12 is followed by three blanks and 1234 by one.
constexpr int kCheque = 12;
constexpr int kVoucher = 1234;

// Offers a cheque and a voucher form; its default fields are a date, an amount and a payee.
class PrintItemsModule : public CVoDataType {
public:
    // Keeps a reference, so the database must outlive the module. The fixture ensures this by
    // resetting the root, which owns the module, while db is still alive.
    explicit PrintItemsModule(vo::db::Database& db) : m_db(db) {}
    void RegisterTemplates() override
    {
        m_nSoft = 7;
        Register();
    }
    // Serves two requests. With code -1 it only names the items, a number and a caption at the
    // same index; with any other code it writes that item's default fields to the database and
    // leaves both lists alone.
    void ListSpecialPrintItems(int, int code, std::vector<int>& numbers, CStrArray& names, QWidget*) override
    {
        if (code == -1) {
            numbers.insert(numbers.end(), {kCheque, kVoucher});
            names.insert(names.end(), {"支票", "凭证套打"});
            return;
        }
        ++defaultsWritten;
        const vo::db::Value key[] = {static_cast<long long>(code)};
        // Clears just the numbers 1 to 999 of this item. Row 0 holds the paper size and numbers
        // from 1000 up are the user's own fields, so both survive when defaults are restored.
        m_db.Execute("Delete From SysCsTab Where Cs=? And CsN>0 And CsN<1000", vo::db::kFailOnError, key);
        const struct {
            int number;
            const char* name;
            int x, y;
        } fields[] = {{1, "出票日期", 300, 150}, {2, "金额大写", 300, 450}, {3, "收款人", 300, 300}};
        // Each field sets its place and a font height of 20; the other attributes keep what
        // CPrintField starts with. Field 2 is therefore stored as "300 450 20 400 0 0 宋体".
        for (const auto& f : fields) {
            CPrintField field;
            field.m_nNumber = f.number;
            field.m_strCaption = QString::fromUtf8(f.name);
            field.m_nX = f.x;
            field.m_nY = f.y;
            field.m_nFontHeight = 20;
            field.Save(code, m_db);
        }
    }
    // Counts the requests that wrote defaults, not those that listed the items, so a test can tell
    // whether the dialog asked again or used the stored fields.
    int defaultsWritten = 0;

private:
    vo::db::Database& m_db;
};

// Column 0 shows the field numbers, so the result gives both which fields are listed and in which
// order.
QStringList FirstColumn(const CPrintFieldList& list)
{
    QStringList texts;
    for (int i = 0; i < list.GetItemCount(); ++i)
        texts << list.GetItemText(i, 0);
    return texts;
}

// The control must be a CMaskEdit, since the cast result is used without a check. The text is
// taken as UTF-8.
void SetText(QWidget* edit, const char* text)
{
    qobject_cast<CMaskEdit*>(edit)->setText(QString::fromUtf8(text));
}

// Runs `act` on the field dialog the next command opens.
void OnFieldDialog(std::function<void(CPrintFieldDlg&)> act)
{
    // Call this before the command, which blocks while its dialog is open. The action is copied
    // into the timer because this function returns long before it fires; whatever the action
    // captures by reference must live until the dialog has closed.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<CPrintFieldDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

// Acts as OK. When the dialog refuses its input it stays open, so an action can correct a control
// and confirm again on the same object.
void Confirm(CPrintFieldDlg& dialog)
{
    dialog.accept();
}

// Holds a settings database, an application and a root, and leaves the dialog to Open, so a test
// can choose whether a module offers print items.
class SpecialPrintDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw = std::make_unique<vo::fw::Application>();
        root = std::make_unique<CRootApp>();
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of their creation: the dialog, then the root with
        // its module, then the application.
        dlg.reset();
        root.reset();
        fw.reset();
    }
    // The module has to be added before the dialog is built, because the dialog gets its items
    // from the modules present. Without items, module stays null and must not be used.
    void Open(bool withItems = true)
    {
        if (withItems)
            module = static_cast<PrintItemsModule*>(root->AddModule(std::make_unique<PrintItemsModule>(*db)));
        dlg = std::make_unique<CSpecialPrintDlg>(*db);
        dlg->show();
    }
    CPrintFieldList& List() { return *dlg->FieldList(); }
    std::string Stored(int code, int number)
    {
        const vo::db::Value params[] = {static_cast<long long>(code), static_cast<long long>(number)};
        auto rs = db->Query("Select CsVal From SysCsTab Where Cs=? And CsN=?", params);
        return rs.IsEOF() ? "<none>" : rs.GetText(0);
    }

    TempDir dir;
    std::unique_ptr<vo::db::Database> db = SettingsFile(dir);
    std::unique_ptr<vo::fw::Application> fw;
    std::unique_ptr<CRootApp> root;
    PrintItemsModule* module = nullptr;
    std::unique_ptr<CSpecialPrintDlg> dlg;
    std::vector<QString> messages;
    // What the handler below returns to whoever asks. A test changes it before the command that
    // will ask, for instance to IdNo.
    int answer = vo::fw::msg::IdOk;
    // Declared last, so it is removed before the message list it writes to. It is active from the
    // fixture's construction, so no message opens a real box.
    vo::fw::ScopedMessageHandler quiet{[this](const QString& text, int) {
        messages.push_back(text);
        return answer;
    }};
};

// With no module there is no item to act on: the code reads -1, the paper button does not enter
// its state, and the list commands are unavailable. None of this may raise a message.
TEST_F(SpecialPrintDialog, WithoutPrintItemsItOpensEmptyOnA4AndRefusesEveryCommand)
{
    Open(false);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("特殊打印设置"));
    EXPECT_EQ(dlg->GetTemplateNumber(), 819u);
    EXPECT_EQ(dlg->ItemBox()->count(), 0);
    EXPECT_EQ(dlg->ReadItemCode(), -1);
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(dlg->PaperBox()->currentText(), QStringLiteral("2100 x 2970 A4纸"));
    // The dialog says why the lists are empty.
    bool told = false;
    // Looks for any visible label with the explanation, without depending on a control number. A
    // label counts as visible only because Open has already shown the dialog.
    for (const QLabel* label : dlg->findChildren<QLabel*>())
        told = told || (label->isVisible() && label->text().contains(QStringLiteral("没有")));
    EXPECT_TRUE(told);
    dlg->PaperButton()->click();
    EXPECT_FALSE(dlg->IsPaperState());
    for (int id :
         std::initializer_list<int>{ID_LIST_NEW, ID_LIST_OPEN, ID_LIST_MODIFY, ID_LIST_DELETE,
                                    CPrintFieldList::kCmdCoordChart, CPrintFieldList::kCmdRestoreDefaults})
        EXPECT_FALSE(List().IsCommandAvailable(id)) << id;
    EXPECT_TRUE(messages.empty());
}

TEST_F(SpecialPrintDialog, AnItemWithoutFieldsGetsItsModulesDefaultsOnce)
{
    Open();
    ASSERT_EQ(dlg->ItemBox()->count(), 2);
    EXPECT_EQ(dlg->ItemBox()->itemText(0), QStringLiteral("12   支票"));
    EXPECT_EQ(dlg->ItemBox()->itemText(1), QStringLiteral("1234 凭证套打"));
    // The first item is chosen: its code has two digits.
    EXPECT_EQ(dlg->ReadItemCode(), kCheque);
    EXPECT_EQ(FirstColumn(List()), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(List().GetItemText(2, 1), QStringLiteral("收款人"));
    EXPECT_EQ(List().GetItemText(2, 2), QStringLiteral("(300,300)"));
    EXPECT_EQ(List().GetItemText(2, 5), QStringLiteral("否"));
    EXPECT_EQ(List().GetItemText(2, 6), QStringLiteral("无"));
    // Choosing the first item found no stored fields and asked the module once. Going to the
    // second item asks again, which makes 2; coming back finds the fields of 12 stored, so the
    // count stays at 2.
    EXPECT_EQ(module->defaultsWritten, 1);
    dlg->ItemBox()->setCurrentIndex(1);
    EXPECT_EQ(List().ItemCode(), kVoucher);
    EXPECT_EQ(List().GetItemCount(), 3);
    dlg->ItemBox()->setCurrentIndex(0);
    EXPECT_EQ(module->defaultsWritten, 2);
    EXPECT_EQ(Stored(kCheque, 2), "300 450 20 400 0 0 宋体");
}

TEST_F(SpecialPrintDialog, ThePaperIsEditedInItsOwnStateAndStoredOnConfirm)
{
    Open();
    // The same button enters the paper state and, now labelled 确认, confirms it. Meanwhile the
    // items and the fields are locked, so the item whose paper is edited cannot change.
    dlg->PaperButton()->click();
    ASSERT_TRUE(dlg->IsPaperState());
    EXPECT_FALSE(dlg->ItemBox()->isEnabled());
    EXPECT_FALSE(List().isEnabled());
    EXPECT_TRUE(dlg->PaperBox()->isEnabled());
    EXPECT_TRUE(dlg->PaperCancelButton()->isVisible());
    EXPECT_EQ(dlg->PaperButton()->text(), QStringLiteral("确认"));

    // The first text has no width and gets its own message. The second is one unit below 500, and
    // the third has no height; both count as too small. A refusal keeps the paper state, so the
    // next text can be tried at once.
    for (const char* refused : {"x 2970", "499 x 3000", "2100"}) {
        dlg->PaperBox()->setEditText(QString::fromUtf8(refused));
        dlg->PaperButton()->click();
        EXPECT_TRUE(dlg->IsPaperState()) << refused;
    }
    EXPECT_EQ(messages, (std::vector<QString>{"未录入有效的纸张宽度！", "纸张太小！", "纸张太小！"}));
    EXPECT_EQ(Stored(kCheque, 0), "<none>");

    dlg->PaperBox()->setEditText(QStringLiteral("2000 x 3000"));
    dlg->PaperButton()->click();
    EXPECT_FALSE(dlg->IsPaperState());
    // The paper is kept in row 0 of the item as width and height in tenths of a millimetre. A size
    // that matches no listed paper is shown as 自定义.
    EXPECT_EQ(Stored(kCheque, 0), "2000 3000");
    EXPECT_EQ(dlg->PaperBox()->currentText(), QStringLiteral("2000 x 3000 自定义"));
    EXPECT_FALSE(dlg->PaperCancelButton()->isVisible());

    // Cancel shows the paper as it was.
    dlg->PaperButton()->click();
    dlg->PaperBox()->setEditText(QStringLiteral("1480 x 2100"));
    dlg->PaperCancelButton()->click();
    EXPECT_FALSE(dlg->IsPaperState());
    EXPECT_EQ(dlg->PaperBox()->currentText(), QStringLiteral("2000 x 3000 自定义"));
    EXPECT_EQ(Stored(kCheque, 0), "2000 3000");

    dlg->PaperButton()->click();
    // The blanks around the x are optional, and a typed size that equals a listed paper is shown
    // under that paper's name.
    dlg->PaperBox()->setEditText(QStringLiteral("2100x2970"));
    dlg->PaperButton()->click();
    EXPECT_EQ(dlg->PaperBox()->currentText(), QStringLiteral("2100 x 2970 A4纸"));
    // The other item keeps its own paper.
    dlg->ItemBox()->setCurrentIndex(1);
    EXPECT_EQ(dlg->PaperBox()->currentText(), QStringLiteral("2100 x 2970 A4纸"));
}

TEST_F(SpecialPrintDialog, NewFieldsAreAddedOneAfterAnotherUntilTheDialogIsCancelled)
{
    Open();
    int runs = 0;
    // This action runs while OnCommand is still blocked below, so it may capture the test's locals
    // by reference. Number 999 is refused and leaves the dialog open, and the same dialog then
    // goes on with 1000.
    OnFieldDialog([&](CPrintFieldDlg& first) {
        ++runs;
        EXPECT_EQ(first.windowTitle(), QStringLiteral("增加打印字域"));
        EXPECT_EQ(qobject_cast<CMaskEdit*>(first.Control(1005))->text(), QStringLiteral("1000"));
        SetText(first.Control(1005), "999");
        Confirm(first);
        EXPECT_EQ(messages.back(), QStringLiteral("用户自定义字域的序号应不小于1000！"));
        SetText(first.Control(1005), "1000");
        SetText(first.Control(1006), "附言");
        SetText(first.Control(1009), "1200");
        SetText(first.Control(1014), "20");
        Confirm(first);
        // Queued before the first action returns, so it is ready when the command opens the next
        // dialog. Rejecting that one ends the chain and lets OnCommand return.
        OnFieldDialog([&](CPrintFieldDlg& second) {
            ++runs;
            // The next field starts from the one just added, under the next number.
            EXPECT_EQ(qobject_cast<CMaskEdit*>(second.Control(1005))->text(), QStringLiteral("1001"));
            EXPECT_EQ(qobject_cast<CMaskEdit*>(second.Control(1009))->text(), QStringLiteral("1200"));
            second.reject();
        });
    });
    List().OnCommand(ID_LIST_NEW);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(FirstColumn(List()), (QStringList{"1", "2", "3", "1000"}));
    EXPECT_EQ(List().GetSelectedIndexes(), QList<int>{3});
    // The 1200 typed into control 1009 comes first. The 20 typed into control 1014 is stored as
    // 200.
    EXPECT_EQ(Stored(kCheque, 1000), "1200 0 16 400 0 200 宋体");
}

TEST_F(SpecialPrintDialog, ChangingAFieldKeepsAModulesNumberAndNameAndRefusesANumberInUse)
{
    Open();
    for (int n : {1000, 1001}) {
        CPrintField field;
        field.m_nNumber = n;
        field.m_strCaption = QStringLiteral("用户%1").arg(n);
        field.Save(kCheque, *db);
    }
    // The two fields were saved behind the dialog's back. Going to the other item and back makes
    // the list read them from the database.
    dlg->ItemBox()->setCurrentIndex(1);
    dlg->ItemBox()->setCurrentIndex(0);
    ASSERT_EQ(FirstColumn(List()), (QStringList{"1", "2", "3", "1000", "1001"}));

    // Enter opens the selected field, as Modify does, and leaves the dialog open.
    List().SelectItem(1);
    // Row 1 is field 2, one of the module's, so its number and name are read-only. Control 1007
    // can still be changed, and the third stored value goes from 20 to 24.
    OnFieldDialog([&](CPrintFieldDlg& field) {
        EXPECT_EQ(field.windowTitle(), QStringLiteral("修改打印字域属性"));
        EXPECT_TRUE(qobject_cast<CMaskEdit*>(field.Control(1005))->isReadOnly());
        EXPECT_TRUE(qobject_cast<CMaskEdit*>(field.Control(1006))->isReadOnly());
        SetText(field.Control(1007), "24");
        Confirm(field);
    });
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes to the dialog itself, and sendEvent returns only after the field dialog has
    // closed. The settings dialog must not take Enter as its own OK.
    QApplication::sendEvent(dlg.get(), &enter);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(Stored(kCheque, 2), "300 450 24 400 0 0 宋体");
    EXPECT_EQ(List().GetSelectedIndexes(), QList<int>{1});

    List().clearSelection();
    List().SelectItem(4);
    // Row 4 is field 1001. Number 1000 belongs to another field and is refused; 1005 is free. The
    // change moves the field, so the row stored under 1001 must disappear.
    OnFieldDialog([&](CPrintFieldDlg& field) {
        SetText(field.Control(1005), "1000");
        Confirm(field);
        EXPECT_EQ(messages.back(), QStringLiteral("字域序号重复！"));
        SetText(field.Control(1005), "1005");
        Confirm(field);
    });
    List().OnCommand(ID_LIST_MODIFY);
    EXPECT_EQ(FirstColumn(List()), (QStringList{"1", "2", "3", "1000", "1005"}));
    EXPECT_EQ(List().GetSelectedIndexes(), QList<int>{4});
    EXPECT_EQ(Stored(kCheque, 1001), "<none>");
}

TEST_F(SpecialPrintDialog, OnlyTheUsersFieldsAreDeletedAndTheRowBelowTakesTheSelection)
{
    Open();
    for (int n : {1000, 1001}) {
        CPrintField field;
        field.m_nNumber = n;
        field.Save(kCheque, *db);
    }
    dlg->ItemBox()->setCurrentIndex(1);
    dlg->ItemBox()->setCurrentIndex(0);
    // Row 0 is a module's field, for which Delete is unavailable. Row 3 is the user's field 1000;
    // once it is deleted, 1001 moves up into row 3 and is selected there, ready for the next
    // delete.
    List().SelectItem(0);
    EXPECT_FALSE(List().IsCommandAvailable(ID_LIST_DELETE));
    List().clearSelection();
    List().SelectItem(3);
    ASSERT_TRUE(List().IsCommandAvailable(ID_LIST_DELETE));
    List().OnCommand(ID_LIST_DELETE);
    EXPECT_EQ(FirstColumn(List()), (QStringList{"1", "2", "3", "1001"}));
    EXPECT_EQ(List().GetSelectedIndexes(), QList<int>{3});
    // Deleting the last row selects the new last row.
    List().OnCommand(ID_LIST_DELETE);
    EXPECT_EQ(FirstColumn(List()), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(List().GetSelectedIndexes(), QList<int>{2});
    EXPECT_TRUE(messages.empty());
}

TEST_F(SpecialPrintDialog, RestoringTheDefaultsAsksFirst)
{
    Open();
    // Alters the stored caption directly, so a later 出票日期 can come only from the module's
    // defaults. The item is then left and chosen again to show the altered text.
    db->Execute("Update SysCsTab Set CsNa='改过' Where Cs=12 And CsN=1");
    dlg->ItemBox()->setCurrentIndex(1);
    dlg->ItemBox()->setCurrentIndex(0);
    // Compared as a difference, because choosing the items has already made the module write
    // defaults.
    const int before = module->defaultsWritten;
    // Answering no must leave both the database and the shown list alone; the same command with
    // yes adds one write and reloads the list.
    answer = vo::fw::msg::IdNo;
    List().OnCommand(CPrintFieldList::kCmdRestoreDefaults);
    EXPECT_EQ(messages.back(), QStringLiteral("真的要恢复默认值值？"));
    EXPECT_EQ(module->defaultsWritten, before);
    EXPECT_EQ(List().GetItemText(0, 1), QStringLiteral("改过"));
    answer = vo::fw::msg::IdYes;
    List().OnCommand(CPrintFieldList::kCmdRestoreDefaults);
    EXPECT_EQ(module->defaultsWritten, before + 1);
    EXPECT_EQ(List().GetItemText(0, 1), QStringLiteral("出票日期"));
}

TEST_F(SpecialPrintDialog, AnItemsLayoutAndTheCoordinateChartPrintOnOnePageEach)
{
    Open();
    // What a module prints: the item's fields at their places, on its paper.
    CPrintField note;
    note.m_nNumber = 1000;
    note.m_strCaption = QStringLiteral("岚衡测试公司财务专用");
    note.m_nX = 1200;
    note.m_nY = 150;
    note.m_nUnderline = 1;
    note.Save(kCheque, *db);
    CPrintLayout layout;
    layout.m_nPaperWidth = 2100;
    layout.m_nPaperHeight = 1000;
    layout.SavePaperSize(kCheque, *db);
    CPrintLayout cheque;
    // A fresh layout reads back what was saved, as a printing module would. Four fields are
    // expected: the three defaults, written when Open chose the item, and field 1000.
    ASSERT_TRUE(cheque.LoadPaperSize(kCheque, *db));
    EXPECT_EQ(CPrintField::LoadList(kCheque, cheque.m_fields, *db), 4);
    const char* values[] = {"2008年12月31日", "人民币陆仟捌佰元整", "北京联想电脑公司"};
    // The fields come in number order, so index 0 is the date, 1 the amount and 2 the payee. The
    // fourth field gets no value here.
    for (int i = 0; i < 3; ++i)
        cheque.m_fields[static_cast<std::size_t>(i)].m_strText = QString::fromUtf8(values[i]);
    const QString pdf = QString::fromStdString(dir.file("cheque.pdf"));
    fw->Printer().SetOutputFile(pdf);
    EXPECT_EQ(cheque.OnFilePrint(CPrintLayout::kPrintDirect), 1);
    EXPECT_EQ(PdfPageCount(pdf), 1);

    const QString chart = QString::fromStdString(dir.file("chart.pdf"));
    fw->Printer().SetOutputFile(chart);
    ASSERT_TRUE(List().IsCommandAvailable(CPrintFieldList::kCmdCoordChart));
    List().OnCommand(CPrintFieldList::kCmdCoordChart);
    EXPECT_EQ(PdfPageCount(chart), 1);
    EXPECT_TRUE(messages.empty());
    // VORN_KEEP_PDF_DIR names a folder that keeps both jobs for a look at the rendered pages.
    if (const QString kept = qEnvironmentVariable("VORN_KEEP_PDF_DIR"); !kept.isEmpty()) {
        for (const QString& file : {pdf, chart}) {
            const QString target = kept + QStringLiteral("/") + file.section(QLatin1Char('/'), -1);
            // QFile::copy does not overwrite, so a file left by an earlier run has to be removed
            // first.
            QFile::remove(target);
            QFile::copy(file, target);
        }
    }
}

} // namespace
