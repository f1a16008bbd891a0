// The monthly depreciation: the amount of one card by every method at the
// start, middle and end of its life, and the lines of the month's voucher
// from the reviewed book values, capped at the gross value less the
// residual value.

#include "assets/astcardlayout.h"
#include "assets/depreciation.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "tests/assets/assets_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using assettest::AssetFile;

// Months count from the start month as month 1, and a period of several months runs forward from
// the voucher month, dropping those past the life: three months from month 59 of 60 charge two,
// 200. For method 1 the period is the work done: (6000 - 200) / 1000 * 250 = 1450.
TEST(Depreciation, EveryMethodChargesItsShareOfThePeriod)
{
    struct Case {
        const char* name;
        double gross, residual, life;
        int method, startYear, startMonth, year, month;
        double period, expected;
    };
    // Comparisons with NaN are false, so a guard such as "gross <= 0" would let it through; the
    // function must still return 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The digits quarter from November takes 100 + 100 at 5/15 and 80 at 4/15, together 280.
    // Declining balance opens year three at 10000 * 0.6 * 0.6 = 3600 and charges 3600 * 0.4 / 12 =
    // 120. The 2160 left after that year, less the residual 1000, is spread evenly over the last
    // 24 months.
    const Case cases[] = {
        // Straight line over five years from January 2024.
        {"line first month", 6000, 0, 5, 0, 2024, 1, 2024, 1, 1, 100},
        {"line month 60", 6000, 0, 5, 0, 2024, 1, 2028, 12, 1, 100},
        {"line month 61", 6000, 0, 5, 0, 2024, 1, 2029, 1, 1, 0},
        {"line three months from month 59", 6000, 0, 5, 0, 2024, 1, 2028, 11, 3, 200},
        {"line before the start", 6000, 0, 5, 0, 2024, 2, 2024, 1, 1, 0},
        {"line with residual", 6600, 600, 5, 0, 2024, 1, 2024, 6, 1, 100},
        {"no gross value", 0, 0, 5, 0, 2024, 1, 2024, 6, 1, 0},
        {"residual above gross", 100, 600, 5, 0, 2024, 1, 2024, 6, 1, 0},
        // Workload.
        {"workload quarter", 6000, 200, 1000, 1, 2024, 1, 2024, 3, 250, 1450},
        {"workload beyond the total", 6000, 200, 1000, 1, 2024, 1, 2024, 3, 1001, 0},
        {"workload without a total", 6000, 200, 0, 1, 2024, 1, 2024, 3, 0, 0},
        // Sum of the years' digits, A - B = 3600, S = 360.
        {"digits first year", 3600, 0, 5, 2, 2024, 1, 2024, 5, 1, 100},
        {"digits fifth year", 3600, 0, 5, 2, 2024, 1, 2028, 5, 1, 20},
        {"digits quarter across the anniversary", 3600, 0, 5, 2, 2024, 1, 2024, 11, 3, 280},
        {"digits last month of life", 3600, 0, 5, 2, 2024, 1, 2028, 12, 3, 20},
        // Double declining balance, A = 10000, B = 1000, rate 0.4.
        {"declining first year", 10000, 1000, 5, 3, 2024, 1, 2024, 7, 1, 10000 * 0.4 / 12},
        {"declining third year", 10000, 1000, 5, 3, 2024, 1, 2026, 7, 1, 120},
        {"declining last two years", 10000, 1000, 5, 3, 2024, 1, 2027, 3, 1, (2160.0 - 1000) / 24},
        {"declining straddles months 36 and 37", 10000, 1000, 5, 3, 2024, 1, 2026, 12, 2, (2160.0 - 1000) / 24 + 120},
        {"declining under two years", 10000, 1000, 1.5, 3, 2024, 1, 2024, 7, 1, 0},
        // Code 4: straight line only under three years; unknown codes nothing.
        {"code 4 two years", 2400, 0, 2, 4, 2024, 1, 2024, 7, 1, 100},
        {"code 4 three years", 3600, 0, 3, 4, 2024, 1, 2024, 7, 1, 0},
        {"code 7", 3600, 0, 3, 7, 2024, 1, 2024, 7, 1, 0},
        {"not a number", nan, 0, 5, 0, 2024, 1, 2024, 7, 1, 0},
    };
    for (const Case& c : cases) {
        const double amount = ComputePeriodDepreciation(c.gross, c.residual, c.life, c.method, c.startYear,
                                                        c.startMonth, c.year, c.month, c.period);
        EXPECT_NEAR(amount, c.expected, 1e-9) << c.name;
        // A tiny negative amount would slip through the tolerance above, so the sign is checked
        // separately.
        EXPECT_TRUE(std::isfinite(amount) && amount >= 0) << c.name;
    }
}

// Two cards share the accumulated account 172-1 and the third has 172-2. The book amounts differ
// from the card price of 6000 on purpose of the sums: 171-1-2 is charged on 3000, giving 50 a
// month, and 171-2-3 has no value yet in March.
struct DepreciationFile : AssetFile {
    DepreciationFile()
    {
        SaveAssetCard(Card("171-1-1"), *db);
        SaveAssetCard(Card("171-1-2"), *db);
        SaveAssetCard(Card("171-2-3", "172-2"), *db);
        AddLine("171-1-1", 6000, "0001", "01");
        AddLine("171-1-2", 3000, "0002", "01");
        // Bought in the books only after the voucher month.
        AddLine("171-2-3", 12000, "0003", "04");
    }
    // Lines become plain text with the amount in whole fen, so 100.00 reads 10000 and the
    // comparison is exact. F is 1 for debit and -1 for credit.
    static std::vector<std::string> Texts(const CVoucherLineArray& lines)
    {
        std::vector<std::string> texts;
        for (const auto& l : lines)
            texts.push_back(l.MRY + " " + l.KNO + " " + std::to_string(l.F) + " " + std::to_string(ToFen(l.MY)));
        return texts;
    }
};

TEST(Depreciation, EachCardWithAValueAddsADebitAndACreditLine)
{
    DepreciationFile f;
    // The expense debit comes first and the accumulated credit follows with the same amount, 6000
    // / 60 = 100 and 3000 / 60 = 50, so each pair balances by itself.
    EXPECT_EQ(DepreciationFile::Texts(GenerateDepreciationLines(*f.db, "03", 2024)),
              (std::vector<std::string>{"计提03月折旧 5501-1 1 10000", "计提03月折旧 172-1 -1 10000",
                                        "计提03月折旧 5501-1 1 5000", "计提03月折旧 172-1 -1 5000"}));
}

TEST(Depreciation, CardsSharingAnAccumulatedAccountAreCappedAgainstItsBalance)
{
    DepreciationFile f;
    f.AddLine("172-1", 2990, "0004", "02", -1);
    // An unreviewed line does not lower the cap.
    f.Run("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
          "Values('20240301','0009',1,'x','172-1',-1,5,0,'0','03','102','0','0')");
    // Each card is measured against the whole balance of 172-1. The first has 6000 - 2990 = 3010
    // of room and takes its full 100; the second has 3000 - 2990 = 10 and is cut from 50 to 10.
    // The 100 charged in this same run isn't deducted from the second card's room.
    const auto lines = GenerateDepreciationLines(*f.db, "03", 2024);
    EXPECT_EQ(DepreciationFile::Texts(lines),
              (std::vector<std::string>{"计提03月折旧 5501-1 1 10000", "计提03月折旧 172-1 -1 10000",
                                        "计提03月折旧 5501-1 1 1000", "计提03月折旧 172-1 -1 1000"}));
    // The balance is now 3000, which leaves the second card no room. Its pair disappears instead
    // of being written with zero amounts, and the first card's two lines remain.
    f.AddLine("172-1", 10, "0005", "02", -1);
    EXPECT_EQ(GenerateDepreciationLines(*f.db, "03", 2024).size(), 2u) << "the second card is fully depreciated";
}

TEST(Depreciation, ACardThatChargesNothingSaysWhy)
{
    // The overload with a last text argument explains a zero. The more basic cause wins: a
    // workload of 10 against a total of 0 is reported as a missing total, not as work beyond it.
    struct Case {
        const char* name;
        double gross, residual, life;
        int method, year, month;
        double period;
        const char* why;
    };
    // Every card starts in January 2024.
    const Case cases[] = {
        {"no gross value", 0, 0, 5, 0, 2024, 6, 1, "截至本月没有已复核的原值"},
        {"before the start", 6000, 0, 5, 0, 2023, 12, 1, "购建月的下月起计提折旧，本月尚未开始"},
        {"code 7", 3600, 0, 3, 7, 2024, 7, 1, "折旧方法不正确"},
        {"code 4 three years", 3600, 0, 3, 4, 2024, 7, 1, "折旧方法不正确"},
        {"no life", 6000, 0, 0, 2, 2024, 6, 1, "未给出使用年限"},
        {"no period", 6000, 0, 5, 0, 2024, 6, 0, "未给出折旧计提期"},
        {"past the life", 6000, 0, 5, 3, 2029, 1, 1, "已超过使用年限"},
        {"declining under two years", 10000, 1000, 1.5, 3, 2024, 7, 1, "双倍余额递减法的使用年限不足两年"},
        {"no total workload", 6000, 0, 0, 1, 2024, 3, 10, "未给出总工作量"},
        {"an idle workload period", 6000, 0, 1000, 1, 2024, 3, 0, "本期工作量为零"},
        {"workload beyond the total", 6000, 0, 1000, 1, 2024, 3, 1001, "本期工作量大于总工作量"},
        {"residual above gross", 100, 600, 5, 0, 2024, 6, 1, "本期折旧额为零"},
        {"charged", 6000, 0, 5, 0, 2024, 6, 1, ""},
    };
    for (const Case& c : cases) {
        std::string why;
        const double amount = ComputePeriodDepreciation(c.gross, c.residual, c.life, c.method, 2024, 1,
                                                        c.year, c.month, c.period, why);
        EXPECT_EQ(why, c.why) << c.name;
        // A positive amount and an empty reason must go together, so both a silent zero and a
        // charge with a reason fail.
        EXPECT_EQ(amount > 0, std::string(c.why).empty()) << c.name;
    }
}

TEST(Depreciation, TheRunNamesEveryCardItLeavesOut)
{
    DepreciationFile f;
    // CheckAssetCard refuses a straight-line card with a zero period, so writing the column
    // directly gives the run a stored card that it has to skip.
    f.Run("Update AST Set zt=0 Where KNO='171-1-2'");
    std::vector<CSkippedCard> skipped;
    EXPECT_EQ(GenerateDepreciationLines(*f.db, "03", 2024, &skipped).size(), 2u);
    EXPECT_EQ(skipped, (std::vector<CSkippedCard>{{"171-1-2", "未给出折旧计提期"},
                                                  {"171-2-3", "截至本月没有已复核的原值"}}));
    // A card whose depreciation has reached its gross value less the residual.
    f.AddLine("172-1", 6000, "0004", "02", -1);
    // Emptying the list keeps the first run's entries out of the count below, whether or not the
    // run clears it.
    skipped.clear();
    EXPECT_TRUE(GenerateDepreciationLines(*f.db, "03", 2024, &skipped).empty());
    ASSERT_EQ(skipped.size(), 3u);
    // The room of 171-1-1 is 6000 - 6000 = 0. The second card, with 3000 against the same 6000,
    // still reports its missing period, so that reason comes before full depreciation.
    EXPECT_EQ(skipped[0], (CSkippedCard{"171-1-1", "已提足折旧"}));
    EXPECT_EQ(SkippedCardsText(skipped),
              "以下固定资产卡片未计提折旧：\n171-1-1 已提足折旧\n171-1-2 未给出折旧计提期\n"
              "171-2-3 截至本月没有已复核的原值");
    skipped.assign(22, CSkippedCard{"171-1-1", "已提足折旧"});
    const std::string many = SkippedCardsText(skipped);
    // The text names 20 cards at most here: a heading, 20 card lines and the closing count of the
    // other 2 make 22 lines, hence 21 breaks.
    EXPECT_EQ(std::count(many.begin(), many.end(), '\n'), 21);
    EXPECT_TRUE(many.ends_with("\n……另有2张卡片")) << many;
}

TEST(Depreciation, ACardWhoseBookValuesPassTheBoundIsNamedWithTheSumSentence)
{
    // 4,700 lines of the largest amount on the asset and as many on the
    // debit side of its accumulated depreciation: the room between them,
    // gross less residual less depreciation, does not fit 64 bits.
    DepreciationFile f;
    {
        // One transaction covers all 9,400 inserts, and the block ends it before the run reads the
        // books.
        vo::db::Transaction tx(*f.db);
        for (const char* code : {"171-1-1", "172-1"})
            for (int i = 0; i < 4700; ++i)
                f.AddLine(code, 9'999'999'999'999.99, "0009", "02");
        tx.Commit();
    }
    std::vector<CSkippedCard> skipped;
    EXPECT_TRUE(GenerateDepreciationLines(*f.db, "03", 2024, &skipped).empty());
    // Each side sums to about 4.7e18 fen, and the debit on 172-1 counts as negative depreciation,
    // so the first card's room would be about 9.4e18, above the 64-bit limit of about 9.22e18. The
    // second card's room would fit, yet it is refused as well because the sum on the shared
    // account is already past the bound. The third uses 172-2 and keeps its ordinary reason.
    EXPECT_EQ(skipped, (std::vector<CSkippedCard>{{"171-1-1", kSumOutOfBounds},
                                                  {"171-1-2", kSumOutOfBounds},
                                                  {"171-2-3", "截至本月没有已复核的原值"}}));

    // The card shows its book values as the sentence too.
    CAssetCardRecord card;
    // Sums past the bound don't make Load fail; the card still opens, and the layout puts the
    // sentence where the two amounts would stand.
    ASSERT_TRUE(card.Load(true, "171-1-1", *f.db));
    std::vector<CCardItem> cells;
    BuildAssetCardCells(card, false, cells);
    ASSERT_EQ(cells.size(), 42u);
    EXPECT_EQ(cells[11].m_sCaption, kSumOutOfBounds);
    EXPECT_EQ(cells[37].m_sCaption, kSumOutOfBounds);
}

TEST(Depreciation, AMonthWithADepreciationVoucherIsKnownByItsSummary)
{
    DepreciationFile f;
    EXPECT_FALSE(HasDepreciationVoucher(*f.db, "03"));
    f.Run("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
          "Values('20240331','0010',1,'计提03月折旧','5501-1',1,150,0,'0','03','102','0','0')");
    // One line with the summary is enough, even unreviewed, unlike in the book values.
    // GenerateDepreciationLines writes this same wording, so the two must change together or a
    // month could be charged twice.
    EXPECT_TRUE(HasDepreciationVoucher(*f.db, "03"));
    // The month is part of the summary, so March's voucher doesn't stand for April.
    EXPECT_FALSE(HasDepreciationVoucher(*f.db, "04"));
}

} // namespace
