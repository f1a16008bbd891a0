/*
 * Trims the list's context menu and passes its row commands to callbacks set by the owning dialog.
 * The ids collected in m_removed serve twice: they are taken out of the menu when it is set up and
 * refused when a command's state is asked. A callback left empty makes its command do nothing.
 */
#include "generator/widgets/genlistctrl.h"

#include "ui/commands.h"
#include "ui/widgets/listcommands.h"

#include <QMenu>

#include <algorithm>

using namespace vo::ui;

CGenListCtrl::CGenListCtrl(QWidget* parent) : CVoListCtrl(parent) {}

void CGenListCtrl::KeepOnlyOpen(const QString& openText)
{
    m_openText = openText;
    Remove({ID_LIST_NEW, ID_LIST_MODIFY, ID_LIST_DELETE, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
            ID_EDIT_SELECT_ALL});
}

void CGenListCtrl::Remove(std::initializer_list<int> ids)
{
    m_removed.insert(m_removed.end(), ids.begin(), ids.end());
}

QStringList CGenListCtrl::MenuTexts() const
{
    QStringList texts;
    if (QMenu* menu = Menu())
        for (const QAction* a : menu->actions())
            texts << (a->isSeparator() ? QString() : a->text());
    return texts;
}

void CGenListCtrl::SelectOnly(int row)
{
    clearSelection();
    // A row outside the list, such as -1, leaves nothing selected.
    if (row >= 0 && row < GetItemCount())
        SelectItem(row);
}

void CGenListCtrl::InitPopupMenu(QMenu& menu)
{
    for (int id : m_removed)
        RemoveMenuCommands(menu, {id});
    if (!m_openText.isEmpty())
        for (QAction* a : menu.actions())
            if (a->data().toInt() == ID_LIST_OPEN)
                a->setText(m_openText);
}

bool CGenListCtrl::IsCommandEnabled(int nId)
{
    // Removed ids are refused before the dialog's enabled callback is asked, so that callback
    // can't switch one back on.
    if (std::find(m_removed.begin(), m_removed.end(), nId) != m_removed.end())
        return false;
    return !enabled || enabled(nId);
}

void CGenListCtrl::OnNew()
{
    if (onNew && IsCommandAvailable(ID_LIST_NEW))
        onNew();
}

void CGenListCtrl::OnOpen()
{
    if (onOpen && IsCommandEnabled(ID_LIST_OPEN))
        onOpen();
}

void CGenListCtrl::OnModify()
{
    if (onModify && IsCommandAvailable(ID_LIST_MODIFY))
        onModify();
}

void CGenListCtrl::OnDelete()
{
    if (onDelete && IsCommandAvailable(ID_LIST_DELETE))
        onDelete();
}
