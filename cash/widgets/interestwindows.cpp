/*
 * Gives the interest table and the reconciliation statement their dialogs and builds the templates
 * that open them. Each parameter runner copies the document's values into a modal dialog and
 * writes them back only when the dialog is accepted, so cancelling leaves the parameters as they
 * were. The runners, the progress window and the posting dialog are handed to the documents and
 * the view through static setters. Each template maker installs these hooks first, so that a
 * document opened from its template finds them in place.
 */
#include "cash/widgets/interestwindows.h"

#include "admin/rootapp.h"
#include "cash/voxmdoc3.h"
#include "cash/voxmdoc4.h"
#include "cash/widgets/interestdlgs.h"
#include "cash/widgets/voxmview3.h"
#include "cash/widgets/voxmview4.h"
#include "cash/xmmodule.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/ledgermodule.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "sheet/formdatatype.h"
#include "sheet/views/widgets/forthview.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/sheettemplate.h"
#include "ui/widgets/progressdlg.h"
#include "ui/widgets/uienv.h"

namespace {

// The interest table and the statement open without the main window's
// choice list (the information box).
void HideChoiceBar()
{
    // Without an application or a main window there is no bar to hide, and the dialog is still
    // run.
    vo::fw::Application* app = vo::fw::Application::Instance();
    if (vo::fw::MainFrame* main = app ? app->MainWindow() : nullptr)
        main->ShowControlBar(CForthView::kInfoBox, false);
}

bool RunInterestDialog(CVoxmDoc3& doc)
{
    if (!doc.m_pDatabase)
        return false;
    HideChoiceBar();
    CInterestDlg dlg(doc.IsLedger(), *doc.m_pDatabase, vo::ui::VoMainWindow());
    // The dates must be digits run together, year first: "20240315" splits into "2024", "03" and
    // "15". A date shorter than six characters would make substr throw.
    const CInterestQuery& q = doc.m_query;
    dlg.m_sStartYear = q.start.substr(0, 4);
    dlg.m_sStartMonth = q.start.substr(4, 2);
    dlg.m_sStartDay = q.start.substr(6, 2);
    dlg.m_sStopYear = q.stop.substr(0, 4);
    dlg.m_sStopMonth = q.stop.substr(4, 2);
    dlg.m_sStopDay = q.stop.substr(6, 2);
    dlg.m_sAccount = q.account;
    dlg.m_dDailyRate = q.dailyRate;
    dlg.m_nRateType = doc.m_nRateType;
    dlg.m_bDebit = q.debitSide;
    dlg.m_bThirtyDays = q.thirtyDayMonths;
    dlg.m_bAllSub = q.allSubAccounts;
    dlg.m_bOptionA = q.optionA;
    dlg.m_bOptionB = q.optionB;
    dlg.m_bDropZero = q.dropZero;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The same object as q, now for writing. The rate type is kept on the document itself, beside
    // the query.
    CInterestQuery& t = doc.m_query;
    t.start = dlg.StartDate();
    t.stop = dlg.StopDate();
    t.account = dlg.m_sAccount;
    t.dailyRate = dlg.m_dDailyRate;
    doc.m_nRateType = dlg.m_nRateType;
    t.debitSide = dlg.m_bDebit;
    t.thirtyDayMonths = dlg.m_bThirtyDays;
    t.allSubAccounts = dlg.m_bAllSub;
    t.optionA = dlg.m_bOptionA;
    t.optionB = dlg.m_bOptionB;
    t.dropZero = dlg.m_bDropZero;
    doc.StoreParamTexts();
    return true;
}

bool RunReconcileDialog(CVoxmDoc4& doc)
{
    if (!doc.m_pDatabase)
        return false;
    HideChoiceBar();
    CReconcileDlg dlg(*doc.m_pDatabase, vo::ui::VoMainWindow());
    auto text = [&](int i) { return doc.GetStateItem(i); };
    dlg.m_sStartYear = text(CVoxmDoc4::kStartYear);
    dlg.m_sStartMonth = text(CVoxmDoc4::kStartMonth);
    dlg.m_sStartDay = text(CVoxmDoc4::kStartDay);
    dlg.m_sStopYear = text(CVoxmDoc4::kStopYear);
    dlg.m_sStopMonth = text(CVoxmDoc4::kStopMonth);
    dlg.m_sStopDay = text(CVoxmDoc4::kStopDay);
    dlg.m_sAccount = text(CVoxmDoc4::kAccount);
    dlg.m_sBalance = text(CVoxmDoc4::kBalance);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // One digit anywhere decides: an empty field or a lone "-" falls back to the document's
    // balance, while "0" replaces it. The old text has to be read here, before the list below
    // overwrites it.
    const std::string start = dlg.StartDate(), stop = dlg.StopDate();
    // A balance that is no number keeps the one before; one that is, is
    // kept as the amount the field shows again.
    const std::string balance = dlg.m_sBalance.find_first_of("0123456789") == std::string::npos
                                    ? text(CVoxmDoc4::kBalance)
                                    : PlainNumber(StrToDouble(dlg.m_sBalance), 0, kAmountDecimals);
    // Replaces the whole list, so the eight texts must stand in the order of the indexes used for
    // reading above.
    doc.StateItems().assign({start.substr(0, 4), start.substr(4, 2), start.substr(6, 2), stop.substr(0, 4),
                             stop.substr(4, 2), stop.substr(6, 2), dlg.m_sAccount, balance});
    return true;
}

} // namespace

void InstallInterestWindows()
{
    CVoxmDoc3::SetParamDialog(RunInterestDialog);
    // When the window cannot be created the returned step is empty, so no later call reaches a
    // window that was not made.
    CVoxmDoc3::SetProgressMaker([](int count) -> CVoxmDoc3::ProgressStep {
        auto dlg = std::make_shared<CProgressDlg>();
        if (!dlg->Create(count, vo::ui::VoMainWindow()))
            return {};
        dlg->Show();
        // The window is the step's: it goes when the computation drops the step.
        return [dlg] { dlg->StepIt(); };
    });
    CVoxmDoc4::SetParamDialog(RunReconcileDialog);
    // The date and summary are output parameters written only on acceptance; when false is
    // returned the caller's values are unchanged.
    CVoxmView3::SetPostDialog(
        [](vo::db::Database& db, const std::string& defaultDate, std::string& date, std::string& summary) {
            CInterestPostDlg dlg(db, defaultDate, vo::ui::VoMainWindow());
            if (dlg.exec() != QDialog::Accepted)
                return false;
            date = dlg.m_sDate;
            summary = dlg.m_sSummary;
            return true;
        });
}

std::unique_ptr<CVoDocTemplate> MakeCashInterestTemplate()
{
    InstallInterestWindows();
    return MakeEntryTemplate<CVoxmDoc3, CVoxmView3>(xm::kModuleNumber, xm::kMenuResource,
                                                    CVoxmDoc3::kCashTemplate, 1,
                                                    {"利息计算表", "浏览或打印利息计算表", "0208", 632});
}

std::unique_ptr<CVoDocTemplate> MakeReconcileTemplate()
{
    InstallInterestWindows();
    return MakeEntryTemplate<CVoxmDoc4, CVoxmView4>(xm::kModuleNumber, xm::kMenuResource,
                                                    CVoxmDoc4::kTemplate, 1,
                                                    {"余额调节表", "浏览或打印余额调节表", "0214", 623});
}

// The cash and the ledger table share one document and one view class. The module, the menu, the
// template number and the "0208" or "0108" of the entry set them apart.
std::unique_ptr<CVoDocTemplate> MakeLedgerInterestTemplate()
{
    InstallInterestWindows();
    return MakeEntryTemplate<CVoxmDoc3, CVoxmView3>(zw::kModuleNumber, zw::kMenuResource,
                                                    CVoxmDoc3::kLedgerTemplate, 1,
                                                    {"利息计算表", "浏览或打印利息计算表", "0108", 632});
}

void AddLedgerInterestTemplate()
{
    CRootApp* root = GetRootApp();
    if (!root)
        return;
    // The list of templates is itself the record of an earlier call: once the number is found
    // there, no second template is built.
    for (CVoDocTemplate* t : AllSheetTemplates())
        if (t->GetTemplateNumber() == CVoxmDoc3::kLedgerTemplate)
            return;
    root->AddDocTemplate(MakeLedgerInterestTemplate());
}
