// Straight descent at a fixed speed; the sprite stays hidden until the first
// moving frame so the enemy never shows at the spot where it was cloned.
#pragma once

#include "game/enemies/EnemyBehavior.h"

namespace nf {

class SpriteRenderer;

class Enemy_Vertical : public Behaviour<Enemy_Vertical, EnemyBehavior> {
public:
    float verticalSpeed = 1.9f;
    Ref<SpriteRenderer> spRend;
    bool individualTimer = false; // kept for the spawners; the motion ignores it

    void Awake() override;
    void Update() override;
    void SetIndividualTimer(bool status) { individualTimer = status; }
};

} // namespace nf
