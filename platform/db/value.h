#pragma once

#include <stdexcept>
#include <string>
#include <variant>

namespace vo::db {

// One SQL value: NULL, integer, real or UTF-8 text.
using Value = std::variant<std::monostate, long long, double, std::string>;

// Every failure of the database layer. The message is the engine's; the Jet
// text is the statement as the application wrote it, the SQL text what it
// became for the engine.
class DbError : public std::runtime_error {
public:
    DbError(const std::string& engineMessage, std::string jetSql = {}, std::string translatedSql = {},
            int code = 1)
        : std::runtime_error(engineMessage), m_jetSql(std::move(jetSql)), m_sql(std::move(translatedSql)),
          m_code(code)
    {
    }
    std::string EngineMessage() const { return what(); }
    const std::string& JetSql() const { return m_jetSql; }
    const std::string& TranslatedSql() const { return m_sql; }
    // The engine's result code (SQLite extended code), 1 for a statement the
    // layer could not translate.
    int Code() const { return m_code; }
    // The text the application shows for a failing statement.
    std::string UserMessage() const { return "错误1：" + m_jetSql; }

private:
    std::string m_jetSql;
    std::string m_sql;
    int m_code;
};

} // namespace vo::db
