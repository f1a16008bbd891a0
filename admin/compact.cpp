#include "admin/compact.h"

#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::uintmax_t FileSize(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// Writes the compacted image of source into target (an empty file).
bool VacuumInto(const std::string& source, const std::string& target, std::string& error)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(source.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        // The schema's text collation must be known to rebuild the indexes.
        vo::db::RegisterJetFunctions(db);
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, target.c_str(), -1, SQLITE_TRANSIENT);
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK)
            error = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    } else {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// Whether the copy opens as one of our files and holds the same rows.
bool SameContent(const std::string& source, const std::string& copy)
{
    try {
        auto a = vo::db::Database::Open(source, vo::db::OpenMode::ReadOnly);
        auto b = vo::db::Database::Open(copy, vo::db::OpenMode::ReadOnly);
        const auto tables = a->TableNames();
        if (tables != b->TableNames())
            return false;
        for (const auto& t : tables) {
            const std::string count = "SELECT COUNT(*) FROM " + t;
            if (a->Query(count).GetLong(0) != b->Query(count).GetLong(0))
                return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The copy must be on the disk before it takes the file's name.
bool SyncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

CompactResult CompactDatabaseFile(const std::string& path)
{
    CompactResult result;
    result.before = FileSize(path);
    if (!fs::exists(path)) {
        result.message = "数据库文件“" + path + "”不存在！";
        return result;
    }

    // A unique empty file in the same folder, so the rename stays on one
    // file system and no leftover of another run is ever in the way.
    QTemporaryFile temp(QString::fromStdString(path) + "_voCopyXXXXXX");
    temp.setAutoRemove(false);
    if (!temp.open()) {
        result.message = "创建 “" + path + "_voCopy” 失败！";
        return result;
    }
    const std::string copy = temp.fileName().toStdString();
    temp.close();

    std::string error;
    if (!VacuumInto(path, copy, error)) {
        fs::remove(copy);
        result.message = "创建 “" + copy + "” 失败！\n" + error;
        return result;
    }
    if (!SameContent(path, copy)) {
        fs::remove(copy);
        result.message = "创建 “" + copy + "” 失败！";
        return result;
    }
    result.after = FileSize(copy);
    if (result.after > 0 && result.after < result.before) {
        std::error_code ec;
        fs::permissions(copy, fs::status(path).permissions(), ec);
        ec.clear();
        if (!SyncFile(copy))
            ec = std::make_error_code(std::errc::io_error);
        else
            fs::rename(copy, path, ec);
        if (ec) {
            fs::remove(copy);
            result.message = "更新数据库文件“" + path + "” 失败！";
            return result;
        }
    } else {
        fs::remove(copy);
        result.after = result.before;
    }
    result.ok = true;
    return result;
}

std::string CompactReportText(const std::string& kind, const std::string& path, const CompactResult& result)
{
    char sizes[200];
    std::snprintf(sizes, sizeof sizes, "\t整理前：%llu个字节\n\t整理后：%llu个字节\n\t压缩了：%llu个字节",
                  static_cast<unsigned long long>(result.before),
                  static_cast<unsigned long long>(result.after),
                  static_cast<unsigned long long>(result.before - result.after));
    return "当前" + kind + "文件：“" + path + "”\n" + sizes;
}
