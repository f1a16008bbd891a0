/*
 * Turns flat catalogue rows into the report tree, translates between tree items and catalogue
 * keys, and adds sets of sub-tables. LoadBbTree hands its rows to BuildBbTree, which attaches each
 * sub-table under its parent and sorts last. Item texts pass through BbItemLevels and then
 * BbSplitLevels to give a report number and sub-table path; BbPathLevels goes the other way,
 * yielding the kind of level list that BbRememberedSelection walks down the tree. MakeBbSubTables
 * settles its refusals before the first insert.
 */
#include "reports/catalogue/bbtree.h"

#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"
#include "platform/text/gbk.h"
#include "reports/catalogue/bbcatalog.h"
#include "reports/data/bbtables.h"

#include <algorithm>
#include <cmath>
#include <map>

using vo::db::Database;
using vo::db::Value;

namespace {

std::vector<std::string> SplitLevels(const std::string& path)
{
    std::vector<std::string> levels;
    std::size_t start = 0;
    for (;;) {
        const std::size_t sep = path.find('\\', start);
        // On the last level sep is npos; the huge count is cut off by substr at the end of the
        // path.
        levels.push_back(path.substr(start, sep - start));
        if (sep == std::string::npos)
            return levels;
        start = sep + 1;
    }
}

long long L(int v)
{
    return static_cast<long long>(v);
}

// Puts "2" before "10", which text order would not. Levels of equal value, such as "01" and "1",
// fall back to text order so that the result is fixed.
bool NumericLess(const BbTreeNode& a, const BbTreeNode& b)
{
    const double va = vo::db::JetVal(a.level);
    const double vb = vo::db::JetVal(b.level);
    if (va != vb)
        return va < vb;
    return a.level < b.level;
}

void SortLevels(std::vector<BbTreeNode>& nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), NumericLess);
    for (BbTreeNode& node : nodes)
        SortLevels(node.children);
}

// The node of a path below a report, made on the way; null when a level is
// missing (a sub-table whose parent is not catalogued).
BbTreeNode* FindChild(BbTreeNode& parent, const std::string& level)
{
    for (BbTreeNode& child : parent.children)
        if (child.level == level)
            return &child;
    return nullptr;
}

} // namespace

std::vector<BbTreeNode> BuildBbTree(std::vector<BbTreeRow> rows)
{
    std::vector<BbTreeNode> reports;
    // Positions, not pointers, because reports can reallocate while it grows. They hold only until
    // the final sort.
    std::map<int, std::size_t> byNumber;
    std::vector<BbTreeRow> subRows;
    for (BbTreeRow& row : rows) {
        row.path = SubTablePath(row.path);
        if (row.path.empty()) {
            // The first row with a report number supplies the node; later ones are dropped.
            if (byNumber.count(row.nNo))
                continue;
            byNumber[row.nNo] = reports.size();
            reports.push_back({std::to_string(row.nNo), row.name, {}});
        } else {
            // Set aside, since the row of its report may still be to come.
            subRows.push_back(std::move(row));
        }
    }
    // Parents before children: a shorter path has fewer levels.
    std::stable_sort(subRows.begin(), subRows.end(), [](const BbTreeRow& a, const BbTreeRow& b) {
        return std::count(a.path.begin(), a.path.end(), '\\') < std::count(b.path.begin(), b.path.end(), '\\');
    });
    for (const BbTreeRow& row : subRows) {
        const auto found = byNumber.find(row.nNo);
        if (found == byNumber.end())
            continue;
        BbTreeNode* node = &reports[found->second];
        const std::vector<std::string> levels = SplitLevels(row.path);
        // Looks up all levels but the last: for "3\12" it finds "3", and "12" is then added below
        // it. A missing level makes node null and ends the walk.
        for (std::size_t i = 0; node && i + 1 < levels.size(); ++i)
            node = FindChild(*node, levels[i]);
        if (node && !levels.empty() && !FindChild(*node, levels.back()))
            node->children.push_back({levels.back(), row.name, {}});
    }
    SortLevels(reports);
    return reports;
}

std::vector<BbTreeNode> LoadBbTree(Database& db)
{
    std::vector<BbTreeRow> rows;
    for (vo::db::Recordset rs = db.Query("Select nNo,rtrim(sSubNo),rtrim(sNa) From bbInfo7 Order by nNo");
         !rs.IsEOF(); rs.MoveNext())
        rows.push_back({static_cast<int>(rs.GetLong(0)), rs.GetText(1), rs.GetText(2)});
    return BuildBbTree(std::move(rows));
}

int BbItemLevels(const std::vector<std::string>& textsBelowRoot, std::vector<std::string>& levels)
{
    levels.clear();
    for (const std::string& text : textsBelowRoot) {
        const std::size_t close = text.find(')');
        if (close == std::string::npos || text.empty()) {
            levels.clear();
            return -1;
        }
        // "(12)name" has its first ")" at index 3 and gives "12". A ")" at the very start gives an
        // empty level; there close - 1 would wrap round and take in the rest of the text.
        levels.push_back(close > 0 ? text.substr(1, close - 1) : std::string());
    }
    return static_cast<int>(levels.size());
}

bool BbSplitLevels(const std::vector<std::string>& levels, int& number, std::string& subNo)
{
    number = -1;
    subNo.clear();
    // At most nine digits are accepted, which keeps the number within int. On failure number is -1
    // and subNo empty.
    if (levels.empty() || levels.front().empty() || !IsAllDigits(levels.front()) || levels.front().size() > 9)
        return false;
    number = StrToInt(levels.front());
    // The levels 12, 3 and 4 become number 12 and path "3\4".
    for (std::size_t i = 1; i < levels.size(); ++i) {
        if (i > 1)
            subNo += '\\';
        subNo += levels[i];
    }
    return true;
}

std::vector<std::string> BbPathLevels(int number, const std::string& subNo)
{
    std::vector<std::string> levels{std::to_string(number)};
    const std::string path = SubTablePath(subNo);
    // SplitLevels returns one empty level for an empty path, which would look like a sub-table,
    // hence the test.
    if (!path.empty())
        for (std::string& level : SplitLevels(path))
            levels.push_back(std::move(level));
    return levels;
}

std::vector<int> BbRememberedSelection(const std::vector<BbTreeNode>& reports,
                                       const std::vector<std::string>& remembered)
{
    if (reports.empty())
        return {};
    if (remembered.empty())
        return {0};
    std::vector<int> chosen;
    const std::vector<BbTreeNode>* level = &reports;
    for (std::size_t depth = 0; depth < remembered.size(); ++depth) {
        const double wanted = vo::db::JetVal(remembered[depth]);
        int match = -1;
        bool exact = false;
        // Relies on the ascending order left by SortLevels. With items 1, 3 and 5, a wanted 4
        // stops at 5 as the nearest larger one, and a wanted 9 finds none and takes the last.
        for (std::size_t i = 0; i < level->size(); ++i) {
            const double have = vo::db::JetVal((*level)[i].level);
            if (have == wanted) {
                match = static_cast<int>(i);
                exact = true;
                break;
            }
            if (have > wanted) {
                match = static_cast<int>(i);
                break;
            }
        }
        if (match < 0)
            match = static_cast<int>(level->size()) - 1;
        chosen.push_back(match);
        const BbTreeNode& node = (*level)[static_cast<std::size_t>(match)];
        // After an inexact match the deeper remembered numbers belong to a different table, so the
        // walk stops. The test for children also guarantees that the next level is not empty.
        if (!exact || depth + 1 == remembered.size() || node.children.empty())
            break;
        level = &node.children;
    }
    return chosen;
}

BbSubTableResult MakeBbSubTables(BbSubTableKind kind, int nNo, const std::string& subNo, Database& db,
                                 std::string* unitClash)
{
    const std::string path = SubTablePath(subNo);
    // For a report itself any sub-table row counts; for a sub-table only the rows its Like pattern
    // covers.
    const long existing =
        path.empty()
            ? QueryLong(&db, "Select Count(*) From bbinfo7 Where nNo=? And sSubNo<>''", {L(nNo)})
            : QueryLong(&db, "Select Count(*) From bbinfo7 Where nNo=? And sSubNo Like ?",
                        {L(nNo), SubtreeLikePattern(path)});
    if (existing > 0)
        return BbSubTableResult::HasSubTables;

    struct NewTable {
        std::string level;
        std::string name;
    };
    std::vector<NewTable> tables;
    if (kind == BbSubTableKind::Unit) {
        std::map<std::string, std::string> codeOfLevel;
        for (vo::db::Recordset rs = db.Query("Select rtrim(KNO),rtrim(NA) From YKDW Order by KNO"); !rs.IsEOF();
             rs.MoveNext()) {
            const std::string code = rs.GetText(0);
            const double value = std::floor(vo::db::JetVal(code));
            // Codes become whole numbers, so "007" and "7" both give "7". Clamping to the range 0
            // to 1e15 comes before the cast because converting a double outside the range of long
            // long is undefined.
            const std::string level = std::to_string(static_cast<long long>(std::max(0.0, std::min(value, 1e15))));
            const auto [it, added] = codeOfLevel.emplace(level, code);
            // The map keeps the earlier code, so both can be reported, joined by a tab that
            // BbSubTableMessage splits again.
            if (!added) {
                if (unitClash)
                    *unitClash = it->second + "\t" + code;
                return BbSubTableResult::SameUnitPath;
            }
            tables.push_back({level, vo::text::CutGbk(rs.GetText(1), kBbNameWidth)});
        }
    } else {
        const int count = kind == BbSubTableKind::Month ? 12 : 4;
        for (int i = 1; i <= count; ++i)
            tables.push_back({std::to_string(i), kind == BbSubTableKind::Month ? "月" : "季"});
    }
    const std::string prefix = path.empty() ? std::string() : path + "\\";
    // The prefix counts towards the width: below "3", month 12 is stored as "3\12" and takes four
    // characters.
    for (const NewTable& t : tables)
        if (static_cast<int>(prefix.size() + t.level.size()) > kBbSubNoWidth)
            return BbSubTableResult::TooLong;

    vo::db::Transaction trans(db);
    for (const NewTable& t : tables)
        db.Execute("Insert Into bbinfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,'')", vo::db::kFailOnError,
                   std::vector<Value>{L(nNo), prefix + t.level, t.name});
    trans.Commit();
    return BbSubTableResult::Made;
}

std::string BbSubTableMessage(BbSubTableResult result, const std::string& unitClash)
{
    switch (result) {
    case BbSubTableResult::HasSubTables:
        return "该表已有子表！";
    case BbSubTableResult::TooLong:
        return "该表子表的长度不够！";
    case BbSubTableResult::SameUnitPath: {
        // Without a tab the whole text is the first code and the second is left empty.
        const std::size_t tab = unitClash.find('\t');
        return "单位编码“" + unitClash.substr(0, tab) + "”和“" +
               (tab == std::string::npos ? std::string() : unitClash.substr(tab + 1)) +
               "”的子表号相同，不能产生单位子表！";
    }
    case BbSubTableResult::Made:
        break;
    }
    return {};
}
