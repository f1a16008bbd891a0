#pragma once

// A program that stores into a year file through the engine and knows
// nothing of this program's holds (the engine's own shell given the
// program's text collation, a script, a tool): the file opened, one row
// stored in a transaction of its own, the file closed again. One that keeps
// another journal than the engine's default sets it whenever it opens the
// file, as such programs do: the write-ahead log (which the engine keeps in
// the file's header), or a rollback journal in memory or none at all.

#include "platform/db/jetfunctions.h"
#include "tests/common/childprocess.h"

#include <sqlite3.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vo::test {

enum class Journal { Rollback, WriteAheadLog, Memory, Off };

// How a test's trace names the journal: empty for the engine's default.
inline const char* JournalName(Journal journal)
{
    const char* const names[] = {"", ", in the write-ahead log", ", its journal in memory",
                                 ", with no journal"};
    return names[static_cast<int>(journal)];
}

// The journal such a program sets as it opens the file.
inline void SetJournal(sqlite3* db, Journal journal)
{
    const char* const modes[] = {nullptr, "PRAGMA journal_mode=WAL", "PRAGMA journal_mode=MEMORY",
                                 "PRAGMA journal_mode=OFF"};
    if (const char* mode = modes[static_cast<int>(journal)])
        sqlite3_exec(db, mode, nullptr, nullptr, nullptr);
}

// A connection of such a program; `busyMs` is how long the engine waits
// for a lock another program holds. Null when the file does not open.
inline sqlite3* OpenThroughEngine(const std::string& path, int busyMs, Journal journal)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyMs);
    vo::db::RegisterJetFunctions(db);
    SetJournal(db, journal);
    return db;
}

// Where such a program stores its lines: the statement and the condition
// that finds a line again, each with the line's number for "?".
struct LineTable {
    const char* insert;
    const char* find;
};
// The voucher lines of the test year files of the login's tests.
inline constexpr LineTable kTestLines{"INSERT INTO P0(NO,KNO,MY,ZY) VALUES(?,'1001',1,'脚本')", "NO=?"};
// The voucher lines of a ledger's year file: lines of voucher 12-9999.
inline constexpr LineTable kLedgerLines{
    "INSERT INTO P0(T,TT,CER,RN,MRY,KNO,F,MY) VALUES('20241231','12','9999',?,'脚本','101',1,1)",
    "TT='12' AND CER='9999' AND RN=?"};

// The text with the number for "?".
inline std::string WithNumber(const char* text, long long no)
{
    std::string sql(text);
    return sql.replace(sql.find('?'), 1, std::to_string(no));
}

// Stores line `no` in a transaction of its own; true when it was committed.
inline bool StoreLine(sqlite3* db, long long no, const LineTable& table = kTestLines)
{
    const std::string sql = "BEGIN IMMEDIATE;" + WithNumber(table.insert, no) + ";COMMIT";
    const bool committed = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!committed)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return committed;
}

// The file opened, line `no` stored, the file closed again.
inline bool StoreThroughEngine(const std::string& path, long long no, int busyMs,
                               Journal journal = Journal::Rollback, const LineTable& table = kTestLines)
{
    sqlite3* db = OpenThroughEngine(path, busyMs, journal);
    const bool committed = db != nullptr && StoreLine(db, no, table);
    sqlite3_close_v2(db);
    return committed;
}

// The file's journal set to the write-ahead log, as such a program leaves
// it (the engine keeps it in the file's header).
inline bool KeepInWriteAheadLog(const std::string& path)
{
    sqlite3* db = OpenThroughEngine(path, 0, Journal::Rollback);
    sqlite3_stmt* s = nullptr;
    bool wal = false;
    if (db != nullptr && sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        wal = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "wal";
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return wal;
}

// A child's work: the file opened through the engine in the write-ahead
// log and read, "open" reported (else "failed"), and kept so until the
// parent's next go.
inline int KeepOpenInWriteAheadLog(const std::string& path, Child& child)
{
    sqlite3* db = OpenThroughEngine(path, 0, Journal::WriteAheadLog);
    const bool read =
        db != nullptr && sqlite3_exec(db, "SELECT COUNT(*) FROM P0", nullptr, nullptr, nullptr) == SQLITE_OK;
    child.Report(read ? "open" : "failed");
    child.WaitForGo();
    sqlite3_close_v2(db);
    return 0;
}

// What the engine's full check says of the file: "ok" when it is sound.
inline std::string IntegrityCheck(const std::string& path)
{
    sqlite3* db = OpenThroughEngine(path, 2000, Journal::Rollback);
    sqlite3_stmt* s = nullptr;
    std::string said = "does not open";
    if (db != nullptr && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
        said.clear();
        while (sqlite3_step(s) == SQLITE_ROW)
            said += (said.empty() ? "" : "\n") +
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    } else if (db != nullptr) {
        said = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return said;
}

// Lines 9100 and up, each in a commit of its own: three at once, or one
// every millisecond for 400 ms, each through a connection of its own. A
// program that keeps a journal of its own stores its three through one
// connection. The numbers of those committed.
inline std::vector<long long> StoreLinesThroughEngine(const std::string& path, bool threeAtOnce, int busyMs,
                                                      Journal journal = Journal::Rollback,
                                                      const LineTable& table = kTestLines)
{
    std::vector<long long> committed;
    if (threeAtOnce && journal != Journal::Rollback) {
        sqlite3* db = OpenThroughEngine(path, busyMs, journal);
        for (long long no = 9100; db != nullptr && no < 9103; ++no)
            if (StoreLine(db, no, table))
                committed.push_back(no);
        sqlite3_close_v2(db);
        return committed;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    for (long long no = 9100; threeAtOnce ? no < 9103 : std::chrono::steady_clock::now() < end; ++no) {
        if (StoreThroughEngine(path, no, busyMs, journal, table))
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
