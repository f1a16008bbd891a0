#include "ledger/ledgerschema.h"

#include "foundation/dbset.h"
#include "ledger/vouchers/voucherstore.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include <initializer_list>

using vo::db::Database;
using vo::db::FieldType;

namespace {

const char* const kPzMakerKno =
    "CREATE TABLE PzMakerKno(Fn Long,Rn Long,ZWNO Char(25),\t\t\tFNO1 CHAR(25),FNO2 "
    "CHAR(25),FNO3 CHAR(25),FNO4 CHAR(25),FNO5 CHAR(25))";
const char* const kAst[] = {
    "CREATE TABLE AST(KNO Char(25),ggtz Char(60),cfdd Char(60),\t\tsybm Char(30),uy Double,nu Double,dw "
    "Char(10),mmy Double,Amy Double,zy Double,\t\tMO Char(25),ZO Char(25),BT Char(6),K Char(1),gb "
    "Char(10),bz "
    "Char(250),zt Double,my Double)",
    "CREATE INDEX AST ON AST(KNO)",
};

const char* const kSubt[] = {
    "CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(30),CLAS LONG,\t\tOP CHAR(1),FZ CHAR(1),FZN CHAR(10),DL "
    "CHAR(1),DLF LONG,DLW LONG,\t\tK0 CHAR(1),K1 CHAR(1),DW CHAR(1))",
    "CREATE INDEX SUBT ON SUBT(KNO)",
    "CREATE INDEX SUBT1 ON SUBT(CLAS,KNO)",
};
// The columns every sum of the books reads (balances, turnovers, openings,
// fetch functions), so that a sum over the lines of an account or of the
// whole chart reads this index alone and never the rows.
const char* const kP0Sums = "CREATE INDEX P03 ON P0(KNO,TT,MK,T,CER,F,MY,NU)";
const char* const kP0[] = {
    "CREATE TABLE P0(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),\t\tKNO CHAR(25),F LONG,MY DOUBLE,NU "
    "DOUBLE,MK CHAR(1),\t\tTT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz Char(1))",
    "CREATE INDEX P0 ON P0(TT,CER)",
    "CREATE INDEX P01 ON P0(KNO,T)",
    "CREATE INDEX P02 ON P0(KNO,TT)",
    kP0Sums,
};
const char* const kFlxz =
    "CREATE TABLE Flxz(KNO CHAR(4),NA CHAR(250),KNOj CHAR(250),KNOd CHAR(250),Use0 CHAR(1),Use1 CHAR(1))";
const char* const kCerCls = "CREATE TABLE CERCLS(CNO CHAR(2),NA CHAR(20))";
const char* const kAutDir = "CREATE TABLE AUTDIR(N LONG,NA CHAR(40),bz CHAR(1))";
const char* const kAutCer =
    "CREATE TABLE AUTCER(N LONG,RN LONG,\t\tMRY CHAR(40),KNO CHAR(200),F LONG,FML CHAR(250),FMLNU CHAR(250))";
const char* const kCerDir[] = {
    "CREATE TABLE CERDIR(T CHAR(8),CER CHAR(4),OPP CHAR(3),\t\tOPN CHAR(3),PN LONG,LY CHAR(1),MK CHAR(1),TT "
    "CHAR(2),bz Char(1))",
    "CREATE INDEX CERDIR ON CERDIR(T,CER)",
    "CREATE INDEX CERDIR1 ON CERDIR(TT,CER)",
};
const char* const kWbt = "CREATE TABLE WBT(WNO CHAR(4),NA CHAR(10),HO CHAR(25))";
const char* const kWbr[] = {
    "CREATE TABLE WBR(WNO CHAR(4),T CHAR(8),MY1 DOUBLE,MY2 DOUBLE)",
    "CREATE INDEX WBR ON WBR(WNO,T)",
};

// The sub-ledger books read an account's own lines by status, project, unit
// and month from this index alone.
const char* const kPmSums = "CREATE INDEX PM4 ON PM(KNO,JC,MK,KNO0,KNO1,DW,TT,T,CER,F,MY,NU,bz)";

// The sub-ledger tables, each with its indexes.
struct SubLedgerTable {
    const char* name;
    std::initializer_list<const char*> statements;
};
const SubLedgerTable kSubLedger[] = {
    {"PRG", {"CREATE TABLE PRG(KNO CHAR(16),Na CHAR(40),UN CHAR(10))", "CREATE INDEX PRG ON PRG(KNO)"}},
    {"YKDW", {"CREATE TABLE YKDW(KNO CHAR(4),Na CHAR(40),Path CHAR(255))", "CREATE INDEX YKDW ON YKDW(KNO)"}},
    {"PM",
     {"CREATE TABLE PM(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),\t\tKNO CHAR(25),KNO0 CHAR(16),KNO1 "
      "CHAR(16),DW CHAR(4),F LONG,MY DOUBLE,\t\tNU DOUBLE,MK CHAR(1),TT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz "
      "CHAR(1),JC CHAR(1))",
      "CREATE INDEX PM ON PM(TT,CER)", "CREATE INDEX PM0 ON PM(KNO)", "CREATE INDEX PM1 ON PM(KNO0)",
      "CREATE INDEX PM2 ON PM(KNO1)", "CREATE INDEX PM3 ON PM(DW)", kPmSums}},
};

// A column an upgrade adds, with the statement that gives the old rows its value.
struct AddedColumn {
    const char* table;
    const char* column;
    FieldType type;
    int width;
    const char* fill;
};

// Sub-ledger support: the flags of voucher lines, heads and templates and the
// project and unit dimensions of the accounts.
const AddedColumn kSubLedgerColumns[] = {
    {"P0", "LY", FieldType::Text, 1, "Update P0 Set LY='0'"},
    {"P0", "bz", FieldType::Text, 1, "Update P0 Set bz='0'"},
    {"CerDir", "bz", FieldType::Text, 1, "Update CerDir Set bz='0'"},
    {"AutDir", "bz", FieldType::Text, 1, "Update AUTDIR Set bz='0'"},
    {"SUBT", "K0", FieldType::Text, 1, "Update SUBT Set K0=''"},
    {"SUBT", "K1", FieldType::Text, 1, "Update SUBT Set K1=''"},
    {"SUBT", "DW", FieldType::Text, 1, "Update SUBT Set DW=''"},
};
const AddedColumn kQuantityColumns[] = {
    {"PM", "NU", FieldType::Double, 0, "Update PM Set NU=0"},
    {"Prg", "UN", FieldType::Text, 10, "Update Prg Set UN=''"},
};
const AddedColumn kUnitPathColumns[] = {
    {"YkDw", "Path", FieldType::Text, 255, "Update YkDw Set Path=''"},
};
const AddedColumn kEntryTypeColumns[] = {
    {"Flxz", "Use0", FieldType::Text, 1, "Update Flxz Set Use0='1'"},
    {"Flxz", "Use1", FieldType::Text, 1, "Update Flxz Set Use1='1'"},
};

void Run(Database& db, std::initializer_list<const char*> statements)
{
    for (const char* sql : statements)
        db.Execute(sql, vo::db::kFailOnError);
}

template <std::size_t N> void Run(Database& db, const char* const (&statements)[N])
{
    for (const char* sql : statements)
        db.Execute(sql, vo::db::kFailOnError);
}

bool HasTable(Database& db, const char* table)
{
    return TableExists(&db, table);
}

template <std::size_t N> bool AnyMissing(Database& db, const AddedColumn (&columns)[N])
{
    for (const AddedColumn& c : columns)
        if (!FieldExists(&db, c.table, c.column))
            return true;
    return false;
}

template <std::size_t N> void AddMissing(Database& db, const AddedColumn (&columns)[N])
{
    for (const AddedColumn& c : columns) {
        if (FieldExists(&db, c.table, c.column))
            continue;
        db.AddColumn(c.table, c.column, c.type, c.width);
        db.Execute(c.fill, vo::db::kFailOnError);
    }
}

void Notify(const char* text)
{
    vo::fw::ShowMessage(QString::fromUtf8(text), vo::fw::msg::Ok | vo::fw::msg::IconInformation);
}

void CreateMissingSubLedgerTables(Database& db)
{
    for (const SubLedgerTable& t : kSubLedger)
        if (!HasTable(db, t.name))
            Run(db, t.statements);
}

void CreateNewFileTables(Database& db)
{
    vo::db::Transaction tx(db);
    Run(db, kSubt);
    Run(db, kP0);
    Run(db, {kFlxz});
    CreateSubLedgerTables(db);
    Run(db, {kCerCls, kAutDir, kAutCer});
    Run(db, kCerDir);
    tx.Commit();
    // The original reopened the file here so that its engine saw the new
    // tables; SQLite sees them at once.
    if (!HasTable(db, "WBT"))
        Run(db, {kWbt});
    if (!HasTable(db, "WBR"))
        Run(db, kWbr);
}

void UpgradeOlderFile(Database& db)
{
    if (!FieldExists(&db, "P0", "Opno")) {
        Notify("该年度数据需要升级！");
        vo::db::Transaction tx(db);
        db.AddColumn("P0", "Opno", FieldType::Text, 3);
        FillEntryOperators(db);
        tx.Commit();
    }

    bool subLedgerMissing = AnyMissing(db, kSubLedgerColumns);
    for (const SubLedgerTable& t : kSubLedger)
        subLedgerMissing = subLedgerMissing || !HasTable(db, t.name);
    if (subLedgerMissing) {
        Notify("该年度数据需要升级：支持分项目、单位核算！");
        vo::db::Transaction tx(db);
        CreateMissingSubLedgerTables(db);
        AddMissing(db, kSubLedgerColumns);
        tx.Commit();
    }
    if (AnyMissing(db, kQuantityColumns)) {
        Notify("该年度数据需要升级：支持分项目的数量核算！");
        vo::db::Transaction tx(db);
        AddMissing(db, kQuantityColumns);
        tx.Commit();
    }
    if (AnyMissing(db, kUnitPathColumns)) {
        Notify("该年度数据需要升级：支持单位的账套位置！");
        vo::db::Transaction tx(db);
        AddMissing(db, kUnitPathColumns);
        tx.Commit();
    }

    // Older files lack the index of the sums; it changes nothing the user
    // sees, so it is made without a message.
    if (!db.IndexExists("P0", "P03"))
        Run(db, {kP0Sums});
    if (HasTable(db, "PM") && !db.IndexExists("PM", "PM4")) {
        // A file whose sub-ledger lines lack a column of the index goes without it.
        bool complete = true;
        for (const char* column : {"KNO", "JC", "MK", "KNO0", "KNO1", "DW", "TT", "T", "CER", "F", "MY", "NU", "bz"})
            complete = complete && FieldExists(&db, "PM", column);
        if (complete)
            Run(db, {kPmSums});
    }

    if (!HasTable(db, "Flxz")) {
        Notify("该年度数据需要升级：支持分录类型定义！");
        Run(db, {kFlxz});
    } else if (AnyMissing(db, kEntryTypeColumns)) {
        vo::db::Transaction tx(db);
        AddMissing(db, kEntryTypeColumns);
        tx.Commit();
    }
    // An older file gets no currency tables here: the cash journals make them.
}

} // namespace

void CreateSubLedgerTables(Database& db)
{
    for (const SubLedgerTable& t : kSubLedger)
        Run(db, t.statements);
}

void CheckLedgerSchema(Database& db)
{
    if (!HasTable(db, "PzMakerKno"))
        Run(db, {kPzMakerKno});
    if (!HasTable(db, "AST"))
        Run(db, kAst);
    if (!HasTable(db, "SUBT"))
        CreateNewFileTables(db);
    else
        UpgradeOlderFile(db);
}
