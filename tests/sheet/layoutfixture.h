#pragma once

// A year file with the stored-layout and page-setting tables, and a settings
// database with its parameter table, for the sheet engine's tests.

#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "sheet/printsetup.h"
#include "tests/common/testutil.h"

#include <memory>
#include <string>
#include <vector>

namespace vo::test {

// The stored-layout and page-setting tables of a year file.
inline void CreateLayoutTables(vo::db::Database& db)
{
    for (const char* sql :
         {"CREATE TABLE VoFormList(nFlag Long,nForm Long,sFna Char(200),nOpen Long,nTopNum Long)",
          "CREATE TABLE VoFormFormula(nFlag Long,nForm Long,nCol Long,nType Long,nFact Long,nLess Long,nMore "
          "Long,"
          "sFormula Char(200))",
          "CREATE TABLE VoFormTopWord(nFlag Long,nForm Long,nCol1 Long,nRow1 Long,nCol2 Long,nRow2 Long,"
          "sWords Char(100))",
          "CREATE TABLE VoFormHeadNote(nFlag Long,nForm Long,bIsTail Long,nRow Long,nColPecent Long,bIsUse "
          "Long,"
          "bIsSystem Long,sNote Char(20),sWords Char(200))"})
        db.Execute(sql);
    CPrintSetup::CreatePageTables(db);
    CPrintSetup::CreateFontTable(db);
}

inline std::unique_ptr<vo::db::Database> LayoutYearFile(const TempDir& dir,
                                                        const std::string& name = "2008.ykd")
{
    auto db = vo::db::Database::Create(dir.file(name));
    CreateLayoutTables(*db);
    return db;
}

inline std::unique_ptr<vo::db::Database> SettingsFile(const TempDir& dir)
{
    auto db = vo::db::Database::Create(dir.file("vorn.PST"));
    db->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    return db;
}

inline long long Count(vo::db::Database& db, const std::string& sql)
{
    return db.Query(sql).GetLong(0);
}

// Every row of a table in the order the table holds them, its values joined by "|".
inline std::vector<std::string> TableRows(vo::db::Database& db, const std::string& table)
{
    std::vector<std::string> rows;
    for (auto rs = db.StreamSqlite("SELECT * FROM " + table + " ORDER BY rowid"); rs.Next();) {
        std::string row;
        for (int i = 0; i < rs.ColumnCount(); ++i)
            row += (i ? "|" : "") + (rs.IsNull(i) ? std::string("NULL") : rs.GetText(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace vo::test
