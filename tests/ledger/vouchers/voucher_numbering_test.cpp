/*
 * Checks how voucher numbers are padded, resolved to a class, proposed, refused when a month runs
 * out and tested for gaps. A number here has four characters: the class letters, if the file has
 * classes, then a sequence filled with zeros. The tests therefore set up the classes first and the
 * heads after them, and ask the numbering functions last. Sequences are counted per month and per
 * class from what CerDir holds, so the heads a test adds decide its expected numbers.
 */
#include "ledger/vouchers/voucherclass.h"
#include "ledger/vouchers/voucherstore.h"
#include "tests/ledger/voucher_fixture.h"

#include <gtest/gtest.h>

using ledgertest::VoucherFile;

namespace {

// Heads written directly, as older files may hold them.
void AddHead(VoucherFile& f, const std::string& month, const std::string& number)
{
    // Plain SQL skips the checks of VoucherFile::Insert, so even a number such as 0000 can be
    // stored. No lines are written to P0; the numbering functions tested here need the head alone.
    f.Run("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) Values(?,?,?,'102','',0,'0','0','0')",
          {"2024" + month + "10", month, number});
}

void AddClasses(VoucherFile& f, std::initializer_list<const char*> codes)
{
    // A failed ASSERT_TRUE leaves only this helper, and the calling test goes on.
    for (const char* code : codes)
        ASSERT_TRUE(InsertVoucherClass(*f.db, {code, std::string("类") + code}));
}

} // namespace

TEST(VoucherNumbering, TypedNumbersAreCheckedAgainstTheClassesAndPadded)
{
    struct Case {
        const char* typed;
        const char* number;
        const char* error;
    };
    struct ClassSet {
        std::vector<const char*> classes;
        std::vector<Case> cases;
    };
    const char* const kNoClass = "未录入有效分类号！";
    // The letters take their share of the four characters and the last digits win: without a class
    // 123456 gives 3456, with the class AB the typed AB123 has room for two digits and gives AB23.
    // A zero or missing sequence becomes 1. With classes present, a number that begins with none
    // of them comes back empty together with the error.
    const ClassSet sets[] = {
        {{}, {{"12", "0012", ""}, {"0", "0001", ""}, {"x", "0001", ""}, {"123456", "3456", ""}}},
        {{"A", "B"}, {{"A7", "A007", ""}, {"B0", "B001", ""}, {"C7", "", kNoClass}, {"", "", kNoClass}}},
        {{"AB"}, {{"AB123", "AB23", ""}, {"A", "", kNoClass}}},
    };
    for (const ClassSet& set : sets) {
        VoucherFile f;
        for (const char* code : set.classes)
            ASSERT_TRUE(InsertVoucherClass(*f.db, {code, "类"}));
        for (const Case& c : set.cases) {
            std::string number = c.typed;
            EXPECT_EQ(NormalizeVoucherNumber(*f.db, number), c.error) << c.typed;
            EXPECT_EQ(number, c.number) << c.typed;
        }
    }
}

TEST(VoucherNumbering, AnUnknownClassNumbersInTheFirstClass)
{
    VoucherFile f;
    EXPECT_EQ(ResolveVoucherClass(*f.db, "A"), "");
    EXPECT_EQ(NextVoucherNumber(*f.db, "", "01"), "0001");
    AddClasses(f, {"A", "B"});
    // An unknown class falls back to the first one, so Z numbers as A. Reading the class out of a
    // stored number has no such fallback: C017 gives an empty class.
    EXPECT_EQ(ResolveVoucherClass(*f.db, "Z"), "A");
    EXPECT_EQ(ResolveVoucherClass(*f.db, "B"), "B");
    EXPECT_EQ(NextVoucherNumber(*f.db, "Z", "01"), "A001");
    EXPECT_EQ(VoucherClassOfNumber(*f.db, "B017"), "B");
    EXPECT_EQ(VoucherClassOfNumber(*f.db, "C017"), "");
}

TEST(VoucherNumbering, NextIsAfterTheLargestAndFirstFreeFillsTheGap)
{
    VoucherFile f;
    AddClasses(f, {"A", "B"});
    for (const char* number : {"A001", "A002", "A004", "B001"})
        AddHead(f, "03", number);
    // The largest A number is 4, so the next is 5, while the first free one is the missing 3. B001
    // does not count for A, and April starts again at 1.
    EXPECT_EQ(NextVoucherNumber(*f.db, "A", "03"), "A005");
    EXPECT_EQ(FirstFreeVoucherNumber(*f.db, "A", "03"), "A003");
    EXPECT_EQ(NextVoucherNumber(*f.db, "B", "03"), "B002");
    EXPECT_EQ(NextVoucherNumber(*f.db, "A", "04"), "A001");
    EXPECT_EQ(FirstFreeVoucherNumber(*f.db, "A", "04"), "A001");

    AddHead(f, "03", "A003");
    // Without a gap the first free number is the one after the largest, 4 + 1.
    EXPECT_EQ(FirstFreeVoucherNumber(*f.db, "A", "03"), "A005");
    EXPECT_EQ((VoucherSequences(*f.db, "A", "03")), (std::vector<int>{1, 2, 3, 4}));
}

TEST(VoucherNumbering, AnExhaustedSequenceIsReportedAndGivesNoNumber)
{
    struct Case {
        std::vector<const char*> classes;
        const char* last;
        const char* refusal;
    };
    // The letters shorten the sequence: none leaves 9999 numbers, one letter 999, two letters 99.
    // The refusal names the class only where there is one.
    const Case cases[] = {
        {{}, "9999", "05月的凭证号已用完，不能再增加凭证！"},
        {{"A"}, "A999", "05月“A”类的凭证号已用完，不能再增加凭证！"},
        {{"AB"}, "AB99", "05月“AB”类的凭证号已用完，不能再增加凭证！"},
    };
    for (const Case& c : cases) {
        VoucherFile f;
        for (const char* code : c.classes)
            ASSERT_TRUE(InsertVoucherClass(*f.db, {code, "类"}));
        AddHead(f, "05", c.last);
        std::string refusal;
        // The empty class stands for the first class here, as the refusal text shows.
        EXPECT_EQ(NextVoucherNumber(*f.db, "", "05", &refusal), "") << c.last;
        EXPECT_EQ(refusal, c.refusal);
        // The first free number is still found below the last one.
        EXPECT_NE(FirstFreeVoucherNumber(*f.db, "", "05", &refusal), "");
        // The successful call empties the text the refused call before it left in the same string.
        EXPECT_EQ(refusal, "");
    }

    // Every sequence of a two-letter class in use: no free number either.
    VoucherFile f;
    AddClasses(f, {"AB"});
    char number[8];
    vo::db::Transaction tx(*f.db);
    for (int i = 1; i <= 99; ++i) {
        // The two-digit padding keeps the stored form, so 7 becomes AB07.
        std::snprintf(number, sizeof number, "AB%02d", i);
        AddHead(f, "05", number);
    }
    tx.Commit();
    std::string refusal;
    EXPECT_EQ(FirstFreeVoucherNumber(*f.db, "AB", "05", &refusal), "");
    EXPECT_FALSE(refusal.empty());
}

TEST(VoucherNumbering, AZeroSequenceIsRefusedForANewVoucherButAStoredOneStillReads)
{
    VoucherFile f;
    CVoucherRefusal refusal;
    EXPECT_FALSE(f.Insert(f.Balanced("02", "0000"), &refusal));
    EXPECT_EQ(refusal.text, "凭证号的顺序号不能为0，不能存盘！");
    EXPECT_EQ(f.Count("Select Count(*) From CerDir"), 0);

    // An older file's 0000 reads and does not hide the first free number.
    for (const char* number : {"0000", "0001", "0002"})
        AddHead(f, "02", number);
    CVoucherHead head;
    EXPECT_TRUE(ReadVoucherHead(*f.db, "02", "0000", head));
    // 0000 takes no place in the sequence: 1 and 2 are used, so both functions give 3.
    EXPECT_EQ(FirstFreeVoucherNumber(*f.db, "", "02"), "0003");
    EXPECT_EQ(NextVoucherNumber(*f.db, "", "02"), "0003");
}

TEST(VoucherNumbering, ANewHeadTakesTheDateItsBusinessMonthTheMakerAndTheFirstFreeNumber)
{
    VoucherFile f;
    AddHead(f, "03", "0001");
    struct Case {
        const char* date;
        int month, day;
        const char* T;
        const char* TT;
        const char* CER;
    };
    // A full date inside 2024 wins over the month and day arguments, an empty or incomplete one is
    // replaced by them. A date outside the year moves to its nearest end, 20231201 to 1 January
    // and 20250105 to 31 December. The number follows the resulting month: only March already
    // holds 0001.
    const Case cases[] = {
        {"20240317", 1, 1, "20240317", "03", "0002"}, {"", 3, 17, "20240317", "03", "0002"},
        {"2024", 6, 5, "20240605", "06", "0001"},     {"20231201", 1, 1, "20240101", "01", "0001"},
        {"20250105", 1, 1, "20241231", "12", "0001"},
    };
    for (const Case& c : cases) {
        CVoucherHead head;
        // A leftover value shows that the initialisation clears OPN.
        head.OPN = "999";
        InitNewVoucherHead(*f.db, head, c.date, c.month, c.day);
        EXPECT_EQ(head.T, c.T) << c.date;
        EXPECT_EQ(head.TT, c.TT) << c.date;
        EXPECT_EQ(head.CER, c.CER) << c.date;
        EXPECT_EQ(head.OPP, "102");
        EXPECT_EQ(head.OPN, "");
        EXPECT_EQ(head.LY, "0");
        EXPECT_EQ(head.PN, 0);
    }
}

TEST(VoucherNumbering, TodayOnTheTwentyNinthOfFebruaryBecomesTheTwentyEighthInACommonYear)
{
    VoucherFile f;
    f.Run("Update SysTab Set PY=2023");
    InsertDefaultCalendar(*f.db, 2023);
    CVoucherHead head;
    InitNewVoucherHead(*f.db, head, "", 2, 29);
    EXPECT_EQ(head.T, "20230228");
    EXPECT_EQ(head.TT, "02");
}

TEST(VoucherNumbering, MonthsWithAGapInAClassAreFound)
{
    VoucherFile f;
    AddClasses(f, {"A", "B"});
    for (const char* number : {"A001", "A002", "B001", "B002", "B004"})
        AddHead(f, "03", number);
    for (const char* number : {"A001", "A002", "A003", "B001"})
        AddHead(f, "04", number);
    std::string gap;
    // B holds 1, 2 and 4, so B is reported although A has no gap. In April the classes end at
    // different numbers, which is no gap, and an empty month passes too.
    EXPECT_FALSE(VoucherNumbersContiguous(*f.db, "03", &gap));
    EXPECT_EQ(gap, "B");
    EXPECT_TRUE(VoucherNumbersContiguous(*f.db, "04"));
    EXPECT_TRUE(VoucherNumbersContiguous(*f.db, "05"));

    VoucherFile plain;
    for (const char* number : {"0001", "0003"})
        AddHead(plain, "03", number);
    // Without classes the gap has no class to name. The string still holds B from above and must
    // be emptied, so the return value tells of the gap, not the text.
    EXPECT_FALSE(VoucherNumbersContiguous(*plain.db, "03", &gap));
    EXPECT_EQ(gap, "");
}
