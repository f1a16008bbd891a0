/*
 * Keeps a database file in a temporary folder of its own and removes it again. Create starts by
 * deleting what an earlier call left, builds the tables, and reopens the file for use; Reopen
 * renews the connection to the same path. Failures of the database are turned into false.
 */
#include "admin/tempdatabase.h"

#include "admin/rootapp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include <QDir>
#include <QString>

#include <filesystem>

namespace msg = vo::fw::msg;

namespace {

QString TemplateIn(const std::string& parent)
{
    if (parent.empty())
        return {};
    QDir().mkpath(QString::fromStdString(parent));
    return QDir(QString::fromStdString(parent)).filePath(QStringLiteral("vorn-XXXXXX"));
}

} // namespace

CTempDatabase::CTempDatabase(const std::string& parent)
    : m_dir(parent.empty() ? QTemporaryDir() : QTemporaryDir(TemplateIn(parent)))
{
}

CTempDatabase::~CTempDatabase()
{
    // Runs before the members are destroyed, so the database is closed and its file removed while
    // m_dir still has the folder.
    Delete();
}

bool CTempDatabase::Create(const std::string& fileName, const CVoMDBBak::SchemaBuilder& schema)
{
    if (!Delete())
        return false;
    m_path = QDir(m_dir.path()).filePath(QString::fromStdString(fileName)).toStdString();
    try {
        if (!m_dir.isValid())
            throw vo::db::DbError("no temporary folder");
        auto db = vo::db::Database::Create(m_path, ";LANGID=0x0409;CP=1252;COUNTRY=0");
        if (schema)
            schema(*db);
        else if (CRootApp* app = GetRootApp())
            app->CreateCoreTables(*db);
        // The connection that built the tables is closed first, and m_db gets a new one to the
        // finished file.
        db->Close();
        db.reset();
        m_db = vo::db::Database::Open(m_path);
        return true;
    } catch (const vo::db::DbError&) {
        vo::fw::ShowMessage(QString::fromStdString("建立临时数据库“" + m_path + "”失败！"),
                            msg::Ok | msg::IconError);
        return false;
    }
}

bool CTempDatabase::Reopen()
{
    try {
        m_db = vo::db::Database::Open(m_path);
        return true;
    } catch (const vo::db::DbError&) {
        // A failed reopening also drops the earlier connection, so m_db is null rather than left
        // on the old one.
        m_db.reset();
        return false;
    }
}

bool CTempDatabase::Delete()
{
    // Closing comes before removing the file. With m_path still empty, as before the first Create,
    // there is nothing to remove and the result is true.
    if (m_db)
        m_db->Close();
    m_db.reset();
    std::error_code ec;
    if (!m_path.empty() && std::filesystem::exists(m_path, ec) && !std::filesystem::remove(m_path, ec)) {
        vo::fw::ShowMessage(QString::fromStdString("删除临时数据库“" + m_path + "”失败！"),
                            msg::Ok | msg::IconError);
        return false;
    }
    return true;
}
