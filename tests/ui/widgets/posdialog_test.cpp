/*
 * Checks where a dialog opens and when its place is remembered. The dialog reads a rectangle from
 * the store under its number when shown, and writes one back when it is closed by OK or, unless
 * told otherwise, by Cancel. The fixture supplies the main window and an in-memory store through
 * global setters, so both must be set before a dialog is shown. The last test checks the placement
 * arithmetic directly, without windows.
 */
#include "ui/widgets/posdialog.h"

#include "ui/widgets/uienv.h"
#include "uitest.h"

#include <QMainWindow>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

using vo::test::ShowActive;

// The number 4106 is the key under which the tests look in the store. The fixed size of 200 x 120
// makes it visible when a stored size is wrongly applied.
class PlacedDlg : public CPosDialog {
public:
    explicit PlacedDlg(QWidget* pParent = nullptr) : CPosDialog(4106, pParent) { resize(200, 120); }
    // Decides whether accept may close the dialog.
    bool Validate() override { return bAllow; }
    bool bAllow = true;
};

// A main window and an in-memory store for one test.
class PosDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Inside the offscreen screen of 800 x 600.
        m_main.setGeometry(0, 0, 760, 560);
        m_main.show();
        vo::ui::SetVoMainWindow(&m_main);
        // The store is handed over by pointer and stays owned by the fixture. Each test gets a new
        // fixture, so it starts with nothing remembered.
        SetDialogRectStore(&m_store);
    }
    void TearDown() override
    {
        // Both globals point at members of the fixture and must be cleared before those are
        // destroyed.
        SetDialogRectStore(nullptr);
        vo::ui::SetVoMainWindow(nullptr);
    }

    QMainWindow m_main;
    CMemoryRectStore m_store;
};

TEST_F(PosDialog, TheRectangleStoredOnOkIsRestoredWithTheDialogsOwnSize)
{
    {
        PlacedDlg dlg;
        ShowActive(&dlg);
        dlg.move(150, 120);
        dlg.accept();
        EXPECT_FALSE(dlg.isVisible());
    }
    QRect stored;
    ASSERT_TRUE(m_store.GetRect(4106, stored));
    EXPECT_EQ(stored.topLeft(), QPoint(150, 120));

    // The corner stays the same and the size is changed to 600 x 500, so the checks below can tell
    // which part of the rectangle is used.
    m_store.PutRect(4106, QRect(QPoint(150, 120), QSize(600, 500)));
    PlacedDlg again;
    ShowActive(&again);
    EXPECT_EQ(again.frameGeometry().topLeft(), QPoint(150, 120));
    EXPECT_EQ(again.size(), QSize(200, 120)) << "only the corner is restored";
}

TEST_F(PosDialog, AStoredPlaceOutsideTheMainWindowComesBackAtItsMiddle)
{
    m_store.PutRect(4106, QRect(3000, 2500, 200, 120));
    PlacedDlg dlg;
    ShowActive(&dlg);
    const QPoint offset = dlg.frameGeometry().center() - m_main.frameGeometry().center();
    // Halving odd sizes can shift a centre by a pixel in each direction, hence the tolerance of 2.
    EXPECT_LE(offset.manhattanLength(), 2) << "centred over the main window";
}

TEST_F(PosDialog, ADialogPlacedByAWindowReachingOffTheScreenIsPulledWhollyOntoIt)
{
    // Reaches to about 1300 x 950 on a screen of 800 x 600, so the main window's bottom right
    // corner, which the dialog is to follow, lies off the screen.
    m_main.setGeometry(300, 250, 1000, 700);
    PlacedDlg dlg;
    dlg.m_nPlacement = kPlaceBottomRight;
    ShowActive(&dlg);
    const QRect screen = dlg.screen()->availableGeometry();
    const QRect placed = dlg.frameGeometry();
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << " x "
                                         << placed.height() << " on a screen of " << screen.width() << " x "
                                         << screen.height();
}

TEST_F(PosDialog, CancelRemembersUnlessTheDialogSaysOtherwise)
{
    m_store.PutRect(4106, QRect(100, 100, 200, 120));
    {
        PlacedDlg dlg;
        // Must be set before reject, which is when the place would be stored. The old corner of
        // 100, 100 therefore survives the move.
        dlg.m_bSaveOnCancel = false;
        ShowActive(&dlg);
        dlg.move(300, 200);
        dlg.reject();
    }
    QRect stored;
    ASSERT_TRUE(m_store.GetRect(4106, stored));
    EXPECT_EQ(stored.topLeft(), QPoint(100, 100));
    {
        PlacedDlg dlg;
        ShowActive(&dlg);
        dlg.move(300, 200);
        dlg.reject();
    }
    ASSERT_TRUE(m_store.GetRect(4106, stored));
    EXPECT_EQ(stored.topLeft(), QPoint(300, 200));
}

TEST_F(PosDialog, ARefusedOkKeepsTheDialogOpenAndRemembersNothing)
{
    PlacedDlg dlg;
    dlg.bAllow = false;
    ShowActive(&dlg);
    dlg.move(220, 140);
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    QRect stored;
    // False means that there is no entry: the refused accept stored nothing, although the dialog
    // had been moved.
    EXPECT_FALSE(m_store.GetRect(4106, stored));
}

TEST_F(PosDialog, WithoutAStoredPlaceAPlacementKindPutsTheDialogByTheMainWindow)
{
    PlacedDlg dlg;
    dlg.m_nPlacement = kPlaceBottomRight;
    ShowActive(&dlg);
    // The width of the window frame, measured as the gap between the outer and inner left edges;
    // the dialog's corner is expected that far inside.
    const int border = m_main.geometry().left() - m_main.frameGeometry().left();
    EXPECT_EQ(dlg.frameGeometry().bottomRight(),
              m_main.frameGeometry().bottomRight() - QPoint(border, border))
        << "the corner stays inside the main window's border";
}

TEST_F(PosDialog, APlaceRememberedOverABorderlessMainWindowIsPutBackExactly)
{
    // A maximised main window has no border where a dialog has one.
    m_main.showFullScreen();
    QApplication::processEvents();
    ASSERT_EQ(m_main.frameGeometry(), m_main.geometry());
    QPoint left;
    // Round 0 sets the place, and the next two must open exactly there. An error of one border
    // width would move the dialog in each round, so repeating it exposes a drift.
    for (int round = 0; round < 3; ++round) {
        PlacedDlg dlg(&m_main);
        ShowActive(&dlg);
        // Confirms that the dialog does have a frame, without which the test could not show the
        // difference.
        ASSERT_NE(dlg.frameGeometry(), dlg.geometry());
        if (round == 0)
            dlg.move(150, 120);
        else
            EXPECT_EQ(dlg.frameGeometry().topLeft(), left) << round;
        left = dlg.frameGeometry().topLeft();
        dlg.reject();
    }
}

TEST(PlaceWindowRect, BelowTheReferenceAndPulledUpIntoTheScreen)
{
    const QRect reference(100, 50, 400, 300); // bottom edge at 349
    const QRect window(0, 0, 200, 100);
    // Centred across: 100 + (400 - 200) / 2 = 200. The top is 378, which is 28 (20 + 4 + 4) below
    // 350, the first row under the reference.
    EXPECT_EQ(PlaceWindowRect(kPlaceBelow, window, reference, 4, 4, 20, 2000), QRect(200, 378, 200, 100));
    // With the limit at 420 the window would end at 478, so it is moved up to 420 - 100 = 320,
    // even though it then covers part of the reference.
    EXPECT_EQ(PlaceWindowRect(kPlaceBelow, window, reference, 4, 4, 20, 420), QRect(200, 320, 200, 100));
    // The reference ends at 499, 349; 4 less each way gives 495, 345.
    EXPECT_EQ(PlaceWindowRect(kPlaceBottomRight, window, reference, 4, 4, 20, 2000).bottomRight(),
              QPoint(495, 345));
    EXPECT_EQ(PlaceWindowRect(kPlaceAsIs, window, reference, 4, 4, 20, 2000), window);
}

} // namespace
