// The boss wave: one boss just below the spawn line, whose health depends
// only on the stage. It waits at the top until the stage has sent every wave.
#pragma once

#include "game/spawning/BB_Spawner.h"

namespace nf {

class Spawner_Enemy_Boss : public Behaviour<Spawner_Enemy_Boss, BB_Spawner> {
public:
    float healthBoss = 0; // not used
    float speedBoss = 0;  // not used

    void StartWave() override { SpawnBoss(); }
    void ApplyCurrentLevel(int) {}
    void SpawnBoss();

    // lerpMaxCursorForSpawners × 1000 × the stage factor × the stage multiplier,
    // in single precision, truncated.
    static double BossHealth(float lerpMaxCursor, int stage, int stageMultiplier);
    // 2.1, 3.2, 4.4 and 5.5 for stages 2 to 5; 1 for every other stage.
    static float StageFactor(int stage);

private:
    float verticalSpeed = 1; // not used
};

} // namespace nf
