#pragma once

// The parameter table SysCsTab of the settings database and of every year
// file: a row is addressed by Cs and CsN, CsNa names it and CsVal holds the
// value. One object is both the accessor (bound to a database, or told one
// per call) and a row.
//
// Row conventions: the values of list k are the rows of Cs k in CsN order and
// the row (5, k) holds their number; an ordered group is stored under one
// (Cs, CsN, CsNa) with CsVal = the index "%3d" followed by the value.

#include "platform/db/database.h"

#include <string>
#include <vector>

class CParamTable {
public:
    // CsNa and CsVal are CHAR(200): longer texts are cut to this many GBK
    // bytes on a character boundary before they are stored.
    static constexpr std::size_t kTextBytes = 200;
    // ReadValueByName's answer when no database was given and none is bound.
    static const std::string kNoDatabase;

    CParamTable() = default;
    explicit CParamTable(vo::db::Database* db) : m_pDatabase(db) {}
    // A copy is a plain row: it has no binding.
    CParamTable(const CParamTable& other) : Cs(other.Cs), CsN(other.CsN), CsNa(other.CsNa), CsVal(other.CsVal)
    {
    }
    // Takes the row fields; the binding stays as it was.
    CParamTable& operator=(const CParamTable& other)
    {
        CopyRow(other);
        return *this;
    }
    void CopyRow(const CParamTable& other);

    bool operator==(const CParamTable& other) const
    {
        return Cs == other.Cs && CsN == other.CsN && CsNa == other.CsNa && CsVal == other.CsVal;
    }
    bool operator!=(const CParamTable& other) const { return !(*this == other); }

    void Reset();
    void Set(int cs, int csn, const std::string& csna, const std::string& csval);

    vo::db::Database* GetDatabase() const { return m_pDatabase; }
    void SetDatabase(vo::db::Database* db) { m_pDatabase = db; }

    // Reads through the binding; without one they give an empty text, -1.0
    // and 0 values.
    std::string ReadValue(int cs, int csn) const;
    // -1.0 when there is no row or the value is empty, 0.0 when the value
    // does not begin with a number.
    double ReadNumber(int cs, int csn) const;
    // Always exactly the number of values that (5, k) states, "未定义" where a
    // row is missing; returns that number.
    int ReadValueList(int k, std::vector<std::string>& values) const;

    // The reads below use db when given, else the binding; -1 when neither.
    int ReadRow(int cs, int csn, CParamTable& row, vo::db::Database* db = nullptr) const;
    // Appends to rows (which is not emptied first).
    int ReadRows(int cs, std::vector<CParamTable>& rows, vo::db::Database* db = nullptr) const;
    std::string ReadValueByName(int cs, int csn, const std::string& csna,
                                vo::db::Database* db = nullptr) const;
    // In the numeric order of CsNa.
    int ReadValueColumn(int cs, int csn, std::vector<std::string>& values,
                        vo::db::Database* db = nullptr) const;
    // The group written by InsertSubRows, in its order.
    int ReadSubRows(int cs, int csn, int subKey, std::vector<std::string>& values,
                    vo::db::Database* db = nullptr) const;

    // The writes do nothing when there is no database.
    void InsertRow(CParamTable row, vo::db::Database* db = nullptr, int options = vo::db::kFailOnError) const;
    void InsertRows(const std::vector<CParamTable>& rows, vo::db::Database* db = nullptr,
                    int options = vo::db::kFailOnError) const;
    // Changes existing rows only.
    void UpdateValue(int cs, int csn, const std::string& value, vo::db::Database* db = nullptr) const;
    void DeleteRow(int cs, int csn, vo::db::Database* db = nullptr) const;
    // Every row of Cs.
    void DeleteRows(int cs, vo::db::Database* db = nullptr) const;
    // Keeps its order for at most 1000 values. Needs db; the binding is not used.
    void InsertSubRows(int cs, int csn, int subKey, const std::vector<std::string>& values,
                       vo::db::Database* db) const;
    void DeleteSubRows(int cs, int csn, int subKey, vo::db::Database* db = nullptr) const;

    int Cs = 0;
    int CsN = 0;
    std::string CsNa;
    std::string CsVal;

private:
    vo::db::Database* Use(vo::db::Database* db) const { return db != nullptr ? db : m_pDatabase; }

    vo::db::Database* m_pDatabase = nullptr;
};

using CParamRow = CParamTable;
using CParamRowArray = std::vector<CParamRow>;
