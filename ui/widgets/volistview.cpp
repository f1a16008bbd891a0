#include "ui/widgets/volistview.h"

#include "ui/commands.h"

#include <QKeyEvent>
#include <QMenu>

using namespace vo::ui;

CVoListView::CVoListView(QWidget* pParent) : CVoListCtrl(pParent)
{
    m_nFindColumn = 0;
    m_bPinyinMatch = false;
}

CVoListView::~CVoListView() = default;

void CVoListView::OnInitialUpdate()
{
    InitList();
    SetViewMode(ViewReport);
    QList<int> widths;
    QStringList titles;
    GetColumns(widths, titles);
    SetColumns(titles, widths);
    FillRows();
}

void CVoListView::GetColumns(QList<int>& widths, QStringList& titles)
{
    widths = {80, 150, 200};
    titles = {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("地址")};
}

void CVoListView::FillRows() {}

void CVoListView::InitPopupMenu(QMenu& menu)
{
    // The view's menu ends its list part with find: find next, the calculator
    // and the printing items belong to the frame's menus.
    bool bAfterFind = false;
    for (QAction* pAction : menu.actions()) {
        const int nId = pAction->data().toInt();
        if (nId == ID_EDIT_FIND) {
            bAfterFind = true;
            continue;
        }
        if (nId == ID_VIEW_LARGEICON) {
            menu.insertSeparator(pAction);
            break;
        }
        if (bAfterFind)
            menu.removeAction(pAction);
    }
}

bool CVoListView::IsUnbound(int nId)
{
    switch (nId) {
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_FILE_PRINT_SETUP:
    case ID_CALCULATOR:
    case ID_LIST_MOVEUP:
    case ID_LIST_MOVEDOWN:
        return true;
    default:
        return false;
    }
}

bool CVoListView::OnCommand(int nId)
{
    if (IsUnbound(nId))
        return false;
    return CVoListCtrl::OnCommand(nId);
}

bool CVoListView::HasCommand(int nId) const
{
    return !IsUnbound(nId) && CVoListCtrl::HasCommand(nId);
}

bool CVoListView::IsCommandAvailable(int nId)
{
    if (nId == ID_FILE_PRINT || nId == ID_FILE_PAGE_SETUP) {
        // A view prints only for its own print target, never its window's.
        int nNumber = 0;
        QString title;
        if (GetDatabaseNameAtInit().isEmpty() || !GetPrintTarget(nNumber, title))
            return false;
        return IsCommandEnabled(nId);
    }
    return CVoListCtrl::IsCommandAvailable(nId);
}

void CVoListView::OnOpen()
{
    OnModify();
}

void CVoListView::keyPressEvent(QKeyEvent* event)
{
    ForgetMenuUse();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        OnOpen();
        return;
    default:
        QTreeWidget::keyPressEvent(event);
    }
}
