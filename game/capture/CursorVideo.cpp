#include "game/capture/CursorVideo.h"

#include "platform/engine/Devices.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rendering.h"

namespace nf {

void CursorVideo::Update() {
    const bool over = PointerOverCollider();
    if (over && !inside) OnMouseEnter();
    else if (!over && inside) OnMouseExit();
    // Outside the collider the default cursor stays: only a pointer over the
    // field shows the hands.
    if (!inside) return;
    SystemCursor::Set(GameInput::GetMouseButton(0) ? cursorHandPressed : cursorHandUp, hotSpot, cursorMode);
}

void CursorVideo::OnDisable() {
    if (inside) OnMouseExit();
}

void CursorVideo::OnMouseEnter() {
    inside = true;
    SystemCursor::Set(cursorHandUp, hotSpot, cursorMode);
}

void CursorVideo::OnMouseExit() {
    inside = false;
    SystemCursor::Reset();
}

bool CursorVideo::PointerOverCollider() const {
    const Collider2D* collider = GetComponent<Collider2D>();
    const SceneCamera* cam = SceneCamera::main();
    // The collider only gives the area: it may be switched off, out of the physics.
    if (!collider || !cam) return false;
    const Vec2 m = GameInput::mousePosition();
    const Vec3 w = cam->ScreenToWorldPoint({m.x, m.y, 0});
    const Bounds2D b = collider->bounds();
    return w.x >= b.min.x && w.x <= b.max.x && w.y >= b.min.y && w.y <= b.max.y;
}

} // namespace nf
