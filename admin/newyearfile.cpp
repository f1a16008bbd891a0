/*
 * Creates and deletes the year data files of an account set. Create builds the file under a staged
 * name and fills its tables in one of two ways: with default rows when there is no other year, or
 * through CopyInformation from the year that SourceYear picks. The rows are committed before
 * Publish puts the file under its year's name. Create joins folder and year as they come, so
 * NormaliseFolder, MakeFolders and CanCreate belong before it, in that order.
 */
#include "admin/newyearfile.h"

#include "admin/logentry.h"
#include "admin/login.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/db/safefile.h"
#include "platform/text/number.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;
using vo::db::Value;

namespace {

// A NULL column reads as an empty string, so a header field that is NULL in the source year is
// passed on as empty text.
std::string Text(const vo::db::Recordset& rs, int column)
{
    return rs.IsNull(column) ? std::string() : rs.GetText(column);
}

} // namespace

CNewYearFile::CNewYearFile(CRootApp& app) : m_app(app) {}

bool CNewYearFile::NormaliseFolder(std::string& folder)
{
    // Works on a copy, so the caller's text is unchanged when the folder is refused.
    std::string f = folder;
    std::replace(f.begin(), f.end(), '\\', '/');
    if (f.empty() || f[0] != '/')
        return false;
    // The backslashes are already turned here, so "\\server\x" has become "//server/x" and is
    // refused by the double separator.
    if (f.find_first_of("*:?\"><|") != std::string::npos || f.find("//") != std::string::npos)
        return false;
    // The first level stands where the drive stood: it must be there.
    const std::size_t second = f.find('/', 1);
    // "/data/books" gives "/data"; "/data" alone is taken whole. A plain "/" has length 1 and
    // skips the directory test below.
    const std::string first = second == std::string::npos ? f : f.substr(0, second);
    std::error_code ec;
    if (first.size() > 1 && !fs::is_directory(first, ec))
        return false;
    // The closing separator is relied on later: MakeFolders makes a level only at the separator
    // after it, and Create appends the year directly.
    if (f.back() != '/')
        f += '/';
    folder = f;
    return true;
}

bool CNewYearFile::MakeFolders(const std::string& folder)
{
    std::error_code ec;
    // The search starts at 1 to pass over the root. For "/data/books/" the separators at 5 and 11
    // give "/data" and then "/data/books", so a parent is there before its child is made. Without
    // the closing separator the last level would be left out.
    for (std::size_t pos = folder.find('/', 1); pos != std::string::npos; pos = folder.find('/', pos + 1)) {
        const std::string level = folder.substr(0, pos);
        if (fs::is_directory(level, ec))
            continue;
        if (!fs::create_directory(level, ec) || ec)
            return false;
    }
    return true;
}

bool CNewYearFile::CanCreate(const std::string& year, const std::vector<std::string>& years)
{
    // The fixed length of four digits is what lets years be compared as text, here and in
    // SourceYear.
    if (year.size() != 4 || !IsAllDigits(year))
        return false;
    return year >= "1990" && std::find(years.begin(), years.end(), year) == years.end();
}

std::string CNewYearFile::SourceYear(const std::string& year, const std::vector<std::string>& years)
{
    std::string below;
    std::string smallest;
    // With 2019, 2021 and 2023 present, a new 2022 takes 2021. A new 2018 has nothing below it and
    // takes 2019, the smallest.
    for (const std::string& y : years) {
        if (y < year && (below.empty() || y > below))
            below = y;
        if (smallest.empty() || y < smallest)
            smallest = y;
    }
    return below.empty() ? smallest : below;
}

bool CNewYearFile::Create(const std::string& folder, const std::string& year,
                          const std::vector<std::string>& years, std::string& error)
{
    error.clear();
    const std::string path = folder + year + "." + m_app.m_sDataExt;
    const std::string refused = "创建年度文件“" + path + "” 失败！";
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as a
    // taken name.
    if (fs::exists(fs::symlink_status(path, ec))) {
        error = refused;
        return false;
    }
    // Built under a temporary name and renamed into place only when
    // complete: a failed or killed creation leaves nothing under the year's
    // name that would block the next attempt.
    std::unique_ptr<vo::db::Database> db;
    try {
        db = vo::db::Database::CreateStaged(path);
    } catch (const std::exception&) {
        error = refused;
        return false;
    }

    bool done = false;
    // Declared outside the try block because the handler reads it: still empty means the failure
    // came before a source year was chosen, otherwise the message names the source file.
    std::string sourcePath;
    try {
        // Ends with the try block, before Publish is called. When done stays false the block is
        // left without a commit.
        vo::db::Transaction trans(*db);
        m_app.CreateCoreTables(*db);
        const std::string source = SourceYear(year, years);
        if (source.empty()) {
            m_app.InsertDefaultRows(*db, std::stoi(year));
            // Made by this program, so its first login has nothing to upgrade.
            StampNewDataFile(*db, m_app.m_sProductTitle, m_app.m_sEdition);
            done = true;
        } else {
            sourcePath = folder + source + "." + m_app.m_sDataExt;
            std::unique_ptr<vo::db::Database> src;
            // A source that throws on opening is treated like one that is not open, so both give
            // the message naming that file instead of the general one below.
            try {
                src = vo::db::Database::Open(sourcePath, vo::db::OpenMode::ReadWrite);
            } catch (const std::exception&) {
                src.reset();
            }
            if (!src || !src->IsOpen())
                error = "打开年度文件“" + sourcePath + "” 失败！";
            else
                done = CopyInformation(*src, *db, std::stoi(year), sourcePath, error);
        }
        if (done)
            trans.Commit();
    } catch (const std::exception& e) {
        done = false;
        error = sourcePath.empty() ? refused + "\n" + e.what()
                                   : "从年度文件“" + sourcePath + "”拷贝信息失败！\n" + e.what();
    }
    // Publishing comes last because it gives the file its final name. If it fails, the result
    // turns to false although the rows were already committed.
    if (done) {
        try {
            db->Publish();
        } catch (const vo::db::DbError& e) {
            done = false;
            error = refused + "\n" + e.EngineMessage();
        }
    }
    return done;
}

// Runs inside the transaction that Create holds on the target. A false return makes Create skip
// its commit.
bool CNewYearFile::CopyInformation(vo::db::Database& source, vo::db::Database& target, int year,
                                   const std::string& sourcePath, std::string& error)
{
    const std::string failed = "从年度文件“" + sourcePath + "”拷贝信息失败！";
    auto head =
        source.Query("SELECT TRIM(NA),TRIM(KJ),TRIM(AN),TRIM(JT),TRIM(T1),TRIM(T13),TRIM(PY) FROM SYSTAB");
    if (head.IsEOF()) {
        error = failed;
        return false;
    }
    const int sourceYear = static_cast<int>(vo::text::LeadingLong(Text(head, 6)));
    // The order follows the column list of the INSERT, not that of the SELECT: the new year takes
    // the fourth place, for PY, and the source's own PY is used just for the shift below. MM is
    // the literal 0, so seven values serve eight columns.
    const Value header[] = {
        Value(Text(head, 0)), Value(Text(head, 1)), Value(Text(head, 2)), Value(static_cast<long long>(year)),
        Value(Text(head, 3)), Value(Text(head, 4)), Value(Text(head, 5))};
    target.Execute("INSERT INTO SYSTAB(NA,KJ,AN,PY,MM,JT,T1,T13) VALUES(?,?,?,?,0,?,?,?)",
                   vo::db::kFailOnError, header);

    // A table left behind would leave the new year without operators, rights
    // or settings.
    std::string missing;
    for (const std::string& table : m_app.CopySystemTables(source, target))
        missing += (missing.empty() ? "" : "、") + table;
    if (!missing.empty()) {
        error = failed + "\n未能拷贝的表：" + missing;
        return false;
    }

    if (target.TableExists("SysCsTab")) {
        // The dates are shifted, not set to the new year: going from 2021 to 2022, "20210630"
        // becomes "20220630", and a date already in the following year, "20220131", becomes
        // "20230131".
        const int shift = year - sourceYear;
        vo::db::Transaction tx(target);
        auto rows = target.Query("SELECT CSN,CSVAL FROM SYSCSTAB WHERE CS=4");
        for (; !rows.IsEOF(); rows.MoveNext()) {
            std::string value = Text(rows, 1);
            // Trailing blanks must go first, because the last four characters are carried over as
            // they stand.
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
            // Shorter values stay as copied. Below four characters the substr from the end would
            // start out of range.
            if (value.size() < 8)
                continue;
            char moved[16];
            std::snprintf(moved, sizeof moved, "%04d",
                          static_cast<int>(vo::text::LeadingLong(value.substr(0, 4))) + shift);
            const Value p[] = {Value(std::string(moved) + value.substr(value.size() - 4)),
                               Value(rows.GetLong(0))};
            target.Execute("UPDATE SYSCSTAB SET CSVAL=? WHERE CS=4 AND CSN=?", vo::db::kFailOnError, p);
        }
        // These two groups came over with the copied table and are removed, so the new year starts
        // without them.
        target.Execute("Delete From SYSCSTAB Where CS=9000");
        target.Execute("Delete From SYSCSTAB Where CS=6");
        tx.Commit();
    }
    CLogEntry(5, "建立年数据文件：" + std::to_string(year));
    return true;
}

CNewYearFile::DeleteResult CNewYearFile::Delete(const std::string& path)
{
    CYearFile& open = m_app.YearFile();
    // Tested before the general in-use check, so that the program's own open file gets its own
    // result.
    if (open.GetDatabase() != nullptr && SameFile(path, open.GetFilePath()))
        return DeleteResult::OpenYearFile;
    if (vo::db::IsFileInUse(path))
        return DeleteResult::InUse;
    std::error_code ec;
    // remove also returns false, without an error code, when there is no such file; that too is
    // reported as Failed.
    if (!fs::remove(path, ec) || ec)
        return DeleteResult::Failed;
    return DeleteResult::Deleted;
}
