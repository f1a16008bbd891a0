/*
 * Builds the frame around a sheet document: tool bar, keys, status bar and menu bar. Tables
 * supplied through the base class win, and the standard ones here fill in when it returns null.
 * The menu bar is put together from two menu resources and whatever popups the template already
 * placed on it, so BuildMenu works on a bar that may be partly filled. ShowOperator writes into a
 * pane by its index, which ties it to the order in which CreateStatusBar adds the panes.
 */
#include "sheet/widgets/formchildfrm.h"

#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "platform/fw/commands.h"
#include "platform/fw/resources.h"
#include "platform/fw/widgets/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace {

namespace cmd = vo::fw::cmd;
using vo::fw::MenuItem;

// The n-th popup (from 0) of a menu description, or null.
const MenuItem* NthPopup(const vo::fw::MenuDescription& menu, int n)
{
    for (const MenuItem& item : menu) {
        // n drops only on popups, because && skips the decrement for other items. With n = 1 and
        // the items command, popup A, popup B, the command leaves n alone, A takes it to 0, and B
        // is returned.
        if (item.kind == MenuItem::Kind::Popup && n-- == 0)
            return &item;
    }
    return nullptr;
}

// The first command of a popup (0 when it has none).
int FirstCommand(const QMenu* menu)
{
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator() && !action->menu())
            return vo::fw::CommandIdOf(action);
    }
    return 0;
}

// The main window's bar commands re-pointed to this window's own bars.
void RepointBars(std::vector<MenuItem>& items)
{
    for (MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Popup) {
            RepointBars(item.items);
        } else if (item.id == CFormChildFrm::kCmdMainToolBar) {
            item.id = cmd::FrameToolBar;
            item.text = QStringLiteral("工具栏(&G)");
        } else if (item.id == CFormChildFrm::kCmdMainStatusBar) {
            item.id = cmd::FrameStatusBar;
            item.text = QStringLiteral("状态栏(&S)");
        }
    }
}

QAction* AddPopup(QMenuBar* bar, const MenuItem& popup, const QString& title, QAction* before)
{
    MenuItem titled = popup;
    titled.text = title;
    QMenu* menu = vo::fw::MakePopup(titled, bar);
    // With a null before, Qt appends the menu at the end of the bar.
    bar->insertAction(before, menu->menuAction());
    return menu->menuAction();
}

} // namespace

CFormChildFrm::CFormChildFrm() = default;

const std::vector<vo::fw::ToolButton>& CFormChildFrm::StandardToolBar()
{
    static const std::vector<vo::fw::ToolButton> buttons = [] {
        std::vector<vo::fw::ToolButton> made = {
            {cmd::FileNew, QStringLiteral("新建"), {}},
            {cmd::FileOpen, QStringLiteral("打开"), {}},
            {cmd::FileSave, QStringLiteral("保存"), {}},
            {0, {}, {}},
        };
        AddEditButtons(made);
        made.insert(made.end(), {{0, {}, {}},
                                 {cmd::FilePrint, QStringLiteral("打印"), {}},
                                 {cmd::FilePrintPreview, QStringLiteral("打印预览"), {}},
                                 {0, {}, {}},
                                 {43002, QStringLiteral("计算器"), {}}});
        return made;
    }();
    return buttons;
}

const std::vector<vo::fw::Accelerator>& CFormChildFrm::StandardAccelerators()
{
    // F12 sends 43002, the same command as the 计算器 button.
    static const std::vector<vo::fw::Accelerator> keys = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), cmd::FileNew},
        {QKeySequence(Qt::CTRL | Qt::Key_O), cmd::FileOpen},
        {QKeySequence(Qt::CTRL | Qt::Key_S), cmd::FileSave},
        {QKeySequence(Qt::CTRL | Qt::Key_F4), cmd::FileClose},
        {QKeySequence(Qt::CTRL | Qt::Key_P), cmd::FilePrint},
        {QKeySequence(Qt::CTRL | Qt::Key_T), 43400},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), cmd::EditUndo},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), cmd::EditRedo},
        {QKeySequence(Qt::CTRL | Qt::Key_X), cmd::EditCut},
        {QKeySequence(Qt::CTRL | Qt::Key_C), cmd::EditCopy},
        {QKeySequence(Qt::CTRL | Qt::Key_V), cmd::EditPaste},
        {QKeySequence(Qt::Key_Delete), 43007},
        {QKeySequence(Qt::Key_F12), 43002},
        {QKeySequence(Qt::ALT | Qt::Key_1), kCmdReLogin},
    };
    return keys;
}

const std::vector<vo::fw::ToolButton>* CFormChildFrm::ToolBarButtons() const
{
    // Only a null pointer brings in the standard buttons; an empty table that is not null would be
    // kept as it is.
    const auto* own = vo::fw::ChildFrame::ToolBarButtons();
    return own ? own : &StandardToolBar();
}

const std::vector<vo::fw::Accelerator>* CFormChildFrm::AcceleratorTable() const
{
    const auto* own = vo::fw::ChildFrame::AcceleratorTable();
    return own ? own : &StandardAccelerators();
}

bool CFormChildFrm::OnCreate()
{
    if (!vo::fw::ChildFrame::OnCreate())
        return false;
    ShowOperator();
    return true;
}

bool CFormChildFrm::CreateStatusBar()
{
    statusBar()->setSizeGripEnabled(false);
    // A second call finds the panes in place and adds none, which keeps kOperatorPane pointing at
    // the operator.
    if (PaneCount() > 0)
        return true;
    const QString num = QStringLiteral("数字");
    // A text 24 pixels wide gives numWidth 32, so the operator pane gets 5 * 32 = 160.
    const int numWidth = statusBar()->fontMetrics().horizontalAdvance(num) + 8;
    AddStatusPane(QString());
    AddStatusPane(QString(), 5 * numWidth);
    AddStatusPane(QStringLiteral("大写"));
    AddStatusPane(num, numWidth);
    return true;
}

void CFormChildFrm::ShowOperator()
{
    QString text = QStringLiteral("操作：");
    // Without an application object the pane still keeps its form and reads "操作：,".
    if (CRootApp* app = GetRootApp()) {
        CYearFile& year = app->YearFile();
        text += QString::fromStdString(year.GetOperatorNo()) + QStringLiteral(",") +
                QString::fromStdString(year.GetOperatorName());
    } else {
        text += QStringLiteral(",");
    }
    SetPaneText(kOperatorPane, text);
}

void CFormChildFrm::BuildMenu(QMenuBar* bar)
{
    const vo::fw::ResourceTable& resources = vo::fw::ResourceTable::Instance();
    // A template without menus of its own shows the document menus alone.
    if (!resources.Menu(ResourceId()))
        vo::fw::ClearMenuBar(bar);
    QList<QAction*> actions = bar->actions();
    if (!actions.isEmpty()) {
        QAction* first = actions.front();
        // A first popup that starts with kCmdReLogin ends the work here, before anything is
        // inserted; a popup with no direct command gives 0 and does not match.
        if (first->menu() && FirstCommand(first->menu()) == kCmdReLogin)
            return;
        if (!first->menu()) {
            // The placeholder item of an empty template menu.
            bar->removeAction(first);
            // removeAction only detaches the action, so it is deleted here when the bar is its
            // parent; an action with another parent is left to that owner.
            if (first->parent() == bar)
                delete first;
        }
    }
    const vo::fw::MenuDescription* documentMenus = resources.Menu(kDocumentMenus);
    const vo::fw::MenuDescription* mainMenus = resources.Menu(kMainMenus);
    if (!documentMenus || !mainMenus)
        return;
    const MenuItem* file = NthPopup(*documentMenus, 0);
    const MenuItem* edit = NthPopup(*documentMenus, 1);
    const MenuItem* window = NthPopup(*documentMenus, 2);
    const MenuItem* view = NthPopup(*mainMenus, 2);
    const MenuItem* help = NthPopup(*mainMenus, 3);

    QAction* front = bar->actions().isEmpty() ? nullptr : bar->actions().front();
    // 编辑 goes in first and becomes the new front, then 文件 goes in before it, which gives 文件, 编辑,
    // template menus. On an empty bar front is null and 编辑 is simply appended.
    if (edit)
        front = AddPopup(bar, *edit, QStringLiteral("编辑(&E)"), front);
    if (file)
        AddPopup(bar, *file, QStringLiteral("文件(&F)"), front);
    if (view) {
        // RepointBars changes IDs and texts, so it gets a copy; the description in the resource
        // table keeps the main window's commands.
        MenuItem bars = *view;
        RepointBars(bars.items);
        AddPopup(bar, bars, QStringLiteral("查看(&V)"), nullptr);
    }
    if (window)
        AddPopup(bar, *window, QStringLiteral("窗口(&W)"), nullptr);
    if (help)
        AddPopup(bar, *help, QStringLiteral("帮助(&H)"), nullptr);
    bar->update();
}
