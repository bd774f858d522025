#include "game/core/InGameResources.h"

#include <algorithm>

#include "game/core/Loading.h"
#include "game/enemies/Enemy.h"
#include "game/player/Projectile.h"
#include "game/player/Ship.h"
#include "game/spawning/BB_Spawner.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace nf {

void InGameResources::Awake() {
    if (instance_ && instance_.get() != this) {
        rt().Destroy(gameObject());
        return;
    }
    instance_ = this;
}

BB_Spawner* InGameResources::GetSpawnerType(SpawnerType type) const {
    for (const SpawnerPrefab& p : allSpawners)
        if (p.spawnerType == type) return p.spawnerPrefab.get();
    return nullptr;
}

Ship* InGameResources::GetShip(int index) const {
    Log::Write("Ship Index == " + std::to_string(index));
    int fleetIndex = testingShip ? currentWorldForTest : Loading::instance()->GetWorldIndexToInstanciate();
    const ShipFleet& fleet = theme().shipsPrefabs.at(static_cast<std::size_t>(fleetIndex));
    if (fleet.shipsOfThisWorld.empty()) return nullptr;
    int clamped = std::clamp(index, 0, static_cast<int>(fleet.shipsOfThisWorld.size()) - 1);
    Log::Write("Ship Index Clamped == " + std::to_string(clamped));
    return fleet.shipsOfThisWorld[static_cast<std::size_t>(clamped)].get();
}

// The theme's lookups live here rather than beside the theme in game/data:
// handing out an enemy or a projectile needs those types complete, and the
// data folder sits below the folders that define them.
Enemy* GraphicThemeSO::GetEnemyWithType(EnemyType type) const {
    auto it = enemies.find(type);
    return it == enemies.end() ? nullptr : it->second.get();
}

Projectile* GraphicThemeSO::GetWeapon(BulletType type) const {
    auto it = weapons.find(type);
    return it == weapons.end() ? nullptr : it->second.get();
}

} // namespace nf
