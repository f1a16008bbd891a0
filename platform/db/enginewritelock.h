#pragma once

// The engine's own write lock on a database file, taken by a connection of
// its own that begins a write transaction and writes nothing. Every program
// that writes through the engine honours it, whether it knows this program's
// holds or not: while it is held, nobody commits to the file, and a program
// that opened the file before it is replaced and writes afterwards is told
// that the file moved instead of storing into the file replaced.

#include <string>

struct sqlite3;

namespace vo::db {

class EngineWriteLock {
public:
    // Takes the lock at once or not at all: a program in the middle of
    // writing (Busy) is not waited for.
    explicit EngineWriteLock(const std::string& path);
    ~EngineWriteLock();
    EngineWriteLock(const EngineWriteLock&) = delete;
    EngineWriteLock& operator=(const EngineWriteLock&) = delete;

    bool Held() const { return m_held; }
    // Another connection holds the engine's write lock: a program is
    // writing to the file now.
    bool Busy() const { return m_busy; }
    // Gives the lock back (the transaction wrote nothing) and closes.
    void Release();

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
    bool m_busy = false;
};

} // namespace vo::db
