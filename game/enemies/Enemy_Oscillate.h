// Descent with a sideways sine swing around referenceXPos. With the shared
// clock (game time) a swarm swings in step whenever each enemy was cloned;
// with individualTimer each enemy starts its swing at phase 0.
#pragma once

#include "game/enemies/EnemyBehavior.h"

namespace nf {

class SpriteRenderer;

class Enemy_Oscillate : public Behaviour<Enemy_Oscillate, EnemyBehavior> {
public:
    float verticalSpeed = 1.9f;
    float referenceXPos = 0;
    float timer = 0;
    float amplitude = 1;
    float oscillationSpeed = 1; // radians per second
    float randomTimeOffset = 0;
    Ref<SpriteRenderer> spRend;
    bool individualTimer = false;
    bool randomizeAmplitude = false;
    bool randomizeOscTiming = false;

    void Awake() override;
    void Update() override;
    void SetXPos(float x) { referenceXPos = x; }
    void SetOscSpeed(float os) { oscillationSpeed = os; }
    void SetIndividualTimer(bool status) { individualTimer = status; }
};

} // namespace nf
