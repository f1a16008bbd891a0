#pragma once

// The report catalogue as a tree: every report of the year file with its
// sub-tables to any depth, the item paths read back from the item texts,
// the item to select after a rebuild, and the month, quarter and unit
// sub-tables made for a report or a sub-table.

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// A report (level: its number) or a sub-table (level: the last level of its
// path), with the tables of the next level ordered by their numeric value.
struct BbTreeNode {
    std::string level;
    std::string name;
    std::vector<BbTreeNode> children;

    // "(12)name" of a report, "(3)月" of a sub-table.
    std::string Text() const { return "(" + level + ")" + name; }
};

// A catalogue entry as the tree needs it.
struct BbTreeRow {
    int nNo = 0;
    std::string path;
    std::string name;
};

// The tree of catalogue entries in any order: reports by number, each level
// below by the numeric value of its last level. Sub-tables whose parent is
// not among the rows are left out.
std::vector<BbTreeNode> BuildBbTree(std::vector<BbTreeRow> rows);

// Reads the whole catalogue in one query: the reports ordered by number,
// each level below them by the numeric value of its last level. Sub-tables
// whose parent table is not in the catalogue are left out.
std::vector<BbTreeNode> LoadBbTree(vo::db::Database& db);

// The levels of an item from its texts below the root: of each text, what
// lies between its first character and the first ")". -1 when a text has no
// ")"; otherwise the number of levels (0: the root alone).
int BbItemLevels(const std::vector<std::string>& textsBelowRoot, std::vector<std::string>& levels);
// The report number (first level) and the sub-table path (the others joined
// by "\") of item levels; false when the report number is not an integer.
bool BbSplitLevels(const std::vector<std::string>& levels, int& number, std::string& subNo);
// The remembered path of a report number and sub-table path.
std::vector<std::string> BbPathLevels(int number, const std::string& subNo);

// The item to select after a rebuild, as child indexes from the top level
// down. With a remembered path each level is matched by its number: a missing
// number takes the first item with a larger one, or the level's last item; a
// matched item without children ends the walk. Without one, the first
// report. Empty when there is no report.
std::vector<int> BbRememberedSelection(const std::vector<BbTreeNode>& reports,
                                       const std::vector<std::string>& remembered);

enum class BbSubTableKind { Month, Quarter, Unit };

enum class BbSubTableResult {
    Made,
    HasSubTables,   // "该表已有子表！"
    TooLong,        // "该表子表的长度不够！"
    SameUnitPath,   // two unit codes give one sub-table number
};

// Makes the month (1 to 12, "月"), quarter (1 to 4, "季") or unit (the
// numeric value of each unit code of YKDW, its name) sub-tables of report
// nNo below path subNo, in one transaction. Nothing is made when the table
// already has sub-tables, when a new path would exceed 15 characters, or when
// two unit codes give the same number (unitClash then names them).
// Database errors are thrown after the rollback.
BbSubTableResult MakeBbSubTables(BbSubTableKind kind, int nNo, const std::string& subNo, vo::db::Database& db,
                                 std::string* unitClash = nullptr);

// The message of a refusal; empty for Made.
std::string BbSubTableMessage(BbSubTableResult result, const std::string& unitClash);
