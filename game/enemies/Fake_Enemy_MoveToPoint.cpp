/*
 * Runs an endless trip as two routines that hand over to each other: each one moves the object for
 * its leg, starts the other and ends, so one at most is moving it.
 */
#include "game/enemies/Fake_Enemy_MoveToPoint.h"

#include "platform/engine/Rendering.h"
#include "platform/engine/Runtime.h"

namespace nf {

void Fake_Enemy_MoveToPoint::Start() {
    startPos = gameObject()->localPosition();
    if (GameObject* marker = targetPos.get())
        if (Renderer* r = marker->GetComponent<Renderer>()) r->SetEnabled(false);
    StartCoroutine(MoveFromAToB());
}

Vec3 Fake_Enemy_MoveToPoint::MarkerPosition() const {
    // Without a marker the other end is where it started: it stands still.
    GameObject* marker = targetPos.get();
    return marker ? marker->localPosition() : startPos;
}

float Fake_Enemy_MoveToPoint::Progress(double elapsed) const {
    // A zero duration jumps straight to the end instead of dividing by zero.
    const float k = moveDuration > 0 ? mathf::Clamp01(static_cast<float>(elapsed / moveDuration)) : 1.0f;
    // Smoothstep, flat at both ends: a quarter of the time gives 0.0625 * 2.5 = 0.156 of the way,
    // half the time gives 0.5.
    return k * k * (3 - 2 * k);
}

Routine Fake_Enemy_MoveToPoint::MoveFromAToB() {
    const double t0 = rt().time.time;
    for (;;) {
        const double e = rt().time.time - t0;
        // The comparison is strict, so with a zero duration the first pass (e = 0) still reaches
        // the frame wait before handing over.
        if (e > moveDuration) {
            gameObject()->SetLocalPosition(MarkerPosition());
            StartCoroutine(ReturnToOriginal());
            co_return;
        }
        gameObject()->SetLocalPosition(startPos + (MarkerPosition() - startPos) * Progress(e));
        co_await NextFrame{};
    }
}

Routine Fake_Enemy_MoveToPoint::ReturnToOriginal() {
    const double t0 = rt().time.time;
    for (;;) {
        const double e = rt().time.time - t0;
        if (e > moveDuration) {
            gameObject()->SetLocalPosition(startPos);
            StartCoroutine(MoveFromAToB());
            co_return;
        }
        // Read again on each pass, so the way back also follows a marker that moves.
        const Vec3 from = MarkerPosition();
        gameObject()->SetLocalPosition(from + (startPos - from) * Progress(e));
        co_await NextFrame{};
    }
}

} // namespace nf
