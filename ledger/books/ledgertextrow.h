#pragma once

// One line of an account book, and the book query engine that makes such
// lines from the book rows: the voucher lines of the general ledger (P0) and
// the rows of the cash and bank journals (PX), which share one shape (T, TT,
// CER, RN, MRY, KNO, OPNO, F, MY, NU, MK). The engine's operations are called
// on a context row whose sTable names the table; it selects the table of the
// queries and the rules of the record-status filter.
//
// The engine only reads. Amounts are summed in whole fen and quantities in
// 1/10000 (booksums.h): every figure of a line is a whole number of fen, so
// balances, totals and their directions are exact. A sum past the bound of
// amounts is put into its line all the same (a figure that is no amount,
// which the books show as the sum sentence and never read back); a sum past
// 64 bits raises CSumOverflow and the book is refused. Codes and months from the
// user are checked (bookfilter.h, CBookFilterError) and bound; a database
// error propagates to the caller, and the lines appended before it stay in
// the caller's array, which the engine never empties.

#include "foundation/vodata.h"
#include "foundation/vosql.h"
#include "ledger/books/booksums.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CLedgerTextRow;
using CLedgerTextRowArray = std::vector<CLedgerTextRow>;

class CLedgerTextRow {
public:
    CLedgerTextRow() = default;
    explicit CLedgerTextRow(std::string table) : sTable(std::move(table)) {}

    // Empties the six texts after sTable and zeroes the numbers; sTable stays.
    void Clear();
    // Empties the six texts after sTable; the numbers stay.
    void ClearText();
    // Year, month and day from a YYYYMMDD text.
    void SetDate(const std::string& date);
    // Adds the debit and credit, in whole fen, to the sums of a total line,
    // which stay exact however large they grow (FigureFen).
    void AddTurnoverTo(zw::CBookTotals& sums) const;
    // A total line of the sums' debit and credit that closes on the line
    // last: its balance and that balance's direction. Texts untouched.
    void PutTurnover(const zw::CBookTotals& sums, const CLedgerTextRow& last);

    bool operator==(const CLedgerTextRow&) const = default;

    std::string sTable; // in a context row "P0" or "PX"; empty in result rows
    std::string sYear;
    std::string sMonth;
    std::string sDay;
    std::string sCer;            // voucher number of a movement line
    std::string sSummary;        // summary, or the caption of an opening or total line
    std::string sOperator;       // OPNO
    std::int32_t nDirection = 0; // set on total lines only
    double dDebit = 0.0;
    double dCredit = 0.0;
    double dBalance = 0.0; // after the line, debit positive

    // ---- the engine, on a context row ----

    // The record-status condition, without a leading " And "; may be empty.
    // P0 (and any other name): optA includes unreviewed vouchers, else only
    // MK '4'. PX: optB the own book's rows (marks '0', '2', opening ''),
    // optA the other side's ('1', '2'), both joined with And.
    std::string GetStatusFilter(bool optA, bool optB) const;
    // The condition on KNO of a code list ("101;102", patterns with "*" and
    // "?"): each code or pattern with every account below it.
    static CVoSql BuildAccountFilter(const std::string& codeList);
    // The detail book of the accounts of the list (with their sub-accounts)
    // for the business months first to last ("01" to "12"): an opening line,
    // a line per book row, month totals for months of more than one row and
    // year totals from the second month on. Appends to rows and returns the
    // number of lines in rows.
    int BuildBookRows(bool optA, bool optB, const std::string& codeList, const std::string& firstMonth,
                      const std::string& lastMonth, CLedgerTextRowArray& rows, vo::db::Database& db) const;
    // The same with one month total (and year total from the second month
    // on) per month in place of the rows.
    int BuildMonthSummaryRows(bool optA, bool optB, const std::string& codeList,
                              const std::string& firstMonth, const std::string& lastMonth,
                              CLedgerTextRowArray& rows, vo::db::Database& db) const;
    // The sums of the balance and turnover table over the dates start to end
    // (YYYYMMDD) for each account of the list (rows of the chart, CZwSubt):
    // debit and credit turnover of the movement rows dated from start, and
    // the closing balance of every row up to end, of the account and every
    // account below it; the quantities only for accounts with FZ other than
    // "0". An account code, when given, restricts the rows read to it and
    // its descendants. Accounts whose closing amount and quantity are nil
    // (dropZeroBalance) or without turnover (dropZeroTurnover) leave the
    // list. sums[i] belongs to accounts[i] afterwards; kind is 0 amounts
    // only, 1 quantity accounts, 2 foreign-currency accounts, 3 both among
    // the remaining. Returns the number of accounts left.
    int SumAccountBalances(bool optA, bool optB, bool dropZeroBalance, bool dropZeroTurnover,
                           const std::string& account, const std::string& startDate,
                           const std::string& endDate, const std::string& table, vo::db::Database& db,
                           int& kind, CVoDataArray& accounts, std::vector<zw::CBookTotals>& sums) const;

    // A month text's number ("%d"); 0 when it does not begin with one.
    static int MonthNumber(const std::string& month);
};

// The detail book and the month-summary book over the rows of a table of
// the book rows' shape that a condition selects (" Where ...", values bound;
// the sub-ledger lines PM, for example), for the business months first to
// last (two digits each, checked by the caller). The order closes the
// lines' statement (" Order By ..."). Append to rows; return the number of
// lines in rows.
int BuildBookRowsWhere(const std::string& table, const CVoSql& where, const std::string& first,
                       const std::string& last, const std::string& order, CLedgerTextRowArray& rows,
                       vo::db::Database& db);
int BuildMonthSummaryRowsWhere(const std::string& table, const CVoSql& where, const std::string& first,
                               const std::string& last, CLedgerTextRowArray& rows, vo::db::Database& db);

// The captions of the books' opening and total lines.
namespace bookcaption {
inline constexpr const char* kOpening = "期 初 余 额 汇 总";
inline constexpr const char* kMonthTotal = "  本 月 合 计";
inline constexpr const char* kYearTotal = "  本 年 累 计";
} // namespace bookcaption
