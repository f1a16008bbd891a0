#pragma once

// Project subjects (table PRG) and the ten project types (SysCsTab Cs 9011).
// A project code is the type digit followed by the digits of each level;
// the subjects of a type form a tree by code prefix. Every change of a
// subject runs here, and follows into the sub-ledger lines (PM.KNO0, KNO1)
// in the same transaction.

#include "foundation/vosql.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CYkKm;
using CYkKmArray = std::vector<CYkKm>;

class CYkKm {
public:
    static constexpr int kTypeCs = 9011;

    CYkKm() = default;
    CYkKm(std::string code, std::string name, std::string unit = {})
        : KNO(std::move(code)), NA(std::move(name)), UN(std::move(unit))
    {
    }
    virtual ~CYkKm() = default;

    void Clear();
    bool IsSameKey(const CYkKm& other) const { return KNO == other.KNO; }
    // The type digit as a number, -1 for an empty or non-digit code.
    int Type() const;

    // Mode 0 the code, 1 the code and its descendants (empty code: no
    // clause), 2 its direct children; a code whose length fits no level
    // selects nothing in modes 1 and 2.
    CVoSql BuildWhere(int mode) const;
    // Loads the first selected row; returns how many rows the selection holds.
    long SelectPrg(vo::db::Database& db, int mode);
    // Appends the selected rows; a where given by the caller replaces the built one.
    int LoadPrgArray(vo::db::Database& db, CYkKmArray& rows, int mode, const CVoSql& where = {}) const;

    // Whether a sub-ledger line names the code or a descendant.
    bool IsReferenced(vo::db::Database& db) const;
    bool CanDelete(vo::db::Database& db, std::string& message) const;
    // The field rules of code, name and unit; the first failure is the message.
    bool Validate(bool showMessages, std::string* message = nullptr) const;
    // The code's field width: its type's full length + 1, 16 without a code.
    int CodeWidth() const;

    // Inserts the subject; a parent that gains its first child hands its
    // sub-ledger lines to it. One transaction.
    bool Insert(vo::db::Database& db, bool showMessages);
    // This record is the new subject: renames old with its descendants in
    // PRG and PM, or changes name and unit only. One transaction.
    bool Rename(vo::db::Database& db, const CYkKm& old, bool showMessages);
    // Deletes the subject with its descendants unless a line refers to one.
    bool Delete(vo::db::Database& db, bool showMessages);

    // The next free code one level below, or the code itself at level 5.
    std::string NextChildCode(vo::db::Database& db) const;
    int GetMaxCodeLength(vo::db::Database& db) const;
    // The subtree down to the level (the subject itself left out unless it
    // is a type digit).
    int LoadSubtreeUpTo(vo::db::Database& db, CYkKmArray& rows, int level) const;
    // 0 no lowest-level subject of the type, 1 exactly one (loaded), 2 more.
    int GetOnlyLeaf(int type, vo::db::Database& db);
    // Pastes the source subject with its descendants under the target parent,
    // whole or not at all.
    static bool CopyFromOtherFile(vo::db::Database& target, vo::db::Database& source, const std::string& parent,
                                  const std::string& sourceCode);

    // The direct children of this code (a type digit or a subject) with the
    // opening amounts and quantities of the account's own lines below each,
    // in the column (0 KNO0, 1 KNO1), filtered by the other column's project
    // and the unit when given; returns the number of children, the type's
    // quantity flag in quantityFlag. A balance that is no amount, or a
    // quantity past 64 bits, raises CSumOverflow.
    int LoadChildBalances(const std::string& account, const std::string& otherProject, const std::string& unit,
                          int column, vo::db::Database& db, CYkKmArray& children, std::vector<double>& amounts,
                          std::vector<double>& quantities, int& quantityFlag) const;

    // Rewrites one level's digits of a type in PRG, PM.KNO0 and KNO1 and
    // stores the new length in the code structure, in one transaction; the
    // structure cache is reloaded after the commit.
    static bool ChangeLevelLength(vo::db::Database& db, int type, int level, int oldLength, int newLength,
                                  bool showMessages = true);

    // Moves the lines of old (and its descendants) onto this code.
    void RenameInLines(vo::db::Database& db, const CYkKm& old) const;

    // Types: the texts "%d%s" (digit and name) of the ten types.
    static std::vector<std::string> GetPrgTypeNames(vo::db::Database& db);
    static void GetPrgTypeInfo(int type, int& quantityFlag, std::string& name, vo::db::Database& db);
    // Whether the type keeps quantities beside amounts.
    static bool KeepsQuantities(int type, vo::db::Database& db);
    static void SetProjectType(int type, int quantityFlag, const std::string& name, vo::db::Database& db);
    static std::string TypeText(int type, const std::string& name);

    std::string KNO;
    std::string NA;
    std::string UN;
};

// The code one level up: the type digit for a level-0 code; empty for a
// type digit or a code that fits no level.
std::string GetPrgParentCode(const std::string& code);
