// The black hole ("CYCLONE"): flies up closed, opens on an enemy or at a set height and pulses its damage zone.
// (Set-up operations only so far: the flight and the hits come with the weapon itself.)
#pragma once

#include "game/player/Projectile.h"

namespace nf {

class Bullet_BlackHole : public Behaviour<Bullet_BlackHole, Projectile> {
public:
    Bullet_BlackHole() { bulletType = BulletType::blackHole; }

    void SetMovement() override {}
    void SetPower(double) override {}
    void DestroyBullet() override {}
    void SetPlayerTransform(Player*) override {}
    void SetDuration(float) override {}
    void SetOrigin(GameObject*) override {}
    void SetDistance(float) override {}
    void SetLevelUpgrade(int, UpgradeType) override {}
};

} // namespace nf
