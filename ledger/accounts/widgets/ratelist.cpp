/*
 * Shows the exchange rates of the currency in m_strCurrency and runs add, modify and delete on
 * them. The owner sets the database and the currency before calling Fill, which reads m_records
 * and adds one row for each in the same order, so a row number is also an index into m_records.
 * After a change the list is filled again and a row is selected by date or position. m_working
 * holds the record given to the edit dialog and, while adding, carries the last stored rate into
 * the next round.
 */
#include "ledger/accounts/widgets/ratelist.h"

#include "foundation/strhelp.h"
#include "ledger/accounts/currencylistops.h"
#include "ledger/accounts/widgets/rateeditdlg.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/vodlg.h"

#include <QMenu>

#include <algorithm>

using namespace vo::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CRateList::CRateList(QWidget* parent) : CVoListCtrl(parent) {}

// The callback is optional; calling an empty std::function would throw.
void CRateList::Changed()
{
    if (m_onChanged)
        m_onChanged();
}

void CRateList::Fill()
{
    m_records.clear();
    clear();
    if (m_pDatabase == nullptr)
        return;
    LoadExchangeRates(m_strCurrency, m_records, *m_pDatabase);
    for (const CRateRecord& rate : m_records)
        InsertRow({Q(rate.T), Q(FormatNumber(rate.MY1, 0, 0, 4)), Q(FormatNumber(rate.MY2, 0, 0, 4))}, 0);
}

// A date not found leaves the selection as it was.
bool CRateList::SelectDate(const std::string& date)
{
    const int index = FindRateIndex(date, m_records);
    if (index < 0)
        return false;
    clearSelection();
    SelectItem(index);
    return true;
}

void CRateList::OnNew()
{
    const int selected = GetFirstSelectedItem();
    if (selected >= 0 && selected < static_cast<int>(m_records.size()))
        m_working = m_records[selected];
    else if (!m_records.empty())
        m_working = m_records.back();
    else
        m_working.Clear();
    // Adding goes on until the dialog is cancelled.
    for (;;) {
        CRateEditDlg dlg(m_pDatabase, Q(m_strCurrency), m_working, true, window());
        if (dlg.exec() != QDialog::Accepted)
            break;
        Fill();
        SelectDate(dlg.Record().T);
        // The next dialog proposes from the rate just stored. The copy is needed because dlg,
        // which owns the record, ends with this round.
        m_working = dlg.Record();
    }
    if (selected < 0)
        Changed();
}

void CRateList::OnOpen()
{
    OnModify();
}

void CRateList::OnModify()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.size() != 1 || selected.front() >= static_cast<int>(m_records.size()))
        return;
    m_working = m_records[selected.front()];
    CRateEditDlg dlg(m_pDatabase, Q(m_strCurrency), m_working, false, window());
    // An OK that changed nothing skips the refill.
    if (dlg.exec() != QDialog::Accepted || dlg.Record().Equals(m_working))
        return;
    Fill();
    // Uses the stored date, not the old one or the row number, since the date itself may have been
    // changed and the row moved with it.
    SelectDate(dlg.Record().T);
}

void CRateList::OnDelete()
{
    // The dates are copied out first because Fill empties m_records.
    std::vector<std::string> dates;
    for (int i : GetSelectedIndexes())
        if (i < static_cast<int>(m_records.size()))
            dates.push_back(m_records[i].T);
    if (dates.empty())
        return;
    try {
        DeleteRates(*m_pDatabase, m_strCurrency, dates);
    } catch (const vo::db::DbError& e) {
        VoMessageBox(this, Q(e.UserMessage()), MsgIcon::Error);
    }
    // Also done after an error, so that the rows show what the year file really holds.
    Fill();
    if (GetItemCount() > 0) {
        clearSelection();
        SelectItem(GetItemCount() - 1);
    }
    Changed();
}

void CRateList::InitPopupMenu(QMenu& menu)
{
    static const int kRemoved[] = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL,
                                   ID_LIST_INVERT};
    // actions() returns a list of its own, so removing actions from the menu doesn't disturb the
    // loop.
    for (QAction* action : menu.actions())
        if (std::find(std::begin(kRemoved), std::end(kRemoved), action->data().toInt()) != std::end(kRemoved))
            menu.removeAction(action);
}

bool CRateList::IsCommandEnabled(int nId)
{
    // Counts selected rates, while adding depends on selected currencies: with none or two of
    // those, or with no callback set, a new rate would have no single currency to belong to.
    const int n = static_cast<int>(GetSelectedIndexes().size());
    switch (nId) {
    case ID_LIST_NEW:
        return m_selectedCurrencies && m_selectedCurrencies() == 1;
    case ID_LIST_OPEN:
    case ID_LIST_MODIFY:
        return n == 1;
    case ID_LIST_DELETE:
        return n >= 1;
    default:
        return true;
    }
}

Qt::Alignment CRateList::GetColumnFormat(int nColumn)
{
    // Column 0 is the date; the two amounts are set to the right so that their digits line up.
    return nColumn > 0 ? Qt::AlignRight : Qt::AlignLeft;
}

void CRateList::GetIcons(QList<QIcon>& icons)
{
    icons << CVoDlg::ResourceIcon(609);
}
