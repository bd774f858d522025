/*
 * Projects the target through the main camera each time and skips the move when either is missing.
 */
#include "game/player/ScreenAnchor.h"

#include "platform/engine/Rendering.h"

namespace nf {

void ScreenAnchor::Place() {
    GameObject* t = target.get();
    SceneCamera* cam = SceneCamera::main();
    if (!t || !cam) return;
    const Vec3 screen = cam->WorldToScreenPoint(t->position());
    gameObject()->SetPosition({screen.x + offset.x, screen.y + offset.y, 0});
}

} // namespace nf
