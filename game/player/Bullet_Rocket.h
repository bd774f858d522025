// The rocket ("PIERCER"): a charged weapon that flies straight and pierces, spending its power on each enemy it passes.
// (Set-up operations only so far: the flight and the hits come with the weapon itself.)
#pragma once

#include "game/player/Projectile.h"

namespace nf {

class Bullet_Rocket : public Behaviour<Bullet_Rocket, Projectile> {
public:
    Bullet_Rocket() { bulletType = BulletType::rocket; }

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
