/*
 * Adds a bump for charged weapons ahead of the base hit handling, which runs for every bullet
 * type.
 */
#include "game/enemies/Enemy_Tank.h"

#include "game/enemies/Enemy.h"

namespace nf {

void Enemy_Tank::OnHit(Enemy& enemy, BulletType bulletType, double damage, Vec3 positionImpact, Vec3 positionBullet) {
    if (IsChargedWeapon(bulletType)) enemy.TakeABump();
    EnemyKind::OnHit(enemy, bulletType, damage, positionImpact, positionBullet);
}

} // namespace nf
