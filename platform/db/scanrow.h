#pragma once

// One row of a scan (Database::Scan): the values of the statement's columns
// as the engine holds them while it hands the row over, each read when the
// caller asks for it. The reading is inline, so that a caller's work on
// millions of rows reads each value straight into what it computes instead
// of every value being copied into a row of views first. Only the code that
// scans includes this header: it is the one place outside the database
// layer that sees the engine's values.

#include "platform/db/jetfunctions.h"
#include "platform/db/recordset.h"

#include <sqlite3.h>

#include <cstddef>
#include <iterator>
#include <string_view>

namespace vo::db {

// A value of the engine as a view, without a copy of its text; a BLOB is
// read as the bytes of a text. Always inline, so that what the caller does
// with the kind is decided in the same switch.
[[gnu::always_inline]] inline ValueView ValueViewOf(sqlite3_value* value)
{
    ValueView v;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        v.kind = ValueView::Integer;
        v.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        v.kind = ValueView::Real;
        v.real = sqlite3_value_double(value);
        break;
    case SQLITE_NULL:
        break;
    default: {
        v.kind = ValueView::Text;
        // The bytes are asked after the text, which may convert the value.
        auto* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
        v.text = std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
        break;
    }
    }
    return v;
}

// A number column as the engine's sums read it: NULL as 0, a text by Val.
// Inline: the scans' receivers read every line's amounts through it.
[[gnu::always_inline]] inline double SummedNumber(const ValueView& v)
{
    switch (v.kind) {
    case ValueView::Integer:
        return static_cast<double>(v.integer);
    case ValueView::Real:
        return v.real;
    case ValueView::Text:
        return JetVal(v.text);
    default:
        return 0.0;
    }
}

// A whole number column: a stored integer as it is, any other kind as
// ValueToLong reads it.
[[gnu::always_inline]] inline long long WholeNumber(const ValueView& v)
{
    return v.kind == ValueView::Integer ? v.integer : ValueToLong(v);
}

// The values of one row of a scan, in the order of the statement's columns;
// valid during the call that receives them. Each [] reads the value from
// the engine: a caller that needs one twice keeps the view.
class ScanRow {
public:
    ScanRow(sqlite3_value* const* values, std::size_t count) : m_values(values), m_count(count) {}

    std::size_t size() const { return m_count; }
    // Always inline, as ValueViewOf: a receiver reads every value of every row.
    [[gnu::always_inline]] ValueView operator[](std::size_t column) const
    {
        return ValueViewOf(m_values[column]);
    }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ValueView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ValueView;

        explicit Iterator(sqlite3_value* const* at) : m_at(at) {}
        ValueView operator*() const { return ValueViewOf(*m_at); }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        sqlite3_value* const* m_at;
    };
    Iterator begin() const { return Iterator(m_values); }
    Iterator end() const { return Iterator(m_values + m_count); }

private:
    sqlite3_value* const* m_values;
    std::size_t m_count;
};

} // namespace vo::db
