// A critically damped step toward a target: the position eases in over about
// `smoothTime` seconds without overshooting, and the velocity is carried from
// one frame to the next so that a moving target is followed smoothly.
#pragma once

#include <algorithm>
#include <limits>

#include "platform/math/Math.h"

namespace nf {

// One step of `dt` seconds from `current` toward `target`; updates `velocity`.
float SmoothDampStep(float current, float target, float& velocity, float smoothTime, float dt,
                     float maxSpeed = std::numeric_limits<float>::infinity());
Vec3 SmoothDampStep(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                    float maxSpeed = std::numeric_limits<float>::infinity());

} // namespace nf
