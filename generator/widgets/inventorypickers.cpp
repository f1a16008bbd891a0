/*
 * Runs the modal pickers of a generation run and puts the lines it makes into the voucher form.
 * RunGeneratorCommand hands a CDialogPicker to StartInventoryVoucherRun; each pick copies the
 * dialog's result out and puts up the wait popup, a cancelled one returns false and leaves the
 * output untouched. EndWait has to come before the lines are inserted, so the popup does not stand
 * over the form.
 */
#include "generator/widgets/inventorypickers.h"

#include "generator/widgets/costsheetdlg.h"
#include "generator/widgets/sourcedirdlgs.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "ledger/vouchers/widgets/vozwpzview.h"
#include "platform/db/database.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/waitpopup.h"

CDialogPicker::CDialogPicker(QWidget* parent) : m_parent(parent) {}

// Defined here because the header only declares CWaitPopup, and unique_ptr needs the whole type to
// delete it.
CDialogPicker::~CDialogPicker() = default;

void CDialogPicker::EndWait()
{
    m_wait.reset();
}

bool CDialogPicker::PickDocuments(int type, const CPickerEntry& entry, std::vector<std::string>& state,
                                  vo::db::Database& linked, std::string& result)
{
    CGoodsDocDirDlg dialog(type, state, entry, linked, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result = dialog.Result();
    m_wait = std::make_unique<CWaitPopup>();
    return true;
}

bool CDialogPicker::PickSettlements(int kind, const CPickerEntry& entry, std::vector<std::string>& state,
                                    vo::db::Database& linked, std::string& result)
{
    CSettleDirDlg dialog(kind, state, entry, linked, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result = dialog.Result();
    m_wait = std::make_unique<CWaitPopup>();
    return true;
}

bool CDialogPicker::PickCostSheet(int lastMonth, int kind, const CPickerEntry& entry,
                                  vo::db::Database& linked, int& month)
{
    CCostSheetDlg dialog(lastMonth, entry.title, entry.icon, linked, m_parent);
    dialog.m_nSlotKind = kind;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    month = dialog.Month();
    m_wait = std::make_unique<CWaitPopup>();
    return true;
}

void RunGeneratorCommand(CVozwpzView& view)
{
    CVozwpzDoc* doc = view.VoucherDoc();
    if (!doc || !doc->m_pDatabase)
        return;
    try {
        CDialogPicker picker(&view);
        CGeneratedVoucher made;
        const int ran = StartInventoryVoucherRun(*doc->m_pDatabase, picker, made);
        picker.EndWait();
        if (!ran)
            return;
        // Without lines there is nothing to tie to the sources.
        if (!made.lines.empty()) {
            // Kind and sources are set before the insertion, so the document already has them
            // while the lines arrive.
            doc->m_nGeneratorKind = made.kind;
            doc->m_sGeneratorSources = made.sources;
        }
        view.m_bInsertingGenerated = true;
        view.InsertEntryLines(made.lines);
        view.m_bInsertingGenerated = false;
    } catch (const vo::db::DbError& e) {
        // The picker is already destroyed by the unwinding, and its popup with it, when the error
        // shows.
        view.m_bInsertingGenerated = false;
        vo::ui::ShowDbError(&view, e);
    }
}

void InstallGeneratorCommand()
{
    CVozwpzView::SetGeneratorCommand(RunGeneratorCommand);
}
