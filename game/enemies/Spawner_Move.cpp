/*
 * Moves its object down step by step but computes x afresh from the time since Start, so the sweep
 * does not drift.
 */
#include "game/enemies/Spawner_Move.h"

#include "game/enemies/EnemyBehavior.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace nf {

void Spawner_Move::Start() {
    startTime = static_cast<float>(rt().time.time);
    referenceXPos = gameObject()->position().x;
}

void Spawner_Move::Update() {
    if (!RunIsLive()) return;
    gameObject()->Translate({0, -descendSpeed * rt().time.deltaTime, 0}, TransformSpace::World);
    const float h = horizontalOscillation;
    Vec3 p = gameObject()->position();
    if (h <= 0) {
        // No sweep to make (and no zero-length ping-pong to divide by).
        p.x = referenceXPos;
    } else {
        const float swept = mathf::PingPong((static_cast<float>(rt().time.time) - startTime) * oscillationSpeed, 2 * h);
        const float u = mathf::Clamp01(swept / (2 * h));
        // Smoothstep turns the steady ping-pong into a sweep that eases at the ends: with h = 1, u
        // = 0.25 gives s = 0.156 and x = referenceXPos - 0.69.
        const float s = 3 * u * u - 2 * u * u * u;
        p.x = referenceXPos + -h * (1 - s) + h * s;
    }
    gameObject()->SetPosition(p);
}

} // namespace nf
