#include "platform/db/enginewritelock.h"

#include "platform/db/safefile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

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

std::uint32_t Get4(const unsigned char* at)
{
    return (std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) | (std::uint32_t(at[2]) << 8) |
           std::uint32_t(at[3]);
}

void Put4(unsigned char* at, std::uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(n >> (8 * (3 - i)));
}

// A database header marked as replaced: written by a later version of the
// engine (its write version 3) and read as one in the rollback journal.
bool IsMarked(const unsigned char* head)
{
    return head[18] == 3 && head[19] == 1;
}

// Counts the header's changes up: a connection that read the file before
// reads its head again. Never down, not even where a mark is taken back: a
// connection that read the marked head would take a later commit's count
// for the one it read and keep the pages it has. The number the counter
// stays valid for goes along only where it was valid before (an old
// engine's file keeps its own).
void CountChange(unsigned char* head)
{
    const std::uint32_t changes = Get4(head + 24);
    if (Get4(head + 92) == changes)
        Put4(head + 92, changes + 1);
    Put4(head + 24, changes + 1);
}

// Marks a database file in the rollback journal as written by a later
// version of the engine (its header's write version above 2), which every
// engine then only reads, and counts its changes up. Nothing else of the
// file changes. False where nothing was marked.
bool MarkWrittenByALaterEngine(int fd)
{
    unsigned char head[100];
    if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) ||
        std::string_view(reinterpret_cast<const char*>(head), kDatabaseHeader.size()) != kDatabaseHeader ||
        head[18] != 1 || head[19] != 1)
        return false;
    head[18] = 3;
    CountChange(head);
    return ::pwrite(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
}

// The mark above taken back, its changes counted up again; nothing where
// the file is not marked.
void TakeBackMark(int fd)
{
    unsigned char head[100];
    if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) ||
        std::string_view(reinterpret_cast<const char*>(head), kDatabaseHeader.size()) != kDatabaseHeader ||
        !IsMarked(head))
        return;
    head[18] = 1;
    CountChange(head);
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, head, sizeof head, 0);
}

// The locks held now, to be found by the file they are on.
struct HeldLocks {
    std::mutex mutex;
    std::vector<EngineWriteLock*> locks;
};

HeldLocks& Registry()
{
    static HeldLocks held;
    return held;
}

void Forget(EngineWriteLock* lock)
{
    HeldLocks& held = Registry();
    const std::lock_guard guard(held.mutex);
    std::erase(held.locks, lock);
}

// The engine's checksum of a write-ahead log, over 32-bit words in the
// order its header names, carried from one part of the log to the next.
void LogChecksum(const unsigned char* data, std::size_t size, bool bigEndian, std::uint32_t& s1,
                 std::uint32_t& s2)
{
    const auto word = [bigEndian](const unsigned char* at) {
        return bigEndian ? Get4(at)
                         : (std::uint32_t(at[3]) << 24) | (std::uint32_t(at[2]) << 16) |
                               (std::uint32_t(at[1]) << 8) | std::uint32_t(at[0]);
    };
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        s1 += word(data + i) + s2;
        s2 += word(data + i + 4) + s1;
    }
}

// Whether the name holds a log the engine reads over its database: the
// engine follows the name's links, takes up no log from an empty file, and
// reads a log's frames only from a sound header on and up to the first
// frame that is not sound. What cannot be read, or is no file, is counted.
bool HoldsLog(const std::string& log)
{
    struct stat file {};
    if (::stat(log.c_str(), &file) != 0)
        return false;
    if (!S_ISREG(file.st_mode))
        return true;
    if (file.st_size == 0)
        return false;
    constexpr std::size_t kHeader = 32;
    constexpr std::size_t kFrameHeader = 24;
    const std::string read = ReadFileHead(log, kHeader + kFrameHeader + 65536);
    if (read.empty())
        return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(read.data());
    if (read.size() < kHeader)
        return false;
    const std::uint32_t magic = Get4(bytes);
    const std::uint32_t pageSize = Get4(bytes + 8);
    if ((magic & ~1u) != 0x377f0682u || pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return false;
    const bool bigEndian = (magic & 1u) != 0;
    std::uint32_t s1 = 0;
    std::uint32_t s2 = 0;
    LogChecksum(bytes, kHeader - 8, bigEndian, s1, s2);
    if (s1 != Get4(bytes + 24) || s2 != Get4(bytes + 28))
        return false;
    // A sound header of another version of the log makes the engine refuse
    // the database: no log to pass over.
    if (Get4(bytes + 4) != 3007000)
        return true;
    if (read.size() < kHeader + kFrameHeader + pageSize)
        return false;
    const unsigned char* frame = bytes + kHeader;
    if (Get4(frame) == 0 || std::memcmp(frame + 8, bytes + 16, 8) != 0)
        return false;
    LogChecksum(frame, 8, bigEndian, s1, s2);
    LogChecksum(frame + kFrameHeader, pageSize, bigEndian, s1, s2);
    return s1 == Get4(frame + 16) && s2 == Get4(frame + 20);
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
    return HoldsLog(path + "-wal");
}

bool MarkHeldFileReplaced(dev_t device, ino_t inode)
{
    HeldLocks& held = Registry();
    const std::lock_guard guard(held.mutex);
    for (EngineWriteLock* lock : held.locks) {
        struct stat file {};
        if (::fstat(lock->m_fd, &file) != 0 || file.st_dev != device || file.st_ino != inode)
            continue;
        lock->m_marked = lock->m_marked || MarkWrittenByALaterEngine(lock->m_fd);
        return lock->m_marked;
    }
    return false;
}

void TakeBackLeftMark(const std::string& path)
{
    const std::string head = ReadFileHead(path, 20);
    if (head.size() < 20 || !head.starts_with(kDatabaseHeader) ||
        !IsMarked(reinterpret_cast<const unsigned char*>(head.data())))
        return;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    // The bytes the engine locks to read and to write, taken as its
    // exclusive lock is: a lock of the open file, which conflicts with the
    // engine's locks in this process too and which no close of another
    // descriptor drops.
    struct flock engine = {};
    engine.l_type = F_WRLCK;
    engine.l_whence = SEEK_SET;
    engine.l_start = 0x40000000;
    engine.l_len = 512;
    if (::fcntl(fd, F_OFD_SETLK, &engine) == 0) {
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino && locked.st_nlink > 0)
            TakeBackMark(fd);
        engine.l_type = F_UNLCK;
        ::fcntl(fd, F_OFD_SETLK, &engine);
    }
    CloseKeepingLocks(fd);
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
    // A mark a run left on the file at its name would keep the engine from
    // taking its write lock.
    TakeBackLeftMark(path);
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
        if (failure.empty()) {
            HeldLocks& held = Registry();
            const std::lock_guard guard(held.mutex);
            held.locks.push_back(this);
            return;
        }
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
    Forget(this);
    // Replaced while the lock was held: a program that waits for it would
    // store into the file replaced. A file marked as it was to be replaced
    // and still named (the placement failed) is written as before.
    struct stat file {};
    if (m_held && m_fd >= 0 && ::fstat(m_fd, &file) == 0) {
        if (file.st_nlink == 0 && !m_marked)
            MarkWrittenByALaterEngine(m_fd);
        else if (file.st_nlink > 0 && m_marked)
            TakeBackMark(m_fd);
    }
    m_marked = false;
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
