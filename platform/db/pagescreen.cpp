#include "platform/db/pagescreen.h"

#include "platform/db/enginewritelock.h"
#include "platform/db/safefile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vo::db {

namespace {

std::uint32_t Get4(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

unsigned Get2(const unsigned char* p)
{
    return (unsigned(p[0]) << 8) | p[1];
}

// The engine's variable-length integer at p (before end): its length, 0
// when it runs past end.
inline int GetVarint(const unsigned char* p, const unsigned char* end, std::uint64_t& v)
{
    if (p < end && p[0] < 0x80) {
        v = p[0];
        return 1;
    }
    v = 0;
    for (int i = 0; i < 8; ++i) {
        if (p + i >= end)
            return 0;
        v = (v << 7) | (p[i] & 0x7f);
        if ((p[i] & 0x80) == 0)
            return i + 1;
    }
    if (p + 8 >= end)
        return 0;
    v = (v << 8) | p[8];
    return 9;
}

// What one page holds when it reads as a sound b-tree page (type 0 when it
// does not: such a page may only be an overflow or free page).
struct PageNote {
    std::uint8_t type = 0;
    std::uint32_t next = 0; // the first four bytes: an overflow or trunk page's next
    std::uint32_t children = 0, nChildren = 0; // interior: the cells' children, then the right child
    std::uint32_t overflows = 0, nOverflows = 0;
    std::int64_t firstKey = 0, lastKey = 0; // a table page's rowids or dividers, when it has cells
    std::uint16_t nCells = 0;
};

struct Overflow {
    std::uint32_t first = 0, pages = 0;
};

class Screen {
public:
    Screen(std::uint32_t pageSize, std::uint32_t usable, std::uint32_t nPages)
        : m_pageSize(pageSize), m_usable(usable), m_notes(std::size_t(nPages) + 1),
          m_used((usable + 63) / 64)
    {
        m_maxLocalTable = usable - 35;
        m_maxLocalIndex = (usable - 12) * 64 / 255 - 23;
        m_minLocal = (usable - 12) * 32 / 255 - 23;
    }

    // Reads one page as a b-tree page and notes it; a page that does not
    // read so is noted as no b-tree page.
    void Note(std::uint32_t pgno, const unsigned char* data)
    {
        PageNote& note = m_notes[pgno];
        note.next = Get4(data);
        note.children = static_cast<std::uint32_t>(m_children.size());
        note.overflows = static_cast<std::uint32_t>(m_overflows.size());
        if (!BTreePage(pgno, data, note)) {
            note.type = 0;
            m_children.resize(note.children);
            m_keys.resize(note.children);
            m_overflows.resize(note.overflows);
            note.nChildren = note.nOverflows = 0;
        }
    }

    const PageNote& At(std::uint32_t pgno) const { return m_notes[pgno]; }
    std::uint32_t Child(std::size_t i) const { return m_children[i]; }
    std::int64_t Key(std::size_t i) const { return m_keys[i]; }
    const Overflow& OverflowAt(std::size_t i) const { return m_overflows[i]; }

private:
    // Marks bytes [from, to) of the page as used; false when one already was.
    bool Use(unsigned from, unsigned to)
    {
        for (unsigned i = from; i < to;) {
            const unsigned word = i / 64, bit = i % 64;
            const unsigned n = std::min(64 - bit, to - i);
            const std::uint64_t mask = (n == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << n) - 1)) << bit;
            if (m_used[word] & mask)
                return false;
            m_used[word] |= mask;
            i += n;
        }
        return true;
    }

    bool BTreePage(std::uint32_t pgno, const unsigned char* data, PageNote& note)
    {
        const unsigned hdr = pgno == 1 ? 100 : 0;
        const unsigned type = data[hdr];
        if (type != 2 && type != 5 && type != 10 && type != 13)
            return false;
        note.type = static_cast<std::uint8_t>(type);
        const bool leaf = type == 10 || type == 13, intKey = type == 5 || type == 13;
        const unsigned cellStart = hdr + (leaf ? 8 : 12);
        const unsigned nCells = Get2(data + hdr + 3);
        if (nCells > (m_pageSize - 8) / 6)
            return false;
        note.nCells = static_cast<std::uint16_t>(nCells);
        const unsigned firstContent = cellStart + 2 * nCells;
        unsigned top = Get2(data + hdr + 5);
        if (top == 0)
            top = 65536;
        if (top < firstContent || top > m_usable)
            return false;
        // Only the content area is ever marked.
        for (unsigned w = top / 64; w < m_used.size(); ++w)
            m_used[w] = 0;
        std::size_t usedBytes = 0;
        // Free blocks: in order of offset, within the content, apart.
        for (unsigned pc = Get2(data + hdr + 1); pc != 0;) {
            if (pc < top || pc > m_usable - 4)
                return false;
            const unsigned next = Get2(data + pc), size = Get2(data + pc + 2);
            if (size < 4 || pc + size > m_usable || !Use(pc, pc + size))
                return false;
            usedBytes += size;
            if (next == 0)
                break;
            if (next <= pc + size + 3)
                return false;
            pc = next;
        }
        const unsigned char* const end = data + m_usable;
        const unsigned maxLocal = leaf && intKey ? m_maxLocalTable : m_maxLocalIndex;
        for (unsigned i = 0; i < nCells; ++i) {
            const unsigned pc = Get2(data + cellStart + 2 * i);
            if (pc < top || pc > m_usable - 4)
                return false;
            const unsigned char* p = data + pc;
            if (!leaf) {
                m_children.push_back(Get4(p));
                m_keys.push_back(0);
                p += 4;
            }
            std::uint64_t payload = 0;
            if (type != 5) {
                const int n = GetVarint(p, end, payload);
                if (n == 0 || payload > 0x7fffffff)
                    return false;
                p += n;
            }
            if (intKey) {
                std::uint64_t key = 0;
                const int n = GetVarint(p, end, key);
                if (n == 0)
                    return false;
                p += n;
                const auto rowid = static_cast<std::int64_t>(key);
                if (i > 0 && rowid <= note.lastKey)
                    return false;
                if (i == 0)
                    note.firstKey = rowid;
                note.lastKey = rowid;
                if (!leaf)
                    m_keys.back() = rowid;
            }
            unsigned size = static_cast<unsigned>(p - (data + pc));
            if (type != 5) {
                if (payload <= maxLocal) {
                    size += static_cast<unsigned>(payload);
                    size = std::max(size, 4u);
                } else {
                    const std::uint64_t k = m_minLocal + (payload - m_minLocal) % (m_usable - 4);
                    const std::uint64_t local = k <= maxLocal ? k : m_minLocal;
                    size += static_cast<unsigned>(local) + 4;
                    if (pc + size > m_usable)
                        return false;
                    const std::uint64_t pages = (payload - local + m_usable - 5) / (m_usable - 4);
                    m_overflows.push_back({Get4(data + pc + size - 4), static_cast<std::uint32_t>(pages)});
                }
            }
            if (pc + size > m_usable || !Use(pc, pc + size))
                return false;
            usedBytes += size;
        }
        if (!leaf) {
            m_children.push_back(Get4(data + hdr + 8));
            m_keys.push_back(0);
        }
        note.nChildren = static_cast<std::uint32_t>(m_children.size()) - note.children;
        note.nOverflows = static_cast<std::uint32_t>(m_overflows.size()) - note.overflows;
        // The bytes of the content area in no cell and no free block are the
        // fragments the header counts.
        return (m_usable - top) - usedBytes == data[hdr + 7];
    }

    std::uint32_t m_pageSize, m_usable;
    std::uint32_t m_maxLocalTable = 0, m_maxLocalIndex = 0, m_minLocal = 0;
    std::vector<PageNote> m_notes;
    std::vector<std::uint32_t> m_children;
    std::vector<std::int64_t> m_keys;
    std::vector<Overflow> m_overflows;
    std::vector<std::uint64_t> m_used;
};

// The walk of the b-trees, the overflow chains and the free list over the
// notes: every page used once, each tree's leaves at one depth, a table's
// rowids in order.
class Walk {
public:
    Walk(const Screen& screen, std::uint32_t nPages, std::uint32_t pageSize)
        : m_screen(screen), m_seen(std::size_t(nPages) + 1, 0), m_nPages(nPages)
    {
        // The page that holds the lock bytes of a large file is never used.
        const std::uint32_t pending = 0x40000000u / pageSize + 1;
        if (pending <= nPages)
            m_seen[pending] = 1;
    }

    bool Ref(std::uint32_t pgno)
    {
        if (pgno == 0 || pgno > m_nPages || m_seen[pgno])
            return false;
        m_seen[pgno] = 1;
        return true;
    }

    bool Tree(std::uint32_t root, bool table)
    {
        m_leafDepth = -1;
        m_haveKey = false;
        return Page(root, table, 0);
    }

    bool Chain(std::uint32_t first, std::uint32_t pages)
    {
        std::uint32_t n = 0;
        for (std::uint32_t p = first; p != 0; p = m_screen.At(p).next) {
            if (++n > pages || !Ref(p))
                return false;
        }
        return n == pages;
    }

    bool AllSeen() const
    {
        return std::all_of(m_seen.begin() + 1, m_seen.end(), [](char c) { return c != 0; });
    }

private:
    bool Page(std::uint32_t pgno, bool table, int depth)
    {
        if (depth > 64 || !Ref(pgno))
            return false;
        const PageNote& note = m_screen.At(pgno);
        if (note.type == 0 || (table != (note.type == 5 || note.type == 13)))
            return false;
        for (std::uint32_t i = 0; i < note.nOverflows; ++i) {
            const Overflow& o = m_screen.OverflowAt(note.overflows + i);
            if (!Chain(o.first, o.pages))
                return false;
        }
        const bool leaf = note.type == 10 || note.type == 13;
        if (leaf) {
            if (m_leafDepth < 0)
                m_leafDepth = depth;
            if (depth != m_leafDepth)
                return false;
            if (table && note.nCells > 0) {
                if (m_haveKey && note.firstKey <= m_lastKey)
                    return false;
                m_lastKey = note.lastKey;
                m_haveKey = true;
            }
            return true;
        }
        for (std::uint32_t i = 0; i < note.nChildren; ++i) {
            const std::size_t at = note.children + i;
            if (!Page(m_screen.Child(at), table, depth + 1))
                return false;
            // A divider is at least every rowid left of it and below every
            // rowid right of it.
            if (table && i + 1 < note.nChildren) {
                const std::int64_t divider = m_screen.Key(at);
                if (m_haveKey && divider < m_lastKey)
                    return false;
                m_lastKey = divider;
                m_haveKey = true;
            }
        }
        return true;
    }

    const Screen& m_screen;
    std::vector<char> m_seen;
    std::uint32_t m_nPages;
    int m_leafDepth = -1;
    bool m_haveKey = false;
    std::int64_t m_lastKey = 0;
};

// The file is open in the engine beside the screen (the work's connection,
// the screen's own): its descriptor is closed keeping their locks.
struct File {
    int fd = -1;
    ~File() { CloseKeepingLocks(fd); }
};

bool ReadAt(int fd, unsigned char* into, std::size_t size, off_t at)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, into, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        into += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

struct Root {
    std::uint32_t page;
    bool table;
};

// The roots of the file's b-trees and whether its schema rows hold their
// values in their own kinds, read on a connection holding the file's read
// lock; false when the file is of a form the screen does not read.
bool Roots(sqlite3* db, std::vector<Root>& roots)
{
    roots.push_back({1, true});
    sqlite3_stmt* s = nullptr;
    const char* sql = "SELECT type, rootpage, typeof(type), typeof(name), typeof(tbl_name), typeof(rootpage), "
                      "typeof(sql), upper(coalesce(sql,'')) LIKE '%WITHOUT%ROWID%' FROM sqlite_schema";
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return false;
    }
    bool ok = true;
    int rc;
    while (ok && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        auto text = [s](int c) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            return std::string_view(p ? p : "");
        };
        for (int c = 2; c <= 6; ++c)
            ok = ok && (text(c) == "text" || text(c) == "null" || (c == 5 && text(c) == "integer"));
        ok = ok && text(5) == "integer" && sqlite3_column_int(s, 7) == 0;
        const std::string_view type = text(0);
        const long long root = sqlite3_column_int64(s, 1);
        if (type == "table" || type == "index") {
            ok = ok && root > 0 && root <= 0xffffffffLL;
            roots.push_back({static_cast<std::uint32_t>(root), type == "table"});
        }
    }
    sqlite3_finalize(s);
    return ok && rc == SQLITE_DONE;
}

std::string ScreenFile(sqlite3* db, const std::string& path)
{
    File file;
    file.fd = OpenKeepingLocks(path);
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0)
        return "the file cannot be read";
    unsigned char header[100];
    if (st.st_size < 100 || !ReadAt(file.fd, header, sizeof header, 0))
        return "no header";
    std::uint32_t pageSize = Get2(header + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const std::uint32_t usable = pageSize - header[20];
    // Only the rollback journal's files of fixed pages and no pointer map.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || usable < 480 || header[18] != 1 ||
        header[19] != 1 || Get4(header + 52) != 0)
        return "a form the screen does not read";
    if (st.st_size % pageSize != 0 || st.st_size / pageSize > 0x7fffffff)
        return "a file of part of a page";
    const auto nPages = static_cast<std::uint32_t>(st.st_size / pageSize);
    if (Get4(header + 24) != Get4(header + 92) || Get4(header + 28) != nPages)
        return "a page count not the file's";
    std::vector<Root> roots;
    if (!Roots(db, roots))
        return "a schema the screen does not read";

    Screen screen(pageSize, usable, nPages);
    // Read in runs of pages, in the order of the file: one call and copy
    // for many pages (mapping the file costs more in faults than the copy).
    constexpr std::uint32_t kRun = 256;
    std::vector<unsigned char> run(std::size_t(kRun) * pageSize);
    for (std::uint32_t first = 1; first <= nPages; first += kRun) {
        const std::uint32_t n = std::min(kRun, nPages - first + 1);
        if (!ReadAt(file.fd, run.data(), std::size_t(n) * pageSize, off_t(first - 1) * pageSize))
            return "a page that cannot be read";
        for (std::uint32_t i = 0; i < n; ++i)
            screen.Note(first + i, run.data() + std::size_t(i) * pageSize);
    }

    Walk walk(screen, nPages, pageSize);
    for (const Root& root : roots)
        if (!walk.Tree(root.page, root.table))
            return "a b-tree not sound";
    // The free list: trunk pages of leaf page numbers, as many pages in all
    // as the header says.
    std::int64_t left = Get4(header + 36);
    std::vector<unsigned char> trunk(pageSize);
    for (std::uint32_t p = Get4(header + 32); p != 0; p = screen.At(p).next) {
        if (!walk.Ref(p) || !ReadAt(file.fd, trunk.data(), pageSize, off_t(p - 1) * pageSize))
            return "a free list not sound";
        const std::uint32_t leaves = Get4(trunk.data() + 4);
        if (leaves > usable / 4 - 2)
            return "a free list not sound";
        for (std::uint32_t i = 0; i < leaves; ++i)
            if (!walk.Ref(Get4(trunk.data() + 8 + 4 * i)))
                return "a free list not sound";
        left -= 1 + std::int64_t(leaves);
        if (left < 0)
            return "a free list not sound";
    }
    if (left != 0)
        return "a free list not sound";
    if (!walk.AllSeen())
        return "a page never used";
    return {};
}

} // namespace

std::string ScreenPages(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        result = "the file cannot be opened";
    } else {
        // A read transaction holds the file still while its pages are read
        // beside the engine; a hot journal, or a log the engine reads over
        // the file, is left to the engine's check.
        struct stat st {};
        const bool journal = ::stat((path + "-journal").c_str(), &st) == 0 || InWriteAheadLog(path);
        if (journal || sqlite3_exec(db, "BEGIN;SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK)
            result = "the file is not at rest";
        else
            result = ScreenFile(db, path);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return result;
}

} // namespace vo::db
