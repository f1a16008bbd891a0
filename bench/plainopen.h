#pragma once

// How every bench opens the plain engine's side on a file: as our layer
// opens its own connections (platform/db/database.cpp), so that the floor
// differs from ours by our layer's work alone. Each connection serves one
// thread, so the engine takes no mutex of its own on every step and column
// read (SQLITE_OPEN_NOMUTEX); the text rules that a file of this system
// needs to be read and written at all (the collation JET, jet_gbklen) are
// registered, though the plain queries call none of them; and the page
// cache has our size, so both sides read and write through caches of one
// size. Nothing else of our layer.

#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"

#include <sqlite3.h>

#include <string>

namespace vo::bench {

// The engine's result code; *db is set either way (close it on failure too).
inline int OpenPlainAsOurs(const std::string& path, int flags, sqlite3** db)
{
    *db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    vo::db::RegisterJetFunctions(*db);
    const std::string cache = "PRAGMA cache_size=" + std::to_string(-vo::db::kPageCacheKiB);
    return sqlite3_exec(*db, cache.c_str(), nullptr, nullptr, nullptr);
}

} // namespace vo::bench
