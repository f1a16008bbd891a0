#pragma once

// The application base: all application logic above the root. This part
// builds the core of a new year file (tables, default rows, rights
// catalogue); start-up, login and the main frame are added beside it.

#include "admin/rootapp.h"

class CAppBase : public CRootApp {
public:
    CAppBase();
    ~CAppBase() override;

    // Creates the core tables, then lets every module create its own. A
    // refused statement (a table that exists already) raises the database
    // error and leaves the database as it was.
    void CreateCoreTables(vo::db::Database& db) override;
    // The default rows of the first year of an account set.
    void InsertDefaultRows(vo::db::Database& db, int year) override;
    // The application's rights first, then the modules' extra rights (first
    // of each code kept), then the modules' function rights.
    void GetRightsCatalogue(CStrArray& codes, CStrArray& names) override;
    // Stores the default page setup (field mode "0") of each layout.
    void SaveDefaultPrintSetups(vo::db::Database& db, const std::vector<int>& layouts) override;

    // What the main window shows: the module of the selected tab, the
    // template box, the document windows (nothing while there is no window).
    CVoDataType* GetActiveModuleType() const override;
    bool IsTemplateBoxVisible() const override;
    void ShowTemplateBox(bool show) override;
    bool HasOpenDocumentWindow() const override;

    // The statements that create the core tables up to the page tables.
    static const std::vector<std::string>& CoreTableStatements();
};
