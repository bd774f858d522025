// Makes an image blink through a gradient. (Placeholder until the flashers
// are built: the switch the menu and the upgrade buttons use.)
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class ImageColorFlasher : public Behaviour<ImageColorFlasher> {
public:
    bool isFlashing = false;
    void SetFlash(bool active) { isFlashing = active; }
};

} // namespace nf
