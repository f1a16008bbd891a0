/*
 * Drives the login dialogs and the year file dialogs without a user. A test builds set folders in
 * a temporary directory, opens a dialog on them, fills its fields and calls accept or a handler
 * directly. It then checks what the dialog shows, the choice it returns, or the files and tables
 * it changed. Where a dialog would put up a message, a recorder answers it and keeps the text, so
 * nothing blocks and the wording can be compared. The order matters in the set-up: the name of the
 * second operator is copied into a set when the set is made, so it has to be assigned before Make.
 */
#include "admin/login.h"
#include "admin/newyearfile.h"
#include "admin/rootapp.h"
#include "admin/setsearch.h"
#include "admin/widgets/logindlg.h"
#include "admin/widgets/loginfiledlg.h"
#include "admin/widgets/newyeardlg.h"
#include "admin/widgets/setsearchdlg.h"
#include "admin/widgets/yearfileinfodlg.h"
#include "admin/yearfile.h"
#include "admin/yearfileinfo.h"
#include "platform/db/database.h"
#include "tests/admin/login_fixture.h"
#include "tests/common/testutil.h"
#include "tests/foundation/help_env.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/widgets/maskedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using vo::db::Database;

namespace {

class LoginDialogTest : public ::testing::Test, protected vo::test::TestHome {
protected:
    void SetUp() override
    {
        // Cheap hashing for the many password checks here. The setting outlasts the fixture, so
        // TearDown restores the interactive limits.
        SetPasswordHashLimits(PasswordHashLimits::Minimum);
        app.secondName = "李四";
    }
    void TearDown() override { SetPasswordHashLimits(PasswordHashLimits::Interactive); }

    // Makes the folder `sub` with one year file and returns the path of that file. MakeSetFolder's
    // result already ends in a separator, which is why the year is appended directly.
    std::string Make(const std::string& sub, const std::string& year)
    {
        return vo::test::MakeSetFolder(app, dir.path(), sub, {year.c_str()}) + year + ".ykd";
    }

    vo::test::SchemaApp app;
};

QStringList Items(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

TEST_F(LoginDialogTest, TheDialogOffersTheYearsFilesAndOperatorsAndChecksThePassword)
{
    Make("甲", "2003");
    const std::string file = Make("乙/子", "2006");
    LoginChoice preset;
    preset.rootDir = dir.path().string();
    preset.path = file;
    preset.opNo = "105";
    vo::test::MessageRecorder box;
    COpenDataFileDlg dlg(app, preset, LoginIdentity{});
    dlg.show();
    QApplication::processEvents();

    // The list runs from the earliest year found to the latest without gaps: files of 2003 and
    // 2006 also bring 2004 and 2005.
    EXPECT_EQ(Items(dlg.YearList()), (QStringList{"2003", "2004", "2005", "2006"}));
    EXPECT_EQ(dlg.YearList()->currentText(), "2006");
    // Two sets exist, but only the one with a file for the chosen year 2006 is listed.
    ASSERT_EQ(dlg.FileList()->topLevelItemCount(), 1);
    EXPECT_EQ(dlg.FileList()->topLevelItem(0)->text(0), "岚衡公司");
    // 105 is not there: the second operator is offered.
    EXPECT_EQ(dlg.OperatorList()->currentText(), "102 李四");
    EXPECT_TRUE(dlg.Clock()->text().contains("年"));

    // One letter off the right password "abc". The refusal must keep the dialog open, so that the
    // second try below can go through.
    dlg.PasswordEdit()->setText("abd");
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_EQ(box.messages[0].text, "操作员口令不正确！");
    dlg.PasswordEdit()->setText("abc");
    dlg.accept();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Result().opNo, "102");
    // Compared as files, so the result does not depend on how the dialog spells the path.
    EXPECT_TRUE(SameFile(dlg.Result().path, file));

    // A year between the files has no files and no operators.
    COpenDataFileDlg other(app, preset, LoginIdentity{});
    other.show();
    QApplication::processEvents();
    other.YearList()->setCurrentText("2004");
    // Called outright, so the lists are sure to be those of 2004 when they are read.
    other.FillFileList();
    EXPECT_EQ(other.FileList()->topLevelItemCount(), 0);
    EXPECT_EQ(other.OperatorList()->count(), 0);
    other.accept();
    // The missing file is what gets reported, although no operator is chosen and no password typed
    // either.
    EXPECT_EQ(box.messages.back().text, "未选择年度文件！");
}

TEST_F(LoginDialogTest, TheClockShowsDateAndTimeInItsFixedLayout)
{
    // Every part is padded to two digits, so 8:07:06 on 5 March becomes 03月05日 and 08时07分06秒, with
    // two spaces between date and time. Midnight must show zeros.
    const struct {
        QDateTime when;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 5), QTime(8, 7, 6)), "2026年03月05日  08时07分06秒"},
        {QDateTime(QDate(2026, 12, 14), QTime(23, 32, 4)), "2026年12月14日  23时32分04秒"},
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)), "2026年01月01日  00时00分00秒"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COpenDataFileDlg::ClockText(c.when), QString::fromUtf8(c.text));
}

// Whether the box is, and asks the layout to be, wide enough for its text.
bool ShowsWhole(QComboBox* box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.currentText = box->currentText();
    const QFontMetrics metrics = box->fontMetrics();
    const QSize text(metrics.horizontalAdvance(box->currentText()), metrics.height());
    // The style adds its frame and arrow to the size of the text, so the width needed is that of
    // the whole box and not of the words alone.
    const int needed = box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, box).width();
    // The present width is not enough by itself: a box that asks for less could be squeezed at the
    // next layout.
    return box->width() >= needed && box->sizeHint().width() >= needed;
}

TEST_F(LoginDialogTest, BothLoginDialogsShowTheWholeOperatorOfTheChosenFile)
{
    const std::string shortNames = Make("甲", "2005");
    // Only the set made after this line gets the longer name; the first one keeps 李四.
    app.secondName = "管理员乙";
    const std::string longNames = Make("乙", "2005");
    LoginChoice preset;
    preset.rootDir = dir.path().string();
    preset.path = shortNames;
    preset.opNo = "102";
    COpenDataFileDlg groupBox(app, preset, LoginIdentity{});
    CVozwFileDlg fileBox(app, preset, LoginIdentity{});
    for (QDialog* dlg : std::initializer_list<QDialog*>{&groupBox, &fileBox}) {
        dlg->show();
        QApplication::processEvents();
    }
    // The file chosen after the dialogs opened has the longer name.
    for (int row = 0; row < groupBox.FileList()->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = groupBox.FileList()->topLevelItem(row);
        // Column 2 of the tree holds the path. Column 0 shows the unit name, which does not tell
        // the two sets apart here.
        if (SameFile(item->text(2).toStdString(), longNames))
            groupBox.FileList()->setCurrentItem(item);
    }
    fileBox.OnFileNameChange(QString::fromStdString(longNames));
    QApplication::processEvents();
    for (QComboBox* box : {groupBox.OperatorList(), fileBox.OperatorList()}) {
        // Only the end is compared because the dialogs space the entry differently: one blank
        // after the number in the group box, two in the file box.
        EXPECT_TRUE(box->currentText().endsWith("管理员乙")) << box->currentText().toStdString();
        EXPECT_TRUE(ShowsWhole(box)) << box->currentText().toStdString() << " " << box->width();
    }
}

TEST_F(LoginDialogTest, NewYearDialogCreatesYearsAndWillNotDeleteTheOpenOne)
{
    const std::string first = Make("甲", "2005");
    ASSERT_TRUE(app.YearFile().Open(first, "101", false, "ykd"));
    // Yes is the answer to every question, so creating and deleting go ahead unless the dialog
    // itself declines.
    vo::test::MessageRecorder box(vo::ui::MB_RESULT_YES);
    CNewYearFileDlg dlg(app);
    dlg.show();
    QApplication::processEvents();
    ASSERT_EQ(dlg.YearList()->count(), 1);
    auto* browse = qobject_cast<QPushButton*>(dlg.GetDlgItem(1074));
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(browse->text(), "&B.浏览");
    // 2005 already has a file, 200 is too short, and 1989 is refused although it has four digits
    // and no file.
    for (const char* bad : {"1989", "200", "2005"}) {
        dlg.YearEdit()->setText(bad);
        EXPECT_FALSE(dlg.CreateButton()->isEnabled()) << bad;
    }
    dlg.YearEdit()->setText("2006");
    ASSERT_TRUE(dlg.CreateButton()->isEnabled());
    // Accept creates the year and leaves the dialog open, with the new file added to the list.
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.LastYear(), "2006");
    EXPECT_EQ(dlg.YearList()->count(), 2);
    EXPECT_EQ(box.messages.back().text,
              QString::fromStdString("年度文件“" + dlg.LastFolder().toStdString() + "2006.ykd” 创建成功！"));

    dlg.YearList()->setCurrentRow(0); // 2005, the open one
    // Even with Yes as the answer, the open year file must stay on disk and in the list. The 2006
    // file, which is not open, goes from both.
    dlg.DeleteSelected();
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(box.messages.back().text.startsWith("删除年度数据文件：\n"));
    EXPECT_EQ(dlg.YearList()->count(), 2);
    dlg.YearList()->setCurrentRow(1);
    dlg.DeleteSelected();
    EXPECT_EQ(dlg.YearList()->count(), 1);
    EXPECT_FALSE(fs::exists(dlg.LastFolder().toStdString() + "2006.ykd"));
}

TEST_F(LoginDialogTest, SearchDialogListsTheSetsAndReturnsTheChosenYear)
{
    const std::string file = Make("账套/甲", "2005");
    // A second year in the same folder belongs to the same set, so the search below lists one set
    // with two years.
    Make("账套/甲", "2006");
    CAccountSetSearchDlg dlg(app);
    dlg.SetLocation(QString::fromStdString(dir.path().string()));
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.windowTitle(), "搜索账套");
    // The search is finished when this returns: the set is already listed, at least one frame of
    // the animation was drawn, and the animation is hidden again.
    dlg.Search();
    ASSERT_EQ(dlg.SetList()->count(), 1);
    EXPECT_GT(dlg.FramesDrawn(), 0);
    EXPECT_FALSE(dlg.IsAnimationShown());
    // No set selected yet: OK keeps the dialog open.
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    dlg.SetList()->setCurrentRow(0);
    ASSERT_EQ(dlg.YearList()->count(), 2);
    // Choosing a set preselects its latest year, so OK can follow at once.
    EXPECT_EQ(dlg.YearList()->currentItem()->text(), "2006");
    dlg.accept();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.GetChosenFile().toStdString(), (dir.path() / "账套/甲/2006.ykd").string());
    // The location has moved from the folder where the search began to the folder of the chosen
    // set.
    EXPECT_EQ(dlg.GetLocation().toStdString(), (dir.path() / "账套/甲").string());
}

TEST_F(LoginDialogTest, YearFileInfoSavesTheHeaderAndTheLogSwitchOnlyWithUnitAndManager)
{
    const std::string file = Make("甲", "2005");
    ASSERT_TRUE(app.YearFile().Open(file, "101", false, "ykd"));
    vo::test::TempDir cfg;
    auto settings = Database::Create(cfg.file("vorn.PST"));
    settings->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    // The log switch is kept in this settings database, while the unit and the manager belong to
    // the year file.
    app.SetSettingsDatabase(std::move(settings));

    CYearFileInfoDlg dlg(app);
    dlg.show();
    QApplication::processEvents();
    EXPECT_FALSE(dlg.OkButton()->isEnabled()); // nothing changed
    dlg.ManagerEdit()->setText("王五");
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    // A changed manager is enough to enable OK, but not while the unit is empty.
    dlg.UnitEdit()->clear();
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.UnitEdit()->setText("岚衡二公司");
    dlg.LogOff()->setChecked(true);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    EXPECT_EQ(app.YearFile().GetManagerName(), "王五");
    // Opened anew, so the name is read from the file and not from anything the dialog or the
    // application still holds.
    auto db = Database::Open(file);
    EXPECT_EQ(db->Query("SELECT RTRIM(NA) FROM SYSTAB").GetText(0), "岚衡二公司");
    EXPECT_EQ(app.GetSettingsDatabase()->Query("SELECT CSVAL FROM SYSCSTAB WHERE CS=0 AND CSN=0").GetText(0),
              "0");
    // Switching the log off wrote a row with the value 0. Switching it on removes that row, so
    // having no row stands for on.
    ChangeLogSwitch(app.GetSettingsDatabase(), true);
    EXPECT_EQ(app.GetSettingsDatabase()->Query("SELECT COUNT(*) FROM SYSCSTAB WHERE CS=0").GetLong(0), 0);
}

TEST_F(LoginDialogTest, TheFileBoxFollowsTheChosenFileAndSwitchesBackToTheGroupBox)
{
    const std::string file = Make("甲", "2005");
    const fs::path other = dir.path() / "甲" / "2004.ykd";
    fs::copy_file(file, other); // a year that does not match its header
    LoginChoice preset;
    preset.path = file;
    preset.opNo = "105";
    preset.fileDialogMode = 1;
    vo::test::MessageRecorder box;
    CVozwFileDlg dlg(app, preset, LoginIdentity{});
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.UnitText()->text(), "岚衡公司");
    EXPECT_EQ(dlg.OperatorList()->currentText(), "102  李四");

    // The copy is named 2004 but its header says 2005, so the choice is refused and the field
    // returns to the last good file.
    dlg.OnFileNameChange(QString::fromStdString(other.string()));
    EXPECT_EQ(dlg.FileNameEdit()->text().toStdString(), file);

    // Takes away the chosen operator. The operator is checked before the password: none has been
    // typed yet, and still the message is about the operator.
    dlg.OperatorList()->setCurrentIndex(-1);
    dlg.accept();
    EXPECT_EQ(box.messages.back().text, "没有选择操作员！");
    dlg.OperatorList()->setCurrentIndex(1);
    dlg.PasswordEdit()->setText("abd");
    dlg.accept();
    EXPECT_EQ(box.messages.back().text, "操作员口令不正确！");
    EXPECT_TRUE(dlg.isVisible());
    dlg.PasswordEdit()->setText("abc");
    // The dialog was opened with mode 1; the tick makes the returned choice 0, which stands for
    // the group box.
    dlg.GroupBoxNextTime()->setChecked(true);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Result().opNo, "102");
    EXPECT_EQ(dlg.Result().fileDialogMode, 0);
}

TEST_F(LoginDialogTest, EnterInThePasswordFieldLogsInAndTheLocationIsPlainlyNotTyped)
{
    const std::string file = Make("甲", "2006");
    LoginChoice preset;
    preset.rootDir = dir.path().string();
    preset.path = file;
    preset.opNo = "102";
    vo::test::MessageRecorder box;
    COpenDataFileDlg dlg(app, preset, LoginIdentity{});
    dlg.show();
    QApplication::processEvents();
    EXPECT_TRUE(dlg.RootEdit()->isReadOnly());
    EXPECT_EQ(dlg.RootEdit()->focusPolicy(), Qt::NoFocus);
    // Painted in the window's own colour, so the field does not look like one to type in.
    EXPECT_EQ(dlg.RootEdit()->palette().color(QPalette::Base),
              dlg.RootEdit()->palette().color(QPalette::Window));

    dlg.PasswordEdit()->setFocus();
    dlg.PasswordEdit()->setText("abc");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the field, so the test does not depend on the window being active. The key
    // alone must log in, with no message on the way.
    QApplication::sendEvent(dlg.PasswordEdit(), &enter);
    EXPECT_TRUE(box.messages.empty());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Result().opNo, "102");
}

TEST_F(LoginDialogTest, TheTypedNewYearStaysWhenTheFolderIsCorrectedAndARefusalIsSaid)
{
    Make("甲", "2005");
    vo::test::MessageRecorder box(vo::ui::MB_RESULT_YES);
    CNewYearFileDlg dlg(app);
    // This folder was never made. The year is typed while it is still set, to show that correcting
    // the folder does not clear the entry.
    dlg.SetFolder(QString::fromStdString((dir.path() / "乙").string()));
    dlg.show();
    QApplication::processEvents();
    dlg.YearEdit()->setText("2006");
    dlg.FolderEdit()->setText(QString::fromStdString((dir.path() / "甲").string()));
    // QLineEdit does not emit this signal on setText, so it is raised by hand to have the folder
    // read again.
    emit dlg.FolderEdit()->editingFinished();
    EXPECT_EQ(dlg.YearList()->count(), 1);
    EXPECT_EQ(dlg.YearEdit()->text(), "2006");
    EXPECT_TRUE(dlg.CreateButton()->isEnabled());
    // A year that cannot be made is said, not passed over.
    dlg.YearEdit()->setText("2005");
    // Called directly because the button is disabled for a year that exists; the refusal must
    // still be spoken.
    dlg.CreateYear();
    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_EQ(box.messages[0].text, "请输入四位的新年度，且该年度文件尚不存在！");
    EXPECT_EQ(dlg.YearList()->count(), 1);
    // Enter in the year field presses 新建: the list of years after it is no field to move to.
    dlg.activateWindow();
    dlg.YearEdit()->setFocus();
    vo::test::PressKey(dlg.YearEdit(), Qt::Key_Return);
    ASSERT_EQ(box.messages.size(), 2u);
    EXPECT_EQ(box.messages[1].text, "请输入四位的新年度，且该年度文件尚不存在！");
    dlg.YearEdit()->setText("2006");
    dlg.YearEdit()->setFocus();
    // The same key that was refused for 2005 now creates 2006, and the list grows from one year to
    // two.
    vo::test::PressKey(dlg.YearEdit(), Qt::Key_Return);
    EXPECT_EQ(dlg.YearList()->count(), 2);
}
