#pragma once

// One line of the multi-column book of an account: one column per account
// one level below it, debit columns first, then the credit columns (shown
// with the sign reversed), and the balance; and the queries that list the
// columns and make the lines, per voucher or per month. Only the book rows
// of the account's descendants are read, each in the column of its
// next-level ancestor. Amounts are whole fen.

#include "foundation/strarray.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CLedgerColumnRow {
public:
    // Empty texts, balance 0 and every column amount 0 (the count stays).
    void Clear();
    // n columns (new cells 0), then Clear.
    void SetColumnCount(int n);
    // Every column amount 0; texts and balance stay.
    void ClearAmounts();
    void SetDate(const std::string& date);

    bool operator==(const CLedgerColumnRow&) const = default;

    std::string sYear;
    std::string sMonth;
    std::string sDay;
    std::string sCer;
    std::string sSummary;
    std::vector<double> aColumns;
    double dBalance = 0.0;
};
using CLedgerColumnRowArray = std::vector<CLedgerColumnRow>;

// The amounts of a multi-column line in whole fen. The lines' builders add
// here and put the sums into the line they show (Put), so that a sum past
// the bound of amounts is told as such and one within it is exact; a sum
// past 64 bits raises CSumOverflow.
struct CColumnFen {
    explicit CColumnFen(std::size_t n = 0) : columns(n, 0) {}
    // Adds factor x fen to column i.
    void Add(std::size_t i, long long fen, long long factor = 1);
    // Adds the other's columns; the balance stays.
    void AddColumns(const CColumnFen& other);
    void ClearColumns();
    // The line's column amounts and balance.
    void Put(CLedgerColumnRow& line) const;

    std::vector<long long> columns;
    long long balance = 0;
};

// Closes a month of a multi-column book on the month's balance: the month's
// total line dated end (when shown) and the year's, whose columns add the
// month's; the month's columns start again from 0.
void CloseColumnMonth(CLedgerColumnRow& month, CColumnFen& monthFen, CColumnFen& year, const std::string& end,
                      bool showMonth, CLedgerColumnRowArray& rows);

// The columns of the multi-column book of the account: its next-level
// accounts of SUBT (general ledger) or XM, in the chart's order, those with
// DLF 0 or above (debit) first, then those with DLF below 0 (credit); the
// width is twice DLW, or 10 when DLF is 0. Appends to the three lists and
// returns the number of debit columns.
int ListColumnAccounts(bool generalLedger, const std::string& account, CStrArray& codes, CStrArray& names,
                       std::vector<int>& widths, vo::db::Database& db);

// Appends the lines of the multi-column book of the account (an empty code:
// every account) over the business months first to last of P0 (general
// ledger) or PX, with the record-status options of the detail book: an
// opening line "期初余额汇总" when rows precede the range, then per voucher
// (byMonth false; a month total for months of more than one voucher) or per
// month, each month closing with its year total. Returns the number of
// lines in rows.
int BuildColumnLedgerRows(bool generalLedger, bool optA, bool optB, const std::string& account,
                          const CStrArray& columnCodes, int debitColumns, const std::string& firstMonth,
                          const std::string& lastMonth, CLedgerColumnRowArray& rows, vo::db::Database& db,
                          bool byMonth);
