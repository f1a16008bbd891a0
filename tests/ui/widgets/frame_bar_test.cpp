/*
 * Checks dockable bars, their dock layout, flat buttons and MDI child frames, mostly through exact
 * geometry. The fixture builds a main window with one bar docked on the left, and its tests move
 * that bar by DockOn or by command and read back side, buttons and visibility. Events are
 * processed after docking so that the geometry is settled before it is compared. The remaining
 * tests call static layout functions or feed cursor positions directly, which keeps the real mouse
 * out of them.
 */
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/mainframe.h"
#include "ui/widgets/vobar.h"
#include "ui/widgets/vobutton.h"
#include "ui/widgets/vochildfrm.h"
#include "ui/widgets/vodockbar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWhatsThis>

#include <gtest/gtest.h>

namespace {

// The bar keeps working with the address of icons, so icons is declared before frame: members are
// destroyed in reverse order, and frame deletes its child bar while the list still exists.
struct BarFixture : ::testing::Test {
    void SetUp() override
    {
        // Three separate icons give three different cache keys, by which the tests tell which list
        // entry a button shows.
        for (int i = 0; i < 3; ++i) {
            QPixmap p(13, 13);
            p.fill(QColor(i * 100, 0, 0));
            icons << QIcon(p);
        }
        frame.setCentralWidget(new QLabel(&frame));
        frame.resize(800, 600);
        CVoDockBar::Install(&frame, CVoDockBar::CBRS_ALIGN_ANY);
        bar = new CVoBar(&frame);
        bar->SetImageList(&icons);
        // A fatal failure in SetUp keeps the test body from running with a bar that was not
        // created.
        ASSERT_TRUE(bar->Create(&frame, 43101, QStringLiteral("文档模板目录"), QSize(250, 200),
                                0x50002800 | CVoBar::CBRS_ALIGN_ANY));
        bar->setWidget(new QLabel(bar));
        frame.show();
        bar->DockOn(CVoBar::kDockLeft);
        QApplication::processEvents();
    }
    QList<QIcon> icons;
    QMainWindow frame;
    CVoBar* bar = nullptr;
};

TEST_F(BarFixture, CaptionButtonsFollowTheSideTheBarIsDockedOn)
{
    EXPECT_EQ(bar->DockBarNumber(), CVoBar::kDockLeft);
    EXPECT_TRUE(bar->IsVertDocked());
    // Docked on a vertical side, the buttons sit at the right end of the caption. With a width of
    // 250, toggle covers x 219 to 230 and hide 233 to 244, two pixels apart.
    const int right = bar->titleBarWidget()->width();
    EXPECT_EQ(bar->ToggleButton()->geometry(), QRect(right - 31, 3, 12, 12));
    EXPECT_EQ(bar->HideButton()->geometry(), QRect(right - 17, 3, 12, 12));
    // Copies of a QIcon share their cache key. Entry 0 is the hide picture, 1 the toggle picture
    // on a vertical side and 2 the one on a horizontal side.
    EXPECT_EQ(bar->ToggleButton()->GetIcon().cacheKey(), icons[1].cacheKey());
    EXPECT_EQ(bar->HideButton()->GetIcon().cacheKey(), icons[0].cacheKey());
    EXPECT_EQ(bar->HideButton()->m_bFlat, 0);
    EXPECT_EQ(bar->HideButton()->toolTip(), QStringLiteral("Hide Docked Window"));

    bar->DockOn(CVoBar::kDockTop);
    QApplication::processEvents();
    EXPECT_EQ(bar->DockBarNumber(), CVoBar::kDockTop);
    EXPECT_TRUE(bar->IsHorzDocked());
    // On a horizontal side the buttons are stacked at the left edge, hide first: it ends before y
    // 15 and toggle starts at 17.
    EXPECT_EQ(bar->HideButton()->geometry(), QRect(2, 3, 12, 12));
    EXPECT_EQ(bar->ToggleButton()->geometry(), QRect(2, 17, 12, 12));
    EXPECT_EQ(bar->ToggleButton()->GetIcon().cacheKey(), icons[2].cacheKey());
}

TEST_F(BarFixture, ToggleFloatsAndDocksAgainWhereItWas)
{
    // The fixture starts on the left, so coming back to the right shows that the last side is
    // remembered, not the first one.
    bar->DockOn(CVoBar::kDockRight);
    ASSERT_TRUE(bar->RunCommand(CVoBar::kCmdToggle));
    QApplication::processEvents();
    EXPECT_TRUE(bar->IsFloating());
    EXPECT_EQ(bar->DockBarNumber(), CVoBar::kDockFloat);
    // A floating bar shows neither caption button, so the way back is tested through the command.
    EXPECT_FALSE(bar->HideButton()->isVisible());
    EXPECT_FALSE(bar->ToggleButton()->isVisible());
    EXPECT_EQ(bar->size(), QSize(250, 200));

    ASSERT_TRUE(bar->RunCommand(CVoBar::kCmdToggle));
    QApplication::processEvents();
    EXPECT_EQ(bar->DockBarNumber(), CVoBar::kDockRight);
    EXPECT_TRUE(bar->HideButton()->isVisible());
}

TEST_F(BarFixture, HideButtonHidesTheBarAndBothCommandsAreAlwaysEnabled)
{
    for (int id : {CVoBar::kCmdHide, CVoBar::kCmdToggle}) {
        vo::fw::CommandState state(id);
        // Disabling first means that the enabled state found below can only come from
        // UpdateCommand.
        state.Enable(false);
        ASSERT_TRUE(bar->UpdateCommand(state));
        EXPECT_TRUE(state.IsEnabled());
    }
    bar->HideButton()->click();
    EXPECT_FALSE(bar->isVisible());
}

TEST(FrameBar, DraggedThicknessStaysWithinTheFrameAndAboveTheMinimum)
{
    // The expected values follow max(32, min(current + moved, extent + current)). For 200, 900,
    // 600 that is min(1100, 800) = 800; for 200, -190, 600 it is 10, raised to 32.
    struct Case {
        int current, moved, extent, expected;
    } cases[] = {
        {200, 50, 600, 250},  // into the frame
        {200, -50, 600, 150}, // back
        {200, 900, 600, 800}, // beyond the frame: its extent plus the current thickness
        {200, -190, 600, 32}, // below the minimum
        {20, -30, 0, 32},     // the minimum wins over the frame limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVoBar::DraggedThickness(c.current, c.moved, c.extent, 32), c.expected) << c.moved;
}

TEST(FrameDockBar, ToolBarsTouchAndOtherBarsOverlapByTwo)
{
    using Item = CVoDockBar::Item;
    // The first bar starts at -2 and is 100 wide, so its right() is 97. The next tool bar starts
    // at 98, while a bar of the other kind starts at 96.
    const auto tools =
        CVoDockBar::CalcFixedLayout({{QSize(100, 24), true}, {QSize(80, 24), true}}, true, 1000);
    EXPECT_EQ(tools[0], QRect(-2, -2, 100, 24));
    EXPECT_EQ(tools[1].left(), tools[0].right() + 1);
    const auto bars =
        CVoDockBar::CalcFixedLayout({{QSize(100, 24), false}, {QSize(80, 24), false}}, true, 1000);
    EXPECT_EQ(bars[1].left(), bars[0].right() + 1 - 2);
    // Vertical sides run down; a hidden bar takes no room.
    const auto side = CVoDockBar::CalcFixedLayout(
        {Item{QSize(250, 300), false}, Item{QSize(250, 50), false, false}, Item{QSize(250, 200), false}},
        false, 1000);
    EXPECT_EQ(side[0], QRect(-2, -2, 250, 300));
    EXPECT_TRUE(side[1].isNull());
    // The first bar ends at 297, so the next visible one starts at 298 - 2 = 296. The hidden bar
    // between them adds neither height nor a second overlap.
    EXPECT_EQ(side[2].top(), 296);
    // A bar that would begin beyond the room wraps into a new row.
    const auto wrapped =
        CVoDockBar::CalcFixedLayout({{QSize(300, 24), true}, {QSize(300, 24), true}}, true, 250);
    // The first bar reaches x 297, so the second would begin at 298, beyond the room of 250.
    EXPECT_EQ(wrapped[1].left(), -2);
    EXPECT_EQ(wrapped[1].top(), -2 + 24);
}

TEST(FrameButton, AtMostOneFlatButtonShowsItsHoverFrame)
{
    QWidget window;
    window.resize(100, 40);
    auto* a = new CVoButton(&window);
    auto* b = new CVoButton(&window);
    auto* c = new CVoButton(&window);
    a->setGeometry(0, 0, 20, 20);
    b->setGeometry(20, 0, 20, 20);
    c->setGeometry(40, 0, 20, 20);
    c->m_bFlat = 0;
    window.show();
    // OnHoverTick takes global coordinates, so the points are mapped once the window is shown and
    // passed in place of the cursor.
    const QPoint inA = a->mapToGlobal(QPoint(5, 5));
    const QPoint inB = b->mapToGlobal(QPoint(5, 5));
    const QPoint inC = c->mapToGlobal(QPoint(5, 5));

    // The buttons share one static hover flag. The one that shows a frame holds it until its own
    // tick sees the cursor outside, and until then the others are turned away.
    a->OnHoverTick(inA);
    EXPECT_TRUE(a->ShowsHoverFrame());
    // The cursor moved on to b before a saw it leave: b waits.
    b->OnHoverTick(inB);
    EXPECT_FALSE(b->ShowsHoverFrame());
    a->OnHoverTick(inB);
    EXPECT_FALSE(a->ShowsHoverFrame());
    EXPECT_FALSE(a->IsHoverTimerActive());
    b->OnHoverTick(inB);
    EXPECT_TRUE(b->ShowsHoverFrame());
    // This tick makes b give up the flag; otherwise c would be refused for that reason and its
    // check would prove nothing.
    b->OnHoverTick(inC);

    // A button with a double frame never shows a hover frame.
    c->OnHoverTick(inC);
    EXPECT_FALSE(c->ShowsHoverFrame());
    EXPECT_FALSE(CVoButton::HoverFlag());

    // A press ends the hover.
    a->OnHoverTick(inA);
    // The cursor is still inside a, so the press alone must drop the frame and release the shared
    // flag.
    a->m_bPressed = 1;
    a->OnHoverTick(inA);
    EXPECT_FALSE(a->ShowsHoverFrame());
    EXPECT_FALSE(CVoButton::HoverFlag());
}

TEST(FrameChildFrm, ActivatingMaximisesAndShiftF1OffersNoContextHelp)
{
    vo::fw::MainFrame main;
    main.resize(800, 600);
    main.show();
    auto* child = new CVoChildFrm;
    main.AddChild(child);
    QMdiSubWindow* sub = child->SubWindow();
    ASSERT_NE(sub, nullptr);
    child->ActivateFrame();
    EXPECT_TRUE(sub->isMaximized());
    auto* second = new CVoChildFrm;
    main.AddChild(second);
    second->ActivateFrame();
    // The second child is activated while the first is maximised, so activation has to maximise
    // again and also change the active window.
    EXPECT_TRUE(second->SubWindow()->isMaximized());
    EXPECT_EQ(main.MdiArea()->activeSubWindow(), second->SubWindow());

    // There is no help on this platform: Shift+F1 and its command do nothing.
    QKeyEvent shiftF1(QEvent::KeyPress, Qt::Key_F1, Qt::ShiftModifier);
    QCoreApplication::sendEvent(second, &shiftF1);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    // False means that the frame does not handle the command, rather than handling it by doing
    // nothing.
    EXPECT_FALSE(child->RunCommand(57669));
}

} // namespace
