/*
 * Fades a full-screen colour over scaled game time: Start makes the object that carries the fade,
 * Update advances it, and CurrentColor works out the alpha on request.
 */
#include "platform/engine/ScreenTransition.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace nf {

ScreenTransition* ScreenTransition::Start(float duration, Color color, bool inverted, float removeDelay) {
    GameObject* o = rt().CreateObject("ScreenTransition");
    auto* t = o->AddComponent<ScreenTransition>();
    t->duration = duration;
    t->color = color;
    t->inverted = inverted;
    t->removeDelay = removeDelay;
    return t;
}

void ScreenTransition::Update() {
    elapsed_ += rt().time.deltaTime;
    // The fade stays finished while removeDelay runs, so the flag keeps later frames from booking
    // the destruction again.
    if (finished() && !removalRequested_) {
        removalRequested_ = true;
        rt().Destroy(gameObject(), removeDelay);
    }
}

Color ScreenTransition::CurrentColor() const {
    float t = duration > 0 ? mathf::Clamp01(elapsed_ / duration) : 1.0f;
    Color c = color;
    // A quarter through, a colour alpha of 0.8 gives 0.6 inverted and 0.2 otherwise.
    c.a = color.a * (inverted ? 1.0f - t : t);
    return c;
}

} // namespace nf
