#pragma once

#include "admin/calendar.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"

#include <string>

namespace vo::test {

// An application whose new year files get a small core schema and, for a
// first year, the administrator 101 without a password and 102 with one.
class SchemaApp : public CRootApp {
public:
    void CreateCoreTables(vo::db::Database& db) override
    {
        db.Execute("CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 "
                   "CHAR(8),T13 CHAR(8))");
        db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
        db.Execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(128))");
        db.Execute("CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))");
        if (withVariables)
            db.Execute(
                "CREATE TABLE VOVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE "
                "LONG)");
    }
    void InsertDefaultRows(vo::db::Database& db, int year) override
    {
        const vo::db::Value y[] = {vo::db::Value(static_cast<long long>(year))};
        db.Execute(
            "INSERT INTO SYSTAB(NA,KJ,AN,PY,MM,JT,T1,T13) VALUES('岚衡公司','张三','A01',?,4,'','','')",
            vo::db::kFailOnError, y);
        const vo::db::Value p[] = {vo::db::Value(secondName), vo::db::Value(HashOperatorPassword("abc"))};
        db.Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','张三','')");
        db.Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('102',?,?)", vo::db::kFailOnError, p);
        db.Execute("INSERT INTO PWR(OPNO,PWR) VALUES('102','0116')");
        db.Execute("INSERT INTO VOVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) VALUES(0,1,'#A','1',' ',4)");
        InsertDefaultCalendar(db, year);
        db.Execute("INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(9000,1,'','x')");
        db.Execute("INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(6,1,'','x')");
    }
    bool withVariables = true;
    std::string secondName = "张三";
};

} // namespace vo::test
