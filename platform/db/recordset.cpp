#include "platform/db/recordset.h"

#include "platform/text/number.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vo::db {

namespace {

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Round half to even, as the original converts a real to a whole number.
long long RoundToLong(double d)
{
    if (std::isnan(d))
        return 0;
    double r = std::nearbyint(d);
    if (r >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z')
            y = y - 'A' + 'a';
        if (x != y)
            return false;
    }
    return true;
}

long long ValueToLong(const Value& v)
{
    if (auto p = std::get_if<long long>(&v))
        return *p;
    if (auto p = std::get_if<double>(&v))
        return RoundToLong(*p);
    if (auto p = std::get_if<std::string>(&v))
        return RoundToLong(vo::text::LeadingDouble(*p));
    return 0;
}

double ValueToDouble(const Value& v)
{
    if (auto p = std::get_if<double>(&v))
        return *p;
    if (auto p = std::get_if<long long>(&v))
        return static_cast<double>(*p);
    if (auto p = std::get_if<std::string>(&v))
        return vo::text::LeadingDouble(*p);
    return 0.0;
}

std::string ValueToText(const Value& v)
{
    if (auto p = std::get_if<std::string>(&v)) {
        std::size_t n = p->size();
        while (n > 0 && IsWhite((*p)[n - 1]))
            --n;
        return p->substr(0, n);
    }
    if (auto p = std::get_if<long long>(&v))
        return vo::text::FormatLong(*p);
    if (auto p = std::get_if<double>(&v)) {
        // Fifteen significant digits, as the original shows a real as text.
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, *p, std::chars_format::general, 15);
        return std::string(buf, res.ptr);
    }
    return {};
}

Recordset::Recordset(std::vector<std::string> columns, std::vector<Value> cells)
    : m_columns(std::move(columns)), m_cells(std::move(cells))
{
}

long Recordset::RowCount() const
{
    return m_columns.empty() ? 0 : static_cast<long>(m_cells.size() / m_columns.size());
}

void Recordset::MoveNext()
{
    if (IsEOF())
        throw DbError("No current record.");
    ++m_row;
}

const std::string& Recordset::ColumnName(int column) const
{
    if (column < 0 || column >= ColumnCount())
        throw DbError("Item not found in this collection.");
    return m_columns[column];
}

int Recordset::ColumnIndex(std::string_view name) const
{
    for (int i = 0; i < ColumnCount(); ++i)
        if (EqualsNoCase(m_columns[i], name))
            return i;
    return -1;
}

int Recordset::RequireColumn(std::string_view name) const
{
    int i = ColumnIndex(name);
    if (i < 0)
        throw DbError("Item not found in this collection: " + std::string(name));
    return i;
}

const Value& Recordset::Get(int column) const
{
    if (column < 0 || column >= ColumnCount())
        throw DbError("Item not found in this collection.");
    if (IsEOF())
        throw DbError("No current record.");
    return m_cells[static_cast<std::size_t>(m_row) * m_columns.size() + column];
}

bool Recordset::IsNull(int column) const
{
    return std::holds_alternative<std::monostate>(Get(column));
}

long long Recordset::GetLong(int column) const
{
    return ValueToLong(Get(column));
}

double Recordset::GetDouble(int column) const
{
    return ValueToDouble(Get(column));
}

std::string Recordset::GetText(int column) const
{
    return ValueToText(Get(column));
}

} // namespace vo::db
