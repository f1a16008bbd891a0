#pragma once

// A temporary year file of 2024 with the core, ledger, layout and payroll
// tables, an application root with an operator logged in, and the messages
// the code shows (answered with OK). Small helpers add formats, items,
// departments, employees and values through plain statements.

#include "payroll/gzdefs.h"
#include "payroll/gzmonthly.h"
#include "payroll/payrollschema.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/sheet/layoutfixture.h"

#include <string>
#include <vector>

namespace paytest {

inline void AddPayrollTables(vo::db::Database& db)
{
    vo::test::CreateLayoutTables(db);
    CheckPayrollSchema(db);
}

struct PayrollFile : ledgertest::LedgerFile {
    PayrollFile()
    {
        AddPayrollTables(*db);
        messages.clear();
    }

    void Fmt(const std::string& no, const std::string& name = "格式")
    {
        Run("Insert Into GzFmt(KNO,NA) Values(?,?)", {no, name});
    }
    void Item(const std::string& fmt, const std::string& no, const std::string& name,
              const std::string& copy = "0", int bStr = 0)
    {
        Run("Insert Into GzCol(FMT,KNO,NA,COPY,bSTR,FLA) Values(?,?,?,?,?,'')",
            {fmt, no, name, copy, std::to_string(bStr)});
    }
    void Dept(const std::string& no, const std::string& name = "部门")
    {
        Run("Insert Into GzDw(KNO,NA) Values(?,?)", {no, name});
    }
    void Man(const std::string& month, const std::string& code, const std::string& dept,
             const std::string& fmt, const std::string& name)
    {
        Run("Insert Into GzMen(TT,KNO,DW,Fmt,NA,BANK) Values(?,?,?,?,?,'')", {month, code, dept, fmt, name});
    }
    void Val(const std::string& month, const std::string& code, const std::string& dept,
             const std::string& fmt, const std::string& col, double my, const std::string& sy = "")
    {
        Run("Insert Into GzVal(TT,KNO,DW,FMT,COL,My,Sy) Values(?,?,?,?,?,?,?)",
            {month, code, dept, fmt, col, my, sy});
    }
    // Every row of a table as "a|b|c" texts in the order given.
    std::vector<std::string> Rows(const std::string& sql, const std::vector<vo::db::Value>& params = {})
    {
        std::vector<std::string> rows;
        for (auto rs = db->Query(sql, params); !rs.IsEOF(); rs.MoveNext()) {
            std::string row;
            for (int c = 0; c < rs.ColumnCount(); ++c)
                row += (c ? "|" : "") + (rs.IsNull(c) ? std::string("-") : rs.GetText(c));
            rows.push_back(row);
        }
        return rows;
    }
    // A snapshot of the five payroll tables and the layout rows, to show that a refusal changed nothing.
    std::vector<std::string> Snapshot()
    {
        std::vector<std::string> all;
        for (const char* sql :
             {"Select * From GzFmt Order By KNO", "Select * From GzCol Order By FMT,KNO",
              "Select * From GzDw Order By KNO", "Select * From GzMen Order By TT,KNO",
              "Select * From GzVal Order By TT,KNO,FMT,COL", "Select * From VoFormList Order By nFlag,nForm",
              "Select * From VoFormFormula Order By nFlag,nForm,nCol",
              "Select * From SysCsTab Order By Cs,CsN"})
            for (const std::string& row : Rows(sql))
                all.push_back(row);
        return all;
    }
};

} // namespace paytest
