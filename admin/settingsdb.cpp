#include "admin/settingsdb.h"

#include "platform/db/database.h"
#include "platform/text/gbk.h"

#include <QStandardPaths>

#include <filesystem>

using vo::db::Value;

CSettingsDatabase::CSettingsDatabase() = default;
CSettingsDatabase::~CSettingsDatabase() = default;

std::string CSettingsDatabase::DefaultPath()
{
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/vorn.PST")
        .toStdString();
}

bool CSettingsDatabase::Open(const std::string& path)
{
    m_db.reset();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        try {
            m_db = vo::db::Database::Open(path);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    try {
        const auto folder = std::filesystem::path(path).parent_path();
        if (!folder.empty())
            std::filesystem::create_directories(folder);
        m_db = vo::db::Database::Create(path, ";LANGID=0x0409;CP=1252;COUNTRY=0");
        m_db->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\t\tCSNA CHAR(200),CSVAL CHAR(200))");
        m_db->Execute("CREATE Index SYSCSTAB On SysCsTab(CS)");
        return true;
    } catch (const std::exception&) {
        // A file left half-made would be refused at every later start.
        const bool made = m_db != nullptr;
        m_db.reset();
        if (made)
            std::filesystem::remove(path, ec);
        return false;
    }
}

void CSettingsDatabase::Close()
{
    m_db.reset();
}

bool CSettingsDatabase::IsOpen() const
{
    return m_db && m_db->IsOpen();
}

std::string CSettingsDatabase::ReadValue(int cs, int csn) const
{
    if (!IsOpen())
        return {};
    const Value params[] = {static_cast<long long>(cs), static_cast<long long>(csn)};
    vo::db::Recordset rs = m_db->Query("SELECT Rtrim(CsVal) FROM SysCsTab Where Cs=? And CsN=?", params);
    return rs.IsEOF() ? std::string() : rs.GetText(0);
}

void CSettingsDatabase::WriteValue(int cs, int csn, const std::string& name, const std::string& value)
{
    if (!IsOpen())
        return;
    vo::db::Transaction trans(*m_db);
    const Value key[] = {static_cast<long long>(cs), static_cast<long long>(csn)};
    m_db->Execute("Delete From SysCsTab Where Cs=? And CsN=?", vo::db::kFailOnError, key);
    const Value row[] = {static_cast<long long>(cs), static_cast<long long>(csn), vo::text::CutGbk(name, 200),
                         vo::text::CutGbk(value, 200)};
    m_db->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", vo::db::kFailOnError, row);
    trans.Commit();
}

bool CSettingsDatabase::ReadLogSwitch() const
{
    return ReadValue(0, 0) != "0";
}

void CSettingsDatabase::WriteLogSwitch(bool on)
{
    WriteValue(0, 0, "日志开关", on ? "1" : "0");
}
