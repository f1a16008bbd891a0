#pragma once

// The class library's archive format, which several of the system's files
// keep (backup sets, report files): integers 32-bit little-endian, doubles
// 64-bit IEEE little-endian, texts as bytes (GBK, converted by the caller)
// with a length prefix: one byte below 255, else FF and a 16-bit length below
// FFFE, else FF FFFF and a 32-bit length. The prefix FF FFFE marks a
// wide-character text, which this system never writes and never reads.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace vo::text {
class GbkEncoder;
class GbkDecoder;
} // namespace vo::text

namespace vo::fw {

// Writes through a buffer of 64 KiB, handed to the stream whole (a set of a
// year file is large: a smaller piece costs a call of the system each). A
// failing stream is not reported on the way: Flush tells, after which
// nothing written since is to be trusted.
class ArchiveWriter {
public:
    explicit ArchiveWriter(std::ostream& out);
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // Inline where the buffer has room: a backup writes every value of
    // every row through these.
    void Int(std::int32_t value)
    {
        if (m_used + 4 > kRoom)
            return IntSpilling(static_cast<std::uint32_t>(value));
        StoreInt(m_buffer.get() + m_used, value);
        Wrote(4);
    }
    void Double(double value)
    {
        if (m_used + 8 > kRoom) {
            std::uint64_t u = 0;
            std::memcpy(&u, &value, sizeof u);
            return DoubleSpilling(u);
        }
        StoreDouble(m_buffer.get() + m_used, value);
        Wrote(8);
    }
    // A run of integers and doubles of n bytes in all (a row's numbers) with
    // its room checked once: Room gives where they go, null when the buffer
    // has not the room (the caller then writes them one by one); StoreInt
    // and StoreDouble put each in place as Int and Double do and answer
    // where the next goes; Stored counts the run once it is whole.
    char* Room(std::size_t n) { return m_used + n <= kRoom ? m_buffer.get() + m_used : nullptr; }
    static char* StoreInt(char* at, std::int32_t value)
    {
        const auto u = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
        return at + 4;
    }
    static char* StoreDouble(char* at, double value)
    {
        std::uint64_t u = 0;
        std::memcpy(&u, &value, sizeof u);
        for (int i = 0; i < 8; ++i)
            at[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
        return at + 8;
    }
    void Stored(std::size_t n) { Wrote(n); }
    // Bytes as they go to the file (already in the file's encoding).
    void Text(std::string_view bytes);
    // A UTF-8 text as GBK, through a converter made once for many texts;
    // throws vo::text::EncodingError as ToGbk does. A short text of ASCII
    // (codes, dates, marks: most texts of a year file) is its own GBK: it
    // is tested and copied in one pass, inline.
    void Text(std::string_view utf8, const vo::text::GbkEncoder& gbk)
    {
        const std::size_t n = utf8.size();
        if (n >= 255 || m_used + 1 + n > kRoom)
            return TextEncoding(utf8, gbk);
        char* at = m_buffer.get() + m_used;
        if (!CopyAscii(utf8.data(), n, at + 1))
            return TextEncoding(utf8, gbk);
        *at = static_cast<char>(n);
        Wrote(1 + n);
    }
    // Bytes written so far (the offset of the next one from where the
    // writer began).
    std::size_t Tell() const { return m_written + m_used; }
    // Writes an integer over the four bytes at an offset Tell gave before: a
    // count known only after what it counts, on a stream that can seek.
    void PatchInt(std::size_t at, std::int32_t value);
    // Writes out the buffer; false when the stream has failed at any point.
    bool Flush();
    // For a large file that is synced before it is put in place (fd its
    // descriptor): every few megabytes handed to the stream, the system is
    // asked to start writing them to the disk, so that the disk works while
    // the rest is made and the sync finds little left to write.
    void WriteBackAsWritten(int fd) { m_writeBackFd = fd; }

private:
    // The buffer goes to the stream once it holds kSpillAt bytes; a short
    // text is encoded into it straight, in the room behind that mark.
    static constexpr std::size_t kSpillAt = std::size_t(1) << 16;
    static constexpr std::size_t kRoom = kSpillAt + 256;
    void Put(const char* p, std::size_t n);
    // Hands the buffer to the stream.
    void Spill();
    // Counts bytes put into the buffer; hands it over once it is full.
    void Wrote(std::size_t n)
    {
        m_used += n;
        if (m_used >= kSpillAt)
            Spill();
    }
    // Copies n bytes to `to` while they are ASCII, eight at a time (a short
    // tail as an overlapping eight, four or single bytes, never reading
    // past the text); false at the first byte that is not, with the bytes
    // at `to` left undefined. An empty text may have no bytes at all.
    static bool CopyAscii(const char* from, std::size_t n, char* to)
    {
        constexpr std::uint64_t kHigh8 = 0x8080808080808080ULL;
        constexpr std::uint32_t kHigh4 = 0x80808080U;
        if (n >= 8) {
            std::uint64_t chunk = 0;
            std::size_t i = 0;
            for (; i + 8 <= n; i += 8) {
                std::memcpy(&chunk, from + i, 8);
                if ((chunk & kHigh8) != 0)
                    return false;
                std::memcpy(to + i, &chunk, 8);
            }
            if (i < n) {
                std::memcpy(&chunk, from + n - 8, 8);
                if ((chunk & kHigh8) != 0)
                    return false;
                std::memcpy(to + n - 8, &chunk, 8);
            }
            return true;
        }
        if (n >= 4) {
            std::uint32_t head = 0, tail = 0;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + n - 4, 4);
            if (((head | tail) & kHigh4) != 0)
                return false;
            std::memcpy(to, &head, 4);
            std::memcpy(to + n - 4, &tail, 4);
            return true;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (static_cast<unsigned char>(from[i]) >= 0x80)
                return false;
            to[i] = from[i];
        }
        return true;
    }
    void IntSpilling(std::uint32_t u);
    void DoubleSpilling(std::uint64_t u);
    void TextEncoding(std::string_view utf8, const vo::text::GbkEncoder& gbk);

    std::ostream& m_out;
    std::ostream::pos_type m_start;
    std::size_t m_written = 0;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
    static constexpr std::size_t kWriteBackStep = std::size_t(8) << 20;
    int m_writeBackFd = -1;
    std::size_t m_writeBackAt = kWriteBackStep;
};

// Reads from bytes in memory. Every read checks the bytes that remain and
// answers false (moving nothing further) when they do not suffice, when a
// length prefix is not in its shortest form, or for a wide-character text.
class ArchiveReader {
public:
    // With a converter, GBK texts are read through it (many texts in a row).
    explicit ArchiveReader(std::string_view data, const vo::text::GbkDecoder* gbk = nullptr)
        : m_data(data), m_gbk(gbk)
    {
    }

    bool Int(std::int32_t& value);
    bool Double(double& value);
    bool Text(std::string_view& bytes);
    // A GBK text, as UTF-8.
    bool Text(std::string& utf8);

    std::size_t Remaining() const { return m_data.size() - m_pos; }
    std::size_t Position() const { return m_pos; }
    void Seek(std::size_t pos) { m_pos = pos < m_data.size() ? pos : m_data.size(); }

private:
    std::string_view m_data;
    const vo::text::GbkDecoder* m_gbk;
    std::size_t m_pos = 0;
};

} // namespace vo::fw
