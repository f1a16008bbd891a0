#include "ledger/books/ledgercolumnrow.h"

#include "admin/calendar.h"
#include "foundation/strhelp.h"
#include "foundation/vodata.h"
#include "ledger/books/bookfilter.h"
#include "ledger/books/booksums.h"
#include "ledger/books/bookwalk.h"
#include "ledger/books/ledgertextrow.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"

#include <algorithm>

using vo::db::Database;
using vo::db::Value;

namespace {

using zw::AddFen;

// What the two forms of lines share: the table, the condition, the key that
// cuts a code after the level below the account, and the columns.
struct ColumnQuery {
    std::string table;
    CVoSql condition; // " And ..." or empty
    std::string key;
    const CStrArray& codes;
    int debitColumns;

    // Calls each(column, sign) for the columns a group's key falls into:
    // its own code or one above it (sign -1 for credit columns).
    template <class Each> void ForColumns(const std::string& key, Each each) const
    {
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const std::string& code = codes[i];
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

void RowsByVoucher(const ColumnQuery& q, const std::string& first, const std::string& last,
                   const CLedgerColumnRow* opening, CLedgerColumnRowArray& rows, Database& db)
{
    CLedgerColumnRow year = opening ? *opening : EmptyLine(q.codes.size());
    CLedgerColumnRow voucher = year;
    voucher.ClearAmounts();
    CLedgerColumnRow month = EmptyLine(q.codes.size());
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
        const bool end = rs.IsEOF();
        const std::string date = end ? std::string() : rs.GetText(4);
        const std::string cer = end ? std::string() : rs.GetText(2);
        const std::string groupMonth = end ? std::string() : rs.GetText(1);
        if (any && (end || date != lastDate || cer != lastCer)) {
            rows.push_back(voucher);
            voucher.ClearAmounts();
            ++vouchers;
        }
        if ((end || groupMonth != tt) && vouchers > 0) {
            month.SetDate(ends.Of(tt));
            month.sCer.clear();
            month.sSummary = "本 月 合 计";
            month.dBalance = voucher.dBalance;
            if (vouchers > 1)
                rows.push_back(month);
            year.AddAmounts(month);
            year.sSummary = "本 年 累 计";
            rows.push_back(year);
            month.ClearAmounts();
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
            voucher.aColumns[i] = FenToYuan(sign * sum);
            voucher.dBalance = AddFen(voucher.dBalance, sum);
            month.aColumns[i] = AddFen(month.aColumns[i], sign * sum);
        });
        rs.MoveNext();
    }
}

void RowsByMonth(const ColumnQuery& q, const std::string& first, const std::string& last,
                 const CLedgerColumnRow* opening, CLedgerColumnRowArray& rows, Database& db)
{
    CLedgerColumnRow year = opening ? *opening : EmptyLine(q.codes.size());
    CLedgerColumnRow month = year;
    month.ClearAmounts();
    CMonthEnds ends(db);

    CVoSql sql;
    sql += "Select Sum(F*" + zw::FenOf("MY") + "),RTrim(TT)," + q.key + " From " + q.table + " \t\t";
    sql += "Where ";
    sql += MonthsBetween(first, last);
    sql += " And Cer<>''";
    sql += q.condition;
    sql += " Group By TT," + q.key + " Order By TT";
    auto rs = db.Query(sql.text, sql.params);
    if (rs.IsEOF())
        return;

    std::string tt;
    for (;;) {
        const bool end = rs.IsEOF();
        const std::string groupMonth = end ? std::string() : rs.GetText(1);
        if (!tt.empty() && (end || groupMonth != tt)) {
            month.SetDate(ends.Of(tt));
            month.sCer.clear();
            month.sSummary = "本 月 合 计";
            rows.push_back(month);
            year.AddAmounts(month);
            year.sSummary = "本 年 累 计";
            rows.push_back(year);
            month.ClearAmounts();
        }
        if (end)
            return;
        tt = groupMonth;
        const long long sum = rs.GetLong(0);
        q.ForColumns(rs.GetText(2), [&](std::size_t i, int sign) {
            month.aColumns[i] = AddFen(month.aColumns[i], sign * sum);
            month.dBalance = AddFen(month.dBalance, sum);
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
    aColumns.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
    Clear();
}

void CLedgerColumnRow::ClearAmounts()
{
    std::fill(aColumns.begin(), aColumns.end(), 0.0);
}

void CLedgerColumnRow::AddAmounts(const CLedgerColumnRow& other)
{
    sYear = other.sYear;
    sMonth = other.sMonth;
    sDay = other.sDay;
    sCer = other.sCer;
    sSummary = other.sSummary;
    const std::size_t n = std::min(aColumns.size(), other.aColumns.size());
    for (std::size_t i = 0; i < n; ++i)
        aColumns[i] = AddFen(aColumns[i], ToFen(other.aColumns[i]));
    dBalance = other.dBalance;
}

void CLedgerColumnRow::SetDate(const std::string& date)
{
    SplitBookDate(date, sYear, sMonth, sDay);
}

int ListColumnAccounts(bool generalLedger, const std::string& account, CStrArray& codes, CStrArray& names,
                       std::vector<int>& widths, Database& db)
{
    CZwSubt chart(generalLedger ? 1 : 0);
    chart.SetCode(account);
    CVoDataArray below;
    chart.LoadAt(&db, below, 2);
    int debit = 0;
    for (const bool debitSide : {true, false}) {
        for (const CVoData& row : below) {
            const int side = row.m_Longs.at(CZwSubt::kDlf);
            if ((side >= 0) != debitSide)
                continue;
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
    if (!status.empty())
        q.condition += " And " + status;
    if (!account.empty())
        q.condition.Bind(" And KNO Like ?", CVoData::LikeLiteral(account) + "-*");
    q.key = NextLevelCodeOf("KNO", account);

    // The opening: the rows before the first month and the opening rows.
    CLedgerColumnRow opening = EmptyLine(columnCodes.size());
    bool hasOpening = false;
    {
        CVoSql sql;
        sql += "Select Sum(F*" + zw::FenOf("MY") + ")," + q.key + " From " + table;
        sql.Bind(" Where (TT<? Or Cer='')", first);
        sql += q.condition;
        sql += " Group By " + q.key;
        for (auto rs = db.Query(sql.text, sql.params); !rs.IsEOF(); rs.MoveNext()) {
            hasOpening = true;
            const long long sum = rs.GetLong(0);
            q.ForColumns(rs.GetText(1), [&](std::size_t i, int sign) {
                opening.aColumns[i] = AddFen(opening.aColumns[i], sign * sum);
                opening.dBalance = AddFen(opening.dBalance, sum);
            });
        }
    }
    if (hasOpening) {
        opening.SetDate(GetPeriodDate(db, CLedgerTextRow::MonthNumber(first), false));
        opening.sSummary = "期初余额汇总";
        rows.push_back(opening);
    }
    if (byMonth)
        RowsByMonth(q, first, last, hasOpening ? &opening : nullptr, rows, db);
    else
        RowsByVoucher(q, first, last, hasOpening ? &opening : nullptr, rows, db);
    return static_cast<int>(rows.size());
}
