/*
 * Lets a test work on a whole CAppBase instead of single ledger functions. LedgerHooks passes the
 * application's calls for schema, carry-over, fetch functions and the standard interface on to the
 * zw functions. A test first makes a year file, then logs in, and only then uses the open database
 * and its counts. Messages shown on the way are collected and answered without a user.
 */
#pragma once

// Year files of an account set made the way the application makes them, with
// the ledger registered as module 1 (its schema, carry items and fetch
// functions) and an operator logged in through the application's year file.

#include "admin/yearfile.h"
#include "ledger/ledgerfetch.h"
#include "ledger/ledgermodule.h"
#include "ledger/ledgerschema.h"
#include "ledger/interface/stdledger.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "shell/appbase.h"
#include "tests/common/testutil.h"

#include <memory>
#include <string>
#include <vector>

namespace ledgertest {

// The ledger's hooks as its module descriptor hands them on.
class LedgerHooks : public CVoDataType {
public:
    void RegisterTemplates() override
    {
        m_nSoft = zw::kModuleNumber;
        Register();
    }
    void CheckDataSchema(vo::db::Database& db) override { CheckLedgerSchema(db); }
    void GetCarryItems(std::vector<int>& keys, CStrArray& names, CStrArray& tables) override
    {
        zw::GetCarryItems(keys, names, tables);
    }
    std::vector<std::string> CarryItem(int group, int number, vo::db::Database& previous,
                                       vo::db::Database& open, const StatusSink& status) override
    {
        return zw::CarryItem(group, number, previous, open, status);
    }
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& type) override
    {
        return zw::EvalFetchFunction(calc, name, args, result, type);
    }
    std::string WriteStdFormat(vo::db::Database& db) override { return zw::WriteStdFormat(db); }
    void ExportStdData(vo::db::Database& db, const std::string& folder, CStdReport& report) override
    {
        zw::ExportStdData(db, folder, report);
    }
    void ImportStdData(vo::db::Database& db, const std::string& folder, const std::string& text,
                       CStdReport& report) override
    {
        zw::ImportStdData(db, folder, text, report);
    }
};

struct LedgerApp {
    LedgerApp()
    {
        // Hashing is set to its cheapest level for the tests; the destructor sets the interactive
        // level again for whatever runs later in the process.
        SetPasswordHashLimits(PasswordHashLimits::Minimum);
        app.AddModule(std::make_unique<LedgerHooks>());
    }
    ~LedgerApp() { SetPasswordHashLimits(PasswordHashLimits::Interactive); }

    std::string MakeYearFile(int year)
    {
        // The year names the file, so 2024 gives 2024.ykd in the temporary directory, and a second
        // call for the same year means the same path.
        const std::string path = dir.file(std::to_string(year) + ".ykd");
        auto db = vo::db::Database::Create(path);
        app.CreateCoreTables(*db);
        app.InsertDefaultRows(*db, year);
        return path;
    }
    // Logs the operator in with exactly these rights.
    bool Login(const std::string& path, const std::string& opNo, const std::vector<std::string>& rights = {})
    {
        {
            // The inner block ends this connection before the application opens the same file
            // below.
            auto db = vo::db::Database::Open(path);
            // An operator other than 101 is inserted with an empty PSD when missing, so a test may
            // log in any number. For 101 no row is added.
            if (opNo != "101" &&
                db->Query("Select Count(*) From OPR Where OPNO=?", std::vector<vo::db::Value>{opNo})
                        .GetLong(0) == 0)
                db->Execute("Insert Into OPR(OPNO,NA,PSD) Values(?,'会计','')", vo::db::kFailOnError,
                            std::vector<vo::db::Value>{opNo});
            // Earlier rights go first, so a second login of the same operator doesn't keep them,
            // and an empty list leaves none.
            db->Execute("Delete From PWR Where OPNO=?", vo::db::kFailOnError,
                        std::vector<vo::db::Value>{opNo});
            for (const std::string& code : rights)
                db->Execute("Insert Into PWR(OPNO,PWR) Values(?,?)", vo::db::kFailOnError,
                            std::vector<vo::db::Value>{opNo, code});
        }
        if (!app.YearFile().Open(path, opNo, false, "ykd"))
            return false;
        app.YearFile().LoadRights();
        return true;
    }
    // Dereferences the application's year database unchecked, so Login must have succeeded before
    // this or Count is called.
    vo::db::Database& Db() { return *app.GetYearDatabase(); }
    long Count(const std::string& sql, const std::vector<vo::db::Value>& params = {})
    {
        return static_cast<long>(Db().Query(sql, params).GetLong(0));
    }

    // The directory is declared before the application and therefore outlives it: members are
    // destroyed in reverse order, and the year file is let go before its directory.
    vo::test::TempDir dir;
    CAppBase app;
    std::vector<std::string> messages;
    int answer = vo::fw::msg::IdYes;
    // Declared last because the callback uses messages and answer through this; it is installed
    // after them and removed first. The captured pointer also means that a LedgerApp must stay
    // where it was built.
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int flags) {
        messages.push_back(text.toStdString());
        // Only yes/no questions get the chosen answer; a plain notice is answered with OK even
        // when answer is IdNo.
        return flags & vo::fw::msg::YesNo ? answer : vo::fw::msg::IdOk;
    }};
};

} // namespace ledgertest
