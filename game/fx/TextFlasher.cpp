#include "game/fx/TextFlasher.h"

#include "platform/engine/Runtime.h"

namespace nf {

void TextFlasher::Awake() { textToFlash = GetComponent<UIText>(); }

float TextFlasher::Phase(double time) const {
    // A zero duration would divide by zero: such a label stays at the gradient's start.
    if (duration <= 0) return 0;
    return mathf::PingPong(static_cast<float>(time / duration), 1);
}

void TextFlasher::Update() {
    if (!isFlashing) return;
    if (UIText* t = textToFlash.get()) t->color = gradient.Evaluate(Phase(rt().time.time));
}

void TextFlasher::SetFlash(bool active) {
    isFlashing = active;
    if (!active)
        if (UIText* t = textToFlash.get()) t->color = colorWhenNormal;
}

} // namespace nf
