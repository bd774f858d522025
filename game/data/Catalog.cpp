#include "game/data/Catalog.h"

#include "game/enemies/Enemy.h"
#include "game/player/Projectile.h"

namespace nf {

Enemy* GraphicThemeSO::GetEnemyWithType(EnemyType type) const {
    switch (type) {
        case EnemyType::Boss: return enemy_Boss.get();
        case EnemyType::MoneyBonus: return enemy_Money_Bonus.get();
        case EnemyType::Medium_MoveStop: return enemy_Medium_MoveStop.get();
        case EnemyType::Swarm_Oscillate_ForColumn: return enemy_Swarm_Oscillate_ForColumn.get();
        case EnemyType::Swarm_Oscillate_ForSnake: return enemy_Swarm_Oscillate_ForSnake.get();
        case EnemyType::Swarm_Oscillate_ForVX: return enemy_Swarm_Oscillate_ForVX.get();
        case EnemyType::Swarm_Oscillate_ForCircular: return enemy_Swarm_Squishy_ForCircular.get();
        case EnemyType::Swarm_Vertical: return enemy_Swarm_Vertical.get();
        case EnemyType::Scatter_Tiny: return enemy_Scatter_Tiny.get();
        case EnemyType::Money_Bonus:
        case EnemyType::Tank: return nullptr;
    }
    return nullptr;
}

Projectile* GraphicThemeSO::GetWeapon(BulletType type) const {
    auto it = weapons.find(type);
    return it == weapons.end() ? nullptr : it->second.get();
}

} // namespace nf
