// Keeps an interface widget over a point of the world: each frame its object is
// placed at the screen point of `target` (plus an offset in reference pixels).
// The ship's charge gauge is an interface image that travels with the ship this way.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace nf {

class ScreenAnchor : public Behaviour<ScreenAnchor> {
public:
    Ref<GameObject> target;
    Vec2 offset{}; // reference pixels

    void Start() override { Place(); }
    void LateUpdate() override { Place(); }
    void Place();
};

} // namespace nf
