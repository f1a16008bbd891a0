#pragma once

// The report tables of a year data file, bbInfo to bbInfo7, and the widths
// of their text columns (GBK bytes).

#include <string>

namespace vo::db {
class Database;
}

inline constexpr int kBbNameWidth = 60;      // a report or sub-table name
inline constexpr int kBbRptNoWidth = 20;     // a reporting number
inline constexpr int kBbPasswordWidth = 20;  // either report password
inline constexpr int kBbSubNoWidth = 15;     // a sub-table path
inline constexpr int kBbCellTextWidth = 250; // one stored part of a cell text

// Creates the eight tables with their indexes, in the order the report
// module runs the statements for a new year file. Database errors are thrown.
void CreateReportTables(vo::db::Database& db);

// What is wrong with a text for a column of `width` GBK bytes: no GBK form,
// or too long; empty when it fits. `what` names the text for the message.
std::string BbFitProblem(const std::string& text, int width, const std::string& what);

// A sub-table path in its stored form: levels separated by "\", whichever
// slash was given.
std::string SubTablePath(std::string path);
