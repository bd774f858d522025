/*
 * Runs the hopping as one endless coroutine started in Start, which awaits the turn as a nested
 * routine. The direction is chosen before the turn and kept in movementDirection, so the enemy
 * faces the way it then hops. Position changes only in MoveInDirection, and only while the routine
 * has isMoving set.
 */
#include "game/enemies/Enemy_MoveAndStop.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace nf {

void Enemy_MoveAndStop::Start() {
    StartCoroutine(MoveAndPauseRoutine());
    spawnTime = static_cast<float>(rt().time.time);
}

Routine Enemy_MoveAndStop::MoveAndPauseRoutine() {
    for (;;) {
        if (!RunIsLive()) co_return;
        ChooseSnappedDirection();
        co_await SmoothRotateTowardsDirection(movementDirection);
        co_await WaitForSeconds(rotationDuration);
        co_await WaitForSeconds(secondPauseDuration);

        isMoving = true;
        const double t0 = rt().time.time;
        while (rt().time.time - t0 < moveDuration) {
            MoveInDirection(movementDirection);
            co_await NextFrame{};
        }
        isMoving = false;
        co_await WaitForSeconds(firstPauseDuration);
    }
}

void Enemy_MoveAndStop::ChooseSnappedDirection() {
    static constexpr Vec2 kChoices[3] = {{-0.5f, -1}, {0, -1}, {0.5f, -1}};
    Vec2 raw = kChoices[rt().random.Range(0, 3)];
    const float x = gameObject()->position().x;
    // At a limit the random choice is overruled by the inward diagonal.
    if (x <= minX) raw = {0.5f, -1};
    else if (x >= maxX) raw = {-0.5f, -1};
    // Unit length keeps diagonal hops as long as straight ones: (0.5, -1) becomes about (0.45,
    // -0.89), so 1.5 units go 0.67 sideways and 1.34 down.
    movementDirection = raw.Normalized();
}

void Enemy_MoveAndStop::ChooseNewDirection() {
    const float x = gameObject()->position().x;
    float dx;
    if (x <= minX) dx = rt().random.Range(0.0f, 1.0f);
    else if (x >= maxX) dx = rt().random.Range(-1.0f, 0.0f);
    else dx = rt().random.Range(-1.0f, 1.0f);
    movementDirection = Vec2{dx, -1}.Normalized();
}

Routine Enemy_MoveAndStop::SmoothRotateTowardsDirection(Vec2 direction) {
    if (direction.x == 0 && direction.y == 0) co_return;
    const Quat start = gameObject()->rotation();
    const Quat end = Quat::LookRotation(Vec3::forward(), Vec3{direction.x, direction.y, 0});
    float elapsed = 0;
    while (elapsed < rotationDuration) {
        gameObject()->SetRotation(Quat::Lerp(start, end, elapsed / rotationDuration));
        elapsed += rt().time.deltaTime;
        co_await NextFrame{};
    }
    // The loop stops short of the full turn, so the end is set exactly. A zero duration skips the
    // loop, and its division, and turns at once.
    gameObject()->SetRotation(end);
}

void Enemy_MoveAndStop::MoveInDirection(Vec2 direction) {
    if (!isMoving) return;
    const float dt = rt().time.deltaTime;
    const Vec3 p = gameObject()->position();
    // Only x is clamped; at a limit the hop still carries on downwards.
    const float x = mathf::Clamp(p.x + direction.x * moveSpeed * dt, minX, maxX);
    gameObject()->SetPosition({x, p.y + direction.y * moveSpeed * dt, p.z});
}

} // namespace nf
