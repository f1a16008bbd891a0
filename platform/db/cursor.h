#pragma once

// The rows of one SELECT read one at a time as the engine steps the
// statement, for callers that only walk them once (a backup, a copy, a
// sum): nothing of the result is kept. The tables must not change while a
// cursor walks them; use a Recordset where they may.

#include "platform/db/recordset.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace vo::db {

class Cursor {
public:
    Cursor(Cursor&& other) noexcept;
    Cursor& operator=(Cursor&& other) noexcept;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    ~Cursor();

    // Moves to the next row, the first at the first call; false after the last.
    bool Next();

    int ColumnCount() const { return m_columns.Count(); }
    const std::string& ColumnName(int column) const { return m_columns.Name(column); }
    int ColumnIndex(std::string_view name) const { return m_columns.Find(name); }
    int RequireColumn(std::string_view name) const { return m_columns.Require(name); }

    // Values of the current row, converted as a Recordset converts them.
    ValueView View(int column) const;
    // The first out.size() columns of the current row at once, for a caller
    // that reads every row of a large result.
    void Views(std::span<ValueView> out) const;
    bool IsNull(int column) const;
    long long GetLong(int column) const { return ValueToLong(View(column)); }
    double GetDouble(int column) const { return ValueToDouble(View(column)); }
    std::string GetText(int column) const { return ValueToText(View(column)); }

    struct Owner;

private:
    friend class Database;
    Cursor(std::shared_ptr<Owner> owner, sqlite3_stmt* statement, ColumnNames columns);
    void Release() noexcept;

    std::shared_ptr<Owner> m_owner;
    sqlite3_stmt* m_statement = nullptr;
    ColumnNames m_columns;
    bool m_onRow = false;
    bool m_first = false; // the first row is stepped to but not yet given out
};

} // namespace vo::db
