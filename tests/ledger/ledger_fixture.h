#pragma once

// A temporary year file of 2024 with the core tables the ledger reads (header,
// parameters with the calendar, operators, variables) and the ledger tables,
// an application root with the operator 102 logged in, and the messages the
// code shows, answered with OK.

#include "admin/calendar.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/dbset.h"
#include "ledger/ledgerfetch.h"
#include "ledger/ledgermodule.h"
#include "ledger/ledgerschema.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "tests/common/testutil.h"

#include <memory>
#include <string>
#include <vector>

namespace ledgertest {

// The ledger's fetch functions as the application registers them.
class LedgerFetchModule : public CVoDataType {
public:
    void RegisterTemplates() override
    {
        m_nSoft = zw::kModuleNumber;
        Register();
    }
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& type) override
    {
        return zw::EvalFetchFunction(calc, name, args, result, type);
    }
};

// A module of another subsystem that keeps account codes in one column.
class LinkedModule : public CVoDataType {
public:
    LinkedModule(int number, std::string table, std::string column)
        : m_no(number), m_table(std::move(table)), m_column(std::move(column))
    {
    }
    void RegisterTemplates() override
    {
        m_nSoft = m_no;
        Register();
    }
    void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns) override
    {
        if (purpose == "SUBT") {
            tables.push_back(m_table);
            columns.push_back(m_column);
        }
    }

private:
    int m_no;
    std::string m_table, m_column;
};

inline void CreateCoreTables(vo::db::Database& db, int year)
{
    for (const char* sql : {
             "CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 CHAR(8),"
             "T13 CHAR(8))",
             "CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))",
             "CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(10))",
             "CREATE TABLE VOVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)",
         })
        db.Execute(sql);
    db.Execute("INSERT INTO SYSTAB(NA,PY,MM) VALUES('测试单位',?,0)", vo::db::kFailOnError,
               std::vector<vo::db::Value>{static_cast<long long>(year)});
    db.Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','管理员','')");
    InsertDefaultCalendar(db, year);
}

// The cash journals' accounts and lines, as their schema makes them: the
// columns of SUBT and P0.
inline void CreateCashJournalTables(vo::db::Database& db, bool withLines = true)
{
    db.Execute("CREATE TABLE XM(KNO CHAR(25),NA CHAR(30),CLAS LONG,OP CHAR(1),FZ CHAR(1),FZN CHAR(10),"
               "DL CHAR(1),DLF LONG,DLW LONG,K0 CHAR(1),K1 CHAR(1),DW CHAR(1))");
    if (withLines)
        db.Execute("CREATE TABLE PX(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),KNO CHAR(25),F LONG,"
                   "MY DOUBLE,NU DOUBLE,MK CHAR(1),TT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz CHAR(1))");
}

struct LedgerFile {
    explicit LedgerFile(bool withSchema = true)
    {
        db = vo::db::Database::Create(path);
        CreateCoreTables(*db, 2024);
        if (withSchema)
            CheckLedgerSchema(*db);
        app.YearFile().SetPathAndOperator(path, "102");
        messages.clear();
    }

    long Count(const std::string& sql, const std::vector<vo::db::Value>& params = {})
    {
        return QueryLong(db.get(), sql, params);
    }
    // The first column of the first row, without trailing blanks; empty when there is no row.
    std::string Text(const std::string& sql, const std::vector<vo::db::Value>& params = {})
    {
        auto rs = db->Query(sql, params);
        std::string text = rs.IsEOF() || rs.IsNull(0) ? std::string() : rs.GetText(0);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }
    void Run(const std::string& sql, const std::vector<vo::db::Value>& params = {})
    {
        db->Execute(sql, vo::db::kFailOnError, params);
    }

    // An account of SUBT (selector 1) or XM (0), inserted through the row.
    bool AddAccount(const std::string& code, const std::string& name, const std::string& fz = "0",
                    const std::string& op = "0", int selector = 1)
    {
        return AddAccountTo(*db, code, name, fz, op, selector);
    }
    static bool AddAccountTo(vo::db::Database& db, const std::string& code, const std::string& name,
                             const std::string& fz = "0", const std::string& op = "0", int selector = 1)
    {
        CZwSubt row(selector);
        row.Kno() = code;
        row.Na() = name;
        row.Op() = op;
        row.Fz() = fz;
        row.Dl() = "0";
        return row.InsertRecord(&db, true);
    }
    // A reviewed voucher line (CER a voucher number) or a carried row (CER "").
    void AddLine(const std::string& code, double amount, const std::string& cer = "0001",
                 const std::string& month = "01", int direction = 1, const std::string& table = "P0")
    {
        Run("Insert Into " + table +
                "(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "Values(?,?,1,'摘要',?,?,?,0,'4',?,'102','0','0')",
            {"2024" + month + "15", cer, code, static_cast<long long>(direction), amount, month});
    }

    vo::test::TempDir dir;
    std::string path = dir.file("2024.ykd");
    CRootApp app;
    std::unique_ptr<vo::db::Database> db;
    std::vector<std::string> messages;
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        messages.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    }};
};

} // namespace ledgertest
