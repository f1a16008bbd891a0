#pragma once

// The class library's archive format, which several of the system's files
// keep (backup sets, report files): integers 32-bit little-endian, doubles
// 64-bit IEEE little-endian, texts as bytes (GBK, converted by the caller)
// with a length prefix: one byte below 255, else FF and a 16-bit length below
// FFFE, else FF FFFF and a 32-bit length. The prefix FF FFFE marks a
// wide-character text, which this system never writes and never reads.

#include <cstddef>
#include <cstdint>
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

    void Int(std::int32_t value);
    void Double(double value);
    // Bytes as they go to the file (already in the file's encoding).
    void Text(std::string_view bytes);
    // A UTF-8 text as GBK, through a converter made once for many texts;
    // throws vo::text::EncodingError as ToGbk does.
    void Text(std::string_view utf8, const vo::text::GbkEncoder& gbk);
    // Bytes written so far (the offset of the next one from where the
    // writer began).
    std::size_t Tell() const { return m_written + m_used; }
    // Writes an integer over the four bytes at an offset Tell gave before: a
    // count known only after what it counts, on a stream that can seek.
    void PatchInt(std::size_t at, std::int32_t value);
    // Writes out the buffer; false when the stream has failed at any point.
    bool Flush();

private:
    // The buffer goes to the stream once it holds kSpillAt bytes; a short
    // text is encoded into it straight, in the room behind that mark.
    static constexpr std::size_t kSpillAt = std::size_t(1) << 16;
    static constexpr std::size_t kRoom = kSpillAt + 256;
    void Put(const char* p, std::size_t n);
    // Hands the buffer to the stream.
    void Spill();

    std::ostream& m_out;
    std::ostream::pos_type m_start;
    std::size_t m_written = 0;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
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
