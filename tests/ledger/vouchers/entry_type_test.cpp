/*
 * Checks entry types, which are pairs of debit and credit account patterns with one rule for the
 * entry (Use0) and one for its reverse (Use1). The tests climb from the pattern match to
 * CheckVoucher, which takes the types from the database and fills the object it is called on with
 * the broken one. The sum of matched lines, storage by code and the overlap check follow. Tests
 * that need rows make their own VoucherFile, so codes do not carry over between them.
 */
#include "ledger/vouchers/flxzrec.h"
#include "tests/ledger/voucher_fixture.h"

#include <gtest/gtest.h>

using ledgertest::Line;
using ledgertest::VoucherFile;

namespace {

CFlxzRec Type(const char* code, const char* debit, const char* credit, int use0, int use1 = CFlxzRec::kFetch)
{
    CFlxzRec r;
    r.KNO = code;
    r.NA = std::string("类型") + code;
    r.KNOJ = debit;
    r.KNOD = credit;
    r.Use0 = use0;
    r.Use1 = use1;
    return r;
}

} // namespace

TEST(EntryType, PatternsCoverTheirSubAccountsAndAnchorTheirEnd)
{
    struct Case {
        const char* account;
        const char* patterns;
        bool match;
    };
    const Case cases[] = {
        {"1002", "1002", true},    {"1002-01-03", "1002", true}, {"10021", "1002", false},
        {"1001", "10*", true},     {"1002-05", "10*", true},     {"1001", "1?01", true},
        {"1101", "1?01", true},    {"10001", "1?01", false},     {"1012", "1*01", false},
        {"1101-02", "1*01", true}, {"5501", "1001;55??", true},  {"5501", "", false},
        {"1002-01", "10??", true}, {"100", "10??", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccountMatchesPatterns(c.account, c.patterns), c.match) << c.account << " " << c.patterns;
}

TEST(EntryType, RulesDecideWhichVouchersBreakAType)
{
    struct Case {
        const char* name;
        int use0, use1;
        CVoucherLineArray lines;
        bool passes;
    };
    // Use0 of 0 forbids the entry. Use1 of 0 forbids the reverse, 2 leaves it untested, and 1
    // fails a voucher only when both sides hold foreign accounts. With 1002 as the sole credit,
    // the 50 from 1001 is unambiguous; with credits of 60 and 40 it is not.
    const Case cases[] = {
        {"forbidden entry", 0, 1, {Line("1001-01", 1, 100), Line("1002", -1, 100)}, false},
        {"zero lines are ignored", 0, 1, {Line("1001-01", 1, 0), Line("1002", -1, 0)}, true},
        {"no credit line matches", 0, 1, {Line("1001", 1, 100), Line("5501", -1, 100)}, true},
        {"fetch: the entry alone", 1, 1, {Line("1001", 1, 100), Line("1002", -1, 100)}, true},
        {"fetch: both sides mixed",
         1,
         1,
         {Line("1001", 1, 50), Line("6601", 1, 50), Line("1002", -1, 60), Line("2211", -1, 40)},
         false},
        {"fetch: only the debit side mixed",
         1,
         1,
         {Line("1001", 1, 50), Line("6601", 1, 50), Line("1002", -1, 100)},
         true},
        {"forbidden reverse", 1, 0, {Line("1002", 1, 100), Line("1001", -1, 100)}, false},
        {"reverse not tested", 1, 2, {Line("1002", 1, 100), Line("1001", -1, 100)}, true},
    };
    for (const Case& c : cases) {
        VoucherFile f;
        CFlxzRec type = Type("0001", "1001", "1002", c.use0, c.use1);
        ASSERT_TRUE(type.Insert(*f.db));
        CFlxzRec broken;
        EXPECT_EQ(broken.CheckVoucher(c.lines, *f.db), c.passes) << c.name;
        if (!c.passes) {
            // CheckVoucher must report which type was broken, so the whole stored record is
            // compared, not just the code.
            EXPECT_EQ(broken, type) << c.name;
        }
    }
    VoucherFile empty;
    CFlxzRec broken;
    EXPECT_TRUE(broken.CheckVoucher({Line("1001", 1, 1), Line("1002", -1, 1)}, *empty.db));
}

TEST(EntryType, TheAmountOfAnEntryIsTheMatchedSumInFen)
{
    // Starting at -1 proves that MatchLines writes the amount in both outcomes, also the 0 when no
    // credit line matches.
    double amount = -1;
    const CVoucherLineArray lines{Line("1001", 1, 0.1), Line("1001-02", 1, 0.2), Line("6601", 1, 5),
                                  Line("1002", -1, 5.3)};
    EXPECT_EQ(CFlxzRec::MatchLines("1001", "1002", lines, amount), 1);
    // As doubles 0.1 + 0.2 is not equal to 0.3, so this exact comparison holds only if the sum is
    // rounded to the fen. 6601 is outside the pattern and adds nothing.
    EXPECT_EQ(amount, 0.3);
    EXPECT_EQ(CFlxzRec::MatchLines("1001", "2211", lines, amount), 0);
    EXPECT_EQ(amount, 0);
}

TEST(EntryType, CodesAreUniqueAndProposedAfterTheHighest)
{
    VoucherFile f;
    EXPECT_EQ(NextFlxzCode(*f.db), "0001");
    ASSERT_TRUE(Type("0001", "1001", "1002", 1).Insert(*f.db));
    ASSERT_TRUE(Type("0007", "5501", "1001", 0).Insert(*f.db));
    // The proposal follows the highest code; the gap from 0002 to 0006 is not filled.
    EXPECT_EQ(NextFlxzCode(*f.db), "0008");

    CFlxzRec taken = Type("0007", "6601", "1001", 1);
    EXPECT_FALSE(taken.Insert(*f.db));
    EXPECT_EQ(f.messages.back(), "该顺序码已被使用！");
    // Update takes the old code as its argument and the new one from KNO, so this tries to move
    // 0001 onto 0007.
    EXPECT_FALSE(taken.Update("0001", *f.db));
    EXPECT_EQ(f.messages.back(), "目标顺序码已存在！");
    // A type another window deleted is not written under a taken code either.
    EXPECT_FALSE(taken.Update("0005", *f.db));
    EXPECT_EQ(f.messages.back(), "该记录已被另一个程序或窗口删除！");

    CFlxzRec loaded;
    ASSERT_TRUE(loaded.Load("0007", *f.db));
    // The refused insert and updates must have left the row of 0007 as it was.
    EXPECT_EQ(loaded, Type("0007", "5501", "1001", 0));
    ASSERT_TRUE(Type("0009", "6601", "1001", 1, 2).Update("0001", *f.db));
    CFlxzArray types;
    EXPECT_EQ(LoadFlxzList(types, *f.db), 2);
    EXPECT_EQ(types.front().KNO, "0007");
    EXPECT_EQ(types.back().Use1, 2);
    types.clear();
    EXPECT_EQ(LoadFlxzList(types, *f.db, "Where KNOJ=?", {"6601"}), 1);
    EXPECT_TRUE(DeleteFlxz("0009", *f.db));
    EXPECT_FALSE(loaded.Load("0009", *f.db));
}

TEST(EntryType, TypesThatAllowTheirEntryMustNotCoverOneAnother)
{
    int first = -1, second = -1;
    CFlxzArray types{Type("0001", "1001", "1002", 1), Type("0002", "1001;1009", "1002", 1)};
    EXPECT_FALSE(CheckFlxzOverlap(types, first, second));
    // The two results are positions in the array, not codes.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    types[1].KNOD = "2202";
    EXPECT_TRUE(CheckFlxzOverlap(types, first, second));
    // A forbidden entry is no overlap; the reverse of one type can meet another's entry.
    types[1] = Type("0002", "1002", "1001", 0, 0);
    EXPECT_TRUE(CheckFlxzOverlap(types, first, second));
    types[1].Use0 = 1;
    // Now the reverse of the first type, debit 1002 and credit 1001, is the allowed entry of the
    // second.
    EXPECT_FALSE(CheckFlxzOverlap(types, first, second));
    // An empty list in first place gives 0 although 1002 takes in 1002-01; in third place it does
    // not prevent a 1.
    EXPECT_EQ(FlxzPatternsCovered("", "1002", "5501", "1002-01"), 0);
    EXPECT_EQ(FlxzPatternsCovered("1001", "1002", "", "1002"), 1);
}
