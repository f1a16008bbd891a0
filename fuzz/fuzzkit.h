#pragma once

// What the fuzz targets share: a broken property ends the run, one folder
// per process for the files an input writes, and a 2024 year file with the
// core tables, its calendar and the ledger's tables.

#include "admin/calendar.h"
#include "ledger/ledgerschema.h"
#include "platform/db/database.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fuzzkit {

inline void Check(bool ok)
{
    if (!ok)
        std::abort();
}

inline const std::string& Folder()
{
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        // Memory-backed where there is such a folder: every input writes files.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string d = (base / "vorn-fuzz-XXXXXX").string();
        if (!::mkdtemp(d.data()))
            std::abort();
        return d;
    }();
    return dir;
}

// The year file 2024.ykd of the unit in the folder.
inline std::unique_ptr<vo::db::Database> LedgerYearFile(const std::string& unit)
{
    auto year = vo::db::Database::Create(Folder() + "/2024.ykd");
    year->Execute("CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,JT CHAR(3),"
                  "T1 CHAR(8),T13 CHAR(8))");
    year->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    year->Execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(10))");
    year->Execute("INSERT INTO SYSTAB(NA,AN,PY,MM) VALUES(?,'001',2024,0)", vo::db::kFailOnError,
                  std::vector<vo::db::Value>{unit});
    InsertDefaultCalendar(*year, 2024);
    CheckLedgerSchema(*year);
    return year;
}

} // namespace fuzzkit
