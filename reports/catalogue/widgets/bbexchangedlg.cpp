/*
 * Runs the dialog that exports reports to an exchange file or loads them from one, with a report
 * tree beside an editable list. On export, opening a tree item adds a row to the list; on import
 * the rows come from the opened file and the tree is rebuilt from the plan they give. The tree and
 * list call back into CBbExchangeDlg, which changes the rows and keeps the two selections in step.
 * While m_bFilling is set, the change handlers ignore edits made by the dialog itself. An import
 * needs OpenExchangeFile to succeed before OnOK.
 */
#include "reports/catalogue/widgets/bbexchangedlg.h"

#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "reports/data/vobbdata.h"
#include "reports/document/widgets/bbdialogs.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

using namespace vo::ui;
namespace msg = vo::fw::msg;

namespace {

// Editing the target cell counts as this command, so edit() refuses when it is unavailable.
constexpr int kCmdEditTarget = ID_LIST_MODIFY;
// Rows are selected outright: a Ctrl still held for Ctrl+O or Ctrl+M must
// not turn the selection into a toggle.
constexpr QItemSelectionModel::SelectionFlags kSelectRow =
    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;

CBbExchangeDlg::ChooseHook& Hook()
{
    static CBbExchangeDlg::ChooseHook hook;
    return hook;
}

int Show(const std::string& text, int flags)
{
    return vo::fw::ShowMessage(QString::fromStdString(text), flags);
}

std::vector<std::string> LevelsOf(const std::string& reference)
{
    std::vector<std::string> levels;
    std::size_t start = 0;
    for (;;) {
        const std::size_t sep = reference.find('\\', start);
        levels.push_back(reference.substr(start, sep - start));
        if (sep == std::string::npos)
            return levels;
        start = sep + 1;
    }
}

} // namespace

// ---- the list ----

CBbExchangeList::CBbExchangeList(CBbExchangeDlg& dlg, QWidget* parent) : CVoListCtrl(parent), m_dlg(dlg)
{
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    SetColumns({QStringLiteral("上报表号"), QStringLiteral("原表号"), QStringLiteral("原表名")}, {100, 100, 160});
    InitList();
}

// The cells themselves are the store: edited numbers and deleted rows take effect because each
// caller reads the list anew.
std::vector<BbExchangeRow> CBbExchangeList::Rows() const
{
    std::vector<BbExchangeRow> rows;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = topLevelItem(i);
        rows.push_back({item->text(0).toStdString(), item->text(1).toStdString(), item->text(2).toStdString()});
    }
    return rows;
}

int CBbExchangeList::FindSource(const std::string& source) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->text(1).toStdString() == source)
            return i;
    return -1;
}

void CBbExchangeList::InitPopupMenu(QMenu& menu)
{
    RemoveMenuCommands(menu, {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL, ID_LIST_NEW, ID_LIST_OPEN});
    if (QAction* modify = BbFindMenuAction(menu, ID_LIST_MODIFY))
        modify->setText(QStringLiteral("编辑上报表号(&M)\tCtrl+M"));
}

// Rows arrive only through the dialog's AddRow, so creating and pasting have no place here.
bool CBbExchangeList::IsCommandEnabled(int nId)
{
    switch (nId) {
    case ID_LIST_NEW:
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_EDIT_SELECT_ALL:
        return false;
    default:
        return true;
    }
}

void CBbExchangeList::OnModify()
{
    if (QTreeWidgetItem* item = topLevelItem(GetFirstSelectedItem())) {
        setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        editItem(item, 0);
    }
}

void CBbExchangeList::OnDelete()
{
    m_dlg.DeleteRow(GetFirstSelectedItem());
}

bool CBbExchangeList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The editItem call in OnModify arrives as AllEditTriggers and passes. Key presses and clicks
    // arrive with their own trigger and open an editor only while the modify command is available.
    if (trigger != QAbstractItemView::NoEditTriggers && trigger != QAbstractItemView::AllEditTriggers &&
        !IsCommandAvailable(kCmdEditTarget))
        return false;
    return CVoListCtrl::edit(index, trigger, event);
}

// ---- the tree ----

CBbExChangeTree::CBbExChangeTree(CBbExchangeDlg& dlg, bool import, QWidget* parent)
    : CVobbTree(parent), m_dlg(dlg), m_bImport(import)
{
    // The menu follows the mode, known only now.
    InitTree();
}

bool CBbExChangeTree::HasCommand(int nId) const
{
    return nId == kCmdRefresh || CVoTreeCtrl::HasCommand(nId);
}

void CBbExChangeTree::InitPopupMenu(QMenu& menu)
{
    // Found before anything is removed: the refresh entry is placed in front of cut, and cut
    // itself goes in a later step.
    QAction* cut = BbFindMenuAction(menu, ID_EDIT_CUT);
    auto* refresh = new QAction(QStringLiteral("刷新"), &menu);
    refresh->setData(kCmdRefresh);
    menu.insertAction(cut, refresh);
    RemoveMenuCommands(menu, {ID_LIST_NEW, ID_LIST_MODIFY, ID_LIST_DELETE, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE});
    if (m_bImport) {
        RemoveMenuCommands(menu, {ID_LIST_OPEN});
        if (!menu.actions().isEmpty())
            menu.removeAction(menu.actions().front());
        TidyMenuSeparators(menu);
    } else if (QAction* open = BbFindMenuAction(menu, ID_LIST_OPEN)) {
        open->setText(QStringLiteral("此表导出(&o)\tCtrl+O"));
    }
}

bool CBbExChangeTree::IsCommandEnabled(int nId)
{
    // These two stay available to every operator; the check below turns off all other commands for
    // operator 101.
    if (nId == ID_CALCULATOR || nId == kCmdRefresh)
        return true;
    CRootApp* app = GetRootApp();
    if (app && app->YearFile().IsOpen() && app->YearFile().GetOperatorNo() == "101")
        return false;
    switch (nId) {
    case ID_LIST_NEW:
    case ID_LIST_DELETE:
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        return false;
    case ID_LIST_OPEN:
    case ID_LIST_MODIFY: {
        std::vector<std::string> levels;
        return !m_bImport && GetSelectedLevels(levels) > 0;
    }
    default:
        return true;
    }
}

vo::db::Database* CBbExChangeTree::YearDb() const
{
    return &m_dlg.YearDb();
}

void CBbExChangeTree::OnOpen()
{
    std::vector<std::string> levels;
    int number = 0;
    std::string subNo;
    // The order matters: GetSelectedLevels fills levels, which BbSplitLevels then reads.
    if (m_bImport || GetSelectedLevels(levels) < 1 || !BbSplitLevels(levels, number, subNo))
        return;
    m_dlg.AddEntry(number, subNo);
}

void CBbExChangeTree::Rebuild()
{
    if (!m_bImport) {
        CVobbTree::Rebuild();
        return;
    }
    std::vector<BbTreeNode> nodes;
    try {
        nodes = BuildBbTree(BbImportTreeRows(m_dlg.Plan(), m_dlg.YearDb()));
    } catch (const vo::db::DbError& e) {
        Show(e.UserMessage(), msg::Ok | msg::IconError);
    }
    ShowNodes(nodes, true);
}

// ---- the dialog ----

CBbExchangeDlg::ChooseHook CBbExchangeDlg::SetChooseHook(ChooseHook hook)
{
    // The former hook is returned so that a caller can put it back.
    ChooseHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

CBbExchangeDlg::CBbExchangeDlg(bool import, vo::db::Database& yearDb, QWidget* parent)
    : CVoDlg(794, parent), m_bImport(import), m_yearDb(yearDb)
{
    setWindowTitle(import ? QStringLiteral("载入报表") : QStringLiteral("导出报表"));
    auto* grid = new QGridLayout(this);
    m_pFile = new QLineEdit(this);
    SetControlId(m_pFile, 1045);
    auto* browse = new QPushButton(QStringLiteral("&B"), this);
    SetControlId(browse, 1096);
    grid->addWidget(new QLabel(QStringLiteral("&K.备份件："), this), 0, 0);
    grid->addWidget(m_pFile, 0, 1, 1, 2);
    grid->addWidget(browse, 0, 3);
    m_pTree = new CBbExChangeTree(*this, import, this);
    SetControlId(m_pTree, 1094);
    m_pList = new CBbExchangeList(*this, this);
    SetControlId(m_pList, 1095);
    grid->addWidget(m_pTree, 1, 0, 1, 2);
    grid->addWidget(m_pList, 1, 2, 1, 2);
    m_pUnit = new QLineEdit(this);
    m_pUnit->setMaxLength(40);
    SetControlId(m_pUnit, 1046);
    grid->addWidget(new QLabel(QStringLiteral("&R.上报单位："), this), 2, 0);
    grid->addWidget(m_pUnit, 2, 1, 1, 3);
    auto* ok = new QPushButton(import ? QStringLiteral("&S.载入") : QStringLiteral("&S.导出"), this);
    BindOk(ok);
    auto* close = new QPushButton(QStringLiteral("&X.关闭"), this);
    BindCancel(close);
    grid->addWidget(ok, 3, 2);
    grid->addWidget(close, 3, 3);

    // Slot 2 holds the unit of the last export; failing that, the year file's unit name is
    // proposed. On import the unit comes from the opened file.
    if (!import) {
        std::string unit = BbRememberedExchange(GetSettingsDatabase(), 2);
        if (unit.empty())
            if (CRootApp* app = GetRootApp())
                unit = app->YearFile().GetUnitName();
        m_pUnit->setText(QString::fromStdString(unit));
    }
    // Comes after the list and the unit field are made, because an import rebuild calls Plan,
    // which reads both.
    m_pTree->Rebuild();

    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pUnit, &QLineEdit::textChanged, this, [this] {
        // The unit is an input of the import plan, so typing in it changes the tree.
        // OpenExchangeFile sets m_bFilling and rebuilds once itself.
        if (m_bImport && !m_bFilling)
            m_pTree->Rebuild();
    });
    connect(m_pList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (m_bFilling || column != 0)
            return;
        // The editor has already overwritten the cell. The last accepted number, kept in the user
        // data of column 0, is put back first, so a refused entry leaves it standing and
        // EditTarget can compare old with new.
        const int row = m_pList->indexOfTopLevelItem(item);
        const std::string typed = item->text(0).toStdString();
        const std::string before = item->data(0, Qt::UserRole).toString().toStdString();
        m_bFilling = true;
        item->setText(0, QString::fromStdString(before));
        m_bFilling = false;
        EditTarget(row, typed);
    });
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        // On import the tree is searched by the reporting number in column 0, on export by the
        // source number in column 1.
        m_pTree->SelectLevels(LevelsOf(item->text(m_bImport ? 0 : 1).toStdString()));
    });
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem*) {
        std::vector<std::string> levels;
        int number = 0;
        std::string subNo;
        if (m_pTree->GetSelectedLevels(levels) < 1 || !BbSplitLevels(levels, number, subNo))
            return;
        const std::string reference = subNo.empty() ? levels.front() : levels.front() + "\\" + subNo;
        for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
            if (m_pList->topLevelItem(i)->text(m_bImport ? 0 : 1).toStdString() == reference) {
                // Setting an item that is already current is avoided, since this handler and the
                // one of the list trigger each other.
                if (m_pList->currentItem() != m_pList->topLevelItem(i))
                    m_pList->setCurrentItem(m_pList->topLevelItem(i), 0, kSelectRow);
                break;
            }
    });
}

CBbExchangeDlg::~CBbExchangeDlg() = default;

void CBbExchangeDlg::SetRowImage(QTreeWidgetItem* item)
{
    // An export row is usable as it stands; on import a failed check counts as unusable. The
    // result is kept in the user data of column 1 for EditTarget.
    bool usable = true;
    if (m_bImport) {
        try {
            usable = BbIsUsableRow({item->text(0).toStdString(), item->text(1).toStdString(), {}}, m_yearDb);
        } catch (const vo::db::DbError&) {
            usable = false;
        }
    }
    QStyle* style = QApplication::style();
    item->setIcon(0, style->standardIcon(usable ? QStyle::SP_FileIcon : QStyle::SP_MessageBoxCritical));
    item->setData(1, Qt::UserRole, usable);
}

// Callers set m_bFilling around this, because changing an item's flags, data or icon emits
// itemChanged.
void CBbExchangeDlg::AddRow(const BbExchangeRow& row)
{
    auto* item = new QTreeWidgetItem(m_pList, {QString::fromStdString(row.target), QString::fromStdString(row.source),
                                               QString::fromStdString(row.name)});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Baseline to which the itemChanged handler returns the cell.
    item->setData(0, Qt::UserRole, QString::fromStdString(row.target));
    SetRowImage(item);
}

void CBbExchangeDlg::OnBrowse()
{
    std::string path = m_pFile->text().trimmed().toStdString();
    if (path.empty())
        path = BbProposedExchangeFile(GetSettingsDatabase(), m_bImport, m_pUnit->text().toStdString());
    std::string chosen;
    // A hook replaces the file dialog, and its path is taken exactly as returned.
    if (Hook()) {
        chosen = Hook()(m_bImport, path);
    } else {
        const QString filter = QStringLiteral("报表数据文件(*.bbdata)");
        chosen = (m_bImport ? QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(path), filter)
                            : QFileDialog::getSaveFileName(this, QString(), QString::fromStdString(path), filter))
                     .toStdString();
        // Only the part after the last "/" is searched for a dot, so "a.b/report" still gets the
        // extension. Without a slash rfind gives npos, and adding 1 wraps to 0, the start of the
        // string.
        if (!m_bImport && !chosen.empty() && chosen.find('.', chosen.rfind('/') + 1) == std::string::npos)
            chosen += std::string(".") + kBbExchangeExt;
    }
    if (chosen.empty())
        return;
    m_pFile->setText(QString::fromStdString(chosen));
    if (m_bImport)
        OpenExchangeFile(chosen);
    // Slot 1 keeps the import path and slot 0 the export path; OnOK uses slot 2 for the unit.
    BbRememberExchange(GetSettingsDatabase(), m_bImport ? 1 : 0, chosen);
}

bool CBbExchangeDlg::OpenExchangeFile(const std::string& path)
{
    if (!m_file.Open(path))
        return false;
    m_bFilling = true;
    m_pList->clear();
    for (const BbExchangeRow& row : m_file.rows) {
        AddRow(row);
    }
    // A file without a unit keeps what is already in the field.
    if (!m_file.unit.empty())
        m_pUnit->setText(QString::fromStdString(m_file.unit));
    m_bFilling = false;
    // One rebuild after the list and unit are complete replaces those suppressed meanwhile.
    m_pTree->Rebuild();
    std::string from = m_file.unit.empty() ? std::string() : "上报单位：" + m_file.unit;
    if (m_file.year > 0)
        from += (from.empty() ? "" : "，") + std::string("年度：") + std::to_string(m_file.year);
    Show("已成功打开报表数据文件：\n\t" + path + "，\n" + (from.empty() ? "" : from + "\n") + "请选择要载入的报表！",
         msg::Ok | msg::IconInformation);
    return true;
}

void CBbExchangeDlg::AddEntry(int nNo, const std::string& subNo)
{
    BbExchangeRow row;
    try {
        if (!BbExportRowFor(nNo, subNo, m_yearDb, row))
            return;
    } catch (const vo::db::DbError& e) {
        Show(e.UserMessage(), msg::Ok | msg::IconError);
        return;
    }
    // A source already listed is selected again, which keeps any reporting number typed for it.
    int at = m_pList->FindSource(row.source);
    if (at < 0) {
        m_bFilling = true;
        AddRow(row);
        m_bFilling = false;
        at = m_pList->topLevelItemCount() - 1;
    }
    m_pList->setCurrentItem(m_pList->topLevelItem(at), 0, kSelectRow);
    m_pList->scrollToItem(m_pList->topLevelItem(at));
}

bool CBbExchangeDlg::EditTarget(int row, const std::string& text)
{
    QTreeWidgetItem* item = m_pList->topLevelItem(row);
    if (!item)
        return false;
    std::string checked = text;
    if (!BbCheckReportingNumber(checked)) {
        Show("上报表号中有非法字符！", msg::Ok | msg::IconError);
        return false;
    }
    if (checked == item->text(0).toStdString())
        return true;
    m_bFilling = true;
    item->setText(0, QString::fromStdString(checked));
    item->setData(0, Qt::UserRole, QString::fromStdString(checked));
    // Must follow setText, since the row is judged by its cell texts.
    SetRowImage(item);
    m_bFilling = false;
    if (m_bImport) {
        // Rebuilt first so that the new number can be found in the tree; only a usable row is then
        // selected there.
        m_pTree->Rebuild();
        if (item->data(1, Qt::UserRole).toBool())
            m_pTree->SelectLevels(LevelsOf(checked));
    }
    return true;
}

void CBbExchangeDlg::DeleteRow(int row)
{
    if (row < 0 || row >= m_pList->topLevelItemCount())
        return;
    // The call passes ownership of the item to the caller, hence the delete.
    delete m_pList->takeTopLevelItem(row);
    if (m_bImport)
        m_pTree->Rebuild();
    const int count = m_pList->topLevelItemCount();
    // Selects the row that moved up, or the new last one: deleting index 2 of 3 rows leaves 2, and
    // min(2, 1) gives 1.
    if (count > 0)
        m_pList->setCurrentItem(m_pList->topLevelItem(std::min(row, count - 1)), 0, kSelectRow);
}

std::vector<BbImportEntry> CBbExchangeDlg::Plan()
{
    // Worked out afresh on each call from the list, the unit and the year database, so no stale
    // plan is kept.
    return BbImportPlan(m_pList->Rows(), m_pUnit->text().toStdString(), m_yearDb);
}

void CBbExchangeDlg::OnOK()
{
    const std::string path = m_pFile->text().trimmed().toStdString();
    if (path.empty()) {
        Show("未指定备份件！", msg::Ok | msg::IconError);
        return;
    }
    const std::string unit = m_pUnit->text().toStdString();
    if (!m_bImport) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        BbExportReports(m_yearDb, m_pList->Rows(), unit, path);
        QApplication::restoreOverrideCursor();
        BbRememberExchange(GetSettingsDatabase(), 2, unit);
        return;
    }
    // Typing a path does not open the file; only OpenExchangeFile does.
    if (!m_file.IsOpen()) {
        Show("未未打开指定备份件！", msg::Ok | msg::IconError);
        return;
    }
    // The callback lets the import code put the password question for an existing report with this
    // dialog as parent.
    BbImportReports(m_file, m_pList->Rows(), unit, m_yearDb,
                    [this](const CVobbData& existing) { return BbAskModifyPassword(existing, this); });
    // The import may have changed the year database, on which the plan depends. The dialog stays
    // open for further work.
    m_pTree->Rebuild();
}

void CBbExchangeDlg::OnCancel()
{
    // The exchange file is released before the dialog ends.
    m_file.Close();
    CVoDlg::OnCancel();
}

void RunExchangeDialog(bool import, vo::db::Database& yearDb, QWidget* parent)
{
    // The exec call blocks until the dialog ends, so yearDb need only live as long as this
    // function runs.
    CBbExchangeDlg dlg(import, yearDb, parent);
    dlg.exec();
}
