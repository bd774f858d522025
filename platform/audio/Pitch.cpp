/*
 * Converts pitches to whole-number keys and builds resampled clips, with ResampledLength fixing
 * the size that Resample fills.
 */
#include "platform/audio/Pitch.h"

#include <algorithm>
#include <cmath>

namespace nf {

int PitchKey(float pitch) {
    if (!(pitch > kMinPitch)) pitch = kMinPitch;  // also NaN
    if (pitch > kMaxPitch) pitch = kMaxPitch;
    return static_cast<int>(std::lround(pitch * 100.0f));
}

std::size_t ResampledLength(std::size_t frames, int key) {
    if (frames == 0) return 0;
    double pitch = PitchFromKey(key);
    // Rounded up, so a partial last step still gets a sample: 100 frames at key 150 give 67.
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(static_cast<double>(frames) / pitch)));
}

std::vector<float> Resample(const std::vector<float>& samples, int key) {
    if (key == 100) return samples;
    const std::size_t n = ResampledLength(samples.size(), key);
    std::vector<float> out(n);
    const double step = PitchFromKey(key);
    // This wraps round for empty input, but n is then 0 and the loop never reads it.
    const std::size_t last = samples.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
        double pos = static_cast<double>(i) * step;
        std::size_t a = std::min(static_cast<std::size_t>(pos), last);
        // At the last sample both indices coincide, so the tail holds that value.
        std::size_t b = std::min(a + 1, last);
        float f = static_cast<float>(pos - static_cast<double>(a));
        out[i] = samples[a] + (samples[b] - samples[a]) * f;
    }
    return out;
}

} // namespace nf
