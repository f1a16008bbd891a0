#pragma once

// The standard-interface export of the open year file: the format file with
// the account set, its business calendar and every module's sections, then
// every module's data files, all into one folder the caller names. Nothing
// of the year file changes.

#include <string>

class CRootApp;
class CStdReport;
namespace vo::db {
class Database;
}

// The whole text of "Format.int" (UTF-8, LF): "[帐套]" and "[会计月历]" of the
// year file, then the sections of every registered module in registration
// order.
std::string BuildStdFormatText(CRootApp& app, vo::db::Database& db);

// Writes "Format.int" into the folder and lets every module write its data
// files there; each file is written beside its name and renamed over it.
// True only when every file was written; the report names the others. When
// the format file cannot be written no data file is written. The export is
// logged.
bool ExportStdInterface(CRootApp& app, vo::db::Database& db, const std::string& folder, CStdReport& report);
