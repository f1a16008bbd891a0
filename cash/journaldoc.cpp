/*
 * Moves journal rows between the cells of an entry sheet and records, and keeps a row's linked
 * figures in step while it is typed. TakeRowFigures reads a sheet row into a record, PutFigures
 * writes a record into cells, and SaveCollected stores the rows its callback gathers. Cells are
 * found by column code; a negative index means the layout lacks the column, and the writers here
 * then skip it. Hidden texts follow the shown cells, so InitJournalSheet must set their number
 * before SetExtra is used.
 */
#include "cash/journaldoc.h"

#include "admin/calendar.h"
#include "admin/logentry.h"
#include "sheet/sheetlayout.h"
#include "cash/xmmodule.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/booksums.h"
#include "ledger/vouchers/voucherstore.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "sheet/infolines.h"

#include <cmath>

namespace {

constexpr double kTiny = 0.0000001;

std::size_t Index(int i)
{
    return static_cast<std::size_t>(i);
}

} // namespace

vo::db::Database& CJournalDoc::Db() const
{
    // Raised as a DbError so that a save without an open year file ends in the same message as a
    // failing store.
    if (!m_pDatabase)
        throw vo::db::DbError("no year file", "没有打开的年度数据文件");
    return *m_pDatabase;
}

int CJournalDoc::IsReadOnly()
{
    return GetStateItem(kParamReadOnly) == "1" ? 1 : 0;
}

void CJournalDoc::SetCell(int row, int col, const std::string& area, const std::string& text)
{
    CVoDoc::SetCell(row, col, area, text);
    const int mark = FindDataColumn(MarkCode());
    // Only a text put into another column of an existing row fills the mark. Clearing a cell or
    // editing the mark itself does not, so a mark can be emptied by hand.
    if (area != "TEXT" || mark < 0 || col == mark || text.empty() || row < 0 || row >= GetRowCount())
        return;
    const CStrArray& cells = m_rows[static_cast<std::size_t>(row)];
    if (mark < cells.GetSize() && cells.GetAt(mark).empty())
        CVoDoc::SetCell(row, mark, area, "0");
}

void CJournalDoc::OnNewDoc()
{
    CVoDoc::OnNewDoc();
    UpdateHeadFootFields(1);
}

int CJournalDoc::IsChanged(std::string& prompt)
{
    prompt.clear();
    UpdateReadOnly();
    return HasPendingEdit() ? 1 : 0;
}

bool CJournalDoc::IsAmountColumn(int dataColumn) const
{
    const int code = ColumnCodeOf(dataColumn);
    return code == kDebit || code == kCredit;
}

void CJournalDoc::OnCloseDocument()
{
    m_entry.m_nEntry = 0;
    CVoDoc::OnCloseDocument();
}

std::string CJournalDoc::Extra(int row, int index) const
{
    if (row < 0 || row >= GetRowCount())
        return {};
    const CStrArray& cells = m_rows[Index(row)];
    const int at = m_nDataCols + index;
    return at < cells.GetSize() ? cells.GetAt(at) : std::string();
}

void CJournalDoc::SetExtra(int row, int index, const std::string& text)
{
    if (row < 0 || row >= GetRowCount())
        return;
    CStrArray& cells = m_rows[Index(row)];
    // A short row is grown here on its first write, and index must stay below m_nExtraCells
    // because the growth reaches no further. With 8 shown columns and 2 extra cells the row gets
    // 10 cells, and index 1 is cell 9.
    if (cells.GetSize() < m_nDataCols + m_nExtraCells)
        cells.SetSize(m_nDataCols + m_nExtraCells);
    cells.SetAt(m_nDataCols + index, text);
}

char CJournalDoc::CellMark(int row, int code) const
{
    const int d = FindDataColumn(code);
    if (d < 0 || row < 0 || row >= GetRowCount())
        return '0';
    // One character per data column; a state text too short for the column reads as '0', and
    // SetCellMark does not lengthen it.
    const std::string& marks = m_rowStates[Index(row)];
    return Index(d) < marks.size() ? marks[Index(d)] : '0';
}

void CJournalDoc::SetCellMark(int row, int code, char mark)
{
    const int d = FindDataColumn(code);
    if (d < 0 || row < 0 || row >= GetRowCount())
        return;
    std::string& marks = m_rowStates[Index(row)];
    if (Index(d) < marks.size())
        marks[Index(d)] = mark;
}

std::string CJournalDoc::Figure(double value, int maxDecimals)
{
    return RemoveChars(FormatNumber(value, 0, 0, maxDecimals), ",");
}

bool CJournalDoc::CountsInBalance(int row) const
{
    const int mark = MarkCode();
    return FindDataColumn(mark) < 0 || JournalRowCounts(CodeCell(row, mark));
}

std::optional<long long> CJournalDoc::ColumnFen(int code, int first, int end) const
{
    long long fen = 0;
    // Each cell becomes whole fen before it is added, so no floating-point error builds up. The
    // bound is tested on the total alone: a running sum may pass it and come back through negative
    // amounts.
    for (int row = std::max(first, 0); row < end && row < GetRowCount(); ++row)
        if (!CheckedAdd(fen, ToFen(zw::FigureValue(CodeCell(row, code)))))
            return std::nullopt;
    return IsFenInBounds(fen) ? std::optional(fen) : std::nullopt;
}

std::vector<int> CJournalDoc::RecalcAmounts(int row, int code, const std::string& text)
{
    std::vector<int> changed;
    auto value = [&](int c) { return c == code ? zw::FigureValue(text) : zw::FigureValue(CodeCell(row, c)); };
    double q = value(kQuantity), r = value(kRate), d = value(kDebit), c = value(kCredit);
    const bool rateColumn = FindDataColumn(kRate) >= 0;
    const bool bothAmounts = FindDataColumn(kDebit) >= 0 && FindDataColumn(kCredit) >= 0;
    auto put = [&](int target, const std::string& cell) {
        if (FindDataColumn(target) < 0)
            return;
        SetCodeCell(row, target, cell);
        changed.push_back(target);
    };
    if (r < 0) {
        r = -r;
        put(kRate, Figure(r, 6));
    }
    if (code == kDebit && FindDataColumn(kCredit) >= 0 && std::fabs(d) > kTiny) {
        c = 0;
        put(kCredit, std::string());
    }
    if (code == kCredit && FindDataColumn(kDebit) >= 0 && std::fabs(c) > kTiny) {
        // The local value is cleared with the cell because the rate below prefers the debit: with
        // an old debit of 500, a new credit of 650 and quantity 100 it would give 5 instead of
        // 6.5.
        d = 0;
        put(kDebit, std::string());
    }
    if ((code == kQuantity || code == kDebit || code == kCredit) && rateColumn && std::fabs(q) > kTiny) {
        r = (std::fabs(d) > kTiny ? d : c) / q;
        if (r < 0)
            r = 0;
        put(kRate, Figure(r, 6));
    }
    // Uses the unrounded rate, not the cell's six decimals: a debit of 100000 whose quantity
    // becomes 30000 shows the rate 3.333333, which would give 99999.99, yet the amount stays
    // 100000. A row with no credit takes the amount as a debit.
    if ((code == kQuantity || code == kRate) && bothAmounts)
        put(std::fabs(c) > kTiny ? kCredit : kDebit, Figure(r * q, 2));
    return changed;
}

// Magnitudes are tested, so a negative debit stays a debit with a negative MY, while a credit of
// 250 gives F -1 and MY 250. The debit wins when both are set. A quantity alone makes the row a
// debit, so NU must be filled before the call.
bool CJournalDoc::TakeDirection(double debit, double credit, CJournalRow& row)
{
    if (std::fabs(debit) > 0.001) {
        row.F = 1;
        row.MY = debit;
        return true;
    }
    row.MY = credit;
    if (std::fabs(credit) > 0.001) {
        row.F = -1;
        return true;
    }
    if (std::fabs(row.NU) > 0.000001) {
        row.F = 1;
        return true;
    }
    return false;
}

bool CJournalDoc::TakeRowFigures(int row, int summaryCode, CJournalRow& record) const
{
    record.MRY = CodeCell(row, summaryCode);
    // Rounded before TakeDirection looks at it: a quantity of 0.00004 becomes 0 and does not keep
    // a row without amounts.
    record.NU = RoundTo(zw::FigureValue(CodeCell(row, kQuantity)), 4);
    if (!TakeDirection(zw::FigureValue(CodeCell(row, kDebit)), zw::FigureValue(CodeCell(row, kCredit)), record))
        return false;
    record.MY = RoundTo(record.MY, 2);
    return true;
}

void CJournalDoc::PutFigures(CStrArray& cells, const CJournalRow& record, int quantityExtra) const
{
    auto put = [&](int code, const std::string& text) {
        const int d = FindDataColumn(code);
        if (d >= 0)
            cells[Index(d)] = text;
    };
    if (FindDataColumn(kQuantity) >= 0) {
        const std::string quantity = Figure(record.NU, 6);
        put(kQuantity, quantity);
        cells[Index(m_nDataCols + quantityExtra)] = quantity;
    }
    // Only the side given by F is written; the other cell keeps its content. The rate is then
    // worked out from the record, 650 over 100 giving 6.5, and is left alone when there is no
    // quantity to divide by.
    put(record.F > 0 ? kDebit : kCredit, Figure(record.MY, 2));
    // The rate keeps the precision it is typed with.
    if (std::fabs(record.NU) > 0.000001)
        put(kRate, Figure(record.MY / record.NU, 6));
}

bool CJournalDoc::InYear(const std::string& date)
{
    // The bounds are compared as text, which follows the order of dates only at the full eight
    // characters.
    if (date.size() != 8)
        return false;
    return date >= GetPeriodDate(Db(), 1, false) && date <= GetPeriodDate(Db(), 12, true);
}

std::string CJournalDoc::Operator()
{
    return LoggedOperator();
}

int CJournalDoc::SaveCollected(const std::function<int(CJournalRowArray&)>& collect, bool store,
                               const std::string& account, const std::string& period, bool byAccount,
                               const std::string& logText)
{
    UpdateReadOnly();
    if (ReadOnly()) {
        const std::string text = "该文档是只读的，不能存盘！";
        CInfoLines::Add(text);
        CInfoLines::Add("存盘失败！");
        vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok);
        return 1;
    }
    CInfoLines::Clear();
    CJournalRowArray rows;
    try {
        // Problem rows are reported but do not stop the save: whatever the callback put into rows
        // goes to the store.
        const int problems = collect(rows);
        CInfoLines::Add(problems == 0 ? std::string("全部记录行正确！")
                                      : "一共有 " + std::to_string(problems) + " 行记录有问题");
        // A refusal returns before the sheet is marked unmodified and the save is logged, so the
        // edits still count as unsaved.
        if (store && !SaveJournalRows(account, period, rows, Db(), byAccount, Operator(), &m_readRows))
            return 0;
    } catch (const vo::db::DbError& e) {
        // The store rolled back: the year file is as it was.
        CInfoLines::Add("存盘失败！");
        vo::fw::ShowMessage(QString::fromStdString("存盘失败！\n" + e.UserMessageWithEngine()),
                            vo::fw::msg::Ok | vo::fw::msg::IconError);
        return 0;
    }
    CInfoLines::Add(rows.empty() ? std::string("无有效记录！") : "有效记录：" + std::to_string(rows.size()) + "行");
    CInfoLines::Add("存盘成功！");
    SetModified(false);
    CLogEntry(xm::kModuleNumber, xm::kLogDataEntry, logText);
    return 1;
}

int CJournalDoc::InitJournalSheet(int extraCells)
{
    CVoDoc::OnInit();
    if (m_bFirstInit) {
        m_entry.m_nEntry = 0;
        m_bFirstInit = false;
    }
    m_nExtraCells = extraCells;
    return m_pDatabase ? YearOfYearFile(*m_pDatabase) : 0;
}

void CJournalDoc::AddFigureColumns(CFormStruct& layout, bool withQuantity)
{
    if (withQuantity) {
        layout.m_formulas.push_back(SheetColumn(110, 1014, 0, 4, "外币或数量/NUMBER/RIGHT"));
        layout.m_formulas.push_back(SheetColumn(114, 1014, 2, 4, "汇率或单价/NUMBER/RIGHT"));
    }
    // Wide enough for thirteen digits drawn smaller.
    layout.m_formulas.push_back(SheetColumn(120, 1414, 2, 2, "借方金额/NUMBER/RIGHT"));
    layout.m_formulas.push_back(SheetColumn(122, 1414, 2, 2, "贷方金额/NUMBER/RIGHT"));
}
