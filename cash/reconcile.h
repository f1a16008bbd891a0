#pragma once

// The bank reconciliation statement of a journal account: its own-book
// balance beside the balance the other party (the bank) reports, the items
// only one side has recorded (marks "1" and "0" of PX.CER) and both balances
// adjusted to the same figure. Sums are in whole fen.

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CReconcileRow {
public:
    virtual ~CReconcileRow() = default;
    CReconcileRow() = default;
    CReconcileRow(const CReconcileRow&) = default;
    CReconcileRow& operator=(const CReconcileRow&) = default;
    void Reset() { *this = CReconcileRow(); }

    std::string ownDate;
    std::string ownSummary;
    double ownAmount = 0;
    std::string otherDate;
    std::string otherSummary;
    double otherAmount = 0;
};
using CReconcileRowArray = std::vector<CReconcileRow>;

// Appends the statement's lines for the account between the dates
// (YYYYMMDD): the balances before adjustment, the other side's receipts,
// the listing of both sides' items with their payments after "减：未达支出",
// the adjusted balances. A start after the stop lists nothing.
void CalcReconcileSums(const std::string& start, const std::string& stop, const std::string& account,
                       double otherBalance, vo::db::Database& db, CReconcileRowArray& rows);
