/*
 * Swings the element between its resting size and a larger one while enabled, and puts the resting
 * size back when disabled.
 */
#include "game/core/PanelPulse.h"

#include "platform/engine/Tweens.h"

namespace nf {

void PanelPulse::OnEnable() {
    restScale = gameObject()->localScale();
    // A yoyo loop runs one way at a time, so each leg takes half the period: 1.6 s gives 0.8 s up
    // and 0.8 s down.
    pulse = Tweens::Scale(gameObject(), restScale * scale, period * 0.5f)
                .SetEase(Ease::InOutSine)
                .SetLoops(-1, LoopType::Yoyo);
}

void PanelPulse::OnDisable() {
    pulse.Kill();
    gameObject()->SetLocalScale(restScale);
}

} // namespace nf
