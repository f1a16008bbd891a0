#pragma once

// A piece of SQL with the values bound to its ? marks, in the order the marks
// stand in the text. Conditions are put together from such pieces so that no
// value read from a formula, a file or the user ever becomes SQL text.

#include "platform/db/value.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vo::db {
class Database;
}

struct CVoSql {
    std::string text;
    std::vector<vo::db::Value> params;

    bool empty() const { return text.empty(); }
    // Appends text that binds nothing.
    CVoSql& operator+=(std::string_view more)
    {
        text += more;
        return *this;
    }
    // Appends another piece with its values.
    CVoSql& operator+=(const CVoSql& more)
    {
        text += more.text;
        params.insert(params.end(), more.params.begin(), more.params.end());
        return *this;
    }
    // Appends text with one ? mark and its value.
    CVoSql& Bind(std::string_view withMark, vo::db::Value value)
    {
        text += withMark;
        params.push_back(std::move(value));
        return *this;
    }
};

// "?,?,?": the marks of `count` values, for a list of values or an IN (...).
std::string ValueMarks(std::size_t count);

// Deletes from each table the rows of template nFlag whose key column holds
// one of `keys`, as the column compares them. The tables of stored layouts
// and set-ups have no index on their keys: a delete a key walks the whole
// table a key, a statement of many keys walks it once.
void DeleteRowsOfKeys(vo::db::Database& db, std::initializer_list<const char*> tables, int nFlag,
                      const char* keyColumn, std::span<const vo::db::Value> keys);

// The SQL text with every value written in place of its mark: texts between
// single quotes with quotes doubled, numbers as numbers, NULL. For callers
// that still take a condition as text; new code binds the values instead.
std::string InlineValues(const CVoSql& sql);
