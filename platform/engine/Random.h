// The one seeded source of randomness. Integer ranges include the minimum and
// exclude the maximum; float ranges include both bounds; Value() is in [0, 1].
#pragma once

#include <cstdint>

namespace nf {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    // [min, max); returns min when max <= min.
    int Range(int min, int max);
    // [min, max], both bounds reachable.
    float Range(float min, float max);
    float Value() { return Range(0.0f, 1.0f); }
    std::uint32_t NextU32();

private:
    std::uint64_t seed_ = 0;
    std::uint64_t s_[2] = {0, 0};
};

} // namespace nf
