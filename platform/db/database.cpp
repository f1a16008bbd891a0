#include "platform/db/database.h"

#include "platform/db/jetfunctions.h"
#include "platform/db/jetsql.h"

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <unordered_map>

namespace vo::db {

namespace {

// "VORN" in the file header: tells our files from any other SQLite file.
constexpr int kApplicationId = 0x564F524E;
constexpr int kUserVersion = 1;
constexpr int kBusyTimeoutMs = 5000;
constexpr std::size_t kCacheLimit = 512;

// A name inside a Jet statement; names come from code and hold no brackets.
std::string Bracket(std::string_view name)
{
    std::string out(1, '[');
    out.append(name);
    out += ']';
    return out;
}

} // namespace

struct Database::Impl {
    sqlite3* db = nullptr;
    std::string path;
    bool readOnly = false;
    bool console = false;
    // Columns ("TABLE.COLUMN") that the statement being prepared may not read.
    std::span<const std::string_view> denied;
    int depth = 0;
    long long affected = 0;
    std::unordered_map<std::string, Translation> translations[2];
    // Prepared statements not in use, by their SQL text, for the next run of the same text.
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> freeStatements;
    std::size_t idleStatements = 0;

    ~Impl() { CloseHandle(); }

    void CloseHandle()
    {
        for (auto& [sql, list] : freeStatements)
            for (auto* s : list)
                sqlite3_finalize(s);
        freeStatements.clear();
        idleStatements = 0;
        if (db) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
        depth = 0;
    }

    [[noreturn]] void Fail(std::string_view jet, std::string_view sql, int rc) const
    {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        throw DbError(msg, std::string(jet), std::string(sql), rc);
    }

    void Require() const
    {
        if (!db)
            throw DbError("The database is not open.");
    }

    // Internal statements of the layer itself.
    void Raw(const std::string& sql)
    {
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            std::string msg = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            throw DbError(msg, sql, sql, rc);
        }
    }

    const Translation& Translate(std::string_view jet, bool skipRefused)
    {
        auto& cache = translations[skipRefused ? 1 : 0];
        std::string key(jet);
        auto it = cache.find(key);
        if (it != cache.end())
            return it->second;
        if (cache.size() >= kCacheLimit)
            cache.clear();
        return cache.emplace(std::move(key), TranslateJet(jet, skipRefused)).first->second;
    }

    // The statement text to run: with the ranges before Likes on bound
    // patterns when every such pattern allows one, with the ranges alone
    // when every range is exact.
    static const std::string& ChooseSql(const Translation& t, std::span<const Value> params)
    {
        bool exact = true;
        for (int n : t.likeParams) {
            if (n > static_cast<int>(params.size()))
                return t.sql;
            auto p = std::get_if<std::string>(&params[n - 1]);
            if (!p || !LikeRangePrefix(*p))
                return t.sql;
            exact = exact && LikeRangeIsExact(*p);
        }
        return t.likeParams.empty() ? t.sql : exact ? t.exactSql : t.rangedSql;
    }

    // The SQLite text of a statement that must be a SELECT.
    const std::string& SelectSql(std::string_view jet, std::span<const Value> params)
    {
        Require();
        const Translation& t = Translate(jet, false);
        if (t.kind != StatementKind::Select)
            throw DbError("Only a SELECT statement returns rows.", std::string(jet), t.sql);
        return ChooseSql(t, params);
    }

    sqlite3_stmt* Acquire(std::string_view jet, const std::string& sql)
    {
        auto it = freeStatements.find(sql);
        if (it != freeStatements.end() && !it->second.empty()) {
            sqlite3_stmt* s = it->second.back();
            it->second.pop_back();
            --idleStatements;
            return s;
        }
        sqlite3_stmt* s = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, &tail);
        if (rc != SQLITE_OK)
            Fail(jet, sql, rc);
        if (!s)
            throw DbError("The statement is empty.", std::string(jet), sql);
        return s;
    }

    void Release(const std::string& sql, sqlite3_stmt* s)
    {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (idleStatements >= kCacheLimit) {
            for (auto& [k, v] : freeStatements)
                for (auto* f : v)
                    sqlite3_finalize(f);
            freeStatements.clear();
            idleStatements = 0;
        }
        freeStatements[sql].push_back(s);
        ++idleStatements;
    }

    // On a failure a cached statement goes back to the cache (release set).
    void Bind(std::string_view jet, const std::string& sql, sqlite3_stmt* s, std::span<const Value> params,
              bool release = true)
    {
        int n = sqlite3_bind_parameter_count(s);
        if (n != static_cast<int>(params.size())) {
            if (release)
                Release(sql, s);
            throw DbError("The statement has " + std::to_string(n) + " parameters but " +
                              std::to_string(params.size()) + " values were given.",
                          std::string(jet), sql);
        }
        for (int i = 0; i < n; ++i) {
            const Value& v = params[i];
            int rc = SQLITE_OK;
            if (auto p = std::get_if<long long>(&v))
                rc = sqlite3_bind_int64(s, i + 1, *p);
            else if (auto p = std::get_if<double>(&v))
                rc = sqlite3_bind_double(s, i + 1, *p);
            else if (auto p = std::get_if<std::string>(&v))
                rc = sqlite3_bind_text(s, i + 1, p->data(), static_cast<int>(p->size()), SQLITE_TRANSIENT);
            else
                rc = sqlite3_bind_null(s, i + 1);
            if (rc != SQLITE_OK) {
                if (release)
                    Release(sql, s);
                Fail(jet, sql, rc);
            }
        }
    }

    void Configure()
    {
        int dummy = 0;
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &dummy);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &dummy);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &dummy);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, &dummy);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, &dummy);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_extended_result_codes(db, 1);
        RegisterJetFunctions(db);
    }
};

namespace {

int ConsoleAuthorizer(void*, int action, const char* a, const char* b, const char*, const char*)
{
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
        if (b && EqualsNoCase(b, "load_extension"))
            return SQLITE_DENY;
        return SQLITE_OK;
    case SQLITE_PRAGMA:
        if (a && EqualsNoCase(a, "writable_schema"))
            return SQLITE_DENY;
        return SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

// The console's rules where they apply, and no read of a denied column.
int DenyingAuthorizer(void* impl, int action, const char* a, const char* b, const char* c, const char* d)
{
    const auto& self = *static_cast<const Database::Impl*>(impl);
    if (self.console && ConsoleAuthorizer(nullptr, action, a, b, c, d) != SQLITE_OK)
        return SQLITE_DENY;
    if (action == SQLITE_READ && a && b)
        for (std::string_view column : self.denied) {
            const auto dot = column.find('.');
            if (EqualsNoCase(column.substr(0, dot), a) && EqualsNoCase(column.substr(dot + 1), b))
                return SQLITE_DENY;
        }
    return SQLITE_OK;
}

// Reads every row of a bound statement; rc is SQLITE_DONE unless a step failed.
Recordset ReadRows(sqlite3_stmt* s, int& rc)
{
    // The names are read after the first step: a statement prepared before a
    // change of the table is prepared anew there and may have other columns.
    int n = -1;
    std::vector<std::string> names;
    auto readNames = [&] {
        n = sqlite3_column_count(s);
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(s, i);
            names.emplace_back(name ? name : "");
        }
    };
    std::vector<Value> cells;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (n < 0)
            readNames();
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER:
                cells.emplace_back(static_cast<long long>(sqlite3_column_int64(s, i)));
                break;
            case SQLITE_FLOAT:
                cells.emplace_back(sqlite3_column_double(s, i));
                break;
            case SQLITE_NULL:
                cells.emplace_back(std::monostate{});
                break;
            default: {
                auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                cells.emplace_back(
                    std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i))));
                break;
            }
            }
        }
    }
    if (rc == SQLITE_DONE && n < 0)
        readNames();
    return Recordset(std::move(names), std::move(cells));
}

} // namespace

Database::Database(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

Database::~Database()
{
    Close();
}

std::unique_ptr<Database> Database::Create(const std::string& path, std::string_view)
{
    // O_EXCL makes "the file exists" and the creation one step.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        if (std::filesystem::exists(path))
            throw DbError("Database " + path + " already exists.", {}, {}, SQLITE_CANTOPEN);
        throw DbError("Cannot create database " + path + ".", {}, {}, SQLITE_CANTOPEN);
    }
    ::close(fd);
    auto impl = std::make_shared<Impl>();
    impl->path = path;
    int rc = sqlite3_open_v2(path.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = impl->db ? sqlite3_errmsg(impl->db) : sqlite3_errstr(rc);
        impl->CloseHandle();
        std::filesystem::remove(path);
        throw DbError(msg, {}, {}, rc);
    }
    try {
        impl->Configure();
        impl->Raw("PRAGMA encoding='UTF-8'");
        impl->Raw("PRAGMA journal_mode=DELETE");
        impl->Raw("PRAGMA application_id=" + std::to_string(kApplicationId));
        impl->Raw("PRAGMA user_version=" + std::to_string(kUserVersion));
    } catch (...) {
        impl->CloseHandle();
        std::filesystem::remove(path);
        throw;
    }
    return std::unique_ptr<Database>(new Database(std::move(impl)));
}

bool Database::IsOurFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char head[100] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return false;
    if (std::string_view(reinterpret_cast<char*>(head), 16) != std::string_view("SQLite format 3\0", 16))
        return false;
    int id = (head[68] << 24) | (head[69] << 16) | (head[70] << 8) | head[71];
    return id == kApplicationId;
}

std::unique_ptr<Database> Database::Open(const std::string& path, OpenMode mode)
{
    if (!std::filesystem::exists(path))
        throw DbError("Could not find file " + path + ".", {}, {}, SQLITE_CANTOPEN);
    if (!IsOurFile(path))
        throw DbError("Unrecognized database format " + path + ".", {}, {}, SQLITE_NOTADB);
    auto impl = std::make_shared<Impl>();
    impl->path = path;
    impl->readOnly = mode == OpenMode::ReadOnly;
    int flags = (impl->readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &impl->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = impl->db ? sqlite3_errmsg(impl->db) : sqlite3_errstr(rc);
        impl->CloseHandle();
        throw DbError(msg, {}, {}, rc);
    }
    impl->Configure();
    if (impl->readOnly)
        impl->Raw("PRAGMA query_only=1");
    return std::unique_ptr<Database>(new Database(std::move(impl)));
}

const std::string& Database::Path() const
{
    return m_impl->path;
}

bool Database::IsOpen() const
{
    return m_impl && m_impl->db;
}

bool Database::IsReadOnly() const
{
    return m_impl->readOnly;
}

void Database::Close()
{
    if (!m_impl || !m_impl->db)
        return;
    if (m_impl->depth > 0)
        sqlite3_exec(m_impl->db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_impl->CloseHandle();
}

std::string Database::Translate(std::string_view jetSql, int options)
{
    return m_impl->Translate(jetSql, (options & kFailOnError) == 0).sql;
}

std::string Database::QueryPlan(std::string_view jetSql, std::span<const Value> params)
{
    Impl& d = *m_impl;
    d.Require();
    std::string sql = "EXPLAIN QUERY PLAN " + Impl::ChooseSql(d.Translate(jetSql, false), params);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(d.db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        d.Fail(jetSql, sql, sqlite3_errcode(d.db));
    std::string out;
    while (sqlite3_step(s) == SQLITE_ROW) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
        out += std::string(p ? p : "") + "\n";
    }
    sqlite3_finalize(s);
    return out;
}

long long Database::Execute(std::string_view jetSql, int options, std::span<const Value> params)
{
    Impl& d = *m_impl;
    d.Require();
    bool skipRefused = (options & kFailOnError) == 0;
    const Translation& t = d.Translate(jetSql, skipRefused);
    if (d.readOnly && t.kind != StatementKind::Select)
        throw DbError("The database is open read-only.", std::string(jetSql), t.sql, SQLITE_READONLY);
    const std::string& sql = Impl::ChooseSql(t, params);
    sqlite3_stmt* s = d.Acquire(jetSql, sql);
    d.Bind(jetSql, sql, s, params);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        std::string msg = sqlite3_errmsg(d.db);
        int code = sqlite3_extended_errcode(d.db);
        d.Release(sql, s);
        throw DbError(msg, std::string(jetSql), sql, code);
    }
    bool changes =
        t.kind == StatementKind::Insert || t.kind == StatementKind::Update || t.kind == StatementKind::Delete;
    d.affected = changes ? sqlite3_changes64(d.db) : 0;
    d.Release(sql, s);
    return d.affected;
}

long long Database::RecordsAffected() const
{
    return m_impl->affected;
}

Recordset Database::Query(std::string_view jetSql, std::span<const Value> params)
{
    Impl& d = *m_impl;
    const std::string& sql = d.SelectSql(jetSql, params);
    sqlite3_stmt* s = d.Acquire(jetSql, sql);
    d.Bind(jetSql, sql, s, params);
    int rc = SQLITE_OK;
    Recordset rows = ReadRows(s, rc);
    if (rc != SQLITE_DONE) {
        std::string msg = sqlite3_errmsg(d.db);
        int code = sqlite3_extended_errcode(d.db);
        d.Release(sql, s);
        throw DbError(msg, std::string(jetSql), sql, code);
    }
    d.Release(sql, s);
    return rows;
}

Recordset Database::QueryDenying(std::string_view jetSql, std::span<const std::string_view> deniedColumns,
                                 std::span<const Value> params)
{
    Impl& d = *m_impl;
    const std::string& sql = d.SelectSql(jetSql, params);
    // A statement of its own, prepared while the authorizer denies the
    // columns: a cached one was authorized without that rule.
    struct Scope {
        Impl& d;
        Scope(Impl& impl, std::span<const std::string_view> columns) : d(impl)
        {
            d.denied = columns;
            sqlite3_set_authorizer(d.db, DenyingAuthorizer, &d);
        }
        ~Scope()
        {
            d.denied = {};
            sqlite3_set_authorizer(d.db, d.console ? ConsoleAuthorizer : nullptr, nullptr);
        }
    } scope(d, deniedColumns);
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(d.db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> s(raw, sqlite3_finalize);
    if (rc != SQLITE_OK)
        d.Fail(jetSql, sql, rc);
    if (!s)
        throw DbError("The statement is empty.", std::string(jetSql), sql);
    d.Bind(jetSql, sql, s.get(), params, false);
    Recordset rows = ReadRows(s.get(), rc);
    if (rc != SQLITE_DONE)
        d.Fail(jetSql, sql, sqlite3_extended_errcode(d.db));
    return rows;
}

void Database::BeginTrans()
{
    Impl& d = *m_impl;
    d.Require();
    if (d.depth == 0)
        d.Raw(d.readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
    else
        d.Raw("SAVEPOINT vo_t" + std::to_string(d.depth));
    ++d.depth;
}

void Database::CommitTrans()
{
    Impl& d = *m_impl;
    d.Require();
    if (d.depth == 0)
        throw DbError("Commit or Rollback without BeginTrans.");
    if (d.depth == 1)
        d.Raw("COMMIT");
    else
        d.Raw("RELEASE vo_t" + std::to_string(d.depth - 1));
    --d.depth;
}

void Database::Rollback()
{
    Impl& d = *m_impl;
    d.Require();
    if (d.depth == 0)
        throw DbError("Commit or Rollback without BeginTrans.");
    if (d.depth == 1) {
        d.Raw("ROLLBACK");
    } else {
        std::string name = "vo_t" + std::to_string(d.depth - 1);
        d.Raw("ROLLBACK TO " + name);
        d.Raw("RELEASE " + name);
    }
    --d.depth;
}

int Database::TransactionDepth() const
{
    return m_impl->depth;
}

std::vector<std::string> Database::TableNames()
{
    Impl& d = *m_impl;
    d.Require();
    std::vector<std::string> out;
    auto rs = Recordset();
    sqlite3_stmt* s = nullptr;
    const char* sql =
        "SELECT name FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY rowid";
    if (sqlite3_prepare_v2(d.db, sql, -1, &s, nullptr) != SQLITE_OK)
        d.Fail(sql, sql, sqlite3_errcode(d.db));
    while (sqlite3_step(s) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return out;
}

bool Database::TableExists(std::string_view table)
{
    for (const auto& name : TableNames())
        if (EqualsNoCase(name, table))
            return true;
    return false;
}

bool Database::IndexExists(std::string_view table, std::string_view index)
{
    Impl& d = *m_impl;
    d.Require();
    const std::string wanted = IndexStorageName(table, index);
    const char* sql = "SELECT name FROM sqlite_schema WHERE type='index'";
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(d.db, sql, -1, &s, nullptr) != SQLITE_OK)
        d.Fail(sql, sql, sqlite3_errcode(d.db));
    bool found = false;
    while (!found && sqlite3_step(s) == SQLITE_ROW)
        found = EqualsNoCase(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), wanted);
    sqlite3_finalize(s);
    return found;
}

std::vector<FieldInfo> Database::Fields(std::string_view table)
{
    Impl& d = *m_impl;
    d.Require();
    std::string actual;
    for (const auto& name : TableNames())
        if (EqualsNoCase(name, table))
            actual = name;
    if (actual.empty())
        throw DbError("The Microsoft Jet database engine cannot find the input table or query '" +
                          std::string(table) + "'.",
                      {}, {}, SQLITE_ERROR);
    std::vector<FieldInfo> out;
    sqlite3_stmt* s = nullptr;
    std::string sql = "SELECT name, type FROM pragma_table_info(?)";
    if (sqlite3_prepare_v2(d.db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        d.Fail(sql, sql, sqlite3_errcode(d.db));
    sqlite3_bind_text(s, 1, actual.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) {
        FieldInfo f;
        f.name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        auto* tp = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        std::string type = UpperAscii(tp ? tp : "");
        auto starts = [&](std::string_view p) { return type.rfind(p, 0) == 0; };
        if (starts("CHAR") || starts("VARCHAR") || starts("TEXT(")) {
            f.type = FieldType::Text;
            auto open = type.find('(');
            f.size = open == std::string::npos ? 255 : std::atoi(type.c_str() + open + 1);
        } else if (starts("MEMO") || type.find("TEXT") != std::string::npos ||
                   type.find("CLOB") != std::string::npos) {
            f.type = FieldType::Memo;
            f.size = 0;
        } else if (starts("SHORT")) {
            f.type = FieldType::Integer;
            f.size = 2;
        } else if (starts("BYTE")) {
            f.type = FieldType::Byte;
            f.size = 1;
        } else if (starts("BIT")) {
            f.type = FieldType::Boolean;
            f.size = 1;
        } else if (starts("CURRENCY")) {
            f.type = FieldType::Currency;
            f.size = 8;
        } else if (starts("SINGLE")) {
            f.type = FieldType::Single;
            f.size = 4;
        } else if (starts("DATETIME")) {
            f.type = FieldType::Date;
            f.size = 8;
        } else if (type.find("INT") != std::string::npos || starts("LONG") || starts("COUNTER")) {
            f.type = FieldType::Long;
            f.size = 4;
        } else {
            f.type = FieldType::Double;
            f.size = 8;
        }
        out.push_back(std::move(f));
    }
    sqlite3_finalize(s);
    return out;
}

bool Database::FieldExists(std::string_view table, std::string_view field)
{
    for (const auto& f : Fields(table))
        if (EqualsNoCase(f.name, field))
            return true;
    return false;
}

void Database::AddColumn(std::string_view table, std::string_view field, FieldType type, int size)
{
    std::string decl;
    switch (type) {
    case FieldType::Boolean:
        decl = "BIT";
        break;
    case FieldType::Byte:
        decl = "BYTE";
        break;
    case FieldType::Integer:
        decl = "SHORT";
        break;
    case FieldType::Long:
        decl = "LONG";
        break;
    case FieldType::Currency:
        decl = "CURRENCY";
        break;
    case FieldType::Single:
        decl = "SINGLE";
        break;
    case FieldType::Double:
        decl = "DOUBLE";
        break;
    case FieldType::Date:
        decl = "DATETIME";
        break;
    case FieldType::Text:
        decl = "CHAR(" + std::to_string(size > 0 ? size : 255) + ")";
        break;
    case FieldType::Memo:
        decl = "MEMO";
        break;
    }
    Execute("ALTER TABLE " + Bracket(table) + " ADD COLUMN " + Bracket(field) + " " + decl);
}

void Database::DropColumn(std::string_view table, std::string_view field)
{
    Execute("ALTER TABLE " + Bracket(table) + " DROP COLUMN " + Bracket(field));
}

void Database::SetConsoleRestrictions(bool on)
{
    m_impl->Require();
    m_impl->console = on;
    sqlite3_set_authorizer(m_impl->db, on ? ConsoleAuthorizer : nullptr, nullptr);
}

Transaction::Transaction(Database& db) : m_db(db)
{
    m_db.BeginTrans();
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_db.Rollback();
        } catch (...) {
        }
    }
}

void Transaction::Commit()
{
    if (!m_open)
        throw DbError("The transaction has ended.");
    m_db.CommitTrans();
    m_open = false;
}

void Transaction::Rollback()
{
    if (!m_open)
        throw DbError("The transaction has ended.");
    m_db.Rollback();
    m_open = false;
}

} // namespace vo::db
