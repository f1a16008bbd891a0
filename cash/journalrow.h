#pragma once

// The journal rows of the cash and bank journals (table PX) as the entry
// sheets read and write them. A row's CER is its reconciliation mark ("0"
// own book only, "1" the other party only, "2" both; blank in opening rows),
// RN its number within one save, OPNO the operator who entered it; MK is "4"
// except for rows marked "1", which never count in a balance. Every operator
// reads all rows of an account but replaces only his own.

#include "foundation/stalecopy.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CJournalRow {
public:
    CJournalRow() = default;
    virtual ~CJournalRow() = default;
    CJournalRow(const CJournalRow&) = default;
    CJournalRow& operator=(const CJournalRow&) = default;

    void Clear() { *this = CJournalRow(); }
    // The texts equal byte for byte, the direction equal, quantity and
    // amount within 0.000001.
    bool IsEqual(const CJournalRow& other) const;

    std::string T;
    std::string KNO;
    std::string MRY;
    std::string CER;
    std::string OPNO;
    std::int32_t F = 0;
    double NU = 0;
    double MY = 0;
};
using CJournalRowArray = std::vector<CJournalRow>;

// With byAccount the rows of the account in the calendar month YYYYMM, of
// every operator, by date and number; without it the rows the operator
// entered on the date YYYYMMDD, by number and account. Opening rows (RN 0)
// are never read. Appends to rows.
void LoadJournalRows(const std::string& account, const std::string& period, CJournalRowArray& rows,
                     vo::db::Database& db, bool byAccount, const std::string& op);

// Of rows LoadJournalRows read, those of the operator: the rows a save of
// the same account and month (or date) replaces, which a sheet keeps as read.
CJournalRowArray OwnJournalRows(const CJournalRowArray& loaded, const std::string& op);

// Replaces the operator's rows of the account and month (byAccount) or of
// the date by the given rows, numbered 1, 2, ... in order; rows with neither
// quantity nor amount and rows whose date is not 8 characters are left out.
// One transaction taken with write intent at its start: false (after
// "有人正在存盘！") when another writer holds the file; any other failure
// rolls everything back and raises the database error.
// With read (the operator's rows as the sheet read or last saved them), the
// save goes ahead only while those are still what is stored: rows another
// program or window of the operator changed, deleted or added meanwhile
// refuse it (after kJournalChangedElsewhere) with nothing written; once
// saved, read holds the rows as stored.
bool SaveJournalRows(const std::string& account, const std::string& period, const CJournalRowArray& rows,
                     vo::db::Database& db, bool byAccount, const std::string& op,
                     CJournalRowArray* read = nullptr);
inline const std::string kJournalChangedElsewhere = ChangedElsewhereText("该日记账");

// The account's balance at the start of the calendar month YYYYMM: its
// counted rows dated before the month and the month's opening rows, summed
// in whole fen. The code alone, not its sub-accounts.
double GetJournalOpening(const std::string& account, const std::string& month, vo::db::Database& db);
// The same in whole fen, which may pass the bound of amounts (a balance the
// sheet then shows as the sum sentence).
long long GetJournalOpeningFen(const std::string& account, const std::string& month, vo::db::Database& db);

// The reconciliation mark as stored: "1" and "2" stay, anything else is "0".
std::string NormalJournalMark(const std::string& mark);

// Whether a row with the mark counts in the account's balances: every row
// but the other party's ("1", 对方达). Stored as its MK, "4" or "0", which
// every balance of the journals reads.
bool JournalRowCounts(const std::string& mark);
const char* JournalRowMK(const std::string& mark);
