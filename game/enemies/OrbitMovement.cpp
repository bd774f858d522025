/*
 * Advances an angle each live frame and places the object from it, so its distance from the centre
 * never drifts.
 */
#include "game/enemies/OrbitMovement.h"

#include <cmath>

#include "platform/engine/Runtime.h"

namespace nf {

void OrbitMovement::Update() {
    if (!RunIsLive()) return;
    const float dt = rt().time.deltaTime;
    orbitAngle += clockwise ? orbitSpeed * dt : -orbitSpeed * dt;
    const float theta = orbitAngle * kPi / 180.0f;
    const float c = std::cos(theta), s = std::sin(theta);

    GameObject* centre = centerPoint.get();
    const Vec3 origin = centre ? centre->position() : Vec3{};
    gameObject()->SetPosition(origin + Vec3{c * orbitRadius, s * orbitRadius * ellipseSqueezeY, 0});

    // With y up a growing angle turns counter-clockwise on screen.
    const Vec3 raw = clockwise ? Vec3{-s, c * ellipseSqueezeY, 0} : Vec3{s, -c * ellipseSqueezeY, 0};
    const Vec3 d = raw.Normalized(); // zero when no longer than 1e-5
    // The direction can vanish: with ellipseSqueezeY 0 and angle 0 both parts are zero, and there
    // is nothing to face.
    if (faceDirection && d.SqrLength() > 0) {
        const Quat target = Quat::LookRotation(Vec3::forward(), d);
        // orbitSpeed also sets the turning: 5 at a 0.02 s frame covers a tenth of the remaining
        // turn.
        gameObject()->SetRotation(Quat::Lerp(gameObject()->rotation(), target, mathf::Clamp01(dt * orbitSpeed)));
    }
}

} // namespace nf
