#pragma once

// The exchange gain and loss carry-forward (结转汇兑损益): for every account
// kept in a foreign currency, the difference between its reviewed balance in
// the home currency and its foreign balance valued at the rate of the
// month's last day, as voucher lines that bring the account to that value
// against the currency's gain and loss account. Accounts sharing one gain
// and loss account share one counter line with the net of their
// differences. Differences are whole fen.

#include "ledger/vouchers/voucher.h"

#include <functional>
#include <string>

namespace vo::db {
class Database;
}

// Told before each foreign-currency account is read: its index and the
// number of accounts (the view steps its progress popup).
using ExchangeProgress = std::function<void(int index, int count)>;

// The carry-forward lines of the business month tt ("01" to "12") of the
// general ledger: the debit lines first (account lines, then counter lines,
// each in their order), then the credit lines, every amount positive.
// Returns the number of lines; none when there is no foreign-currency
// account, no reviewed row, no rate or no difference of a fen. A value at
// the rate, a difference or a counter line that is no amount raises
// CSumOverflow, with no line made.
int CollectExchangeLines(const std::string& tt, CVoucherLineArray& lines, vo::db::Database& db,
                         const ExchangeProgress& progress = {});

// The line of one account (MY the signed difference, F +1) and its share of
// the counter line of its currency's gain and loss account in contra
// (added when missing, removed when its net is nil). 0: no line (not one
// lowest-level account, no reviewed row up to the month, no rate, no
// difference); 1: the line alone (no currency record, no single lowest-level
// gain and loss account, or a counter line that came to nil); 2: the line
// and its counter line.
int ExchangeLineForAccount(const std::string& tt, const std::string& account, CVoucherLine& line,
                           CVoucherLineArray& contra, vo::db::Database& db);
