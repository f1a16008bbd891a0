#pragma once

// The module descriptor of the double-entry general ledger: module 1, menu
// 309, tab "复式账". It stands first in the module list, so the ledger is the
// first tab of the template box and the first to answer every broadcast. The
// answers themselves are the ledger engine's (ledger/ledgermodule.h,
// ledger/ledgerschema.h); the descriptor hands each hook on.

#include "sheet/widgets/formdatatype.h"

#include <functional>
#include <memory>

class CSetupCommands;
class CVoDocTemplate;

class CZwDataType : public CFormDataType {
public:
    CZwDataType();

    // Module number, tab label and menu, then the ledger's document
    // templates as their documents come, then the base.
    void RegisterTemplates() override;

    void CheckDataSchema(vo::db::Database& yearDb) override;
    void InitNewDataFile(vo::db::Database& yearDb, int year) override;
    void GetFunctionList(CStrArray& codes, CStrArray& names) override;
    void GetExtraRights(CStrArray& codes, CStrArray& names) override;
    void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns) override;
    void GetDefaultPageSetup(int layout, const std::string& fieldMode, CPrintSetup& setup) override;
    void GetCarryItems(std::vector<int>& keys, CStrArray& names, CStrArray& tableLists) override;
    std::vector<std::string> CarryItem(int group, int number, vo::db::Database& previousYear,
                                       vo::db::Database& openYear, const StatusSink& status) override;
    // On the open year file; with none open every change is allowed.
    bool CanChangePeriod(int row, const std::string& newDate, const std::string& oldDate) override;
    void OnPeriodChanged(int row, const std::string& newDate, const std::string& oldDate) override;
    // The ledger's fetch functions (ledger/ledgerfetch.h).
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& resultType) override;
    // The standard interface (ledger/stdledger.h).
    std::string WriteStdFormat(vo::db::Database& yearDb) override;
    void ExportStdData(vo::db::Database& yearDb, const std::string& folder, CStdReport& report) override;
    void ImportStdData(vo::db::Database& newYearDb, const std::string& folder, const std::string& formatText,
                       CStdReport& report) override;
    void AddFormulaVariables(CFormulaVarTable& table) override;
    void GetSetupOperations(std::vector<int>& indexes, CStrArray& names) override;
    void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names) override;

    // Menu 309, whose first popup is the ledger's "设置(&S)" menu, unless the
    // program has one already.
    static void InstallMenu();
    // Hands the ledger's set-up dialogs to the set-up commands: currencies,
    // accounts and their opening balances (also those of the cash journals
    // once their tables exist), 结账..., voucher classes, entry templates and
    // entry types.
    static void InstallSetupDialogs(CSetupCommands& setup);

protected:
    // Told of each template as the registration adds it, so that a derived
    // module can rename it or add its own templates after it.
    virtual void OnTemplateAdded(CVoDocTemplate* /*added*/) {}
};
