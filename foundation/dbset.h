#pragma once

// The recordset whose columns are declared at run time, the one-value queries
// and the copies of table rows between databases.
//
// Usage: construct with the three column counts and the database, fill the
// three name arrays, Open a statement, read the value arrays while !IsEOF()
// and MoveNext(); the destructor closes it.

#include "platform/db/database.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VO_Dbset {
public:
    VO_Dbset(int nLong, int nDouble, int nText, vo::db::Database* db);
    ~VO_Dbset();
    VO_Dbset(const VO_Dbset&) = delete;
    VO_Dbset& operator=(const VO_Dbset&) = delete;

    // Runs the statement with the values bound to its ? marks, positions on
    // the first row and fills the value arrays. A refused statement or a name
    // that the statement does not return raises vo::db::DbError.
    void Open(std::string_view sql, const std::vector<vo::db::Value>& params = {});
    bool IsOpen() const { return m_bOpen; }
    bool IsEOF() const { return !m_bOpen || m_rows.IsEOF(); }
    void MoveNext();
    // Number of rows the statement returned.
    long GetRecordCount() const { return m_bOpen ? m_rows.RowCount() : 0; }
    void Close();

    vo::db::Database* GetDatabase() const { return m_pDatabase; }

    const int m_nLong;
    const int m_nDouble;
    const int m_nText;
    std::vector<std::int32_t> m_LongValues;
    std::vector<double> m_DoubleValues;
    std::vector<std::string> m_TextValues; // without trailing white space
    std::vector<std::string> m_LongNames;
    std::vector<std::string> m_DoubleNames;
    std::vector<std::string> m_TextNames;

private:
    void Fetch();

    vo::db::Database* m_pDatabase;
    vo::db::Recordset m_rows;
    std::vector<int> m_columns; // result column of each bound name, long first
    bool m_bOpen = false;
};

// The single value of a statement whose one result column is an unnamed
// expression (the engine calls it "Expr1000"): 0, 0.0 or an empty text when
// there is no row.
long QueryLong(vo::db::Database* db, std::string_view sql, const std::vector<vo::db::Value>& params = {});
double QueryDouble(vo::db::Database* db, std::string_view sql, const std::vector<vo::db::Value>& params = {});
std::string QueryText(vo::db::Database* db, std::string_view sql,
                      const std::vector<vo::db::Value>& params = {});

// Whether a name may stand in a statement as a table or column name: an
// ASCII letter or "_", then letters, digits or "_" (names that modules hand
// over go into statements as they are).
bool IsPlainSqlName(std::string_view name);

// Table and field names compared without regard to case. FieldExists raises
// vo::db::DbError when the table does not exist.
bool TableExists(vo::db::Database* db, std::string_view table);
bool FieldExists(vo::db::Database* db, std::string_view table, std::string_view field);

// Told of every row CopyTableRows handles.
class CopyProgress {
public:
    virtual ~CopyProgress() = default;
    // Once per source row, before it is copied.
    virtual void Step() = 0;
    // The row's key values, when key columns were named.
    virtual void SetText(const std::string& text) = 0;
};

// Copies the rows of a table into the like-named table of another database.
// With key columns, a row whose key values already occur in the target is
// skipped, so the copy can be repeated. Only Integer, Long, Double and Text
// fields can be copied. The copy is one transaction on the target: false
// (nothing copied) when a table is missing, a field is of another type or a
// row is refused.
bool CopyTableRows(vo::db::Database* source, vo::db::Database* target, std::string_view table,
                   CopyProgress* progress = nullptr, const std::vector<std::string>& keyColumns = {});

// Copies every table of the source file into the like-named tables of the
// target file, which must exist already. The source is opened read-only and
// the target is filled in one transaction, so a failure leaves it as it was.
// Returns an empty text on success, else the message of the failure.
std::string CopyTableBetweenDatabases(const std::string& sourcePath, const std::string& targetPath);
