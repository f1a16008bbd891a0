#include "platform/db/database.h"

#include "platform/db/enginewritelock.h"
#include "platform/db/jetfunctions.h"
#include "platform/db/jetsql.h"
#include "platform/db/safefile.h"
#include "platform/db/scanrow.h"
#include "platform/fw/heap.h"

#include <sqlite3.h>

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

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

// The page cache of a connection is taken from the heap page by page as the
// file is read, and given back when the file closes. The C library hands
// freed memory at the top of the heap back to the system at once, so every
// open of a year file faulted a fresh cache in again: a run that opens the
// file, reads a good part of it and closes it spent more on that than on
// the reading. The process keeps its freed heap for the next connection
// instead, by the program's one rule (which keeps more than a full cache):
// set here for a process that did not set it first, and the same for one
// that did, never less.
void KeepFreedPageCache()
{
    static_assert(2 * kPageCacheKiB * 1024 <= vo::fw::kKeptFreeBytes);
    static const bool kept = (vo::fw::KeepFreedMemory(), true);
    (void)kept;
}

// A statement that failed as it ran. The engine's Sum raises "integer
// overflow" when a sum of integers (the books sum whole fen) does not fit
// in 64 bits: that is a refusal of the sum, shown with its own sentence.
DbError StepError(const std::string& message, std::string_view jet, std::string sql, int code)
{
    if (message == "integer overflow")
        return DbError::SumOutOfBounds(std::string(jet), std::move(sql), code);
    return DbError(message, std::string(jet), std::move(sql), code);
}

// "SELECT <list> FROM ..." as the statement of a scan, "SELECT vo_scan(<list>)
// FROM ...", when the list is plain expressions (it ends at the first FROM
// outside brackets and quotes; names given with AS are left out) and the
// rest only chooses and orders rows: DISTINCT, *, grouping, a limit or a
// compound statement would make the aggregate see other rows than the
// statement returns. The order is left out: the aggregate's one row has
// none, and the engine would carry the first row's sort keys through every
// row for it. Empty for any other statement.
std::string ScanText(std::string_view select)
{
    auto isWord = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    auto wordAt = [&](std::size_t at, std::string_view word) {
        return at + word.size() <= select.size() && EqualsNoCase(select.substr(at, word.size()), word) &&
               (at == 0 || !isWord(select[at - 1])) &&
               (at + word.size() == select.size() || !isWord(select[at + word.size()]));
    };
    // Past a quoted text or name beginning at `at`; npos when it does not end.
    auto pastQuote = [&](std::size_t at) {
        const std::size_t close = select.find(select[at] == '[' ? ']' : select[at], at + 1);
        return close == std::string_view::npos ? close : close + 1;
    };
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t at = select.find_first_not_of(kBlanks);
    if (at == std::string_view::npos || !wordAt(at, "SELECT"))
        return {};
    const std::size_t list = at + 6;
    std::string columns;
    std::size_t copied = list; // the list up to here is in columns
    std::size_t from = std::string_view::npos;
    std::size_t order = std::string_view::npos; // where ORDER BY begins
    int depth = 0;
    for (std::size_t i = list; i < select.size(); ++i) {
        const char c = select[i];
        const bool inList = from == std::string_view::npos;
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const std::size_t past = pastQuote(i);
            if (past == std::string_view::npos)
                return {};
            i = past - 1; // a doubled quote closes and opens again
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth != 0) {
        } else if (c == ';') {
            return {};
        } else if (inList && c == '*') {
            // "*" or "t.*" as a column, not a product.
            const std::size_t before = select.find_last_not_of(kBlanks, i - 1);
            if (before < list || select[before] == ',' || select[before] == '.')
                return {};
        } else if (inList && (wordAt(i, "DISTINCT") || wordAt(i, "ALL"))) {
            return {};
        } else if (inList && wordAt(i, "AS")) {
            // The name a column is given: an argument has none.
            std::size_t name = select.find_first_not_of(kBlanks, i + 2);
            if (name == std::string_view::npos)
                return {};
            std::size_t past = name;
            if (select[name] == '"' || select[name] == '[' || select[name] == '`') {
                past = pastQuote(name);
                if (past == std::string_view::npos)
                    return {};
            } else {
                while (past < select.size() && isWord(select[past]))
                    ++past;
                if (past == name)
                    return {};
            }
            columns.append(select.substr(copied, i - copied));
            copied = past;
            i = past - 1;
        } else if (inList && wordAt(i, "FROM")) {
            from = i;
        } else if (!inList && order == std::string_view::npos && wordAt(i, "ORDER")) {
            order = i;
        } else if (!inList) {
            for (std::string_view word :
                 {"GROUP", "HAVING", "WINDOW", "LIMIT", "UNION", "INTERSECT", "EXCEPT"})
                if (wordAt(i, word))
                    return {};
        }
    }
    if (from == std::string_view::npos || depth != 0)
        return {};
    columns.append(select.substr(copied, from - copied));
    if (columns.find_first_not_of(kBlanks) == std::string::npos)
        return {};
    std::string out = "SELECT vo_scan(";
    out += columns;
    out += ") ";
    out.append(select.substr(from, order == std::string_view::npos ? order : order - from));
    return out;
}

} // namespace

// Finds a cached statement by its Jet text without copying the text.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

namespace {

// A translation depends on its text alone, so one made for any connection
// serves every other: the year file opened again, a second connection to
// it, the next new year file. Kept for the process, up to a bound.
Translation SharedTranslation(std::string_view text, bool skipRefused)
{
    constexpr std::size_t kMemoLimit = 4096;
    struct Memo {
        std::mutex mutex;
        std::unordered_map<std::string, Translation, TextHash, std::equal_to<>> byKind[2];
    };
    // Never destroyed: a connection closed while the process exits may
    // still translate.
    static Memo* const memo = new Memo;
    auto& translations = memo->byKind[skipRefused ? 1 : 0];
    {
        const std::lock_guard lock(memo->mutex);
        if (auto it = translations.find(text); it != translations.end())
            return it->second;
    }
    Translation t = TranslateJet(text, skipRefused);
    const std::lock_guard lock(memo->mutex);
    if (translations.size() >= kMemoLimit)
        translations.clear();
    translations.emplace(std::string(text), t);
    return t;
}

} // namespace

// One translated statement and its prepared forms not in use.
struct CachedStatement {
    Translation translation;
    // Idle prepared statements of the plain, the ranged and the exact SQL text.
    std::vector<sqlite3_stmt*> idle[3];
};

struct Database::Impl {
    sqlite3* db = nullptr;
    std::string path;
    std::string finalPath; // of a staged database
    // A staged database's file, held from its making to its placement: the
    // descriptor the placement judges it by.
    HeldFile staged;
    bool readOnly = false;
    bool console = false;
    // Columns ("TABLE.COLUMN") that the statement being prepared may not read.
    std::span<const std::string_view> denied;
    int depth = 0;
    long long affected = 0;
    std::unordered_map<std::string, std::unique_ptr<CachedStatement>, TextHash, std::equal_to<>> cache[3];
    // Changes whenever cached statements are dropped, so that a cursor whose
    // statement outlived its cache entry finalizes it instead.
    std::uint64_t generation = 0;
    // The scan running (Database::Scan): whom its rows go to and what the
    // caller threw.
    const Database::RowSink* scanSink = nullptr;
    std::exception_ptr scanError;

    ~Impl()
    {
        CloseHandle();
        if (!finalPath.empty())
            RemoveFile(path);
    }

    static void RemoveFile(const std::string& file)
    {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        std::filesystem::remove(file + "-journal", ec);
    }

    void DropCache()
    {
        for (auto& c : cache) {
            for (auto& [jet, entry] : c)
                for (auto& list : entry->idle)
                    for (auto* s : list)
                        sqlite3_finalize(s);
            c.clear();
        }
        ++generation;
    }

    void CloseHandle()
    {
        DropCache();
        if (db) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
        depth = 0;
    }

    [[noreturn]] void Fail(std::string_view jet, std::string_view sql, int rc) const
    {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        throw StepError(msg, jet, std::string(sql), rc);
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

    // The cached statement of a Jet text (translated once; skipRefused for
    // writes that skip refused rows), or of a SELECT in SQLite's own SQL
    // (sqlite), which is kept apart and runs as it stands.
    CachedStatement& Lookup(std::string_view text, bool skipRefused, bool sqlite = false)
    {
        auto& c = cache[sqlite ? 2 : skipRefused ? 1 : 0];
        auto it = c.find(text);
        if (it != c.end())
            return *it->second;
        if (c.size() >= kCacheLimit)
            DropCache();
        auto entry = std::make_unique<CachedStatement>();
        if (sqlite) {
            entry->translation.sql = std::string(text);
            entry->translation.kind = StatementKind::Select;
        } else {
            entry->translation = SharedTranslation(text, skipRefused);
        }
        return *c.emplace(std::string(text), std::move(entry)).first->second;
    }

    // Which text to run: with the ranges before Likes on bound patterns
    // when every such pattern allows one (1), with the ranges alone when
    // every range is exact (2), else the plain one (0).
    static int ChooseSql(const Translation& t, std::span<const Value> params)
    {
        if (t.likeParams.empty())
            return 0;
        bool exact = true;
        for (int n : t.likeParams) {
            if (n > static_cast<int>(params.size()))
                return 0;
            auto p = std::get_if<std::string>(&params[n - 1]);
            if (!p || !LikeRangePrefix(*p))
                return 0;
            exact = exact && LikeRangeIsExact(*p);
        }
        return exact ? 2 : 1;
    }

    static const std::string& SqlOf(const CachedStatement& c, int variant)
    {
        return variant == 2   ? c.translation.exactSql
               : variant == 1 ? c.translation.rangedSql
                              : c.translation.sql;
    }

    sqlite3_stmt* Acquire(std::string_view jet, CachedStatement& c, int variant)
    {
        auto& idle = c.idle[variant];
        if (!idle.empty()) {
            sqlite3_stmt* s = idle.back();
            idle.pop_back();
            return s;
        }
        const std::string& sql = SqlOf(c, variant);
        sqlite3_stmt* s = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, &tail);
        if (rc != SQLITE_OK)
            Fail(jet, sql, rc);
        if (!s)
            throw DbError("The statement is empty.", std::string(jet), sql);
        return s;
    }

    static void Release(CachedStatement& c, int variant, sqlite3_stmt* s)
    {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        c.idle[variant].push_back(s);
    }

    // Binds the values to the ? marks; before a failure is raised,
    // onFailure gives a cached statement back.
    // Texts are copied by the engine unless `held`: the caller keeps the
    // values until the statement is given back (Execute does), and giving
    // it back clears the bindings.
    template <class OnFailure>
    void Bind(std::string_view jet, const std::string& sql, sqlite3_stmt* s, std::span<const Value> params,
              OnFailure onFailure, bool held = false)
    {
        int n = sqlite3_bind_parameter_count(s);
        if (n != static_cast<int>(params.size())) {
            onFailure();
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
                rc = sqlite3_bind_text(s, i + 1, p->data(), static_cast<int>(p->size()),
                                       held ? SQLITE_STATIC : SQLITE_TRANSIENT);
            else
                rc = sqlite3_bind_null(s, i + 1);
            if (rc != SQLITE_OK) {
                onFailure();
                Fail(jet, sql, rc);
            }
        }
    }

    void Bind(std::string_view jet, CachedStatement& c, int variant, sqlite3_stmt* s,
              std::span<const Value> params, bool held = false)
    {
        Bind(jet, SqlOf(c, variant), s, params, [&] { Release(c, variant, s); }, held);
    }

    [[noreturn]] void FailStep(std::string_view jet, CachedStatement& c, int variant, sqlite3_stmt* s)
    {
        std::string msg = sqlite3_errmsg(db);
        int code = sqlite3_extended_errcode(db);
        Release(c, variant, s);
        throw StepError(msg, jet, SqlOf(c, variant), code);
    }

    // The cached statement of a text that must be a SELECT, and which of
    // its SQL texts runs with these values.
    CachedStatement& Select(std::string_view jet, std::span<const Value> params, int& variant)
    {
        Require();
        CachedStatement& c = Lookup(jet, false);
        if (c.translation.kind != StatementKind::Select)
            throw DbError("Only a SELECT statement returns rows.", std::string(jet), c.translation.sql);
        variant = ChooseSql(c.translation, params);
        return c;
    }

    // A SELECT bound and stepped to its first row. The column names are read
    // after that step: a statement prepared before a change of its table is
    // prepared anew there and may have other columns.
    struct Started {
        CachedStatement* entry;
        int variant;
        sqlite3_stmt* statement;
        int rc; // SQLITE_ROW or SQLITE_DONE
    };
    Started StartSelect(std::string_view jet, std::span<const Value> params, bool sqlite = false)
    {
        int variant = 0;
        CachedStatement& c = sqlite ? (Require(), Lookup(jet, false, true)) : Select(jet, params, variant);
        sqlite3_stmt* s = Acquire(jet, c, variant);
        if (sqlite && !sqlite3_stmt_readonly(s)) {
            Release(c, variant, s);
            throw DbError("Only a SELECT statement returns rows.", std::string(jet), c.translation.sql);
        }
        Bind(jet, c, variant, s, params);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            FailStep(jet, c, variant, s);
        return {&c, variant, s, rc};
    }

    void Configure()
    {
        KeepFreedPageCache();
        int dummy = 0;
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &dummy);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &dummy);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &dummy);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, &dummy);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, &dummy);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_extended_result_codes(db, 1);
        RegisterJetFunctions(db);
        sqlite3_create_function(db, "vo_scan", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, this, nullptr, ScanStep,
                                ScanFinal);
        Raw("PRAGMA cache_size=" + std::to_string(-kPageCacheKiB));
    }

    // The aggregate a scan runs as: each row of the statement goes to the
    // caller's function as it is found. Nothing may leave it by an exception.
    static void ScanStep(sqlite3_context* context, int count, sqlite3_value** values)
    {
        auto* d = static_cast<Impl*>(sqlite3_user_data(context));
        if (d->scanSink == nullptr || d->scanError) {
            sqlite3_result_error(context, "vo_scan runs only for a scan", -1);
            return;
        }
        try {
            (*d->scanSink)(ScanRow(values, static_cast<std::size_t>(count)));
        } catch (...) {
            d->scanError = std::current_exception();
            sqlite3_result_error(context, "the scan was stopped", -1);
        }
    }
    static void ScanFinal(sqlite3_context* context) { sqlite3_result_null(context); }
};

// What a cursor needs to hand its statement back.
struct Cursor::Owner {
    std::shared_ptr<Database::Impl> impl;
    CachedStatement* entry = nullptr;
    int variant = 0;
    std::uint64_t generation = 0;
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

} // namespace

Database::Database(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

Database::~Database()
{
    Close();
}

namespace {

// Creates the file itself, so that its mode is ours to choose.
HeldFile CreateEmptyFile(const std::string& path)
{
    if (HeldFile made = HeldFile::CreateNew(path); made.IsOpen())
        return made;
    if (std::filesystem::exists(std::filesystem::symlink_status(path)))
        throw DbError("Database " + path + " already exists.", {}, {}, SQLITE_CANTOPEN);
    throw DbError("Cannot create database " + path + ".", {}, {}, SQLITE_CANTOPEN);
}

// `kept`, when given, takes the descriptor the file was made with.
std::shared_ptr<Database::Impl> CreateImpl(const std::string& path, bool staged, HeldFile* kept = nullptr)
{
    HeldFile made = CreateEmptyFile(path);
    auto impl = std::make_shared<Database::Impl>();
    impl->path = path;
    // A file to be put in place stays held until then, and the engine opens
    // its name without following a link.
    const bool held = staged || kept != nullptr;
    if (staged)
        impl->staged = std::move(made);
    else if (kept != nullptr)
        *kept = std::move(made);
    else
        made.Release();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (held ? SQLITE_OPEN_NOFOLLOW : 0);
    int rc = sqlite3_open_v2(path.c_str(), &impl->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = impl->db ? sqlite3_errmsg(impl->db) : sqlite3_errstr(rc);
        impl->CloseHandle();
        std::filesystem::remove(path);
        throw DbError(msg, {}, {}, rc);
    }
    try {
        impl->Configure();
        impl->Raw("PRAGMA encoding='UTF-8'");
        // A staged file reaches the disk once, when it is published; until
        // then a crash only loses the temporary file.
        impl->Raw(staged ? "PRAGMA journal_mode=MEMORY" : "PRAGMA journal_mode=DELETE");
        if (staged)
            impl->Raw("PRAGMA synchronous=OFF");
        impl->Raw("BEGIN IMMEDIATE;PRAGMA application_id=" + std::to_string(kApplicationId) +
                  ";PRAGMA user_version=" + std::to_string(kUserVersion) + ";COMMIT");
    } catch (...) {
        impl->CloseHandle();
        std::filesystem::remove(path);
        throw;
    }
    return impl;
}

} // namespace

std::unique_ptr<Database> Database::Create(const std::string& path, std::string_view)
{
    return std::unique_ptr<Database>(new Database(CreateImpl(path, false)));
}

std::unique_ptr<Database> Database::Create(const std::string& path, std::string_view, HeldFile& made)
{
    return std::unique_ptr<Database>(new Database(CreateImpl(path, false, &made)));
}

std::unique_ptr<Database> Database::CreateStaged(const std::string& path, const std::string& judged)
{
    const std::string real = judged.empty() ? RealFilePath(path) : judged;
    auto impl = CreateImpl(TemporarySibling(real, tmptag::kNew), true);
    impl->finalPath = real;
    return std::unique_ptr<Database>(new Database(std::move(impl)));
}

void Database::Publish(Placement placement)
{
    Impl& d = *m_impl;
    if (d.finalPath.empty())
        throw DbError("The database is not staged.");
    d.Require();
    if (d.depth > 0)
        throw DbError("A transaction is open.");
    const std::string staged = d.path;
    const std::string target = d.finalPath;
    d.Raw("PRAGMA journal_mode=DELETE");
    d.CloseHandle();
    const std::error_code ec = PutInPlace(d.staged.Descriptor(), staged, target, placement);
    d.staged.Release();
    Impl::RemoveFile(staged);
    if (ec) {
        d.finalPath.clear();
        throw DbError("Cannot put " + target + " in place: " + ec.message(), {}, {}, SQLITE_CANTOPEN);
    }
    d.path = target;
    d.finalPath.clear();
}

bool Database::IsOurFile(const std::string& path)
{
    // The file may be open in the engine here (another connection to it):
    // it is read keeping the engine's locks.
    const std::string head = ReadFileHead(path, 100);
    if (head.size() != 100 || !head.starts_with(kDatabaseHeader))
        return false;
    const auto byte = [&head](std::size_t i) { return static_cast<unsigned char>(head[i]); };
    const int id = (byte(68) << 24) | (byte(69) << 16) | (byte(70) << 8) | byte(71);
    return id == kApplicationId;
}

std::unique_ptr<Database> Database::Open(const std::string& path, OpenMode mode)
{
    if (!std::filesystem::exists(path))
        throw DbError("Could not find file " + path + ".", {}, {}, SQLITE_CANTOPEN);
    if (!IsOurFile(path))
        throw DbError("Unrecognized database format " + path + ".", {}, {}, SQLITE_NOTADB);
    // A run that ended between marking the file as replaced and the rename
    // left it marked under its name; once the engine read the mark, a
    // connection only reads.
    TakeBackLeftMark(path);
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
    try {
        impl->Configure();
        if (impl->readOnly)
            impl->Raw("PRAGMA query_only=1");
        // Reading the schema now lets the engine roll back what a crashed
        // writer left in the journal, before anyone looks at the file.
        impl->Raw("SELECT count(*) FROM sqlite_schema");
        // Another program may have left the file in the engine's write-ahead
        // log; this program keeps its files in the rollback journal, the
        // only one in which the engine refuses a write into a file replaced
        // meanwhile. Where another program keeps the file in the log, it
        // stays there and the engine works in it so.
        if (!impl->readOnly)
            ReturnToRollbackJournal(impl->db, kBusyTimeoutMs);
    } catch (...) {
        impl->CloseHandle();
        throw;
    }
    return std::unique_ptr<Database>(new Database(std::move(impl)));
}

const std::string& Database::Path() const
{
    return m_impl->path;
}

const std::string& Database::FinalPath() const
{
    return m_impl->finalPath.empty() ? m_impl->path : m_impl->finalPath;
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
    return m_impl->Lookup(jetSql, (options & kFailOnError) == 0).translation.sql;
}

std::string Database::QueryPlan(std::string_view jetSql, std::span<const Value> params)
{
    Impl& d = *m_impl;
    d.Require();
    CachedStatement& c = d.Lookup(jetSql, false);
    std::string sql = "EXPLAIN QUERY PLAN " + Impl::SqlOf(c, Impl::ChooseSql(c.translation, params));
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
    CachedStatement& c = d.Lookup(jetSql, skipRefused);
    const Translation& t = c.translation;
    if (d.readOnly && t.kind != StatementKind::Select)
        throw DbError("The database is open read-only.", std::string(jetSql), t.sql, SQLITE_READONLY);
    const int variant = Impl::ChooseSql(t, params);
    sqlite3_stmt* s = d.Acquire(jetSql, c, variant);
    // The values outlive the statement's run here: the engine need not copy them.
    d.Bind(jetSql, c, variant, s, params, true);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        d.FailStep(jetSql, c, variant, s);
    bool changes =
        t.kind == StatementKind::Insert || t.kind == StatementKind::Update || t.kind == StatementKind::Delete;
    d.affected = changes ? sqlite3_changes64(d.db) : 0;
    Impl::Release(c, variant, s);
    return d.affected;
}

long long Database::ExecuteSqlite(std::string_view sql, std::span<const Value> params)
{
    Impl& d = *m_impl;
    d.Require();
    CachedStatement& c = d.Lookup(sql, false, true);
    sqlite3_stmt* s = d.Acquire(sql, c, 0);
    const bool reads = sqlite3_stmt_readonly(s) != 0;
    if (d.readOnly && !reads) {
        Impl::Release(c, 0, s);
        throw DbError("The database is open read-only.", std::string(sql), c.translation.sql,
                      SQLITE_READONLY);
    }
    d.Bind(sql, c, 0, s, params, true);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        d.FailStep(sql, c, 0, s);
    d.affected = reads ? 0 : sqlite3_changes64(d.db);
    Impl::Release(c, 0, s);
    return d.affected;
}

long long Database::RecordsAffected() const
{
    return m_impl->affected;
}

namespace {

std::vector<std::string> ColumnNamesOf(sqlite3_stmt* s)
{
    std::vector<std::string> names;
    const int n = sqlite3_column_count(s);
    names.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(s, i);
        names.emplace_back(name ? name : "");
    }
    return names;
}

// One call to the engine for the column, then its value read in place.
ValueView ColumnView(sqlite3_stmt* s, int i)
{
    return ValueViewOf(sqlite3_column_value(s, i));
}

// Reads the rows of a statement stepped once (rc the result of that step);
// rc is SQLITE_DONE afterwards unless a step failed. The names are read
// after the first step: a statement prepared before a change of the table
// is prepared anew there and may have other columns.
Recordset ReadRows(sqlite3_stmt* s, int& rc)
{
    Recordset rows(ColumnNamesOf(s));
    const int n = rows.ColumnCount();
    for (; rc == SQLITE_ROW; rc = sqlite3_step(s)) {
        for (int i = 0; i < n; ++i) {
            const ValueView v = ColumnView(s, i);
            switch (v.kind) {
            case ValueView::Integer:
                rows.AddInteger(v.integer);
                break;
            case ValueView::Real:
                rows.AddReal(v.real);
                break;
            case ValueView::Text:
                rows.AddText(v.text);
                break;
            default:
                rows.AddNull();
                break;
            }
        }
    }
    return rows;
}

} // namespace

Recordset Database::Query(std::string_view jetSql, std::span<const Value> params)
{
    Impl& d = *m_impl;
    const Impl::Started run = d.StartSelect(jetSql, params);
    int rc = run.rc;
    Recordset rows = ReadRows(run.statement, rc);
    if (rc != SQLITE_DONE)
        d.FailStep(jetSql, *run.entry, run.variant, run.statement);
    Impl::Release(*run.entry, run.variant, run.statement);
    return rows;
}

Recordset Database::QueryDenying(std::string_view jetSql, std::span<const std::string_view> deniedColumns,
                                 std::span<const Value> params)
{
    Impl& d = *m_impl;
    int variant = 0;
    const std::string& sql = Impl::SqlOf(d.Select(jetSql, params, variant), variant);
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
    d.Bind(jetSql, sql, s.get(), params, [] {});
    rc = sqlite3_step(s.get());
    Recordset rows = ReadRows(s.get(), rc);
    if (rc != SQLITE_DONE)
        d.Fail(jetSql, sql, sqlite3_extended_errcode(d.db));
    return rows;
}

Cursor Database::Stream(std::string_view jetSql, std::span<const Value> params)
{
    return StreamStatement(jetSql, params, false);
}

Cursor Database::StreamSqlite(std::string_view sql, std::span<const Value> params)
{
    return StreamStatement(sql, params, true);
}

Cursor Database::StreamStatement(std::string_view text, std::span<const Value> params, bool sqlite)
{
    Impl& d = *m_impl;
    const Impl::Started run = d.StartSelect(text, params, sqlite);
    auto owner = std::make_shared<Cursor::Owner>();
    owner->impl = m_impl;
    owner->entry = run.entry;
    owner->variant = run.variant;
    owner->generation = d.generation;
    Cursor cursor(std::move(owner), run.statement, ColumnNames(ColumnNamesOf(run.statement)));
    cursor.m_onRow = run.rc == SQLITE_ROW;
    cursor.m_first = true;
    return cursor;
}

void Database::ScanStatement(std::string_view text, std::span<const Value> params, bool sqlite, RowSink each)
{
    Impl& d = *m_impl;
    d.Require();
    std::string scan;
    if (d.scanSink == nullptr) {
        int variant = 0;
        scan =
            ScanText(sqlite ? text : std::string_view(Impl::SqlOf(d.Select(text, params, variant), variant)));
    }
    const auto walk = [&] {
        Cursor rows = StreamStatement(text, params, sqlite);
        std::vector<sqlite3_value*> values(static_cast<std::size_t>(rows.ColumnCount()));
        while (rows.Next()) {
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = sqlite3_column_value(rows.m_statement, static_cast<int>(i));
            each(ScanRow(values.data(), values.size()));
        }
    };
    // Another scan running (the aggregate hands rows to one receiver at a
    // time, so a scan inside it walks) or a list that is not plain: the
    // rows through a cursor.
    if (scan.empty())
        return walk();
    CachedStatement& c = d.Lookup(scan, false, true);
    sqlite3_stmt* s = nullptr;
    try {
        s = d.Acquire(text, c, 0);
    } catch (const DbError&) {
        // The list holds what no aggregate takes (an aggregate of its own,
        // an unknown table): the statement as it stands tells what is wrong
        // with it, if anything.
        return walk();
    }
    if (!sqlite3_stmt_readonly(s)) {
        Impl::Release(c, 0, s);
        throw DbError("Only a SELECT statement returns rows.", std::string(text), scan);
    }
    d.Bind(text, c, 0, s, params);
    d.scanSink = &each;
    const std::uint64_t generation = d.generation;
    const int rc = sqlite3_step(s);
    d.scanSink = nullptr;
    // What the rows' receiver ran (statements of its own, a nested walk)
    // may have dropped the cached statements, this scan's entry with them:
    // the statement, still out of the cache then, is finalized instead of
    // being given back to an entry that is gone.
    const bool cached = d.generation == generation;
    const auto giveBack = [&] {
        if (cached)
            Impl::Release(c, 0, s);
        else
            sqlite3_finalize(s);
    };
    if (d.scanError) {
        const std::exception_ptr error = std::exchange(d.scanError, nullptr);
        giveBack();
        std::rethrow_exception(error);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        if (cached)
            d.FailStep(text, c, 0, s);
        std::string msg = sqlite3_errmsg(d.db);
        const int code = sqlite3_extended_errcode(d.db);
        sqlite3_finalize(s);
        throw StepError(msg, text, scan, code);
    }
    giveBack();
}

// ---- Cursor --------------------------------------------------------------------

Cursor::Cursor(std::shared_ptr<Owner> owner, sqlite3_stmt* statement, ColumnNames columns)
    : m_owner(std::move(owner)), m_statement(statement), m_columns(std::move(columns))
{
}

Cursor::Cursor(Cursor&& other) noexcept
    : m_owner(std::move(other.m_owner)), m_statement(std::exchange(other.m_statement, nullptr)),
      m_columns(std::move(other.m_columns)), m_onRow(other.m_onRow), m_first(other.m_first)
{
}

Cursor& Cursor::operator=(Cursor&& other) noexcept
{
    if (this != &other) {
        Release();
        m_owner = std::move(other.m_owner);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_columns = std::move(other.m_columns);
        m_onRow = other.m_onRow;
        m_first = other.m_first;
    }
    return *this;
}

Cursor::~Cursor()
{
    Release();
}

void Cursor::Release() noexcept
{
    if (m_statement == nullptr)
        return;
    Database::Impl* impl = m_owner ? m_owner->impl.get() : nullptr;
    if (impl && impl->db && impl->generation == m_owner->generation)
        Database::Impl::Release(*m_owner->entry, m_owner->variant, m_statement);
    else
        sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_onRow = false;
}

bool Cursor::Next()
{
    if (m_statement == nullptr)
        return false;
    if (m_first) {
        m_first = false;
        if (!m_onRow)
            Release();
        return m_onRow;
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return m_onRow = true;
    m_onRow = false;
    if (rc == SQLITE_DONE) {
        Release();
        return false;
    }
    Database::Impl* impl = m_owner->impl.get();
    std::string msg = impl->db ? sqlite3_errmsg(impl->db) : sqlite3_errstr(rc);
    const int code = impl->db ? sqlite3_extended_errcode(impl->db) : rc;
    const std::string sql = sqlite3_sql(m_statement) ? sqlite3_sql(m_statement) : "";
    Release();
    throw StepError(msg, sql, sql, code);
}

ValueView Cursor::View(int column) const
{
    if (column < 0 || column >= ColumnCount())
        throw DbError("Item not found in this collection.");
    if (!m_onRow || m_first)
        throw DbError("No current record.");
    return ColumnView(m_statement, column);
}

void Cursor::Views(std::span<ValueView> out) const
{
    if (out.size() > static_cast<std::size_t>(ColumnCount()))
        throw DbError("Item not found in this collection.");
    if (!m_onRow || m_first)
        throw DbError("No current record.");
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = ColumnView(m_statement, static_cast<int>(i));
}

bool Cursor::IsNull(int column) const
{
    return View(column).kind == ValueView::Null;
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

std::string Database::TableSql(std::string_view table)
{
    Impl& d = *m_impl;
    d.Require();
    const char* sql = "SELECT name, sql FROM sqlite_schema WHERE type='table'";
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(d.db, sql, -1, &s, nullptr) != SQLITE_OK)
        d.Fail(sql, sql, sqlite3_errcode(d.db));
    std::string out;
    while (sqlite3_step(s) == SQLITE_ROW) {
        if (!EqualsNoCase(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), table))
            continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        out = text ? text : "";
        break;
    }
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

void Database::Attach(const std::string& path, const std::string& schema)
{
    Impl& d = *m_impl;
    d.Require();
    if (d.depth > 0)
        throw DbError("A file cannot be attached inside a transaction.");
    // The engine would create a missing file: only an existing one of ours goes.
    if (!std::filesystem::is_regular_file(path))
        throw DbError("Could not find file " + path + ".", {}, {}, SQLITE_CANTOPEN);
    if (!IsOurFile(path))
        throw DbError("Unrecognized database format " + path + ".", {}, {}, SQLITE_NOTADB);
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "ATTACH DATABASE ?1 AS \"" + schema + "\"";
    int rc = sqlite3_prepare_v2(d.db, sql.c_str(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, path.c_str(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        d.Fail(sql, sql, rc);
}

void Database::Detach(const std::string& schema)
{
    Impl& d = *m_impl;
    if (!d.db)
        return;
    d.DropCache(); // no cached statement may hold the schema
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "DETACH DATABASE \"" + schema + "\"";
    if (sqlite3_prepare_v2(d.db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK)
        sqlite3_step(stmt);
    sqlite3_finalize(stmt);
}

void Database::SetConsoleRestrictions(bool on)
{
    m_impl->Require();
    m_impl->console = on;
    sqlite3_set_authorizer(m_impl->db, on ? ConsoleAuthorizer : nullptr, nullptr);
}

std::string Database::QuickCheck()
{
    Impl& d = *m_impl;
    d.Require();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(d.db, "PRAGMA quick_check(5)", -1, &s, nullptr) != SQLITE_OK) {
        std::string msg = sqlite3_errmsg(d.db);
        sqlite3_finalize(s);
        return msg;
    }
    std::string out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const std::string line = p ? p : "";
        if (line != "ok")
            out += (out.empty() ? "" : "\n") + line;
    }
    if (rc != SQLITE_DONE)
        out += (out.empty() ? "" : "\n") + std::string(sqlite3_errmsg(d.db));
    sqlite3_finalize(s);
    return out;
}

void Database::SetPageCacheKiB(int kib)
{
    m_impl->Require();
    m_impl->Raw("PRAGMA cache_size=" + std::to_string(-kib));
}

void Database::VacuumInto(const std::string& target)
{
    Impl& d = *m_impl;
    d.Require();
    if (d.depth > 0)
        throw DbError("A transaction is open.");
    const char* sql = "VACUUM INTO ?1";
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(d.db, sql, -1, &s, nullptr) != SQLITE_OK)
        d.Fail(sql, sql, sqlite3_extended_errcode(d.db));
    sqlite3_bind_text(s, 1, target.c_str(), static_cast<int>(target.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    std::string msg = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(d.db);
    const int code = sqlite3_extended_errcode(d.db);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
        throw DbError(msg, sql, sql, code);
}

std::vector<std::string> Database::DropIndexesForLoad()
{
    Impl& d = *m_impl;
    d.Require();
    std::vector<std::pair<std::string, std::string>> indexes;
    sqlite3_stmt* s = nullptr;
    // Unique indexes stay, so that a row breaking one is refused on its own.
    const char* list = "SELECT name, sql FROM sqlite_schema WHERE type='index' AND sql IS NOT NULL AND "
                       "sql NOT LIKE 'CREATE UNIQUE%' ORDER BY rowid";
    if (sqlite3_prepare_v2(d.db, list, -1, &s, nullptr) != SQLITE_OK)
        d.Fail(list, list, sqlite3_errcode(d.db));
    while (sqlite3_step(s) == SQLITE_ROW)
        indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                             reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    sqlite3_finalize(s);
    std::vector<std::string> statements;
    for (auto& [name, sql] : indexes) {
        std::string quoted = "\"";
        for (char c : name)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        d.Raw("DROP INDEX " + quoted + "\"");
        statements.push_back(std::move(sql));
    }
    // Statements prepared against the old schema would be prepared again anyway.
    d.DropCache();
    return statements;
}

void Database::BuildIndexes(const std::vector<std::string>& statements)
{
    Impl& d = *m_impl;
    d.Require();
    for (const std::string& sql : statements)
        d.Raw(sql);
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
