/*
 * Lists the voucher classes and adds, changes, deletes and pastes them. Reload refills m_classes
 * and the rows in the same order, and the other methods use row indexes to reach m_classes. After
 * a successful change a command reloads, restores a sensible selection and calls Changed. Adding
 * and changing go through CCategoryEditDlg, while deleting and pasting run inside Change.
 */
#include "ledger/vouchers/widgets/vouchercategorylist.h"

#include "foundation/dbset.h"
#include "ledger/vouchers/voucherclass.h"
#include "ledger/vouchers/voucherclassedit.h"
#include "ledger/vouchers/widgets/categoryeditdlg.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/vodlg.h"

using namespace vo::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CVoucherCategoryList::CVoucherCategoryList(QWidget* parent) : CYearFileList(parent) {}

void CVoucherCategoryList::Reload()
{
    m_classes.clear();
    clear();
    if (m_pDatabase == nullptr)
        return;
    ReadVoucherClasses(*m_pDatabase, m_classes);
    for (const CCodeName& c : m_classes)
        InsertRow({Q(c.code), Q(c.name)}, 0);
}

// Returns false only for an empty list; true does not prove that the code itself was found.
bool CVoucherCategoryList::SelectCode(const std::string& code)
{
    if (m_classes.empty())
        return false;
    clearSelection();
    SelectItem(FindCodeNameIndex(code, m_classes));
    return true;
}

void CVoucherCategoryList::OnNew()
{
    // The dialog starts from the selected class, else the last one, else an empty pair.
    const int selected = GetFirstSelectedItem();
    CCodeName current;
    if (selected >= 0 && selected < static_cast<int>(m_classes.size()))
        current = m_classes[selected];
    else if (!m_classes.empty())
        current = m_classes.back();
    // Adding goes on until the dialog is cancelled.
    for (;;) {
        CCategoryEditDlg dlg(m_pDatabase, current, true, window());
        if (dlg.exec() != QDialog::Accepted)
            break;
        Reload();
        SelectCode(dlg.Pair().code);
        current = dlg.Pair();
        Changed();
    }
    // Each stored class has already called Changed; this extra call is made only when no row was
    // selected at the start.
    if (selected < 0)
        Changed();
}

void CVoucherCategoryList::OnOpen()
{
    OnModify();
}

void CVoucherCategoryList::OnModify()
{
    const int selected = GetFirstSelectedItem();
    if (selected < 0 || selected >= static_cast<int>(m_classes.size()))
        return;
    // A copy, because Reload empties m_classes while the dialog is still in scope.
    const CCodeName current = m_classes[selected];
    CCategoryEditDlg dlg(m_pDatabase, current, false, window());
    if (dlg.exec() != QDialog::Accepted || dlg.Pair() == current)
        return;
    Reload();
    SelectCode(dlg.Pair().code);
    Changed();
}

void CVoucherCategoryList::OnDelete()
{
    std::vector<std::string> codes;
    for (int i : GetSelectedIndexes())
        if (i < static_cast<int>(m_classes.size()))
            codes.push_back(m_classes[i].code);
    if (codes.empty())
        return;
    Change([&] {
        // Shows one message for each class the deletion reports as in use.
        for (const std::string& c : DeleteVoucherClasses(*m_pDatabase, codes).inUse)
            VoMessageBox(this, Q(VoucherClassInUseText(c)));
    });
    Reload();
    if (GetItemCount() > 0) {
        clearSelection();
        // The row is the number of codes chosen for deletion, capped at the last row: 2 codes with
        // 5 rows left select row 2, with 1 row left row 0.
        SelectItem(std::min(static_cast<int>(codes.size()), GetItemCount() - 1));
    }
    Changed();
}

void CVoucherCategoryList::OnPaste()
{
    const std::vector<std::string> codes = PastedRows();
    if (codes.empty())
        return;
    bool refused = false;
    Change([&] {
        // The table has classes but the list shows none, so the list is refreshed before the paste
        // is judged.
        if (QueryLong(m_pDatabase, "Select Count(*) From CerCls") > 0 && GetItemCount() == 0)
            Reload();
        // The codes are checked before the source is obtained, so a refused paste opens no other
        // database.
        if (const std::string refusal = VoucherClassPasteRefusal(*m_pDatabase, codes); !refusal.empty()) {
            VoMessageBox(this, Q(refusal));
            // The return below leaves only the lambda; refused carries the outcome to the method,
            // which then skips reloading and selecting.
            refused = true;
            return;
        }
        std::unique_ptr<vo::db::Database> opened;
        vo::db::Database* source = PasteSource(opened);
        // Without a source nothing is pasted, which counts as a refusal too.
        refused = source == nullptr;
        if (source)
            PasteVoucherClasses(*m_pDatabase, *source, GetPasteSource().toStdString(), codes);
    });
    if (refused)
        return;
    Reload();
    if (GetItemCount() > 0)
        SelectCode(codes.back());
    Changed();
}

int CVoucherCategoryList::GetListNumber()
{
    return 522;
}

void CVoucherCategoryList::GetIcons(QList<QIcon>& icons)
{
    icons << CVoDlg::ResourceIcon(600);
}
