#pragma once

// The module descriptor: one object per module (ledger, cash journals,
// reports, payroll) through which the shell and the administration reach a
// module without knowing it. The application keeps them in its module list in
// registration order and broadcasts most of these operations to all of them.

#include "foundation/strarray.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class QMenu;
class CPrintSetup;
class CCaculateChild;
class CFormulaVarTable;
class CStdReport;

namespace vo::db {
class Database;
}
namespace vo::fw {
class DocTemplate;
}

// Receives progress texts during a long module operation (the year-end carry).
using StatusSink = std::function<void(const std::string&)>;

class CVoDataType {
public:
    CVoDataType() = default;
    virtual ~CVoDataType() = default;
    CVoDataType(const CVoDataType&) = delete;
    CVoDataType& operator=(const CVoDataType&) = delete;

    // Registration and the template box.
    virtual void Initialize();
    virtual void RegisterTemplates();
    virtual bool CreateListWindow(QWidget* parent);
    virtual void RefreshListWindow() {}
    virtual void LoadListStyle() {}
    virtual void SaveListStyle() {}

    // Schema and default rows of a year file.
    virtual void CheckDataSchema(vo::db::Database& /*yearDb*/) {}
    virtual void InitNewDataFile(vo::db::Database& /*yearDb*/, int /*year*/) {}

    // Rights: function numbers of two characters, extra rights as full codes.
    virtual void GetFunctionList(CStrArray& /*codes*/, CStrArray& /*names*/) {}
    virtual void GetExtraRights(CStrArray& /*codes*/, CStrArray& /*names*/) {}

    // The (table, column) pairs of this module that hold a key of the kind
    // named by purpose ("OPR", "CERDIR_DELETE", ...).
    virtual void GetLinkedColumns(const std::string& /*purpose*/, CStrArray& /*tables*/,
                                  CStrArray& /*columns*/)
    {
    }

    virtual void GetDefaultPageSetup(int /*layout*/, const std::string& /*fieldMode*/, CPrintSetup& /*setup*/)
    {
    }
    // Copies the module's tables into a new year's file; answers the tables
    // that could not be copied.
    virtual std::vector<std::string> CopyTables(vo::db::Database& /*source*/, vo::db::Database& /*target*/)
    {
        return {};
    }

    // Year-end carry. CarryItem answers the tables that could not be copied.
    virtual void GetCarryItems(std::vector<int>& /*keys*/, CStrArray& /*names*/, CStrArray& /*tableLists*/) {}
    virtual std::vector<std::string> CarryItem(int /*group*/, int /*number*/,
                                               vo::db::Database& /*previousYear*/,
                                               vo::db::Database& /*openYear*/, const StatusSink& /*status*/)
    {
        return {};
    }

    // Calendar rows: dates as YYYYMMDD.
    virtual bool CanChangePeriod(int /*row*/, const std::string& /*newDate*/, const std::string& /*oldDate*/)
    {
        return true;
    }
    virtual void OnPeriodChanged(int /*row*/, const std::string& /*newDate*/, const std::string& /*oldDate*/)
    {
    }

    // 0: not this module's function; 1: evaluated; other: recognised but failed.
    virtual int EvalFetchFunction(CCaculateChild& /*calc*/, const std::string& /*name*/,
                                  const std::string& /*args*/, std::string& /*result*/, int& /*resultType*/)
    {
        return 0;
    }

    virtual void ListSpecialPrintItems(int /*first*/, int /*second*/, std::vector<int>& /*numbers*/,
                                       CStrArray& /*names*/, QWidget* /*window*/)
    {
    }

    // Standard interface (the ledger's CStdReport counts what was done): the
    // module's sections of the format file; its data files written into the
    // folder; and read from the folder into a new year file, with the whole
    // format text (UTF-8, LF line ends).
    virtual std::string WriteStdFormat(vo::db::Database& /*yearDb*/) { return {}; }
    virtual void ExportStdData(vo::db::Database& /*yearDb*/, const std::string& /*folder*/,
                               CStdReport& /*report*/)
    {
    }
    virtual void ImportStdData(vo::db::Database& /*newYearDb*/, const std::string& /*folder*/,
                               const std::string& /*formatText*/, CStdReport& /*report*/)
    {
    }

    virtual void AddFormulaVariables(CFormulaVarTable& /*table*/) {}
    virtual QMenu* GetSettingsMenu() { return nullptr; }
    virtual bool OpenLogDocument() { return false; }
    // Whether the module can open the operation-log document (it has the
    // log viewer's template).
    virtual bool OffersLogDocument() const { return false; }
    // Whether the module has a document template to offer to New and Open
    // (the tool bar's buttons and Ctrl+N, Ctrl+O); by default, whether it
    // registered one.
    virtual bool OffersTemplates() const { return m_bOffersTemplates; }
    virtual void NewDocument() {}
    virtual void OpenDocument() {}
    virtual void GetSetupOperations(std::vector<int>& /*indexes*/, CStrArray& /*names*/) {}
    virtual void GetLogOperationNames(std::vector<int>& /*indexes*/, CStrArray& /*names*/) {}

    // Appends this descriptor to the application's module list and registers
    // the module's first document template with the application; a module
    // calls it once, from RegisterTemplates. Returns the registered template.
    vo::fw::DocTemplate* Register(std::unique_ptr<vo::fw::DocTemplate> firstTemplate);
    // The same for a module without document templates.
    void Register();

    // Writes the tab label to the user's settings (the user renamed the tab).
    void SaveTabLabel() const;

    QWidget* m_pListWnd = nullptr;
    int m_nSoft = -1;
    int m_nResource = 0;
    std::string m_sTabLabel;

protected:
    // Replaces the tab label by the user's name for it when one is stored.
    void ReadTabLabel();

private:
    bool m_bOffersTemplates = false;
};
