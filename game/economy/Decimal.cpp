#include "game/economy/Decimal.h"

#include <bit>
#include <cmath>

namespace nf {

namespace {

using Mantissa = Decimal::Mantissa;

constexpr Mantissa kMantissaLimit = Mantissa{1} << 96;
constexpr Mantissa kMantissaMax = ~Mantissa{0};

constexpr Mantissa Pow10(int n) {
    Mantissa p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The powers of ten the conversion scales by, as doubles (10^23 and up are
// the doubles nearest to them, as the decimal type's own table has them).
constexpr double kDoublePow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                                   1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28};

std::string Digits(Mantissa m) {
    if (m == 0) return "0";
    std::string out;
    while (m != 0) {
        out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    }
    return out;
}

// Compares a / 10^sa with b / 10^sb, both non-negative.
std::strong_ordering CompareMagnitude(Mantissa a, int sa, Mantissa b, int sb) {
    if (sa == sb) return a <=> b;
    if (sa < sb) {
        const Mantissa p = Pow10(sb - sa);
        if (a > kMantissaMax / p) return std::strong_ordering::greater;  // past anything b can hold
        return a * p <=> b;
    }
    const Mantissa p = Pow10(sa - sb);
    if (b > kMantissaMax / p) return std::strong_ordering::less;
    return a <=> b * p;
}

} // namespace

std::optional<Decimal> Decimal::FromParts(Mantissa mantissa, int scale, bool negative) {
    if (mantissa >= kMantissaLimit || scale < 0 || scale > kMaxScale) return std::nullopt;
    return Decimal(mantissa, scale, negative);
}

Decimal Decimal::FromUInt64(std::uint64_t value) { return Decimal(value, 0, false); }

Decimal Decimal::PowerOfTen(int exponent) { return Decimal(Pow10(exponent), 0, false); }

std::optional<Decimal> Decimal::FromDouble(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // Binary exponent such that 2^(exp-1) <= |value| < 2^exp.
    const int exp = static_cast<int>((std::bit_cast<std::uint64_t>(value) >> 52) & 0x7ff) - 1022;
    if (exp < -94) return Decimal();  // even scaled by 10^28 it stays below one half
    if (exp > 96) return std::nullopt;
    const bool negative = value < 0;
    double dbl = std::fabs(value);

    // Scale to a 15-digit integer: log10(2) * 2^16 = 19728.3 estimates the
    // power of ten from the binary exponent.
    int power = 14 - ((exp * 19728) >> 16);
    if (power >= 0) {
        if (power > kMaxScale) power = kMaxScale;
        dbl *= kDoublePow10[power];
    } else if (power != -1 || dbl >= 1e15) {
        dbl /= kDoublePow10[-power];
    } else {
        power = 0;
    }
    if (dbl < 1e14 && power < kMaxScale) {
        dbl *= 10;
        ++power;
    }
    const auto digits15 = static_cast<std::uint64_t>(std::nearbyint(dbl));  // half to even
    if (digits15 == 0) return Decimal();

    Mantissa m = digits15;
    if (power < 0) {
        m *= Pow10(-power);
        if (m >= kMantissaLimit) return std::nullopt;
        return Decimal(m, 0, negative);
    }
    int scale = power;
    while (scale > 0 && m % 10 == 0) {
        m /= 10;
        --scale;
    }
    return Decimal(m, scale, negative);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    const bool na = a.negative(), nb = b.negative();
    if (na != nb) return na ? std::strong_ordering::less : std::strong_ordering::greater;
    const std::strong_ordering magnitude = CompareMagnitude(a.mantissa_, a.scale_, b.mantissa_, b.scale_);
    return na ? 0 <=> magnitude : magnitude;
}

std::optional<Decimal> Decimal::Divide(const Decimal& a, const Decimal& b) {
    if (b.IsZero()) return std::nullopt;
    const bool negative = a.negative() != b.negative();
    int scale = a.scale_ - b.scale_;
    Mantissa q = a.mantissa_ / b.mantissa_;
    Mantissa r = a.mantissa_ % b.mantissa_;
    // Long division, one digit at a time, while the remainder lasts and the
    // digits fit. q and r stay below 2^96, so q * 10 and r * 10 cannot overflow.
    while (r != 0 && scale < kMaxScale) {
        const Mantissa next = q * 10 + (r * 10) / b.mantissa_;
        if (next >= kMantissaLimit) break;
        q = next;
        r = (r * 10) % b.mantissa_;
        ++scale;
    }
    if (r != 0) {
        const Mantissa twice = r * 2;
        if (twice > b.mantissa_ || (twice == b.mantissa_ && (q & 1) != 0)) ++q;
        if (q >= kMantissaLimit) {  // rounding carried into a 97th bit: drop a digit
            if (scale == 0) return std::nullopt;
            const Mantissa rest = q % 10;
            q /= 10;
            --scale;
            if (rest > 5 || (rest == 5 && (q & 1) != 0)) ++q;
        }
    }
    while (scale < 0) {
        if (q > (kMantissaLimit - 1) / 10) return std::nullopt;
        q *= 10;
        ++scale;
    }
    return Decimal(q, scale, negative);
}

std::string Decimal::Format(int maxDecimals) const {
    return FormatFixed(negative(), Digits(mantissa_), -scale_, maxDecimals);
}

std::string Decimal::ToString() const { return Format(kMaxScale); }

std::string FormatFixed(bool negative, std::string_view digits, int exponent, int maxDecimals) {
    // Split into integer and fraction digits.
    std::string whole, fraction;
    if (exponent >= 0) {
        whole.assign(digits);
        whole.append(static_cast<std::size_t>(exponent), '0');
    } else {
        const std::size_t places = static_cast<std::size_t>(-exponent);
        if (digits.size() > places) {
            whole.assign(digits.substr(0, digits.size() - places));
            fraction.assign(digits.substr(digits.size() - places));
        } else {
            whole = "0";
            fraction.assign(places - digits.size(), '0');
            fraction.append(digits);
        }
    }

    // Round half away from zero: the digits are exact, so a first dropped digit
    // of 5 or more means at least one half.
    const std::size_t keep = static_cast<std::size_t>(std::max(maxDecimals, 0));
    if (fraction.size() > keep) {
        const bool up = fraction[keep] >= '5';
        fraction.resize(keep);
        if (up) {
            std::size_t i = fraction.size();
            while (i > 0 && fraction[i - 1] == '9') fraction[--i] = '0';
            if (i > 0) {
                ++fraction[i - 1];
            } else {
                std::size_t j = whole.size();
                while (j > 0 && whole[j - 1] == '9') whole[--j] = '0';
                if (j > 0) ++whole[j - 1];
                else whole.insert(whole.begin(), '1');
            }
        }
    }

    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    const std::size_t firstDigit = whole.find_first_not_of('0');
    whole = firstDigit == std::string::npos ? "0" : whole.substr(firstDigit);
    const bool zero = whole == "0" && fraction.empty();

    std::string out;
    if (negative && !zero) out += '-';
    out += whole;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    return out;
}

} // namespace nf
