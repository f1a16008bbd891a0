#pragma once

// The ledger and linked balance comparison: for every link of one link
// type, the balance of its ledger account up to a month end beside the
// balance the linked data set holds for its key values, and the
// difference per account. Amounts in whole fen.

#include "generator/vouchergenerator.h"

#include <string>
#include <vector>

// The statement of a link's balance in the linked data set, in fen, with
// its values: empty for a data set other than 0 or an unknown link type.
struct CSourceBalanceQuery {
    std::string sql;
    std::vector<vo::db::Value> values;
};
CSourceBalanceQuery QuerySourceBalance(int dataSet, int linkType, const std::string& month,
                                       const CGenLinkRow& link);

struct CBalanceRow {
    std::string account, name, item;
    long long ledgerFen = 0, linkedFen = 0, differenceFen = 0;
    // The further rows of an account show only their item and linked balance.
    bool first = true;
    bool hasDifference = false;
};

// The rows of the sheet, one per link in account order; the first row of
// an account carries the difference of its ledger balance and the sum of
// all its linked balances (when differences are wanted).
std::vector<CBalanceRow> BuildBalanceRows(CVoucherGenerator& generator, int dataSet, int linkType, int month,
                                          vo::db::Database& linked, bool withDifference = true);
