#include "ledger/widgets/yearfilelist.h"

#include "platform/db/database.h"
#include "ui/commands.h"

#include <QMenu>

using namespace vo::ui;

CYearFileList::CYearFileList(QWidget* parent) : CVoListCtrl(parent) {}

void CYearFileList::Changed()
{
    if (m_onChanged)
        m_onChanged();
}

QStringList CYearFileList::SelectedTexts() const
{
    QStringList texts;
    for (int i : GetSelectedIndexes())
        texts << GetItemText(i, 0);
    return texts;
}

int CYearFileList::OnSelectAll()
{
    const int n = CVoListCtrl::OnSelectAll();
    Changed();
    return n;
}

void CYearFileList::InitPopupMenu(QMenu& menu)
{
    for (QAction* action : menu.actions())
        if (action->data().toInt() == ID_EDIT_CUT)
            menu.removeAction(action);
}

bool CYearFileList::IsCommandEnabled(int nId)
{
    const int n = static_cast<int>(GetSelectedIndexes().size());
    switch (nId) {
    case ID_LIST_OPEN:
    case ID_LIST_MODIFY:
        return n == 1;
    case ID_LIST_DELETE:
    case ID_EDIT_COPY:
        return n >= 1;
    case ID_EDIT_CUT:
        return false;
    default:
        return true;
    }
}

QString CYearFileList::GetDatabaseName()
{
    return m_pDatabase != nullptr ? QString::fromStdString(m_pDatabase->Path()) : QString();
}

void CYearFileList::keyReleaseEvent(QKeyEvent* event)
{
    CVoListCtrl::keyReleaseEvent(event);
    Changed();
}

void CYearFileList::mouseReleaseEvent(QMouseEvent* event)
{
    CVoListCtrl::mouseReleaseEvent(event);
    Changed();
}
