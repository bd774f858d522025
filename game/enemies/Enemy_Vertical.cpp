/*
 * Lowers the enemy along the world's y axis, so a rotated one still falls straight, at a pace
 * independent of the frame rate.
 */
#include "game/enemies/Enemy_Vertical.h"

#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"

namespace nf {

void Enemy_Vertical::Awake() {
    if (SpriteRenderer* sr = spRend.get()) sr->SetEnabled(false);
}

void Enemy_Vertical::Update() {
    if (!RunIsLive()) return;
    gameObject()->Translate({0, -verticalSpeed * rt().time.deltaTime, 0}, TransformSpace::World);
    if (SpriteRenderer* sr = spRend.get(); sr && !sr->enabled()) sr->SetEnabled(true);
}

} // namespace nf
