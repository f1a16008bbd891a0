// The GBK layer. Bytes read as GBK give UTF-8 that, where GBK can hold it,
// is written back to the same text; a UTF-8 text that GBK takes reads back
// as written; lengths, cuts and the GBK order agree with the GBK bytes.

#include "platform/text/gbk.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

int Sign(int v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// Everything the layer promises about one UTF-8 text that GBK can hold.
void CheckEncodable(const std::string& utf8, const std::string& gbk)
{
    using namespace vo::text;
    Check(FromGbk(gbk) == utf8);
    Check(GbkLength(utf8) == gbk.size());
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, gbk.size() / 2, gbk.size() + 1}) {
        const std::string cut = CutGbk(utf8, n);
        Check(GbkLength(cut) <= n);
        Check(utf8.compare(0, cut.size(), cut) == 0);
        Check(Utf8OffsetOfGbk(utf8, n) == cut.size());
        // Never half a character: the cut is the GBK bytes' own prefix.
        Check(ToGbk(cut) == gbk.substr(0, ToGbk(cut).size()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vo::text;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // As GBK bytes read from a file.
    const std::string read = FromGbk(bytes);
    if (IsGbkEncodable(read)) {
        const std::string again = ToGbk(read);
        CheckEncodable(read, again);
    }

    // As a UTF-8 text of the program.
    std::string gbk;
    bool encodable = true;
    try {
        gbk = ToGbk(bytes);
    } catch (const EncodingError&) {
        encodable = false;
    }
    Check(encodable == IsGbkEncodable(bytes));
    if (encodable)
        CheckEncodable(bytes, gbk);

    // Two texts order as their GBK bytes do.
    const std::size_t half = size / 2;
    const std::string a = bytes.substr(0, half), b = bytes.substr(half);
    Check(Sign(CompareGbk(a, b)) == -Sign(CompareGbk(b, a)));
    if (IsGbkEncodable(a) && IsGbkEncodable(b)) {
        const std::string ga = ToGbk(a), gb = ToGbk(b);
        Check(Sign(CompareGbk(a, b)) == Sign(ga.compare(gb)));
    }
    std::size_t pos = 0, count = 0;
    while (pos < bytes.size()) {
        NextCodePoint(bytes, pos);
        ++count;
    }
    Check(pos == bytes.size());
    (void)CharCount(bytes);
    return 0;
}
