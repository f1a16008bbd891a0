/*
 * Builds a table of interest per account over a span of dates. The parameter texts become m_query,
 * CalcInterest turns the query into result rows, and LoadRows lays them out as cells. The
 * computation reads m_query and not the texts, so a changed option needs its field set and the
 * rows loaded again, while StoreParamTexts writes the fields back as texts. An empty
 * m_query.account stands for the whole chart; StepUp moves the query up a level, and RowOf finds
 * the account just left once the table is rebuilt.
 */
#include "cash/voxmdoc3.h"

#include "cash/hooks.h"
#include "sheet/sheetlayout.h"

#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/bookwait.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

namespace {

std::string Flag(bool on)
{
    return on ? "1" : "0";
}

} // namespace

CVoxmDoc3::ParamDialog CVoxmDoc3::SetParamDialog(ParamDialog dialog)
{
    return ReplaceHook(std::move(dialog));
}

CVoxmDoc3::ProgressMaker CVoxmDoc3::SetProgressMaker(ProgressMaker maker)
{
    return ReplaceHook(std::move(maker));
}

void CVoxmDoc3::OnInit()
{
    CVoDoc::OnInit();
    m_nExtraCells = 3;
    const std::string year = std::to_string(m_pDatabase ? YearOfYearFile(*m_pDatabase) : 0);
    // The defaults stand in the order of Param: the whole year, no account, a rate of 0.3, then
    // the switches. A new parameter needs its place in the enum, in this list and in
    // StoreParamTexts alike.
    if (StateItems().GetSize() != kParamCount)
        StateItems().assign({year, "01", "01", year, "12", "31", "", "0.3", "1", "1", "0", "0", "0", "1", "0"});
    SetStateItem(kStartYear, year);
    SetStateItem(kStopYear, year);
    TakeParamTexts();
}

void CVoxmDoc3::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "利息计算表";
    layout.nTopNum = 1;
}

void CVoxmDoc3::DefaultColumns(CFormStruct& layout)
{
    layout.m_formulas = {SheetColumn(2, 1414, 0, 0, "账户代码/CLASSNOSTRING/LEFT"),
                         SheetColumn(103, 4550, 0, 0, "账户名称/MDBSTRING/LEFT"),
                         SheetColumn(120, 1515, 2, 2, "积    数/NUMBER/RIGHT"),
                         SheetColumn(121, 1515, 2, 2, "利    息/NUMBER/RIGHT")};
    CVoDoc::DefaultColumns(layout);
}

int CVoxmDoc3::ColumnState(CFormStruct& layout, int column)
{
    return ColumnStateByCode(layout, column, {kCode});
}

void CVoxmDoc3::DefaultHeadFoot(CFormStruct& layout)
{
    SetHeadFootFields(layout, {
        {0, 0, 0, "账户代码前导", "账户代码："}, {0, 0, 9, "账户代码", "系统生成"},
        {0, 1, 0, "账户名称前导", "账户名称："}, {0, 1, 9, "账户名称", "系统生成"},
        {0, 2, 0, "利率名称", "系统生成"},       {0, 2, 9, "利率", "系统生成"},
        {0, 3, 0, "计息方法前导", "计息方法："}, {0, 3, 9, "计息方法", "系统生成"},
        {0, 3, 38, "时间", "系统生成"},          {0, 3, 88, "页码", "第 #pp 页"},
        {0, 3, 89, "套打页码", "#pp"},           {1, 0, 0, "主管前导", "会计主管："},
        {1, 0, 10, "主管名", "系统生成"},        {1, 0, 80, "制表员前导", "制表："},
        {1, 0, 88, "操作员", ""},
                             });
}

// Single digits are padded, so 2024, 3, 5 gives 20240305. A blank text turns the debit side and
// thirty-day months on, as they test for anything but 0, but leaves the other switches off, as
// they test for 1.
void CVoxmDoc3::TakeParamTexts()
{
    auto text = [this](int i) { return GetStateItem(i); };
    auto date = [&](int y, int m, int d) {
        return text(y) + IntToPaddedStr(StrToInt(text(m)), 2) + IntToPaddedStr(StrToInt(text(d)), 2);
    };
    m_query.start = date(kStartYear, kStartMonth, kStartDay);
    m_query.stop = date(kStopYear, kStopMonth, kStopDay);
    m_query.account = text(kAccount);
    m_query.dailyRate = StrToDouble(text(kRate));
    m_query.debitSide = text(kDebitSide) != "0";
    m_query.thirtyDayMonths = text(kThirtyDays) != "0";
    m_nRateType = StrToInt(text(kRateType));
    m_query.allSubAccounts = text(kAllSub) == "1";
    m_query.optionA = text(kOptionA) == "1";
    m_query.optionB = text(kOptionB) == "1";
    m_query.dropZero = text(kDropZero) == "1";
}

void CVoxmDoc3::StoreParamTexts()
{
    const CInterestQuery& q = m_query;
    // The order must follow Param. Commas are taken out of the rate so that StrToDouble gets a
    // plain number when the text is read back.
    StateItems().assign({q.start.substr(0, 4), q.start.substr(4, 2), q.start.substr(6, 2), q.stop.substr(0, 4),
                         q.stop.substr(4, 2), q.stop.substr(6, 2), q.account,
                         RemoveChars(FormatNumber(q.dailyRate, 0, 0, 6), ","), Flag(q.debitSide),
                         Flag(q.thirtyDayMonths), std::to_string(m_nRateType), Flag(q.allSubAccounts),
                         Flag(q.optionA), Flag(q.optionB), Flag(q.dropZero)});
}

// Nothing is taken over from the dialog here, so the dialog must leave m_query filled for
// LoadRows. When opening, a missing dialog counts as cancelled.
int CVoxmDoc3::AskParams(int open)
{
    if (open && (!HookOf<ParamDialog>() || !HookOf<ParamDialog>()(*this)))
        return 0;
    return 1;
}

void CVoxmDoc3::LoadRows()
{
    const CBookWait wait;
    m_rows.clear();
    m_rowStates.clear();
    m_query.table = IsLedger() ? "P0" : "PX";
    CInterestRowArray results;
    ProgressStep step;
    CalcInterest(m_query, results, *m_pDatabase, [&step](int index, int count) {
        // A negative index announces the number of accounts, and only then is a step made. With
        // two accounts or fewer, or with no maker, step stays empty and the calls for single
        // accounts do nothing.
        if (index < 0) {
            if (count > 2 && HookOf<ProgressMaker>())
                step = HookOf<ProgressMaker>()(count);
        } else if (step) {
            step();
        }
    });
    m_sAccountName.clear();
    if (!m_query.account.empty()) {
        CZwSubt account(IsLedger() ? 1 : 0);
        account.Kno() = m_query.account;
        if (account.Select(m_pDatabase, 0, 0) > 0)
            m_sAccountName = account.Na();
    }
    const std::size_t n = static_cast<std::size_t>(m_nDataCols);
    for (const CInterestRow& result : results) {
        CStrArray cells;
        std::string marks;
        MakeEmptyRow(cells, marks);
        const std::string jishu = InterestFigure(result.jishu), interest = InterestFigure(result.interest);
        auto put = [&](int code, const std::string& text) {
            const int d = FindDataColumn(code);
            if (d >= 0)
                cells[static_cast<std::size_t>(d)] = text;
        };
        put(kCode, result.code);
        put(kName, result.name);
        put(kJishu, jishu);
        put(kInterest, interest);
        cells[n] = result.name;
        cells[n + 1] = jishu;
        cells[n + 2] = interest;
        m_rows.push_back(std::move(cells));
        m_rowStates.push_back(std::move(marks));
    }
    if (m_rows.empty())
        AppendEmptyRow();
}

void CVoxmDoc3::ComputeTotals()
{
    CVoDoc::ComputeTotals();
    for (int code : {kJishu, kInterest}) {
        const int d = FindDataColumn(code);
        if (d < 0)
            continue;
        // d numbers the cells of a row, while the decimals are kept per layout column, so the
        // index has to be translated first.
        const std::size_t column = static_cast<std::size_t>(LayoutColumn(d));
        // A figure past the bound keeps the sum sentence it shows.
        for (CStrArray& row : m_rows)
            if (d < row.GetSize() && row.GetAt(d) != kSumOutOfBounds)
                row.SetAt(d, PlainNumber(StrToDouble(row.GetAt(d)), m_minDecimals[column], m_maxDecimals[column]));
    }
}

// For a name not listed here text is left as it was. A rate type outside 0 to 2 gets the name of
// the daily rate.
bool CVoxmDoc3::FieldText(const std::string& name, std::string& text) const
{
    static const char* const kRateNames[] = {"日 利 率：", "月 利 率：", "年 利 率："};
    const auto& q = m_query;
    if (name == "账户代码")
        text = q.account;
    else if (name == "账户名称")
        text = m_sAccountName;
    else if (name == "利率名称")
        text = kRateNames[m_nRateType >= 0 && m_nRateType <= 2 ? m_nRateType : 0];
    else if (name == "利率")
        text = RemoveChars(FormatNumber(ShownRate(q.dailyRate, m_nRateType), 0, 0, 4), ",") + "‰";
    else if (name == "计息方法")
        text = q.thirtyDayMonths ? "等月法" : "实月法";
    else if (name == "时间")
        text = q.start.substr(0, 4) + "年" + q.start.substr(4, 2) + "月" + q.start.substr(6, 2) + "日 至 " +
               q.stop.substr(0, 4) + "年" + q.stop.substr(4, 2) + "月" + q.stop.substr(6, 2) + "日";
    else
        return false;
    return true;
}

// Gives an empty text for a row out of range too, so callers need not check the row first.
std::string CVoxmDoc3::RowCode(int row) const
{
    const int d = FindDataColumn(kCode);
    if (d < 0 || row < 0 || row >= GetRowCount())
        return {};
    return m_rows[static_cast<std::size_t>(row)].GetAt(d);
}

bool CVoxmDoc3::HasSubAccounts(int row)
{
    const std::string code = RowCode(row);
    // The count takes in the account itself, so 1 means nothing stands below it and 2 or more that
    // there is a table to show.
    return !code.empty() && CZwSubt(IsLedger() ? 1 : 0).CountCodeAndBelow(m_pDatabase, code) > 1;
}

// Changes only the query; the rows stay until LoadRows runs again. If the table of 102 holds a row
// 10201 whose parent is 102, left becomes 102 and the new account is the parent of 102.
bool CVoxmDoc3::StepUp(int row, std::string& left)
{
    if (m_query.account.empty())
        return false;
    // The level the row stands under; an empty table steps from its own account.
    const std::string code = RowCode(row);
    left = code.empty() ? m_query.account : CVoData::ParentOf(code);
    m_query.account = CVoData::ParentOf(left);
    return true;
}

int CVoxmDoc3::RowOf(const std::string& code) const
{
    for (int r = 0; r < GetRowCount(); ++r)
        if (RowCode(r) == code)
            return r;
    return 0;
}

// Both lists are appended to in step, so entries added together belong to one account. They stay
// untouched when either column is missing.
void CVoxmDoc3::PostingLists(std::vector<std::string>& codes, std::vector<std::string>& interests) const
{
    const int code = FindDataColumn(kCode), interest = FindDataColumn(kInterest);
    if (code < 0 || interest < 0)
        return;
    for (const CStrArray& row : m_rows) {
        // The blank row that fills an empty table has no code and is passed over.
        if (row.GetAt(code).empty())
            continue;
        codes.push_back(row.GetAt(code));
        interests.push_back(row.GetAt(interest));
    }
}
