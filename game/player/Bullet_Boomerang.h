// The boomerang ("VECTORANG"): spins out, hovers at the far point, then flies back to its launch point.
// (Set-up operations only so far: the flight and the hits come with the weapon itself.)
#pragma once

#include "game/player/Projectile.h"

namespace nf {

class Bullet_Boomerang : public Behaviour<Bullet_Boomerang, Projectile> {
public:
    Bullet_Boomerang() { bulletType = BulletType::boomerang; }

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
