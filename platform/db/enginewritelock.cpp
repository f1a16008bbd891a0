#include "platform/db/enginewritelock.h"

#include "platform/db/safefile.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Whether another process holds the engine's lock to write the file (its
// pending or reserved byte), asked as a classic lock asks, which this
// process's own locks never answer.
bool WriterHolds(const std::string& path)
{
    const int fd = OpenKeepingLocks(path);
    struct flock bytes = {};
    bytes.l_type = F_WRLCK;
    bytes.l_whence = SEEK_SET;
    bytes.l_start = 0x40000000;
    bytes.l_len = 2;
    const bool held = fd >= 0 && ::fcntl(fd, F_GETLK, &bytes) == 0 && bytes.l_type != F_UNLCK;
    if (fd >= 0)
        CloseKeepingLocks(fd);
    return held;
}

// The file is no database the engine can work in: nobody stores into it
// through the engine.
bool NoDatabase(int rc)
{
    return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}

// Marks a database file as written by a later version of the engine (its
// header's write version above 2), which every engine then only reads, and
// counts its changes up so that a connection that read it before reads its
// head again. Nothing else of the file changes.
void MarkWrittenByALaterEngine(int fd)
{
    unsigned char head[100];
    if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) ||
        std::string_view(reinterpret_cast<const char*>(head), kDatabaseHeader.size()) != kDatabaseHeader)
        return;
    head[18] = 3;
    std::uint32_t changes = (std::uint32_t(head[24]) << 24) | (std::uint32_t(head[25]) << 16) |
                            (std::uint32_t(head[26]) << 8) | std::uint32_t(head[27]);
    ++changes;
    // The change counter, and the number it stays valid for.
    for (const int at : {24, 92})
        for (int i = 0; i < 4; ++i)
            head[at + i] = static_cast<unsigned char>(changes >> (8 * (3 - i)));
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, head, sizeof head, 0);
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
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK) {
        // A read lets the engine take up a log beside the file, whatever
        // the header says, before it is asked for the mode.
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
        result = ReturnToRollbackJournal(db, 0);
    }
    sqlite3_close_v2(db);
    return result;
}

EngineWriteLock::EngineWriteLock(const std::string& path)
{
    // Opened before the engine opens the name, and kept only while the name
    // still leads to it once the lock is held: the file the lock is on.
    m_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    const int opened = m_fd < 0 ? errno : 0;
    if (const int rc =
            sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        rc != SQLITE_OK) {
        const std::string failure = m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        Release();
        m_failure = failure;
        return;
    }
    // No busy handler: a program at work makes the caller refuse, not wait.
    // A read first lets the engine take up a log beside the file.
    sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    const LogReturn log = ReturnToRollbackJournal(m_db, 0);
    m_kept = log == LogReturn::Kept;
    m_returned = log == LogReturn::Returned;
    int rc = SQLITE_OK;
    if (!m_kept) {
        rc = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        m_held = rc == SQLITE_OK;
    }
    // Set to the log between the return and the lock: the lock was taken in
    // the log, where it keeps nobody from writing past the replacement.
    if (m_held && JournalMode(m_db, "PRAGMA journal_mode") == "wal")
        m_kept = true;
    std::string failure;
    if (m_held && !m_kept) {
        struct stat locked {};
        struct stat named {};
        if (m_fd < 0)
            failure = std::generic_category().message(opened);
        else if (::fstat(m_fd, &locked) != 0 || ::stat(path.c_str(), &named) != 0 ||
                 locked.st_dev != named.st_dev || locked.st_ino != named.st_ino)
            failure = NameMovedError().message();
        if (failure.empty())
            return;
    } else if (!m_kept && !IsBusy(rc) && !NoDatabase(rc)) {
        failure = sqlite3_errmsg(m_db);
    }
    const bool busy = !m_kept && IsBusy(rc);
    const bool writing = busy && WriterHolds(path);
    Release();
    m_busy = writing;
    m_reading = busy && !writing;
    m_failure = failure;
}

EngineWriteLock::~EngineWriteLock()
{
    Release();
}

void EngineWriteLock::Release()
{
    // Replaced while the lock was held: a program that waits for it would
    // store into the file replaced.
    struct stat file {};
    if (m_held && m_fd >= 0 && ::fstat(m_fd, &file) == 0 && file.st_nlink == 0)
        MarkWrittenByALaterEngine(m_fd);
    if (m_db != nullptr) {
        if (m_held)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    // Closed once the engine let go of its locks, which closing a
    // descriptor of the file would drop.
    if (m_fd >= 0)
        CloseKeepingLocks(std::exchange(m_fd, -1));
    m_held = false;
    m_busy = false;
    m_reading = false;
    m_failure.clear();
}

} // namespace vo::db
