/*
 * Keeps voucher templates: a head row in AutDir and its lines in AutCer, tied together by the
 * number N. Numbers arrive as text and pass through NumberOf before they reach a query, so a text
 * that is no number ends the call without touching the tables. Inserts and updates run in a
 * transaction, count the row afterwards and commit only when exactly one is found. CopyTemplate
 * builds on the same loading and inserting routines to bring a whole template into another
 * database.
 */
#include "ledger/vouchers/entrytemplate.h"

#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"

#include <cstdlib>
#include <optional>

using vo::db::Database;
using vo::db::Value;

namespace {

// The value of a number text: blanks around, then 1 to 9 digits.
std::optional<long long> NumberOf(const std::string& text)
{
    const std::string digits = TrimChars(text, " ");
    // Nine digits give at most 999999999, which fits an int, so later casts lose nothing. " 012 "
    // gives 12; "-1" and "1.5" give no number.
    if (digits.empty() || digits.size() > 9 || !IsAllDigits(digits))
        return std::nullopt;
    return std::strtoll(digits.c_str(), nullptr, 10);
}

std::string NumberText(long long value)
{
    return std::to_string(value);
}

// The numbers are column positions, as the two callers select different columns; rn is -1 when the
// query has no RN, and RN then stays for the caller to set.
CAutCerRec EntryFromRow(const vo::db::Recordset& rs, int rn, int mry, int kno, int f, int fml, int fmlnu)
{
    CAutCerRec r;
    if (rn >= 0)
        r.RN = NumberText(rs.GetLong(rn));
    r.MRY = rs.GetText(mry);
    r.KNO = TrimChars(rs.GetText(kno), " ");
    // One column holds two things: the sign is the direction, the size less one is nSubChoice. A
    // stored -3 gives F -1 and nSubChoice 2; a stored 1 gives F 1 and nSubChoice 0.
    const auto stored = static_cast<std::int32_t>(rs.GetLong(f));
    r.F = SignOfInt(stored);
    r.nSubChoice = AbsInt(stored) - 1;
    r.FML = TrimChars(rs.GetText(fml), " ");
    r.FMLNU = TrimChars(rs.GetText(fmlnu), " ");
    return r;
}

// The order is that of the column lists in InsertEntry and UpdateTemplateEntry; a change here must
// be made in both statements.
std::vector<Value> EntryValues(long long number, long long line, const CAutCerRec& r)
{
    return {number, line, r.MRY, r.KNO, static_cast<long long>(r.StoredF()), r.FML, r.FMLNU};
}

bool InsertEntry(long long number, const CAutCerRec& record, Database& db)
{
    const auto line = NumberOf(record.RN);
    if (!line)
        return false;
    vo::db::Transaction tx(db);
    // Run without kFailOnError, so the count below decides whether the row was taken. Leaving
    // before Commit takes the insert back.
    db.Execute("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(?,?,?,?,?,?,?)", vo::db::kDenyWrite,
               EntryValues(number, *line, record));
    // Exactly one: a text too wide for its column skips the row.
    if (QueryLong(&db, "Select Count(*) From AutCer Where N=? And RN=?", {number, *line}) != 1)
        return false;
    tx.Commit();
    return true;
}

} // namespace

bool IsTemplateNumber(const std::string& number)
{
    return NumberOf(number).has_value();
}

// An empty answer means no number, no such template or a template without a name; CopyTemplate
// copies nothing in all three cases. The members are set only when a row is found.
std::string CAutDirRec::Load(const std::string& number, Database& db)
{
    const auto n = NumberOf(number);
    if (!n)
        return {};
    auto rs = db.Query("Select RTrim(NA),RTrim(bz) From AutDir Where N=?", std::vector<Value>{*n});
    if (rs.IsEOF())
        return {};
    N = number;
    NA = rs.GetText(0);
    bz = StrToInt(rs.GetText(1));
    return NA;
}

// Appends to what the array already holds, and the answer is the size of the whole array, not the
// number of rows read.
int CAutDirArray::LoadAll(Database& db)
{
    auto rs = db.Query("Select N,RTrim(NA),RTrim(bz) From AutDir Order By N");
    for (; !rs.IsEOF(); rs.MoveNext())
        push_back({NumberText(rs.GetLong(0)), rs.GetText(1), StrToInt(rs.GetText(2))});
    return static_cast<int>(size());
}

// 0 means the first template as well as no match, so an empty array must be ruled out before the
// answer is used as an index. The texts are compared as they stand: " 5" does not find "5".
int FindTemplateDirIndex(const std::string& number, const CAutDirArray& templates)
{
    for (std::size_t i = 0; i < templates.size(); ++i)
        if (templates[i].N == number)
            return static_cast<int>(i);
    return 0;
}

int NextTemplateNumber(Database& db)
{
    // An empty table gives 0 and so number 1. Gaps are not filled: after 1, 2 and 7 comes 8.
    return static_cast<int>(QueryLong(&db, "Select iif(Count(*)>0,Max(Val(N)),0) From AutDir")) + 1;
}

bool InsertTemplate(const CAutDirRec& record, Database& db)
{
    const auto n = NumberOf(record.N);
    if (!n)
        return false;
    vo::db::Transaction tx(db);
    // bz is a number in the record but is written as text; Load and LoadAll turn it back with
    // StrToInt.
    db.Execute("Insert Into AutDir(N,NA,bz) Values(?,?,?)", vo::db::kDenyWrite,
               std::vector<Value>{*n, record.NA, std::to_string(record.bz)});
    if (QueryLong(&db, "Select Count(*) From AutDir Where N=?", {*n}) != 1)
        return false;
    tx.Commit();
    return true;
}

bool UpdateTemplate(const std::string& oldNumber, const CAutDirRec& record, Database& db)
{
    const auto from = NumberOf(oldNumber);
    const auto to = NumberOf(record.N);
    if (!from || !to)
        return false;
    vo::db::Transaction tx(db);
    const long long changed =
        db.Execute("Update AutDir Set N=?,NA=?,bz=? Where N=?", vo::db::kDenyWrite,
                   std::vector<Value>{*to, record.NA, std::to_string(record.bz), *from});
    // No changed row means the old number was not found or the update was not taken; a count other
    // than 1 means the new number is shared. This must come before the lines are moved:
    // renumbering 3 to a taken 5 would otherwise mix the lines of both templates.
    if (changed != 1 || QueryLong(&db, "Select Count(*) From AutDir Where N=?", {*to}) != 1)
        return false;
    // The lines follow a new number within the same transaction.
    if (*to != *from)
        db.Execute("Update AutCer Set N=? Where N=?", vo::db::kFailOnError, std::vector<Value>{*to, *from});
    tx.Commit();
    return true;
}

void DeleteTemplate(const std::string& number, Database& db)
{
    const auto n = NumberOf(number);
    if (!n)
        return;
    // Head and lines go together. Lines left behind would turn up in a later template: once the
    // highest number 7 is deleted and 6 remains, NextTemplateNumber gives 7 again.
    vo::db::Transaction tx(db);
    const std::vector<Value> key{*n};
    db.Execute("Delete From AutDir Where N=?", vo::db::kFailOnError, key);
    db.Execute("Delete From AutCer Where N=?", vo::db::kFailOnError, key);
    tx.Commit();
}

void CopyTemplate(const std::string& number, Database& target, Database& source)
{
    CAutDirRec record;
    if (record.Load(number, source).empty())
        return;
    CAutCerArray entries;
    LoadTemplateEntries(number, entries, source);
    vo::db::Transaction tx(target);
    if (!InsertTemplate(record, target))
        return;
    // There is a value here, since Load gives an empty name for a text that is no number.
    const long long n = *NumberOf(number);
    // A line the target does not take is left out, and the others are still copied.
    for (const CAutCerRec& entry : entries)
        InsertEntry(n, entry, target);
    tx.Commit();
}

int LoadTemplateEntries(const std::string& number, CAutCerArray& entries, Database& db)
{
    const auto n = NumberOf(number);
    if (!n)
        return 0;
    auto rs =
        db.Query("Select RN,RTrim(MRY),Trim(KNO),F,Trim(FML),Trim(FMLNU) From AutCer Where N=? Order By RN",
                 std::vector<Value>{*n});
    // Counts only the rows added now; entries already in the array stay in front and are not
    // counted.
    int count = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++count)
        entries.push_back(EntryFromRow(rs, 0, 1, 2, 3, 4, 5));
    return count;
}

// As with FindTemplateDirIndex, 0 also stands for no match.
int FindTemplateEntryIndex(const std::string& lineNumber, const CAutCerArray& entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].RN == lineNumber)
            return static_cast<int>(i);
    return 0;
}

int NextTemplateEntryNumber(const std::string& number, Database& db)
{
    const auto n = NumberOf(number);
    if (!n || QueryLong(&db, "Select Count(*) From AutCer Where N=?", {*n}) == 0)
        return 1;
    return static_cast<int>(QueryLong(&db, "Select Max(RN) From AutCer Where N=?", {*n})) + 1;
}

bool InsertTemplateEntry(const std::string& number, const CAutCerRec& record, Database& db)
{
    const auto n = NumberOf(number);
    return n && InsertEntry(*n, record, db);
}

bool UpdateTemplateEntry(const std::string& number, const std::string& oldLineNumber,
                         const CAutCerRec& record, Database& db)
{
    const auto n = NumberOf(number);
    const auto from = NumberOf(oldLineNumber);
    const auto to = NumberOf(record.RN);
    if (!n || !from || !to)
        return false;
    vo::db::Transaction tx(db);
    std::vector<Value> values = EntryValues(*n, *to, record);
    // The first seven values fill the Set list; the template and the old line number follow for
    // the Where, in the order of its placeholders.
    values.emplace_back(*n);
    values.emplace_back(*from);
    const long long changed =
        db.Execute("Update AutCer Set N=?,RN=?,MRY=?,KNO=?,F=?,FML=?,FMLNU=? Where N=? And RN=?",
                   vo::db::kDenyWrite, values);
    if (changed != 1 || QueryLong(&db, "Select Count(*) From AutCer Where N=? And RN=?", {*n, *to}) != 1)
        return false;
    tx.Commit();
    return true;
}

void DeleteTemplateEntry(const std::string& number, const std::string& lineNumber, Database& db)
{
    const auto n = NumberOf(number);
    const auto line = NumberOf(lineNumber);
    // The remaining lines keep their numbers, so a gap stays where the line was.
    if (n && line)
        db.Execute("Delete From AutCer Where N=? And RN=?", vo::db::kFailOnError,
                   std::vector<Value>{*n, *line});
}

void CopyTemplateEntry(const std::string& targetNumber, Database& target, const std::string& sourceNumber,
                       const std::string& sourceLineNumber, Database& source)
{
    const auto to = NumberOf(targetNumber);
    const auto from = NumberOf(sourceNumber);
    const auto line = NumberOf(sourceLineNumber);
    if (!to || !from || !line)
        return;
    auto rs =
        source.Query("Select RTrim(MRY),Trim(KNO),F,Trim(FML),Trim(FMLNU) From AutCer Where N=? And RN=?",
                     std::vector<Value>{*from, *line});
    if (rs.IsEOF())
        return;
    // This query selects no RN, so the columns start with MRY at 0.
    CAutCerRec record = EntryFromRow(rs, -1, 0, 1, 2, 3, 4);
    // The line keeps its number in the target template, whatever lines that template has.
    record.RN = sourceLineNumber;
    InsertEntry(*to, record, target);
}
