#pragma once

#include <stdexcept>
#include <string>
#include <variant>

namespace vo::db {

// The sentence a sum refused for its size is shown with: a sum of whole fen
// that does not fit in 64 bits (the engine's own Sum raises "integer
// overflow" on it) or that passes the largest amount.
inline constexpr const char* kSumOutOfBoundsText = "金额合计超出范围！";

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
    // A sum refused for its size, by the engine or by the program's checked
    // adders: the user reads the sentence, never the statement.
    static DbError SumOutOfBounds(std::string jetSql = {}, std::string translatedSql = {}, int code = 1)
    {
        DbError e(kSumOutOfBoundsText, std::move(jetSql), std::move(translatedSql), code);
        e.m_refusal = true;
        return e;
    }
    std::string EngineMessage() const { return what(); }
    const std::string& JetSql() const { return m_jetSql; }
    const std::string& TranslatedSql() const { return m_sql; }
    // The engine's result code (SQLite extended code), 1 for a statement the
    // layer could not translate.
    int Code() const { return m_code; }
    // The program's own refusal, whose message is its whole text.
    bool IsRefusal() const { return m_refusal; }
    // The text the application shows for a failing statement; a refusal
    // shows its sentence.
    std::string UserMessage() const { return m_refusal ? EngineMessage() : "错误1：" + m_jetSql; }
    // UserMessage with the engine's message below it; a refusal alone.
    std::string UserMessageWithEngine() const
    {
        return m_refusal ? UserMessage() : UserMessage() + "\n" + EngineMessage();
    }

private:
    std::string m_jetSql;
    std::string m_sql;
    int m_code;
    bool m_refusal = false;
};

} // namespace vo::db
