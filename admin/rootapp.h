#pragma once

// The application's root: the state every subsystem reaches through the one
// application object (module list, open year file, settings database, product
// strings) and the hooks it broadcasts to the modules. It is a plain object;
// the shell derives the real application from it and implements the
// operations that need the layers above (schema, page setup, windows).

#include "admin/vodatatype.h"
#include "foundation/modulefetch.h"

#include <memory>
#include <string>
#include <vector>

class CYearFile;

class CRootApp : public IModuleFetch {
public:
    CRootApp();
    ~CRootApp() override;
    CRootApp(const CRootApp&) = delete;
    CRootApp& operator=(const CRootApp&) = delete;

    // --- Modules -----------------------------------------------------------
    // Takes ownership of a newly created descriptor and initialises it; the
    // descriptor enters the module list when it calls CVoDataType::Register.
    CVoDataType* AddModule(std::unique_ptr<CVoDataType> module);
    // Called by CVoDataType::Register; a descriptor is listed once.
    void RegisterModule(CVoDataType* module);
    const std::vector<std::unique_ptr<CVoDataType>>& Modules() const { return m_modules; }
    // Registers a document template with the framework's application; while
    // there is none (tests, tools) the root keeps it.
    virtual vo::fw::DocTemplate* AddDocTemplate(std::unique_ptr<vo::fw::DocTemplate> docTemplate);
    // The registered templates in registration order (the framework's list,
    // or those the root keeps while there is none).
    std::vector<vo::fw::DocTemplate*> DocTemplates() const;
    CVoDataType* FindModuleType(int moduleNo) const;
    virtual CVoDataType* GetActiveModuleType() const { return nullptr; }

    // --- State -------------------------------------------------------------
    CYearFile& YearFile() { return *m_yearFile; }
    vo::db::Database* GetYearDatabase() const;
    vo::db::Database* GetSettingsDatabase() const { return m_settingsDb.get(); }
    void SetSettingsDatabase(std::unique_ptr<vo::db::Database> db);

    // Product strings, set at start-up by the final application; the edition
    // text (part of the user's settings key) is empty until then.
    std::string m_sEdition;
    std::string m_sDataExt = "ykd";
    std::string m_sDataTypeText = "岚衡财务数据文件";
    std::string m_sInternalName = "Vorn";
    std::string m_sProductTitle = "岚衡财务软件";
    // The short name the sheets show in their head and foot fields.
    std::string m_sShortName = "岚衡财务";

    // The key of the user's settings: "Software\VoFiles\" + internal name +
    // "\" + edition text.
    std::string UserSettingsKey() const;

    // --- Rights of the logged-in operator ------------------------------------
    // Whether the operator's rights string holds the 4-character code.
    bool HasRight(const std::string& code) const;
    // The same, or the operator is the administrator "101" (for the commands
    // the administrator may always use).
    bool IsAdministratorOrHasRight(const std::string& code) const;

    // --- Windows (the shell has them) ---------------------------------------
    // Whether some document window is shown.
    virtual bool HasOpenDocumentWindow() const { return false; }
    virtual bool IsTemplateBoxVisible() const { return false; }
    virtual void ShowTemplateBox(bool /*show*/) {}
    // The main window's tool bar and status bar: the first document window
    // hides them (it brings its own), closing the last shows them again.
    virtual void ShowMainBars(bool /*show*/) {}
    // The main window's information box.
    virtual void ShowInfoBox(bool /*show*/) {}
    // After the last document window closed: the template box is shown, the
    // current module's tab selected again and its list given the focus.
    // Here: the box is shown when it is hidden.
    virtual void ReturnToTemplateBox();

    // --- Schema of a year file (the shell implements them) ------------------
    virtual void CreateCoreTables(vo::db::Database& db);
    virtual void InsertDefaultRows(vo::db::Database& db, int year);
    virtual void GetRightsCatalogue(CStrArray& codes, CStrArray& names);
    virtual void SaveDefaultPrintSetups(vo::db::Database& db, const std::vector<int>& layouts);

    // --- Codes held in module tables ------------------------------------------
    // One module's answer to a purpose: a table and the columns of its column
    // text, split at the commas.
    struct LinkedTable {
        std::string table;
        std::vector<std::string> columns;
    };
    // Every module's answer for the purpose, in registration order. The names
    // go into statements, so an answer whose table or any column is not a
    // plain name is left out.
    std::vector<LinkedTable> LinkedTables(const std::string& purpose) const;

    // Whether no module table holds the code (a number when number is given,
    // else the text) in a column of the kind named by purpose.
    virtual bool IsCodeFree(vo::db::Database& db, const std::string& purpose, const std::string& code,
                            const long* number = nullptr);
    // Rewrites the code in every module column of that kind; a failing update
    // raises, the updates before it stay.
    virtual void ChangeCode(vo::db::Database& db, const std::string& purpose, const std::string& oldCode,
                            const std::string& newCode, const long* oldNumber = nullptr,
                            const long* newNumber = nullptr);

    // Copies the operators, rights, parameters, variables, layouts and print
    // settings into a new year's file, then lets every module copy its tables.
    // A table that cannot be copied is left as it is and named in the answer;
    // one the source does not hold is no failure.
    virtual std::vector<std::string> CopySystemTables(vo::db::Database& source, vo::db::Database& target);

    // --- Broadcasts to the modules, in registration order --------------------
    virtual void ApplyDefaultPageSetup(int layout, const std::string& fieldMode, CPrintSetup& setup);
    virtual bool ApproveAccountCode(const std::string& table, const std::string& code);
    virtual bool CanChangePeriod(int row, const std::string& newDate, const std::string& oldDate);
    virtual void OnPeriodChanged(int row, const std::string& newDate, const std::string& oldDate);
    // Installed as the formula evaluator's handler of unknown function names.
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& resultType) override;
    virtual void ListSpecialPrintItems(int first, int second, std::vector<int>& numbers, CStrArray& names,
                                       QWidget* window);
    virtual int GetOperationNames(std::vector<int>& indexes, CStrArray& names);
    // After every login, module by module: check the schema, load the list
    // style, refill the list. A schema check the file refuses is shown (error
    // icon) and the next login tries again.
    void PrepareModulesAfterLogin(vo::db::Database& yearDb);
    // The first module that opens the operation-log document answers true.
    bool OpenLogDocument();
    // When the main frame closes.
    void SaveModuleListStyles();

    // --- What formulas read of the application -------------------------------
    std::string OpenYearFilePath() override;
    vo::db::Database* OpenYearDatabase() override;
    std::string LoggedOperatorName() override;
    void AddFormulaVariables(int moduleNo, CFormulaVarTable& table) override;

private:
    std::vector<std::unique_ptr<CVoDataType>> m_modules;
    // Created descriptors that have not registered yet; they live as long as
    // the application all the same.
    std::vector<std::unique_ptr<CVoDataType>> m_pending;
    std::vector<std::unique_ptr<vo::fw::DocTemplate>> m_keptTemplates;
    std::unique_ptr<CYearFile> m_yearFile;
    std::unique_ptr<vo::db::Database> m_settingsDb;
};

// The one application object; null before it is built and after it is gone.
CRootApp* GetRootApp();

// The full path of the program file.
std::string GetExePath();

vo::db::Database* GetYearDatabase();
vo::db::Database* GetSettingsDatabase();
CVoDataType* FindModuleType(int moduleNo);
CVoDataType* GetActiveModuleType();
bool HasRightCode(const std::string& code);
bool HasModuleRight(int moduleNo, const std::string& subCode);
// The right code of a module's function: the last four characters of "%d%s"
// of module number + 100 and the sub-code (module 1 and "26" give "0126").
std::string ModuleRightCode(int moduleNo, const std::string& subCode);
