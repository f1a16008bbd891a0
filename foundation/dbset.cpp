/*
 * Binds the columns of a query, named at run time, to typed value arrays, and builds one-value
 * queries and table copies on them. Open resolves the names to column indexes once; Fetch then
 * fills the arrays from each row in the same order: long, double, text. CopyTableRows reads its
 * source through such a recordset and inserts into the target, and CopyTableBetweenDatabases calls
 * it for the source's tables until one fails. Both copies catch exceptions and report them as
 * false or as a message.
 */
#include "foundation/dbset.h"

#include "foundation/vosql.h"
#include "platform/text/number.h"

#include <filesystem>
#include <memory>

using vo::db::Database;
using vo::db::Value;

// Sizes all six arrays. The caller fills the name arrays without resizing them: Open makes one
// column index per name, while Fetch counts by m_nLong, m_nDouble and m_nText. The database
// pointer is only borrowed and must outlive any call to Open.
VO_Dbset::VO_Dbset(int nLong, int nDouble, int nText, Database* db)
    : m_nLong(nLong), m_nDouble(nDouble), m_nText(nText), m_LongValues(nLong, 0),
      m_DoubleValues(nDouble, 0.0), m_TextValues(nText), m_LongNames(nLong), m_DoubleNames(nDouble),
      m_TextNames(nText), m_pDatabase(db)
{
}

VO_Dbset::~VO_Dbset()
{
    Close();
}

void VO_Dbset::Open(std::string_view sql, const std::vector<Value>& params)
{
    Close();
    if (m_pDatabase == nullptr)
        throw vo::db::DbError("no database", std::string(sql));
    vo::db::Recordset rows = m_pDatabase->Query(sql, params);
    std::vector<int> columns;
    columns.reserve(m_nLong + m_nDouble + m_nText);
    // This order must match the order in which Fetch uses up m_columns.
    for (const auto* names : {&m_LongNames, &m_DoubleNames, &m_TextNames})
        for (const std::string& name : *names)
            columns.push_back(rows.RequireColumn(name));
    // The members change only after the query and all column lookups have succeeded. An exception
    // before this point leaves the recordset closed, with IsEOF() true.
    m_rows = std::move(rows);
    m_columns = std::move(columns);
    m_bOpen = true;
    Fetch();
}

void VO_Dbset::MoveNext()
{
    if (IsEOF())
        return;
    m_rows.MoveNext();
    Fetch();
}

void VO_Dbset::Close()
{
    m_bOpen = false;
    m_rows = vo::db::Recordset();
    m_columns.clear();
}

void VO_Dbset::Fetch()
{
    // Past the last row the arrays keep their previous values, so they mean something only while
    // IsEOF() is false.
    if (m_rows.IsEOF())
        return;
    std::size_t c = 0;
    for (int i = 0; i < m_nLong; ++i)
        m_LongValues[i] = static_cast<std::int32_t>(m_rows.GetLong(m_columns[c++]));
    for (int i = 0; i < m_nDouble; ++i)
        m_DoubleValues[i] = m_rows.GetDouble(m_columns[c++]);
    for (int i = 0; i < m_nText; ++i)
        m_TextValues[i] = m_rows.GetText(m_columns[c++]);
}

long QueryLong(Database* db, std::string_view sql, const std::vector<Value>& params)
{
    VO_Dbset rs(1, 0, 0, db);
    // The statement must give its expression no alias, or this name is not found and Open raises.
    // The two functions below need the same.
    rs.m_LongNames[0] = "Expr1000";
    rs.Open(sql, params);
    return rs.IsEOF() ? 0 : rs.m_LongValues[0];
}

double QueryDouble(Database* db, std::string_view sql, const std::vector<Value>& params)
{
    VO_Dbset rs(0, 1, 0, db);
    rs.m_DoubleNames[0] = "Expr1000";
    rs.Open(sql, params);
    return rs.IsEOF() ? 0.0 : rs.m_DoubleValues[0];
}

std::string QueryText(Database* db, std::string_view sql, const std::vector<Value>& params)
{
    VO_Dbset rs(0, 0, 1, db);
    rs.m_TextNames[0] = "Expr1000";
    rs.Open(sql, params);
    return rs.IsEOF() ? std::string() : rs.m_TextValues[0];
}

bool TableExists(Database* db, std::string_view table)
{
    return db->TableExists(table);
}

bool FieldExists(Database* db, std::string_view table, std::string_view field)
{
    return db->FieldExists(table, field);
}

bool CopyTableRows(Database* source, Database* target, std::string_view table, CopyProgress* progress,
                   const std::vector<std::string>& keyColumns)
{
    using vo::db::FieldType;
    if (source == nullptr || target == nullptr)
        return false;
    try {
        if (!TableExists(source, table) || !TableExists(target, table))
            return false;

        // Columns by kind, each kind in field order, as the recordset binds them.
        std::vector<std::string> names[3];
        // Runs parallel to names: isKey[k][i] tells whether names[k][i] is a key column.
        std::vector<bool> isKey[3];
        for (const vo::db::FieldInfo& f : source->Fields(table)) {
            int kind;
            switch (f.type) {
            case FieldType::Integer:
            case FieldType::Long:
                kind = 0;
                break;
            case FieldType::Double:
                kind = 1;
                break;
            case FieldType::Text:
                kind = 2;
                break;
            default:
                // One field of another type refuses the whole table, before any row is read or
                // written.
                return false;
            }
            bool key = false;
            for (const std::string& k : keyColumns)
                key = key || vo::db::EqualsNoCase(k, f.name);
            names[kind].push_back(f.name);
            isKey[kind].push_back(key);
        }
        const int nLong = static_cast<int>(names[0].size());
        const int nDouble = static_cast<int>(names[1].size());
        const int nText = static_cast<int>(names[2].size());
        if (nLong + nDouble + nText == 0)
            return false;

        VO_Dbset rs(nLong, nDouble, nText, source);
        rs.m_LongNames = names[0];
        rs.m_DoubleNames = names[1];
        rs.m_TextNames = names[2];

        // The columns are listed by kind, not in table order: id (Long), name (Text), price
        // (Double) give "id,price,name". The values are added in this same order below, and each
        // must meet its own mark.
        std::string list;
        std::size_t count = 0;
        for (const auto& kindNames : names)
            for (const std::string& n : kindNames) {
                list += (list.empty() ? "" : ",") + n;
                ++count;
            }
        const std::string marks = ValueMarks(count);
        const std::string tableName(table);
        const std::string select = "Select " + list + " From " + tableName;
        const std::string insert = "Insert Into " + tableName + "(" + list + ") Values(" + marks + ")";
        const bool withKeys = !keyColumns.empty();

        // Commit is reached only after the last row. An exception on the way skips it and ends in
        // the catch below.
        vo::db::Transaction tx(*target);
        rs.Open(select);
        std::vector<Value> values, keyValues;
        while (!rs.IsEOF()) {
            values.clear();
            keyValues.clear();
            std::string condition, display;
            // Takes one column of the current row. A key column also extends the condition and
            // keyValues together, so that marks and values stay paired: keys a and b give "a=? And
            // b=?". The key value is copied before the move into values, which leaves v without
            // its content.
            auto add = [&](const std::string& name, bool key, Value v, const std::string& shown) {
                if (key) {
                    condition += (condition.empty() ? "" : " And ") + name + "=?";
                    keyValues.push_back(v);
                    display += shown + "  ";
                }
                values.push_back(std::move(v));
            };
            for (int i = 0; i < nLong; ++i)
                add(names[0][i], isKey[0][i], Value(static_cast<long long>(rs.m_LongValues[i])),
                    vo::text::FormatLong(rs.m_LongValues[i]));
            for (int i = 0; i < nDouble; ++i)
                add(names[1][i], isKey[1][i], Value(rs.m_DoubleValues[i]),
                    vo::text::FormatFixed(rs.m_DoubleValues[i], 6));
            for (int i = 0; i < nText; ++i)
                add(names[2][i], isKey[2][i], Value(rs.m_TextValues[i]), rs.m_TextValues[i]);

            // Comes before the look into the target, so rows that are then skipped are reported
            // too.
            if (progress != nullptr) {
                progress->Step();
                if (withKeys)
                    progress->SetText(display);
            }
            // The condition stays empty when none of the key names is a field of this table; every
            // row is then inserted without a lookup.
            const bool present =
                withKeys && !condition.empty() &&
                QueryLong(target, "Select Count(*) From " + tableName + " Where " + condition, keyValues) > 0;
            if (!present)
                target->Execute(insert, vo::db::kFailOnError, values);
            rs.MoveNext();
        }
        tx.Commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string CopyTableBetweenDatabases(const std::string& sourcePath, const std::string& targetPath)
{
    std::unique_ptr<Database> source;
    try {
        source = Database::Open(sourcePath, vo::db::OpenMode::ReadOnly);
    } catch (const std::exception&) {
        return "打开 “" + sourcePath + "” 失败！";
    }
    std::error_code ec;
    // With an error code the call does not throw; a path that cannot be examined counts as
    // missing.
    if (!std::filesystem::exists(std::filesystem::path(targetPath), ec))
        return "“" + targetPath + "” 不存在！";
    std::unique_ptr<Database> target;
    try {
        target = Database::Open(targetPath, vo::db::OpenMode::ReadWrite);
    } catch (const std::exception&) {
        return "打开 “" + targetPath + "” 失败！";
    }
    std::string failed;
    try {
        vo::db::Transaction tx(*target);
        for (const std::string& table : source->TableNames()) {
            // No key columns are passed, so rows already in the target are not looked for and each
            // source row is inserted.
            if (!CopyTableRows(source.get(), target.get(), table)) {
                failed = "拷贝表 “" + table + "” 失败！";
                break;
            }
        }
        // One failed table ends the loop and skips the commit for the tables before it as well.
        if (failed.empty())
            tx.Commit();
    } catch (const std::exception& e) {
        failed = e.what();
    }
    return failed;
}

// A ? mark can stand for a value but not for a table or column name, so such names need a check of
// their own. The ranges are spelled out because isalpha depends on the locale. "a1" passes; "1a",
// "a-b" and a name of 65 characters do not.
bool IsPlainSqlName(std::string_view name)
{
    if (name.empty() || name.size() > 64)
        return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name.front()))
        return false;
    for (const char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}
