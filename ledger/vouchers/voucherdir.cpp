/*
 * Selects vouchers for the voucher list and runs the list's batches: review, cancelled review,
 * deletion and pasting from another year file. The filter travels as positional texts and becomes
 * an SQL condition with its values kept beside it. Batches work voucher by voucher, so one that
 * fails does not stop the rest; review and deletion tell each refusal through the sink and write
 * one log entry for what succeeded. Deletion compares the stored head with the one the caller
 * holds, once before the other tests and once more inside the transaction.
 */
#include "ledger/vouchers/voucherdir.h"

#include "admin/calendar.h"
#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/datehelp.h"
#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "foundation/vodata.h"
#include "ledger/books/bookquery.h"
#include "ledger/ledgermodule.h"
#include "ledger/vouchers/voucherstore.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "platform/db/database.h"

#include <algorithm>
#include <cstdio>

using vo::db::Value;

namespace {

std::string LoggedOperatorName()
{
    CRootApp* app = GetRootApp();
    return app ? app->YearFile().GetOperatorName() : std::string();
}

int Flag(const CStrArray& params, int i)
{
    // A missing position, an empty text or one that does not start with a number counts as an
    // unchecked box.
    int value = 0;
    const std::string text = i < params.GetSize() ? params.GetAt(i) : std::string();
    return std::sscanf(text.c_str(), "%d", &value) == 1 ? value : 0;
}

std::string Param(const CStrArray& params, int i)
{
    return i < params.GetSize() ? params.GetAt(i) : std::string();
}

void WriteBatchLog(const CVoucherBatch& batch)
{
    // With nothing done the note would be its heading alone, so no entry is made.
    if (!batch.done.empty())
        CLogEntry(zw::kModuleNumber, CVozwpzDoc::kLogOperation, batch.logNote);
}

} // namespace

// ---- filters ---------------------------------------------------------------------

void CVoucherDirFilter::FromParams(const CStrArray& params)
{
    using P = CVozwpzDoc::Param;
    record.TT = Param(params, P::kParamMonth);
    record.CER = Param(params, P::kParamNumber);
    record.T = Param(params, P::kParamDate);
    record.OPP = Param(params, P::kParamMaker);
    record.OPN = Param(params, P::kParamReviewer);
    classFilter = Param(params, P::kParamClass);
    checks[kCanReview] = Flag(params, P::kParamCanReview);
    checks[kCanCancel] = Flag(params, P::kParamCanCancel);
    checks[kNotReviewed] = Flag(params, P::kParamNotReviewed);
    checks[kReviewed] = Flag(params, P::kParamReviewed);
}

void CVoucherDirFilter::ToParams(CStrArray& params) const
{
    using P = CVozwpzDoc::Param;
    // The array grows when it is too short and is never cut, so other positions the caller has
    // filled are kept.
    if (params.GetSize() < P::kParamReviewed + 1)
        params.SetSize(P::kParamReviewed + 1);
    params.SetAt(P::kParamMonth, record.TT);
    params.SetAt(P::kParamNumber, record.CER);
    params.SetAt(P::kParamDate, record.T);
    params.SetAt(P::kParamCanReview, std::to_string(checks[kCanReview]));
    params.SetAt(P::kParamCanCancel, std::to_string(checks[kCanCancel]));
    params.SetAt(P::kParamClass, classFilter);
    params.SetAt(P::kParamMaker, record.OPP);
    params.SetAt(P::kParamReviewer, record.OPN);
    params.SetAt(P::kParamNotReviewed, std::to_string(checks[kNotReviewed]));
    params.SetAt(P::kParamReviewed, std::to_string(checks[kReviewed]));
}

void CVoucherDirFilter::ApplyCheck(Check clicked)
{
    // Expects checks[clicked] to hold its new value already. Clearing a box contradicts nothing,
    // so the others stay.
    if (!checks[clicked])
        return;
    // Each box excludes the two that contradict it.
    static const Check excluded[4][2] = {{kCanCancel, kReviewed},
                                         {kCanReview, kNotReviewed},
                                         {kReviewed, kCanCancel},
                                         {kNotReviewed, kCanReview}};
    // The rows are indexed by the Check value and must follow its order. Checking kCanReview, for
    // instance, clears kCanCancel and kReviewed but leaves kNotReviewed, which agrees with it.
    for (Check off : excluded[clicked])
        checks[off] = 0;
}

std::string CVoucherDirFilter::Condition(vo::db::Database& db, std::vector<Value>& params) const
{
    // Each part is added together with its values, in the order of its question marks; a part
    // inserted elsewhere must move its values too. The number and date of the record are carried
    // along but set no condition.
    std::vector<std::string> parts;
    params.clear();
    if (!record.TT.empty()) {
        parts.push_back("TT=?");
        params.push_back(record.TT);
    }
    if (!classFilter.empty()) {
        parts.push_back("CER Like ?");
        params.push_back(CVoData::LikeLiteral(classFilter) + "*");
    }
    if (!record.OPP.empty()) {
        parts.push_back("OPP=?");
        params.push_back(record.OPP);
    }
    if (!record.OPN.empty()) {
        parts.push_back("OPN=?");
        params.push_back(record.OPN);
    }
    // Vouchers made by the logged operator are left out, as are reviewed ones; a missing reviewer
    // may be stored as an empty text or as Null.
    if (checks[kCanReview]) {
        parts.push_back("OPP<>? And (OPN='' Or OPN Is Null)");
        params.push_back(LoggedOperator());
    }
    // Offers the operator's own reviews in months after the last closed one. Months are two-digit
    // texts, so "10" sorts after "09" as it should.
    if (checks[kCanCancel]) {
        parts.push_back("OPN=? And TT>?");
        params.push_back(LoggedOperator());
        params.push_back(ClosedMonthTextOf(db));
    }
    if (checks[kNotReviewed])
        parts.push_back("(OPN='' Or OPN Is Null)");
    if (checks[kReviewed])
        parts.push_back("OPN<>'' And OPN Is Not Null");
    // The parts are joined with And, which binds tighter than Or; that is why those containing Or
    // bring their own parentheses. Without any filter the condition stays empty.
    std::string condition;
    for (const std::string& part : parts)
        condition += (condition.empty() ? "" : " And ") + part;
    return condition;
}

CVoucherHeadArray CVoucherDirFilter::Read(vo::db::Database& db) const
{
    std::vector<Value> params;
    const std::string condition = Condition(db, params);
    CVoucherHeadArray heads;
    ReadVoucherHeads(db, condition, params, heads);
    return heads;
}

std::vector<std::string> SplitVoucherKeys(const std::string& selection)
{
    std::vector<std::string> keys;
    // Keys stand back to back without a separator: "01_A00102_B003" gives "01_A001" and "02_B003".
    // A remainder shorter than seven characters is dropped.
    for (std::size_t at = 0; at + 7 <= selection.size(); at += 7)
        keys.push_back(selection.substr(at, 7));
    return keys;
}

std::string VoucherListDate(const std::string& date)
{
    // "20240131" becomes "2024.01.31"; a text too short to be a date is shown as it is.
    if (date.size() < 8)
        return date;
    return date.substr(0, 4) + "." + date.substr(4, 2) + "." + date.substr(6);
}

// ---- batches -----------------------------------------------------------------------

CVoucherBatch ReviewVouchers(vo::db::Database& db, const std::vector<std::string>& keys, bool cancel,
                             const VoucherRefusalSink& refused, const VoucherStepSink& step)
{
    CVoucherBatch batch;
    batch.logNote = cancel ? "取消复核：" : "复核：";
    for (const std::string& key : keys) {
        // Called before the key is looked at, so progress advances for malformed and refused keys
        // too.
        if (step)
            step();
        CVoucherKey k;
        // A malformed key names no voucher and is passed over without a refusal.
        if (!k.FromText(key))
            continue;
        std::string message;
        const bool done =
            cancel ? CancelVoucherReview(message, db, k.TT, k.CER) : ReviewVoucher(message, db, k.TT, k.CER);
        if (!done) {
            if (refused)
                refused(message);
            continue;
        }
        batch.done.push_back(key);
        batch.logNote += k.Text() + " ";
    }
    WriteBatchLog(batch);
    return batch;
}

namespace {

// Deletes the vouchers in order, each with the head the caller holds of
// it: a voucher whose stored head differs is not the one the caller means.
CVoucherBatch DeleteHeld(vo::db::Database& db, const CVoucherHeadArray& held,
                         const VoucherRefusalSink& refused)
{
    CVoucherBatch batch;
    batch.logNote = "删除凭证：";
    // The closed month and the operator are read once and hold for the whole batch.
    const std::string closed = ClosedMonthTextOf(db);
    const std::string me = LoggedOperator();
    for (const CVoucherHead& shown : held) {
        const CVoucherKey k = shown.Key();
        const std::string label = k.TT + "月份 " + k.CER + "号凭证";
        auto refuse = [&](const std::string& why) {
            if (refused)
                refused(label + why);
        };
        CVoucherHead head;
        if (!ReadVoucherHead(db, k.TT, k.CER, head)) {
            refuse("不存在！");
            continue;
        }
        // The whole head is compared, so a new date, maker, reviewer or origin is enough to
        // refuse. The entry lines take no part.
        if (!(head == shown)) {
            refuse(kShownVoucherChanged);
            continue;
        }
        // Both are two-digit texts: with "03" closed, "03" is refused and "04" goes on.
        if (k.TT <= closed) {
            refuse("已被月结，不能删除！");
            continue;
        }
        if (head.IsReviewed()) {
            refuse("已被复核登账，不能删除！\n\t若真的要删除，请先取消复核。");
            continue;
        }
        if (head.OPP != me) {
            refuse("不能被" + me + "(" + LoggedOperatorName() + ")操作员删除！");
            continue;
        }
        // A generated voucher frees its sources in the same transaction.
        bool deleted = false;
        // Kept apart from deleted so that the refusal below can tell a voucher altered at the last
        // moment from one that could not be deleted.
        bool changed = false;
        {
            // Declared before the transaction and therefore destroyed after it: the sources stay
            // open until the transaction has ended.
            CVoucherSourcesOpen sources(db, head.LY, -1);
            if (!sources.Failed()) {
                vo::db::Transaction tx(db);
                // Looked at again under the write lock: nobody changes it
                // between this look and the delete.
                CVoucherHead now;
                changed = !ReadVoucherHead(db, k.TT, k.CER, now) || !(now == head);
                // The order counts, as each step runs only if the one before succeeded: unchanged,
                // deleted, sources unmarked. Without Refs() there is nothing to unmark. If the
                // unmarking fails, deleted is false and the delete is not committed.
                deleted = !changed && DeleteVoucher(db, k.TT, k.CER, true) &&
                          (!sources.Refs() || sources.Refs()->UnmarkSourceDocs(db, head.LY, k));
                if (deleted)
                    tx.Commit();
            }
        }
        // Told after the block has closed, so the sink runs with neither the transaction nor the
        // sources open.
        if (!deleted) {
            refuse(changed ? kShownVoucherChanged : "无法被删除！");
            continue;
        }
        batch.done.push_back(k.Text());
        batch.logNote += k.Text() + " ";
    }
    WriteBatchLog(batch);
    return batch;
}

} // namespace

CVoucherBatch DeleteVouchers(vo::db::Database& db, const std::vector<std::string>& keys,
                             const VoucherRefusalSink& refused)
{
    // What is stored now is what is meant; a missing voucher is told as missing.
    CVoucherHeadArray held;
    for (const std::string& key : keys) {
        CVoucherKey k;
        if (!k.FromText(key))
            continue;
        CVoucherHead head;
        if (!ReadVoucherHead(db, k.TT, k.CER, head)) {
            // The key is put into an otherwise empty head so that DeleteHeld can name the missing
            // voucher in its refusal.
            head.TT = k.TT;
            head.CER = k.CER;
        }
        held.push_back(std::move(head));
    }
    return DeleteHeld(db, held, refused);
}

CVoucherBatch DeleteVouchers(vo::db::Database& db, const CVoucherHeadArray& shown,
                             const VoucherRefusalSink& refused)
{
    // These heads may have been read some time ago; a voucher changed since then is refused, not
    // deleted.
    return DeleteHeld(db, shown, refused);
}

bool PasteVoucher(vo::db::Database& target, vo::db::Database& source, const std::string& key)
{
    CVoucherKey k;
    if (!k.FromText(key))
        return false;
    try {
        CVoucher voucher;
        if (!ReadVoucher(source, k, voucher) || ValidateDate8(voucher.head.T) != 0)
            return false;
        // The month is worked out anew from the date by the target's own calendar, so the copy may
        // land in another month than in the source, or in none.
        const int month = GetPeriodOfDate(voucher.head.T, target);
        // With month 3 closed, months 1 to 3 are refused and 4 is the first that takes a copy.
        if (month < 1 || month > 12 || ClosedMonthOf(target) >= month)
            return false;
        CVoucherHead& head = voucher.head;
        IntToPaddedStr(month, head.TT, 2, true);
        // The copy belongs to the operator who pastes it and starts without a review, whatever
        // state the source voucher was in.
        head.OPP = LoggedOperator();
        head.OPN.clear();
        head.MK = "0";
        // The source documents of a generated voucher are those of the other
        // year file: the copy is a voucher of the ledger.
        head.LY = "0";
        return InsertVoucher(target, voucher);
    } catch (const vo::db::DbError&) {
        // A voucher that cannot be read or written is left out, as one that is refused.
        return false;
    }
}

std::vector<std::string> PasteVouchers(vo::db::Database& target, vo::db::Database& source,
                                       const std::vector<std::string>& keys, const VoucherStepSink& step)
{
    std::vector<std::string> pasted;
    // Runs from the last key to the first. No transaction surrounds the loop, so a voucher that is
    // left out does not affect those already pasted.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (step)
            step();
        if (PasteVoucher(target, source, *it))
            pasted.push_back(*it);
    }
    // Puts the answer back into the order of the keys passed in.
    std::reverse(pasted.begin(), pasted.end());
    return pasted;
}
