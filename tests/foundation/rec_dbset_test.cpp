/*
 * Tests the helpers that work on whole tables of a database file: reading rows, one-value queries,
 * existence tests, copying rows and deleting by keys. The fixture gives each test a fresh file
 * with a Subt table of three rows, and the copy tests add a second file and read the result back
 * from it. The helpers report failure in different ways: queries, Open and deletion throw DbError,
 * CopyTableRows returns false, and CopyTableBetweenDatabases returns a message that is empty on
 * success. The tests that copy by path close the open database first.
 */
#include "foundation/dbset.h"
#include "foundation/vosql.h"

#include "tests/common/testutil.h"

#include <gtest/gtest.h>

#include <filesystem>

using vo::db::Database;
using vo::db::DbError;
using vo::db::Value;

namespace {

// dir must stay above db. Members are initialized in this order, so the path exists when the file
// is created, and they are destroyed in reverse, so the database goes before its directory.
struct DbsetTest : ::testing::Test {
    vo::test::TempDir dir;
    std::unique_ptr<Database> db = Database::Create(dir.file("a.ykd"));

    // The rows are chosen for what later tests compare: a name with blanks on both sides, a double
    // with many decimals, and 1002-1, which a pattern on 1002 must find as well.
    void SetUp() override
    {
        db->Execute("Create Table Subt (KNO CHAR(20), NA CHAR(30), CLAS LONG, RATE DOUBLE)");
        const std::vector<std::vector<Value>> rows = {
            {"1001", "  现金  ", 1LL, 0.5},
            {"1002", "银行存款", 1LL, 1.23456789},
            {"1002-1", "工行", 2LL, -7.0},
        };
        // The values are bound to the question marks, so blanks and doubles reach the table
        // without passing through SQL text.
        for (const auto& r : rows)
            db->Execute("Insert Into Subt(KNO,NA,CLAS,RATE) Values(?,?,?,?)", 128, r);
    }
};

// Records what a copy reports. The counters are not reset, so a test that checks them needs a new
// object for the copy.
struct RecordingProgress : CopyProgress {
    int steps = 0;
    std::vector<std::string> texts;
    void Step() override { ++steps; }
    void SetText(const std::string& text) override { texts.push_back(text); }
};

// The table name is joined into the statement because a parameter can stand for a value but not
// for a table. A missing table throws, so a count of 0 means that the table exists and is empty.
int CountRows(Database* db, const std::string& table)
{
    return static_cast<int>(QueryLong(db, "Select Count(*) From " + table));
}

} // namespace

// The constructor's numbers size the long, double and text arrays. The name arrays say which
// result column feeds which slot, without regard to case or to the order of the Select list.
TEST_F(DbsetTest, ReadsRowsThroughColumnsNamedAtRunTime)
{
    // The names must be in place before Open, which looks them up in the result.
    VO_Dbset rs(2, 1, 2, db.get());
    // A computed column has no name of its own and is found as Expr plus 1000 and its position
    // from 0: CLAS*10 is the fifth column, position 4, hence Expr1004.
    rs.m_LongNames = {"clas", "Expr1004"};
    rs.m_DoubleNames = {"RATE"};
    rs.m_TextNames = {"KNO", "NA"};
    rs.Open("Select KNO, NA, CLAS, RATE, CLAS*10 From Subt Where KNO Like ? Order By KNO", {"100*"});
    std::vector<std::string> seen;
    while (!rs.IsEOF()) {
        seen.push_back(rs.m_TextValues[0] + "|" + rs.m_TextValues[1] + "|" +
                       std::to_string(rs.m_LongValues[0]) + "|" + std::to_string(rs.m_LongValues[1]));
        rs.MoveNext();
    }
    // Trailing blanks of the fixed-width column go, leading blanks stay.
    EXPECT_EQ(seen, (std::vector<std::string>{"1001|  现金|1|10", "1002|银行存款|1|10", "1002-1|工行|2|20"}));
    EXPECT_EQ(rs.GetRecordCount(), 3);
}

// CLAS is a plain column and keeps its name, so there is no Expr1000 in this result. Open throws,
// and the object counts as closed afterwards.
TEST_F(DbsetTest, ANameTheStatementDoesNotReturnIsAnError)
{
    VO_Dbset rs(1, 0, 0, db.get());
    rs.m_LongNames[0] = "Expr1000";
    EXPECT_THROW(rs.Open("Select CLAS From Subt"), DbError);
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_THROW(QueryLong(db.get(), "Select Count(*) From NoSuchTable"), DbError);
}

// No row gives 0 or an empty text, the same as a stored 0 or blank, so a caller who must know
// whether the row exists has to count. CLAS+0 and RATE*2 are not aggregates and really return no
// row for 9999, unlike Count and Sum.
TEST_F(DbsetTest, OneValueQueriesGiveTheFirstRowOrZero)
{
    Database* d = db.get();
    EXPECT_EQ(QueryLong(d, "Select Count(*) From Subt"), 3);
    EXPECT_EQ(QueryLong(d, "Select Max(CLAS) From Subt Where KNO Like '1002*'"), 2);
    EXPECT_EQ(QueryLong(d, "Select CLAS+0 From Subt Where KNO='9999'"), 0);
    EXPECT_EQ(QueryLong(d, "Select Count(*) From Subt Where NA=?", {"O'Brien"}), 0);
    EXPECT_EQ(QueryDouble(d, "Select Max(RATE) From Subt Where KNO=?", {"1002"}), 1.23456789);
    EXPECT_EQ(QueryDouble(d, "Select RATE*2 From Subt Where KNO='9999'"), 0.0);
    // An aggregate over no rows is one row holding NULL, which reads as 0.
    EXPECT_EQ(QueryDouble(d, "Select Sum(RATE) From Subt Where KNO='9999'"), 0.0);
    // Trailing blanks of the fixed-width column go, leading blanks stay.
    EXPECT_EQ(QueryText(d, "Select Rtrim(NA) From Subt Where KNO='1001'"), "  现金");
    EXPECT_EQ(QueryText(d, "Select Max(NA) From Subt Where KNO='1001'"), "  现金");
    EXPECT_EQ(QueryText(d, "Select Rtrim(NA) From Subt Where KNO='9999'"), "");
}

// A missing field is a plain false, but asking for a field of a missing table throws. Test the
// table first when it may be absent.
TEST_F(DbsetTest, ExistenceTestsIgnoreCase)
{
    EXPECT_TRUE(TableExists(db.get(), "SUBT"));
    EXPECT_TRUE(TableExists(db.get(), "subt"));
    EXPECT_FALSE(TableExists(db.get(), "Subt2"));
    EXPECT_TRUE(FieldExists(db.get(), "SUBT", "kno"));
    EXPECT_FALSE(FieldExists(db.get(), "Subt", "KNO2"));
    EXPECT_THROW(FieldExists(db.get(), "Missing", "KNO"), DbError);
}

// 0.1 + 0.2 is stored as 0.30000000000000004. A copy that went through text with 15 digits would
// turn it into 0.3, so the exact comparison shows that no digits are lost.
TEST_F(DbsetTest, CopyCarriesQuotesAndFullPrecision)
{
    db->Execute("Insert Into Subt(KNO,NA,CLAS,RATE) Values(?,?,?,?)", 128,
                std::vector<Value>{"2001", "O'Brien's ' 账", 1LL, 0.1 + 0.2});
    auto target = Database::Create(dir.file("b.ykd"));
    target->Execute("Create Table SUBT (KNO CHAR(20), NA CHAR(30), CLAS LONG, RATE DOUBLE)");
    RecordingProgress progress;
    ASSERT_TRUE(CopyTableRows(db.get(), target.get(), "Subt", &progress));
    // Three rows from the fixture and the one added above.
    EXPECT_EQ(progress.steps, 4);
    EXPECT_TRUE(progress.texts.empty()); // no key columns, nothing to show
    EXPECT_EQ(CountRows(target.get(), "Subt"), 4);
    EXPECT_EQ(QueryText(target.get(), "Select Rtrim(NA) From Subt Where KNO='2001'"), "O'Brien's ' 账");
    EXPECT_EQ(QueryDouble(target.get(), "Select Max(RATE) From Subt Where KNO='1002'"), 1.23456789);
    EXPECT_EQ(QueryDouble(target.get(), "Select Max(RATE) From Subt Where KNO='2001'"), 0.1 + 0.2);
}

// The row already in the target wins and keeps its old name. Skipped rows still count as steps, so
// progress reaches 3 though two rows are inserted. The text shown is the key followed by two
// blanks.
TEST_F(DbsetTest, CopyWithKeysSkipsRowsWhoseKeyIsPresent)
{
    auto target = Database::Create(dir.file("b.ykd"));
    target->Execute("Create Table Subt (KNO CHAR(20), NA CHAR(30), CLAS LONG, RATE DOUBLE)");
    target->Execute("Insert Into Subt(KNO,NA,CLAS,RATE) Values('1002','旧名',1,0)");
    RecordingProgress progress;
    ASSERT_TRUE(CopyTableRows(db.get(), target.get(), "Subt", &progress, {"kno"}));
    EXPECT_EQ(progress.steps, 3);
    EXPECT_EQ(progress.texts, (std::vector<std::string>{"1001  ", "1002  ", "1002-1  "}));
    EXPECT_EQ(CountRows(target.get(), "Subt"), 3);
    EXPECT_EQ(QueryText(target.get(), "Select Rtrim(NA) From Subt Where KNO='1002'"), "旧名");
    // Repeating the copy adds nothing.
    ASSERT_TRUE(CopyTableRows(db.get(), target.get(), "Subt", nullptr, {"KNO", "CLAS"}));
    EXPECT_EQ(CountRows(target.get(), "Subt"), 3);
}

// These failures come back as false and not as an exception. D and M are null and defined alike on
// both sides, so it is the column types that are refused, not a value.
TEST_F(DbsetTest, CopyRefusalsLeaveTheTargetAsItWas)
{
    auto target = Database::Create(dir.file("b.ykd"));
    db->Execute("Create Table Dated (KNO CHAR(20), D DATETIME)");
    db->Execute("Create Table Money (KNO CHAR(20), M CURRENCY)");
    target->Execute("Create Table Dated (KNO CHAR(20), D DATETIME)");
    target->Execute("Create Table Money (KNO CHAR(20), M CURRENCY)");
    db->Execute("Insert Into Dated(KNO) Values('1')");
    db->Execute("Insert Into Money(KNO) Values('1')");
    // A narrower target column refuses the third row after two were inserted.
    target->Execute("Create Table Subt (KNO CHAR(4), NA CHAR(30), CLAS LONG, RATE DOUBLE)");
    // This row tells a rollback from an emptied table. 1001 and 1002 fit into four characters and
    // go in, 1002-1 has six and fails, and a count of 1 afterwards means that just the two new
    // rows were taken back.
    target->Execute("Insert Into Subt(KNO,NA,CLAS,RATE) Values('0000','留',0,0)");

    EXPECT_FALSE(CopyTableRows(db.get(), target.get(), "Dated"));
    EXPECT_FALSE(CopyTableRows(db.get(), target.get(), "Money"));
    EXPECT_FALSE(CopyTableRows(db.get(), target.get(), "NoSuchTable"));
    EXPECT_FALSE(CopyTableRows(db.get(), target.get(), "Subt"));
    EXPECT_EQ(CountRows(target.get(), "Dated"), 0);
    EXPECT_EQ(CountRows(target.get(), "Money"), 0);
    EXPECT_EQ(CountRows(target.get(), "Subt"), 1);
}

// No table is named in the call, so both tables of the source must arrive. The inner block closes
// the target before the copy opens it by its path.
TEST_F(DbsetTest, CopyBetweenFilesFillsEveryTable)
{
    db->Execute("Create Table SysCsTab (CS LONG, CSN LONG, CSNA CHAR(200), CSVAL CHAR(200))");
    db->Execute("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(9133,1,'版本','3')");
    db->Close();
    {
        auto target = Database::Create(dir.file("b.ykd"));
        target->Execute("Create Table Subt (KNO CHAR(20), NA CHAR(30), CLAS LONG, RATE DOUBLE)");
        target->Execute("Create Table SysCsTab (CS LONG, CSN LONG, CSNA CHAR(200), CSVAL CHAR(200))");
    }
    // Taken after Close, so that a write made while closing is not blamed on the copy.
    const auto before = std::filesystem::last_write_time(dir.file("a.ykd"));
    EXPECT_EQ(CopyTableBetweenDatabases(dir.file("a.ykd"), dir.file("b.ykd")), "");
    EXPECT_EQ(std::filesystem::last_write_time(dir.file("a.ykd")), before);
    auto target = Database::Open(dir.file("b.ykd"));
    EXPECT_EQ(CountRows(target.get(), "Subt"), 3);
    EXPECT_EQ(QueryText(target.get(), "Select Rtrim(CsVal) From SysCsTab Where Cs=9133"), "3");
}

// Subt exists in the source before Later and is copied first. In partial.ykd it succeeds, then ten
// characters do not fit Later's CHAR(2), so the failure comes with rows already inserted.
TEST_F(DbsetTest, CopyBetweenFilesReportsWhatFailed)
{
    db->Execute("Create Table Later (A CHAR(10))");
    db->Execute("Insert Into Later(A) Values('abcdefghij')");
    db->Close();
    {
        auto partial = Database::Create(dir.file("partial.ykd"));
        partial->Execute("Create Table Subt (KNO CHAR(20), NA CHAR(30), CLAS LONG, RATE DOUBLE)");
        partial->Execute("Create Table Later (A CHAR(2))");
    }
    {
        auto empty = Database::Create(dir.file("empty.ykd"));
        empty->Execute("Create Table Other (A LONG)");
    }
    const std::string a = dir.file("a.ykd"), missing = dir.file("missing.ykd");
    struct Case {
        std::string source, target, expected;
    } cases[] = {
        {missing, a, "打开 “" + missing + "” 失败！"},
        {a, missing, "“" + missing + "” 不存在！"},
        {a, dir.file("empty.ykd"), "拷贝表 “Subt” 失败！"},
        {a, dir.file("partial.ykd"), "拷贝表 “Later” 失败！"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CopyTableBetweenDatabases(c.source, c.target), c.expected);
    // A missing target is reported, not created.
    EXPECT_FALSE(std::filesystem::exists(missing));
    // The tables copied before the failure are not left half-filled.
    auto partial = Database::Open(dir.file("partial.ykd"));
    EXPECT_EQ(CountRows(partial.get(), "Subt"), 0);
}

// The keys of a delete of many are compared as the key column compares
// them (case and trailing blanks apart, quotes and backslashes as they
// stand), only rows of the template given go, and a read-only file refuses.
TEST_F(DbsetTest, DeleteRowsOfKeysTakesTheRowsOfTheKeysAsTheColumnComparesThem)
{
    db->Execute("Create Table SETUPS (NFLAG LONG, SFIELDMODE CHAR(20), NFORM LONG)");
    // The key x occurs under both 129 and 130, which shows that the first column limits the
    // delete.
    const std::vector<std::vector<Value>> rows = {
        {129LL, "A\"B", 1LL}, {129LL, "x", 2LL},      {129LL, "c\\d", 3LL}, {129LL, "keep", 4LL},
        {130LL, "x", 2LL},    {129LL, "行\t一", 5LL}, {129LL, "2", 6LL},
    };
    for (const auto& r : rows)
        db->Execute("Insert Into SETUPS(NFLAG,SFIELDMODE,NFORM) Values(?,?,?)", 128, r);
    // Each text differs from its row in case or trailing blanks or holds a character that is
    // awkward in SQL or JSON. The null key matches none of the rows and does not stop the others.
    const std::vector<Value> texts = {"a\"b", "X  ", "c\\d", "行\t一", Value()};
    DeleteRowsOfKeys(*db, {"SETUPS"}, 129, "sFieldMode", texts);
    // Reads the table again on each call. The loop has no step expression because Next both
    // advances and tests.
    const auto left = [&] {
        std::vector<std::string> keys;
        for (auto rs = db->Stream("Select nFlag, sFieldMode From SETUPS Order By nFlag, nForm"); rs.Next();)
            keys.push_back(std::to_string(rs.GetLong(0)) + ":" + rs.GetText(1));
        return keys;
    };
    EXPECT_EQ(left(), (std::vector<std::string>{"129:keep", "129:2", "130:x"}));
    // Numeric keys go against a numeric column: 6 and 4 are NFORM values, and they take the rows
    // "2" and "keep".
    const std::vector<Value> numbers = {6LL, 4LL};
    DeleteRowsOfKeys(*db, {"SETUPS"}, 129, "nForm", numbers);
    EXPECT_EQ(left(), (std::vector<std::string>{"130:x"}));
    // An empty list deletes nothing; it does not mean every row of the template.
    DeleteRowsOfKeys(*db, {"SETUPS"}, 130, "nForm", {});
    EXPECT_EQ(left(), (std::vector<std::string>{"130:x"}));
    db->Close();
    auto reading = Database::Open(dir.file("a.ykd"), vo::db::OpenMode::ReadOnly);
    const std::vector<Value> x = {"x"};
    // The key x exists under 130, so the refusal cannot come from having nothing to delete.
    EXPECT_THROW(DeleteRowsOfKeys(*reading, {"SETUPS"}, 130, "sFieldMode", x), DbError);
}
