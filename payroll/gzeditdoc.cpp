/*
 * Shows one month's pay of one format as a sheet with a row per employee and a column per pay
 * item, and writes it back to GzVal. OnInit or AskParams sets month, format and departments;
 * LoadRows fills the rows and keeps a copy of what it read. SaveData first runs the column
 * formulas over the rows, then StoreValues compares the database with that copy and replaces the
 * values of the shown items in one transaction. Cells after the data columns carry the department
 * and, without a name column, the name.
 */
#include "payroll/gzeditdoc.h"

#include "payroll/gzlayout.h"
#include "foundation/caculatechild.h"
#include "foundation/fenbounds.h"
#include "foundation/stalecopy.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/bookwait.h"
#include "payroll/gzdefs.h"
#include "payroll/gzformula.h"
#include "payroll/gzguard.h"
#include "payroll/gzmonthly.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/commandtarget.h"
#include "platform/fw/message.h"
#include "sheet/infolines.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>

using vo::db::Value;

namespace {

// Held in a function so that it exists before its first use, whichever translation unit asks
// first; all documents share the one dialog.
CGzEditDoc::ParamDialog& Dialog()
{
    static CGzEditDoc::ParamDialog dialog;
    return dialog;
}

std::string PlainAmount(double value, int maxDecimals)
{
    return RemoveChars(FormatNumber(value, 0, 0, maxDecimals), ",");
}

// One item with a formula, made ready.
struct ColumnFormula {
    int column = 0; // data column
    // Evaluation rank set by PrepareColumnFormula; lower ranks run first.
    int order = 0;
    std::string text;
    std::size_t item = 0; // index into the format's items
};

} // namespace


CGzEditDoc::ParamDialog CGzEditDoc::SetParamDialog(ParamDialog dialog)
{
    ParamDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

CGzEditDoc::CGzEditDoc()
{
    AddUpdate(vo::fw::cmd::FileSaveAs, [](vo::fw::CommandState& state) { state.Enable(false); });
}

void CGzEditDoc::OnCloseDocument()
{
    // The parameters are kept under entry 0, whatever format was shown.
    m_entry.m_nEntry = 0;
    CVoDoc::OnCloseDocument();
}

void CGzEditDoc::OnInit()
{
    CVoDoc::OnInit();
    // The state items are month, format, then one department each, for example 03, 1, 01, 02.
    // Fewer than two cannot name both month and format, so the list is replaced by the working
    // month and format 1, with no department.
    if (StateItems().GetSize() < 2)
        StateItems().assign({m_pDatabase ? WorkingMonth(*m_pDatabase) : "01", "1"});
    m_month = GetStateItem(0);
    m_format = GetStateItem(1);
    m_depts.clear();
    for (int i = 2; i < StateItems().GetSize(); ++i)
        m_depts.push_back(GetStateItem(i));
    // Two cells follow the data columns of each row, reached as m_nDataCols + kExtraName and
    // m_nDataCols + kExtraDept.
    m_nExtraCells = 2;
}

void CGzEditDoc::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "工资表";
    layout.nOpen = 0;
    layout.nTopNum = 2;
}

void CGzEditDoc::DefaultColumns(CFormStruct& layout)
{
    layout.m_formulas = {SheetColumn(kCode, 606, 0, 0, "代码/MDBSTRING/LEFT"),
                         SheetColumn(kName, 606, 0, 0, "姓名/MDBSTRING/LEFT"),
                         SheetColumn(kBank, 606, 0, 0, "银行账号/MDBSTRING/LEFT")};
    gz::AddItemColumns(layout, m_format, m_pDatabase, true);
    CVoDoc::DefaultColumns(layout);
}

int CGzEditDoc::ColumnState(CFormStruct& layout, int column)
{
    return ColumnStateByCode(layout, column, {kCode});
}

void CGzEditDoc::BeforeColumnArrays(CFormStruct& layout)
{
    for (CFormulaItem& column : layout.m_formulas)
        gz::WidenAmountColumn(column);
}

void CGzEditDoc::DefaultHeadFoot(CFormStruct& layout)
{
    // FieldText answers by the prompts 部门 and 工资时间, so these names must agree in both places.
    gz::SetSheetFields(layout, {{0, 0, 0, "部门前导", "部门："},
                                {0, 0, 10, "部门", "系统生成"},
                                {0, 0, 45, "工资时间", "系统生成"}});
}

int CGzEditDoc::IsReadOnly()
{
    // Editable are template 145 and those above 176; 146 or 176 itself, for example, is read-only.
    return m_nTemplate == 145 || m_nTemplate > 176 ? 0 : 1;
}

int CGzEditDoc::AskParams(int open)
{
    if (open) {
        if (!Dialog() || !Dialog()(*this, IsReadOnly() == 0))
            return 0;
        CStrArray items{m_month, m_format};
        for (const std::string& d : m_depts)
            items.push_back(d);
        StateItems() = items;
    }
    m_deptName.clear();
    CGzDwRec dept;
    // A name is only set for exactly one department; otherwise it stays empty in the heading and
    // the file name.
    if (m_depts.size() == 1 && m_pDatabase && dept.Load(m_depts.front(), *m_pDatabase))
        m_deptName = dept.NA;
    m_entry.m_nEntry = gz::ToInt(m_format);
    return 1;
}

int CGzEditDoc::ItemOf(int dataColumn) const
{
    // A column stored as 105 counts as item 5. Codes from kCode upward, and 0, are no items and
    // give 0, which callers use as the sign to skip the column.
    const int code = m_form.m_formulas.at(static_cast<std::size_t>(LayoutColumn(dataColumn))).nType % 100;
    return code >= 1 && code < kCode ? code : 0;
}

void CGzEditDoc::LoadRows()
{
    const CBookWait wait;
    m_rows.clear();
    m_rowStates.clear();
    std::vector<CGzMenRec> staff;
    std::vector<CGzValRec> values;
    LoadStored(values, staff);
    // By employee and item; of two values of one cell the later read shows.
    std::map<std::pair<std::string, int>, const CGzValRec*> cells;
    for (const CGzValRec& v : values)
        cells[{v.KNO, v.COL}] = &v;
    const int codeColumn = FindDataColumn(kCode), nameColumn = FindDataColumn(kName),
              bankColumn = FindDataColumn(kBank);
    for (const CGzMenRec& man : staff) {
        CStrArray row;
        std::string marks;
        MakeEmptyRow(row, marks);
        auto cell = [&](int d) -> std::string& { return row[static_cast<std::size_t>(d)]; };
        if (bankColumn >= 0)
            cell(bankColumn) = man.BANK;
        // The code stays empty when the sheet has no code column; the lookups below then find no
        // value of a coded employee and the item cells remain blank.
        std::string code;
        if (codeColumn >= 0)
            cell(codeColumn) = code = man.KNO;
        if (nameColumn >= 0)
            cell(nameColumn) = man.NA;
        else
            cell(m_nDataCols + kExtraName) = man.NA;
        // The department is kept for each row, since the save writes values under it and formulas
        // read it as #dw.
        cell(m_nDataCols + kExtraDept) = man.DW;
        for (int d = 0; d < m_nDataCols; ++d) {
            const int item = ItemOf(d);
            if (item == 0)
                continue;
            const auto found = cells.find({code, item});
            if (found == cells.end())
                continue;
            const bool number = CFormStruct::IsNumberType(m_types.GetAt(LayoutColumn(d)));
            cell(d) = number ? PlainAmount(found->second->My, 2) : found->second->Sy;
        }
        m_rows.push_back(std::move(row));
        m_rowStates.push_back(std::move(marks));
    }
    m_readValues = std::move(values);
    m_readStaff = std::move(staff);
}

void CGzEditDoc::LoadStored(std::vector<CGzValRec>& values, std::vector<CGzMenRec>& staff) const
{
    CGzMenRec::LoadForDepts(m_month, m_depts, m_format, staff, *m_pDatabase);
    CGzValRec::LoadForDepts(m_month, m_depts, m_format, values, *m_pDatabase);
}

// Tells whether the database still holds what LoadRows or the last save read. Only the given items
// are compared, so a change to an item without a column in this sheet does not block the save,
// which leaves that item alone.
bool CGzEditDoc::StoredAsRead(const std::vector<int>& items) const
{
    std::vector<CGzValRec> values;
    std::vector<CGzMenRec> staff;
    LoadStored(values, staff);
    // The values the save replaces, in an order of their own: the store keeps none among them.
    const auto replaced = [&items](const std::vector<CGzValRec>& all) {
        std::vector<std::tuple<std::string, std::string, int, double, std::string>> kept;
        for (const CGzValRec& v : all)
            if (std::find(items.begin(), items.end(), v.COL) != items.end())
                kept.emplace_back(v.KNO, v.DW, v.COL, v.My, v.Sy);
        std::sort(kept.begin(), kept.end());
        return kept;
    };
    if (replaced(values) != replaced(m_readValues))
        return false;
    // Each employee read is still in the department his values are written under; one added meanwhile
    // loses nothing by the save.
    return std::all_of(m_readStaff.begin(), m_readStaff.end(), [&staff](const CGzMenRec& read) {
        return std::any_of(staff.begin(), staff.end(), [&read](const CGzMenRec& now) {
            return now.KNO == read.KNO && now.DW == read.DW;
        });
    });
}

// Fills the formula columns row by row and returns false when the sheet cannot be changed or a
// formula fails. Rows already calculated keep their new results after a failure, and SaveData then
// asks whether to store the sheet as it stands.
bool CGzEditDoc::RunColumnFormulas()
{
    UpdateReadOnly();
    if (ReadOnly() || !m_pDatabase)
        return false;
    std::vector<CGzColRec> items;
    CGzColRec::LoadAll(m_format, items, *m_pDatabase);
    std::vector<int> columns; // per item, its data column
    int last = 0;
    // Each item of the format needs a column here, because a formula may refer to any of them. The
    // columns list runs parallel to items, and last becomes the highest item number.
    for (const CGzColRec& item : items) {
        const int d = FindDataColumn(gz::ToInt(item.KNO));
        if (d < 0 || ItemOf(d) == 0)
            return gz::Refuse("当前工资表的栏不完整，不能生成计算栏！");
        columns.push_back(d);
        last = std::max(last, gz::ToInt(item.KNO));
    }
    const std::string year = "\"" + std::to_string(YearOfYearFile(*m_pDatabase)) + "\"";
    std::vector<ColumnFormula> formulas;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].FLA.empty())
            continue;
        std::string text = items[i].FLA;
        // Put in with quotes so that the formula takes them as text: in month 03, #y="12" becomes
        // "03"="12".
        gz::ReplaceAll(text, "#y", "\"" + m_month + "\"");
        gz::ReplaceAll(text, "#n", year);
        formulas.push_back({columns[i], 0, text, i});
    }
    if (formulas.empty() || m_rows.empty())
        return true;
    gz::CFormulaCalc calc;
    for (ColumnFormula& f : formulas) {
        if (!gz::PrepareColumnFormula(calc, f.text, f.order, last)) {
            vo::fw::ShowMessage(QString::fromStdString("栏公式：“" + f.text + "”出错！"), vo::fw::msg::Ok);
            return false;
        }
        // A name of an item in place of its column reference would be taken for a text.
        if (const std::string stray = gz::StrayName(f.text); !stray.empty())
            return gz::Refuse(
                gz::FormulaRefusal(items[f.item].NA, items[f.item].FLA, gz::StrayNameReason(stray)));
    }
    // Sorts by ascending rank, so that a formula runs after those of lower rank. Ranks 2, 0, 1
    // become 0, 2, 1 after the first pass and 0, 1, 2 after the second; equal ranks may change
    // places.
    for (std::size_t p = 0; p + 1 < formulas.size(); ++p)
        for (std::size_t q = p + 1; q < formulas.size(); ++q)
            if (formulas[p].order > formulas[q].order)
                std::swap(formulas[p], formulas[q]);

    calc.m_pFetchDb = m_pDatabase;
    calc.Prepare();
    for (int n = 1; n <= last; ++n) {
        calc.SetNumber("#c" + std::to_string(n), {});
        calc.SetNumber("#s" + std::to_string(n), {});
    }
    // The totals as the cells stand before the run.
    for (std::size_t i = 0; i < items.size(); ++i) {
        // These totals are not renewed while the rows are calculated, so #s3 gives the old total
        // of column 3 even if item 3 has a formula. Cells of 100 and 1,250.5 give 1350.500000, and
        // a text item gives 0.
        double sum = 0;
        if (!items[i].bStr)
            for (const CStrArray& row : m_rows)
                sum += StrToDouble(RemoveChars(row.GetAt(columns[i]), ","));
        char text[64];
        std::snprintf(text, sizeof text, "%lf", sum);
        calc.SetNumber("#s" + std::to_string(gz::ToInt(items[i].KNO)), text);
    }
    // Commas are taken out before the number is set, so 1,200 goes in as 1200; a cell that is not
    // numeric goes in empty.
    auto setItem = [&](std::size_t i, const std::string& cell) {
        const std::string name = "#c" + std::to_string(gz::ToInt(items[i].KNO));
        if (items[i].bStr)
            calc.SetText(name, cell);
        else
            calc.SetNumber(name, IsNumericString(RemoveChars(cell, ",")) ? RemoveChars(cell, ",") : std::string());
    };
    for (CStrArray& row : m_rows) {
        for (std::size_t i = 0; i < items.size(); ++i)
            setItem(i, row.GetAt(columns[i]));
        calc.SetText("#dw", row.GetAt(m_nDataCols + kExtraDept));
        for (const ColumnFormula& f : formulas) {
            std::string result;
            int type = kCalcNumber;
            if (!calc.Evaluate(f.text, result, type)) {
                vo::fw::ShowMessage(QString::fromStdString(calc.ErrorText()), vo::fw::msg::Ok);
                return false;
            }
            const int column = LayoutColumn(f.column);
            const bool amount = IsAmountColumn(f.column);
            if (IsNumericString(result)) {
                const double value = StrToDouble(result);
                if (amount && !IsAmountInBounds(value))
                    return gz::Refuse(std::string(kAmountOutOfBounds) + "\n" + EmployeeOf(row) +
                                      "，工资项目“" + items[f.item].NA + "”");
                result = PlainAmount(value, m_maxDecimals[static_cast<std::size_t>(column)]);
            } else if (amount && !result.empty()) {
                // An amount column takes no text.
                return gz::Refuse(gz::FormulaRefusal(items[f.item].NA, items[f.item].FLA,
                                                     EmployeeOf(row) + "的计算结果“" + result +
                                                         "”不是数值，金额栏不填文字。"));
            }
            row.SetAt(f.column, result);
            const auto item = static_cast<std::size_t>(
                std::find(columns.begin(), columns.end(), f.column) - columns.begin());
            // The result goes back into the calculator for the later formulas of the same row:
            // with #c1 at 1000, a formula #c1*0.1 puts 100 into item 3, and #c1-#c3 then gives
            // 900.
            setItem(item, result);
        }
    }
    return true;
}

bool CGzEditDoc::IsAmountColumn(int dataColumn) const
{
    return ItemOf(dataColumn) > 0 && CFormStruct::IsNumberType(m_types.GetAt(LayoutColumn(dataColumn)));
}

bool CGzEditDoc::FitsColumn(int dataColumn, const std::string& text) const
{
    return !IsAmountColumn(dataColumn) || IsAmountInBounds(StrToDouble(RemoveChars(text, ",")));
}

std::string CGzEditDoc::EmployeeOf(const CStrArray& row) const
{
    const int codeColumn = FindDataColumn(kCode), nameColumn = FindDataColumn(kName);
    const std::string code = codeColumn >= 0 ? row.GetAt(codeColumn) : std::string();
    const std::string name = row.GetAt(nameColumn >= 0 ? nameColumn : m_nDataCols + kExtraName);
    return "员工" + code + (code.empty() || name.empty() ? "" : " ") + name;
}

bool CGzEditDoc::CollectValues(std::vector<CGzValRec>& out) const
{
    const int codeColumn = FindDataColumn(kCode);
    if (codeColumn < 0)
        return false;
    for (const CStrArray& row : m_rows) {
        CGzValRec v;
        v.KNO = row.GetAt(codeColumn);
        v.DW = row.GetAt(m_nDataCols + kExtraDept);
        for (int d = 0; d < m_nDataCols; ++d) {
            v.COL = ItemOf(d);
            if (v.COL == 0)
                continue;
            const std::string& cell = row.GetAt(d);
            if (CFormStruct::IsNumberType(m_types.GetAt(LayoutColumn(d)))) {
                v.My = StrToDouble(RemoveChars(cell, ","));
                // The record is reused from column to column, so the field of the other kind is
                // emptied each time.
                v.Sy.clear();
                // Amounts nearer to zero than 0.001 are left out: 0.0004 gives no record, -0.01
                // does. A zero is thus stored as the absence of a row.
                if (std::abs(v.My) >= 0.001)
                    out.push_back(v);
            } else {
                v.My = 0;
                v.Sy = gz::Fit(cell, 40);
                if (!v.Sy.empty())
                    out.push_back(v);
            }
        }
    }
    return true;
}

bool CGzEditDoc::StoreValues()
{
    std::vector<CGzValRec> values;
    if (!CollectValues(values))
        return gz::Refuse("当前工资表没有代码栏，不能存盘！");
    // What was typed but never left, or stored before amounts were bounded.
    for (const CGzValRec& v : values)
        if (!IsAmountInBounds(v.My))
            return gz::Refuse(kAmountOutOfBounds);
    std::vector<int> items;
    for (int d = 0; d < m_nDataCols; ++d)
        if (const int item = ItemOf(d); item != 0)
            items.push_back(item);
    std::vector<CGzValRec> storedValues;
    std::vector<CGzMenRec> storedStaff;
    bool stale = false;
    try {
        vo::db::Transaction tx(*m_pDatabase);
        stale = !StoredAsRead(items);
        if (!stale) {
            // Old rows are deleted rather than updated because CollectValues gives no record for
            // an emptied cell, whose old amount would otherwise survive. Item 5 is addressed as
            // 05, as in the item table.
            for (const int item : items)
                for (const std::string& dept : m_depts)
                    m_pDatabase->Execute("Delete From GzVal Where TT=? And DW=? And Fmt=? And COL=?",
                                         vo::db::kFailOnError,
                                         std::vector<Value>{m_month, dept, m_format, gz::Digits(item, 2)});
            CGzValRec::InsertAll(m_month, m_format, values, *m_pDatabase);
            // Read back before the commit, so that the copy holds the values in the form the
            // database gives them, and the next save does not take its own rows for someone else's
            // change.
            LoadStored(storedValues, storedStaff);
            tx.Commit();
        }
    } catch (const vo::db::DbError& e) {
        return gz::Refuse(std::string("工资数据存盘失败，原有数据未改变：") + e.what());
    }
    // Told once the transaction is over, so that no other program waits on the message.
    if (stale)
        return gz::Refuse(ChangedElsewhereText("当前工资表"));
    // Taken over only after the commit; after a failure the old copy must still match the
    // unchanged tables.
    m_readValues = std::move(storedValues);
    m_readStaff = std::move(storedStaff);
    return true;
}

int CGzEditDoc::SaveData(int saveAs)
{
    UpdateReadOnly();
    if (ReadOnly()) {
        gz::Refuse("该文档是只读的，不能存盘！");
        return 1;
    }
    if (saveAs)
        return 0;
    const CBookWait wait;
    // The formulas run before the values are collected, so that the stored amounts include their
    // results. After a failure the save goes on only with an explicit yes.
    if (!RunColumnFormulas() &&
        vo::fw::ShowMessage(QStringLiteral("栏公式未能全部计算，按工资表当前的内容存盘吗？"),
                            vo::fw::msg::YesNo | vo::fw::msg::IconQuestion | vo::fw::msg::DefaultSecond) !=
            vo::fw::msg::IdYes)
        return 0;
    if (!StoreValues())
        return 0;
    SetModified(false);
    // Told as a voucher's save is: in the information box, or the status bar while the box is hidden.
    CInfoLines::Clear();
    CInfoLines::Add("存盘成功！");
    return 1;
}

int CGzEditDoc::IsChanged(std::string& prompt)
{
    prompt.clear();
    UpdateReadOnly();
    return HasPendingEdit() ? 1 : 0;
}

void CGzEditDoc::DefaultTextFileName(std::string& name)
{
    std::string file = m_deptName + "_" + m_month + "月.TXT";
    // A slash in the department name would be taken for a folder: 一/二车间 in month 03 gives
    // 一_二车间_03月.TXT.
    std::replace(file.begin(), file.end(), '/', '_');
    std::replace(file.begin(), file.end(), '\\', '_');
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    name = QDir(folder).filePath(QString::fromStdString(file)).toStdString();
}

bool CGzEditDoc::FieldText(const std::string& prompt, std::string& text) const
{
    if (prompt == "部门")
        text = m_deptName;
    else if (prompt == "工资时间" && m_pDatabase)
        text = std::to_string(YearOfYearFile(*m_pDatabase)) + "年" + m_month + "月";
    else
        return false;
    return true;
}

std::string CGzEditDoc::RowName(int row) const
{
    return m_rows.at(static_cast<std::size_t>(row)).GetAt(m_nDataCols + kExtraName);
}

std::string CGzEditDoc::RowDept(int row) const
{
    return m_rows.at(static_cast<std::size_t>(row)).GetAt(m_nDataCols + kExtraDept);
}

int CGzEditDoc::CountEmployees(int first, int last) const
{
    const int codeColumn = FindDataColumn(kCode);
    int n = 0;
    // The range is cut to the existing rows, and rows with an empty code are not counted. Without
    // a code column the loop does not start and the count is 0.
    for (int row = std::max(first, 0); codeColumn >= 0 && row <= last && row < GetRowCount(); ++row)
        if (!m_rows[static_cast<std::size_t>(row)].GetAt(codeColumn).empty())
            ++n;
    return n;
}
