/*
 * Keeps the entry types in table Flxz and decides how a voucher's lines relate to them.
 * MatchLines() sorts debit and credit lines into matched and unmatched, and Sides turns that into
 * 0 (no such entry), 1 (an entry with a definite amount) or 2 (both sides mixed). IsBrokenBy()
 * holds this result against the type's two rules, once with the lists as they stand and once
 * swapped. Insert() and Update() write first, then count the rows with the code and roll back
 * unless there is exactly one.
 */
#include "ledger/vouchers/flxzrec.h"

#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/fieldhelp.h"
#include "foundation/stalecopy.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include <cmath>

using vo::db::Database;
using vo::db::Value;

namespace {

// The patterns of a ";"-separated list; an empty list has none.
std::vector<std::string> SplitPatterns(const std::string& list)
{
    std::vector<std::string> patterns;
    if (list.empty())
        return patterns;
    // Empty pieces are dropped, so "1001;;1002" gives two patterns.
    const int n = CountFields(list, ';', 0);
    for (int i = 0; i < n; ++i)
        if (std::string p = GetDelimitedField(list, i, ';', 0); !p.empty())
            patterns.push_back(std::move(p));
    return patterns;
}

void ShowError(const char* text)
{
    vo::fw::ShowMessage(QString::fromUtf8(text), vo::fw::msg::Ok | vo::fw::msg::IconError);
}

// The order has to match the column lists in both Insert() and Update(), which bind these values
// by position.
std::vector<Value> RowValues(const CFlxzRec& r)
{
    return {r.KNO, r.NA, r.KNOJ, r.KNOD, std::to_string(r.Use0), std::to_string(r.Use1)};
}

// Every pattern of a is met by one of b, one covering the other either way
// (with the sub-accounts); 0 when so, else 1.
int SideCovered(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // With a empty there is nothing to meet and the answer is 0; with only b empty it is 1. "10*"
    // and "1002" meet because the first covers the second, while "1001" and "1002" do not.
    for (const std::string& pa : a) {
        if (b.empty())
            return 1;
        bool met = false;
        for (const std::string& pb : b)
            met = met || MatchWildcard(pa, pb) || MatchWildcard(pb, pa) || MatchWildcard(pa, pb + "-*") ||
                  MatchWildcard(pb, pa + "-*");
        if (!met)
            return 1;
    }
    return 0;
}

} // namespace

// Each pattern is tried as it stands and with "-*" added, so "1002" takes in 1002 and its
// sub-account 1002-1, but not 10021. An empty list matches nothing.
bool AccountMatchesPatterns(const std::string& account, const std::string& patterns)
{
    for (const std::string& p : SplitPatterns(patterns))
        if (MatchWildcard(account, p) || MatchWildcard(account, p + "-*"))
            return true;
    return false;
}

bool CFlxzRec::Load(const std::string& code, Database& db)
{
    auto rs =
        db.Query("Select Rtrim(NA),Rtrim(KNOJ),Rtrim(KNOD),Rtrim(Use0),Rtrim(Use1) From Flxz Where KNO=?",
                 std::vector<Value>{code});
    // Without a row the record stays untouched, so a caller who wants it blank has to clear it
    // first.
    if (rs.IsEOF())
        return false;
    KNO = code;
    NA = rs.GetText(0);
    KNOJ = rs.GetText(1);
    KNOD = rs.GetText(2);
    Use0 = StrToInt(rs.GetText(3));
    Use1 = StrToInt(rs.GetText(4));
    return true;
}

bool CFlxzRec::Insert(Database& db)
{
    vo::db::Transaction tx(db);
    db.Execute("Insert Into Flxz(KNO,NA,KNOJ,KNOD,Use0,Use1) Values(?,?,?,?,?,?)", vo::db::kDenyWrite,
               RowValues(*this));
    // The count includes the row just written. A code that was already there gives 2, and a row
    // that did not go in gives 0; both are refused.
    if (QueryLong(&db, "Select Count(*) From Flxz Where KNO=?", {KNO}) != 1) {
        // Rolling back before the message means the transaction is not held open while the user
        // reads it.
        tx.Rollback();
        ShowError("该顺序码已被使用！");
        return false;
    }
    tx.Commit();
    return true;
}

bool CFlxzRec::Update(const std::string& oldCode, Database& db)
{
    vo::db::Transaction tx(db);
    // Another window may have deleted the row since it was read.
    if (QueryLong(&db, "Select Count(*) From Flxz Where KNO=?", {oldCode}) == 0) {
        tx.Rollback();
        ShowError(kRecordDeletedElsewhere.c_str());
        return false;
    }
    std::vector<Value> values = RowValues(*this);
    // The old code fills the seventh placeholder, the one in the Where clause, and so must come
    // last.
    values.emplace_back(oldCode);
    db.Execute("Update Flxz Set KNO=?,NA=?,KNOJ=?,KNOD=?,Use0=?,Use1=? Where KNO=?", vo::db::kDenyWrite,
               values);
    // Changing 0003 to 0005 while 0005 exists gives 2 rows and is rolled back. An unchanged code
    // still counts 1.
    if (QueryLong(&db, "Select Count(*) From Flxz Where KNO=?", {KNO}) != 1) {
        tx.Rollback();
        ShowError("目标顺序码已存在！");
        return false;
    }
    tx.Commit();
    return true;
}

void CFlxzRec::Sides::Add(bool debit, bool isMatched, double my)
{
    // A line without an amount counts neither as matched nor as unmatched, so it cannot turn a
    // plain entry into a mixed one. Negative amounts do count, thanks to fabs.
    if (std::fabs(my) < 0.00001)
        return;
    const int side = debit ? 0 : 1;
    if (isMatched) {
        matched[side] = true;
        // Sums are kept in whole fen, so that adding many lines brings no rounding drift.
        AddOrThrow(matchedFen[side], ToFen(my));
    } else {
        unmatched[side] = true;
    }
}

int CFlxzRec::Sides::Amount(long long& fen) const
{
    fen = 0;
    if (!matched[0] || !matched[1])
        return 0;
    // With foreign lines on both sides the share of this entry cannot be told, so the answer is 2
    // and fen stays 0.
    if (unmatched[0] && unmatched[1])
        return 2;
    // The side with foreign lines shows the entry's own share. Debit 100 matched and 50 unmatched
    // against credit 150 matched gives the debit's 100, that is 10000 fen.
    fen = unmatched[0] ? matchedFen[0] : matchedFen[1];
    return 1;
}

// List a is held against the debit lines and b against the credit lines, so swapping them looks
// for the reverse entry. A direction of 0 counts as debit.
int CFlxzRec::MatchLines(const std::string& a, const std::string& b, const CVoucherLineArray& lines,
                         double& amount)
{
    Sides sides;
    for (const CVoucherLine& line : lines) {
        const bool debit = line.F >= 0;
        sides.Add(debit, AccountMatchesPatterns(line.KNO, debit ? a : b), line.MY);
    }
    long long fen = 0;
    const int found = sides.Amount(fen);
    amount = FenToYuan(fen);
    return found;
}

bool CFlxzRec::IsBrokenBy(const CVoucherLineArray& lines) const
{
    double amount = 0;
    const int entry = MatchLines(KNOJ, KNOD, lines, amount);
    // A stored rule above 1 counts as broken by any mixed entry.
    if ((Use0 == kForbidden && entry > 0) || (Use0 != kForbidden && entry > 1))
        return true;
    if (Use1 != kForbidden && Use1 != kFetch)
        return false;
    // The reverse entry has the lists swapped. With debit 1001, credit 1002 and Use1 forbidden, a
    // voucher debiting 1002 and crediting 1001 gives reverse 1 and breaks the type. Under kFetch
    // only a 2, an amount that cannot be told, does.
    const int reverse = MatchLines(KNOD, KNOJ, lines, amount);
    return (Use1 == kForbidden && reverse > 0) || (Use1 == kFetch && reverse > 1);
}

// On false this record has become the first broken type in code order, so the caller can name it.
// On true it is unchanged.
bool CFlxzRec::CheckVoucher(const CVoucherLineArray& lines, Database& db)
{
    CFlxzArray types;
    LoadFlxzList(types, db);
    for (const CFlxzRec& type : types)
        if (type.IsBrokenBy(lines)) {
            *this = type;
            return false;
        }
    return true;
}

std::string NextFlxzCode(Database& db)
{
    std::string code;
    // Codes are texts, so val() makes the maximum numeric. An empty table gives 1, hence "0001"; a
    // highest code of 0007 gives "0008". Gaps left by deleted codes below the maximum are not
    // filled.
    IntToPaddedStr(static_cast<int>(QueryLong(&db, "Select iif(Count(*)>0,Max(val(KNO))+1,1) From Flxz")),
                   code, 4, true);
    return code;
}

// The where text is put into the statement as it is, so it must bring its own "Where", with values
// passed through params. Rows are appended, and the result is the size of the whole array,
// including what it held before.
int LoadFlxzList(CFlxzArray& types, Database& db, const std::string& where,
                 const std::vector<std::string>& params)
{
    const std::vector<Value> values(params.begin(), params.end());
    auto rs =
        db.Query("Select Rtrim(KNO),Rtrim(NA),Rtrim(KNOJ),Rtrim(KNOD),Rtrim(Use0),Rtrim(Use1) From Flxz " +
                     where + " Order By KNO",
                 values);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        CFlxzRec r;
        r.KNO = rs.GetText(0);
        r.NA = rs.GetText(1);
        r.KNOJ = rs.GetText(2);
        r.KNOD = rs.GetText(3);
        r.Use0 = StrToInt(rs.GetText(4));
        r.Use1 = StrToInt(rs.GetText(5));
        types.push_back(std::move(r));
    }
    return static_cast<int>(types.size());
}

bool DeleteFlxz(const std::string& code, Database& db)
{
    db.Execute("Delete From Flxz Where KNO=?", vo::db::kFailOnError, std::vector<Value>{code});
    return true;
}

// Answers 0 only when both the debit and the credit side of a are covered by b, since sharing one
// side alone does not make two types cross.
int FlxzPatternsCovered(const std::string& aDebit, const std::string& aCredit, const std::string& bDebit,
                        const std::string& bCredit)
{
    if (SideCovered(SplitPatterns(aDebit), SplitPatterns(bDebit)) != 0)
        return 1;
    return SideCovered(SplitPatterns(aCredit), SplitPatterns(bCredit));
}

bool CheckFlxzOverlap(const CFlxzArray& types, int& first, int& second)
{
    // Each pair is compared once, and a type is never compared with itself. e and f choose the
    // direction of the two types, 0 as stored and 1 reversed; directions whose rule is not kFetch
    // are left out.
    for (std::size_t i = 0; i < types.size(); ++i)
        for (std::size_t j = i + 1; j < types.size(); ++j)
            for (int e = 0; e < 2; ++e) {
                const CFlxzRec& ti = types[i];
                if ((e == 0 ? ti.Use0 : ti.Use1) != CFlxzRec::kFetch)
                    continue;
                for (int f = 0; f < 2; ++f) {
                    const CFlxzRec& tj = types[j];
                    if ((f == 0 ? tj.Use0 : tj.Use1) != CFlxzRec::kFetch)
                        continue;
                    // Reversing swaps the lists. A type 1001/1002 as stored and a type 1002/1001
                    // reversed both become debit 1001, credit 1002, and so cross at e = 0, f = 1.
                    const std::string& iDebit = e == 0 ? ti.KNOJ : ti.KNOD;
                    const std::string& iCredit = e == 0 ? ti.KNOD : ti.KNOJ;
                    const std::string& jDebit = f == 0 ? tj.KNOJ : tj.KNOD;
                    const std::string& jCredit = f == 0 ? tj.KNOD : tj.KNOJ;
                    if (FlxzPatternsCovered(iDebit, iCredit, jDebit, jCredit) == 0) {
                        first = static_cast<int>(i);
                        second = static_cast<int>(j);
                        return false;
                    }
                }
            }
    return true;
}
