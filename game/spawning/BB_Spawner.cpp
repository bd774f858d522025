/*
 * Keeps the list of one wave's living enemies and announces the wave's end. A subclass hands its
 * clones to AddOneEnemy and sets isAllWaveSent after the last; from then on the destruction
 * listener raises OnWaveDestroyed once the list is empty. The spawner catalogue's lookup by type
 * is defined here too.
 */
#include "game/spawning/BB_Spawner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/InGameResources.h"
#include "game/core/InGameSettings.h"
#include "game/core/Loading.h"
#include "game/enemies/Enemy.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace nf {

namespace {
int CurrentStage() { return Loading::instance() ? Loading::instance()->currentStage : 1; }
} // namespace

void BB_Spawner::OnEnable() {
    Listen(Enemy::OnEnemyDestroyed, [this](Enemy* e) { OnEnemyDestroyedListener(e); });
}

void BB_Spawner::ApplyLevelAndStart(int _level) {
    stageNumber = CurrentStage();
    Log::Write("APPLY WAVE LEVEL - " + std::to_string(_level));
    waveLevel = _level;
}

float BB_Spawner::CalculateWaveDuration(int _level) {
    // Level 11 gives k = 10 / 20 = 0.5, so with the default waveDuration of 6 the wave lasts 3 + 3
    // * 0.5 = 4.5 seconds.
    float k = std::clamp(static_cast<float>(_level - 1) / 20.0f, 0.0f, 1.0f);
    float duration = 3.0f + (waveDuration - 3.0f) * k;
    Log::Write("BB SPAWNER - Calculated Wave DURATION = " + std::to_string(duration));
    return duration;
}

void BB_Spawner::SetEnemyType() {
    InGameResources* res = InGameResources::Instance();
    // Without the resources the template is left empty.
    enemyToSpawn = res ? res->theme().GetEnemyWithType(enemyTypeToSpawn) : nullptr;
}

void BB_Spawner::AddOneEnemy(Enemy* newEnemy, double _hpToSet) {
    SetEnemyHP(newEnemy, _hpToSet);
    allEnemiesSpawned.emplace_back(newEnemy);
    newEnemy->gameObject()->SetParent(gameObject(), true);
}

void BB_Spawner::SetEnemyHP(Enemy* spawnedEnemy, double hpToSet) {
    stageNumber = CurrentStage();
    if (spawnedEnemy->enemyType == EnemyType::Boss) return;
    InGameSettings* settings = InGameSettings::Instance();
    double multiplier = settings ? settings->GetMultiplierLevel_CurrentStage() : 1;
    // A multiplier of 1.5 on 7 gives 10.5, stored as 10. Without settings the multiplier is 1.
    spawnedEnemy->Health = std::trunc(multiplier * hpToSet);
}

void BB_Spawner::OnEnemyDestroyedListener(Enemy* enemy) {
    auto it = std::find_if(allEnemiesSpawned.begin(), allEnemiesSpawned.end(),
                           [enemy](const Ref<Enemy>& e) { return e.get() == enemy; });
    if (it != allEnemiesSpawned.end()) allEnemiesSpawned.erase(it);
    // Also after another wave's enemy: the end test follows every removal attempt.
    if (isAllWaveSent && allEnemiesSpawned.empty()) {
        // Set before the event so that its listeners already see the wave as destroyed.
        waveIsDestroyed = true;
        OnWaveDestroyed.Raise(this);
    }
}

// The catalogue's lookup, here where the spawner type is complete (see InGameResources.cpp).
BB_Spawner* InGameResources::GetSpawnerType(SpawnerType type) const {
    // The first entry of a type wins; null means the catalogue has none.
    for (const SpawnerPrefab& p : allSpawners)
        if (p.spawnerType == type) return p.spawnerPrefab.get();
    return nullptr;
}

} // namespace nf
