// Makes an image blink through a gradient while switched on (the menu's
// upgrade entry, the affordable upgrade buttons).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace nf {

class ImageColorFlasher : public Behaviour<ImageColorFlasher> {
public:
    Gradient gradient;
    Ref<Image> imageToFlash;
    float duration = 1;
    float timeOffset = 0;
    bool isFlashing = false;
    Color colorWhenNormal{0.5f, 0.5f, 0.5f, 1};

    // Where the image is in the gradient at a game time: up in one second, down the next.
    float Phase(double time) const;
    void Update() override;
    void SetFlash(bool active);
};

} // namespace nf
