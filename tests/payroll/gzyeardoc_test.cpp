// The personal annual pay sheet (template 173): one employee's twelve
// months over the items of every format, a column the layout marks as
// computed by the sheet, and stepping through the picked employees.

#include "payroll/gzyeardoc.h"
#include "tests/ledger/book_docs.h"
#include "tests/payroll/payroll_fixture.h"

#include <gtest/gtest.h>

namespace {

// Opens the annual sheet for three picked employees and reads its cells by month and column code.
// The fixture stores a few values under several formats and replaces the dialog, while the test
// document can add one computed column to the default layout. Tests open the sheet first and then
// read cells, or step to another employee and load the rows again before reading.
class TestYearDoc : public booktest::OpenedDoc<CGzSignalSheetDoc> {
public:
    TestYearDoc(vo::db::Database* db, CStrArray& params, std::string computed)
        : OpenedDoc(db, params, 6, kTemplate, CDocEntry(0, "个人年度工资表", "查询个人年度工资表", 1, "0609", 632)),
          m_computed(std::move(computed))
    {
    }
    // Adds the computed column behind the default ones. With an empty formula the layout stays as
    // the document builds it.
    void DefaultColumns(CFormStruct& layout) override
    {
        CGzSignalSheetDoc::DefaultColumns(layout);
        if (m_computed.empty())
            return;
        CFormulaItem column;
        // The column set up as 150 is the one the tests read under code 50, just as item 02 is
        // read under code 2.
        column.Set(150, 510, 0, 2, "年计/NUMBER/RIGHT/1/0/" + m_computed);
        layout.m_formulas.push_back(column);
    }
    // Turns a month from 1 to 12 into a row from 0 to 11. The base class must be named, since this
    // method hides the base method of the same name.
    std::string Cell(int month, int code) const { return booktest::OpenedDoc<CGzSignalSheetDoc>::Cell(month - 1, code); }
    std::string m_computed;
};

class AnnualSheet : public ::testing::Test {
protected:
    AnnualSheet()
    {
        for (const char* fmt : {"1", "2", "5"})
            f.Fmt(fmt);
        f.Item("1", "01", "基本工资");
        // Format 5's item 03 goes in before format 2's, yet the column is expected to carry format
        // 2's caption, so insertion order does not decide it.
        f.Item("5", "03", "奖金五");
        f.Item("2", "03", "奖金");
        f.Item("2", "04", "备注", "0", 1);
        f.Dept("01", "财务部");
        for (const char* code : {"0001", "0002", "0003"})
            f.Man("01", code, "01", "1", std::string("员工") + code);
        f.Val("01", "0001", "01", "1", "01", 1000);
        f.Val("04", "0001", "01", "2", "03", 200);
        f.Val("04", "0001", "01", "5", "03", 250.5); // read last: shown
        f.Val("04", "0001", "01", "2", "04", 0, "调岗");
        f.Val("02", "0002", "01", "1", "01", 2000);
        // Picks the three employees in code order; the document begins with the first of them and
        // steps along this list.
        previous = CGzSignalSheetDoc::SetParamDialog([this](CGzSignalSheetDoc& doc) {
            doc.m_dept = {"01", "财务部"};
            doc.m_staff.clear();
            for (const char* code : {"0001", "0002", "0003"})
                doc.m_staff.push_back({code, "01", "1", std::string("员工") + code, "", "01"});
            return true;
        });
    }
    ~AnnualSheet() override { CGzSignalSheetDoc::SetParamDialog(previous); }
    std::unique_ptr<TestYearDoc> Open(const std::string& computed = {})
    {
        auto doc = std::make_unique<TestYearDoc>(f.db.get(), params, computed);
        EXPECT_TRUE(doc->Open());
        return doc;
    }

    paytest::PayrollFile f;
    CStrArray params;
    CGzSignalSheetDoc::ParamDialog previous;
};

} // namespace

TEST_F(AnnualSheet, TwelveMonthsOverTheItemsOfEveryFormat)
{
    auto doc = Open();
    ASSERT_EQ(doc->GetRowCount(), 12);
    // Month plus items 01, 03 and 04: item 03 exists in two formats but takes one column.
    EXPECT_EQ(doc->m_nDataCols, 4);
    EXPECT_EQ(doc->m_form.m_formulas.at(2).sFormula, "奖金/NUMBER/RIGHT/0/0/03");
    EXPECT_EQ(doc->Cell(1, CGzSignalSheetDoc::kMonth), "1");
    EXPECT_EQ(doc->Cell(12, CGzSignalSheetDoc::kMonth), "12");
    EXPECT_EQ(doc->Cell(1, 1), "1000");
    EXPECT_EQ(doc->Cell(4, 3), "250.5");
    EXPECT_EQ(doc->Cell(4, 4), "调岗");
    EXPECT_EQ(doc->Cell(5, 3), "");
    // Only the department is kept for the next opening, not the employees.
    EXPECT_EQ(params, CStrArray{"01"});
    std::string text;
    EXPECT_TRUE(doc->FieldText("部门", text));
    EXPECT_EQ(text, "(01)财务部");
    EXPECT_TRUE(doc->FieldText("姓名", text));
    EXPECT_EQ(text, "(0001)员工0001");
}

TEST_F(AnnualSheet, AComputedColumnReadsTheMonthsStoredValues)
{
    auto doc = Open("#c03*12+#c1+#c2");
    // 250.5 * 12 = 3006. Item 01 has no value in April and there is no item 02, so both count as
    // zero and raise no message.
    EXPECT_EQ(doc->Cell(4, 50), "3006");
    EXPECT_EQ(doc->Cell(1, 50), "1000");
    // A result of zero is shown as an empty cell.
    EXPECT_EQ(doc->Cell(2, 50), "");
    EXPECT_TRUE(f.messages.empty());
}

TEST_F(AnnualSheet, StepsThroughThePickedEmployees)
{
    auto doc = Open();
    EXPECT_FALSE(doc->CanStep(-1));
    ASSERT_TRUE(doc->Step(1));
    // The test loads the rows itself after the step, before it looks at the second employee's
    // values.
    doc->LoadRows();
    EXPECT_EQ(doc->Cell(2, 1), "2000");
    EXPECT_EQ(doc->Cell(1, 1), "");
    ASSERT_TRUE(doc->Step(1));
    // A step past the last employee is refused and leaves the index at 2.
    EXPECT_FALSE(doc->Step(1));
    EXPECT_EQ(doc->m_nPerson, 2);
    ASSERT_TRUE(doc->Step(-1));
    EXPECT_EQ(doc->m_nPerson, 1);
}
