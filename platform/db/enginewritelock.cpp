#include "platform/db/enginewritelock.h"

#include <sqlite3.h>

namespace vo::db {

EngineWriteLock::EngineWriteLock(const std::string& path)
{
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        Release();
        return;
    }
    // No busy handler: a writer at work makes the caller refuse, not wait.
    const int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    m_held = rc == SQLITE_OK;
    m_busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    // A file the engine cannot read as a database (not one, damaged) is no
    // file anybody stores into through it: there is nothing to keep out.
    if (!m_held) {
        const bool busy = m_busy;
        Release();
        m_busy = busy;
    }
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
