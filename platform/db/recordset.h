#pragma once

// The rows of one SELECT, read at once when the statement runs, so that the
// caller may change the same tables while it walks them and sees each row
// once (the keyset behaviour of the original's dynaset). The values are kept
// packed: eight bytes and a kind byte a cell, a text of up to eight bytes in
// its cell, longer texts side by side in large blocks, so that a big result
// costs little more than its data. The blocks of a recordset that ends are
// kept for the next ones up to a bound: reading a large result into memory
// the process already holds costs no page faults.

#include "platform/db/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vo::db {

// One value as the engine or a recordset holds it, the text not copied.
struct ValueView {
    enum Kind : std::uint8_t { Null, Integer, Real, Text };
    Kind kind = Null;
    long long integer = 0;
    double real = 0.0;
    std::string_view text;
};

// Conversions a bound column applies to a value; texts lose trailing white space.
long long ValueToLong(const ValueView& v);
double ValueToDouble(const ValueView& v);
std::string ValueToText(const ValueView& v);
Value ToValue(const ValueView& v);

// The result columns of a statement, found by name without regard to ASCII
// case through a small hash table.
class ColumnNames {
public:
    ColumnNames() = default;
    explicit ColumnNames(std::vector<std::string> names);

    int Count() const { return static_cast<int>(m_names.size()); }
    const std::string& Name(int column) const;
    // -1 when absent.
    int Find(std::string_view name) const;
    // Raises DbError when absent.
    int Require(std::string_view name) const;

private:
    std::vector<std::string> m_names;
    std::vector<std::uint32_t> m_hashes;
    std::vector<int> m_slots; // column + 1, 0 for an empty slot; size a power of two
};

namespace detail {
// A block of cells: 8192 values of eight bytes, then their kind bytes.
inline constexpr int kCellChunkBits = 13;
inline constexpr std::size_t kCellChunk = std::size_t{1} << kCellChunkBits;
inline constexpr std::size_t kCellBlock = kCellChunk * (sizeof(std::uint64_t) + 1);
// A block of texts longer than a cell.
inline constexpr std::size_t kTextChunk = 256 * 1024;

// Gives a block of a recordset back to the pool of blocks, or frees it.
struct GiveBackBlock {
    std::size_t size = 0;
    void operator()(char* block) const noexcept;
};
using RecordsetBlock = std::unique_ptr<char[], GiveBackBlock>;
} // namespace detail

class Recordset {
public:
    Recordset() = default;
    // An empty result with these columns; the rows are added cell by cell,
    // row after row.
    explicit Recordset(std::vector<std::string> columns);
    Recordset(Recordset&&) noexcept = default;
    Recordset& operator=(Recordset&&) noexcept = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    ~Recordset() = default;

    void AddNull();
    void AddInteger(long long value);
    void AddReal(double value);
    void AddText(std::string_view text);

    bool IsEOF() const { return m_row >= RowCount(); }
    void MoveNext();
    // Number of rows the statement returned.
    long RowCount() const;
    // Index of the current row, 0-based.
    long RowIndex() const { return m_row; }

    int ColumnCount() const { return m_columns.Count(); }
    const std::string& ColumnName(int column) const { return m_columns.Name(column); }
    // Index of a column by name, ignoring ASCII case; -1 when absent.
    int ColumnIndex(std::string_view name) const { return m_columns.Find(name); }
    // Like ColumnIndex, but an absent name raises DbError.
    int RequireColumn(std::string_view name) const { return m_columns.Require(name); }

    // Values of the current row. A NULL reads as 0, 0.0 or an empty text;
    // values are converted to the kind asked for; texts lose trailing white
    // space. Reading past the last row raises DbError.
    bool IsNull(int column) const;
    long long GetLong(int column) const;
    double GetDouble(int column) const;
    std::string GetText(int column) const;
    // The value as stored; the reference holds until the next MoveNext.
    const Value& Get(int column) const;
    // The value as stored, without a copy of a text; valid while the recordset lives.
    ValueView View(int column) const;

    long long GetLong(std::string_view name) const { return GetLong(RequireColumn(name)); }
    double GetDouble(std::string_view name) const { return GetDouble(RequireColumn(name)); }
    std::string GetText(std::string_view name) const { return GetText(RequireColumn(name)); }

    // Bytes the rows take in memory.
    std::size_t MemoryBytes() const;

private:
    static constexpr int kCellChunkBits = detail::kCellChunkBits;
    static constexpr std::size_t kCellChunk = detail::kCellChunk;
    static constexpr std::size_t kCellBlock = detail::kCellBlock;
    static constexpr std::size_t kTextChunk = detail::kTextChunk;

    std::size_t CellOf(int column) const;
    // The eight bytes of a new cell of the kind (a kind byte as View reads it).
    std::uint64_t* NewCell(std::uint8_t kind);

    ColumnNames m_columns;
    std::vector<detail::RecordsetBlock> m_cellBlocks;
    std::size_t m_cells = 0;
    // Texts longer than a cell: blocks of kTextChunk bytes, a longer text in
    // a block of its own.
    std::vector<detail::RecordsetBlock> m_texts;
    std::size_t m_textUsed = kTextChunk; // bytes used of the last block
    std::size_t m_textBytes = 0;         // bytes of all blocks
    long m_row = 0;
    // The current row's values, made when Get asks for them.
    mutable std::vector<Value> m_current;
    mutable std::vector<long> m_currentRow;
};

// Names of tables, fields and columns compare without regard to ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Conversions a bound column applies to a value (also used by the one-value queries).
long long ValueToLong(const Value& v);
double ValueToDouble(const Value& v);
std::string ValueToText(const Value& v); // without trailing white space

} // namespace vo::db
