/*
 * Shows the voucher summary as a sheet with one row per account and lets the user step down the
 * chart and back. The selected keys and the drill code are the state behind the rows: AskParams
 * sets the first, DrillInto and DrillBack the second, and LoadRows rebuilds the rows from both.
 * The other methods read the loaded rows, so they reflect the last load, not a selection accepted
 * since. Amounts stand in the cells as text and are turned back into fen for totals.
 */
#include "ledger/vouchers/vozwpzalldoc.h"

#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/accountinfo.h"
#include "ledger/books/bookfilter.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/booksearch.h"
#include "ledger/books/booksums.h"
#include "ledger/vouchers/vouchersummary.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "sheet/infolines.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <optional>

namespace {

std::size_t Index(int i)
{
    return static_cast<std::size_t>(i);
}

// One dialog hook shared by all documents, created on first use; it is empty until
// SetSelectionDialog installs one.
CVozwpzAllDoc::SelectionDialog& Dialog()
{
    static CVozwpzAllDoc::SelectionDialog dialog;
    return dialog;
}

} // namespace

// Hands back the replaced dialog, so that a caller can put it back afterwards.
CVozwpzAllDoc::SelectionDialog CVozwpzAllDoc::SetSelectionDialog(SelectionDialog dialog)
{
    SelectionDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

CVozwpzAllDoc::CVozwpzAllDoc() = default;
CVozwpzAllDoc::~CVozwpzAllDoc() = default;

void CVozwpzAllDoc::OnInit()
{
    // The spare cell behind the data columns holds the account name when the layout has no name
    // column; LoadRows writes it and RowName reads it.
    m_nExtraCells = 1;
    m_sDrillCode.clear();
    CStrArray& params = StateItems();
    // Stored parameters are kept only when their count fits; otherwise the whole set is replaced
    // by defaults. On 5 March in year file 2024 these begin with 03, 0001 and 20240305, and the
    // selection is empty.
    if (params.GetSize() != kParamCount) {
        const QDate today = QDate::currentDate();
        const int year = m_pDatabase ? YearOfYearFile(*m_pDatabase) : today.year();
        params = CStrArray{IntToPaddedStr(today.month(), 2),
                           "0001",
                           std::to_string(year) + IntToPaddedStr(today.month(), 2) +
                               IntToPaddedStr(today.day(), 2),
                           "0",
                           "0",
                           "",
                           "",
                           "",
                           "",
                           "0",
                           "0"};
    }
    m_sSelection = params.GetAt(kSelectionParam);
}

void CVozwpzAllDoc::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "记账凭证汇总表";
    layout.nOpen = 0;
    layout.nTopNum = 1;
}

void CVozwpzAllDoc::DefaultColumns(CFormStruct& layout)
{
    const struct {
        int type, fact, less, more;
        const char* text;
    } columns[] = {{2, 1414, 0, 0, "会计科目/CLASSNOSTRING/LEFT"},
                   {103, 4550, 0, 0, "科目名称/MDBSTRING/LEFT"},
                   {20, 1515, 2, 2, "借方发生额/NUMBER/RIGHT"},
                   {22, 1515, 2, 2, "贷方发生额/NUMBER/RIGHT"}};
    for (const auto& c : columns) {
        CFormulaItem item;
        item.Set(c.type, c.fact, c.less, c.more, c.text);
        layout.m_formulas.push_back(item);
    }
    CVoDoc::DefaultColumns(layout);
}

int CVozwpzAllDoc::ColumnState(CFormStruct& layout, int column)
{
    // The last two digits of the type identify the column, so type 103 counts as 3. An index
    // outside the layout raises.
    const int id = layout.m_formulas.at(Index(column)).nType % 100;
    return id == ColCode || id == ColDebit || id == ColCredit ? 1 : 2;
}

void CVozwpzAllDoc::DefaultHeadFoot(CFormStruct& layout)
{
    const struct {
        const char* note;
        const char* words;
        int tail, percent, use;
    } fields[] = {{"主体名", "系统生成", 0, 0, 0},
                  {"起始凭证号", "系统生成", 0, 39, 1},
                  {"至", "至", 0, 47, 1},
                  {"终止凭证号", "系统生成", 0, 51, 1},
                  {"凭证数前导", "汇总凭证：", 0, 80, 1},
                  {"汇总凭证数", "系统生成", 0, 91, 1},
                  {"凭证数后缀", "张", 0, 97, 1},
                  {"主管前导", "会计主管：", 1, 0, 1},
                  {"主管名", "系统生成", 1, 10, 1},
                  {"制表员前导", "制表：", 1, 50, 1},
                  {"操作员(制表)", "", 1, 58, 1},
                  {"页码", "- #pp/#pt -", 1, 90, 1},
                  {"套打页码", "#pp/#pt", 1, 91, 1}};
    for (const auto& f : fields) {
        CHeadNoteItem item;
        item.Set(f.tail, 0, f.percent, f.use, 0, f.note, f.words);
        layout.m_headNotes.push_back(item);
    }
}

int CVozwpzAllDoc::AskParams(int /*open*/)
{
    // Without an installed dialog, or when it returns false, the result is 0 and the current
    // selection stays. The dialog leaves its answer in the state items, where it must hold at
    // least one whole key to be accepted.
    if (!Dialog() || !Dialog()(*this))
        return 0;
    const std::string selection = GetStateItem(kSelectionParam);
    if (selection.size() < kKeyLength)
        return 0;
    m_sSelection = selection;
    return 1;
}

// Rebuilds the rows from scratch. A filter error is shown as a message, and loading goes on with
// the lines summed so far, so the sheet may come out empty.
void CVozwpzAllDoc::LoadRows()
{
    m_rows.clear();
    m_rowStates.clear();
    CVoucherLineArray lines;
    try {
        SumSelected(m_sSelection, m_sDrillCode, lines, *m_pDatabase);
    } catch (const CBookFilterError& e) {
        vo::fw::ShowMessage(QString::fromUtf8(e.what()), vo::fw::msg::Ok | vo::fw::msg::IconError);
    }
    const int code = FindDataColumn(ColCode);
    const int name = FindDataColumn(ColName);
    const int debit = FindDataColumn(ColDebit);
    const int credit = FindDataColumn(ColCredit);
    // An account's debit and credit lines come together: its name is read once.
    std::string lastCode, lastName;
    for (const CVoucherLine& line : lines) {
        AppendEmptyRow();
        CStrArray& row = m_rows.back();
        if (code >= 0) {
            row.SetAt(code, line.KNO);
            if (line.KNO != lastCode) {
                lastCode = line.KNO;
                lastName = AccountNameOf("Subt", line.KNO, *m_pDatabase);
            }
            // Without a code column no name is looked up, and the rows below are not joined
            // either.
            row.SetAt(name >= 0 ? name : m_nDataCols, lastName);
        }
        // The sums come as yuan, which hold their fen exactly within the
        // bound; past it the row shows the sum sentence.
        const int side = line.F > 0 ? debit : credit;
        if (side >= 0)
            row.SetAt(side, FenPlainText(ToFen(line.MY), 0));
    }
    // An account's credit joins its debit in one row.
    if (code >= 0 && credit >= 0) {
        // SumSelected puts the debit line directly before the credit line, so equal neighbours are
        // the two sides of one account: 1001 with debit 500.00 and 1001 with credit 200.00 become
        // one row. An account with credit alone keeps its row. Going backwards, an erase does not
        // shift the rows still to be visited, and the row states are erased in step.
        for (int i = GetRowCount() - 1; i >= 1; --i) {
            if (m_rows[Index(i)].GetAt(code) != m_rows[Index(i - 1)].GetAt(code))
                continue;
            m_rows[Index(i - 1)].SetAt(credit, m_rows[Index(i)].GetAt(credit));
            m_rows.erase(m_rows.begin() + i);
            m_rowStates.erase(m_rowStates.begin() + i);
        }
    }
}

bool CVozwpzAllDoc::GetSummaryFieldText(const std::string& field, std::string& text) const
{
    // The keys stand end to end without separators. The start number is taken from the end of the
    // text and the end number from its front, which fits a selection listed in descending order.
    // With 21 characters there are three keys, and the start number begins at offset 14.
    const std::size_t keys = m_sSelection.size() / kKeyLength;
    if (field == "汇总凭证数")
        text = std::to_string(keys);
    else if (field == "起始凭证号")
        text = keys ? m_sSelection.substr((keys - 1) * kKeyLength, kKeyLength) : "";
    else if (field == "终止凭证号")
        text = keys ? m_sSelection.substr(0, kKeyLength) : "";
    else
        return false;
    return true;
}

// Empty for a row out of range or a layout without the code column; the drill methods rely on this
// to do nothing.
std::string CVozwpzAllDoc::RowCode(int row) const
{
    const int code = FindDataColumn(ColCode);
    if (code < 0 || row < 0 || row >= GetRowCount())
        return {};
    return m_rows[Index(row)].GetAt(code);
}

std::string CVozwpzAllDoc::RowName(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return {};
    const int name = FindDataColumn(ColName);
    const CStrArray& r = m_rows[Index(row)];
    const int at = name >= 0 ? name : m_nDataCols;
    return at < r.GetSize() ? r.GetAt(at) : std::string();
}

bool CVozwpzAllDoc::CanDrillInto(int row) const
{
    const std::string code = RowCode(row);
    // The count includes the account itself, so more than one means it has sub-accounts.
    return !code.empty() && CZwSubt(1).CountCodeAndBelow(m_pDatabase, code) > 1;
}

// Does not ask CanDrillInto itself: an account without sub-accounts would be drilled into as well
// and normally give an empty sheet.
void CVozwpzAllDoc::DrillInto(int row)
{
    const std::string code = RowCode(row);
    if (code.empty())
        return;
    m_sDrillCode = code;
    LoadRows();
}

// Goes up one level and returns the row of the account just left, so that the caller can find it
// again. The result is 0 when already at the top, where nothing is reloaded, and also when that
// account has no row.
int CVozwpzAllDoc::DrillBack()
{
    if (m_sDrillCode.empty())
        return 0;
    const std::string old = m_sDrillCode;
    m_sDrillCode = CVoData::ParentOf(old);
    LoadRows();
    for (int i = 0; i < GetRowCount(); ++i) {
        if (RowCode(i) == old)
            return i;
    }
    return 0;
}

// Totals the rows from first up to but not including end, with both bounds cut to the existing
// rows. Each side is added separately, so one side can lose its total while the other keeps it.
CVozwpzAllDoc::Totals CVozwpzAllDoc::SumRows(int first, int end) const
{
    Totals totals;
    const int debit = FindDataColumn(ColDebit);
    const int credit = FindDataColumn(ColCredit);
    // A row that shows the sum sentence leaves its side without a total, as
    // the total rows of the sheets do; so does a total too large to add.
    const auto add = [](std::optional<long long>& total, const std::string& cell) {
        // Once reset, a total stays empty: the test for a value comes first, so later rows cannot
        // start it again.
        if (total && (cell == kSumOutOfBounds || !CheckedAdd(*total, ToFen(zw::FigureValue(cell)))))
            total.reset();
    };
    for (int i = std::max(first, 0); i < std::min(end, GetRowCount()); ++i) {
        const CStrArray& r = m_rows[Index(i)];
        if (debit >= 0)
            add(totals.debit, r.GetAt(debit));
        if (credit >= 0)
            add(totals.credit, r.GetAt(credit));
    }
    return totals;
}

std::string CVozwpzAllDoc::DifferenceText(const Totals& totals)
{
    long long difference = totals.debit.value_or(0);
    // The credit is added with factor -1: 50000 fen debit and 20000 credit leave 30000. A side
    // without a total, or a difference too large, gives the sum sentence; equal sides give an
    // empty text.
    if (!totals.debit || !totals.credit || !CheckedAdd(difference, *totals.credit, -1))
        return kSumOutOfBounds;
    if (difference == 0)
        return {};
    return DebitLessCreditText(difference, false);
}

// The result has at least one line, since an unknown account yields a sentence saying so.
std::vector<std::string> CVozwpzAllDoc::AccountDetails(const std::string& code) const
{
    long count = 0;
    std::vector<std::string> lines = AccountInfoLines(m_pDatabase, code, false, count);
    if (lines.empty())
        lines.push_back("科目：" + code + " 不存在！");
    return lines;
}

void CVozwpzAllDoc::ShowAccountDetails(int row) const
{
    // While the info lines are hidden, the account is not looked up at all.
    if (!CInfoLines::IsShown())
        return;
    CInfoLines::Clear();
    for (const std::string& line : AccountDetails(RowCode(row)))
        CInfoLines::Add(line);
}
