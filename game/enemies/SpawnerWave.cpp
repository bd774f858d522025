/*
 * Tracks a wave's enemies in a list, drops each one as its destruction is announced, and raises
 * the end event when the list is empty after everything was sent.
 */
#include "game/enemies/SpawnerWave.h"

#include <algorithm>

#include "game/enemies/Enemy.h"
#include "platform/engine/Runtime.h"

namespace nf {

void SpawnerWave::OnEnable() {
    Listen(Enemy::OnEnemyDestroyed, [this](Enemy* e) { OnEnemyDestroyedListener(e); });
}

void SpawnerWave::DestroyAllEnemyAndStopWave() {
    for (auto& e : allEnemiesInstantiated)
        if (Enemy* enemy = e.get()) rt().Destroy(enemy->gameObject());
}

void SpawnerWave::OnEnemyDestroyedListener(Enemy* enemy) {
    // The event is shared by all enemies, so one from elsewhere may arrive here; it matches no
    // entry and nothing is erased.
    auto it = std::find_if(allEnemiesInstantiated.begin(), allEnemiesInstantiated.end(),
                           [enemy](const Ref<Enemy>& e) { return e.get() == enemy; });
    if (it != allEnemiesInstantiated.end()) allEnemiesInstantiated.erase(it);
    if (allWaveSent && allEnemiesInstantiated.empty()) {
        waveDestroyed = true;
        OnWaveDestroyed.Raise(this);
    }
}

} // namespace nf
