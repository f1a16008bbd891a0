/*
 * Shows the pay formats beside the items of the highlighted format and carries out the edits of
 * both lists. Each list keeps its records in m_recs in row order, so a row index is also a record
 * index until the next Refill. A command edits the database first, then refills its list and
 * selects the rows concerned. A changed selection of formats reaches FormatsChanged, which gives
 * the item list its format and reloads it. Commands that changed something leave a log entry.
 */
#include "payroll/widgets/payformatitemdlg.h"

#include "admin/logentry.h"
#include "ledger/widgets/setuphelp.h"
#include "payroll/gzguard.h"
#include "payroll/payrollmodule.h"
#include "payroll/widgets/payeditdlgs.h"
#include "payroll/widgets/paylistedit.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

using namespace vo::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Formats and items are logged under the same module and kind, so the text of the note has to say
// which of them was changed.
void Log(const std::string& note)
{
    CLogEntry(gz::kModuleNumber, gz::kLogItems, note);
}

// After a delete: the row at the first selected index, or the last.
void SelectAfterDelete(CVoListCtrl& list, int first)
{
    // The number of rows is read after the refill. If rows 2 and 3 of five are deleted, three
    // remain and row 2 is selected; if only row 4 is deleted, four remain and row 3 is selected.
    // An emptied list selects nothing.
    if (list.GetItemCount() > 0)
        list.SelectItem(std::min(first, list.GetItemCount() - 1));
}

} // namespace

// ---- formats ----

CPayFormatList::CPayFormatList(QWidget* parent) : CYearFileList(parent) {}

// Rows are added in the order of m_recs, which the other methods need when they use a row index on
// it. Sorting or skipping rows here would make them edit or delete the wrong format.
void CPayFormatList::Refill()
{
    m_recs.clear();
    clear();
    Change([this] { CGzFmtRec::LoadAll(m_recs, *m_pDatabase); });
    for (const CGzFmtRec& f : m_recs)
        InsertRow({Q(f.KNO), Q(f.NA)});
    Changed();
}

bool CPayFormatList::IsCommandEnabled(int nId)
{
    // New needs no selected row; otherwise the first format could not be entered into an empty
    // list.
    return nId == ID_LIST_NEW || CYearFileList::IsCommandEnabled(nId);
}

void CPayFormatList::OnNew()
{
    const std::string note = paylist::AddRecords<CPayFormatEditDlg>(
        *this, paylist::StartRecord(m_recs, GetFirstSelectedItem()), " ", [this](const std::string& code) {
            // The old selection goes first: with two formats highlighted, FormatsChanged would
            // show no items at all.
            clearSelection();
            FindAndSelect(Q(code), false);
        });
    if (!note.empty())
        Log("新增工资表格式：" + note);
}

void CPayFormatList::OnModify()
{
    const int first = GetFirstSelectedItem();
    if (first < 0)
        return;
    // A copy, not a reference: Refill empties m_recs, and the log needs the old number and name
    // after the dialog has replaced its own.
    const CGzFmtRec old = m_recs[static_cast<std::size_t>(first)];
    CPayFormatEditDlg dlg(*m_pDatabase, old, false, this);
    // The edit dialog also accepts an unchanged record; the comparison keeps that from being
    // logged.
    if (dlg.exec() != QDialog::Accepted || dlg.m_rec == old)
        return;
    Log("修改工资表格式：" + old.KNO + " " + old.NA + " 为 " + dlg.m_rec.KNO + " " + dlg.m_rec.NA);
    Refill();
    clearSelection();
    // Looks for the number now in the dialog's record, since the edit may have changed it.
    FindAndSelect(Q(dlg.m_rec.KNO), false);
}

void CPayFormatList::OnDelete()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.isEmpty())
        return;
    std::string note;
    // The list is not refilled inside the loop, so the indexes taken at the start still fit
    // m_recs. Only numbers whose Delete returned true enter the note, and with an empty note
    // nothing is logged.
    for (int i : selected) {
        const std::string no = m_recs[static_cast<std::size_t>(i)].KNO;
        Change([&] {
            if (CGzFmtRec::Delete(no, *m_pDatabase))
                note += no + " ";
        });
    }
    Refill();
    SelectAfterDelete(*this, selected.front());
    if (!note.empty())
        Log("删除工资格式：" + note);
    Changed();
}

void CPayFormatList::OnPaste()
{
    const std::vector<std::string> numbers = PastedRows();
    if (numbers.empty())
        return;
    // Holds a database that PasteSource may open for the copy, while source is the plain pointer
    // to read from. It has to stay alive until the last read from source.
    std::unique_ptr<vo::db::Database> opened;
    vo::db::Database* source = PasteSource(opened);
    if (!source)
        return;
    std::string note;
    QStringList pasted;
    Change([&] {
        for (const std::string& no : numbers) {
            CGzFmtRec f;
            // A format that cannot be loaded or inserted is passed over together with its items,
            // so the paste never adds items to a format it did not create itself.
            if (!f.Load(no, *source) || !f.Insert(*m_pDatabase))
                continue;
            std::vector<CGzColRec> items;
            CGzColRec::LoadAll(no, items, *source);
            for (const CGzColRec& item : items)
                item.Insert(*m_pDatabase);
            note += no + " ";
            pasted << Q(no);
        }
    });
    // Reading is finished; source must not be used from here on, since it may point to the
    // database released here.
    opened.reset();
    Refill();
    if (GetItemCount() > 0 && !pasted.isEmpty()) {
        SelectTexts(pasted);
        Log("复制工资表格式：" + note);
    }
    Changed();
}

// ---- items ----

CPayItemList::CPayItemList(QWidget* parent) : CYearFileList(parent) {}

void CPayItemList::Refill()
{
    m_recs.clear();
    clear();
    // Without a format the list stays empty and the database is not asked.
    if (!m_fmt.empty())
        Change([this] { CGzColRec::LoadAll(m_fmt, m_recs, *m_pDatabase); });
    for (const CGzColRec& c : m_recs)
        InsertRow({Q(c.KNO), Q(c.NA), Q(c.FLA), c.bStr ? QStringLiteral("文字") : QStringLiteral("数值"),
                   c.COPY == "1" ? QStringLiteral("复制") : QStringLiteral("不复制")});
}

bool CPayItemList::OnCommand(int nId)
{
    if (nId == ID_CLEAR_VALUES) {
        OnClearYearValues();
        return true;
    }
    return CYearFileList::OnCommand(nId);
}

int CPayItemList::CollectSelectedTexts(QStringList& texts)
{
    // The format first, then the item numbers.
    texts.clear();
    // With format 2 and items 03 and 05 selected, the texts are 2, 03, 05 and the result is 3.
    // With no item selected only the format is there, and 0 is returned. OnPaste relies on this
    // order and takes the first row as the source format.
    texts << Q(m_fmt) << SelectedTexts();
    return texts.size() > 1 ? static_cast<int>(texts.size()) : 0;
}

void CPayItemList::InitPopupMenu(QMenu& menu)
{
    CYearFileList::InitPopupMenu(menu);
    QAction* copy = nullptr;
    for (QAction* action : menu.actions())
        if (action->data().toInt() == ID_EDIT_COPY)
            copy = action;
    auto* clear = new QAction(QStringLiteral("清空所选项目的全年数据"), &menu);
    clear->setData(ID_CLEAR_VALUES);
    // Both insertions go in front of Copy, the separator second, which gives clear, separator,
    // Copy. If the menu has no Copy, the pointer is null and Qt appends both at the end.
    menu.insertAction(copy, clear);
    menu.insertSeparator(copy);
}

bool CPayItemList::IsCommandEnabled(int nId)
{
    switch (nId) {
    case ID_LIST_NEW:
        return !m_fmt.empty();
    case ID_EDIT_PASTE:
        // Items need the one format they are pasted into.
        return !m_fmt.empty();
    case ID_CLEAR_VALUES:
        return !GetSelectedIndexes().isEmpty();
    default:
        return CYearFileList::IsCommandEnabled(nId);
    }
}

void CPayItemList::OnNew()
{
    if (m_fmt.empty())
        return;
    CGzColRec start = paylist::StartRecord(m_recs, GetFirstSelectedItem());
    // The start record need not carry the format, for instance when the list is empty. The edit
    // dialog proposes the number and stores the item by this field.
    start.FMT = m_fmt;
    const std::string note =
        paylist::AddRecords<CPayItemEditDlg>(*this, start, " ", [this](const std::string& code) {
            clearSelection();
            FindAndSelect(Q(code), false);
        });
    if (!note.empty())
        Log("新增工资表项目：" + note);
}

void CPayItemList::OnModify()
{
    const int first = GetFirstSelectedItem();
    if (first < 0)
        return;
    CGzColRec old = m_recs[static_cast<std::size_t>(first)];
    // The edit dialog copies FMT from this record into the one it saves and has no field for it,
    // so it must be right before the dialog opens.
    old.FMT = m_fmt;
    CPayItemEditDlg dlg(*m_pDatabase, old, false, this);
    if (dlg.exec() != QDialog::Accepted || dlg.m_rec == old)
        return;
    Log("修改工资表项目：" + old.KNO + " " + old.NA + " 为 " + dlg.m_rec.KNO + " " + dlg.m_rec.NA);
    Refill();
    clearSelection();
    FindAndSelect(Q(dlg.m_rec.KNO), false);
}

void CPayItemList::OnDelete()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.isEmpty())
        return;
    std::string note;
    for (int i : selected) {
        const CGzColRec item = m_recs[static_cast<std::size_t>(i)];
        Change([&] {
            if (item.Delete(item.KNO, *m_pDatabase))
                note += item.KNO + " ";
        });
    }
    Refill();
    SelectAfterDelete(*this, selected.front());
    if (!note.empty())
        Log("删除格式“" + m_fmt + "”下的项目：" + note);
}

void CPayItemList::OnPaste()
{
    if (m_fmt.empty())
        return;
    const std::vector<std::string> rows = PastedRows();
    // One row is the format alone, with no item to paste.
    if (rows.size() < 2)
        return;
    const std::string sourceFmt = rows.front();
    std::unique_ptr<vo::db::Database> opened;
    // Items go into another format of this year file, or any format of another.
    vo::db::Database* source = PasteSource(opened, sourceFmt != m_fmt);
    if (!source)
        return;
    std::vector<CGzColRec> items;
    Change([&] { CGzColRec::LoadAll(sourceFmt, items, *source); });
    // The copied rows hold only numbers; the items themselves are read now, so the source format
    // may have lost them since the copying.
    if (items.empty()) {
        VoMessageBox(this, QStringLiteral("源对象已不存在!"), MsgIcon::Error);
        return;
    }
    std::string note = "在“" + m_fmt + "”格式中粘贴下列项目：";
    QStringList pasted;
    // Marks items already taken, so each is pasted at most once. A number that occurs twice in the
    // rows takes the next unused item with that number, or nothing if there is none.
    std::vector<bool> used(items.size(), false);
    Change([&] {
        for (std::size_t r = 1; r < rows.size(); ++r) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (used[i] || items[i].KNO != rows[r])
                    continue;
                used[i] = true;
                // Works on a copy, so the loaded item keeps its source format. For rows 1, 03, 05
                // pasted into format 2, items 03 and 05 of format 1 are inserted with FMT 2 and
                // their numbers unchanged.
                CGzColRec item = items[i];
                item.FMT = m_fmt;
                if (item.Insert(*m_pDatabase)) {
                    note += item.KNO + " ";
                    pasted << Q(item.KNO);
                }
                break;
            }
        }
    });
    opened.reset();
    Refill();
    if (GetItemCount() > 0 && !pasted.isEmpty()) {
        SelectTexts(pasted);
        Log(note);
    }
}

void CPayItemList::OnClearYearValues()
{
    // The numbers are taken before the question, so the count asked about and the items cleared
    // come from the same selection.
    const QStringList numbers = SelectedTexts();
    if (numbers.isEmpty())
        return;
    if (VoMessageBox(this,
                     QStringLiteral("数据被清空后，不能恢复！\n\n真的要清空这 %1 项的全年数据吗？")
                         .arg(numbers.size()),
                     MsgIcon::None, MsgButtons::YesNo) != MB_RESULT_YES)
        return;
    std::string note;
    Change([&] {
        // One transaction spans all the chosen items and is committed after the last. The log
        // entry follows the commit inside the same call, so an exception on the way leaves the
        // loop without logging a clearing that was not finished.
        vo::db::Transaction tx(*m_pDatabase);
        CGzColRec item;
        item.FMT = m_fmt;
        for (const QString& no : numbers) {
            item.ClearValues(no.toStdString(), *m_pDatabase);
            note += no.toStdString() + " ";
        }
        tx.Commit();
        Log("清空格式“" + m_fmt + "”下的下列项目的全年数据：" + note);
    });
}

// ---- the dialog ----

CPayFormatItemDlg::CPayFormatItemDlg(vo::db::Database& db, QWidget* parent)
    : CVoDlg(904, parent, 128), m_formats(this), m_items(this)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("工资表格式和工资项目"));
    // Both lists keep a pointer to the caller's database, which must outlive the dialog.
    m_formats.m_pDatabase = &db;
    m_items.m_pDatabase = &db;
    SetControlId(&m_formats, 1000);
    SetControlId(&m_items, 1001);
    m_formats.m_onChanged = [this] { FormatsChanged(); };
    // The highlighted format is the one whose items are shown, however it came to be highlighted.
    connect(&m_formats, &QTreeWidget::itemSelectionChanged, this, &CPayFormatItemDlg::FormatsChanged);
    auto* layout = new QGridLayout(this);
    auto* formatsLabel = new QLabel(QStringLiteral("&F.工资表格式"), this);
    formatsLabel->setBuddy(&m_formats);
    auto* itemsLabel = new QLabel(QStringLiteral("&C.工资项目"), this);
    itemsLabel->setBuddy(&m_items);
    layout->addWidget(formatsLabel, 0, 0);
    layout->addWidget(itemsLabel, 0, 1);
    layout->addWidget(&m_formats, 1, 0);
    layout->addWidget(&m_items, 1, 1);
    layout->addLayout(MakeListButtons(this, m_formats,
                                      {{QStringLiteral("&A.新增"), kFormatNew, ID_LIST_NEW},
                                       {QStringLiteral("&M.修改"), kFormatModify, ID_LIST_MODIFY},
                                       {QStringLiteral("&D.删除"), kFormatDelete, ID_LIST_DELETE}}),
                      2, 0);
    // This list also hands over m_updateItemButtons, because its New depends on the format chosen
    // in the other list and not only on its own rows.
    layout->addLayout(MakeListButtons(this, m_items,
                                      {{QStringLiteral("&N.新增"), kItemNew, ID_LIST_NEW},
                                       {QStringLiteral("&E.修改"), kItemModify, ID_LIST_MODIFY},
                                       {QStringLiteral("&R.删除"), kItemDelete, ID_LIST_DELETE}},
                                      &m_updateItemButtons),
                      2, 1);
    layout->setColumnStretch(1, 3);
    layout->setColumnStretch(0, 1);
    resize(760, 400);
}

void CPayFormatItemDlg::Run(vo::db::Database& db)
{
    CPayFormatItemDlg dlg(db);
    dlg.exec();
}

bool CPayFormatItemDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    paylist::InitGridLists({&m_formats, &m_items});
    // The columns have to exist before Refill inserts rows into them.
    m_formats.SetColumns({QStringLiteral("序"), QStringLiteral("格式名")}, {35, 120});
    m_items.SetColumns({QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("公式"),
                        QStringLiteral("值类型"), QStringLiteral("向下月复制工资数吗")},
                       {45, 90, 180, 50, 130});
    m_formats.Refill();
    if (m_formats.GetItemCount() > 0)
        m_formats.SelectItem(0);
    // Called directly as well, because with no formats there is no selection to signal, and the
    // item list and its buttons must still be set. The first item can be selected only after this
    // has loaded the items.
    FormatsChanged();
    if (m_items.GetItemCount() > 0)
        m_items.SelectItem(0);
    return true;
}

// During destruction the cast fails as soon as the CPayFormatList part of m_formats is gone,
// because the object then reports only its base class; the item list, already destroyed, is thus
// left alone.
void CPayFormatItemDlg::FormatsChanged()
{
    // The format list still signals while the dialog is destroyed, after the item list.
    if (!qobject_cast<CPayFormatList*>(static_cast<QObject*>(&m_formats)))
        return;
    const QList<int> selected = m_formats.GetSelectedIndexes();
    // Exactly one format must be highlighted. With none or several, fmt is empty, so the item list
    // is emptied and its New and Paste are disabled. The size test guards the index while m_recs
    // has fewer records than the list has rows, as at the start of Refill.
    const bool one = selected.size() == 1 && selected.front() < static_cast<int>(m_formats.m_recs.size());
    const std::string fmt = one ? m_formats.m_recs[static_cast<std::size_t>(selected.front())].KNO : std::string();
    // Set before Refill, which loads the items by m_fmt.
    m_items.m_fmt = fmt;
    m_items.Refill();
    // New of items depends on the format even when the item list stays empty.
    if (m_updateItemButtons)
        m_updateItemButtons();
}

bool CPayFormatItemDlg::Validate()
{
    // There are no fields to check, as the list commands have already stored their changes. OK is
    // passed to the lists instead, and the result decides whether the dialog may close.
    return paylist::ModifyFocusedList(m_formats, m_items);
}
