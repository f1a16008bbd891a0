/*
 * Keeps the pay formats, pay items and departments in GzFmt, GzCol and GzDw, and carries a changed
 * number into the rows and stored layouts that refer to it. Each insert, update or delete of a
 * record opens a transaction, runs a guarded statement, then adjusts the dependents and commits
 * last. Dependents are tied by number alone, so a new table that stores a format, item or
 * department number needs a statement in the matching Update and a count in the matching Delete.
 */
#include "payroll/gzdefs.h"

#include "admin/layouttables.h"
#include "admin/structfile.h"
#include "foundation/dbset.h"
#include "payroll/gzguard.h"
#include "payroll/gzlayout.h"
#include "platform/db/database.h"
#include "sheet/formstruct.h"

#include <algorithm>

using vo::db::Database;
using vo::db::Value;

namespace {

// Begins with a space because it is appended straight to a table name, and is bracketed so that
// the conditions the callers add with And apply to both number ranges, not just the second.
constexpr const char* kLayoutRange = " Where ((nFlag>=145 And nFlag<=147) Or (nFlag>=170 And nFlag<=179))";

// Moves the stored layouts of format oldNo, with their page, font and width
// settings, to newNo; what stood under newNo is replaced.
void MoveLayouts(Database& db, int oldNo, int newNo)
{
    // With equal numbers the delete below would remove the very layouts that are to be moved.
    if (oldNo == newNo)
        return;
    // The target is emptied before the rows are re-keyed; otherwise rows already under newNo would
    // mix with the moved ones. Moving format 3 to 5 deletes the layouts of 5, then turns the rows
    // of 3 into rows of 5, for each document number in turn.
    for (int flag : gz::kLayoutNumbers) {
        CStructFile::DeleteLayout(db, flag, newNo);
        for (const LayoutTable& t : kLayoutTables) {
            if (!db.TableExists(t.table))
                continue;
            // The parameters follow the question marks of the statement: first the new format
            // number for Set, then the old key for Where.
            std::vector<Value> params{t.FormValue(newNo)};
            for (Value& v : t.Key(flag, oldNo))
                params.push_back(std::move(v));
            db.Execute(std::string("Update ") + t.table + " Set " + t.formColumn + "=?" + t.Where(),
                       vo::db::kFailOnError, params);
        }
    }
}

// Builds the text a column row stores: name, value type with alignment, then two zero fields. An
// item called 奖金 with bStr 0 gives 奖金/NUMBER/RIGHT/0/0/, with bStr 1 it gives
// 奖金/MDBSTRING/LEFT/0/0/.
std::string ColumnText(const std::string& name, int bStr)
{
    return name + "/" + (bStr ? "MDBSTRING/LEFT" : "NUMBER/RIGHT") + "/0/0/";
}

// Inserts the item's column into every stored layout of its format, before
// the first item column numbered at or above it.
void InsertLayoutColumn(Database& db, const CGzColRec& item)
{
    if (!db.TableExists("VoFormFormula"))
        return;
    const int fmt = gz::ToInt(item.FMT);
    const int no = gz::ToInt(item.KNO);
    for (int flag : gz::kLayoutNumbers) {
        CFormStruct layout(&db, flag, fmt);
        if (layout.LoadFormulas() <= 0)
            continue;
        auto& rows = layout.m_formulas;
        // The remainder by 100 treats a column stored as 105 like one stored as 5, and remainders
        // 97 to 99 are passed over as not being items. With stored types 1, 2, 105, 7 and new item
        // 3, the search stops at 105 and the column goes between 2 and 105. When nothing matches,
        // the result is end() and the column is appended.
        const auto at = std::find_if(rows.begin(), rows.end(), [no](const CFormulaItem& f) {
            const int code = f.nType % 100;
            return code <= 96 && code >= no;
        });
        rows.insert(at, gz::ItemColumn(item));
        layout.SaveFormulas();
    }
}

} // namespace

// ---- pay formats ----

bool CGzFmtRec::Insert(Database& db) const
{
    vo::db::Transaction tx(db);
    if (!gz::GuardedStep(db, "Insert Into GzFmt(KNO,NA) Values(?,?)", {KNO, gz::Fit(NA, 40)},
                         "Select Count(*) From GzFmt Where KNO=?", {KNO}, "格式号重复!"))
        return false;
    tx.Commit();
    return true;
}

bool CGzFmtRec::Update(const std::string& oldNo, Database& db) const
{
    vo::db::Transaction tx(db);
    if (!gz::GuardedStep(db, "Update GzFmt Set KNO=?,NA=? Where KNO=?", {KNO, gz::Fit(NA, 40), oldNo},
                         "Select Count(*) From GzFmt Where KNO=?", {KNO}, "格式号重复,修改失败!"))
        return false;
    // A mere change of name stops here, since items, employees and values hold the number and not
    // the name.
    if (KNO != oldNo) {
        for (const char* sql : {"Update GzCol Set FMT=? Where FMT=?", "Update GzMen Set FMT=? Where FMT=?",
                                "Update GzVal Set FMT=? Where FMT=?"})
            db.Execute(sql, vo::db::kFailOnError, std::vector<Value>{KNO, oldNo});
        MoveLayouts(db, gz::ToInt(oldNo), gz::ToInt(KNO));
    }
    tx.Commit();
    return true;
}

bool CGzFmtRec::Delete(const std::string& no, Database& db)
{
    vo::db::Transaction tx(db);
    if (!gz::GuardedDelete(db, "Delete From GzFmt Where KNO=?", {no},
                           {{"Select Count(*) From GzCol Where FMT=?", "此格式已定义工资项目!"},
                            {"Select Count(*) From GzMen Where FMT=?", "此格式已被部门的工资表采用!"}},
                           {no}))
        return false;
    for (int flag : gz::kLayoutNumbers)
        CStructFile::DeleteLayout(db, flag, gz::ToInt(no));
    tx.Commit();
    return true;
}

bool CGzFmtRec::Load(const std::string& no, Database& db)
{
    auto rs = db.Query("Select Trim(KNO),Trim(NA) From GzFmt Where KNO=?", std::vector<Value>{no});
    if (rs.IsEOF())
        return false;
    KNO = rs.GetText(0);
    NA = rs.GetText(1);
    return true;
}

// Appends to out without clearing it and returns the number of rows added, not the size of out.
int CGzFmtRec::LoadAll(std::vector<CGzFmtRec>& out, Database& db)
{
    int n = 0;
    for (auto rs = db.Query("Select Trim(KNO),Trim(NA) From GzFmt Order By KNO"); !rs.IsEOF();
         rs.MoveNext(), ++n)
        out.push_back({rs.GetText(0), rs.GetText(1)});
    return n;
}

std::vector<std::string> CGzFmtRec::ComboTexts(Database& db)
{
    std::vector<CGzFmtRec> all;
    LoadAll(all, db);
    std::vector<std::string> texts;
    for (const auto& f : all)
        texts.push_back(f.KNO + " " + f.NA);
    return texts;
}

// ---- pay items ----

bool CGzColRec::Insert(Database& db) const
{
    vo::db::Transaction tx(db);
    if (!gz::GuardedStep(db, "Insert Into GzCol(KNO,NA,FLA,Fmt,COPY,bStr) Values(?,?,?,?,?,?)",
                         {KNO, gz::Fit(NA, 20), gz::Fit(FLA, 240), FMT, COPY, std::to_string(bStr)},
                         "Select Count(*) From GzCol Where FMT=? And KNO=?", {FMT, KNO}, "工资项目号重复!"))
        return false;
    InsertLayoutColumn(db, *this);
    tx.Commit();
    return true;
}

bool CGzColRec::Update(const std::string& oldNo, Database& db) const
{
    vo::db::Transaction tx(db);
    const std::string name = gz::Fit(NA, 20);
    if (!gz::GuardedStep(db, "Update GzCol Set KNO=?,NA=?,COPY=?,bStr=?,FLA=? Where FMT=? And KNO=?",
                         {KNO, name, COPY, std::to_string(bStr), gz::Fit(FLA, 240), FMT, oldNo},
                         "Select Count(*) From GzCol Where FMT=? And KNO=?", {FMT, KNO},
                         "工资项目号重复,修改失败!"))
        return false;
    // The values are renumbered first, because the statement after this one already looks for them
    // under the new number. Both run even when the number stays the same, as the item may have
    // changed between amount and text.
    db.Execute("Update GzVal Set COL=? Where FMT=? And COL=?", vo::db::kFailOnError,
               std::vector<Value>{KNO, FMT, oldNo});
    // A value row holds either an amount or a text, never both.
    db.Execute(bStr ? "Update GzVal Set My=0 Where FMT=? And COL=?"
                    : "Update GzVal Set Sy='' Where FMT=? And COL=?",
               vo::db::kFailOnError, std::vector<Value>{FMT, KNO});
    if (db.TableExists("VoFormFormula")) {
        const long long fmt = gz::ToInt(FMT), oldCode = gz::ToInt(oldNo), newCode = gz::ToInt(KNO);
        // A column row is stored under the item number or under that number plus 100, and each
        // form keeps its offset: renumbering 5 to 8 turns type 5 into 8 and 105 into 108. The text
        // is rebuilt whole, so a new name or value type reaches the layouts even without a new
        // number.
        for (long long shown : {0LL, 100LL})
            db.Execute(std::string("Update VoFormFormula Set nType=?,sFormula=?") + kLayoutRange +
                           " And nForm=? And nType=?",
                       vo::db::kFailOnError,
                       std::vector<Value>{newCode + shown, ColumnText(name, bStr), fmt, oldCode + shown});
    }
    tx.Commit();
    return true;
}

bool CGzColRec::Delete(const std::string& no, Database& db) const
{
    vo::db::Transaction tx(db);
    if (!gz::GuardedDelete(db, "Delete From GzCol Where FMT=? And KNO=?", {FMT, no},
                           {{"Select Count(*) From GzVal Where FMT=? And COL=?", "此工资项目已有工资数据!"}},
                           {FMT, no}))
        return false;
    if (db.TableExists("VoFormFormula")) {
        // Both stored forms go, for item 5 the types 5 and 105; one left behind would be a column
        // without an item.
        const long long code = gz::ToInt(no);
        db.Execute(std::string("Delete From VoFormFormula") + kLayoutRange +
                       " And nForm=? And (nType=? Or nType=?)",
                   vo::db::kFailOnError,
                   std::vector<Value>{static_cast<long long>(gz::ToInt(FMT)), code, code + 100});
    }
    tx.Commit();
    return true;
}

namespace {
constexpr const char* kColSelect = "Select Trim(KNO),Trim(NA),Trim(COPY),Trim(FLA),Trim(bStr) From GzCol";

// The indexes follow the column order of kColSelect, so the two must be changed together. The
// format is not selected but passed in, because both callers already filter by it.
CGzColRec ColFromRow(const vo::db::Recordset& rs, const std::string& fmt)
{
    CGzColRec c;
    c.KNO = rs.GetText(0);
    c.NA = rs.GetText(1);
    c.COPY = rs.GetText(2);
    c.FLA = rs.GetText(3);
    c.bStr = gz::ToInt(rs.GetText(4));
    c.FMT = fmt;
    return c;
}
} // namespace

bool CGzColRec::Load(const std::string& fmt, const std::string& no, Database& db)
{
    auto rs = db.Query(std::string(kColSelect) + " Where FMT=? And KNO=?", std::vector<Value>{fmt, no});
    if (rs.IsEOF())
        return false;
    *this = ColFromRow(rs, fmt);
    return true;
}

int CGzColRec::LoadAll(const std::string& fmt, std::vector<CGzColRec>& out, Database& db)
{
    int n = 0;
    for (auto rs = db.Query(std::string(kColSelect) + " Where FMT=? Order By KNO", std::vector<Value>{fmt});
         !rs.IsEOF(); rs.MoveNext(), ++n)
        out.push_back(ColFromRow(rs, fmt));
    return n;
}

int CGzColRec::LoadDistinct(std::vector<CGzColRec>& out, Database& db)
{
    int n = 0;
    // Grouping gives one row per item number with its lowest format; Load then fetches that
    // format's definition. If 01 exists in formats 1 and 3, the record of format 1 is returned.
    for (auto rs = db.Query("Select RTrim(KNO),Min(Fmt) From GzCol Group By KNO Order By KNO"); !rs.IsEOF();
         rs.MoveNext(), ++n) {
        CGzColRec c;
        c.Load(rs.GetText(1), rs.GetText(0), db);
        out.push_back(c);
    }
    return n;
}

void CGzColRec::ClearValues(const std::string& no, Database& db) const
{
    db.Execute("Delete From GzVal Where FMT=? And Col=?", vo::db::kFailOnError, std::vector<Value>{FMT, no});
}

int CGzColRec::ProposedNumber(const std::string& fmt, Database& db)
{
    // One above the highest number, leaving gaps unfilled: items 1, 2 and 7 give 8, and no items
    // give 1. When 96 is in use the sum 97 is held at 96, a taken number that Insert refuses.
    const long n = QueryLong(&db, "Select iif(Count(*)>0,1+Max(Val(KNO)),1) From GzCol Where FMT=?", {fmt});
    return static_cast<int>(std::clamp<long>(n, 1, 96));
}

// ---- departments ----

bool CGzDwRec::Insert(Database& db) const
{
    vo::db::Transaction tx(db);
    if (!gz::GuardedStep(db, "Insert Into GzDw(KNO,NA) Values(?,?)", {KNO, gz::Fit(NA, 40)},
                         "Select Count(*) From GzDw Where KNO=?", {KNO}, "部门号重复!"))
        return false;
    tx.Commit();
    return true;
}

bool CGzDwRec::Update(const std::string& oldCode, Database& db) const
{
    vo::db::Transaction tx(db);
    if (!gz::GuardedStep(db, "Update GzDw Set KNO=?,NA=? Where KNO=?", {KNO, gz::Fit(NA, 40), oldCode},
                         "Select Count(*) From GzDw Where KNO=?", {KNO}, "部门号重复,修改失败!"))
        return false;
    if (KNO != oldCode)
        for (const char* sql : {"Update GzMen Set DW=? Where DW=?", "Update GzVal Set DW=? Where DW=?"})
            db.Execute(sql, vo::db::kFailOnError, std::vector<Value>{KNO, oldCode});
    tx.Commit();
    return true;
}

bool CGzDwRec::Delete(const std::string& code, Database& db)
{
    vo::db::Transaction tx(db);
    if (!gz::GuardedDelete(db, "Delete From GzDw Where KNO=?", {code},
                           {{"Select Count(*) From GzMen Where DW=?", "此部门已有员工表!"}}, {code}))
        return false;
    tx.Commit();
    return true;
}

bool CGzDwRec::Load(const std::string& code, Database& db)
{
    auto rs = db.Query("Select RTrim(KNO),RTrim(NA) From GzDw Where KNO=?", std::vector<Value>{code});
    if (rs.IsEOF())
        return false;
    KNO = rs.GetText(0);
    NA = rs.GetText(1);
    return true;
}

int CGzDwRec::LoadAll(std::vector<CGzDwRec>& out, Database& db, const std::string& fmt,
                      const std::string& month)
{
    // An empty format lists all departments and leaves month unused, which is how ComboTexts calls
    // it.
    auto rs = fmt.empty()
                  ? db.Query("Select RTrim(KNO),RTrim(NA) From GzDw Order By KNO")
                  : db.Query("Select RTrim(KNO),RTrim(NA) From GzDw Where KNO In (Select DW From GzMen "
                             "Where TT=? And Fmt=?) Order By KNO",
                             std::vector<Value>{month, fmt});
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n)
        out.push_back({rs.GetText(0), rs.GetText(1)});
    return n;
}

void CGzDwRec::ClearMonthValues(const std::string& dept, const std::string& fmt, const std::string& month,
                                Database& db)
{
    db.Execute("Delete From GzVal Where TT=? And DW=? And Fmt=?", vo::db::kFailOnError,
               std::vector<Value>{month, dept, fmt});
}

std::vector<std::string> CGzDwRec::ComboTexts(Database& db)
{
    std::vector<CGzDwRec> all;
    LoadAll(all, db);
    std::vector<std::string> texts;
    for (const auto& d : all)
        texts.push_back(d.KNO + d.NA);
    return texts;
}

std::string CGzDwRec::NextCode(Database& db)
{
    // An empty table counts as 0, so the first code is 01; with 12 as the highest the next is 13,
    // even if 05 is free.
    const long next = QueryLong(&db, "Select iif(Count(*)>0,Max(Val(KNO)),0) From GzDw") + 1;
    if (next <= 99)
        return gz::Digits(next, 2);
    // Past 99 the first code that is free.
    for (int code = 1; code <= 99; ++code)
        if (QueryLong(&db, "Select Count(*) From GzDw Where KNO=?", {gz::Digits(code, 2)}) == 0)
            return gz::Digits(code, 2);
    return {};
}
