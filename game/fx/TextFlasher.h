// Makes the text label of its object blink through a gradient while switched on.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace nf {

class TextFlasher : public Behaviour<TextFlasher> {
public:
    Gradient gradient;
    Ref<UIText> textToFlash;
    float duration = 1; // seconds from one end of the gradient to the other
    bool isFlashing = false;
    Color colorWhenNormal = Color::white();

    void Awake() override;
    // Where the label is in the gradient at a game time.
    float Phase(double time) const;
    void Update() override;
    void SetFlash(bool active);
};

} // namespace nf
