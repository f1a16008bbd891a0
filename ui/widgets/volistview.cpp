#include "ui/widgets/volistview.h"

#include "platform/fw/commands.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/childframe.h"
#include "ui/commands.h"
#include "ui/widgets/volistctrl.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

using namespace vo::ui;

// The list control inside the view. Its hooks are the view's: every choice
// a derived view makes (columns, rows, commands, clipboard) is asked of the
// view, whose defaults are the list control's own.
class CVoListView::List : public CVoListCtrl {
public:
    List(CVoListView& view, QWidget* pParent) : CVoListCtrl(pParent), m_view(view)
    {
        m_nFindColumn = 0;
        m_bPinyinMatch = false;
    }

    int BaseCollectSelectedTexts(QStringList& texts) { return CVoListCtrl::CollectSelectedTexts(texts); }
    void BaseCutCopy(bool bCut) { CVoListCtrl::CutCopy(bCut); }
    int BaseGetClipboardRows(QStringList& rows, bool& bCut)
    {
        return CVoListCtrl::GetClipboardRows(rows, bCut);
    }
    int BaseOnInvertSelection() { return CVoListCtrl::OnInvertSelection(); }
    bool BaseIsCommandAvailable(int nId) { return CVoListCtrl::IsCommandAvailable(nId); }
    QAction* BaseExecPopupMenu(QMenu& menu, const QPoint& at) { return CVoListCtrl::ExecPopupMenu(menu, at); }
    using CVoListCtrl::SetViewMode;

    bool IsCommandAvailable(int nId) override { return m_view.IsCommandAvailable(nId); }

    // A chosen menu command goes to the derived view's own handler, else to
    // the list; one the view does not bind takes the usual road, as the
    // printer setup does to the application.
    bool OnCommand(int nId) override
    {
        if (m_view.View::HasCommand(nId))
            return m_view.View::RunCommand(nId);
        if (m_view.BindsCommand(nId))
            return CVoListCtrl::OnCommand(nId);
        vo::fw::Application* app = vo::fw::Application::Instance();
        return app && app->ExecuteCommand(nId, &m_view);
    }

protected:
    int CollectSelectedTexts(QStringList& texts) override { return m_view.CollectSelectedTexts(texts); }
    void CutCopy(bool bCut) override { m_view.CutCopy(bCut); }
    int GetClipboardRows(QStringList& rows, bool& bCut) override
    {
        return m_view.GetClipboardRows(rows, bCut);
    }
    void InitPopupMenu(QMenu& menu) override
    {
        // The view's menu ends its list part with find and the printer
        // setup: find next, the calculator, printing and the page setup
        // belong to the frame's menus and keys.
        static const int kLeftOut[] = {ID_EDIT_REPEAT, ID_CALCULATOR, ID_FILE_PRINT, ID_FILE_PAGE_SETUP};
        const QList<QAction*> actions = menu.actions();
        bool bAfterFind = false;
        for (QAction* pAction : actions) {
            const int nId = pAction->data().toInt();
            if (nId == ID_EDIT_FIND)
                bAfterFind = true;
            else if (nId == ID_FILE_PRINT_SETUP)
                bAfterFind = false;
            else if (bAfterFind && (pAction->isSeparator() || std::ranges::count(kLeftOut, nId) > 0))
                menu.removeAction(pAction);
        }
        m_view.InitPopupMenu(menu);
    }
    bool IsCommandEnabled(int nId) override { return m_view.IsCommandEnabled(nId); }
    int GetListNumber() override { return m_view.GetListNumber(); }
    QString GetDatabaseName() override { return m_view.GetDatabaseName(); }
    Qt::Alignment GetColumnFormat(int nColumn) override { return m_view.GetColumnFormat(nColumn); }
    void GetIcons(QList<QIcon>& icons) override { m_view.GetIcons(icons); }
    bool GetPrintTarget(int& nNumber, QString& title) override
    {
        return m_view.GetPrintTarget(nNumber, title);
    }
    void OnNew() override { m_view.OnNew(); }
    void OnOpen() override { m_view.OnOpen(); }
    void OnModify() override { m_view.OnModify(); }
    void OnDelete() override { m_view.OnDelete(); }
    void OnCut() override { m_view.OnCut(); }
    void OnCopy() override { m_view.OnCopy(); }
    void OnPaste() override { m_view.OnPaste(); }
    int OnInvertSelection() override { return m_view.OnInvertSelection(); }
    QAction* ExecPopupMenu(QMenu& menu, const QPoint& at) override { return m_view.ExecPopupMenu(menu, at); }

    // The view has no keys of its own: the frame's accelerators decide.
    // Enter opens the row, as a double click does.
    void keyPressEvent(QKeyEvent* event) override
    {
        ForgetMenuUse();
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            m_view.OnOpen();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        CVoListCtrl::focusInEvent(event);
        if (vo::fw::ChildFrame* pFrame = m_view.Frame())
            pFrame->SetActiveView(&m_view);
    }

private:
    CVoListView& m_view;
};

CVoListView::CVoListView()
{
    m_pList = new List(*this, viewport());
    auto* pLayout = new QVBoxLayout(viewport());
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pList);
    setFocusProxy(m_pList);
    // A list is printed as a list (57607, 57605), never through the view's
    // drawing; direct printing and the preview have nothing to show.
    RemoveCommand(vo::fw::cmd::FilePrint);
    RemoveCommand(vo::fw::cmd::FilePrintDirect);
    RemoveCommand(vo::fw::cmd::FilePrintPreview);
}

CVoListView::~CVoListView() = default;

CVoListCtrl& CVoListView::GetListCtrl() const
{
    return *m_pList;
}

void CVoListView::OnInitialUpdate()
{
    View::OnInitialUpdate();
    m_pList->InitList();
    m_pList->SetViewMode(CVoListCtrl::ViewReport);
    QList<int> widths;
    QStringList titles;
    GetColumns(widths, titles);
    m_pList->SetColumns(titles, widths);
    FillRows();
}

void CVoListView::InsertItems(const QStringList& row, int nImage)
{
    m_pList->InsertRow(row, nImage);
}

int CVoListView::SelectItemByText(const QString& text, bool bOrdered)
{
    return m_pList->FindAndSelect(text, bOrdered);
}

int CVoListView::GetFirstSelectedItem() const
{
    return m_pList->GetFirstSelectedItem();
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

bool CVoListView::BindsCommand(int nId) const
{
    // A derived view's own handler (AddCommand) binds a command too.
    return View::HasCommand(nId) || (!IsUnbound(nId) && m_pList->HasCommand(nId));
}

bool CVoListView::UpdateCommand(vo::fw::CommandState& state)
{
    // A derived view's update rule first, then the list's rules for every
    // list command the view binds (by itself or by a derived handler).
    if (View::UpdateCommand(state))
        return true;
    return BindsCommand(state.Id()) && m_pList->UpdateCommand(state);
}

bool CVoListView::RunCommand(int nId)
{
    if (View::HasCommand(nId))
        return View::RunCommand(nId);
    return BindsCommand(nId) && m_pList->RunCommand(nId);
}

bool CVoListView::HasCommand(int nId) const
{
    return BindsCommand(nId);
}

bool CVoListView::IsCommandAvailable(int nId)
{
    if (nId == ID_FILE_PRINT || nId == ID_FILE_PAGE_SETUP) {
        // A view prints only for its own print target, never its window's.
        int nNumber = 0;
        QString title;
        if (m_pList->GetDatabaseNameAtInit().isEmpty() || !GetPrintTarget(nNumber, title))
            return false;
        return IsCommandEnabled(nId);
    }
    return m_pList->BaseIsCommandAvailable(nId);
}

void CVoListView::GetColumns(QList<int>& widths, QStringList& titles)
{
    widths = {80, 150, 200};
    titles = {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("地址")};
}

void CVoListView::FillRows() {}

void CVoListView::InitPopupMenu(QMenu&) {}

void CVoListView::GetIcons(QList<QIcon>&) {}

Qt::Alignment CVoListView::GetColumnFormat(int)
{
    return Qt::AlignLeft;
}

int CVoListView::GetListNumber()
{
    return 0x200;
}

QString CVoListView::GetDatabaseName()
{
    return {};
}

bool CVoListView::IsCommandEnabled(int)
{
    return true;
}

bool CVoListView::GetPrintTarget(int& nNumber, QString& title)
{
    nNumber = 0;
    title.clear();
    return false;
}

int CVoListView::CollectSelectedTexts(QStringList& texts)
{
    return m_pList->BaseCollectSelectedTexts(texts);
}

void CVoListView::CutCopy(bool bCut)
{
    m_pList->BaseCutCopy(bCut);
}

int CVoListView::GetClipboardRows(QStringList& rows, bool& bCut)
{
    return m_pList->BaseGetClipboardRows(rows, bCut);
}

int CVoListView::OnInvertSelection()
{
    return m_pList->BaseOnInvertSelection();
}

void CVoListView::OnCut()
{
    CutCopy(true);
}

void CVoListView::OnCopy()
{
    CutCopy(false);
}

void CVoListView::OnPaste() {}

void CVoListView::OnNew() {}

void CVoListView::OnOpen()
{
    OnModify();
}

void CVoListView::OnModify() {}

void CVoListView::OnDelete() {}

QAction* CVoListView::ExecPopupMenu(QMenu& menu, const QPoint& globalPos)
{
    return m_pList->BaseExecPopupMenu(menu, globalPos);
}
