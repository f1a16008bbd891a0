#pragma once

// The application base: the application logic above the root that needs no
// window. It builds the core of a new year file (tables, default rows, rights
// catalogue); the shell's windows are added by CShellApp over it.

#include "admin/rootapp.h"

class CAppBase : public CRootApp {
public:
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

    // The statements that create the core tables up to the page tables.
    static const std::vector<std::string>& CoreTableStatements();
};
