/*
 * Looks up a theme's templates by kind. It uses find, so a missing kind gives null and adds no map
 * entry.
 */
#include "game/data/Catalog.h"

#include "game/enemies/Enemy.h"
#include "game/player/Projectile.h"

namespace nf {

Enemy* GraphicThemeSO::GetEnemyWithType(EnemyType type) const {
    auto it = enemies.find(type);
    return it == enemies.end() ? nullptr : it->second.get();
}

Projectile* GraphicThemeSO::GetWeapon(BulletType type) const {
    auto it = weapons.find(type);
    return it == weapons.end() ? nullptr : it->second.get();
}

} // namespace nf
