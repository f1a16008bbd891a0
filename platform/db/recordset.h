#pragma once

// The rows of one SELECT, read at once when the statement runs, so that the
// caller may change the same tables while it walks them and sees each row
// once (the keyset behaviour of the original's dynaset).

#include "platform/db/value.h"

#include <string>
#include <string_view>
#include <vector>

namespace vo::db {

class Recordset {
public:
    Recordset() = default;
    Recordset(std::vector<std::string> columns, std::vector<Value> cells);

    bool IsEOF() const { return m_row >= RowCount(); }
    void MoveNext();
    // Number of rows the statement returned.
    long RowCount() const;
    // Index of the current row, 0-based.
    long RowIndex() const { return m_row; }

    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const std::string& ColumnName(int column) const;
    // Index of a column by name, ignoring ASCII case; -1 when absent.
    int ColumnIndex(std::string_view name) const;
    // Like ColumnIndex, but an absent name raises DbError.
    int RequireColumn(std::string_view name) const;

    // Values of the current row. A NULL reads as 0, 0.0 or an empty text;
    // values are converted to the kind asked for; texts lose trailing white
    // space. Reading past the last row raises DbError.
    bool IsNull(int column) const;
    long long GetLong(int column) const;
    double GetDouble(int column) const;
    std::string GetText(int column) const;
    const Value& Get(int column) const;

    long long GetLong(std::string_view name) const { return GetLong(RequireColumn(name)); }
    double GetDouble(std::string_view name) const { return GetDouble(RequireColumn(name)); }
    std::string GetText(std::string_view name) const { return GetText(RequireColumn(name)); }

private:
    std::vector<std::string> m_columns;
    std::vector<Value> m_cells; // row after row
    long m_row = 0;
};

// Names of tables, fields and columns compare without regard to ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Conversions a bound column applies to a value (also used by the one-value queries).
long long ValueToLong(const Value& v);
double ValueToDouble(const Value& v);
std::string ValueToText(const Value& v); // without trailing white space

} // namespace vo::db
