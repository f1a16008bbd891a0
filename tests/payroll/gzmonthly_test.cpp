/*
 * Checks the monthly employee records and their stored values against a small payroll database
 * that is built afresh for each test or table case. A test fills the tables through the fixture,
 * calls the record or month function, then reads the tables back with plain SQL. Refusals arrive
 * in the fixture's message list, while failed sums and failed month copies arrive as exceptions.
 * Where a change must be refused whole, the rows or a snapshot taken before the call are compared
 * with those after it.
 */
#include "payroll/gzmonthly.h"
#include "tests/payroll/payroll_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using paytest::PayrollFile;

namespace {

// Formats 1 and 2 (item 01 carried, 02 not), departments 01 and 02, and
// employee 0003 张三 in months 03 and 07.
struct Staffed : PayrollFile {
    // 0004 李四 exists in month 07 only, so code 0004 is free in month 03 and taken in 07. Tests of
    // codes across months depend on that difference.
    Staffed()
    {
        Fmt("1");
        Fmt("2");
        Item("1", "01", "基本工资", "1");
        Item("1", "02", "奖金", "0");
        Dept("01");
        Dept("02");
        Man("03", "0003", "01", "1", "张三");
        Man("07", "0003", "01", "1", "张三");
        Man("07", "0004", "02", "1", "李四");
    }
    // The month comes first here but last in the record's own field order. All the fields are
    // given as strings, so a swapped pair would still compile.
    CGzMenRec Rec(const std::string& month, const std::string& code, const std::string& name,
                  const std::string& dept = "01", const std::string& fmt = "1")
    {
        return {code, dept, fmt, name, "", month};
    }
};

} // namespace

TEST(GzMonthly, AnInsertKeepsOneCodeForOnePerson)
{
    struct Case {
        const char* name;
        CGzMenRec rec;
        const char* message; // nullptr: accepted
    };
    // Month 05 starts without employees, so a clash there can only come from another month. 0003
    // stands in both 03 and 07, and the refusal names 03.
    const Case cases[] = {
        {"same person, new month", {"0003", "01", "1", "张三", "", "05"}, nullptr},
        {"another person's code", {"0003", "01", "1", "王五", "", "05"}, "03月份张三已使用该代码,修改失败!"},
        {"code taken this month", {"0003", "01", "1", "张三", "", "03"}, "本月份张三已使用该代码,修改失败!"},
        {"no such format", {"0009", "01", "7", "王五", "", "05"}, "无此工资表格式!"},
        {"no such department", {"0009", "05", "1", "王五", "", "05"}, "无此部门!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case keeps the row of an accepted insert from deciding the cases
        // after it.
        Staffed f;
        const auto before = f.Snapshot();
        EXPECT_EQ(c.rec.Insert(*f.db), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(f.messages, std::vector<std::string>{c.message});
            EXPECT_EQ(f.Snapshot(), before);
        } else {
            EXPECT_EQ(f.Count("Select Count(*) From GzMen Where TT='05'"), 1);
        }
    }
}

TEST(GzMonthly, ACodeChangeTakenInAnyMonthChangesNothing)
{
    Staffed f;
    f.Val("03", "0003", "01", "1", "01", 100);
    const auto before = f.Snapshot();
    // 0004 is 李四 in month 07.
    CGzMenRec r = f.Rec("03", "0004", "张三");
    // The argument is the code the employee has now, and the record carries the new one. 0004 is
    // free in month 03, but a new code is written to all of the employee's months, so its use in
    // 07 refuses the change.
    EXPECT_FALSE(r.Update("0003", *f.db));
    EXPECT_EQ(f.messages, std::vector<std::string>{"07月份已有人使用此代码,修改失败!"});
    EXPECT_EQ(f.Snapshot(), before);
}

TEST(GzMonthly, CodeAndDepartmentTogetherMoveTheMonthsValues)
{
    Staffed f;
    f.Val("03", "0003", "01", "1", "01", 100);
    f.Val("07", "0003", "01", "1", "01", 200);
    CGzMenRec r = f.Rec("03", "0008", "张三丰", "02");
    r.BANK = "6222";
    // One update works at two scopes. Code and name follow the person into every month, so the 07
    // row also becomes 0008 张三丰. Department and bank account belong to the month in the record: 03
    // moves to department 02, and 07 keeps 01 and an empty account. The rows of GzVal follow the
    // same split.
    ASSERT_TRUE(r.Update("0003", *f.db));
    EXPECT_EQ(f.Rows("Select TT,KNO,DW,NA,BANK From GzMen Where KNO='0008' Order By TT"),
              (std::vector<std::string>{"03|0008|02|张三丰|6222", "07|0008|01|张三丰|"}));
    EXPECT_EQ(f.Rows("Select TT,KNO,DW From GzVal Order By TT"),
              (std::vector<std::string>{"03|0008|02", "07|0008|01"}));
}

TEST(GzMonthly, AFormatChangeRefusedForValuesUndoesTheWholeModification)
{
    Staffed f;
    f.Val("03", "0003", "01", "1", "01", 100);
    const auto before = f.Snapshot();
    // Code, name, bank account and format all change in one call, and only the format is refused.
    // An update that wrote the other fields and kept them would show in the snapshot.
    CGzMenRec r = f.Rec("03", "0005", "张三丰", "01", "2");
    r.BANK = "6222";
    EXPECT_FALSE(r.Update("0003", *f.db));
    EXPECT_EQ(f.messages, std::vector<std::string>{"已有本月工资数据,不能修改工资表格式,修改失败!"});
    // Bank account, name and code stay as they were.
    EXPECT_EQ(f.Snapshot(), before);

    f.messages.clear();
    // Three refusals in turn: format 8 does not exist, department 08 does not exist, and 0003 has
    // no record in month 05. The messages are not cleared in between, so their order is checked
    // too.
    EXPECT_FALSE(f.Rec("03", "0003", "张三", "01", "8").Update("0003", *f.db));
    EXPECT_FALSE(f.Rec("03", "0003", "张三", "08").Update("0003", *f.db));
    EXPECT_FALSE(f.Rec("05", "0003", "张三").Update("0003", *f.db));
    EXPECT_EQ(f.messages, (std::vector<std::string>{"无此工资表格式,修改失败!", "无此部门,修改失败!",
                                                    "被修改对象已不存在,修改失败!"}));
    EXPECT_EQ(f.Snapshot(), before);
}

TEST(GzMonthly, AnEmployeeWithValuesOfTheMonthCannotBeDeleted)
{
    Staffed f;
    f.Val("07", "0003", "01", "1", "01", 100);
    // Only values of the same month block a deletion. 0003 has a value in 07, so his 07 record
    // stays, while his 03 record can go.
    EXPECT_FALSE(CGzMenRec::Delete("07", "0003", *f.db));
    EXPECT_EQ(f.messages, std::vector<std::string>{"此此职工本月已有工资数据!"});
    ASSERT_TRUE(CGzMenRec::Delete("03", "0003", *f.db));
    EXPECT_EQ(f.Rows("Select TT,KNO From GzMen Order By TT,KNO"),
              (std::vector<std::string>{"07|0003", "07|0004"}));
}

TEST(GzMonthly, TheCodeLengthRecodesEveryEmployeeAndValue)
{
    Staffed f;
    f.Val("03", "0003", "01", "1", "01", 100);
    EXPECT_EQ(CGzMenRec::GetCodeLength(*f.db), 2); // nothing stored
    f.Run("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9120,1,'员工代码长度','4')");
    // A longer code is filled with leading zeros, 0003 becoming 000003, in the employee and value
    // tables alike. A value left under the old code would no longer match its employee.
    ASSERT_TRUE(CGzMenRec::SetCodeLength(6, *f.db));
    EXPECT_EQ(f.Rows("Select KNO From GzMen Where TT='07' Order By KNO"),
              (std::vector<std::string>{"000003", "000004"}));
    EXPECT_EQ(f.Text("Select KNO From GzVal"), "000003");
    EXPECT_EQ(CGzMenRec::GetCodeLength(*f.db), 6);
    // Shortening drops leading zeros only, so 000003 becomes 003. The new length replaces the
    // stored parameter row, which is why the count below stays at one.
    ASSERT_TRUE(CGzMenRec::SetCodeLength(3, *f.db));
    EXPECT_EQ(f.Text("Select KNO From GzVal"), "003");
    EXPECT_EQ(f.Count("Select Count(*) From SysCsTab Where Cs=9120"), 1);

    f.Man("08", "1234", "01", "1", "赵六");
    const auto before = f.Snapshot();
    // 1234 has no leading zero to give up, so the shortest length possible is 4. The refusal comes
    // with no other code changed, although 003 would have fitted.
    EXPECT_FALSE(CGzMenRec::SetCodeLength(3, *f.db));
    EXPECT_EQ(f.messages, std::vector<std::string>{"员工代码不能少于4位！"});
    EXPECT_EQ(f.Snapshot(), before);
}

TEST(GzMonthly, ListsLatestKeyAndNextCode)
{
    Staffed f;
    // The key is month 07, department 01 and format 1 written together. It is that of 0003; 0004
    // in the same month would give 07021.
    EXPECT_EQ(CGzMenRec::LatestKey(*f.db), "07011");
    std::vector<std::string> months;
    EXPECT_EQ(CGzMenRec::LoadMonths(months, *f.db), 2);
    EXPECT_EQ(months, (std::vector<std::string>{"03", "07"}));
    EXPECT_EQ(CGzMenRec::NextCode(4, *f.db), "0005");
    // An empty department or format sets no limit: both employees of month 07 have format 1, and
    // only 0004 is in department 02.
    EXPECT_EQ(CountMonthStaff("07", "", "1", *f.db), 2);
    EXPECT_EQ(CountMonthStaff("07", "02", "", *f.db), 1);
    std::vector<CGzMenRec> staff;
    EXPECT_EQ(CGzMenRec::LoadForDepts("07", {"01", "02"}, "1", staff, *f.db), 2);
    staff.clear();
    f.Man("08", "0003", "02", "1", "张三");
    // 0003 was in department 01 in months 03 and 07 and is in 02 in month 08. He is listed once,
    // with his 07 record, not with his latest record overall.
    EXPECT_EQ(CGzMenRec::LoadDeptStaff("01", staff, *f.db), 1);
    EXPECT_EQ(staff.front().TT, "07"); // the latest of his months in the department
    PayrollFile empty;
    EXPECT_EQ(CGzMenRec::LatestKey(*empty.db), "");
}

TEST(GzMonthly, DepartmentSumsAreExactToTheFen)
{
    Staffed f;
    // Ten additions of 0.1 in binary floating point end just below 1. The expected 1000000
    // millionths holds only if the values are added as exact units.
    for (int i = 0; i < 10; ++i)
        f.Val("07", "0003", "01", "1", "01", 0.1);
    f.Val("07", "0004", "02", "1", "01", 1500);
    f.Val("07", "0004", "02", "1", "02", 0.015);
    std::vector<CGzValRec> sums;
    // One sum for each department and item, in that order: 01 with item 01, then 02 with items 01
    // and 02.
    ASSERT_EQ(CGzValRec::LoadDeptSums("07", "1", sums, *f.db), 3);
    ExactUnits micro = 0;
    ASSERT_TRUE(gz::ToMicro(sums[0].My, micro));
    EXPECT_TRUE(micro == 1000000);
    EXPECT_EQ(sums[1].DW, "02");
    EXPECT_EQ(sums[1].My, 1500);
    EXPECT_EQ(sums[2].COL, 2);
    ASSERT_TRUE(gz::ToMicro(sums[2].My, micro));
    EXPECT_EQ(gz::MicroText(micro), "0.015");
}

TEST(GzMonthly, DepartmentSumsAreExactAcrossEveryAmountOrRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The cases sit on the edges of the range. Two times 4611686018427 is 9223372036854, which in
    // millionths is just under the largest signed 64-bit number. Two times 5e12 are valid amounts
    // whose total reaches the bound of 1e13, so the message speaks of the sum and not of an
    // amount.
    const struct {
        const char* name;
        std::vector<double> values;
        const char* sum; // nullptr: refused with the message
        const char* message;
    } cases[] = {
        {"largest amount", {9999999999999.99}, "9999999999999.99", ""},
        {"two halves", {4611686018427, 4611686018427}, "9223372036854", ""},
        {"two of 5e12", {5e12, 5e12}, nullptr, "金额合计超出范围！"},
        {"1e17", {1e17}, nullptr, "金额超出范围（绝对值须小于10,000,000,000,000.00）！"},
        {"1e300", {1e300}, nullptr, "金额超出范围（绝对值须小于10,000,000,000,000.00）！"},
        {"minus zero", {-0.0, 0.5}, "0.5", ""},
        {"infinity", {inf}, nullptr, "金额超出范围（绝对值须小于10,000,000,000,000.00）！"},
        {"not a number (kept as nothing)", {std::nan(""), 1}, "1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Staffed f;
        for (double value : c.values)
            f.Val("07", "0003", "01", "1", "01", value);
        std::vector<CGzValRec> sums;
        if (!c.sum) {
            // A refused sum is thrown as a database error and not put in the message list. Without
            // the explicit failure, a call that returned a wrong total would pass unnoticed.
            try {
                CGzValRec::LoadDeptSums("07", "1", sums, *f.db);
                ADD_FAILURE() << "summed";
            } catch (const vo::db::DbError& e) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
            continue;
        }
        ASSERT_EQ(CGzValRec::LoadDeptSums("07", "1", sums, *f.db), 1);
        ExactUnits micro = 0;
        ASSERT_TRUE(gz::ToMicro(sums[0].My, micro));
        EXPECT_EQ(gz::MicroText(micro), c.sum);
    }
}

TEST(GzMonthly, CarriedValuesNeverDoubleAndKeepOnlyCarriedItems)
{
    Staffed f;
    f.Val("07", "0003", "01", "1", "01", 100); // carried
    f.Val("07", "0003", "01", "1", "02", 50);  // not carried
    f.Val("07", "0003", "01", "1", "09", 7);   // no such item: stays
    f.Val("08", "0003", "01", "1", "01", 999); // already in the target
    ASSERT_EQ(CGzMenRec::CopyMonth("07", "08", *f.db, *f.db), 2);
    EXPECT_EQ(f.messages, std::vector<std::string>{}); // 0004 new, 0003 same person
    // The copy runs twice on purpose. Item 01 keeps the target's 999 instead of taking 100, item
    // 02 is left out, and item 09 arrives once, not twice.
    CGzValRec::CopyCarriedValues("07", "08", *f.db, *f.db);
    CGzValRec::CopyCarriedValues("07", "08", *f.db, *f.db);
    EXPECT_EQ(f.Rows("Select KNO,COL,My From GzVal Where TT='08' Order By COL"),
              (std::vector<std::string>{"0003|01|999", "0003|09|7"}));
}

TEST(GzMonthly, TheYearGridWritesAmountsWithSixDecimals)
{
    Staffed f;
    f.Item("1", "03", "备注", "0", 1);
    f.Val("03", "0003", "01", "1", "01", 1500);
    f.Val("07", "0003", "01", "1", "03", 0, "调岗");
    std::vector<CGzColRec> items;
    std::vector<std::string> cells;
    // The grid covers the whole year, whatever month the record names. Cells run month by month,
    // twelve times three items, so a cell is at (month - 1) * 3 + item position: item 03 of month
    // 07 is 6 * 3 + 2 = 20.
    CGzValRec::LoadYear(f.Rec("03", "0003", "张三"), items, cells, *f.db);
    ASSERT_EQ(items.size(), 3u);
    ASSERT_EQ(cells.size(), 36u);
    EXPECT_EQ(cells[2 * 3 + 0], "1500.000000");
    EXPECT_EQ(cells[6 * 3 + 2], "调岗");
    EXPECT_EQ(cells[0], "");
}

TEST(GzMonthly, AMonthCopyThatFailsHalfWayLeavesTheTargetMonthAsItWas)
{
    Staffed f;
    f.Val("07", "0003", "01", "1", "01", 100);
    f.Man("08", "0009", "02", "2", "赵六");
    f.Val("08", "0009", "02", "2", "01", 5);
    // The target month is replaced, not merged: 0009 and his value of 5 are gone afterwards.
    gz::ReplaceMonth("07", "08", *f.db);
    EXPECT_EQ(f.Rows("Select KNO,DW,Fmt From GzMen Where TT='08' Order By KNO"),
              (std::vector<std::string>{"0003|01|1", "0004|02|1"}));
    EXPECT_EQ(f.Rows("Select KNO,My From GzVal Where TT='08'"), std::vector<std::string>{"0003|100"});

    // The values can no longer be read once the employees are in: the whole copy is undone.
    f.Man("09", "0009", "02", "2", "赵六");
    f.Run("Alter Table GzVal Drop Column Sy");
    const auto before = f.Rows("Select TT,KNO From GzMen Order By TT,KNO");
    // Besides the copied employees disappearing again, 0009 must be back in month 09, so the
    // removal of the old month belongs to the same transaction as the copy.
    EXPECT_THROW(gz::ReplaceMonth("07", "09", *f.db), vo::db::DbError);
    EXPECT_EQ(f.Rows("Select TT,KNO From GzMen Order By TT,KNO"), before);
}

TEST(GzMonthly, TheWorkingMonthIsTodaysBusinessMonthOrTheFirstOneOpen)
{
    struct Case {
        const char* name;
        int closed, month, day;
        const char* working;
    };
    // The result is the later of today's business month and the month after the last closed one:
    // 11 closed gives 12, and 2 closed in September gives 09. With 12 closed it stays at 12, and
    // 31 April still counts as 04.
    const Case cases[] = {
        {"today's month", 0, 3, 15, "03"},
        {"a day beyond the month's end", 0, 4, 31, "04"},
        {"the first open month is later", 11, 3, 15, "12"},
        {"a closed year", 12, 3, 15, "12"},
        {"today is later", 2, 9, 1, "09"},
        {"a month of the calendar ends early", 0, 6, 30, "07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayrollFile f;
        f.Run("Update SYSTAB Set MM=?", {static_cast<long long>(c.closed)});
        // With this calendar row set to 30 June, that day already belongs to business month 07, as
        // the last case expects. The other cases run with the same row and are not moved by it.
        f.Run("Update SysCsTab Set CsVal='20240630' Where Cs=4 And CsN=7");
        EXPECT_EQ(WorkingMonth(*f.db, c.month, c.day), c.working);
    }
}
