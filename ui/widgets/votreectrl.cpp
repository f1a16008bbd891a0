/*
 * Feeds the item commands of a tree from the context menu, the keyboard, a double click and the
 * framework's command calls. One table, kTreeMenu, is both the menu's content and the list of
 * command ids the tree answers to, so HasCommand, UpdateCommand and RunCommand follow any change
 * to it. Commands other than the calculator depend on IsCommandAvailable, while the calculator
 * needs no selection. The menu and icons are built by InitTree, at the latest when the context
 * menu is first shown.
 */
#include "ui/widgets/votreectrl.h"

#include "ui/commands.h"
#include "ui/widgets/uienv.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

using namespace vo::ui;

namespace {

// The help item has no counterpart here and is left out.
const MenuEntry kTreeMenu[] = {
    {ID_LIST_NEW, "新增(&N)...\tCtrl+N"},
    {ID_LIST_OPEN, "打开(&O)...\tCtrl+O"},
    {ID_LIST_MODIFY, "修改(&S)...\tCtrl+M"},
    {ID_LIST_DELETE, "删除(&R)\tDelete"},
    {0, nullptr},
    {ID_EDIT_CUT, "剪切(&T)\tCtrl+X"},
    {ID_EDIT_COPY, "复制(&C)\tCtrl+C"},
    {ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V"},
    {0, nullptr},
    {ID_CALCULATOR, "计算器(&B)\tF12"},
};

} // namespace

CVoTreeCtrl::CVoTreeCtrl(QWidget* pParent) : CVoItemCtrl(pParent)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

CVoTreeCtrl::~CVoTreeCtrl() = default;

void CVoTreeCtrl::InitTree()
{
    MakeContextMenu(QStringLiteral("树视右键菜单"), kTreeMenu);
    LoadImageLists();
}

// Both lists end up with the same length, so one index fits either: three first icons and one
// second icon give a second list of one icon and two null ones. Extra second icons are dropped.
// When GetIcons supplies no first icons, the lists loaded earlier stay as they are.
void CVoTreeCtrl::LoadImageLists()
{
    QList<QIcon> first;
    QList<QIcon> second;
    GetIcons(first, second);
    if (first.isEmpty())
        return;
    m_firstImages = first;
    m_secondImages.clear();
    for (int i = 0; i < first.size(); ++i)
        m_secondImages << (i < second.size() ? second[i] : QIcon());
    m_nIcons = static_cast<int>(first.size());
}

bool CVoTreeCtrl::HasSelection() const
{
    // An item can be current without being selected, so both are asked.
    return currentItem() != nullptr && !selectedItems().isEmpty();
}

int CVoTreeCtrl::GetItemPath(QStringList& path, QTreeWidgetItem* pItem)
{
    path.clear();
    if (pItem == nullptr) {
        const QList<QTreeWidgetItem*> selected = selectedItems();
        if (selected.isEmpty())
            return 0;
        pItem = selected.front();
    }
    // Climbs from the item to its root and puts each text in front, so item C under B under A
    // gives A, B, C and returns 3.
    for (; pItem != nullptr; pItem = pItem->parent())
        path.prepend(pItem->text(0));
    return static_cast<int>(path.size());
}

int CVoTreeCtrl::GetSelectedText(QString& text)
{
    text.clear();
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return 0;
    text = selected.front()->text(0);
    return 1;
}

// Without a selection GetItemPath leaves the path empty, and PutRows is still called with it.
void CVoTreeCtrl::CutCopy(bool bCut)
{
    QStringList path;
    GetItemPath(path);
    PutRows(bCut, path);
}

int CVoTreeCtrl::GetClipboardRows(QStringList& rows, bool& bCut)
{
    // The result only tells success from failure; it is not the number of rows.
    return TakeRows(rows, bCut) ? 1 : 0;
}

bool CVoTreeCtrl::OnCommand(int nId)
{
    if (nId == ID_CALCULATOR) {
        OnCalculator();
        return true;
    }
    return RunRowCommand(nId);
}

bool CVoTreeCtrl::HasCommand(int nId) const
{
    return MenuHasCommand(kTreeMenu, nId);
}

bool CVoTreeCtrl::UpdateCommand(vo::fw::CommandState& state)
{
    if (!HasCommand(state.Id()))
        return false;
    state.Enable(state.Id() == ID_CALCULATOR || IsCommandAvailable(state.Id()));
    return true;
}

// Availability is asked again here, since a command can arrive without UpdateCommand before it.
// False covers both an unknown command and one that is unavailable now.
bool CVoTreeCtrl::RunCommand(int nId)
{
    if (!HasCommand(nId) || (nId != ID_CALCULATOR && !IsCommandAvailable(nId)))
        return false;
    return OnCommand(nId);
}

void CVoTreeCtrl::OnCalculator()
{
    RunCalculator(false, QString(), nullptr);
}

void CVoTreeCtrl::GetIcons(QList<QIcon>&, QList<QIcon>&) {}

void CVoTreeCtrl::ShowContextMenu(const QPoint& globalPos)
{
    // Covers a tree whose owner has not called InitTree; the call is virtual, so a derived tree's
    // setup runs too.
    if (ContextMenu() == nullptr)
        InitTree();
    RunContextMenu(globalPos);
}

void CVoTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The item under a right click becomes the selected one, so the menu follows it.
    if (event->reason() == QContextMenuEvent::Mouse) {
        // A click on empty space leaves the selection alone, and a menu opened from the keyboard
        // acts on the item already selected.
        if (QTreeWidgetItem* pItem = itemAt(event->pos())) {
            setCurrentItem(pItem);
            pItem->setSelected(true);
        }
    }
    ShowContextMenu(event->globalPos());
}

void CVoTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool bCtrl = mods & Qt::ControlModifier;
    const bool bShift = mods & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_C:
        if (bCtrl)
            SendIfAvailable(ID_EDIT_COPY);
        break;
    case Qt::Key_M:
        if (bCtrl)
            SendIfAvailable(ID_LIST_MODIFY);
        break;
    case Qt::Key_N:
        if (bCtrl)
            SendIfAvailable(ID_LIST_NEW);
        break;
    case Qt::Key_O:
        if (bCtrl)
            SendIfAvailable(ID_LIST_OPEN);
        break;
    case Qt::Key_V:
        if (bCtrl)
            SendIfAvailable(ID_EDIT_PASTE);
        break;
    case Qt::Key_X:
        if (bCtrl)
            SendIfAvailable(ID_EDIT_CUT);
        break;
    case Qt::Key_F12:
        OnCalculator();
        break;
    default:
        // Also receives Ctrl+letters that have no case above, before they are swallowed below.
        SendEditKey(event->key(), bCtrl, bShift);
        break;
    }
    // Ctrl+letters have no use of their own in the tree; the rest keeps its default handling.
    if (bCtrl && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
        // Accepted even when the command was unavailable, so the key does not travel on to the
        // parent widget.
        event->accept();
        return;
    }
    // F12 and the edit keys arrive here too, after their command has run.
    QTreeWidget::keyPressEvent(event);
}

void CVoTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class goes first so that its own handling, such as expanding a branch, is finished
    // before OnOpen runs. Only an item without children opens; a double click on a branch is left
    // to the base class.
    QTreeWidget::mouseDoubleClickEvent(event);
    QTreeWidgetItem* pItem = currentItem();
    if (pItem != nullptr && pItem->isSelected() && pItem->childCount() == 0 &&
        IsCommandAvailable(ID_LIST_OPEN))
        OnOpen();
}
