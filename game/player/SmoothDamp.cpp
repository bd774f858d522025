#include "game/player/SmoothDamp.h"

#include <cmath>

namespace nf {

// A critically damped spring with angular frequency ω = 2 / smoothTime, stepped
// exactly for a target that holds still during the step:
//   x(t) = (x0 + (v0 + ω·x0)·t)·e^(−ωt),  v(t) = (v0 − ω·(v0 + ω·x0)·t)·e^(−ωt)
// with e^(−ωt) taken by a cubic rational approximation that stays in (0, 1] for any step.
float SmoothDampStep(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    float change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    if (std::isfinite(maxChange)) change = std::clamp(change, -maxChange, maxChange);
    const float goal = current - change;

    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = goal + (change + temp) * decay;

    // Never overshoot a target the position has reached or passed.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

Vec3 SmoothDampStep(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
    // Per axis is enough here: the ship only ever moves along x.
    return {SmoothDampStep(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed),
            SmoothDampStep(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed),
            SmoothDampStep(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed)};
}

} // namespace nf
