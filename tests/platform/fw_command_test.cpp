/*
 * Sends command ids through the framework by direct call, key press, menu and tool bar, and reads
 * counters on the view, document and application to see which target ran them. Update handlers are
 * tested along with this, because they decide whether a command may run as well as how its menu
 * item or button looks. Tests on the fixture open a document and call Flush before they use its
 * view or menus; the routing test builds an application of its own, so it starts with no document.
 */
#include "fw_testkit.h"

#include "platform/fw/menus.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace vo::fw::test {
namespace {

// Handles kCmdStamp just as TestDocument does, so separate counters show which of the two
// answered.
class AppWithCommands : public Application {
public:
    AppWithCommands()
    {
        AddCommand(kCmdAppOnly, [this] { ++appCommands; });
        AddCommand(kCmdStamp, [this] { ++appStamps; });
    }
    int appCommands = 0;
    int appStamps = 0;
};

// Searches the items directly under the top menus, not those of nested submenus, and returns the
// first match. A missing id gives null, so callers assert the result before they use it.
QAction* ActionOf(QMenuBar* bar, int id)
{
    for (QAction* top : bar->actions()) {
        if (!top->menu())
            continue;
        for (QAction* action : top->menu()->actions()) {
            if (CommandIdOf(action) == id)
                return action;
        }
    }
    return nullptr;
}

TEST_F(FrameworkTest, CommandsTravelFromViewToDocumentToApplication)
{
    TestDocument* doc = OpenNew();
    Flush();
    TestView* view = ViewOf(doc);

    EXPECT_TRUE(app->ExecuteCommand(kCmdViewOnly));
    EXPECT_EQ(view->viewCommands, 1);
    EXPECT_TRUE(app->ExecuteCommand(kCmdStamp));
    EXPECT_EQ(doc->stamps, 1);
    // Nobody handles it: disabled, and running it does nothing.
    CommandState nobody(kCmdNobody);
    app->QueryCommand(nobody);
    EXPECT_FALSE(nobody.IsEnabled());
    EXPECT_FALSE(app->ExecuteCommand(kCmdNobody));
}

TEST(CommandRoutingTest, TheFirstTargetOnTheRoadWinsAndTheApplicationComesLast)
{
    AppWithCommands app;
    EXPECT_TRUE(app.ExecuteCommand(kCmdAppOnly));
    EXPECT_EQ(app.appCommands, 1);

    // Without a document window the application's own handler answers.
    EXPECT_TRUE(app.ExecuteCommand(kCmdStamp));
    EXPECT_EQ(app.appStamps, 1);

    // A context menu's owner comes before everything else.
    TestDocument owner;
    // appStamps stays at the 1 from the call before, so the owner's handler ran in place of the
    // application's and not in addition to it.
    EXPECT_TRUE(app.ExecuteCommand(kCmdStamp, &owner));
    EXPECT_EQ(owner.stamps, 1);
    EXPECT_EQ(app.appStamps, 1);
}

TEST_F(FrameworkTest, RefusedCommandNeverReachesItsHandler)
{
    TestDocument* doc = OpenNew();
    Flush();
    doc->allowStamp = false;
    EXPECT_FALSE(app->ExecuteCommand(kCmdStamp));
    EXPECT_EQ(doc->stamps, 0);
    // Also not through the accelerator table of the frame.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    QCoreApplication::sendEvent(ViewOf(doc), &press);
    EXPECT_EQ(doc->stamps, 0);

    doc->allowStamp = true;
    // The same key now gets through. That shows Ctrl+K is bound to the command, so the zero above
    // came from the refusal and not from an unbound key.
    QCoreApplication::sendEvent(ViewOf(doc), &press);
    EXPECT_EQ(doc->stamps, 1);
}

TEST_F(FrameworkTest, MenuItemsFollowUpdateHandlersWhenTheMenuShows)
{
    TestDocument* doc = OpenNew();
    Flush();
    QMenuBar* bar = app->MainWindow()->menuBar();
    QAction* stamp = ActionOf(bar, kCmdStamp);
    QAction* nobody = ActionOf(bar, kCmdNobody);
    QAction* save = ActionOf(bar, cmd::FileSave);
    ASSERT_TRUE(stamp && nobody && save);
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

    doc->allowStamp = false;
    // The counter is set by hand because the item's look follows it: 1 gives a check mark and 再盖章,
    // 0 gives no mark and 盖章.
    doc->stamps = 1;
    QMenu* edit = qobject_cast<QMenu*>(stamp->parent());
    ASSERT_NE(edit, nullptr);
    emit edit->aboutToShow();
    EXPECT_FALSE(stamp->isEnabled());
    EXPECT_TRUE(stamp->isChecked());
    EXPECT_EQ(stamp->text(), QString::fromUtf8("再盖章"));
    EXPECT_FALSE(nobody->isEnabled());

    doc->allowStamp = true;
    doc->stamps = 0;
    emit edit->aboutToShow();
    EXPECT_TRUE(stamp->isEnabled());
    EXPECT_FALSE(stamp->isChecked());
    EXPECT_EQ(stamp->text(), QString::fromUtf8("盖章"));
}

TEST_F(FrameworkTest, ToolBarButtonsFollowUpdateHandlersAfterSelectionChanges)
{
    TestDocument* doc = OpenNew();
    Flush();
    TestView* view = ViewOf(doc);
    QAction* button = nullptr;
    for (QAction* action : view->Frame()->ToolBar()->actions()) {
        if (CommandIdOf(action) == kCmdStamp)
            button = action;
    }
    ASSERT_NE(button, nullptr);
    app->UpdateCommandUi();
    EXPECT_TRUE(button->isEnabled());

    doc->allowStamp = false;
    // UpdateCommandUi is not called again, so the button has to change through this notification.
    view->NotifySelectionChanged();
    Flush();
    EXPECT_FALSE(button->isEnabled());
    // A disabled button cannot be triggered into the handler either.
    button->trigger();
    EXPECT_EQ(doc->stamps, 0);
}

TEST_F(FrameworkTest, UpdateHandlerOfALaterTargetStillDecides)
{
    // The view handles the document's command itself, yet the document's update rule refuses it.
    TestDocument* doc = OpenNew();
    Flush();
    // Has a handler for the stamp command but no update rule, so the rule that counts is the
    // document's, further along.
    class Stamping : public CommandTarget {
    public:
        Stamping()
        {
            AddCommand(kCmdStamp, [this] { ++runs; });
        }
        int runs = 0;
    } first;
    doc->allowStamp = false;
    EXPECT_FALSE(app->ExecuteCommand(kCmdStamp, &first));
    EXPECT_EQ(first.runs, 0);
    doc->allowStamp = true;
    EXPECT_TRUE(app->ExecuteCommand(kCmdStamp, &first));
    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(doc->stamps, 0);
}

} // namespace
} // namespace vo::fw::test
