#pragma once

// The application as the program puts it together for a bench: the ledger
// with its project and unit sub-ledgers, cash, reports and payroll, each
// module's engine answering its hooks as the program's descriptors hand
// them on; and the login to a year file as the program does it after its
// login dialog (the file opened for the operator, the login's own steps and
// every module's check of the file). The password, which the dialog checks
// while the user waits for it, is left out.

#include "admin/login.h"
#include "admin/modulehooks.h"
#include "admin/yearfile.h"
#include "cash/xmmodule.h"
#include "ledger/ledgermodule.h"
#include "ledger/ledgerschema.h"
#include "payroll/payrollmodule.h"
#include "platform/db/database.h"
#include "reports/bbmodule.h"
#include "shell/appbase.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykmodule.h"

#include <memory>
#include <string>

namespace vo::bench {

// A module whose engine answers its hooks.
class HookedModule : public CHookedDataType<CVoDataType> {
public:
    explicit HookedModule(const vo::module::Hooks& hooks) : CHookedDataType(hooks) {}
    void RegisterTemplates() override
    {
        SetModuleIdentity();
        Register();
    }
};

// The ledger with its project and unit sub-ledgers, as the program's
// ledger module checks a file and gives default pages.
class LedgerWithSubLedgers : public HookedModule {
public:
    LedgerWithSubLedgers() : HookedModule(zw::kHooks) {}
    void CheckDataSchema(vo::db::Database& db) override
    {
        if (db.TableExists("Subt"))
            GetYkCodeStructure().LoadCodeStructure(db);
        CheckLedgerSchema(db);
        yk::ReplaceSupersededDefaults(db);
    }
    void GetDefaultPageSetup(int layout, const std::string& fieldMode, CPrintSetup& setup) override
    {
        zw::GetDefaultPageSetup(yk::PageSetupTemplate(layout), fieldMode, setup);
    }
};

class ProgramApp : public CAppBase {
public:
    ProgramApp()
    {
        m_sDataExt = "ykd";
        m_sEdition = "标准版";
        AddModule(std::make_unique<LedgerWithSubLedgers>());
        AddModule(std::make_unique<HookedModule>(xm::kHooks));
        AddModule(std::make_unique<HookedModule>(bb::kHooks));
        AddModule(std::make_unique<HookedModule>(gz::kHooks));
    }
};

inline ProgramApp& App()
{
    static ProgramApp app;
    return app;
}

// The login dialog's part: the file and the operator chosen.
class ChosenLogin : public ILoginHost {
public:
    std::string path;
    bool ChooseLogin(LoginChoice& choice, const LoginIdentity&) override
    {
        choice.path = path;
        choice.opNo = "101";
        choice.fileDialogMode = 1;
        return true;
    }
    void AfterLogin(const std::string&) override
    {
        if (vo::db::Database* db = App().GetYearDatabase())
            App().PrepareModulesAfterLogin(*db);
    }
    bool SetFirstPassword(CYearFile&) override { return false; }
};

// Operator 101 logs in to the file (he has a password: a login without one
// would ask him for it).
inline bool Login(const std::string& path)
{
    ChosenLogin host;
    host.path = path;
    return CLogin(App(), host).OpenDataFile(path);
}

inline void Logout()
{
    App().YearFile().Close();
    ReleaseYearFile();
}

} // namespace vo::bench
