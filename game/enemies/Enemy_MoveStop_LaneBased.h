// Hops down its own lane: each hop lands a fixed height lower at a random x
// inside the lane (centred where the enemy first appeared), after the sprite
// has turned towards the landing point (or back upright). From the third hop
// on it also pauses between the turn and the hop.
//
// A cycle only begins while the run is live; the first one that finds the run
// over ends the routine for good.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Math.h"

namespace nf {

class Enemy_MoveStop_LaneBased : public Behaviour<Enemy_MoveStop_LaneBased> {
public:
    float laneWidth = 3;          // width of the lane around its centre
    float moveDownDistance = 2;   // height of each hop
    float rotationDuration = 0.5f;
    float moveDuration = 0.5f;
    float pauseDuration = 1;      // between the turn and the hop, from the third hop on
    Ref<GameObject> rotatingSprite; // the child that turns
    bool faceDirection = false;   // turn towards the landing point; otherwise back upright
    float y_firstPlaceToStop = 0; // not used by the movement
    int numOfSteps = 0;           // hops completed
    Vec2 laneCenterPosition{};    // where the first frame found it

    void Start() override;

    Routine MovementRoutine();
    Vec2 CalculateTargetPosition();
    Routine SmoothRotateTowardsPosition(Vec2 targetPosition);
    Routine MoveTowardsPosition(Vec2 targetPosition);
};

} // namespace nf
