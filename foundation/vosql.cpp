#include "foundation/vosql.h"

#include "platform/db/database.h"

#include <algorithm>
#include <charconv>
#include <variant>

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

void DeleteRowsOfKeys(vo::db::Database& db, std::initializer_list<const char*> tables, int nFlag,
                      const char* keyColumn, std::span<const vo::db::Value> keys)
{
    // Few enough that a statement stays well within the engine's count of marks.
    constexpr std::size_t kKeysAStatement = 1000;
    for (std::size_t from = 0; from < keys.size(); from += kKeysAStatement) {
        const std::span<const vo::db::Value> some =
            keys.subspan(from, std::min(kKeysAStatement, keys.size() - from));
        std::vector<vo::db::Value> params{vo::db::Value(static_cast<long long>(nFlag))};
        params.insert(params.end(), some.begin(), some.end());
        const std::string where =
            std::string(" WHERE nFlag=? AND ") + keyColumn + " IN (" + ValueMarks(some.size()) + ")";
        for (const char* table : tables)
            db.Execute(std::string("DELETE FROM ") + table + where, vo::db::kFailOnError, params);
    }
}
