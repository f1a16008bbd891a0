#pragma once

// A program that stores into a year file through the engine and knows
// nothing of this program's holds (the engine's own shell given the
// program's text collation, a script, a tool): the file opened, one row
// stored in a transaction of its own, the file closed again.

#include "platform/db/jetfunctions.h"

#include <sqlite3.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// Lines 9100 and up, each in a commit of its own: three at once, or one
// every millisecond for 400 ms. The numbers of those committed.
inline std::vector<long long> StoreLinesThroughEngine(const std::string& path, bool threeAtOnce, int busyMs)
{
    std::vector<long long> committed;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    for (long long no = 9100; threeAtOnce ? no < 9103 : std::chrono::steady_clock::now() < end; ++no) {
        if (StoreThroughEngine(path, no, busyMs))
            committed.push_back(no);
        if (!threeAtOnce)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return committed;
}

// The numbers as a child reports them, and back.
inline std::string LinesText(const std::vector<long long>& lines)
{
    std::string text = "committed";
    for (const long long no : lines)
        text += " " + std::to_string(no);
    return text;
}
inline std::vector<long long> LinesOfText(const std::string& text)
{
    std::vector<long long> lines;
    std::istringstream numbers(text.rfind("committed", 0) == 0 ? text.substr(9) : std::string());
    for (long long no = 0; numbers >> no;)
        lines.push_back(no);
    return lines;
}

} // namespace vo::test
