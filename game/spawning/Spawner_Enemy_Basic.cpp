/*
 * Sends one wave of enemies in rows, paced so that the planned count takes about waveDuration.
 * StartWave fixes the stage, then the total health, then the count, interval and row width, each
 * step reading fields set by the one before. Only then does it start the SpawnEnemies coroutine,
 * which takes each row's places from RowOffsets and sets isAllWaveSent at the end.
 */
#include "game/spawning/Spawner_Enemy_Basic.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "game/core/InGameSettings.h"
#include "game/core/Loading.h"
#include "game/enemies/Enemy.h"
#include "game/spawning/WaveHealth.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace nf {

void Spawner_Enemy_Basic::StartWave() {
    stageNumber = Loading::instance() ? Loading::instance()->currentStage : 1;
    Log::Write("SPAWNER BASIC  - CURRENT STAGE = " + std::to_string(stageNumber));
    CalculateWaveTotalHP(waveLevel);
    ModifyAllStats_BasedOnStage_And_WaveLevel(waveLevel);
    StartCoroutine(SpawnEnemies());
}

void Spawner_Enemy_Basic::CalculateWaveTotalHP(int waveNum) {
    if (minimalInterval < 0.001f) Log::Write("MINIMAL INTERVAL was not set on " + gameObject()->name);
    // From 2·D·S for the earliest waves to 40·D·B·S for the latest.
    waveTotalHP = wave_health::TotalHP(waveDuration, waveDuration, baseNumber_ForLateWaveHP, stageNumber, waveNum);
}

void Spawner_Enemy_Basic::ModifyAllStats_BasedOnStage_And_WaveLevel(int waveNum) {
    Log::Write("SPAWNER BASIC  - Start WAVE = " + std::to_string(waveNum));
    const float D = waveDuration;
    // The most enemies that fit at the closest spacing: 10 seconds at 0.25 gives 40.
    const float maxEnemies = D / minimalInterval;
    Log::Write("SPAWNER BASIC - MAX ENEMIES = " + std::to_string(maxEnemies));

    const wave_health::Split split = wave_health::SplitIntoEnemies(waveTotalHP, hp_DefaultAtStart, maxEnemies);
    if (!split.fits)
        Log::Write("SPAWNER BASIC - the wave's health cannot be split within MAX ENEMIES on " + gameObject()->name);
    hp_PerEnemy = split.hpPerEnemy;
    numOfEnemiesToSpawn = split.count;
    Log::Write("SPAWNER BASIC - numOfEnemiesToSpawn = " + std::to_string(numOfEnemiesToSpawn));

    // Spreads the count over the full duration: 20 enemies in 10 seconds come 0.5 apart.
    spawnInterval = D / static_cast<float>(numOfEnemiesToSpawn);
    Log::Write("SPAWNER BASIC - WAVE INTERVAL = " + std::to_string(D));
    Log::Write("SPAWN INTERVAL = " + std::to_string(spawnInterval));

    InGameSettings* settings = InGameSettings::Instance();
    if (settings && settings->videoMode) {
        spawnColumns = waveNum >= 13 ? 5 : 4;
    } else {
        spawnColumns = stageNumber + 1;
        // The extra column stops at six, the widest row RowOffsets lays out: stage 4 goes from 5
        // to 6, while stage 5 already has 6.
        if (waveNum >= 13 && stageNumber + 1 <= 5) spawnColumns += 1;
    }
}

// Jitter is added to fixed spacings: without it, four columns give -1, 1, -2.5 and 2.5, filling
// the row from the middle outwards.
std::vector<float> Spawner_Enemy_Basic::RowOffsets(int columns, bool parallel, const float r[5]) {
    const float r1 = r[0], r2 = r[1], r3 = r[2], r5 = r[3], r6 = r[4];
    switch (columns) {
        case 1: return {2 * r1};
        case 2: return {2 * r2 - 1.5f, 2 * r3 + 1.5f};
        case 3: return {r1, r2 - 1.5f, r3 + 1.5f};
        case 4: return {r2 - 1, r3 + 1, r5 - 2.5f, r6 + 2.5f};
        case 5: return {r1, r2 - 2, r3 + 2, r5 - 4, r6 + 4};
        case 6:
            if (parallel) return {r2 - 1, r3 + 1, r5 - 2.8f, r6 + 2.8f, r5 + 4.2f, r6 - 4.2f};
            return {r2 - 1, r3 + 1, r5 - 3, r6 + 3, r5 + 4.5f, r6 - 4.5f};
        default: return {0};
    }
}

Routine Spawner_Enemy_Basic::SpawnEnemies() {
    for (;;) {
        const Vec3 origin = gameObject()->position();
        float r[5] = {0, 0, 0, 0, 0};
        if (addNoiseAtSpawn) {
            r[0] = rt().random.Range(-0.5f, 0.5f);
            r[1] = rt().random.Range(-0.5f, 0.5f);
            r[2] = rt().random.Range(-0.5f, 0.5f);
            (void)rt().random.Range(-0.4f, 0.4f); // drawn and not used: keeps the sequence of draws
            r[3] = rt().random.Range(-0.3f, 0.3f);
            r[4] = rt().random.Range(-0.3f, 0.3f);
        }
        for (float x : RowOffsets(spawnColumns, parallelSpawnOnColumns, r)) {
            if (Enemy* enemy = rt().Instantiate(enemyToSpawn.get(), origin + Vec3{x, 0, 0}, Quat::identity()))
                AddOneEnemy(enemy, hp_PerEnemy);
            if (!parallelSpawnOnColumns) co_await WaitForSeconds(spawnInterval);
        }
        // A parallel row appears at once and then waits for all its columns, which keeps the
        // average rate: 4 columns at 0.5 wait 2 seconds.
        if (parallelSpawnOnColumns) co_await WaitForSeconds(spawnInterval * static_cast<float>(spawnColumns));
        // Whole rows are counted, so 10 planned enemies in rows of 4 become 12. An enemy that
        // could not be created counts too.
        spawned += spawnColumns;
        if (spawned >= numOfEnemiesToSpawn) break;
    }
    Log::Write(gameObject()->name + " has already sent all its enemies");
    isAllWaveSent = true;
}

} // namespace nf
