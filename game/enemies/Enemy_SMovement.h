// A staircase: a leg down, a leg sideways, a leg down... Sideways legs
// alternate sides, or change side every second leg with double_S_path.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Math.h"

namespace nf {

class Enemy_SMovement : public Behaviour<Enemy_SMovement> {
public:
    float downDistance = 1;
    float downSpeed = 1;
    float horizontalDistance = 1;
    float horizontalSpeed = 1;
    Vec2 targetPosition{};
    bool movingDown = true;
    bool movingLeft = true;
    bool double_S_path = false;
    int doubleS_PathSegmentCounter = 0;
    Ref<GameObject> testSpawn; // not used by the motion

    void Start() override;
    void Update() override;
};

} // namespace nf
