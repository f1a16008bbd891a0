/*
 * Builds and adjusts context menus from tables of commands, and carries rows through the clipboard
 * as text. Each command item holds its number in the action's data; enabling, removing and reading
 * the choice go by that number and pass over items without one. PutClipboardRows and
 * TakeClipboardRows share one text layout, so they must change together.
 */
#include "ui/widgets/listcommands.h"

#include "foundation/clipboard.h"
#include "platform/text/gbk.h"

#include <QMenu>

#include <algorithm>

namespace vo::ui {

void AddMenuEntries(QMenu& menu, std::span<const MenuEntry> entries)
{
    for (const MenuEntry& entry : entries) {
        if (entry.nId == 0)
            menu.addSeparator();
        else
            menu.addAction(QString::fromUtf8(entry.text))->setData(entry.nId);
    }
}

bool MenuHasCommand(std::span<const MenuEntry> entries, int nId)
{
    for (const MenuEntry& entry : entries) {
        // Separators carry 0, so asking for command 0 must not match them.
        if (entry.nId != 0 && entry.nId == nId)
            return true;
    }
    return false;
}

void RemoveMenuCommands(QMenu& menu, std::initializer_list<int> ids)
{
    // The loop runs over a returned copy of the list, so removing an action does not disturb it.
    for (QAction* pAction : menu.actions()) {
        if (pAction->isSeparator() || !pAction->data().isValid())
            continue;
        if (std::find(ids.begin(), ids.end(), pAction->data().toInt()) != ids.end())
            menu.removeAction(pAction);
    }
    TidyMenuSeparators(menu);
}

void TidyMenuSeparators(QMenu& menu)
{
    // Starting as if a separator had gone before removes a leading one. Separator, A, separator,
    // separator, B, separator becomes A, separator, B; the last one can only be recognised after
    // the loop.
    bool bLastWasSeparator = true;
    QAction* pLast = nullptr;
    for (QAction* pAction : menu.actions()) {
        if (pAction->isSeparator() && bLastWasSeparator) {
            menu.removeAction(pAction);
            continue;
        }
        bLastWasSeparator = pAction->isSeparator();
        pLast = pAction;
    }
    if (pLast != nullptr && pLast->isSeparator())
        menu.removeAction(pLast);
}

void InsertMenuCommand(QMenu& menu, int nPlace, int nId, const QString& text)
{
    const QList<QAction*> actions = menu.actions();
    auto* pAction = new QAction(text, &menu);
    pAction->setData(nId);
    // A null position appends, so a place below 0 or past the end puts the item last.
    menu.insertAction(nPlace >= 0 && nPlace < actions.size() ? actions[nPlace] : nullptr, pAction);
}

void EnableMenuCommands(QMenu& menu, const std::function<bool(int)>& isAvailable)
{
    for (QAction* pAction : menu.actions()) {
        if (!pAction->isSeparator() && pAction->data().isValid())
            pAction->setEnabled(isAvailable(pAction->data().toInt()));
    }
}

int ChosenCommand(const QAction* pChosen)
{
    // The pointer is null when the menu was closed without a choice.
    if (pChosen == nullptr || !pChosen->isEnabled() || !pChosen->data().isValid())
        return 0;
    return pChosen->data().toInt();
}

void PutClipboardRows(bool bCut, const QString& database, const QStringList& rows, int nFormat)
{
    // Rows a and b copied from db give the lines "复制db", "a" and "b", each closed by a line feed.
    // A row must not contain a line feed, or it would be read back as two.
    QString clip = (bCut ? QStringLiteral("剪切") : QStringLiteral("复制")) + database + '\n';
    for (const QString& row : rows)
        clip += row + '\n';
    ::SetClipboardText(clip.toStdString(), nFormat);
}

bool TakeClipboardRows(int nFormat, QStringList& rows, bool& bCut, QString& source)
{
    rows.clear();
    std::string text;
    if (!::GetClipboardText(text, nFormat))
        return false;
    const QString clip = QString::fromStdString(text);
    if (clip.startsWith(QStringLiteral("复制")))
        bCut = false;
    else if (clip.startsWith(QStringLiteral("剪切")))
        bCut = true;
    else
        return false;
    // Both markers are two characters long. "复制db\na\n" splits into "db", "a" and an empty tail,
    // which leaves one row. The flag bCut may already be set when a later test fails, so the
    // outputs count only on true.
    QStringList lines = clip.mid(2).split('\n');
    if (lines.size() < 2)
        return false;
    const QString first = lines.takeFirst();
    if (vo::text::GbkLength(first.toStdString()) < 2)
        return false;
    source = first;
    lines.removeLast(); // text after the last line end is not a row
    rows = lines;
    if (bCut)
        ::SetClipboardText(std::string(), kClipboardText);
    return true;
}

} // namespace vo::ui
