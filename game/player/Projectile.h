// The base of every projectile: its kind, the eight set-up operations the
// firing side calls (each projectile overrides the ones that matter to it; the
// rest do nothing), the launch of a charged weapon, and the one enemy hit that
// every projectile's contact goes through.
//
// A weapon kind lives in its own class: the launch picks its template from the
// catalogue by its BulletType and calls Launch on the clone, which sets the
// clone up in the kind's own order.
#pragma once

#include <optional>

#include "game/data/Enums.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace nf {

class Collider2D;
class Player;

class Projectile : public Component {
public:
    // Passed to Enemy::TakeDamage with every hit; chooses hit and death effects.
    BulletType bulletType = BulletType::basic;

    Projectile() = default;
    Projectile(const Projectile&) = default;

    virtual void SetMovement() {}
    virtual void SetPower(double) {}
    virtual void DestroyBullet() {}
    virtual void SetPlayerTransform(Player*) {}
    virtual void SetDuration(float) {}
    virtual void SetOrigin(GameObject*) {}
    virtual void SetDistance(float) {}
    virtual void SetLevelUpgrade(int, UpgradeType) {}

    // Sets up a charged weapon just cloned at its launch point `origin`, from the
    // player's upgrade values. By default: the charged power, the launch point,
    // then the flight (the rocket's and the missile's order).
    virtual void Launch(Player& player, GameObject* origin);

    // Every projectile's power is this times the value it is given: 100^(ship level).
    static int ShipMultiplier();

protected:
    // Hits the enemy behind `other` (a collider tagged "Enemy" under an Enemy)
    // with `damage`, at the point of `impactShape` closest to it (the centre of
    // `other` without a shape), from this projectile's position. Returns the
    // enemy's hit points before the hit, or nothing when `other` is no enemy.
    std::optional<double> HitEnemy(Collider2D& other, double damage, Collider2D* impactShape);
    // The same, at the point of this object's first collider.
    std::optional<double> HitEnemy(Collider2D& other, double damage);
};

} // namespace nf
