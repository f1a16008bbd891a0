/*
 * Checks the database layer through its public calls: which files it opens, how it runs Jet-style
 * statements on SQLite, and what errors it raises. Each fixture test starts with a fresh file in
 * its own temporary directory and looks at results with Count() or a query. Much of it concerns
 * rules SQLite itself does not have, such as column widths in GBK bytes, nested transactions and
 * index names that belong to a table. The later tests cover scans, which hand rows to a callback,
 * and hold them against cursors and against callbacks that throw or run further statements.
 */
#include "platform/db/database.h"
#include "platform/db/scanrow.h"
#include "platform/fw/errorguard.h"

#include "testutil.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

using vo::db::Database;
using vo::db::DbError;
using vo::db::FieldType;
using vo::db::OpenMode;
using vo::db::Value;

namespace {

// The directory is declared before the connection, so the file is closed before its directory
// goes.
struct DbFile : ::testing::Test {
    vo::test::TempDir dir;
    std::unique_ptr<Database> db = Database::Create(dir.file("t.ykd"), ";LANGID=0x0409;CP=1252;COUNTRY=0");

    // Count(*) gives one row even for an empty table, so column 0 can be read without testing for
    // the end.
    long long Count(const std::string& table)
    {
        return db->Query("Select Count(*) From " + table).GetLong(0);
    }
};

// Copies each text into a value of its own, so the pointers passed in need to live only until the
// call returns.
std::vector<Value> Texts(std::initializer_list<const char*> texts)
{
    std::vector<Value> out;
    for (auto* t : texts)
        out.emplace_back(std::string(t));
    return out;
}

} // namespace

// Writes a row, closes the file and reads it through a second connection, so what is checked has
// been on disk.
TEST_F(DbFile, CreatedFileIsOursAndOpensAgain)
{
    // The statement has tabs in it and its names are in upper case; the insert and the query below
    // spell the same names differently.
    db->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\tCSNA CHAR(200),CSVAL CHAR(200))");
    db->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", 128,
                std::vector<Value>{1LL, 2LL, std::string("a"), std::string("值  ")});
    EXPECT_EQ(db->Path(), dir.file("t.ykd"));
    db->Close();
    EXPECT_FALSE(db->IsOpen());
    EXPECT_TRUE(Database::IsOurFile(dir.file("t.ykd")));
    auto again = Database::Open(dir.file("t.ykd"));
    auto rs = again->Query("Select CsVal From SysCsTab Where Cs=1");
    ASSERT_FALSE(rs.IsEOF());
    // The value was stored with two blanks at its end and reads back without them; the column is
    // found whatever its case.
    EXPECT_EQ(rs.GetText("csval"), "值");
    // Create() refuses a path that already has a file, even one of ours.
    EXPECT_THROW(Database::Create(dir.file("t.ykd")), DbError);
    // The refused creation left the file as it was.
    EXPECT_EQ(again->Query("Select Count(*) From SysCsTab").GetLong(0), 1);
}

// Tries three kinds of wrong file: a missing one, plain text, and a database that SQLite itself
// made.
TEST_F(DbFile, OnlyOurFilesOpen)
{
    std::string missing = dir.file("none.ykd");
    EXPECT_THROW(Database::Open(missing), DbError);
    EXPECT_FALSE(std::filesystem::exists(missing)); // opening never creates

    std::string text = dir.file("text.ykd");
    std::ofstream(text)
        << "not a database at all, but long enough to fill a header of one hundred bytes......"
           "....................";
    EXPECT_THROW(Database::Open(text), DbError);

    std::string other = dir.file("other.db");
    // Made with SQLite directly, so this is a valid database that merely was not created by the
    // layer; being readable for the engine is not enough.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    EXPECT_FALSE(Database::IsOurFile(other));
    EXPECT_THROW(Database::Open(other), DbError);
    // Asking for read access alone does not relax the check.
    EXPECT_THROW(Database::Open(other, OpenMode::ReadOnly), DbError);
}

// Opens the file a second time, read-only, while the writing connection stays open to prepare the
// row and count it afterwards.
TEST_F(DbFile, ReadOnlyFileRunsOnlySelect)
{
    db->Execute("CREATE TABLE P0(KNO CHAR(25),MY DOUBLE)");
    db->Execute("Insert Into P0(KNO,MY) Values('1001',5)");
    auto ro = Database::Open(dir.file("t.ykd"), OpenMode::ReadOnly);
    EXPECT_TRUE(ro->IsReadOnly());
    EXPECT_DOUBLE_EQ(ro->Query("Select Sum(MY) From P0").GetDouble(0), 5.0);
    for (const char* sql : {"Insert Into P0(KNO,MY) Values('1002',1)", "Delete From P0", "Update P0 Set MY=0",
                            "Drop Table P0", "CREATE TABLE X(A LONG)"})
        EXPECT_THROW(ro->Execute(sql), DbError) << sql;
    // Query() is no way round either: a statement that changes rows is refused there too.
    EXPECT_THROW(ro->Query("Delete From P0"), DbError);
    EXPECT_EQ(Count("P0"), 1);
}

// Runs the same inserts under options 0, 1 and 128. A value that does not fit raises under 128,
// while under 0 and 1 the row is left out and the count returned says so.
TEST_F(DbFile, ExecuteOptionsDecideWhetherARefusedRowRaises)
{
    db->Execute("CREATE TABLE CERCLS(CNO CHAR(2),NA CHAR(4))");
    // NA is wider here than in CERCLS, so 银行存款 with its 8 GBK bytes can be stored and is refused
    // only when copied over.
    db->Execute("CREATE TABLE SRC(NA CHAR(20))");
    db->Execute("Insert Into SRC(NA) Values('现金')");
    db->Execute("Insert Into SRC(NA) Values('银行存款')");
    struct Row {
        const char* na;
        bool fits;
    } rows[] = {
        {"现金", true},                     // 4 GBK bytes
        {"abcd", true},   {"现金a", false}, // 5 GBK bytes, though 3 characters
        {"abcde", false}, {"", true},
    };
    // Five values under three options; each accepted one therefore leaves three rows, which the
    // count at the end builds on.
    for (const auto& r : rows) {
        for (int option : {0, 1, 128}) {
            long long before = Count("CERCLS");
            auto params = Texts({r.na});
            if (r.fits) {
                EXPECT_EQ(db->Execute("Insert Into CERCLS(CNO,NA) Values('1',?)", option, params), 1) << r.na;
            } else if (option == 128) {
                EXPECT_THROW(db->Execute("Insert Into CERCLS(CNO,NA) Values('1',?)", option, params), DbError)
                    << r.na;
                // A statement that raised must not have left a row behind.
                EXPECT_EQ(Count("CERCLS"), before);
            } else {
                EXPECT_EQ(db->Execute("Insert Into CERCLS(CNO,NA) Values('1',?)", option, params), 0) << r.na;
                // RecordsAffected() must agree with the value Execute() returned.
                EXPECT_EQ(db->RecordsAffected(), 0);
                EXPECT_EQ(Count("CERCLS"), before);
            }
        }
    }
    // Several rows: option 128 applies none of them, option 0 skips the refused one.
    long long before = Count("CERCLS");
    EXPECT_THROW(db->Execute("Insert Into CERCLS(CNO,NA) Select '2',NA From SRC", 128), DbError);
    EXPECT_EQ(Count("CERCLS"), before);
    // 现金 goes in and 银行存款 is skipped, so one row is reported.
    EXPECT_EQ(db->Execute("Insert Into CERCLS(CNO,NA) Select '2',NA From SRC", 0), 1);
    // 长名称 alone takes 6 bytes, so the result is too long even for the rows where NA is empty.
    EXPECT_THROW(db->Execute("Update CERCLS Set NA=NA+'长名称'", 128), DbError);
    // The one row with CNO 2 matches, but the new text does not fit: it keeps 现金 and no row is
    // counted.
    EXPECT_EQ(db->Execute("Update CERCLS Set NA='长名称' Where CNO='2'", 1), 0);
    // Three rows come from the loop, one per option, and the fourth from SRC.
    EXPECT_EQ(db->Query("Select Count(*) From CERCLS Where NA='现金'").GetLong(0), 4);
    // Statements that cannot run raise whatever the option.
    for (int option : {0, 1, 128}) {
        // A missing table, a missing column and broken syntax are faults of the statement and not
        // of a row, so the option has no say.
        EXPECT_THROW(db->Execute("Insert Into NOSUCH(A) Values(1)", option), DbError);
        EXPECT_THROW(db->Execute("Insert Into CERCLS(CNO,NOSUCH) Values('1','x')", option), DbError);
        EXPECT_THROW(db->Execute("Insert Into CERCLS(CNO) Values('1') Values", option), DbError);
    }
}

TEST_F(DbFile, DuplicatesAreCountedInsideATransaction)
{
    // The application writes a unique key by inserting, counting and rolling
    // back when the key occurs twice; the layer must not refuse the second row.
    db->Execute("Create Table VoLogOp(sOp Char(20))");
    // The first round counts 1 and commits. The second counts 2, skips the commit, and the
    // destructor of trans rolls its row back, so one row remains.
    for (int round = 0; round < 2; ++round) {
        vo::db::Transaction trans(*db);
        db->Execute("Insert Into VoLogOp(sOp) Values(?)", vo::db::kDenyWrite, Texts({"管理员(101)"}));
        long long n =
            db->Query("Select Count(*) From VoLogOp Where sOp=?", Texts({"管理员(101)"})).GetLong(0);
        if (n < 2)
            trans.Commit();
        // The second count sees both the committed row and the one still open in its own
        // transaction.
        EXPECT_EQ(n, round + 1);
    }
    EXPECT_EQ(Count("VoLogOp"), 1);
}

// Plays short scripts of begin, insert, commit and rollback and counts the rows that survive.
TEST_F(DbFile, NestedTransactionsCommitAndRollBackTheirOwnPart)
{
    db->Execute("CREATE TABLE T(N LONG)");
    // In BIBIRC the inner rollback takes one of two rows, leaving 1. In BIBICR the inner commit is
    // undone with the outer level, leaving 0. In BIBIBIRCC the innermost of three rows goes,
    // leaving 2.
    struct Step {
        const char* ops; // B begin, I insert, C commit, R rollback
        long long rows;
    } cases[] = {
        {"BIC", 1}, {"BIR", 0}, {"BIBIRC", 1}, {"BIBICR", 0}, {"BIBICC", 2}, {"BBIRIC", 1}, {"BIBIBIRCC", 2},
    };
    for (const auto& c : cases) {
        db->Execute("Delete From T");
        for (const char* p = c.ops; *p; ++p) {
            switch (*p) {
            case 'B':
                db->BeginTrans();
                break;
            case 'I':
                db->Execute("Insert Into T(N) Values(1)");
                break;
            case 'C':
                db->CommitTrans();
                break;
            case 'R':
                db->Rollback();
                break;
            }
        }
        // An unbalanced script would leave a level open and turn the next case into a nested one.
        EXPECT_EQ(db->TransactionDepth(), 0) << c.ops;
        EXPECT_EQ(Count("T"), c.rows) << c.ops;
    }
    // With no transaction open there is nothing to end, and both calls raise.
    EXPECT_THROW(db->CommitTrans(), DbError);
    EXPECT_THROW(db->Rollback(), DbError);
    {
        vo::db::Transaction t(*db);
        db->Execute("Insert Into T(N) Values(1)");
    }                         // not committed: rolled back
    EXPECT_EQ(Count("T"), 2); // as the last case left it
    // Leaves the level open on purpose, so that Close() has to deal with it; the reopened file
    // then shows what was kept.
    db->BeginTrans();
    db->Execute("Insert Into T(N) Values(1)");
    db->Close(); // an open transaction is rolled back
    db = Database::Open(dir.file("t.ykd"));
    EXPECT_EQ(Count("T"), 2);
}

// Stores the same kinds of value with and without NULL and reads them through getters of other
// types, which convert.
TEST_F(DbFile, RecordsetReadsColumnsByNameInTheBoundKind)
{
    db->Execute("CREATE TABLE R(N LONG,D DOUBLE,S CHAR(10))");
    db->Execute("Insert Into R(N,D,S) Values(7,2.5,'  ab  ')");
    db->Execute("Insert Into R(N,D,S) Values(8,3.5,'12.5')");
    db->Execute("Insert Into R(N,D,S) Values(Null,Null,Null)");
    // NULL sorts before any number, so the rows come as NULL, 7 and 8.
    auto rs = db->Query("Select N,D,S From R Order By N");
    EXPECT_EQ(rs.RowCount(), 3);
    // Names are looked up without regard to case. A missing one gives -1 here, while a getter
    // called with it raises.
    EXPECT_EQ(rs.ColumnIndex("s"), 2);
    EXPECT_EQ(rs.ColumnIndex("X"), -1);
    EXPECT_THROW(rs.GetLong("X"), DbError);
    // NULL reads as 0, 0.0 and an empty text.
    EXPECT_TRUE(rs.IsNull(0));
    EXPECT_EQ(rs.GetLong("n"), 0);
    EXPECT_EQ(rs.GetDouble("d"), 0.0);
    EXPECT_EQ(rs.GetText("s"), "");
    rs.MoveNext();
    EXPECT_EQ(rs.GetText("S"), "  ab"); // trailing blanks go, leading stay
    EXPECT_EQ(rs.GetLong("D"), 2);      // 2.5 to even
    EXPECT_EQ(rs.GetText("D"), "2.5");
    EXPECT_EQ(rs.GetText("N"), "7");
    EXPECT_EQ(rs.GetDouble("N"), 7.0);
    rs.MoveNext();
    EXPECT_EQ(rs.GetLong("D"), 4); // 3.5 to even
    // The column holds the text 12.5, which the getter turns into a number.
    EXPECT_EQ(rs.GetDouble("S"), 12.5);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    // Past the last row, reading and moving on both raise, so a loop has to test IsEOF() first.
    EXPECT_THROW(rs.GetLong(0), DbError);
    EXPECT_THROW(rs.MoveNext(), DbError);
    // A sum over no rows is one NULL row; it reads as 0.
    auto none = db->Query("Select Sum(D) From R Where N=99");
    ASSERT_FALSE(none.IsEOF());
    // The sum has no name in the statement; it is reached under Expr1000, the name Jet gives an
    // unnamed first column.
    EXPECT_EQ(none.GetDouble("Expr1000"), 0.0);
    // Without an aggregate the same condition gives no row at all, so IsEOF() holds at once.
    EXPECT_TRUE(db->Query("Select N From R Where N=99").IsEOF());
}

// Updates the very column that orders and limits the walk, and expects the walk not to notice.
TEST_F(DbFile, ChangingATableWhileWalkingItSeesEachRowOnce)
{
    db->Execute("CREATE TABLE SUBT(KNO CHAR(25))");
    // With an index on KNO, the update moves the row within the order being walked.
    db->Execute("CREATE INDEX SUBT ON SUBT(KNO)");
    for (const char* k : {"1001", "1002", "1003"})
        db->Execute("Insert Into SUBT(KNO) Values(?)", 128, Texts({k}));
    int seen = 0;
    for (auto rs = db->Query("Select KNO From SUBT Where KNO>='1' Order By KNO"); !rs.IsEOF();
         rs.MoveNext()) {
        // 1001 becomes 91001, which still meets KNO>='1' and now sorts behind 1003; a walk over
        // live rows would come to it again. Texts() copies the strings before the temporaries
        // behind c_str() end with the statement.
        db->Execute("Update SUBT Set KNO=? Where KNO=?", 128,
                    Texts({std::string("9").append(rs.GetText(0)).c_str(), rs.GetText(0).c_str()}));
        ++seen;
    }
    EXPECT_EQ(seen, 3);
    db->Execute("Drop Table SUBT"); // no statement of the walk is left running
}

// Compares the tables and columns reported with the Jet types they were declared with, then adds
// and drops columns.
TEST_F(DbFile, TablesAndFieldsAsTheApplicationSeesThem)
{
    db->Execute("CREATE TABLE P0(T CHAR(8),RN LONG,MRY CHAR(40),MY DOUBLE,NU SHORT,X MEMO,D DATETIME,B BIT,"
                "C CURRENCY,G SINGLE,Y BYTE,I INTEGER)");
    // SQLite keeps a table of its own, sqlite_sequence, for autoincrement columns; it must not be
    // reported among the application's tables.
    db->Execute("CREATE TABLE Cnt(ID COUNTER,NA TEXT(10))");
    db->Execute("Insert Into Cnt(NA) Values('a')");
    auto names = db->TableNames();
    // Names come in the order of creation and spelled as they were created, although lookups
    // ignore case.
    EXPECT_EQ(names, (std::vector<std::string>{"P0", "Cnt"}));
    EXPECT_TRUE(db->TableExists("p0"));
    EXPECT_TRUE(db->TableExists("CNT"));
    EXPECT_FALSE(db->TableExists("sqlite_sequence"));
    auto fields = db->Fields("p0");
    // Size is the width for Text, 0 for Memo and the number of bytes for the rest. The Jet names
    // can mislead: SHORT is reported as Integer with 2 bytes, INTEGER as Long with 4.
    struct Expect {
        const char* name;
        FieldType type;
        int size;
    } expected[] = {
        {"T", FieldType::Text, 8},    {"RN", FieldType::Long, 4},    {"MRY", FieldType::Text, 40},
        {"MY", FieldType::Double, 8}, {"NU", FieldType::Integer, 2}, {"X", FieldType::Memo, 0},
        {"D", FieldType::Date, 8},    {"B", FieldType::Boolean, 1},  {"C", FieldType::Currency, 8},
        {"G", FieldType::Single, 4},  {"Y", FieldType::Byte, 1},     {"I", FieldType::Long, 4},
    };
    // Fatal on a mismatch, because the loop indexes both arrays with the same counter.
    ASSERT_EQ(fields.size(), std::size(expected));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, expected[i].name);
        EXPECT_EQ(fields[i].type, expected[i].type) << fields[i].name;
        EXPECT_EQ(fields[i].size, expected[i].size) << fields[i].name;
    }
    EXPECT_THROW(db->Fields("NOSUCH"), DbError);

    // Columns added the way an upgrade adds them; widths hold for them too.
    db->Execute("Insert Into P0(T,RN) Values('20080101',1)");
    // The table already has a row, so the new column has to work for rows written before it
    // existed.
    db->AddColumn("P0", "Opno", FieldType::Text, 3);
    db->AddColumn("P0", "NU2", FieldType::Double);
    EXPECT_TRUE(db->FieldExists("P0", "OPNO"));
    EXPECT_EQ(db->Fields("P0").back().type, FieldType::Double);
    EXPECT_EQ(db->Execute("Update P0 Set Opno='101'"), 1);
    // Four bytes do not fit the width of 3. No option is given, so Execute() raises by default.
    EXPECT_THROW(db->Execute("Update P0 Set Opno='1011'"), DbError);
    db->DropColumn("P0", "NU2");
    EXPECT_FALSE(db->FieldExists("P0", "NU2"));
    EXPECT_THROW(db->AddColumn("NOSUCH", "A", FieldType::Long), DbError);
}

// In SQLite tables and indexes share one set of names, so an index called like its table, or like
// one on another table, depends on the layer keeping them apart.
TEST_F(DbFile, IndexesNamedAfterTheirTableComeAndGo)
{
    db->Execute("CREATE TABLE P0(TT CHAR(2),CER CHAR(4),KNO CHAR(25))");
    db->Execute("CREATE TABLE PM(TT CHAR(2),CER CHAR(4))");
    db->Execute("CREATE INDEX P0 ON P0(TT,CER)");
    db->Execute("CREATE INDEX P01 ON P0(KNO)");
    db->Execute("CREATE INDEX P0 ON PM(TT)"); // index names belong to their table
    // Within one table a name can still be used only once, even for other columns.
    EXPECT_THROW(db->Execute("CREATE INDEX P0 ON P0(KNO)"), DbError);
    // The plan has to mention an index, which shows that the one created under the table's name is
    // really used.
    EXPECT_NE(db->QueryPlan("Select KNO From P0 Where TT='01' And CER='0001'").find("INDEX"),
              std::string::npos);
    EXPECT_TRUE(db->IndexExists("p0", "P01"));
    EXPECT_TRUE(db->IndexExists("PM", "p0"));
    EXPECT_FALSE(db->IndexExists("PM", "P01"));
    // Here P0 names both the index and the table; only the index may go, as the last check
    // confirms.
    db->Execute("DROP INDEX P0 ON P0");
    EXPECT_FALSE(db->IndexExists("P0", "P0"));
    // The name is free again after the drop and can be used for other columns.
    db->Execute("CREATE INDEX P0 ON P0(KNO)");
    EXPECT_THROW(db->Execute("DROP INDEX NOSUCH ON P0"), DbError);
    EXPECT_TRUE(db->TableExists("P0"));
}

// An error keeps both forms of the statement: the text the caller gave and the one sent to SQLite,
// where Like has become a call of jet_like.
TEST_F(DbFile, ErrorsCarryTheStatementAndTheUsersText)
{
    try {
        db->Execute("Select Count(*) From NOSUCH Where KNO Like '1*'");
        // Reached only if nothing was thrown; without it a statement that wrongly succeeds would
        // pass unnoticed.
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.JetSql(), "Select Count(*) From NOSUCH Where KNO Like '1*'");
        EXPECT_NE(e.TranslatedSql().find("jet_like"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("NOSUCH"), std::string::npos);
        // The user sees the statement as the application wrote it, not in its translated form.
        EXPECT_EQ(e.UserMessage(), "错误1：Select Count(*) From NOSUCH Where KNO Like '1*'");
    }
    try {
        db->Execute("Select Count(* From X");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.JetSql(), "Select Count(* From X");
    }
    db->Execute("CREATE TABLE T(N LONG)");
    // One placeholder without a value, then one value without a placeholder: the number of
    // parameters has to match exactly.
    EXPECT_THROW(db->Execute("Insert Into T(N) Values(?)", 128, std::vector<Value>{}), DbError);
    EXPECT_THROW(db->Execute("Insert Into T(N) Values(1)", 128, std::vector<Value>{1LL}), DbError);
    EXPECT_EQ(Count("T"), 0);
}

// An overflowing sum is reported as a refusal with its own sentence, whereas other failures show
// the statement.
TEST_F(DbFile, ASumTooLargeForWholeFenShowsItsSentenceNotTheStatement)
{
    // 9,300 rows of 9,999,999,999,999.99 in fen pass a 64-bit sum.
    db->Execute("CREATE TABLE T(N LONG)");
    // 999,999,999,999,999 fen is the amount 9,999,999,999,999.99.
    db->Execute("Insert Into T(N) Values(?)", vo::db::kFailOnError,
                std::vector<Value>{999'999'999'999'999LL});
    // Each pass doubles the table, so 14 passes make 16,384 rows. Their sum is about 1.6e19,
    // beyond the 9.2e18 a 64-bit integer can hold.
    for (int i = 0; i < 14; ++i)
        db->Execute("Insert Into T(N) Select N From T");
    const std::vector<std::string> statements = {"Select Sum(N) From T", "Select N,Sum(N) From T Group By N"};
    for (const std::string& statement : statements) {
        try {
            // The plain sum goes through Query() and the grouped one through Stream(), whose rows
            // must be fetched for the sum to be worked out; both have to raise the same error.
            if (statement == statements[0]) {
                auto rs = db->Query(statement);
            } else {
                for (auto rs = db->Stream(statement); rs.Next();) {
                }
            }
            FAIL() << statement;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.IsRefusal()) << statement;
            EXPECT_EQ(e.UserMessage(), "金额合计超出范围！");
            EXPECT_EQ(e.UserMessageWithEngine(), "金额合计超出范围！");
            EXPECT_EQ(vo::fw::FailureText(e), "金额合计超出范围！");
            EXPECT_EQ(e.JetSql(), statement) << "kept for the log, not shown";
        }
    }
    // A statement that fails otherwise still names itself.
    try {
        db->Execute("Select Count(*) From NOSUCH");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.IsRefusal());
        // For an ordinary failure the engine's own message follows the statement on a second line.
        EXPECT_EQ(e.UserMessageWithEngine(), "错误1：Select Count(*) From NOSUCH\n" + e.EngineMessage());
    }
}

// Keeps the schema table from being written at any time, and refuses loading extensions once the
// console restrictions are on.
TEST_F(DbFile, EngineInternalsStayOutOfReach)
{
    db->Execute("CREATE TABLE T(N LONG)");
    // Defensive mode: the schema cannot be written through SQL.
    EXPECT_THROW(db->Execute("Update sqlite_master Set sql=''"), DbError);
    EXPECT_THROW(db->Execute("Delete From sqlite_master"), DbError);
    db->SetConsoleRestrictions(true);
    // T is empty, so the refusal does not wait for a row on which the function would be evaluated.
    EXPECT_THROW(db->Query("Select load_extension('libm.so') From T"), DbError);
    EXPECT_EQ(Count("T"), 0); // ordinary statements still run
    db->SetConsoleRestrictions(false);
}

// Denies one column for single calls and checks that neither an earlier run of the same text nor
// an indirect use of the column gets round it.
TEST_F(DbFile, ADeniedColumnIsRefusedEvenByAStatementRunBefore)
{
    db->Execute("CREATE TABLE OPR(OPNO CHAR(3),PSD CHAR(128))");
    db->Execute("Insert Into OPR(OPNO,PSD) Values('101','hash')");
    // Written as table and column in lower case, while the table was created in upper case; the
    // match ignores case.
    const std::string_view denied[] = {"opr.psd"};
    const char* read = "Select PSD From OPR";
    EXPECT_EQ(db->Query(read).GetText(0), "hash"); // now a prepared statement waits for the text
    // The column is reached by name with the text run just before, through the star, and merely in
    // a condition without being returned.
    for (const char* sql : {read, "Select * From Opr", "Select OPNO From OPR Where Psd>''"})
        EXPECT_THROW(db->QueryDenying(sql, denied), DbError) << sql;
    EXPECT_EQ(db->QueryDenying("Select OPNO From OPR", denied).GetText(0), "101");
    // Refused although it names no denied column: this call is for reading only.
    EXPECT_THROW(db->QueryDenying("Delete From OPR", denied), DbError);
    // The denial ends with the call, so the same text reads the column again.
    EXPECT_EQ(db->Query(read).GetText(0), "hash");

    db->SetConsoleRestrictions(true); // the console's rules hold inside too
    EXPECT_THROW(db->QueryDenying("Select load_extension('libm.so') From OPR", denied), DbError);
    // Counting the rows uses no column, so it is allowed even on this table.
    EXPECT_EQ(db->QueryDenying("Select Count(*) From OPR", denied).GetLong(0), 1);
    db->SetConsoleRestrictions(false);
}

// Runs one unchanged text across an added column, a dropped table and a new table of the same
// name.
TEST_F(DbFile, RecurringStatementsFollowSchemaChanges)
{
    // The same text runs again on a prepared statement; a changed table must
    // still give its current shape and rows.
    const char* select = "Select * From T";
    db->Execute("CREATE TABLE T(A LONG)");
    db->Execute("Insert Into T(A) Values(1)");
    EXPECT_EQ(db->Query(select).ColumnCount(), 1);
    db->AddColumn("T", "B", FieldType::Text, 2);
    // The second run must show the added column; a result still shaped like the first would have
    // one.
    auto rs = db->Query(select);
    EXPECT_EQ(rs.ColumnCount(), 2);
    EXPECT_EQ(rs.ColumnName(1), "B");
    db->Execute("Drop Table T");
    EXPECT_THROW(db->Query(select), DbError);
    db->Execute("CREATE TABLE T(X CHAR(1),Y CHAR(1),Z CHAR(1))");
    db->Execute("Insert Into T(X,Y,Z) Values('a','b','c')");
    rs = db->Query(select);
    EXPECT_EQ(rs.ColumnCount(), 3);
    EXPECT_EQ(rs.GetText("z"), "c");
    // Widths and text rules hold after the file is opened again.
    db->Close();
    db = Database::Open(dir.file("t.ykd"));
    // 中 is one character but two GBK bytes, too many for CHAR(1). The width has to be known from
    // the file itself, since this connection did not create the table.
    EXPECT_THROW(db->Execute("Insert Into T(X) Values('中')"), DbError);
    EXPECT_EQ(db->Execute("Insert Into T(X) Values('A')"), 1);
    // Text comparison ignores case, so the earlier a and the new A both match.
    EXPECT_EQ(db->Query("Select Count(*) From T Where X='a'").GetLong(0), 2);
}

namespace {

// A row (a scan's or a cursor's views) as a text that tells the kinds apart.
template <class Row> std::string RowText(const Row& row)
{
    // Each value gets a letter for its kind and a closing bar: the number 1 gives "i1|" and the
    // text 1 gives "t1|", so a changed kind shows up as a difference.
    std::string out;
    for (const vo::db::ValueView& v : row) {
        switch (v.kind) {
        case vo::db::ValueView::Integer:
            out += "i" + std::to_string(v.integer);
            break;
        case vo::db::ValueView::Real:
            // std::to_string writes six decimals, so 2.5 becomes "r2.500000" on both sides of the
            // comparison.
            out += "r" + std::to_string(v.real);
            break;
        case vo::db::ValueView::Text:
            out += "t" + std::string(v.text);
            break;
        default:
            out += "n";
        }
        out += "|";
    }
    return out;
}

} // namespace

// Runs each statement twice, through a cursor and through a scan, and expects the same rows with
// the same kinds of value.
TEST_F(DbFile, AScanHandsOverTheRowsOfTheStatementEvenWhereItMustWalkThemWithACursor)
{
    db->Execute("CREATE TABLE S(K CHAR(10),N LONG,D DOUBLE,X CHAR(10))");
    db->Execute("CREATE INDEX S1 ON S(K)");
    // The texts hold a quote, the word from, an empty value and trailing blanks, and the numbers
    // include a negative one and a zero.
    const char* rows[][4] = {{"1001", "1", "2.5", "a'b"},
                             {"1002-1", "2", "1.25", "from"},
                             {"1002-2", "2", "-3", ""},
                             {"2001", "7", "0", "x  "}};
    for (const auto& r : rows)
        db->Execute(
            "Insert Into S(K,N,D,X) Values(?,?,?,?)", vo::db::kFailOnError,
            std::vector<Value>{std::string(r[0]), std::stoll(r[1]), std::stod(r[2]), std::string(r[3])});
    db->Execute("Insert Into S(K,N,D,X) Values('3001',Null,Null,Null)");
    // The flag marks statements written in SQLite's own dialect, which go through StreamSqlite()
    // and ScanSqlite() instead of the Jet calls.
    struct Case {
        const char* sql;
        std::vector<Value> params;
        bool sqlite = false;
    };
    const Case cases[] = {
        {"Select K,N,D,X From S Order By K", {}},
        {"Select K,N From S Where K Like ?", Texts({"1002*"})},          // the ranged form
        {"Select iif(N>1,'from (',X),D*2 From S Where X<>'select'", {}}, // FROM in a text and brackets
        {"SELECT K,length(X) FROM S WHERE K>=?1 COLLATE BINARY", Texts({"2"}), true},
        {"Select K As Code, N Number From S", {}},
        // The order is left out of the aggregate, not a text or a sub-select that says ORDER BY.
        {"SELECT K,(SELECT max(X) FROM S ORDER BY K LIMIT 1) FROM S WHERE X<>' order by' ORDER BY N DESC,K",
         {},
         true},
        // Statements an aggregate would change are walked with a cursor.
        {"Select N,Count(*) From S Group By N", {}},
        {"Select Distinct N From S", {}},
        {"Select * From S", {}},
        {"Select Count(*) From S", {}},
        {"Select K From S Where N=1 Union Select K From S Where N=2", {}},
        {"SELECT K FROM S ORDER BY K LIMIT 2", {}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> walked, scanned;
        for (auto rs = c.sqlite ? db->StreamSqlite(c.sql, c.params) : db->Stream(c.sql, c.params);
             rs.Next();) {
            // Views() fills a buffer the caller has sized to the column count. The row is turned
            // into text before the next fetch, so no view has to outlast its row.
            std::vector<vo::db::ValueView> row(static_cast<std::size_t>(rs.ColumnCount()));
            rs.Views(row);
            walked.push_back(RowText(row));
        }
        const auto each = [&](vo::db::ScanRow row) { scanned.push_back(RowText(row)); };
        if (c.sqlite)
            db->ScanSqlite(c.sql, c.params, each);
        else
            db->Scan(c.sql, c.params, each);
        // A scan may drop the order of the statement, so both sides are sorted and only the set of
        // rows, duplicates included, is compared.
        std::sort(walked.begin(), walked.end());
        std::sort(scanned.begin(), scanned.end());
        // Two empty results would be equal and prove nothing.
        EXPECT_FALSE(walked.empty()) << c.sql;
        EXPECT_EQ(scanned, walked) << c.sql;
    }
}

// Scans run further scans and queries from inside their callback, with so many different texts
// that cached statements have to make room.
TEST_F(DbFile, WhatAScansReceiverRunsMayFillTheStatementCacheOverAndOver)
{
    db->Execute("CREATE TABLE S(N LONG)");
    for (int i = 0; i < 3; ++i)
        db->Execute("Insert Into S(N) Values(?)", vo::db::kFailOnError,
                    std::vector<Value>{static_cast<long long>(i)});
    // Many more texts than the cache holds: the scan's own cached entry is
    // dropped while its rows are still handed out, time and again.
    int text = 0;
    long long outer = 0, inner = 0;
    // 700 scans of three rows call the receiver 2,100 times, and each call runs a nested scan.
    for (int scan = 0; scan < 700; ++scan) {
        db->Scan("Select N From S", {}, [&](vo::db::ScanRow row) {
            outer += row[0].integer;
            // The growing number makes every nested text new, so none of them can be answered from
            // the cache.
            db->Scan("Select N+" + std::to_string(++text) + " From S", {},
                     [&](vo::db::ScanRow nested) { inner += nested[0].integer; });
        });
    }
    EXPECT_EQ(outer, 700 * 3);
    // One nested scan adds 0+1+2 plus three times its number. Over 2,100 scans that is 6,300 and
    // three times the sum of 1 to 2,100, which is 6,618,150.
    EXPECT_EQ(inner, 700LL * (3 * 3) + 3LL * (2100 * 2101 / 2));
    // A receiver running other statements, more than the cache holds.
    long long counted = 0;
    // The condition matches a single row, so the receiver runs once; its 600 queries each count
    // all three rows, since their limits start at -1 and fall.
    db->Scan("Select N From S Where N=?", std::vector<Value>{1LL}, [&](vo::db::ScanRow) {
        for (int i = 0; i < 600; ++i)
            counted += db->Query("Select Count(*) From S Where N>" + std::to_string(-1 - i)).GetLong(0);
    });
    EXPECT_EQ(counted, 600 * 3);
    // What the receiver throws once the cache was dropped ends the scan,
    // and the database stays usable.
    EXPECT_THROW(db->Scan("Select N From S", {},
                          [&](vo::db::ScanRow) {
                              // The queries come before the throw, so the exception passes through
                              // a scan whose cached statement may already have been dropped.
                              for (int i = 0; i < 600; ++i)
                                  db->Query("Select " + std::to_string(i) + " From S");
                              throw std::runtime_error("stop");
                          }),
                 std::runtime_error);
    long long sum = 0;
    db->Scan("Select N From S", {}, [&](vo::db::ScanRow row) { sum += row[0].integer; });
    EXPECT_EQ(sum, 3);
}

// Checks that an exception from the receiver reaches the caller unchanged and leaves no running
// statement behind.
TEST_F(DbFile, WhatAScansCallerThrowsEndsTheScanAndTheDatabaseStaysUsable)
{
    db->Execute("CREATE TABLE S(N LONG)");
    for (int i = 0; i < 5; ++i)
        db->Execute("Insert Into S(N) Values(?)", vo::db::kFailOnError,
                    std::vector<Value>{static_cast<long long>(i)});
    int seen = 0;
    // Throws on the second of five rows; a count of 2 afterwards means that no further row was
    // handed over.
    const auto stop = [&](vo::db::ScanRow) {
        if (++seen == 2)
            throw std::runtime_error("enough");
    };
    EXPECT_THROW(db->Scan("Select N From S", {}, stop), std::runtime_error);
    EXPECT_EQ(seen, 2);
    long long sum = 0;
    db->Scan("Select N From S", {}, [&](vo::db::ScanRow row) { sum += row[0].integer; });
    // 0+1+2+3+4: the same text runs again from its first row, not from where the broken scan
    // stopped.
    EXPECT_EQ(sum, 10);
    db->Execute("Drop Table S"); // no statement is left running
    // The aggregate behind a scan answers nothing else.
    db->Execute("CREATE TABLE T(N LONG)");
    db->Execute("Insert Into T(N) Values(1)");
    // vo_scan is the aggregate that scans use inside; named in an ordinary query it raises, even
    // on a table that has a row.
    EXPECT_THROW(db->Query("Select vo_scan(N) From T"), DbError);
    // An engine failure of a scan is raised as a cursor's would be.
    EXPECT_THROW(db->Scan("Select N From NOSUCH", {}, [](vo::db::ScanRow) {}), DbError);
}
