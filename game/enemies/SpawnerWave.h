// A counter of living enemies with its own end event, for waves that fill
// their list themselves: once everything is sent and the list is empty, the
// wave has ended. (The game's spawners count through BB_Spawner instead.)
#pragma once

#include <vector>

#include "game/data/Enums.h"
#include "game/enemies/Enemy.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"

namespace nf {

class SpawnerWave : public Behaviour<SpawnerWave> {
public:
    static inline GameEvent<SpawnerWave*> OnWaveDestroyed;

    bool allWaveSent = false;
    bool waveDestroyed = false;
    std::vector<Ref<Enemy>> allEnemiesInstantiated;

    void OnEnable() override;
    void DestroyAllEnemyAndStopWave();
    void OnEnemyDestroyedListener(Enemy* enemy);
};

// A wave described as data; nothing in the game builds waves from it yet.
struct WaveConfig {
    EnemyType enemyType = EnemyType::Swarm_Vertical;
    PathWaveType pathWaveType = PathWaveType::zigzag;
    Trajectory trajectory = Trajectory::Right;
    float spawnTime = 0;
    float enemiesInterval = 0;
    int numberOfEnemies = 0;

    WaveConfig() = default;
    WaveConfig(float _spawnTime, float _enemiesInterval, int _numberOfEnemies, EnemyType _enemyType,
               Trajectory _trajectory)
        : enemyType(_enemyType), trajectory(_trajectory), spawnTime(_spawnTime), enemiesInterval(_enemiesInterval),
          numberOfEnemies(_numberOfEnemies) {}
};

} // namespace nf
