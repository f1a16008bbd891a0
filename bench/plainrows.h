#pragma once

// A file's tables, indexes and rows read with the plain engine, and rows
// written with it: the floor of a bench whose work makes a whole file (a new
// year file, an import) writes again what ours made, value by value.

#include "bench/yeardata.h"
#include "platform/db/value.h"

#include <sqlite3.h>

#include <concepts>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vo::bench {

struct FileRows {
    // CREATE statements in the file's order.
    std::vector<std::string> tables, indexes;
    std::vector<std::pair<std::string, std::vector<std::vector<vo::db::Value>>>> rows;
};

inline vo::db::Value ColumnValue(sqlite3_stmt* s, int c)
{
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER:
        return static_cast<long long>(sqlite3_column_int64(s, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(s, c);
    case SQLITE_NULL:
        return {};
    default:
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
    }
}

// Every table and index of the file, and the rows of each table that
// `skipRows` does not name (the caller writes those its own way).
inline FileRows ReadFileRows(const std::string& path, const std::function<bool(const std::string&)>& skipRows = {})
{
    FileRows r;
    PlainDb db(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt* st = db.Prepare("SELECT type, name, sql FROM sqlite_schema WHERE sql IS NOT NULL ORDER BY rowid");
    std::vector<std::string> names;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        if (type == "table") {
            r.tables.push_back(sql);
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        } else {
            r.indexes.push_back(sql);
        }
    }
    sqlite3_finalize(st);
    for (const std::string& name : names) {
        if (skipRows && skipRows(name))
            continue;
        auto& table = r.rows.emplace_back(name, std::vector<std::vector<vo::db::Value>>{});
        sqlite3_stmt* s = db.Prepare("SELECT * FROM \"" + name + "\"");
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::vector<vo::db::Value> row;
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                row.push_back(ColumnValue(s, c));
            table.second.push_back(std::move(row));
        }
        sqlite3_finalize(s);
    }
    return r;
}

inline void Bind(sqlite3_stmt* s, int i, const std::string& text)
{
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

template <std::integral I> void Bind(sqlite3_stmt* s, int i, I value)
{
    sqlite3_bind_int64(s, i, value);
}

inline void Bind(sqlite3_stmt* s, int i, double value)
{
    sqlite3_bind_double(s, i, value);
}

inline void Bind(sqlite3_stmt* s, int i, const vo::db::Value& value)
{
    if (const auto* n = std::get_if<long long>(&value))
        Bind(s, i, *n);
    else if (const auto* d = std::get_if<double>(&value))
        Bind(s, i, *d);
    else if (const auto* t = std::get_if<std::string>(&value))
        Bind(s, i, *t);
    else
        sqlite3_bind_null(s, i);
}

// Inserts the rows read (ReadFileRows) into the tables of the same names.
inline void InsertFileRows(PlainDb& db, const FileRows& file)
{
    for (const auto& [table, rows] : file.rows) {
        if (rows.empty())
            continue;
        std::string marks;
        for (std::size_t c = 0; c < rows.front().size(); ++c)
            marks += c == 0 ? "?" : ",?";
        sqlite3_stmt* s = db.Prepare("INSERT INTO \"" + table + "\" VALUES(" + marks + ")");
        for (const auto& row : rows) {
            for (std::size_t c = 0; c < row.size(); ++c)
                Bind(s, static_cast<int>(c) + 1, row[c]);
            if (sqlite3_step(s) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db.get()));
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
}

} // namespace vo::bench
