#pragma once

// What the list and the tree share: their context menus built from a table,
// the enabling of the menu items, and the clipboard text that carries rows
// between lists, trees and data files.

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <span>

class QAction;
class QMenu;

namespace vo::ui {

struct MenuEntry {
    int nId; // 0: separator
    const char* text;
};

void AddMenuEntries(QMenu& menu, std::span<const MenuEntry> entries);
bool MenuHasCommand(std::span<const MenuEntry> entries, int nId);
// Removes the items of these commands, then any separator left at the top,
// at the bottom or doubled.
void RemoveMenuCommands(QMenu& menu, std::initializer_list<int> ids);
void TidyMenuSeparators(QMenu& menu);
// Inserts a command item so that it becomes the menu's item at that place.
void InsertMenuCommand(QMenu& menu, int nPlace, int nId, const QString& text);
// Enables each command item as isAvailable says.
void EnableMenuCommands(QMenu& menu, const std::function<bool(int)>& isAvailable);
// The command of the item a menu returned, or 0 when none or a disabled one was chosen.
int ChosenCommand(const QAction* pChosen);

// The rows under a first line of "剪切"/"复制" and the source database, one a line.
void PutClipboardRows(bool bCut, const QString& database, const QStringList& rows, int nFormat);
// Reads rows put by PutClipboardRows; false when the clipboard holds none. A
// cut empties the clipboard once read.
bool TakeClipboardRows(int nFormat, QStringList& rows, bool& bCut, QString& source);

} // namespace vo::ui
