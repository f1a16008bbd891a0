#pragma once

// The reports' part of the standard interface: the section "[报表]" of the
// format file and one data file "报表N.txt" per report holding the values
// of its first-level sub-tables (the monthly tables), cell by cell:
// year, period, row, column, type (1 number, 2 text) and value.

#include <string>

class CStdReport;
namespace vo::db {
class Database;
}

namespace bb {

// The section: the reports of the year file with their data files, then the
// six fields. A "," in a report name is written "，" (a reader ends the
// name at the first ",").
std::string WriteStdFormat(vo::db::Database& db);

// Writes "报表N.txt" for every report into the folder (GBK, CR LF); a file
// that cannot be written is named in the report, the others still written.
void ExportStdData(vo::db::Database& db, const std::string& folder, CStdReport& report);

// Reads the reports of the format's section from the folder into a new year
// file: report k gets the number k + 1, a catalogue row "月" for every
// period that received a value, and as many rows and columns as its values
// reach (10 and 4 without any). Each report is one transaction. Lines left
// out (another year, a period, row or column out of range, another number
// of fields) are counted in the report with their reason.
void ImportStdData(vo::db::Database& db, const std::string& folder, const std::string& formatText,
                   CStdReport& report);

} // namespace bb
