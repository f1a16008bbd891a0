/*
 * Turns the general ledger module into one with sub-ledgers, mostly by letting CZwDataType do its
 * part and adding to the result. RegisterTemplates sets the menu, has the ledger register its
 * templates and then adds the keys. OnTemplateAdded steps in as a template is added: it swaps the
 * window classes, renames entries and puts further templates behind it. Those come from the makers
 * set through SetTemplateMaker, which therefore must be in place before registration.
 */
#include "subledger/widgets/yktype.h"

#include "admin/rootapp.h"
#include "ledger/ledgermodule.h"
#include "platform/db/database.h"
#include "platform/fw/resources.h"
#include "sheet/vodoctemplate.h"
#include "shell/widgets/setupcommands.h"
#include "subledger/books/widgets/ykbookwindows.h"
#include "subledger/widgets/ykchild.h"
#include "subledger/widgets/ykconvertdlg.h"
#include "subledger/widgets/ykdatafiledlg.h"
#include "subledger/widgets/ykdwlistdlg.h"
#include "subledger/widgets/ykimportlistdlg.h"
#include "subledger/widgets/ykmodelistdlg.h"
#include "subledger/widgets/ykpickdlg.h"
#include "subledger/widgets/ykprglistdlg.h"
#include "subledger/widgets/ykview.h"
#include "subledger/ykcarry.h"
#include "subledger/ykdoc.h"
#include "subledger/ykmodule.h"

#include <map>

namespace {

// The description follows the new name only if it was the same as the old one; a separate
// description stays. The comparison has to come before m_sName is overwritten.
void RenameEntry(CVoDocTemplate* docTemplate, const std::string& name)
{
    if (!docTemplate || docTemplate->m_entries.empty())
        return;
    CDocEntry& entry = docTemplate->m_entries.front();
    if (entry.m_sDescription == entry.m_sName)
        entry.m_sDescription = name;
    entry.m_sName = name;
}

// A static inside the function is built on first use, so a maker can be set even during the
// start-up initialisation of another source file.
std::map<int, CYkType::TemplateMaker>& Makers()
{
    static std::map<int, CYkType::TemplateMaker> makers;
    return makers;
}

} // namespace

// A second maker for the same number replaces the first.
void CYkType::SetTemplateMaker(int templateNumber, TemplateMaker maker)
{
    Makers()[templateNumber] = std::move(maker);
}

// One template can pass through several of the switches: 106 gets the CYkChild frame in the
// second, and its name, adaptation and followers in the third.
void CYkType::OnTemplateAdded(CVoDocTemplate* added)
{
    if (!added)
        return;
    std::vector<int> follow;
    switch (added->GetTemplateNumber()) {
    case 100:
        // Vouchers with their sub-ledger lines, typed in the grid under the voucher.
        added->SetDocumentFactory([] { return static_cast<vo::fw::Document*>(new CYkDoc); });
        added->SetFrameFactory([] { return static_cast<vo::fw::ChildFrame*>(new CYkpzChild); });
        added->SetViewFactory([] { return static_cast<vo::fw::View*>(new CYkView); });
        break;
    default:
        break;
    }
    switch (added->GetTemplateNumber()) {
    case 101:
    case 102:
    case 106:
    case 107:
    case 108:
        added->SetFrameFactory([] { return static_cast<vo::fw::ChildFrame*>(new CYkChild); });
        break;
    default:
        break;
    }
    switch (added->GetTemplateNumber()) {
    case 102:
        RenameEntry(added, "分类账");
        follow = {260};
        break;
    case 106:
        RenameEntry(added, "余额及发生额表");
        AdaptYkBalanceTemplate(*added);
        follow = {261, 108, 110};
        break;
    case 109:
        follow = {111};
        break;
    default:
        break;
    }
    // A maker that was set takes precedence over the built-in book template. A number that neither
    // of them provides is skipped, and the order in follow becomes the order of adding.
    for (int number : follow) {
        if (auto it = Makers().find(number); it != Makers().end() && it->second)
            AddTemplate(it->second());
        else if (auto made = MakeYkBookTemplate(number))
            AddTemplate(std::move(made));
    }
}

// Gives the code structure its initial state before a year file is open; CheckDataSchema loads the
// file's own.
CYkType::CYkType()
{
    InitCodeStructure();
}

void CYkType::InstallMenu()
{
    // Starts from the ledger's set-up items and appends the sub-ledger popup, then sets the same
    // list under both menu numbers.
    std::vector<vo::fw::MenuItem> items = CSetupCommands::MenuItems(zw::kModuleNumber);
    items.push_back(vo::fw::MenuItem::Popup(QStringLiteral("分项目、单位核算"), CSetupCommands::SubLedgerMenuItems()));
    vo::fw::ResourceTable& resources = vo::fw::ResourceTable::Instance();
    for (int id : {zw::kMenuResource, yk::kSettingsMenu})
        resources.SetMenu(id, {vo::fw::MenuItem::Popup(QStringLiteral("设置(&S)"), items)});
}

void CYkType::InstallSetupDialogs(CSetupCommands& setup)
{
    CZwDataType::InstallSetupDialogs(setup);
    setup.SetDialog(setupcmd::SubLedgerProjects, [](vo::db::Database& db) { CYkPrgListDlg::Run(db); });
    setup.SetDialog(setupcmd::SubLedgerUnits, [](vo::db::Database& db) { CYkDwListDlg::Run(db); });
    setup.SetDialog(setupcmd::SubLedgerModes, [](vo::db::Database& db) { CYkModeListDlg::Run(db); });
    setup.SetDialog(setupcmd::SubLedgerConvert, [](vo::db::Database& db) { CYkConvertDlg::Run(db, false); });
    setup.SetDialog(setupcmd::SubLedgerRevoke, [](vo::db::Database& db) { CYkConvertDlg::Run(db, true); });
    setup.SetDialog(setupcmd::SubLedgerExport, [](vo::db::Database& db) { CYkDataFileDlg::RunExport(db); });
    setup.SetDialog(setupcmd::SubLedgerLoad, [](vo::db::Database& db) { CYkDataFileDlg::RunLoad(db); });
    setup.SetDialog(setupcmd::SubLedgerReported, [](vo::db::Database& db) { CYkImportListDlg::Run(db); });
    const int opening[] = {setupcmd::SubLedgerOpeningByProject0, setupcmd::SubLedgerOpeningByProject1,
                           setupcmd::SubLedgerOpeningByUnit};
    // The index into opening is the dimension itself: 0 and 1 for the two projects, 2 for the
    // unit. It is captured by value because the handlers run long after the loop variable is gone.
    for (int dimension = 0; dimension < 3; ++dimension)
        setup.SetDialog(opening[dimension], [dimension](vo::db::Database& db) {
            CYkInitBalanceDlg::RunOpeningBalances(db, dimension);
        });
}

void CYkType::RegisterTemplates()
{
    // The ledger's menu is taken as it stands once set, so ours goes first.
    InstallMenu();
    CZwDataType::RegisterTemplates();
    // Comes after the ledger's registration because it extends the accelerators it finds instead
    // of starting a new table.
    InstallKeys();
}

void CYkType::InstallKeys()
{
    // F6 switches between the voucher and its attachment grid.
    vo::fw::ResourceTable& resources = vo::fw::ResourceTable::Instance();
    const auto* keys = resources.Accelerators(zw::kMenuResource);
    std::vector<vo::fw::Accelerator> all = keys ? *keys : std::vector<vo::fw::Accelerator>{};
    // If the command already has a key, nothing is added, so a repeated call does not bind it
    // twice.
    for (const vo::fw::Accelerator& key : all)
        if (key.id == CYkView::kCmdNextPane)
            return;
    all.push_back({QKeySequence(Qt::Key_F6), CYkView::kCmdNextPane});
    resources.SetAccelerators(zw::kMenuResource, all);
}

// The code structure is loaded before the ledger's check runs. A file without the Subt table
// leaves the structure as it was.
void CYkType::CheckDataSchema(vo::db::Database& yearDb)
{
    if (yearDb.TableExists("Subt"))
        LoadCodeStructure(yearDb);
    CZwDataType::CheckDataSchema(yearDb);
    yk::ReplaceSupersededDefaults(yearDb);
}

void CYkType::GetFunctionList(CStrArray& codes, CStrArray& names)
{
    CZwDataType::GetFunctionList(codes, names);
    yk::GetFunctionList(codes, names);
}

void CYkType::GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns)
{
    CZwDataType::GetLinkedColumns(purpose, tables, columns);
    yk::GetLinkedColumns(purpose, tables, columns);
}

void CYkType::GetDefaultPageSetup(int layout, const std::string& fieldMode, CPrintSetup& setup)
{
    // The layout number is first translated to a template number; the ledger then supplies the
    // defaults for that one.
    CZwDataType::GetDefaultPageSetup(yk::PageSetupTemplate(layout), fieldMode, setup);
}

void CYkType::GetLogOperationNames(std::vector<int>& indexes, CStrArray& names)
{
    CZwDataType::GetLogOperationNames(indexes, names);
    yk::GetLogOperationNames(indexes, names);
}

// The sub-ledger part runs even when the ledger reports failed tables, and the result lists the
// failures of both.
std::vector<std::string> CYkType::CarryItem(int group, int number, vo::db::Database& previousYear,
                                            vo::db::Database& openYear, const StatusSink& status)
{
    std::vector<std::string> failed = CZwDataType::CarryItem(group, number, previousYear, openYear, status);
    // Group and number are joined into one key: group 0, number 4 gives 4, and group 1, number 2
    // gives 102. Keys stay distinct only while numbers are below 100.
    for (std::string& table : yk::CarryItem(group * 100 + number, previousYear, openYear, status))
        failed.push_back(std::move(table));
    return failed;
}

CYkType* GetYkType()
{
    return dynamic_cast<CYkType*>(FindModuleType(yk::kModuleNumber));
}
