/*
 * Shows the currencies of a year file and runs the commands on them. Fill reads m_records and adds
 * the rows in the same order, so a row number is also an index into m_records; the commands rely
 * on this. Each command takes what it needs from the selection, lets the edit dialog or a ledger
 * function change the year file, fills the list again, selects a row by code or position, and
 * calls Changed so that the owner can follow.
 */
#include "ledger/accounts/widgets/currencylist.h"

#include "ledger/accounts/currencylistops.h"
#include "ledger/accounts/widgets/currencyeditdlg.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/vodlg.h"

using namespace vo::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CCurrencyList::CCurrencyList(QWidget* parent) : CYearFileList(parent) {}

void CCurrencyList::Fill()
{
    // Records and rows are emptied together, so without a database the list is empty rather than
    // showing old rows.
    m_records.clear();
    clear();
    if (m_pDatabase == nullptr)
        return;
    LoadCurrencyList(m_records, *m_pDatabase);
    for (const CCurrencyRecord& currency : m_records)
        InsertRow({Q(currency.WNO), Q(currency.NA), Q(currency.HO)}, 0);
}

// An unknown code leaves the selection as it was, since it is cleared only after the code is
// found.
bool CCurrencyList::SelectCode(const std::string& code)
{
    const int index = FindCurrencyIndex(code, m_records);
    if (index < 0)
        return false;
    clearSelection();
    SelectItem(index);
    return true;
}

std::string CCurrencyList::SelectedCode() const
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.size() != 1 || selected.front() >= static_cast<int>(m_records.size()))
        return {};
    return m_records[selected.front()].WNO;
}

// Each round proposes from the record just stored; the first uses the selected row, else the last
// one, else an empty record.
void CCurrencyList::OnNew()
{
    const int selected = GetFirstSelectedItem();
    CCurrencyRecord current;
    if (selected >= 0 && selected < static_cast<int>(m_records.size()))
        current = m_records[selected];
    else if (!m_records.empty())
        current = m_records.back();
    // Adding goes on until the dialog is cancelled.
    for (;;) {
        CCurrencyEditDlg dlg(m_pDatabase, current, true, window());
        if (dlg.exec() != QDialog::Accepted)
            break;
        Fill();
        SelectCode(dlg.Record().WNO);
        current = dlg.Record();
        Changed();
    }
    // selected is still the value from the start. With no row selected then, two additions
    // followed by a cancel call Changed three times, twice in the loop and once here.
    if (selected < 0)
        Changed();
}

void CCurrencyList::OnOpen()
{
    OnModify();
}

void CCurrencyList::OnModify()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.size() != 1 || selected.front() >= static_cast<int>(m_records.size()))
        return;
    // A copy, compared below with what the dialog stored: an OK that changed nothing skips the
    // refill.
    const CCurrencyRecord current = m_records[selected.front()];
    CCurrencyEditDlg dlg(m_pDatabase, current, false, window());
    if (dlg.exec() != QDialog::Accepted || dlg.Record() == current)
        return;
    Fill();
    SelectCode(dlg.Record().WNO);
    Changed();
}

void CCurrencyList::OnDelete()
{
    std::vector<std::string> codes;
    for (int i : GetSelectedIndexes())
        if (i < static_cast<int>(m_records.size()))
            codes.push_back(m_records[i].WNO);
    if (codes.empty())
        return;
    // A currency an account uses stays, without a word.
    Change([&] { DeleteCurrencies(*m_pDatabase, codes); });
    Fill();
    if (GetItemCount() > 0) {
        clearSelection();
        // The number of codes serves as the row, capped at the last one: deleting 1 of 4 selects
        // min(1, 2) = 1, the second row.
        SelectItem(std::min(static_cast<int>(codes.size()), GetItemCount() - 1));
    }
    Changed();
}

void CCurrencyList::OnPaste()
{
    const std::vector<std::string> codes = PastedRows();
    // Declared out here so that a database PasteSource opens and hands over stays open until the
    // paste is done.
    std::unique_ptr<vo::db::Database> opened;
    vo::db::Database* source = codes.empty() ? nullptr : PasteSource(opened);
    if (!source)
        return;
    Change([&] { PasteCurrencies(*m_pDatabase, *source, codes); });
    Fill();
    // Goes backwards to select the last pasted code that is now in the list.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        if (IsCurrencyCode(*it) && SelectCode(*it))
            break;
    Changed();
}

int CCurrencyList::GetListNumber()
{
    return 521;
}

void CCurrencyList::GetIcons(QList<QIcon>& icons)
{
    icons << CVoDlg::ResourceIcon(600);
}
