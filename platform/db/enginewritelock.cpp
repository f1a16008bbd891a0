#include "platform/db/enginewritelock.h"

#include "platform/db/safefile.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace vo::db {

namespace {

// The engine's journal mode of the connection, lower case; empty when it
// cannot be read.
std::string JournalMode(sqlite3* db, const char* pragma)
{
    sqlite3_stmt* s = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, pragma, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        if (const unsigned char* text = sqlite3_column_text(s, 0))
            mode = reinterpret_cast<const char*>(text);
    sqlite3_finalize(s);
    return mode;
}

bool IsBusy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

} // namespace

bool InWriteAheadLog(const std::string& path)
{
    // Bytes 18 and 19 of the header: the versions the file is written and
    // read with, 2 in the write-ahead log.
    const std::string head = ReadFileHead(path, 20);
    if (head.size() < 20 || !head.starts_with(kDatabaseHeader))
        return false;
    if (head[18] == 2 || head[19] == 2)
        return true;
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path + "-wal", ec));
}

LogReturn ReturnToRollbackJournal(sqlite3* db, int busyMs)
{
    // A read lets the engine take up a log beside the file, whatever the
    // header says, before it is asked for the mode.
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (JournalMode(db, "PRAGMA journal_mode") != "wal")
        return LogReturn::NotInLog;
    sqlite3_busy_timeout(db, 0);
    const std::string mode = JournalMode(db, "PRAGMA journal_mode=DELETE");
    sqlite3_busy_timeout(db, busyMs);
    return mode == "delete" ? LogReturn::Returned : LogReturn::Kept;
}

LogReturn ReturnToRollbackJournal(const std::string& path)
{
    if (!InWriteAheadLog(path))
        return LogReturn::NotInLog;
    sqlite3* db = nullptr;
    LogReturn result = LogReturn::Kept;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
        result = ReturnToRollbackJournal(db, 0);
    sqlite3_close_v2(db);
    return result;
}

EngineWriteLock::EngineWriteLock(const std::string& path)
{
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        Release();
        return;
    }
    // No busy handler: a writer at work makes the caller refuse, not wait.
    const LogReturn log = ReturnToRollbackJournal(m_db, 0);
    int rc = SQLITE_OK;
    if (log != LogReturn::Kept) {
        rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        m_held = rc == SQLITE_OK;
    }
    // Set to the log between the return and the lock: the lock was taken in
    // the log, where it keeps nobody from writing past the replacement.
    const bool kept = log == LogReturn::Kept || (m_held && JournalMode(m_db, "PRAGMA journal_mode") == "wal");
    // A file the engine cannot read as a database (not one, damaged) is no
    // file anybody stores into through it: there is nothing to keep out.
    if (!m_held || kept) {
        Release();
        m_busy = !kept && IsBusy(rc);
    }
    m_kept = kept;
    m_returned = log == LogReturn::Returned;
}

EngineWriteLock::~EngineWriteLock()
{
    Release();
}

void EngineWriteLock::Release()
{
    if (m_db == nullptr)
        return;
    if (m_held)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_held = false;
    m_busy = false;
}

} // namespace vo::db
