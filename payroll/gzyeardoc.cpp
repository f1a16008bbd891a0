/*
 * Builds a sheet of twelve month rows for one employee out of a picked list. AskParams runs the
 * installed dialog, which fills the department and the staff list, and goes back to the first
 * employee. LoadRows then reads the year of the employee at m_nPerson, fills the rows with stored
 * values and finally overwrites the computed columns. Step moves m_nPerson alone, so the rows
 * follow at the next LoadRows, while FieldText reads the index directly.
 */
#include "payroll/gzyeardoc.h"

#include "payroll/gzlayout.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookwait.h"
#include "payroll/gzformula.h"
#include "payroll/gzguard.h"
#include "platform/fw/message.h"

#include <algorithm>

namespace {

CGzSignalSheetDoc::ParamDialog& Dialog()
{
    static CGzSignalSheetDoc::ParamDialog dialog;
    return dialog;
}

std::string PlainAmount(double value, int maxDecimals)
{
    return RemoveChars(FormatNumber(value, 0, 0, maxDecimals), ",");
}

// The computed-column mark of a column description: the last character of
// its fourth part.
char ComputedMark(const std::string& description)
{
    // Steps over three slashes to reach the fourth part. "月份/MDBSTRING/MID" has two, so it gives
    // '0'; "A/NUMBER/RIGHT/1/0/12" gives '1', and a fourth part of "21" would also give '1'.
    std::size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        at = description.find('/', at);
        if (at == std::string::npos)
            return '0';
        ++at;
    }
    const std::size_t end = description.find('/', at);
    const std::string fourth = description.substr(at, end == std::string::npos ? std::string::npos : end - at);
    return fourth.empty() ? '0' : fourth.back();
}

} // namespace

CGzSignalSheetDoc::ParamDialog CGzSignalSheetDoc::SetParamDialog(ParamDialog dialog)
{
    ParamDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

void CGzSignalSheetDoc::OnInit()
{
    CVoDoc::OnInit();
    if (StateItems().GetSize() != 1)
        StateItems().assign({std::string()});
    m_nExtraCells = 0;
    m_nPerson = 0;
}

void CGzSignalSheetDoc::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "个人年度工资表";
    layout.nOpen = 0;
    layout.nTopNum = 2;
}

void CGzSignalSheetDoc::DefaultColumns(CFormStruct& layout)
{
    layout.m_formulas = {SheetColumn(kMonth, 404, 0, 0, "月份/MDBSTRING/MID")};
    std::vector<CGzColRec> items;
    if (m_pDatabase)
        CGzColRec::LoadDistinct(items, *m_pDatabase);
    for (const CGzColRec& item : items) {
        // The 0 after LEFT or RIGHT is the fourth part, the one ComputedMark reads, so by default
        // an item column shows stored values.
        const std::string text =
            item.NA + (item.bStr ? "/MDBSTRING/LEFT" : "/NUMBER/RIGHT") + "/0/0/" + item.KNO;
        layout.m_formulas.push_back(
            SheetColumn(gz::ToInt(item.KNO) + 100, 510, 0, item.bStr ? 0 : 2, text.c_str()));
    }
    CVoDoc::DefaultColumns(layout);
}

int CGzSignalSheetDoc::ColumnState(CFormStruct& layout, int column)
{
    return ColumnStateByCode(layout, column, {kMonth});
}

void CGzSignalSheetDoc::DefaultHeadFoot(CFormStruct& layout)
{
    gz::SetSheetFields(layout, {{0, 0, 0, "部门前导", "部门："},
                                {0, 0, 10, "部门", "系统生成"},
                                {0, 0, 70, "姓名前导", "姓名："},
                                {0, 0, 80, "姓名", "系统生成"}});
}

// A nonzero open asks the dialog, and cancelling returns 0 before m_nPerson is reset. With open at
// 0 the earlier pick stays, but the sheet starts again at the first employee.
int CGzSignalSheetDoc::AskParams(int open)
{
    if (open) {
        if (!Dialog() || !Dialog()(*this))
            return 0;
        StateItems().assign({m_dept.KNO});
    }
    m_nPerson = 0;
    return m_staff.empty() ? 0 : 1;
}

void CGzSignalSheetDoc::LoadRows()
{
    const CBookWait wait;
    m_rows.clear();
    m_rowStates.clear();
    if (m_staff.empty() || !m_pDatabase)
        return;
    const CGzMenRec& who = m_staff.at(static_cast<std::size_t>(std::clamp(m_nPerson, 0, int(m_staff.size()) - 1)));
    std::vector<CGzColRec> items;
    std::vector<std::string> year;
    // The year comes as twelve blocks of n values in the order of items: with n = 5, March's
    // second item is at (3 - 1) * 5 + 1 = 11.
    CGzValRec::LoadYear(who, items, year, *m_pDatabase);
    const int monthColumn = FindDataColumn(kMonth);
    if (monthColumn < 0)
        return;
    const std::size_t n = items.size();
    for (int m = 1; m <= 12; ++m) {
        CStrArray row;
        std::string marks;
        MakeEmptyRow(row, marks);
        row[static_cast<std::size_t>(monthColumn)] = std::to_string(m);
        for (std::size_t i = 0; i < n; ++i) {
            const int d = FindDataColumn(gz::ToInt(items[i].KNO));
            // An item without a column is skipped here but still reaches the formulas through
            // year.
            if (d < 0)
                continue;
            const std::string& value = year[static_cast<std::size_t>(m - 1) * n + i];
            row[static_cast<std::size_t>(d)] = items[i].bStr ? value : PlainAmount(StrToDouble(value), 2);
        }
        m_rows.push_back(std::move(row));
        m_rowStates.push_back(std::move(marks));
    }

    struct Formula {
        int column = 0;
        int order = 0;
        std::string text;
    };
    std::vector<Formula> formulas;
    for (int d = 0; d < m_nDataCols; ++d) {
        const int layout = LayoutColumn(d);
        if (ComputedMark(m_form.m_formulas.at(static_cast<std::size_t>(layout)).sFormula) == '1')
            formulas.push_back({d, 0, m_formulaTexts.GetAt(layout)});
    }
    if (formulas.empty())
        return;
    gz::CFormulaCalc calc;
    const int last = items.empty() ? 0 : gz::ToInt(items.back().KNO);
    for (Formula& f : formulas) {
        // The formulas are prepared before the first is evaluated, so a bad one ends the work with
        // the stored values still in the rows.
        if (!gz::PrepareColumnFormula(calc, f.text, f.order, last)) {
            vo::fw::ShowMessage(QString::fromStdString("栏公式：“" + f.text + "”出错！"), vo::fw::msg::Ok);
            return;
        }
    }
    // Sorts by the order PrepareColumnFormula set. Equal orders can change places: 2, 2, 1 becomes
    // 1 with the two 2s swapped.
    for (std::size_t p = 0; p + 1 < formulas.size(); ++p)
        for (std::size_t q = p + 1; q < formulas.size(); ++q)
            if (formulas[p].order > formulas[q].order)
                std::swap(formulas[p], formulas[q]);
    calc.m_pFetchDb = m_pDatabase;
    calc.Prepare();
    for (int m = 1; m <= 12; ++m) {
        // Empties the variables from #c1 up to the last item's number first, so a number between
        // them without an item stays empty for the formulas.
        for (int k = 1; k <= last; ++k)
            calc.SetNumber("#c" + std::to_string(k), {});
        // Formulas get six decimals where the shown cell got two. Results go into the row and are
        // not put back into #c here, so a formula that names a computed item reads its stored
        // value.
        for (std::size_t i = 0; i < n; ++i)
            calc.SetNumber("#c" + std::to_string(gz::ToInt(items[i].KNO)),
                           PlainAmount(StrToDouble(year[static_cast<std::size_t>(m - 1) * n + i]), 6));
        CStrArray& row = m_rows[static_cast<std::size_t>(m - 1)];
        for (const Formula& f : formulas) {
            std::string result;
            int type = kCalcNumber;
            // A failure in March keeps the results of January and February and leaves the later
            // months with stored values.
            if (!calc.Evaluate(f.text, result, type)) {
                vo::fw::ShowMessage(QString::fromStdString(calc.ErrorText()), vo::fw::msg::Ok);
                return;
            }
            const auto layout = static_cast<std::size_t>(LayoutColumn(f.column));
            row.SetAt(f.column, PlainAmount(StrToDouble(result), m_maxDecimals[layout]));
        }
    }
}

bool CGzSignalSheetDoc::FieldText(const std::string& prompt, std::string& text) const
{
    if (prompt == "部门") {
        text = "(" + m_dept.KNO + ")" + m_dept.NA;
    } else if (prompt == "姓名") {
        if (m_nPerson < 0 || m_nPerson >= static_cast<int>(m_staff.size()))
            return false;
        const CGzMenRec& who = m_staff[static_cast<std::size_t>(m_nPerson)];
        text = "(" + who.KNO + ")" + who.NA;
    } else {
        return false;
    }
    return true;
}

// With three employees the index runs from 0 to 2: a step of +1 from 2 asks for 3 and is refused.
bool CGzSignalSheetDoc::CanStep(int direction) const
{
    const int next = m_nPerson + direction;
    return next >= 0 && next < static_cast<int>(m_staff.size());
}

bool CGzSignalSheetDoc::Step(int direction)
{
    if (!CanStep(direction))
        return false;
    m_nPerson += direction;
    return true;
}
