/*
 * Reads and changes the operators in OPR and their rights in PWR. The functions keep no state:
 * each works on the database handed in, and the editing ones build on the reading ones, as when
 * CheckOperatorEdit and ModifyOperator look a number up or SetOperatorRight counts before it
 * inserts. Renumbering and deleting touch both tables in one transaction and write their log line
 * after the commit. Operator 101 is the exception throughout: it cannot be renumbered or deleted,
 * and its rights are not changed here. AddOperator and ModifyOperator do not validate their input,
 * so CheckOperatorEdit goes first.
 */
#include "admin/operators.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/text/gbk.h"

#include <cstdio>
#include <cstdlib>

using vo::db::Value;

namespace {

// Operation 10 of the application: 操作员管理.
constexpr int kOperatorLogCode = 10;
constexpr int kPasswordLogCode = 3;

// Makes a NULL password and an empty one look alike: AddOperator stores '' and SetOperatorPassword
// stores NULL when there is none.
std::string TextAt(vo::db::Recordset& rs, int column)
{
    return rs.IsNull(column) ? std::string() : rs.GetText(column);
}

// Refuses an empty text, a sign and blanks, which atoi alone would let through.
bool AllDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

bool LookupOperator(const std::string& number, COperatorRec& rec, vo::db::Database& db)
{
    const Value key[] = {Value(number)};
    // The column is trimmed but the key is not, so the number must come without trailing blanks.
    // When no row matches, rec keeps its old content.
    auto rs = db.Query("SELECT RTrim(Na),RTrim(Psd) FROM Opr Where RTrim(OPNO)=?", key);
    if (rs.IsEOF())
        return false;
    rec = COperatorRec(number, TextAt(rs, 0), TextAt(rs, 1));
    return true;
}

int ListOperators(COperatorArray& list, vo::db::Database& db, bool includeAdmin)
{
    int added = 0;
    // Rows are added behind whatever the list already holds; it is not cleared. The order is that
    // of the number as stored.
    for (auto rs = db.Query("SELECT RTrim(Opno),RTrim(Na),RTrim(Psd) FROM Opr Order By Opno"); !rs.IsEOF();
         rs.MoveNext()) {
        COperatorRec rec(TextAt(rs, 0), TextAt(rs, 1), TextAt(rs, 2));
        if (!includeAdmin && rec.OPNO == kAdministratorNo)
            continue;
        list.push_back(std::move(rec));
        ++added;
    }
    return added;
}

long CountOperatorRight(vo::db::Database& db, const std::string& number, const std::string& code)
{
    const Value key[] = {Value(number), Value(code)};
    auto rs = db.Query("Select Count(*) From PWR Where TRIM(OPNO)=? And TRIM(PWR)=?", key);
    return rs.IsEOF() ? 0 : static_cast<long>(rs.GetLong(0));
}

std::set<std::string> ReadOperatorRights(vo::db::Database& db, const std::string& number)
{
    const Value key[] = {Value(number)};
    std::set<std::string> rights;
    // Duplicate rows for one right collapse in the set. Testing many codes against it takes one
    // query, where CountOperatorRight needs one for each code.
    for (auto rs = db.Query("Select TRIM(PWR) From PWR Where TRIM(OPNO)=?", key); !rs.IsEOF(); rs.MoveNext())
        rights.insert(TextAt(rs, 0));
    return rights;
}

int FindOperatorIndex(const std::string& number, const COperatorArray& list)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].OPNO == number)
            return static_cast<int>(i);
    // 0 is also the index of the first record, so the result does not tell whether the number was
    // found, and for an empty list it points at nothing.
    return 0;
}

std::string SuggestOperatorNumber(const COperatorArray& list)
{
    int largest = 0;
    for (const auto& rec : list) {
        // Compared as numbers, not as text: "101", "107" and "A12" count as 101, 107 and 0, which
        // offers "108".
        const int n = AllDigits(rec.OPNO) ? std::atoi(rec.OPNO.c_str()) : 0;
        if (n > largest)
            largest = n;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%03d", largest + 1);
    return text;
}

// The tests run in order and the first that fails sets message and field; when all pass, both are
// left untouched. The database is asked last, with a number already known to be well formed.
bool CheckOperatorEdit(vo::db::Database& db, bool add, const std::string& number, const std::string& name,
                       const std::string& openNumber, std::string& message, int& field)
{
    // Accepts 101 to 999. "099" fails by its value and "0101" by its length; the length is tested
    // before atoi, so the conversion cannot overflow.
    if (!AllDigits(number) || number.size() > 3 || std::atoi(number.c_str()) < 101) {
        message = "代码应不小于101，请重输！";
        field = 1042;
        return false;
    }
    if (name.empty()) {
        message = "姓名不能为空，请重输！";
        field = 1043;
        return false;
    }
    // Counted in GBK, where a Chinese character takes two bytes, so four of them fill the eight.
    if (vo::text::GbkLength(name) > static_cast<std::size_t>(kOperatorNameBytes)) {
        message = "姓名最多4个汉字或8个字符，请重输！";
        field = 1043;
        return false;
    }
    COperatorRec existing;
    // An edit that keeps its number skips the lookup, which would find the operator's own row and
    // refuse it.
    if ((add || number != openNumber) && LookupOperator(number, existing, db)) {
        message = "该代码已存在，请重输！";
        field = 1042;
        return false;
    }
    return true;
}

void AddOperator(vo::db::Database& db, const std::string& number, const std::string& name)
{
    const Value row[] = {Value(number), Value(name)};
    db.Execute("Insert Into OPR(OPNO,NA,PSD) Values(?,?,'')", vo::db::kFailOnError, row);
    CLogEntry(kOperatorLogCode, "增加操作员：" + CLogEntry::OperatorLabel(name, number));
}

bool ModifyOperator(vo::db::Database& db, CRootApp& app, const std::string& oldNumber,
                    const std::string& newNumber, const std::string& name)
{
    COperatorRec old;
    if (!LookupOperator(oldNumber, old, db))
        return false;
    // Nothing to change, so neither a transaction nor a log line is made.
    if (old.NA == name && oldNumber == newNumber)
        return false;
    // The number is compared with the constant "101" throughout, so it has to stay; the
    // administrator's name may still be changed.
    if (oldNumber == kAdministratorNo && newNumber != oldNumber)
        return false;
    {
        // The block ends the transaction before the log line is written.
        vo::db::Transaction trans(db);
        if (newNumber != oldNumber) {
            const Value numbers[] = {Value(newNumber), Value(oldNumber)};
            db.Execute("Update PWR Set Opno=? Where Opno=?", vo::db::kFailOnError, numbers);
            app.ChangeCode(db, "OPR", oldNumber, newNumber);
        }
        // The old number comes last, for the Where. When just the name changes, old and new number
        // are equal and Opno is written back unchanged.
        const Value row[] = {Value(newNumber), Value(name), Value(oldNumber)};
        db.Execute("Update OPR Set Opno=?,Na=? Where Opno=?", vo::db::kFailOnError, row);
        trans.Commit();
    }
    CLogEntry(kOperatorLogCode,
              "修改操作员(" + oldNumber + ")为：" + CLogEntry::OperatorLabel(name, newNumber));
    // The open year file holds an operator name of its own, which would stay the old one if the
    // administrator in use were renamed in the table alone.
    if (oldNumber == kAdministratorNo && app.YearFile().GetOperatorNo() == kAdministratorNo)
        app.YearFile().SetOperatorName(name);
    return true;
}

OperatorDeleteResult DeleteOperator(vo::db::Database& db, CRootApp& app, const std::string& number,
                                    const std::string& name)
{
    if (number.empty() || number == kAdministratorNo)
        return OperatorDeleteResult::Refused;
    if (!app.IsCodeFree(db, "OPR", number))
        return OperatorDeleteResult::InUse;
    {
        // Both deletions succeed together. Rights left in PWR would pass to the next operator
        // given this number, and SuggestOperatorNumber offers it again when the largest one was
        // deleted: without 107, a list ending at 106 gives "107".
        vo::db::Transaction trans(db);
        const Value key[] = {Value(number)};
        db.Execute("Delete From OPR Where Opno=?", vo::db::kFailOnError, key);
        db.Execute("Delete From PWR Where Opno=?", vo::db::kFailOnError, key);
        trans.Commit();
    }
    CLogEntry(kOperatorLogCode, "删除操作员：" + CLogEntry::OperatorLabel(name, number));
    return OperatorDeleteResult::Deleted;
}

bool SetOperatorRight(vo::db::Database& db, const std::string& number, const std::string& code, bool grant,
                      const std::string& rightName)
{
    if (number == kAdministratorNo || number.empty())
        return false;
    const Value row[] = {Value(number), Value(code)};
    if (grant) {
        // A right already held counts as success, with no second row and no log line.
        if (CountOperatorRight(db, number, code) > 0)
            return true;
        db.Execute("Insert Into PWR(OPNO,PWR) Values(?,?)", vo::db::kFailOnError, row);
        CLogEntry(kOperatorLogCode, "为操作员(" + number + ")授权：" + rightName);
    } else {
        db.Execute("Delete From PWR Where OPNO=? And PWR=?", vo::db::kFailOnError, row);
        CLogEntry(kOperatorLogCode, "取消操作员(" + number + ")的操作权：" + rightName);
    }
    return true;
}

std::string SetOperatorPassword(vo::db::Database& db, const std::string& number, const std::string& plain)
{
    const std::string stored = HashOperatorPassword(plain);
    // The stored form is tested, not the typed text. No password is written as NULL, and the empty
    // string returned matches what LookupOperator then reads back.
    if (stored.empty()) {
        const Value key[] = {Value(number)};
        db.Execute("Update OPR Set PSD=NULL Where OPNO=?", vo::db::kFailOnError, key);
        CLogEntry(kPasswordLogCode, "操作员(" + number + ")取消口令");
    } else {
        const Value row[] = {Value(stored), Value(number)};
        db.Execute("Update OPR Set PSD=? Where OPNO=?", vo::db::kFailOnError, row);
        CLogEntry(kPasswordLogCode, "操作员(" + number + ")设置口令");
    }
    return stored;
}
