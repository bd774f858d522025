/*
 * Turns linear tween progress into eased progress. Most In curves are plain formulas; Out mirrors
 * such a curve through the point (0.5, 0.5), and InOut joins a half-size In to its own mirror
 * image. Bounce and Elastic go the other way round, with the Out form as the base and the In form
 * derived from it. EaseValue cuts t to the unit range before it picks a curve, so the helpers see
 * nothing outside 0 to 1.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace nf {
namespace {

constexpr float kHalfPi = 1.57079632679f;
constexpr float kTwoPi = 6.28318530718f;
// Overshoot of the Back curves: about 10 % past the end value.
constexpr float kBack = 1.70158f;

// Four parabolas that meet at height 1, each hop lower than the one before. For t = 0.5 the second
// applies: 0.5 - 1.5 / 2.75 is about -0.045, which gives about 0.766.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t) {
    // Period 0.3 of the unit: three quick wobbles that settle on the end value.
    return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (kTwoPi / 3.0f)) + 1.0f;
}

// With InQuad, t = 0.25 gives 0.25 * 0.5 = 0.125 and t = 0.75 gives 0.875; the halves meet at 0.5.
float InOut(float (*in)(float), float t) {
    return t < 0.5f ? in(t * 2.0f) * 0.5f : 1.0f - in((1.0f - t) * 2.0f) * 0.5f;
}

float InSine(float t) { return 1.0f - std::cos(t * kHalfPi); }
float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
float InQuart(float t) { return t * t * t * t; }
float InExpo(float t) { return std::pow(2.0f, 10.0f * (t - 1.0f)); }
float InCirc(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
// Negative below t = kBack / (kBack + 1), about 0.63: the pull back before the run.
float InBack(float t) { return t * t * ((kBack + 1.0f) * t - kBack); }
float InElastic(float t) { return 1.0f - OutElastic(1.0f - t); }
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }
float Out(float (*in)(float), float t) { return 1.0f - in(1.0f - t); }

} // namespace

float EaseValue(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return InSine(t);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * 3.14159265359f));
    case Ease::InQuad: return InQuad(t);
    case Ease::OutQuad: return Out(InQuad, t);
    case Ease::InOutQuad: return InOut(InQuad, t);
    case Ease::InCubic: return InCubic(t);
    case Ease::OutCubic: return Out(InCubic, t);
    case Ease::InOutCubic: return InOut(InCubic, t);
    case Ease::InQuart: return InQuart(t);
    case Ease::OutQuart: return Out(InQuart, t);
    case Ease::InOutQuart: return InOut(InQuart, t);
    case Ease::InExpo: return InExpo(t);
    case Ease::OutExpo: return Out(InExpo, t);
    case Ease::InOutExpo: return InOut(InExpo, t);
    case Ease::InCirc: return InCirc(t);
    case Ease::OutCirc: return Out(InCirc, t);
    case Ease::InOutCirc: return InOut(InCirc, t);
    case Ease::InBack: return InBack(t);
    case Ease::OutBack: return Out(InBack, t);
    case Ease::InOutBack: return InOut(InBack, t);
    case Ease::InElastic: return InElastic(t);
    case Ease::OutElastic: return OutElastic(t);
    case Ease::InOutElastic: return InOut(InElastic, t);
    case Ease::InBounce: return InBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOut(InBounce, t);
    }
    // Reached only by a value outside the enumerators, which then plays as Linear.
    return t;
}

} // namespace nf
