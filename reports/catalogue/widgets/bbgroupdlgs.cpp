/*
 * Defines the dialogs that keep report groups in a database and open reports by group. One dialog
 * edits the groups, another edits the three linked tables behind them (formats, their keywords,
 * the keywords' values), and a third turns a group and the values picked for its keywords into
 * report paths, which are then opened one by one. Both editors share one small item dialog, whose
 * OK stores through a callback and stays open when the store is refused. After a change they
 * reload their lists from the database, so the rows shown are what was stored. Database errors are
 * caught close to each call and shown as a message.
 */
#include "reports/catalogue/widgets/bbgroupdlgs.h"

#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "reports/widgets/bbdatatype.h"
#include "ui/commands.h"
#include "ui/widgets/dialogfit.h"
#include "ui/widgets/uienv.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace msg = vo::fw::msg;

namespace {

// The text is taken as UTF-8. Only an OK button is offered, so the callers here ignore the
// returned value.
int Show(const std::string& text)
{
    return vo::fw::ShowMessage(QString::fromStdString(text), msg::Ok | msg::IconWarning);
}

void ShowDbError(const vo::db::DbError& e)
{
    vo::fw::ShowMessage(QString::fromStdString(e.UserMessage()), msg::Ok | msg::IconError);
}

// A held Ctrl (Ctrl+N, Ctrl+M) must not turn a selection into a toggle.
constexpr QItemSelectionModel::SelectionFlags kSelectRow =
    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;

// Selects the row whose first column is the number, else the row at `place`
// or the last one.
void SelectRow(QTreeWidget* list, int number, int place = -1)
{
    // Callers pass -1 when they have no number to look for: the item dialogs store numbers from 0
    // up, so the search then fails and `place` decides. After the last of five rows is deleted,
    // place is 4 and count is 4, so the row at index 3 is taken. An empty list is left without a
    // selection.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).toInt() == number) {
            list->setCurrentItem(list->topLevelItem(i), 0, kSelectRow);
            return;
        }
    const int count = list->topLevelItemCount();
    if (count > 0)
        list->setCurrentItem(list->topLevelItem(place >= 0 && place < count ? place : count - 1), 0, kSelectRow);
}

// Runs an item dialog whose OK stores through `save` (the refusal's message,
// empty once stored); the number stored, or -1 when cancelled. The dialog
// opens where the last confirmed one of its list stood (`place`, null the
// first time, when it opens over its parent) and a confirmed one leaves its
// place there.
int RunItemDialog(CBbGroupItemDlg& dlg, QPoint& place, const std::function<std::string(CBbGroupItemDlg&)>& save)
{
    // Put back and remembered by the one frame rule of every dialog, so
    // that it opens again where it was left.
    if (!place.isNull())
        vo::ui::MoveToRememberedPlace(&dlg, place, vo::ui::VoMainWindow());
    // Number() never gives a negative value, so -1 stays free to mean that nothing was stored.
    int stored = -1;
    // The callback captures locals by reference, which works because it runs only from the
    // dialog's OnOK, inside exec() below. Returning false keeps the dialog open with what the user
    // typed, both on a refusal and on a database error.
    dlg.SetSave([&](CBbGroupItemDlg& d) {
        try {
            const std::string refused = save(d);
            if (!refused.empty()) {
                Show(refused);
                return false;
            }
        } catch (const vo::db::DbError& e) {
            ShowDbError(e);
            return false;
        }
        stored = d.Number();
        // The place is read while the dialog is still on screen, and only after a successful
        // store, so a cancelled dialog leaves the remembered place as it was.
        place = vo::ui::RememberedPlace(&d, vo::ui::VoMainWindow());
        return true;
    });
    return dlg.exec() == QDialog::Accepted ? stored : -1;
}

} // namespace

// ---- 841 ----

CBbOpenGroupDlg::CBbOpenGroupDlg(vo::db::Database& db, QWidget* parent) : CVoDlg(841, parent), m_db(db)
{
    setWindowTitle(QStringLiteral("打开"));
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("报表："), this);
    SetControlId(label, 1080);
    m_pGroups = new QComboBox(this);
    SetControlId(m_pGroups, 1075);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_pGroups, 0, 1, 1, 2);
    m_pKeyRow = new QHBoxLayout;
    m_pKeyRow->setSpacing(12);
    grid->addLayout(m_pKeyRow, 1, 0, 1, 3);
    auto* ok = new QPushButton(QStringLiteral("&O.打开"), this);
    BindOk(ok);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(cancel);
    grid->addWidget(ok, 2, 1);
    grid->addWidget(cancel, 2, 2);
    // A failed load shows its message and leaves the dialog built but without groups. On success,
    // combo index i stands for m_groups[i], which ChooseGroup and OnOK rely on, so the two must be
    // filled in the same order.
    try {
        m_groups = BbLoadGroups(db, false);
    } catch (const vo::db::DbError& e) {
        ShowDbError(e);
    }
    for (const BbGroup& g : m_groups)
        m_pGroups->addItem(QString::fromStdString(g.name));
    // activated is sent only for a choice made by the user, so the setCurrentIndex inside
    // ChooseGroup does not call it again.
    connect(m_pGroups, &QComboBox::activated, this, [this](int index) { ChooseGroup(index); });
    if (!m_groups.empty())
        ChooseGroup(0);
}

CBbGroupKeyList::CBbGroupKeyList(const BbGroupKey& key, QWidget* parent) : CVoListCtrl(parent)
{
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    setToolTip(QString::fromStdString(key.name));
    // The width is counted in QString characters, not UTF-8 bytes, in which a Chinese character
    // would count three times. At least 6 characters are assumed: short values give 7 * 6 + 40 =
    // 82, a longest value of 10 characters gives 110. The key's name is not measured, but the
    // tooltip shows it in full.
    std::size_t longest = 6;
    for (const BbFormatItem& value : key.values)
        longest = std::max(longest, static_cast<std::size_t>(QString::fromStdString(value.name).size()));
    SetColumns({QString::fromStdString(key.name)}, {static_cast<int>(7 * longest + 40)});
    InitList();
    for (const BbFormatItem& value : key.values)
        InsertRow({QString::fromStdString(value.name)});
}

// The values are only there to be picked, so every command that would create, open, change, delete
// or copy rows is off. What remains, such as selecting, is left enabled.
bool CBbGroupKeyList::IsCommandEnabled(int nId)
{
    using namespace vo::ui;
    switch (nId) {
    case ID_LIST_NEW:
    case ID_LIST_OPEN:
    case ID_LIST_MODIFY:
    case ID_LIST_DELETE:
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        return false;
    default:
        return true;
    }
}

// One list class serves all the editors: the owning dialog passes in what New, Modify and Delete
// do. `heads` and `widths` go together by position.
CBbGroupRowList::CBbGroupRowList(const QStringList& heads, const QList<int>& widths, std::function<void()> onNew,
                                 std::function<void()> onModify, std::function<void()> onDelete, QWidget* parent)
    : CVoListCtrl(parent), m_onNew(std::move(onNew)), m_onModify(std::move(onModify)), m_onDelete(std::move(onDelete))
{
    SetSingleSelection(true);
    SetColumns(heads, widths);
    InitList();
    // A double click changes the row, as Open has no meaning here.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (IsCommandAvailable(vo::ui::ID_LIST_MODIFY))
            m_onModify();
    });
}

// Modify needs exactly one selected row. New and Delete fall to the default and stay enabled even
// without a row, so the dialogs' OnDelete must check for a missing current item themselves.
bool CBbGroupRowList::IsCommandEnabled(int nId)
{
    using namespace vo::ui;
    switch (nId) {
    case ID_LIST_OPEN:
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        return false;
    case ID_LIST_MODIFY:
        return GetSelectedIndexes().size() == 1;
    default:
        return true;
    }
}

CBbGroupKeyList* CBbOpenGroupDlg::KeyList(int n) const
{
    return n >= 0 && n < static_cast<int>(m_lists.size()) ? m_lists[static_cast<std::size_t>(n)] : nullptr;
}

// Rebuilds the row of value lists for one group. Afterwards m_lists[i] shows the values of
// m_keys[i], and OnOK depends on this pairing when it hands the selections to BbGroupPaths. An
// index out of range changes nothing.
void CBbOpenGroupDlg::ChooseGroup(int index)
{
    if (index < 0 || index >= static_cast<int>(m_groups.size()))
        return;
    m_pGroups->setCurrentIndex(index);
    // Deleting a child widget also takes it out of its layout. The pointers must be dropped right
    // after, before anything can reach them through KeyList or OnOK.
    for (CBbGroupKeyList* list : m_lists)
        delete list;
    m_lists.clear();
    try {
        m_keys = BbLoadGroupKeys(m_groups[static_cast<std::size_t>(index)].format, m_db);
    } catch (const vo::db::DbError& e) {
        // With the keys cleared no lists are built, so the keys of the group shown before cannot
        // be combined with the new group's path format.
        ShowDbError(e);
        m_keys.clear();
    }
    // Control ids run on from 1010 in key order: a group with three keys gets 1010, 1011 and 1012.
    int id = 1010;
    for (const BbGroupKey& key : m_keys) {
        auto* box = new CBbGroupKeyList(key, this);
        SetControlId(box, id++);
        // The column width doubles as the stretch factor, so spare width is shared in proportion
        // and a key with longer values gets the larger part.
        m_pKeyRow->addWidget(box, box->columnWidth(0));
        m_lists.push_back(box);
    }
}

void CBbOpenGroupDlg::OnOK()
{
    const int index = m_pGroups->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_groups.size()))
        return;
    // chosen[n] holds the row indexes selected in the list of key n. A list without a selection
    // still adds an empty entry, so that later keys keep their position.
    std::vector<std::vector<int>> chosen;
    for (CBbGroupKeyList* list : m_lists) {
        const QList<int> selected = list->GetSelectedIndexes();
        chosen.emplace_back(selected.begin(), selected.end());
    }
    // `paths` is the dialog's result, read by RunOpenByGroupDialog after exec(). When nothing
    // comes out, the dialog stays open so that the selection can be changed.
    paths = BbGroupPaths(m_groups[static_cast<std::size_t>(index)].pathFormat, m_keys, chosen);
    if (paths.empty()) {
        Show("没有选择报表！");
        return;
    }
    QDialog::accept();
}

// ---- 843 and 845 ----

CBbGroupItemDlg::CBbGroupItemDlg(bool add, bool withGroup, const std::vector<BbFormatItem>& formats,
                                 QWidget* parent)
    : CVoDlg(withGroup ? 843 : 845, parent), m_bGroup(withGroup), m_formats(formats)
{
    // `withGroup` chooses between the full form with format and path (843) and the plain number
    // and name form (845). In the plain form m_pFormats and m_pPath are not created here, and the
    // getters below test for that; `add` affects only the title.
    setWindowTitle(withGroup ? (add ? QStringLiteral("增加格式组报表") : QStringLiteral("修改格式组报表"))
                             : (add ? QStringLiteral("增加") : QStringLiteral("修改")));
    auto* grid = new QGridLayout(this);
    int row = 0;
    m_pNumber = new QLineEdit(this);
    m_pNumber->setMaxLength(3);
    m_pNumber->setValidator(new QIntValidator(0, 999, m_pNumber));
    SetControlId(m_pNumber, 1045);
    grid->addWidget(new QLabel(withGroup ? QStringLiteral("报表序号：") : QStringLiteral("序号："), this), row, 0);
    grid->addWidget(m_pNumber, row++, 1, 1, 2);
    if (withGroup) {
        m_pFormats = new QComboBox(this);
        SetControlId(m_pFormats, 1087);
        for (const BbFormatItem& f : formats)
            m_pFormats->addItem(QString::fromStdString(f.name));
        grid->addWidget(new QLabel(QStringLiteral("格式组："), this), row, 0);
        grid->addWidget(m_pFormats, row++, 1, 1, 2);
    }
    m_pName = new QLineEdit(this);
    m_pName->setMaxLength(withGroup ? 250 : 100);
    SetControlId(m_pName, 1046);
    grid->addWidget(new QLabel(withGroup ? QStringLiteral("报表名称：") : QStringLiteral("名称："), this), row, 0);
    grid->addWidget(m_pName, row++, 1, 1, 2);
    if (withGroup) {
        m_pPath = new QLineEdit(this);
        m_pPath->setMaxLength(250);
        SetControlId(m_pPath, 1047);
        auto* browse = new QPushButton(QStringLiteral("浏览路径..."), this);
        SetControlId(browse, 1091);
        connect(browse, &QPushButton::clicked, this, [this] {
            const QString folder = QFileDialog::getExistingDirectory(this, QString(), m_pPath->text());
            // A cancelled folder dialog returns an empty string, which must not wipe the path
            // already entered.
            if (!folder.isEmpty())
                m_pPath->setText(folder);
        });
        grid->addWidget(new QLabel(QStringLiteral("路径格式："), this), row, 0);
        grid->addWidget(m_pPath, row, 1);
        grid->addWidget(browse, row++, 2);
    }
    auto* ok = new QPushButton(QStringLiteral("&S.确认"), this);
    BindOk(ok);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(cancel);
    grid->addWidget(ok, row, 1);
    grid->addWidget(cancel, row, 2);
}

// An empty field, or one with anything but digits, counts as 0 instead of being refused. " 12 "
// gives 12.
int CBbGroupItemDlg::Number() const
{
    const std::string text = TrimChars(m_pNumber->text().toStdString(), " ");
    return !text.empty() && IsAllDigits(text) ? StrToInt(text) : 0;
}

std::string CBbGroupItemDlg::Name() const
{
    return TrimChars(m_pName->text().toStdString(), " \t");
}

std::string CBbGroupItemDlg::PathFormat() const
{
    return m_pPath ? TrimChars(m_pPath->text().toStdString(), " \t") : std::string();
}

// Translates the combo's position into the format's own number: with formats numbered 3, 5 and 9,
// position 1 gives 5. The result is -1 when there is no combo or no choice, which OnOK treats as
// not ready to store.
int CBbGroupItemDlg::Format() const
{
    const int i = m_pFormats ? m_pFormats->currentIndex() : -1;
    return i >= 0 && i < static_cast<int>(m_formats.size()) ? m_formats[static_cast<std::size_t>(i)].number : -1;
}

// The fields are checked before the save callback runs, so it is not called with an empty name,
// nor with a missing format or path in the group form. Each refusal with a message puts the focus
// on the field concerned.
void CBbGroupItemDlg::OnOK()
{
    if (m_bGroup && Format() < 0)
        return;
    if (Name().empty()) {
        Show(m_bGroup ? "未入报表名！" : "未入名称！");
        m_pName->setFocus();
        return;
    }
    if (m_bGroup && PathFormat().empty()) {
        Show("未入报表路径格式！");
        m_pPath->setFocus();
        return;
    }
    // The callback has shown its own message by the time it returns false, so only the focus is
    // moved, to the number, as a number already in use is one cause of refusal. Without a callback
    // the dialog simply closes as accepted.
    if (m_save && !m_save(*this)) {
        m_pNumber->setFocus();
        return;
    }
    QDialog::accept();
}

// ---- 842 ----

CBbGroupDlg::CBbGroupDlg(vo::db::Database& db, QWidget* parent) : CVoDlg(842, parent), m_db(db)
{
    setWindowTitle(QStringLiteral("报表组"));
    auto* layout = new QVBoxLayout(this);
    m_pList = new CBbGroupRowList(
        {QStringLiteral("序号"), QStringLiteral("表名"), QStringLiteral("组格式"), QStringLiteral("路径格式")},
        {50, 200, 80, 300}, [this] { OnNew(); }, [this] { OnModify(); }, [this] { OnDelete(); }, this);
    SetControlId(m_pList, 1086);
    layout->addWidget(m_pList);
    resize(680, 360);
    Refill(-1);
}

// Rows and m_groups are refilled together and in the same order, because RunItem uses a row's
// index to look up its group. If loading fails both end up empty.
void CBbGroupDlg::Refill(int selectNumber)
{
    m_pList->clear();
    try {
        m_groups = BbLoadGroups(m_db, true);
    } catch (const vo::db::DbError& e) {
        ShowDbError(e);
        m_groups.clear();
    }
    for (const BbGroup& g : m_groups)
        new QTreeWidgetItem(m_pList, {QString::number(g.number), QString::fromStdString(g.name),
                                      QString::fromStdString(g.formatName), QString::fromStdString(g.pathFormat)});
    // A number that is not found, such as -1, selects the first row.
    SelectRow(m_pList, selectNumber, 0);
}

int CBbGroupDlg::RunItem(bool add)
{
    std::vector<BbFormatItem> formats;
    try {
        formats = BbLoadFormatItems(0, 0, 0, m_db);
    } catch (const vo::db::DbError& e) {
        ShowDbError(e);
        return -1;
    }
    // A group must refer to a format, so without formats the item dialog is not opened at all.
    if (formats.empty()) {
        Show("未定义报表格式组！");
        return -1;
    }
    // When adding, the last group serves as the template: if it has number 7, the dialog proposes
    // 8 with the same name, path and format. With no groups yet the row becomes -1 and the fields
    // stay blank.
    const int row = add ? static_cast<int>(m_groups.size()) - 1 : m_pList->indexOfTopLevelItem(m_pList->currentItem());
    if (!add && row < 0)
        return -1;
    CBbGroupItemDlg dlg(add, true, formats, this);
    int oldNumber = -1;
    if (row >= 0) {
        const BbGroup& g = m_groups[static_cast<std::size_t>(row)];
        dlg.NumberEdit()->setText(QString::number(add ? g.number + 1 : g.number));
        dlg.NameEdit()->setText(QString::fromStdString(g.name));
        dlg.PathEdit()->setText(QString::fromStdString(g.pathFormat));
        // If the group's format is no longer among those loaded, the combo stays on its first
        // entry.
        for (std::size_t i = 0; i < formats.size(); ++i)
            if (formats[i].number == g.format)
                dlg.FormatBox()->setCurrentIndex(static_cast<int>(i));
        if (!add)
            oldNumber = g.number;
    }
    // An empty string tells RunItemDialog that the group was stored, so results other than a taken
    // number rely on BbSaveGroup having filled in `message`. oldNumber is -1 for a new group,
    // otherwise the number the group had before the edit, which the user may have changed.
    return RunItemDialog(dlg, m_itemPlace, [&](CBbGroupItemDlg& d) {
        std::string message;
        const BbGroupResult r =
            BbSaveGroup({d.Number(), d.Format(), d.Name(), d.PathFormat(), {}}, oldNumber, m_db, message);
        if (r == BbGroupResult::NumberTaken)
            return std::string("报表序号重复！");
        return r == BbGroupResult::Saved ? std::string() : message;
    });
}

// The dialog comes back after each stored group until it is cancelled, so several can be entered
// in a row. Refill has to run between rounds, because the next proposal is taken from the reloaded
// m_groups.
void CBbGroupDlg::OnNew()
{
    for (int added = RunItem(true); added >= 0; added = RunItem(true))
        Refill(added);
}

void CBbGroupDlg::OnModify()
{
    const int changed = RunItem(false);
    if (changed >= 0)
        Refill(changed);
}

void CBbGroupDlg::OnDelete()
{
    QTreeWidgetItem* item = m_pList->currentItem();
    if (!item)
        return;
    // The position is noted first because Refill clears the list and destroys `item`. Refill
    // selects the first row, then SelectRow moves to the row that has taken the deleted one's
    // place.
    const int place = m_pList->indexOfTopLevelItem(item);
    try {
        BbDeleteGroup(item->text(0).toInt(), m_db);
    } catch (const vo::db::DbError& e) {
        ShowDbError(e);
        return;
    }
    Refill(-1);
    SelectRow(m_pList, -1, place);
}

// ---- 844 ----

CBbGroupFormatDlg::CBbGroupFormatDlg(vo::db::Database& db, QWidget* parent) : CVoDlg(844, parent), m_db(db)
{
    setWindowTitle(QStringLiteral("报表组格式"));
    auto* grid = new QGridLayout(this);
    // The index is the level used throughout this dialog: 0 for formats, 1 for the keywords of the
    // selected format, 2 for the values of the selected keyword. The control ids follow it as
    // 1088, 1089 and 1090.
    const char* labels[3] = {"报表组格式表：", "组格式的关键字表：", "关键字的值"};
    for (int level = 0; level < 3; ++level) {
        m_pLists[level] = new CBbGroupRowList(
            {QStringLiteral("序号"), QStringLiteral("名称")}, {50, level < 2 ? 140 : 280}, [this, level] { OnNew(level); },
            [this, level] { OnModify(level); }, [this, level] { OnDelete(level); }, this);
        SetControlId(m_pLists[level], 1088 + level);
        grid->addWidget(new QLabel(QString::fromUtf8(labels[level]), this), 0, level);
        grid->addWidget(m_pLists[level], 1, level);
    }
    // Moving in one list reloads the next. The third list is not connected here, since Refill(1)
    // goes on to level 2 by itself.
    connect(m_pLists[0], &QTreeWidget::currentItemChanged, this, [this] { Refill(1, -1); });
    connect(m_pLists[1], &QTreeWidget::currentItemChanged, this, [this] { Refill(2, -1); });
    resize(720, 360);
    Refill(0, -1);
}

int CBbGroupFormatDlg::Selected(int level) const
{
    QTreeWidgetItem* item = m_pLists[level]->currentItem();
    return item ? item->text(0).toInt() : -1;
}

// Reloads one list and then every list below it, since their rows belong to the row selected
// above.
void CBbGroupFormatDlg::Refill(int level, int selectNumber)
{
    CBbGroupRowList* list = m_pLists[level];
    // Clearing and selecting would otherwise send currentItemChanged and reload the lower lists in
    // the middle of this refill. The explicit call at the end does that once, when the selection
    // is final.
    const QSignalBlocker block(list);
    list->clear();
    const int format = Selected(0);
    const int key = Selected(1);
    // Without a selected parent there is nothing to load, but the lists below must still be
    // emptied. With no formats, level 0 selects nothing, level 1 clears itself and passes on, and
    // level 2 clears itself and returns.
    if ((level >= 1 && format < 0) || (level == 2 && key < 0)) {
        if (level < 2)
            Refill(level + 1, -1);
        return;
    }
    try {
        for (const BbFormatItem& item : BbLoadFormatItems(level, format, key, m_db))
            new QTreeWidgetItem(list, {QString::number(item.number), QString::fromStdString(item.name)});
    } catch (const vo::db::DbError& e) {
        ShowDbError(e);
    }
    SelectRow(list, selectNumber, 0);
    if (level < 2)
        Refill(level + 1, -1);
}

int CBbGroupFormatDlg::RunItem(int level, bool add)
{
    CBbGroupRowList* list = m_pLists[level];
    const int format = Selected(0);
    const int key = Selected(1);
    if ((level >= 1 && format < 0) || (level == 2 && key < 0))
        return -1;
    // As with groups, the last row is the template for a new one. topLevelItem(-1) gives null for
    // an empty list, and the fields then stay blank.
    QTreeWidgetItem* row = add ? list->topLevelItem(list->topLevelItemCount() - 1) : list->currentItem();
    if (!add && !row)
        return -1;
    CBbGroupItemDlg dlg(add, false, {}, this);
    int oldNumber = -1;
    if (row) {
        // Adding after number 4 proposes 5 with the same name; modifying shows the row's own
        // number and keeps it as oldNumber.
        dlg.NumberEdit()->setText(QString::number(row->text(0).toInt() + (add ? 1 : 0)));
        dlg.NameEdit()->setText(row->text(1));
        if (!add)
            oldNumber = row->text(0).toInt();
    }
    // The parents' numbers were read before the dialog opened, so the item goes under the rows
    // selected at that moment. Each level remembers its own dialog place.
    return RunItemDialog(dlg, m_itemPlaces[level], [&](CBbGroupItemDlg& d) {
        return BbSaveFormatItem(level, format, key, {d.Number(), d.Name()}, oldNumber, m_db) == BbGroupResult::Saved
                   ? std::string()
                   : std::string("序号重复！");
    });
}

void CBbGroupFormatDlg::OnNew(int level)
{
    for (int added = RunItem(level, true); added >= 0; added = RunItem(level, true))
        Refill(level, added);
}

void CBbGroupFormatDlg::OnModify(int level)
{
    const int changed = RunItem(level, false);
    if (changed >= 0)
        Refill(level, changed);
}

void CBbGroupFormatDlg::OnDelete(int level)
{
    QTreeWidgetItem* item = m_pLists[level]->currentItem();
    if (!item)
        return;
    const int place = m_pLists[level]->indexOfTopLevelItem(item);
    std::string message;
    try {
        // The deletion can be refused, in which case the reason is shown and the lists stay as
        // they are.
        if (!BbDeleteFormatItem(level, Selected(0), Selected(1), item->text(0).toInt(), m_db, message)) {
            Show(message);
            return;
        }
    } catch (const vo::db::DbError& e) {
        ShowDbError(e);
        return;
    }
    Refill(level, -1);
    // Refill has already selected the first row and filled the lower lists for it. This call runs
    // with signals on, so moving to another row reloads the lower lists through
    // currentItemChanged; for place 0 the row does not change and they are already right.
    SelectRow(m_pLists[level], -1, place);
}

// ---- the tree's commands ----

void RunOpenByGroupDialog(vo::db::Database& db, QWidget* parent)
{
    // The constructor loads the groups, so the dialog must exist before it can tell whether there
    // are any; it is not shown when there are none.
    CBbOpenGroupDlg dlg(db, parent);
    if (!dlg.HasGroups()) {
        Show("未定义格式化报表组！");
        return;
    }
    if (dlg.exec() != QDialog::Accepted)
        return;
    for (const std::string& path : dlg.paths)
        CBbDataType::OpenReport(path, false, -1, std::string(), false);
}

void RunGroupDialog(vo::db::Database& db, QWidget* parent)
{
    // Each change is stored when its item dialog is confirmed, so there is nothing left to save on
    // closing and the result of exec() does not matter.
    CBbGroupDlg dlg(db, parent);
    dlg.exec();
}

void RunGroupFormatDialog(vo::db::Database& db, QWidget* parent)
{
    CBbGroupFormatDlg dlg(db, parent);
    dlg.exec();
}
