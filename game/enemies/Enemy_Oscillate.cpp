/*
 * Lowers the enemy a little each live frame, then sets x straight from a sine of the clock, so
 * rounding errors never build up sideways.
 */
#include "game/enemies/Enemy_Oscillate.h"

#include <cmath>

#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"

namespace nf {

void Enemy_Oscillate::Awake() {
    if (SpriteRenderer* sr = spRend.get()) sr->SetEnabled(false);
    if (randomizeAmplitude) {
        individualTimer = true;
        amplitude *= rt().random.Value();
    }
    if (randomizeOscTiming) randomTimeOffset = rt().random.Value();
}

void Enemy_Oscillate::Update() {
    if (!RunIsLive()) return;
    const float dt = rt().time.deltaTime;
    timer += dt;
    GameObject* self = gameObject();
    self->Translate({0, -verticalSpeed * dt, 0}, TransformSpace::World);
    const float angle = individualTimer ? timer * oscillationSpeed
                                        : (static_cast<float>(rt().time.time) + randomTimeOffset) * oscillationSpeed;
    Vec3 p = self->position();
    // With amplitude 2 and referenceXPos 1, x swings between -1 and 3.
    p.x = amplitude * std::sin(angle) + referenceXPos;
    self->SetPosition(p);
    // Shown only once this frame's position is set, so the enemy never appears off its curve.
    if (SpriteRenderer* sr = spRend.get(); sr && !sr->enabled()) sr->SetEnabled(true);
}

} // namespace nf
