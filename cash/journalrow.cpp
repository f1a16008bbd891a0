/*
 * Moves journal rows between table PX and memory, and adds up the balance that precedes a month.
 * Loaded rows are filtered by operator to give the copy a sheet keeps; a save takes the write
 * lock, compares that copy with storage, deletes the old rows, inserts the new ones and refreshes
 * the copy. Load first and hand the same copy to the save, or the comparison refuses it. The MK a
 * save derives from the reconciliation mark is what the opening sum later selects on.
 */
#include "cash/journalrow.h"

#include "admin/calendar.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/booksums.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include <algorithm>
#include <cmath>

using vo::db::Database;
using vo::db::Value;

namespace {

// SQLite's answers when another connection holds the write lock.
constexpr int kBusy = 5;
constexpr int kLocked = 6;

bool IsBusy(const vo::db::DbError& e)
{
    // Extended result codes keep the primary code in their low byte: 261 is 0x105 and masks to 5,
    // so it still counts as busy.
    const int primary = e.Code() & 0xff;
    return primary == kBusy || primary == kLocked;
}

// The first and last possible dates of a calendar month YYYYMM, so that a
// month's rows are read through the index on (KNO, T).
std::pair<std::string, std::string> MonthRange(const std::string& month)
{
    // The bounds are compared as text and need not be real dates: 202402 gives 20240200 and
    // 20240299, which covers 28 or 29 days alike.
    return {month + "00", month + "99"};
}

} // namespace

bool CJournalRow::IsEqual(const CJournalRow& other) const
{
    // A NaN figure makes the comparison false, so such a row differs even from itself.
    return T == other.T && KNO == other.KNO && MRY == other.MRY && CER == other.CER && OPNO == other.OPNO &&
           F == other.F && std::fabs(NU - other.NU) < 0.000001 && std::fabs(MY - other.MY) < 0.000001;
}

std::string NormalJournalMark(const std::string& mark)
{
    return mark == "1" || mark == "2" ? mark : "0";
}

bool JournalRowCounts(const std::string& mark)
{
    return mark != "1";
}

const char* JournalRowMK(const std::string& mark)
{
    return JournalRowCounts(mark) ? "4" : "0";
}

void LoadJournalRows(const std::string& account, const std::string& period, CJournalRowArray& rows,
                     Database& db, bool byAccount, const std::string& op)
{
    // The reads below go by this column order. RTrim matters because the operator and the texts
    // are later compared exactly, where trailing blanks would make equal values differ.
    std::string sql = "Select F,NU,MY,RTrim(T),RTrim(KNO),RTrim(MRY),RTrim(CER),RTrim(Opno) From PX";
    std::vector<Value> params;
    if (byAccount) {
        const auto [first, last] = MonthRange(period);
        sql += " Where KNO=? And RN>0 And T>=? And T<=? Order By T,RN";
        params = {account, first, last};
    } else {
        sql += " Where RN>0 And T=? And Opno=? Order By RN,KNO";
        params = {period, op};
    }
    auto rs = db.Query(sql, params);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        CJournalRow row;
        row.F = static_cast<std::int32_t>(rs.IsNull(0) ? 0 : rs.GetLong(0));
        row.NU = rs.IsNull(1) ? 0 : rs.GetDouble(1);
        row.MY = rs.IsNull(2) ? 0 : rs.GetDouble(2);
        row.T = rs.IsNull(3) ? std::string() : rs.GetText(3);
        row.KNO = rs.IsNull(4) ? std::string() : rs.GetText(4);
        row.MRY = rs.IsNull(5) ? std::string() : rs.GetText(5);
        row.CER = rs.IsNull(6) ? std::string() : rs.GetText(6);
        row.OPNO = rs.IsNull(7) ? std::string() : rs.GetText(7);
        rows.push_back(std::move(row));
    }
}

CJournalRowArray OwnJournalRows(const CJournalRowArray& loaded, const std::string& op)
{
    CJournalRowArray own;
    for (const CJournalRow& row : loaded)
        if (row.OPNO == op)
            own.push_back(row);
    return own;
}

namespace {

// The operator's rows of the account and month (or date) as stored now,
// read as the sheets read them.
CJournalRowArray StoredOwnRows(const std::string& account, const std::string& period, Database& db,
                               bool byAccount, const std::string& op)
{
    CJournalRowArray loaded;
    LoadJournalRows(account, period, loaded, db, byAccount, op);
    return OwnJournalRows(loaded, op);
}

bool SameRows(const CJournalRowArray& a, const CJournalRowArray& b)
{
    // Compares by position, so the same rows in another order differ; passing both ends makes
    // lists of unequal length differ too.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CJournalRow& x, const CJournalRow& y) { return x.IsEqual(y); });
}

} // namespace

bool SaveJournalRows(const std::string& account, const std::string& period, const CJournalRowArray& rows,
                     Database& db, bool byAccount, const std::string& op, CJournalRowArray* read)
{
    // A figure beyond the bound of amounts (or not a number at all) is
    // refused before anything is deleted.
    for (const CJournalRow& row : rows)
        if (!IsAmountInBounds(row.MY) || !IsAmountInBounds(row.NU)) {
            vo::fw::ShowMessage(QString::fromUtf8(kAmountOutOfBounds), vo::fw::msg::Ok | vo::fw::msg::IconError);
            return false;
        }
    // The write lock is taken at the start, so a second saver is refused
    // before anything of his is deleted.
    try {
        db.BeginTrans();
    } catch (const vo::db::DbError& e) {
        if (!IsBusy(e))
            throw;
        vo::fw::ShowMessage(QStringLiteral("有人正在存盘！"), vo::fw::msg::Ok | vo::fw::msg::IconError);
        return false;
    }
    // BeginTrans stays outside this block so that the rollback below runs only for a transaction
    // that was opened.
    try {
        // Rows stored since the sheet read them are not the sheet's to undo.
        if (read && !SameRows(StoredOwnRows(account, period, db, byAccount, op), *read)) {
            // Rolls back before the message, so the write lock is not held while the box waits for
            // the user.
            db.Rollback();
            vo::fw::ShowMessage(QString::fromStdString(kJournalChangedElsewhere),
                                vo::fw::msg::Ok | vo::fw::msg::IconError);
            return false;
        }
        if (byAccount) {
            const auto [first, last] = MonthRange(period);
            db.Execute("Delete From PX Where KNO=? And RN>0 And T>=? And T<=? And Opno=?", vo::db::kFailOnError,
                       std::vector<Value>{account, first, last, op});
        } else {
            db.Execute("Delete From PX Where T=? And RN>0 And Opno=?", vo::db::kFailOnError,
                       std::vector<Value>{period, op});
        }
        long long rn = 1;
        for (const CJournalRow& row : rows) {
            // The absolute values keep opposite signs from cancelling: a quantity of 5 with an
            // amount of -5 gives 10 and is stored. A skipped row uses up no number.
            if (std::fabs(row.NU) + std::fabs(row.MY) < 0.00001)
                continue;
            const std::string date = byAccount ? row.T : period;
            if (date.size() != 8)
                continue;
            const std::string tt = IntToPaddedStr(GetPeriodOfDate(date, db), 2);
            db.Execute("Insert Into PX(T,KNO,MRY,CER,F,NU,MY,MK,RN,TT,OPNO,LY,bz) "
                       "Values(?,?,?,?,?,?,?,?,?,?,?,'0','0')",
                       vo::db::kFailOnError,
                       std::vector<Value>{date, byAccount ? account : row.KNO, row.MRY, row.CER,
                                          static_cast<long long>(row.F), RoundTo(row.NU, 4),
                                          RoundTo(row.MY, 2), std::string(JournalRowMK(row.CER)), rn, tt,
                                          op});
            ++rn;
        }
        // Read again because rounding and skipped rows can make storage differ from the rows
        // given. It happens before the commit, while the lock keeps other writers out, and reaches
        // the caller's copy only after it, so a failed commit leaves that copy as it was.
        CJournalRowArray stored;
        if (read)
            stored = StoredOwnRows(account, period, db, byAccount, op);
        db.CommitTrans();
        if (read)
            *read = std::move(stored);
    } catch (...) {
        db.Rollback();
        throw;
    }
    return true;
}

double GetJournalOpening(const std::string& account, const std::string& month, Database& db)
{
    return FenToYuan(GetJournalOpeningFen(account, month, db));
}

long long GetJournalOpeningFen(const std::string& account, const std::string& month, Database& db)
{
    // Dates compare as text, so for 202403 the first branch takes 20240229 but not 20240301, which
    // sorts after its own prefix. The brackets keep the account and MK conditions on both
    // branches.
    CVoSql where;
    where.Bind("MK='4' And KNO=?", account);
    where.Bind(" And (T<?", month);
    where.Bind(" Or (Left(T,6)=? And RN=0))", month);
    // A row beyond the bound (written by another program) would add as the
    // largest fen there is: the sum is refused instead.
    CVoSql outside = where;
    // The bound is added last to match the final placeholder. A row exactly at the bound is caught
    // too, while a null MY yields null and is not counted.
    outside.text = "Select Count(*) From PX Where " + where.text + " And Not (Abs(MY)<?)";
    outside.params.emplace_back(kLargestAmount);
    if (db.Query(outside.text, outside.params).GetLong(0) > 0)
        throw CSumOverflow();
    return zw::SumBookRows(db, "PX", where).netFen;
}
