#pragma once

// The queries of the project and unit books over the sub-ledger lines (PM):
// for one account and a choice of first project, second project and unit,
// the rows of a detail book (amounts, summary by month, quantities, or one
// column per sub-item) and the sums per sub-item of the balance and
// turnover table. They fill the ledger's book rows and only read.
//
// Every figure is summed in whole fen (quantities in 1/10000, booksums.h).
// Codes and months from the user are checked (CBookFilterError, whose text
// is the message) and bound. The detail, month and quantity books and the
// sums read the account's own lines (JC "0"); the multi-column book reads
// the lines reported in by units too.

#include "foundation/strarray.h"
#include "ledger/books/booksums.h"
#include "ledger/books/ledgercolumnrow.h"
#include "ledger/books/ledgertextrow.h"
#include "ledger/books/quantityledgerrow.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}
class CZwSubt;
class CYkKm;

// What a book shows: the account (one lowest-level code), the project codes
// (type digit first) and the unit code, each empty or a prefix of the lines'
// codes, whether unreviewed lines count, and the business months.
struct CPmSelection {
    std::string account;
    std::string project0;
    std::string project1;
    std::string unit;
    bool withUnreviewed = false;
    std::string fromMonth = "01";
    std::string toMonth = "12";
};

// Detail book: an opening line, a line per sub-ledger line, month totals for
// months of more than one line, year totals from the second month on.
// Append to rows and return the number of rows.
int BuildPmBookRows(const CPmSelection& selection, CLedgerTextRowArray& rows, vo::db::Database& db);
// The same summarised by month.
int BuildPmMonthSummaryRows(const CPmSelection& selection, CLedgerTextRowArray& rows, vo::db::Database& db);
// The detail book with quantities beside the amounts.
int BuildPmQuantityRows(const CPmSelection& selection, CQuantityLedgerRowArray& rows, vo::db::Database& db);

// The sums of the balance and turnover table per sub-item of a dimension
// (0 first project, 1 second project, 2 unit) over the dates start to end
// (YYYYMMDD): a line counts for every sub-item whose code begins its code;
// turnover counts voucher lines dated from start, the balance every line up
// to end. Quantities count for every such item when quantityFlag is set and
// the dimension is not quantityDimension, else only for the item of the
// line's own code; quantityFlag is cleared when the dimension is the
// quantity dimension and no line's code is an item's own. Items the drop
// switches name leave the lists; the project codes lose their type digit.
// sums[i] belongs to codes[i]; returns the number of items left.
int SumPmByDimension(const CPmSelection& selection, bool dropBalanced, bool dropZeroTurnover,
                     const std::string& startDate, const std::string& endDate, vo::db::Database& db, int dimension,
                     int quantityDimension, int& quantityFlag, CStrArray& codes, CStrArray& names,
                     std::vector<zw::CBookTotals>& sums);

// The columns of the multi-column book: the subjects directly below a
// project code (the first level below a type digit), or every unit; in code
// order, each 10 wide. Append; return the number of columns listed.
int ListProjectColumns(const std::string& projectCode, CStrArray& codes, CStrArray& names, std::vector<int>& widths,
                       vo::db::Database& db);
int ListUnitColumns(CStrArray& codes, CStrArray& names, std::vector<int>& widths, vo::db::Database& db);

// The multi-column book of the account (a loaded sub-ledger account: its
// DLF gives the sign of the columns) for the projects and unit chosen, one
// column per code of columnCodes in the dimension columnMode (0, 1 project,
// 2 unit), each line in the column of its ancestor at the columns' level:
// "期初余额汇总", then per voucher (a month total for months of more than
// one) or per month, each month closing with its year total. Own and
// reported-in lines alike. Returns the number of rows.
int BuildPmColumnBookRows(const CPmSelection& selection, const CZwSubt& account, int columnMode,
                          const CStrArray& columnCodes, CLedgerColumnRowArray& rows, vo::db::Database& db,
                          bool byMonth);

// A project or unit code as the books take it: digits only (empty allowed);
// refused with CBookFilterError otherwise.
void CheckPmCode(const std::string& code);
