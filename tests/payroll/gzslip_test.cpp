// The pay slips (template 148): the slip geometry as a table of pages,
// measures and shapes, and the slips' values of a department's month.

#include "payroll/gzslip.h"
#include "tests/ledger/book_docs.h"
#include "tests/payroll/payroll_fixture.h"

#include <gtest/gtest.h>

TEST(SlipGeometry, SlipsFillThePageAreaAcrossAndDown)
{
    // A screen-like device: 10 units a "T", fonts 20, 24 and 30 high.
    gz::SlipMetrics m;
    m.fx = 1.0;
    m.fy = 1.0;
    m.cw = 10;
    m.textH = 20;
    m.headH = 24;
    m.topicH = 30;
    m.gapFactor = 0.2;
    struct Case {
        const char* name;
        gz::SlipPage page;
        gz::SlipShape shape;
        int employees;
        // The expected width in "T" is pairs * (item + amount width) + 2 * pairs + 1, so one pair
        // of 20 and 20 gives 43 and two pairs give 85, times 10 units.
        int slipW, slipH, across, down, pages;
    };
    // The margins leave 1700 by 2570 units: three slips of 430 across and twelve of 209 down.
    const gz::SlipPage a4{2100, 2970, 200, 200, 200, 200, 25, 0, 0};
    const gz::SlipPage landscape{2970, 2100, 200, 200, 200, 200, 25, 0, 0};
    const gz::SlipPage margins{2100, 2970, 200, 200, 200, 200, 25, 50, 40};
    // Page counts round up: six slips a page need five pages for 25 employees. A slip larger than
    // the area gives zero across, down and pages.
    const Case cases[] = {
        // The default layout: one pair, 20 and 20 wide, is 43 "T" wide.
        {"default, 5 items", a4, {5, 1, 20, 20}, 10, 430, 20 * 6 + 24 + 30 + 7 * 5, 3, 12, 1},
        {"two pairs, 5 items in 3 lines", a4, {5, 2, 20, 20}, 10, 850, 20 * 4 + 54 + 5 * 5, 2, 16, 1},
        {"landscape", landscape, {5, 2, 20, 20}, 25, 850, 159, 3, 10, 1},
        {"margins of the printer", margins, {5, 1, 8, 6}, 130, 170, 209, 10, 12, 2},
        {"25 employees, 2 across and 3 down", gz::SlipPage{1100, 900, 50, 50, 50, 50, 25, 0, 0}, {5, 1, 20, 20},
         25, 430, 209, 2, 3, 5},
        {"a page too small", gz::SlipPage{300, 300, 50, 50, 50, 50, 25, 0, 0}, {5, 1, 20, 20}, 25, 430, 209, 0,
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const gz::SlipGeometry g = gz::LayOutSlips(c.page, m, c.shape, c.employees);
        EXPECT_EQ(g.slipW, c.slipW);
        EXPECT_EQ(g.slipH, c.slipH);
        EXPECT_EQ(g.across, c.across);
        EXPECT_EQ(g.down, c.down);
        EXPECT_EQ(g.pages, c.pages);
    }
    // Two across: the first starts at the area's left edge, the second ends at its right.
    const gz::SlipGeometry g = gz::LayOutSlips(gz::SlipPage{1100, 900, 50, 50, 50, 50, 25, 0, 0}, m,
                                               {5, 1, 20, 20}, 25);
    int x = 0, y = 0;
    gz::PlaceSlip(g, g.across, g.down, 0, x, y);
    EXPECT_EQ(x, g.left);
    EXPECT_EQ(y, g.top);
    // Index 5 is the last of the 2 by 3 slips. Down the page 800 - 3 * 209 = 173 units remain for
    // two spaces, which whole units cannot share evenly.
    gz::PlaceSlip(g, g.across, g.down, 5, x, y);
    EXPECT_EQ(x + g.slipW, g.right);
    EXPECT_NEAR(y + g.slipH, g.bottom, 1); // the spacing is in whole units
    // The next page starts again at the corner.
    gz::PlaceSlip(g, g.across, g.down, 6, x, y);
    EXPECT_EQ(x, g.left);
    EXPECT_EQ(y, g.top);
}

namespace {

class TestSlipDoc : public booktest::OpenedDoc<CGzSheetDoc> {
public:
    TestSlipDoc(vo::db::Database* db, CStrArray& params)
        : OpenedDoc(db, params, 6, kTemplate, CDocEntry(0, "工资发放单", "工资发放单", 1, "0608", 626))
    {
    }
};

class PaySlips : public ::testing::Test {
protected:
    PaySlips()
    {
        f.Fmt("1");
        f.Item("1", "01", "基本工资");
        f.Item("1", "02", "备注", "0", 1);
        f.Item("1", "03", "奖金");
        f.Dept("01", "财务部");
        f.Man("03", "0001", "01", "1", "张三");
        f.Man("03", "0002", "01", "1", "李四");
        f.Val("03", "0001", "01", "1", "01", 1234.5);
        f.Val("03", "0001", "01", "1", "02", 0, "全勤");
        f.Val("03", "0002", "01", "1", "03", 300);
        // The hook is static and the lambda captures this fixture, so the previous hook is kept
        // and put back in the destructor. Month and department are read when the dialog is asked
        // for, not here.
        previous = CGzSheetDoc::SetParamDialog([this](CGzSheetDoc& doc) {
            doc.m_month = month;
            doc.m_deptCode = dept;
            doc.m_format = "1";
            return true;
        });
    }
    ~PaySlips() override { CGzSheetDoc::SetParamDialog(previous); }

    paytest::PayrollFile f;
    CStrArray params;
    CGzSheetDoc::ParamDialog previous;
    std::string month = "03", dept = "01";
};

} // namespace

TEST_F(PaySlips, EachEmployeeGetsHisValuesInItemOrder)
{
    params = CStrArray{"05", "02"}; // two elements: reset
    TestSlipDoc doc(f.db.get(), params);
    ASSERT_TRUE(doc.Open());
    ASSERT_EQ(doc.m_slips.size(), 2u);
    // An item without a stored value still takes its place as an empty text, so positions match
    // the item order.
    EXPECT_EQ(doc.m_slips[0], (std::vector<std::string>{"1234.5", "全勤", ""}));
    EXPECT_EQ(doc.m_slips[1], (std::vector<std::string>{"", "", "300"}));
    // The document holds the test's own array by reference, and a successful opening replaces the
    // two stale elements with month, department and format.
    EXPECT_EQ(params, (CStrArray{"03", "01", "1"}));
    EXPECT_EQ(doc.m_entry.m_nEntry, 1);
    const gz::SlipShape shape = doc.Shape();
    EXPECT_EQ(shape.items, 3);
    EXPECT_EQ(shape.pairs, 1);
    EXPECT_EQ(shape.itemWidth, 20);
    EXPECT_EQ(shape.amountWidth, 20);
    EXPECT_EQ(doc.m_itemCaption, "项目");
    EXPECT_EQ(doc.m_amountAlign, "RIGHT");
}

TEST_F(PaySlips, AMissingDepartmentOrAnEmptyMonthDiscardsTheSlips)
{
    dept = "09";
    TestSlipDoc none(f.db.get(), params);
    EXPECT_FALSE(none.Open());
    dept = "01";
    month = "04";
    TestSlipDoc empty(f.db.get(), params);
    EXPECT_FALSE(empty.Open());
    // Both refusals land in one list, so the order also shows which opening gave which message.
    EXPECT_EQ(f.messages, (std::vector<std::string>{"未选择合适的部门单位！", "请先录入04月的员工表！"}));
}
