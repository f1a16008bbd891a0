// The voucher document's lines as the form edits them: which cells may be
// typed, accounts, linked amounts, the number, review, the layout switch.

#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/accountinfo.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/booksums.h"
#include "ledger/accounts/currencies.h"
#include "ledger/ledgermodule.h"
#include "ledger/vouchers/voucherclass.h"
#include "ledger/vouchers/voucherstore.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "ledger/accounts/zwsubt.h"
#include "sheet/infolines.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Quantities and amounts are doubles, so anything within this distance of zero counts as an empty
// cell when the linked amounts are worked out.
constexpr double kTiny = 0.0000001;

// The index must already be known not to be negative: -1 would turn into a huge position.
std::size_t Index(int i)
{
    return static_cast<std::size_t>(i);
}

// What a code resolves to. A count of 1 is the one good case; 0 and anything above 1 both mark the
// cell as wrong in SetLineAccount.
struct AccountLookup {
    long count = 0;
    std::string fz;
    std::string path;
    std::vector<std::string> names;
};

// An empty code or a missing database gives a count of 0 with empty texts, so callers can store
// the result without a check. The FZ flag is read only when the code names something.
AccountLookup LookUpAccount(vo::db::Database* db, const std::string& code)
{
    AccountLookup found;
    if (code.empty() || !db)
        return found;
    CZwSubt account(1);
    account.Kno() = code;
    std::vector<std::string> codes;
    found.count = account.BuildCondition(db, found.path, codes, found.names);
    if (found.count > 0)
        found.fz = account.Fz();
    return found;
}

} // namespace

// ---- cells ---------------------------------------------------------------------------

namespace {
// A row outside the grid, or one too short to have the hidden cells yet, reads as empty text. Rows
// may be short because the cells are added when first written, as SetLineAccount does.
std::string Hidden(const CRowArray& rows, int row, int cell)
{
    if (row < 0 || Index(row) >= rows.size())
        return {};
    const CStrArray& cells = rows[Index(row)];
    return cell < cells.GetSize() ? cells.GetAt(cell) : std::string();
}
} // namespace

std::string CVozwpzDoc::HiddenName(int row) const
{
    return Hidden(m_rows, row, m_nDataCols);
}

std::string CVozwpzDoc::HiddenFz(int row) const
{
    return Hidden(m_rows, row, m_nDataCols + 1);
}

std::string CVozwpzDoc::HiddenQuantity(int row) const
{
    return Hidden(m_rows, row, m_nDataCols + 2);
}

// Columns the layout lacks are passed over, so a quantity kept only in the hidden cell does not
// count. CanEditCell relies on this to decide whether the account may still be changed freely.
bool CVozwpzDoc::LineHasAmount(int row) const
{
    for (int code : {kQuantity, kRate, kDebit, kCredit})
        if (FindDataColumn(code) >= 0 && std::fabs(zw::FigureValue(CodeCell(row, code))) > 0.00001)
            return true;
    return false;
}

// The order of the tests matters. Lifted rules and cells outside the text area come first, then
// the codes 3 to 9, which are filled by the program, then the summary, which is always open.
// Everything left depends on the line's account, so a layout without an account column refuses it.
bool CVozwpzDoc::CanEditCell(int row, int dataColumn, const std::string& area, bool generated)
{
    if (generated || area != "TEXT")
        return true;
    const int code = ColumnCodeOf(dataColumn);
    if (code >= 3 && code <= 9)
        return false;
    if (code == kSummary)
        return true;
    if (FindDataColumn(kAccount) < 0)
        return false;
    const std::string account = CodeCell(row, kAccount);
    // Amounts of lines on project or unit accounts are typed in the
    // sub-ledger; once a line has amounts its account stays a plain one.
    if (code == kAccount && !LineHasAmount(row))
        return true;
    return IsPlainAccount(account);
}

// Does not write the code itself into the account cell, only what follows from it. An empty code
// clears the flag and the name and is not marked as wrong. A row outside the grid returns 0, the
// same as a code that names nothing.
long CVozwpzDoc::SetLineAccount(int row, const std::string& code)
{
    if (row < 0 || row >= GetRowCount())
        return 0;
    const AccountLookup found = LookUpAccount(m_pDatabase, code);
    CStrArray& cells = m_rows[Index(row)];
    // The row has to reach past the hidden cells before they are set by position.
    if (cells.GetSize() < m_nDataCols + kHiddenCells)
        cells.SetSize(m_nDataCols + kHiddenCells);
    cells.SetAt(m_nDataCols + 1, found.fz);
    const int d = FindDataColumn(kAccount);
    std::string& marks = m_rowStates.at(Index(row));
    if (d >= 0 && Index(d) < marks.size())
        marks[Index(d)] = found.count != 1 && !code.empty() ? '1' : '0';
    // The name goes to one place only, the shown column or the hidden cell; RowsToLines picks the
    // place by the same test.
    if (FindDataColumn(kAccountName) >= 0)
        SetCodeCell(row, kAccountName, found.path);
    else
        cells.SetAt(m_nDataCols, found.path);
    return found.count;
}

// Works on four local figures that are corrected step by step, so each later step sees what an
// earlier one emptied. With quantity 4 and credit 50, typing debit 80 empties the credit and gives
// rate 80 / 4 = 20. Typing rate 30 after that gives debit 120. The edited cell is not in the
// result unless a step rewrites it, as happens to a negative rate.
std::vector<int> CVozwpzDoc::RecalcLineAmounts(int row, int code, const std::string& text)
{
    std::vector<int> changed;
    // The edited cell's figure comes from the text passed in, because the grid may still hold the
    // old one.
    auto value = [&](int c) { return c == code ? zw::FigureValue(text) : zw::FigureValue(CodeCell(row, c)); };
    double q = value(kQuantity), r = value(kRate), d = value(kDebit), c = value(kCredit);
    const bool rateColumn = FindDataColumn(kRate) >= 0;
    // Columns missing from the layout are neither written nor reported as changed.
    auto put = [&](int target, const std::string& cell) {
        if (FindDataColumn(target) < 0)
            return;
        SetCodeCell(row, target, cell);
        changed.push_back(target);
    };
    if (code == kQuantity) {
        // The quantity travels through a layout without its column in a hidden cell.
        CStrArray& cells = m_rows.at(Index(row));
        if (cells.GetSize() < m_nDataCols + kHiddenCells)
            cells.SetSize(m_nDataCols + kHiddenCells);
        cells.SetAt(m_nDataCols + 2, PlainNumber(q, 0, 6));
    }
    // A rate has no sign of its own: -5 is turned into 5 and put back into the cell before it is
    // used.
    if (r < 0 && rateColumn) {
        r = -r;
        put(kRate, PlainNumber(r, 0, 6));
    }
    // A line is either debit or credit. Typing zero leaves the other side alone, so clearing an
    // empty debit does not lose a credit.
    if (code == kDebit && std::fabs(d) > kTiny) {
        c = 0;
        put(kCredit, std::string());
    }
    if (code == kCredit && std::fabs(c) > kTiny) {
        d = 0;
        put(kDebit, std::string());
    }
    // A changed quantity keeps the amount and moves the rate: debit 100 with quantity 8 gives
    // 12.5. Without a quantity the rate stays, which also avoids dividing by zero.
    if ((code == kQuantity || code == kDebit || code == kCredit) && rateColumn && std::fabs(q) > kTiny) {
        r = (std::fabs(d) > kTiny ? d : c) / q;
        if (r < 0)
            r = 0;
        put(kRate, PlainNumber(r, 0, 6));
    }
    // The product goes to the side already in use, and to the debit when both are empty. Both
    // columns must exist, or the amount could land on a side the user cannot see.
    if ((code == kQuantity || code == kRate) && FindDataColumn(kDebit) >= 0 && FindDataColumn(kCredit) >= 0)
        put(std::fabs(c) > kTiny ? kCredit : kDebit, PlainNumber(r * q, 0, 2));
    return changed;
}

// An empty code stays silent; a code naming no account or several of them beeps.
std::vector<std::string> CVozwpzDoc::AccountInfo(const std::string& code, bool& beep)
{
    long count = 0;
    std::vector<std::string> lines = AccountInfoLines(m_pDatabase, code, true, count);
    beep = count != 1 && !code.empty();
    return lines;
}

// The date check runs first because it also stores the typed fields into the head, and the rate is
// looked up by the head's date.
double CVozwpzDoc::LineExchangeRate(int row, std::string& refusal)
{
    refusal = CheckHeaderDate();
    if (!refusal.empty() || !m_pDatabase)
        return 0;
    return GetExchangeRate(m_head.T, CodeCell(row, kAccount), *m_pDatabase, 1);
}

// A read-only voucher gets no number and no refusal either. The typed number is normalized first
// since its class is taken from it, and the date check sets the month to search. With 1, 2 and 4
// taken in that class and month, the result is 3, or 5 when largest is set.
std::string CVozwpzDoc::GenerateVoucherNumber(bool largest)
{
    UpdateReadOnly();
    if (ReadOnly() || !m_pDatabase)
        return {};
    // Direction 0 brings the typed fields into the head; direction 1 below shows the head again,
    // and is reached only without a refusal.
    UpdateHeadFootFields(0);
    std::string refusal = NormalizeVoucherNumber(*m_pDatabase, m_head.CER);
    if (refusal.empty())
        refusal = CheckHeaderDate();
    if (refusal.empty()) {
        const std::string classCode = VoucherClassOfNumber(*m_pDatabase, m_head.CER);
        const std::string number = largest
                                       ? NextVoucherNumber(*m_pDatabase, classCode, m_head.TT, &refusal)
                                       : FirstFreeVoucherNumber(*m_pDatabase, classCode, m_head.TT, &refusal);
        if (!number.empty()) {
            m_head.CER = number;
            // Marks the number as proposed for this month, so that a save into another month may
            // replace it.
            KeepNumberOfMonth();
        }
    }
    if (!refusal.empty()) {
        CInfoLines::Add(refusal);
        CInfoLines::Add("无法产生凭证号！");
        return refusal;
    }
    UpdateHeadFootFields(1);
    return {};
}

// ---- review ----------------------------------------------------------------------------

bool CVozwpzDoc::MayReview()
{
    return m_head.OPP != LoggedOperator() && m_head.OPN.empty() && HasModuleRight(zw::kModuleNumber, "17");
}

// The months are compared as text, which gives the right order only while both have the same
// fixed-width form.
bool CVozwpzDoc::MayCancelReview()
{
    return m_head.OPN == LoggedOperator() && ClosedMonthTextOf(Db()) < m_head.TT &&
           HasModuleRight(zw::kModuleNumber, "18");
}

// Works only while the form is read-only, unlike GenerateVoucherNumber. The head changes after the
// store has agreed, so a refusal leaves it as it was. False with an empty message means that the
// voucher was in no state to be toggled.
bool CVozwpzDoc::ToggleReview(std::string& message)
{
    message.clear();
    UpdateReadOnly();
    if (!ReadOnly() || !m_pDatabase)
        return false;
    const std::string me = LoggedOperator();
    if (m_head.OPN.empty() && m_head.OPP != me) {
        if (!ReviewVoucher(message, *m_pDatabase, m_head.TT, m_head.CER))
            return false;
        m_head.OPN = me;
        m_head.MK = "4";
    } else {
        // The operator's own voucher not yet reviewed also comes here, and stops because its empty
        // reviewer is not him.
        if (!(ClosedMonthTextOf(Db()) < m_head.TT && m_head.OPN == me))
            return false;
        if (!CancelVoucherReview(message, *m_pDatabase, m_head.TT, m_head.CER))
            return false;
        m_head.OPN.clear();
        m_head.MK = "0";
    }
    // The stored copy has to follow, or the next save would take this review for a change made by
    // another window.
    m_storedHead.OPN = m_head.OPN;
    m_storedHead.MK = m_head.MK;
    m_sReviewer = OperatorText(m_head.OPN);
    UpdateReadOnly();
    return true;
}

// Adds whole fen, 12.34 counting as 1234, so that long vouchers gather no rounding error. The
// range is cut to the rows that exist.
void CVozwpzDoc::SumDebitCredit(int first, int end, long long& debit, long long& credit) const
{
    debit = credit = 0;
    for (int row = std::max(first, 0); row < end && row < GetRowCount(); ++row) {
        // A total too large to add shows the largest one, not a wrapped one;
        // saving refuses the amounts.
        if (!CheckedAdd(debit, ToFen(zw::FigureValue(CodeCell(row, kDebit)))))
            debit = LLONG_MAX;
        if (!CheckedAdd(credit, ToFen(zw::FigureValue(CodeCell(row, kCredit)))))
            credit = LLONG_MAX;
    }
}

// ---- the layout switch ---------------------------------------------------------------------

void CVozwpzDoc::RowsToLines(std::vector<KeptRow>& rows) const
{
    // Must run while the layout the rows were built for is still in place, as cells are found
    // through its columns.
    rows.clear();
    const int account = FindDataColumn(kAccount);
    for (int row = 0; row < GetRowCount(); ++row) {
        KeptRow kept;
        CVoucherLine& line = kept.line;
        line.MRY = CodeCell(row, kSummary);
        // The plain layout has no quantity column, so the figure comes from the hidden cell there.
        line.NU =
            zw::FigureValue(FindDataColumn(kQuantity) >= 0 ? CodeCell(row, kQuantity) : HiddenQuantity(row));
        line.MY = zw::FigureValue(CodeCell(row, kDebit));
        // F is 1 for debit and -1 for credit, with the amount itself in MY. The debit is looked at
        // first; a line with a quantity but no amount counts as debit.
        if (std::fabs(line.MY) > 0.001) {
            line.F = 1;
        } else {
            line.MY = zw::FigureValue(CodeCell(row, kCredit));
            if (std::fabs(line.MY) > 0.001)
                line.F = -1;
            else if (std::fabs(line.NU) > 0.000001)
                line.F = 1;
        }
        line.KNO = CodeCell(row, kAccount);
        kept.name = FindDataColumn(kAccountName) >= 0 ? CodeCell(row, kAccountName) : HiddenName(row);
        const std::string fz = HiddenFz(row);
        kept.fz = fz == "1" || fz == "2" ? fz : "0";
        const std::string& marks = m_rowStates.at(Index(row));
        kept.mark = account >= 0 && Index(account) < marks.size() ? marks[Index(account)] : '0';
        kept.rate = CodeCell(row, kRate);
        rows.push_back(std::move(kept));
    }
}

// Builds the rows for the layout now in place. The name and quantity go into the hidden cells even
// when they have a column, so nothing is lost if the next layout hides it. Row states are rebuilt
// in step with the rows, since both are read by the same row number.
void CVozwpzDoc::LinesToRows(const std::vector<KeptRow>& rows)
{
    m_rows.clear();
    m_rowStates.clear();
    const std::size_t n = Index(m_nDataCols);
    for (const KeptRow& kept : rows) {
        CStrArray cells;
        std::string marks;
        MakeEmptyRow(cells, marks);
        cells[n] = kept.name;
        cells[n + 1] = kept.fz;
        cells[n + 2] = PlainNumber(kept.line.NU, 0, 6);
        auto put = [&](int code, const std::string& text) {
            const int d = FindDataColumn(code);
            if (d >= 0)
                cells[Index(d)] = text;
        };
        put(kSummary, kept.line.MRY);
        put(kAccount, kept.line.KNO);
        if (const int d = FindDataColumn(kAccount); d >= 0 && Index(d) < marks.size())
            marks[Index(d)] = kept.mark;
        put(kAccountName, kept.name);
        put(kQuantity, PlainNumber(kept.line.NU, 0, 6));
        put(kept.line.F > 0 ? kDebit : kCredit, PlainNumber(kept.line.MY, 0, 2));
        // The rate keeps what was typed; one worked out keeps the precision of typing.
        if (std::fabs(kept.line.NU) > 0.000001)
            put(kRate, !kept.rate.empty() ? kept.rate : PlainNumber(kept.line.MY / kept.line.NU, 0, 6));
        m_rows.push_back(std::move(cells));
        m_rowStates.push_back(std::move(marks));
    }
    // The grid keeps at least one line to type into.
    if (m_rows.empty())
        AppendEmptyRow();
}

// True in both directions: a marked row in the plain layout, or no marked row left in the wider
// one.
bool CVozwpzDoc::NeedsOtherLayout() const
{
    return AnyRowMarked() != (m_entry.m_nEntry == 1);
}

// Fields and rows are taken out before the entry changes, because rebuilding the structure moves
// the columns and the hidden cells behind them. Only then can they go back in.
void CVozwpzDoc::SwitchLayout()
{
    UpdateHeadFootFields(0);
    std::vector<KeptRow> kept;
    RowsToLines(kept);
    m_entry.m_nEntry = 1 - m_entry.m_nEntry;
    BuildStructure();
    LinesToRows(kept);
    UpdateHeadFootFields(1);
}
