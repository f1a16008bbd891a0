/*
 * Checks how payroll formats, items and departments are added, renumbered and deleted, and what
 * happens to the rows that depend on them. Records act on the year file directly: Insert takes the
 * record as it is, while Update takes the old number and the record holds the new one. Stored
 * column layouts hang on a format, so a change to a format or an item has to reach them too.
 * Helper functions store a layout, read its column codes back and count its rows, and a prepared
 * file supplies formats, items, departments, an employee and a value. A refused change returns
 * false with a message.
 */
#include "payroll/gzdefs.h"
#include "payroll/gzguard.h"
#include "sheet/formstruct.h"
#include "tests/payroll/payroll_fixture.h"

#include <gtest/gtest.h>

using paytest::PayrollFile;

namespace {

// A stored layout of (flag, form) with the given column codes, and its page,
// font and width rows.
void StoreLayout(PayrollFile& f, int flag, int form, const std::vector<int>& codes)
{
    // The flag tells the kinds of layout apart and the form is the number of the payroll format.
    CFormStruct layout(f.db.get(), flag, form);
    layout.sFna = "工资表";
    for (int code : codes) {
        CFormulaItem item;
        // A column's code is the item number plus 100, so item 5 is stored as 105. The tests
        // compare against these raised codes.
        item.Set(code + 100, 1010, 0, 2, "项目" + std::to_string(code) + "/NUMBER/RIGHT/0/0/");
        layout.m_formulas.push_back(item);
    }
    // Writes the list row and one row per column. With the width, font and page rows below, a
    // layout of n columns takes n + 4 rows, which is the count LayoutRows is compared with.
    layout.SaveAll();
    const std::string mode = std::to_string(form);
    const long long flagValue = flag;
    f.Run("Insert Into FIELDWIDTH(NFLAG,SFIELDMODE,NFIELD,NWIDTH) Values(?,?,0,12)", {flagValue, mode});
    f.Run("Insert Into VOFONT(nFlag,sFieldMode) Values(?,?)", {flagValue, mode});
    f.Run("Insert Into VOPAGESET(nFlag,sFieldMode) Values(?,?)", {flagValue, mode});
}

// The codes in the order in which the columns are loaded; empty when no such layout was stored.
std::vector<int> LayoutCodes(PayrollFile& f, int flag, int form)
{
    CFormStruct layout(f.db.get(), flag, form);
    layout.LoadFormulas();
    std::vector<int> codes;
    for (const auto& item : layout.m_formulas)
        codes.push_back(item.nType);
    return codes;
}

// Adds up the rows of all flags for one form. Two of the tables hold the form as a number and
// three as text, hence the two parameters.
long LayoutRows(PayrollFile& f, int form)
{
    const long long n = form;
    const std::string mode = std::to_string(form);
    return f.Count("Select Count(*) From VoFormList Where nForm=?", {n}) +
           f.Count("Select Count(*) From VoFormFormula Where nForm=?", {n}) +
           f.Count("Select Count(*) From FIELDWIDTH Where SFIELDMODE=?", {mode}) +
           f.Count("Select Count(*) From VOFONT Where sFieldMode=?", {mode}) +
           f.Count("Select Count(*) From VOPAGESET Where sFieldMode=?", {mode});
}

// Formats 2 and 3, items of format 2, department 01 with one employee and value.
struct Defined : PayrollFile {
    // The rows are chosen for the refusals: item 01 has a value and item 05 has none, department
    // 01 has staff, and department 02 and format 3 are there to be collided with. Item 06 belongs
    // to format 3 only.
    Defined()
    {
        Fmt("2", "月薪");
        Fmt("3", "奖金");
        Item("2", "01", "基本工资");
        Item("2", "05", "补贴", "1");
        Item("3", "06", "奖金");
        Dept("01", "财务部");
        Dept("02", "销售部");
        Man("03", "0001", "01", "2", "张三");
        Val("03", "0001", "01", "2", "01", 1500);
    }
};

} // namespace

TEST(GzDefs, RefusedChangesLeaveEveryTableAsItWas)
{
    // One refused change: the name for the trace, the call, and the one message it must give.
    struct Case {
        const char* name;
        std::function<bool(vo::db::Database&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"duplicate format",
         [](auto& db) {
             return CGzFmtRec{"2", "x"}.Insert(db);
         },
         "格式号重复!"},
        {"renumber onto a format",
         [](auto& db) {
             // The record carries the new number 3 and the argument is the old number 2; format 3
             // exists already, so the change must fail.
             return CGzFmtRec{"3", "x"}.Update("2", db);
         },
         "格式号重复,修改失败!"},
        {"format with items", [](auto& db) { return CGzFmtRec::Delete("2", db); }, "此格式已定义工资项目!"},
        {"duplicate item", [](auto& db) { return CGzColRec{"05", "x", "2", "", "0", 0}.Insert(db); },
         "工资项目号重复!"},
        {"renumber onto an item",
         [](auto& db) { return CGzColRec{"05", "x", "2", "", "0", 0}.Update("01", db); },
         "工资项目号重复,修改失败!"},
        {"item with values", [](auto& db) { return CGzColRec{"01", "", "2", "", "0", 0}.Delete("01", db); },
         "此工资项目已有工资数据!"},
        {"duplicate department",
         [](auto& db) {
             return CGzDwRec{"01", "x"}.Insert(db);
         },
         "部门号重复!"},
        {"renumber onto a department",
         [](auto& db) {
             return CGzDwRec{"02", "x"}.Update("01", db);
         },
         "部门号重复,修改失败!"},
        {"department with staff", [](auto& db) { return CGzDwRec::Delete("01", db); }, "此部门已有员工表!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for each case keeps one change from affecting the next and starts the message
        // list empty, which the comparison with exactly one message needs.
        Defined f;
        StoreLayout(f, 145, 2, {1, 5});
        // Taken after the layout is stored, so that the preparation itself cannot show up as a
        // difference.
        const auto before = f.Snapshot();
        EXPECT_FALSE(c.change(*f.db));
        EXPECT_EQ(f.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(f.Snapshot(), before);
    }
}

TEST(GzDefs, AFormatUsedOnlyByEmployeesCannotBeDeleted)
{
    Defined f;
    // Format 4 gets no items, so the refusal for defined items cannot come first and the employee
    // alone stands in the way.
    f.Fmt("4");
    f.Man("03", "0002", "01", "4", "李四");
    EXPECT_FALSE(CGzFmtRec::Delete("4", *f.db));
    EXPECT_EQ(f.messages, std::vector<std::string>{"此格式已被部门的工资表采用!"});
}

TEST(GzDefs, ARenumberedFormatTakesItsRowsAndEveryLayoutAlong)
{
    Defined f;
    // Stores a two-column layout under every layout number, so that one left behind by the
    // renumbering would show in the counts.
    for (int flag : gz::kLayoutNumbers)
        StoreLayout(f, flag, 2, {1, 5});
    // A layout of another format, which must keep its column 106.
    StoreLayout(f, 145, 3, {6});
    ASSERT_TRUE((CGzFmtRec{"5", "月薪二"}.Update("2", *f.db)));
    EXPECT_EQ(f.Rows("Select KNO,NA From GzFmt Order By KNO"),
              (std::vector<std::string>{"3|奖金", "5|月薪二"}));
    EXPECT_EQ(f.Count("Select Count(*) From GzCol Where FMT='5'"), 2);
    EXPECT_EQ(f.Text("Select Fmt From GzMen"), "5");
    EXPECT_EQ(f.Text("Select FMT From GzVal"), "5");
    EXPECT_EQ(LayoutRows(f, 2), 0);
    // Thirteen layouts: list row, two columns, width, font and page rows each.
    EXPECT_EQ(LayoutRows(f, 5), 13 * 6);
    EXPECT_EQ(LayoutCodes(f, 145, 3), std::vector<int>{106});
}

TEST(GzDefs, DeletingAFormatRemovesOnlyItsOwnLayouts)
{
    // Starts from the bare file: a format with items or employees would be refused, and here
    // nothing but the layouts depends on format 1.
    PayrollFile f;
    f.Fmt("1");
    f.Fmt("2");
    StoreLayout(f, 145, 1, {1});
    StoreLayout(f, 179, 1, {1});
    StoreLayout(f, 145, 2, {1});
    ASSERT_TRUE(CGzFmtRec::Delete("1", *f.db));
    EXPECT_EQ(LayoutRows(f, 1), 0);
    // The untouched layout of format 2 has one column: list, column, width, font and page row make
    // 5.
    EXPECT_EQ(LayoutRows(f, 2), 5);
}

TEST(GzDefs, ANewItemIsInsertedInPlaceIntoTheLayoutsOfItsFormat)
{
    struct Case {
        const char* no;
        std::vector<int> expected;
    };
    // The new column goes where its number belongs among 103, 105 and 109: item 07 lands between
    // 105 and 109, 01 at the front and 12 at the end.
    const Case cases[] = {
        {"07", {103, 105, 107, 109}},
        {"01", {101, 103, 105, 109}},
        {"12", {103, 105, 109, 112}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no);
        PayrollFile f;
        f.Fmt("1");
        f.Fmt("2");
        StoreLayout(f, 146, 1, {3, 5, 9});
        // Format 2 has a layout under the same flag, which must not receive format 1's new item.
        StoreLayout(f, 146, 2, {3});
        ASSERT_TRUE((CGzColRec{c.no, "新项目", "1", "", "0", 0}.Insert(*f.db)));
        EXPECT_EQ(LayoutCodes(f, 146, 1), c.expected);
        EXPECT_EQ(LayoutCodes(f, 146, 2), std::vector<int>{103});
        // A layout never stored keeps building its columns from the items.
        EXPECT_TRUE(LayoutCodes(f, 145, 1).empty());
    }
    PayrollFile f;
    f.Fmt("1");
    StoreLayout(f, 147, 1, {3});
    // The last value of the record is the item's type: 1 gives a left-aligned text column, 0 a
    // right-aligned number column.
    ASSERT_TRUE((CGzColRec{"04", "备注", "1", "", "0", 1}.Insert(*f.db)));
    CFormStruct layout(f.db.get(), 147, 1);
    layout.LoadFormulas();
    ASSERT_EQ(layout.m_formulas.size(), 2u);
    EXPECT_EQ(layout.m_formulas[1].sFormula, "备注/MDBSTRING/LEFT/0/0/");
    EXPECT_EQ(layout.m_formulas[1].nMore, 0);
    // As a layout built from the items has it: the 40 bytes an item's text keeps.
    EXPECT_EQ(layout.m_formulas[1].nFact, 4040);
    // An amount column's cells take every amount: 13 integer digits, two decimals.
    ASSERT_TRUE((CGzColRec{"05", "补贴", "1", "", "0", 0}.Insert(*f.db)));
    // Loading again replaces the columns of the first load: 3 are expected, not 2 + 3.
    layout.LoadFormulas();
    ASSERT_EQ(layout.m_formulas.size(), 3u);
    EXPECT_EQ(layout.m_formulas[2].sFormula, "补贴/NUMBER/RIGHT/0/0/");
    EXPECT_EQ(layout.m_formulas[2].nFact, 1013);
    EXPECT_EQ(layout.m_formulas[2].nMore, 2);
}

TEST(GzDefs, ChangingAnItemsTypeClearsTheOtherKindOfValueAndRetitlesItsColumns)
{
    Defined f;
    StoreLayout(f, 145, 2, {1, 5});
    // This row holds both an amount and a text, so it shows which of the two the change of type
    // clears.
    f.Val("04", "0001", "01", "2", "01", 200, "旧文字");
    f.Val("04", "0001", "01", "3", "01", 300); // another format's item 01 stays
    // Changes number and type at once. For format 2 the amounts 1500 and 200 become 0, the text of
    // month 04 stays, and both rows move from item 01 to 02.
    ASSERT_TRUE((CGzColRec{"02", "岗位", "2", "", "0", 1}.Update("01", *f.db)));
    EXPECT_EQ(f.Rows("Select TT,COL,My,Sy From GzVal Where FMT='2' Order By TT"),
              (std::vector<std::string>{"03|02|0|", "04|02|0|旧文字"}));
    EXPECT_EQ(f.Text("Select COL From GzVal Where FMT='3'"), "01");
    CFormStruct layout(f.db.get(), 145, 2);
    layout.LoadFormulas();
    EXPECT_EQ(layout.m_formulas[0].nType, 102);
    EXPECT_EQ(layout.m_formulas[0].sFormula, "岗位/MDBSTRING/LEFT/0/0/");

    // The number stays 02, and an item must not count as a duplicate of itself. Going back to
    // amounts clears the text kept above.
    ASSERT_TRUE((CGzColRec{"02", "岗位", "2", "", "0", 0}.Update("02", *f.db)));
    EXPECT_EQ(f.Count("Select Count(*) From GzVal Where FMT='2' And Sy<>''"), 0);
}

TEST(GzDefs, ItemNumbersAreUniqueWithinAFormatOnly)
{
    Defined f;
    // Number 06 is taken in format 3 but free in format 2.
    EXPECT_TRUE((CGzColRec{"06", "加班", "2", "", "0", 0}.Insert(*f.db)));
    EXPECT_TRUE(f.messages.empty());
}

TEST(GzDefs, ADeletedItemLeavesTheLayoutsOfItsFormat)
{
    Defined f;
    StoreLayout(f, 145, 2, {1, 5});
    StoreLayout(f, 145, 3, {5});
    // Item 05 can go because it has no values; item 01 would be refused. The layout of format 3
    // keeps its column 105 although the number is the same.
    ASSERT_TRUE((CGzColRec{"05", "", "2", "", "0", 0}.Delete("05", *f.db)));
    EXPECT_EQ(LayoutCodes(f, 145, 2), std::vector<int>{101});
    EXPECT_EQ(LayoutCodes(f, 145, 3), std::vector<int>{105});
}

TEST(GzDefs, ARenumberedDepartmentMovesItsEmployeesAndValues)
{
    Defined f;
    // Code 09 is free, so the employee and the value follow the department from 01 to 09.
    ASSERT_TRUE((CGzDwRec{"09", "财务处"}.Update("01", *f.db)));
    EXPECT_EQ(f.Text("Select DW From GzMen"), "09");
    EXPECT_EQ(f.Text("Select DW From GzVal"), "09");
    CGzDwRec d;
    ASSERT_TRUE(d.Load("09", *f.db));
    EXPECT_EQ(d.NA, "财务处");
}

TEST(GzDefs, TheNextDepartmentCodeIsTheFirstFreeOnePast99)
{
    struct Case {
        std::vector<std::string> present;
        const char* next;
    };
    std::vector<std::string> all;
    for (int i = 1; i <= 99; ++i)
        all.push_back(gz::Digits(i, 2));
    // The next code is the highest plus one: 01 and 05 give 06, not the gap at 02. When 99 is
    // taken, the first gap counts, so 01 and 99 give 02. With all 99 codes in use the result is
    // empty.
    const Case cases[] = {{{}, "01"}, {{"01", "05"}, "06"}, {{"01", "99"}, "02"}, {all, ""}};
    for (const Case& c : cases) {
        PayrollFile f;
        for (const auto& code : c.present)
            f.Dept(code);
        EXPECT_EQ(CGzDwRec::NextCode(*f.db), c.next);
    }
}

TEST(GzDefs, ListsComeInCodeOrderAndDepartmentsCanBeLimitedToAFormatOfAMonth)
{
    Defined f;
    f.Dept("03", "后勤部");
    f.Man("03", "0002", "03", "3", "王五");
    EXPECT_EQ(CGzFmtRec::ComboTexts(*f.db), (std::vector<std::string>{"2 月薪", "3 奖金"}));
    EXPECT_EQ(CGzDwRec::ComboTexts(*f.db), (std::vector<std::string>{"01财务部", "02销售部", "03后勤部"}));
    std::vector<CGzDwRec> depts;
    // Limited to format 3 in month 03, only department 03 is left: the employee of department 01
    // is paid by format 2 and department 02 has nobody.
    EXPECT_EQ(CGzDwRec::LoadAll(depts, *f.db, "3", "03"), 1);
    EXPECT_EQ(depts.front().KNO, "03");
    std::vector<CGzColRec> items;
    f.Item("3", "01", "基本");
    // Item 01 now exists in both formats, so four rows give three numbers: 01, 05 and 06.
    EXPECT_EQ(CGzColRec::LoadDistinct(items, *f.db), 3);
    EXPECT_EQ(items[0].FMT, "2"); // item 01 of the lowest format
    EXPECT_EQ(items[2].KNO, "06");
    // The highest number in format 2 is 05, so 6 is proposed even though format 3 already uses it.
    EXPECT_EQ(CGzColRec::ProposedNumber("2", *f.db), 6);
}

TEST(GzDefs, NamesKeepToTheirColumnWidthsWithoutHalfACharacter)
{
    PayrollFile f;
    // The 19 single-byte letters make the limit fall inside a character: ten two-byte characters
    // reach 39 bytes and an eleventh would need 41, so the name ends at 39 and not at a split
    // character.
    ASSERT_TRUE((CGzFmtRec{"1", std::string(19, 'a') + "工资表格式名称很长很长很长很长很长"}.Insert(*f.db)));
    CGzFmtRec r;
    ASSERT_TRUE(r.Load("1", *f.db));
    EXPECT_EQ(r.NA, std::string(19, 'a') + "工资表格式名称很长很"); // 19 + 2 x 10 bytes of 40
}
