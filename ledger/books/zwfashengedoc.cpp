/*
 * Fills the balance table and the balance and turnover table and lays out their columns. OnInit
 * and AskParams set the parameters. LoadRows then fetches the accounts with their sums, packs the
 * turnover option and the kind of accounts into the entry number, rebuilds the columns when that
 * number changes, and has BuildRowTexts write the cells. Sums stay in whole fen and 1/10000 units
 * until a cell is written, and the last set is kept for CheckTotals. GetCurrentAccount and
 * SetCurrentAccount just move m_sAccount, so the rows stay as they were until LoadRows runs again.
 */
#include "ledger/books/zwfashengedoc.h"

#include "admin/calendar.h"
#include "foundation/datehelp.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "foundation/typedinput.h"
#include "ledger/books/bookfilter.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/booksearch.h"
#include "ledger/books/bookwait.h"
#include "ledger/books/ledgertextrow.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/fw/message.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

std::size_t Index(int i)
{
    return static_cast<std::size_t>(i);
}

CZwFaShengEDoc::QueryDialog& Dialog()
{
    // One dialog shared by the documents of this class. It is empty until SetQueryDialog puts one
    // in, and AskParams returns 0 as long as it is empty.
    static CZwFaShengEDoc::QueryDialog dialog;
    return dialog;
}

// A difference or turnover of the check, without its sign: "0.00" too.
std::string MagnitudeText(long long fen)
{
    return FenPlainText(std::llabs(fen), 2, true);
}

// The unit price of an amount and its quantity; 0 without a quantity and
// for a negative price.
double UnitPrice(double amount, double quantity)
{
    // A quantity within 0.00001 of zero counts as nil, which keeps a zero divisor out of the
    // division below. An amount of 100 with a quantity of -5 divides to -20 and so gives 0.
    if (std::fabs(quantity) <= 0.00001)
        return 0;
    const double price = amount / quantity;
    return price < -0.00001 ? 0 : price;
}

// +1 debit, -1 credit, 0 nil: by the amount, else by the quantity.
int SideOf(double amount, double quantity)
{
    // The bounds lie below one fen (0.01) and one quantity unit (0.0001), so they absorb
    // floating-point noise and no real figure. Amount 0 with quantity -3 gives -1; amount 5 with
    // quantity -3 gives 1, as the amount decides first.
    if (amount > 0.00001)
        return 1;
    if (amount < -0.00001)
        return -1;
    if (quantity > 0.00001)
        return 1;
    if (quantity < -0.00001)
        return -1;
    return 0;
}

std::string Printf(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The opening of an account's sums, net - debit + credit, exactly; none
// when it does not fit 64 bits. When it fits, one of the orders of adding
// does not pass 64 bits on the way: two terms that overflow together have
// the same sign, and the third then has the other.
std::optional<long long> OpeningOf(long long net, long long debit, long long credit)
{
    // Each order works on its own copy, so a failed try leaves nothing behind for the next. Net
    // 300, debit 500 and credit 100 give -100, a credit opening. With net at the 64-bit maximum,
    // debit -1 and credit -5, the first order overflows at once, while the second adds the -5
    // first and fits.
    long long a = net, b = net, c = credit;
    if (CheckedAdd(a, debit, -1) && CheckedAdd(a, credit))
        return a;
    if (CheckedAdd(b, credit) && CheckedAdd(b, debit, -1))
        return b;
    if (CheckedAdd(c, debit, -1) && CheckedAdd(c, net))
        return c;
    return std::nullopt;
}

} // namespace

std::string CBalanceCheck::Text() const
{
    // The order of the tests matters: a check that does not apply stays silent even after an
    // overflow, and an overflow is told before the totals are looked at, since CheckTotals stops
    // half way and leaves them incomplete.
    if (!applies)
        return std::string();
    if (overflow)
        return kSumOutOfBounds;
    if (Balanced())
        return "借贷平衡";
    // A difference or a turnover past the bound of amounts is no figure to show.
    const bool turnover = debitFen != creditFen;
    if (!IsFenInBounds(openingFen) || !IsFenInBounds(closingFen) ||
        (turnover && (!IsFenInBounds(debitFen) || !IsFenInBounds(creditFen))))
        return kSumOutOfBounds;
    std::string text = "借贷不平：";
    // sep stays empty until a first part is written, so the comma stands between parts. Opening
    // 500, turnovers 1000 and 1000 and closing 500 give 借贷不平：期初余额差额5.00（借），期末余额差额5.00（借）.
    std::string sep;
    if (openingFen != 0) {
        text += "期初余额差额" + MagnitudeText(openingFen) + (openingFen > 0 ? "（借）" : "（贷）");
        sep = "，";
    }
    if (turnover) {
        text += sep + "借方发生额" + MagnitudeText(debitFen) + "，贷方发生额" + MagnitudeText(creditFen);
        sep = "，";
    }
    if (closingFen != 0)
        text += sep + "期末余额差额" + MagnitudeText(closingFen) + (closingFen > 0 ? "（借）" : "（贷）");
    return text;
}

CZwFaShengEDoc::QueryDialog CZwFaShengEDoc::SetQueryDialog(QueryDialog dialog)
{
    // The old dialog is moved out and handed back, so a caller can restore it later.
    QueryDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

CBalanceCheck CZwFaShengEDoc::CheckTotals() const
{
    CBalanceCheck check;
    for (const zw::CBookTotals& s : m_sums) {
        // The view draws from this: an overflow is told, not raised.
        const std::optional<long long> opening = OpeningOf(s.netFen, s.debitFen, s.creditFen);
        // The chain stops at the first addition that does not fit. The totals then cover part of
        // the rows and mean nothing without the overflow flag.
        const bool added = opening && CheckedAdd(check.openingFen, *opening) &&
                           CheckedAdd(check.debitFen, s.debitFen) &&
                           CheckedAdd(check.creditFen, s.creditFen) && CheckedAdd(check.closingFen, s.netFen);
        if (!added) {
            check.overflow = true;
            break;
        }
    }
    // The sums date from the last LoadRows, while these parameters are read now, so after a
    // parameter change the two agree again once LoadRows has run.
    check.applies = IsGeneralLedger() && m_sAccount.empty() && m_sScope == "1" && !m_nDropZeroBalance &&
                    !m_nDropZeroTurnover;
    return check;
}

void CZwFaShengEDoc::OnCloseDocument()
{
    // LoadRows may have left another entry number here; it goes back to 0 before the base class
    // closes, not after.
    m_entry.m_nEntry = 0;
    CVoDoc::OnCloseDocument();
}

void CZwFaShengEDoc::OnInit()
{
    m_nKind = 0;
    // Reserves the five cells BuildRowTexts writes after the shown ones: the name, both balances
    // and their quantities.
    m_nExtraCells = HiddenCount;
    CStrArray& params = StateItems();
    // A list of another length gets the defaults: the period of today's month, the top level,
    // scope 1. The fill value 0 would read as an account code, so the account is cleared
    // separately.
    if (params.size() != ParamCount) {
        params.assign(ParamCount, "0");
        const int month = StrToInt(TodayText().substr(4, 2));
        params[StartParam] = m_pDatabase ? GetPeriodDate(*m_pDatabase, month, false) : std::string();
        params[EndParam] = m_pDatabase ? GetPeriodDate(*m_pDatabase, month, true) : std::string();
        params[AccountParam].clear();
        params[ScopeParam] = "1";
        params[OptBParam] = "1";
    }
    // The remembered month and day, in the open year.
    const std::string year = std::to_string(m_pDatabase ? YearOfYearFile(*m_pDatabase) : 0);
    // Keeps the four characters after the year: 20230105 becomes 20240105 when the open year is
    // 2024. A text of four characters or fewer gives the year alone.
    auto moved = [&year](const std::string& date) {
        return year + (date.size() > 4 ? date.substr(4, 4) : "");
    };
    m_sStartDate = moved(params[StartParam]);
    m_sEndDate = moved(params[EndParam]);
    m_sAccount = params[AccountParam];
    m_sScope = params[ScopeParam];
    m_nOptA = StrToInt(params[OptAParam]);
    m_nOptB = StrToInt(params[OptBParam]);
    m_nDropZeroBalance = StrToInt(params[DropZeroBalanceParam]);
    m_nDropZeroTurnover = StrToInt(params[DropZeroTurnoverParam]);
    m_nWithTurnover = StrToInt(params[WithTurnoverParam]);
}

void CZwFaShengEDoc::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "账户余额及发生额表";
    layout.nOpen = 0;
    layout.nTopNum = 2;
}

void CZwFaShengEDoc::DefaultColumns(CFormStruct& layout)
{
    // The entry number carries both choices as LoadRows packs them: odd with turnover, plus four
    // times the kind. Entry 0 has four columns, entry 1 has eight with the name hidden, and
    // entries 5, 9 and 13 have sixteen.
    const int e = m_entry.m_nEntry;
    const bool t = e % 2 == 1;
    const bool q = e / 4 > 0;
    enum Present { Always, T, TQ, Q };
    static const struct {
        const char* text;
        int type;
        int fact, less, more;
        Present present;
    } kColumns[] = {
        {"账户代码/CLASSNOSTRING/LEFT", 2, 1414, 0, 0, Always},
        {"账户名称/MDBSTRING/LEFT", 103, 4040, 0, 0, Always},
        {"期初余额方向/STRING/MID", 104, 202, 0, 0, T},
        {"期初数量/NUMBER/RIGHT", 130, 808, 0, 4, TQ},
        {"期初单价/NUMBER/RIGHT", 140, 1010, 2, 4, TQ},
        {"期初余额/NUMBER/RIGHT", 120, 1212, 2, 2, T},
        {"借方数量发生数/NUMBER/RIGHT", 133, 707, 0, 4, TQ},
        {"借发生额单价/NUMBER/RIGHT", 143, 909, 2, 4, TQ},
        {"借方发生额/NUMBER/RIGHT", 123, 1010, 2, 2, T},
        {"贷方数量发生数/NUMBER/RIGHT", 134, 707, 0, 4, TQ},
        {"贷发生额单价/NUMBER/RIGHT", 144, 909, 2, 4, TQ},
        {"贷方发生额/NUMBER/RIGHT", 124, 1010, 2, 2, T},
        {"期末余额方向/STRING/MID", 125, 202, 0, 0, Always},
        {"期末数量/NUMBER/RIGHT", 136, 808, 0, 4, Q},
        {"期末单价/NUMBER/RIGHT", 146, 1010, 2, 4, Q},
        {"期末余额/NUMBER/RIGHT", 126, 1212, 2, 2, Always},
    };
    layout.m_formulas.clear();
    for (const auto& c : kColumns) {
        const bool present = c.present == Always || (c.present == T && t) || (c.present == TQ && t && q) ||
                             (c.present == Q && q);
        if (!present)
            continue;
        CFormulaItem item;
        // The name is shown in the balance table, hidden beside the turnover.
        const int type = c.type == 103 && t ? 3 : c.type;
        // Types 3 and 103 are the same column modulo 100; the hundred marks it as shown. When it
        // is not shown, BuildRowTexts puts the name into a hidden cell of the row instead.
        item.Set(type, c.fact, c.less, c.more, c.text);
        layout.m_formulas.push_back(item);
    }
    CVoDoc::DefaultColumns(layout);
}

int CZwFaShengEDoc::ColumnState(CFormStruct& layout, int column)
{
    // The remainder drops the hundred that marks a shown column, so 2 and 102 both mean the code
    // column.
    return layout.m_formulas.at(Index(column)).nType % 100 == ColCode ? 1 : 2;
}

void CZwFaShengEDoc::DefaultHeadFoot(CFormStruct& layout)
{
    static const struct {
        int tail, row, place;
        const char* note;
        const char* words;
    } kFields[] = {
        {0, 0, 1, "账户代码前导", "账户代码："}, {0, 0, 10, "账户代码", "系统生成"},
        {0, 1, 1, "账户名称前导", "账户名称："}, {0, 1, 10, "账户名称", "系统生成"},
        {0, 1, 40, "日期", "系统生成"},          {0, 1, 85, "页码", "第 #pp 页"},
        {0, 1, 86, "套打页码", "#pp"},           {1, 0, 0, "主管前导", "会计主管："},
        {1, 0, 10, "主管名", "系统生成"},        {1, 0, 80, "制表员前导", "制表："},
        {1, 0, 88, "操作员(制表)", ""},
    };
    layout.m_headNotes.resize(std::size(kFields));
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        const auto& f = kFields[i];
        layout.m_headNotes[i].Set(f.tail, f.row, f.place, 1, 0, f.note, f.words);
    }
}

int CZwFaShengEDoc::AskParams(int /*open*/)
{
    if (!Dialog() || !m_pDatabase)
        return 0;
    // The dialog works on a copy, so a cancel leaves the members and the stored parameters
    // untouched. The last argument is the turnover option reversed, since the query asks for
    // balances only; it is reversed again on the way back.
    CBookQuery query(IsGeneralLedger() ? 1 : 0, *m_pDatabase, m_sStartDate, m_sEndDate, m_sAccount, m_sScope,
                     m_nOptA, m_nOptB, m_nDropZeroBalance, m_nDropZeroTurnover, m_nWithTurnover ? 0 : 1);
    if (!Dialog()(query))
        return 0;
    m_sStartDate = query.m_sStartDate;
    m_sEndDate = query.m_sEndDate;
    m_sAccount = query.m_sAccount;
    m_sScope = query.m_sScope;
    m_nOptA = query.m_nOptA;
    m_nOptB = query.m_nOptB;
    m_nDropZeroBalance = query.m_nDropZeroBalance;
    m_nDropZeroTurnover = query.m_nDropZeroTurnover;
    m_nWithTurnover = query.m_nBalanceOnly ? 0 : 1;
    StoreBookParams(ParamCount);
    return 1;
}

void CZwFaShengEDoc::StoreBookParams(std::size_t count)
{
    CStrArray& params = StateItems();
    // assign drops whatever the list held, so a derived table must write its own items after this
    // call. count must be at least ParamCount, because the nine places below are written without a
    // test.
    params.assign(count, std::string());
    params[StartParam] = m_sStartDate;
    params[EndParam] = m_sEndDate;
    params[AccountParam] = m_sAccount;
    params[ScopeParam] = m_sScope;
    params[OptAParam] = std::to_string(m_nOptA);
    params[OptBParam] = std::to_string(m_nOptB);
    params[DropZeroBalanceParam] = std::to_string(m_nDropZeroBalance);
    params[DropZeroTurnoverParam] = std::to_string(m_nDropZeroTurnover);
    params[WithTurnoverParam] = std::to_string(m_nWithTurnover);
}

void CZwFaShengEDoc::LoadRows()
{
    if (!m_pDatabase)
        return;
    CBookWait wait;
    m_rows.clear();
    m_rowStates.clear();
    m_sums.clear();
    CZwSubt chart(IsGeneralLedger() ? 1 : 0);
    // The listing starts from m_sAccount: scope 0 takes its subtree, another scope the next level.
    // An empty account means the top level.
    chart.Kno() = m_sAccount;
    CVoDataArray accounts;
    if (m_sScope == "0")
        chart.EnumSubtree(m_pDatabase, accounts);
    else
        chart.LoadAt(m_pDatabase, accounts, 2);
    std::vector<zw::CBookTotals> sums;
    int kind = 0;
    try {
        // accounts and sums must come back in step, because BuildRowTexts pairs them by index.
        // kind comes back with them and decides the columns.
        CLedgerTextRow(BookTable())
            .SumAccountBalances(m_nOptA != 0, m_nOptB != 0, m_nDropZeroBalance != 0, m_nDropZeroTurnover != 0,
                                m_sAccount, m_sStartDate, m_sEndDate, BookTable(), *m_pDatabase, kind,
                                accounts, sums);
    } catch (const CBookFilterError& e) {
        // A refused code empties both lists but does not return: layout, name and rows below are
        // still brought up to date.
        vo::fw::ShowMessage(QString::fromUtf8(e.what()), vo::fw::msg::Ok | vo::fw::msg::IconError);
        accounts.clear();
        sums.clear();
    }
    m_nKind = kind;
    // With turnover and kind 3 this is 13. The structure is rebuilt before the rows are written,
    // because the cell positions depend on it.
    const int entry = (m_nWithTurnover ? 1 : 0) + 4 * kind;
    if (entry != m_entry.m_nEntry) {
        m_entry.m_nEntry = entry;
        BuildStructure();
    }
    m_sAccountName =
        m_sAccount.empty() ? std::string() : AccountNameOf(AccountTable(), m_sAccount, *m_pDatabase);
    BuildRowTexts(accounts, sums);
    // Moved last, since BuildRowTexts still reads the list above.
    m_sums = std::move(sums);
}

void CZwFaShengEDoc::BuildRowTexts(const CVoDataArray& accounts, const std::vector<zw::CBookTotals>& sums)
{
    CBookWait wait;
    m_rows.clear();
    m_rowStates.clear();
    // A column that is not shown gives a negative position, which set skips, so one loop serves
    // the tables with and without turnover.
    const int code = FindDataColumn(ColCode), name = FindDataColumn(ColName);
    const int sides[2] = {FindDataColumn(ColOpeningSide), FindDataColumn(ColClosingSide)};
    // Per group (opening, debit, credit, closing): quantity, price, amount.
    const int columns[4][3] = {
        {FindDataColumn(ColOpeningQty), FindDataColumn(ColOpeningPrice), FindDataColumn(ColOpening)},
        {FindDataColumn(ColDebitQty), FindDataColumn(ColDebitPrice), FindDataColumn(ColDebit)},
        {FindDataColumn(ColCreditQty), FindDataColumn(ColCreditPrice), FindDataColumn(ColCredit)},
        {FindDataColumn(ColClosingQty), FindDataColumn(ColClosingPrice), FindDataColumn(ColClosing)},
    };
    const std::size_t hidden = Index(m_nDataCols);
    for (std::size_t i = 0; i < accounts.size() && i < sums.size(); ++i) {
        const zw::CBookTotals& s = sums[i];
        CStrArray row;
        std::string state;
        MakeEmptyRow(row, state);
        auto set = [&row](int at, const std::string& text) {
            if (at >= 0)
                row.SetAt(at, text);
        };
        set(code, RightTrimmed(accounts[i].m_Texts.at(CZwSubt::kKno)));
        const std::string accountName = RightTrimmed(accounts[i].m_Texts.at(CZwSubt::kNa));
        if (name >= 0)
            row.SetAt(name, accountName);
        else
            row.SetAt(hidden + HiddenName, accountName);

        // Amounts in fen, quantities in 1/10000: the opening is the closing
        // less the turnover, exactly. A sum past the bound of amounts (or an
        // opening past 64 bits) shows the sum sentence in place of a figure,
        // and its side where the sum is known.
        const std::optional<long long> fen[4] = {OpeningOf(s.netFen, s.debitFen, s.creditFen), s.debitFen,
                                                 s.creditFen, s.netFen};
        const std::optional<long long> units[4] = {OpeningOf(s.netUnits, s.debitUnits, s.creditUnits),
                                                   s.debitUnits, s.creditUnits, s.netUnits};
        // Groups 0 and 3 are balances, split into a side and a figure; 1 and 2 are turnovers,
        // which keep their own sign with side 1. A net of -12345 fen with a quantity of -10 shows
        // 贷, quantity 10, price 12.345 and amount 123.45.
        for (int g = 0; g < 4; ++g) {
            const bool shown = fen[g] && IsFenInBounds(*fen[g]);
            const double amount = fen[g] ? FenToYuan(*fen[g]) : 0.0;
            double quantity = units[g] ? zw::UnitsToQuantity(*units[g]) : 0.0;
            const double price = shown ? UnitPrice(amount, quantity) : 0.0;
            int side = 1;
            if (g == 0 || g == 3) {
                const int k = g == 0 ? 0 : 1;
                // The hidden cells take the signed figures, before the side is applied, whether or
                // not the balance columns are shown.
                row.SetAt(hidden + (k == 0 ? HiddenOpening : HiddenClosing), FenPlainText(fen[g], 2, true));
                row.SetAt(hidden + (k == 0 ? HiddenOpeningQty : HiddenClosingQty),
                          units[g] ? Printf("%.4f", quantity) : std::string(kSumOutOfBounds));
                // Without the side column side stays 1, so a credit balance keeps its minus sign.
                // With it, an amount of 5 and a quantity of -3 show 借 and -3, as the amount sets
                // the side for both.
                if (sides[k] >= 0) {
                    side = fen[g] ? SideOf(amount, quantity) : 0;
                    row.SetAt(sides[k], side > 0 ? "借" : side < 0 ? "贷" : "");
                }
                quantity *= side;
            }
            set(columns[g][0], units[g] ? PlainNumber(quantity, 2, 4) : std::string(kSumOutOfBounds));
            set(columns[g][1], PlainNumber(price, 0, 4));
            set(columns[g][2], FenPlainText(shown ? std::optional(*fen[g] * side) : fen[g], 0));
        }
        m_rows.push_back(std::move(row));
        m_rowStates.push_back(std::move(state));
    }
}

void CZwFaShengEDoc::AddBlock(CFormStruct& layout, int first, int last, int top, int bottom,
                              const std::string& text)
{
    // Data columns count from 0 and head blocks from 1: columns 2 to 4 become block columns 3 to
    // 5.
    layout.m_topWords.push_back({first + 1, top, last + 1, bottom, text});
}

void CZwFaShengEDoc::BuildVisibleColumns(CFormStruct& layout)
{
    layout.m_topWords.clear();
    const int n = layout.nTopNum;
    // h rows form the upper part of the heads and the rest the lower: 3 rows give 1 and 2. A
    // single row gives h = 0, so quantities turns false and a group gets one caption at full
    // height.
    const int h = n / 2;
    const int kind = m_entry.m_nEntry / 4;
    const bool quantities = kind > 0 && h >= 1;
    const std::string qtyWord = kind == 1 ? "数量" : kind == 2 ? "外币" : "数量或外币";
    const std::string priceWord = kind == 1 ? "单价" : kind == 2 ? "汇率" : "单价或汇率";
    auto wordOf = [&](int id) -> std::string {
        switch (id) {
        case ColOpeningSide:
        case ColClosingSide:
            return "向";
        case ColOpeningQty:
        case ColDebitQty:
        case ColCreditQty:
        case ColClosingQty:
            return qtyWord;
        case ColOpeningPrice:
        case ColDebitPrice:
        case ColCreditPrice:
        case ColClosingPrice:
            return priceWord;
        default:
            return "金额";
        }
    };
    // A group side by side with at least `least` shown columns: its caption
    // over it, and with quantities a word over each column below.
    auto place = [&](const std::vector<int>& ids, std::size_t least, const std::string& caption) {
        // Columns moved apart, or fewer than least, get separate heads, as one caption cannot span
        // a column of another group.
        int first = -1;
        std::vector<int> found;
        const bool together = FindColumnGroup(layout, first, found, ids);
        if (!together || found.size() < least || first < 0) {
            AddColumnHeadBlocks(layout, ids);
            return;
        }
        const int last = first + static_cast<int>(found.size()) - 1;
        if (!quantities) {
            AddBlock(layout, first, last, 1, n, caption);
            return;
        }
        AddBlock(layout, first, last, 1, h, caption);
        for (std::size_t k = 0; k < found.size(); ++k)
            AddBlock(layout, first + static_cast<int>(k), first + static_cast<int>(k), h + 1, n,
                     wordOf(found[k]));
    };

    if (FindDataColumn(ColName, &layout) >= 0) {
        AddColumnHeadBlocks(layout, {ColCode, ColName});
    } else if (const int code = FindDataColumn(ColCode, &layout); code >= 0) {
        AddBlock(layout, code, code, 1, n, "账    户");
    }
    place({ColOpeningSide, ColOpeningQty, ColOpeningPrice, ColOpening}, 1, "期初余额");
    if (quantities) {
        place({ColDebitQty, ColDebitPrice, ColDebit}, 1, "借方发生额");
        place({ColCreditQty, ColCreditPrice, ColCredit}, 1, "贷方发生额");
    } else {
        int first = -1;
        std::vector<int> found;
        if (FindColumnGroup(layout, first, found, {ColDebit, ColCredit}) && found.size() == 2 && n >= 2) {
            AddBlock(layout, first, first + 1, 1, h, "发  生  额");
            for (int k = 0; k < 2; ++k)
                AddBlock(layout, first + k, first + k, h + 1, n,
                         found[Index(k)] == ColDebit ? "借方" : "贷方");
        } else {
            AddColumnHeadBlocks(layout, {ColDebit, ColCredit});
        }
    }
    // The closing group asks for two columns: a closing amount alone keeps its own head.
    place({ColClosingSide, ColClosingQty, ColClosingPrice, ColClosing}, 2, "期末余额");
}

int CZwFaShengEDoc::GetCurrentAccount(std::string& code, int up)
{
    // code takes the account before it moves, so with up the caller learns which one was left:
    // from 1002-01-03, code keeps that text and m_sAccount becomes 1002-01.
    code = m_sAccount;
    if (m_sAccount.empty())
        return 0;
    if (up)
        m_sAccount = LeftOfLastChar(m_sAccount, '-');
    return 1;
}

int CZwFaShengEDoc::SetCurrentAccount(const std::string& code, int set)
{
    if (code.empty() || !m_pDatabase)
        return 0;
    // The count includes the code itself, so 1 is an account without sub-accounts. A return of 0
    // leaves m_sAccount unchanged, and with set = 0 the call is a pure question.
    if (CZwSubt(IsGeneralLedger() ? 1 : 0).CountCodeAndBelow(m_pDatabase, code) <= 1)
        return 0;
    if (set)
        m_sAccount = code;
    return 1;
}
