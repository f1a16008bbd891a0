#include "ui/widgets/voitemctrl.h"

#include "foundation/clipboard.h"
#include "ui/commands.h"

#include <QMenu>

using namespace vo::ui;

CVoItemCtrl::CVoItemCtrl(QWidget* pParent) : QTreeWidget(pParent)
{
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

CVoItemCtrl::~CVoItemCtrl() = default;

void CVoItemCtrl::MakeContextMenu(const QString& title, std::span<const MenuEntry> entries)
{
    m_nListNumber = GetListNumber();
    m_strDatabase = GetDatabaseName();
    m_pMenu = std::make_unique<QMenu>(title);
    AddMenuEntries(*m_pMenu, entries);
    InitPopupMenu(*m_pMenu);
}

bool CVoItemCtrl::OnCommand(int nId)
{
    return RunRowCommand(nId);
}

bool CVoItemCtrl::IsCommandAvailable(int nId)
{
    return IsRowCommandReady(nId) && IsCommandEnabled(nId);
}

bool CVoItemCtrl::IsRowCommandReady(int nId)
{
    switch (nId) {
    case ID_LIST_OPEN:
    case ID_LIST_MODIFY:
    case ID_LIST_DELETE:
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
        return HasSelection();
    case ID_EDIT_PASTE: {
        std::string text;
        return ::GetClipboardText(text, m_nListNumber);
    }
    default:
        return true;
    }
}

bool CVoItemCtrl::RunRowCommand(int nId)
{
    switch (nId) {
    case ID_LIST_NEW:
        OnNew();
        break;
    case ID_LIST_OPEN:
        OnOpen();
        break;
    case ID_LIST_MODIFY:
        OnModify();
        break;
    case ID_LIST_DELETE:
        OnDelete();
        break;
    case ID_EDIT_CUT:
        OnCut();
        break;
    case ID_EDIT_COPY:
        OnCopy();
        break;
    case ID_EDIT_PASTE:
        OnPaste();
        break;
    default:
        return false;
    }
    return true;
}

void CVoItemCtrl::SendIfAvailable(int nId)
{
    if (IsCommandAvailable(nId))
        OnCommand(nId);
}

bool CVoItemCtrl::SendEditKey(int key, bool bCtrl, bool bShift)
{
    if (key == Qt::Key_Delete) {
        SendIfAvailable(bShift ? ID_EDIT_CUT : ID_LIST_DELETE);
        return true;
    }
    if (key == Qt::Key_Home) {
        if (bShift)
            SendIfAvailable(ID_EDIT_PASTE);
        else if (bCtrl)
            SendIfAvailable(ID_EDIT_COPY);
        return true;
    }
    return false;
}

void CVoItemCtrl::RunContextMenu(const QPoint& globalPos)
{
    EnableMenuCommands(*m_pMenu, [this](int nId) { return IsCommandAvailable(nId); });
    if (const int nId = ChosenCommand(ExecPopupMenu(*m_pMenu, globalPos)))
        OnCommand(nId);
}

void CVoItemCtrl::PutRows(bool bCut, const QStringList& rows)
{
    PutClipboardRows(bCut, m_strDatabase, rows, m_nListNumber);
}

bool CVoItemCtrl::TakeRows(QStringList& rows, bool& bCut)
{
    return TakeClipboardRows(m_nListNumber, rows, bCut, m_strPasteSource);
}

void CVoItemCtrl::InitPopupMenu(QMenu&) {}

bool CVoItemCtrl::IsCommandEnabled(int)
{
    return true;
}

int CVoItemCtrl::GetListNumber()
{
    return 0x200;
}

QString CVoItemCtrl::GetDatabaseName()
{
    return {};
}

void CVoItemCtrl::OnNew() {}

void CVoItemCtrl::OnOpen() {}

void CVoItemCtrl::OnModify() {}

void CVoItemCtrl::OnDelete() {}

void CVoItemCtrl::OnCut()
{
    CutCopy(true);
}

void CVoItemCtrl::OnCopy()
{
    CutCopy(false);
}

void CVoItemCtrl::OnPaste() {}

QAction* CVoItemCtrl::ExecPopupMenu(QMenu& menu, const QPoint& globalPos)
{
    return menu.exec(globalPos);
}
