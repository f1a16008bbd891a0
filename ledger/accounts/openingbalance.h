#pragma once

// The opening balance of an account: one row of its ledger's line table (P0
// of the general ledger, PX of the cash and bank journals) whose voucher
// number is four blanks, reviewed ("4") in month "01". A row carried from the
// previous year has an empty voucher number instead and is not an opening
// row here.
//
// Amounts are read, summed and written in whole fen (quantities in 1/10000),
// so a balance shows and compares exactly what was typed.

#include "foundation/vodata.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class COpeningBalance {
public:
    // Selector 1: P0 (general ledger), 0: PX (cash journals).
    COpeningBalance() = default;
    explicit COpeningBalance(int selector) : m_nSelector(selector) {}

    void Clear();

    // Reads the opening row of the account into this record; its direction
    // (1 debit, -1 credit), 0 when the account has none.
    int Load(const std::string& code, vo::db::Database& db);
    // One record per account of the list, in its order: the signed sums
    // (debit positive) of the opening rows of the account and its
    // sub-accounts. An empty code reads every opening row. The quantity of
    // an account without quantity or currency accounting stays 0. A sum
    // that is no amount leaves the record at zero with m_bSumOutOfBounds.
    void LoadSubtree(const std::string& code, const CVoDataArray& accounts,
                     std::vector<COpeningBalance>& records, vo::db::Database& db) const;
    // Replaces the account's opening row (and drops one of its parent, which
    // cannot keep a balance beside a sub-account) in one transaction. A zero
    // balance leaves no row. False, with nothing changed, when the business
    // calendar gives no first day of the year.
    bool Save(const std::string& code, int direction, double quantity, double amount,
              vo::db::Database& db) const;

    const char* LineTable() const { return m_nSelector != 0 ? "P0" : "PX"; }
    // The condition of an opening row: an exact comparison, since the blanks
    // of its voucher number count.
    static constexpr const char* kIsOpeningRow = "strcomp(CER,'    ',0)=0";
    long long AmountFen() const;

    int m_nSelector = 1;
    double m_dQuantity = 0.0; // NU: quantity or foreign amount
    double m_dAmount = 0.0;   // MY, a whole number of fen
    bool m_bSumOutOfBounds = false;
};
