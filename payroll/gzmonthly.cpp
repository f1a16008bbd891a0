/*
 * Keeps the monthly employee records (GzMen) and their item values (GzVal) in step. Both tables
 * hold month, code, department and format, so a new code or department of an employee is written
 * to both within one transaction. Employee changes are made first and checked by queries
 * afterwards, and only a passed check reaches Commit. A new month is made by copying the employees
 * and then the values that are to be carried over. Department sums are added in whole millionths
 * instead of floating point.
 */
#include "payroll/gzmonthly.h"

#include "admin/calendar.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "payroll/gzdefs.h"
#include "payroll/gzguard.h"
#include "platform/db/database.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

using vo::db::Database;
using vo::db::Value;

namespace {

// Field widths of GzMen in GBK bytes.
constexpr std::size_t kCodeWidth = 6, kNameWidth = 20, kBankWidth = 30;

// A pattern with a single %s simply leaves `b` unused. The result is cut at 255 bytes.
std::string Format(const char* pattern, const std::string& a, const std::string& b = {})
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, a.c_str(), b.c_str());
    return buffer;
}

// " And DW=?" and " And Fmt=?" for the given ones, appended to a statement on `params`.
std::string MonthFilter(const std::string& month, const std::string& dept, const std::string& fmt,
                        std::vector<Value>& params)
{
    // The placeholders are positional, so each value is pushed in the same order as its condition
    // is appended. An empty department or format adds no condition and thus means all of them.
    std::string where = " Where TT=?";
    params.push_back(month);
    if (!dept.empty()) {
        where += " And DW=?";
        params.push_back(dept);
    }
    if (!fmt.empty()) {
        where += " And Fmt=?";
        params.push_back(fmt);
    }
    return where;
}

bool Exists(Database& db, const char* table, const std::string& code)
{
    // A table name cannot be bound as a parameter, so callers pass a literal; only the code is
    // bound.
    return QueryLong(&db, std::string("Select Count(*) From ") + table + " Where KNO=?", {code}) > 0;
}

// Removes the records whose department is not among `depts`, looking only at those from index
// `from` on, so what the caller had in the vector before stays. An empty `depts` removes
// everything that was just loaded.
template <class Rec>
void KeepDepts(std::vector<Rec>& out, std::size_t from, const std::vector<std::string>& depts)
{
    out.erase(std::remove_if(
                  out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
                  [&](const Rec& r) { return std::find(depts.begin(), depts.end(), r.DW) == depts.end(); }),
              out.end());
}

} // namespace

namespace gz {

// Empties the target month and fills it again from `from`, as one unit. The deletes come first so
// that Insert finds no employee of the old month and CopyCarriedValues no old value to skip. The
// two months must differ, because the copy reads `from` only after the deletes.
void ReplaceMonth(const std::string& from, const std::string& to, Database& db)
{
    vo::db::Transaction tx(db);
    db.Execute("Delete From GzMen Where TT=?", vo::db::kFailOnError, std::vector<Value>{to});
    db.Execute("Delete From GzVal Where TT=?", vo::db::kFailOnError, std::vector<Value>{to});
    CGzMenRec::CopyMonth(from, to, db, db);
    CGzValRec::CopyCarriedValues(from, to, db, db);
    tx.Commit();
}

// Amounts are handled as whole millionths: 1.25 is 1250000. False means the value does not fit the
// bound.
bool ToMicro(double value, ExactUnits& micro)
{
    return AmountToUnits(value, 6, micro);
}

std::string MicroText(ExactUnits micro)
{
    return UnitsText(micro, 6);
}

} // namespace gz

// ---- employees ----

bool CGzMenRec::Insert(Database& db) const
{
    // The cut texts are used for the insert and for the comparisons below, because the table holds
    // only the cut form. The row is inserted before it is checked, so the count covers it together
    // with the rows already there; each refusal returns before Commit.
    const std::string code = gz::Fit(KNO, kCodeWidth), name = gz::Fit(NA, kNameWidth);
    vo::db::Transaction tx(db);
    try {
        db.Execute("Insert Into GzMen(KNO,DW,Fmt,NA,TT,BANK) Values(?,?,?,?,?,?)", vo::db::kDenyWrite,
                   std::vector<Value>{code, gz::Fit(DW, 2), gz::Fit(Fmt, 1), name, gz::Fit(TT, 2),
                                      gz::Fit(BANK, kBankWidth)});
    } catch (const vo::db::DbError&) {
        return gz::Refuse(Format("本月份%s已使用该代码,修改失败!", std::string()));
    }
    // The months in order: the first offending one decides.
    bool ownMonth = false;
    // One code must stand for one name in every month and occur once in this one. If 0001 is
    // stored in month 01 under another name, adding it to month 02 is refused with month 01 and
    // the name found there.
    for (auto rs = db.Query("Select Count(*),TT,Max(NA) From GzMen Where KNO=? Group By TT Order By TT",
                            std::vector<Value>{code});
         !rs.IsEOF(); rs.MoveNext()) {
        const std::string month = rs.GetText(1), found = rs.GetText(2);
        if (month == TT) {
            ownMonth = true;
            if (rs.GetLong(0) != 1)
                return gz::Refuse(Format("本月份%s已使用该代码,修改失败!", found));
        } else if (found != name) {
            return gz::Refuse(Format("%s月份%s已使用该代码,修改失败!", month, found));
        }
    }
    // The new row was not found under TT, as happens when TT is longer than the two bytes stored.
    if (!ownMonth)
        return gz::Refuse(Format("本月份%s已使用该代码,修改失败!", std::string()));
    if (!Exists(db, "GzFmt", Fmt))
        return gz::Refuse("无此工资表格式!");
    if (!Exists(db, "GzDw", DW))
        return gz::Refuse("无此部门!");
    tx.Commit();
    return true;
}

// Changes an employee of month TT, found by `oldCode`. Bank, department and format apply to that
// month alone, while name and code are changed in all months. The steps run in a fixed order: once
// the code has been changed, the later statements find the rows by the new one.
bool CGzMenRec::Update(const std::string& oldCode, Database& db) const
{
    CGzMenRec old;
    if (!old.Load(TT, oldCode, db))
        return gz::Refuse("被修改对象已不存在,修改失败!");
    const std::string code = gz::Fit(KNO, kCodeWidth), name = gz::Fit(NA, kNameWidth),
                      bank = gz::Fit(BANK, kBankWidth);
    vo::db::Transaction tx(db);
    if (bank != old.BANK)
        db.Execute("Update GzMen Set BANK=? Where TT=? And KNO=?", vo::db::kFailOnError,
                   std::vector<Value>{bank, TT, oldCode});
    // The name changes in all months because Insert refuses a code that has different names in
    // different months.
    if (name != old.NA)
        db.Execute("Update GzMen Set NA=? Where KNO=?", vo::db::kFailOnError,
                   std::vector<Value>{name, oldCode});
    if (code != oldCode) {
        db.Execute("Update GzMen Set KNO=? Where KNO=?", vo::db::kDenyWrite,
                   std::vector<Value>{code, oldCode});
        // Looks for months where the new code now occurs twice. If 0001 becomes 0005 and month 03
        // already had a 0005, that month counts 2 and the change is refused; the earliest such
        // month is the one named.
        auto rs =
            db.Query("Select Count(*),TT From GzMen Where KNO=? Group By TT Having Count(*)>1 Order By TT",
                     std::vector<Value>{code});
        if (!rs.IsEOF())
            return gz::Refuse(Format("%s月份已有人使用此代码,修改失败!", rs.GetText(1)));
        // The values are linked to the employee by code, so they have to follow in all months too.
        // They move only after the check above has passed.
        db.Execute("Update GzVal Set KNO=? Where KNO=?", vo::db::kFailOnError,
                   std::vector<Value>{code, oldCode});
    }
    db.Execute("Update GzMen Set DW=?,Fmt=? Where TT=? And KNO=?", vo::db::kDenyWrite,
               std::vector<Value>{DW, Fmt, TT, code});
    if (!Exists(db, "GzFmt", Fmt))
        return gz::Refuse("无此工资表格式,修改失败!");
    if (!Exists(db, "GzDw", DW))
        return gz::Refuse("无此部门,修改失败!");
    // Item numbers belong to a format, so values entered under the old one would not fit the new
    // one. The count uses the new code, under which the values have been stored since the step
    // above.
    if (Fmt != old.Fmt && QueryLong(&db, "Select Count(*) From GzVal Where TT=? And KNO=?", {TT, code}) >= 1)
        return gz::Refuse("已有本月工资数据,不能修改工资表格式,修改失败!");
    // Each value carries its own copy of the department, and the value queries filter on that
    // copy. Without this step the employee would appear in the new department and the values in
    // the old one.
    if (DW != old.DW)
        db.Execute("Update GzVal Set DW=? Where TT=? And KNO=?", vo::db::kFailOnError,
                   std::vector<Value>{DW, TT, code});
    if (Fmt != old.Fmt)
        db.Execute("Update GzVal Set Fmt=? Where TT=? And KNO=?", vo::db::kFailOnError,
                   std::vector<Value>{Fmt, TT, code});
    tx.Commit();
    return true;
}

// Deletes the employee from one month and refuses if that month still holds values for the code.
// Other months are not touched.
bool CGzMenRec::Delete(const std::string& month, const std::string& code, Database& db)
{
    vo::db::Transaction tx(db);
    if (!gz::GuardedDelete(db, "Delete From GzMen Where TT=? And KNO=?", {month, code},
                           {{"Select Count(*) From GzVal Where TT=? And KNO=?", "此此职工本月已有工资数据!"}},
                           {month, code}))
        return false;
    tx.Commit();
    return true;
}

// Replaces the whole record when a row is found; otherwise returns false and leaves the record as
// it was.
bool CGzMenRec::Load(const std::string& month, const std::string& code, Database& db)
{
    auto rs = db.Query(
        "Select RTrim(KNO),RTrim(DW),RTrim(Fmt),RTrim(NA),RTrim(BANK) From GzMen Where TT=? And KNO=?",
        std::vector<Value>{month, code});
    if (rs.IsEOF())
        return false;
    *this = {rs.GetText(0), rs.GetText(1), rs.GetText(2), rs.GetText(3), rs.GetText(4), month};
    return true;
}

int CGzMenRec::LoadAll(const std::string& month, const std::string& dept, const std::string& fmt,
                       std::vector<CGzMenRec>& out, Database& db)
{
    // Records are appended to `out` in code order, and the result is the number added.
    std::vector<Value> params;
    const std::string where = MonthFilter(month, dept, fmt, params);
    int n = 0;
    for (auto rs = db.Query("Select RTrim(KNO),RTrim(DW),RTrim(Fmt),RTrim(NA),RTrim(BANK) From GzMen" +
                                where + " Order By KNO",
                            params);
         !rs.IsEOF(); rs.MoveNext(), ++n)
        out.push_back({rs.GetText(0), rs.GetText(1), rs.GetText(2), rs.GetText(3), rs.GetText(4), month});
    return n;
}

int CGzMenRec::LoadForDepts(const std::string& month, const std::vector<std::string>& depts,
                            const std::string& fmt, std::vector<CGzMenRec>& out, Database& db)
{
    // A single department is filtered by the query. For several, the whole month is read and
    // thinned out in memory, which keeps one code order across the departments instead of one run
    // per department.
    if (depts.size() == 1)
        return LoadAll(month, depts.front(), fmt, out, db);
    const std::size_t from = out.size();
    LoadAll(month, {}, fmt, out, db);
    KeepDepts(out, from, depts);
    return static_cast<int>(out.size());
}

// Collects each code that ever stood in the department once, with the data of its latest month
// there. The fields the query does not read, such as DW and Fmt, are taken from `like`.
int CGzMenRec::LoadDeptStaff(const std::string& dept, std::vector<CGzMenRec>& out, Database& db,
                             const CGzMenRec& like)
{
    int n = 0;
    std::string last;
    for (auto rs = db.Query(
             "Select RTrim(TT),RTrim(KNO),RTrim(NA),RTrim(BANK) From GzMen Where DW=? Order By KNO,TT",
             std::vector<Value>{dept});
         !rs.IsEOF(); rs.MoveNext()) {
        CGzMenRec r = like;
        r.TT = rs.GetText(0);
        r.KNO = rs.GetText(1);
        r.NA = rs.GetText(2);
        r.BANK = rs.GetText(3);
        // Of one code's months only the latest stays.
        if (n > 0 && r.KNO == last) {
            // Rows come sorted by code and then month, so a later month replaces the record before
            // it: a code in months 01 and 03 ends up with TT 03. The test on n keeps the first row
            // from overwriting a record the caller already had.
            out.back() = r;
            continue;
        }
        last = r.KNO;
        out.push_back(r);
        ++n;
    }
    return n;
}

int CGzMenRec::LoadDeptStaff(const std::string& dept, std::vector<CGzMenRec>& out, Database& db)
{
    return LoadDeptStaff(dept, out, db, CGzMenRec{});
}

int CGzMenRec::LoadMonths(std::vector<std::string>& out, Database& db)
{
    int n = 0;
    for (auto rs = db.Query("Select RTrim(TT) From GzMen Group By TT Order By TT"); !rs.IsEOF();
         rs.MoveNext(), ++n)
        out.push_back(rs.GetText(0));
    return n;
}

// Joins the latest month, its lowest department and the lowest format in that department, for
// example "03", "01" and "1" to "03011". Each query depends on the one before. The iif turns the
// Null that Max or Min gives on no rows into an empty text, which ends the search with an empty
// key.
std::string CGzMenRec::LatestKey(Database& db)
{
    const std::string month = QueryText(&db, "Select iif(Count(*)>0,Max(TT),'') From GzMen");
    if (month.empty())
        return {};
    const std::string dept =
        QueryText(&db, "Select iif(Count(*)>0,Min(DW),'') From GzMen Where TT=?", {month});
    if (dept.empty())
        return {};
    const std::string fmt =
        QueryText(&db, "Select iif(Count(*)>0,Min(FMT),'') From GzMen Where TT=? And DW=?", {month, dept});
    if (fmt.empty())
        return {};
    return month + dept + fmt;
}

// Reads the staff completely before writing, then passes each record through Insert with its
// checks, so a code the target month already has is refused there. The result is the number of
// records read from the source.
int CGzMenRec::CopyMonth(const std::string& from, const std::string& to, Database& source, Database& target)
{
    std::vector<CGzMenRec> staff;
    const int n = LoadAll(from, {}, {}, staff, source);
    vo::db::Transaction tx(target);
    for (CGzMenRec& r : staff) {
        r.TT = to;
        r.Insert(target);
    }
    tx.Commit();
    return n;
}

// Codes are compared as numbers, not as texts: with 0041 the highest and width 4 the next is
// "0042". An empty table gives "0001".
std::string CGzMenRec::NextCode(int width, Database& db)
{
    return gz::Digits(QueryLong(&db, "Select iif(Count(*)>0,Max(Val(KNO)),0) From GzMen") + 1, width);
}

void CGzMenRec::ClearMonthValues(const std::string& code, const std::string& fmt, const std::string& month,
                                 Database& db)
{
    db.Execute("Delete From GzVal Where TT=? And KNO=? And Fmt=?", vo::db::kFailOnError,
               std::vector<Value>{month, code, fmt});
}

int CGzMenRec::GetCodeLength(Database& db)
{
    auto rs = db.Query("Select CsVal From SysCsTab Where Cs=9120 And CsN=1");
    // Without a stored setting the length is 2; a setting that is null, not a number or not
    // positive counts as 4.
    if (rs.IsEOF())
        return 2;
    const int n = gz::ToInt(rs.IsNull(0) ? std::string() : rs.GetText(0));
    return n > 0 ? n : 4;
}

// The digits the largest code needs without its leading zeros: "0042" needs 2. The result is 0
// when no code has a positive number.
int CGzMenRec::MinCodeLength(Database& db)
{
    const long largest = QueryLong(&db, "Select iif(Count(*)>0,Max(Val(KNO)),0) From GzMen");
    return largest > 0 ? static_cast<int>(std::to_string(largest).size()) : 0;
}

bool CGzMenRec::SetCodeLength(int n, Database& db)
{
    // Below this length the cut would take real digits off a code, not just leading zeros.
    const int least = MinCodeLength(db);
    if (n < least) {
        char text[64];
        std::snprintf(text, sizeof text, "员工代码不能少于%d位！", least);
        return gz::Refuse(text);
    }
    const int current = GetCodeLength(db);
    if (n == current)
        return true;
    vo::db::Transaction tx(db);
    // Both tables are rewritten in the same transaction, or the values would lose their employees.
    // Shortening from 4 to 3 turns "0042" into "042"; lengthening from 4 to 6 puts "00" in front
    // and gives "000042".
    for (const char* table : {"GzMen", "GzVal"}) {
        if (n < current)
            db.Execute(std::string("Update ") + table + " Set KNO=Right(Trim(KNO),?)", vo::db::kFailOnError,
                       std::vector<Value>{static_cast<long long>(n)});
        else
            db.Execute(std::string("Update ") + table + " Set KNO=? & Trim(KNO)", vo::db::kFailOnError,
                       std::vector<Value>{std::string(static_cast<std::size_t>(n - current), '0')});
    }
    // The setting is deleted and inserted anew, so it works whether or not a row existed. It
    // commits together with the rewritten codes, so the stored length and the codes cannot drift
    // apart.
    db.Execute("Delete From SysCsTab Where Cs=9120 And CsN=1");
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9120,1,'员工代码长度',?)",
               vo::db::kFailOnError, std::vector<Value>{std::to_string(n)});
    tx.Commit();
    return true;
}

int CountMonthStaff(const std::string& month, const std::string& dept, const std::string& fmt, Database& db)
{
    std::vector<Value> params;
    const std::string where = MonthFilter(month, dept, fmt, params);
    return static_cast<int>(QueryLong(&db, "Select Count(*) From GzMen" + where, params));
}

std::string WorkingMonth(Database& db)
{
    const QDate today = QDate::currentDate();
    return WorkingMonth(db, today.month(), today.day());
}

// Takes today's month and day but the year of the year file, finds the period of that date and
// moves on past closed months. In period 3 with month 4 closed, the result is max(3, 5), so "05";
// with month 12 closed it stays at "12".
std::string WorkingMonth(Database& db, int todayMonth, int todayDay)
{
    const int year = YearOfYearFile(db);
    // 29 February in a common year is its 28th.
    const int day = std::min(todayDay, std::max(1, DaysInMonth(year, todayMonth)));
    // The clamp turns a period outside 1 to 12 into the nearest month, so the result is always a
    // month number.
    const int month = std::clamp(GetPeriodOfDate(FormatPeriodDate(year, todayMonth, day), db), 1, 12);
    return gz::Digits(std::max(month, std::min(ClosedMonthOf(db) + 1, 12)), 2);
}

// ---- values ----

int CGzValRec::LoadAll(const std::string& month, const std::string& dept, const std::string& fmt,
                       std::vector<CGzValRec>& out, Database& db)
{
    std::vector<Value> params;
    const std::string where = MonthFilter(month, dept, fmt, params);
    int n = 0;
    // The query has no order, so callers must not rely on the sequence of the values.
    for (auto rs = db.Query("Select my,RTrim(KNO),RTrim(DW),RTrim(COL),RTrim(Sy) From GzVal" + where, params);
         !rs.IsEOF(); rs.MoveNext(), ++n) {
        CGzValRec v;
        v.My = rs.IsNull(0) ? 0.0 : rs.GetDouble(0);
        v.KNO = rs.GetText(1);
        v.DW = rs.GetText(2);
        // The item number is stored as text and kept as a number here: "05" becomes 5, and
        // InsertAll writes it back as "05".
        v.COL = gz::ToInt(rs.GetText(3));
        v.Sy = rs.IsNull(4) ? std::string() : rs.GetText(4);
        out.push_back(std::move(v));
    }
    return n;
}

int CGzValRec::LoadForDepts(const std::string& month, const std::vector<std::string>& depts,
                            const std::string& fmt, std::vector<CGzValRec>& out, Database& db)
{
    // As with the employees, one department is filtered by the query and several are filtered in
    // memory after reading the month.
    if (depts.size() == 1)
        return LoadAll(month, depts.front(), fmt, out, db);
    const std::size_t from = out.size();
    LoadAll(month, {}, fmt, out, db);
    KeepDepts(out, from, depts);
    return static_cast<int>(out.size());
}

// Adds up the month's values per department and item in a single pass. The rows arrive sorted by
// both, so a change of either ends a group, and only the running sum of the current group is held.
// Fields other than DW, COL and My come from `like`; the result is the number of groups.
int CGzValRec::LoadDeptSums(const std::string& month, const std::string& fmt, std::vector<CGzValRec>& out,
                            Database& db, const CGzValRec& like)
{
    int n = 0;
    ExactUnits sum = 0;
    // Writes the finished sum into the latest group and clears it for the next one. Since the sum
    // is a whole number of millionths, 0.1 and 0.2 give 0.3 without a floating point remainder.
    auto flush = [&] {
        out.back().My = std::strtod(gz::MicroText(sum).c_str(), nullptr);
        sum = 0;
    };
    auto rows = db.Stream("Select Rtrim(DW),val(COL),my From GzVal Where TT=? And Fmt=? Order By DW,val(COL)",
                          std::vector<Value>{month, fmt});
    while (rows.Next()) {
        const std::string dept = rows.GetText(0);
        const int col = static_cast<int>(rows.GetLong(1));
        // The test on n starts a new group for the first row, even if the caller's last record has
        // the same department and item.
        if (n == 0 || out.back().DW != dept || out.back().COL != col) {
            if (n > 0)
                flush();
            CGzValRec r = like;
            r.DW = dept;
            r.COL = col;
            out.push_back(r);
            ++n;
        }
        // A stored value beyond the bound, or a sum that reaches it, is
        // refused as the books refuse such sums.
        ExactUnits value = 0;
        if (!rows.IsNull(2) && !gz::ToMicro(rows.GetDouble(2), value))
            throw vo::db::DbError(kAmountOutOfBounds);
        if (!AddUnitsInBounds(sum, value, 6))
            throw CSumOverflow();
    }
    // No further row follows to close the last group, so it is closed here; without any rows there
    // is nothing to write.
    if (n > 0)
        flush();
    return n;
}

int CGzValRec::LoadDeptSums(const std::string& month, const std::string& fmt, std::vector<CGzValRec>& out,
                            Database& db)
{
    return LoadDeptSums(month, fmt, out, db, CGzValRec{});
}

// Month and format come from the arguments, not from the records, so values read from one month
// can be written to another. The transaction stores either the whole list or none of it.
void CGzValRec::InsertAll(const std::string& month, const std::string& fmt,
                          const std::vector<CGzValRec>& values, Database& db)
{
    vo::db::Transaction tx(db);
    for (const CGzValRec& v : values)
        db.Execute(
            "Insert Into GzVal(TT,KNO,DW,FMT,COL,My,Sy) Values(?,?,?,?,?,?,?)", vo::db::kFailOnError,
            std::vector<Value>{month, v.KNO, v.DW, fmt, gz::Digits(v.COL, 2), v.My, gz::Fit(v.Sy, 40)});
    tx.Commit();
}

// Carries the values of one month into another, format by format and department by department.
// Only departments in the source's department list are visited. Items and existing values are
// loaded at the first department that has values, so an unused format costs no more than the value
// queries.
void CGzValRec::CopyCarriedValues(const std::string& from, const std::string& to, Database& source,
                                  Database& target)
{
    std::vector<CGzDwRec> depts;
    CGzDwRec::LoadAll(depts, source);
    vo::db::Transaction tx(target);
    for (int f = 1; f <= 9; ++f) {
        const std::string fmt = std::to_string(f);
        std::vector<CGzColRec> items;
        bool itemsLoaded = false;
        std::set<std::pair<std::string, int>> present;
        bool presentLoaded = false;
        for (const CGzDwRec& dept : depts) {
            std::vector<CGzValRec> values;
            if (LoadAll(from, dept.KNO, fmt, values, source) == 0)
                continue;
            if (!itemsLoaded) {
                CGzColRec::LoadAll(fmt, items, source);
                itemsLoaded = true;
            }
            if (!presentLoaded) {
                std::vector<CGzValRec> existing;
                // The whole format is read without a department filter, so a value is recognised
                // even if the employee stands in another department in the target month.
                LoadAll(to, {}, fmt, existing, target);
                for (const auto& e : existing)
                    present.emplace(e.KNO, e.COL);
                presentLoaded = true;
            }
            std::erase_if(values, [&](const CGzValRec& v) {
                // A value is dropped when its item is found and not marked for copying; a value
                // whose item is no longer defined is kept.
                const auto item = std::find_if(items.begin(), items.end(),
                                               [&](const CGzColRec& c) { return gz::ToInt(c.KNO) == v.COL; });
                if (item != items.end() && item->COPY != "1")
                    return true;
                // A second carry never doubles a value.
                return !present.emplace(v.KNO, v.COL).second;
            });
            InsertAll(to, fmt, values, target);
        }
    }
    tx.Commit();
}

// Fills a table of twelve months by items for one employee, identified by code alone. Cells
// without a stored value stay empty, which tells them apart from a stored zero.
void CGzValRec::LoadYear(const CGzMenRec& who, std::vector<CGzColRec>& items, std::vector<std::string>& cells,
                         Database& db)
{
    CGzColRec::LoadDistinct(items, db);
    cells.assign(items.size() * 12, std::string());
    for (auto rs = db.Query("Select val(TT),my,RTrim(COL),RTrim(Sy) From GzVal Where KNO=?",
                            std::vector<Value>{who.KNO});
         !rs.IsEOF(); rs.MoveNext()) {
        const long long month = rs.GetLong(0);
        if (month < 1 || month > 12)
            continue;
        const std::string col = rs.GetText(2);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].KNO != col)
                continue;
            // The cells lie month after month: with 10 items, month 3 and item index 2 give cell
            // 22.
            std::string& cell = cells[static_cast<std::size_t>(month - 1) * items.size() + i];
            if (items[i].bStr) {
                cell = rs.IsNull(3) ? std::string() : rs.GetText(3);
            } else {
                char text[64];
                // Amounts are written with six decimals, 12.5 as "12.500000"; a null amount gives
                // "0.000000".
                std::snprintf(text, sizeof text, "%lf", rs.IsNull(1) ? 0.0 : rs.GetDouble(1));
                cell = text;
            }
        }
    }
}
