#pragma once

// A program that stores into a year file through the engine and knows
// nothing of this program's holds (the engine's own shell given the
// program's text collation, a script, a tool): the file opened, one row
// stored in a transaction of its own, the file closed again.

#include "platform/db/jetfunctions.h"

#include <sqlite3.h>

#include <string>

namespace vo::test {

// Stores voucher line `no` into P0; true when it was committed. `busyMs`
// is how long the engine waits for a lock another program holds.
inline bool StoreThroughEngine(const std::string& path, long long no, int busyMs)
{
    sqlite3* db = nullptr;
    bool committed = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, busyMs);
        vo::db::RegisterJetFunctions(db);
        const std::string sql = "BEGIN IMMEDIATE;INSERT INTO P0(NO,KNO,MY,ZY) VALUES(" + std::to_string(no) +
                                ",'1001',1,'脚本');COMMIT";
        committed = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!committed)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    return committed;
}

} // namespace vo::test
