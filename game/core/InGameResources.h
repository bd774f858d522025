// The content catalogue: which spawner template serves each spawner type, the
// graphic themes (enemy, bullet and ship templates), and the effect and coin
// templates that enemies, bullets and the ship clone.
#pragma once

#include <vector>

#include "game/data/Catalog.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace nf {

class Coin;
class Material;

class InGameResources : public Behaviour<InGameResources> {
public:
    static InGameResources* Instance() { return instance_.get(); }

    std::vector<SpawnerPrefab> allSpawners;
    Ref<GameObject> particle_ExplosionShip;
    Ref<GameObject> particle_DamageBoss;
    Ref<GameObject> particle_DamageBossBlackHole;
    Ref<GameObject> particle_DestroyBullet;
    Ref<GameObject> particle_DestroyRocket;
    Ref<GameObject> particle_DestroyEnemy;
    Ref<GameObject> particle_DestroyEnemyRocket;
    Ref<GameObject> particle_DestroyBoss;
    Ref<GameObject> particle_DestroyBonusMoney;
    Ref<GameObject> particle_DestroyPlanet;
    Ref<GameObject> particle_DestroyBonusMoneyMega;
    Ref<Coin> coinPrefab;
    Ref<Material> materialExplosionEnemy;
    Ref<Material> materialDamageBoss;
    int currentTheme = 0;
    bool testingShip = false;
    int currentWorldForTest = 0;
    std::vector<GraphicThemeSO> allGraphicThemes;

    void Awake() override;
    // The first entry of the table with this type, in list order; none if absent.
    BB_Spawner* GetSpawnerType(SpawnerType type) const;
    // The ship of the current fleet at `index`, clamped to the fleet.
    Ship* GetShip(int index) const;
    const GraphicThemeSO& theme() const { return allGraphicThemes.at(static_cast<std::size_t>(currentTheme)); }

private:
    static inline SingleInstance<InGameResources> instance_;
};

} // namespace nf
