#include "admin/yearfile.h"

#include "admin/mdbbak.h"

#include "foundation/helper.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/db/safefile.h"
#include "platform/fw/message.h"

#include <sodium.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;
using vo::db::Value;

namespace {

std::atomic<PasswordHashLimits> g_hashLimits{PasswordHashLimits::Interactive};

void InitSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("sodium_init failed");
    });
}

std::string TextOrEmpty(const vo::db::Recordset& rs, int column)
{
    return rs.IsNull(column) ? std::string() : rs.GetText(column);
}

} // namespace

// Older files declared PSD too narrow for a hash; widen it in place, keeping
// the column's position and values.
void WidenPasswordColumn(vo::db::Database& db)
{
    if (!db.TableExists("OPR"))
        return;
    for (const auto& f : db.Fields("OPR"))
        if (f.name == "PSD" || f.name == "psd") {
            if (f.size >= kPasswordColumnWidth)
                return;
            break;
        }
    vo::db::Transaction trans(db);
    db.AddColumn("OPR", "PSD_WIDE", vo::db::FieldType::Text, kPasswordColumnWidth);
    db.Execute("UPDATE OPR SET PSD_WIDE=PSD");
    db.DropColumn("OPR", "PSD");
    db.AddColumn("OPR", "PSD", vo::db::FieldType::Text, kPasswordColumnWidth);
    db.Execute("UPDATE OPR SET PSD=PSD_WIDE");
    db.DropColumn("OPR", "PSD_WIDE");
    trans.Commit();
}

namespace {

// The tables and columns that opening a year file and logging in read; a
// file without one of them cannot be used.
const std::pair<const char*, std::vector<const char*>> kCoreSchema[] = {
    {"SYSTAB", {"NA", "KJ", "AN", "PY", "MM", "T1", "T13"}},
    {"OPR", {"OPNO", "NA", "PSD"}},
    {"PWR", {"OPNO", "PWR"}},
    {"SYSCSTAB", {"CS", "CSN", "CSNA", "CSVAL"}},
};

// A year file opened to work in, or only to read where the engine can read
// it so: a read that fails (a journal only a writer rolls back) is never
// taken for the file's fault, but tried by a connection that may write.
std::unique_ptr<vo::db::Database> OpenDatabase(const std::string& path, bool toRead)
{
    if (toRead) {
        try {
            return vo::db::Database::Open(path, vo::db::OpenMode::ReadOnly);
        } catch (const vo::db::DbError&) {
            // Judged below.
        }
    }
    return vo::db::Database::Open(path, vo::db::OpenMode::ReadWrite);
}

} // namespace

std::string MissingCoreSchema(vo::db::Database& db)
{
    std::string missing;
    for (const auto& [table, columns] : kCoreSchema) {
        if (!db.TableExists(table)) {
            missing += (missing.empty() ? "" : "、") + std::string("表“") + table + "”";
            continue;
        }
        for (const char* column : columns)
            if (!db.FieldExists(table, column))
                missing += (missing.empty() ? "" : "、") + std::string("栏“") + table + "." + column + "”";
    }
    return missing;
}

std::string DamagedFileText(const std::string& path, const std::string& damage)
{
    return "数据文件“" + path + "”已损坏：\n" + damage + "\n请从备份件恢复数据。";
}

void SetPasswordHashLimits(PasswordHashLimits limits)
{
    g_hashLimits = limits;
}

std::string HashOperatorPassword(const std::string& plain)
{
    if (plain.empty())
        return {};
    InitSodium();
    const bool minimum = g_hashLimits.load() == PasswordHashLimits::Minimum;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, plain.data(), plain.size(),
                              minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool IsPasswordHash(const std::string& stored)
{
    return stored.rfind("$argon2id$", 0) == 0 || stored.rfind("$argon2i$", 0) == 0;
}

bool VerifyOperatorPassword(const std::string& stored, const std::string& typed)
{
    if (stored.empty())
        return typed.empty();
    if (IsPasswordHash(stored)) {
        InitSodium();
        return crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
    }
    // A plain password of an older file.
    if (stored.size() != typed.size())
        return false;
    InitSodium();
    return sodium_memcmp(stored.data(), typed.data(), stored.size()) == 0;
}

CYearFile::CYearFile() : m_sRootDir(CHelper().GetDataRoot()) {}

CYearFile::~CYearFile() = default;

CYearFile::CYearFile(const CYearFile& other) : m_sRootDir(CHelper().GetDataRoot())
{
    CopyFrom(other);
}

CYearFile& CYearFile::operator=(const CYearFile& other)
{
    if (this != &other) {
        Close();
        CopyFrom(other);
    }
    return *this;
}

void CYearFile::CopyFrom(const CYearFile& o)
{
    m_sFolder = o.m_sFolder;
    m_sFilePath = o.m_sFilePath;
    m_bOpen = o.m_bOpen;
    m_sUnitName = o.m_sUnitName;
    m_sManager = o.m_sManager;
    m_nYear = o.m_nYear;
    m_nMonth = o.m_nMonth;
    m_sOpNo = o.m_sOpNo;
    m_sOpName = o.m_sOpName;
    m_sPassword = o.m_sPassword;
    m_sIdentCode = o.m_sIdentCode;
    m_sRights = o.m_sRights;
    m_sExt = o.m_sExt;
    m_sLegalPerson = o.m_sLegalPerson;
    m_sT13 = o.m_sT13;
}

void CYearFile::Close()
{
    if (m_db)
        m_db->Close();
    m_db.reset();
    m_bOpen = 0;
}

std::string CYearFile::OpenErrorText(int code, int year, const std::string& ext)
{
    switch (code) {
    case -1:
        return "该文件不存在！";
    case -2:
        return "文件名为空！";
    case -4:
        return "岚衡账务数据文件不能是文件夹！";
    case -5:
        return "岚衡账务数据文件不能是只读文件！";
    case -6:
        return "岚衡账务数据文件不能是系统文件！";
    case -7:
        return "岚衡账务数据文件不能是隐藏文件！";
    case -8:
        return "文件名不是由有效年度构成！";
    case -9:
        return "无环境信息！";
    case -10:
        return "文件名中的年度与实际账务年度不相符！\n文件名应当改为：“" + std::to_string(year) + "." + ext +
               "”";
    case -11:
        return "本账套无操作员！";
    case -12:
        return "无此操作员！";
    case -13:
        return "无法打开此文件！";
    case -14:
        return "此年度数据文件已不完整，不能使用！";
    default:
        return {};
    }
}

bool CYearFile::ShowOpenError(int code, bool show) const
{
    m_nOpenError = code;
    if (show) {
        std::string text = OpenErrorText(code, m_nYear, m_sExt);
        if (!m_sOpenDetail.empty())
            text += "\n" + m_sOpenDetail;
        vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok);
    }
    return false;
}

void CYearFile::ShowLastOpenError() const
{
    if (m_nOpenError != 0)
        ShowOpenError(m_nOpenError, true);
}

bool CYearFile::CheckFile(std::string& path, std::string& folder, int& year, bool show)
{
    year = 0;
    m_nOpenError = 0;
    m_sOpenDetail.clear();
    if (path.empty())
        return ShowOpenError(-2, show);

    // Only a dot in the file name counts: folders may well hold dots.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        path += "." + m_sExt;
    else if (dot + 1 == path.size())
        path += m_sExt;
    else
        m_sExt = path.substr(dot + 1);

    std::error_code ec;
    const fs::path p(path);
    const fs::file_status st = fs::status(p, ec);
    if (ec || !fs::exists(st))
        return ShowOpenError(-1, show);
    const std::string name = p.filename().string();
    if (name == "." || name == ".." || fs::is_directory(st))
        return ShowOpenError(-4, show);
    // Read-only: marked so, or not writable for this user (another user's
    // file, or a folder where the engine cannot keep the journal of a save).
    if ((st.permissions() & fs::perms::owner_write) == fs::perms::none ||
        !vo::db::CanWriteFileAndFolder(path))
        return ShowOpenError(-5, show);
    // There are no system files here; a hidden file is one whose name starts with a dot.
    if (!name.empty() && name[0] == '.')
        return ShowOpenError(-7, show);

    std::string title = p.stem().string();
    if (title.empty() || !IsAllDigits(title))
        return ShowOpenError(-8, show);
    const std::size_t firstSignificant = title.find_first_not_of('0');
    title = firstSignificant == std::string::npos ? "0" : title.substr(firstSignificant);
    if (title.size() > 9 || std::stoi(title) < 1990)
        return ShowOpenError(-8, show);
    year = std::stoi(title);

    folder = fs::absolute(p, ec).parent_path().string();
    if (ec)
        folder = p.parent_path().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();

    // A year file is one of our databases that holds the header table. The
    // trial open is read-write, so that a save a crash cut off is rolled back
    // from its journal rather than taken for a broken file; a read that fails
    // is tried so too.
    bool usable = false;
    try {
        if (vo::db::Database::IsOurFile(path)) {
            auto probe = OpenDatabase(path, m_bToRead);
            usable = probe && probe->IsOpen() && probe->TableExists("SYSTAB");
        }
    } catch (const vo::db::DbError& e) {
        m_sOpenDetail = e.EngineMessage();
        usable = false;
    }
    if (!usable)
        return ShowOpenError(-13, show);
    return true;
}

bool CYearFile::Open(std::string path, std::string opNo, bool show, std::string ext)
{
    return OpenAs(std::move(path), std::move(opNo), show, std::move(ext), false);
}

bool CYearFile::OpenToRead(std::string path, std::string opNo, bool show, std::string ext)
{
    return OpenAs(std::move(path), std::move(opNo), show, std::move(ext), true);
}

bool CYearFile::OpenAs(std::string path, std::string opNo, bool show, std::string ext, bool toRead)
{
    m_bToRead = toRead;
    m_sExt = std::move(ext);
    m_bOpen = 0;
    std::string folder;
    int year = 0;
    if (!CheckFile(path, folder, year, show))
        return false;

    Close();
    m_sFolder = folder;
    m_nYear = year;
    m_sOpNo = std::move(opNo);
    // No failure of the engine leaves this call: a damaged file is refused
    // with its message like any other that cannot be used.
    try {
        m_db = OpenDatabase(path, toRead);
        const std::string missing = MissingCoreSchema(*m_db);
        if (!missing.empty()) {
            m_sOpenDetail = "缺少" + missing + "。\n请从备份件恢复数据。";
            return ShowOpenError(-14, show);
        }
        if (!ReadHeader(show))
            return false;
        if (!LoadOperator(show) && !TakeDefaultOperator(show))
            return false;
    } catch (const vo::db::DbError& e) {
        m_sOpenDetail = e.EngineMessage();
        return ShowOpenError(-13, show);
    }
    m_sOpenDetail.clear();
    m_bOpen = 1;
    m_sFilePath = path;
    // What a killed compaction or creation left beside the file (a cut-off
    // restore's copy of the books is put back by the hold, or stays).
    if (!toRead)
        vo::db::RemoveStaleTemporaries(path);
    return true;
}

bool CYearFile::ReadHeader(bool show)
{
    if (!m_db)
        return false;
    auto rs = m_db->Query("SELECT PY,MM,rtrim(NA),rtrim(KJ),rtrim(AN),rtrim(T1),rtrim(T13) FROM SYSTAB");
    if (rs.IsEOF())
        return ShowOpenError(-9, show);
    const int py = static_cast<int>(rs.GetLong(0));
    if (py != m_nYear) {
        m_nYear = py;
        return ShowOpenError(-10, show);
    }
    m_nMonth = static_cast<int>(rs.GetLong(1));
    m_sUnitName = TextOrEmpty(rs, 2);
    m_sManager = TextOrEmpty(rs, 3);
    m_sIdentCode = TextOrEmpty(rs, 4);
    m_sLegalPerson = TextOrEmpty(rs, 5);
    m_sT13 = TextOrEmpty(rs, 6);
    return true;
}

bool CYearFile::LoadOperator(bool show)
{
    if (m_sOpNo.empty() || !m_db)
        return false;
    const Value key[] = {Value(m_sOpNo)};
    // A password is compared exactly: only the blanks that pad the fixed-width
    // column are stripped.
    auto rs = m_db->Query("select trim(na),rtrim(psd) from opr where opno=?", key);
    if (rs.IsEOF())
        return ShowOpenError(-12, show);
    m_sOpName = TextOrEmpty(rs, 0);
    m_sPassword = TextOrEmpty(rs, 1);
    return true;
}

bool CYearFile::TakeDefaultOperator(bool show)
{
    m_sOpNo.clear();
    m_sOpName.clear();
    m_sPassword.clear();
    if (!m_db)
        return false;
    auto rs = m_db->Query("select trim(opno),trim(na),rtrim(psd) from opr order by opno");
    if (rs.IsEOF())
        return ShowOpenError(-11, show);
    // The administrator is taken only when he is the only operator.
    if (TextOrEmpty(rs, 0) == "101" && rs.RowCount() > 1)
        rs.MoveNext();
    m_sOpNo = TextOrEmpty(rs, 0);
    m_sOpName = TextOrEmpty(rs, 1);
    m_sPassword = TextOrEmpty(rs, 2);
    return true;
}

bool CYearFile::LoadRights()
{
    m_sRights.clear();
    if (!m_db || !m_db->IsOpen())
        return false;
    const Value key[] = {Value(m_sOpNo)};
    auto rs = m_db->Query("select trim(pwr) from pwr where opno = ?", key);
    if (rs.IsEOF())
        return false;
    for (; !rs.IsEOF(); rs.MoveNext())
        m_sRights += TextOrEmpty(rs, 0) + " ";
    return true;
}

bool CYearFile::CheckPassword(const std::string& typed)
{
    if (!VerifyOperatorPassword(m_sPassword, typed))
        return false;
    HashPlainPassword();
    return true;
}

void CYearFile::HashPlainPassword()
{
    if (m_sPassword.empty() || IsPasswordHash(m_sPassword) || !m_db || m_db->IsReadOnly())
        return;
    // The password matched: the file may be written, and the hash needs room.
    WidenPasswordColumn(*m_db);
    std::string hash = HashOperatorPassword(m_sPassword);
    const Value params[] = {Value(hash), Value(m_sOpNo)};
    m_db->Execute("UPDATE OPR SET PSD=? WHERE OPNO=?", vo::db::kFailOnError, params);
    sodium_memzero(m_sPassword.data(), m_sPassword.size());
    m_sPassword = std::move(hash);
}

std::string CYearFile::GetMonthText() const
{
    return std::to_string(m_nMonth + 100).substr(1);
}

std::string CYearFile::GetMonthText(bool reread)
{
    Fresh(reread, m_nMonth);
    return std::as_const(*this).GetMonthText();
}

std::string CYearFile::GetAdjacentYearFile(bool previous) const
{
    return AdjacentYearFile(m_sFolder, m_nYear, m_sExt, previous);
}

std::string CYearFile::AdjacentYearFile(const std::string& folder, int year, const std::string& ext,
                                        bool previous)
{
    const std::string path = folder + "/" + std::to_string(previous ? year - 1 : year + 1) + "." + ext;
    std::error_code ec;
    return fs::exists(fs::path(path), ec) ? path : std::string();
}

void CYearFile::SetHeader(const std::string& unit, const std::string& manager, const std::string& legalPerson,
                          const std::string& t13)
{
    m_sUnitName = unit;
    m_sManager = manager;
    m_sLegalPerson = legalPerson;
    m_sT13 = t13;
}

void CYearFile::SetPathAndOperator(const std::string& path, const std::string& opNo)
{
    m_sFilePath = path;
    m_sOpNo = opNo;
}
