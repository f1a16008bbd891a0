#pragma once

// The code structure of the project and unit sub-ledgers: how many digits
// each of the six levels of a project code has, per project type 0-9, and
// how long a unit code is. Kept in SysCsTab under Cs 9150 (CsN type x 6 +
// level, and 101 for the unit code); the module descriptor holds one cache
// of it for the open year file, and every code check reads through it.

#include "admin/paramtable.h"

#include <array>
#include <string>

namespace vo::db {
class Database;
}

class CYkCodeStructure {
public:
    static constexpr int kCs = 9150;
    static constexpr int kUnitLengthCsN = 101;
    static constexpr int kLevels = 6;
    static constexpr int kTypes = 10;

    virtual ~CYkCodeStructure() = default;

    // The 60 level rows and the unit row with their defaults: levels 0-2 of
    // two digits, 3-5 none, units of three.
    void InitCodeStructure();
    // Defaults, then every Cs 9150 row of the file over the row of its CsN.
    void LoadCodeStructure(vo::db::Database& db);
    // Loads the other file's structure, then the open file's (which stays):
    // 0 when a level differs, 1 when only the unit length differs, 3 when equal.
    int CompareCodeStructure(vo::db::Database& other, vo::db::Database& openYear);

    // The cached value as a number; 0 without such a row.
    int GetStructParam(int csn) const;
    int GetLevelLength(int type, int level) const { return GetStructParam(type * kLevels + level); }
    // Digits of levels 0 to level, the type digit not counted.
    int GetCodeLengthToLevel(int type, int level) const;
    // -2 empty, -1 the type digit alone, the level of the code, or -3 when
    // its length fits no level.
    int GetCodeLevel(const std::string& code) const;
    int UnitCodeLength() const { return GetStructParam(kUnitLengthCsN); }

    const CParamRowArray& Rows() const { return m_rows; }

private:
    // The level and unit lengths as numbers, made whenever the rows change:
    // a table of many rows asks the level of every code it shows.
    void IndexRows();

    CParamRowArray m_rows;
    std::array<int, kTypes * kLevels> m_levelLengths{};
    std::array<std::array<int, kLevels>, kTypes> m_lengthsToLevel{};
    int m_unitLength = 0;
};

// The structure of module 1 when the sub-ledger module is registered, else
// one kept with the defaults (engine code run without the module).
CYkCodeStructure& GetYkCodeStructure();

// Writes one structure row (a level length or the unit length) into the
// year file, in the caller's transaction.
void WriteCodeStructureRow(vo::db::Database& db, int csn, int value);

// Whether the text is a well-formed project code of the structure: digits
// only, and a length that ends at a level. The type digit alone is not one.
bool IsProjectCode(const std::string& code);
// Digits only and exactly the unit code length.
bool IsUnitCode(const std::string& code);
