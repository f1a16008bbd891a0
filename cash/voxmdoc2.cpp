/*
 * Fills and saves a sheet holding one operator's journal rows for a single date, with an account
 * code on each row. The parameter texts become m_sDate, which drives reading, stepping and saving.
 * The kinds of the rows' accounts decide whether the quantity and rate columns are needed; when
 * that changes, the structure is rebuilt and the rows laid out anew, from the database in LoadRows
 * or from the cells in ApplyLayoutChange. CollectRows goes the other way, turning cells into
 * checked journal rows for both saving and the test for changes.
 */
#include "cash/voxmdoc2.h"

#include "cash/hooks.h"
#include "sheet/sheetlayout.h"

#include "admin/calendar.h"
#include "admin/logentry.h"
#include "cash/xmmodule.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/booksums.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "sheet/infolines.h"

#include <QDate>

#include <cstdio>

namespace {

// count is 0 for an unknown code, 1 for a lowest-level account and more when accounts stand below
// it. fz and name stay empty when nothing is found.
struct AccountLookup {
    long count = 0;
    std::string fz;
    std::string name;
    std::vector<std::string> names;
};

AccountLookup LookUp(vo::db::Database* db, const std::string& code)
{
    AccountLookup found;
    if (code.empty() || !db)
        return found;
    CZwSubt account(0);
    account.Kno() = code;
    std::vector<std::string> codes;
    std::string fullName;
    found.count = account.BuildCondition(db, fullName, codes, found.names);
    if (found.count > 0) {
        found.fz = account.Fz() == "1" || account.Fz() == "2" ? account.Fz() : "0";
        found.name = found.names.empty() ? std::string() : found.names.back();
    }
    return found;
}

std::string DateText(int year, int month, int day)
{
    // The remainders keep each part of a non-negative date to its width, so 2024, 3, 5 gives
    // 20240305 and the substr calls at 0, 4 and 6 hold.
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year % 10000, month % 100, day % 100);
    return text;
}

} // namespace

CVoxmDoc2::ParamDialog CVoxmDoc2::SetParamDialog(ParamDialog dialog)
{
    return ReplaceHook(std::move(dialog));
}

void CVoxmDoc2::OnInit()
{
    const int year = InitJournalSheet(3);
    // Four texts are the three of the date and the read-only mark. With any other number the kept
    // parameters are replaced, using today's month and day.
    if (StateItems().GetSize() != 4) {
        const QDate today = QDate::currentDate();
        StateItems().assign(
            {std::to_string(year), IntToPaddedStr(today.month(), 2), IntToPaddedStr(today.day(), 2), "0"});
    }
    // The year is overwritten even in kept parameters, so a date kept from another year opens on
    // the same month and day of the sheet's year.
    SetStateItem(kParamYear, std::to_string(year));
}

void CVoxmDoc2::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "按日期录入";
    layout.nTopNum = 1;
}

void CVoxmDoc2::DefaultColumns(CFormStruct& layout)
{
    layout.m_formulas = {SheetColumn(101, 3040, 0, 0, "摘      要/MDBSTRING/LEFT"),
                         SheetColumn(102, 3014, 0, 0, "账户代码/CLASSNOSTRING/LEFT"),
                         SheetColumn(3, 3050, 0, 0, "账户名称/MDBSTRING/LEFT")};
    AddFigureColumns(layout, m_entry.m_nEntry == 1);
    layout.m_formulas.push_back(SheetColumn(104, 601, 0, 0, "对账/STRING 012/LEFT"));
    CVoDoc::DefaultColumns(layout);
}

int CVoxmDoc2::ColumnState(CFormStruct& layout, int column)
{
    return ColumnStateByCode(layout, column, {kSummary, kAccount, kMark, kDebit, kCredit}, {kQuantity, kRate},
                             m_entry.m_nEntry == 1);
}

void CVoxmDoc2::DefaultHeadFoot(CFormStruct& layout)
{
    SetHeadFootFields(layout, {
        {0, 0, 0, "主体名", "系统生成", 0},        {0, 0, 42, "时间", "系统生成", 1},
        {0, 0, 90, "页码", "第 #pp 页", 1},         {0, 0, 91, "套打页码", "#pp", 1},
        {1, 0, 0, "主管前导", "会计主管：", 1},     {1, 0, 10, "主管名", "系统生成", 1},
        {1, 0, 50, "记账员前导", "记账：", 1},      {1, 0, 56, "操作员(记账)", "", 1},
        {1, 0, 82, "出纳员前导", "出纳：", 1},      {1, 0, 88, "操作员(出纳)", "", 1},
                             });
}

void CVoxmDoc2::TakeParamTexts()
{
    m_sDate = DateText(StrToInt(GetStateItem(kParamYear)), StrToInt(GetStateItem(kParamMonth)),
                       StrToInt(GetStateItem(kParamDay)));
    m_sTitle = m_sDate.substr(0, 4) + " 年 " + m_sDate.substr(4, 2) + " 月 " + m_sDate.substr(6, 2) + " 日";
}

int CVoxmDoc2::AskParams(int open)
{
    if (!open)
        return 1;
    if (!HookOf<ParamDialog>() || !HookOf<ParamDialog>()(*this))
        return 0;
    // Has to follow the dialog, which sets the texts m_sDate is built from; LoadRows builds the
    // date itself only while it is empty.
    TakeParamTexts();
    UpdateReadOnly();
    return 1;
}

// A text whose column the layout lacks is dropped from the cells. The quantity also goes into an
// extra cell, from which ExtractRows takes it when there is no quantity column.
void CVoxmDoc2::AppendRow(const CJournalRow& record, const std::string& name, const std::string& kind, char mark)
{
    CStrArray cells;
    std::string marks;
    MakeEmptyRow(cells, marks);
    const std::size_t n = static_cast<std::size_t>(m_nDataCols);
    cells[n + kExtraName] = name;
    cells[n + kExtraKind] = kind;
    auto put = [&](int code, const std::string& text) {
        const int d = FindDataColumn(code);
        if (d >= 0)
            cells[static_cast<std::size_t>(d)] = text;
    };
    put(kSummary, record.MRY);
    put(kAccount, record.KNO);
    if (const int d = FindDataColumn(kAccount); d >= 0)
        marks[static_cast<std::size_t>(d)] = mark;
    put(kAccountName, name);
    put(kMark, record.CER);
    if (record.F != 0 || record.MY != 0 || record.NU != 0) {
        PutFigures(cells, record, kExtraQuantity);
        cells[n + kExtraQuantity] = Figure(record.NU, 6);
    }
    m_rows.push_back(std::move(cells));
    m_rowStates.push_back(std::move(marks));
}

void CVoxmDoc2::ReadRows()
{
    m_rows.clear();
    m_rowStates.clear();
    CJournalRowArray records;
    LoadJournalRows({}, m_sDate, records, Db(), false, Operator());
    // Taken before the blank record is added below, so that the blank one does not become one of
    // the rows read.
    m_readRows = OwnJournalRows(records, Operator());
    if (records.empty())
        records.emplace_back();
    for (const CJournalRow& record : records) {
        const AccountLookup found = LookUp(m_pDatabase, record.KNO);
        AppendRow(record, found.name, found.count > 0 ? found.fz : "0", '0');
    }
}

void CVoxmDoc2::LoadRows()
{
    if (m_sDate.empty())
        TakeParamTexts();
    ReadRows();
    const int needed = AnyRowMarked() ? 1 : 0;
    // The layout can be judged only once the rows are in. Cells are placed by the column
    // structure, so after a rebuild those just read no longer fit and are read again.
    if (needed != m_entry.m_nEntry) {
        m_entry.m_nEntry = needed;
        BuildStructure();
        ReadRows();
    }
    UpdateHeadFootFields(1);
}

// The cells are replaced from the database, so unsaved typing is lost. The modified mark is
// cleared last, once the new rows are in.
void CVoxmDoc2::SetDate(const std::string& date)
{
    SetStateItem(kParamYear, date.substr(0, 4));
    SetStateItem(kParamMonth, date.substr(4, 2));
    SetStateItem(kParamDay, date.substr(6, 2));
    TakeParamTexts();
    LoadRows();
    SetModified(false);
}

// Steps over month and year ends: 20240131 goes on to 20240201, and 20240301 goes back to
// 20240229. From 20241231 the next date is 20250101, which InYear turns down on a 2024 sheet, so
// the result is empty.
std::string CVoxmDoc2::SteppedDate(bool next)
{
    int year = StrToInt(m_sDate.substr(0, 4)), month = StrToInt(m_sDate.substr(4, 2)),
        day = StrToInt(m_sDate.substr(6, 2));
    if (next) {
        if (day < DaysInMonth(year, month)) {
            ++day;
        } else {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    } else if (day > 1) {
        --day;
    } else {
        if (--month < 1) {
            month = 12;
            --year;
        }
        day = DaysInMonth(year, month);
    }
    const std::string date = DateText(year, month, day);
    return InYear(date) ? date : std::string();
}

long CVoxmDoc2::CheckAccountCell(int row, const std::string& code)
{
    if (row < 0 || row >= GetRowCount())
        return 0;
    const AccountLookup found = LookUp(m_pDatabase, code);
    SetExtra(row, kExtraKind, found.count > 0 ? found.fz : "0");
    SetExtra(row, kExtraName, found.name);
    SetCodeCell(row, kAccountName, found.name);
    // A code naming several accounts still gets its kind and name but is marked, as is an unknown
    // one; a blank cell is not.
    SetCellMark(row, kAccount, found.count != 1 && !code.empty() ? '1' : '0');
    return found.count;
}

std::vector<std::string> CVoxmDoc2::AccountInfo(const std::string& code, bool& beep)
{
    std::vector<std::string> lines;
    const AccountLookup found = LookUp(m_pDatabase, code);
    beep = found.count != 1 && !code.empty();
    if (code.empty())
        return lines;
    if (found.count == 0) {
        lines.push_back("账户：" + code + " 不存在！");
        return lines;
    }
    if (found.count > 1)
        lines.push_back("账户：" + code + " 非最低级！");
    lines.push_back("代码：" + code);
    lines.push_back("名称：" + found.name);
    for (std::size_t i = 0; i < found.names.size(); ++i) {
        char lead[16];
        std::snprintf(lead, sizeof lead, "%-3d级：", static_cast<int>(i + 1));
        lines.push_back(lead + found.names[i]);
    }
    return lines;
}

std::vector<CVoxmDoc2::KeptRow> CVoxmDoc2::ExtractRows() const
{
    std::vector<KeptRow> rows;
    for (int row = 0; row < GetRowCount(); ++row) {
        KeptRow kept;
        CJournalRow& r = kept.record;
        r.MRY = CodeCell(row, kSummary);
        r.CER = CodeCell(row, kMark);
        r.NU = zw::FigureValue(FindDataColumn(kQuantity) >= 0 ? CodeCell(row, kQuantity)
                                                              : Extra(row, kExtraQuantity));
        TakeDirection(zw::FigureValue(CodeCell(row, kDebit)), zw::FigureValue(CodeCell(row, kCredit)), r);
        r.KNO = CodeCell(row, kAccount);
        kept.name = Extra(row, kExtraName);
        const std::string kind = Extra(row, kExtraKind);
        kept.kind = kind == "1" || kind == "2" ? kind : "0";
        kept.mark = CellMark(row, kAccount);
        rows.push_back(std::move(kept));
    }
    return rows;
}

void CVoxmDoc2::RefillRows(const std::vector<KeptRow>& rows)
{
    m_rows.clear();
    m_rowStates.clear();
    for (const KeptRow& kept : rows)
        AppendRow(kept.record, kept.name, kept.kind, kept.mark);
    if (m_rows.empty())
        AppendEmptyRow();
}

// Works from the cells and not from the database, so unsaved typing is carried over. ExtractRows
// must run before BuildStructure, because cells can be found by code only under the structure they
// were made with.
bool CVoxmDoc2::ApplyLayoutChange()
{
    const int needed = AnyRowMarked() ? 1 : 0;
    if (needed == m_entry.m_nEntry)
        return false;
    const std::vector<KeptRow> kept = ExtractRows();
    m_entry.m_nEntry = needed;
    BuildStructure();
    RefillRows(kept);
    UpdateHeadFootFields(1);
    return true;
}

int CVoxmDoc2::CollectRows(CJournalRowArray& rows)
{
    rows.clear();
    CInfoLines::Add("文档存盘信息：");
    const int rowCount = GetRowCount();
    // Without these columns no row can be read, so each row counts as a problem.
    if (FindDataColumn(kSummary) < 0 || FindDataColumn(kAccount) < 0)
        return rowCount;
    const CZwSubt accounts(0);
    int problems = 0;
    for (int row = 0; row < rowCount; ++row) {
        const std::string prefix = "第" + std::to_string(row + 1) + "行：";
        CJournalRow record;
        record.T = m_sDate;
        record.CER = CodeCell(row, kMark);
        if (record.CER.empty())
            record.CER = "0";
        if (!TakeRowFigures(row, kSummary, record))
            continue;
        record.KNO = CodeCell(row, kAccount);
        // The count takes in the account itself: 0 is no such account, 1 a lowest-level one, more
        // an account with others below it. A missing code is reported but does not add to the
        // problems.
        const long found = record.KNO.empty() ? 0 : accounts.CountCodeAndBelow(m_pDatabase, record.KNO);
        if (found != 1) {
            CInfoLines::Add(prefix + (found == 0 ? "账户不存在" : "账户非最低级"));
            if (!record.KNO.empty())
                ++problems;
            continue;
        }
        const std::string fz = LookUp(m_pDatabase, record.KNO).fz;
        // A product below zero means opposite signs: amount -500 with quantity 2 gives -1000 and
        // is turned down, while -500 with -2 passes. Plain accounts are not checked.
        if (record.MY * record.NU < 0 && fz != "0") {
            ++problems;
            CInfoLines::Add(prefix + (fz == "1" ? "数量、金额的符号不匹配！" : "外币与本位币金额的符号不匹配！"));
            continue;
        }
        rows.push_back(std::move(record));
    }
    return problems;
}

int CVoxmDoc2::SaveData(int /*saveAs*/)
{
    return SaveCollected([this](CJournalRowArray& rows) { return CollectRows(rows); }, true, {}, m_sDate, false,
                         "修改：" + m_sTitle + "的账簿记录");
}

// Compares what CollectRows makes of the sheet with what is stored, row by row in order, so two
// swapped rows that differ count as a change. CollectRows also writes to the information lines
// when it is called from here.
int CVoxmDoc2::IsChanged(std::string& prompt)
{
    prompt.clear();
    UpdateReadOnly();
    if (!HasPendingEdit())
        return 0;
    try {
        CJournalRowArray rows;
        if (CollectRows(rows) > 0)
            return 1;
        CJournalRowArray stored;
        LoadJournalRows({}, m_sDate, stored, Db(), false, Operator());
        // Nothing typed and nothing kept: only a sheet whose stored rows were
        // all deleted has changed.
        if (rows.empty() && stored.empty())
            return 0;
        if (rows.size() != stored.size())
            return 1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            CJournalRow typed = rows[i];
            // CollectRows does not set the operator number itself; taking over the stored one
            // keeps it out of the comparison.
            typed.OPNO = stored[i].OPNO;
            if (!typed.IsEqual(stored[i]))
                return 1;
        }
        return 0;
    } catch (const vo::db::DbError&) {
        // Unknown: better to ask.
        return 1;
    }
}
