#pragma once

// Reading another year data file: a formula that fetches from an earlier
// year, a paste of accounts or currencies copied in another year's file. The
// path comes from outside (a formula, the clipboard), so only an existing
// year data file of this system is opened, never created and never written.

#include <memory>
#include <string>

namespace vo::db {
class Database;
}

// Whether the path lies inside the folder (both made absolute and free of
// "." and ".." first, links followed where they exist).
bool IsInsideFolder(const std::string& path, const std::string& folder);

// Whether two paths name the same file: the same text, one file reached by
// both (links), or, for a file that does not exist yet, the same path once
// "." and ".." are taken out.
bool IsSameFile(const std::string& a, const std::string& b);

// An existing database file of this system with the year-file header
// (SYSTAB), opened read-only; null for anything else.
std::unique_ptr<vo::db::Database> OpenYearFileReadOnly(const std::string& path);

// The same, for a file under the data root only.
std::unique_ptr<vo::db::Database> OpenYearFileUnderDataRoot(const std::string& path);
