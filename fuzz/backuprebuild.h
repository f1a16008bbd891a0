#pragma once

// The year file the backup-set reader is tried on, as the backup fuzz target
// and the tests of its kept inputs make it: a small year-file schema holding
// one row of its own (MRY '旧'), rebuilt from a set. A refused set must leave
// that row; a rebuilt one leaves the file closed by the reader.

#include "admin/mdbbak.h"
#include "platform/db/database.h"

#include <filesystem>
#include <string>

namespace backuprebuild {

inline void CreateSchema(vo::db::Database& db)
{
    db.Execute("CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),PY LONG,MM LONG)");
    db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    db.Execute("CREATE TABLE P0(TT CHAR(2),KNO CHAR(20),F LONG,MY DOUBLE,MRY CHAR(40))");
}

struct Outcome {
    bool rebuilt = false;
    // The reader closed the year file it rebuilt.
    bool closed = false;
};

// Makes target (the year file of 2005) anew and rebuilds it from the set file.
inline Outcome RebuildFrom(const std::string& set, const std::string& target)
{
    std::error_code ec;
    std::filesystem::remove(target, ec);
    auto db = vo::db::Database::Create(target);
    CreateSchema(*db);
    db->Execute("INSERT INTO P0(TT,KNO,F,MY,MRY) VALUES('01','1001',1,5.5,'旧')");
    CVoMDBBak rebuild;
    rebuild.m_pDatabase = db.get();
    rebuild.m_nYear = 2005;
    rebuild.m_createSchema = CreateSchema;
    Outcome out;
    out.rebuilt = rebuild.LoadFromFile(set, CVoMDBBak::ModeRebuild);
    out.closed = rebuild.IsDatabaseClosed();
    return out;
}

} // namespace backuprebuild
