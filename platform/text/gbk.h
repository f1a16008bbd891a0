#pragma once

// Texts live in memory and in SQLite as UTF-8. Every external byte format of
// the system (archives, tab-separated files, the interface format file) is
// GBK, and wherever the system counts, cuts or orders texts by bytes it means
// GBK bytes: a Chinese character is two bytes and sorts by its GBK code.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vo::text {

// A character that GBK cannot encode, or bytes that are not valid UTF-8.
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// UTF-8 to GBK bytes; throws EncodingError naming the first character GBK
// cannot encode, so nothing is dropped silently.
std::string ToGbk(std::string_view utf8);

// GBK (read tolerantly as GB18030) to UTF-8. A byte sequence that cannot be
// decoded becomes U+FFFD rather than ending the text.
std::string FromGbk(std::string_view gbk);

// Whether every character of the UTF-8 text has a GBK encoding.
bool IsGbkEncodable(std::string_view utf8);

// Length of the text in GBK bytes.
std::size_t GbkLength(std::string_view utf8);

// The longest prefix of at most nBytes GBK bytes that ends on a character
// boundary (never half a double-byte character).
std::string CutGbk(std::string_view utf8, std::size_t nBytes);

// The byte offset into the UTF-8 text at which nGbkBytes GBK bytes have been
// consumed, rounded down to a character boundary.
std::size_t Utf8OffsetOfGbk(std::string_view utf8, std::size_t nGbkBytes);

// Compares two UTF-8 texts in GBK byte order (unsigned bytes, like strcmp on
// the GBK form): <0, 0, >0.
int CompareGbk(std::string_view a, std::string_view b);

// GBK code of one code point: 0x00-0x7F for ASCII, a two-byte code
// (lead << 8 | trail) for a GBK character, 0 when GBK has none.
unsigned GbkCode(char32_t cp);

// Decodes one UTF-8 character at pos and advances pos; invalid bytes give
// U+FFFD and advance one byte.
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);

// Number of characters (code points).
std::size_t CharCount(std::string_view utf8);

// The byte offset of the character with the given index (the text's size
// when the index lies beyond its end). Carets and selections count characters.
std::size_t OffsetOfChar(std::string_view utf8, std::size_t index);

// ToGbk for many texts in a row (a backup): the code table is looked up
// once, not per character. Gives what ToGbk gives, errors included.
class GbkEncoder {
public:
    GbkEncoder();
    // Appends the GBK form of the text to out.
    void Append(std::string_view utf8, std::string& out) const;
    // Writes the GBK form into out, which has room for utf8.size() bytes
    // (GBK is never longer), and returns its length; kUseToGbk when a
    // character has no two-byte code, for ToGbk to decide.
    std::size_t Encode(std::string_view utf8, char* out) const;
    static constexpr std::size_t kUseToGbk = static_cast<std::size_t>(-1);

private:
    const unsigned short* m_codes; // GBK code of each code point of the basic plane
};

// FromGbk for many texts in a row (a restore): two-byte codes come from a
// table made once per run instead of a converter per text. Gives what
// FromGbk gives.
class GbkDecoder {
public:
    GbkDecoder();
    std::string Decode(std::string_view gbk) const;

private:
    const char32_t* m_chars; // code point of each two-byte code, 0 where the converter decides
};

} // namespace vo::text
