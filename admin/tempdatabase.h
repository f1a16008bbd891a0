#pragma once

// A temporary database in a private temporary folder of this run, made with
// a given schema, for carrying tables through a backup set (layout structure
// files, report exchange files). It and its folder go away with the object.

#include "admin/mdbbak.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace vo::db {
class Database;
}

class CTempDatabase {
public:
    // The folder lies in the system's temporary folder, or in `parent` when
    // given (made when missing).
    explicit CTempDatabase(const std::string& parent = {});
    ~CTempDatabase();
    CTempDatabase(const CTempDatabase&) = delete;
    CTempDatabase& operator=(const CTempDatabase&) = delete;

    // Makes the database `fileName` with the schema (the application's core
    // tables without one), closed and opened again; false after
    // "建立临时数据库“%s”失败！". A database made before is deleted first.
    bool Create(const std::string& fileName, const CVoMDBBak::SchemaBuilder& schema);
    bool Reopen();
    // Closes and deletes the file; false after "删除临时数据库“%s”失败！".
    bool Delete();
    bool IsOpen() const { return m_db != nullptr; }
    vo::db::Database& Db() { return *m_db; }
    const std::string& Path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    std::string m_path;
    std::unique_ptr<vo::db::Database> m_db;
};
