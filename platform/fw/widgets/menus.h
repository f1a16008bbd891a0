#pragma once

#include "platform/fw/resources.h"

class QAction;
class QIcon;
class QMenu;
class QMenuBar;
class QObject;
class QPoint;
class QToolBar;
class QWidget;

namespace vo::fw {

class CommandState;
class CommandTarget;

// The command number an action stands for; 0 for actions of no command.
int CommandIdOf(const QAction* action);

// An action for a numbered command: choosing it runs the command through the
// application's routing. The shortcut of the text is shown beside it; keys
// reach commands through the accelerator tables.
QAction* MakeCommandAction(int id, const QString& text, QObject* parent);

// Menus from their descriptions. Every popup runs the update handlers of its
// items before it shows.
QMenu* MakePopup(const MenuItem& popup, QWidget* parent);
void FillMenuBar(QMenuBar* bar, const MenuDescription& menu);
// Empties the bar; the popups made for it go too, a popup it only showed
// (a module's settings menu) stays with its owner.
void ClearMenuBar(QMenuBar* bar);
void FillMenu(QMenu* menu, const std::vector<MenuItem>& items);
// A button without a picture of its own shows the standard icon of its
// command where the style has one (StandardCommandIcon), else its text.
void FillToolBar(QToolBar* bar, const std::vector<ToolButton>& buttons);
QIcon StandardCommandIcon(int id);

// A context menu's commands go first to its owner (a list, a tree, a view),
// then along the usual road. PopupMenu runs the update handlers with the
// owner first, shows the menu and runs the chosen command.
void SetMenuOwner(QMenu* menu, CommandTarget* owner);
CommandTarget* MenuOwner(const QMenu* menu);
void PopupMenu(QMenu* menu, const QPoint& globalPos, CommandTarget* owner);

// Puts an update handler's decision on an action.
void ApplyCommandState(QAction* action, const CommandState& state);

} // namespace vo::fw
