#include "game/economy/Decimal.h"
#include "game/economy/NumberAbbreviator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace nf {
namespace {

struct Case {
    double number;
    const char* text;
};

class AbbreviateNumber : public ::testing::TestWithParam<Case> {};

TEST_P(AbbreviateNumber, GivesTheLabel) {
    EXPECT_EQ(NumberAbbreviator::AbbreviateNumber(GetParam().number), GetParam().text) << GetParam().number;
}

INSTANTIATE_TEST_SUITE_P(Examples, AbbreviateNumber, ::testing::Values(
    Case{999, "999"},
    Case{1000, "1 K"},
    Case{1500, "1.5 K"},
    Case{12345, "12.35 K"},
    Case{2000000, "2 M"},
    Case{1.005, "1.01"},
    Case{3.5e27, "3500 Y"},
    Case{12.5e6, "12.5 M"}));

INSTANTIATE_TEST_SUITE_P(EdgeCases, AbbreviateNumber, ::testing::Values(
    // Rounding never moves a number to the next suffix, and below 1000 no
    // suffix is added even where rounding shows 1000.
    Case{999999, "1000 K"},
    Case{999.996, "1000"},
    Case{999.994, "999.99"},
    // Thresholds compare greater or equal, each exactly.
    Case{1e6, "1 M"},
    Case{999999.999, "1000 K"},
    Case{1e9, "1 B"},
    Case{1e12, "1 T"},
    Case{1e15, "1 P"},
    Case{1e18, "1 E"},
    Case{1e21, "1 Z"},
    // 1e24 and 1e23 are not exact doubles (999999999999999983222784 and
    // 99999999999999991611392); the 15 digits kept make them 10^24 and 10^23.
    Case{1e24, "1 Y"},
    Case{1e23, "100 Z"},
    // Zero and negatives: the number itself, never "-0".
    Case{0, "0"},
    Case{-0.0, "0"},
    Case{-1500, "-1500"},
    Case{-999999, "-999999"},
    Case{-1234.567, "-1234.57"},
    Case{-0.004, "0"},
    Case{-0.005, "-0.01"},
    Case{0.004, "0"},
    Case{1e-30, "0"},
    // Past 10^27 the suffix stays " Y" with four or more digits.
    Case{1e27, "1000 Y"},
    Case{1e28, "10000 Y"},
    Case{7.9e28, "79000 Y"},
    // Half away from zero on the decimal digits, not half to even, not binary.
    Case{1245, "1.25 K"},
    Case{1234.5, "1.23 K"},
    Case{12345678, "12.35 M"},
    Case{0.125, "0.13"},
    Case{2.675, "2.68"},  // 2.67499999999999982... shown from its 15 digits
    // Coins come as unsigned 64-bit amounts.
    Case{static_cast<double>(std::uint64_t{123456789}), "123.46 M"},
    Case{static_cast<double>(std::numeric_limits<std::uint64_t>::max()), "18.45 E"},
    // Past what the decimal holds: a label, not a failure.
    Case{1e29, "100000 Y"},
    Case{-1e30, "-1000000000000000000000000000000"},
    Case{std::numeric_limits<double>::infinity(), "Infinity"},
    Case{-std::numeric_limits<double>::infinity(), "-Infinity"},
    Case{std::numeric_limits<double>::quiet_NaN(), "NaN"}));

TEST(NumberAbbreviatorTable, HasEightAscendingExactThresholds) {
    const auto table = NumberAbbreviator::Abbreviations();
    const char* suffixes[] = {" K", " M", " B", " T", " P", " E", " Z", " Y"};
    ASSERT_EQ(table.size(), 8u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_STREQ(table[i].suffix, suffixes[i]);
        EXPECT_EQ(table[i].threshold.ToString(), "1" + std::string(3 * (i + 1), '0'));
    }
}

TEST(DecimalFromDouble, KeepsFifteenSignificantDigits) {
    struct { double value; const char* exact; } cases[] = {
        {0.1, "0.1"},
        {1.005, "1.005"},
        {123.456, "123.456"},
        {2.0 / 3.0, "0.666666666666667"},
        {1e24, "1000000000000000000000000"},
        {12345678901234567.0, "12345678901234600"},
        {-0.000123, "-0.000123"},
        {1e-28, "0.0000000000000000000000000001"},
        {1e-29, "0"},
    };
    for (const auto& c : cases) {
        auto d = Decimal::FromDouble(c.value);
        ASSERT_TRUE(d) << c.value;
        EXPECT_EQ(d->ToString(), c.exact) << c.value;
    }
    EXPECT_FALSE(Decimal::FromDouble(8e28));
    EXPECT_FALSE(Decimal::FromDouble(std::numeric_limits<double>::quiet_NaN()));
}

TEST(DecimalArithmetic, ComparesByValueAndDividesExactly) {
    const Decimal oneAndHalf = *Decimal::FromParts(15, 1);
    EXPECT_EQ(oneAndHalf, *Decimal::FromParts(150, 2));
    EXPECT_LT(*Decimal::FromParts(2, 0, true), oneAndHalf);
    EXPECT_LT(*Decimal::FromParts(3, 0, true), *Decimal::FromParts(2, 0, true));
    EXPECT_GT(*Decimal::FromParts(1, 0), *Decimal::FromParts(9999999999999999999ull, 28));
    EXPECT_GT(*Decimal::FromParts(Decimal::Mantissa{1} << 95, 0), *Decimal::FromParts(1, 28));
    EXPECT_FALSE(Decimal::FromParts(Decimal::Mantissa{1} << 96, 0));

    auto divide = [](Decimal a, Decimal b) { return Decimal::Divide(a, b)->ToString(); };
    EXPECT_EQ(divide(Decimal::FromUInt64(12345), Decimal::PowerOfTen(3)), "12.345");
    EXPECT_EQ(divide(*Decimal::FromDouble(3.5e27), Decimal::PowerOfTen(24)), "3500");
    // Past 28 places the last digit is rounded half to even.
    EXPECT_EQ(divide(Decimal::FromUInt64(1), Decimal::FromUInt64(3)), "0.3333333333333333333333333333");
    EXPECT_EQ(divide(Decimal::FromUInt64(2), Decimal::FromUInt64(3)), "0.6666666666666666666666666667");
    EXPECT_EQ(divide(*Decimal::FromParts(1, 0, true), Decimal::FromUInt64(8)), "-0.125");
    EXPECT_FALSE(Decimal::Divide(Decimal::FromUInt64(1), Decimal()));
    EXPECT_FALSE(Decimal::Divide(*Decimal::FromParts(Decimal::Mantissa{1} << 95, 0), *Decimal::FromParts(1, 28)));
}

} // namespace
} // namespace nf
