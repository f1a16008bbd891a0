#pragma once

// The sums of the voucher summary table (记账凭证汇总表): the lines of a
// chosen set of vouchers summed per account of one level of the chart, the
// debit and the credit side apart. The document shows them and steps down
// into the sub-accounts of one account and back.

#include "ledger/vouchers/voucher.h"

#include <string>

namespace vo::db {
class Database;
}

// Sums the lines of the vouchers whose keys (TT_CER, 7 characters each) the
// selection text holds, of every status, per account cut after the level
// below the drill code (the top level for an empty one) and direction. The
// result lines carry KNO, F, MY (fen) and NU; they come ordered by the
// numeric value of the level's own segment, the debit line of an account
// before its credit line. Keys that are not keys, or name no voucher, add
// nothing. The selection passes through SysCsTab (Cs 2000) inside a
// transaction that is always rolled back, so nothing stays written. Returns
// the number of lines appended.
int SumSelected(const std::string& selection, const std::string& drillCode, CVoucherLineArray& lines,
                vo::db::Database& db);
