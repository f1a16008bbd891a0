// The schema statements of the year data file and of the log database run
// unchanged, and the engine reports their tables and fields as the
// application expects them.

#include "platform/db/database.h"

#include "testutil.h"

#include <gtest/gtest.h>

using vo::db::Database;
using vo::db::DbError;
using vo::db::FieldType;

namespace {

// Run from first to last: a table has to exist before its indexes and before the rows put into it.
// Some indexes carry the name of their own table, as PWR on PWR does, and SYSCSTAB differs from
// its table SysCsTab only in case, so the layer has to accept an index and a table of one name.
// The insert into SYSTAB names seven of its eight fields and leaves AN out. Keep a CREATE TABLE as
// the first entry, since the test runs that entry a second time and expects it to fail.
const char* const kCoreSchema[] = {
    "CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),\t\tAN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 CHAR(8),T13 "
    "CHAR(8))",
    "CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\tCSNA CHAR(200),CSVAL CHAR(200))",
    "CREATE Index SYSCSTAB On SysCsTab(CS)",
    "CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(10))",
    "CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))",
    "CREATE INDEX PWR ON PWR(OPNO)",
    "CREATE TABLE VoFormList(nFlag Long,nForm Long,\t\tsFna Char(200),nOpen Long,nTopNum Long)",
    "CREATE TABLE VoFormFormula(nFlag Long,nForm Long,\t\tnCol Long,nType Long,nFact Long,nLess Long,nMore "
    "Long,\t\tsFormula Char(200))",
    "CREATE TABLE VoFormTopWord(nFlag Long,nForm Long,\t\tnCol1 Long,nRow1 Long,nCol2 Long,nRow2 Long,sWords "
    "Char(100))",
    "CREATE TABLE VoFormHeadNote(nFlag Long,nForm Long,bIsTail Long,\t\tnRow Long,nColPecent Long,bIsUse "
    "Long,bIsSystem Long,sNote Char(20),sWords Char(200))",
    "CREATE TABLE VOVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)",
    "Create Index VOVAR On VOVAR(nSoft,nNo)",
    "INSERT INTO SYSTAB(NA,KJ,PY,MM,JT,T1,T13) \t\tVALUES('××单位','×××',2008,0,'031','×××','')",
    "INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','管理员','')",
    "INSERT INTO OPR(OPNO,NA,PSD) VALUES('102','×××','')",
    "INSERT INTO PWR(OPNO,PWR) VALUES('101','0001')",
};

// These share no table or index name with the core list, so both fit in one database. The three
// updates at the end need their tables made above; no row has been inserted by then, so they also
// check that an update matching nothing is no error.
const char* const kLedgerSchema[] = {
    "CREATE TABLE PzMakerKno(Fn Long,Rn Long,ZWNO Char(25),\t\t\tFNO1 CHAR(25),FNO2 CHAR(25),FNO3 "
    "CHAR(25),FNO4 "
    "CHAR(25),FNO5 CHAR(25))",
    "CREATE TABLE AST(KNO Char(25),ggtz Char(60),cfdd Char(60),\t\tsybm Char(30),uy Double,nu Double,dw "
    "Char(10),mmy Double,Amy Double,zy Double,\t\tMO Char(25),ZO Char(25),BT Char(6),K Char(1),gb "
    "Char(10),bz "
    "Char(250),zt Double,my Double)",
    "CREATE INDEX AST ON AST(KNO)",
    "CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(30),CLAS LONG,\t\tOP CHAR(1),FZ CHAR(1),FZN CHAR(10),DL "
    "CHAR(1),DLF "
    "LONG,DLW LONG,\t\tK0 CHAR(1),K1 CHAR(1),DW CHAR(1))",
    "CREATE INDEX SUBT ON SUBT(KNO)",
    "CREATE INDEX SUBT1 ON SUBT(CLAS,KNO)",
    "CREATE TABLE P0(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),\t\tKNO CHAR(25),F LONG,MY DOUBLE,NU "
    "DOUBLE,MK "
    "CHAR(1),\t\tTT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz Char(1))",
    "CREATE INDEX P0 ON P0(TT,CER)",
    "CREATE INDEX P01 ON P0(KNO,T)",
    "CREATE INDEX P02 ON P0(KNO,TT)",
    "CREATE TABLE Flxz(KNO CHAR(4),NA CHAR(250),KNOj CHAR(250),KNOd CHAR(250),Use0 CHAR(1),Use1 CHAR(1))",
    "CREATE TABLE PRG(KNO CHAR(16),Na CHAR(40),UN CHAR(10))",
    "CREATE INDEX PRG ON PRG(KNO)",
    "CREATE TABLE YKDW(KNO CHAR(4),Na CHAR(40),Path CHAR(255))",
    "CREATE INDEX YKDW ON YKDW(KNO)",
    "CREATE TABLE PM(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),\t\tKNO CHAR(25),KNO0 CHAR(16),KNO1 "
    "CHAR(16),DW "
    "CHAR(4),F LONG,MY DOUBLE,\t\tNU DOUBLE,MK CHAR(1),TT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz CHAR(1),JC "
    "CHAR(1))",
    "CREATE INDEX PM ON PM(TT,CER)",
    "CREATE INDEX PM0 ON PM(KNO)",
    "CREATE INDEX PM1 ON PM(KNO0)",
    "CREATE INDEX PM2 ON PM(KNO1)",
    "CREATE INDEX PM3 ON PM(DW)",
    "CREATE TABLE CERCLS(CNO CHAR(2),NA CHAR(20))",
    "CREATE TABLE AUTDIR(N LONG,NA CHAR(40),bz CHAR(1))",
    "CREATE TABLE AUTCER(N LONG,RN LONG,\t\tMRY CHAR(40),KNO CHAR(200),F LONG,FML CHAR(250),FMLNU CHAR(250))",
    "CREATE TABLE CERDIR(T CHAR(8),CER CHAR(4),OPP CHAR(3),\t\tOPN CHAR(3),PN LONG,LY CHAR(1),MK CHAR(1),TT "
    "CHAR(2),bz Char(1))",
    "CREATE INDEX CERDIR ON CERDIR(T,CER)",
    "CREATE INDEX CERDIR1 ON CERDIR(TT,CER)",
    "CREATE TABLE WBT(WNO CHAR(4),NA CHAR(10),HO CHAR(25))",
    "CREATE TABLE WBR(WNO CHAR(4),T CHAR(8),MY1 DOUBLE,MY2 DOUBLE)",
    "CREATE INDEX WBR ON WBR(WNO,T)",
    "Update Flxz Set Use0='1',Use1='1'",
    "Update P0 Set LY='0',bz='0'",
    "Update SUBT Set K0='',K1='',DW=''",
};

struct DbSchema : ::testing::Test {
    vo::test::TempDir dir;
    // Declared after dir because its initializer takes the path from it; members are destroyed in
    // reverse, so the database goes before the folder object does.
    std::unique_ptr<Database> db = Database::Create(dir.file("2008.ykd"));
};

} // namespace

TEST_F(DbSchema, CoreAndLedgerSchemaRunUnchanged)
{
    // A failed expectation does not stop the loop: the statement is printed and the next one runs,
    // so one failed CREATE TABLE also shows up as failures of its indexes and inserts.
    for (const char* sql : kCoreSchema)
        EXPECT_NO_THROW(db->Execute(sql, 128)) << sql;
    for (const char* sql : kLedgerSchema)
        EXPECT_NO_THROW(db->Execute(sql, 128)) << sql;
    // Made as SYSCSTAB and asked for in lower case: the lookup ignores case.
    EXPECT_TRUE(db->TableExists("syscstab"));
    EXPECT_TRUE(db->TableExists("Subt"));
    // SUB is only the start of SUBT, so a name has to match whole.
    EXPECT_FALSE(db->TableExists("SUB"));
    EXPECT_TRUE(db->FieldExists("p0", "opno"));
    // P0 has OPNO and KNO, which both end in NO, but no field of just that name.
    EXPECT_FALSE(db->FieldExists("P0", "NO"));
    // A missing table throws instead of answering false, so a caller unsure of the table has to
    // ask TableExists first or catch the error.
    EXPECT_THROW(db->FieldExists("NOSUCH", "KNO"), DbError);
    // A second creation fails and leaves the first in place.
    EXPECT_THROW(db->Execute(kCoreSchema[0], 128), DbError);
}
