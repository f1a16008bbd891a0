#pragma once

// The report functions of formulas: where a formula stands (dir, dirt,
// dirn, bbna, col, row, horz, vert, char), the cells of this or another
// report (get, sum, count) and the page-number markers (page, totalpage).
// The report module answers them for the evaluator of every module.
//
// A report is named by a report file's path (.LNR, .BSJ) or, for a report
// of a year file, by the year file's path, the report number and the levels
// of a sub-table, separated by "\" or "/"; a main table ends with one.

#include <string>
#include <string_view>

class CCaculateChild;

namespace bb {

// 0 when the name is none of the fourteen (compared with case), 1 when the
// result is set, -1 when the function failed (the error is on calc).
int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                      std::string& result, int& type);

// The name with its last `levels` levels removed: a trailing separator is
// dropped first, a name without a separator becomes empty.
std::string ReportNameUp(std::string name, int levels);
// The last level of a name (its text after the last separator).
std::string LastReportLevel(const std::string& name);

// A report of a year file named in the database form: the year file's path,
// the report number and the sub-table path ("\" between levels). False for
// a report file's name or a name without a report number.
bool SplitDatabaseReportName(const std::string& name, std::string& yearFile, int& number,
                             std::string& subPath);

// An optional "-", digits and at most one ".", with at least one digit:
// what the report functions and the interface files take for a number.
bool IsPlainNumber(std::string_view text);

inline constexpr char kPageMarker = '\x14';
inline constexpr char kPageCountMarker = '\x15';

} // namespace bb
