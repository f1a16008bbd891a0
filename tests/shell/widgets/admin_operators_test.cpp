/*
 * Runs the operator administration functions against a year file that AdminApp makes and logs in
 * to, then reads the OPR, PWR and module tables back with SQL to see what was really stored. Each
 * test builds its own AdminApp and must log in before using Db(). Renumbering and deleting also
 * take the application object, because an operator's number appears in module tables such as CASHT
 * and LEDGERT as well. Pointing the cash module's linkedTable at a table that does not exist is
 * how a failure in the middle of a renumbering is produced.
 */
#include "admin/operators.h"
#include "tests/shell/widgets/admin_fixture.h"

#include <gtest/gtest.h>

using admintest::AdminApp;
using admintest::TestLog;

namespace {

// Joins the operator's right codes in ascending order, each followed by a blank. Two rights read
// "0006 0108 ", trailing blank included, and an operator without rights gives an empty string.
std::string Rights(AdminApp& a, const std::string& number)
{
    std::string out;
    const vo::db::Value key[] = {vo::db::Value(number)};
    for (auto rs = a.Db().Query("SELECT PWR FROM PWR WHERE OPNO=? ORDER BY PWR", key); !rs.IsEOF();
         rs.MoveNext())
        out += rs.GetText(0) + " ";
    return out;
}

} // namespace

TEST(Operators, AddingAndRenumberingAnOperatorCarriesHisRightsAndModuleRecords)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    auto& db = a.Db();

    COperatorArray list;
    ListOperators(list, db, true);
    // The year file starts with operators 101 and 102, so the next number offered is 103.
    EXPECT_EQ(SuggestOperatorNumber(list), "103");
    AddOperator(db, "103", "张三");
    ASSERT_TRUE(SetOperatorRight(db, "103", "0006", true, "数据备份"));
    ASSERT_TRUE(SetOperatorRight(db, "103", "0108", true, "模块功能"));
    EXPECT_EQ(Rights(a, "103"), "0006 0108 ");
    db.Execute("INSERT INTO CASHT(OPNO,NOTE) VALUES('103','做账')");
    // A row of another operator, to show that the renumbering of 103 touches only rows carrying
    // that number.
    db.Execute("INSERT INTO CASHT(OPNO,NOTE) VALUES('102','别人')");

    ASSERT_TRUE(ModifyOperator(db, a.app, "103", "150", "张三丰"));
    COperatorRec rec;
    EXPECT_FALSE(LookupOperator("103", rec, db));
    ASSERT_TRUE(LookupOperator("150", rec, db));
    EXPECT_EQ(rec.NA, "张三丰");
    // The rights are moved, not copied: nothing may stay behind under the old number.
    EXPECT_EQ(Rights(a, "103"), "");
    EXPECT_EQ(Rights(a, "150"), "0006 0108 ");
    EXPECT_EQ(a.Count("SELECT COUNT(*) FROM CASHT WHERE OPNO='150' AND NOTE='做账'"), 1);
    EXPECT_EQ(a.Count("SELECT COUNT(*) FROM CASHT WHERE OPNO='102'"), 1);

    list.clear();
    EXPECT_EQ(ListOperators(list, db, false), 2); // 102 and 150, not the administrator
    EXPECT_EQ(list.back().OPNO, "150");
    // The index is zero-based and refers to the list as filled: without the administrator, 102 is
    // at 0 and 150 at 1.
    EXPECT_EQ(FindOperatorIndex("150", list), 1);
    // The suggestion goes on after the 150 in the list and does not fill the gap at 103.
    EXPECT_EQ(SuggestOperatorNumber(list), "151");

    // Only the name of the administrator: the logged-in name follows.
    ASSERT_TRUE(ModifyOperator(db, a.app, "101", "101", "主管"));
    EXPECT_EQ(a.app.YearFile().GetOperatorName(), "主管");
    // The same number and name as already stored give false, since there is nothing to change.
    EXPECT_FALSE(ModifyOperator(db, a.app, "101", "101", "主管"));
    // The administrator may be renamed but keeps his number, so 101 must still be found
    // afterwards.
    EXPECT_FALSE(ModifyOperator(db, a.app, "101", "160", "主管"));
    EXPECT_TRUE(LookupOperator("101", rec, db));
}

TEST(Operators, ARenumberingThatFailsInAModuleTableChangesNothing)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    auto& db = a.Db();
    ASSERT_TRUE(SetOperatorRight(db, "102", "0108", true, "模块功能"));
    const std::string before = Rights(a, "102");
    db.Execute("INSERT INTO LEDGERT(OPNO,NOTE) VALUES('102','凭证')");
    // The module's update now runs into a missing table, so the exception arises during the
    // renumbering and not from a check of the arguments.
    a.cash->linkedTable = "NOSUCHTABLE";

    EXPECT_THROW(ModifyOperator(db, a.app, "102", "120", "李四"), vo::db::DbError);
    COperatorRec rec;
    EXPECT_TRUE(LookupOperator("102", rec, db));
    EXPECT_FALSE(LookupOperator("120", rec, db));
    EXPECT_EQ(Rights(a, "102"), before);
    EXPECT_EQ(a.Count("SELECT COUNT(*) FROM LEDGERT WHERE OPNO='102'"), 1);
    // Depth 0 shows that the exception did not leave a transaction open, in which later writes
    // would stay uncommitted.
    EXPECT_EQ(db.TransactionDepth(), 0);
}

TEST(Operators, DeletingRefusesTheAdministratorAndAnOperatorInUseAndTakesTheRightsAlong)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    auto& db = a.Db();
    AddOperator(db, "103", "王五");
    SetOperatorRight(db, "103", "0006", true, "数据备份");
    db.Execute("INSERT INTO LEDGERT(OPNO,NOTE) VALUES('102','凭证')");

    EXPECT_EQ(DeleteOperator(db, a.app, "101", "管理员"), OperatorDeleteResult::Refused);
    // The LEDGERT row inserted above is what keeps 102. Operator 103 has only a right, which does
    // not count as use and goes away with him.
    EXPECT_EQ(DeleteOperator(db, a.app, "102", "×××"), OperatorDeleteResult::InUse);
    EXPECT_EQ(DeleteOperator(db, a.app, "103", "王五"), OperatorDeleteResult::Deleted);
    EXPECT_EQ(a.Count("SELECT COUNT(*) FROM OPR WHERE OPNO IN ('101','102')"), 2);
    EXPECT_EQ(a.Count("SELECT COUNT(*) FROM OPR WHERE OPNO='103'"), 0);
    EXPECT_EQ(a.Count("SELECT COUNT(*) FROM PWR WHERE OPNO='103'"), 0);
}

TEST(Operators, TheAdministratorsRightsAreNotChangedHereAndARevokedRightIsGone)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    auto& db = a.Db();
    // Granting and revoking are both refused for 101, and his single right stays as it was.
    EXPECT_FALSE(SetOperatorRight(db, "101", "0006", true, "数据备份"));
    EXPECT_FALSE(SetOperatorRight(db, "101", "0001", false, "系统管理"));
    EXPECT_EQ(Rights(a, "101"), "0001 ");

    ASSERT_TRUE(SetOperatorRight(db, "102", "0007", true, "SQL语言数据维护"));
    // Granting a right twice succeeds but keeps one row, so a single revocation is enough to
    // remove it.
    ASSERT_TRUE(SetOperatorRight(db, "102", "0007", true, "SQL语言数据维护"));
    EXPECT_EQ(CountOperatorRight(db, "102", "0007"), 1);
    ASSERT_TRUE(SetOperatorRight(db, "102", "0007", false, "SQL语言数据维护"));
    EXPECT_EQ(CountOperatorRight(db, "102", "0007"), 0);
}

TEST(Operators, TheEditChecksNumberNameWidthAndDuplicates)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    struct Case {
        // Decides whether open counts as the operator's own number: 102 with open 102 is a
        // duplicate when adding but is accepted when editing.
        bool add;
        const char* number;
        const char* name;
        const char* open;
        int field; // 0: accepted
        // Null where only the outcome and the field are compared, not the wording.
        const char* message;
    } cases[] = {
        {true, "099", "甲", "", 1042, "代码应不小于101，请重输！"},
        {true, "10", "甲", "", 1042, "代码应不小于101，请重输！"},
        {true, "", "甲", "", 1042, "代码应不小于101，请重输！"},
        {true, "10a", "甲", "", 1042, "代码应不小于101，请重输！"},
        {true, "103", "", "", 1043, "姓名不能为空，请重输！"},
        {true, "103", "张三李四五", "", 1043, nullptr}, // 10 GBK bytes
        {true, "103", "张三李四", "", 0, nullptr},      // 8 GBK bytes fit the column
        {true, "103", "abcdefgh", "", 0, nullptr},
        {true, "102", "甲", "102", 1042, "该代码已存在，请重输！"},
        {false, "102", "甲", "102", 0, nullptr},
        {false, "101", "甲", "102", 1042, "该代码已存在，请重输！"},
        {false, "999", "甲", "102", 0, nullptr},
    };
    for (const auto& c : cases) {
        std::string message;
        // Starts at 0, the value expected for accepted input, so a field left untouched also
        // compares as accepted.
        int field = 0;
        const bool ok = CheckOperatorEdit(a.Db(), c.add, c.number, c.name, c.open, message, field);
        EXPECT_EQ(ok, c.field == 0) << c.number << " " << c.name;
        EXPECT_EQ(field, c.field) << c.number << " " << c.name;
        if (c.message) {
            EXPECT_EQ(message, c.message);
        }
    }
    // What the check lets through the column takes whole.
    AddOperator(a.Db(), "103", "张三李四");
    COperatorRec rec;
    ASSERT_TRUE(LookupOperator("103", rec, a.Db()));
    EXPECT_EQ(rec.NA, "张三李四");
}

TEST(Operators, APasswordIsStoredOnlyAsItsHashAndAnEmptyOneClearsIt)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    // The function returns the text it stored, which lets the test compare it with the PSD column
    // and verify passwords against it.
    const std::string stored = SetOperatorPassword(a.Db(), "102", "abc123");
    EXPECT_NE(stored, "abc123");
    EXPECT_EQ(a.Db().Query("SELECT PSD FROM OPR WHERE OPNO='102'").GetText(0), stored);
    EXPECT_TRUE(VerifyOperatorPassword(stored, "abc123"));
    EXPECT_FALSE(VerifyOperatorPassword(stored, "abc124"));

    EXPECT_EQ(SetOperatorPassword(a.Db(), "102", ""), "");
    // Clearing writes NULL to the column, not the hash of an empty text.
    EXPECT_TRUE(a.Db().Query("SELECT PSD FROM OPR WHERE OPNO='102'").IsNull(0));
}

TEST(Operators, AChangeIsLoggedOnlyAfterItTookEffect)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    // The log is opened before the first attempt, so a note written too early by the failing call
    // would show up.
    TestLog log(a.dir.path().string());
    ASSERT_TRUE(log.log.IsOpen());
    a.cash->linkedTable = "NOSUCHTABLE";
    EXPECT_THROW(ModifyOperator(a.Db(), a.app, "102", "120", "李四"), vo::db::DbError);
    EXPECT_TRUE(log.Notes().empty());

    // With the link cleared the same call succeeds, so the two attempts differ only in the module
    // table.
    a.cash->linkedTable.clear();
    ASSERT_TRUE(ModifyOperator(a.Db(), a.app, "102", "120", "李四"));
    EXPECT_EQ(DeleteOperator(a.Db(), a.app, "120", "李四"), OperatorDeleteResult::Deleted);
    // Exactly two notes in the order of the changes: the failed attempt adds none, and the
    // deletion names the operator by his new number 120.
    EXPECT_EQ(log.Notes(),
              (std::vector<std::string>{"修改操作员(102)为：李四(120)", "删除操作员：李四(120)"}));
}
