/*
 * Shows the vouchers that pass the filter and carries out the commands on the selected rows.
 * Refill builds the rows and, beside them, m_shown; the text of column 0 is the voucher key and
 * ties the two together. Review, delete and paste follow one path: take the keys, hand the work to
 * a batch function, fill the list again. Review and paste then select by key, since row numbers do
 * not survive a refill. Opening just accepts the surrounding dialog.
 */
#include "ledger/vouchers/widgets/voucherdirlist.h"

#include "admin/rootapp.h"
#include "foundation/otheryearfile.h"
#include "ledger/ledgermodule.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "sheet/vodoc.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/progressdlg.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/vodlg.h"

#include <QApplication>
#include <QMenu>

#include <memory>

using namespace vo::ui;

namespace {

namespace msg = vo::fw::msg;

// The wait cursor for as long as a batch runs.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each one set has to be taken off once; the
    // destructor does so on early returns and exceptions too.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would take a cursor off a second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The progress window of a batch of more than three vouchers (of any
// number for a paste); stepped once per voucher.
class BatchProgress {
public:
    // When no window is wanted or Create fails, m_dlg stays null and the batch runs without one.
    BatchProgress(int count, bool shown, QWidget* parent)
    {
        if (!shown)
            return;
        m_dlg = std::make_unique<CProgressDlg>(parent);
        if (!m_dlg->Create(count, parent)) {
            m_dlg.reset();
            return;
        }
        m_dlg->Show();
    }
    ~BatchProgress()
    {
        if (m_dlg)
            m_dlg->Hide();
    }
    // The returned function holds this, so it must not be called after the BatchProgress is gone.
    VoucherStepSink Step()
    {
        return [this] {
            if (m_dlg)
                m_dlg->StepIt();
        };
    }

private:
    std::unique_ptr<CProgressDlg> m_dlg;
};

void Tell(const std::string& text)
{
    vo::fw::ShowMessage(QString::fromStdString(text), msg::Ok);
}

// Index of the action whose data is the id, or -1. Actions without data are passed over, since
// toInt would read them as 0.
int PlaceOf(QMenu& menu, int id)
{
    const QList<QAction*> actions = menu.actions();
    for (int i = 0; i < actions.size(); ++i)
        if (!actions[i]->isSeparator() && actions[i]->data().isValid() && actions[i]->data().toInt() == id)
            return i;
    return -1;
}

bool HasLedgerRight(const char* code)
{
    return HasModuleRight(zw::kModuleNumber, code);
}

} // namespace

// Takes over the filters stored in the document; the rows come only with the first Refill.
CVoucherDirList::CVoucherDirList(CVoDoc& document, int mode, QWidget* parent)
    : CVoListCtrl(parent), m_nMode(mode), m_doc(document)
{
    m_filter.FromParams(document.StateItems());
}

CVoucherDirList::~CVoucherDirList() = default;

QString CVoucherDirList::GetDatabaseName()
{
    return m_doc.m_pDatabase ? QString::fromStdString(m_doc.m_pDatabase->Path()) : QString();
}

void CVoucherDirList::GetIcons(QList<QIcon>& icons)
{
    icons << CVoDlg::ResourceIcon(m_doc.m_entry.m_nIcon);
}

// Rows and heads are emptied before the year file is read, so a read that throws leaves an empty
// list and not one of stale rows. Without a database the list stays empty too.
void CVoucherDirList::Refill()
{
    // Told as a change of the selection, which removing the rows is not.
    clearSelection();
    clear();
    m_shown.clear();
    if (!m_doc.m_pDatabase)
        return;
    for (const CVoucherHead& head : m_filter.Read(*m_doc.m_pDatabase)) {
        InsertRow({QString::fromStdString(head.Key().Text()), QString::fromStdString(VoucherListDate(head.T)),
                   QString::fromStdString(head.OPP), QString::fromStdString(head.OPN),
                   QString::number(head.PN), QString::fromStdString(head.bz)},
                  0);
        // Keyed by the same text as column 0, so that DeleteSelected finds the head of a row.
        m_shown[head.Key().Text()] = head;
    }
}

// For the commands below, which go on after a failed refill instead of passing the error up.
void CVoucherDirList::SafeRefill()
{
    try {
        Refill();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

// Joins the keys without a separator: with rows 0 and 2 selected the text is the key of row 2
// followed at once by that of row 0, and 2 is returned. The parameter is written even when nothing
// is selected, which empties the former choice.
int CVoucherDirList::CollectSelection()
{
    std::string selection;
    int n = 0;
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        if (!IsItemSelected(i))
            continue;
        selection += GetItemText(i, 0).toStdString();
        ++n;
    }
    m_doc.SetStateItem(CVozwpzDoc::kParamSelection, selection);
    return n;
}

// SplitVoucherKeys takes the joined text apart, so the text must be built as in CollectSelection,
// key directly after key.
void CVoucherDirList::SelectKeys(const std::string& selection)
{
    for (const std::string& key : SplitVoucherKeys(selection))
        FindAndSelect(QString::fromStdString(key), false);
}

// Keys rather than row numbers, because they still mean the same vouchers after a refill.
std::vector<std::string> CVoucherDirList::SelectedKeys() const
{
    std::vector<std::string> keys;
    for (int i : GetSelectedIndexes())
        keys.push_back(GetItemText(i, 0).toStdString());
    return keys;
}

// ---- commands ------------------------------------------------------------------------

void CVoucherDirList::InitPopupMenu(QMenu& menu)
{
    InsertMenuCommand(menu, PlaceOf(menu, ID_LIST_DELETE), kCmdBrowse, QStringLiteral("逐张浏览"));
    // Looked up after the browse item is in, as that may shift it. With Cut at 5, review goes to
    // 5, its cancelling to 6 and Cut moves to 7, where the separator is put before it.
    const int cut = PlaceOf(menu, ID_EDIT_CUT);
    InsertMenuCommand(menu, cut, kCmdReview, QStringLiteral("复核登账"));
    InsertMenuCommand(menu, cut + 1, kCmdCancelReview, QStringLiteral("取消复核"));
    menu.insertSeparator(menu.actions().value(cut + 2));
    InsertMenuCommand(menu, PlaceOf(menu, ID_EDIT_SELECT_ALL), kCmdRefresh, QStringLiteral("刷新"));
    // Removed last, because Cut serves as the anchor above.
    RemoveMenuCommands(menu, {ID_EDIT_CUT, ID_LIST_NEW, ID_LIST_MODIFY});
}

bool CVoucherDirList::HasCommand(int nId) const
{
    // The ids that OnCommand handles itself; the others are left to the base class.
    return nId == kCmdBrowse || nId == kCmdReview || nId == kCmdCancelReview || nId == kCmdRefresh ||
           CVoListCtrl::HasCommand(nId);
}

bool CVoucherDirList::IsCommandEnabled(int nId)
{
    switch (nId) {
    case ID_LIST_OPEN:
        // In mode 0 either of two rights is enough to open; mode 1 asks for a right of its own.
        return m_nMode == 0 ? HasLedgerRight("14") || HasLedgerRight("16") : HasLedgerRight("15");
    case kCmdBrowse:
        // Going from one voucher to the next needs at least two rows.
        return m_nMode == 0 && GetSelectedIndexes().size() >= 2 && HasLedgerRight("14");
    case ID_LIST_DELETE:
        return m_nMode == 0 && HasLedgerRight("16");
    // Reviewing and its undoing work on the chosen vouchers: none chosen, nothing to do.
    case kCmdReview:
        return !GetSelectedIndexes().isEmpty() && HasLedgerRight("17");
    case kCmdCancelReview:
        return !GetSelectedIndexes().isEmpty() && HasLedgerRight("18");
    case ID_EDIT_PASTE:
        return HasLedgerRight("16");
    default:
        return true;
    }
}

bool CVoucherDirList::OnCommand(int nId)
{
    switch (nId) {
    case kCmdBrowse:
        if (IsCommandAvailable(kCmdBrowse)) {
            // Set before OnOpen, because that ends the dialog and Run then asks for the mark.
            m_nBrowse = 1;
            OnOpen();
        }
        return true;
    case kCmdReview:
    case kCmdCancelReview:
        ReviewSelected(nId == kCmdCancelReview);
        return true;
    case kCmdRefresh:
        // The dialog's function renews the combo boxes along with the rows; a list without one
        // refills only itself.
        if (m_reload)
            m_reload();
        else
            SafeRefill();
        return true;
    default:
        return CVoListCtrl::OnCommand(nId);
    }
}

void CVoucherDirList::OnOpen()
{
    if (!IsCommandAvailable(ID_LIST_OPEN))
        return;
    // Outside a dialog the cast gives null and nothing happens.
    if (auto* dlg = qobject_cast<QDialog*>(window()))
        dlg->accept();
}

void CVoucherDirList::ReviewSelected(bool cancel)
{
    if (!IsCommandAvailable(cancel ? kCmdCancelReview : kCmdReview) || !m_doc.m_pDatabase)
        return;
    const std::vector<std::string> keys = SelectedKeys();
    if (keys.empty())
        return;
    WaitCursor wait;
    CVoucherBatch batch;
    try {
        // Confined to the try block, so that the progress window is gone before an error is shown
        // or the list is refilled.
        BatchProgress progress(static_cast<int>(keys.size()), keys.size() > 3, this);
        batch = ReviewVouchers(*m_doc.m_pDatabase, keys, cancel, Tell, progress.Step());
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        // Some vouchers may have been changed before the error, so the rows are read again.
        SafeRefill();
        return;
    }
    // Nothing was changed: rows and selection can stay as they are.
    if (batch.done.empty())
        return;
    SafeRefill();
    // The refill has dropped the selection. The keys chosen are joined for SelectKeys, refused
    // ones included, so that the user finds the same vouchers marked.
    std::string all;
    for (const std::string& key : keys)
        all += key;
    SelectKeys(all);
}

void CVoucherDirList::OnDelete()
{
    DeleteSelected();
}

void CVoucherDirList::DeleteSelected()
{
    if (!IsCommandAvailable(ID_LIST_DELETE) || !m_doc.m_pDatabase)
        return;
    const std::vector<std::string> keys = SelectedKeys();
    const QString question = QStringLiteral("真的要删除这 %1 张凭证吗？").arg(keys.size());
    // With no row selected the first test settles the condition and the question is not asked.
    if (keys.empty() || vo::fw::ShowMessage(question, msg::YesNo | msg::IconQuestion) != msg::IdYes)
        return;
    // DeleteVouchers gets the heads as they were listed, not just the keys. A key without a listed
    // head is left out.
    CVoucherHeadArray shown;
    for (const std::string& key : keys)
        if (const auto it = m_shown.find(key); it != m_shown.end())
            shown.push_back(it->second);
    CVoucherBatch batch;
    try {
        batch = DeleteVouchers(*m_doc.m_pDatabase, shown, Tell);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        SafeRefill();
        return;
    }
    if (!batch.done.empty())
        SafeRefill();
}

void CVoucherDirList::OnPaste()
{
    PasteFromClipboard();
}

void CVoucherDirList::PasteFromClipboard()
{
    if (!m_doc.m_pDatabase)
        return;
    QStringList rows;
    bool cut = false;
    if (GetClipboardRows(rows, cut) == 0)
        return;
    const std::string source = GetPasteSource().toStdString();
    // Vouchers copied in this same year file are refused before the source is opened.
    if (IsSameFile(source, m_doc.m_pDatabase->Path())) {
        Tell("不能在本账中粘贴凭证！");
        return;
    }
    // The name comes from the clipboard: only a year file of ours, read-only.
    const std::unique_ptr<vo::db::Database> sourceDb = OpenYearFileUnderDataRoot(source);
    if (!sourceDb) {
        Tell("打开源数据库：" + source + " 失败！");
        return;
    }
    std::vector<std::string> keys;
    // Each clipboard row is taken as one key, without the blanks around it.
    for (const QString& row : rows)
        keys.push_back(row.trimmed().toStdString());
    std::vector<std::string> pasted;
    {
        // The inner block ends the progress window before the list is filled again.
        BatchProgress progress(static_cast<int>(keys.size()), true, this);
        pasted = PasteVouchers(*m_doc.m_pDatabase, *sourceDb, keys, progress.Step());
    }
    // The new vouchers have to be listed before they can be selected. One that the filters keep
    // out is pasted all the same, but has no row to select.
    SafeRefill();
    QStringList texts;
    for (const std::string& key : pasted)
        texts << QString::fromStdString(key);
    SelectTexts(texts);
}
