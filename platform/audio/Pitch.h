// Pitch by resampling: a clip played at pitch p is read p times faster, so it
// sounds p times higher and lasts 1/p as long (pitch 2 halves the length).
// Pitches are clamped to [kMinPitch, kMaxPitch] and rounded to hundredths, so
// that a cache of resampled copies stays small.
#pragma once

#include <cstddef>
#include <vector>

namespace nf {

inline constexpr float kMinPitch = 0.05f;
inline constexpr float kMaxPitch = 16.0f;

// Hundredths of the clamped pitch: the cache key and the pitch actually played.
int PitchKey(float pitch);
inline float PitchFromKey(int key) { return static_cast<float>(key) / 100.0f; }

// Samples in a copy of `frames` samples played at the pitch of `key`.
std::size_t ResampledLength(std::size_t frames, int key);

// The copy itself, by linear interpolation.
std::vector<float> Resample(const std::vector<float>& samples, int key);

} // namespace nf
