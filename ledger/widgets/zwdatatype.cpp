/*
 * Connects the ledger module to the program: it registers document templates, provides a menu, and
 * attaches dialogs to the set-up commands. RegisterTemplates installs the menu and the voucher and
 * book windows along with the templates. InstallSetupDialogs is a separate entry that receives the
 * command table from its caller and stores functions in it; the dialogs open later, when such a
 * function is called with a database.
 */
#include "ledger/widgets/zwdatatype.h"

#include "ledger/ledgermodule.h"
#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/books/widgets/balancewindows.h"
#include "ledger/books/widgets/bookwindows.h"
#include "ledger/accounts/widgets/currencydlg.h"
#include "ledger/vouchers/widgets/entrytemplatedlg.h"
#include "ledger/vouchers/widgets/entrytypedlg.h"
#include "ledger/periods/widgets/monthclosedlg.h"
#include "ledger/vouchers/widgets/vouchercategorydlg.h"
#include "ledger/vouchers/widgets/voucherwindows.h"
#include "platform/db/database.h"
#include "platform/fw/resources.h"
#include "sheet/vodoctemplate.h"
#include "shell/widgets/setupcommands.h"

CZwDataType::CZwDataType() : CHookedDataType(zw::kHooks) {}

void CZwDataType::InstallMenu()
{
    vo::fw::ResourceTable& resources = vo::fw::ResourceTable::Instance();
    const vo::fw::MenuDescription* menu = resources.Menu(zw::kMenuResource);
    // A menu that already has items is kept, so a second call changes nothing. With none, or an
    // empty one, a single popup is built from the module's set-up commands.
    if (menu && !menu->empty())
        return;
    resources.SetMenu(
        zw::kMenuResource,
        {vo::fw::MenuItem::Popup(QStringLiteral("设置(&S)"), CSetupCommands::MenuItems(zw::kModuleNumber))});
}

void CZwDataType::InstallSetupDialogs(CSetupCommands& setup)
{
    // Each function gets its database when it is run and captures nothing, so none of them depends
    // on this object or on a file being open now.
    setup.SetDialog(setupcmd::Currencies, [](vo::db::Database& db) { CCurrencyDlg::Run(db); });
    setup.SetDialog(setupcmd::Accounts,
                    [](vo::db::Database& db) { CAccountBrowserDlg::RunSetup(1, db, false); });
    // Accounts and opening balances share one browser: the first argument is 1 here and 0 for the
    // cash journals, and the last is true for opening balances and false for the accounts.
    setup.SetDialog(setupcmd::OpeningBalances,
                    [](vo::db::Database& db) { CAccountBrowserDlg::RunSetup(1, db, true); });
    setup.SetDialog(setupcmd::MonthClose, [](vo::db::Database& db) { CMonthCloseDlg::Run(db); });
    setup.SetDialog(setupcmd::VoucherCategories, [](vo::db::Database& db) { CVoucherCategoryDlg::Run(db); });
    setup.SetDialog(setupcmd::EntryTemplates, [](vo::db::Database& db) { CEntryTemplateDlg::Run(db); });
    setup.SetDialog(setupcmd::EntryTypes, [](vo::db::Database& db) { CEntryTypeDlg::Run(db); });
    // The cash journals' accounts live in XM, which their own module makes;
    // a year file without it has none to set.
    const auto hasCashAccounts = [](vo::db::Database& db) {
        // Both tables are required; one alone leaves the answer false. The test goes in beside the
        // two cash dialogs as an extra argument, while the other dialogs are set without one.
        return db.TableExists("XM") && db.TableExists("PX");
    };
    setup.SetDialog(
        setupcmd::CashAccounts, [](vo::db::Database& db) { CAccountBrowserDlg::RunSetup(0, db, false); },
        hasCashAccounts);
    setup.SetDialog(
        setupcmd::CashOpeningBalances,
        [](vo::db::Database& db) { CAccountBrowserDlg::RunSetup(0, db, true); }, hasCashAccounts);
}

void CZwDataType::RegisterTemplates()
{
    SetModuleIdentity();
    InstallMenu();
    InstallVoucherWindows();
    // The ledger's templates (vouchers 100 and 101, books 102, 106, 107 and
    // 109, interest 108, comparison 110, asset cards 111) are registered here
    // as their documents are built; the first of them through Register.
    std::unique_ptr<CVoDocTemplate> vouchers = MakeVoucherTemplate();
    // The module number is set while the pointer still owns the template; the move in the next
    // line leaves it null. The cast there is unchecked and relies on Register handing back the
    // template it was given.
    vouchers->SetModuleNumber(m_nSoft);
    OnTemplateAdded(static_cast<CVoDocTemplate*>(Register(std::move(vouchers))));
    InstallBookWindows();
    OnTemplateAdded(AddTemplate(MakeVoucherSummaryTemplate()));
    OnTemplateAdded(AddTemplate(MakeAccountBooksTemplate()));
    // Taken by reference because each template is moved out of the container into AddTemplate,
    // which a const element would not allow.
    for (auto& balance : MakeBalanceTemplates())
        OnTemplateAdded(AddTemplate(std::move(balance)));
    // The base class registers after the ledger's own templates, so an addition placed above this
    // line keeps coming before the base's.
    CFormDataType::RegisterTemplates();
}
