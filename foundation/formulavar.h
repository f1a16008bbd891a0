#pragma once

// Formula variables: named expressions ("#z", "#y", user-defined ones) that a
// formula uses as "#name". Variables come in tables owned by a module number
// and a list number, stored in the year data file's table VOVAR.

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CFormulaVar {
public:
    CFormulaVar() = default;
    CFormulaVar(std::string name, std::string expression, int type, std::string note)
        : m_strName(std::move(name)), m_strExpression(std::move(expression)), m_nType(type),
          m_strNote(std::move(note))
    {
    }
    virtual ~CFormulaVar() = default;
    CFormulaVar(const CFormulaVar&) = default;
    CFormulaVar& operator=(const CFormulaVar&) = default;

    bool IsEqual(const CFormulaVar& other) const;
    bool IsDifferent(const CFormulaVar& other) const { return !IsEqual(other); }

    // Declared types: a number, a text, or whatever the expression gives.
    enum { kNumber = 4, kText = 5, kAuto = 100 };

    std::string m_strName; // with its leading "#"
    std::string m_strExpression;
    int m_nType = kAuto;
    std::string m_strNote;
};

class CFormulaVarTable {
public:
    CFormulaVarTable() = default;
    CFormulaVarTable(int soft, int no) : m_nSoft(soft), m_nNo(no) {}
    virtual ~CFormulaVarTable() = default;
    CFormulaVarTable(const CFormulaVarTable&) = default;
    CFormulaVarTable& operator=(const CFormulaVarTable&) = default;

    // Keys and flag 0, no variables.
    void RemoveAll();

    // Appends the rows of this table's (nSoft, nNo) in name order; the table
    // is not emptied first. Database errors are thrown.
    void Load(vo::db::Database& db);
    // Replaces the stored rows of (nSoft, nNo) by the variables, in one
    // transaction: a failure leaves the stored table as it was and throws.
    void Save(vo::db::Database& db) const;
    // Appends the owner's default variables (module 0: #z, #y, #y1; another
    // module: those its descriptor supplies). Does not empty the table.
    void SetDefaults();

    // The first variable of exactly that name.
    bool Lookup(const std::string& name, CFormulaVar& var) const;
    const CFormulaVar* Find(const std::string& name) const;
    int Add(const CFormulaVar& var);
    CFormulaVar GetAt(int index) const { return m_vars.at(static_cast<std::size_t>(index)); }
    void SetAt(int index, const CFormulaVar& var) { m_vars.at(static_cast<std::size_t>(index)) = var; }
    void RemoveAt(int index) { m_vars.erase(m_vars.begin() + index); }
    int GetSize() const { return static_cast<int>(m_vars.size()); }
    bool IsEqual(const CFormulaVarTable& other) const;

    int m_nSoft = 0;
    int m_nNo = 0;
    int m_nFlag = 0;

private:
    std::vector<CFormulaVar> m_vars;
};
