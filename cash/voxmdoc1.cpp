/*
 * Runs the entry sheet for one account and one calendar month. The year, month and account in the
 * state items become a month text and a code; loading looks up the account, reads the month's rows
 * and the opening balance, picks the layout and fills the cells. Saving goes the other way: cells
 * are checked and turned into rows again, leaving out those of other operators. The layout and the
 * sign check set while loading steer the columns and the later check, so loading has to come
 * first.
 */
#include "cash/voxmdoc1.h"

#include "cash/hooks.h"
#include "sheet/sheetlayout.h"

#include "admin/logentry.h"
#include "admin/yearfile.h"
#include "cash/xmmodule.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/currencies.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/booksums.h"
#include "platform/db/database.h"
#include "sheet/infolines.h"
#include "ledger/books/bookquery.h"
#include "platform/fw/message.h"

#include <QDate>

#include <cmath>

CVoxmDoc1::ParamDialog CVoxmDoc1::SetParamDialog(ParamDialog dialog)
{
    return ReplaceHook(std::move(dialog));
}

void CVoxmDoc1::OnInit()
{
    const int year = InitJournalSheet(2);
    // Parameters already in place are kept; otherwise the sheet starts at today's month with no
    // account.
    if (StateItems().GetSize() == 4)
        return;
    StateItems().assign({std::to_string(year), IntToPaddedStr(QDate::currentDate().month(), 2), "", "0"});
}

void CVoxmDoc1::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "按户数据录入";
    layout.nTopNum = 1;
}

void CVoxmDoc1::DefaultColumns(CFormStruct& layout)
{
    // With quantity and rate the summary leaves the amounts their room on A4.
    const bool quantity = m_entry.m_nEntry != 0;
    layout.m_formulas = {SheetColumn(101, 202, 0, 0, "日/STRING 0123456789/MID"),
                         SheetColumn(102, quantity ? 2640 : 3040, 0, 0, "摘      要/MDBSTRING/LEFT")};
    AddFigureColumns(layout, quantity);
    layout.m_formulas.push_back(SheetColumn(103, 401, 0, 0, "对账/STRING 012/LEFT"));
    CVoDoc::DefaultColumns(layout);
}

int CVoxmDoc1::ColumnState(CFormStruct& layout, int column)
{
    return ColumnStateByCode(layout, column, {kDay, kSummary, kMark, kDebit, kCredit}, {kQuantity, kRate},
                             m_entry.m_nEntry != 0);
}

void CVoxmDoc1::DefaultHeadFoot(CFormStruct& layout)
{
    // Prompts such as 月初余额 are spelled exactly as the names FieldText tests, so a new wording has
    // to be made in both.
    SetHeadFootFields(layout, {
        {0, 0, 1, "账户代码前导", "账户代码："}, {0, 0, 10, "账户代码", "系统生成"},
        {0, 1, 1, "账户名称前导", "账户名称："}, {0, 1, 10, "账户名称", "系统生成"},
        {0, 2, 1, "辅助核算前导", "辅助核算："}, {0, 2, 10, "辅助核算", "系统生成"},
        {0, 2, 44, "时间", "系统生成"},           {0, 2, 90, "页码", "第 #pp 页"},
        {0, 2, 91, "套打页码", "#pp"},            {1, 0, 0, "主管前导", "会计主管："},
        {1, 0, 10, "主管名", "系统生成"},         {1, 0, 20, "记账员前导", "记账："},
        {1, 0, 26, "操作员(记账)", ""},           {1, 0, 40, "出纳员前导", "出纳："},
        {1, 0, 46, "操作员(出纳)", ""},           {1, 0, 60, "月初余额", "系统生成"},
        {1, 0, 80, "月末余额", "系统生成"},
                             });
}

void CVoxmDoc1::TakeParamTexts()
{
    // Padding the month gives six characters, 2024 and 3 becoming 202403; the checks on
    // m_sMonth.size() and the date building depend on that.
    m_sMonth = GetStateItem(kParamYear) + IntToPaddedStr(StrToInt(GetStateItem(kParamMonth)), 2);
    m_sAccount = GetStateItem(kParamAccount);
}

int CVoxmDoc1::AskParams(int open)
{
    if (!open)
        return 1;
    // A missing or declined dialog ends here, before the texts are taken, so m_sAccount and
    // m_sMonth stay as they were.
    if (!HookOf<ParamDialog>() || !HookOf<ParamDialog>()(*this))
        return 0;
    TakeParamTexts();
    return 1;
}

void CVoxmDoc1::LoadRows()
{
    // Fills the texts when AskParams returned early without taking them.
    if (m_sMonth.empty())
        TakeParamTexts();
    CZwSubt account(0);
    account.Kno() = m_sAccount;
    std::string fz;
    if (!m_sAccount.empty() && account.Select(m_pDatabase, 0, 0) > 0) {
        m_sAccountName = account.Na();
        fz = account.Fz();
        if (fz == "1")
            m_sAuxText = account.Fzn();
        else if (fz == "2")
            m_sAuxText = CZwSubt::GetWbtName(account.Fzn(), m_pDatabase);
    }
    // The value 2 turns on the sign comparison in CollectRows for any auxiliary kind but "0",
    // including kinds that keep layout 0.
    m_nSignCheck = !fz.empty() && fz != "0" ? 2 : 0;
    const int layout = fz == "1" ? 1 : fz == "2" ? 2 : 0;
    CJournalRowArray records;
    LoadJournalRows(m_sAccount, m_sMonth, records, Db(), true, Operator());
    // Taken before the blank line is added, so the copy holds only rows that are stored.
    m_readRows = OwnJournalRows(records, Operator());
    if (records.empty())
        records.emplace_back();
    m_nOpeningFen = GetJournalOpeningFen(m_sAccount, m_sMonth, Db());
    // DefaultColumns depends on m_nEntry and FillJournalRows on the columns built, so these steps
    // keep this order.
    m_entry.m_nEntry = layout;
    BuildStructure();
    FillJournalRows(records);
    UpdateHeadFootFields(1);
}

void CVoxmDoc1::FillJournalRows(const CJournalRowArray& records)
{
    m_rows.clear();
    m_rowStates.clear();
    const std::string me = Operator();
    for (const CJournalRow& record : records) {
        CStrArray cells;
        std::string marks;
        MakeEmptyRow(cells, marks);
        // The operator goes into an extra cell behind the data columns; the blank line's OPNO is
        // empty, so no name appears there.
        if (record.OPNO != me)
            cells[static_cast<std::size_t>(m_nDataCols + kExtraOperator)] = record.OPNO;
        auto put = [&](int code, const std::string& text) {
            const int d = FindDataColumn(code);
            if (d >= 0)
                cells[static_cast<std::size_t>(d)] = text;
        };
        // 20240307 gives 07; the blank line has no date, and its day cell gets the state '1'
        // below.
        const std::string day = record.T.size() >= 2 ? record.T.substr(record.T.size() - 2) : std::string();
        put(kDay, day);
        if (day.empty())
            if (const int d = FindDataColumn(kDay); d >= 0)
                marks[static_cast<std::size_t>(d)] = '1';
        put(kSummary, record.MRY);
        put(kMark, record.CER);
        if (record.F != 0 || record.MY != 0 || record.NU != 0)
            PutFigures(cells, record, kExtraQuantity);
        m_rows.push_back(std::move(cells));
        m_rowStates.push_back(std::move(marks));
    }
}

std::string CVoxmDoc1::DateOfDay(const std::string& day) const
{
    const int n = StrToInt(day);
    // Day 7 of 202403 becomes 20240307. No range is checked here, so callers first test that the
    // day is at least 1.
    return m_sMonth + (n < 10 ? "0" + std::to_string(n) : std::to_string(n));
}

bool CVoxmDoc1::IsValidDay(const std::string& day)
{
    if (m_sMonth.size() != 6 || day.empty())
        return false;
    const int n = StrToInt(day);
    const int days = DaysInMonth(StrToInt(m_sMonth.substr(0, 4)), StrToInt(m_sMonth.substr(4, 2)));
    // The range is tested first, so DateOfDay gets a usable number; InYear can still refuse a day
    // that the calendar month has.
    return n >= 1 && n <= days && InYear(DateOfDay(day));
}

double CVoxmDoc1::RateOnDay(const std::string& day)
{
    const int n = StrToInt(day);
    if (n < 1 || n > 31 || m_sMonth.size() != 6)
        return 0;
    return GetExchangeRate(DateOfDay(day), m_sAccount, Db(), 0);
}

int CVoxmDoc1::CollectRows(CJournalRowArray& rows)
{
    rows.clear();
    CInfoLines::Add("文档存盘信息：");
    const int rowCount = GetRowCount();
    // Without a summary or day column no row can be read, so the whole row count is returned as
    // problems.
    if (FindDataColumn(kSummary) < 0 || FindDataColumn(kDay) < 0)
        return rowCount;
    int problems = 0;
    for (int row = 0; row < rowCount; ++row) {
        if (IsOthersRow(row))
            continue;
        const std::string prefix = "第" + std::to_string(row + 1) + "行：";
        CJournalRow record;
        record.CER = FindDataColumn(kMark) >= 0 ? NormalJournalMark(CodeCell(row, kMark)) : "0";
        if (!TakeRowFigures(row, kSummary, record))
            continue;
        // The product is negative only when the signs differ: 10 with -500 gives -5000. A zero on
        // either side passes.
        if (m_nSignCheck == 2 && record.MY * record.NU < 0) {
            ++problems;
            CInfoLines::Add(prefix + (m_entry.m_nEntry == 1 ? "数量、金额的符号不匹配！"
                                                            : "外币与本位币金额的符号不匹配！"));
            continue;
        }
        const std::string day = CodeCell(row, kDay);
        if (!IsValidDay(day)) {
            CInfoLines::Add(prefix + "非法日期！");
            continue;
        }
        record.T = DateOfDay(day);
        record.KNO = m_sAccount;
        rows.push_back(std::move(record));
    }
    return problems;
}

int CVoxmDoc1::SaveData(int /*saveAs*/)
{
    // A sheet without an account and month has nothing of its own to replace.
    const bool store = !m_sAccount.empty() && m_sMonth.size() == 6;
    // The log text is built even when nothing is stored, so the size check guards substr(4, 2),
    // which throws on a text shorter than four.
    return SaveCollected([this](CJournalRowArray& rows) { return CollectRows(rows); }, store, m_sAccount, m_sMonth,
                         true,
                         "修改账户：" + m_sAccountName + "(" + m_sAccount + ")" + m_sMonth.substr(0, 4) + "年" +
                             (m_sMonth.size() == 6 ? m_sMonth.substr(4, 2) : std::string()) + "月的账簿记录");
}

std::optional<long long> CVoxmDoc1::ClosingFen() const
{
    long long fen = m_nOpeningFen;
    for (int row = 0; row < GetRowCount(); ++row) {
        if (!CountsInBalance(row))
            continue;
        // Debit adds and credit subtracts: an opening of 10000 fen with 50.00 and 30.00 gives
        // 12000. The figures come from the cells, so unsaved entries count.
        if (!CheckedAdd(fen, ToFen(zw::FigureValue(CodeCell(row, kDebit)))) ||
            !CheckedAdd(fen, ToFen(zw::FigureValue(CodeCell(row, kCredit))), -1))
            return std::nullopt;
    }
    return IsFenInBounds(fen) ? std::optional(fen) : std::nullopt;
}

// The sign is shown as a word: -12345 reads 123.45(贷). FieldText passes only fen within bounds, so
// the negation cannot overflow.
std::string CVoxmDoc1::BalanceText(const char* lead, long long fen)
{
    // A zero balance reads 0.00, not an empty figure.
    std::string text = lead + (fen == 0 ? std::string("0.00") : FenText(fen < 0 ? -fen : fen));
    if (fen < 0)
        text += "(贷)";
    else if (fen > 0)
        text += "(借)";
    return text;
}

bool CVoxmDoc1::FieldText(const std::string& name, std::string& text) const
{
    // A balance that is no amount shows why in place of a figure.
    const auto balance = [](const char* lead, std::optional<long long> fen) {
        // ClosingFen has checked its own bound, but the opening sum has not, so it is tested here.
        return fen && IsFenInBounds(*fen) ? BalanceText(lead, *fen) : lead + std::string(kSumOutOfBounds);
    };
    if (name == "月初余额")
        text = balance("月初：", m_nOpeningFen);
    else if (name == "月末余额")
        text = balance("月末：", ClosingFen());
    else if (name == "账户代码")
        text = m_sAccount;
    else if (name == "账户名称")
        text = m_sAccountName;
    else if (name == "辅助核算")
        text = m_sAuxText;
    else if (name == "时间")
        text = m_sMonth.size() == 6 ? m_sMonth.substr(0, 4) + "年" + m_sMonth.substr(4, 2) + "月" : std::string();
    else
        return false;
    return true;
}
