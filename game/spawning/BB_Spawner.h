// The base of every spawner: one spawner sends one wave.
//
// The stage clones a spawner on the spawn line, gives it its wave level and
// starts it; the subclass turns the level into enemies and registers each one
// here. The wave ends at the first enemy destruction, after the last enemy was
// sent, that finds no enemy of the wave left alive.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/Enums.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class Enemy;

class BB_Spawner : public Component {
public:
    int waveLevel = 0;
    float waveDuration = 6; // seconds over which the wave's enemies are sent
    Ref<Enemy> enemyToSpawn;
    EnemyType enemyTypeToSpawn = EnemyType::Swarm_Vertical;
    std::int64_t enemyHealth = 1; // not used by the spawners
    SpawnerType spawnerType = SpawnerType::Simp_01;
    std::vector<Ref<Enemy>> allEnemiesSpawned; // the wave's enemies still alive

    static inline GameEvent<BB_Spawner*> OnWaveDestroyed;

    float spawnTime = 0; // not used
    bool isAllWaveSent = false;
    bool waveIsDestroyed = false;
    int stageNumber = 0;

    void OnEnable() override;

    // Takes the level from the stage; the wave starts later, with StartWave.
    void ApplyLevelAndStart(int _level);
    // 3 s up to level 1, growing to waveDuration at level 21.
    float CalculateWaveDuration(int _level);
    // The template for enemyTypeToSpawn in the current graphic theme.
    void SetEnemyType();
    // Computes the wave and begins sending it; every spawner kind overrides it.
    virtual void StartWave() {}
    // The one way a subclass registers an enemy it cloned.
    void AddOneEnemy(Enemy* newEnemy, double _hpToSet);
    // Health × the stage multiplier, truncated; a boss keeps its own.
    void SetEnemyHP(Enemy* spawnedEnemy, double hpToSet);
    void OnEnemyDestroyedListener(Enemy* enemy);
    float GetWaveType() const { return 0; }
};

} // namespace nf
