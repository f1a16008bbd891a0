/*
 * Shows one voucher as a sheet with date, number and attachment fields, and writes it back only
 * when its lines balance. AskParams or TakeParams fills m_head from a voucher key, or OnNewDoc
 * prepares a fresh one, and LoadRows then turns the stored lines into rows. On saving,
 * CheckHeaderDate and CollectLines bring the screen back into m_head and a line array, and
 * WriteVoucher hands both to the store. m_storedHead and m_storedLines hold what the store last
 * contained and must change together with it, because the next save passes them as the expected
 * old state. Browsing replaces head and rows in the same window by stepping through a list of
 * seven-character keys.
 */
#include "ledger/vouchers/vozwpzdoc.h"

#include "admin/calendar.h"
#include "admin/logentry.h"
#include "admin/operators.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/datehelp.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/booksums.h"
#include "ledger/vouchers/flxzrec.h"
#include "ledger/ledgermodule.h"
#include "ledger/vouchers/voucherclass.h"
#include "ledger/vouchers/voucherstore.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/commandtarget.h"
#include "platform/fw/message.h"
#include "sheet/formdatatype.h"
#include "sheet/infolines.h"
#include "sheet/sheetlayout.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

namespace msg = vo::fw::msg;

// The dialog sits in a function-local static, so it exists on first use whatever the start-up
// order. It is empty until SetDirectoryDialog is called, and AskParams treats an empty one like a
// cancelled directory.
CVozwpzDoc::DirectoryDialog& Directory()
{
    static CVozwpzDoc::DirectoryDialog dialog;
    return dialog;
}

void ShowText(const std::string& text, int flags = msg::Ok)
{
    vo::fw::ShowMessage(QString::fromStdString(text), flags);
}

// Replaces characters [at, at + n) of the date by the field text padded to n digits.
void PutDatePart(std::string& date, std::size_t at, std::size_t n, std::string text)
{
    // The date is brought to eight characters before the replacement, so a part can be set in an
    // empty or short date. With 20240115, at 4, n 2 and text 03 the result is 20240315.
    PaddedStrFromStr(text, static_cast<int>(n), true);
    if (date.size() < 8)
        date.resize(8, '0');
    date.replace(at, n, text.substr(0, n));
}

} // namespace

CVozwpzDoc::DirectoryDialog CVozwpzDoc::SetDirectoryDialog(DirectoryDialog dialog)
{
    // The old dialog is moved out before the new one goes in, so a caller can put it back later.
    DirectoryDialog previous = std::move(Directory());
    Directory() = std::move(dialog);
    return previous;
}

CVozwpzDoc::CVozwpzDoc()
{
    // 另存为 makes a new voucher of a ledger voucher only: one that another
    // source made keeps its single origin.
    AddUpdate(vo::fw::cmd::FileSaveAs,
              [this](vo::fw::CommandState& state) { state.Enable(m_head.LY == "0" && !ReadOnly()); });
}

CVozwpzDoc::~CVozwpzDoc() = default;

// Throws instead of returning null. SaveData catches DbError and turns it into a message; methods
// that can do without a year file test m_pDatabase themselves rather than calling this.
vo::db::Database& CVozwpzDoc::Db() const
{
    if (!m_pDatabase)
        throw vo::db::DbError("no year file", "没有打开的年度数据文件");
    return *m_pDatabase;
}

// ---- layouts ----------------------------------------------------------------

void CVozwpzDoc::OnInit()
{
    CVoDoc::OnInit();
    m_entry.m_nEntry = 0;
    m_bBrowseMode = false;
    m_sGeneratorSources.clear();
    // Three extra cells of a row are addressed behind the data columns, with n as m_nDataCols: n
    // holds the account name when its column is hidden, n + 1 the account's Fz value, n + 2 the
    // quantity text. AppendLineRow fills them by position.
    m_nExtraCells = kHiddenCells;
    // Parameters that already have the right count are kept, so the last filters and the last date
    // survive. Any other count is replaced as a whole by the defaults below, whose order must
    // match the kParam indexes.
    if (StateItems().GetSize() == kParamCount)
        return;
    const QDate today = QDate::currentDate();
    const int year = m_pDatabase ? YearOfYearFile(*m_pDatabase) : 0;
    const std::string date = FormatPeriodDate(year, today.month(), today.day());
    StateItems().assign(
        {IntToPaddedStr(today.month(), 2), "0001", date, "0", "0", "", "", "", "", "0", "0", "", "1", "1"});
}

void CVozwpzDoc::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "记账凭证";
    layout.nTopNum = 1;
}

void CVozwpzDoc::DefaultColumns(CFormStruct& layout)
{
    layout.m_formulas = {SheetColumn(101, 3040, 0, 0, "摘      要/MDBSTRING/LEFT"),
                         SheetColumn(102, 3025, 0, 0, "会计科目/CLASSNOSTRING/LEFT"),
                         SheetColumn(103, 3050, 0, 0, "科目名称/MDBSTRING/LEFT"),
                         SheetColumn(110, 1014, 0, 4, "外币或数量/NUMBER/RIGHT"),
                         SheetColumn(114, 1014, 2, 4, "汇率或单价/NUMBER/RIGHT"),
                         SheetColumn(120, 1214, 2, 2, "借方金额/NUMBER/RIGHT"),
                         SheetColumn(122, 1214, 2, 2, "贷方金额/NUMBER/RIGHT")};
    CVoDoc::DefaultColumns(layout);
}

int CVozwpzDoc::ColumnState(CFormStruct& layout, int column)
{
    // Quantity and rate depend on the entry number. LoadRows and ShowBrowsedVoucher set it to 1
    // when a row is marked and then rebuild the structure, so this is asked again with the new
    // value.
    return ColumnStateByCode(layout, column, {kSummary, kAccount, kDebit, kCredit}, {kQuantity, kRate},
                             m_entry.m_nEntry == 1);
}

void CVozwpzDoc::DefaultHeadFoot(CFormStruct& layout)
{
    // The field names are also keys: GetHeadFootText compares them literally to find the number,
    // the attachment count and the three date parts. Renaming one of those here alone would cut
    // the field off from m_head.
    SetHeadFootFields(layout, {
        {0, 0, 439, "制证年", "用户录入", 1, 1},
        {0, 0, 44, "制证年后缀", "年"},
        {0, 0, 247, "制证月", "用户录入", 1, 1},
        {0, 0, 50, "制证月后缀", "月"},
        {0, 0, 253, "制证日", "用户录入", 1, 1},
        {0, 0, 56, "制证日后缀", "日"},
        {0, 0, 59, "凭证号前导", "第"},
        {0, 0, 462, "凭证号", "用户录入", 1, 1},
        {0, 0, 68, "凭证号后缀", "号"},
        {0, 0, 85, "附件数前导", "附件："},
        {0, 0, 491, "附件数", "用户录入", 1, 1},
        {0, 0, 97, "附件数后缀", "张"},
        {1, 0, 0, "主管前导", "会计主管："},
        {1, 0, 10, "主管名", "系统生成"},
        {1, 0, 20, "记账员前导", "记账："},
        {1, 0, 28, "记账员", ""},
        {1, 0, 40, "出纳员前导", "出纳："},
        {1, 0, 48, "出纳员", ""},
        {1, 0, 60, "复核员前导", "复核："},
        {1, 0, 68, "复核员", ""},
        {1, 0, 80, "制证员前导", "制证："},
        {1, 0, 88, "制证员", ""},
        {0, 0, 0, "主体名", "系统生成", 0, 0},
    });
}

// ---- opening --------------------------------------------------------------------

int CVozwpzDoc::IsReadOnly()
{
    // A voucher is editable only with the right, outside browse mode, while it has no reviewer
    // (OPN) and for the operator who made it (OPP). The answer depends on m_head, so SaveData and
    // IsChanged refresh the state before relying on it.
    if (!HasModuleRight(zw::kModuleNumber, "16") || m_bBrowseMode || !m_head.OPN.empty())
        return 1;
    return m_head.OPP != LoggedOperator() ? 1 : 0;
}

bool CVozwpzDoc::ReadHeadOfKey(const std::string& key)
{
    // A key is two characters of month, one separator that is not looked at, and four of number.
    // The length test keeps substr(3, 4) from throwing on an empty or cut key.
    if (key.size() < 4)
        return false;
    return ReadVoucherHead(Db(), key.substr(0, 2), key.substr(3, 4), m_head);
}

int CVozwpzDoc::TakeParams(CStrArray params)
{
    // Opening by parameter takes exactly one voucher key. The browse list is emptied, so
    // StepBrowse has nothing to step to in such a window.
    if (params.GetSize() != 1)
        return 0;
    m_nBrowseIndex = -1;
    m_sBrowseList.clear();
    return ReadHeadOfKey(params.GetAt(0)) ? 1 : 0;
}

int CVozwpzDoc::AskParams(int open)
{
    // A new voucher (open is 0) needs only the right to make one; the directory is asked for
    // existing vouchers alone.
    if (open == 0) {
        if (HasModuleRight(zw::kModuleNumber, "16"))
            return 1;
        ShowText("您无记账凭证制作权！", msg::Ok | msg::IconError);
        return 0;
    }
    m_nBrowseIndex = -1;
    m_sBrowseList.clear();
    bool browse = false;
    if (!Directory() || !Directory()(*this, browse))
        return 0;
    m_sBrowseList = GetStateItem(kParamSelection);
    const int n = static_cast<int>(m_sBrowseList.size() / 7);
    if (n < 1)
        return 0;
    if (browse) {
        // Browsing starts at the last key, the same one that is read into m_head at the end, so
        // index and shown voucher agree.
        m_bBrowseMode = true;
        m_nBrowseIndex = n - 1;
    }
    // The copy is needed because the list is cleared below when not browsing. With three chosen
    // keys the loop opens those at 0 and 7 in other windows, and this window takes the one at 14.
    const std::string chosen = m_sBrowseList;
    if (m_nBrowseIndex < 0) {
        // Every chosen voucher but the first selected gets a window of its
        // own. Each new document reloads the template's texts from the
        // settings: the directory's filters and choice are stored first.
        m_sBrowseList.clear();
        SaveState();
        if (auto* module = dynamic_cast<CFormDataType*>(FindModuleType(m_nModule)))
            for (int i = 0; i + 1 < n; ++i)
                module->OpenEntryWithParam(m_nTemplate, 0, chosen.substr(static_cast<std::size_t>(7 * i), 7));
    }
    // The directory lists its choice from the last selected row on, so the
    // last key is the first voucher selected.
    const std::string key = chosen.substr(static_cast<std::size_t>(7 * n - 7), 7);
    return ReadHeadOfKey(key) ? 1 : 0;
}

std::string CVozwpzDoc::OperatorText(const std::string& number)
{
    COperatorRec rec;
    // Yields an empty text for no number, no year file or an unknown operator, so the foot field
    // simply stays blank.
    if (number.empty() || !m_pDatabase || !LookupOperator(number, rec, *m_pDatabase))
        return {};
    return CLogEntry::OperatorLabel(rec.NA, number);
}

void CVozwpzDoc::OnNewDoc()
{
    AppendEmptyRow();
    // The head must be initialised before KeepNumberOfMonth, which copies its month, and before
    // the fields are refreshed from it. The date of the last saved voucher is handed on as the
    // starting point.
    InitNewVoucherHead(Db(), m_head, GetStateItem(kParamLastDate));
    KeepNumberOfMonth();
    UpdateHeadFootFields(1);
    m_sMaker = OperatorText(m_head.OPP);
    m_sReviewer.clear();
}

void CVozwpzDoc::KeepNumberOfMonth()
{
    // Remembers which month the current number belongs to and that it was not typed. SaveData
    // compares this month with the head's to see that a re-dated voucher needs a number of its new
    // month, so call this whenever m_head receives a settled number.
    m_sNumberMonth = m_head.TT;
    m_bNumberTyped = false;
}

void CVozwpzDoc::LoadRows()
{
    // m_head was filled while opening; the copy is the old state that a later save compares and
    // replaces. LoadVoucherLines completes it with the lines.
    m_storedHead = m_head;
    KeepNumberOfMonth();
    UpdateHeadFootFields(1);
    m_sMaker = OperatorText(m_head.OPP);
    m_sReviewer = OperatorText(m_head.OPN);
    LoadVoucherLines();
    // Whether the quantity columns are needed shows only once the rows exist. AppendLineRow writes
    // quantity and rate only into columns that are present, so after the switch to entry 1 the
    // lines have to be read again.
    if (AnyRowMarked() && m_entry.m_nEntry != 1) {
        m_entry.m_nEntry = 1;
        BuildStructure();
        UpdateHeadFootFields(1);
        LoadVoucherLines();
    }
}

void CVozwpzDoc::AppendLineRow(const CVoucherLine& line)
{
    CStrArray row;
    std::string state;
    MakeEmptyRow(row, state);
    const std::size_t n = static_cast<std::size_t>(m_nDataCols);
    // The cell starts as "0" and keeps that value when the account is not found. CollectLines
    // skips its sign check for "0" or an empty value.
    row[n + 1] = "0";
    auto put = [&](int code, const std::string& text) {
        // A hidden column gives a negative index, and the text is then dropped instead of being
        // written to a wrong cell.
        const int d = FindDataColumn(code);
        if (d >= 0)
            row[static_cast<std::size_t>(d)] = text;
    };
    put(kSummary, line.MRY);
    put(kAccount, line.KNO);
    CZwSubt account(1);
    account.Kno() = line.KNO;
    std::string name;
    std::vector<std::string> codes, names;
    if (account.BuildCondition(m_pDatabase, name, codes, names) > 0)
        row[n + 1] = account.Fz();
    if (FindDataColumn(kAccountName) >= 0)
        put(kAccountName, name);
    else
        row[n] = name;
    const bool quantityColumn = FindDataColumn(kQuantity) >= 0;
    if (quantityColumn) {
        put(kQuantity, PlainNumber(line.NU, 0, 4));
        row[n + 2] = PlainNumber(line.NU, 0, 4);
    }
    put(line.F > 0 ? kDebit : kCredit, PlainNumber(line.MY, 0, 2));
    // The rate is not stored but derived, as amount by quantity: 300.00 for 4 gives 75. The limit
    // avoids a division by zero and leaves the rate empty for lines without a quantity.
    if (quantityColumn && std::fabs(line.NU) > 0.000001)
        put(kRate, PlainNumber(line.MY / line.NU, 0, 4));
    // m_rows and m_rowStates run in parallel, so both must grow together.
    m_rows.push_back(std::move(row));
    m_rowStates.push_back(std::move(state));
}

void CVozwpzDoc::LoadVoucherLines()
{
    CVoucherLineArray lines;
    ReadVoucherLines(Db(), m_head.TT, m_head.CER, lines);
    // Rows are only appended here; ShowBrowsedVoucher therefore empties both row arrays before it
    // calls this. The lines as read are kept for the comparison at the next save.
    for (const CVoucherLine& line : lines)
        AppendLineRow(line);
    m_storedLines = std::move(lines);
}

bool CVozwpzDoc::OnVoucherWritten(vo::db::Database& /*db*/, const CVoucherHead& /*head*/,
                                  const CVoucherLineArray& /*lines*/)
{
    // Hook for derived documents, run by WriteVoucher's step inside the store's transaction. The
    // plain voucher has nothing to add; returning false refuses the whole save.
    return true;
}

bool CVozwpzDoc::StoredRowsAsRead(vo::db::Database& /*db*/, const CVoucherKey& /*key*/)
{
    // Hook that ReplaceVoucher calls with the key of the stored voucher, so that a derived
    // document can compare further rows of its own. The plain voucher has none and agrees.
    return true;
}

// ---- head and foot fields ---------------------------------------------------------

void CVozwpzDoc::GetHeadFootText(int field, std::string& text, int direction)
{
    if (field < 0 || field >= static_cast<int>(m_form.m_headNotes.size()))
        return;
    const std::string& prompt = m_form.m_headNotes[static_cast<std::size_t>(field)].sNote;
    // A nonzero direction moves m_head to the field, zero moves the field to m_head. The padding
    // comes first because substr(4, 2) and substr(6, 2) throw on a date shorter than their start.
    if (direction && m_head.T.size() != 8)
        PaddedStrFromStr(m_head.T, 8, true);
    if (prompt == "凭证号") {
        if (direction) {
            text = m_head.CER;
        } else {
            if (m_pDatabase)
                NormalizeVoucherNumber(*m_pDatabase, text);
            // The fields are read back at each save, so only a number that differs after
            // normalising counts as typed. Without the comparison every save would mark the number
            // as the user's and stop the automatic renumbering.
            if (text != m_head.CER)
                m_bNumberTyped = true;
            m_head.CER = text;
        }
    } else if (prompt == "附件数") {
        if (!direction)
            m_head.PN = StrToInt(text);
        else
            text = IsStored() || m_head.PN != 0 ? std::to_string(m_head.PN) : std::string();
    } else if (prompt == "制证年") {
        if (direction)
            text = m_head.T.substr(0, 4);
        else
            PutDatePart(m_head.T, 0, 4, text);
    } else if (prompt == "制证月") {
        if (direction)
            text = m_head.T.substr(4, 2);
        else
            PutDatePart(m_head.T, 4, 2, text);
    } else if (prompt == "制证日") {
        if (direction)
            text = m_head.T.substr(6, 2);
        else
            PutDatePart(m_head.T, 6, 2, text);
    }
}

long CVozwpzDoc::ClosedMonths()
{
    return ClosedMonthOf(Db());
}

std::string CVozwpzDoc::CheckHeaderDate()
{
    // The screen fields must reach m_head first, since the checks work on m_head.T. Besides
    // checking, this sets m_head.TT to the period of the date, and callers use that month for the
    // voucher's key afterwards.
    UpdateHeadFootFields(0);
    switch (ValidateDate8(m_head.T)) {
    case -1:
        return "时间位数不足";
    case -2:
        return "年份太小";
    case -3:
        return "月份超界";
    case -4:
        return "日期超界";
    default:
        break;
    }
    const int month = GetPeriodOfDate(m_head.T, Db());
    if (month < 1 || month > 12)
        return "时间不在本年度内";
    m_head.TT = IntToPaddedStr(month, 2);
    // Months close in order, so one number is enough: with 3 closed months a date in period 3 is
    // refused and one in period 4 accepted.
    if (month <= ClosedMonths())
        return "本月已作月结，不能再作凭证！";
    return {};
}

// ---- the lines ---------------------------------------------------------------------

int CVozwpzDoc::CollectLines(CVoucherLineArray& lines)
{
    lines.clear();
    CInfoLines::Add("文档存盘信息：");
    const int rowCount = GetRowCount();
    // Without the summary or account column no line can be read, so every row counts as a problem
    // and a save of a sheet with rows is refused.
    if (FindDataColumn(kSummary) < 0 || FindDataColumn(kAccount) < 0)
        return rowCount;
    auto number = [this](int row, int code) { return zw::FigureValue(CodeCell(row, code)); };
    const CZwSubt accounts(1);
    int problems = 0;
    for (int row = 0; row < rowCount; ++row) {
        const std::string prefix = "第" + std::to_string(row + 1) + "行：";
        CVoucherLine line;
        line.MRY = CodeCell(row, kSummary);
        line.NU = RoundTo(number(row, kQuantity), 4);
        // The debit wins: the credit cell is read only when the debit is practically zero. A row
        // with just a quantity becomes a debit line, and a row with neither is skipped without
        // counting as a problem.
        line.MY = number(row, kDebit);
        if (std::fabs(line.MY) > 0.001) {
            line.F = 1;
        } else {
            if (FindDataColumn(kCredit) >= 0)
                line.MY = number(row, kCredit);
            if (std::fabs(line.MY) > 0.001)
                line.F = -1;
            else if (std::fabs(line.NU) > 0.000001)
                line.F = 1;
            else
                continue; // nothing to book on this row
        }
        line.KNO = CodeCell(row, kAccount);
        // Typed or pasted, an amount no column can hold is refused here.
        if (!IsAmountInBounds(line.MY)) {
            CInfoLines::Add(prefix + kAmountOutOfBounds);
            ++problems;
            continue;
        }
        // A line with an amount but without an account would lose its
        // amount: it is a problem like an unknown account.
        const long found = line.KNO.empty() ? 0 : accounts.CountCodeAndBelow(m_pDatabase, line.KNO);
        // The count covers the account and everything below it, so exactly 1 means an existing
        // lowest-level account. 0 means it is unknown, more than 1 that it has sub-accounts and
        // cannot be booked on.
        if (found != 1) {
            CInfoLines::Add(prefix + (found == 0 ? "会计科目不存在" : "会计科目非最低级"));
            ++problems;
            continue;
        }
        const std::string fz = HiddenFz(row);
        // Amount and quantity must have the same sign where the account carries a quantity or
        // currency: 50.00 with -2 gives a negative product and is refused. A zero on either side
        // passes.
        if (line.MY * line.NU < 0 && !fz.empty() && fz != "0") {
            CInfoLines::Add(prefix +
                            (fz == "1" ? "数量、金额的符号不匹配！" : "外币与本位币金额的符号不匹配！"));
            ++problems;
            continue;
        }
        lines.push_back(std::move(line));
    }
    return problems;
}

bool CVozwpzDoc::IsPlainAccount(const std::string& code)
{
    // An account counts as plain when its OP is empty or "0". An empty code, an unknown account
    // and a missing year file also give true, so this does not prove that the account exists.
    if (code.empty() || !m_pDatabase)
        return true;
    const std::string op =
        QueryText(m_pDatabase, "Select iif(Count(*)>0,max(OP),'') From Subt Where KNO=?", {code});
    return op.empty() || op == "0";
}

// ---- saving ------------------------------------------------------------------------

void CVozwpzDoc::RefuseLineProblems(int problems)
{
    const std::string text = "一共有 " + std::to_string(problems) + " 行记录有问题";
    std::string detail = text;
    for (const std::string& line : CInfoLines::Lines())
        if (line.compare(0, 3, "第") == 0)
            detail += "\n" + line;
    CInfoLines::Add(text);
    CInfoLines::Add("存盘失败！");
    ShowText(detail + "\n\n不能存盘！");
}

void CVozwpzDoc::RefuseSave(const std::string& text)
{
    CInfoLines::Add(text);
    CInfoLines::Add("存盘失败！");
    ShowText(text);
}

bool CVozwpzDoc::WriteVoucher(CVoucherHead& head, const CVoucherLineArray& lines, bool stored, int& written,
                              CVoucherKey& filled, CVoucher& kept)
{
    // Counts the lines that still have a value after rounding to fen, or to four decimals for the
    // quantity. SaveData reads zero as a voucher that does not remain in the store.
    written = static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const CVoucherLine& l) {
        return ToFen(l.MY) != 0 || ToUnits(l.NU, 4) != 0;
    }));
    const CVoucher voucher{head, lines};
    CVoucherRefusal refusal;
    bool stepRefused = false;
    const bool moved = stored && m_storedHead.TT != head.TT;
    const VoucherWriteStep step = [this, &stepRefused, moved, &filled, &kept](vo::db::Database& db,
                                                                              const CVoucherHead& h,
                                                                              const CVoucherLineArray& l) {
        // All of this runs within the store's transaction, so a refusal also takes back the
        // voucher just written. The gap in the old month is filled only after the hook and the
        // write-back agreed.
        stepRefused = !OnVoucherWritten(db, h, l) ||
                      (m_pOpenSources &&
                       !m_pOpenSources->WriteBackVoucherNo(db, m_nGeneratorKind, m_sGeneratorSources, h.Key()));
        // The month the voucher left keeps its numbers without a gap.
        if (!stepRefused && moved)
            filled = FillVacatedNumber(db, m_storedHead.Key());
        // What the next save of this window must still find stored, read
        // as the store wrote it (amounts in fen, empty lines left out).
        if (!stepRefused)
            ReadVoucher(db, h.Key(), kept);
        return !stepRefused;
    };
    // A number the user typed is his; a proposed one gives way when taken meanwhile.
    std::string number;
    std::string* taken = m_bNumberTyped ? nullptr : &number;
    bool done = true;
    // A stored voucher is replaced even when no line is left. A new one without lines is not
    // inserted: the step never runs, kept stays empty and the call still succeeds.
    if (stored)
        done = ReplaceVoucher(
            Db(), CVoucher{m_storedHead, m_storedLines}, voucher, &refusal, step, taken,
            [this](vo::db::Database& db, const CVoucherKey& key) { return StoredRowsAsRead(db, key); });
    else if (written > 0)
        done = InsertVoucher(Db(), voucher, &refusal, step, taken);
    // Only a refusal by the store is reported here; when the step itself refused, the store's
    // message would not name the cause.
    if (!done && !stepRefused)
        RefuseSave(refusal.Message());
    if (done && !number.empty())
        head.CER = number;
    return done;
}

int CVozwpzDoc::SaveData(int saveAs)
{
    UpdateReadOnly();
    if (ReadOnly()) {
        // Nothing is written; closing goes on all the same (a read-only
        // document is never asked to save when it closes).
        const std::string text = "该文档是只读的，不能存盘！";
        CInfoLines::Add(text);
        CInfoLines::Add("存盘失败！");
        ShowText(text);
        return 0;
    }
    const bool stored = IsStored() && !saveAs;
    CInfoLines::Clear();
    try {
        // This check has to come first because it sets m_head.TT, which the number search and the
        // key comparisons below use.
        if (const std::string refusal = CheckHeaderDate(); !refusal.empty()) {
            RefuseSave(refusal + "\n\n不能存盘！");
            return 0;
        }
        if (m_head.CER.empty()) {
            RefuseSave("未录入有效凭证号\n\n不能存盘！");
            return 0;
        }
        // A voucher re-dated into another month takes the first free number there.
        const CVoucherKey shown{m_sNumberMonth.empty() ? m_head.TT : m_sNumberMonth, m_head.CER};
        if (!m_bNumberTyped && m_head.TT != m_sNumberMonth && !m_sNumberMonth.empty()) {
            std::string why;
            const std::string number =
                FirstFreeVoucherNumber(Db(), VoucherClassOfNumber(Db(), m_head.CER), m_head.TT, &why);
            if (number.empty()) {
                RefuseSave(why + "\n\n不能存盘！");
                return 0;
            }
            m_head.CER = number;
            // The new number is now tied to its month. If a later check refuses the save, the next
            // attempt does not look for yet another number.
            KeepNumberOfMonth();
            UpdateHeadFootFields(1);
        }
        CVoucherHead found;
        // A typed number is never replaced silently. It may be the voucher's own stored key; if it
        // belongs to another voucher, or the voucher is being saved as a new one, the save stops
        // here.
        if (m_bNumberTyped && ReadVoucherHead(Db(), m_head.TT, m_head.CER, found) &&
            (!stored || !(m_head.Key() == m_storedHead.Key()))) {
            RefuseSave(kVoucherNumberTaken);
            return 0;
        }
        CVoucherLineArray lines;
        const int problems = CollectLines(lines);
        if (problems > 0) {
            // Leaving the faulty lines out would store another voucher than the one on screen.
            RefuseLineProblems(problems);
            return 0;
        }
        CInfoLines::Add("全部记录行正确！");
        long long balance = 0;
        // The sum is kept in whole fen with debits positive and credits negative, so no rounding
        // error can build up: 100.00 against 60.00 and 40.00 gives 10000 - 6000 - 4000 = 0. A sum
        // past the bound is refused instead of overflowing.
        for (const CVoucherLine& line : lines)
            if (!CheckedAdd(balance, ToFen(line.MY), line.F)) {
                RefuseSave(std::string(kSumOutOfBounds) + "\n\n不能存盘！");
                return 0;
            }
        if (balance != 0) {
            RefuseSave(DebitLessCreditText(balance, true, "，借贷不平！") + "\n\n不能存盘！");
            return 0;
        }

        // Changes go into a copy, so a refused write leaves the maker and reviewer on screen as
        // they were. A voucher saved as new belongs to the logged-in operator and starts without a
        // reviewer.
        CVoucherHead head = m_head;
        if (saveAs) {
            head.OPP = LoggedOperator();
            head.OPN.clear();
            head.MK = "0";
        }
        // A voucher made by the generator stays tied to its sources: they
        // must still be free when it is first stored and take its key in
        // the same transaction; a renumbered one moves their references.
        const bool generated = !m_sGeneratorSources.empty();
        const bool moves = stored && m_storedHead.LY != "0" && !m_storedHead.LY.empty() &&
                           !(head.Key() == m_storedHead.Key());
        std::optional<CVoucherSourcesOpen> sources;
        if (generated || moves) {
            sources.emplace(Db(), generated ? std::string() : m_storedHead.LY, m_nGeneratorKind);
            if (sources->Failed()) {
                CInfoLines::Add("存盘失败！");
                return 0;
            }
            if (generated && sources->Refs()) {
                std::string origin;
                if (!sources->Refs()->CheckSourcesUnused(Db(), m_nGeneratorKind, m_sGeneratorSources, origin)) {
                    m_head.LY = "0";
                    CInfoLines::Add("存盘失败！");
                    return 0;
                }
                if (!origin.empty())
                    head.LY = origin;
                // The pointer leads into the local sources object, which must live until
                // WriteVoucher's step has used it. It is reset after the write and in the catch
                // block, so it never outlasts that object.
                m_pOpenSources = sources->Refs();
            }
        }
        int written = 0;
        CVoucherKey filled;
        CVoucher kept;
        const bool done = WriteVoucher(head, lines, stored, written, filled, kept);
        m_pOpenSources = nullptr;
        if (!done)
            return 0;

        // From here on the voucher is written, and the document's state is brought in line with
        // it. The old key must be taken before m_storedHead is overwritten.
        const CVoucherKey before = stored ? m_storedHead.Key() : shown;
        m_head = head;
        // Nothing is stored when no line was written: the next save inserts.
        m_storedHead = written > 0 ? kept.head : head;
        m_storedLines = std::move(kept.lines);
        KeepNumberOfMonth();
        UpdateHeadFootFields(1);
        // A voucher saved without lines is not in the store (any more).
        m_nOpen = written > 0 ? 1 : 0;
        m_sMaker = OperatorText(head.OPP);
        m_sReviewer = OperatorText(head.OPN);
        m_sGeneratorSources.clear();
        SetStateItem(kParamLastDate, head.T);
        if (written > 0) {
            CInfoLines::Add("有效记录：" + std::to_string(written) + "行");
            // The directory's parameters now point to the saved voucher by key and month, and the
            // class, maker and reviewer filters are emptied. The last date above is kept even when
            // no line was written.
            SetStateItem(kParamSelection, head.Key().Text());
            SetStateItem(kParamMonth, head.TT);
            SetStateItem(kParamCanCancel, "0");
            for (int i : {kParamClass, kParamMaker, kParamReviewer})
                SetStateItem(i, std::string());
        } else {
            CInfoLines::Add("无有效记录！");
        }
        SetModified(false);
        std::string logged = std::string(stored ? "修改凭证：" : "新增凭证：") + head.Key().Text();
        // The month alone follows the date; a number that changed is told and logged.
        std::string change;
        if (written > 0 && before.CER != head.CER) {
            change = "凭证号由" + before.Text() + "改为" + head.Key().Text();
            logged += "，" + change;
            CInfoLines::Add(change);
        }
        std::string filledChange;
        if (!filled.CER.empty()) {
            filledChange = "凭证号由" + filled.Text() + "改为" + before.Text();
            CInfoLines::Add(filledChange);
        }
        // Said last, as every save says it: with the information box hidden
        // the status bar shows the newest line.
        CInfoLines::Add("存盘成功！");
        CFlxzRec broken;
        // This check only warns: the voucher is already stored and stays so.
        if (written > 0 && !broken.CheckVoucher(lines, Db()))
            ShowText("该凭证不符合：\n(" + broken.KNO + ")" + broken.NA + "\n对分录的限制！",
                     msg::Ok | msg::IconError);
        // The box appears only when the number differs from the one on screen. If the user typed
        // 0009 over 0005, the change is logged but not announced, since he made it himself.
        if (!change.empty() && shown.CER != head.CER)
            ShowText(change + "。");
        CLogEntry(zw::kModuleNumber, kLogOperation, logged);
        if (!filledChange.empty())
            CLogEntry(zw::kModuleNumber, kLogOperation, "修改凭证：" + before.Text() + "，" + filledChange);
    } catch (const vo::db::DbError& e) {
        // The store's transaction left the year file as it was.
        m_pOpenSources = nullptr;
        CInfoLines::Add("存盘失败！");
        ShowText(e.UserMessage(), msg::Ok | msg::IconError);
        return 0;
    }
    return 1;
}

int CVozwpzDoc::IsChanged(std::string& prompt)
{
    prompt.clear();
    UpdateReadOnly();
    if (!IsModified() || ReadOnly())
        return 0;
    CVoucherLineArray lines;
    // Whatever cannot be saved as it stands, such as a faulty line or a refused date, counts as a
    // change, so the user is asked before it is lost. A new voucher without any line is dropped
    // without asking.
    if (CollectLines(lines) > 0)
        return 1;
    if (!IsStored() && lines.empty())
        return 0;
    if (!CheckHeaderDate().empty())
        return 1;
    if (!IsStored())
        return 1;
    CVoucherHead found;
    // CheckHeaderDate has just read the fields into m_head, so an edited date or attachment count
    // shows in this comparison. The lines are compared with a fresh read from the store, not with
    // m_storedLines.
    if (ReadVoucherHead(Db(), m_head.TT, m_head.CER, found) && !(m_head == m_storedHead))
        return 1;
    CVoucherLineArray stored;
    ReadVoucherLines(Db(), m_head.TT, m_head.CER, stored);
    return stored == lines ? 0 : 1;
}

bool CVozwpzDoc::IsAmountColumn(int dataColumn) const
{
    const int code = ColumnCodeOf(dataColumn);
    return code == kDebit || code == kCredit;
}

void CVozwpzDoc::OnCloseDocument()
{
    // The state items are kept under the plain layout.
    m_entry.m_nEntry = 0;
    CVoDoc::OnCloseDocument();
}

// ---- browsing ----------------------------------------------------------------------

bool CVozwpzDoc::StepBrowse(bool back, CVoucherHead& found)
{
    const int n = static_cast<int>(m_sBrowseList.size() / 7);
    if (n < 2)
        return false;
    int index = m_nBrowseIndex;
    // Walks the list as a ring and passes over vouchers that are no longer found, trying each
    // other key once. The added n keeps the index from going negative: back from 0 with three keys
    // gives (-1 + 3) % 3 = 2. If nothing is found, the index stays.
    for (int step = 0; step + 1 < n; ++step) {
        index = ((back ? index - 1 : index + 1) % n + n) % n;
        const std::size_t at = static_cast<std::size_t>(7 * index);
        if (ReadVoucherHead(Db(), m_sBrowseList.substr(at, 2), m_sBrowseList.substr(at + 3, 4), found)) {
            m_nBrowseIndex = index;
            return true;
        }
    }
    return false;
}

bool CVozwpzDoc::ShowBrowsedVoucher(bool back)
{
    CVoucherHead found;
    if (!StepBrowse(back, found))
        return false;
    m_head = m_storedHead = found;
    KeepNumberOfMonth();
    m_sMaker = OperatorText(m_head.OPP);
    m_sReviewer = OperatorText(m_head.OPN);
    // The old rows are dropped only after a voucher was found, so a failed step leaves the screen
    // as it is.
    m_rows.clear();
    m_rowStates.clear();
    UpdateHeadFootFields(1);
    LoadVoucherLines();
    // Unlike LoadRows, this switches both ways: the quantity columns also go away when the next
    // voucher does not need them. The lines are read again because rows are laid out for the
    // columns present when they are built.
    const int needed = AnyRowMarked() ? 1 : 0;
    if (needed != m_entry.m_nEntry) {
        m_entry.m_nEntry = needed;
        BuildStructure();
        UpdateHeadFootFields(1);
        LoadVoucherLines();
    }
    // A voucher without lines still gets one empty row, as a new one does.
    if (m_rows.empty())
        AppendEmptyRow();
    return true;
}
