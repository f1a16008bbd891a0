/*
 * Renders bound values in two notations. InlineValues writes them as SQL literals over the marks
 * of a piece, while DeleteRowsOfKeys packs a whole key list into one JSON text and binds that.
 * Each notation has its own helper with its own escaping, so the two are not interchangeable.
 */
#include "foundation/vosql.h"

#include "platform/db/database.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <variant>
#include <vector>

namespace {

std::string Literal(const vo::db::Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::string out = "'";
        for (char c : *text) {
            out += c;
            if (c == '\'')
                out += '\'';
        }
        return out + "'";
    }
    if (const auto* whole = std::get_if<long long>(&value))
        return std::to_string(*whole);
    if (const auto* real = std::get_if<double>(&value)) {
        char buf[32];
        // Without a precision, to_chars gives the shortest digits that read back as the same
        // double, at most 24 characters: 5.5 gives 5.5, and 2.0 gives 2.
        const auto end = std::to_chars(buf, buf + sizeof buf, *real).ptr;
        return std::string(buf, end);
    }
    return "NULL";
}

} // namespace

std::string InlineValues(const CVoSql& sql)
{
    std::string out;
    std::size_t next = 0;
    bool quoted = false;
    for (char c : sql.text) {
        // A doubled quote flips the flag twice and so leaves it unchanged: in a='x''?' And b=?
        // only the last mark takes a value. Written values go to out and are not scanned again, so
        // a ? inside one stays text. Marks beyond the last parameter remain as they are.
        if (c == '\'')
            quoted = !quoted;
        if (c == '?' && !quoted && next < sql.params.size())
            out += Literal(sql.params[next++]);
        else
            out += c;
    }
    return out;
}

std::string ValueMarks(std::size_t count)
{
    std::string marks;
    marks.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i)
        marks += i ? ",?" : "?";
    return marks;
}

namespace {

// The keys as one JSON array: texts as strings, numbers as numbers.
std::string JsonArrayOf(std::span<const vo::db::Value> keys)
{
    std::string json = "[";
    for (const vo::db::Value& key : keys) {
        if (json.size() > 1)
            json += ',';
        if (const auto* text = std::get_if<std::string>(&key)) {
            json += '"';
            for (const char c : *text) {
                // Where char is signed, the bytes of non-ASCII text are negative and would pass
                // the control character test below; unsigned, they are copied unchanged.
                const auto u = static_cast<unsigned char>(c);
                if (c == '"' || c == '\\') {
                    json += '\\';
                    json += c;
                } else if (u < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                    json += escaped;
                } else {
                    json += c;
                }
            }
            json += '"';
        } else if (const auto* whole = std::get_if<long long>(&key)) {
            json += std::to_string(*whole);
        } else if (const auto* real = std::get_if<double>(&key); real && std::isfinite(*real)) {
            char number[32];
            // Seventeen significant digits are enough to read back the same double.
            std::snprintf(number, sizeof number, "%.17g", *real);
            json += number;
        } else {
            // A NULL key matches no row, as in a list of marks.
            json += "null";
        }
    }
    return json + "]";
}

} // namespace

void DeleteRowsOfKeys(vo::db::Database& db, std::initializer_list<const char*> tables, int nFlag,
                      const char* keyColumn, std::span<const vo::db::Value> keys)
{
    // No keys means nothing is deleted, not every row of the template.
    if (keys.empty())
        return;
    // The keys go to the engine as one value, read back as a table: one
    // statement a table whatever their number, compared as the column
    // compares (its own collation).
    const std::vector<vo::db::Value> params{vo::db::Value(static_cast<long long>(nFlag)),
                                            vo::db::Value(JsonArrayOf(keys))};
    // The numbered marks let one parameter list serve every table. Table and column names become
    // SQL text, so they must be the program's own constants.
    for (const char* table : tables)
        db.ExecuteSqlite(std::string("DELETE FROM \"") + table + "\" WHERE nFlag=?1 AND \"" + keyColumn +
                             "\" IN (SELECT value FROM json_each(?2))",
                         params);
}
