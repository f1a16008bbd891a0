// The exchange gain and loss carry-forward on the fixture year file.

#include "foundation/fenbounds.h"
#include "ledger/periods/exchangecarry.h"
#include "tests/common/refusal.h"
#include "tests/ledger/book_fixture.h"

#include <gtest/gtest.h>

#include <map>

using booktest::BookFile;
using booktest::BookRow;

namespace {

// Gives each line as account, direction, amount in fen and text. Whole fen make the comparison
// exact where doubles might differ in the last digits.
std::vector<std::string> Texts(const CVoucherLineArray& lines)
{
    std::vector<std::string> out;
    for (const CVoucherLine& l : lines)
        out.push_back(l.KNO + " " + std::to_string(l.F) + " " + std::to_string(ToFen(l.MY)) + " " + l.MRY);
    return out;
}

// The difference of an account from its reviewed rows up to the month and the rate.
long long Difference(const std::vector<BookRow>& rows, const std::string& account, const std::string& tt,
                     double rate)
{
    // Both sums are kept as integers, the money in fen and the currency in ten-thousandths, so
    // rounding happens once at the end. 1000 dollars are 10000000 units; at 7.2 they are worth
    // 7200.00, or 720000 fen. With 7000.00 in the books the result is 20000, and a positive result
    // is a gain. Months are compared as text, which needs two digits.
    long long fen = 0, units = 0;
    for (const BookRow& r : rows)
        if (r.kno == account && r.tt <= tt && r.mk == "4") {
            fen += r.f * ToFen(r.my);
            units += r.f * ToUnits(r.nu, 4);
        }
    return ToFen(rate * static_cast<double>(units) / 10000.0) - fen;
}

} // namespace

TEST(ExchangeCarry, EachForeignAccountComesToItsValueAgainstTheGainAndLossAccount)
{
    BookFile f;
    // An unreviewed row of March changes nothing.
    f.Insert("P0", {{"20240320", "03", "0009", 1, "1002-1-2", 1, 999.99, 99, "0"}});
    const long long usd = Difference(f.ledger, "1002-1-2", "03", 7.2);
    const long long hkd = Difference(f.ledger, "1122-1", "03", 0.92);
    // The expected texts and directions below are those of gains, so the fixture has to yield
    // positive differences for both accounts.
    ASSERT_GT(usd, 0);
    ASSERT_GT(hkd, 0);
    CVoucherLineArray lines;
    std::vector<int> steps;
    // The result 3 counts the two account lines and their shared counter line.
    EXPECT_EQ(CollectExchangeLines("03", lines, *f.db, [&](int i, int n) { steps.push_back(i * 10 + n); }),
              3);
    // Step and total are packed into one number: 2 is step 0 of 2, and 12 is step 1 of 2.
    EXPECT_EQ(steps, (std::vector<int>{2, 12}));
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{
                                "1002-1-2 1 " + std::to_string(usd) + " 转出3月份汇兑收益",
                                "1122-1 1 " + std::to_string(hkd) + " 转出3月份汇兑收益",
                                "6603 -1 " + std::to_string(usd + hkd) + " 转入3月份汇兑收益",
                            }));
    // January: the dollar account is at its rate already.
    EXPECT_EQ(Difference(f.ledger, "1002-1-2", "01", 7.0), 0);
    // The array still holds the lines of March and must be replaced, not extended. An account
    // without a difference gets no line, so two lines remain.
    CollectExchangeLines("01", lines, *f.db);
    const long long jan = Difference(f.ledger, "1122-1", "01", 0.9);
    EXPECT_EQ(Texts(lines),
              (std::vector<std::string>{"1122-1 1 " + std::to_string(jan) + " 转出1月份汇兑收益",
                                        "6603 -1 " + std::to_string(jan) + " 转入1月份汇兑收益"}));
}

TEST(ExchangeCarry, OppositeDifferencesOfOneCurrencyCancelAndACurrencyWithoutRecordStandsAlone)
{
    BookFile f;
    // A second dollar account whose difference is the first one's, negated.
    f.Run("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN) Values('1012','美元押金',1,'0','2','0001')");
    const long long usd = Difference(f.ledger, "1002-1-2", "03", 7.2);
    // At 7.2 the 1000 dollars are worth 720000 fen. The books hold 720000 plus usd, so the
    // difference is exactly minus usd.
    f.Insert("P0",
             {{"20240101", "01", "    ", 0, "1012", 1, (720000.0 + static_cast<double>(usd)) / 100.0, 1000}});
    // Without its WBT record the second currency has no counter account, so its line must come
    // without a counter line.
    f.Run("Delete From WBT Where WNO='0002'");
    const long long hkd = Difference(f.ledger, "1122-1", "03", 0.92);

    CVoucherLine line;
    CVoucherLineArray contra;
    // The result counts the lines: 2 with a counter line, 1 without, 0 for none. The same contra
    // array goes through the calls, so the opposite difference of 1012 brings the counter sum to
    // zero and the line disappears.
    EXPECT_EQ(ExchangeLineForAccount("03", "1002-1-2", line, contra, *f.db), 2);
    EXPECT_EQ(ExchangeLineForAccount("03", "1012", line, contra, *f.db), 1);
    // Here a loss is a negative amount; CollectExchangeLines below delivers it as a positive
    // amount with direction -1.
    EXPECT_EQ(ToFen(line.MY), -usd);
    EXPECT_EQ(line.MRY, "转出3月份汇兑损失");
    EXPECT_TRUE(contra.empty());
    EXPECT_EQ(ExchangeLineForAccount("03", "1122-1", line, contra, *f.db), 1);
    EXPECT_TRUE(contra.empty());
    // Not one lowest-level account, or no rate yet: no line.
    EXPECT_EQ(ExchangeLineForAccount("03", "1002", line, contra, *f.db), 0);
    f.Run("Delete From WBR Where WNO='0001'");
    EXPECT_EQ(ExchangeLineForAccount("03", "1002-1-2", line, contra, *f.db), 0);
    // The only dollar rate left dates from January and still serves March. It is 7.2 again, so usd
    // remains the expected value.
    f.Run("Insert Into WBR(WNO,T,MY1,MY2) Values('0001','20240101',1,7.2)");

    CVoucherLineArray lines;
    CollectExchangeLines("03", lines, *f.db);
    // 1012 comes last although its number is lower than 1122-1: the lines with direction 1 stand
    // before the one with -1.
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{
                                "1002-1-2 1 " + std::to_string(usd) + " 转出3月份汇兑收益",
                                "1122-1 1 " + std::to_string(hkd) + " 转出3月份汇兑收益",
                                "1012 -1 " + std::to_string(usd) + " 转出3月份汇兑损失",
                            }));
}

TEST(ExchangeCarry, AValueOrCounterLineThatIsNoAmountRefusesTheCarryWithTheSumSentence)
{
    const struct {
        const char* place;
        const char* rate; // the dollar's March rate
        // A second dollar account whose difference is the first one's, added.
        bool second;
    } cases[] = {
        {"the value at the rate", "1e12", false},
        {"the counter line of two differences", "5e9", true},
    };
    for (const auto& c : cases) {
        BookFile f;
        f.Run(std::string("Update WBR Set MY2=") + c.rate + " Where WNO='0001' And T='20240301'");
        if (c.second) {
            f.Run("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN) Values('1012','美元押金',1,'0','2','0001')");
            f.Insert("P0", {{"20240101", "01", "    ", 0, "1012", 1, 1.0, 1000}});
        }
        CVoucherLineArray lines;
        EXPECT_EQ(vo::test::RefusalText([&] { CollectExchangeLines("03", lines, *f.db); }), kSumOutOfBounds)
            << c.place;
        // A refusal must not leave a partial set of lines that a caller could post.
        EXPECT_TRUE(lines.empty()) << c.place;
    }
}
