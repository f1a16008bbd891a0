/*
 * Turns picker states into conditions and runs them against small linked sets, so that the filter
 * text and its bound values are tested through the loaders that use them. DocumentCondition feeds
 * LoadDocList, and SettlementCondition feeds LoadSettleSheetHeads. The numbers of the heads that
 * come back are joined into one string, which checks selection and order together. The rows added
 * by the tests differ in month, partner, operator and voucher number, so a filter that is ignored
 * or too wide changes the string.
 */
#include "generator/goodsdoc.h"
#include "generator/pickerfilters.h"
#include "generator/settlesheet.h"
#include "tests/generator/generator_fixture.h"

#include <gtest/gtest.h>

using gentest::GeneratorFile;

TEST(PickerFilters, DocumentFiltersAreBoundAndCountNullAsEmpty)
{
    genfix::LinkedSet set = genfix::SampleSet(2024);
    // Only document 000001 carries a voucher, so a last state entry of "1" finds it alone and "2"
    // finds 000002 and 000003.
    set.docs[0].tt = "01";
    set.docs[0].cer = "0001";
    // Partner 01-7 is a sub-code of 01, and month 02 keeps this document out of the month 01
    // cases.
    set.docs.push_back({0, "000003", "02", "", "01-7", "103", "", "", "", "", "", false, {}, {}});
    GeneratorFile f(0, set);
    auto linked = f.Linked();
    const struct {
        std::vector<std::string> state;
        std::string numbers;
    } cases[] = {
        {{"", "", "", "", "", "0", "0"}, "000001000002000003"},
        {{"", "01", "", "", "", "0", "0"}, "000001000002"},
        {{"", "", "103", "", "", "0", "0"}, "000003"},
        {{"", "", "", "102", "", "0", "0"}, "000001"},                     // storekeeper
        {{"", "", "", "", "01", "0", "0"}, "000001000003"},                // a client takes its sub-codes
        {{"", "", "", "", "' Or '1'='1", "0", "0"}, "000001000002000003"}, // not a code: no filter
        {{"", "", "", "", "", "1", "0"}, "000001"},                        // received
        {{"", "", "", "", "", "0", "1"}, "000001"},
        {{"", "", "", "", "", "0", "2"}, "000002000003"}, // Null references are free
    };
    for (const auto& c : cases) {
        const CPickerCondition cond = DocumentCondition(0, c.state);
        CGoodsDocArray heads;
        // The suffix and the values belong together: the codes travel as parameters beside the
        // text.
        LoadDocList(0, cond.suffix, cond.values, heads, *linked);
        std::string numbers;
        for (const CGoodsDocRec& h : heads)
            numbers += h.GNo;
        EXPECT_EQ(numbers, c.numbers) << cond.suffix;
    }
    // The sources of one voucher, on top of the other filters.
    const CPickerCondition same = SameVoucherCondition(0, "01", "0001");
    CGoodsDocArray booked;
    // Month 01 alone would give 000001 and 000002; joined with voucher 01_0001 it leaves one row.
    const CPickerCondition cond = DocumentCondition(0, {"", "01", "", "", "", "0", "0"}, &same);
    LoadDocList(0, cond.suffix, cond.values, booked, *linked);
    ASSERT_EQ(booked.size(), 1u);
    EXPECT_EQ(booked[0].GNo, "000001");
    EXPECT_NE(SameVoucherCondition(1, "01", "0001").suffix.find("SCER"), std::string::npos);
    // A sale's voucher filter reads its revenue voucher.
    EXPECT_NE(DocumentCondition(1, {"", "", "", "", "", "0", "2"}).suffix.find("SCER"), std::string::npos);
}

TEST(PickerFilters, SettlementFiltersAreBoundAndCountNullAsEmpty)
{
    genfix::LinkedSet set = genfix::SampleSet(2024);
    // Only 000002 has a voucher, so partner 01 with voucher state "1" gives it alone. 01-3 is a
    // sub-code of 01, while 010 merely begins with the same characters.
    set.settles.push_back({1, "000002", "02", "", "01", "103", "02", "0003", false, {}});
    set.settles.push_back({1, "000003", "02", "", "01-3", "103", "", "", false, {}});
    set.settles.push_back({1, "000004", "02", "", "010", "103", "", "", false, {}});
    GeneratorFile f(8, set);
    auto linked = f.Linked();
    const struct {
        std::vector<std::string> state;
        std::string numbers;
    } cases[] = {
        {{"", "", "", "", "0"}, "000001000002000003000004"},
        {{"", "02", "", "", "0"}, "000002000003000004"},
        {{"", "", "102", "", "0"}, "000001"},
        {{"", "", "", "01", "1"}, "000002"},
        {{"", "", "", "01", "0"}, "000001000002000003"}, // sub-codes, not 010
        {{"", "", "", "", "2"}, "000001000003000004"},
        {{"", "", "1' Or '1", "", "0"}, "000001000002000003000004"},
    };
    for (const auto& c : cases) {
        const CPickerCondition cond = SettlementCondition(c.state);
        CSettleHeadArray heads;
        LoadSettleSheetHeads(1, cond.suffix, cond.values, heads, *linked);
        std::string numbers;
        for (const CSettleHeadRec& h : heads)
            numbers += h.JNo;
        EXPECT_EQ(numbers, c.numbers) << cond.suffix;
    }
    CSettleHeadRec head;
    CSettleLineArray lines;
    // The result tells found from missing: 1 for sheet 000001, 0 for 000009, which the set does
    // not hold.
    EXPECT_EQ(LoadSettleSheet(1, "000001", head, lines, *linked), 1);
    EXPECT_EQ(head.FNo, "01");
    EXPECT_EQ(lines[0].KNo, "0001");
    EXPECT_DOUBLE_EQ(lines[0].My, 339);
    EXPECT_EQ(LoadSettleSheetHead(1, "000009", head, *linked), 0);
}
