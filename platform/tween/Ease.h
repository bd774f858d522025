// Easing curves for tweens: each maps progress t in [0, 1] to an eased
// progress (0 at 0, 1 at 1; Back and Elastic overshoot in between).
#pragma once

namespace nf {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// What a tween uses when the caller names no ease.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1]; the result is exactly 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float t);

} // namespace nf
