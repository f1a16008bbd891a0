/*
 * Revalues foreign-currency accounts at a month's rate and makes voucher lines of the differences.
 * CollectExchangeLines lists the accounts with FZ '2' in code order and hands them one at a time
 * to ExchangeLineForAccount, which reads balances and rate and fills at most one account line. The
 * contra array is shared by these calls: differences are netted there by HO account, so its lines
 * are final only after the last account. Amounts stay signed until the closing pass turns them
 * into debits and credits.
 */
#include "ledger/periods/exchangecarry.h"

#include "admin/calendar.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookfilter.h"
#include "ledger/books/booksums.h"
#include "ledger/accounts/currencies.h"
#include "ledger/books/ledgertextrow.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using vo::db::Database;
using vo::db::Value;

namespace {

std::string MonthText(const char* format, int month)
{
    char text[64];
    std::snprintf(text, sizeof text, format, month);
    return text;
}

} // namespace

int ExchangeLineForAccount(const std::string& tt, const std::string& account, CVoucherLine& line,
                           CVoucherLineArray& contra, Database& db)
{
    line.Clear();
    const std::string month = CheckMonthText(tt, true);
    CZwSubt row(1);
    row.Kno() = account;
    if (row.Select(&db, 1, 0) != 1)
        return 0;
    // Months before the given one count too, so these are balances and not the movement of one
    // month. The row count is needed because Sum over no rows gives Null.
    auto sums = db.Query("Select Count(*),Sum(F*" + zw::FenOf("MY") + "),Sum(F*" + zw::UnitsOf("NU") +
                             ") From P0 Where KNO=? And TT<=? And Mk='4'",
                         std::vector<Value>{account, month});
    if (sums.IsEOF() || sums.GetLong(0) <= 0)
        return 0;
    const int m = CLedgerTextRow::MonthNumber(month);
    const double rate = GetExchangeRate(GetPeriodDate(db, m, true), account, db, 1);
    // A rate of nil means no rate: carried on, it would value the foreign balance at 0 and write
    // off the whole home balance.
    if (std::fabs(rate) < 0.000001)
        return 0;
    // The foreign balance at the rate, less the balance in the home currency;
    // a value or difference that is no amount refuses the carry.
    const double value = rate * zw::UnitsToQuantity(sums.GetLong(2));
    if (!IsAmountInBounds(value))
        throw CSumOverflow();
    long long difference = ToFen(value);
    // 100.00 of foreign money at 7.10 is worth 71000 fen; against a home balance of 70000 fen the
    // difference is +1000, a gain of 10.00.
    AddOrThrow(difference, sums.GetLong(1), -1);
    AmountFenOrThrow(difference);
    if (difference == 0)
        return 0;
    line.KNO = account;
    line.F = 1;
    line.MY = FenToYuan(difference);
    line.MRY = MonthText(difference < 0 ? "转出%d月份汇兑损失" : "转出%d月份汇兑收益", m);

    CCurrencyRecord currency;
    if (!GetWbtRecord(RightTrimmed(row.Fzn()), currency, db))
        return 1;
    auto counter = std::find_if(contra.begin(), contra.end(),
                                [&](const CVoucherLine& c) { return c.KNO == currency.HO; });
    if (counter == contra.end()) {
        if (CZwSubt(1).CountCodeAndBelow(&db, currency.HO) != 1)
            return 1;
        CVoucherLine added;
        added.F = 1;
        added.KNO = currency.HO;
        contra.push_back(added);
        counter = contra.end() - 1;
    }
    // The counter line takes the opposite sign: a gain of 10.00 and then a loss of 4.00 bring it
    // to -10.00 and then -6.00.
    long long net = ToFen(counter->MY);
    AddOrThrow(net, difference, -1);
    AmountFenOrThrow(net);
    counter->MY = FenToYuan(net);
    if (net == 0) {
        contra.erase(counter);
        return 1;
    }
    // The signs are those of the counter side, so a negative net is a gain here, the reverse of
    // the test for the account line.
    counter->MRY = MonthText(net < 0 ? "转入%d月份汇兑收益" : "转入%d月份汇兑损失", m);
    return 2;
}

int CollectExchangeLines(const std::string& tt, CVoucherLineArray& lines, Database& db,
                         const ExchangeProgress& progress)
{
    // Filled only after the last account, so an exception on the way leaves it empty.
    lines.clear();
    std::vector<std::string> accounts;
    for (auto rs = db.Query("Select Trim(KNO) From Subt Where Trim(FZ)='2' Order By KNO"); !rs.IsEOF();
         rs.MoveNext())
        accounts.push_back(rs.GetText(0));
    CVoucherLineArray all;
    CVoucherLineArray contra;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        if (progress)
            progress(static_cast<int>(i), static_cast<int>(accounts.size()));
        CVoucherLine line;
        const int made = ExchangeLineForAccount(tt, accounts[i], line, contra, db);
        // Counter lines are not taken over yet, as a later account may still change or remove
        // them.
        if (made == 1 || made == 2)
            all.push_back(line);
    }
    // Debits first, in order; the others turn into credits of the positive amount.
    all.insert(all.end(), contra.begin(), contra.end());
    CVoucherLineArray credits;
    for (CVoucherLine& l : all) {
        if (ToFen(l.MY) > 0) {
            lines.push_back(l);
        } else {
            // A counter line of -6.00 becomes F -1 with MY 6.00.
            l.F = -1;
            l.MY = -l.MY;
            credits.push_back(l);
        }
    }
    lines.insert(lines.end(), credits.begin(), credits.end());
    return static_cast<int>(lines.size());
}
