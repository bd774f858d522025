/*
 * Repeats a cycle of picking a target, turning the sprite, pausing and gliding there, in one
 * coroutine started from Start. The lane's centre is fixed at the starting position, while each
 * drop is measured from the current height. The run is checked only between cycles, so a hop
 * already begun is finished before the routine ends.
 */
#include "game/enemies/Enemy_MoveStop_LaneBased.h"

#include "game/enemies/EnemyBehavior.h"
#include "platform/engine/Runtime.h"

namespace nf {

void Enemy_MoveStop_LaneBased::Start() {
    laneCenterPosition = gameObject()->position().xy();
    StartCoroutine(MovementRoutine());
}

Routine Enemy_MoveStop_LaneBased::MovementRoutine() {
    for (;;) {
        if (!RunIsLive()) co_return;
        const Vec2 target = CalculateTargetPosition();
        co_await SmoothRotateTowardsPosition(target);
        // The first two hops follow their turn at once.
        if (numOfSteps >= 2) co_await WaitForSeconds(pauseDuration);
        co_await MoveTowardsPosition(target);
        ++numOfSteps;
    }
}

Vec2 Enemy_MoveStop_LaneBased::CalculateTargetPosition() {
    const float half = laneWidth / 2;
    // Sideways offsets are taken from the lane's centre, not from the last stop, so they never add
    // up and carry the enemy out of its lane.
    return {laneCenterPosition.x + rt().random.Range(-half, half), gameObject()->position().y - moveDownDistance};
}

Routine Enemy_MoveStop_LaneBased::SmoothRotateTowardsPosition(Vec2 targetPosition) {
    // Without a sprite to turn the turn still takes its time, so the rhythm holds.
    Ref<GameObject> sprite = rotatingSprite;
    const Quat start = sprite ? sprite->rotation() : Quat::identity();
    // Stays the target rotation when faceDirection is off, so the sprite then turns to no
    // rotation.
    Quat end = Quat::identity();
    if (faceDirection && sprite) {
        const Vec2 d = targetPosition - sprite->position().xy();
        end = Quat::LookRotation(Vec3::forward(), Vec3{d.x, d.y, 0});
    }
    float elapsed = 0;
    while (elapsed < rotationDuration) {
        // Looked up again each frame, as the sprite may go away between frames.
        if (GameObject* s = sprite.get()) s->SetRotation(Quat::Lerp(start, end, elapsed / rotationDuration));
        elapsed += rt().time.deltaTime;
        co_await NextFrame{};
    }
    if (GameObject* s = sprite.get()) s->SetRotation(end);
}

Routine Enemy_MoveStop_LaneBased::MoveTowardsPosition(Vec2 targetPosition) {
    const Vec2 start = gameObject()->position().xy();
    float elapsed = 0;
    while (elapsed < moveDuration) {
        const Vec2 p = start + (targetPosition - start) * mathf::Clamp01(elapsed / moveDuration);
        gameObject()->SetPosition({p.x, p.y, 0});
        elapsed += rt().time.deltaTime;
        co_await NextFrame{};
    }
    // Lands exactly on the target, since the loop ends before the fraction reaches 1; the next
    // drop is measured from here.
    gameObject()->SetPosition({targetPosition.x, targetPosition.y, 0});
}

} // namespace nf
