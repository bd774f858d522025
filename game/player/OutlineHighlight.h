// An outline drawn around a ship's sprite. The player only looks it up.
#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Math.h"

namespace nf {

class OutlineHighlight : public Behaviour<OutlineHighlight> {
public:
    Color outlineColor{1, 1, 1, 1};
    float outlineWidth = 0.05f; // world units
};

} // namespace nf
