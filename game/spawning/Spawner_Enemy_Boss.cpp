/*
 * Creates the single boss one unit below the spawner, with a health worked out by BossHealth from
 * the stage and the settings. Missing settings count as factors of 1 and a missing Loading as
 * stage 1, which together make 1000.
 */
#include "game/spawning/Spawner_Enemy_Boss.h"

#include <cmath>

#include "game/core/InGameSettings.h"
#include "game/core/Loading.h"
#include "game/enemies/Enemy.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace nf {

float Spawner_Enemy_Boss::StageFactor(int stage) {
    switch (stage) {
        case 2: return 2.1f;
        case 3: return 3.2f;
        case 4: return 4.4f;
        case 5: return 5.5f;
        default: return 1.0f;
    }
}

double Spawner_Enemy_Boss::BossHealth(float lerpMaxCursor, int stage, int stageMultiplier) {
    float base = lerpMaxCursor * 1000.0f;
    // The float steps matter: 1000 × 2.1f rounds to 2100 here, while in double it stays just under
    // and would truncate to 2099.
    base = base * StageFactor(stage);
    float health = base * static_cast<float>(stageMultiplier);
    return std::trunc(static_cast<double>(health));
}

void Spawner_Enemy_Boss::SpawnBoss() {
    Enemy* boss = rt().Instantiate(enemyToSpawn.get(), gameObject()->position() + Vec3{0, -1, 0}, Quat::identity());
    if (boss) {
        InGameSettings* settings = InGameSettings::Instance();
        int stage = Loading::instance() ? Loading::instance()->currentStage : 1;
        double health = BossHealth(settings ? settings->lerpMaxCursorForSpawners : 1.0f, stage,
                                   settings ? settings->GetMultiplierLevel_CurrentStage() : 1);
        boss->currentHealth = health;
        boss->Health = health;
        AddOneEnemy(boss, health);
    }
    isAllWaveSent = true; // the wave is complete with its single enemy
}

} // namespace nf
