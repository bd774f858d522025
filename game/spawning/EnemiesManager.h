// The scene's register of living enemies. It hears of every enemy through the
// enemy events, keeps the lowest one fresh for the player's autopilot, and after
// some waves releases a money bonus enemy that crosses the field.
//
// The bonus count ("levelBonusMoneyEnemy" in the stored preferences) starts at
// 1, grows with every bonus enemy shot down, survives runs and launches, and
// returns to 1 after a won stage; it sets the bonus enemy's reward.
//
// A bonus enemy is listed twice (once when released, once when its first frame
// announces it): its death removes one entry, the other becomes a dead handle
// that the lowest-enemy scan skips and drops.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace nf {

class Enemy;

class EnemiesManager : public Behaviour<EnemiesManager> {
public:
    static constexpr const char* kBonusCountKey = "levelBonusMoneyEnemy";

    std::vector<Ref<Enemy>> allEnemies;  // announced and not yet destroyed
    Ref<Enemy> enemyMoneyBonus;          // the template, with an Enemy_MoneyBonus
    Ref<GameObject> lowestEnemy;         // refreshed by the autopilot routine

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void OnInstantiatingEnemyListener(Enemy* enemy);
    void OnEnemyDestroyedListener(Enemy* enemy);
    void OnVictoryListener();
    void OnWaveSentOverListener(int num);
    Enemy* InstanciateNewBonusEnemy(int waveNum);
    // The lowest living enemy other than bonus enemies; none if there is none.
    GameObject* GetEnemyWithLowestYPosition();
    Routine SendTheLowestEnemyTransform();

    // Read-outs for the interface and tests.
    float bonusChance() const { return chanceToSpawnMoney; }
    int bonusCount() const { return levelBonusMoneyEnemy; }

private:
    [[maybe_unused]] int stageNumber = 0;               // not used further
    float chanceToSpawnMoney = 0.3f;   // after an eligible wave; × 0.7 after each bonus
    [[maybe_unused]] int numberOfMoneyBonusSpawned = 0; // not used
    [[maybe_unused]] int maxMoneyBonusPerStage = 4;     // not used
    int levelBonusMoneyEnemy = 1;
};

} // namespace nf
