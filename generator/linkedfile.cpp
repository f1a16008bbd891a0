/*
 * Finds a year file by name pattern and year, opens linked databases and decides which files may
 * be pasted from. Paths are compared in canonical form, so links and different spellings of one
 * folder count as the same place. Failures come back as an empty path, a null pointer or false,
 * not as a message.
 */
#include "generator/linkedfile.h"

#include "foundation/helper.h"
#include "foundation/otheryearfile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace gen {

namespace {

char Lower(char c)
{
    // The cast is needed because tolower is undefined for negative char values, which bytes above
    // 127 can be.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// The wildcards * and ? of a file mask, case ignored.
bool MatchMask(const char* mask, const char* name)
{
    if (*mask == '\0')
        return *name == '\0';
    if (*mask == '*') {
        // The star is tried against every tail of the name, the empty one included: for "*.YKD"
        // and "2024.ykd" it takes "2024" and the rest matches.
        for (const char* n = name;; ++n) {
            if (MatchMask(mask + 1, n))
                return true;
            if (*n == '\0')
                return false;
        }
    }
    if (*name == '\0')
        return false;
    if (*mask != '?' && Lower(*mask) != Lower(*name))
        return false;
    return MatchMask(mask + 1, name + 1);
}

} // namespace

std::string FolderOf(const std::string& filePath)
{
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(filePath), ec);
    return (ec ? fs::path(filePath) : p).parent_path().lexically_normal().string();
}

std::string FindYearFile(const std::string& pattern, const std::string& baseFolder, int year, bool confined)
{
    std::string text = pattern;
    // Patterns are written with backslashes; with slashes, ".\*.YKD" splits into the folder "."
    // and the mask "*.YKD".
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.empty() || year <= 0)
        return {};
    const fs::path p(text);
    std::string mask = p.filename().string();
    if (mask.empty())
        return {};
    fs::path folder = p.parent_path();
    // A relative folder starts from baseFolder, not from the current directory of the process.
    if (folder.is_relative())
        folder = fs::path(baseFolder) / folder;
    std::error_code ec;
    const fs::path realFolder = fs::canonical(folder, ec);
    if (ec || !fs::is_directory(realFolder, ec))
        return {};
    if (confined) {
        // Confined, the pattern may only lead back to baseFolder itself; even a folder below it is
        // refused.
        const fs::path realBase = fs::canonical(fs::path(baseFolder), ec);
        if (ec || realBase != realFolder)
            return {};
    }
    const std::string yearText = std::to_string(year);
    std::vector<std::string> names;
    for (fs::directory_iterator it(realFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The mask alone is not enough: the name without its extension has to be the year, so
        // "*.YKD" with 2024 takes "2024.YKD" but not "2023.YKD".
        if (!MatchMask(mask.c_str(), name.c_str()) || !EqualNoCase(it->path().stem().string(), yearText))
            continue;
        // A link counts by what it names: a regular file of this folder.
        std::error_code e2;
        const fs::path real = fs::canonical(it->path(), e2);
        if (e2 || !fs::is_regular_file(real, e2) || real.parent_path() != realFolder)
            continue;
        names.push_back(name);
    }
    if (names.empty())
        return {};
    // Directory order is unspecified, so sorting makes the choice the same each time when several
    // names fit.
    std::sort(names.begin(), names.end());
    return (realFolder / names.front()).string();
}

std::unique_ptr<vo::db::Database> OpenLinkedFile(const std::string& path, const std::string& probeTable,
                                                 vo::db::OpenMode mode)
{
    if (path.empty())
        return nullptr;
    try {
        auto db = vo::db::Database::Open(path, mode);
        // A database without the probe table is treated like one that cannot be opened; the handle
        // is closed on return.
        if (!db->TableExists(probeTable))
            return nullptr;
        return db;
    } catch (const vo::db::DbError&) {
        return nullptr;
    }
}

bool MayPasteFrom(const std::string& source, const std::string& ownPath)
{
    if (source.empty())
        return false;
    // Files inside the data root are accepted at once; others must lie in the same folder as the
    // own file.
    if (IsInsideFolder(source, CHelper().GetDataRoot()))
        return true;
    if (ownPath.empty())
        return false;
    // canonical fails for a path that does not exist, so both files have to be there.
    std::error_code sourceError, ownError;
    const fs::path real = fs::canonical(source, sourceError);
    const fs::path own = fs::canonical(ownPath, ownError);
    return !sourceError && !ownError && real.parent_path() == own.parent_path();
}

} // namespace gen
