#pragma once

// Year data files of an account set made and removed: the checks of the
// folder and year typed for a new file, its creation (first year with the
// default rows, or a following year with the information of the nearest
// year already there) and the deletion of a year file.

#include <string>
#include <vector>

class CRootApp;

namespace vo::db {
class Database;
}

class CNewYearFile {
public:
    explicit CNewYearFile(CRootApp& app);

    // Completes a typed folder (a closing "/" appended, "\" taken as "/");
    // false when it is not an absolute path, its first level does not exist,
    // it holds one of * : ? " > < | or two separators in a row.
    static bool NormaliseFolder(std::string& folder);
    // Makes every missing level of a normalised folder; false at the first
    // one that cannot be made (levels made before it stay).
    static bool MakeFolders(const std::string& folder);

    // Four digits, not below 1990 and not among the years there.
    static bool CanCreate(const std::string& year, const std::vector<std::string>& years);
    // The nearest year below the new one, else the smallest; empty when
    // there are none (a first year).
    static std::string SourceYear(const std::string& year, const std::vector<std::string>& years);

    // Creates "<folder><year>.<ext>" in a normalised, existing folder with
    // the years already there, in one transaction under a temporary name
    // that becomes the year's name only when the file is complete; after a
    // failure nothing is left and error holds the message to show.
    bool Create(const std::string& folder, const std::string& year, const std::vector<std::string>& years,
                std::string& error);

    // Copies the header, the carried tables and the calendar moved to the
    // new year; false with the message when anything was not copied.
    bool CopyInformation(vo::db::Database& source, vo::db::Database& target, int year,
                         const std::string& sourcePath, std::string& error);

    enum class DeleteResult { Deleted, OpenYearFile, InUse, Failed };
    // Refuses the year file the program has open and one another program
    // holds open.
    DeleteResult Delete(const std::string& path);

private:
    CRootApp& m_app;
};
