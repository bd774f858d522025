// A crossing of the field at y = 5 from a randomly chosen side.
#pragma once

#include "platform/engine/Component.h"

namespace nf {

class Enemy_Horizontal : public Behaviour<Enemy_Horizontal> {
public:
    float horizontalSpeed = 2;
    bool goRight = false;

    void Start() override;
    void Update() override;
};

} // namespace nf
