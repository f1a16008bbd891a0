/*
 * Keeps the named variables of one owner in memory, searches and compares them, and exchanges them
 * with the rows of VOVAR. m_nSoft and m_nNo select those rows and must be set before Load or Save.
 * Load and SetDefaults append to m_vars, so a table filled twice can hold a name twice, and Find
 * then returns the first.
 */
#include "foundation/formulavar.h"

#include "foundation/modulefetch.h"
#include "platform/db/database.h"

bool CFormulaVar::IsEqual(const CFormulaVar& other) const
{
    return m_strName == other.m_strName && m_strExpression == other.m_strExpression &&
           m_nType == other.m_nType && m_strNote == other.m_strNote;
}

void CFormulaVarTable::RemoveAll()
{
    // The keys go too: a table to be loaded again needs m_nSoft and m_nNo set anew after this.
    m_nSoft = 0;
    m_nNo = 0;
    m_nFlag = 0;
    m_vars.clear();
}

void CFormulaVarTable::Load(vo::db::Database& db)
{
    const vo::db::Value params[] = {static_cast<long long>(m_nSoft), static_cast<long long>(m_nNo)};
    vo::db::Recordset rs = db.Query("SELECT RTRIM(SVAR),RTRIM(SEXP),RTRIM(SNOTE),NTYPE FROM VOVAR \t\t"
                                    "Where nSoft=? And nNo=? Order By SVAR",
                                    params);
    // The three RTRIM columns have no alias and are asked for by numbered names in SELECT order;
    // only NTYPE is found under its own name.
    const int name = rs.RequireColumn("EXpr1000");
    const int expr = rs.RequireColumn("EXpr1001");
    const int note = rs.RequireColumn("EXpr1002");
    const int type = rs.RequireColumn("NTYPE");
    for (; !rs.IsEOF(); rs.MoveNext())
        m_vars.emplace_back(rs.GetText(name), rs.GetText(expr), static_cast<int>(rs.GetLong(type)),
                            rs.GetText(note));
}

void CFormulaVarTable::Save(vo::db::Database& db) const
{
    // Texts go in as bound values, so a quote in an expression cannot break
    // the statement after the old rows are gone; and the delete and the
    // inserts stand or fall together.
    vo::db::Transaction trans(db);
    const vo::db::Value keys[] = {static_cast<long long>(m_nSoft), static_cast<long long>(m_nNo)};
    // With no variables in the table this delete still runs, and the stored list ends up empty.
    db.Execute("DELETE FROM VOVAR Where nSoft=? And nNo=?", vo::db::kFailOnError, keys);
    for (const CFormulaVar& v : m_vars) {
        const vo::db::Value row[] = {static_cast<long long>(m_nSoft),
                                     static_cast<long long>(m_nNo),
                                     v.m_strName,
                                     v.m_strExpression,
                                     v.m_strNote,
                                     static_cast<long long>(v.m_nType)};
        db.Execute("INSERT INTO VOVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) \t\t\tVALUES(?,?,?,?,?,?)",
                   vo::db::kFailOnError, row);
    }
    trans.Commit();
}

void CFormulaVarTable::SetDefaults()
{
    if (m_nSoft != 0) {
        // Without a module fetch object the table stays as it is, and no error is reported.
        if (IModuleFetch* app = GetModuleFetch())
            app->AddFormulaVariables(m_nSoft, *this);
        return;
    }
    m_vars.emplace_back("#z", "zw()", CFormulaVar::kText, "当前账务数据文件名");
    m_vars.emplace_back("#y", "pzt(1)", CFormulaVar::kNumber, "当前业务月");
    m_vars.emplace_back("#y1", "\"1:\"+str(pzt(1))", CFormulaVar::kText, "一月至当前业务月");
}

bool CFormulaVarTable::Lookup(const std::string& name, CFormulaVar& var) const
{
    if (const CFormulaVar* v = Find(name)) {
        var = *v;
        return true;
    }
    return false;
}

const CFormulaVar* CFormulaVarTable::Find(const std::string& name) const
{
    // The pointer returned leads into m_vars, so adding or removing variables can leave it
    // dangling.
    for (const CFormulaVar& v : m_vars)
        if (v.m_strName == name)
            return &v;
    return nullptr;
}

int CFormulaVarTable::Add(const CFormulaVar& var)
{
    m_vars.push_back(var);
    return static_cast<int>(m_vars.size() - 1);
}

bool CFormulaVarTable::IsEqual(const CFormulaVarTable& other) const
{
    if (m_vars.size() != other.m_vars.size())
        return false;
    // Position counts: the same variables in another order make the tables differ, and Load
    // returns name order, not the order Save wrote. Keys and flag are not compared.
    for (std::size_t i = 0; i < m_vars.size(); ++i)
        if (m_vars[i].IsDifferent(other.m_vars[i]))
            return false;
    return true;
}
