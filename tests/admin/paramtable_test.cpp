/*
 * Runs the parameter-table accessor against real database files in a temporary directory, where a
 * row is found by two numbers and a name and carries a text value. The fixture binds one accessor
 * to one file, writes rows through it, and reads them back through the accessor or counts them
 * with SQL. The cases fix how found, missing and unbound are told apart, the order lists come back
 * in, and where long texts are cut.
 */
#include "admin/paramtable.h"

#include "foundation/dbset.h"
#include "platform/text/gbk.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

using vo::db::Database;

namespace {

std::unique_ptr<Database> MakeParamDb(const std::string& path)
{
    auto db = Database::Create(path, ";LANGID=0x0409;CP=1252;COUNTRY=0");
    db->Execute("CREATE TABLE SYSCSTAB (CS LONG, CSN LONG, CSNA CHAR(200), CSVAL CHAR(200))");
    // The index is not unique, so two rows may share both numbers; the write test below depends on
    // that.
    db->Execute("CREATE Index SYSCSTAB On SysCsTab(CS)");
    return db;
}

struct ParamTableTest : ::testing::Test {
    // Declaration order matters: db needs dir for its path and table needs db's pointer.
    // Destruction runs the other way, so the database is closed before its directory object goes.
    vo::test::TempDir dir;
    std::unique_ptr<Database> db = MakeParamDb(dir.file("set.pst"));
    CParamTable table{db.get()};

    void Put(int cs, int csn, const std::string& na, const std::string& val)
    {
        CParamRow row;
        row.Set(cs, csn, na, val);
        table.InsertRow(row);
    }
    long Count(int cs) { return QueryLong(db.get(), "Select Count(*) From SysCsTab Where Cs=?", {cs}); }
};

} // namespace

TEST_F(ParamTableTest, ReadNumberTellsMissingFromNonNumericValues)
{
    Put(1, 1, "", "12.5");
    Put(1, 2, "", "abc");
    Put(1, 3, "", "");
    // Reading stops at the first character that cannot continue the number: " 7 8" skips the blank
    // and gives 7, while "abc" gives 0. An empty value and a missing row both give -1, so a stored
    // -1 looks the same as either.
    Put(1, 4, "", " 7 8");
    Put(1, 5, "", "-3");
    const struct {
        int csn;
        double expected;
    } cases[] = {{1, 12.5}, {2, 0.0}, {3, -1.0}, {4, 7.0}, {5, -3.0}, {99, -1.0}};
    for (const auto& c : cases)
        EXPECT_EQ(table.ReadNumber(1, c.csn), c.expected) << c.csn;
    EXPECT_EQ(table.ReadValue(1, 1), "12.5");
    EXPECT_EQ(table.ReadValue(1, 99), "");
}

// The length of list n is the value of row (5, n), and its items are rows (n, 1), (n, 2) and so
// on. List 20 states 3 but stores two, so the third place is filled with 未定义; list 21 states 2, so
// v3 and v4 are dropped.
TEST_F(ParamTableTest, ValueListHasTheLengthItsListKeyStates)
{
    // List 20: length 3, two rows. List 21: length 2, four rows stored out of order. List 22: no length row.
    Put(5, 20, "", "3");
    Put(20, 2, "", "乙");
    Put(20, 1, "", "甲");
    Put(5, 21, "", "2");
    for (int csn : {4, 2, 3, 1})
        Put(21, csn, "", "v" + std::to_string(csn));
    Put(22, 1, "", "x");
    const struct {
        int list;
        std::vector<std::string> expected;
    } cases[] = {
        {20, {"甲", "乙", "未定义"}},
        {21, {"v1", "v2"}},
        {22, {}},
    };
    for (const auto& c : cases) {
        // The stale entry shows that the list is replaced, unlike ReadRows further down, which
        // appends.
        std::vector<std::string> values{"stale"};
        EXPECT_EQ(table.ReadValueList(c.list, values), static_cast<int>(c.expected.size()));
        EXPECT_EQ(values, c.expected) << c.list;
    }
}

TEST_F(ParamTableTest, RowReadsFillTheRowOrEmptyIt)
{
    Put(1201, -2, "初始模块标签索引", "3");
    Put(1201, -1, "", "200 300 1");

    CParamTable& self = table; // reading into the accessor itself is the common use
    self.Set(9, 9, "x", "y");
    ASSERT_EQ(self.ReadRow(1201, -2, self), 1);
    EXPECT_EQ(self.CsNa, "初始模块标签索引");
    EXPECT_EQ(self.CsVal, "3");
    EXPECT_EQ(self.CsN, -2);
    EXPECT_EQ(self.GetDatabase(), db.get());

    // A miss returns 0 and clears the row, so nothing of the previous read can be taken for a
    // result.
    EXPECT_EQ(self.ReadRow(1201, 7, self), 0);
    EXPECT_EQ(self, CParamRow());

    CParamRowArray rows(1);
    // The return value counts the rows read, 2, not the resulting size, 3.
    EXPECT_EQ(table.ReadRows(1201, rows), 2);
    ASSERT_EQ(rows.size(), 3u); // appended after what was there
    EXPECT_EQ(rows[1].CsN, -2);
    EXPECT_EQ(rows[2].CsVal, "200 300 1");
    EXPECT_EQ(rows[1].GetDatabase(), nullptr);

    EXPECT_EQ(table.ReadValueByName(1201, -2, "初始模块标签索引"), "3");
    // The name has to match too, although the two numbers alone would find the row.
    EXPECT_EQ(table.ReadValueByName(1201, -2, "其他"), "");
}

TEST_F(ParamTableTest, AnotherDatabaseMayBeNamedAndNoneGivesTheMarkers)
{
    auto other = MakeParamDb(dir.file("2008.ykd"));
    CParamRow row;
    row.Set(9133, 1, "", "12");
    table.InsertRow(row, other.get());
    EXPECT_EQ(table.ReadValueByName(9133, 1, "", other.get()), "12");
    EXPECT_EQ(table.ReadValueByName(9133, 1, ""), "");

    CParamTable unbound;
    CParamRow out;
    out.Set(1, 1, "a", "b");
    std::vector<std::string> values{"kept"};
    CParamRowArray rows;
    // Without a database the reads give -1, which differs from the 0 of a read that finds nothing.
    // The row is emptied but the list is left as it was.
    EXPECT_EQ(unbound.ReadRow(9133, 1, out), -1);
    EXPECT_EQ(out, CParamRow());
    EXPECT_EQ(unbound.ReadRows(9133, rows), -1);
    EXPECT_EQ(unbound.ReadValueColumn(9133, 1, values), -1);
    EXPECT_EQ(unbound.ReadSubRows(9133, 1, 0, values), -1);
    EXPECT_EQ(values, std::vector<std::string>{"kept"});
    // A single 0xFF byte marks the missing database here, because an empty string already means
    // that no row matched.
    EXPECT_EQ(unbound.ReadValueByName(9133, 1, ""), std::string(1, '\xff'));
    EXPECT_EQ(unbound.ReadNumber(9133, 1), -1.0);
    unbound.InsertRow(row);
    unbound.DeleteRow(9133, 1);
    // Writes without a database are dropped silently; the counts below show that neither file
    // received them.
    unbound.InsertSubRows(1, 1, 1, {"a"}, nullptr);
    EXPECT_EQ(Count(9133), 0);
    EXPECT_EQ(QueryLong(other.get(), "Select Count(*) From SysCsTab"), 1);
}

TEST_F(ParamTableTest, SubRowsComeBackInTheOrderWritten)
{
    const std::vector<std::vector<std::string>> groups = {
        {"b", "a", "c"},
        {"l", "k", "j", "i", "h", "g", "f", "e", "d", "c", "b", "a"}, // index 9 must sort before 10
        {" lead", "", "尾"},
    };
    for (const auto& group : groups) {
        table.DeleteSubRows(9000, 1, 4);
        table.InsertSubRows(9000, 1, 4, group, db.get());
        table.InsertSubRows(9000, 1, 5, {"other group"}, db.get());
        std::vector<std::string> values{"stale"};
        EXPECT_EQ(table.ReadSubRows(9000, 1, 4, values), static_cast<int>(group.size()));
        EXPECT_EQ(values, group);
        table.DeleteSubRows(9000, 1, 5);
    }
    // Group 5 is deleted at the end of each pass and group 4 at the start of the next, so just the
    // three rows of the last group remain.
    EXPECT_EQ(Count(9000), 3);
}

TEST_F(ParamTableTest, ValueColumnIsInNumericOrderOfItsNames)
{
    Put(9002, 3, "10", "ten");
    Put(9002, 3, "9", "nine");
    Put(9002, 3, "1", "one");
    Put(9002, 4, "2", "elsewhere");
    std::vector<std::string> values{"stale"};
    EXPECT_EQ(table.ReadValueColumn(9002, 3, values), 3);
    // The names are compared as numbers; as texts the order would be 1, 10, 9. The row with CsN 4
    // stays out.
    EXPECT_EQ(values, (std::vector<std::string>{"one", "nine", "ten"}));
}

TEST_F(ParamTableTest, WritesReplaceUpdateAndDeleteRows)
{
    Put(9006, 1, "", "/old");
    Put(9006, 1, "", "/dup"); // nothing stops a duplicate
    Put(9006, 2, "", "keep");
    EXPECT_EQ(Count(9006), 3);
    // The update reaches both rows with this key, and DeleteRow below removes both, taking the
    // count from 3 to 1.
    table.UpdateValue(9006, 1, "/new");
    std::vector<std::string> values;
    table.ReadValueColumn(9006, 1, values);
    EXPECT_EQ(values, (std::vector<std::string>{"/new", "/new"}));
    table.UpdateValue(9006, 7, "nowhere"); // creates no row
    table.DeleteRow(9006, 1);
    EXPECT_EQ(Count(9006), 1);
    EXPECT_EQ(table.ReadValue(9006, 2), "keep");

    CParamRowArray rows(2);
    rows[0].Set(9001, 813, "", "1 2 3 4");
    rows[1].Set(9001, 814, "", "5 6 7 8");
    table.InsertRows(rows);
    CParamRowArray back;
    table.ReadRows(9001, back);
    EXPECT_EQ(back, rows);
}

TEST_F(ParamTableTest, QuotesAreStoredAsTheyAre)
{
    // Pasted into a statement, the apostrophe would end the literal and the rest would run as SQL.
    // The final count of 2 shows that it did not.
    const std::string tricky = "It's '; Delete From SysCsTab; --";
    Put(7, 1, tricky, tricky);
    Put(7, 2, "", "x");
    EXPECT_EQ(table.ReadValueByName(7, 1, tricky), tricky);
    table.UpdateValue(7, 2, tricky);
    EXPECT_EQ(table.ReadValue(7, 2), tricky);
    EXPECT_EQ(Count(7), 2);
}

TEST_F(ParamTableTest, LongTextsAreCutOnACharacterBoundary)
{
    std::string chinese;
    for (int i = 0; i < 150; ++i)
        chinese += "账";
    const struct {
        std::string text;
        std::size_t bytes; // GBK bytes kept
    } cases[] = {
        {chinese, 200},
        {"a" + chinese, 199}, // the 100th character would end past byte 200
        {std::string(250, 'x'), 200},
        {std::string(200, 'y'), 200},
    };
    int csn = 0;
    for (const auto& c : cases) {
        ++csn;
        Put(8, csn, c.text, c.text);
        CParamRow row;
        ASSERT_EQ(table.ReadRow(8, csn, row), 1);
        EXPECT_EQ(vo::text::GbkLength(row.CsNa), c.bytes);
        EXPECT_EQ(row.CsVal, vo::text::CutGbk(c.text, 200));
        // The lookup passes the uncut name, so it must be cut just as it was when stored, or the
        // row would not be found.
        EXPECT_EQ(table.ReadValueByName(8, csn, c.text), row.CsVal);
        table.UpdateValue(8, csn, "z" + c.text);
        EXPECT_EQ(table.ReadValue(8, csn), vo::text::CutGbk("z" + c.text, 200));
    }
    table.InsertSubRows(9, 1, 1, {chinese}, db.get());
    std::vector<std::string> values;
    table.ReadSubRows(9, 1, 1, values);
    // A sub-row keeps 197 GBK bytes instead of 200. At two bytes a character that makes 98
    // characters, or 196 bytes, since half a character is never kept.
    EXPECT_EQ(values, std::vector<std::string>{vo::text::CutGbk(chinese, 197)});
}

TEST_F(ParamTableTest, CopiesAreRowsWithoutTheBinding)
{
    table.Set(1, 2, "na", "val");
    CParamRow copy(table);
    EXPECT_EQ(copy, table);
    EXPECT_EQ(copy.GetDatabase(), nullptr);

    auto other = MakeParamDb(dir.file("o.ykd"));
    CParamTable bound(other.get());
    // Assignment copies the row's fields but leaves the target bound to its own database; Reset
    // below likewise clears just the fields.
    bound = table;
    EXPECT_EQ(bound.GetDatabase(), other.get());
    EXPECT_EQ(bound, table);
    bound.CsVal = "Val"; // case counts
    EXPECT_NE(bound, table);
    bound.Reset();
    EXPECT_EQ(bound, CParamRow());
    EXPECT_EQ(bound.GetDatabase(), other.get());
}
