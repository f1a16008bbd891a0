#pragma once

// The engine's own lock on a database file, taken by a connection of its
// own that begins an exclusive transaction and writes nothing. Every program
// that works in the file through the engine honours it, whether it knows
// this program's holds or not: while it is held, nobody reads or commits.
// A program that opened the file before it was replaced and writes
// afterwards must be refused instead of storing into the file replaced:
// - The engine tells it that the file moved only where it keeps a rollback
//   journal in a file; a journal in memory, or none, looks at nothing. So the
//   file replaced is marked as written by a later version of the engine,
//   which every engine refuses to write to and reads as before, right before
//   its name is given to the new file, while the lock is held: whenever the
//   replacing run ends, a program waiting on the lock finds the mark. The
//   mark is taken back where the name stays the file's: by the lock where
//   the placement failed, and by the next open where the run ended between
//   the mark and the rename.
// - Another program may leave a file in the engine's write-ahead log (the
//   engine keeps that mode in the file's header): a writer in it commits
//   into the log beside the file's name, which after a replacement lies
//   beside the new file and is read over it. Such a file is returned to the
//   rollback journal wherever this program opens it and before its lock is
//   taken.

#include <string>

#include <sys/types.h>

struct sqlite3;

namespace vo::db {

// Whether the engine keeps the database file in its write-ahead log: the
// file's header says so, or a log lies beside it ("<path>-wal"), which the
// engine reads over the file whatever the header says. A name there holds a
// log as the engine judges it: followed through its links to a file that
// is not empty (else the engine takes up no log), with a sound header and a
// sound first frame (else it reads nothing of it over the file). A name
// that leads nowhere, an empty file (what a connection that only read the
// file in the log leaves as it closes) and one holding no frame count for
// nothing. False for what is no database file.
bool InWriteAheadLog(const std::string& path);

enum class LogReturn {
    NotInLog, // the file is in the rollback journal
    Returned, // it was in the write-ahead log, now written into the file
    Kept,     // another connection keeps it there
};

// Returns the file of a connection that has read it (so that the engine
// took up a log beside it) from the write-ahead log to the rollback
// journal: what the log holds is written into the file and the log removed.
// The engine does so only while no other connection has the file open;
// this does not wait for one. `busyMs` is the connection's wait for locks,
// set again afterwards.
LogReturn ReturnToRollbackJournal(sqlite3* db, int busyMs);
// The same through a connection of its own, opened only where the file is
// in the write-ahead log.
LogReturn ReturnToRollbackJournal(const std::string& path);

// Marks the file an EngineWriteLock of this process holds (by its device
// and inode) as replaced, as a placement is about to give its name to
// another file; the lock takes the mark back when it is given back while a
// name still leads to the file. False where no lock here holds the file.
bool MarkHeldFileReplaced(dev_t device, ino_t inode);

// A file at its name found marked as replaced (a run ended between its mark
// and the rename) gets its header back as it was before the mark, but for
// its change counter, counted up again. Only
// while the engine's lock can be taken on the file at once: a replacement
// at work holds that lock from the mark to the rename, and its mark stays.
void TakeBackLeftMark(const std::string& path);

class EngineWriteLock {
public:
    // Takes the lock at once or not at all: a program in the middle of
    // writing (Busy) is not waited for. A file in the write-ahead log is
    // returned to the rollback journal first; where another program keeps
    // it there, nothing is taken (KeptInLog). Nor is anything taken where the
    // file it is on cannot be held to be marked, or no longer is the file
    // at the name (Failure), unless the engine cannot read the file as a
    // database at all (no file anybody stores into through it: neither held
    // nor refused).
    explicit EngineWriteLock(const std::string& path);
    ~EngineWriteLock();
    EngineWriteLock(const EngineWriteLock&) = delete;
    EngineWriteLock& operator=(const EngineWriteLock&) = delete;

    bool Held() const { return m_held; }
    // Another connection holds the engine's write lock: a program is
    // writing to the file now.
    bool Busy() const { return m_busy; }
    // Another connection is reading the file now.
    bool Reading() const { return m_reading; }
    // The file was in the write-ahead log and was returned from it, which
    // wrote to the file.
    bool ReturnedFromLog() const { return m_returned; }
    // The file is in the write-ahead log, kept there by another program.
    bool KeptInLog() const { return m_kept; }
    // Why the lock could not be taken otherwise, as the engine or the
    // system says it; empty when there is no such reason.
    const std::string& Failure() const { return m_failure; }
    // Gives the lock back (the transaction wrote nothing) and closes; a
    // file no name leads to any more (replaced) is marked first, if it was
    // not, and one a name still leads to has its mark taken back.
    void Release();

private:
    friend bool MarkHeldFileReplaced(dev_t device, ino_t inode);

    sqlite3* m_db = nullptr;
    int m_fd = -1; // the file locked, to be marked once it is replaced
    bool m_held = false;
    bool m_marked = false; // marked through m_fd, as the placement was to replace it
    bool m_busy = false;
    bool m_reading = false;
    bool m_returned = false;
    bool m_kept = false;
    std::string m_failure;
};

} // namespace vo::db
