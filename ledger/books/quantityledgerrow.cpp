/*
 * Turns book rows into ledger lines that carry an amount and a quantity side by side. The account
 * entry point checks its input and builds a condition; the condition-based one does the reading,
 * so other row sources can share it. It first sums the rows before the range into an opening line,
 * then reads the movements one by one and hands them to a month walk that inserts the totals.
 * Running balances are kept as integers and turned into doubles only for display, so rounding does
 * not build up from line to line.
 */
#include "ledger/books/quantityledgerrow.h"

#include "admin/calendar.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookfilter.h"
#include "ledger/books/booksums.h"
#include "ledger/books/bookwalk.h"
#include "ledger/books/ledgertextrow.h"
#include "platform/db/database.h"

using vo::db::Database;
using vo::db::Value;

void CQuantityLedgerRow::Clear()
{
    *this = CQuantityLedgerRow();
}

void CQuantityLedgerRow::ClearText()
{
    sYear.clear();
    sMonth.clear();
    sDay.clear();
    sCer.clear();
    sSummary.clear();
}

// Converts the displayed doubles back to integers before adding: 12.34 adds 1234 fen, a quantity
// of 1.5 adds 15000 units. The balances are left out, since a total line takes its balance from
// its last line. If a later addition throws, the earlier ones have already changed the sums.
void CQuantityLedgerRow::AddTurnoverTo(zw::CBookTotals& sums) const
{
    AddOrThrow(sums.debitFen, zw::FigureFen(dDebit));
    AddOrThrow(sums.creditFen, zw::FigureFen(dCredit));
    AddOrThrow(sums.debitUnits, ToUnits(dDebitQty, zw::kQuantityDecimals));
    AddOrThrow(sums.creditUnits, ToUnits(dCreditQty, zw::kQuantityDecimals));
}

void CQuantityLedgerRow::PutTurnover(const zw::CBookTotals& sums, const CQuantityLedgerRow& last)
{
    dDebit = FenToYuan(sums.debitFen);
    dCredit = FenToYuan(sums.creditFen);
    dDebitQty = zw::UnitsToQuantity(sums.debitUnits);
    dCreditQty = zw::UnitsToQuantity(sums.creditUnits);
    // The balance is copied, not computed as debit less credit, which would lose what was carried
    // in: opening 100, debit 30 and credit 10 must close on 120, not 20.
    dBalance = last.dBalance;
    dBalanceQty = last.dBalanceQty;
}

void CQuantityLedgerRow::SetDate(const std::string& date)
{
    SplitBookDate(date, sYear, sMonth, sDay);
}

int BuildQuantityLedgerRows(bool optA, bool optB, const std::string& account, const std::string& firstMonth,
                            const std::string& lastMonth, CQuantityLedgerRowArray& rows, Database& db,
                            const std::string& table)
{
    // The checks come before the first query, so refused input leaves the caller's rows untouched.
    // The table name must be checked because it goes into the statement as text and cannot be
    // bound.
    CheckBookTable(table);
    CheckAccountCode(account);
    const std::string first = CheckMonthText(firstMonth, false);
    const std::string last = CheckMonthText(lastMonth, true);
    const CLedgerTextRow context(table);
    const std::string status = context.GetStatusFilter(optA, optB);
    CVoSql where;
    where.Bind(" Where KNO=?", account);
    // An empty filter must add nothing, as a trailing And would break the statement.
    if (!status.empty())
        where += " And " + status;
    return BuildQuantityRowsWhere(table, where, first, last, " Order By T,CER", rows, db);
}

int BuildQuantityRowsWhere(const std::string& table, const CVoSql& where, const std::string& first,
                           const std::string& last, const std::string& order, CQuantityLedgerRowArray& rows,
                           Database& db)
{
    CheckBookTable(table);
    const std::string from = " From " + table;

    const std::string fen = zw::FenOf("MY"), units = zw::UnitsOf("NU");
    // A copy, because the movement query below needs the condition without this addition. Both
    // queries append with And, so a top-level Or in the caller's condition needs its own
    // parentheses.
    CVoSql beforeSql = where;
    beforeSql.Bind(" And (TT<? Or Cer='' Or Cer Is Null)", first);
    const std::string& before = beforeSql.text;
    const std::vector<Value>& beforeParams = beforeSql.params;
    CQuantityLedgerRow running, month, year;
    zw::CBookTotals openingSums;
    long long balance = 0, balanceUnits = 0;
    {
        auto rs = db.Query("Select Sum(iif(F>0 And Cer<>''," + units + ",0)),Sum(iif(F>0 And Cer<>''," + fen +
                               ",0)),Sum(iif(F<0 And Cer<>''," + units + ",0)),Sum(iif(F<0 And Cer<>''," +
                               fen + ",0)),Sum(F*" + units + "),Sum(F*" + fen + "),Count(*)" + from + before,
                           beforeParams);
        // Sums over no rows still return one row, of nulls, so the count decides whether there is
        // an opening line. Without one, both balances start at zero.
        const long long count = rs.IsEOF() ? 0 : rs.GetLong(6);
        if (count > 0) {
            auto text = db.Query("Select Max(RTrim(Mry)),Max(RTrim(OPNO))" + from + before, beforeParams);
            CQuantityLedgerRow& opening = running;
            opening.sSummary = first == "01" && count == 1 ? text.GetText(0) : bookcaption::kOpening;
            opening.sOperator = text.GetText(1);
            openingSums.debitUnits = rs.GetLong(0);
            openingSums.debitFen = rs.GetLong(1);
            openingSums.creditUnits = rs.GetLong(2);
            openingSums.creditFen = rs.GetLong(3);
            // Fills in the turnover only; the line closes on itself here, and its balances are set
            // just below from the signed sums, which also include rows without a voucher number.
            opening.PutTurnover(openingSums, opening);
            balanceUnits = rs.GetLong(4);
            balance = rs.GetLong(5);
            opening.dBalanceQty = zw::UnitsToQuantity(balanceUnits);
            opening.dBalance = FenToYuan(balance);
            opening.SetDate(GetPeriodDate(db, CLedgerTextRow::MonthNumber(first), false));
            rows.push_back(opening);
            // The year starts with the opening's turnover and balance, the month with the balance
            // alone.
            year = opening;
            month.dBalance = opening.dBalance;
            month.dBalanceQty = opening.dBalanceQty;
        }
    }

    // Months compare as numbers. Opening rows, whether their number is
    // blank, empty or missing, are not movements: they are in the opening.
    CVoSql moves;
    moves += "Select RTrim(T),RTrim(CER),Rtrim(MRY),Rtrim(TT),Rtrim(OPNO),F,NU,MY" + from;
    moves += where;
    moves += " And CER<>'' And ";
    moves += MonthsBetween(first, last);
    moves += order;
    auto rs = db.Query(moves.text, moves.params);
    if (rs.IsEOF())
        return static_cast<int>(rows.size());
    CMonthEnds ends(db);
    CMonthWalk<CQuantityLedgerRow> walk(rows, month, year, ends, openingSums);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const double f = rs.GetDouble(5), nu = rs.GetDouble(6), my = rs.GetDouble(7);
        // F picks the side: with F = -1 and NU = 2.5 the debit is 0 and the credit 25000 units, so
        // the balance falls by 25000.
        const long long debitUnits = ToUnits(0.5 * (1 + f) * nu, zw::kQuantityDecimals);
        const long long creditUnits = ToUnits(0.5 * (1 - f) * nu, zw::kQuantityDecimals);
        const long long debit = ToFen(0.5 * (1 + f) * my), credit = ToFen(0.5 * (1 - f) * my);
        AddOrThrow(balanceUnits, debitUnits);
        AddOrThrow(balanceUnits, creditUnits, -1);
        AddOrThrow(balance, debit);
        AddOrThrow(balance, credit, -1);
        running.SetDate(rs.GetText(0));
        running.sCer = rs.GetText(1);
        running.sSummary = rs.GetText(2);
        running.sOperator = rs.GetText(4);
        running.dDebitQty = zw::UnitsToQuantity(debitUnits);
        running.dDebit = FenToYuan(debit);
        running.dCreditQty = zw::UnitsToQuantity(creditUnits);
        running.dCredit = FenToYuan(credit);
        running.dBalanceQty = zw::UnitsToQuantity(balanceUnits);
        running.dBalance = FenToYuan(balance);
        // The walk gets the business month TT, while the line shows the date from T.
        walk.Add(rs.GetText(3), running);
    }
    walk.Finish();
    return static_cast<int>(rows.size());
}
