#pragma once

// Units and departments (table YKDW): code, name and the folder of the
// unit's own account set, from which the head office pulls its figures.
// Unit codes are digits of the code structure's unit length; PM.DW refers
// to them.

#include "foundation/vosql.h"

#include <memory>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CYkDw {
public:
    CYkDw() = default;
    CYkDw(std::string code, std::string name, std::string path = {})
        : KNO(std::move(code)), NA(std::move(name)), Path(std::move(path))
    {
    }
    virtual ~CYkDw() = default;
    CYkDw(const CYkDw&) = default;
    CYkDw& operator=(const CYkDw&) = default;

    void Clear() { KNO.clear(), NA.clear(), Path.clear(); }
    bool LoadByCode(const std::string& code, vo::db::Database& db);
    // 0 no unit, 1 exactly one (loaded), 2 several.
    int GetOnlyYkDw(vo::db::Database& db);
    // Replaces the unit's reported-in lines (JC "1") by the summed reviewed
    // lines of its own year file of the same name in its folder (Path,
    // relative to the open year file's folder). That file must be an
    // existing year file under the data root; it is only read. Needs right
    // "0141"; one transaction; false with a message when nothing was pulled.
    bool PullUnitData(vo::db::Database& current, const std::string& currentPath);

    std::string KNO;
    std::string NA;
    std::string Path;
};
using CYkDwArray = std::vector<CYkDw>;

std::string GetNextYkDwCode(vo::db::Database& db);
int LoadYkDwList(CYkDwArray& units, vo::db::Database& db, const CVoSql& where = {});
// The three store changes refuse (with their message) and leave YKDW and
// PM as they were: a code in use, a new code already taken, a unit with
// lines, a unit deleted since it was read.
bool InsertYkDw(const CYkDw& unit, vo::db::Database& db);
bool UpdateYkDw(const CYkDw& unit, const std::string& oldCode, vo::db::Database& db);
bool DeleteYkDw(const std::string& code, vo::db::Database& db);
// Cuts or pads every unit code (YKDW and PM.DW) and stores the new length in
// the code structure, in one transaction; the cache is reloaded.
bool ChangeYkDwCodeLength(int oldLength, int newLength, vo::db::Database& db);
// Every unit with its opening balance (debit positive) of the account and
// projects; returns the unit count. A balance that is no amount raises
// CSumOverflow.
int LoadYkDwBalances(const std::string& account, const std::string& project0, const std::string& project1,
                     vo::db::Database& db, CYkDwArray& units, std::vector<double>& amounts);
// Every unit, flagged 1 when it has reported-in lines of the month.
int LoadReportedYkDw(vo::db::Database& db, const std::string& month, CYkDwArray& units, std::vector<int>& flags);
// Drops the reported-in lines of the units, of the month or (empty) the year.
void DeleteReportedPmLines(vo::db::Database& db, const std::string& month, const std::vector<std::string>& codes);
// A unit's own year file: an existing year file of ours under the data
// root, opened read-only; null (with the message shown) for anything else.
std::unique_ptr<vo::db::Database> OpenUnitYearFile(const std::string& path);
// Whether the text names a unit code as typed: the number rewritten to the
// unit length; false when it is no number or does not fit.
bool NormalizeYkDwCode(std::string& code);
