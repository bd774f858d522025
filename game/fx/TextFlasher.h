// Makes a text label blink through a gradient. (Placeholder until the
// flashers are built: the switch the menu and the upgrade buttons use.)
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class TextFlasher : public Behaviour<TextFlasher> {
public:
    bool isFlashing = false;
    void SetFlash(bool active) { isFlashing = active; }
};

} // namespace nf
