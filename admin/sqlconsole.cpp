#include "admin/sqlconsole.h"

#include "admin/mdbbak.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "platform/text/gbk.h"

#include <QtGlobal>

#include <fstream>
#include <iterator>

namespace {

// Restores the database's own rules however the statement ends.
class ConsoleRestrictions {
public:
    explicit ConsoleRestrictions(vo::db::Database& db) : m_db(db) { m_db.SetConsoleRestrictions(true); }
    ~ConsoleRestrictions() { m_db.SetConsoleRestrictions(false); }
    ConsoleRestrictions(const ConsoleRestrictions&) = delete;
    ConsoleRestrictions& operator=(const ConsoleRestrictions&) = delete;

private:
    vo::db::Database& m_db;
};

// Whether the bytes read as UTF-8 written by an editor: valid, and every
// non-ASCII character three or four bytes long (as Chinese is). GBK text
// often passes plain validity through its two-byte pairs, rarely this.
bool LooksLikeUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        if (c < 0x80)
            n = 0;
        else if (c >= 0xE0 && c <= 0xEF)
            n = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            n = 3;
        else
            return false;
        if (n > 0 && i + n >= s.size())
            return false;
        for (std::size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n + 1;
    }
    return true;
}

} // namespace

bool CSqlConsole::Run(const std::string& text, const std::function<bool()>& keep, std::string& error)
{
    error.clear();
    try {
        ConsoleRestrictions restrict(m_db);
        vo::db::Transaction trans(m_db);
        m_db.Execute(text, vo::db::kFailOnError);
        if (keep && keep())
            trans.Commit();
        else
            trans.Rollback();
        return true;
    } catch (const std::exception& e) {
        // The engine's own text is English and names its dialect, not the
        // user's statement: the user sees the statement, the log the reason.
        qWarning("SQL console: %s", e.what());
    }
    error = "错误1：\n" + text;
    return false;
}

bool CSqlConsole::IsEnabled(CRootApp& app)
{
    if (app.HasOpenDocumentWindow() || IsYearFileBlocked())
        return false;
    return app.IsAdministratorOrHasRight("0007");
}

bool CSqlConsole::LoadFile(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string decoded;
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        decoded = bytes.substr(3);
    else if (LooksLikeUtf8(bytes))
        decoded = bytes;
    else
        decoded = vo::text::FromGbk(bytes);
    text.clear();
    for (std::size_t i = 0; i < decoded.size(); ++i)
        if (!(decoded[i] == '\r' && i + 1 < decoded.size() && decoded[i + 1] == '\n'))
            text += decoded[i];
    return true;
}

bool CSqlConsole::SaveFile(const std::string& path, const std::string& text)
{
    // A name that cannot be a file is told why; a report file is written by
    // its own window only, which asks its password.
    std::string judged;
    if (vo::fw::RefusedTarget(path, judged))
        return false;
    // A character GBK lacks keeps the file in UTF-8 rather than losing it.
    const std::string bytes = vo::text::IsGbkEncodable(text) ? vo::text::ToGbk(text) : "\xEF\xBB\xBF" + text;
    if (WriteFileReplacing(path, bytes, judged))
        return true;
    vo::fw::ShowMessage(QString::fromStdString("文件“" + path + "”不能写入！"),
                        vo::fw::msg::Ok | vo::fw::msg::IconError);
    return false;
}
