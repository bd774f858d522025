// A path wave described as a record: its timing, count, enemy and side rule.
#pragma once

#include "game/data/Enums.h"

namespace nf {

// Nothing in the game builds waves from it yet.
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
