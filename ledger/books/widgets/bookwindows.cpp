/*
 * Gives two documents the functions that ask the user for their parameters, and builds the
 * templates that create each document with its frame and view. For the account books a Query is
 * copied into the account browser and back after acceptance; for the summary the voucher directory
 * works on the document itself. The template functions do not call InstallBookWindows, so the
 * caller must do so before a document needs its dialog.
 */
#include "ledger/books/widgets/bookwindows.h"

#include "ledger/vouchers/vozwpzalldoc.h"
#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/vouchers/widgets/voucherdirdlg.h"
#include "ledger/vouchers/widgets/vozwpzallview.h"
#include "ledger/books/widgets/zwsanlview.h"
#include "ledger/books/zwsanldoc.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"
#include "ui/widgets/uienv.h"

namespace {

constexpr int kMenuResource = 309;

// The account browser's query form for the books: the year and months,
// the account or pattern, the record-status and multi-column options; with
// several accounts allowed, the accounts selected in its list.
bool RunBookQuery(vo::db::Database& db, CZwSanLDoc::Query& query)
{
    CAccountBrowserDlg dlg(query.generalLedger ? 1 : 0, &db, CAccountBrowserDlg::PickOrType,
                           QString::fromStdString(query.account), 1, 0, query.statusA, query.statusB,
                           query.multiColumn, query.hideEmptyColumns, vo::ui::VoMainWindow());
    dlg.m_strQueryInput = QString::fromStdString(query.yearAndMonths);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Nothing is written to the query before this point, so a cancelled form leaves it as it was.
    query.fromMonth = dlg.m_strFromMonth.toStdString();
    query.toMonth = dlg.m_strToMonth.toStdString();
    // Typed text goes before the list: " 101 " gives 101, while blanks alone give the code chosen
    // in the list.
    query.account = dlg.m_strAccountText.trimmed().toStdString();
    if (query.account.empty())
        query.account = dlg.ChosenCode().toStdString();
    query.statusA = dlg.m_nIncludeUnreviewed;
    query.statusB = dlg.m_nOwnAccount;
    query.multiColumn = dlg.m_nMultiColumn;
    query.hideEmptyColumns = dlg.m_nHideEmptyColumns;
    // Cleared even without multiple selection, so accounts of an earlier run do not remain.
    query.chosen.clear();
    if (query.multiSelect) {
        for (const QString& code : dlg.SelectedAccounts())
            query.chosen.push_back(code.toStdString());
        // With nothing selected, the single account stands in: account 101 gives a list of just
        // 101. If that is empty too, the list stays empty.
        if (query.chosen.empty() && !query.account.empty())
            query.chosen.push_back(query.account);
    }
    return true;
}

// The voucher directory in its summing mode; its choice goes into the summary's parameter 8.
bool RunSummarySelection(CVozwpzAllDoc& document)
{
    CVoucherDirDlg dlg(document, 1, vo::ui::VoMainWindow());
    return dlg.exec() == QDialog::Accepted;
}

} // namespace

void InstallBookWindows()
{
    CZwSanLDoc::SetQueryDialog(RunBookQuery);
    CVozwpzAllDoc::SetSelectionDialog(RunSummarySelection);
}

std::unique_ptr<CVoDocTemplate> MakeVoucherSummaryTemplate()
{
    // Each lambda makes a new object per call; the casts give it the framework's base pointer as
    // return type.
    auto summary = std::make_unique<CVoDocTemplate>(
        kMenuResource, [] { return static_cast<vo::fw::Document*>(new CVozwpzAllDoc); },
        [] { return static_cast<vo::fw::ChildFrame*>(new CFormChildFrm); },
        [] { return static_cast<vo::fw::View*>(new CVozwpzAllView); }, CVozwpzAllDoc::kTemplate, 1);
    summary->AddEntry(0, "记账凭证汇总表", "记账凭证汇总表", 1, "0115", 637);
    return summary;
}

std::unique_ptr<CVoDocTemplate> MakeAccountBooksTemplate()
{
    auto books = std::make_unique<CVoDocTemplate>(
        kMenuResource, [] { return static_cast<vo::fw::Document*>(new CZwSanLDoc); },
        [] { return static_cast<vo::fw::ChildFrame*>(new CFormChildFrm); },
        [] { return static_cast<vo::fw::View*>(new CZwSanLView); }, CZwSanLDoc::kTemplate, 0);
    books->AddEntry(0, "会计账簿", "", 1, "0101", 633);
    return books;
}
