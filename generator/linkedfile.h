#pragma once

// Finding and opening the year's file of a linked data set (the inventory
// data set beside the year file, or the year file seen from that data set).
// A file is looked for by a name pattern such as ".\*.CHD": the folder part
// is taken relative to a base folder unless absolute, and the file whose
// name without extension is the year (case ignored) is the one. The search
// never changes the process's current directory; symbolic links are
// resolved first, so a candidate must be a regular file in the searched
// folder itself.

#include "platform/db/database.h"

#include <memory>
#include <string>

namespace gen {

// The full path of the year's file that the pattern names, or empty. With
// confined set, a pattern whose folder is not the base folder finds nothing.
// Candidates are taken in name order, so the choice is fixed; only the
// first is returned.
std::string FindYearFile(const std::string& pattern, const std::string& baseFolder, int year,
                         bool confined = false);

// The folder of a file path, absolute.
std::string FolderOf(const std::string& filePath);

// Opens a linked file found by FindYearFile: never creates one, read-only
// unless asked, and only when it holds the probe table. Null when it does
// not open or lacks the table.
std::unique_ptr<vo::db::Database> OpenLinkedFile(const std::string& path, const std::string& probeTable,
                                                 vo::db::OpenMode mode = vo::db::OpenMode::ReadOnly);

// Whether a linked data set that the clipboard names may be opened for a
// paste into the one at ownPath: like the other files a paste reads, it
// must lie under the data root, or else beside ownPath (another year of
// the same data set, wherever the set-up put it).
bool MayPasteFrom(const std::string& source, const std::string& ownPath);

} // namespace gen
