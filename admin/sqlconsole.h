#pragma once

// The SQL console of the administrator: one statement run against the open
// year file inside a transaction that the user then keeps or drops, and the
// plain-text statement files (*.sql) it loads and saves.

#include <functional>
#include <string>

namespace vo::db {
class Database;
}
class CRootApp;

class CSqlConsole {
public:
    explicit CSqlConsole(vo::db::Database& db) : m_db(db) {}

    // Runs the whole text as one statement in a transaction, with attaching
    // files, loading extensions and writing the schema refused. After success
    // keep() decides: true commits, false rolls back; the result is true.
    // A failing statement is rolled back and error holds the message to
    // show: "错误1：", a line break and the statement; the result is false.
    bool Run(const std::string& text, const std::function<bool()>& keep, std::string& error);

    // Whether the console may be opened: the operator "101" or the right
    // "0007", and no document window open.
    static bool IsEnabled(CRootApp& app);

    // Statement files are GBK text; a file in UTF-8 (with a byte-order mark,
    // or without one when every character beyond ASCII reads as UTF-8
    // Chinese does) is read as such. Line ends are kept as line feeds.
    // False when the file cannot be opened.
    static bool LoadFile(const std::string& path, std::string& text);
    static bool SaveFile(const std::string& path, const std::string& text);

private:
    vo::db::Database& m_db;
};
