#include "platform/text/gbk.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <vector>

namespace vo::text {

namespace {

struct IconvCloser {
    void operator()(void* cd) const { ::iconv_close(static_cast<iconv_t>(cd)); }
};

// Table of the GBK code of every code point of the basic plane, built once
// from iconv; code points beyond the plane have no GBK code.
const std::vector<std::uint16_t>& GbkTable()
{
    static std::vector<std::uint16_t> table;
    static std::once_flag once;
    std::call_once(once, [] {
        table.assign(0x10000, 0);
        for (unsigned cp = 0; cp < 0x80; ++cp)
            table[cp] = static_cast<std::uint16_t>(cp);
        iconv_t cd = ::iconv_open("GBK", "UTF-32LE");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return;
        std::unique_ptr<void, IconvCloser> guard(cd);
        for (unsigned cp = 0x80; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp < 0xE000)
                continue;
            std::array<char, 4> in{static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF), 0, 0};
            std::array<char, 8> out{};
            char* pin = in.data();
            char* pout = out.data();
            std::size_t nin = 4, nout = out.size();
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (::iconv(cd, &pin, &nin, &pout, &nout) == static_cast<std::size_t>(-1))
                continue;
            const std::size_t n = out.size() - nout;
            if (n == 2)
                table[cp] = static_cast<std::uint16_t>((static_cast<unsigned char>(out[0]) << 8) |
                                                       static_cast<unsigned char>(out[1]));
            else if (n == 1)
                table[cp] = static_cast<unsigned char>(out[0]); // the euro sign of code page 936
        }
    });
    return table;
}

} // namespace

char32_t NextCodePoint(std::string_view s, std::size_t& pos)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + len > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // An overlong form ("\xC1\x97" for "W"), a surrogate or a code point
    // beyond Unicode is no UTF-8: it would write a character that was never
    // in the text.
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[len] || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) {
        ++pos;
        return 0xFFFD;
    }
    pos += len;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

unsigned GbkCode(char32_t cp)
{
    if (cp < 0x80)
        return cp;
    if (cp >= 0x10000)
        return 0;
    return GbkTable()[cp];
}

std::string ToGbk(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t at = pos;
        const char32_t cp = NextCodePoint(utf8, pos);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        const unsigned code = (cp == 0xFFFD && pos - at == 1) ? 0 : GbkCode(cp);
        if (code == 0)
            throw EncodingError("GBK 无法表示字符“" + std::string(utf8.substr(at, pos - at)) + "”");
        if (code > 0xFF)
            out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
    return out;
}

std::string FromGbk(std::string_view gbk)
{
    std::string out;
    out.reserve(gbk.size() * 3 / 2 + 4);
    std::size_t i = 0;
    // Runs of ASCII need no converter.
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    std::unique_ptr<void, IconvCloser> guard;
    while (i < gbk.size()) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // The euro sign is the one character GBK writes as a single byte;
        // GB18030 leaves that byte undefined.
        if (b == 0x80) {
            AppendUtf8(out, 0x20AC);
            ++i;
            continue;
        }
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            cd = ::iconv_open("UTF-8", "GB18030");
            if (cd == reinterpret_cast<iconv_t>(-1))
                throw EncodingError("GB18030 converter unavailable");
            guard.reset(cd);
        }
        // A GB18030 character is 2 or 4 bytes; try the shortest that decodes.
        bool done = false;
        for (std::size_t len : {std::size_t{2}, std::size_t{4}}) {
            if (i + len > gbk.size())
                break;
            char in[4];
            for (std::size_t k = 0; k < len; ++k)
                in[k] = gbk[i + k];
            char buf[8];
            char* pin = in;
            char* pout = buf;
            std::size_t nin = len, nout = sizeof buf;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (::iconv(cd, &pin, &nin, &pout, &nout) != static_cast<std::size_t>(-1) && nin == 0) {
                out.append(buf, sizeof buf - nout);
                i += len;
                done = true;
                break;
            }
        }
        if (!done) {
            AppendUtf8(out, 0xFFFD);
            ++i;
        }
    }
    return out;
}

bool IsGbkEncodable(std::string_view utf8)
{
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t at = pos;
        const char32_t cp = NextCodePoint(utf8, pos);
        if (cp >= 0x80 && ((cp == 0xFFFD && pos - at == 1) || GbkCode(cp) == 0))
            return false;
    }
    return true;
}

namespace {

// GBK width of one code point: characters GBK cannot encode count as two,
// the width they would take in the tolerant GB18030 form's first half.
inline std::size_t Width(char32_t cp)
{
    if (cp < 0x80)
        return 1;
    const unsigned code = GbkCode(cp);
    return (code != 0 && code <= 0xFF) ? 1 : 2;
}

} // namespace

std::size_t GbkLength(std::string_view utf8)
{
    std::size_t n = 0, pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++n;
            ++pos;
            continue;
        }
        n += Width(NextCodePoint(utf8, pos));
    }
    return n;
}

std::size_t Utf8OffsetOfGbk(std::string_view utf8, std::size_t nGbkBytes)
{
    std::size_t n = 0, pos = 0;
    while (pos < utf8.size()) {
        std::size_t next = pos;
        const std::size_t w = Width(NextCodePoint(utf8, next));
        if (n + w > nGbkBytes)
            break;
        n += w;
        pos = next;
    }
    return pos;
}

std::string CutGbk(std::string_view utf8, std::size_t nBytes)
{
    return std::string(utf8.substr(0, Utf8OffsetOfGbk(utf8, nBytes)));
}

int CompareGbk(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (ca < 0x80 && cb < 0x80) {
            if (ca != cb)
                return ca < cb ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        const char32_t pa = NextCodePoint(a, i);
        const char32_t pb = NextCodePoint(b, j);
        if (pa == pb)
            continue;
        // Compare as the GBK byte strings would: a one-byte code against the
        // lead byte of a two-byte code first.
        unsigned ga = GbkCode(pa), gb = GbkCode(pb);
        // Characters without a GBK code sort after every GBK character, by code point.
        if (ga == 0 && pa != 0)
            ga = 0x10000 + pa;
        if (gb == 0 && pb != 0)
            gb = 0x10000 + pb;
        const unsigned leadA = ga > 0xFF && ga < 0x10000 ? ga >> 8 : ga;
        const unsigned leadB = gb > 0xFF && gb < 0x10000 ? gb >> 8 : gb;
        if (leadA != leadB)
            return leadA < leadB ? -1 : 1;
        if (ga != gb)
            return ga < gb ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

std::size_t OffsetOfChar(std::string_view utf8, std::size_t index)
{
    std::size_t pos = 0;
    for (std::size_t k = 0; k < index && pos < utf8.size(); ++k)
        NextCodePoint(utf8, pos);
    return pos;
}

namespace {

// Index of a two-byte code in the decoding table: lead 0x81-0xFE, trail 0x40-0xFE.
constexpr std::size_t kLeads = 0xFE - 0x81 + 1;
constexpr std::size_t kTrails = 0xFE - 0x40 + 1;

// The character of every two-byte code as the GB18030 converter of FromGbk
// reads it, made once.
const std::vector<char32_t>& TwoByteTable()
{
    static const std::vector<char32_t> table = [] {
        std::vector<char32_t> t(kLeads * kTrails, 0);
        iconv_t cd = ::iconv_open("UTF-32LE", "GB18030");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return t;
        std::unique_ptr<void, IconvCloser> guard(cd);
        for (std::size_t lead = 0; lead < kLeads; ++lead)
            for (std::size_t trail = 0; trail < kTrails; ++trail) {
                char in[2] = {static_cast<char>(0x81 + lead), static_cast<char>(0x40 + trail)};
                unsigned char out[8];
                char* pin = in;
                char* pout = reinterpret_cast<char*>(out);
                std::size_t nin = 2, nout = sizeof out;
                ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (::iconv(cd, &pin, &nin, &pout, &nout) == static_cast<std::size_t>(-1) || nin != 0 ||
                    sizeof out - nout != 4)
                    continue;
                t[lead * kTrails + trail] = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 |
                                                                  static_cast<char32_t>(out[3]) << 24);
            }
        return t;
    }();
    return table;
}

} // namespace

GbkEncoder::GbkEncoder() : m_codes(GbkTable().data()) {}

std::size_t GbkEncoder::Encode(std::string_view utf8, char* out) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    char* o = out;
    // Held apart from the writes to out, which could otherwise alias it.
    const unsigned short* const codes = m_codes;
    while (p < end) {
        // A run of Chinese characters (three bytes each, led by E1..EC: no
        // overlong form or surrogate there to rule out) at the fewest steps.
        while (end - p >= 3) {
            const unsigned lead = p[0] - 0xE1u;
            const unsigned t1 = p[1] ^ 0x80u, t2 = p[2] ^ 0x80u;
            if (lead >= 0x0C || (t1 | t2) >= 0x40)
                break;
            const unsigned code = codes[(lead + 1) << 12 | t1 << 6 | t2];
            if (code <= 0xFF)
                return kUseToGbk; // no code, or a one-byte one
            o[0] = static_cast<char>(code >> 8);
            o[1] = static_cast<char>(code & 0xFF);
            o += 2;
            p += 3;
        }
        if (p == end)
            break;
        const unsigned c = *p;
        char32_t cp;
        // A character of three bytes first (Chinese: most of what is not
        // ASCII), the two-byte form after ASCII, the rest as ToGbk reads it.
        if (c - 0xE0 < 0x10 && end - p >= 3 && ((p[1] ^ 0x80) | (p[2] ^ 0x80)) < 0x40) {
            // Only E0 and ED lead to an overlong form or a surrogate.
            if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))
                return kUseToGbk;
            cp = static_cast<char32_t>((c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
        } else if (c < 0x80) {
            // ASCII eight bytes at a time; out keeps pace with utf8 or lags.
            while (end - p >= 8) {
                std::uint64_t chunk = 0;
                std::memcpy(&chunk, p, 8);
                if ((chunk & 0x8080808080808080ULL) != 0)
                    break;
                std::memcpy(o, p, 8);
                p += 8;
                o += 8;
            }
            if (p < end && *p < 0x80)
                *o++ = static_cast<char>(*p++);
            continue;
        } else if ((c & 0xE0) == 0xC0 && end - p >= 2 && (p[1] & 0xC0) == 0x80 && c >= 0xC2) {
            cp = static_cast<char32_t>((c & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else {
            return kUseToGbk;
        }
        const unsigned code = codes[cp];
        if (code <= 0xFF)
            return kUseToGbk; // no code, or a one-byte one
        o[0] = static_cast<char>(code >> 8);
        o[1] = static_cast<char>(code & 0xFF);
        o += 2;
    }
    return static_cast<std::size_t>(o - out);
}

void GbkEncoder::Append(std::string_view utf8, std::string& out) const
{
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    const std::size_t n = Encode(utf8, out.data() + start);
    if (n == kUseToGbk) {
        out.resize(start);
        out += ToGbk(utf8);
        return;
    }
    out.resize(start + n);
}

GbkDecoder::GbkDecoder() : m_chars(TwoByteTable().data()) {}

std::string GbkDecoder::Decode(std::string_view gbk) const
{
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    for (std::size_t i = 0; i < gbk.size();) {
        // A run of ASCII as it stands.
        std::size_t run = i;
        while (run < gbk.size() && static_cast<unsigned char>(gbk[run]) < 0x80)
            ++run;
        if (run > i) {
            out.append(gbk.data() + i, run - i);
            i = run;
            continue;
        }
        const auto b = static_cast<unsigned char>(gbk[i]);
        const auto t = i + 1 < gbk.size() ? static_cast<unsigned char>(gbk[i + 1]) : 0;
        const char32_t cp =
            b >= 0x81 && b <= 0xFE && t >= 0x40 && t <= 0xFE ? m_chars[(b - 0x81) * kTrails + (t - 0x40)] : 0;
        if (cp == 0)
            return FromGbk(gbk); // four-byte codes and broken bytes
        AppendUtf8(out, cp);
        i += 2;
    }
    return out;
}

std::size_t CharCount(std::string_view utf8)
{
    std::size_t n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace vo::text
