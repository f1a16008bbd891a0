#pragma once

// The ledger's part of the year-end transfer: what it carries from the
// previous year's file into the open (new) one. The plain items are table
// copies by key; the accounts, the account balances and the exchange rates
// have their own routines, which the cash journals use as well (selector 0:
// XM with PX; 1: the ledger's SUBT with P0).
//
// Every routine reports its progress through the status text, can be run
// again without making duplicates, and answers the tables it could not
// carry; a table the previous file does not hold is nothing to carry. Each
// carries in one transaction on the open file, so a refused row leaves that
// item as it was before.

#include "admin/vodatatype.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

namespace zw {

// The first day of the new year: the new file's calendar, else the old
// file's, else 1 January of the new file's year.
std::string CarryOpeningDate(vo::db::Database& source, vo::db::Database& target);

// Copies the rows of a table whose key values the target lacks; the table is
// added to failed when the copy is refused.
void CopyTableByKey(vo::db::Database& source, vo::db::Database& target, const char* table,
                    const std::vector<std::string>& keys, const StatusSink& status,
                    std::vector<std::string>& failed);

// A table to copy by its key columns.
struct KeyedTable {
    const char* table;
    std::vector<std::string> keys;
};
// Copies the tables by key in one transaction: all of them or, when any copy
// is refused, none; then every one of them is answered as failed.
std::vector<std::string> CopyTablesTogether(vo::db::Database& source, vo::db::Database& target,
                                            const std::vector<KeyedTable>& tables, const StatusSink& status);

// While the new year has no book line the chart is copied whole; afterwards
// only codes it lacks are added, one by one, through the account row's own
// checks (a code under an account that may not take sub-accounts is left out).
std::vector<std::string> CarryForwardAccounts(int selector, vo::db::Database& source,
                                              vo::db::Database& target, const StatusSink& status);

// The balance of every account of the previous year (its reviewed rows, in
// fen and in 1/10000 of NU) becomes one row "上年结转" of the new year on its
// first day, direction +1, a credit balance as a negative amount. Only an
// account that the new year has without sub-accounts gets one; its earlier
// carried and opening rows are replaced, and a zero balance leaves none. A
// balance that is no amount raises CSumOverflow with nothing carried.
std::vector<std::string> CarryForwardAccountBalances(int selector, vo::db::Database& source,
                                                     vo::db::Database& target, const StatusSink& status);

// The latest rate of each currency that the new year knows, under its date.
std::vector<std::string> CarryForwardExchangeRates(vo::db::Database& source, vo::db::Database& target,
                                                   const StatusSink& status);

} // namespace zw
