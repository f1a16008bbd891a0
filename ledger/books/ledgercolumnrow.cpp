/*
 * Turns the ledger rows below one account into lines with one amount column per next-level account
 * and a running balance. ListColumnAccounts yields the codes and the number of debit columns,
 * which BuildColumnLedgerRows takes to sum the opening and then hand one ColumnQuery and the
 * opening sums to RowsByVoucher or RowsByMonth. Both read groups ordered by time and end a month
 * through CloseColumnMonth. Sums stay in whole fen in CColumnFen, and Put alone turns them into
 * the yuan amounts of a line.
 */
#include "ledger/books/ledgercolumnrow.h"

#include "admin/calendar.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "foundation/vodata.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/bookfilter.h"
#include "ledger/books/booksums.h"
#include "ledger/books/bookwalk.h"
#include "ledger/books/ledgertextrow.h"
#include "platform/db/database.h"

#include <algorithm>

using vo::db::Database;
using vo::db::Value;

namespace {

// What the two forms of lines share: the table, the condition, the key that
// cuts a code after the level below the account, and the columns.
struct ColumnQuery {
    std::string table;
    CVoSql condition; // " And ..." or empty
    std::string key;
    // Held by reference, so the caller's list must outlive the query; the position of a code in it
    // is the column number.
    const CStrArray& codes;
    int debitColumns;

    // Calls each(column, sign) for the columns a group's key falls into:
    // its own code or one above it (sign -1 for credit columns).
    template <class Each> void ForColumns(const std::string& key, Each each) const
    {
        // The scan goes on after a match, and the callers add to the balance once per match, so
        // the codes must be distinct and none may lie below another. A key that matches no code
        // changes neither a column nor the balance.
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const std::string& code = codes[i];
            // The character after the code must be the level mark: code "1001-01" takes "1001-01"
            // and "1001-01-02", but not "1001-011".
            const bool match =
                key == code || (key.size() > code.size() && key.compare(0, code.size(), code) == 0 &&
                                key[code.size()] == '-');
            if (match)
                each(i, static_cast<int>(i) < debitColumns ? 1 : -1);
        }
    }
};

CLedgerColumnRow EmptyLine(std::size_t columns)
{
    CLedgerColumnRow line;
    line.SetColumnCount(static_cast<int>(columns));
    return line;
}

// Walks the groups once and writes a line whenever the date or voucher number changes, then closes
// the month when TT changes.
void RowsByVoucher(const ColumnQuery& q, const std::string& first, const std::string& last,
                   const CColumnFen& opening, CLedgerColumnRowArray& rows, Database& db)
{
    CColumnFen year = opening, voucherFen(q.codes.size()), monthFen(q.codes.size());
    voucherFen.balance = opening.balance;
    CLedgerColumnRow voucher = EmptyLine(q.codes.size()), month = voucher;
    CMonthEnds ends(db);

    CVoSql sql;
    sql += "Select Sum(F*" + zw::FenOf("MY") + "),RTrim(TT),RTrim(Cer)," + q.key + ",Max(T),Max(Mry) From " +
           q.table + " \t\t";
    sql += "Where ";
    sql += MonthsBetween(first, last);
    sql += " And Cer<>''";
    sql += q.condition;
    // The key last, so that the groups of one voucher come in one order.
    sql += " Group By TT,Cer," + q.key + " Order By Max(T),Cer," + q.key;
    auto rs = db.Query(sql.text, sql.params);
    if (rs.IsEOF())
        return;

    std::string lastDate, lastCer, tt;
    bool any = false;
    int vouchers = 0;
    for (;;) {
        // The loop makes one extra pass after the last group, with empty texts in place of a row,
        // to write the last voucher and close the last month.
        const bool end = rs.IsEOF();
        const std::string date = end ? std::string() : rs.GetText(4);
        const std::string cer = end ? std::string() : rs.GetText(2);
        const std::string groupMonth = end ? std::string() : rs.GetText(1);
        if (any && (end || date != lastDate || cer != lastCer)) {
            voucherFen.Put(voucher);
            rows.push_back(voucher);
            // Only the columns restart; the balance runs on into the next voucher.
            voucherFen.ClearColumns();
            ++vouchers;
        }
        // Must follow the voucher step above, so that the month's last voucher is counted and
        // stands before its totals. On the first group tt is still empty, but no voucher has been
        // counted, so nothing is closed.
        if ((end || groupMonth != tt) && vouchers > 0) {
            monthFen.balance = voucherFen.balance;
            // A month of a single voucher gets no month total, which would only repeat that
            // voucher's amounts; the year line still follows.
            CloseColumnMonth(month, monthFen, year, ends.Of(tt), vouchers > 1, rows);
            vouchers = 0;
        }
        if (end)
            return;
        any = true;
        lastDate = date;
        lastCer = cer;
        tt = groupMonth;
        voucher.SetDate(date);
        voucher.sCer = cer;
        voucher.sSummary = rs.GetText(5);
        const long long sum = rs.GetLong(0);
        q.ForColumns(rs.GetText(3), [&](std::size_t i, int sign) {
            // A voucher's group of one key fills its column.
            voucherFen.columns[i] = 0;
            voucherFen.Add(i, sum, sign);
            // The sign turns the column only, never the balance: a sum of -500 fen in a credit
            // column shows as 5.00 there and lowers the balance by 5.00.
            AddOrThrow(voucherFen.balance, sum);
            monthFen.Add(i, sum, sign);
        });
        rs.MoveNext();
    }
}

void RowsByMonth(const ColumnQuery& q, const std::string& first, const std::string& last,
                 const CColumnFen& opening, CLedgerColumnRowArray& rows, Database& db)
{
    CColumnFen year = opening, monthFen(q.codes.size());
    monthFen.balance = opening.balance;
    CLedgerColumnRow month = EmptyLine(q.codes.size());
    CMonthEnds ends(db);

    CVoSql sql;
    sql += "Select Sum(F*" + zw::FenOf("MY") + "),RTrim(TT)," + q.key + " From " + q.table + " \t\t";
    sql += "Where ";
    sql += MonthsBetween(first, last);
    sql += " And Cer<>''";
    sql += q.condition;
    // The order of keys within a month does not matter here, because each group is simply added to
    // its column.
    sql += " Group By TT," + q.key + " Order By TT";
    auto rs = db.Query(sql.text, sql.params);
    if (rs.IsEOF())
        return;

    std::string tt;
    for (;;) {
        const bool end = rs.IsEOF();
        const std::string groupMonth = end ? std::string() : rs.GetText(1);
        // An empty tt marks the first pass, when there is no month to close yet.
        if (!tt.empty() && (end || groupMonth != tt))
            CloseColumnMonth(month, monthFen, year, ends.Of(tt), true, rows);
        if (end)
            return;
        tt = groupMonth;
        const long long sum = rs.GetLong(0);
        q.ForColumns(rs.GetText(2), [&](std::size_t i, int sign) {
            monthFen.Add(i, sum, sign);
            AddOrThrow(monthFen.balance, sum);
        });
        rs.MoveNext();
    }
}

} // namespace

void CLedgerColumnRow::Clear()
{
    sYear.clear();
    sMonth.clear();
    sDay.clear();
    sCer.clear();
    sSummary.clear();
    dBalance = 0.0;
    ClearAmounts();
}

void CLedgerColumnRow::SetColumnCount(int n)
{
    // A negative count is taken as no columns.
    aColumns.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
    Clear();
}

void CLedgerColumnRow::ClearAmounts()
{
    std::fill(aColumns.begin(), aColumns.end(), 0.0);
}

void CLedgerColumnRow::SetDate(const std::string& date)
{
    SplitBookDate(date, sYear, sMonth, sDay);
}

void CloseColumnMonth(CLedgerColumnRow& month, CColumnFen& monthFen, CColumnFen& year, const std::string& end,
                      bool showMonth, CLedgerColumnRowArray& rows)
{
    month.SetDate(end);
    month.sCer.clear();
    month.sSummary = "本 月 合 计";
    monthFen.Put(month);
    if (showMonth)
        rows.push_back(month);
    year.AddColumns(monthFen);
    // The month's balance already runs on from the opening, so it is assigned, not added: an
    // opening of 100 and a month of 50 give 150 in both lines.
    year.balance = monthFen.balance;
    // Copied from the month line for its date and empty voucher number; Put then replaces the
    // amounts.
    CLedgerColumnRow& yearLine = rows.emplace_back(month);
    year.Put(yearLine);
    yearLine.sSummary = "本 年 累 计";
    // Must come after the year has taken the columns; the balance is kept for the next month.
    monthFen.ClearColumns();
}

void CColumnFen::Add(std::size_t i, long long fen, long long factor)
{
    AddOrThrow(columns.at(i), fen, factor);
}

void CColumnFen::AddColumns(const CColumnFen& other)
{
    // Adds into a copy, so that an overflow raised halfway leaves these sums unchanged.
    CColumnFen sum = *this;
    for (std::size_t i = 0; i < std::min(sum.columns.size(), other.columns.size()); ++i)
        sum.Add(i, other.columns[i]);
    *this = std::move(sum);
}

void CColumnFen::ClearColumns()
{
    std::fill(columns.begin(), columns.end(), 0);
}

void CColumnFen::Put(CLedgerColumnRow& line) const
{
    line.aColumns.resize(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
        line.aColumns[i] = FenToYuan(columns[i]);
    line.dBalance = FenToYuan(balance);
}

int ListColumnAccounts(bool generalLedger, const std::string& account, CStrArray& codes, CStrArray& names,
                       std::vector<int>& widths, Database& db)
{
    CZwSubt chart(generalLedger ? 1 : 0);
    chart.SetCode(account);
    CVoDataArray below;
    chart.LoadAt(&db, below, 2);
    int debit = 0;
    // Two passes over the same accounts put the debit side first and keep the chart's order within
    // each side: sides 1, -1, 0 come out as first, third, second, and 2 is returned.
    for (const bool debitSide : {true, false}) {
        for (const CVoData& row : below) {
            const int side = row.m_Longs.at(CZwSubt::kDlf);
            if ((side >= 0) != debitSide)
                continue;
            // The three lists grow together, so one index means one account. The returned count
            // marks the first credit column only if the lists were empty at the call.
            codes.push_back(RightTrimmed(row.m_Texts.at(CZwSubt::kKno)));
            names.push_back(RightTrimmed(row.m_Texts.at(CZwSubt::kNa)));
            widths.push_back(2 * (side == 0 ? 5 : row.m_Longs.at(CZwSubt::kDlw)));
            debit += debitSide ? 1 : 0;
        }
    }
    return debit;
}

int BuildColumnLedgerRows(bool generalLedger, bool optA, bool optB, const std::string& account,
                          const CStrArray& columnCodes, int debitColumns, const std::string& firstMonth,
                          const std::string& lastMonth, CLedgerColumnRowArray& rows, Database& db,
                          bool byMonth)
{
    if (!account.empty())
        CheckAccountCode(account);
    const std::string first = CheckMonthText(firstMonth, false);
    const std::string last = CheckMonthText(lastMonth, true);
    const std::string table = generalLedger ? "P0" : "PX";
    const std::string status = CLedgerTextRow(table).GetStatusFilter(optA, optB);

    ColumnQuery q{table, {}, {}, columnCodes, debitColumns};
    // GetStatusFilter returns the condition without its leading " And ", which is put back here.
    if (!status.empty())
        q.condition += " And " + status;
    // Account "1001" reads "1001-02" but neither "1001" itself nor "10012". An empty account adds
    // no condition.
    if (!account.empty())
        q.condition.Bind(" And KNO Like ?", CVoData::LikeLiteral(account) + "-*");
    q.key = NextLevelCodeOf("KNO", account);

    // The opening: the rows before the first month and the opening rows.
    CColumnFen openingFen(columnCodes.size());
    // Set by the presence of groups, not by their amounts, so an opening whose sums cancel to 0
    // still gets its line.
    bool hasOpening = false;
    {
        CVoSql sql;
        sql += "Select Sum(F*" + zw::FenOf("MY") + ")," + q.key + " From " + table;
        // The brackets keep the Or together when further conditions are appended. Rows without a
        // voucher number count here whatever their month, and the later queries leave them out, so
        // they are not summed twice.
        sql.Bind(" Where (TT<? Or Cer='')", first);
        sql += q.condition;
        sql += " Group By " + q.key;
        for (auto rs = db.Query(sql.text, sql.params); !rs.IsEOF(); rs.MoveNext()) {
            hasOpening = true;
            const long long sum = rs.GetLong(0);
            q.ForColumns(rs.GetText(1), [&](std::size_t i, int sign) {
                openingFen.Add(i, sum, sign);
                AddOrThrow(openingFen.balance, sum);
            });
        }
    }
    if (hasOpening) {
        // The reference is good only until rows grows again, so the line is completed before any
        // other is appended.
        CLedgerColumnRow& opening = rows.emplace_back(EmptyLine(columnCodes.size()));
        openingFen.Put(opening);
        opening.SetDate(GetPeriodDate(db, CLedgerTextRow::MonthNumber(first), false));
        opening.sSummary = "期初余额汇总";
    }
    if (byMonth)
        RowsByMonth(q, first, last, openingFen, rows, db);
    else
        RowsByVoucher(q, first, last, openingFen, rows, db);
    // Lines that were in rows before the call are counted too.
    return static_cast<int>(rows.size());
}
