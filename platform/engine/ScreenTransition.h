// A full-screen fade. Inverted, it starts opaque and clears (a scene fading in
// from black). It removes its own object `removeDelay` seconds after it ends.
// The drawing layer paints `CurrentColor()` over everything.
#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Math.h"

namespace nf {

class ScreenTransition : public Behaviour<ScreenTransition> {
public:
    float duration = 2;
    Color color = Color::black();
    bool inverted = true;
    float removeDelay = 1;

    void Update() override;
    // The overlay colour now: alpha runs 1 → 0 when inverted, 0 → 1 otherwise.
    Color CurrentColor() const;
    float elapsed() const { return elapsed_; }
    bool finished() const { return elapsed_ >= duration; }

    static ScreenTransition* Start(float duration, Color color, bool inverted, float removeDelay);

private:
    float elapsed_ = 0;
    bool removalRequested_ = false;
};

} // namespace nf
