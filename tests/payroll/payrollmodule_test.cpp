/*
 * Tests the payroll code that needs no windows: creating and upgrading the tables, the module's
 * lists and page setups, the carry into a new year, and the functions that sum pay values in
 * formulas. Schema tests start from an empty or an old-shaped file and run the check again to show
 * that it has settled. The fetch tests register a small module with the application and evaluate
 * formulas against the open year file and a second one of another year.
 */
#include "foundation/caculatechild.h"
#include "foundation/formulavar.h"
#include "ledger/ledgermodule.h"
#include "payroll/payrollmodule.h"
#include "sheet/printsetup.h"
#include "tests/ledger/fetch_fixture.h"
#include "tests/payroll/payroll_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using paytest::PayrollFile;

namespace {

// A year file of the shape before text values and per-employee departments:
// a department held the format, codes began with the department.
void MakeOldShape(ledgertest::LedgerFile& f, bool withLength)
{
    // The old shape lacks bSTR in gzCol, DW and Fmt in GzMen, and DW and Sy in GzVal; the format
    // sits in gzDw instead. Employee 0101 belongs to department 01 by the first two digits of the
    // code.
    for (const char* sql : {
             "CREATE TABLE GzFmt(KNO Char(1),Na Char(40))",
             "CREATE TABLE gzCol(FMT Char(1),KNO Char(2),NA Char(20),COPY Char(1),FLA Char(240))",
             "CREATE TABLE gzDw(KNO Char(2),NA Char(40),Fmt Char(1))",
             "CREATE TABLE GzMen(TT Char(2),KNO Char(6),NA Char(20),BANK Char(30))",
             "CREATE INDEX GzMen ON GzMen(TT,KNO)",
             "CREATE TABLE GzVal(TT Char(2),KNO Char(6),FMT Char(1),COL Char(2),My Double)",
             "CREATE INDEX GzVal ON GzVal(TT,KNO)",
             "Insert Into GzFmt Values('1','月薪')",
             "Insert Into GzFmt Values('2','计件')",
             "Insert Into gzCol Values('1','01','基本','1','')",
             "Insert Into gzDw Values('01','财务部','1')",
             "Insert Into gzDw Values('02','车间','2')",
             "Insert Into GzMen Values('03','0101','张三','')",
             "Insert Into GzMen Values('03','0201','李四','')",
             "Insert Into GzVal Values('03','0201','2','01',800)",
         })
        f.Run(sql);
    // The optional setting gives the length of the code behind the department. The upgrade must
    // cope with files that lack it.
    if (withLength)
        f.Run("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9120,1,'员工代码长度','3')");
}

} // namespace

TEST(PayrollSchema, ANewFileGetsFiveTablesAndTheirIndexesWithoutAMessage)
{
    ledgertest::LedgerFile f;
    CheckPayrollSchema(*f.db);
    for (const char* table : {"GzFmt", "gzCol", "gzDw", "GzMen", "GzVal"})
        EXPECT_TRUE(f.db->TableExists(table)) << table;
    for (auto [table, index] :
         {std::pair{"GzMen", "GzMen"}, {"GzMen", "GzMen1"}, {"GzMen", "GzMen2"}, {"GzVal", "GzVal"},
          {"GzVal", "GzVal1"}})
        EXPECT_TRUE(f.db->IndexExists(table, index)) << index;
    EXPECT_TRUE(f.messages.empty());
    f.Run("Insert Into GzFmt Values('1','月薪')");
    // A second check on a finished file must neither speak nor touch the row inserted before it.
    CheckPayrollSchema(*f.db);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_EQ(f.Count("Select Count(*) From GzFmt"), 1);
}

TEST(PayrollSchema, AFileOfTheCurrentShapeGetsTheCodeIndexSilently)
{
    ledgertest::LedgerFile f;
    CheckPayrollSchema(*f.db);
    // Dropping the index turns a current file into one that lacks only GzMen2.
    f.Run("Drop Index GzMen2 On GzMen");
    ASSERT_FALSE(f.db->IndexExists("GzMen", "GzMen2"));
    CheckPayrollSchema(*f.db);
    EXPECT_TRUE(f.db->IndexExists("GzMen", "GzMen2"));
    EXPECT_TRUE(f.messages.empty());
}

TEST(PayrollSchema, BothUpgradesRunInOrderAndMoveFormatsToTheEmployees)
{
    // A fresh file for each pass, since an upgraded one cannot show the upgrade again.
    for (bool withLength : {true, false}) {
        SCOPED_TRACE(withLength);
        ledgertest::LedgerFile f;
        MakeOldShape(f, withLength);
        CheckPayrollSchema(*f.db);
        EXPECT_EQ(f.messages, (std::vector<std::string>{"该年度工资数据需要升级！",
                                                        "该年度工资数据需要升级(员工代码的一致性)！"}));
        EXPECT_TRUE(f.db->FieldExists("GzVal", "Sy"));
        // The existing item becomes a numeric one when the new column is added.
        EXPECT_EQ(f.Text("Select bSTR From gzCol"), "0");
        EXPECT_FALSE(f.db->FieldExists("gzDw", "Fmt"));
        EXPECT_TRUE(f.db->IndexExists("GzMen", "GzMen1"));
        EXPECT_TRUE(f.db->IndexExists("GzMen", "GzMen2"));
        EXPECT_TRUE(f.db->IndexExists("GzVal", "GzVal1"));
        std::vector<std::string> rows;
        for (auto rs = f.db->Query("Select KNO,DW,Fmt From GzMen Order By KNO"); !rs.IsEOF(); rs.MoveNext())
            rows.push_back(rs.GetText(0) + rs.GetText(1) + rs.GetText(2));
        // Code, department and format run together: "0101011" is employee 0101, department 01,
        // format 1, the last taken from the old department row.
        EXPECT_EQ(rows, (std::vector<std::string>{"0101011", "0201022"}));
        EXPECT_EQ(f.Text("Select DW From GzVal"), "02");
        // The new length counts the department's two digits as well: 2 + 3 = 5 with the setting,
        // and 4 without it.
        EXPECT_EQ(CGzMenRec::GetCodeLength(*f.db), withLength ? 5 : 4);
        f.messages.clear();
        // The upgrade runs once; a further check finds nothing left to change.
        CheckPayrollSchema(*f.db);
        EXPECT_TRUE(f.messages.empty());
    }
}

TEST(PayrollModule, RightsLogNamesCarryItemAndPageSetups)
{
    CStrArray codes, names;
    gz::GetFunctionList(codes, names);
    ASSERT_EQ(codes.size(), 9u);
    EXPECT_EQ(codes.front() + names.front(), "01工资表格式和工资项目");
    EXPECT_EQ(codes.back() + names.back(), "09个人年度工资表");
    std::vector<int> indexes;
    CStrArray ops;
    gz::GetLogOperationNames(indexes, ops);
    EXPECT_EQ(indexes, (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(ops.front(), "工资表格式");
    std::vector<int> keys;
    CStrArray captions, tables;
    gz::GetCarryItems(keys, captions, tables);
    EXPECT_EQ(keys, std::vector<int>{0});
    EXPECT_EQ(captions, CStrArray{"工资信息"});
    EXPECT_EQ(tables, CStrArray{"GzFmt"});

    // An untouched setup gives the expected values wherever the module leaves the default alone,
    // as it does for layout 173.
    const CPrintSetup reset;
    struct Case {
        int layout, width, length, copies, bottom, rows, font;
    };
    const Case cases[] = {
        {145, 2970, 2100, 0, 150, 22, -12},
        {179, 2970, 2100, 0, 150, 22, -12},
        {148, 2100, 2970, reset.PageCopies, 150, 22, -10},
        {173, reset.PageWidth, reset.PageLength, reset.PageCopies, reset.PageBottom, reset.PageRow,
         reset.Fonts[2].height},
    };
    for (const Case& c : cases) {
        CPrintSetup s;
        gz::GetDefaultPageSetup(c.layout, "1", s);
        // Comparing six settings as one vector shows them together when a case fails, with the
        // layout number beside them.
        EXPECT_EQ(std::vector<int>(
                      {s.PageWidth, s.PageLength, s.PageCopies, s.PageBottom, s.PageRow, s.Fonts[2].height}),
                  std::vector<int>({c.width, c.length, c.copies, c.bottom, c.rows, c.font}))
            << c.layout;
    }
}

TEST(PayrollModule, TheYearEndCarryTakesDefinitionsTheLatestMonthAndCarriedValues)
{
    PayrollFile last;
    last.Fmt("1");
    last.Item("1", "01", "基本", "1");
    last.Item("1", "02", "奖金", "0");
    last.Dept("01");
    last.Man("11", "0001", "01", "1", "张三");
    last.Man("12", "0001", "01", "1", "张三");
    last.Man("12", "0002", "01", "1", "李四");
    last.Val("12", "0001", "01", "1", "01", 3000);
    last.Val("12", "0001", "01", "1", "02", 500);

    PayrollFile next;
    next.Fmt("1");
    next.Dept("01");
    // Takes code 0002 in the new year before the carry, to force a clash with last year's employee
    // of that code.
    next.Man("01", "0002", "01", "1", "王五"); // 0002 is someone else here
    const auto failed = gz::CarryItem(0, 0, *last.db, *next.db, {});
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(next.Count("Select Count(*) From GzCol"), 2);
    // December's employees arrive in month 01. The one already there keeps the code and the clash
    // is reported, while the rest of the carry goes on.
    EXPECT_EQ(next.Rows("Select KNO,NA From GzMen Where TT='01' Order By KNO"),
              (std::vector<std::string>{"0001|张三", "0002|王五"}));
    EXPECT_EQ(next.messages, std::vector<std::string>{"本月份王五已使用该代码,修改失败!"});
    // Item 01 is marked to be copied and brings its 3000; item 02 is not, so its 500 stays behind.
    EXPECT_EQ(next.Rows("Select KNO,COL,My From GzVal"), std::vector<std::string>{"0001|01|3000"});
    EXPECT_TRUE(gz::CarryItem(1, 0, *last.db, *next.db, {}).empty());

    // A year with definitions but no employees carries the definitions and ends there.
    PayrollFile none;
    PayrollFile target;
    none.Fmt("3");
    gz::CarryItem(0, 0, *none.db, *target.db, {});
    EXPECT_EQ(target.Count("Select Count(*) From GzFmt"), 1);
    EXPECT_EQ(target.Count("Select Count(*) From GzMen"), 0);
}

namespace {

// Registers under the payroll module number and passes fetch calls on to the payroll functions, so
// formulas can be tested without the program's windows.
class PayrollFetchModule : public CVoDataType {
public:
    void RegisterTemplates() override
    {
        m_nSoft = gz::kModuleNumber;
        Register();
    }
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& type) override
    {
        return gz::EvalFetchFunction(calc, name, args, result, type);
    }
};

std::unique_ptr<vo::db::Database> PayYearFile(const std::string& path, int year)
{
    return ledgertest::MakeYearFile(path, year, CheckPayrollSchema);
}

// Stores a value of format 1. A failing statement raises an error, so a test never goes on with a
// missing row.
void AddValue(vo::db::Database& db, const char* month, const char* code, const char* dept, const char* col,
              double my)
{
    db.Execute("Insert Into GzVal(TT,KNO,DW,FMT,COL,My,Sy) Values(?,?,?,'1',?,?,'')", vo::db::kFailOnError,
               std::vector<vo::db::Value>{std::string(month), std::string(code), std::string(dept),
                                          std::string(col), my});
}

} // namespace

class PayrollFetch : public ledgertest::FetchTest {
protected:
    void SetUp() override
    {
        OpenYearFile(CheckPayrollSchema);
        app.AddModule(std::make_unique<PayrollFetchModule>());
        auto last = PayYearFile(otherPath, 2023);
        AddValue(*last, "12", "0001", "01", "01", 77.7);
        // Closed here because the formulas open this file by its path later.
        last->Close();
        AddValue(*db, "03", "0001", "01", "01", 1000);
        // Two rows for the same employee, item and month. Their sum must read "0.3", which adding
        // 0.1 and 0.2 as doubles would miss.
        AddValue(*db, "03", "0002", "01", "01", 0.1);
        AddValue(*db, "03", "0002", "01", "01", 0.2);
        AddValue(*db, "03", "0003", "02", "01", 500);
        AddValue(*db, "03", "0003", "02", "02", 40);
        AddValue(*db, "04", "0001", "01", "01", 1000);
        // The file and month a formula uses when it names none: the open year file and March.
        calc.m_varTable.Add(CFormulaVar("#z", "\"" + yearPath + "\"", CFormulaVar::kText, ""));
        calc.m_varTable.Add(CFormulaVar("#y", "3", CFormulaVar::kNumber, ""));
    }
};

TEST_F(PayrollFetch, SumsByDepartmentOrEmployeeItemsAndMonths)
{
    constexpr int N = kCalcNumber;
    // Expected text, or a null pointer with an error code. March gives department 01 1000 + 0.1 +
    // 0.2 = 1000.3; department 02 with items 1 and 2 adds 540. A selection without rows gives an
    // empty text that still counts as a number.
    Check({
        {"gzb(01,1)", "1000.3", N},
        {"gzb(\"01;02\",\"1:2\")", "1540.3", N},
        {"gzb(01,1,3;4)", "2000.3", N},
        {"gzz(0002,1)", "0.3", N},
        {"gzz(\"000*\",2, )", "40", N},
        {"gzb(09,1)", "", N},
        // A row that several codes select counts once.
        {"gzb(\"01;0*\",1)", "1500.3", N},
        {"gzz(\"0001;0001;000?\",1,3;4)", "2500.3", N},
        {"gzb(01,1,3,\"" + otherPath + "\")", "", N},
        {"gzb(01,1,12,\"" + otherPath + "\")", "77.7", N},
        {"gzb(01,1,3,\"" + yearPath + "\",5)", nullptr, -12},
        {"gzb(01)", nullptr, -11},
    });
    std::string result;
    int type = 0;
    // Function names are matched by case: the upper-case name is not taken and the call returns 0.
    EXPECT_EQ(gz::EvalFetchFunction(calc, "GZB", "01,1", result, type), 0);
}

TEST_F(PayrollFetch, SumsAreExactAcrossEveryAmountAndRefuseWhatTheyCannotHold)
{
    constexpr int N = kCalcNumber;
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::vector<double> values; // of employee 0009, department 09, item 05, month 06
        const char* sum;            // nullptr: refused with the code
        int code;
    } cases[] = {
        {"largest amount", {9999999999999.99}, "9999999999999.99", N},
        {"two halves", {4611686018427, 4611686018427}, "9223372036854", N},
        {"two of 5e12", {5e12, 5e12}, nullptr, kCalcSumOutOfBounds},
        {"1e17", {1e17}, nullptr, kCalcAmountOutOfBounds},
        {"1e300", {1, 1e300}, nullptr, kCalcAmountOutOfBounds},
        {"minus zero", {-0.0}, "", N},
        {"infinity", {inf}, nullptr, kCalcAmountOutOfBounds},
        {"not a number (kept as nothing)", {std::nan("")}, "", N},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the test month so that the values of the previous case do not enter the sum.
        db->Execute("Delete From GzVal Where TT='06'");
        for (double value : c.values)
            AddValue(*db, "06", "0009", "09", "05", value);
        // The department and the employee select the same rows, so both functions must give the
        // same answer.
        Check({{"gzb(09,5,6)", c.sum, c.code}, {"gzz(0009,5,6)", c.sum, c.code}});
    }
}

TEST_F(PayrollFetch, AFileOutsideTheDataRootIsRefusedAndNeverCreated)
{
    vo::test::TempDir elsewhere;
    const std::string outside = elsewhere.file("2023.ykd");
    // A complete year file, so the refusal can only come from where it lies.
    PayYearFile(outside, 2023)->Close();
    const std::string missing = (root / "测试单位" / "1999.ykd").string();
    Check({
        {"gzb(01,1,12,\"" + outside + "\")", nullptr, -206},
        {"gzb(01,1,12,\"" + missing + "\")", nullptr, -206},
    });
    // Opening a database by path can create it; a formula naming a missing year must not leave a
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(missing));
}
