/*
 * Runs CheckLedgerSchema on year files in different states and then inspects tables, columns,
 * indexes and filled values. A plain LedgerFile starts with the current tables, while
 * LedgerFile(false) leaves them out so that MakeOlderFile can create the old shape. Other tests
 * drop single tables or columns to give one upgrade step work to do. The upgrade announces steps
 * through f.messages, which has to be cleared before a second call whose messages are checked by
 * themselves.
 */
#include "ledger/ledgerschema.h"
#include "tests/ledger/ledger_fixture.h"

#include <gtest/gtest.h>

using ledgertest::LedgerFile;

namespace {

// Keeps the order in which the database lists the fields, because the callers compare the position
// of a column as well as its presence.
std::vector<std::string> Columns(vo::db::Database& db, const std::string& table)
{
    std::vector<std::string> names;
    for (const auto& f : db.Fields(table))
        names.push_back(f.name);
    return names;
}

// The shape of a year file made before the ledger knew operators on lines,
// project and unit accounting and entry-type flags.
void MakeOlderFile(LedgerFile& f)
{
    // OPR is filled here but not created, so the fixture must already have it, and the ledger
    // tables must not exist yet or the CREATE statements fail. P0 ends up with three rows: one
    // voucher line made by 105, and two opening rows whose number is four blanks in one and empty
    // in the other. Later counts of 3 and 2 rest on these rows.
    for (const char* sql : {
             "CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(30),CLAS LONG,OP CHAR(1),FZ CHAR(1),FZN CHAR(10),DL "
             "CHAR(1),DLF LONG,DLW LONG)",
             "CREATE TABLE P0(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),KNO CHAR(25),F LONG,MY DOUBLE,NU "
             "DOUBLE,MK CHAR(1),TT CHAR(2))",
             "CREATE TABLE CERDIR(T CHAR(8),CER CHAR(4),OPP CHAR(3),OPN CHAR(3),PN LONG,LY CHAR(1),MK "
             "CHAR(1),TT "
             "CHAR(2))",
             "CREATE TABLE CERCLS(CNO CHAR(2),NA CHAR(20))",
             "CREATE TABLE AUTDIR(N LONG,NA CHAR(40))",
             "CREATE TABLE AUTCER(N LONG,RN LONG,MRY CHAR(40),KNO CHAR(200),F LONG,FML CHAR(250),FMLNU "
             "CHAR(250))",
             "CREATE TABLE Flxz(KNO CHAR(4),NA CHAR(250),KNOj CHAR(250),KNOd CHAR(250))",
             "INSERT INTO OPR(OPNO,NA,PSD) VALUES('105','记账员','')",
             "INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','出纳','')",
             "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) VALUES('1001','现金',1,'0','0','','0',0,0)",
             "INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT) "
             "VALUES('20240105','0001','105','','0','0','0','01')",
             "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) "
             "VALUES('20240105','0001',1,'付款','1001',-1,5,0,'0',"
             "'01')",
             "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES('20240101','    "
             "',0,'期初','1001',1,80,0,'4',"
             "'01')",
             "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) "
             "VALUES('20240101','',0,'上年结转','1001',1,20,0,'4',"
             "'01')",
             "INSERT INTO Flxz(KNO,NA,KNOj,KNOd) VALUES('1','收款','1001','*')",
         })
        f.Run(sql);
}

} // namespace

TEST(LedgerSchema, ANewFileGetsEveryLedgerTableInItsCurrentShape)
{
    LedgerFile f;
    for (const char* table : {"SUBT", "P0", "CERDIR", "CERCLS", "AUTDIR", "AUTCER", "Flxz", "PRG", "YKDW",
                              "PM", "PzMakerKno", "AST", "WBT", "WBR"})
        EXPECT_TRUE(f.db->TableExists(table)) << table;
    // The new columns OPNO, LY and bz stand at the end, where an upgrade adds them too, so new and
    // upgraded files agree in column order.
    EXPECT_EQ(Columns(*f.db, "P0"), (std::vector<std::string>{"T", "CER", "RN", "MRY", "KNO", "F", "MY", "NU",
                                                              "MK", "TT", "OPNO", "LY", "bz"}));
    EXPECT_EQ(Columns(*f.db, "SUBT"), (std::vector<std::string>{"KNO", "NA", "CLAS", "OP", "FZ", "FZN", "DL",
                                                                "DLF", "DLW", "K0", "K1", "DW"}));
    EXPECT_TRUE(f.db->FieldExists("Flxz", "Use1"));
    EXPECT_TRUE(f.db->FieldExists("PM", "NU"));
    EXPECT_TRUE(f.db->FieldExists("YKDW", "Path"));
    // The account books read by account and date through this index.
    EXPECT_NE(f.db->QueryPlan("Select MY From P0 Where KNO='1001' And T>='20240101'").find("INDEX"),
              std::string::npos);
    // The sums of an account read one index and no row.
    const std::string plan = f.db->QueryPlan("Select Sum(F*MY),Sum(NU) From P0 Where KNO='1001' And TT<='03' "
                                             "And Mk='4' And T>='20240101' And CER<>''");
    // SQLite names an index as covering only if it holds every column the query touches, here KNO,
    // TT, MK, T, CER, F, MY and NU. Leaving one out of P03 would bring back a row lookup for each
    // entry and fail this check.
    EXPECT_NE(plan.find("COVERING INDEX P0$P03"), std::string::npos) << plan;
    // So do the sums of a sub-ledger account per project.
    const std::string pmPlan = f.db->QueryPlan("Select KNO0,Sum(F*MY),Sum(F*NU) From PM Where JC='0' And "
                                               "KNO='6601' And Mk='4' And T<='20241231' Group By KNO0");
    // PM4 needs JC, KNO, MK, T, KNO0, F, MY and NU for the same reason.
    EXPECT_NE(pmPlan.find("COVERING INDEX PM$PM4"), std::string::npos) << pmPlan;
    EXPECT_TRUE(f.messages.empty());
}

TEST(LedgerSchema, ACurrentFilePassesAgainWithoutMessageOrChange)
{
    LedgerFile f;
    f.AddLine("1001", 10);
    // Taken before the second check, so a table added or removed by a needless upgrade would show
    // up in the comparison.
    const auto tables = f.db->TableNames();
    CheckLedgerSchema(*f.db);
    EXPECT_EQ(f.db->TableNames(), tables);
    EXPECT_EQ(f.Count("Select Count(*) From P0"), 1);
    EXPECT_TRUE(f.messages.empty());
}

TEST(LedgerSchema, AnOlderFileIsUpgradedWithOneMessagePerStep)
{
    LedgerFile f(false);
    MakeOlderFile(f);
    CheckLedgerSchema(*f.db);

    // The order matters as well: operators come first, then projects and units.
    EXPECT_EQ(f.messages, (std::vector<std::string>{"该年度数据需要升级！",
                                                    "该年度数据需要升级：支持分项目、单位核算！"}));
    // The new column is empty (NULL) everywhere: the opening and carried rows
    // take the smallest operator but 101, the voucher lines their maker.
    EXPECT_EQ(f.Text("Select Rtrim(OPNO) From P0 Where CER='0001'"), "105");
    // Both opening rows match CER='', the one with four blanks included. With 103 and 105 beside
    // the administrator, 103 is the smallest number left.
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where CER='' And OPNO='103'"), 2);
    // All three rows must carry the new flags. A NULL would not match '0', so the count shows that
    // the columns were filled and not merely added.
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where LY='0' And bz='0'"), 3);
    EXPECT_EQ(f.Count("Select Count(*) From CerDir Where bz='0'"), 1);
    EXPECT_EQ(f.Count("Select Count(*) From SUBT Where K0='' And K1='' And DW=''"), 1);
    // Flags of existing entry types are switched on when the columns come.
    EXPECT_EQ(f.Count("Select Count(*) From Flxz Where Use0='1' And Use1='1'"), 1);
    for (const char* table : {"PRG", "YKDW", "PM", "PzMakerKno", "AST"})
        EXPECT_TRUE(f.db->TableExists(table)) << table;
    // The cash journals make the currency tables of an older file.
    EXPECT_FALSE(f.db->TableExists("WBT"));
    EXPECT_FALSE(f.db->TableExists("WBR"));
    // The indexes of the sums come without a message of their own.
    EXPECT_TRUE(f.db->IndexExists("P0", "P03"));
    // The index is asked for by table and short name, while the query plan shows the two joined as
    // PM$PM4.
    EXPECT_TRUE(f.db->IndexExists("PM", "PM4"));

    // A second call on the upgraded file must find nothing to announce, otherwise users would see
    // the upgrade text at each login.
    f.messages.clear();
    CheckLedgerSchema(*f.db);
    EXPECT_TRUE(f.messages.empty());
}

TEST(LedgerSchema, AFileWithProjectsButNoQuantityOrUnitPathShowsBothMessagesQuantityFirst)
{
    LedgerFile f;
    f.Run("DROP TABLE PM");
    // This PM lacks more than the quantity, yet a single message covers the whole repair of the
    // table.
    f.Run("CREATE TABLE PM(T CHAR(8),CER CHAR(4),RN LONG,KNO CHAR(25),F LONG,MY DOUBLE)");
    f.Run("INSERT INTO PM(T,CER,RN,KNO,F,MY) VALUES('20240101','0001',1,'1001',1,3)");
    // The row is written before UN is dropped, so that the column added again has something to
    // fill.
    f.Run("INSERT INTO PRG(KNO,Na,UN) VALUES('01','工程','')");
    f.db->DropColumn("PRG", "UN");
    f.db->DropColumn("YKDW", "Path");
    CheckLedgerSchema(*f.db);
    EXPECT_EQ(f.messages, (std::vector<std::string>{"该年度数据需要升级：支持分项目的数量核算！",
                                                    "该年度数据需要升级：支持单位的账套位置！"}));
    // NU=0 does not match NULL, so the old row must have received a real zero. Sums over the
    // quantity depend on that.
    EXPECT_EQ(f.Count("Select Count(*) From PM Where NU=0"), 1);
    // UN comes back filled with the empty string, although neither of the two messages speaks of
    // it.
    EXPECT_EQ(f.Count("Select Count(*) From PRG Where UN=''"), 1);
    EXPECT_TRUE(f.db->FieldExists("YKDW", "Path"));
}

TEST(LedgerSchema, AnUpgradeThatFailedHalfWayIsCompletedAtTheNextLogin)
{
    LedgerFile f(false);
    MakeOlderFile(f);
    f.Run("DROP TABLE AUTDIR"); // its bz column cannot be added: the step fails
    EXPECT_THROW(CheckLedgerSchema(*f.db), vo::db::DbError);
    // The operator step stands; the sub-ledger step left nothing behind.
    EXPECT_TRUE(f.db->FieldExists("P0", "OPNO"));
    // PRG and P0.LY belong to the same step as the failing AUTDIR column. Their absence shows that
    // the step is undone as a whole, which lets the next call start it from the beginning.
    EXPECT_FALSE(f.db->TableExists("PRG"));
    EXPECT_FALSE(f.db->FieldExists("P0", "LY"));

    f.Run("CREATE TABLE AUTDIR(N LONG,NA CHAR(40))");
    f.messages.clear();
    CheckLedgerSchema(*f.db);
    // Only the second text appears: P0.OPNO survived the failure, so the operator step is not
    // repeated.
    EXPECT_EQ(f.messages, std::vector<std::string>{"该年度数据需要升级：支持分项目、单位核算！"});
    EXPECT_TRUE(f.db->FieldExists("AUTDIR", "bz"));
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where LY='0' And bz='0'"), 3);

    // A file whose columns were added one by one before a crash gets the rest.
    f.db->DropColumn("SUBT", "DW");
    f.messages.clear();
    CheckLedgerSchema(*f.db);
    // DW alone is missing here while its sister columns exist, so each column must be tested by
    // itself and not inferred from another one.
    EXPECT_EQ(f.Count("Select Count(*) From SUBT Where DW=''"), 1);
}

TEST(LedgerSchema, AFileWithoutEntryTypesGetsThemWithBothFlags)
{
    LedgerFile f;
    f.Run("DROP TABLE Flxz");
    CheckLedgerSchema(*f.db);
    EXPECT_EQ(f.messages, std::vector<std::string>{"该年度数据需要升级：支持分录类型定义！"});
    // The table is created again by the check, and the flags must come with it in the same call.
    EXPECT_TRUE(f.db->FieldExists("Flxz", "Use0"));
    EXPECT_TRUE(f.db->FieldExists("Flxz", "Use1"));
}

TEST(LedgerSchema, FillingOperatorsWithOnlyTheAdministratorChangesNothing)
{
    LedgerFile f(false);
    MakeOlderFile(f);
    // Without another operator there is no number for the opening rows. The step then leaves the
    // voucher line alone too, although its maker 105 is known from CERDIR, so all three rows stay
    // NULL. The check still has to finish without throwing.
    f.Run("DELETE FROM OPR WHERE OPNO<>'101'");
    CheckLedgerSchema(*f.db);
    EXPECT_EQ(f.Count("Select Count(*) From P0 Where OPNO Is Null"), 3);
}
