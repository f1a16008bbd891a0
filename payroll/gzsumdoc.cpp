/*
 * Builds a pay summary with one row per chosen department, showing its staff count and the sum of
 * each pay item. OnInit restores month, format and departments from the state items, AskParams may
 * replace them through the dialog, and LoadRows fills the rows. The item columns depend on the
 * format, and LoadRows matches them to the sums by item code. The department name goes into its
 * own column or, without one, into an extra cell behind the data columns.
 */
#include "payroll/gzsumdoc.h"

#include "payroll/gzlayout.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/bookwait.h"
#include "payroll/gzdefs.h"
#include "payroll/gzguard.h"
#include "payroll/gzmonthly.h"

#include <cmath>
#include <cstdio>

namespace {

CSumGzDoc::ParamDialog& Dialog()
{
    static CSumGzDoc::ParamDialog dialog;
    return dialog;
}

} // namespace

CSumGzDoc::ParamDialog CSumGzDoc::SetParamDialog(ParamDialog dialog)
{
    ParamDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

void CSumGzDoc::OnCloseDocument()
{
    // The parameters are kept under entry 0, whatever format was shown.
    m_entry.m_nEntry = 0;
    CVoDoc::OnCloseDocument();
}

void CSumGzDoc::OnInit()
{
    CVoDoc::OnInit();
    // The third item joins the department codes, two characters each: "0103" is read as 01 and 03,
    // and a single leftover character is dropped. AskParams writes the same order and form.
    if (StateItems().GetSize() != 3)
        StateItems().assign({m_pDatabase ? WorkingMonth(*m_pDatabase) : "01", "1", "01"});
    m_month = GetStateItem(0);
    m_format = GetStateItem(1);
    m_depts.clear();
    const std::string codes = GetStateItem(2);
    for (std::size_t i = 0; i + 2 <= codes.size(); i += 2)
        m_depts.push_back(codes.substr(i, 2));
    // Reserves the cell at index m_nDataCols, which LoadRows may fill with the department name and
    // RowName reads.
    m_nExtraCells = 1;
}

void CSumGzDoc::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "工资汇总表";
    layout.nOpen = 0;
    layout.nTopNum = 2;
}

void CSumGzDoc::DefaultColumns(CFormStruct& layout)
{
    layout.m_formulas = {SheetColumn(kCode, 606, 0, 0, "部门代码/MDBSTRING/MID"),
                         SheetColumn(kName, 606, 0, 0, "部门名称/MDBSTRING/LEFT"),
                         SheetColumn(kCount, 606, 0, 0, "人数/NUMBER/MID")};
    gz::AddItemColumns(layout, m_format, m_pDatabase, false);
    CVoDoc::DefaultColumns(layout);
}

int CSumGzDoc::ColumnState(CFormStruct& layout, int column)
{
    return ColumnStateByCode(layout, column, {kCode});
}

void CSumGzDoc::DefaultHeadFoot(CFormStruct& layout)
{
    // FieldText compares with this same text, so both must change together.
    gz::SetSheetFields(layout, {{0, 0, 45, "工资时间", "系统生成"}});
}

int CSumGzDoc::AskParams(int open)
{
    if (open) {
        if (!Dialog() || !Dialog()(*this))
            return 0;
        std::string codes;
        for (const std::string& d : m_depts)
            codes += d;
        StateItems().assign({m_month, m_format, codes});
    }
    // Loaded only to make sure the format has items; the list itself is not kept.
    std::vector<CGzColRec> items;
    if (!m_pDatabase || CGzColRec::LoadAll(m_format, items, *m_pDatabase) == 0) {
        gz::Refuse("请先定义工资项目！");
        return 0;
    }
    m_entry.m_nEntry = gz::ToInt(m_format);
    return 1;
}

void CSumGzDoc::LoadRows()
{
    const CBookWait wait;
    m_rows.clear();
    m_rowStates.clear();
    std::vector<CGzDwRec> depts;
    CGzDwRec::LoadAll(depts, *m_pDatabase, m_format, m_month);
    // Codes are enclosed in semicolons, as in ";01;03;", so that a search finds whole codes only.
    // Rows follow the order of the loaded departments, not that of the choice.
    std::string chosen = ";";
    for (const std::string& d : m_depts)
        chosen += d + ";";
    std::vector<CGzValRec> sums;
    CGzValRec::LoadDeptSums(m_month, m_format, sums, *m_pDatabase);
    // Marks sums already placed, so each record fills one cell at most.
    std::vector<bool> used(sums.size(), false);
    for (const CGzDwRec& dept : depts) {
        if (chosen.find(";" + dept.KNO + ";") == std::string::npos)
            continue;
        CStrArray cells;
        std::string marks;
        MakeEmptyRow(cells, marks);
        // Returns false when the layout has no such column, which lets the name fall back to the
        // extra cell.
        auto put = [&](int code, const std::string& text) {
            const int d = FindDataColumn(code);
            if (d < 0)
                return false;
            cells[static_cast<std::size_t>(d)] = text;
            return true;
        };
        put(kCode, dept.KNO);
        if (!put(kName, dept.NA))
            cells[static_cast<std::size_t>(m_nDataCols)] = dept.NA;
        put(kCount, std::to_string(CountMonthStaff(m_month, dept.KNO, m_format, *m_pDatabase)));
        for (int col = 0; col < m_nDataCols; ++col) {
            // Data columns are mapped back to their layout column to get the code; codes from
            // kCode up are not pay items and are skipped.
            const int code = m_form.m_formulas.at(static_cast<std::size_t>(LayoutColumn(col))).nType % 100;
            if (code >= kCode)
                continue;
            for (std::size_t i = 0; i < sums.size(); ++i) {
                if (used[i] || sums[i].DW != dept.KNO || sums[i].COL != code)
                    continue;
                used[i] = true;
                const double sum = sums[i].My;
                // A sum closer to zero than 0.0000001 leaves the cell blank, so 0.00000005 is not
                // shown. Other sums lose their thousands separators.
                cells[static_cast<std::size_t>(col)] =
                    std::fabs(sum) < 0.0000001 ? std::string() : RemoveChars(FormatNumber(sum, 0, 0, 2), ",");
                break;
            }
        }
        m_rows.push_back(std::move(cells));
        m_rowStates.push_back(std::move(marks));
    }
}

bool CSumGzDoc::FieldText(const std::string& prompt, std::string& text) const
{
    if (prompt != "工资时间" || !m_pDatabase)
        return false;
    text = std::to_string(YearOfYearFile(*m_pDatabase)) + "年" + m_month + "月";
    return true;
}

bool CSumGzDoc::CodeShowsName() const
{
    const int name = FindDataColumn(kName);
    // True when the name column is missing (negative index) or is the first data column.
    return name <= 0;
}

std::string CSumGzDoc::RowName(int row) const
{
    // Holds the name only if the layout had no name column when LoadRows ran. A row number out of
    // range throws.
    return m_rows.at(static_cast<std::size_t>(row)).GetAt(m_nDataCols);
}
