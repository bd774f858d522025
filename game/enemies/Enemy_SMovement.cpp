/*
 * Walks the enemy from corner to corner: Start sets the first target below it, and Update moves
 * towards the current target and picks the next one on arrival.
 */
#include "game/enemies/Enemy_SMovement.h"

#include <string>

#include "game/enemies/EnemyBehavior.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace nf {

void Enemy_SMovement::Start() {
    // One random stretch for both legs keeps a row of these from moving in lockstep.
    const float r = rt().random.Range(0.0f, 0.5f);
    horizontalDistance += r;
    downDistance += r;
    Log::Write("S movement random add = " + std::to_string(r));
    Log::Write("S movement horizontal distance = " + std::to_string(horizontalDistance));
    Log::Write("S movement down distance = " + std::to_string(downDistance));
    const Vec3 p = gameObject()->position();
    targetPosition = {p.x, p.y - downDistance};
    movingLeft = p.x > 0; // an enemy on the right half goes left first
    movingDown = true;
}

void Enemy_SMovement::Update() {
    if (!RunIsLive()) return;
    const float step = (movingDown ? downSpeed : horizontalSpeed) * rt().time.deltaTime;
    const Vec3 from = gameObject()->position();
    // MoveTowards stops at the target, so a long frame cannot overshoot the corner.
    const Vec3 moved = Vec3::MoveTowards(Vec3{from.x, from.y, 0}, Vec3{targetPosition.x, targetPosition.y, 0}, step);
    gameObject()->SetPosition(moved);
    if (Vec2::Distance(moved.xy(), targetPosition) >= 0.01f) return;

    if (movingDown) {
        movingDown = false;
        // The new leg is measured from the point reached, not from the old target.
        targetPosition = {moved.x + (movingLeft ? -horizontalDistance : horizontalDistance), moved.y};
        return;
    }
    movingDown = true;
    if (double_S_path) {
        ++doubleS_PathSegmentCounter;
        // The counter rises after each sideways leg and the side flips on even counts: starting
        // left gives left, left, right, right.
        if (doubleS_PathSegmentCounter % 2 == 0) movingLeft = !movingLeft;
    } else {
        movingLeft = !movingLeft;
    }
    targetPosition = {moved.x, moved.y - downDistance};
}

} // namespace nf
