#pragma once

// The module descriptor of payroll: module 6, menu 313, tab "工资", added
// last at start-up. The answers to the hooks are the payroll engine's
// (payroll/payrollmodule.h, payroll/payrollschema.h), gathered in
// gz::kHooks; the descriptor installs the 设置 menu with the payroll set-up
// commands.
//
// The engine: formats, items and departments (gzdefs), employees and values
// by month (gzmonthly), the pay sheet with its column formulas (gzeditdoc,
// gzformula), the summary (gzsumdoc), the slips (gzslip) and the annual
// sheet (gzyeardoc); each sheet's view is in widgets/.

#include "admin/modulehooks.h"
#include "sheet/formdatatype.h"

class CSetupCommands;

class CGzDataType : public CHookedDataType<CFormDataType> {
public:
    CGzDataType();

    void RegisterTemplates() override;

    // Menu 313, whose first popup is payroll's "设置(&S)" menu.
    static void InstallMenu();
    // Hands the payroll set-up dialogs to the set-up commands.
    static void InstallSetupDialogs(CSetupCommands& setup);
};
