// A path wave: clones of one enemy template sent one every few seconds, each
// following a generated path (PathGenerator) by the path tween that
// Enemy::SetEnemy starts.
//
// The stage starts its waves with the run and destroys them on defeat,
// victory and stop. A wave has ended once every clone is sent and none is left
// alive; it then raises OnWaveDestroyed. The end test runs at every enemy
// death in the game, so a wave with nothing to send ends at the next death
// anywhere.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/Enums.h"
#include "game/enemies/Enemy.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameEvent.h"
#include "platform/math/Math.h"

namespace nf {

class Wave : public Behaviour<Wave> {
public:
    static inline GameEvent<Wave*> OnWaveDestroyed;

    float enemyInterval = 1;    // seconds between two clones
    float spawnTime = 0;        // seconds from the start of the wave to the first clone
    int enemyNumber = 5;        // clones to send
    PathWaveType pathWaveType = PathWaveType::zigzag;
    std::int64_t enemiesHealth = 10;
    float enemiesSpeed = 2;     // units per second along the path
    bool allWaveSent = false;
    bool waveDestroyed = false;
    Trajectory trajectory = Trajectory::None; // side rule of zigzag waves
    RoutineHandle waveRoutine;
    std::vector<Ref<Enemy>> allEnemiesInstantiated; // clones alive
    Ref<Enemy> enemyPrefab;

    void OnEnable() override;
    void OnDisable() override;

    // enemyType is accepted for the callers' sake; the clone comes from enemyPrefab.
    void SetWave(float _spawnTime, int _enemyNumber, float _enemyInterval, float _enemySpeed, EnemyType enemyType,
                 std::int64_t _enemyHealth, PathWaveType _pathWaveType, Trajectory _trajectory);
    void StartWave();
    void StopWave();
    void DestroyAllEnemyAndStopWave();
    // A random point just above the left half of the screen.
    Vec3 GetStartPosition();
    void OnEnemyDestroyedListener(Enemy* enemy);

private:
    Routine StartWaveRoutine();
};

} // namespace nf
