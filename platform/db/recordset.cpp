/*
 * Stores a query result as packed cells and turns them back into typed values on request. The Add
 * calls append cells in row order, NewCell opens blocks as they fill, and the reading calls go
 * through CellOf and View to find a cell and decode its kind byte. Long texts sit in separate
 * blocks, and their cells hold addresses into those blocks. Blocks come from a pool shared by all
 * threads and guarded by a mutex, and go back to it through the deleter of their owning pointer.
 * Column names resolve through an open-addressing hash table built once in the constructor.
 */
#include "platform/db/recordset.h"

#include "platform/text/number.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VO_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VO_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
// The feature test stands in an inner #if because a preprocessor without __has_feature could not
// parse the call, even behind a defined() test on the same line.
#define VO_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VO_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#endif
#endif
#ifndef VO_POISON
// Both arguments are still evaluated as void, so variables passed here do not become unused in a
// build without the sanitizer.
#define VO_POISON(p, n) ((void)(p), (void)(n))
#define VO_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace vo::db {

namespace {

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimRight(std::string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && IsWhite(s[n - 1]))
        --n;
    return s.substr(0, n);
}

// Round half to even, as the original converts a real to a whole number.
long long RoundToLong(double d)
{
    if (std::isnan(d))
        return 0;
    // nearbyint follows the current rounding mode, which is half to even by default: 2.5 gives 2
    // and 3.5 gives 4.
    double r = std::nearbyint(d);
    // Casting a double outside the range of long long is undefined, so values from 9.2e18 up,
    // infinity included, clamp to the largest number, and likewise below.
    if (r >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

std::string RealText(double d)
{
    // Fifteen significant digits, as the original shows a real as text.
    char buf[64];
    // The general format drops trailing zeros, so 0.1 + 0.2 reads "0.3", and it ignores the
    // locale. The buffer is far larger than the longest result, and the text is not
    // null-terminated, hence the end pointer below.
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

// Folds A to Z and leaves other bytes as they are, whatever the locale. NameHash and EqualsNoCase
// must both use it: names that compare equal but hash differently would not be found.
unsigned char Lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// FNV-1a of the name with ASCII letters in lower case.
std::uint32_t NameHash(std::string_view name)
{
    std::uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ Lower(static_cast<unsigned char>(c))) * 16777619u;
    return h;
}

// Kind bytes of the cells: the kinds of ValueView for a null, a number and a
// text kept in a text block; a text of n bytes (n <= 8) kept in the cell
// itself is kInlineText + n.
constexpr std::uint8_t kInlineText = 4;
// Inline texts thus take the kinds 4 (empty) to 12 (eight bytes). They must stay above the last
// kind of ValueView, since View treats any kind it does not list as an inline text.
constexpr std::size_t kInlineMax = sizeof(std::uint64_t);

// Blocks of recordsets that ended, kept for the next recordsets: the
// allocator would give large blocks back to the system, and the next large
// result would fault in every page again, which costs more than the copying
// of its values. Bounded, so that one large result does not keep its memory
// for ever. Blocks of another size (a long text) are never kept. Shared
// between threads (the page check runs on one of its own).
class BlockPool {
public:
    // One bound of 32 MiB for both block sizes together, counted in m_keptBytes.
    static constexpr std::size_t kKeepBytes = 32u << 20;

    static BlockPool& Instance()
    {
        // Never destroyed: a recordset may end after the static objects.
        static BlockPool* pool = new BlockPool;
        return *pool;
    }

    BlockPool()
    {
        // Room reserved once, so that giving back never allocates.
        for (int i = 0; i < 2; ++i)
            m_kept[i].reserve(kKeepBytes / kSizes[i] + 1);
    }

    // Hands out a kept block of exactly this size, else allocates one. The contents are whatever
    // the last user left, so callers must write before they read.
    char* Take(std::size_t size)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (std::vector<char*>* kept = Kept(size); kept && !kept->empty()) {
                char* block = kept->back();
                kept->pop_back();
                m_keptBytes -= size;
                VO_UNPOISON(block, size);
                return block;
            }
        }
        // Allocated after the lock is released, so a slow allocation does not hold up other
        // threads.
        return static_cast<char*>(::operator new(size));
    }

    // Runs from a deleter and is noexcept, so it must not allocate: the capacity test keeps
    // push_back within the room reserved in the constructor. A block that does not fit the bound
    // or has another size is freed outside the lock.
    void Give(char* block, std::size_t size) noexcept
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::vector<char*>* kept = Kept(size);
            if (kept && m_keptBytes + size <= kKeepBytes && kept->size() < kept->capacity()) {
                // A dangling view into a finished recordset still fails under the sanitizer.
                VO_POISON(block, size);
                kept->push_back(block);
                m_keptBytes += size;
                return;
            }
        }
        ::operator delete(block);
    }

private:
    static constexpr std::size_t kSizes[2] = {detail::kCellBlock, detail::kTextChunk};

    std::vector<char*>* Kept(std::size_t size)
    {
        // The index in kSizes is also the index in m_kept, so a size and its list stay paired.
        for (int i = 0; i < 2; ++i)
            if (kSizes[i] == size)
                return &m_kept[i];
        return nullptr;
    }

    std::mutex m_mutex;
    std::vector<char*> m_kept[2];
    std::size_t m_keptBytes = 0;
};

// The deleter carries the size, because the pool needs it to choose the list and to keep its byte
// count right.
detail::RecordsetBlock NewBlock(std::size_t size)
{
    return detail::RecordsetBlock(BlockPool::Instance().Take(size), detail::GiveBackBlock{size});
}

// The text of the result points into v, so the view must not outlive it. An empty Value leaves the
// default kind, Null.
ValueView ViewOf(const Value& v)
{
    ValueView out;
    if (auto p = std::get_if<long long>(&v)) {
        out.kind = ValueView::Integer;
        out.integer = *p;
    } else if (auto p = std::get_if<double>(&v)) {
        out.kind = ValueView::Real;
        out.real = *p;
    } else if (auto p = std::get_if<std::string>(&v)) {
        out.kind = ValueView::Text;
        out.text = *p;
    }
    return out;
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

long long ValueToLong(const ValueView& v)
{
    switch (v.kind) {
    case ValueView::Integer:
        return v.integer;
    case ValueView::Real:
        return RoundToLong(v.real);
    case ValueView::Text:
        // A text goes through a double, so whole numbers beyond 2^53 may lose their last digits
        // here, while a stored integer is returned exactly.
        return RoundToLong(vo::text::LeadingDouble(v.text));
    default:
        return 0;
    }
}

double ValueToDouble(const ValueView& v)
{
    switch (v.kind) {
    case ValueView::Integer:
        return static_cast<double>(v.integer);
    case ValueView::Real:
        return v.real;
    case ValueView::Text:
        return vo::text::LeadingDouble(v.text);
    default:
        return 0.0;
    }
}

std::string ValueToText(const ValueView& v)
{
    switch (v.kind) {
    case ValueView::Integer:
        return vo::text::FormatLong(v.integer);
    case ValueView::Real:
        return RealText(v.real);
    case ValueView::Text:
        return std::string(TrimRight(v.text));
    default:
        return {};
    }
}

Value ToValue(const ValueView& v)
{
    switch (v.kind) {
    case ValueView::Integer:
        return v.integer;
    case ValueView::Real:
        return v.real;
    case ValueView::Text:
        return std::string(v.text);
    default:
        return std::monostate{};
    }
}

long long ValueToLong(const Value& v)
{
    return ValueToLong(ViewOf(v));
}

double ValueToDouble(const Value& v)
{
    return ValueToDouble(ViewOf(v));
}

std::string ValueToText(const Value& v)
{
    return ValueToText(ViewOf(v));
}

// ---- ColumnNames ----------------------------------------------------------------

ColumnNames::ColumnNames(std::vector<std::string> names) : m_names(std::move(names))
{
    // The size is a power of two, so a mask can replace the remainder, and at least twice the
    // number of names: 3 names give 8 slots. The table is at most half full, which guarantees the
    // empty slot that ends each probe.
    std::size_t size = 4;
    while (size < 2 * m_names.size())
        size *= 2;
    m_slots.assign(size, 0);
    m_hashes.reserve(m_names.size());
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        const std::uint32_t h = NameHash(m_names[i]);
        // Stored for duplicates too, before they are skipped, so that m_hashes keeps the same
        // indexes as m_names.
        m_hashes.push_back(h);
        // The first of equal names wins, as a scan from the left would find it.
        if (Find(m_names[i]) >= 0)
            continue;
        std::size_t slot = h & (size - 1);
        while (m_slots[slot] != 0)
            slot = (slot + 1) & (size - 1);
        // Stored as index + 1 because 0 marks an empty slot.
        m_slots[slot] = static_cast<int>(i) + 1;
    }
}

const std::string& ColumnNames::Name(int column) const
{
    if (column < 0 || column >= Count())
        throw DbError("Item not found in this collection.");
    return m_names[static_cast<std::size_t>(column)];
}

int ColumnNames::Find(std::string_view name) const
{
    // A default-constructed object has no slots; without this test the mask below would wrap round
    // and the loop would read out of bounds.
    if (m_slots.empty())
        return -1;
    const std::uint32_t h = NameHash(name);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = h & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const auto i = static_cast<std::size_t>(m_slots[slot] - 1);
        // The hash is compared first to spare most text comparisons; the names still decide, since
        // different names can share a hash.
        if (m_hashes[i] == h && EqualsNoCase(m_names[i], name))
            return static_cast<int>(i);
    }
    return -1;
}

int ColumnNames::Require(std::string_view name) const
{
    int i = Find(name);
    if (i < 0)
        throw DbError("Item not found in this collection: " + std::string(name));
    return i;
}

// ---- Recordset ------------------------------------------------------------------

void detail::GiveBackBlock::operator()(char* block) const noexcept
{
    BlockPool::Instance().Give(block, size);
}

Recordset::Recordset(std::vector<std::string> columns) : m_columns(std::move(columns)) {}

// Appends a cell, writes its kind byte and returns the place for its value, which the caller must
// fill at once because the cell already counts. With 8192 cells a block, cell 10000 is at position
// 1808 of the second block.
std::uint64_t* Recordset::NewCell(std::uint8_t kind)
{
    const std::size_t at = m_cells & (kCellChunk - 1);
    if (at == 0)
        m_cellBlocks.push_back(NewBlock(kCellBlock));
    char* block = m_cellBlocks.back().get();
    // The kind bytes follow the 8192 values in the same block, so the values stay aligned to eight
    // bytes.
    reinterpret_cast<std::uint8_t*>(block + kCellChunk * sizeof(std::uint64_t))[at] = kind;
    ++m_cells;
    return reinterpret_cast<std::uint64_t*>(block) + at;
}

void Recordset::AddNull()
{
    *NewCell(ValueView::Null) = 0;
}

void Recordset::AddInteger(long long value)
{
    *NewCell(ValueView::Integer) = static_cast<std::uint64_t>(value);
}

void Recordset::AddReal(double value)
{
    std::memcpy(NewCell(ValueView::Real), &value, sizeof value);
}

void Recordset::AddText(std::string_view text)
{
    // An empty text gets kind 4 and so stays distinct from a null.
    if (text.size() <= kInlineMax) {
        std::uint64_t* cell = NewCell(static_cast<std::uint8_t>(kInlineText + text.size()));
        *cell = 0;
        if (!text.empty())
            std::memcpy(cell, text.data(), text.size());
        return;
    }
    // A longer text is its length (7 bits a byte, lowest first) and its bytes.
    unsigned char head[10];
    std::size_t headSize = 0;
    for (std::size_t n = text.size();; n >>= 7) {
        // The high bit says that another byte follows: a length of 300 is stored as 0xAC, 0x02.
        // Ten bytes are enough for 64 bits.
        head[headSize++] = static_cast<unsigned char>((n & 0x7F) | (n >= 0x80 ? 0x80 : 0));
        if (n < 0x80)
            break;
    }
    const std::size_t need = headSize + text.size();
    // A text is not split between blocks, so what is left of the last block stays unused when the
    // next text does not fit.
    if (m_textUsed + need > kTextChunk || m_texts.empty()) {
        const std::size_t size = need > kTextChunk ? need : kTextChunk;
        m_texts.push_back(NewBlock(size));
        m_textBytes += size;
        m_textUsed = 0;
    }
    char* at = m_texts.back().get() + m_textUsed;
    std::memcpy(at, head, headSize);
    std::memcpy(at + headSize, text.data(), text.size());
    // After a text with a block of its own the position is set to full, so that the next long text
    // opens a new block.
    m_textUsed = need > kTextChunk ? kTextChunk : m_textUsed + need;
    // The cell can hold a plain address because blocks do not move when m_texts grows or the
    // recordset is moved.
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    *NewCell(ValueView::Text) = static_cast<std::uint64_t>(address);
}

long Recordset::RowCount() const
{
    // Without columns there are no rows, and the division by zero is avoided. A row still being
    // filled is not counted: 7 cells in 3 columns are 2 rows.
    return m_columns.Count() == 0 ? 0
                                  : static_cast<long>(m_cells / static_cast<std::size_t>(m_columns.Count()));
}

void Recordset::MoveNext()
{
    // Stepping from the last row to the end is allowed; a further step raises.
    if (IsEOF())
        throw DbError("No current record.");
    ++m_row;
}

std::size_t Recordset::CellOf(int column) const
{
    if (column < 0 || column >= ColumnCount())
        throw DbError("Item not found in this collection.");
    if (IsEOF())
        throw DbError("No current record.");
    // Cells lie row after row: with 5 columns, column 3 of row 2 is cell 13.
    return static_cast<std::size_t>(m_row) * static_cast<std::size_t>(m_columns.Count()) +
           static_cast<std::size_t>(column);
}

ValueView Recordset::View(int column) const
{
    const std::size_t cell = CellOf(column);
    const char* block = m_cellBlocks[cell >> kCellChunkBits].get();
    const std::size_t at = cell & (kCellChunk - 1);
    const auto* value = reinterpret_cast<const std::uint64_t*>(block) + at;
    const std::uint8_t kind = reinterpret_cast<const std::uint8_t*>(block + kCellChunk * sizeof(std::uint64_t))[at];
    ValueView v;
    switch (kind) {
    case ValueView::Null:
        break;
    case ValueView::Integer:
        v.kind = ValueView::Integer;
        v.integer = static_cast<long long>(*value);
        break;
    case ValueView::Real:
        v.kind = ValueView::Real;
        std::memcpy(&v.real, value, sizeof v.real);
        break;
    case ValueView::Text: {
        v.kind = ValueView::Text;
        const auto* p = reinterpret_cast<const unsigned char*>(static_cast<std::uintptr_t>(*value));
        std::size_t n = 0;
        // Reads back the length AddText wrote, seven bits at a time from the lowest: 0xAC, 0x02
        // gives 44 + (2 << 7) = 300. p then stands on the first byte of the text.
        for (int shift = 0;; shift += 7) {
            const unsigned char b = *p++;
            n |= static_cast<std::size_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0)
                break;
        }
        v.text = std::string_view(reinterpret_cast<const char*>(p), n);
        break;
    }
    default:
        v.kind = ValueView::Text;
        // The view points into the cell itself, and the length is what the kind byte holds above
        // kInlineText.
        v.text = std::string_view(reinterpret_cast<const char*>(value), kind - kInlineText);
        break;
    }
    return v;
}

const Value& Recordset::Get(int column) const
{
    // Read first, so that a wrong column or the end of the rows raises before the cache below is
    // touched.
    const ValueView v = View(column);
    if (m_current.size() != static_cast<std::size_t>(ColumnCount())) {
        m_current.assign(static_cast<std::size_t>(ColumnCount()), Value());
        // No row has the index -1, so each column counts as not yet made.
        m_currentRow.assign(static_cast<std::size_t>(ColumnCount()), -1);
    }
    const auto c = static_cast<std::size_t>(column);
    // Converted once per column and row; asking again on the same row returns the same object
    // without copying the text anew.
    if (m_currentRow[c] != m_row) {
        m_current[c] = ToValue(v);
        m_currentRow[c] = m_row;
    }
    return m_current[c];
}

bool Recordset::IsNull(int column) const
{
    return View(column).kind == ValueView::Null;
}

long long Recordset::GetLong(int column) const
{
    return ValueToLong(View(column));
}

double Recordset::GetDouble(int column) const
{
    return ValueToDouble(View(column));
}

std::string Recordset::GetText(int column) const
{
    return ValueToText(View(column));
}

std::size_t Recordset::MemoryBytes() const
{
    // Counts whole blocks, their unused room included, but not the column names or the values
    // cached by Get.
    return m_cellBlocks.size() * kCellBlock + m_textBytes;
}

} // namespace vo::db
