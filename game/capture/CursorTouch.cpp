/*
 * Polls the left mouse button each Update, passes a press or release to the touch handlers, then
 * puts the object at the mouse. The handlers swap the sprite name on the referenced image, and a
 * routine delays the pressing picture.
 */
#include "game/capture/CursorTouch.h"

#include "platform/engine/Devices.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/UI.h"

namespace nf {

namespace {
// Mouse coordinates serve directly as the object's position, with no camera conversion.
Vec3 MousePoint() {
    Vec2 m = GameInput::mousePosition();
    return {m.x, m.y, 0};
}
} // namespace

void CursorTouch::Update() {
    if (GameInput::GetMouseButtonDown(0)) {
        Log::Write("Cursor touch down");
        OnTouchDown();
    } else if (GameInput::GetMouseButtonUp(0)) {
        OnTouchUp();
    }
    if (gameObject()->activeInHierarchy()) PlaceAtMouse();
}

void CursorTouch::OnTouchDown() {
    if (!gameObject()->activeInHierarchy()) return;
    Tweens::Move(gameObject(), MousePoint(), kFollowSeconds);
    if (Image* i = image.get()) i->gameObject()->SetActive(true);
    // The routine waits before it changes anything, so the raised finger set below shows first and
    // the pressing one follows after 0.15 seconds.
    StartCoroutine(LetsTheCursorClick());
    SetPicture(imageUp);
}

Routine CursorTouch::LetsTheCursorClick() {
    co_await WaitForSeconds(kPressSeconds);
    SetPicture(imageDown);
}

void CursorTouch::OnTouchUp() {
    if (!gameObject()->activeInHierarchy()) return;
    PlaceAtMouse();
    SetPicture(imageUp);
}

void CursorTouch::ToggleHand() {
    Image* i = image.get();
    if (!i) return;
    // Any sprite other than imageDown counts as raised, so the first toggle from an unrelated
    // picture shows the pressing finger.
    SetPicture(i->sprite == imageDown ? imageUp : imageDown);
}

Routine CursorTouch::Letthecursordisappear() {
    co_await WaitForSeconds(kPressSeconds);
    if (Image* i = image.get()) i->gameObject()->SetActive(false);
}

void CursorTouch::SetPicture(const std::string& sprite) {
    if (Image* i = image.get()) i->sprite = sprite;
}

void CursorTouch::PlaceAtMouse() { gameObject()->SetPosition(MousePoint()); }

} // namespace nf
