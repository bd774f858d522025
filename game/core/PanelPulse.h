// A gentle breathing of a screen element (the Play button), so the eye finds
// the one thing to press.
#pragma once

#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"

namespace nf {

class PanelPulse : public Behaviour<PanelPulse> {
public:
    float scale = 1.06f; // the largest size, as a factor of the element's own
    float period = 1.6f; // seconds for one grow and shrink

    void OnEnable() override;
    void OnDisable() override;

private:
    Tween pulse;
    Vec3 restScale{1, 1, 1};
};

} // namespace nf
