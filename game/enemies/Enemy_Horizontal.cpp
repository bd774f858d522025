#include "game/enemies/Enemy_Horizontal.h"

#include "game/enemies/EnemyBehavior.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace nf {

void Enemy_Horizontal::Start() {
    // Crosses from the side where it starts, whatever spot it was cloned at.
    goRight = rt().random.Value() < 0.5f;
    gameObject()->SetPosition({goRight ? -10.0f : 10.0f, 5, 0});
}

void Enemy_Horizontal::Update() {
    if (!RunIsLive()) return;
    const float dx = horizontalSpeed * rt().time.deltaTime;
    gameObject()->Translate({goRight ? dx : -dx, 0, 0}, TransformSpace::World);
}

} // namespace nf
