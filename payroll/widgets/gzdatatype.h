#pragma once

// The module descriptor of payroll: module 6, menu 313, tab "工资", added
// last at start-up. The answers are the payroll engine's
// (payroll/payrollmodule.h, payroll/payrollschema.h); the descriptor hands
// each hook on and installs the 设置 menu with the payroll set-up commands.
//
// The engine: formats, items and departments (gzdefs), employees and values
// by month (gzmonthly), the pay sheet with its column formulas (gzeditdoc,
// gzformula), the summary (gzsumdoc), the slips (gzslip) and the annual
// sheet (gzyeardoc); each sheet's view is in widgets/.

#include "sheet/formdatatype.h"

class CSetupCommands;

class CGzDataType : public CFormDataType {
public:
    CGzDataType();

    void RegisterTemplates() override;
    void CheckDataSchema(vo::db::Database& yearDb) override;
    void InitNewDataFile(vo::db::Database& yearDb, int year) override;
    void GetFunctionList(CStrArray& codes, CStrArray& names) override;
    void GetDefaultPageSetup(int layout, const std::string& fieldMode, CPrintSetup& setup) override;
    void GetCarryItems(std::vector<int>& keys, CStrArray& names, CStrArray& tableLists) override;
    std::vector<std::string> CarryItem(int group, int number, vo::db::Database& previousYear,
                                       vo::db::Database& openYear, const StatusSink& status) override;
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& resultType) override;
    void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names) override;

    // Menu 313, whose first popup is payroll's "设置(&S)" menu.
    static void InstallMenu();
    // Hands the payroll set-up dialogs to the set-up commands.
    static void InstallSetupDialogs(CSetupCommands& setup);
};
