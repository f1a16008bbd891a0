#pragma once

// The module descriptor of the single-entry cash and bank journals: module
// 2, menu 310, tab "单式账", registered right after the ledger's. Its
// templates are the entry sheets 120 and 121 and the ledger's book
// documents over the journal tables (122 account books, 127 record search,
// 126 balance table, 130 account list). The answers to the hooks are the
// engine's (cash/xmmodule.h, cash/xmschema.h, cash/xmfetch.h).
//
// The rest of the journals: the row store (journalrow), entry by account
// and by date (voxmdoc1, voxmdoc2, with their views in widgets/), the bank
// reconciliation (reconcile, voxmdoc3) and interest (interest, voxmdoc4,
// widgets/interestwindows with template 108 for the ledger).

#include "sheet/widgets/formdatatype.h"

class CXmDataType : public CFormDataType {
public:
    CXmDataType();

    void RegisterTemplates() override;

    void CheckDataSchema(vo::db::Database& yearDb) override;
    void InitNewDataFile(vo::db::Database& yearDb, int year) override;
    void GetFunctionList(CStrArray& codes, CStrArray& names) override;
    // "0002" 外币账户设置, the ledger's right that the journals share.
    void GetExtraRights(CStrArray& codes, CStrArray& names) override;
    void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns) override;
    void GetDefaultPageSetup(int layout, const std::string& fieldMode, CPrintSetup& setup) override;
    void GetCarryItems(std::vector<int>& keys, CStrArray& names, CStrArray& tableLists) override;
    std::vector<std::string> CarryItem(int group, int number, vo::db::Database& previousYear,
                                       vo::db::Database& openYear, const StatusSink& status) override;
    // On the open year file; with none open every change is allowed.
    bool CanChangePeriod(int row, const std::string& newDate, const std::string& oldDate) override;
    void OnPeriodChanged(int row, const std::string& newDate, const std::string& oldDate) override;
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& resultType) override;
    void GetSetupOperations(std::vector<int>& indexes, CStrArray& names) override;
    void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names) override;

    // Menu 310 (设置: 设置账户..., 年初账户余额..., 外币账户设置...) and the
    // sheets' accelerator table 310, unless the program has them already.
    static void InstallResources();
    // The entry sheets' dialogs and pickers.
    static void InstallEntryWindows();
};
