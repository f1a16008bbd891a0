/*
 * Checks how a template line is expanded into accounts and their project and unit combinations,
 * and how codes are checked against a list and collected from a column. Expand() flattens the
 * resulting lines and their parallel pairs into one string, so each case compares count, order and
 * content at once.
 */
#include "foundation/caculatechild.h"
#include "subledger/ykexpand.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

using yktest::SubLedgerFile;

namespace {

// 5501-1 is kept by projects of type 3, 5501-2 by those and by unit, while 5501-4 has no such
// detail and expands to the bare account.
struct ExpandFile : SubLedgerFile {
    ExpandFile()
    {
        for (const char* code : {"301", "30101", "30102", "302", "303"})
            AddPrg(code);
        AddUnit("001");
        AddUnit("002");
        AddAccount("5501", "管理费用");
        AddSubLedgerAccount("5501-1", "3", "", false);
        AddSubLedgerAccount("5501-2", "3", "", true);
        AddAccount("5501-3", "其他", "0", "b");
        AddAccount("5501-4", "办公费");
    }
    std::string Expand(const std::string& text, bool balance)
    {
        std::vector<CYkExpandedLine> lines;
        std::vector<std::pair<int, int>> pairs;
        CCaculateChild calc;
        const int found = ExpandTemplateLine(lines, pairs, CYkPatterns::Split(text), balance, calc, *db);
        std::string all = std::to_string(found);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // In these cases the bracketed number equals the combinations that follow it.
            all += " " + lines[i].account + "[" + std::to_string(pairs[i].second) + "]";
            for (const std::string& c : lines[i].combinations)
                all += " " + c;
        }
        return all;
    }
};

} // namespace

TEST(YkExpand, TemplateAccountsExpandIntoAccountsAndCombinations)
{
    ExpandFile f;
    // These lines matter to the balance case: 5501-2 appears with 30102 and 002 alone, as the line
    // with mk "0" does not count, and 5501-1 drops out for having no lines.
    f.AddPm({.account = "5501-2", .kno0 = "30102", .kno1 = "", .dw = "002", .amount = 5});
    f.AddPm({.account = "5501-2", .kno0 = "303", .kno1 = "", .dw = "001", .amount = 5, .mk = "0"});
    f.AddLine("5501-2", 5);
    f.AddLine("5501-4", 5);
    struct Case {
        const char* text;
        bool balance;
        const char* expected;
    } cases[] = {
        {"5501-1", false,
         "1 5501-1[4] 5501-1\\30101\\\\ 5501-1\\30102\\\\ 5501-1\\302\\\\ 5501-1\\303\\\\"},
        {"5501-3", false, "1"},
        {"5501-4", false, "1 5501-4[0]"},
        {"5501-2\\302;303\\\\002", false, "1 5501-2[2] 5501-2\\302\\\\002 5501-2\\303\\\\002"},
        {"5501", true, "2 5501-2[1] 5501-2\\30102\\\\002 5501-4[0]"},
        {"", false, "0"},
        {"5501-1\\x'", false, "1 5501-1[0]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.Expand(c.text, c.balance), c.expected) << c.text;
}

TEST(YkExpand, UnknownAndNonLowestCodesAreReportedFourToALine)
{
    std::string message;
    EXPECT_TRUE(CheckCodesKnown({"5101-01"}, {"5101", "5101-01"}, message, 0));
    EXPECT_FALSE(CheckCodesKnown({"5101"}, {"5101", "5101-01"}, message, 0));
    EXPECT_EQ(message, "5101\t");
    message.clear();
    // 301 fails because 30101 lies below it, 302 to 305 because they are not listed; 30101 passes
    // although listed twice. The fourth code ends with a line break instead of a tab.
    EXPECT_FALSE(CheckCodesKnown({"301", "302", "303", "304", "305", "30101"}, {"301", "30101", "30101"}, message, 1));
    EXPECT_EQ(message, "3-01\t3-02\t3-03\t3-04\n3-05\t");
}

TEST(YkExpand, DistinctCodesOfAColumn)
{
    ExpandFile f;
    f.AddPm({.account = "5501-2", .kno0 = "30102", .kno1 = "", .dw = "002", .amount = 5});
    f.AddPm({.account = "5501-2", .kno0 = "30102", .kno1 = "", .dw = "", .amount = 5});
    std::vector<std::string> codes{"旧"};
    // The old content of the vector is replaced, and the line with an empty DW adds no entry.
    EXPECT_EQ(ListDistinctCodes("PM", "DW", codes, *f.db), 1);
    EXPECT_EQ(codes, std::vector<std::string>{"002"});
    EXPECT_EQ(ListDistinctCodes("PM;", "DW", codes, *f.db), 0);
}
