#pragma once

// A year file of an account set under the data root ($HOME/岚衡数据/), made
// the way the application makes one, with the administrator logged in
// holding the rights to change accounts and their opening balances.

#include "tests/foundation/help_env.h"
#include "tests/ledger/ledger_app_fixture.h"
#include "tests/ledger/ledger_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ledgertest {

struct SetupApp : LedgerApp {
    explicit SetupApp(const std::vector<std::string>& rights = {"0111", "0112", "0211"})
    {
        std::filesystem::create_directories(root);
        std::filesystem::create_directories(dir.path() / "config");
        path = (root / "2024.ykd").string();
        auto db = vo::db::Database::Create(path);
        app.CreateCoreTables(*db);
        app.InsertDefaultRows(*db, 2024);
        db.reset();
        EXPECT_TRUE(Login(path, "101", rights));
    }
    void Add(const std::string& code, const std::string& name, const std::string& fz = "0")
    {
        ASSERT_TRUE(LedgerFile::AddAccountTo(Db(), code, name, fz));
    }
    std::string Text(const std::string& sql)
    {
        auto rs = Db().Query(sql);
        return rs.IsEOF() ? std::string() : rs.GetText(0);
    }

    vo::test::EnvGuard home{"HOME", dir.path().string()};
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    std::filesystem::path root = dir.path() / "岚衡数据" / "测试单位";
    std::string path;
};

} // namespace ledgertest
