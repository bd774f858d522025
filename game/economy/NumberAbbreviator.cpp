// The arithmetic is exact decimal: the amount becomes a Decimal of 15
// significant digits, the division by a power of ten is exact, and the
// quotient is rounded half away from zero on its decimal digits. Binary
// arithmetic would show 1.005 as "1": its double is 1.00499999999999989...
#include "game/economy/NumberAbbreviator.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace nf {

namespace {

constexpr int kDecimals = 2;  // the "0.##" pattern

// "0.##" of value × 10^exponentShift, from the double's 15 significant
// digits, correctly rounded, as number formatting shows a double.
std::string FormatDouble(double value, int exponentShift) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));  // d.dddddddddddddde±x
    const std::string_view text(buf);
    const std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.') digits += c;
    const int exponent = std::atoi(buf + e + 1) - 14 + exponentShift;
    return FormatFixed(std::signbit(value), digits, exponent, kDecimals);
}

} // namespace

std::span<const NumberAbbreviator::Abbreviation> NumberAbbreviator::Abbreviations() {
    static const std::array<Abbreviation, 8> table = {{
        {Decimal::PowerOfTen(3), " K"},
        {Decimal::PowerOfTen(6), " M"},
        {Decimal::PowerOfTen(9), " B"},
        {Decimal::PowerOfTen(12), " T"},
        {Decimal::PowerOfTen(15), " P"},
        {Decimal::PowerOfTen(18), " E"},
        {Decimal::PowerOfTen(21), " Z"},
        {Decimal::PowerOfTen(24), " Y"},
    }};
    return table;
}

std::string NumberAbbreviator::AbbreviateNumber(double number) {
    const std::span<const Abbreviation> table = Abbreviations();
    const std::optional<Decimal> amount = Decimal::FromDouble(number);
    if (!amount) {
        // Past what the decimal holds (7.9e28) the label would otherwise be a
        // crash; keep going with the largest suffix and the double's digits.
        if (std::isnan(number)) return "NaN";
        if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
        if (number > 0) return FormatDouble(number, -24) + table.back().suffix;
        return FormatDouble(number, 0);
    }
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        if (*amount >= it->threshold) {
            // Exact: a 15-digit amount over a power of ten fits the decimal.
            const std::optional<Decimal> quotient = Decimal::Divide(*amount, it->threshold);
            return quotient->Format(kDecimals) + it->suffix;
        }
    }
    return FormatDouble(number, 0);
}

} // namespace nf
