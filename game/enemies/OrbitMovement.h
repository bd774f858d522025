// Motion on a circle or ellipse around a centre object, read every frame so
// the orbit follows its centre when the centre moves.
#pragma once

#include "game/enemies/EnemyBehavior.h"
#include "platform/engine/GameObject.h"

namespace nf {

class OrbitMovement : public Behaviour<OrbitMovement, EnemyBehavior> {
public:
    Ref<GameObject> centerPoint;
    float orbitRadius = 1;
    float orbitSpeed = 5; // degrees per second
    bool clockwise = true;
    bool faceDirection = false;
    float ellipseSqueezeY = 1;
    float orbitAngle = 0; // degrees

    void Update() override;
    void SetInitialAngle(float degrees) { orbitAngle = degrees; }
};

} // namespace nf
