/*
 * Tests where a path leads and opens another year's data file read-only. The data-root variant
 * runs the folder test first and then the plain open, which checks file type, format and header
 * table in turn. A refusal, or a DbError raised while opening, comes back as null.
 */
#include "foundation/otheryearfile.h"

#include "foundation/helper.h"
#include "platform/db/database.h"

#include <filesystem>

bool IsInsideFolder(const std::string& path, const std::string& folder)
{
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        return false;
    const std::filesystem::path root = std::filesystem::weakly_canonical(folder, ec);
    if (ec || root.empty())
        return false;
    // Compares whole path components, not text: against /d/a, the path /d/ab/x gives "../ab/x" and
    // is refused, while /d/a/x gives "x". The folder itself gives "." and does not count as
    // inside.
    const std::filesystem::path rel = file.lexically_relative(root);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec) && !ec)
        return true;
    const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ec);
    if (ec)
        return false;
    const std::filesystem::path cb = std::filesystem::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

std::unique_ptr<vo::db::Database> OpenYearFileReadOnly(const std::string& path)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec) || !vo::db::Database::IsOurFile(path))
        return nullptr;
    try {
        auto db = vo::db::Database::Open(path, vo::db::OpenMode::ReadOnly);
        if (!db->TableExists("SYSTAB"))
            return nullptr;
        return db;
    } catch (const vo::db::DbError&) {
        return nullptr;
    }
}

std::unique_ptr<vo::db::Database> OpenYearFileUnderDataRoot(const std::string& path)
{
    if (!IsInsideFolder(path, CHelper().GetDataRoot()))
        return nullptr;
    return OpenYearFileReadOnly(path);
}
