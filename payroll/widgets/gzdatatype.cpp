/*
 * Registers payroll's sheets, menu, shortcuts and set-up dialogs with the application's framework.
 * RegisterTemplates sets the module identity and the menu first, then adds the pay, annual, slip
 * and summary templates and hands over to the base class. InstallMenu leaves alone what is already
 * installed, so calling it again changes nothing.
 */
#include "payroll/widgets/gzdatatype.h"

#include "payroll/payrollmodule.h"
#include "payroll/widgets/gzeditview.h"
#include "payroll/widgets/gzslipview.h"
#include "payroll/widgets/gzsumview.h"
#include "payroll/widgets/gzyearview.h"
#include "payroll/widgets/paydeptstaffdlg.h"
#include "payroll/widgets/payformatitemdlg.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"
#include "payroll/widgets/paymonthdlgs.h"
#include "platform/db/database.h"
#include "platform/fw/resources.h"
#include "shell/widgets/setupcommands.h"

CGzDataType::CGzDataType() : CHookedDataType(gz::kHooks) {}

void CGzDataType::InstallMenu()
{
    vo::fw::ResourceTable& resources = vo::fw::ResourceTable::Instance();
    // Accelerators and menu are tested apart, so a resource table that brings one of them still
    // receives the other.
    if (const auto* keys = resources.Accelerators(gz::kMenuResource); !keys || keys->empty()) {
        std::vector<vo::fw::Accelerator> all = CFormChildFrm::StandardAccelerators();
        // The shortcuts extend the standard set, since SetAccelerators is given the whole list for
        // the menu.
        all.push_back({QKeySequence(Qt::Key_F5), CGzEditView::kCmdRunFormulas});
        all.push_back({QKeySequence(Qt::CTRL | Qt::Key_PageUp), CGzSignalSheetView::kCmdPrevious});
        all.push_back({QKeySequence(Qt::CTRL | Qt::Key_PageDown), CGzSignalSheetView::kCmdNext});
        resources.SetAccelerators(gz::kMenuResource, all);
    }
    const vo::fw::MenuDescription* menu = resources.Menu(gz::kMenuResource);
    if (menu && !menu->empty())
        return;
    resources.SetMenu(
        gz::kMenuResource,
        {vo::fw::MenuItem::Popup(QStringLiteral("设置(&S)"), CSetupCommands::MenuItems(gz::kModuleNumber))});
}

void CGzDataType::InstallSetupDialogs(CSetupCommands& setup)
{
    // A year file opened after login has the payroll tables (CheckDataSchema).
    const auto hasPayroll = [](vo::db::Database& db) { return db.TableExists("GzFmt"); };
    setup.SetDialog(
        setupcmd::PayFormats, [](vo::db::Database& db) { CPayFormatItemDlg::Run(db); }, hasPayroll);
    setup.SetDialog(
        setupcmd::PayDepartments, [](vo::db::Database& db) { CPayDeptStaffDlg::Run(db); }, hasPayroll);
    setup.SetDialog(
        setupcmd::PayCodeLength, [](vo::db::Database& db) { CStaffCodeLenDlg::Run(db); }, hasPayroll);
    setup.SetDialog(
        setupcmd::PayCopyMonth, [](vo::db::Database& db) { CPayCopyMonthDlg::Run(db); }, hasPayroll);
}

void CGzDataType::RegisterTemplates()
{
    SetModuleIdentity();
    InstallMenu();
    auto sheets = MakePaySheetTemplates();
    // The first template goes through Register and is moved from, so the loop starts at 1. front()
    // needs a non-empty list, and MakePaySheetTemplates returns eight.
    Register(std::move(sheets.front()));
    for (std::size_t i = 1; i < sheets.size(); ++i)
        AddTemplate(std::move(sheets[i]));
    AddTemplate(MakeAnnualSheetTemplate());
    AddTemplate(MakePaySlipTemplate());
    AddTemplate(MakePaySummaryTemplate());
    CFormDataType::RegisterTemplates();
}
