#pragma once

// Operations on the report catalogue (bbInfo7) and the reports it lists:
// listing, the sub-table test, splitting a catalogue reference ("12\1\3"),
// deleting a report or a sub-table subtree, copying a report with its
// sub-tables into the same or another year file, and copying the catalogue
// rows of a subtree. Each change runs in one transaction; database errors
// are thrown after its rollback.

#include "platform/db/value.h"
#include "reports/catalogue/bbcatalogrec.h"

#include <string>
#include <string_view>
#include <vector>

namespace vo::db {
class Database;
}

// Appends the catalogue rows selected by the clause (a Where and Order By
// part written in code, its values bound as params), in the order returned;
// the list's new size.
int LoadBbCatalog(std::string_view clause, CBbCatalogList& list, vo::db::Database& db,
                  const std::vector<vo::db::Value>& params = {});

// Whether any sub-table of the report has a stored value.
bool HasSubTableData(int nNo, vo::db::Database& db);

// "12\1\3" gives 12 and "1\3"; "12" gives 12 and ""; "" gives -1 and "".
// A first level that is not a number gives 0.
void SplitFirstLevel(const std::string& text, int& number, std::string& rest);

// The Jet pattern that selects the descendants of a sub-table path
// (path, "\", anything), with the path's own pattern characters quoted.
std::string SubtreeLikePattern(const std::string& path);

// Deletes a whole report (every table's rows and its variables), or a
// sub-table with its values and every sub-table below it.
void DeleteCatalogEntry(int nNo, const std::string& sSubNo, vo::db::Database& db);

// Copies report nNo with its sub-tables from source into destination: under
// the same number when the destination has no such report, else under the
// next free number with the name "复件_" + name. False when the source has
// no such report or the copy cannot be stored (after its message).
bool CopyReport(int nNo, vo::db::Database& destination, vo::db::Database& source, int& newNo);

// Copies the catalogue rows below path P of report nNo to report N below
// path Q (names and reporting numbers only, no values); rows whose new path
// would exceed 15 characters are skipped.
bool CopySubTableCatalog(int nNo, const std::string& path, int newNo, const std::string& newPath,
                         vo::db::Database& destination, vo::db::Database& source);
