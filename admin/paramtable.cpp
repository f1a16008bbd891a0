/*
 * Reads and writes rows of SysCsTab through fixed statements whose values are bound to the ? marks
 * in order. Except for the binding-only reads and InsertSubRows, a method given a null database
 * falls back on the bound one through Use. Whole rows travel from OpenRows into Set, single text
 * columns through ReadTexts or QueryText. InsertSubRows, ReadSubRows and DeleteSubRows must agree
 * on the key text and the index prefix of an ordered group.
 */
#include "admin/paramtable.h"

#include "foundation/dbset.h"
#include "platform/text/gbk.h"
#include "platform/text/number.h"

#include <cstdio>

using vo::db::Database;
using vo::db::Value;

// The byte 0xFF occurs in neither GBK nor UTF-8 text, so this answer cannot be mistaken for a
// stored value or an empty result.
const std::string CParamTable::kNoDatabase(1, '\xff');

namespace {

Value Long(int v)
{
    return Value(static_cast<long long>(v));
}

// ReadValueByName cuts its search name too, so an overlong name still matches the shortened form
// that InsertRow stored.
std::string Cut(const std::string& text)
{
    return vo::text::CutGbk(text, CParamTable::kTextBytes);
}

// Reads the single text column of a statement, every row.
std::vector<std::string> ReadTexts(Database* db, const char* sql, const std::vector<Value>& params)
{
    VO_Dbset rs(0, 0, 1, db);
    // The number in the name follows the column's position in the select: 0 here, 2 and 3 in
    // OpenRows. Reordering a select means renaming these.
    rs.m_TextNames[0] = "Expr1000";
    rs.Open(sql, params);
    std::vector<std::string> values;
    for (; !rs.IsEOF(); rs.MoveNext())
        values.push_back(rs.m_TextValues[0]);
    return values;
}

// The four-column select of whole rows.
void OpenRows(VO_Dbset& rs, const char* where, const std::vector<Value>& params)
{
    // The caller must build rs as (2, 0, 2) to match these two number and two text columns.
    rs.m_LongNames = {"Cs", "CsN"};
    rs.m_TextNames = {"Expr1002", "Expr1003"};
    rs.Open(std::string("Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab ") + where, params);
}

} // namespace

void CParamTable::CopyRow(const CParamTable& other)
{
    Cs = other.Cs;
    CsN = other.CsN;
    CsNa = other.CsNa;
    CsVal = other.CsVal;
}

void CParamTable::Reset()
{
    Set(0, 0, std::string(), std::string());
}

// Texts are kept uncut here; only the writes shorten them. A row with a 250-byte CsVal therefore
// differs from the same row read back.
void CParamTable::Set(int cs, int csn, const std::string& csna, const std::string& csval)
{
    Cs = cs;
    CsN = csn;
    CsNa = csna;
    CsVal = csval;
}

std::string CParamTable::ReadValue(int cs, int csn) const
{
    if (m_pDatabase == nullptr)
        return std::string();
    return QueryText(m_pDatabase, "SELECT Rtrim(CsVal) FROM SysCsTab Where Cs=? And CsN=?",
                     {Long(cs), Long(csn)});
}

double CParamTable::ReadNumber(int cs, int csn) const
{
    const std::string value = ReadValue(cs, csn);
    // Testing for empty text first keeps a missing value (-1.0) apart from a text without a
    // leading number (0.0). A stored "-1" reads the same as a missing one.
    if (value.empty())
        return -1.0;
    return vo::text::LeadingDouble(value);
}

int CParamTable::ReadValueList(int k, std::vector<std::string>& values) const
{
    values.clear();
    const int n = static_cast<int>(ReadNumber(5, k));
    // An unbound object arrives here as -1 and leaves, so m_pDatabase is not null below.
    if (n <= 0)
        return 0;
    const std::vector<std::string> rows =
        ReadTexts(m_pDatabase, "SELECT Rtrim(CsVal) FROM SysCsTab Where Cs=? Order By CsN", {Long(k)});
    // Places are filled by position, not by CsN. If (5, k) holds "3" and two rows exist, the third
    // value is the placeholder; rows beyond the stated number are dropped.
    for (int i = 0; i < n; ++i)
        values.push_back(i < static_cast<int>(rows.size()) ? rows[i] : std::string("未定义"));
    return n;
}

int CParamTable::ReadRow(int cs, int csn, CParamTable& row, Database* db) const
{
    // Cleared before the first return, so the caller never sees old fields after -1 or 0.
    row.Reset();
    db = Use(db);
    if (db == nullptr)
        return -1;
    VO_Dbset rs(2, 0, 2, db);
    OpenRows(rs, "Where Cs=? And CsN=?", {Long(cs), Long(csn)});
    if (rs.IsEOF())
        return 0;
    row.Set(rs.m_LongValues[0], rs.m_LongValues[1], rs.m_TextValues[0], rs.m_TextValues[1]);
    return 1;
}

// Returns the number of rows this call added, not the size of rows: three rows read into a vector
// of two give 3 and a size of 5.
int CParamTable::ReadRows(int cs, std::vector<CParamTable>& rows, Database* db) const
{
    db = Use(db);
    if (db == nullptr)
        return -1;
    VO_Dbset rs(2, 0, 2, db);
    OpenRows(rs, "Where Cs=? Order By CsN", {Long(cs)});
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
        CParamTable row;
        row.Set(rs.m_LongValues[0], rs.m_LongValues[1], rs.m_TextValues[0], rs.m_TextValues[1]);
        rows.push_back(row);
    }
    return n;
}

std::string CParamTable::ReadValueByName(int cs, int csn, const std::string& csna, Database* db) const
{
    db = Use(db);
    if (db == nullptr)
        return kNoDatabase;
    return QueryText(db, "Select Rtrim(CsVal) From SysCsTab Where Cs=? And CsN=? And CsNa=?",
                     {Long(cs), Long(csn), Value(Cut(csna))});
}

int CParamTable::ReadValueColumn(int cs, int csn, std::vector<std::string>& values, Database* db) const
{
    db = Use(db);
    if (db == nullptr)
        return -1;
    // Val makes "9" come before "10", which text order would reverse.
    values = ReadTexts(db, "Select Rtrim(CsVal) From SysCsTab Where Cs=? And CsN=? Order By Val(CsNa)",
                       {Long(cs), Long(csn)});
    return static_cast<int>(values.size());
}

// Sorting CsVal as text restores the written order because the index is right-aligned: "  9" sorts
// before " 10". The three index characters are then removed, so "  0A" comes back as "A".
int CParamTable::ReadSubRows(int cs, int csn, int subKey, std::vector<std::string>& values,
                             Database* db) const
{
    db = Use(db);
    if (db == nullptr)
        return -1;
    // CsVal keeps its leading blanks here: they are part of the index.
    values = ReadTexts(db, "Select Rtrim(CsVal) From SysCsTab Where Cs=? And CsN=? And CsNa=? Order By CsVal",
                       {Long(cs), Long(csn), Value(vo::text::FormatLong(subKey))});
    for (std::string& v : values)
        v.erase(0, std::min<std::size_t>(3, v.size()));
    return static_cast<int>(values.size());
}

void CParamTable::InsertRow(CParamTable row, Database* db, int options) const
{
    db = Use(db);
    if (db == nullptr)
        return;
    db->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", options,
                std::vector<Value>{Long(row.Cs), Long(row.CsN), Value(Cut(row.CsNa)), Value(Cut(row.CsVal))});
}

void CParamTable::InsertRows(const std::vector<CParamTable>& rows, Database* db, int options) const
{
    db = Use(db);
    if (db == nullptr)
        return;
    // db is resolved before this point so that the transaction and every insert use the same
    // database. Commit is reached only after the last insert returns.
    vo::db::Transaction tx(*db);
    for (const CParamTable& row : rows)
        InsertRow(row, db, options);
    tx.Commit();
}

// CsNa is not part of the condition, so every row under (cs, csn) receives the value, including
// all rows of an ordered group.
void CParamTable::UpdateValue(int cs, int csn, const std::string& value, Database* db) const
{
    db = Use(db);
    if (db == nullptr)
        return;
    db->Execute("Update SysCsTab Set CsVal=? Where Cs=? And CsN=?", vo::db::kFailOnError,
                std::vector<Value>{Value(Cut(value)), Long(cs), Long(csn)});
}

// Removes all names under (cs, csn); DeleteSubRows narrows this to one subKey.
void CParamTable::DeleteRow(int cs, int csn, Database* db) const
{
    db = Use(db);
    if (db == nullptr)
        return;
    db->Execute("Delete From SysCsTab Where Cs=? And CsN=?", vo::db::kFailOnError,
                std::vector<Value>{Long(cs), Long(csn)});
}

// The count row (5, cs) is left alone unless cs is 5 itself, so ReadValueList would still return
// that many placeholders.
void CParamTable::DeleteRows(int cs, Database* db) const
{
    db = Use(db);
    if (db == nullptr)
        return;
    db->Execute("Delete From SysCsTab Where Cs=?", vo::db::kFailOnError, std::vector<Value>{Long(cs)});
}

// Adds rows without removing earlier ones, and numbering restarts at 0. To replace a group, call
// DeleteSubRows first, or its indexes will repeat.
void CParamTable::InsertSubRows(int cs, int csn, int subKey, const std::vector<std::string>& values,
                                Database* db) const
{
    if (db == nullptr)
        return;
    const std::string csna = vo::text::FormatLong(subKey);
    vo::db::Transaction tx(*db);
    for (std::size_t i = 0; i < values.size(); ++i) {
        char index[16];
        std::snprintf(index, sizeof index, "%3d", static_cast<int>(i));
        // The cut applies to index and value together, which leaves 197 of the 200 bytes for the
        // value while the index has three characters.
        db->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", vo::db::kFailOnError,
                    std::vector<Value>{Long(cs), Long(csn), Value(csna), Value(Cut(index + values[i]))});
    }
    tx.Commit();
}

void CParamTable::DeleteSubRows(int cs, int csn, int subKey, Database* db) const
{
    db = Use(db);
    if (db == nullptr)
        return;
    db->Execute("Delete From SysCsTab Where Cs=? And CsN=? And CsNa=?", vo::db::kFailOnError,
                std::vector<Value>{Long(cs), Long(csn), Value(vo::text::FormatLong(subKey))});
}
