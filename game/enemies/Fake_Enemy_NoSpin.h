// A decoration that stays on another object without taking over its turn
// (an upright number beside a tilted or turning decoration enemy).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace nf {

class Fake_Enemy_NoSpin : public Behaviour<Fake_Enemy_NoSpin> {
public:
    Ref<GameObject> objToFollow;

    // Late, after the frame's movers and routines, so it never trails a frame behind.
    void LateUpdate() override {
        if (GameObject* o = objToFollow.get()) gameObject()->SetPosition(o->position());
    }
};

} // namespace nf
