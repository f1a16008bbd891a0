/*
 * Connects the single-entry journals to the program. RegisterTemplates sets the module's identity,
 * installs menu and keys, hands the dialogs to the document and view classes as hooks, and then
 * registers the templates, each pairing a number with its windows and right. The two entry dialogs
 * are filled from the document's state items and write them back only after OK, so a cancelled
 * dialog leaves the document as it was.
 */
#include "cash/widgets/xmdatatype.h"

#include "cash/voxmdoc1.h"
#include "cash/voxmdoc2.h"
#include "cash/widgets/entrydlgs.h"
#include "cash/widgets/interestwindows.h"
#include "cash/widgets/voxmview1.h"
#include "cash/widgets/voxmview2.h"
#include "cash/xmmodule.h"
#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/books/fendodoc.h"
#include "ledger/books/widgets/balancewindows.h"
#include "ledger/books/widgets/bookwindows.h"
#include "ledger/books/widgets/fendoview.h"
#include "ledger/books/widgets/zwfashengeview.h"
#include "ledger/books/widgets/zwsanlview.h"
#include "ledger/books/widgets/zwsubtprnview.h"
#include "ledger/books/zwfashengedoc.h"
#include "ledger/books/zwsanldoc.h"
#include "ledger/books/zwsubtprndoc.h"
#include "ledger/ledgermodule.h"
#include "platform/db/database.h"
#include "platform/fw/resources.h"
#include "shell/widgets/setupcommands.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"
#include "sheet/widgets/sheettemplate.h"
#include "sheet/widgets/sheetwindows.h"
#include "ui/widgets/uienv.h"

namespace {

// Fixes the module number and the menu, so a call names only what differs. Doc and View must be
// written out, as no parameter lets the compiler deduce them.
template <class Doc, class View>
std::unique_ptr<CVoDocTemplate> MakeTemplate(int number, int copies, const char* name, const char* description,
                                             const char* right, int icon)
{
    return MakeEntryTemplate<Doc, View>(xm::kModuleNumber, xm::kMenuResource, number, copies,
                                        {name, description, right, icon});
}

// Asks for month and account before the sheet by account is loaded; false means no database or a
// cancelled dialog.
bool RunEntryByAccount(CVoxmDoc1& doc)
{
    if (!doc.m_pDatabase)
        return false;
    CEntryByAccountDlg dlg(*doc.m_pDatabase, vo::ui::VoMainWindow());
    dlg.m_sYear = doc.GetStateItem(CVoxmDoc1::kParamYear);
    dlg.m_sMonth = doc.GetStateItem(CVoxmDoc1::kParamMonth);
    dlg.m_sAccount = doc.GetStateItem(CVoxmDoc1::kParamAccount);
    dlg.m_bReadOnly = doc.GetStateItem(CJournalDoc::kParamReadOnly) == "1";
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The dialog returns year and month as one string, which is split by position: 202403 gives
    // 2024 and 03.
    doc.SetStateItem(CVoxmDoc1::kParamYear, dlg.m_sYearMonth.substr(0, 4));
    doc.SetStateItem(CVoxmDoc1::kParamMonth, dlg.m_sYearMonth.substr(4, 2));
    doc.SetStateItem(CVoxmDoc1::kParamAccount, dlg.m_sAccount);
    doc.SetStateItem(CJournalDoc::kParamReadOnly, dlg.m_bReadOnly ? "1" : "0");
    return true;
}

bool RunEntryByDate(CVoxmDoc2& doc)
{
    if (!doc.m_pDatabase)
        return false;
    CEntryByDateDlg dlg(*doc.m_pDatabase, vo::ui::VoMainWindow());
    dlg.m_sYear = doc.GetStateItem(CVoxmDoc2::kParamYear);
    dlg.m_sMonth = doc.GetStateItem(CVoxmDoc2::kParamMonth);
    dlg.m_sDay = doc.GetStateItem(CVoxmDoc2::kParamDay);
    // Anything but a stored 0 starts as read only, a blank item included; the sheet by account is
    // read only just for a stored 1.
    dlg.m_bReadOnly = doc.GetStateItem(CJournalDoc::kParamReadOnly) != "0";
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Split by position as well: 20240315 gives 2024, 03 and 15. An accepted date needs its full
    // length, because substr throws when the start lies past the end.
    doc.SetStateItem(CVoxmDoc2::kParamYear, dlg.m_sDate.substr(0, 4));
    doc.SetStateItem(CVoxmDoc2::kParamMonth, dlg.m_sDate.substr(4, 2));
    doc.SetStateItem(CVoxmDoc2::kParamDay, dlg.m_sDate.substr(6, 2));
    doc.SetStateItem(CJournalDoc::kParamReadOnly, dlg.m_bReadOnly ? "1" : "0");
    return true;
}

} // namespace

CXmDataType::CXmDataType() : CHookedDataType(xm::kHooks) {}

// Menu and keys are checked separately, so a program that brings its own menu still gets the keys,
// and a second call changes nothing once both are filled.
void CXmDataType::InstallResources()
{
    vo::fw::ResourceTable& resources = vo::fw::ResourceTable::Instance();
    const vo::fw::MenuDescription* menu = resources.Menu(xm::kMenuResource);
    if (!menu || menu->empty())
        resources.SetMenu(xm::kMenuResource,
                          {vo::fw::MenuItem::Popup(
                              QStringLiteral("设置(&S)"),
                              {vo::fw::MenuItem::Command(setupcmd::CashAccounts, QStringLiteral("设置账户...")),
                               vo::fw::MenuItem::Command(setupcmd::CashOpeningBalances,
                                                         QStringLiteral("年初账户余额...")),
                               vo::fw::MenuItem::Separator(),
                               vo::fw::MenuItem::Command(setupcmd::Currencies,
                                                         QStringLiteral("外币账户设置..."))})});
    if (const auto* keys = resources.Accelerators(xm::kMenuResource); keys && !keys->empty())
        return;
    // Starts from the standard keys of the sheet frame, so that the table holds them together with
    // the three added for the sheet by date.
    std::vector<vo::fw::Accelerator> keys = CFormChildFrm::StandardAccelerators();
    keys.push_back({QKeySequence(Qt::Key_F2), CVoxmView2::kCmdAccountList});
    // CVoxmView3 uses the same two ids for 后退 and 子目, so what such a command does depends on the
    // view that receives it.
    keys.push_back({QKeySequence(Qt::CTRL | Qt::Key_PageUp), CVoxmView2::kCmdPreviousDay});
    keys.push_back({QKeySequence(Qt::CTRL | Qt::Key_PageDown), CVoxmView2::kCmdNextDay});
    resources.SetAccelerators(xm::kMenuResource, keys);
}

// The hooks are set through static functions and so hold for the classes, not for a single sheet.
void CXmDataType::InstallEntryWindows()
{
    InstallSheetWindows();
    InstallBookWindows();
    InstallBalanceWindows();
    CVoxmDoc1::SetParamDialog(RunEntryByAccount);
    CVoxmDoc2::SetParamDialog(RunEntryByDate);
    CVoxmView2::SetAccountPicker([](vo::db::Database& db, std::string& code, bool pick, QWidget* parent) {
        QString chosen = QString::fromStdString(code);
        // Only picking passes PickLowest; looking passes no flag. The caller's code is overwritten
        // only when the browser returns true.
        if (!CAccountBrowserDlg::PickAccount(0, db, pick ? CAccountBrowserDlg::PickLowest : 0, chosen, parent))
            return false;
        code = chosen.toStdString();
        return true;
    });
}

void CXmDataType::RegisterTemplates()
{
    SetModuleIdentity();
    InstallResources();
    InstallEntryWindows();
    // A right is the module's 02 followed by a function code from xm's list: 0213 is 13, 数据录入.
    Register(MakeTemplate<CVoxmDoc1, CVoxmView1>(CVoxmDoc1::kTemplate, 0, "按户录入数据", "按户录入数据", "0213",
                                                 635));
    AddTemplate(MakeTemplate<CVoxmDoc2, CVoxmView2>(CVoxmDoc2::kTemplate, 0, "按日期录入数据", "按日期录入数据",
                                                    "0213", 609));
    // The ledger's document and view classes under journal numbers. xm::GetDefaultPageSetup maps
    // these numbers to the ledger's layouts for their paper, 122 to 122 - 20 = 102 and 130 to 130
    // - 20 - 1 = 109, so a further ledger book added here needs its case there too.
    AddTemplate(MakeTemplate<CZwSanLDoc, CZwSanLView>(122, 0, "会计账簿", "", "0201", 633));
    AddTemplate(MakeTemplate<CFendoDoc, CFendoView>(127, 1, "账簿记录搜索", "", "0207", 634));
    AddTemplate(MakeTemplate<CZwFaShengEDoc, CZwFaShengEView>(126, 0, "账簿余额及发生额表", "账簿余额及发生额表",
                                                              "0206", 630));
    AddTemplate(MakeCashInterestTemplate());
    AddTemplate(MakeReconcileTemplate());
    AddTemplate(MakeTemplate<CZwSubtPrnDoc, CZwSubtPrnView>(130, 1, "账户表", "浏览或打印账户表", "0209", 608));
    CFormDataType::RegisterTemplates();
    // The ledger's interest table belongs to the ledger's module; it is
    // added here until that module adds it itself.
    AddLedgerInterestTemplate();
}
