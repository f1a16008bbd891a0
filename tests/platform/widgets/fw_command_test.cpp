/*
 * Checks who answers a command and who may refuse it, with the widgets that can start one: menus,
 * tool bar buttons, context menus, docked lists, text fields and accelerator keys. An id passes
 * along a chain of targets in which an explicit owner or a focused list comes before the document;
 * counters on the targets show where it ended. Update handlers steer both execution and the look
 * of items. Fixture tests open a document and call Flush after steps such as a focus change,
 * before they read the result.
 */
#include "fw_testkit.h"

#include "platform/db/value.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/menus.h"

#include <memory>

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace vo::fw::test {
namespace {

// The using declarations make AddCommand and AddUpdate callable from a test, which registers
// further handlers after construction. kCmdStamp is also handled by TestDocument, so the counters
// tell the two apart.
class AppWithCommands : public Application {
public:
    using Application::AddCommand;
    using Application::AddUpdate;
    AppWithCommands()
    {
        AddCommand(kCmdAppOnly, [this] { ++appCommands; });
        AddCommand(kCmdStamp, [this] { ++appStamps; });
    }
    int appCommands = 0;
    int appStamps = 0;
};

// Looks one level below the menu bar and skips top entries without a menu; items in nested
// submenus are not found. Returns null when the id is absent.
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
    EXPECT_TRUE(app.ExecuteCommand(kCmdStamp, &owner));
    EXPECT_EQ(owner.stamps, 1);
    EXPECT_EQ(app.appStamps, 1);
}

TEST(CommandRoutingTest, AFailingCommandIsShownAndTheProgramGoesOn)
{
    AppWithCommands app;
    std::vector<std::pair<std::string, int>> shown;
    ScopedMessageHandler handler([&](const QString& text, int flags) {
        shown.emplace_back(text.toStdString(), flags);
        return msg::IdOk;
    });
    constexpr int kDrop = 43990, kBroken = 43991, kRule = 43992;
    app.AddCommand(kDrop, [] {
        throw vo::db::DbError("no such table: OPR", "select trim(na) from opr", "SELECT ...", 1);
    });
    app.AddCommand(kBroken, [] { throw std::runtime_error("磁盘已满"); });
    bool ran = false;
    app.AddCommand(kRule, [&] { ran = true; });
    app.AddUpdate(kRule, [](CommandState&) { throw vo::db::DbError("disk I/O error"); });

    // A handler that throws still counts as run: the call returns true, and the exception ends in
    // a message box instead of reaching the caller.
    EXPECT_TRUE(app.ExecuteCommand(kDrop));
    EXPECT_TRUE(app.ExecuteCommand(kBroken));
    ASSERT_EQ(shown.size(), 2u);
    // The box is built from the error's code 1, its first statement text and, on the second line,
    // its message. The "SELECT ..." argument does not appear.
    EXPECT_EQ(shown[0].first, "错误1：select trim(na) from opr\nno such table: OPR");
    EXPECT_EQ(shown[0].second, msg::Ok | msg::IconError);
    EXPECT_EQ(shown[1].first, "程序错误：磁盘已满");
    // An update rule that fails keeps its command shut.
    EXPECT_FALSE(app.ExecuteCommand(kRule));
    EXPECT_FALSE(ran);
    // The routing still works afterwards.
    EXPECT_TRUE(app.ExecuteCommand(kCmdAppOnly));
    EXPECT_EQ(app.appCommands, 1);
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
    // Sending the same key again with the command allowed proves that Ctrl+K is bound; otherwise
    // the zero above would say nothing.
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
    // The item's look follows stamps: 1 shows a check mark and 再盖章, 0 no mark and 盖章. It is set
    // directly, without running the command.
    doc->stamps = 1;
    // The action's parent is the menu it sits in. Emitting aboutToShow on that menu refreshes its
    // items without a popup opening on screen.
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
    view->NotifySelectionChanged();
    Flush();
    EXPECT_FALSE(button->isEnabled());
    // A disabled button cannot be triggered into the handler either.
    button->trigger();
    EXPECT_EQ(doc->stamps, 0);

    // Finished input brings the buttons up to date as well.
    doc->allowStamp = true;
    // The test makes no selection change or UpdateCommandUi call after this, so the key release
    // has to bring about the refresh.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(view, &release);
    Flush();
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(FrameworkTest, UpdateHandlerOfALaterTargetStillDecides)
{
    // The view handles the document's command itself, yet the document's update rule refuses it.
    TestDocument* doc = OpenNew();
    Flush();
    // Passed as the first target, it has a handler but no update rule. Handler and rule are looked
    // up separately: the document's rule decides, and this handler runs if the rule allows it.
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

TEST_F(FrameworkTest, ContextMenuCommandsGoToTheirOwnerFirst)
{
    // Brings both a handler and an update rule, so its own enabled flag decides about the command
    // and not the document's.
    class ListLike : public CommandTarget {
    public:
        ListLike()
        {
            AddCommand(kCmdStamp, [this] { ++runs; });
            AddUpdate(kCmdStamp, [this](CommandState& state) { state.Enable(enabled); });
        }
        int runs = 0;
        bool enabled = true;
    } owner;
    TestDocument* doc = OpenNew();
    Flush();
    // The outer popup has no title and holds the submenu 更多, which holds the stamp item. The
    // unique_ptr is declared after owner, so the menu is destroyed while its owner still exists.
    std::unique_ptr<QMenu> menu(MakePopup(
        MenuItem::Popup(QString(),
                        {MenuItem::Popup(QString::fromUtf8("更多"),
                                         {MenuItem::Command(kCmdStamp, QString::fromUtf8("盖章"))})}),
        nullptr));
    // The owner is set on the outer menu although the command sits in the submenu, so it has to
    // apply to nested menus as well.
    SetMenuOwner(menu.get(), &owner);
    QMenu* sub = menu->actions().front()->menu();
    ASSERT_NE(sub, nullptr);
    QAction* stamp = sub->actions().front();

    owner.enabled = false;
    emit sub->aboutToShow();
    EXPECT_FALSE(stamp->isEnabled());
    owner.enabled = true;
    emit sub->aboutToShow();
    ASSERT_TRUE(stamp->isEnabled());
    stamp->trigger();
    EXPECT_EQ(owner.runs, 1);
    EXPECT_EQ(doc->stamps, 0);

    // Without an owner the same item reaches the document.
    SetMenuOwner(menu.get(), nullptr);
    stamp->trigger();
    EXPECT_EQ(owner.runs, 1);
    EXPECT_EQ(doc->stamps, 1);
}

// Being a widget and a command target at once lets the routing go from the focused widget to its
// handlers.
class FocusList : public QListWidget, public CommandTarget {
public:
    FocusList()
    {
        AddCommand(cmd::EditCopy, [this] { ++copies; });
    }
    int copies = 0;
};

TEST_F(FrameworkTest, AFocusedListInADockedBoxTakesItsCommandsFirst)
{
    auto* dock = new QDockWidget(QString::fromUtf8("文档模板目录"), app->MainWindow());
    auto* list = new FocusList;
    dock->setWidget(list);
    app->MainWindow()->addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->show();
    TestDocument* doc = OpenNew();
    Flush();
    app->MainWindow()->activateWindow();
    list->setFocus();
    Flush();
    // Without the focus the list would not be on the road, and the checks below would test
    // something else.
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_TRUE(app->ExecuteCommand(cmd::EditCopy));
    EXPECT_EQ(list->copies, 1);
    // What the list does not handle goes on to the document.
    EXPECT_TRUE(app->ExecuteCommand(kCmdStamp));
    EXPECT_EQ(doc->stamps, 1);
    // With the focus back in the document window the list is out of the road.
    ViewOf(doc)->setFocus();
    Flush();
    // False also shows that no view, document or application takes EditCopy in this set-up, so the
    // earlier true came from the list.
    EXPECT_FALSE(app->ExecuteCommand(cmd::EditCopy));
    EXPECT_EQ(list->copies, 1);
}

// Keys typed into fields of a document window: a field keeps the keys it
// edits with, whatever the desktop's key scheme calls them; every other key
// of the window's table runs the window's command from any field.
TEST_F(FrameworkTest, AFieldKeepsItsEditingKeysAndPassesTheWindowsKeysOn)
{
    const struct {
        QKeyCombination key;
        bool field;
    } cases[] = {
        {Qt::CTRL | Qt::Key_Y, true},           {Qt::ALT | Qt::Key_Backspace, true},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, true}, {Qt::CTRL | Qt::Key_Z, true},
        {Qt::SHIFT | Qt::Key_Insert, true},      {Qt::SHIFT | Qt::Key_Delete, true},
        {QKeyCombination(Qt::Key_Delete), true}, {Qt::CTRL | Qt::Key_A, true},
        {Qt::CTRL | Qt::Key_K, false},           {QKeyCombination(Qt::Key_F5), false},
    };
    std::vector<Accelerator> keys;
    // Keys a field must keep are bound to kCmdViewOnly and the others to kCmdStamp. A kept key
    // that slips through therefore shows in viewCommands, and a key passed on shows in stamps.
    for (const auto& c : cases)
        keys.push_back({QKeySequence(c.key), c.field ? kCmdViewOnly : kCmdStamp});
    ResourceTable::Instance().SetAccelerators(kTestResource, keys);
    TestDocument* doc = OpenNew();
    Flush();
    TestView* view = ViewOf(doc);
    ChildFrame* frame = view->Frame();
    // One field on the window's tool bar, one inside the view.
    auto* barField = new QLineEdit;
    frame->ToolBar()->addWidget(barField);
    auto* viewField = new QLineEdit(view->viewport());
    Flush();
    int stamps = 0;
    for (QLineEdit* field : {barField, viewField}) {
        for (const auto& c : cases) {
            field->setText(QStringLiteral("日期"));
            QKeyEvent press(QEvent::KeyPress, c.key.key(), c.key.keyboardModifiers());
            QCoreApplication::sendEvent(field, &press);
            // Two keys of the table pass, Ctrl+K and F5, so the count reaches 2 after the tool bar
            // field and 4 after the view's field.
            if (!c.field)
                ++stamps;
            EXPECT_EQ(view->viewCommands, 0) << QKeySequence(c.key).toString().toStdString();
            EXPECT_EQ(doc->stamps, stamps) << QKeySequence(c.key).toString().toStdString();
        }
    }
    // The view itself has no editing keys of a field: they run its commands.
    QKeyEvent redo(QEvent::KeyPress, Qt::Key_Y, Qt::ControlModifier);
    QCoreApplication::sendEvent(view, &redo);
    EXPECT_EQ(view->viewCommands, 1);
}

// Focus on a control inside a view makes that view the active one of its
// window, so the window's commands act on it and not on the view before.
TEST_F(FrameworkTest, FocusOnAFieldOfAViewMakesThatViewActive)
{
    TestDocument* doc = OpenNew();
    Flush();
    TestView* first = ViewOf(doc);
    ChildFrame* frame = first->Frame();
    auto* second = new TestView;
    auto* dock = new QDockWidget(QString::fromUtf8("卡片"), frame);
    dock->setWidget(second);
    frame->addDockWidget(Qt::RightDockWidgetArea, dock);
    // The second view is made by hand and not by the template, so it is joined to the document
    // here. It shares the frame with the first, which is what makes the active view matter.
    doc->AddView(second);
    auto* field = new QLineEdit(second->viewport());
    dock->show();
    app->MainWindow()->activateWindow();
    first->setFocus();
    Flush();
    // Fixes the starting point: a later change of the active view then comes from the focus on the
    // field.
    ASSERT_EQ(frame->ActiveView(), first);
    field->setFocus();
    Flush();
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(frame->ActiveView(), second);
    EXPECT_TRUE(app->ExecuteCommand(kCmdViewOnly));
    EXPECT_EQ(second->viewCommands, 1);
    EXPECT_EQ(first->viewCommands, 0);
}

TEST_F(FrameworkTest, MainAcceleratorsAnswerWhenNoDocumentWindowIsActive)
{
    ResourceTable::Instance().SetAccelerators(kMainResource, {{QKeySequence(Qt::ALT | Qt::Key_2), kMainBar}});
    QKeyEvent press(QEvent::KeyPress, Qt::Key_2, Qt::AltModifier);
    // The bar command toggles: this first press hides the bar, and the second, with a document
    // open, shows it again.
    QCoreApplication::sendEvent(app->MainWindow()->MdiArea(), &press);
    EXPECT_FALSE(app->MainWindow()->IsBarVisible(kMainBar));
    // The document window's table comes first, then the main table.
    OpenNew();
    Flush();
    QCoreApplication::sendEvent(app->MainWindow()->MdiArea(), &press);
    EXPECT_TRUE(app->MainWindow()->IsBarVisible(kMainBar));
    // The resource table is one shared instance, so the keys set here are removed again for the
    // tests that follow.
    ResourceTable::Instance().SetAccelerators(kMainResource, {});
}

} // namespace
} // namespace vo::fw::test
