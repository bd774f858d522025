// The base of every projectile: its kind, and the eight set-up operations the
// firing side calls (each projectile uses the ones that matter to it and
// ignores the rest).
#pragma once

#include "game/data/Enums.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace nf {

class Player;

class Projectile : public Component {
public:
    // Passed to Enemy::TakeDamage with every hit; chooses hit and death effects.
    BulletType bulletType = BulletType::basic;

    Projectile() = default;
    Projectile(const Projectile&) = default;

    virtual void SetMovement() = 0;
    virtual void SetPower(double _power) = 0;
    virtual void DestroyBullet() = 0;
    virtual void SetPlayerTransform(Player* player) = 0;
    virtual void SetDuration(float duration) = 0;
    virtual void SetOrigin(GameObject* _fireOrigin) = 0;
    virtual void SetDistance(float distance) = 0;
    virtual void SetLevelUpgrade(int _level, UpgradeType upgradeType) = 0;

    // Every projectile's power is this times the value it is given: 100^(ship level).
    static int ShipMultiplier();
};

} // namespace nf
