// The content catalogue's records and data assets: worlds made of stages made of
// waves, the spawner table, and the graphic themes with their ship fleets.
// Filled from the data files under assets/ and never changed during play.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/data/Enums.h"
#include "platform/engine/Entity.h"

namespace nf {

class BB_Spawner;
class Enemy;
class Ship;
class Projectile;
class Wave;

struct SpawnerPrefab {
    SpawnerType spawnerType = SpawnerType::Simp_01;
    Ref<BB_Spawner> spawnerPrefab;
};

struct WaveSpawnerConfig {
    SpawnerType spawnerType = SpawnerType::Simp_01;
    float timeBeforeNextWave = 0; // seconds added after this wave before the next one
};

// A path wave a stage plays beside its spawner waves. The wave templates carry
// one health; a stage gives its clones the health that fits its own multiplier.
struct StagePathWave {
    Ref<Wave> wave;
    std::int64_t enemiesHealth = 0; // 0: the template's own
    float spawnTime = -1;           // seconds into the run of its first clone; below 0: the template's
};

struct StageSpawnerSO {
    int levelStart = 0;               // not read
    int incrementationWaveLevel = 0;  // not read
    std::vector<WaveSpawnerConfig> waveConfigs;
    std::vector<StagePathWave> pathWaves; // added to the stage's own list when it is built
};

struct WorldContainer {
    std::vector<std::shared_ptr<StageSpawnerSO>> worldStages; // entry 0 is never played
};

struct ShipFleet {
    std::vector<Ref<Ship>> shipsOfThisWorld; // ordered by ship level
};

struct GraphicThemeSO {
    // The projectile template of each weapon kind, keyed by its BulletType name.
    std::map<BulletType, Ref<Projectile>> weapons;
    // The enemy template of each enemy kind the spawners send, keyed by its EnemyType name.
    std::map<EnemyType, Ref<Enemy>> enemies;
    std::vector<ShipFleet> shipsPrefabs; // one fleet per world of the theme

    // The template for an enemy kind; none for a kind the theme lacks.
    Enemy* GetEnemyWithType(EnemyType type) const;
    // The projectile template of a weapon kind; none for a kind the theme lacks.
    Projectile* GetWeapon(BulletType type) const;
};

} // namespace nf
