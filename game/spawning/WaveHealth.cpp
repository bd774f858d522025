// To give the very same health as the one-point loop, the health after k
// passes is built as the loop builds it, by k additions of 1 in double
// precision. Those additions are exact except where the sum crosses into the
// next power of two, so AddOnes takes the exact stretches in one step each and
// rounds only at the crossings.
#include "game/spawning/WaveHealth.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "game/core/InGameSettings.h"

namespace nf::wave_health {

namespace {

// hp + 1 + 1 + ... (k times) in double precision, as a loop would sum it.
double AddOnes(double hp, double k) {
    constexpr double kOneIsLost = 0x1p53; // from here on hp + 1 rounds back to hp
    while (k > 0) {
        if (!std::isfinite(hp) || std::fabs(hp) >= kOneIsLost) return hp;
        if (hp <= 0) {
            // Towards zero the grid only gets finer: every sum up to the first
            // positive one is exact.
            double s = std::min(k, std::floor(-hp) + 1);
            hp += s;
            k -= s;
            continue;
        }
        int exponent;
        std::frexp(hp, &exponent); // hp in [2^(exponent-1), 2^exponent)
        const double nextPower = std::ldexp(1.0, exponent);
        // Sums below nextPower stay on hp's grid, of which 1 is a multiple: exact.
        const double exactSteps = std::ceil(nextPower - hp) - 1;
        const double s = std::min(k, exactSteps);
        hp += s;
        k -= s;
        if (k > 0) {
            hp += 1; // the one rounded addition, across the power of two
            k -= 1;
        }
    }
    return hp;
}

} // namespace

float DifficultyCursor(int waveLevel) {
    const int d = std::clamp(waveLevel, 0, 20);
    InGameSettings* settings = InGameSettings::Instance();
    const float lerpMax = settings ? settings->lerpMaxCursorForSpawners : 1.0f;
    return lerpMax * std::clamp(static_cast<float>(d - 1) / 20.0f, 0.0f, 1.0f);
}

float LateWaveCursor(int waveLevel) { return std::clamp(DifficultyCursor(waveLevel), 0.0f, 1.0f); }

float TotalHP(float earlyBase, float lateBase, float lateFactor, int stage, int waveLevel) {
    const float t = LateWaveCursor(waveLevel);
    const float E = earlyBase, L = lateBase, B = lateFactor, S = static_cast<float>(stage);
    float total = 2.0f * E * S + (40.0f * L * B * S - 2.0f * E * S) * t;
    const int d = std::clamp(waveLevel, 0, 20);
    if (d >= 2 && d <= 4) total = total * 0.8f;
    return total;
}

int CountFor(float total, double hp) {
    float quotient = total / static_cast<float>(hp);
    float rounded = std::nearbyint(quotient); // halves to the even neighbour
    if (std::isnan(rounded) || rounded >= 2147483648.0f) return INT_MAX;
    if (rounded < -2147483648.0f) return INT_MIN;
    return static_cast<int>(rounded);
}

Split SplitIntoEnemies(float total, double hpAtStart, float maxEnemies) {
    auto fits = [&](double k) { return maxEnemies >= static_cast<float>(CountFor(total, AddOnes(hpAtStart, k))); };
    Split split;
    if (fits(0)) {
        split.hpPerEnemy = hpAtStart;
    } else {
        // Double until a count fits, then halve the gap: the first k that fits.
        double lo = 0, hi = 1;
        constexpr double kGiveUp = 0x1p62;
        while (hi < kGiveUp && !fits(hi)) {
            lo = hi;
            hi *= 2;
        }
        if (hi >= kGiveUp) {
            split.count = std::max(1, static_cast<int>(std::min(maxEnemies, 2147483520.0f)));
            split.hpPerEnemy = static_cast<double>(total) / split.count;
            split.fits = false;
            return split;
        }
        while (hi - lo > 1) {
            double mid = lo + std::floor((hi - lo) / 2);
            if (fits(mid)) hi = mid;
            else lo = mid;
        }
        split.hpPerEnemy = AddOnes(hpAtStart, hi);
    }
    split.count = CountFor(total, split.hpPerEnemy);
    return split;
}

} // namespace nf::wave_health
