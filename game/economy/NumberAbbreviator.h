// Short labels for large amounts: 12.5 million reads "12.5 M". Used by the
// hit-point labels, the money displays, the reward panel and the upgrade prices.
#pragma once

#include "game/economy/Decimal.h"

#include <span>
#include <string>

namespace nf {

class NumberAbbreviator {
public:
    struct Abbreviation {
        Decimal threshold;
        const char* suffix;
    };

    // Ascending thresholds 10^3 (" K") to 10^24 (" Y").
    static std::span<const Abbreviation> Abbreviations();

    // The amount divided by the largest threshold it reaches, with at most two
    // decimals and the suffix ("1.5 K", "1000 K" for 999 999); below 1000, or
    // negative, the number itself with at most two decimals ("999.5", "-1500").
    // Coins (unsigned 64-bit) pass through a double like every other amount.
    static std::string AbbreviateNumber(double number);
};

} // namespace nf
