#pragma once

// One line of the quantity and amount book of an account (accounts kept with
// quantities or a foreign currency, whose NU holds the quantity or the
// foreign amount), and the query that makes the lines of one account. The
// lines follow the detail book's walk (ledgertextrow.h): an opening line,
// one line per book row, month totals for months of more than one row and
// year totals from the second month on. Amounts are whole fen, quantities
// whole 1/10000.

#include "foundation/vosql.h"
#include "ledger/books/booksums.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CQuantityLedgerRow {
public:
    // Empties the six texts and zeroes the six numbers.
    void Clear();
    // Empties the first five texts; the operator and the numbers stay.
    void ClearText();
    void SetDate(const std::string& date);
    // Adds the amounts in whole fen and the quantities in 1/10000 to the
    // sums of a total line, which stay exact however large they grow.
    void AddTurnoverTo(zw::CBookTotals& sums) const;
    // A total line of the sums that closes on the line last (its two
    // balances). Texts untouched.
    void PutTurnover(const zw::CBookTotals& sums, const CQuantityLedgerRow& last);

    bool operator==(const CQuantityLedgerRow&) const = default;

    std::string sYear;
    std::string sMonth;
    std::string sDay;
    std::string sCer;
    std::string sSummary;
    std::string sOperator;
    double dDebitQty = 0.0;
    double dDebit = 0.0;
    double dCredit = 0.0;
    double dCreditQty = 0.0;
    double dBalance = 0.0;
    double dBalanceQty = 0.0;
};
using CQuantityLedgerRowArray = std::vector<CQuantityLedgerRow>;

// Appends the lines of the account (this account alone, a code of the chart)
// over the business months first to last of the book table ("P0" or "PX"),
// with the record-status options of the detail book. The movement lines are
// the rows with a voucher number: an opening row, typed (four blanks) or
// carried (empty), counts in the opening line only. Returns the number of
// lines in rows.
int BuildQuantityLedgerRows(bool optA, bool optB, const std::string& account, const std::string& firstMonth,
                            const std::string& lastMonth, CQuantityLedgerRowArray& rows, vo::db::Database& db,
                            const std::string& table);

// The same over the rows of a table of the book rows' shape that a condition
// selects (" Where ...", values bound; the sub-ledger lines PM, for
// example), the months checked by the caller; the order closes the lines'
// statement (" Order By ...").
int BuildQuantityRowsWhere(const std::string& table, const CVoSql& where, const std::string& first,
                           const std::string& last, const std::string& order, CQuantityLedgerRowArray& rows,
                           vo::db::Database& db);
