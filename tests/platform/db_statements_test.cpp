// Statements as the application writes them (its printf formats filled in),
// run in order on one file: each must run, and the ones that answer a value
// give the value the original engine gives.

#include "platform/db/database.h"

#include "testutil.h"

#include <gtest/gtest.h>

using vo::db::Database;
using vo::db::DbError;

namespace {

// One entry of the script: a statement and, where it answers a value, that value as text. The
// entries share one database file, so an entry may rely on rows that earlier ones left behind;
// moving, removing or adding one can change answers further down.
struct Step {
    // Kept with tabs and mixed letter case, since the translation has to cope with them: SYSCSTAB
    // is created in capitals and later addressed as SysCsTab. Where the text spans several
    // literals, the compiler joins them without a separator, so a needed blank must stand inside
    // one of the quotes.
    const char* sql;
    // nullptr sends the entry to Execute; a text, even an empty one, would send it to Query.
    // Further columns stay unread: the three sums over '1009-*' come to 200, 100 and 100, and just
    // the 200 is compared.
    const char* expected; // text of the first column of the first row; nullptr for an action
};

// The order is part of the test, as P0 shows. Seven lines are inserted; the one on '9999' goes
// because SUBT has no such code, which leaves 6. Then the line on '1009-2' goes, its CER being
// empty and its account having OP 'a', and after it the one on '1009', because codes like '1009-*'
// exist below it, which leaves 4. Those codes exist because an earlier update set KNO to
// '1009'+Mid(KNO,5), turning '1002-10' into '1009-10'.
const Step kSteps[] = {
    {"CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\tCSNA CHAR(200),CSVAL CHAR(200))", nullptr},
    {"CREATE Index SYSCSTAB On SysCsTab(CS)", nullptr},
    {"CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(10))", nullptr},
    {"CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(30),CLAS LONG,\t\tOP CHAR(1),FZ CHAR(1),FZN CHAR(10),DL "
     "CHAR(1),DLF "
     "LONG,DLW LONG,\t\tK0 CHAR(1),K1 CHAR(1),DW CHAR(1))",
     nullptr},
    {"CREATE INDEX SUBT ON SUBT(KNO)", nullptr},
    {"CREATE TABLE P0(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),\t\tKNO CHAR(25),F LONG,MY DOUBLE,NU "
     "DOUBLE,MK "
     "CHAR(1),\t\tTT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz Char(1))",
     nullptr},
    {"CREATE INDEX P01 ON P0(KNO,T)", nullptr},
    {"CREATE TABLE CERDIR(T CHAR(8),CER CHAR(4),OPP CHAR(3),\t\tOPN CHAR(3),PN LONG,LY CHAR(1),MK CHAR(1),TT "
     "CHAR(2),bz Char(1))",
     nullptr},
    {"CREATE TABLE CERCLS(CNO CHAR(2),NA CHAR(20))", nullptr},
    {"CREATE TABLE WBR(WNO CHAR(4),T CHAR(8),MY1 DOUBLE,MY2 DOUBLE)", nullptr},
    {"CREATE TABLE PRG(KNO CHAR(16),Na CHAR(40),UN CHAR(10))", nullptr},
    {"Create Table FMT3(N1 Long,N2 Long,N3 Long,Na Char(100))", nullptr},
    {"Create Table bbInfo6(nNo Long,sSubNo char(15),nx Long,ny Long,sValue char(250))", nullptr},
    {"Create Table bbInfo7(nNo Long,sSubNo char(15),sNa Char(60),srptNo Char(20))", nullptr},
    {"Create Table bbInfotmp(nNo Long,nSubNo Long,nx Long,ny Long,sValue char(250))", nullptr},
    {"Create Table VoTask(nTask Long,nThreadID Long,sT1 Char(14),sT2 Char(14),sComputer Char(240),sUser "
     "Char(240))",
     nullptr},
    {"CREATE TABLE GzVal(TT Char(2),KNO Char(6),DW Char(2),FMT Char(1),COL Char(2),My Double,SY Char(40))",
     nullptr},
    // Parameters and operators.
    {"Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(4,13,'十二月结束日','11231')", nullptr},
    {"Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(4,1,'1','20080131')", nullptr},
    {"Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9005,3,'  2','  3主题')", nullptr},
    {"Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9005,1,' 10','  1主题')", nullptr},
    {"Select Count(*) From SysCsTab Where CS=4 And Len(RTrim(CsVal))=8", "1"},
    {"Select Count(*) From SysCsTab Where CS=4 And Trim(CsVal)<='20080131'", "2"},
    {"Select iif(Count(*)>0,max(CsN),0) From SysCsTab Where Cs=9005", "3"},
    {"Select Rtrim(CsVal) From SysCsTab Where Cs=9005 And CsN=3 And CsNa='  2' Order By CsVal", "  3主题"},
    {"Select Rtrim(CsVal) From SysCsTab Where Cs=9005 Order By Val(CsNa)", "  3主题"},
    {"Select iif(Count(*)>0,val(max(CsVal)),-1) From SysCsTab Where Cs=9131 And CsN=1", "-1"},
    {"Update SysCsTab Set CsN=CsN+1 Where Cs=9005", nullptr},
    {"SELECT max(CsN) FROM SysCsTab Where Cs=9005", "4"},
    // Operators and their order.
    {"INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','管理员','')", nullptr},
    {"INSERT INTO OPR(OPNO,NA,PSD) VALUES('102','×××','')", nullptr},
    {"INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','复核员','')", nullptr},
    {"Select iif(Count(*)>0,Min(OPNO),'') From OPR Where OPNO<>'101'", "102"},
    {"SELECT RTRIM(OPNO),RTRIM(NA) FROM OPR ORDER BY VAL(OPNO)", "101"},
    {"Update OPR Set PSD=NULL Where OPNO='103'", nullptr},
    {"Select Count(*) From OPR Where PSD=NULL", "0"},
    {"Select Count(*) From OPR Where PSD Is Null", "1"},
    // Accounts, their subtrees and the renaming of a code.
    {"Insert Into SUBT(KNO,NA,CLAS,OP) Values('1001','现金',1,'0')", nullptr},
    {"Insert Into SUBT(KNO,NA,CLAS,OP) Values('1002','银行存款',1,'0')", nullptr},
    {"Insert Into SUBT(KNO,NA,CLAS,OP) Values('1002-1','工商银行',2,'0')", nullptr},
    {"Insert Into SUBT(KNO,NA,CLAS,OP) Values('1002-2','建设银行',2,'a')", nullptr},
    {"Insert Into SUBT(KNO,NA,CLAS,OP) Values('1002-10','农业银行',2,'0')", nullptr},
    {"Select iif(Count(*)>0,Max(Val(Mid(Trim(KNO),6))),0) From SUBT Where KNO Like '1002-*'", "10"},
    {"Select Count(*) from Subt where KNO Like '1002-*' And OP<>'0' And OP<>'a'", "0"},
    {"Select Rtrim(KNO) From SUBT Where KNO Like '1002-*' Order By Val(Rtrim(Mid(Mid(KNO,6),1,"
     "iif(Instr(1,Mid(KNO,6),'-',0)>0,Instr(1,Mid(KNO,6),'-',0),1000)-1)))",
     "1002-1"},
    {"Update Subt Set KNO='1009'+Mid(KNO,5) Where KNO='1002' Or KNO Like '1002-*'", nullptr},
    {"Select Count(*) From Subt Where KNO='1009' Or KNO Like '1009-*'", "4"},
    // Voucher lines: opening rows (four blanks), carried rows (empty), vouchers.
    {"Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) \t\t\tValues('20080101','    ',0,'年初余额',"
     "'1001',1,500,0,'4','01','102','0','0')",
     nullptr},
    {"Insert Into P0(TT,T,CER,RN,MRY,KNO,OPNO,F,MY,NU,MK,LY,bz) Values('01','20080101',\t\t\t'',0,'上年结转',"
     "'1009-1','',1,200,0,'4','0','0')",
     nullptr},
    {"Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
     "Values('20080105','0001',1,'提现','1001',1,100,0,"
     "'4','01','102','0','0')",
     nullptr},
    {"Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
     "Values('20080105','0001',2,'提现','1009-1',-1,100,"
     "0,'4','01','102','0','0')",
     nullptr},
    {"Update P0 Set Opno='102' Where CER='' And (Opno='' Or Opno=NULL)", nullptr},
    {"Select Count(*) From P0 Where KNO='1001' And strcomp(CER,'    ',0)=0", "1"},
    {"Select Count(*) From P0 Where CER=''", "2"},
    {"Select iif(Count(*)>0,Sum(F*MY),0) From P0 Where (KNO='1009' Or KNO Like '1009-*') And MK='4'", "100"},
    {"Select Sum(MY*(abs(F)+F)/2),Sum(MY*(abs(F)-F)/2),Sum(F*MY) From P0 Where KNO Like '1009-*'", "200"},
    {"Select Count(*) From P0 Where Val(TT)>=1 And Val(TT)<=1 And MK='4' And F=-1 And Instr(1,MRY,'提',0)>0",
     "1"},
    {"Select Trim(Left(KNO,5+Iif(Instr(MId(KNO,6),'-')>0,Instr(MId(KNO,6),'-')-1,Len(MId(KNO,6))))) From P0 "
     "Where "
     "RN=2",
     "1009-1"},
    {"Select Max(Val(CER)) From P0 Where TT='01'", "1"},
    {"Insert Into P0(T,CER,RN,KNO,F,MY,MK,TT) Values('20080101','',0,'1009-2',1,1,'4','01')", nullptr},
    {"Insert Into P0(T,CER,RN,KNO,F,MY,MK,TT) Values('20080101','',0,'1009',1,1,'4','01')", nullptr},
    {"Insert Into P0(T,CER,RN,KNO,F,MY,MK,TT) Values('20080101','',0,'9999',1,1,'4','01')", nullptr},
    {"Delete From P0 Where KNO Not In (Select KNO From Subt)", nullptr},
    {"Select Count(*) From P0", "6"},
    {"Delete From P0 Where Cer='' And KNO In (Select KNO From Subt \t\tWhere OP='a')", nullptr},
    {"Delete From P0 Where 0<(Select Count(*) From Subt Where Subt.KNO Like Rtrim(P0.KNO)+'-*')", nullptr},
    {"Select Count(*) From P0", "4"},
    // Voucher classes and numbers.
    {"Insert Into CerCls(CNO,NA) Values('X','现金凭证')", nullptr},
    {"Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
     "\t\tValues('20080105','01','X012','102','',1,'0','0','0')",
     nullptr},
    {"Select Count(*) From CerCls Where 'X012' Like Trim(CNO)+'*'", "1"},
    {"Select Max(Val(Mid(CER,1+1))) From CerDir Where TT='01' And strcomp(Left(CER,1),'X',0)=0", "12"},
    {"Select Count(*) From CerDir Where strcomp(LEFT(CER,1),'x',0)=0", "0"},
    {"Select iif(Count(*)>0,max(len(CNO)),0) From CerCls", "1"},
    // Rates: a quotient is real.
    {"Insert Into WBR(WNO,T,MY1,MY2) Values('USD','20080101',3,1)", nullptr},
    {"Select iif(My1=0,0,My2/My1) From Wbr Where WNO='USD' And T='20080101'", "0.333333333333333"},
    {"Select Rtrim(Max(T)),Count(*) From Wbr Where WNO='USD' And T<='20081231'", "20080101"},
    // Projects, payroll and report pieces.
    {"Insert Into PRG(KNO,Na,UN) Values('12','项目',' ')", nullptr},
    {"Select iif(Count(*)>0,val(Max(Mid(KNO,1,1))),-1) \t\t\tFrom PRG Where KNO Like '1*' And "
     "Len(RTrim(KNO))=2",
     "1"},
    {"Insert Into FMT3(N1,N2,N3,Na) Values(1,1,1,'1')", nullptr},
    {"Select iif(Count(*)>0,Max(Len(Trim(Na))),6) From FMT3", "1"},
    {"Insert Into GzVal(TT,KNO,DW,FMT,COL,My,SY) Values('01','010203','','1','05',10,'x')", nullptr},
    {"Update GzVal Set DW=Left(KNO,2)", nullptr},
    {"Select Rtrim(DW),val(COL),sum(my) From GzVal Group By DW,COL", "01"},
    {"Insert Into bbInfotmp(nNo,nSubNo,nx,ny,sValue) Values(1,20080101,1,1,'v')", nullptr},
    {"Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Select nNo,Left(nSubNo,15),nx,ny,sValue From bbInfotmp",
     nullptr},
    {"Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Select distinct nNo,sSubNo,'月','' From bbInfo6", nullptr},
    {"Select 1+iif(Count(*)>0,max(val(Mid(sSubNo,1,15))),0) From bbInfo7 Where nNo=1 And sSubNo<>''",
     "20080102"},
    {"Drop Table bbInfotmp", nullptr},
    // The log's task numbers.
    {"Insert into "
     "VoTask(nTask,nThreadID,sT1,sT2,sComputer,sUser)Values(1,77,'20080301090503','20080301090503',"
     "'PC','user')",
     nullptr},
    {"SELECT val(nTask) FROM VoTask Where nThreadID=77 And sT1='20080301090503'", "1"},
    {"SELECT Max(nTask) FROM VoTask", "1"},
    {"SELECT distinct RTrim(sComputer) From VoTask", "PC"},
    {"Insert Into VoFormList(nFlag,nForm,sFna,nOpen,nTopNum) Values(1,1,'a',1,0)", nullptr},
    {"Insert Into VoFormList(nFlag,nForm,sFna,nOpen,nTopNum) Values(1,2,'b',1,0)", nullptr},
    {"Update VoFormList Set nOpen = 0 WHERE nFlag=1 AND nForm!=1", nullptr},
    {"SELECT nForm FROM VoFormList WHERE nFlag=1 AND nOpen = 1", "1"},
};

} // namespace

// Several answers pin down how values compare. CER='' finds the line with four blanks as well as
// the empty one, so 2. PSD=NULL finds no row, while Is Null finds the one set to NULL and not the
// two holding an empty text. strcomp with 0 minds the letter case: 'X012' is found under 'X' and
// not under 'x'.
TEST(DbStatements, TheApplicationsStatementsRunWithTheOriginalsResults)
{
    // Declared before the database so that it is destroyed after it: the connection is gone before
    // the directory object that its file lives in.
    vo::test::TempDir dir;
    auto db = Database::Create(dir.file("2008.ykd"));
    // The script fills and reads VoFormList but has no statement creating it, so the table must be
    // there before the loop starts.
    db->Execute("Create Table VoFormList(nFlag Long,nForm Long,\t\tsFna Char(200),nOpen Long,nTopNum Long)");
    // One pass from first to last on one connection. For instance max(CsN) for Cs=9005 is 3 at
    // first and 4 after the update that adds one, so the same question has two right answers
    // depending on its place.
    for (const auto& step : kSteps) {
        // The try stands inside the loop, so a statement that throws is reported and the next one
        // still runs. Later answers that needed its effect will then fail too; look at the first
        // failure of a run before the others.
        try {
            if (!step.expected) {
                // An action has no value to compare. Returning without a DbError is its check
                // here, and what it did to the rows shows in the queries after it.
                db->Execute(step.sql, 128);
            } else {
                // Aggregates still answer one row when nothing matches, which is why the
                // iif(Count(*)>0,...) entries can give a default: Cs=9131 has no rows and the
                // answer is -1.
                auto rs = db->Query(step.sql);
                // Reading a value needs a current row. Unlike a thrown DbError, this assertion
                // returns from the test body, so the steps after an empty result do not run.
                ASSERT_FALSE(rs.IsEOF()) << step.sql;
                // Values are compared as text, so the form counts as well: 1/3 must read
                // 0.333333333333333, with fifteen digits. The translated statement is worked out
                // just for a failure, because the message after the macro is evaluated only then.
                EXPECT_EQ(rs.GetText(0), step.expected) << step.sql << "\n  as " << db->Translate(step.sql);
            }
        } catch (const DbError& e) {
            // Shows both the statement as written and the form the engine was given, since the
            // fault may lie in either the translation or the engine's answer to it.
            ADD_FAILURE() << step.sql << ": " << e.what() << "\n  as " << e.TranslatedSql();
        }
    }
}
