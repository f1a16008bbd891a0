#pragma once

// The voucher store: voucher heads (CERDIR) and their lines (P0), the one
// place that writes them. Every operation works on the year file's database
// passed by the caller and keeps no state; the acting operator is the one
// logged in to the open year file, and his rights are tested here, so no
// caller can skip them. Changes of several rows are one transaction each,
// and rows of other modules keyed by the voucher (the sub-ledger's PM lines)
// follow through the modules' linked-columns answers. No message is shown:
// refusals come back as texts for the caller to show.

#include "foundation/stalecopy.h"
#include "ledger/vouchers/voucher.h"
#include "platform/db/value.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// The number of the operator logged into the open year file: the maker of
// new vouchers and the reviewer; empty without an application.
std::string LoggedOperator();

// ----- Reading ---------------------------------------------------------------

// True and the head filled when the voucher exists; else false, head cleared.
bool ReadVoucherHead(vo::db::Database& db, const std::string& month, const std::string& number,
                     CVoucherHead& head);
// Appends the heads that satisfy the condition (a Where clause without the
// word, written by code, its values bound to its ? marks; empty for all),
// ordered by month and number; returns the number read.
int ReadVoucherHeads(vo::db::Database& db, const std::string& condition,
                     const std::vector<vo::db::Value>& params, CVoucherHeadArray& heads);
// The heads of one business month, in number order.
int ReadVoucherHeadsOfMonth(vo::db::Database& db, const std::string& month, CVoucherHeadArray& heads);
// Appends the voucher's lines in line-number order; returns the number read.
int ReadVoucherLines(vo::db::Database& db, const std::string& month, const std::string& number,
                     CVoucherLineArray& lines);
// The lines of every voucher of one business month in one query, by
// voucher number (as stored, the key ReadVoucherLines matches), each
// voucher's in line-number order: for work that walks all the vouchers of
// a month.
std::map<std::string, CVoucherLineArray> ReadVoucherLinesOfMonth(vo::db::Database& db,
                                                                 const std::string& month);
// Head and lines; false (voucher cleared) when there is no such voucher.
bool ReadVoucher(vo::db::Database& db, const CVoucherKey& key, CVoucher& voucher);

// ----- Numbering -------------------------------------------------------------
// Numbers are given per business month and class: the class letters of the
// class (the first class for an empty or unknown code, none without classes)
// followed by the sequence with leading zeros. When the sequence of the
// class is used up (9999, 999 or 99) no number is given: the result is empty
// and *refusal says so.

// The largest number of the month and class plus one.
std::string NextVoucherNumber(vo::db::Database& db, const std::string& classCode, const std::string& month,
                              std::string* refusal = nullptr);
// The first number of the month and class not in use.
std::string FirstFreeVoucherNumber(vo::db::Database& db, const std::string& classCode,
                                   const std::string& month, std::string* refusal = nullptr);
// A head for a new voucher dated date (YYYYMMDD), or today within the year
// file's year when the date is not 8 characters: a date outside the
// business year moves to its first or last day; the maker is the logged-in
// operator and the number the first free one of the first class.
void InitNewVoucherHead(vo::db::Database& db, CVoucherHead& head, const std::string& date);
// The same with today's month and day given (the clock's in the other form).
void InitNewVoucherHead(vo::db::Database& db, CVoucherHead& head, const std::string& date, int todayMonth,
                        int todayDay);

// ----- Changing --------------------------------------------------------------

// Rows of other data sets that refer to vouchers: the voucher generator's
// source documents carry the month and number of the voucher made from them
// (the voucher's LY names the kind of document). The generator installs
// this; without it nothing outside the year file refers to vouchers.
class IVoucherSourceRefs {
public:
    virtual ~IVoucherSourceRefs() = default;
    // Moves the references of the voucher made from documents of the kind
    // from one key to the other. Raises on failure, and the change of the
    // year file that asked is undone.
    virtual void RenumberSourceRefs(const std::string& origin, const CVoucherKey& from,
                                    const CVoucherKey& to) = 0;

    // The other data set is joined to the year file's connection for one
    // change, so that the change's transaction covers both files: opened
    // for the kind of an origin (a voucher's LY) or, with an empty origin,
    // for a document kind; false (a message shown) when it cannot be.
    virtual bool OpenSources(vo::db::Database& /*db*/, const std::string& /*origin*/, int /*kind*/) { return true; }
    virtual void CloseSources(vo::db::Database& /*db*/) {}
    // Before a generated voucher is stored: whether its sources (a list of
    // document numbers or a month) are still free; origin receives the LY
    // of the kind. False with a message shown.
    virtual bool CheckSourcesUnused(vo::db::Database& /*db*/, int /*kind*/, const std::string& /*sources*/,
                                    std::string& /*origin*/)
    {
        return true;
    }
    // Inside the save's transaction: the sources take the voucher's key.
    // False (a message shown) or raising undoes the save.
    virtual bool WriteBackVoucherNo(vo::db::Database& /*db*/, int /*kind*/, const std::string& /*sources*/,
                                    const CVoucherKey& /*key*/)
    {
        return true;
    }
    // Inside the delete's transaction: the sources are free again.
    virtual bool UnmarkSourceDocs(vo::db::Database& /*db*/, const std::string& /*origin*/,
                                  const CVoucherKey& /*key*/)
    {
        return true;
    }
};
void SetVoucherSourceRefs(IVoucherSourceRefs* refs);
IVoucherSourceRefs* GetVoucherSourceRefs();

// Holds the sources of a generated voucher open (IVoucherSourceRefs::
// OpenSources) while it lives; Refs() is null without a hook or when the
// voucher has no generator origin, and Failed() when they could not be opened.
class CVoucherSourcesOpen {
public:
    CVoucherSourcesOpen(vo::db::Database& db, const std::string& origin, int kind);
    ~CVoucherSourcesOpen();
    CVoucherSourcesOpen(const CVoucherSourcesOpen&) = delete;
    CVoucherSourcesOpen& operator=(const CVoucherSourcesOpen&) = delete;
    IVoucherSourceRefs* Refs() const { return m_refs; }
    bool Failed() const { return m_failed; }

private:
    vo::db::Database& m_db;
    IVoucherSourceRefs* m_refs = nullptr;
    bool m_failed = false;
};

// Why a save or an insert was refused: line 0 for the head, else the
// 1-based position of the line in the voucher's array.
struct CVoucherRefusal {
    int line = 0;
    std::string text;
    // "第%d行：" before the text of a line.
    std::string Message() const;
};

inline constexpr const char* kVoucherNumberTaken = "该凭证号已存在，不能存盘！";
inline constexpr const char* kStoredVoucherLocked = "原凭证已被复核，不能存盘！";
inline const std::string kStoredVoucherChanged = ChangedElsewhereText("该凭证");
inline const std::string kStoredVoucherDeleted = DeletedElsewhereText("该凭证");
inline constexpr const char* kNoWritableLines = "没有有效的分录行！";

// Inserts one CERDIR row in a transaction of its own (inside the caller's
// when there is one). Refused (false, nothing written) when the month
// already has the number, the number is not class letters followed by
// digits to 4 characters, its sequence is 0, or the date or month is not
// one; the reason goes to *refusal.
bool InsertVoucherHead(vo::db::Database& db, const CVoucherHead& head, CVoucherRefusal* refusal = nullptr);
// Writes the lines of a head just inserted, numbered from 1 in array order;
// a line whose amount rounds to 0.00 and quantity to 0.0000 is left out and
// takes no number. Amounts are written in whole fen, quantities to four
// decimals. Returns the number of lines written.
int InsertVoucherLines(vo::db::Database& db, const CVoucherHead& head, const CVoucherLineArray& lines);
// What the store refuses in a line before anything is written: a direction
// other than +1 or -1, an amount or quantity that is not a number, a summary
// or account too wide for its column. Empty when the lines may be written.
CVoucherRefusal CheckVoucherLines(const CVoucherLineArray& lines);

// What the batch insert refuses in a whole voucher, the checks a save makes:
// the faults of CheckVoucherLines, a written line whose account is not in
// the chart or has sub-accounts, and debit and credit that differ in whole
// fen. The chart is read once, for a whole batch.
class CVoucherChecks {
public:
    explicit CVoucherChecks(vo::db::Database& db);
    // Empty when the voucher may be written.
    CVoucherRefusal Check(const CVoucher& voucher) const;

private:
    std::set<std::string> m_accounts;
};

// A step the caller adds to a save, run inside its transaction after the
// head and lines are written (the sub-ledger's lines, the generator's marks
// on its source documents). Returning false or raising undoes the whole save.
using VoucherWriteStep =
    std::function<bool(vo::db::Database&, const CVoucherHead&, const CVoucherLineArray&)>;

// A look the caller adds to a replacement, run inside its transaction once
// the stored voucher proved to be the one read and before anything is
// deleted: whether the rows of other modules keyed by the voucher (the
// sub-ledger's lines) are still as the caller read them. False refuses the
// replacement as changed; raising undoes it.
using VoucherReadCheck = std::function<bool(vo::db::Database&, const CVoucherKey&)>;

// Inserts a new voucher, head and lines (and the caller's step), as one
// transaction: a refusal or a failure leaves the year file as it was. With
// storedNumber, a number that another window or program has taken since it
// was proposed gives way to the first free number of its class and month,
// looked up inside the transaction; *storedNumber is the number written.
bool InsertVoucher(vo::db::Database& db, const CVoucher& voucher, CVoucherRefusal* refusal = nullptr,
                   const VoucherWriteStep& step = {}, std::string* storedNumber = nullptr);
// Inserts many vouchers (an import, a generator run) as one transaction:
// all or none. Each must pass CVoucherChecks. The first refusal names its
// voucher by its index in *failed.
bool InsertVouchers(vo::db::Database& db, const std::vector<CVoucher>& vouchers,
                    CVoucherRefusal* refusal = nullptr, int* failed = nullptr,
                    const VoucherWriteStep& step = {});
// Replaces a stored voucher by the voucher in one transaction: read is the
// stored one as the caller read it (head and lines as ReadVoucher gives
// them), which is deleted (rows of other modules that refer to it keep
// their reference), then the voucher is inserted when it has a line to
// write, and a generated voucher's source references move to its new key.
// Another window or program may have changed the stored voucher since it
// was read, and its change must not be undone: the replacement goes ahead
// only while what is stored under read's key is still read, checked inside
// the transaction. Refused with kStoredVoucherLocked when the stored voucher
// is reviewed or of another maker, else with kStoredVoucherDeleted when no
// voucher is stored under the key any more (deleted, or renumbered away),
// and with kStoredVoucherChanged when its head or lines differ from read or
// the caller's check finds its rows changed; nothing is changed by any
// refusal or failure. storedNumber as for InsertVoucher.
bool ReplaceVoucher(vo::db::Database& db, const CVoucher& read, const CVoucher& voucher,
                    CVoucherRefusal* refusal = nullptr, const VoucherWriteStep& step = {},
                    std::string* storedNumber = nullptr, const VoucherReadCheck& check = {});

// A voucher left its month (it was moved to another), so the month lacks
// its number: the voucher with the highest number of the same class in the
// month takes the vacated one, with its lines and the module rows keyed by
// or referring to it, so that the month stays numbered without gaps. Runs
// inside the caller's transaction. Returns the key moved from, or an empty
// key when the vacated number was the class's last and nothing moved.
CVoucherKey FillVacatedNumber(vo::db::Database& db, const CVoucherKey& vacated);

// Deletes a voucher of the logged-in operator that is not reviewed: head,
// lines and every module row keyed by it, in one transaction; with
// clearReferences, module rows that only refer to it lose the reference.
// False (nothing deleted) for a voucher of another maker or a reviewed one,
// and for an empty number (the opening rows have none); a key without a
// head still has its lines and module rows removed.
bool DeleteVoucher(vo::db::Database& db, const std::string& month, const std::string& number,
                   bool clearReferences);

// Reviews (posts) a voucher: needs right "0117", another operator than the
// maker, and a voucher that is complete, balanced in whole fen and breaks no
// entry type. Sets it and every module row keyed by it reviewed in one
// transaction. False with the refusal in message, nothing changed.
bool ReviewVoucher(std::string& message, vo::db::Database& db, const std::string& month,
                   const std::string& number);
// Cancels a review: needs right "0118", the reviewer himself and a month
// not closed. False with the refusal in message, nothing changed.
bool CancelVoucherReview(std::string& message, vo::db::Database& db, const std::string& month,
                         const std::string& number);

// ----- Upgrade steps ---------------------------------------------------------

// Fills P0.OPNO of a year file that has just been given the column: the
// opening and carried rows without an operator take the smallest operator
// number other than the administrator's 101, and the lines of every voucher
// take the voucher's maker. With no operator but 101 nothing changes.
void FillEntryOperators(vo::db::Database& db);
// The same smallest operator for the cash journals' rows (PX) without one.
void FillCashEntryOperators(vo::db::Database& db);
