/*
 * Implements the shared list control: filling rows, selecting and searching them, deciding which
 * commands can run, and the find history in the registry. The context menu, the keys and a frame's
 * RunCommand all lead to OnCommand, which tries the base row commands before the list's own. The
 * find members are shared state: OnFind and the type-ahead in keyPressEvent set the text and the
 * match mode, and OnFindNext searches on from the last hit. Printing goes out through one hook
 * shared by all lists and does nothing until SetPrintHook supplies it.
 */
#include "ui/widgets/volistctrl.h"

#include "foundation/pinyin.h"
#include "foundation/registrykey.h"
#include "platform/text/gbk.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/listfinddlg.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/vodlg.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>

#include <map>

using namespace vo::ui;

namespace {

// The help item of the original menu has no counterpart here and is left out.
const MenuEntry kListMenu[] = {
    {ID_LIST_NEW, "新增(&N)...\tCtrl+N"},
    {ID_LIST_OPEN, "打开(&O)...\tCtrl+O"},
    {ID_LIST_MODIFY, "修改(&S)...\tCtrl+M"},
    {ID_LIST_DELETE, "删除(&R)\tDelete"},
    {0, nullptr},
    {ID_EDIT_CUT, "剪切(&T)\tCtrl+X"},
    {ID_EDIT_COPY, "复制(&C)\tCtrl+C"},
    {ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V"},
    {ID_EDIT_SELECT_ALL, "全选(&A)\tCtrl+A"},
    {ID_LIST_INVERT, "反向选择(&F)\tCtrl+R"},
    {ID_EDIT_FIND, "查找(&F)\tCtrl+F"},
    {ID_EDIT_REPEAT, "查找下一个(&E)\tF3"},
    {0, nullptr},
    {ID_CALCULATOR, "计算器(&B)\tF12"},
    {0, nullptr},
    {ID_FILE_PRINT, "打印 ...\tCtrl+P"},
    {ID_FILE_PAGE_SETUP, "打印页面设置 ..."},
    {ID_FILE_PRINT_SETUP, "打印机设置 ..."},
    {0, nullptr},
    {ID_VIEW_LARGEICON, "大图标(&G)"},
    {ID_VIEW_SMALLICON, "小图标(&M)"},
    {ID_VIEW_LIST, "列表(&L)"},
    {ID_VIEW_DETAILS, "详细资料(&D)"},
};

// The hook is a function-local static, built at the first call, so it can be set even while other
// static objects are still being constructed.
CVoListCtrl::PrintHook& PrintHookSlot()
{
    static CVoListCtrl::PrintHook hook;
    return hook;
}

std::string Utf8(const QString& s)
{
    return s.toStdString();
}

} // namespace

CVoListCtrl::CVoListCtrl(QWidget* pParent) : CVoItemCtrl(pParent)
{
    setRootIsDecorated(false);
    // Qt then measures one row and uses its height for all, so rows of differing height would be
    // drawn wrongly.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
}

CVoListCtrl::~CVoListCtrl() = default;

// Kept out of the constructor because it ends in virtual calls such as GetIcons, which would not
// reach a derived class while the base is still being built.
void CVoListCtrl::InitList()
{
    MakeContextMenu(QStringLiteral("列表框右键菜单"), kListMenu);
    LoadImageLists();
}

// An empty answer from GetIcons leaves the icons already loaded in place. InsertRow looks icons up
// at insertion time, so rows added earlier do not pick up a new set.
void CVoListCtrl::LoadImageLists()
{
    QList<QIcon> icons;
    GetIcons(icons);
    if (!icons.isEmpty())
        m_icons = icons;
}

void CVoListCtrl::InsertRow(const QStringList& row, int nImage)
{
    if (row.isEmpty())
        return;
    auto* pItem = new QTreeWidgetItem(row);
    // Qt draws a check box only for an item that has a check state, so the state is set just for
    // lists with the style.
    if (m_nExStyle & LVS_EX_CHECKBOXES)
        pItem->setCheckState(0, Qt::Unchecked);
    if (nImage >= 0 && nImage < m_icons.size())
        pItem->setIcon(0, m_icons[nImage]);
    for (int c = 0; c < row.size(); ++c)
        pItem->setTextAlignment(c, GetColumnFormat(c) | Qt::AlignVCenter);
    // The tree owns the item from here on and deletes it.
    addTopLevelItem(pItem);
}

void CVoListCtrl::SetColumns(const QStringList& titles, const QList<int>& widths)
{
    setColumnCount(titles.size());
    setHeaderLabels(titles);
    for (int c = 0; c < titles.size(); ++c) {
        // The two lists may differ in length: with three titles and two widths, column 2 keeps its
        // present width, and surplus widths are ignored.
        if (c < widths.size())
            setColumnWidth(c, widths[c]);
        headerItem()->setTextAlignment(c, GetColumnFormat(c) | Qt::AlignVCenter);
    }
    m_nColumns = titles.size();
}

// Styles are only ever added. Rows inserted before the check box style was set get an empty box
// here, while rows that already have a check state keep it.
void CVoListCtrl::AddExtendedStyle(unsigned nStyle)
{
    m_nExStyle |= nStyle;
    if (nStyle & LVS_EX_CHECKBOXES) {
        for (int i = 0; i < topLevelItemCount(); ++i) {
            if (topLevelItem(i)->data(0, Qt::CheckStateRole).isNull())
                topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        }
    }
}

void CVoListCtrl::SetSingleSelection(bool bSingle)
{
    setSelectionMode(bSingle ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

bool CVoListCtrl::IsSingleSelection() const
{
    return selectionMode() == QAbstractItemView::SingleSelection;
}

void CVoListCtrl::SetCheck(int nItem, bool bCheck)
{
    // topLevelItem gives null for an index out of range, so a bad index is ignored here and reads
    // as unchecked, empty or unselected in the getters below.
    if (QTreeWidgetItem* pItem = topLevelItem(nItem))
        pItem->setCheckState(0, bCheck ? Qt::Checked : Qt::Unchecked);
}

bool CVoListCtrl::GetCheck(int nItem) const
{
    const QTreeWidgetItem* pItem = topLevelItem(nItem);
    return pItem != nullptr && pItem->checkState(0) == Qt::Checked;
}

QString CVoListCtrl::GetItemText(int nItem, int nColumn) const
{
    const QTreeWidgetItem* pItem = topLevelItem(nItem);
    return pItem != nullptr ? pItem->text(nColumn) : QString();
}

bool CVoListCtrl::IsItemSelected(int nItem) const
{
    const QTreeWidgetItem* pItem = topLevelItem(nItem);
    return pItem != nullptr && pItem->isSelected();
}

void CVoListCtrl::SelectItem(int nItem)
{
    QTreeWidgetItem* pItem = topLevelItem(nItem);
    if (pItem == nullptr)
        return;
    scrollToItem(pItem);
    // Select without Clear adds to the selection. SelectTexts depends on this to build up several
    // rows; OnFindNext, which wants one row, clears the selection first.
    setCurrentItem(pItem, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The ordered search gives a meaningful position only when the rows are sorted ascending in GBK
// order. With rows A1, A3, A5, the text A2 selects index 1 and A9 falls back to the last, index 2;
// without bOrdered both return -1.
int CVoListCtrl::FindAndSelect(const QString& text, bool bOrdered)
{
    const int n = GetItemCount();
    const std::string wanted = Utf8(text);
    for (int i = 0; i < n; ++i) {
        const std::string item = Utf8(GetItemText(i, 0));
        const bool bMatch =
            bOrdered ? (vo::text::CompareGbk(item, wanted) >= 0 || i == n - 1) : item == wanted;
        if (bMatch) {
            SelectItem(i);
            return i;
        }
    }
    return -1;
}

int CVoListCtrl::SelectTexts(const QStringList& texts)
{
    QStringList remaining = texts;
    int nFound = 0;
    for (int i = 0; i < GetItemCount() && !remaining.isEmpty(); ++i) {
        const int at = remaining.indexOf(GetItemText(i, 0));
        if (at < 0)
            continue;
        // Removing one entry per hit makes duplicates count: the texts A, A select two rows named
        // A, and a single A selects only the first. The loop ends once no text remains.
        remaining.removeAt(at);
        SelectItem(i);
        ++nFound;
    }
    return nFound;
}

// Walks the rows from the top, so the indexes ascend and copied texts keep the list's order,
// whatever order the rows were selected in.
QList<int> CVoListCtrl::GetSelectedIndexes() const
{
    QList<int> indexes;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (topLevelItem(i)->isSelected())
            indexes << i;
    }
    return indexes;
}

int CVoListCtrl::GetFirstSelectedItem() const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        if (topLevelItem(i)->isSelected())
            return i;
    }
    return -1;
}

// Does not test availability itself; RunCommand does so before coming here, and a direct caller
// must decide for itself.
bool CVoListCtrl::OnCommand(int nId)
{
    if (RunRowCommand(nId))
        return true;
    switch (nId) {
    case ID_EDIT_SELECT_ALL:
        OnSelectAll();
        break;
    case ID_LIST_INVERT:
        OnInvertSelection();
        break;
    case ID_LIST_MOVEUP:
        OnMoveUp();
        break;
    case ID_LIST_MOVEDOWN:
        OnMoveDown();
        break;
    case ID_FILE_PRINT:
        OnPrintList();
        break;
    case ID_FILE_PAGE_SETUP:
        OnPageSetup();
        break;
    case ID_FILE_PRINT_SETUP:
        OnPrintSetup();
        break;
    case ID_VIEW_LARGEICON:
        SetViewMode(ViewIcon);
        break;
    case ID_VIEW_SMALLICON:
        SetViewMode(ViewSmallIcon);
        break;
    case ID_VIEW_LIST:
        SetViewMode(ViewList);
        break;
    case ID_VIEW_DETAILS:
        SetViewMode(ViewReport);
        break;
    case ID_EDIT_FIND:
        OnFind();
        break;
    case ID_EDIT_REPEAT:
        OnFindNext();
        break;
    case ID_CALCULATOR:
        RunCalculator(false, QString(), nullptr);
        break;
    default:
        return false;
    }
    return true;
}

// The move commands are not in the menu table, yet the Left and Right keys and a frame can send
// them, so they are named separately.
bool CVoListCtrl::HasCommand(int nId) const
{
    return MenuHasCommand(kListMenu, nId) || nId == ID_LIST_MOVEUP || nId == ID_LIST_MOVEDOWN;
}

bool CVoListCtrl::UpdateCommand(vo::fw::CommandState& state)
{
    if (!HasCommand(state.Id()))
        return false;
    state.Enable(IsCommandAvailable(state.Id()));
    if (state.Id() >= ID_VIEW_LARGEICON && state.Id() <= ID_VIEW_DETAILS) {
        // The commands and the ViewMode values run in different orders, hence the table. It needs
        // the four ids to be consecutive, in the order large, small, list, details: details is at
        // offset 3 and maps to ViewReport, which is 1.
        static const int kModeOf[] = {ViewIcon, ViewSmallIcon, ViewList, ViewReport};
        state.SetCheck(kModeOf[state.Id() - ID_VIEW_LARGEICON] == m_nViewMode ? 1 : 0);
    }
    return true;
}

bool CVoListCtrl::RunCommand(int nId)
{
    if (!HasCommand(nId) || !IsCommandAvailable(nId))
        return false;
    return OnCommand(nId);
}

bool CVoListCtrl::HasSelection() const
{
    return GetFirstSelectedItem() >= 0;
}

// All the rules must agree: the base row rules, the list's own, and IsCommandEnabled last. A
// derived list can therefore forbid a command through IsCommandEnabled but cannot allow one
// refused earlier.
bool CVoListCtrl::IsCommandAvailable(int nId)
{
    if (!IsRowCommandReady(nId))
        return false;
    const int nCount = GetItemCount();
    switch (nId) {
    case ID_LIST_MOVEDOWN:
        if (GetSelectedIndexes().size() != 1)
            return false;
        break;
    case ID_LIST_INVERT:
    case ID_EDIT_SELECT_ALL:
        if (nCount == 0 || IsSingleSelection())
            return false;
        break;
    case ID_FILE_PAGE_SETUP:
    case ID_FILE_PRINT: {
        // Only the existence of a print target matters here; the number and title are discarded.
        int nNumber = 0;
        QString title;
        if (!GetPrintTargetOf(nNumber, title))
            return false;
        break;
    }
    case ID_EDIT_REPEAT:
        if (m_strFind.isEmpty() || nCount == 0)
            return false;
        break;
    case ID_EDIT_FIND:
        if (nCount == 0)
            return false;
        break;
    default:
        break;
    }
    return IsCommandEnabled(nId);
}

// Without a database taken at InitList there is no target at all. Otherwise the list's own
// GetPrintTarget wins, and after it the template number and title of the enclosing CVoDlg.
bool CVoListCtrl::GetPrintTargetOf(int& nNumber, QString& title)
{
    nNumber = 0;
    title.clear();
    if (DatabaseAtInit().isEmpty())
        return false;
    if (GetPrintTarget(nNumber, title))
        return true;
    if (auto* pDlg = qobject_cast<CVoDlg*>(window())) {
        nNumber = static_cast<int>(pDlg->GetTemplateNumber());
        title = pDlg->windowTitle();
        return true;
    }
    // An override of GetPrintTarget may have written to these before returning false, so they are
    // reset to keep failure results empty.
    nNumber = 0;
    title.clear();
    return false;
}

// Hands back the previous hook so that a caller can put it back later. Setting an empty hook turns
// the three print commands into no-ops.
CVoListCtrl::PrintHook CVoListCtrl::SetPrintHook(PrintHook hook)
{
    return std::exchange(PrintHookSlot(), std::move(hook));
}

int CVoListCtrl::CollectSelectedTexts(QStringList& texts)
{
    texts.clear();
    for (int i : GetSelectedIndexes())
        texts << GetItemText(i, 0);
    return texts.size();
}

void CVoListCtrl::CutCopy(bool bCut)
{
    QStringList texts;
    // With nothing selected the clipboard is left as it was, not overwritten with an empty set.
    if (CollectSelectedTexts(texts) == 0)
        return;
    PutRows(bCut, texts);
}

int CVoListCtrl::GetClipboardRows(QStringList& rows, bool& bCut)
{
    if (!TakeRows(rows, bCut))
        return 0;
    return rows.size();
}

Qt::Alignment CVoListCtrl::GetColumnFormat(int)
{
    return Qt::AlignLeft;
}

void CVoListCtrl::GetIcons(QList<QIcon>&) {}

// Returning false here lets GetPrintTargetOf fall back to the dialog that holds the list.
bool CVoListCtrl::GetPrintTarget(int& nNumber, QString& title)
{
    nNumber = 0;
    title.clear();
    return false;
}

int CVoListCtrl::OnSelectAll()
{
    for (int i = 0; i < GetItemCount(); ++i)
        topLevelItem(i)->setSelected(true);
    return GetItemCount();
}

// Returns the number selected after the inversion: with five rows of which two were selected, the
// result is 3.
int CVoListCtrl::OnInvertSelection()
{
    int nSelected = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        QTreeWidgetItem* pItem = topLevelItem(i);
        pItem->setSelected(!pItem->isSelected());
        if (pItem->isSelected())
            ++nSelected;
    }
    return nSelected;
}

void CVoListCtrl::OnMoveUp() {}

void CVoListCtrl::OnMoveDown() {}

void CVoListCtrl::OnPrintList()
{
    if (PrintHookSlot())
        PrintHookSlot()(*this, ID_FILE_PRINT);
}

void CVoListCtrl::OnPageSetup()
{
    if (PrintHookSlot())
        PrintHookSlot()(*this, ID_FILE_PAGE_SETUP);
}

void CVoListCtrl::OnPrintSetup()
{
    if (PrintHookSlot())
        PrintHookSlot()(*this, ID_FILE_PRINT_SETUP);
}

// The text goes both ways: it fills the dialog at the start and is replaced only on confirmation,
// so cancelling leaves it unchanged.
bool CVoListCtrl::RunFindDialog(int nColumn, QString& text)
{
    CListFindDlg dlg(nColumn, window());
    dlg.m_strFind = text;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    text = dlg.m_strFind;
    return true;
}

void CVoListCtrl::SetViewMode(int nMode)
{
    // The list always shows rows under a header; the icon modes only change the icon size.
    m_nViewMode = nMode;
    setIconSize(nMode == ViewIcon ? QSize(32, 32) : QSize(16, 16));
    // ViewReport alone shows the header; the other three modes hide it.
    setHeaderHidden(nMode != ViewReport);
}

void CVoListCtrl::OnFind()
{
    // The old text is dropped before the dialog opens, so cancelling leaves it empty and find next
    // becomes unavailable.
    m_bPinyinMatch = false;
    m_strFind.clear();
    // After a menu click the search uses the column under the click, or column 0 when the click
    // lay beyond the last one. After a key press the column used before stays.
    if (m_bMenuUsed) {
        const QPoint at = viewport()->mapFromGlobal(m_menuPoint);
        const int nColumn = header()->logicalIndexAt(at.x());
        m_nFindColumn = nColumn < 0 ? 0 : nColumn;
    }
    const int nFirst = GetFirstSelectedItem();
    m_nLastFound = nFirst < 0 ? 0 : nFirst;
    QString text;
    if (RunFindDialog(m_nFindColumn, text)) {
        m_strFind = text;
        OnFindNext();
    }
}

void CVoListCtrl::OnFindNext()
{
    const int n = GetItemCount();
    if (n == 0)
        return;
    // Starts one row after the last hit and wraps, testing the last hit itself at the end: with
    // four rows and the last hit at 2, the order is 3, 0, 1, 2. The modulo also keeps the index
    // valid if rows were removed since. Without a match, the selection and the last hit stay as
    // they are.
    for (int k = 1; k <= n; ++k) {
        const int i = (m_nLastFound + k) % n;
        QString text = GetItemText(i, m_nFindColumn);
        if (m_bPinyinMatch)
            text = QString::fromStdString(GetPinyinInitials(Utf8(text)));
        if (!text.contains(m_strFind, Qt::CaseSensitive))
            continue;
        m_nLastFound = i;
        clearSelection();
        SelectItem(i);
        return;
    }
    VoMessageBox(this, QStringLiteral("没有查找到含 “") + m_strFind + QStringLiteral("”的项！"));
}

void CVoListCtrl::ShowContextMenu(const QPoint& globalPos)
{
    // Builds the menu on first use for a list whose InitList was not called.
    if (ContextMenu() == nullptr)
        InitList();
    // The point and the flag must be set before the menu runs, because a find chosen from it reads
    // both in OnFind.
    m_menuPoint = globalPos;
    m_bMenuUsed = true;
    RunContextMenu(globalPos);
}

void CVoListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    ShowContextMenu(event->globalPos());
}

void CVoListCtrl::keyPressEvent(QKeyEvent* event)
{
    // From here on a find started by key no longer takes its column from an earlier menu click.
    m_bMenuUsed = false;
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool bCtrl = mods & Qt::ControlModifier;
    const bool bShift = mods & Qt::ShiftModifier;
    const int key = event->key();

    // Ctrl+letter commands replace the view's own handling (its Ctrl+C would
    // put plain text over the rows on the clipboard).
    if (bCtrl && !(mods & Qt::AltModifier)) {
        // On Windows AltGr arrives as Ctrl+Alt, so characters typed with it skip this table.
        static const struct {
            int key;
            int nId;
        } kCtrlKeys[] = {{Qt::Key_A, ID_EDIT_SELECT_ALL}, {Qt::Key_C, ID_EDIT_COPY},
                         {Qt::Key_F, ID_EDIT_FIND},       {Qt::Key_M, ID_LIST_MODIFY},
                         {Qt::Key_N, ID_LIST_NEW},        {Qt::Key_O, ID_LIST_OPEN},
                         {Qt::Key_P, ID_FILE_PRINT},      {Qt::Key_R, ID_LIST_INVERT},
                         {Qt::Key_V, ID_EDIT_PASTE},      {Qt::Key_X, ID_EDIT_CUT}};
        for (const auto& k : kCtrlKeys) {
            if (k.key == key) {
                // The control character these keys type empties the typed
                // text; it must not empty a text the find dialog just set.
                m_strFind.clear();
                SendIfAvailable(k.nId);
                // Accepted even when the command was unavailable, so the tree's own handling of
                // the same key never steps in.
                event->accept();
                return;
            }
        }
    }

    // Cases that break go on to the type-ahead below and then to the tree's own key handling; only
    // Enter returns from within the switch.
    switch (key) {
    case Qt::Key_Left:
        if (!bCtrl)
            SendIfAvailable(ID_LIST_MOVEUP);
        break;
    case Qt::Key_Right:
        if (!bCtrl)
            SendIfAvailable(ID_LIST_MOVEDOWN);
        break;
    case Qt::Key_F3:
        SendIfAvailable(ID_EDIT_REPEAT);
        break;
    case Qt::Key_F12:
        OnCommand(ID_CALCULATOR);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In a dialog Enter belongs to the dialog (it moves to the next field
        // or confirms); elsewhere it opens the row.
        if (qobject_cast<QDialog*>(window()) != nullptr) {
            event->ignore();
            return;
        }
        event->accept();
        // Called directly, without an availability test, so an override of OnOpen must cope with
        // no row being selected. The same holds for the double click.
        OnOpen();
        return;
    default:
        SendEditKey(key, bCtrl, bShift);
        break;
    }

    const QString text = event->text();
    if (!text.isEmpty() && !bCtrl) {
        const QChar c = text.at(0);
        // Type-ahead takes single ASCII letters. Typing z then s searches for Z, then ZS; the
        // first letter after a dialog search discards that search's text and switches to pinyin
        // matching. Returning before the base call keeps Qt's own keyboard search out.
        if (text.size() == 1 && c.unicode() < 128 && c.isLetter()) {
            if (!m_bPinyinMatch)
                m_strFind.clear();
            m_bPinyinMatch = true;
            m_strFind = (m_strFind + c).toUpper();
            OnFindNext();
            event->accept();
            return;
        }
        // Any other key that produces text, such as a digit or a space, ends the typed text. Arrow
        // and function keys carry no text and leave it, so F3 can repeat the search.
        m_strFind.clear();
    }
    QTreeWidget::keyPressEvent(event);
}

void CVoListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    OnOpen();
}

// The title is the key, so windows with the same title share one history, and all untitled windows
// share the default one.
QString CVoListCtrl::FindHistoryKey(const QString& windowTitle)
{
    const QString title = windowTitle.isEmpty() ? QStringLiteral("岚衡列表框") : windowTitle;
    return QStringLiteral("Software\\VoFiles\\VoListCtrl\\") + title;
}

// A key that cannot be opened or read gives an empty history, not an error.
QStringList CVoListCtrl::ReadFindHistory(const QString& windowTitle)
{
    QStringList history;
    CRegistryKey key;
    if (key.Open(RegistryRoot::CurrentUser, Utf8(FindHistoryKey(windowTitle))) != kRegistryOk)
        return history;
    CStrArray values;
    CStrArray names;
    if (key.EnumValues(values, names, "") != kRegistryOk)
        return history;
    // Values are named "1", "2", ... in the order the texts were first used.
    std::map<std::string, std::string> byName;
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
        byName[names[i]] = values[i];
    // Looking the names up by number restores the order, since as strings "10" sorts before "2".
    // The walk stops at the first gap: with values 1, 2 and 4 only two texts are returned.
    for (int i = 1;; ++i) {
        const auto it = byName.find(std::to_string(i));
        if (it == byName.end())
            break;
        history << QString::fromStdString(it->second);
    }
    return history;
}

void CVoListCtrl::AddFindHistory(const QString& windowTitle, const QString& text)
{
    // The texts already stored keep their values, so appending writes only
    // the new one; once 50 are stored a new text is no longer kept.
    const QStringList history = ReadFindHistory(windowTitle);
    if (history.size() >= kMaxFindHistory)
        return;
    CRegistryKey key;
    if (key.Create(RegistryRoot::CurrentUser, Utf8(FindHistoryKey(windowTitle))) != kRegistryOk)
        return;
    // With three texts stored the new one is named "4". The text is not compared with those
    // stored, so adding it twice takes two of the 50 places.
    key.SetString(std::to_string(history.size() + 1), Utf8(text));
}
