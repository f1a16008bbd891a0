#include "cash/xmschema.h"

#include "cash/xmmodule.h"
#include "foundation/dbset.h"
#include "ledger/vouchers/voucherstore.h"
#include "platform/db/database.h"

using vo::db::Database;
using vo::db::FieldType;

namespace {

const char* const kXm[] = {
    "CREATE TABLE XM(KNO CHAR(25),NA CHAR(30),CLAS LONG,OP CHAR(1),FZ CHAR(1),FZN CHAR(10),DL CHAR(1),"
    "DLF LONG,DLW LONG,K0 CHAR(1),K1 CHAR(1),DW CHAR(1))",
    "CREATE INDEX XM ON XM(KNO)",
    "CREATE INDEX XM1 ON XM(CLAS,KNO)",
};
const char* const kPx[] = {
    "CREATE TABLE PX(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),KNO CHAR(25),F LONG,MY DOUBLE,NU DOUBLE,"
    "MK CHAR(1),TT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz CHAR(1))",
    "CREATE INDEX PX ON PX(T,RN)",
    "CREATE INDEX PX1 ON PX(KNO,T)",
    "CREATE INDEX PX2 ON PX(KNO,TT)",
};
const char* const kWbt = "CREATE TABLE WBT(WNO CHAR(4),NA CHAR(10),HO CHAR(25))";
const char* const kWbr[] = {
    "CREATE TABLE WBR(WNO CHAR(4),T CHAR(8),MY1 DOUBLE,MY2 DOUBLE)",
    "CREATE INDEX WBR ON WBR(WNO,T)",
};

template <std::size_t N> void Run(Database& db, const char* const (&statements)[N])
{
    for (const char* sql : statements)
        db.Execute(sql, vo::db::kFailOnError);
}

void CreateTables(Database& db)
{
    {
        vo::db::Transaction tx(db);
        Run(db, kXm);
        Run(db, kPx);
        tx.Commit();
    }
    // The original reopened the file here so that its engine saw the new
    // tables; SQLite sees them at once.
    if (!TableExists(&db, "WBT"))
        db.Execute(kWbt, vo::db::kFailOnError);
    if (!TableExists(&db, "WBR"))
        Run(db, kWbr);
}

void Upgrade(Database& db)
{
    // A file whose journal rows were lost gets an empty table rather than
    // failing every login.
    if (!TableExists(&db, "PX")) {
        Run(db, kPx);
        return;
    }
    if (!FieldExists(&db, "PX", "Opno")) {
        vo::db::Transaction tx(db);
        db.AddColumn("PX", "Opno", FieldType::Text, 3);
        FillCashEntryOperators(db);
        tx.Commit();
    }
    if (FieldExists(&db, "PX", "LY"))
        return;
    vo::db::Transaction tx(db);
    db.AddColumn("PX", "LY", FieldType::Text, 1);
    db.AddColumn("PX", "bz", FieldType::Text, 1);
    db.Execute("Update PX Set LY='0',bz='0'", vo::db::kFailOnError);
    // Each account column on its own: a file that has some of them keeps them.
    for (const char* column : {"K0", "K1", "DW"})
        if (!FieldExists(&db, "XM", column))
            db.AddColumn("XM", column, FieldType::Text, 1);
    db.Execute("Update XM Set K0='',K1='',DW=''", vo::db::kFailOnError);
    tx.Commit();
}

} // namespace

void CheckCashSchema(Database& db)
{
    if (!TableExists(&db, "XM")) {
        CreateTables(db);
        return;
    }
    Upgrade(db);
    xm::ReplaceSupersededDefaults(db);
}
