#include "platform/fw/archive.h"
#include "platform/text/gbk.h"
#include "platform/text/lines.h"
#include "platform/text/number.h"

#include "testutil.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>

using namespace vo::text;

TEST(Gbk, RoundTripsChineseAndAscii)
{
    const std::string s = "岚衡财务 ABC 123 会计科目";
    const std::string g = ToGbk(s);
    EXPECT_EQ(g.size(), GbkLength(s));
    EXPECT_EQ(g.size(), 8u * 2 + 9u);
    EXPECT_EQ(FromGbk(g), s);
    // 中 is D6 D0 in GBK.
    EXPECT_EQ(ToGbk("中"), std::string("\xD6\xD0"));
}

TEST(Gbk, EveryEncodableCharacterReadsBackAsWritten)
{
    // Texts written in GBK (backups, saved scripts, exports) must read back
    // as they were written; the euro sign, GBK's one single-byte character,
    // once came back as U+FFFD.
    const std::pair<const char*, const char*> cases[] = {
        {"单价€5", "\xB5\xA5\xBC\xDB\x80\x35"}, // 0x35 is "5"
        {"€", "\x80"},
        {"€€中", "\x80\x80\xD6\xD0"},
    };
    for (const auto& [text, gbk] : cases) {
        EXPECT_EQ(ToGbk(text), gbk) << text;
        EXPECT_EQ(FromGbk(gbk), text) << text;
    }

    std::string all;
    std::size_t count = 0;
    for (char32_t cp = 0x80; cp < 0x10000; ++cp)
        if (GbkCode(cp) != 0) {
            AppendUtf8(all, cp);
            ++count;
        }
    EXPECT_GT(count, 21000u);
    const std::string back = FromGbk(ToGbk(all));
    std::size_t i = 0, j = 0;
    while (i < all.size() && j < back.size()) {
        const char32_t want = NextCodePoint(all, i);
        const char32_t got = NextCodePoint(back, j);
        ASSERT_EQ(got, want) << "U+" << std::hex << static_cast<unsigned>(want);
    }
    EXPECT_EQ(back, all);
}

TEST(Gbk, InvalidUtf8IsRefusedNotRewritten)
{
    // An overlong form once wrote the character it disguised ("\xC1\x97"
    // became "W", "\xC0\xA7" a quote).
    const char* const invalid[] = {
        "\xC1\x97",         "\xC0\xA7", "\xE0\x80\xAF", "\xF0\x80\x80\xAF", // overlong
        "\xED\xA0\x80",                                                     // a surrogate
        "\xF4\x90\x80\x80",                                                 // beyond U+10FFFF
        "\xE4\xB8",                                                         // cut short
    };
    for (const char* bytes : invalid) {
        EXPECT_THROW(ToGbk(bytes), EncodingError) << bytes;
        EXPECT_FALSE(IsGbkEncodable(bytes)) << bytes;
        std::size_t pos = 0;
        EXPECT_EQ(NextCodePoint(bytes, pos), U'\xFFFD') << bytes;
        EXPECT_EQ(pos, 1u);
    }
}

TEST(Gbk, EveryKeptFuzzInputHoldsTheRoundTrip)
{
    for (const auto& entry : std::filesystem::directory_iterator(vo::test::FuzzInputs("gbk"))) {
        const std::string bytes = vo::test::ReadFuzzInput("gbk", entry.path().filename().string());
        const std::string read = FromGbk(bytes);
        if (IsGbkEncodable(read)) {
            EXPECT_EQ(FromGbk(ToGbk(read)), read) << entry.path();
        }
        if (IsGbkEncodable(bytes)) {
            EXPECT_EQ(FromGbk(ToGbk(bytes)), bytes) << entry.path();
        } else
            EXPECT_THROW(ToGbk(bytes), EncodingError) << entry.path();
    }
}

TEST(Gbk, UnencodableCharacterIsReportedNotDropped)
{
    EXPECT_THROW(ToGbk("a😀b"), EncodingError);
    EXPECT_FALSE(IsGbkEncodable("😀"));
    EXPECT_TRUE(IsGbkEncodable("银行存款"));
}

TEST(Gbk, TolerantReadKeepsGoingOnBadBytes)
{
    const std::string bad = std::string("A\xD6\xD0") + "\xFF" + "B";
    EXPECT_EQ(FromGbk(bad), "A中\xEF\xBF\xBD"
                            "B");
}

TEST(Gbk, CutNeverSplitsACharacter)
{
    struct Case {
        const char* text;
        std::size_t bytes;
        const char* expected;
    } cases[] = {
        {"现金ab", 3, "现"}, {"现金ab", 4, "现金"}, {"现金ab", 5, "现金a"},
        {"ab现金", 3, "ab"}, {"ab现金", 0, ""},     {"abc", 10, "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutGbk(c.text, c.bytes), c.expected) << c.text << " " << c.bytes;
}

TEST(Gbk, ComparesInGbkByteOrder)
{
    EXPECT_LT(CompareGbk("甲", "乙"), 0); // B6D7 < D2D2
    EXPECT_GT(CompareGbk("啊", "B"), 0);  // lead byte B0 > 0x42
    EXPECT_LT(CompareGbk("1001", "1001-1"), 0);
    EXPECT_EQ(CompareGbk("银行", "银行"), 0);
    // Unicode order would put 中 (U+4E2D) before 啊 (U+554A); GBK puts 啊 first.
    EXPECT_LT(CompareGbk("啊", "中"), 0);
}

TEST(Number, FormatsAndParsesWithoutTheLocale)
{
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing; the test holds either way
    EXPECT_EQ(FormatFixed(1234.5, 2), "1234.50");
    EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
    EXPECT_EQ(FormatExact(1.23456789), "1.23456789");
    EXPECT_EQ(ParseDouble(" 12.5 "), 12.5);
    EXPECT_FALSE(ParseDouble("12,5"));
    EXPECT_FALSE(ParseDouble(""));
    EXPECT_EQ(LeadingDouble("  3.5abc"), 3.5);
    EXPECT_EQ(LeadingDouble("abc"), 0.0);
    EXPECT_EQ(LeadingLong(" -42x"), -42);
    EXPECT_EQ(ParseLong("0042"), 42);
    std::setlocale(LC_NUMERIC, "C");
}

namespace {

// The whole units a written figure stands for, from its text alone:
// "-12.345" at 2 decimals is -1235 (halves away from zero).
long long UnitsOfText(const std::string& text, int decimals)
{
    const bool negative = text.front() == '-';
    const std::string body = negative ? text.substr(1) : text;
    const std::size_t point = body.find('.');
    std::string fraction = point == std::string::npos ? std::string() : body.substr(point + 1);
    fraction.resize(static_cast<std::size_t>(decimals) + 1, '0');
    long long units = std::stoll(body.substr(0, point));
    for (int i = 0; i < decimals; ++i)
        units = units * 10 + (fraction[static_cast<std::size_t>(i)] - '0');
    units += fraction.back() >= '5';
    return negative ? -units : units;
}

// The figure of whole units as the nearest double: -1235 at 2 decimals is -12.35.
double FigureOfUnits(long long units, int decimals)
{
    return *ParseDouble(std::to_string(units) + "e-" + std::to_string(decimals));
}

} // namespace

TEST(Number, WholeUnitsAndRoundedFiguresAreTheFigureAsWrittenAtEveryMagnitude)
{
    // Amounts (2 decimals), quantities (4) and rates (6) from one unit up to
    // the largest magnitude a double holds to the last decimal: exact tails,
    // halves written one decimal further, both signs. Once the units were
    // reached through a slack that grew with the value, and from 5e9 yuan up
    // every exact amount came out one fen high.
    const std::pair<int, int> scales[] = {{2, 13}, {4, 11}, {6, 9}};
    int checked = 0;
    for (const auto& [decimals, maxPower] : scales) {
        const auto d = static_cast<std::size_t>(decimals);
        // Exact tails, and halves and their neighbours written one decimal further.
        const std::string tails[] = {"",
                                     "1",
                                     std::string(d - 1, '0') + "1",
                                     "49",
                                     "5",
                                     std::string(d, '9'),
                                     std::string(d, '0') + "5",
                                     "1" + std::string(d - 1, '2') + "5",
                                     std::string(d, '9') + "5",
                                     std::string(d, '4') + "9",
                                     std::string(d, '5') + "1"};
        for (int power = 0; power <= maxPower; ++power) {
            for (long long lead : {1LL, 4LL, 5LL, 7LL, 9LL}) {
                std::string whole = std::to_string(lead);
                whole.append(static_cast<std::size_t>(power), power % 3 == 1 ? '9' : '0');
                for (const std::string& tail : tails) {
                    for (const char* sign : {"", "-"}) {
                        const std::string text = sign + whole + (tail.empty() ? "" : "." + tail);
                        const double value = *ParseDouble(text);
                        // Only what a double holds to the last written decimal.
                        if (std::fabs(value) >=
                            std::ldexp(1.0, 52) / std::pow(10.0, static_cast<double>(tail.size())))
                            continue;
                        const long long units = UnitsOfText(text, decimals);
                        EXPECT_EQ(ToUnits(value, decimals), units) << text << " at " << decimals << " decimals";
                        // Display rounding once nudged the value by 1e-10, which is below
                        // half a unit of the last place from 1e6 up: half the written
                        // halves there (3276058.295) rounded down.
                        EXPECT_EQ(RoundDecimals(value, decimals), FigureOfUnits(units, decimals))
                            << text << " at " << decimals << " decimals";
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 2500);

    const std::tuple<const char*, int, long long> cases[] = {
        {"4999999999.99", 2, 499999999999LL},
        {"5000000000.00", 2, 500000000000LL},
        {"7507272479.25", 2, 750727247925LL},
        {"50000000.0001", 4, 500000000001LL},
        {"70368744177663.99", 2, 7036874417766399LL}, // the largest amount a double holds to the fen
        {"-70368744177663.99", 2, -7036874417766399LL},
        {"2251799813.685248", 6, 2251799813685248LL},
        {"1e15", 2, 100000000000000000LL}, // above: the figure the double holds, as it reads
        {"1e17", 2, LLONG_MAX},            // beyond a long long
        {"-1e17", 2, -LLONG_MAX},
        {"0.00000001", 8, 1},
        {"1.005", 0, 1},
        {"0.5", 0, 1},
        {"-0.0", 2, 0},
    };
    for (const auto& [text, decimals, units] : cases)
        EXPECT_EQ(ToUnits(*ParseDouble(text), decimals), units) << text;
    EXPECT_EQ(ToUnits(std::nan(""), 2), 0);
    EXPECT_EQ(ToUnits(HUGE_VAL, 2), 0);

    // Figures worked out in binary round as the decimals they stand for
    // (2.5 x 1.13 is held as 2.8249999999999997).
    const std::tuple<double, double, long long> products[] = {
        {2.5, 1.13, 283}, {1.005, 3, 302}, {-2.5, 1.13, -283}, {0.1, 3, 30}, {1.15, 1, 115}, {4.35, 100, 43500},
    };
    for (const auto& [a, b, units] : products) {
        EXPECT_EQ(ToUnits(a * b, 2), units) << a << " x " << b;
        EXPECT_EQ(RoundDecimals(a * b, 2), FigureOfUnits(units, 2)) << a << " x " << b;
    }

    // Rounding to a figure also where whole units would not fit in 52 bits.
    const std::tuple<const char*, int, const char*> rounded[] = {
        {"3276058.295", 2, "3276058.30"},
        {"-9933098011.855", 2, "-9933098011.86"},
        {"2.67499999999", 2, "2.67"}, // the nudge made it 2.68
        {"-1.0049999999", 2, "-1.00"},
        {"1000000000000000.125", 2, "1000000000000000.125"}, // already as written
        {"123456789012345.67", 1, "123456789012345.7"},
        {"99999999999999.95", 1, "100000000000000"},
        {"0.1234567890125", 12, "0.123456789013"},
        {"0.000000000006", 11, "0.00000000001"},
        {"0.000000000004", 11, "0"},
        {"12.5", 0, "13"},
        {"-0.004", 2, "0"},
        {"1.23456", -1, "1.23456"},
    };
    for (const auto& [text, decimals, figure] : rounded)
        EXPECT_EQ(RoundDecimals(*ParseDouble(text), decimals), *ParseDouble(figure)) << text;
    EXPECT_TRUE(std::isnan(RoundDecimals(std::nan(""), 2)));
    EXPECT_EQ(RoundDecimals(HUGE_VAL, 2), HUGE_VAL);
}

TEST(Number, WholeUnitsOfRandomFiguresAndTheirNeighboursAreTheWrittenFigure)
{
    // Figures of up to 15 significant digits at every number of decimals,
    // and the doubles either side of them (a product or sum worked out in
    // binary), against the written text: the exact product behind the
    // rounding must not lose a bit anywhere in the range.
    std::mt19937_64 random(78);
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        const int wholeDigits = static_cast<int>(random() % 13);
        const int fractionDigits = static_cast<int>(random() % static_cast<unsigned>(16 - wholeDigits));
        std::string text = random() % 2 ? "-" : "";
        text += wholeDigits == 0 ? "0" : std::to_string(1 + random() % 9);
        for (int d = 1; d < wholeDigits; ++d)
            text += static_cast<char>('0' + random() % 10);
        if (fractionDigits > 0) {
            text += '.';
            for (int d = 0; d < fractionDigits; ++d)
                text += static_cast<char>('0' + random() % 10);
        }
        const double value = *ParseDouble(text);
        if (value == 0)
            continue;
        // Up to the whole units a long long holds.
        for (int decimals = 0; decimals <= 8 && wholeDigits + decimals <= 17; ++decimals) {
            const long long units = UnitsOfText(text, decimals);
            ASSERT_EQ(ToUnits(value, decimals), units) << text << " at " << decimals << " decimals";
            if (std::max(wholeDigits, 1) + decimals < 15) {
                ASSERT_EQ(ToUnits(std::nextafter(value, HUGE_VAL), decimals), units) << text << " up";
                ASSERT_EQ(ToUnits(std::nextafter(value, -HUGE_VAL), decimals), units) << text << " down";
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 140000);
}

TEST(Lines, WritesCrLfAndReadsAnyLineEnd)
{
    EXPECT_EQ(ToCrLf("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
    const auto lines = SplitLines("a\r\nb\nc\rd\r\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "d");
    EXPECT_EQ(SplitLines("a\n\nb").size(), 3u);
}

TEST(Lines, LfEndedLinesDropAnUnendedLastPiece)
{
    EXPECT_EQ(LfEndedLines("a\n\nb\r\nc"), (std::vector<std::string>{"a", "", "b\r"}));
    EXPECT_TRUE(LfEndedLines("no end").empty());
}

// A set's texts go through the writer's inline copy of ASCII and the
// encoder; both must give the bytes of the text converted whole, whatever
// the length and wherever a character that is not ASCII lies.
TEST(Gbk, AnArchivedTextIsItsConvertedTextWhereverItsCharactersLie)
{
    const vo::text::GbkEncoder encoder;
    std::ostringstream fast, plain;
    vo::fw::ArchiveWriter fastOut(fast), plainOut(plain);
    std::size_t texts = 0;
    auto both = [&](const std::string& text) {
        fastOut.Text(text, encoder);
        plainOut.Text(ToGbk(text));
        ++texts;
    };
    // Long enough, written over and over, for the buffer to be handed on
    // in the middle of the texts.
    for (int round = 0; round < 12; ++round)
        for (std::size_t n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 40, 250, 252, 253, 254, 255, 300}) {
            const std::string ascii(n, static_cast<char>('0' + n % 10));
            both(ascii);
            for (std::size_t at = 0; at <= n && n < 260; at += n < 20 ? 1 : 7) {
                both(ascii.substr(0, at) + "中" + ascii.substr(at));
                both(ascii.substr(0, at) + "é" + ascii.substr(at) + "账");
            }
        }
    both("收到华北分公司货款0号");
    ASSERT_TRUE(fastOut.Flush());
    ASSERT_TRUE(plainOut.Flush());
    EXPECT_GT(fast.str().size(), std::size_t(1) << 17);
    EXPECT_EQ(fast.str(), plain.str()) << texts << " texts";
}

// A backup set has the system write it out as it grows: the stream is
// flushed at each step, and counts patched in behind it still land.
TEST(Archive, AFileWrittenOutAsItGrowsHoldsWhatAStreamInMemoryHolds)
{
    vo::test::TempDir dir;
    const std::string path = (dir.path() / "set.part").string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    std::ostringstream memory;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        vo::fw::ArchiveWriter onDisk(file), inMemory(memory);
        onDisk.WriteBackAsWritten(fd);
        auto both = [&](auto write) {
            write(onDisk);
            write(inMemory);
        };
        both([](vo::fw::ArchiveWriter& w) { w.Int(0); });
        std::size_t countAt = 0;
        // Past two steps of the write-out, a count patched in behind each.
        for (int row = 0; row < 1'500'000; ++row) {
            if (row % 600'000 == 0)
                both([&](vo::fw::ArchiveWriter& w) {
                    countAt = w.Tell();
                    w.Int(-1);
                });
            both([row](vo::fw::ArchiveWriter& w) {
                w.Int(row);
                w.Double(row * 0.01);
            });
            if (row % 600'000 == 599'999)
                both([&](vo::fw::ArchiveWriter& w) { w.PatchInt(countAt, row); });
        }
        both([](vo::fw::ArchiveWriter& w) { w.PatchInt(0, 1'500'000); });
        ASSERT_TRUE(onDisk.Flush());
        ASSERT_TRUE(inMemory.Flush());
    }
    ::close(fd);
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_GT(written.size(), std::size_t(16) << 20);
    EXPECT_TRUE(written == memory.str());
}

TEST(Gbk, TheTableConvertersGiveWhatTheTextFunctionsGive)
{
    const vo::text::GbkEncoder encoder;
    const vo::text::GbkDecoder decoder;
    // Every character of the basic plane, alone and after a Chinese one.
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp < 0xE000)
            continue;
        std::string text = "中";
        vo::text::AppendUtf8(text, cp);
        std::string want, got;
        bool wantThrows = false, gotThrows = false;
        try {
            want = vo::text::ToGbk(text);
        } catch (const vo::text::EncodingError&) {
            wantThrows = true;
        }
        try {
            encoder.Append(text, got);
        } catch (const vo::text::EncodingError&) {
            gotThrows = true;
        }
        ASSERT_EQ(gotThrows, wantThrows) << static_cast<unsigned>(cp);
        ASSERT_EQ(got, want) << static_cast<unsigned>(cp);
    }
    // Three-byte forms, whole or broken, within a run of Chinese characters
    // and at its end.
    for (unsigned lead = 0xE0; lead <= 0xEF; ++lead)
        for (unsigned second : {0x41u, 0x80u, 0x9Fu, 0xA0u, 0xBFu, 0xC0u})
            for (const char* third : {"\x80", "\xBF", "A", "\xE4", ""}) {
                const std::string text =
                    std::string("中文") + static_cast<char>(lead) + static_cast<char>(second) + third + "账";
                for (const std::string& t : {text, text.substr(0, text.size() - 3)}) {
                    std::string want, got;
                    bool wantThrows = false, gotThrows = false;
                    try {
                        want = vo::text::ToGbk(t);
                    } catch (const vo::text::EncodingError&) {
                        wantThrows = true;
                    }
                    try {
                        encoder.Append(t, got);
                    } catch (const vo::text::EncodingError&) {
                        gotThrows = true;
                    }
                    ASSERT_EQ(gotThrows, wantThrows) << lead << " " << second << " " << third;
                    ASSERT_EQ(got, want) << lead << " " << second << " " << third;
                }
            }
    // Every pair of bytes after a Chinese character, and broken tails.
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead)
        for (unsigned trail = 0x20; trail <= 0xFF; ++trail) {
            const std::string bytes =
                std::string("\xD6\xD0") + static_cast<char>(lead) + static_cast<char>(trail);
            ASSERT_EQ(decoder.Decode(bytes), vo::text::FromGbk(bytes)) << lead << " " << trail;
        }
    for (const std::string& bytes :
         {std::string("\xD6"), std::string("a\x81\x30\x81\x30"), std::string("\x80")})
        EXPECT_EQ(decoder.Decode(bytes), vo::text::FromGbk(bytes));
}
