/*
 * Keeps report groups and their three-level format lists in database tables, and turns a group's
 * path format into concrete paths. BbLoadGroupKeys gathers keys and values through
 * BbLoadFormatItems; its result goes to BbGroupPaths, whose chosen indexes point into those value
 * lists. Both save functions write the row first and then count the rows holding the new number,
 * so a clash shows as a count other than one and they return before Commit. Log entries follow the
 * database work.
 */
#include "reports/catalogue/bbgroups.h"

#include "admin/logentry.h"
#include "foundation/dbset.h"
#include "platform/db/database.h"
#include "platform/text/gbk.h"
#include "reports/bbmodule.h"

#include <cstdio>

using vo::db::Database;
using vo::db::Value;

namespace {

long long L(int v)
{
    return static_cast<long long>(v);
}

// The group functions pass operation 1 and the format functions 0; the module number is the same
// for both.
void Log(int operation, const std::string& text)
{
    CLogEntry(bb::kModuleNumber, operation, text);
}

std::string Numbered(int number, const std::string& name)
{
    return "(" + std::to_string(number) + ")" + name;
}

} // namespace

std::vector<BbGroup> BbLoadGroups(Database& db, bool withFormat)
{
    std::vector<BbGroup> groups;
    if (withFormat) {
        for (vo::db::Recordset rs = db.Query("Select p1.N1,p1.N2,trim(p1.Na),trim(p1.Pth),trim(p2.Na) "
                                             "From SheetTab p1,FMT1 p2 Where p1.N2=p2.N1 Order By p1.N1");
             !rs.IsEOF(); rs.MoveNext())
            groups.push_back({static_cast<int>(rs.GetLong(0)), static_cast<int>(rs.GetLong(1)), rs.GetText(2),
                              rs.GetText(3), rs.GetText(4)});
    } else {
        // Without the join a group shows up even when its format is missing, and formatName stays
        // empty.
        for (vo::db::Recordset rs = db.Query("Select N1,N2,trim(Na),trim(Pth) From SheetTab Order By N1");
             !rs.IsEOF(); rs.MoveNext())
            groups.push_back({static_cast<int>(rs.GetLong(0)), static_cast<int>(rs.GetLong(1)), rs.GetText(2),
                              rs.GetText(3), {}});
    }
    return groups;
}

std::vector<BbGroupKey> BbLoadGroupKeys(int format, Database& db)
{
    std::vector<BbGroupKey> keys;
    for (const BbFormatItem& key : BbLoadFormatItems(1, format, 0, db))
        keys.push_back({key.number, key.name, BbLoadFormatItems(2, format, key.number, db)});
    return keys;
}

// Expands one key at a time, starting from the format itself. For "<1>/<2>" with values A and B
// chosen for key 1 and X and Y for key 2, the list grows to "A/<2>", "B/<2>" and then to "A/X",
// "A/Y", "B/X", "B/Y".
std::vector<std::string> BbGroupPaths(const std::string& pathFormat, const std::vector<BbGroupKey>& keys,
                                      const std::vector<std::vector<int>>& chosen)
{
    std::vector<std::string> paths{pathFormat};
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string token = "<" + std::to_string(keys[k].number) + ">";
        // The test uses the original format, so a key without a token neither multiplies the paths
        // nor needs a choice.
        if (pathFormat.find(token) == std::string::npos)
            continue;
        std::vector<std::string> next;
        for (const std::string& path : paths)
            for (int index : k < chosen.size() ? chosen[k] : std::vector<int>{}) {
                // Indexes outside the value list are passed over. A key with no usable index
                // leaves next empty, and the keys after it then have no path to extend.
                if (index < 0 || static_cast<std::size_t>(index) >= keys[k].values.size())
                    continue;
                std::string made = path;
                const std::string& value = keys[k].values[static_cast<std::size_t>(index)].name;
                // Replaces each occurrence of the token. The search resumes behind the inserted
                // text, because a value that itself contains the token would otherwise be replaced
                // for ever.
                for (std::size_t at = made.find(token); at != std::string::npos;
                     at = made.find(token, at + value.size()))
                    made.replace(at, token.size(), value);
                next.push_back(std::move(made));
            }
        paths = std::move(next);
    }
    return paths;
}

std::string BbPathFormatProblem(const std::string& pathFormat)
{
    if (pathFormat.find_first_of("*?\"'|\\") != std::string::npos)
        return "路径格式中不能有字符 * ? \" ' | \\ ！";
    if (vo::text::GbkLength(pathFormat) > 250)
        return "路径格式太长！";
    return {};
}

BbGroupResult BbSaveGroup(const BbGroup& g, int oldNumber, Database& db, std::string& message)
{
    // Checked before the transaction starts, so a refusal touches no table.
    message = BbPathFormatProblem(g.pathFormat);
    if (!message.empty())
        return BbGroupResult::Refused;
    vo::db::Transaction trans(db);
    if (oldNumber < 0)
        db.Execute("Insert Into SheetTab(N1,N2,Na,Pth) Values(?,?,?,?)", vo::db::kFailOnError,
                   std::vector<Value>{L(g.number), L(g.format), g.name, g.pathFormat});
    else
        db.Execute("Update SheetTab Set N1=?,N2=?,Na=?,Pth=? Where N1=?", vo::db::kFailOnError,
                   std::vector<Value>{L(g.number), L(g.format), g.name, g.pathFormat, L(oldNumber)});
    // The row is already written here. Adding 5 beside an existing 5 counts 2, while changing
    // group 5 and keeping its number counts 1, so a group does not clash with itself. The return
    // leaves the transaction without Commit.
    if (QueryLong(&db, "Select Count(*) From SheetTab Where N1=?", {L(g.number)}) != 1)
        return BbGroupResult::NumberTaken;
    trans.Commit();
    Log(1, oldNumber < 0 ? "增加报表组定义：" + Numbered(g.number, g.name)
                         : "增加报表组定义(" + std::to_string(oldNumber) + ")为：" + Numbered(g.number, g.name));
    return BbGroupResult::Saved;
}

void BbDeleteGroup(int number, Database& db)
{
    db.Execute("Delete From SheetTab Where N1=?", vo::db::kFailOnError, std::vector<Value>{L(number)});
    if (QueryLong(&db, "Select Count(*) From SheetTab") > 0)
        Log(1, "删除报表组定义：(" + std::to_string(number) + ")");
}

std::vector<BbFormatItem> BbLoadFormatItems(int level, int format, int key, Database& db)
{
    std::vector<BbFormatItem> items;
    // The three queries return the same two columns, number and trimmed name, so one loop can read
    // any of them. Level 0 ignores format and key, level 1 ignores key.
    vo::db::Recordset rs =
        level == 0   ? db.Query("Select N1,Trim(Na) From Fmt1 Order by N1")
        : level == 1 ? db.Query("Select N2,Trim(Na) From Fmt2 Where N1=? Order by N2", std::vector<Value>{L(format)})
                     : db.Query("Select N3,Trim(Na) From Fmt3 Where N1=? And N2=? Order by N3",
                                std::vector<Value>{L(format), L(key)});
    for (; !rs.IsEOF(); rs.MoveNext())
        items.push_back({static_cast<int>(rs.GetLong(0)), rs.GetText(1)});
    return items;
}

// Each level has its own table and one more number in its row key: N1 for Fmt1, N1 and N2 for
// Fmt2, N1 to N3 for Fmt3. The branch writes the row, counts it and prepares the log text; the
// steps after the branches are shared.
BbGroupResult BbSaveFormatItem(int level, int format, int key, const BbFormatItem& item, int oldNumber,
                               Database& db)
{
    const bool add = oldNumber < 0;
    const long long n = L(item.number);
    vo::db::Transaction trans(db);
    long long count = 0;
    std::string log;
    if (level == 0) {
        if (add)
            db.Execute("Insert Into Fmt1(N1,Na) Values(?,?)", vo::db::kFailOnError, std::vector<Value>{n, item.name});
        else
            db.Execute("Update Fmt1 Set N1=?,Na=? Where N1=?", vo::db::kFailOnError,
                       std::vector<Value>{n, item.name, L(oldNumber)});
        count = QueryLong(&db, "Select Count(*) From Fmt1 Where N1=?", {n});
        log = add ? "" : "修改组格式(" + std::to_string(oldNumber) + ")为：";
    } else if (level == 1) {
        if (add)
            db.Execute("Insert Into Fmt2(N1,N2,Na) Values(?,?,?)", vo::db::kFailOnError,
                       std::vector<Value>{L(format), n, item.name});
        else
            db.Execute("Update Fmt2 Set N2=?,Na=? Where N1=? And N2=?", vo::db::kFailOnError,
                       std::vector<Value>{n, item.name, L(format), L(oldNumber)});
        // Counted within one format, so two formats can both have a key 1.
        count = QueryLong(&db, "Select Count(*) From Fmt2 Where N1=? And N2=?", {L(format), n});
        log = add ? "" : "修改组格式(" + std::to_string(format) + ")的关键字(" + std::to_string(oldNumber) + ")为：";
    } else {
        if (add)
            db.Execute("Insert Into Fmt3(N1,N2,N3,Na) Values(?,?,?,?)", vo::db::kFailOnError,
                       std::vector<Value>{L(format), L(key), n, item.name});
        else
            db.Execute("Update Fmt3 Set N3=?,Na=? Where N1=? And N2=? And N3=?", vo::db::kFailOnError,
                       std::vector<Value>{n, item.name, L(format), L(key), L(oldNumber)});
        count = QueryLong(&db, "Select Count(*) From Fmt3 Where N1=? And N2=? And N3=?", {L(format), L(key), n});
        log = add ? "" : "修改组格式(" + std::to_string(format) + ")的关键字(" + std::to_string(key) + ")的值(" +
                             std::to_string(oldNumber) + ")为：";
    }
    // This must come before dependent rows are moved: renumbering format 2 to an existing 3 would
    // otherwise mix the keys and values of both under 3, with nothing left to tell them apart.
    if (count != 1)
        return BbGroupResult::NumberTaken;
    if (!add && item.number != oldNumber) {
        // New number first, old second, the order of the placeholders in Set and Where.
        const std::vector<Value> moved{n, L(oldNumber)};
        if (level == 0) {
            db.Execute("Update Fmt2 Set N1=? Where N1=?", vo::db::kFailOnError, moved);
            db.Execute("Update Fmt3 Set N1=? Where N1=?", vo::db::kFailOnError, moved);
            db.Execute("Update SheetTab Set N2=? Where N2=?", vo::db::kFailOnError, moved);
        } else if (level == 1) {
            db.Execute("Update Fmt3 Set N2=? Where N1=? And N2=?", vo::db::kFailOnError,
                       std::vector<Value>{n, L(format), L(oldNumber)});
        }
    }
    trans.Commit();
    Log(0, (add ? std::string("增加组格式：") : log) + Numbered(item.number, item.name));
    return BbGroupResult::Saved;
}

bool BbDeleteFormatItem(int level, int format, int key, int number, Database& db, std::string& message)
{
    message.clear();
    std::string log;
    vo::db::Transaction trans(db);
    if (level == 0) {
        if (QueryLong(&db, "Select Count(*) From SheetTab Where N2=?", {L(number)}) > 0) {
            message = "该报表组格式已被引用！";
            return false;
        }
        // The three tables all carry the format number in N1, so one statement text serves them.
        // The table name is joined in because a parameter can stand only for a value.
        for (const char* table : {"Fmt1", "Fmt2", "Fmt3"})
            db.Execute(std::string("Delete From ") + table + " Where N1=?", vo::db::kFailOnError,
                       std::vector<Value>{L(number)});
        log = "删除组格式：(" + std::to_string(number) + ")";
    } else if (level == 1) {
        for (const char* table : {"Fmt2", "Fmt3"})
            db.Execute(std::string("Delete From ") + table + " Where N1=? And N2=?", vo::db::kFailOnError,
                       std::vector<Value>{L(format), L(number)});
        log = "删除组格式：(" + std::to_string(format) + ")的关键字(" + std::to_string(number) + ")";
    } else {
        db.Execute("Delete From Fmt3 Where N1=? And N2=? And N3=?", vo::db::kFailOnError,
                   std::vector<Value>{L(format), L(key), L(number)});
        log = "删除组格式：(" + std::to_string(format) + ")的关键字(" + std::to_string(key) + ")的值(" +
              std::to_string(number) + ")";
    }
    trans.Commit();
    // Reads the list the item was in after the deletion; removing its last entry therefore writes
    // no log line.
    if (!BbLoadFormatItems(level, format, key, db).empty())
        Log(0, log);
    return true;
}
