// Hops with pauses: turn towards the next hop, wait, hop at a fixed speed for a
// moment, rest, and again. Each hop goes down-left, straight down or
// down-right at random; an enemy at either side limit hops back inwards, and
// no hop carries it past a limit.
//
// One cycle with the defaults: turn 0.2 s, wait 0.2 + 0.1 s, hop 0.3 s (1.5
// units), rest 1 s. A cycle only begins while the run is live; the first one
// that finds the run over ends the routine for good.
#pragma once

#include "game/enemies/EnemyBehavior.h"
#include "platform/math/Math.h"

namespace nf {

class Enemy_MoveAndStop : public Behaviour<Enemy_MoveAndStop, EnemyBehavior> {
public:
    float moveSpeed = 5;           // units per second while hopping
    float moveDuration = 0.3f;     // seconds of each hop
    float firstPauseDuration = 1;  // rest after each hop
    float rotationDuration = 0.2f; // the turn, and the wait after it
    float secondPauseDuration = 0.1f;
    Vec2 movementDirection{};      // unit direction of the next hop
    bool isMoving = false;
    float minX = -5;
    float maxX = 5;
    float spawnTime = 0;           // game time of the first frame

    void Start() override;

    Routine MoveAndPauseRoutine();
    void ChooseSnappedDirection();
    // Any downward angle instead of the three snapped ones (not used by the routine).
    void ChooseNewDirection();
    Routine SmoothRotateTowardsDirection(Vec2 direction);
    void MoveInDirection(Vec2 direction);
};

} // namespace nf
