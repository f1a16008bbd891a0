#pragma once

// The voucher directory without its window: the filters it lists vouchers
// by (kept in the template parameters of the document that opened it), the
// choice it hands back, and the work it does on many vouchers at once:
// review, cancel of review, delete, and paste of vouchers copied in the
// directory of another year file. Each voucher of a batch stands alone: a
// refused one is reported and the batch goes on, and the vouchers done stay
// done; every voucher is changed in a transaction of its own by the store.

#include "foundation/stalecopy.h"
#include "foundation/strarray.h"
#include "ledger/vouchers/voucher.h"
#include "platform/db/value.h"

#include <functional>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// The filters, by template parameter: 0 month, 1 number and 2 date of the
// filter record (carried through), 3 可复核, 4 可取消复核, 5 class letters,
// 6 maker, 7 reviewer, 9 未复核, 10 已复核.
class CVoucherDirFilter {
public:
    // The check boxes, in the order of their parameters.
    enum Check : int { kCanReview, kCanCancel, kNotReviewed, kReviewed };

    CVoucherHead record; // TT month, OPP maker, OPN reviewer; CER and T carried
    int checks[4] = {0, 0, 0, 0};
    std::string classFilter;

    void FromParams(const CStrArray& params);
    // Writes its positions, growing the list to 11 texts when shorter.
    void ToParams(CStrArray& params) const;

    // After the user turned one check box: the boxes that exclude it go off.
    void ApplyCheck(Check clicked);

    // The Where condition (without the word) and the values it binds; empty
    // for every voucher. The logged-in operator and the closed months come
    // from the year file.
    std::string Condition(vo::db::Database& db, std::vector<vo::db::Value>& params) const;
    // The heads that pass, ordered by month and number.
    CVoucherHeadArray Read(vo::db::Database& db) const;
};

// The 7-character keys of a selection text (any rest is ignored).
std::vector<std::string> SplitVoucherKeys(const std::string& selection);
// How a date YYYYMMDD is listed: 2003.03.15.
std::string VoucherListDate(const std::string& date);

// What a batch did: the keys done, the log note written.
struct CVoucherBatch {
    std::vector<std::string> done;
    std::string logNote;
};
// Told of each refusal at once, and of each step of a batch.
using VoucherRefusalSink = std::function<void(const std::string& text)>;
using VoucherStepSink = std::function<void()>;

// Reviews (or, with cancel, cancels the review of) the vouchers of the keys
// in order through the store, which checks the rights and the voucher. One
// log line names the vouchers done, when there are any.
CVoucherBatch ReviewVouchers(vo::db::Database& db, const std::vector<std::string>& keys, bool cancel,
                             const VoucherRefusalSink& refused, const VoucherStepSink& step = {});
// Deletes the vouchers of the keys in order: one that is missing, in a
// closed month, reviewed or of another maker is refused with its reason.
CVoucherBatch DeleteVouchers(vo::db::Database& db, const std::vector<std::string>& keys,
                             const VoucherRefusalSink& refused);
// The same for the vouchers a list showed, by their heads as it read them:
// a voucher whose stored head is no longer the one shown (changed, or
// another voucher moved into its number by a re-date since the list was
// read) is not deleted and is refused as changed, checked again inside the
// delete's transaction.
CVoucherBatch DeleteVouchers(vo::db::Database& db, const CVoucherHeadArray& shown,
                             const VoucherRefusalSink& refused);
inline const std::string kShownVoucherChanged = std::string(kChangedElsewhere) + "，未删除！";

// Copies the voucher of the key from another year file into this one: the
// month its date falls in here (which must be open), the logged-in operator
// as maker, not reviewed, made in the ledger (LY "0": the origin in the
// other file does not travel). False, nothing written, when any step fails.
bool PasteVoucher(vo::db::Database& target, vo::db::Database& source, const std::string& key);
// Pastes the keys from the last to the first; returns the keys pasted.
std::vector<std::string> PasteVouchers(vo::db::Database& target, vo::db::Database& source,
                                       const std::vector<std::string>& keys,
                                       const VoucherStepSink& step = {});
