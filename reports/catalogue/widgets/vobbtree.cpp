/*
 * Runs the report tree: commands and list actions on the selected item become calls on the
 * catalogue, the dialogs and the document opener. An item holds no key of its own, so
 * GetSelectedLevels parses the texts on its path and BbSplitLevels turns them into a report number
 * and a sub-table path. Modify and delete first pass UnlockSelected, which asks for the report's
 * modify password. Actions that change the catalogue set m_remembered and then call Rebuild, which
 * reloads the year file and lets ShowNodes select the remembered path. The paste commands read
 * their item from the clipboard and may open a second year file as the source.
 */
#include "reports/catalogue/widgets/vobbtree.h"

#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/clipboard.h"
#include "foundation/dbset.h"
#include "foundation/otheryearfile.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "reports/bbmodule.h"
#include "reports/catalogue/bbcatalog.h"
#include "reports/catalogue/bbtree.h"
#include "reports/catalogue/widgets/bbexchangedlg.h"
#include "reports/catalogue/widgets/bbgroupdlgs.h"
#include "reports/data/vobbdata.h"
#include "reports/document/vobbdoc.h"
#include "reports/document/widgets/bbdialogs.h"
#include "reports/widgets/bbdatatype.h"
#include "shell/widgets/votemplatebox.h"
#include "shell/widgets/vomainfrm.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>

using namespace vo::ui;
namespace msg = vo::fw::msg;

namespace {

// The root is the first text of every item path. GetSelectedLevels and ReadCopiedItem skip it by
// position, not by comparing this text.
const QString kRootText = QStringLiteral("我的报表");

int Show(const std::string& text, int flags)
{
    return vo::fw::ShowMessage(QString::fromStdString(text), flags);
}

// Stores an image index, not an icon, in UserRole; ShowNodes looks the icon up later. The caller
// passes 1 for reports, and the recursion passes 3 for sub-tables of any depth.
void AddNodes(QTreeWidgetItem* parent, const std::vector<BbTreeNode>& nodes, int image)
{
    for (const BbTreeNode& node : nodes) {
        auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(node.Text())));
        item->setData(0, Qt::UserRole, image);
        AddNodes(item, node.children, 3);
    }
}

} // namespace

QAction* BbFindMenuAction(QMenu& menu, int nId)
{
    // Separators and actions without data are passed over, because toInt() on an empty variant
    // gives 0 and would match an id of 0. Submenus are not searched.
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->data().isValid() && action->data().toInt() == nId)
            return action;
    return nullptr;
}

bool BbAskModifyPassword(const CVobbData& header, QWidget* parent)
{
    if (header.sWritePsd.empty())
        return true;
    // The lambda keeps a reference to header, which is enough because the dialog ends before this
    // call returns.
    CBbPasswordDlg dlg(header.sNa, [&header](std::string_view typed) { return header.CheckWritePassword(typed); },
                       parent);
    return dlg.exec() == QDialog::Accepted;
}

CVobbTree::CVobbTree(QWidget* parent) : CVoTreeCtrl(parent)
{
    setObjectName(QStringLiteral("VobbTree"));
    setRootIsDecorated(true);
    InitTree();
    // Only items directly under the root, the reports, have a parent but no grandparent. They
    // switch between the closed folder (1) and the open folder (2), while the root and the
    // sub-tables keep their icon.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (item->parent() && !item->parent()->parent() && FirstImages().size() > 2)
            item->setIcon(0, FirstImages()[2]);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (item->parent() && !item->parent()->parent() && FirstImages().size() > 1)
            item->setIcon(0, FirstImages()[1]);
    });
}

vo::db::Database* CVobbTree::YearDb() const
{
    return GetYearDatabase();
}

// The path goes onto the clipboard as the source of a copy, and the paste commands compare it with
// the source they read back. It is empty when no year file is open.
QString CVobbTree::GetDatabaseName()
{
    CRootApp* app = GetRootApp();
    if (!app || !app->YearFile().IsOpen())
        return {};
    return QString::fromStdString(app->YearFile().GetFilePath());
}

void CVobbTree::GetIcons(QList<QIcon>& first, QList<QIcon>& second)
{
    QStyle* style = QApplication::style();
    // The order is fixed by the indexes used elsewhere: 0 root, 1 closed report, 2 open report, 3
    // sub-table.
    first = {style->standardIcon(QStyle::SP_DriveHDIcon), style->standardIcon(QStyle::SP_DirClosedIcon),
             style->standardIcon(QStyle::SP_DirOpenIcon), style->standardIcon(QStyle::SP_FileIcon)};
    second = first;
}

void CVobbTree::InitPopupMenu(QMenu& menu)
{
    // Both actions serve as places to insert before. If one is not in the menu the pointer is
    // null, and insertAction then appends at the end.
    QAction* cut = BbFindMenuAction(menu, ID_EDIT_CUT);
    QAction* paste = BbFindMenuAction(menu, ID_EDIT_PASTE);
    auto add = [&menu](QAction* before, int nId, const char* text) {
        auto* action = new QAction(QString::fromUtf8(text), &menu);
        // The id in the action's data is what BbFindMenuAction compares. The menu is the action's
        // parent and deletes it.
        action->setData(nId);
        menu.insertAction(before, action);
    };
    add(cut, kCmdMonthTables, "产生当前报表的月子表");
    add(cut, kCmdQuarterTables, "产生当前报表的季子表");
    add(cut, kCmdUnitTables, "产生当前报表的单位子表");
    menu.insertSeparator(cut);
    add(cut, kCmdRenameTab, "修改模块标签标题 ...");
    add(paste, kCmdPasteStructure, "粘贴子表结构 ...");
    menu.insertSeparator(cut);
    add(cut, kCmdOpenFile, "用文件对话框打开 ...");
    menu.insertSeparator(cut);
    add(cut, kCmdOpenByGroup, "用报表(文件)组打开 ...");
    add(cut, kCmdGroups, "报表(文件)组 ...");
    add(cut, kCmdGroupFormats, "报表(文件)组格式 ...");
    menu.insertSeparator(cut);
    add(cut, kCmdTemplateBox, "关闭文档模板框(&X)");
    menu.insertSeparator(cut);
    // Cut can go only now, since the entries above were placed relative to it.
    if (cut)
        menu.removeAction(cut);
    // The help item has no counterpart here: the rest goes at the end.
    add(nullptr, kCmdRefresh, "刷新");
    menu.addSeparator();
    add(nullptr, kCmdExport, "导出报表 ...");
    add(nullptr, kCmdLoad, "载入报表 ...");
    TidyMenuSeparators(menu);
}

bool CVobbTree::UpdateCommand(vo::fw::CommandState& state)
{
    if (state.Id() != kCmdTemplateBox)
        return CVoTreeCtrl::UpdateCommand(state);
    UpdateTemplateBoxItem(state);
    return true;
}

bool CVobbTree::HasCommand(int nId) const
{
    // These are the ids InitPopupMenu adds and OnCommand handles, so a new command needs an entry
    // in all three.
    switch (nId) {
    case kCmdMonthTables:
    case kCmdQuarterTables:
    case kCmdUnitTables:
    case kCmdPasteStructure:
    case kCmdOpenFile:
    case kCmdOpenByGroup:
    case kCmdGroups:
    case kCmdGroupFormats:
    case kCmdRenameTab:
    case kCmdTemplateBox:
    case kCmdRefresh:
    case kCmdExport:
    case kCmdLoad:
        return true;
    default:
        return CVoTreeCtrl::HasCommand(nId);
    }
}

int CVobbTree::GetSelectedLevels(std::vector<std::string>& levels)
{
    levels.clear();
    QStringList texts;
    // Nothing is selected: levels was cleared above, so the caller gets an empty vector with the
    // -1.
    if (GetItemPath(texts) == 0)
        return -1;
    std::vector<std::string> below;
    // Starts at 1 to leave out the root. A sub-table directly under a report gives two texts here,
    // the report's and its own.
    for (qsizetype i = 1; i < texts.size(); ++i)
        below.push_back(texts[i].toStdString());
    return BbItemLevels(below, levels);
}

bool CVobbTree::IsCommandEnabled(int nId)
{
    // Tested before the operator check, so these two stay available to operator 101, for whom
    // everything else is off.
    if (nId == ID_CALCULATOR || nId == kCmdRefresh)
        return true;
    CRootApp* app = GetRootApp();
    if (app && app->YearFile().IsOpen() && app->YearFile().GetOperatorNo() == "101")
        return false;
    std::vector<std::string> levels;
    const int nLevels = GetSelectedLevels(levels);
    switch (nId) {
    case kCmdMonthTables:
    case kCmdQuarterTables:
    case ID_LIST_OPEN:
    case ID_LIST_MODIFY:
    case ID_LIST_DELETE:
    case ID_EDIT_COPY:
        // Needs a report or a sub-table; the root (0) and no selection (-1) are both refused.
        return nLevels > 0;
    case kCmdUnitTables:
        // Unit sub-tables also need the table PM in the year file.
        return nLevels > 0 && TableExists(YearDb(), "PM");
    case ID_LIST_NEW:
        // The root counts here, because New on the root starts a new report.
        return nLevels >= 0;
    case kCmdGroups:
    case kCmdGroupFormats:
    case kCmdExport:
    case kCmdLoad:
        // All four rights are required; the first one that is not held disables the command.
        for (const char* right : {"01", "02", "03", "04"})
            if (!HasModuleRight(bb::kModuleNumber, right))
                return false;
        return true;
    case kCmdPasteStructure: {
        std::string text;
        // The text itself is not used; the call only tells whether the clipboard holds data of
        // this tree's format.
        return nLevels >= 1 && GetClipboardText(text, kClipboardFormat);
    }
    case ID_EDIT_CUT:
        return false;
    default:
        // Paste also ends up here and is enabled whatever the clipboard holds, so OnPaste checks
        // the content itself.
        return true;
    }
}

void CVobbTree::Rebuild()
{
    std::vector<BbTreeNode> reports;
    if (vo::db::Database* db = YearDb()) {
        try {
            reports = LoadBbTree(*db);
        } catch (const vo::db::DbError& e) {
            Show(e.UserMessage(), msg::Ok | msg::IconError);
        }
    }
    // Reached without a year file and after a load error too; reports is then empty and the tree
    // shows just the root.
    ShowNodes(reports, false);
}

void CVobbTree::ShowNodes(const std::vector<BbTreeNode>& reports, bool expandAll)
{
    setEnabled(false);
    clear();
    LoadImageLists();
    const QList<QIcon>& icons = FirstImages();
    auto* root = new QTreeWidgetItem(this, QStringList(kRootText));
    root->setData(0, Qt::UserRole, 0);
    AddNodes(root, reports, 1);
    // Walks the items with a list used as a stack. Each icon is set before the item is expanded:
    // the other way round, the closed folder would overwrite the open one set by the itemExpanded
    // handler.
    QList<QTreeWidgetItem*> pending{root};
    while (!pending.isEmpty()) {
        QTreeWidgetItem* item = pending.takeLast();
        if (!icons.isEmpty())
            item->setIcon(0, icons.value(item->data(0, Qt::UserRole).toInt()));
        if (expandAll)
            item->setExpanded(true);
        for (int i = 0; i < item->childCount(); ++i)
            pending << item->child(i);
    }
    root->setExpanded(true);
    QTreeWidgetItem* chosen = root;
    // The indexes are positions in the same nodes the items were built from, one per depth. For
    // {2, 0} the third report is expanded and its first sub-table chosen; the chosen item itself
    // is not expanded here. With no indexes the root stays chosen.
    const std::vector<int> indexes = BbRememberedSelection(reports, m_remembered);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        chosen = chosen->child(indexes[i]);
        if (i + 1 < indexes.size())
            chosen->setExpanded(true);
    }
    setCurrentItem(chosen);
    chosen->setSelected(true);
    scrollToItem(chosen);
    // Must come before setFocus, as a disabled widget does not take the focus.
    setEnabled(true);
    setFocus();
}

bool CVobbTree::SelectLevels(const std::vector<std::string>& levels)
{
    if (topLevelItemCount() == 0)
        return false;
    QTreeWidgetItem* item = topLevelItem(0);
    // Goes down one depth per level and compares the level parsed from each child's text, not the
    // whole text. The selection is touched only after every level was found, so a false result
    // leaves it as it was.
    for (const std::string& level : levels) {
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < item->childCount() && !found; ++i) {
            std::vector<std::string> mine;
            if (BbItemLevels({item->child(i)->text(0).toStdString()}, mine) == 1 && mine.front() == level)
                found = item->child(i);
        }
        if (!found)
            return false;
        item = found;
    }
    if (item == currentItem())
        return true;
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
    return true;
}

void CVobbTree::RebuildKeepingSelection()
{
    std::vector<std::string> levels;
    // With the root or nothing selected, m_remembered keeps its earlier value and the rebuild
    // selects by that.
    if (GetSelectedLevels(levels) > 0)
        m_remembered = levels;
    Rebuild();
}

void CVobbTree::CutCopy(bool bCut)
{
    // The whole path including the root is stored, one text per row, together with the year file's
    // path. ReadCopiedItem relies on this layout.
    QStringList path;
    GetItemPath(path);
    PutClipboardRows(bCut, GetDatabaseName(), path, kClipboardFormat);
}

bool CVobbTree::OnCommand(int nId)
{
    // A handled id returns true even when its action did nothing, for example because no year file
    // is open.
    switch (nId) {
    case kCmdMonthTables:
    case kCmdQuarterTables:
    case kCmdUnitTables:
        MakeSubTables(nId);
        return true;
    case kCmdPasteStructure:
        PasteStructure();
        return true;
    case kCmdOpenFile:
        CBbDataType::OpenReportFile();
        return true;
    case kCmdOpenByGroup:
        if (vo::db::Database* db = YearDb())
            RunOpenByGroupDialog(*db, this);
        return true;
    case kCmdGroups:
        if (vo::db::Database* db = YearDb())
            RunGroupDialog(*db, this);
        return true;
    case kCmdGroupFormats:
        if (vo::db::Database* db = YearDb())
            RunGroupFormatDialog(*db, this);
        return true;
    case kCmdRenameTab:
        CVoTemplateBox::RenameTabOfPage(this);
        return true;
    case kCmdTemplateBox:
        CVoTemplateBox::ToggleTemplateBox();
        return true;
    case kCmdRefresh:
        RebuildKeepingSelection();
        return true;
    case kCmdExport:
        if (vo::db::Database* db = YearDb())
            RunExchangeDialog(false, *db, this);
        return true;
    case kCmdLoad:
        if (vo::db::Database* db = YearDb()) {
            RunExchangeDialog(true, *db, this);
            // Loading can add reports, so the tree is read again, whether or not the dialog was
            // confirmed. Export needs no reload.
            RebuildKeepingSelection();
        }
        return true;
    default:
        return CVoTreeCtrl::OnCommand(nId);
    }
}

void CVobbTree::OnOpen()
{
    std::vector<std::string> levels;
    int number = 0;
    std::string subNo;
    if (GetSelectedLevels(levels) < 1 || !BbSplitLevels(levels, number, subNo))
        return;
    CBbDataType::OpenReport(std::string(), true, number, subNo, false);
}

void CVobbTree::OnNew()
{
    std::vector<std::string> levels;
    const int nLevels = GetSelectedLevels(levels);
    vo::db::Database* db = YearDb();
    if (nLevels < 0 || !db)
        return;
    // On the root a new report is opened with number -1 and no dialog. On a report or sub-table
    // the dialog first asks for the new sub-table's data.
    if (nLevels == 0) {
        CBbDataType::OpenReport(std::string(), true, -1, std::string(), false);
        return;
    }
    int number = 0;
    std::string subNo;
    if (!BbSplitLevels(levels, number, subNo))
        return;
    CBbFileSaveDlg dlg(2, number, subNo, *db, this);
    if (dlg.exec() != QDialog::Accepted) {
        setFocus();
        return;
    }
    vo::fw::Document* made = CBbDataType::OpenReport(std::string(), true, number, dlg.form.sub.sSubNo, false);
    // The cast also gives null when OpenReport returned null. The name and srptNo typed in the
    // dialog are put into the open document, and the title is updated after them so that it can
    // show the new name.
    if (auto* doc = dynamic_cast<CVobbDoc*>(made)) {
        doc->sheet.sTableNa = dlg.form.sub.sNa;
        doc->sheet.srptNo = dlg.form.sub.srptNo;
        doc->UpdateTitle();
    }
}

bool CVobbTree::ReadSelectedHeader(int number, CVobbData& header)
{
    vo::db::Database* db = YearDb();
    try {
        // The sub-table path is left empty, so the report's own header is read even when a
        // sub-table is selected; its password covers both. A missing year file ends in the same
        // message as a missing report, while a database error shows its own text.
        if (db && header.LoadFromDatabase(number, std::string(), true, *db))
            return true;
    } catch (const vo::db::DbError& e) {
        Show(e.UserMessage(), msg::Ok | msg::IconError);
        return false;
    }
    Show("无此报表！", msg::Ok | msg::IconError);
    return false;
}

bool CVobbTree::AskModifyPassword(const CVobbData& header)
{
    return BbAskModifyPassword(header, this);
}

bool CVobbTree::SelectedTable(Selection& sel)
{
    sel.db = YearDb();
    // Evaluated left to right: without a year file the selection is not parsed, and sel's number
    // and path are meaningful only when this returns true.
    return sel.db && GetSelectedLevels(sel.levels) >= 1 && BbSplitLevels(sel.levels, sel.number, sel.subNo);
}

bool CVobbTree::UnlockSelected(Selection& sel)
{
    if (!SelectedTable(sel))
        return false;
    CVobbData header;
    // The header must be loaded first, because the password check reads it. Either failure gives
    // the focus back to the tree.
    if (!ReadSelectedHeader(sel.number, header) || !AskModifyPassword(header)) {
        setFocus();
        return false;
    }
    return true;
}

void CVobbTree::OnModify()
{
    Selection sel;
    if (!UnlockSelected(sel))
        return;
    // The names refer to the members of sel and are not copies. An empty subNo stands for the
    // report itself, which picks dialog mode 3; a sub-table gets mode 4.
    auto& [levels, number, subNo, db] = sel;
    CBbFileSaveDlg dlg(subNo.empty() ? 3 : 4, number, subNo, *db, this);
    if (dlg.exec() != QDialog::Accepted) {
        setFocus();
        return;
    }
    // The dialog can change the number, so the path to select comes from the form and not from
    // sel. A sub-table uses form.sub; for a report the value is replaced by the number in
    // form.parent.
    m_remembered = BbPathLevels(dlg.form.sub.nNo, subNo.empty() ? std::string() : dlg.form.sub.sSubNo);
    if (subNo.empty())
        m_remembered = BbPathLevels(dlg.form.parent.nNo, std::string());
    Rebuild();
}

void CVobbTree::OnDelete()
{
    Selection sel;
    if (!UnlockSelected(sel))
        return;
    auto& [levels, number, subNo, db] = sel;
    if (Show("真的要删除此表吗？", msg::YesNo | msg::IconQuestion) != msg::IdYes) {
        setFocus();
        return;
    }
    // On a database error the tree is left as it is and m_remembered is not changed.
    try {
        DeleteCatalogEntry(number, subNo, *db);
    } catch (const vo::db::DbError& e) {
        Show(e.UserMessage(), msg::Ok | msg::IconError);
        return;
    }
    // These levels name the entry just deleted, so BbRememberedSelection decides what gets
    // selected in its place.
    m_remembered = levels;
    Rebuild();
}

void CVobbTree::MakeSubTables(int nId)
{
    Selection sel;
    if (!SelectedTable(sel))
        return;
    auto& [levels, number, subNo, db] = sel;
    // Any id other than the month and quarter commands is taken as the unit command, so OnCommand
    // passes just those three.
    const BbSubTableKind kind = nId == kCmdMonthTables     ? BbSubTableKind::Month
                                : nId == kCmdQuarterTables ? BbSubTableKind::Quarter
                                                           : BbSubTableKind::Unit;
    std::string clash;
    try {
        const BbSubTableResult result = MakeBbSubTables(kind, number, subNo, *db, &clash);
        // Every result but Made ends with a message and no rebuild; clash is filled by the call
        // and goes into that text.
        if (result != BbSubTableResult::Made) {
            Show(BbSubTableMessage(result, clash), msg::Ok | msg::IconError);
            return;
        }
    } catch (const vo::db::DbError& e) {
        Show(e.UserMessage(), msg::Ok | msg::IconError);
        return;
    }
    m_remembered = levels;
    Rebuild();
}

namespace {

// The copied item on the clipboard: its year file and its levels below the root.
struct CopiedItem {
    // Path of the year file the item was copied from. PasteSource takes an empty one as the open
    // year file.
    std::string source;
    std::vector<std::string> levels;
    // number and subNo are split from levels by ReadCopiedItem and are valid only when it returned
    // true.
    int number = 0;
    std::string subNo;
};

bool ReadCopiedItem(CVoTreeCtrl& tree, CopiedItem& copied)
{
    QStringList rows;
    bool cut = false;
    // Row 0 is the root, so fewer than two rows means no report or sub-table was copied.
    if (!tree.GetClipboardRows(rows, cut) || rows.size() < 2)
        return false;
    copied.source = tree.GetPasteSource().toStdString();
    std::vector<std::string> below;
    for (qsizetype i = 1; i < rows.size(); ++i)
        below.push_back(rows[i].toStdString());
    return BbItemLevels(below, copied.levels) > 0 && BbSplitLevels(copied.levels, copied.number, copied.subNo);
}

// The source year file of a paste: the open one, or another year file of
// ours under the data root opened read-only; null after the message.
vo::db::Database* PasteSource(const std::string& source, const std::string& own, vo::db::Database& ownDb,
                              std::unique_ptr<vo::db::Database>& opened)
{
    // The open year file is used through its existing connection, and opened stays null.
    if (source.empty() || IsSameFile(source, own))
        return &ownDb;
    // The caller's opened owns the second database; the returned pointer is valid only as long as
    // that variable lives.
    opened = OpenYearFileUnderDataRoot(source);
    if (!opened) {
        Show("打开源数据库：" + source + " 失败！", msg::Ok | msg::IconError);
        return nullptr;
    }
    return opened.get();
}

} // namespace

void CVobbTree::OnPaste()
{
    vo::db::Database* db = YearDb();
    CopiedItem copied;
    // Exactly one level means a whole report. A copied sub-table is ignored here and can be used
    // through PasteStructure.
    if (!db || !ReadCopiedItem(*this, copied) || copied.levels.size() != 1)
        return;
    // Declared outside the try block so that the source stays open until the copy is finished.
    std::unique_ptr<vo::db::Database> opened;
    vo::db::Database* source = PasteSource(copied.source, GetDatabaseName().toStdString(), *db, opened);
    if (!source)
        return;
    int newNo = -1;
    try {
        CBbCatalogRec row;
        // The report counts as gone only when it has neither a catalogue entry nor a bbInfo row;
        // the count is run only if the entry fails to load.
        if (!row.Load(copied.number, std::string(), *source) &&
            QueryLong(source, "Select Count(*) From bbInfo Where nNo=?", {static_cast<long long>(copied.number)}) == 0) {
            Show("源报表已不存在！", msg::Ok | msg::IconError);
            return;
        }
        // A false result ends the paste without a message from here and without a rebuild.
        // Otherwise newNo is the number to select.
        if (!CopyReport(copied.number, *db, *source, newNo))
            return;
    } catch (const vo::db::DbError& e) {
        Show(e.UserMessage(), msg::Ok | msg::IconError);
        return;
    }
    m_remembered = BbPathLevels(newNo, std::string());
    Rebuild();
}

void CVobbTree::PasteStructure()
{
    vo::db::Database* db = YearDb();
    std::vector<std::string> target;
    int targetNo = 0;
    std::string targetPath;
    CopiedItem copied;
    // Unlike OnPaste, both the copied item and the target may be a report or a sub-table at any
    // depth.
    if (!db || GetSelectedLevels(target) < 1 || !BbSplitLevels(target, targetNo, targetPath) ||
        !ReadCopiedItem(*this, copied))
        return;
    std::unique_ptr<vo::db::Database> opened;
    vo::db::Database* source = PasteSource(copied.source, GetDatabaseName().toStdString(), *db, opened);
    if (!source)
        return;
    try {
        CopySubTableCatalog(copied.number, copied.subNo, targetNo, targetPath, *db, *source);
    } catch (const vo::db::DbError& e) {
        Show(e.UserMessage(), msg::Ok | msg::IconError);
        return;
    }
    // The target keeps its place in the tree, so it is selected again after the reload.
    m_remembered = target;
    Rebuild();
}
