/*
 * Lists, deletes and copies catalogue rows, which are keyed by a report number and a sub-table
 * path; the empty path stands for the report itself. The copies take one database for each side,
 * so the same code works within one file or between two. Deletion and both copies commit as their
 * last step, and an earlier return leaves the transaction uncommitted. SubtreeLikePattern matches
 * descendants only, so deletion names the path itself as well. CopySubTableCatalog hands rows that
 * already exist at the target to CBbCatalogRec::Rename.
 */
#include "reports/catalogue/bbcatalog.h"

#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/text/gbk.h"
#include "reports/data/bbtables.h"
#include "reports/data/vobbdata.h"

using vo::db::Database;
using vo::db::Value;

namespace {

long long L(int v)
{
    return static_cast<long long>(v);
}

} // namespace

int LoadBbCatalog(std::string_view clause, CBbCatalogList& list, Database& db,
                  const std::vector<Value>& params)
{
    // The column order must match the arguments of the CBbCatalogRec constructor, because the
    // columns are read by index 0 to 3.
    std::string sql = "Select nNo,rtrim(sSubNo),rtrim(sNa),rtrim(srptNo) From bbInfo7 ";
    sql += clause;
    for (vo::db::Recordset rs = db.Query(sql, params); !rs.IsEOF(); rs.MoveNext())
        list.emplace_back(static_cast<int>(rs.GetLong(0)), rs.GetText(1), rs.GetText(2), rs.GetText(3));
    return static_cast<int>(list.size());
}

bool HasSubTableData(int nNo, Database& db)
{
    return QueryLong(&db, "Select Count(*) From bbInfo6 Where nNo=?", {L(nNo)}) > 0;
}

void SplitFirstLevel(const std::string& text, int& number, std::string& rest)
{
    rest.clear();
    // The -1 keeps an empty text apart from a first level that is not all digits: "a\3" and "\3"
    // both give 0 and "3".
    if (text.empty()) {
        number = -1;
        return;
    }
    const std::size_t sep = text.find('\\');
    // Without a separator sep is npos, and substr then takes the whole text.
    const std::string first = text.substr(0, sep);
    number = !first.empty() && IsAllDigits(first) ? StrToInt(first) : 0;
    if (sep != std::string::npos)
        rest = text.substr(sep + 1);
}

// "1\3" gives "1\3\*", which matches "1\3\2" but neither "1\3" itself nor "1\30"; the separator
// before the star makes the difference.
std::string SubtreeLikePattern(const std::string& path)
{
    // Jet quotes a pattern character by enclosing it in brackets.
    std::string pattern;
    for (const char c : path) {
        if (c == '*' || c == '?' || c == '#' || c == '[')
            pattern += std::string("[") + c + "]";
        else
            pattern += c;
    }
    return pattern + "\\*";
}

void DeleteCatalogEntry(int nNo, const std::string& sSubNo, Database& db)
{
    const std::string path = SubTablePath(sSubNo);
    vo::db::Transaction trans(db);
    if (!path.empty()) {
        // One value list in placeholder order serves both statements, so their conditions must
        // stay alike.
        const std::vector<Value> subtree{L(nNo), path, SubtreeLikePattern(path)};
        db.Execute("Delete From bbInfo6 Where nNo=? And (sSubNo=? Or sSubNo Like ?)", vo::db::kFailOnError,
                   subtree);
        db.Execute("Delete From bbInfo7 Where nNo=? And (sSubNo=? Or sSubNo Like ?)", vo::db::kFailOnError,
                   subtree);
    } else {
        // For a whole report the number alone selects the rows, so the values and catalogue rows
        // of its sub-tables go too.
        for (const char* table :
             {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"})
            db.Execute(std::string("Delete From ") + table + " Where nNo=?", vo::db::kFailOnError,
                       std::vector<Value>{L(nNo)});
        // VOVAR is keyed by nSoft as well; rows with this nNo under another nSoft stay.
        db.Execute("Delete From VOVAR Where nSoft=? And nNo=?", vo::db::kFailOnError,
                   std::vector<Value>{L(CVobbData::kSoft), L(nNo)});
    }
    trans.Commit();
}

bool CopyReport(int nNo, Database& destination, Database& source, int& newNo)
{
    CVobbData sheet;
    if (!sheet.LoadFromDatabase(nNo, std::string(), false, source))
        return false;
    CBbCatalogRec existing;
    // A report whose catalogue row is lost still owns its number.
    const bool taken = existing.Load(nNo, std::string(), destination) ||
                       QueryLong(&destination, "Select Count(*) From bbInfo Where nNo=?", {L(nNo)}) > 0;
    newNo = nNo;
    if (taken) {
        // One above the highest number in bbInfo: 41 after 40, and 1 when the table is empty.
        newNo = static_cast<int>(QueryLong(&destination, "Select 1+iif(Count(*)>0,max(nNo),0) From bbInfo"));
        static const std::string kCopyPrefix = "复件_";
        // Searching backwards from position 0 tests only the start of the name, so copying a copy
        // does not add the prefix twice.
        if (sheet.sNa.rfind(kCopyPrefix, 0) != 0)
            sheet.sNa = vo::text::CutGbk(kCopyPrefix + sheet.sNa, kBbNameWidth);
        sheet.sTableNa = sheet.sNa;
    }
    vo::db::Transaction trans(destination);
    if (!sheet.SaveToDatabase(newNo, std::string(), false, destination))
        return false;
    std::vector<std::string> paths;
    // The paths are collected first, so the recordset is finished before sub-tables are loaded and
    // saved; source and destination may be the same database.
    for (vo::db::Recordset rs = source.Query("Select sSubNo From bbInfo7 Where nNo=? And sSubNo<>''",
                                             std::vector<Value>{L(nNo)});
         !rs.IsEOF(); rs.MoveNext())
        paths.push_back(TrimChars(rs.GetText(0), " "));
    for (const std::string& path : paths) {
        sheet.LoadSubTableValues(nNo, path, true, source);
        if (!sheet.SaveSubTableValues(newNo, path, true, destination))
            return false;
    }
    trans.Commit();
    return true;
}

bool CopySubTableCatalog(int nNo, const std::string& path, int newNo, const std::string& newPath,
                         Database& destination, Database& source)
{
    const std::string p = SubTablePath(path);
    const std::string q = SubTablePath(newPath);
    CBbCatalogList rows;
    // Both clauses leave out the row at the starting path itself; only rows below it are copied.
    // The list is complete before the first write to the destination.
    if (!p.empty())
        LoadBbCatalog("Where nNo=? And sSubNo Like ?", rows, source, {L(nNo), SubtreeLikePattern(p)});
    else
        LoadBbCatalog("Where nNo=? And sSubNo<>''", rows, source, {L(nNo)});
    vo::db::Transaction trans(destination);
    for (const CBbCatalogRec& row : rows) {
        // The prefix p is exchanged for q. With p "1" and q "2\5", "1\3" becomes "2\5\3"; with q
        // empty it becomes "3", where the + 1 drops the separator. With p empty and q "2", "3"
        // becomes "2\3".
        std::string target;
        if (q.empty() && !p.empty())
            target = row.sSubNo.substr(p.size() + 1);
        else if (!q.empty() && p.empty())
            target = q + "\\" + row.sSubNo;
        else if (!q.empty())
            target = q + row.sSubNo.substr(p.size());
        else
            target = row.sSubNo;
        if (static_cast<int>(target.size()) > kBbSubNoWidth)
            continue;
        CBbCatalogRec there;
        // The new record has the number and path of the stored one, so Rename changes only the
        // name and reporting number and moves nothing.
        if (there.Load(newNo, target, destination)) {
            const CBbCatalogRec renamed(newNo, target, row.sNa, row.srptNo);
            renamed.Rename(there, destination);
        } else {
            destination.Execute("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) \t\t\t\tValues(?,?,?,?)",
                                vo::db::kFailOnError,
                                std::vector<Value>{L(newNo), target, row.sNa, row.srptNo});
        }
    }
    trans.Commit();
    return true;
}
