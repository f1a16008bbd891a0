/*
 * Checks the text helpers of the standard ledger format with literal inputs: finding sections and
 * keys, converting account codes between the dashed form and the fixed-width one, and writing or
 * checking numbers, currency codes, dates and file names. The level widths that drive the code
 * conversions come either from the accounts stored in a database or from the format text. Only the
 * test of that structure needs a database; the tests share no state and can run in any order.
 */
#include "ledger/interface/stdformat.h"
#include "tests/ledger/std_fixture.h"

#include <gtest/gtest.h>

TEST(StdFormat, SectionsAndKeysAreFoundWhateverTheBlanksAndNeverByALongerKey)
{
    const std::string text =
        "[帐套]\n单位名称 = 北京 公司\n\n会计年度=2024\n[会计月历]\n期间数=12\n期间=1,20240101,"
        "20240131,0\n期间=2,20240201,20240229,1\n[科目]\n字段数=2\n字段=科目代码,0,2\n"
        "字段=科目名称,1,2\n[帐套]\n会计年度=1999\n";
    const std::string set = GetFormatSection(text, "帐套");
    // Blanks inside a value go too, not only those around the "=".
    EXPECT_EQ(GetFormatKeyValue(set, "单位名称"), "北京公司");
    // Only the first section of a name is read.
    EXPECT_EQ(GetFormatKeyValue(set, "会计年度"), "2024");
    const std::string calendar = GetFormatSection(text, "会计月历");
    EXPECT_EQ(GetFormatKeyValue(calendar, "期间数"), "12");
    // The index counts from 0 among lines of exactly this key. 期间数 stands before them and must not
    // be counted, and an index past the last line gives an empty text.
    EXPECT_EQ(GetFormatKeyValue(calendar, "期间", 0), "1,20240101,20240131,0");
    EXPECT_EQ(GetFormatKeyValue(calendar, "期间", 1), "2,20240201,20240229,1");
    EXPECT_EQ(GetFormatKeyValue(calendar, "期间", 2), "");
    const std::string accounts = GetFormatSection(text, "科目");
    EXPECT_EQ(GetFormatKeyValue(accounts, "字段"), "科目代码,0,2");
    EXPECT_EQ(GetFormatKeyValue(accounts, "字段数"), "2");
    EXPECT_EQ(GetFormatSection(text, "凭证"), "");
    // A "[" inside a value ends its section there.
    EXPECT_EQ(
        GetFormatKeyValue(GetFormatSection("[帐套]\n单位名称=甲[乙]\n会计年度=2024\n", "帐套"), "会计年度"),
        "");
}

TEST(StdFormat, AccountCodesGoToTheirStandardFormAndBack)
{
    // Each level is padded with zeros to its width: 101-1-12 becomes 101, 01, 12, and a short
    // first level 5 becomes 005.
    const std::vector<int> widths{3, 2, 2};
    struct Case {
        const char* code;
        const char* std;
    } cases[] = {{"101-1-12", "1010112"}, {"101", "101"}, {"101-1", "10101"}, {"5-12-3", "0051203"}};
    for (const Case& c : cases) {
        EXPECT_EQ(AccountCodeToStdCode(c.code, widths), c.std) << c.code;
        EXPECT_EQ(StdCodeToAccountCode(c.std, widths), c.code) << c.std;
    }
    // Digits beyond the last level are ignored; a wider number keeps its rightmost digits.
    EXPECT_EQ(StdCodeToAccountCode("101011299", widths), "101-1-12");
    EXPECT_EQ(AccountCodeToStdCode("101-123", widths), "10123");
    // What a file gives must be digits making levels above zero.
    EXPECT_EQ(CheckedAccountCode("1010112", widths), "101-1-12");
    EXPECT_EQ(CheckedAccountCode("10A", widths), "");
    // Splits into 101, 00 and 12; the zero in the middle refuses the whole code.
    EXPECT_EQ(CheckedAccountCode("1010012", widths), "");
    EXPECT_EQ(CheckedAccountCode("", widths), "");
}

TEST(StdFormat, TheCodeStructureComesFromTheChartAndAWidthOutsideOneToTenIsRefused)
{
    stdtest::StdApp a;
    std::vector<int> widths;
    EXPECT_EQ(GetAccountCodeStructure(a.Db(), widths), 0);
    stdtest::AddAccount(a.Db(), "101", "现金");
    stdtest::AddAccount(a.Db(), "1002-12", "银行");
    stdtest::AddAccount(a.Db(), "1002-1-003", "户");
    EXPECT_EQ(GetAccountCodeStructure(a.Db(), widths), 3);
    // Each width is the longest number at that level in any account: 1002 gives 4, 12 gives 2, 003
    // gives 3.
    EXPECT_EQ(widths, (std::vector<int>{4, 2, 3}));

    // One bad width refuses the whole structure: "3,0,2" gives 0 levels, not the one before the
    // zero.
    for (const auto& [structure, levels] : std::vector<std::pair<std::string, int>>{
             {"3,2,2", 3}, {"3", 1}, {"3,0,2", 0}, {"3,11", 0}, {"", 0}, {"3,x", 0}}) {
        EXPECT_EQ(ParseAccountStructure("[科目]\n科目结构=" + structure + "\n", widths), levels) << structure;
    }
    EXPECT_EQ(ParseAccountStructure("[货币]\n科目结构=3\n", widths), 0);
}

TEST(StdFormat, ValuesAreWrittenAndReadWithoutTheLocaleAndOnlyWholeNumbersCount)
{
    EXPECT_EQ(StdNumber(1234.5), "1234.500000");
    EXPECT_EQ(StdNumber(-0.0), "0.000000");
    EXPECT_EQ(StdAmount(1234.5), "1234.50");
    // Tab, CR and LF each become one blank, so a value can't split its tab-separated line; CR LF
    // therefore leaves two.
    EXPECT_EQ(StdFieldText("甲\t乙\r\n丙"), "甲 乙  丙");
    EXPECT_EQ(StdKeyText("[甲]"), "［甲］");
    double v = -1;
    EXPECT_TRUE(ParseStdNumber(" 12.50 ", v));
    EXPECT_EQ(v, 12.5);
    EXPECT_TRUE(ParseStdNumber("", v));
    // Empty text counts as zero and overwrites the 12.5 left from before.
    EXPECT_EQ(v, 0);
    for (const char* bad : {"1,000.00", "12元", "abc", "1e20", "nan"})
        EXPECT_FALSE(ParseStdNumber(bad, v)) << bad;
    EXPECT_EQ(NormalizeCurrencyCode("1"), "0001");
    EXPECT_EQ(NormalizeCurrencyCode(" 0001 "), "0001");
    // Cut to its first four characters, not read as the number 12.
    EXPECT_EQ(NormalizeCurrencyCode("00012"), "0001");
    EXPECT_EQ(NormalizeCurrencyCode("USD"), "");
    EXPECT_EQ(NormalizeCurrencyCode("0"), "");
    EXPECT_TRUE(IsStdDate("20240229"));
    EXPECT_FALSE(IsStdDate("20230229"));
    EXPECT_FALSE(IsStdDate("2024013"));
    for (const char* name : {"会计科目.txt", "a..b.txt"})
        EXPECT_TRUE(IsBareFileName(name)) << name;
    // A backslash counts as a separator as well as a slash.
    for (const char* name : {"", ".", "..", "../会计科目.txt", "/etc/passwd", "sub/a.txt", "..\\a.txt"})
        EXPECT_FALSE(IsBareFileName(name)) << name;
}
