#include "ledger/widgets/yearfilelist.h"

#include "foundation/otheryearfile.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"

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

std::vector<std::string> CYearFileList::PastedRows()
{
    std::vector<std::string> rows;
    QStringList texts;
    bool bCut = false;
    if (m_pDatabase == nullptr || GetClipboardRows(texts, bCut) <= 0)
        return rows;
    for (const QString& text : texts)
        rows.push_back(text.toStdString());
    return rows;
}

vo::db::Database* CYearFileList::PasteSource(std::unique_ptr<vo::db::Database>& opened, bool allowOwn)
{
    const QString source = GetPasteSource();
    if (IsSameFile(source.toStdString(), m_pDatabase->Path())) {
        if (allowOwn)
            return m_pDatabase;
        VoMessageBox(this, QStringLiteral("不能就地粘贴！"));
        return nullptr;
    }
    opened = OpenPasteSource(this, source);
    return opened.get();
}

void CYearFileList::Change(const std::function<void()>& change)
{
    try {
        change();
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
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
