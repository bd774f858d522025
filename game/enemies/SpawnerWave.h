// A counter of living enemies with its own end event, for waves that fill
// their list themselves: once everything is sent and the list is empty, the
// wave has ended. (The game's spawners count through BB_Spawner instead.)
#pragma once

#include <vector>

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

} // namespace nf
