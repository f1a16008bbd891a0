#pragma once

// The module descriptor the application registers for the double-entry
// ledger: the general ledger (CZwDataType) with project and unit
// sub-ledgers. Module 1, menu 309, tab "复式账". It registers the ledger's
// templates under their sub-ledger names, adds the sub-ledger's rights,
// linked columns and log operations to the ledger's answers, and holds the
// code structure of the open year file, loaded by the schema check after
// every login.
//
// Where the rest of the sub-ledger lives: the code structure, project
// subjects and units (ykcodestructure, ykkm, ykdw), the sub-ledger lines
// and their expansion from templates (ykpmrecord, ykexpand), year-end carry
// (ykcarry), the conversions to and from sub-ledger accounting (ykconvert),
// the head office exchange file ".ykbb" (ykexchange) and the voucher with
// its sub-ledger lines (ykdoc). Dialogs and windows are in widgets/: the
// modes (ykmodelistdlg), project subjects (ykprglistdlg), units
// (ykdwlistdlg), pickers and openings (ykpickdlg), conversion (ykconvertdlg),
// exchange (ykdatafiledlg, ykimportlistdlg) and the voucher window with its
// attachment grid (ykchild, ykview, ykkjview). The books are in books/.

#include "ledger/widgets/zwdatatype.h"
#include "subledger/ykcodestructure.h"

#include <functional>
#include <memory>

class CYkType : public CZwDataType, public CYkCodeStructure {
public:
    CYkType();

    void RegisterTemplates() override;
    void CheckDataSchema(vo::db::Database& yearDb) override;
    void GetFunctionList(CStrArray& codes, CStrArray& names) override;
    void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns) override;
    void GetDefaultPageSetup(int layout, const std::string& fieldMode, CPrintSetup& setup) override;
    void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names) override;
    // The ledger's carry of the item, then the sub-ledger's (keys 0 and 4).
    std::vector<std::string> CarryItem(int group, int number, vo::db::Database& previousYear,
                                       vo::db::Database& openYear, const StatusSink& status) override;

    // Menu 309 (and its copy 316) with the ledger's set-up items and the
    // popup "分项目、单位核算" of the sub-ledger commands.
    static void InstallMenu();
    // The ledger's set-up dialogs and the sub-ledger's that are built: project
    // subjects (43802), units (43803), the accounting modes (43804) and the
    // opening balances by project and by unit (43808 to 43810).
    static void InstallSetupDialogs(CSetupCommands& setup);
    // The keys of the module's windows: the ledger's and F6 of the voucher window.
    static void InstallKeys();

    // Templates of the module that other folders build: 260 and 261 (the
    // sub-ledger books), 108 (the cash journals' interest table), 110 and 111.
    // A maker set before the module registers adds its template at its place
    // in the list: 260 after 102; 261, 108 and 110 after 106; 111 after 109.
    using TemplateMaker = std::function<std::unique_ptr<CVoDocTemplate>()>;
    static void SetTemplateMaker(int templateNumber, TemplateMaker maker);

protected:
    // Names 102 and 106 as the sub-ledger does and adds the made templates.
    void OnTemplateAdded(CVoDocTemplate* added) override;
};

// The registered sub-ledger module; null when module 1 is not one.
CYkType* GetYkType();
