/*
 * Locates, opens or creates the user's settings database and keeps the log switch in it. Opening
 * reports failure by a null pointer instead of an exception, and ReadLogSwitch takes its pointer
 * on to CParamTable unchecked by design, while WriteLogSwitch needs a real database.
 */
#include "admin/settingsdb.h"

#include "admin/paramtable.h"
#include "platform/db/database.h"

#include <QStandardPaths>

#include <filesystem>

std::string SettingsDatabasePath()
{
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/vorn.PST")
        .toStdString();
}

std::unique_ptr<vo::db::Database> OpenSettingsFile(const std::string& path)
{
    std::error_code ec;
    // An existing file is only ever opened: if that fails the result is null, and the creating
    // code below is not reached.
    if (std::filesystem::exists(path, ec)) {
        try {
            return vo::db::Database::Open(path);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    std::unique_ptr<vo::db::Database> db;
    try {
        const auto folder = std::filesystem::path(path).parent_path();
        if (!folder.empty())
            std::filesystem::create_directories(folder);
        db = vo::db::Database::Create(path, ";LANGID=0x0409;CP=1252;COUNTRY=0");
        db->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\t\tCSNA CHAR(200),CSVAL CHAR(200))");
        db->Execute("CREATE Index SYSCSTAB On SysCsTab(CS)");
        return db;
    } catch (const std::exception&) {
        // A file left half-made would be refused at every later start.
        if (db) {
            // The connection is let go before the file is removed. When Create itself threw, db is
            // still null and nothing is deleted.
            db.reset();
            std::filesystem::remove(path, ec);
        }
        return nullptr;
    }
}

bool ReadLogSwitch(vo::db::Database* settings)
{
    return CParamTable(settings).ReadValue(0, 0) != "0";
}

void WriteLogSwitch(vo::db::Database& settings, bool on)
{
    CParamTable table(&settings);
    vo::db::Transaction trans(settings);
    // Deleting before inserting keeps a single row under key 0, 0, and the transaction makes the
    // two steps one change.
    table.DeleteRow(0, 0);
    CParamRow row;
    row.Set(0, 0, "日志开关", on ? "1" : "0");
    table.InsertRow(row);
    trans.Commit();
}
