// Coin amounts multiplied without wrapping: a product past the largest
// unsigned 64-bit amount stays there (Money::SaturatingMultiply). Here, on its
// own, for the enemies' rewards, which come below the bank.
#pragma once

#include <cstdint>
#include <limits>

namespace nf {

inline std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    if (a == 0 || b == 0) return 0;
    return a > kMax / b ? kMax : a * b;
}

} // namespace nf
