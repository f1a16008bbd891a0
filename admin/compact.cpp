#include "admin/compact.h"

#include "admin/yearfile.h"
#include "admin/yearhold.h"
#include "platform/db/database.h"
#include "platform/db/pagecheck.h"
#include "platform/db/safefile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::uintmax_t FileSize(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// Whether the copy opens as one of our files and holds the same rows.
bool SameContent(vo::db::Database& source, const std::string& copy)
{
    try {
        auto b = vo::db::Database::Open(copy, vo::db::OpenMode::ReadOnly);
        const auto tables = source.TableNames();
        if (tables != b->TableNames())
            return false;
        for (const auto& t : tables) {
            const std::string count = "SELECT COUNT(*) FROM " + t;
            if (source.Query(count).GetLong(0) != b->Query(count).GetLong(0))
                return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

CompactResult CompactDatabaseFile(const std::string& path, const std::string& yearFile)
{
    CompactResult result;
    // A year file reached through a symbolic link is compacted where it lies.
    const std::string real = vo::db::RealFilePath(path);
    result.before = FileSize(real);
    if (!fs::exists(real)) {
        result.message = "数据库文件“" + path + "”不存在！";
        return result;
    }
    // Another program would go on storing into the file replaced.
    const YearFileAlone alone(yearFile.empty() ? path : yearFile);
    if (!alone.Holder().empty()) {
        result.message = "删除数据库文件“" + path + "” 失败！\n" + YearFileInUseText(alone.Holder());
        return result;
    }

    // The engine reads the file from a connection that may write, which is
    // the fast way for it (and rolls back a save a crash cut off).
    std::unique_ptr<vo::db::Database> db;
    try {
        db = vo::db::Database::Open(real, vo::db::OpenMode::ReadWrite);
    } catch (const vo::db::DbError& e) {
        result.message = "打开数据库文件“" + path + "”失败！\n" + e.EngineMessage();
        return result;
    }
    // What the copy is taken of: the copy is put in place only over that.
    // Read once first, so that a save a crash cut off is rolled back before
    // and not taken for another program's change.
    try {
        (void)db->TableNames();
    } catch (const vo::db::DbError&) {
        // A file that cannot be read fails in the copy below, saying why.
    }
    FileBeforeReplacing before(real, "复制之后", db.get());
    // A damaged file is reported, not copied: the copy would look sound. The
    // check reads the file beside the compaction, which also reads every
    // page, and the copy is used only when the check passed.
    vo::db::PageCheck check(real);

    // A unique name in the same folder, so the rename stays on one file
    // system and no leftover of another run is ever in the way; held open
    // so that another run does not take it for a leftover.
    const std::string copy = vo::db::TemporarySibling(real, vo::db::tmptag::kCompact);
    vo::db::HeldFile held = vo::db::HeldFile::CreateNew(copy);
    if (!held.IsOpen()) {
        result.message = "创建 “" + copy + "” 失败！";
        return result;
    }
    auto removeCopy = [&] {
        std::error_code ec;
        fs::remove(copy, ec);
    };
    std::string failure;
    try {
        db->VacuumInto(copy);
    } catch (const vo::db::DbError& e) {
        failure = "创建 “" + copy + "” 失败！\n" + e.EngineMessage();
    }
    const std::string damage = check.Result();
    if (!damage.empty() || !failure.empty()) {
        removeCopy();
        result.message = damage.empty() ? failure : DamagedFileText(path, damage);
        return result;
    }
    const bool same = SameContent(*db, copy);
    db->Close();
    if (!same) {
        removeCopy();
        // Rows another program stored meanwhile make the copy differ: that
        // is no failure of the copy, and nothing is replaced.
        result.message = before.Changed() ? "更新数据库文件“" + path + "” 失败！\n" + before.ChangedText()
                                          : "创建 “" + copy + "” 失败！";
        return result;
    }
    result.after = FileSize(copy);
    if (result.after > 0 && result.after < result.before) {
        // A program that came in meanwhile without the hold (another
        // version, a tool) would go on with the file replaced; from this
        // last look to the rename none may store into it.
        if (const std::string refusal = before.Refusal(); !refusal.empty()) {
            removeCopy();
            result.message = "更新数据库文件“" + path + "” 失败！\n" + refusal;
            return result;
        }
        if (vo::db::PutInPlace(held.Descriptor(), copy, real, vo::db::Placement::Replace)) {
            removeCopy();
            result.message = "更新数据库文件“" + path + "” 失败！";
            return result;
        }
    } else {
        removeCopy();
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
