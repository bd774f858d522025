// An exact decimal number for labels that must not show binary rounding: a
// sign, a 96-bit integer mantissa and a scale of 0 to 28 decimal places, so
// value = ±mantissa / 10^scale with 28 to 29 significant digits. 10^21 and
// 10^24 are exact, and 12.345 is 12345 / 10^3, not the double nearest to it.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nf {

class Decimal {
public:
    __extension__ typedef unsigned __int128 Mantissa;  // only the low 96 bits are used
    static constexpr int kMaxScale = 28;

    constexpr Decimal() = default;  // zero

    // Nothing when the mantissa needs more than 96 bits or the scale is outside 0..28.
    static std::optional<Decimal> FromParts(Mantissa mantissa, int scale, bool negative = false);
    static Decimal FromUInt64(std::uint64_t value);
    static Decimal PowerOfTen(int exponent);  // exponent 0..28

    // Converts as the 96-bit decimal type does: the double is scaled by a power
    // of ten (in double arithmetic) to a 15-digit integer, rounded half to even,
    // so the decimal keeps 15 significant digits: 1.005 becomes exactly 1.005
    // and 1e24 exactly 10^24. Magnitudes below about 1e-28 become zero. Nothing
    // for not-a-number, infinities and magnitudes of 2^96 (7.9e28) or more.
    static std::optional<Decimal> FromDouble(double value);

    Mantissa mantissa() const { return mantissa_; }
    int scale() const { return scale_; }
    bool negative() const { return negative_ && mantissa_ != 0; }
    bool IsZero() const { return mantissa_ == 0; }

    // By value: 1.50 equals 1.5.
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

    // Exact whenever the quotient fits in 28 decimal places and 96 bits; past
    // that the last digit kept is rounded half to even. Nothing on division by
    // zero or when the quotient is too large.
    static std::optional<Decimal> Divide(const Decimal& a, const Decimal& b);

    // Fixed-point text with at most `maxDecimals` decimals, rounded half away
    // from zero, trailing zeros and a trailing point dropped: Format(2) is the
    // "0.##" pattern. The separator is ".", and zero never shows a sign.
    std::string Format(int maxDecimals) const;
    // Every digit, as Format would give with no rounding.
    std::string ToString() const;

private:
    constexpr Decimal(Mantissa m, int scale, bool negative) : mantissa_(m), scale_(scale), negative_(negative) {}

    Mantissa mantissa_ = 0;
    int scale_ = 0;
    bool negative_ = false;
};

// The fixed-point text of ±digits × 10^exponent as Decimal::Format writes it,
// for digit strings of any length (`digits` holds decimal digits only).
std::string FormatFixed(bool negative, std::string_view digits, int exponent, int maxDecimals);

} // namespace nf
