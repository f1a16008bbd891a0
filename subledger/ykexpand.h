#pragma once

// Expansion of an entry-template line of the sub-ledger module into one line
// per matching account, and per sub-ledger account the combinations of
// projects and unit to post; and the check of the codes an exchange file
// uses against the local year file.

#include <string>
#include <utility>
#include <vector>

class CCaculateChild;
namespace vo::db {
class Database;
}

// The four patterns of a template line's account text: account, first
// project, second project and unit, separated by "\" (a backslash inside
// double quotes belongs to its field). Missing fields are blank.
struct CYkPatterns {
    std::string account, project0, project1, unit;
    static CYkPatterns Split(const std::string& text);
};

// One account a template line stands for, with its combinations
// "account\project0\project1\unit" (empty for an ordinary account).
struct CYkExpandedLine {
    std::string account;
    std::vector<std::string> combinations;
};

// Appends one line per matching account (from posted reviewed lines of P0
// with the balance flag, else from the chart) and one pair {its position,
// number of combinations}; returns the number of codes the pattern matched,
// 0 for a blank or unusable pattern.
int ExpandTemplateLine(std::vector<CYkExpandedLine>& lines, std::vector<std::pair<int, int>>& pairs,
                       const CYkPatterns& patterns, bool balance, CCaculateChild& calc, vo::db::Database& db);
// The combinations of the lowest project subjects and units the dimensions
// of the line's account use, filtered by the patterns.
int ExpandCombinationsFromCodes(CYkExpandedLine& line, const CYkPatterns& patterns, CCaculateChild& calc,
                                vo::db::Database& db);
// The combinations found on the account's reviewed own sub-ledger lines.
int ExpandCombinationsFromLines(CYkExpandedLine& line, const CYkPatterns& patterns, CCaculateChild& calc,
                                vo::db::Database& db);

// The distinct non-empty codes of a column (names from code only).
int ListDistinctCodes(const std::string& table, const std::string& column, std::vector<std::string>& codes,
                      vo::db::Database& db);
// Whether every file code is a lowest-level code of the local list (kind 0
// accounts with "-" levels, 1 project codes); the others are listed in the
// message, four to a line, separated by tabs.
bool CheckCodesKnown(const std::vector<std::string>& fileCodes, const std::vector<std::string>& localCodes,
                     std::string& message, int kind);
