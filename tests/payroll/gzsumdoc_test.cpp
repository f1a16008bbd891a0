// The pay summary (template 147) on a small year: the chosen departments in
// code order with their head counts and item totals, the parameters kept
// for the next opening, and a format without items refused.

#include "payroll/gzsumdoc.h"
#include "tests/ledger/book_docs.h"
#include "tests/payroll/payroll_fixture.h"

#include <gtest/gtest.h>

namespace {

// Opens the pay summary on a few departments and employees and compares its rows as joined texts.
// A test document can force the columns to show, and a fixture replaces the parameter dialog with
// members that a test sets before opening. The parameter array belongs to the fixture and outlives
// the documents, which is how a choice reaches the next opening.
class TestSumDoc : public booktest::OpenedDoc<CSumGzDoc> {
public:
    TestSumDoc(vo::db::Database* db, CStrArray& params, bool showAll)
        : OpenedDoc(db, params, 6, kTemplate, CDocEntry(0, "工资汇总表", "按部门汇总工资表", 1, "0606", 642)),
          m_showAll(showAll)
    {
    }
    int ColumnState(CFormStruct& layout, int column) override
    {
        // With m_showAll the layout's own choice of columns is bypassed, so name and head count
        // can be compared as well.
        return m_showAll ? 1 : CSumGzDoc::ColumnState(layout, column);
    }
    // Joins a row's data columns with bars and puts the hidden text after a slash. A row thus
    // reads "02|1234.5|1200/部门02" when the name is hidden and ends in a bare slash when it is
    // shown.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> out;
        for (int row = 0; row < GetRowCount(); ++row) {
            std::string text;
            for (int col = 0; col < m_nDataCols; ++col)
                text += (col ? "|" : "") + m_rows.at(static_cast<std::size_t>(row)).GetAt(col);
            out.push_back(text + "/" + Hidden(row, 0));
        }
        return out;
    }
    bool m_showAll;
};

class PaySummary : public ::testing::Test {
protected:
    PaySummary()
    {
        f.Fmt("1", "月薪");
        f.Fmt("2", "文字");
        f.Item("1", "01", "基本工资");
        f.Item("1", "02", "备注", "0", 1);
        f.Item("1", "03", "奖金");
        f.Item("2", "01", "说明", "0", 1);
        for (const char* d : {"01", "02", "03", "04"})
            f.Dept(d, std::string("部门") + d);
        f.Man("05", "0001", "02", "1", "甲");
        f.Man("05", "0002", "02", "1", "乙");
        f.Man("05", "0003", "01", "1", "丙");
        f.Man("05", "0004", "03", "2", "丁");
        f.Man("04", "0005", "04", "1", "戊");
        f.Val("05", "0001", "02", "1", "01", 1000.25);
        f.Val("05", "0002", "02", "1", "01", 234.25);
        // A value of the text item; the summary must neither total it nor give it a column.
        f.Val("05", "0001", "02", "1", "02", 0, "不计入");
        f.Val("05", "0001", "02", "1", "03", 600);
        f.Val("05", "0002", "02", "1", "03", 600);
        f.Val("05", "0003", "01", "1", "01", 5);
        // A stored zero: the total of this item for department 01 is expected as an empty cell,
        // not as "0".
        f.Val("05", "0003", "01", "1", "03", 0);
        previous = CSumGzDoc::SetParamDialog([this](CSumGzDoc& doc) {
            ++asked;
            // A cancelled dialog leaves the document's parameters as they were prepared, which
            // lets a test read the starting values.
            if (!answer)
                return false;
            doc.m_month = month;
            doc.m_format = format;
            doc.m_depts = depts;
            return true;
        });
    }
    ~PaySummary() override { CSumGzDoc::SetParamDialog(previous); }

    // Hands back the document even when the opening is expected to fail, so that its parameters
    // can still be examined.
    std::unique_ptr<TestSumDoc> Open(bool showAll = false, bool expectOpened = true)
    {
        auto doc = std::make_unique<TestSumDoc>(f.db.get(), params, showAll);
        EXPECT_EQ(doc->Open(), expectOpened);
        return doc;
    }

    paytest::PayrollFile f;
    CStrArray params;
    CSumGzDoc::ParamDialog previous;
    int asked = 0;
    bool answer = true;
    std::string month = "05", format = "1";
    std::vector<std::string> depts{"04", "02", "01", "03"};
};

} // namespace

TEST_F(PaySummary, ChosenDepartmentsInCodeOrderWithHeadCountsAndTrimmedTotals)
{
    // Department 03 has no employee of format 1 in the month, 04 none in the month.
    auto doc = Open(true);
    // Department 02 adds 1000.25 and 234.25 to 1234.5 and 600 twice to 1200, with two heads.
    EXPECT_EQ(doc->Rows(), (std::vector<std::string>{"01|部门01|1|5|/", "02|部门02|2|1234.5|1200/"}));
    std::string text;
    EXPECT_TRUE(doc->FieldText("工资时间", text));
    EXPECT_EQ(text, "2024年05月");
    EXPECT_EQ(doc->m_entry.m_nEntry, 1);
    // The department codes are kept as one text in the order picked, including those without a
    // row; only the rows are sorted.
    EXPECT_EQ(params, (CStrArray{"05", "1", "04020103"}));
}

TEST_F(PaySummary, TheDefaultLayoutShowsCodesAndItemsAndKeepsTheNameAfterTheRow)
{
    depts = {"02"};
    auto doc = Open();
    // The code column and the numeric items; the text item has no column.
    EXPECT_TRUE(doc->Shows(CSumGzDoc::kCode));
    EXPECT_FALSE(doc->Shows(CSumGzDoc::kName));
    EXPECT_FALSE(doc->Shows(CSumGzDoc::kCount));
    EXPECT_TRUE(doc->Shows(1));
    EXPECT_FALSE(doc->Shows(2));
    EXPECT_TRUE(doc->Shows(3));
    // The hidden name travels with the row after the slash, and RowName finds it there.
    EXPECT_EQ(doc->Rows(), (std::vector<std::string>{"02|1234.5|1200/部门02"}));
    EXPECT_TRUE(doc->CodeShowsName());
    EXPECT_EQ(doc->RowName(0), "部门02");
    doc->OnCloseDocument();
}

TEST_F(PaySummary, ParametersStartAtTheWorkingMonthFormat1Department01AndCarryToTheNextOpening)
{
    // Eleven in MM makes month 12 the starting month.
    f.Run("Update SYSTAB Set MM=11"); // the file works in December
    answer = false;
    auto first = Open(false, false);
    EXPECT_EQ(first->m_month, "12");
    EXPECT_EQ(first->m_format, "1");
    EXPECT_EQ(first->m_depts, (std::vector<std::string>{"01"}));
    answer = true;
    // Only this confirmed opening writes the parameters that the cancelled one after it starts
    // from.
    Open();
    answer = false;
    auto again = Open(false, false);
    EXPECT_EQ(again->m_month, "05");
    EXPECT_EQ(again->m_depts, (std::vector<std::string>{"04", "02", "01", "03"}));
    // A stray odd character of the department text is not taken.
    params = CStrArray{"03", "2", "011"};
    auto odd = Open(false, false);
    // The text is cut into codes of two characters: "011" gives "01" and the single "1" left over
    // is dropped.
    EXPECT_EQ(odd->m_depts, (std::vector<std::string>{"01"}));
}

TEST_F(PaySummary, AFormatWithoutItemsIsRefusedAndAllTextItemsLeaveTheDepartmentColumns)
{
    f.Fmt("3", "空");
    format = "3";
    Open(false, false);
    EXPECT_EQ(f.messages, (std::vector<std::string>{"请先定义工资项目！"}));
    format = "2";
    month = "05";
    depts = {"03"};
    auto doc = Open(true);
    // Code, name and head count remain when a format has text items only.
    EXPECT_EQ(doc->m_nDataCols, 3);
    EXPECT_EQ(doc->Rows(), (std::vector<std::string>{"03|部门03|1/"}));
}
