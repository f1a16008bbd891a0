/*
 * Tests the dialog that edits one formula variable and the dialog that lists a table of them. The
 * table dialog works on a copy: commands of its list change the working table, accept hands it
 * over as m_result and reject leaves m_result as it was. The list opens the edit dialog through a
 * hook, which the tests replace to answer without a window, and message boxes are recorded and
 * answered the same way. Copy and paste between two table dialogs go through the clipboard.
 */
#include "ui/widgets/vareditdlg.h"
#include "ui/widgets/variabletabledlg.h"

#include "common/testutil.h"
#include "foundation/clipboard.h"
#include "ui/commands.h"
#include "ui/widgets/maskedit.h"
#include "uitest.h"

#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using namespace vo::ui;
using vo::test::MessageRecorder;
using vo::test::PressKey;
using vo::test::ShowActive;

// Compared character for character, so the two carriage returns in the middle are part of the
// expected text.
const QString kNameRule =
    QStringLiteral("变量名必须是以“#”开始且由“数字、字母”构\r\r成的非空字符串！“#”必须在第一位。");

// Built anew on each call, so a test can compare a changed table with an untouched one. The rows
// have three different types, and the names #a1, #b and #c are the ones the tests below collide
// with or avoid.
CFormulaVarTable SampleTable()
{
    CFormulaVarTable table(3, 7);
    table.Add(CFormulaVar("#a1", "1+1", CFormulaVar::kNumber, "两"));
    table.Add(CFormulaVar("#b", "\"x\"", CFormulaVar::kText, "字"));
    table.Add(CFormulaVar("#c", "pzt(1)", CFormulaVar::kAuto, ""));
    return table;
}

// Dialog 822 answers through these while a test drives dialog 820.
struct EditAnswer {
    EditAnswer()
    {
        // The hook captures this, so the object must stay in place while it is installed; the
        // destructor puts the previous hook back.
        previous =
            CFormulaVarList::SetEditHook([this](const QString& caption, CFormulaVar& var, bool bModify) {
                captions << caption;
                // Copied before var is overwritten, so offered keeps what the list passed in, not
                // the answer.
                offered = var;
                modify = bModify;
                // Stands for a cancelled dialog: var stays as it was offered.
                if (!confirm)
                    return false;
                var = answer;
                return true;
            });
    }
    ~EditAnswer() { CFormulaVarList::SetEditHook(previous); }

    CFormulaVarList::EditHook previous;
    QStringList captions;
    CFormulaVar offered;
    CFormulaVar answer;
    bool modify = false;
    bool confirm = true;
};

struct NameCase {
    const char* name;
    bool accepted;
};

class VarEditName : public ::testing::TestWithParam<NameCase> {};

TEST_P(VarEditName, MustBeAHashFollowedByLettersAndDigits)
{
    // Takes the error box in place of a modal one, which would block the test with nobody to
    // answer it.
    MessageRecorder recorder;
    const CFormulaVarTable table = SampleTable();
    CVarEditDlg dlg(QStringLiteral("新增变量"), CFormulaVar("#", "", CFormulaVar::kAuto, ""), &table, false);
    ShowActive(&dlg);
    dlg.NameBox()->setText(QString::fromUtf8(GetParam().name));
    dlg.OnConfirmButton();
    // A good name closes the dialog; a bad one leaves it open, with the focus back in the name box
    // to correct it.
    EXPECT_EQ(dlg.isVisible(), !GetParam().accepted);
    if (!GetParam().accepted) {
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].text, kNameRule);
        EXPECT_EQ(recorder.messages[0].icon, MsgIcon::Error);
        EXPECT_TRUE(dlg.NameBox()->hasFocus());
    }
}

// A lone hash, an empty name, a missing hash and a second hash are refused. #x9 passes the rule
// and is also unused in the sample table.
INSTANTIATE_TEST_SUITE_P(Names, VarEditName,
                         ::testing::Values(NameCase{"#", false}, NameCase{"", false}, NameCase{"a1", false},
                                           NameCase{"#a#1", false}, NameCase{"#x9", true}));

TEST(VarEditDlg, ANameInUseIsRefusedUnlessItIsTheVariablesOwn)
{
    MessageRecorder recorder;
    const CFormulaVarTable table = SampleTable();
    CVarEditDlg modify(QStringLiteral("修改变量"), table.GetAt(0), &table, true);
    ShowActive(&modify);
    EXPECT_EQ(modify.windowTitle(), QStringLiteral("修改变量"));
    EXPECT_TRUE(modify.TypeButton(CFormulaVar::kNumber)->isChecked());
    modify.OnConfirmButton();
    EXPECT_FALSE(modify.isVisible()) << "#a1 keeps its own name";

    // The first dialog has closed, so a new one starts again from #a1. Its new name #b belongs to
    // the row at index 1, and being in modify mode does not excuse that.
    CVarEditDlg rename(QStringLiteral("修改变量"), table.GetAt(0), &table, true);
    ShowActive(&rename);
    rename.NameBox()->setText(QStringLiteral("#b"));
    rename.OnConfirmButton();
    EXPECT_TRUE(rename.isVisible());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, QStringLiteral("变量名“#b”已被使用！"));
}

TEST(VarEditDlg, TheNameBoxTakesOnlyLettersDigitsAndHashAndTheRadiosGiveTheType)
{
    // With no table there are no names to collide with, so only the typing and the type matter
    // here.
    CVarEditDlg dlg(QStringLiteral("新增变量"), CFormulaVar("#", "", CFormulaVar::kAuto, ""), nullptr, false);
    ShowActive(&dlg);
    EXPECT_TRUE(dlg.TypeButton(CFormulaVar::kAuto)->isChecked());
    dlg.NameBox()->setFocus();
    // The key code is 0, so only the text of the event counts. Starting from "#", the a and the 1
    // are taken and the other three dropped, which leaves "#a1".
    for (const char* c : {"a", "-", "1", "_", "现"})
        PressKey(dlg.NameBox(), 0, Qt::NoModifier, QString::fromUtf8(c));
    EXPECT_EQ(dlg.NameBox()->text(), QStringLiteral("#a1"));
    dlg.ExpressionBox()->setPlainText(QStringLiteral("1\n+2"));
    dlg.TypeButton(CFormulaVar::kText)->click();
    EXPECT_FALSE(dlg.TypeButton(CFormulaVar::kAuto)->isChecked());
    dlg.OnConfirmButton();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.m_var.m_strName, "#a1");
    EXPECT_EQ(dlg.m_var.m_strExpression, "1\n+2");
    EXPECT_EQ(dlg.m_var.m_nType, CFormulaVar::kText);
}

TEST(VariableTableDlg, ModifyNeedsOneRowAndDeleteAtLeastOne)
{
    CVariableTableDlg dlg(SampleTable());
    ShowActive(&dlg);
    EXPECT_EQ(dlg.List()->GetItemCount(), 3);
    // The type column shows a word for the type; the row at index 1 is #b, a text variable.
    EXPECT_EQ(dlg.List()->GetItemText(1, 2), QStringLiteral("字符"));
    EXPECT_FALSE(dlg.ModifyButton()->isEnabled());
    EXPECT_FALSE(dlg.DeleteButton()->isEnabled());
    dlg.List()->SelectItem(0);
    EXPECT_TRUE(dlg.ModifyButton()->isEnabled());
    // SelectItem adds to the selection, so rows 0 and 2 are now both selected: too many for
    // modify, enough for delete.
    dlg.List()->SelectItem(2);
    EXPECT_FALSE(dlg.ModifyButton()->isEnabled());
    EXPECT_TRUE(dlg.DeleteButton()->isEnabled());
    EXPECT_FALSE(dlg.List()->IsCommandAvailable(ID_LIST_MODIFY));
    EXPECT_FALSE(dlg.List()->IsCommandAvailable(ID_EDIT_CUT));

    dlg.DeleteButton()->click();
    EXPECT_EQ(dlg.WorkingTable().GetSize(), 1);
    // Deleting rows 0 and 2 leaves only #b, which moves up to index 0, where the first deleted row
    // was.
    EXPECT_EQ(dlg.List()->GetSelectedIndexes(), QList<int>{0}) << "the row at the first deleted index";
}

TEST(VariableTableDlg, NewStartsFromTheSelectedRowAndAppends)
{
    EditAnswer edit;
    edit.answer = CFormulaVar("#d", "2*3", CFormulaVar::kNumber, "新");
    CVariableTableDlg dlg(SampleTable());
    ShowActive(&dlg);
    dlg.List()->SelectItem(1);
    dlg.List()->OnCommand(ID_LIST_NEW);
    EXPECT_EQ(edit.captions, QStringList{"新增变量"});
    // The name is reset to a bare hash, because the selected row's own name would be refused as in
    // use; its expression and type are kept as a start.
    EXPECT_EQ(edit.offered.m_strName, "#");
    EXPECT_EQ(edit.offered.m_strExpression, "\"x\"");
    EXPECT_EQ(edit.offered.m_nType, CFormulaVar::kText);
    EXPECT_FALSE(edit.modify);
    ASSERT_EQ(dlg.WorkingTable().GetSize(), 4);
    // The appended row is selected, and the modify click below relies on that to act on index 3.
    EXPECT_EQ(dlg.List()->GetSelectedIndexes(), QList<int>{3});

    edit.answer = CFormulaVar("#d", "7", CFormulaVar::kAuto, "");
    dlg.ModifyButton()->click();
    EXPECT_EQ(edit.captions.back(), QStringLiteral("修改变量"));
    EXPECT_TRUE(edit.modify);
    EXPECT_EQ(dlg.WorkingTable().GetAt(3).m_strExpression, "7");

    dlg.reject();
    // The working table has four rows by now, yet m_result still equals the table the dialog was
    // opened with.
    EXPECT_TRUE(dlg.m_result.IsEqual(SampleTable())) << "cancel discards the working copy";
}

TEST(VariableTableDlg, PastingAnExistingNameAsksBeforeReplacing)
{
    MessageRecorder recorder(MB_RESULT_NO);
    CVariableTableDlg source(SampleTable());
    ShowActive(&source);
    source.List()->SelectItem(0);
    // The copy outlives this dialog's part in the test: the second dialog pastes it from the
    // clipboard.
    source.List()->OnCommand(ID_EDIT_COPY);

    CFormulaVarTable other(3, 7);
    other.Add(CFormulaVar("#a1", "9", CFormulaVar::kText, "旧"));
    CVariableTableDlg dlg(other);
    ShowActive(&dlg);
    EXPECT_TRUE(dlg.List()->IsCommandAvailable(ID_EDIT_PASTE));
    dlg.List()->OnCommand(ID_EDIT_PASTE);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, QStringLiteral("变量“#a1”已存在，覆盖它吗？"));
    EXPECT_EQ(recorder.messages[0].caption, QStringLiteral("黄牌警告："));
    EXPECT_EQ(recorder.messages[0].buttons, MsgButtons::YesNoDefaultNo);
    // Answering no leaves the row as it was and adds no second #a1.
    EXPECT_TRUE(dlg.WorkingTable().IsEqual(other));

    recorder.SetAnswer(MB_RESULT_YES);
    dlg.List()->OnCommand(ID_EDIT_PASTE);
    ASSERT_EQ(dlg.WorkingTable().GetSize(), 1);
    // Yes replaces the whole variable under that name, so the size stays 1 and the row equals the
    // copied one.
    EXPECT_TRUE(dlg.WorkingTable().GetAt(0).IsEqual(SampleTable().GetAt(0)));
    dlg.accept();
    EXPECT_TRUE(dlg.m_result.IsEqual(dlg.WorkingTable()));
}

TEST(VariableTableDlg, AnExpressionOfSeveralLinesSurvivesCopyAndPaste)
{
    CFormulaVarTable table(0, 1);
    // The backslash, the line breaks and the comment line are what a plain text format for the
    // clipboard could mangle; the comparison at the end needs them back exactly.
    table.Add(CFormulaVar("#m", "1+\\2\r\n//注释\r\n+3", CFormulaVar::kNumber, "多行"));
    CVariableTableDlg from(table);
    ShowActive(&from);
    from.List()->SelectItem(0);
    from.List()->OnCommand(ID_EDIT_COPY);
    CVariableTableDlg to(CFormulaVarTable(0, 1));
    ShowActive(&to);
    to.List()->OnCommand(ID_EDIT_PASTE);
    ASSERT_EQ(to.WorkingTable().GetSize(), 1);
    EXPECT_TRUE(to.WorkingTable().GetAt(0).IsEqual(table.GetAt(0)));
}

TEST(VariableTableDlg, DefaultsReplaceTheTableOnlyWhenConfirmed)
{
    MessageRecorder recorder(MB_RESULT_NO);
    CFormulaVarTable table(0, 5);
    table.Add(CFormulaVar("#q", "1", CFormulaVar::kNumber, ""));
    CVariableTableDlg dlg(table);
    ShowActive(&dlg);
    dlg.List()->OnCommand(CFormulaVarList::ID_VAR_DEFAULTS);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, QStringLiteral("取默认值时将先清除当前变量表，继续吗？"));
    EXPECT_EQ(dlg.WorkingTable().GetSize(), 1);

    recorder.SetAnswer(MB_RESULT_YES);
    dlg.List()->OnCommand(CFormulaVarList::ID_VAR_DEFAULTS);
    // The single #q is gone and not merged: the three rows are the defaults alone.
    ASSERT_EQ(dlg.WorkingTable().GetSize(), 3);
    EXPECT_EQ(dlg.WorkingTable().GetAt(0).m_strName, "#z");
    EXPECT_EQ(dlg.WorkingTable().m_nNo, 5) << "the keys stay";
    EXPECT_EQ(dlg.List()->GetItemText(2, 0), QStringLiteral("#y1"));
}

// Makes the list's ContextMenu callable from the test, so the menu can be read without opening it.
class MenuProbe : public CFormulaVarList {
public:
    using CFormulaVarList::CFormulaVarList;
    using CFormulaVarList::ContextMenu;
};

TEST(VariableTableDlg, TheContextMenuOffersDefaultsInPlaceOfCut)
{
    CFormulaVarTable table;
    MenuProbe list(&table);
    list.InitList();
    QStringList texts;
    // Separators are written as "-", so the order of the whole menu can be checked by position.
    for (QAction* a : list.ContextMenu()->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    const int at = texts.indexOf(QStringLiteral("取默认值"));
    // indexOf gives -1 for a missing text, so this also proves that the item is there, and that it
    // is not the first.
    ASSERT_GT(at, 0);
    EXPECT_EQ(texts[at + 1], QStringLiteral("-"));
    EXPECT_EQ(texts[at + 2], QStringLiteral("复制(&C)\tCtrl+C"));
    EXPECT_FALSE(texts.contains(QStringLiteral("剪切(&T)\tCtrl+X")));
}

} // namespace

namespace {

TEST(VarEditDlg, ABackgroundPictureIsStretchedUnderTheControls)
{
    vo::test::TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    // A gradient gives the corners different colours; with a plain fill the check could not tell a
    // stretched picture from a tiled or cropped one.
    QImage picture(64, 48, QImage::Format_RGB32);
    {
        // The block ends the painter before the picture is saved, as an image should not be read
        // while it is being painted.
        QPainter p(&picture);
        QLinearGradient gradient(0, 0, 64, 48);
        gradient.setColorAt(0, QColor(0xB0, 0xD8, 0xF0));
        gradient.setColorAt(1, QColor(0xF8, 0xE8, 0xB0));
        p.fillRect(picture.rect(), gradient);
    }
    ASSERT_TRUE(picture.save(folder + "/vorn_Dlg822.bmp", "BMP"));
    // The locations are static and shared by the dialogs, so they are set before this one is built
    // and emptied again once it is shown, or later tests would look in this folder.
    CVoDlg::SetPictureLocations(QStringLiteral("vorn"), folder, QString());

    CFormulaVarTable table = SampleTable();
    CVarEditDlg dlg(QStringLiteral("修改变量"), table.GetAt(0), &table, true);
    // 420 by 260 is not in the ratio of 64 by 48 (about 6.6 against 5.4 times), so the two
    // directions must be stretched separately.
    dlg.resize(420, 260);
    ShowActive(&dlg);
    CVoDlg::SetPictureLocations(QStringLiteral("vorn"), QString(), QString());
    ASSERT_TRUE(dlg.GetBackground().IsPresent());
    const QImage shot = dlg.grab().toImage();
    // Saves the picture of the dialog when the variable names a path, for a look by eye; the
    // checks do not depend on it.
    if (const QByteArray path = qgetenv("VORN_UI_SHOT"); !path.isEmpty())
        shot.save(QString::fromLocal8Bit(path));
    // The corners show the picture's corners, stretched over the whole dialog.
    EXPECT_EQ(shot.pixelColor(0, 0), picture.pixelColor(0, 0));
    // The last pixels are at size - 1: 419, 259 in a dialog of the requested size, against 63, 47
    // in the picture.
    EXPECT_EQ(shot.pixelColor(dlg.width() - 1, dlg.height() - 1), picture.pixelColor(63, 47));
}

} // namespace
