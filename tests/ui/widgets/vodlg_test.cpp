/*
 * Runs the dialog base class through a subclass that answers its popup menu and file chooser from
 * preset values, so that no test waits for a user. A test builds the dialog, shows it, sends it
 * keys, menu events or commands, and then checks focus, result, recorded calls or single pixels of
 * a grabbed image. The picture tests point the class-wide picture locations at temporary folders.
 * That has to happen before a dialog is shown, because the locations are static and shared by the
 * dialogs of the process.
 */
#include "ui/widgets/vodlg.h"

#include "common/testutil.h"
#include "platform/fw/message.h"
#include "ui/commands.h"
#include "uitest.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using vo::test::PressKey;
using vo::test::ShowActive;

// A copy of one menu entry, taken while the menu is open, so that a test need not keep QAction
// pointers into a menu it does not own.
struct MenuItem {
    int nId;
    QString text;
    bool bEnabled;
};

class TestDlg : public CVoDlg {
public:
    explicit TestDlg(unsigned nTemplate = 900) : CVoDlg(nTemplate)
    {
        auto* pLayout = new QVBoxLayout(this);
        plain = new QLabel(QStringLiteral("科目名称"));
        numbered = new QLabel(QStringLiteral("1000"));
        // Only this label gets a control number; plain stays without one, and the picture tests
        // compare how the two are painted.
        SetControlId(numbered, 1000);
        first = new QLineEdit;
        second = new QLineEdit;
        ok = new QPushButton(QStringLiteral("&S.确认"));
        cancel = new QPushButton(QStringLiteral("&X.取消"));
        // Adding the widgets to the layout makes the dialog their parent and owner. first goes in
        // ahead of second, and the Enter test counts on the focus passing in that order.
        for (QWidget* w :
             {static_cast<QWidget*>(plain), static_cast<QWidget*>(numbered), static_cast<QWidget*>(first),
              static_cast<QWidget*>(second), static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)})
            pLayout->addWidget(w);
        BindOk(ok);
        BindCancel(cancel);
        resize(240, 200);
    }

    bool Validate() override
    {
        // Counted before the answer is given, so refused attempts show up as well.
        ++validations;
        return bAllow;
    }
    bool IsCommandEnabled(int nId) override { return nId != nDisabled; }
    // Replaces the blocking menu. It records the entries and returns the one whose data equals
    // nPick, or null when none does, as if the menu had been dismissed.
    QAction* ExecPopupMenu(QMenu& menu, const QPoint&) override
    {
        shown.clear();
        QAction* pPick = nullptr;
        for (QAction* a : menu.actions()) {
            // A separator without data would read as 0 and so match the default nPick.
            if (a->isSeparator())
                continue;
            shown.push_back({a->data().toInt(), a->text(), a->isEnabled()});
            if (a->data().toInt() == nPick)
                pPick = a;
        }
        ++menus;
        return pPick;
    }
    // Keeps the suggested name for the test and answers with chosen, which is empty until a test
    // sets it.
    QString ChooseBackgroundFile(const QString& initialName) override
    {
        offered = initialName;
        return chosen;
    }

    QLabel* plain;
    QLabel* numbered;
    QLineEdit* first;
    QLineEdit* second;
    QPushButton* ok;
    QPushButton* cancel;
    int validations = 0;
    bool bAllow = true;
    int nDisabled = 0;
    int nPick = 0;
    int menus = 0;
    std::vector<MenuItem> shown;
    QString offered;
    QString chosen;
};

// ASSERT_TRUE leaves only this helper when saving fails; the calling test is marked as failed but
// runs on.
void WritePicture(const QString& path, QColor colour, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "BMP"));
}

// Samples the middle of the width but only 3 pixels below the top edge, in the layout margin above
// the first label, so that the dialog's own background is read and not a child widget.
QColor CentreColour(QWidget& w)
{
    return w.grab().toImage().pixelColor(w.width() / 2, 3);
}

// Picture folders of a test: the program folder and the user's folder.
struct PictureFolders {
    // Only prog is created. The user folder does not exist yet, so one test can see it made on
    // demand and another can put a file in its place.
    PictureFolders()
    {
        QDir(QString::fromStdString(dir.path().string())).mkpath(QStringLiteral("prog"));
        program = QString::fromStdString(dir.file("prog"));
        user = QString::fromStdString(dir.file("user"));
        CVoDlg::SetPictureLocations(QStringLiteral("vorn"), program, user);
    }
    // The locations outlive the test because they are static. Without this reset, later dialogs
    // would still look in the folders of this test.
    ~PictureFolders() { CVoDlg::SetPictureLocations(QStringLiteral("vorn"), QString(), QString()); }
    QString Program(const QString& name) const { return program + "/" + name; }
    QString User(const QString& name) const { return user + "/" + name; }

    vo::test::TempDir dir;
    QString program;
    QString user;
};

TEST(VoDlg, EnterMovesTheFocusUntilOkHasIt)
{
    TestDlg dlg;
    ShowActive(&dlg);
    dlg.first->setFocus();
    PressKey(dlg.first, Qt::Key_Return);
    EXPECT_TRUE(dlg.second->hasFocus());
    EXPECT_EQ(dlg.validations, 0);

    // With the focus on OK, Enter no longer moves on but asks Validate, first with a refusal and
    // then with consent.
    dlg.ok->setFocus();
    dlg.bAllow = false;
    PressKey(dlg.ok, Qt::Key_Return);
    EXPECT_EQ(dlg.validations, 1);
    EXPECT_TRUE(dlg.isVisible()) << "a refused Validate keeps the dialog open";

    dlg.bAllow = true;
    // The Enter key of the number pad has its own key code and must act like Return.
    PressKey(dlg.ok, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dlg.validations, 2);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(VoDlg, WithoutEnterMovingFocusEnterValidatesAnywhere)
{
    TestDlg dlg;
    dlg.m_bEnterMovesFocus = false;
    // The refusal keeps the dialog open, so that the focus can still be checked after Enter.
    dlg.bAllow = false;
    ShowActive(&dlg);
    dlg.first->setFocus();
    PressKey(dlg.first, Qt::Key_Return);
    EXPECT_EQ(dlg.validations, 1);
    EXPECT_TRUE(dlg.first->hasFocus());
    EXPECT_TRUE(dlg.isVisible());
}

TEST(VoDlg, OkClosesOnlyWhenValidateAgreesAndCancelNeverValidates)
{
    TestDlg dlg;
    ShowActive(&dlg);
    dlg.bAllow = false;
    // The button and a direct accept() both have to pass through Validate, which makes two refused
    // attempts. Cancel must leave that count at 2.
    dlg.ok->click();
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.validations, 2);
    dlg.cancel->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.validations, 2);
}

TEST(VoDlg, ContextMenuOffersCalculatorAndBackgroundOnlyInsideTheClientArea)
{
    TestDlg dlg;
    ShowActive(&dlg);
    // The point lies left of and above the client area. sendEvent delivers it to the dialog all
    // the same, so the dialog itself has to reject the position.
    QContextMenuEvent outside(QContextMenuEvent::Mouse, QPoint(-4, -4), dlg.mapToGlobal(QPoint(-4, -4)));
    QApplication::sendEvent(&dlg, &outside);
    EXPECT_EQ(dlg.menus, 0);

    // A disabled command must stay in the menu greyed, not disappear from it.
    dlg.nDisabled = vo::ui::ID_DLG_BACKGROUND;
    QContextMenuEvent inside(QContextMenuEvent::Mouse, QPoint(10, 10), dlg.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&dlg, &inside);
    ASSERT_EQ(dlg.menus, 1);
    // Stops the test here on a wrong count, because the lines below index both entries.
    ASSERT_EQ(dlg.shown.size(), 2u);
    EXPECT_EQ(dlg.shown[0].nId, vo::ui::ID_CALCULATOR);
    EXPECT_EQ(dlg.shown[0].text, QStringLiteral("计算器\tF12"));
    EXPECT_TRUE(dlg.shown[0].bEnabled);
    EXPECT_EQ(dlg.shown[1].nId, vo::ui::ID_DLG_BACKGROUND);
    EXPECT_EQ(dlg.shown[1].text, QStringLiteral("改变背景图案..."));
    EXPECT_FALSE(dlg.shown[1].bEnabled);
}

TEST(VoDlg, CalculatorCommandOpensAnEmptyCalculatorThatSendsNothing)
{
    int calls = 0;
    // The hook holds references to locals of this test, so the previous one must be put back
    // before the test ends.
    auto previous = vo::ui::SetCalculatorHook([&](bool bSend, const QString& expr, QString*) {
        ++calls;
        EXPECT_FALSE(bSend);
        EXPECT_TRUE(expr.isEmpty());
        return false;
    });
    TestDlg dlg;
    dlg.nPick = vo::ui::ID_CALCULATOR;
    ShowActive(&dlg);
    QContextMenuEvent inside(QContextMenuEvent::Mouse, QPoint(10, 10), dlg.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&dlg, &inside);
    EXPECT_EQ(calls, 1);
    vo::ui::SetCalculatorHook(previous);
}

TEST(VoDlg, WithoutPictureFilesTheDialogKeepsItsOwnLook)
{
    PictureFolders folders;
    TestDlg dlg;
    ShowActive(&dlg);
    EXPECT_FALSE(dlg.GetBackground().IsPresent());
    EXPECT_EQ(dlg.GetBackgroundMode(), 0);
    EXPECT_FALSE(dlg.numbered->autoFillBackground());
    // With no picture the sampled pixel must be the plain window colour of the palette.
    EXPECT_EQ(CentreColour(dlg), dlg.palette().color(QPalette::Window));
}

TEST(VoDlg, TheNumberedPictureWinsOverTheSharedOne)
{
    PictureFolders folders;
    WritePicture(folders.Program("vorn_Dlg.bmp"), Qt::blue);
    WritePicture(folders.Program("vorn_Dlg900.bmp"), Qt::red);
    TestDlg numbered(900);
    ShowActive(&numbered);
    EXPECT_EQ(numbered.GetBackgroundMode(), CVoDlg::kStretch);
    EXPECT_EQ(CentreColour(numbered), QColor(Qt::red));

    // Number 901 has no picture of its own and falls back to the shared blue one, while 900 finds
    // both files and takes the red one.
    TestDlg other(901);
    ShowActive(&other);
    EXPECT_EQ(CentreColour(other), QColor(Qt::blue));
}

TEST(VoDlg, LabelsOverAPictureAreTransparentUnlessNumbered)
{
    PictureFolders folders;
    WritePicture(folders.Program("vorn_Dlg900.bmp"), QColor(0, 128, 0));
    TestDlg dlg;
    ShowActive(&dlg);
    EXPECT_FALSE(dlg.plain->autoFillBackground());
    // A numbered label fills its own background, but with the colour of the picture, so it has to
    // blend in here as well.
    EXPECT_TRUE(dlg.numbered->autoFillBackground());
    EXPECT_EQ(dlg.numbered->palette().color(QPalette::Window), QColor(0, 128, 0));
    const QImage shot = dlg.grab().toImage();
    // One pixel inside the label's corner, away from its text, so the picture must show through
    // there.
    const QPoint underPlain = dlg.plain->geometry().topLeft() + QPoint(1, 1);
    EXPECT_EQ(shot.pixelColor(underPlain), QColor(0, 128, 0));
}

TEST(VoDlg, APictureThatIsNotAWindowsBitmapWithInfoHeaderIsIgnored)
{
    PictureFolders folders;
    // A bitmap with the 12-byte OS/2 core header.
    QByteArray os2("BM", 2);
    const unsigned char rest[] = {38, 0, 0, 0, 0,  0, 0, 0, 26,  0, 0, 0,   12, 0, 0, 0, 2, 0,
                                  1,  0, 1, 0, 24, 0, 0, 0, 255, 0, 0, 255, 0,  0, 0, 0, 0, 0};
    os2.append(reinterpret_cast<const char*>(rest), sizeof rest);
    QFile file(folders.Program("vorn_Dlg900.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(os2);
    // Closing writes the buffered bytes to disk before LoadFile opens the same path.
    file.close();
    CDibBitmap picture;
    // An unsupported format and a missing file give the same result, 0.
    EXPECT_EQ(picture.LoadFile(folders.Program("vorn_Dlg900.bmp")), 0);
    EXPECT_EQ(picture.LoadFile(folders.Program("missing.bmp")), 0);
    TestDlg dlg;
    ShowActive(&dlg);
    EXPECT_FALSE(dlg.GetBackground().IsPresent());
}

TEST(VoDlg, AChosenPictureIsCopiedToTheUserFolderAndShown)
{
    PictureFolders folders;
    WritePicture(folders.Program("vorn_Dlg.bmp"), Qt::blue);
    WritePicture(folders.Program("chosen.bmp"), Qt::yellow);
    TestDlg dlg;
    ShowActive(&dlg);
    dlg.chosen = folders.Program("chosen.bmp");
    EXPECT_TRUE(dlg.OnCommand(vo::ui::ID_DLG_BACKGROUND));
    // The suggested name is the numbered one in the user's folder, although the picture on show
    // came from the shared file in the program folder.
    EXPECT_EQ(dlg.offered, folders.User("vorn_Dlg900.bmp"));
    EXPECT_TRUE(QFile::exists(folders.User("vorn_Dlg900.bmp")));
    EXPECT_EQ(CentreColour(dlg), QColor(Qt::yellow));

    // A later dialog of the same number finds the copied picture.
    TestDlg again;
    // The blue shared picture is still in the program folder, so yellow proves that the copy in
    // the user's folder is preferred.
    ShowActive(&again);
    EXPECT_EQ(CentreColour(again), QColor(Qt::yellow));
}

TEST(VoDlg, ChoosingTheOwnPictureAgainCopiesAndReloadsNothing)
{
    PictureFolders folders;
    // Saving an image does not create missing folders.
    QDir().mkpath(folders.user);
    WritePicture(folders.User("vorn_Dlg900.bmp"), Qt::red);
    TestDlg dlg;
    ShowActive(&dlg);
    // The file changes behind the open dialog. A reload would turn it green, so red below shows
    // that none took place.
    WritePicture(folders.User("vorn_Dlg900.bmp"), Qt::green);
    // The same file spelled in capitals: the comparison of names must ignore case.
    dlg.chosen = folders.User("VORN_DLG900.BMP");
    dlg.OnCommand(vo::ui::ID_DLG_BACKGROUND);
    EXPECT_EQ(CentreColour(dlg), QColor(Qt::red));
}

TEST(VoDlg, AFailedCopyShowsAMessageAndKeepsThePicture)
{
    PictureFolders folders;
    WritePicture(folders.Program("vorn_Dlg900.bmp"), Qt::red);
    WritePicture(folders.Program("chosen.bmp"), Qt::yellow);
    QFile blocker(folders.user); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Has to exist before the command runs, so that the error message is recorded.
    vo::test::MessageRecorder recorder;
    TestDlg dlg;
    ShowActive(&dlg);
    dlg.chosen = folders.Program("chosen.bmp");
    dlg.OnCommand(vo::ui::ID_DLG_BACKGROUND);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, QStringLiteral("拷贝文件失败！"));
    EXPECT_EQ(recorder.messages[0].icon, vo::ui::MsgIcon::Error);
    EXPECT_EQ(CentreColour(dlg), QColor(Qt::red));
}

TEST(VoDlg, MessagesReachTheProgramsMessageHandler)
{
    QStringList texts;
    int flags = 0;
    vo::fw::ScopedMessageHandler handler([&](const QString& text, int nFlags) {
        texts << text;
        flags = nFlags;
        return vo::fw::msg::IdOk;
    });
    // Called without a parent window; the installed handler receives the text and the button and
    // icon flags combined in one number.
    vo::ui::VoMessageBox(nullptr, QStringLiteral("拷贝文件失败！"), vo::ui::MsgIcon::Error);
    EXPECT_EQ(texts, QStringList{"拷贝文件失败！"});
    EXPECT_EQ(flags, vo::fw::msg::Ok | vo::fw::msg::IconError);
}

TEST(VoDlg, CentredAndTiledPicturesKeepTheirSize)
{
    PictureFolders folders;
    WritePicture(folders.Program("small.bmp"), Qt::red, QSize(20, 10));
    // The plain base class has no child widgets here, so nothing covers the sampled points.
    CVoDlg dlg(950);
    dlg.resize(100, 100);
    ShowActive(&dlg);
    ASSERT_EQ(dlg.SetBackground(folders.Program("small.bmp"), CVoDlg::kCentre), 1);
    QImage shot = dlg.grab().toImage();
    // The 20 by 10 picture in a 100 by 100 dialog starts at (100-20)/2 = 40 and (100-10)/2 = 45.
    // Its first pixel is therefore (40, 45), and (39, 44) lies just outside.
    EXPECT_EQ(shot.pixelColor(40, 45), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(39, 44), QColor(Qt::red));
    ASSERT_EQ(dlg.SetBackground(folders.Program("small.bmp"), CVoDlg::kTile), 1);
    shot = dlg.grab().toImage();
    // Tiles of 20 by 10 fill 100 by 100 exactly, so the last corner belongs to the fifth tile
    // across and the tenth down.
    EXPECT_EQ(shot.pixelColor(99, 99), QColor(Qt::red));
}

} // namespace
