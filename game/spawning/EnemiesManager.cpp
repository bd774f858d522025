#include "game/spawning/EnemiesManager.h"

#include <algorithm>

#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/RunEvents.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Enemy_MoneyBonus.h"
#include "game/spawning/SpawningHooks.h"
#include "platform/engine/Devices.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"

namespace nf {

namespace {
// Only the third to the thirteenth wave of a stage may release a bonus enemy.
constexpr int kFirstBonusWave = 2;
constexpr int kLastBonusWave = 12;
// Each bonus released makes the next one less likely in the same stage.
constexpr float kBonusChanceDecay = 0.7f;
constexpr float kLowestEnemyRefresh = 0.3f; // seconds
} // namespace

void EnemiesManager::OnEnable() {
    Listen(Enemy::OnInstantiatingEnemy, [this](Enemy* e) { OnInstantiatingEnemyListener(e); });
    Listen(Enemy::OnEnemyDestroyed, [this](Enemy* e) { OnEnemyDestroyedListener(e); });
    Listen(StageEvents::OnWaveSentOver, [this](int num) { OnWaveSentOverListener(num); });
    Listen(LevelController::OnVictory, [this] { OnVictoryListener(); });
}

void EnemiesManager::Start() {
    if (Loading* l = Loading::instance()) stageNumber = l->currentStage;
    if (Prefs::HasKey(kBonusCountKey)) {
        levelBonusMoneyEnemy = Prefs::GetInt(kBonusCountKey);
    } else {
        levelBonusMoneyEnemy = 1;
        Prefs::SetInt(kBonusCountKey, 1);
    }
    if (SpawningHooks::playerOnAutoPilot && SpawningHooks::playerOnAutoPilot())
        StartCoroutine(SendTheLowestEnemyTransform());
}

void EnemiesManager::Update() {
    // A development shortcut that freezes play. Only in development runs (the
    // diagnostic log on): a player's stray key must never stop a run dead.
    if (!Log::enabled() || !GameInput::GetKeyDown(SDLK_t)) return;
    if (LevelController* lc = LevelController::instance()) lc->gameStarted = false;
}

void EnemiesManager::OnInstantiatingEnemyListener(Enemy* enemy) { allEnemies.emplace_back(enemy); }

void EnemiesManager::OnEnemyDestroyedListener(Enemy* enemy) {
    auto it = std::find_if(allEnemies.begin(), allEnemies.end(), [enemy](const Ref<Enemy>& e) { return e.get() == enemy; });
    if (it != allEnemies.end()) allEnemies.erase(it);
    if (enemy && enemy->enemyType == EnemyType::MoneyBonus) {
        ++levelBonusMoneyEnemy;
        Prefs::SetInt(kBonusCountKey, levelBonusMoneyEnemy);
    }
}

void EnemiesManager::OnVictoryListener() {
    Log::Write("Reset levelBonusMoneyEnemy");
    // Only a count that was ever stored is reset.
    if (!Prefs::HasKey(kBonusCountKey)) return;
    levelBonusMoneyEnemy = 1;
    Prefs::SetInt(kBonusCountKey, 1);
}

void EnemiesManager::OnWaveSentOverListener(int num) {
    const float v = rt().random.Value(); // drawn for every wave, eligible or not
    if (num < kFirstBonusWave || num > kLastBonusWave || v >= chanceToSpawnMoney) return;
    InGameSettings* settings = InGameSettings::Instance();
    if (settings && settings->videoMode) return;
    Enemy* bonus = InstanciateNewBonusEnemy(num);
    if (!bonus) return;
    allEnemies.emplace_back(bonus);
    chanceToSpawnMoney *= kBonusChanceDecay;
}

Enemy* EnemiesManager::InstanciateNewBonusEnemy(int waveNum) {
    Enemy* enemy = rt().Instantiate(enemyMoneyBonus.get(), Vec3{0, 0, 0}, Quat::identity());
    if (!enemy) {
        Log::Write("No money bonus template: no bonus enemy after wave " + std::to_string(waveNum));
        return nullptr;
    }
    if (Enemy_MoneyBonus* bonus = enemy->GetComponent<Enemy_MoneyBonus>()) {
        bonus->currentWaveNumber = waveNum;
        bonus->InitializeRewardAndSpawnPos(levelBonusMoneyEnemy);
    }
    return enemy;
}

GameObject* EnemiesManager::GetEnemyWithLowestYPosition() {
    // Entries whose enemy is gone (the second entry of a bonus enemy, a bonus
    // enemy that flew off) are dropped so the list stays as long as the field.
    std::erase_if(allEnemies, [](const Ref<Enemy>& e) { return !e; });
    Enemy* lowest = nullptr;
    for (const Ref<Enemy>& ref : allEnemies) {
        Enemy* e = ref.get();
        if (e->isDestroyed || e->enemyType == EnemyType::MoneyBonus) continue;
        if (!lowest || e->gameObject()->position().y < lowest->gameObject()->position().y) lowest = e;
    }
    return lowest ? lowest->gameObject() : nullptr;
}

Routine EnemiesManager::SendTheLowestEnemyTransform() {
    for (;;) {
        lowestEnemy = GetEnemyWithLowestYPosition();
        co_await WaitForSeconds(kLowestEnemyRefresh);
    }
}

} // namespace nf
