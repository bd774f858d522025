// The homing missile ("MISSILE"): a piercing charged weapon that turns toward an enemy ahead of it.
// (Set-up operations only so far: the flight and the hits come with the weapon itself.)
#pragma once

#include "game/player/Projectile.h"

namespace nf {

class Bullet_Homing_Missile : public Behaviour<Bullet_Homing_Missile, Projectile> {
public:
    Bullet_Homing_Missile() { bulletType = BulletType::homing_missile; }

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
