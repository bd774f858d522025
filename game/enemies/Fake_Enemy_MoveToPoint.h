// A decoration enemy that drifts back and forth for ever between where it
// stood on its first frame and a marker, easing in and out at both ends. It
// has no hit points and no collider, raises no game event and ignores the run.
//
// The trip uses local positions, so the marker must share the mover's parent.
// The marker is read every frame: moving it bends the trip towards its new
// place. The marker's renderer (there to be seen while designing) is hidden.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Math.h"

namespace nf {

class Fake_Enemy_MoveToPoint : public Behaviour<Fake_Enemy_MoveToPoint> {
public:
    Vec3 startPos{};           // local position on the first frame
    Ref<GameObject> targetPos; // the marker: the other end of the trip
    float moveDuration = 2;    // seconds per one-way trip

    void Start() override;

    Routine MoveFromAToB();
    Routine ReturnToOriginal();

private:
    Vec3 MarkerPosition() const;
    // Eased share of the trip after `elapsed` seconds.
    float Progress(double elapsed) const;
};

} // namespace nf
