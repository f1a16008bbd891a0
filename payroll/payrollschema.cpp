#include "payroll/payrollschema.h"

#include "foundation/dbset.h"
#include "payroll/gzguard.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include <string>
#include <vector>

using vo::db::Database;
using vo::db::FieldType;

namespace {

// An employee's months by his code: the checks of an insert and the recoding
// of an employee read them, and would otherwise read the whole table.
constexpr const char* kCodeIndex = "CREATE INDEX GzMen2 ON GzMen(KNO,TT)";

const char* const kCreate[] = {
    "CREATE TABLE GzFmt(KNO Char(1),Na Char(40))",
    "CREATE TABLE gzCol(FMT Char(1),KNO Char(2),NA Char(20),COPY Char(1),bSTR Char(1),FLA Char(240))",
    "CREATE TABLE gzDw(KNO Char(2),NA Char(40))",
    "CREATE TABLE GzMen(TT Char(2),KNO Char(6),DW Char(2),Fmt Char(1),NA Char(20),BANK Char(30))",
    "CREATE INDEX GzMen ON GzMen(TT,KNO)",
    "CREATE INDEX GzMen1 ON GzMen(TT,DW)",
    kCodeIndex,
    "CREATE TABLE GzVal(TT Char(2),KNO Char(6),DW Char(2),FMT Char(1),COL Char(2),My Double,SY Char(40))",
    "CREATE INDEX GzVal ON GzVal(TT,KNO)",
    "CREATE INDEX GzVal1 ON GzVal(TT,DW)",
};

void Notify(const char* text)
{
    vo::fw::ShowMessage(QString::fromUtf8(text), vo::fw::msg::Ok | vo::fw::msg::IconInformation);
}

// Whether the column had to be added.
bool AddIfMissing(Database& db, const char* table, const char* column, int width)
{
    if (FieldExists(&db, table, column))
        return false;
    db.AddColumn(table, column, FieldType::Text, width);
    return true;
}

// Text values and the item's value type.
void UpgradeTextValues(Database& db)
{
    Notify("该年度工资数据需要升级！");
    vo::db::Transaction tx(db);
    if (AddIfMissing(db, "GzVal", "Sy", 40))
        db.Execute("Update GzVal Set Sy=''");
    if (AddIfMissing(db, "gzCol", "bSTR", 1))
        db.Execute("Update GzCol Set bSTR='0'");
    tx.Commit();
}

// The department and format per employee and month; the first two
// characters of an old code were his department, the format was his department's.
void UpgradeEmployeeDepartments(Database& db)
{
    Notify("该年度工资数据需要升级(员工代码的一致性)！");
    vo::db::Transaction tx(db);
    AddIfMissing(db, "GzMen", "DW", 2);
    AddIfMissing(db, "GzVal", "DW", 2);
    AddIfMissing(db, "GzMen", "Fmt", 1);
    db.Execute("Update GzMen Set DW=Left(KNO,2)");
    db.Execute("Update GzVal Set DW=Left(KNO,2)");
    if (FieldExists(&db, "gzDw", "Fmt")) {
        std::vector<std::pair<std::string, std::string>> depts;
        for (auto rs = db.Query("Select RTrim(KNO),RTrim(FMT) From GzDw"); !rs.IsEOF(); rs.MoveNext())
            depts.emplace_back(rs.GetText(0), rs.IsNull(1) ? std::string() : rs.GetText(1));
        for (const auto& [code, fmt] : depts)
            db.Execute("Update GzMen Set Fmt=? Where DW=?", vo::db::kFailOnError,
                       std::vector<vo::db::Value>{fmt, code});
        db.DropColumn("gzDw", "Fmt");
    }
    if (!db.IndexExists("GzMen", "GzMen1"))
        db.Execute("CREATE INDEX GzMen1 ON GzMen(TT,DW)");
    if (!db.IndexExists("GzVal", "GzVal1"))
        db.Execute("CREATE INDEX GzVal1 ON GzVal(TT,DW)");
    // The stored code length now counts the department's two characters.
    auto rs = db.Query("Select CsVal From SysCsTab Where Cs=9120 And CsN=1");
    if (rs.IsEOF()) {
        db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9120,1,'员工代码长度','4')");
    } else {
        const int length = 2 + gz::ToInt(rs.IsNull(0) ? std::string() : rs.GetText(0));
        db.Execute("Update SysCsTab Set CsVal=? Where Cs=9120 And CsN=1", vo::db::kFailOnError,
                   std::vector<vo::db::Value>{std::to_string(length)});
    }
    tx.Commit();
}

} // namespace

void CheckPayrollSchema(Database& db)
{
    if (!TableExists(&db, "GzFmt")) {
        vo::db::Transaction tx(db);
        for (const char* sql : kCreate)
            db.Execute(sql);
        tx.Commit();
        return;
    }
    if (!FieldExists(&db, "GzVal", "Sy") || !FieldExists(&db, "gzCol", "bSTR"))
        UpgradeTextValues(db);
    if (!FieldExists(&db, "GzMen", "DW") || !FieldExists(&db, "GzVal", "DW") ||
        !FieldExists(&db, "GzMen", "Fmt"))
        UpgradeEmployeeDepartments(db);
    if (!db.IndexExists("GzMen", "GzMen2"))
        db.Execute(kCodeIndex);
}
