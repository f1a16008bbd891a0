#pragma once

// One database file of the system on SQLite. The statements the application
// writes are Jet SQL; Database translates them once per text (jetsql.h) and
// gives the behaviour of the original engine that the application relies on:
// execution options, case-insensitive text comparison, fixed text widths in
// GBK bytes, the Jet functions and workspace transactions.

#include "platform/db/cursor.h"
#include "platform/db/recordset.h"
#include "platform/db/safefile.h"
#include "platform/db/value.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vo::db {

// Largest page cache of one connection, in KiB: the engine's default of 2 MB
// holds little more than the indexes of a month; a year of a million lines
// keeps its working set here. The pages are taken only as they are read.
inline constexpr int kPageCacheKiB = 32 * 1024;

// Jet execution options the application passes to Execute.
enum ExecOption : int {
    kNoOptions = 0,
    kDenyWrite = 1,     // a refused row is skipped, not an error
    kFailOnError = 128, // any failure raises; nothing of the statement stays applied
};

enum class OpenMode {
    ReadWrite,
    // Opens the file read-only; only single SELECT statements run (formula
    // fetches from other files).
    ReadOnly,
};

// Field type codes of the original engine, as callers compare them.
enum class FieldType : int {
    Boolean = 1,
    Byte = 2,
    Integer = 3,
    Long = 4,
    Currency = 5,
    Single = 6,
    Double = 7,
    Date = 8,
    Text = 10,
    Memo = 12,
};

// The values of one row of a scan (Database::Scan): scanrow.h, which a
// caller of Scan includes.
class ScanRow;

struct FieldInfo {
    std::string name;
    FieldType type = FieldType::Text;
    int size = 0; // declared width of a Text field, else the byte size of the type
};

class Database {
public:
    // Creates a new database file, readable by its user only; throws DbError
    // when the file exists. The locale text of the original
    // (";LANGID=0x0409;CP=1252;COUNTRY=0") is accepted and has no effect:
    // texts are always UTF-8.
    static std::unique_ptr<Database> Create(const std::string& path, std::string_view locale = {});
    // The same for a file to be put in place later (PutInPlace): `made`
    // holds the descriptor it was made with, and the engine does not follow
    // a link laid at its name.
    static std::unique_ptr<Database> Create(const std::string& path, std::string_view locale, HeldFile& made);
    // Creates a new database under a temporary name beside `path`, to be
    // filled and then put under `path` by Publish. Until then a crash leaves
    // nothing under `path`; the file is built without syncing, so filling it
    // costs no disk waits. Dropped unpublished, the file is removed.
    // `judged`, when given, is the real file the name led to when the write
    // was judged: the file is staged beside it, and Publish refuses a name
    // that leads elsewhere by then.
    static std::unique_ptr<Database> CreateStaged(const std::string& path, const std::string& judged = {});
    // Opens an existing file of this system; never creates one, and refuses
    // any file that is not ours (IsOurFile). Read-write, the engine rolls
    // back a transaction a crashed writer left in the file's journal.
    static std::unique_ptr<Database> Open(const std::string& path, OpenMode mode = OpenMode::ReadWrite);
    // Whether the file is an SQLite database written by this system.
    static bool IsOurFile(const std::string& path);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& Path() const;
    // For a staged database, the path it is published under.
    const std::string& FinalPath() const;
    bool IsOpen() const;
    bool IsReadOnly() const;
    // Closes the file; an open transaction is rolled back.
    void Close();

    // Runs one statement and returns the rows it changed. options: 128 raises
    // on any failure; 0 and 1 skip rows refused for a width or a constraint.
    // A statement the layer or the engine cannot parse always raises. Values
    // are bound to the ? marks in order.
    long long Execute(std::string_view jetSql, int options = kFailOnError,
                      std::span<const Value> params = {});
    // The same for one change in SQLite's own SQL, run as it stands: for
    // engine code that hands the engine a whole list of keys as one value
    // (json_each), where a list of marks would be parsed again for each
    // length and compared through an index built for the run.
    long long ExecuteSqlite(std::string_view sql, std::span<const Value> params = {});
    // Rows changed by the last Execute.
    long long RecordsAffected() const;

    // Runs one SELECT and reads all its rows.
    Recordset Query(std::string_view jetSql, std::span<const Value> params = {});
    // The same, but the engine refuses a statement that reads one of the
    // denied columns ("TABLE.COLUMN", any case), through * or a sub-select
    // alike. Formula fetches read through it, so no formula reads the
    // operators' password hashes.
    Recordset QueryDenying(std::string_view jetSql, std::span<const std::string_view> deniedColumns,
                           std::span<const Value> params = {});
    // Runs one SELECT whose rows the caller reads one at a time.
    Cursor Stream(std::string_view jetSql, std::span<const Value> params = {});
    // The same for one SELECT in SQLite's own SQL, run as it stands: for
    // engine code whose comparisons name their collation (BINARY where the
    // JET collation called on every row would cost more than the read).
    Cursor StreamSqlite(std::string_view sql, std::span<const Value> params = {});

    // Runs one SELECT and hands its rows to `each` (a function of a ScanRow)
    // one by one from inside the engine's own walk of them: the statement
    // runs as one aggregate of this layer's over the rows, so no row costs
    // a step and a column read through the engine's interface, which is most
    // of what a Cursor spends on a walk of many rows that sums or copies
    // them once; each value is read as `each` asks for it. The rows come as
    // the engine finds them (an ORDER BY of the statement binds nothing and
    // is left out): the caller's result must not depend on their order.
    // `each` may run statements of this database, a scan among them (one
    // inside a scan walks its rows with a Cursor), but must not change the
    // rows being walked; what it throws ends the walk and is thrown on. A
    // statement whose column list is more than plain expressions (DISTINCT,
    // *, names given with AS) is walked with a Cursor, with the same rows.
    template <class Each> void Scan(std::string_view jetSql, std::span<const Value> params, Each&& each)
    {
        ScanStatement(jetSql, params, false, RowSink(each));
    }
    // The same for one SELECT in SQLite's own SQL (as StreamSqlite).
    template <class Each> void ScanSqlite(std::string_view sql, std::span<const Value> params, Each&& each)
    {
        ScanStatement(sql, params, true, RowSink(each));
    }

    // Workspace transactions; nested calls use savepoints.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionDepth() const;

    // Tables of the application, in creation order (the engine's own are left out).
    std::vector<std::string> TableNames();
    bool TableExists(std::string_view table);
    // Whether the table has an index of that name (names compared without
    // regard to ASCII case), so that an upgrade adds a missing one.
    bool IndexExists(std::string_view table, std::string_view index);
    // Throws DbError when the table does not exist.
    std::vector<FieldInfo> Fields(std::string_view table);
    // The CREATE TABLE text the engine keeps for the table (any case of its
    // name); empty when there is no such table.
    std::string TableSql(std::string_view table);
    bool FieldExists(std::string_view table, std::string_view field);
    // Adds a column the way the original's table definition object does; size
    // is the width of a Text field.
    void AddColumn(std::string_view table, std::string_view field, FieldType type, int size = 0);
    void DropColumn(std::string_view table, std::string_view field);

    // The engine's check of the file's pages: an empty text when they are
    // sound, else what is wrong.
    std::string QuickCheck();
    // Sets the largest page cache of this connection (kPageCacheKiB at open).
    void SetPageCacheKiB(int kib);
    // Writes a compacted copy of the whole file to `target` (a new or empty
    // file). No transaction may be open.
    void VacuumInto(const std::string& target);
    // For a bulk load: drops the indexes that do not enforce uniqueness and
    // returns the statements that build them again (BuildIndexes), so that
    // rows go in first and every index is built once.
    std::vector<std::string> DropIndexesForLoad();
    void BuildIndexes(const std::vector<std::string>& statements);

    // Puts a staged database (CreateStaged) under its final path once it is
    // complete: closes it, writes it to the disk and renames it, by default
    // never over an existing file (PutInPlace). Throws DbError when that
    // fails; the staged file is removed then.
    void Publish(Placement placement = Placement::NewOnly);

    // Makes another database file of this system part of this connection
    // under the schema name (statements then name its tables "schema.table"),
    // so that one transaction covers both files and commits both or
    // neither. The schema name is written by code. No transaction may be
    // open; throws DbError when the file is not one of ours or does not open.
    void Attach(const std::string& path, const std::string& schema);
    // Detaches a schema attached before; nothing when there is none.
    void Detach(const std::string& schema);

    // Restricts the statements to what the SQL console may run: ATTACH,
    // DETACH, load_extension and writable_schema are refused by the engine.
    void SetConsoleRestrictions(bool on);

    // The SQLite text a Jet statement becomes (for messages and tests).
    std::string Translate(std::string_view jetSql, int options = kFailOnError);
    // The engine's query plan of a statement, one step a line (to check that
    // an index serves).
    std::string QueryPlan(std::string_view jetSql, std::span<const Value> params = {});

    struct Impl;

private:
    // A caller's function of a row, called without knowing its type.
    class RowSink {
    public:
        template <class F>
        explicit RowSink(F& f)
            : m_object(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
              m_call([](void* object, const ScanRow& row) { (*static_cast<F*>(object))(row); })
        {
        }
        void operator()(const ScanRow& row) const { m_call(m_object, row); }

    private:
        void* m_object;
        void (*m_call)(void*, const ScanRow&);
    };

    explicit Database(std::shared_ptr<Impl> impl);
    Cursor StreamStatement(std::string_view text, std::span<const Value> params, bool sqlite);
    void ScanStatement(std::string_view text, std::span<const Value> params, bool sqlite, RowSink each);
    std::shared_ptr<Impl> m_impl;
};

// Begins a transaction and rolls it back when it goes out of scope without Commit.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();
    void Rollback();

private:
    Database& m_db;
    bool m_open = true;
};

} // namespace vo::db
