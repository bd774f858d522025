// Rows of enemies falling from the spawn line.
//
// The wave's total health comes from its level and the stage; it is split into
// as many enemies as fit in the wave's duration at the minimal interval, each
// enemy's health raised by whole points until the count fits (the rule shared
// with the other spawners, WaveHealth.h).
#pragma once

#include "game/spawning/BB_Spawner.h"

namespace nf {

class Spawner_Enemy_Basic : public Behaviour<Spawner_Enemy_Basic, BB_Spawner> {
public:
    float baseNumber_ForLateWaveHP = 1; // late-wave health factor B
    float spawnInterval = 0;            // seconds between two enemies
    int numOfEnemiesToSpawn = 0;
    float waveTotalHP = 0; // before the stage multiplier
    int spawnColumns = 1;  // enemies per row
    int spawned = 0;       // enemies counted as sent (whole rows)
    float minimalInterval = 0.25f;
    bool addNoiseAtSpawn = false;
    double hp_DefaultAtStart = 1;
    double hp_PerEnemy = 0; // before the stage multiplier
    bool parallelSpawnOnColumns = false;

    void StartWave() override;
    void CalculateWaveTotalHP(int waveNum);
    void ModifyAllStats_BasedOnStage_And_WaveLevel(int waveNum);
    Routine SpawnEnemies();

    // The x offsets of one row, in sending order, for the given jitters
    // (r1, r2, r3, r5, r6).
    static std::vector<float> RowOffsets(int columns, bool parallel, const float r[5]);
};

} // namespace nf
