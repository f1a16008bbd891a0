/*
 * Turns menu and tool bar descriptions into Qt actions that carry a command number as their data
 * and run it through the application when triggered. Popups built here ask the application to
 * refresh their items each time they are about to show. A context menu's owner is kept as a
 * property on the menu itself, and a triggered action finds it by climbing its parents, so the
 * parent given to an action or submenu decides who is offered the command first.
 */
#include "platform/fw/widgets/menus.h"

#include "platform/fw/commands.h"
#include "platform/fw/commandtarget.h"
#include "platform/fw/widgets/application.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QStyle>
#include <QToolBar>

namespace vo::fw {

int CommandIdOf(const QAction* action)
{
    // A null action, missing data and data that does not convert to a number all give 0.
    if (!action)
        return 0;
    bool ok = false;
    const int id = action->data().toInt(&ok);
    return ok ? id : 0;
}

namespace {

const char* const kOwnerProperty = "voCommandOwner";

// The owner of the nearest menu holding the object, if any.
CommandTarget* OwnerAbove(const QObject* object)
{
    // Menus without an owner are passed over: an action in a submenu climbs from the submenu,
    // which has none, to the context menu that PopupMenu marked.
    for (const QObject* o = object; o; o = o->parent()) {
        if (const auto* menu = qobject_cast<const QMenu*>(o)) {
            if (CommandTarget* owner = MenuOwner(menu))
                return owner;
        }
    }
    return nullptr;
}

} // namespace

void SetMenuOwner(QMenu* menu, CommandTarget* owner)
{
    // Only the address is stored, as an integer, so nothing clears it when the owner is destroyed;
    // the owner must outlive its time on the menu.
    menu->setProperty(kOwnerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(owner)));
}

CommandTarget* MenuOwner(const QMenu* menu)
{
    const QVariant value = menu->property(kOwnerProperty);
    // A menu never marked and one marked with null both give null.
    return value.isValid() ? reinterpret_cast<CommandTarget*>(value.value<quintptr>()) : nullptr;
}

void PopupMenu(QMenu* menu, const QPoint& globalPos, CommandTarget* owner)
{
    // Set before exec(), because the triggered handler looks the owner up while the menu runs. It
    // is cleared afterwards so that a menu kept for reuse holds no stale address; the menu must
    // therefore still exist when exec() returns.
    SetMenuOwner(menu, owner);
    if (Application* app = Application::Instance())
        app->UpdateMenu(menu, owner);
    menu->exec(globalPos);
    SetMenuOwner(menu, nullptr);
}

QAction* MakeCommandAction(int id, const QString& text, QObject* parent)
{
    auto* action = new QAction(MenuText(text), parent);
    action->setData(id);
    const QKeySequence key = MenuShortcut(text);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // Shown only: the accelerator tables decide what a key does.
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    // The owner is looked up at the moment of triggering, since it is not yet known when the
    // action is made.
    QObject::connect(action, &QAction::triggered, action, [id, action] {
        if (Application* app = Application::Instance())
            app->ExecuteCommand(id, OwnerAbove(action->parent()));
    });
    return action;
}

void FillMenu(QMenu* menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Kind::Popup:
            // The submenu's parent is the menu holding it, which lets OwnerAbove climb out of it.
            menu->addMenu(MakePopup(item, menu));
            break;
        case MenuItem::Kind::Command:
            menu->addAction(MakeCommandAction(item.id, item.text, menu));
            break;
        }
    }
}

QMenu* MakePopup(const MenuItem& popup, QWidget* parent)
{
    auto* menu = new QMenu(popup.text, parent);
    FillMenu(menu, popup.items);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        if (Application* app = Application::Instance())
            app->UpdateMenu(menu, OwnerAbove(menu));
    });
    return menu;
}

void FillMenuBar(QMenuBar* bar, const MenuDescription& menu)
{
    // Separators at the top level are dropped.
    for (const MenuItem& item : menu) {
        if (item.kind == MenuItem::Kind::Popup)
            bar->addMenu(MakePopup(item, bar));
        else if (item.kind == MenuItem::Kind::Command)
            bar->addAction(MakeCommandAction(item.id, item.text, bar));
    }
}

void ClearMenuBar(QMenuBar* bar)
{
    for (QAction* top : bar->actions()) {
        // Later, since a command of one of them may be running.
        if (QMenu* popup = top->menu(); popup && popup->parent() == bar)
            popup->deleteLater();
    }
    // The entries leave the bar at once, while the popups live on until control returns to the
    // event loop.
    bar->clear();
}

QIcon StandardCommandIcon(int id)
{
    static const std::pair<int, QStyle::StandardPixmap> kIcons[] = {
        {cmd::FileNew, QStyle::SP_FileIcon},          {cmd::FileOpen, QStyle::SP_DialogOpenButton},
        {cmd::FileSave, QStyle::SP_DialogSaveButton}, {cmd::FileClose, QStyle::SP_DialogCloseButton},
        {cmd::EditUndo, QStyle::SP_ArrowBack},        {cmd::EditRedo, QStyle::SP_ArrowForward},
    };
    for (const auto& [command, pixmap] : kIcons) {
        if (command == id)
            return QApplication::style()->standardIcon(pixmap);
    }
    return {};
}

void FillToolBar(QToolBar* bar, const std::vector<ToolButton>& buttons)
{
    for (const ToolButton& button : buttons) {
        // Number 0 marks a separator, so no button can carry it.
        if (button.id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = MakeCommandAction(button.id, button.text, bar);
        action->setIcon(button.iconPath.isEmpty() ? StandardCommandIcon(button.id) : QIcon(button.iconPath));
        action->setToolTip(MenuText(button.text));
        bar->addAction(action);
    }
}

void ApplyCommandState(QAction* action, const CommandState& state)
{
    action->setEnabled(state.IsEnabled());
    // An action turns checkable at its first non-zero check and stays so: a check of 1 and then 0
    // leaves it checkable but unchecked, while one that only ever got 0 stays plain.
    if (state.Check() != 0 || action->isCheckable()) {
        action->setCheckable(true);
        action->setChecked(state.Check() != 0);
    }
    // Without a text in the state, the action keeps the one it has.
    if (state.Text())
        action->setText(MenuText(*state.Text()));
}

} // namespace vo::fw
