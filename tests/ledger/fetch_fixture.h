#pragma once

// What the fetch-function tests of every module stand on: a temporary home
// whose data root $HOME/岚衡数据/ holds the account set 测试单位 with the year
// files 2024.ykd (the open one) and 2023.ykd, an application that has the
// open one, and the evaluator the functions run in.

#include "admin/rootapp.h"
#include "foundation/caculatechild.h"
#include "foundation/formulavar.h"
#include "ledger/ledgermodule.h"
#include "platform/db/database.h"
#include "tests/common/testutil.h"
#include "tests/ledger/fetch_app.h"
#include "tests/foundation/calc_check.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/ledger_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace ledgertest {

// A year file with the core tables and the module's schema.
inline std::unique_ptr<vo::db::Database> MakeYearFile(const std::string& path, int year,
                                                      void (*schema)(vo::db::Database&))
{
    auto db = vo::db::Database::Create(path);
    CreateCoreTables(*db, year);
    schema(*db);
    return db;
}

class FetchTest : public ::testing::Test {
protected:
    FetchTest()
    {
        std::filesystem::create_directories(root / "测试单位");
        std::filesystem::create_directories(m_dir.path() / "config");
    }

    // Makes the open year file with the module's schema; the application has it.
    void OpenYearFile(void (*schema)(vo::db::Database&))
    {
        db = MakeYearFile(yearPath, 2024, schema);
        app.path = yearPath;
        app.db = db.get();
    }

    // The ledger's formula variables (#y the voucher month) on 31 March 2024.
    void UseLedgerVariables()
    {
        zw::AddFormulaVariables(calc.m_varTable);
        calc.m_entry.nYear = 2024;
        calc.m_entry.nMonth = 3;
        calc.m_entry.nDay = 31;
    }

    void Check(std::initializer_list<calc_test::Case> cases) { calc_test::CheckAll(calc, cases); }

    vo::test::TempDir m_dir;
    vo::test::EnvGuard m_home{"HOME", (m_dir.path() / "home").string()};
    vo::test::EnvGuard m_config{"XDG_CONFIG_HOME", (m_dir.path() / "config").string()};
    std::filesystem::path root = m_dir.path() / "home" / "岚衡数据";
    std::string yearPath = (root / "测试单位" / "2024.ykd").string();
    std::string otherPath = (root / "测试单位" / "2023.ykd").string();
    std::unique_ptr<vo::db::Database> db;
    FetchApp app;
    CCaculateChild calc;
};

} // namespace ledgertest
