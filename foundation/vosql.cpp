#include "foundation/vosql.h"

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
