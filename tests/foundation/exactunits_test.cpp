// Figures in 128-bit whole units: every amount the program accepts, to six
// decimals, as written; beyond the bound refused; sums held below it.

#include "foundation/exactunits.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string_view>
#include <system_error>

TEST(ExactUnits, DecimalTextsBecomeUnitsAsWrittenOrAreRefused)
{
    const struct {
        const char* text;
        int shift, decimals;
        const char* units; // UnitsText of the result at the decimals; nullptr: refused
    } cases[] = {
        {"9999999999999.99", 0, 6, "9999999999999.99"},
        {"-9999999999999.999999", 0, 6, "-9999999999999.999999"},
        {"9999999999999.9999995", 0, 6, nullptr}, // rounds to the bound
        {"10000000000000", 0, 2, nullptr},
        {"100000000000000000", 0, 2, nullptr},
        {"100000000000000000", 4, 2, nullptr}, // 1e13 after the shift
        {"99999999999999900", 4, 2, "9999999999999.99"},
        {"99999999999999950", 4, 2, nullptr}, // rounds up to the bound
        {"1", 0, 0, "1"},
        {"-0", 0, 6, "0"},
        {"-0.0000004", 0, 6, "0"},
        {"0.0000005", 0, 6, "0.000001"},
        {"2.675", 0, 2, "2.68"},
        {"1.005", 0, 2, "1.01"},
        {"12345", 4, 2, "1.23"},
        {"15000", 4, 0, "2"},
        {".5", 0, 0, "1"},
        {"5.", 0, 2, "5"},
        {"1e300", 0, 2, nullptr},
        {"inf", 0, 2, nullptr},
        {"nan", 0, 2, nullptr},
        {"", 0, 2, nullptr},
        {"-", 0, 2, nullptr},
        {"1.2.3", 0, 2, nullptr},
        {"000000000000000000001.5", 0, 2, "1.5"},
    };
    for (const auto& c : cases) {
        ExactUnits units = 7;
        const bool ok = DecimalTextToUnits(c.text, c.shift, c.decimals, units);
        EXPECT_EQ(ok, c.units != nullptr) << c.text;
        if (c.units) {
            EXPECT_EQ(UnitsText(units, c.decimals), c.units) << c.text;
        } else {
            EXPECT_TRUE(units == 7) << c.text << ": unchanged";
        }
    }
}

TEST(ExactUnits, DoublesAreTakenAsWrittenAndSumsStayBelowTheBound)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* millionths; // nullptr: refused
    } cases[] = {
        {9999999999999.99, "9999999999999.99"}, {4611686018427, "4611686018427"}, {0.1, "0.1"},
        {-0.0, "0"},       {1e-300, "0"},       {2.0000005, "2.000001"},          {1e13, nullptr},
        {1e17, nullptr},   {1e300, nullptr},    {inf, nullptr},                   {-inf, nullptr},
        {std::nan(""), nullptr},
    };
    for (const auto& c : cases) {
        ExactUnits units = 0;
        EXPECT_EQ(AmountToUnits(c.value, 6, units), c.millionths != nullptr) << c.value;
        if (c.millionths) {
            EXPECT_EQ(UnitsText(units, 6), c.millionths) << c.value;
        }
    }
    // Near the bound the millionths stay exact: the sum of two halves.
    ExactUnits sum = 0, half = 0;
    ASSERT_TRUE(AmountToUnits(4611686018427, 6, half));
    ASSERT_TRUE(AddUnitsInBounds(sum, half, 6));
    ASSERT_TRUE(AddUnitsInBounds(sum, half, 6));
    EXPECT_EQ(UnitsText(sum, 6), "9223372036854");
    // Two of 5e12 reach the bound: refused, the sum as it was.
    ExactUnits five = 0;
    ASSERT_TRUE(AmountToUnits(5e12, 2, five));
    sum = five;
    EXPECT_FALSE(AddUnitsInBounds(sum, five, 2));
    EXPECT_EQ(UnitsText(sum, 2), "5000000000000");
    EXPECT_TRUE(AddUnitsInBounds(sum, -five, 2));
    EXPECT_EQ(UnitsText(sum, 2), "0");
}

TEST(ExactUnits, AnAmountIsItsShortestTextRoundedAtEveryNumberOfDecimals)
{
    // Written figures with halves and near-halves at the last kept place,
    // their neighbours and amounts far from any half: whichever way the
    // conversion takes, the units are those of the value's shortest text.
    std::mt19937_64 random(91);
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        const double whole =
            static_cast<double>(static_cast<long long>(random() % 2000000001ULL) - 1000000000LL);
        const int decimals = static_cast<int>(random() % 7);
        const double scale = std::pow(10.0, decimals);
        const double quarter = static_cast<double>(random() % 4) * 0.25;
        double value = (whole + quarter) / scale;
        if (i % 3 == 1)
            value = std::nextafter(value, random() % 2 ? HUGE_VAL : -HUGE_VAL);
        else if (i % 3 == 2)
            value =
                static_cast<double>(static_cast<long long>(random() % 2000000000001ULL) - 1000000000000LL) /
                100.0;
        char text[400];
        const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
        ASSERT_EQ(error, std::errc());
        ExactUnits expected = 0, units = 0;
        ASSERT_TRUE(DecimalTextToUnits(std::string_view(text, static_cast<std::size_t>(end - text)), 0,
                                       decimals, expected));
        ASSERT_TRUE(AmountToUnits(value, decimals, units));
        ASSERT_TRUE(units == expected) << text << " at " << decimals << " decimals";
        ++checked;
    }
    EXPECT_EQ(checked, 20000);
}
