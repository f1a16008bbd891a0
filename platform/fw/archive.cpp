/*
 * Encodes integers, doubles and texts into a memory buffer that goes to a stream in large pieces,
 * and decodes the same layout from bytes in memory. On the writing side, Put and TextEncoding fill
 * the buffer and Spill empties it, so the bytes written so far are those handed over plus those
 * still held. The reading side moves one position forward, and a failed read leaves it where it
 * was.
 */
#include "platform/fw/archive.h"

#include "platform/text/gbk.h"

#include <cstring>
#include <fcntl.h>

namespace vo::fw {

// The stream's position is kept because offsets count from here: PatchInt adds it back when the
// stream already held something before.
ArchiveWriter::ArchiveWriter(std::ostream& out)
    : m_out(out), m_start(out.tellp()), m_buffer(std::make_unique_for_overwrite<char[]>(kRoom))
{
}

void ArchiveWriter::IntSpilling(std::uint32_t u)
{
    const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                       static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
    Put(b, 4);
}

void ArchiveWriter::DoubleSpilling(std::uint64_t u)
{
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    Put(b, 8);
}

void ArchiveWriter::Text(std::string_view bytes)
{
    // 300 bytes get the prefix FF 2C 01. A length of exactly FFFE already takes the 32-bit form,
    // since FF FFFE would read as the wide-character marker.
    const std::size_t n = bytes.size();
    if (n < 255) {
        const char b = static_cast<char>(n);
        Put(&b, 1);
    } else if (n < 0xFFFE) {
        const char b[3] = {'\xFF', static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF)};
        Put(b, 3);
    } else {
        const char b[3] = {'\xFF', '\xFF', '\xFF'};
        Put(b, 3);
        Int(static_cast<std::int32_t>(n));
    }
    Put(bytes.data(), n);
}

void ArchiveWriter::TextEncoding(std::string_view utf8, const vo::text::GbkEncoder& gbk)
{
    // A short text is encoded straight into the buffer behind its one-byte
    // length (GBK is never longer than UTF-8).
    if (utf8.size() < 255) {
        if (m_used + 1 + utf8.size() > kRoom)
            Spill();
        char* at = m_buffer.get() + m_used;
        // The length byte is filled in after encoding, when the GBK length is known. Until m_used
        // moves nothing counts as written, so the fallback below simply overwrites these bytes.
        const std::size_t n = gbk.Encode(utf8, at + 1);
        if (n != vo::text::GbkEncoder::kUseToGbk) {
            *at = static_cast<char>(n);
            m_used += 1 + n;
            if (m_used >= kSpillAt)
                Spill();
            return;
        }
    }
    Text(vo::text::ToGbk(utf8));
}

void ArchiveWriter::PatchInt(std::size_t at, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                       static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
    // Still in the buffer, so the stream need not seek.
    if (at >= m_written) {
        std::memcpy(m_buffer.get() + (at - m_written), b, 4);
        return;
    }
    Flush();
    // The end is taken after the flush and restored afterwards, or the next spill would overwrite
    // what follows the patched integer.
    const auto end = m_out.tellp();
    m_out.seekp(m_start + static_cast<std::streamoff>(at));
    m_out.write(b, 4);
    m_out.seekp(end);
}

bool ArchiveWriter::Flush()
{
    Spill();
    m_out.flush();
    return static_cast<bool>(m_out);
}

void ArchiveWriter::Spill()
{
    m_out.write(m_buffer.get(), static_cast<std::streamsize>(m_used));
    m_written += m_used;
    m_used = 0;
    if (m_writeBackFd >= 0 && m_written >= m_writeBackAt) {
        // The stream may hold bytes of its own, and the system can only start writing what it has
        // been given.
        m_out.flush();
        // Only a start: the call does not wait for the disk, and the sync
        // before the file is used still decides.
        ::sync_file_range(m_writeBackFd, 0, 0, SYNC_FILE_RANGE_WRITE);
        m_writeBackAt = m_written + kWriteBackStep;
    }
}

void ArchiveWriter::Put(const char* p, std::size_t n)
{
    // Nothing to put (an empty text may have no bytes at all).
    if (n == 0)
        return;
    if (m_used + n > kRoom) {
        Spill();
        // Larger than the whole buffer: it goes straight to the stream, after the spill so that
        // the order holds.
        if (n > kRoom) {
            m_out.write(p, static_cast<std::streamsize>(n));
            m_written += n;
            return;
        }
    }
    std::memcpy(m_buffer.get() + m_used, p, n);
    m_used += n;
    if (m_used >= kSpillAt)
        Spill();
}

bool ArchiveReader::Int(std::int32_t& value)
{
    if (Remaining() < 4)
        return false;
    std::uint32_t u = 0;
    // From the highest byte down: 2C 01 00 00 gives 300. The unsigned cast keeps a byte above 7F
    // from spreading its sign.
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(m_data[m_pos + static_cast<std::size_t>(i)]);
    m_pos += 4;
    value = static_cast<std::int32_t>(u);
    return true;
}

bool ArchiveReader::Double(double& value)
{
    if (Remaining() < 8)
        return false;
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(m_data[m_pos + static_cast<std::size_t>(i)]);
    m_pos += 8;
    std::memcpy(&value, &u, sizeof value);
    return true;
}

bool ArchiveReader::Text(std::string_view& bytes)
{
    // Kept because a prefix may be partly consumed before the text proves unreadable.
    const std::size_t start = m_pos;
    auto fail = [&] {
        m_pos = start;
        return false;
    };
    if (Remaining() < 1)
        return false;
    std::size_t n = static_cast<unsigned char>(m_data[m_pos++]);
    if (n == 0xFF) {
        if (Remaining() < 2)
            return fail();
        n = static_cast<unsigned char>(m_data[m_pos]) | (static_cast<unsigned char>(m_data[m_pos + 1]) << 8);
        m_pos += 2;
        if (n == 0xFFFE) // the marker of a wide-character text: never ours
            return fail();
        if (n == 0xFFFF) {
            std::int32_t n32 = 0;
            // The comparison also refuses a negative length, before the cast could make it huge.
            if (!Int(n32) || n32 < 0xFFFE)
                return fail();
            n = static_cast<std::size_t>(n32);
        } else if (n < 255) {
            return fail();
        }
    }
    if (Remaining() < n)
        return fail();
    // A view into the reader's data, valid only while that data lives.
    bytes = m_data.substr(m_pos, n);
    m_pos += n;
    return true;
}

bool ArchiveReader::Text(std::string& utf8)
{
    std::string_view bytes;
    if (!Text(bytes))
        return false;
    utf8 = m_gbk ? m_gbk->Decode(bytes) : vo::text::FromGbk(bytes);
    return true;
}

} // namespace vo::fw
