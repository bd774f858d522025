// The count loop of the basic spawner, computed directly.
//
// The designed rule: start at hp_DefaultAtStart, and while round(total / hp)
// enemies would not fit in maxEnemies, add one whole point to hp. The count
// only falls as hp grows (a float division and a rounding are both monotonic),
// so "fits" is false up to some increment and true from there on: the first
// increment that fits is found by doubling and then halving the interval, in
// at most a few hundred evaluations however large the total.
//
// To give the very same hp as the loop, hp after k passes is built as the loop
// builds it, by k additions of 1 in double precision. Those additions are exact
// except where the sum crosses into the next power of two, so AddOnes takes the
// exact stretches in one step each and rounds only at the crossings.
#include "game/spawning/Spawner_Enemy_Basic.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "game/core/InGameSettings.h"
#include "game/core/Loading.h"
#include "game/enemies/Enemy.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace nf {

namespace {

// hp + 1 + 1 + ... (k times) in double precision, as a loop would sum it.
double AddOnes(double hp, double k) {
    constexpr double kOneIsLost = 0x1p53; // from here on hp + 1 rounds back to hp
    while (k > 0) {
        if (!std::isfinite(hp) || std::fabs(hp) >= kOneIsLost) return hp;
        if (hp <= 0) {
            // Towards zero the grid only gets finer: every sum up to the first
            // positive one is exact.
            double s = std::min(k, std::floor(-hp) + 1);
            hp += s;
            k -= s;
            continue;
        }
        int exponent;
        std::frexp(hp, &exponent); // hp in [2^(exponent-1), 2^exponent)
        const double nextPower = std::ldexp(1.0, exponent);
        // Sums below nextPower stay on hp's grid, of which 1 is a multiple: exact.
        const double exactSteps = std::ceil(nextPower - hp) - 1;
        const double s = std::min(k, exactSteps);
        hp += s;
        k -= s;
        if (k > 0) {
            hp += 1; // the one rounded addition, across the power of two
            k -= 1;
        }
    }
    return hp;
}

} // namespace

int Spawner_Enemy_Basic::CountFor(float total, double hp) {
    float quotient = total / static_cast<float>(hp);
    float rounded = std::nearbyint(quotient); // halves to the even neighbour
    if (std::isnan(rounded) || rounded >= 2147483648.0f) return INT_MAX;
    if (rounded < -2147483648.0f) return INT_MIN;
    return static_cast<int>(rounded);
}

void Spawner_Enemy_Basic::StartWave() {
    stageNumber = Loading::instance() ? Loading::instance()->currentStage : 1;
    Log::Write("SPAWNER BASIC  - CURRENT STAGE = " + std::to_string(stageNumber));
    CalculateWaveTotalHP(waveLevel);
    ModifyAllStats_BasedOnStage_And_WaveLevel(waveLevel);
    StartCoroutine(SpawnEnemies());
}

void Spawner_Enemy_Basic::CalculateWaveTotalHP(int waveNum) {
    int d = std::clamp(waveNum, 0, 20);
    if (minimalInterval < 0.001f) Log::Write("MINIMAL INTERVAL was not set on " + gameObject()->name);
    InGameSettings* settings = InGameSettings::Instance();
    float lerpMax = settings ? settings->lerpMaxCursorForSpawners : 1.0f;
    float c = lerpMax * std::clamp(static_cast<float>(d - 1) / 20.0f, 0.0f, 1.0f);
    float t = std::clamp(c, 0.0f, 1.0f);
    const float D = waveDuration, B = baseNumber_ForLateWaveHP, S = static_cast<float>(stageNumber);
    // From 2·D·S for the earliest waves to 40·D·B·S for the latest.
    waveTotalHP = 2.0f * D * S + (40.0f * D * B * S - 2.0f * D * S) * t;
    if (d >= 2 && d <= 4) waveTotalHP = waveTotalHP * 0.8f;
}

void Spawner_Enemy_Basic::ModifyAllStats_BasedOnStage_And_WaveLevel(int waveNum) {
    Log::Write("SPAWNER BASIC  - Start WAVE = " + std::to_string(waveNum));
    const float D = waveDuration;
    const float maxEnemies = D / minimalInterval;
    Log::Write("SPAWNER BASIC - MAX ENEMIES = " + std::to_string(maxEnemies));

    const double start = hp_DefaultAtStart;
    auto fits = [&](double k) { return maxEnemies >= static_cast<float>(CountFor(waveTotalHP, AddOnes(start, k))); };

    bool found = true;
    if (fits(0)) {
        hp_PerEnemy = start;
    } else {
        // Double until a count fits, then halve the gap: the first k that fits.
        double lo = 0, hi = 1;
        constexpr double kGiveUp = 0x1p62;
        while (hi < kGiveUp && !fits(hi)) {
            lo = hi;
            hi *= 2;
        }
        if (hi >= kGiveUp) {
            // No whole increment fits (a total too large for any count): send
            // as many enemies as fit, sharing the total.
            Log::Write("SPAWNER BASIC - the wave's health cannot be split within MAX ENEMIES on " + gameObject()->name);
            numOfEnemiesToSpawn = std::max(1, static_cast<int>(std::min(maxEnemies, 2147483520.0f)));
            hp_PerEnemy = static_cast<double>(waveTotalHP) / numOfEnemiesToSpawn;
            found = false;
        } else {
            while (hi - lo > 1) {
                double mid = lo + std::floor((hi - lo) / 2);
                if (fits(mid)) hi = mid;
                else lo = mid;
            }
            hp_PerEnemy = AddOnes(start, hi);
        }
    }
    if (found) numOfEnemiesToSpawn = CountFor(waveTotalHP, hp_PerEnemy);
    Log::Write("SPAWNER BASIC - numOfEnemiesToSpawn = " + std::to_string(numOfEnemiesToSpawn));

    spawnInterval = D / static_cast<float>(numOfEnemiesToSpawn);
    Log::Write("SPAWNER BASIC - WAVE INTERVAL = " + std::to_string(D));
    Log::Write("SPAWN INTERVAL = " + std::to_string(spawnInterval));

    InGameSettings* settings = InGameSettings::Instance();
    if (settings && settings->videoMode) {
        spawnColumns = waveNum >= 13 ? 5 : 4;
    } else {
        spawnColumns = stageNumber + 1;
        if (waveNum >= 13 && stageNumber + 1 <= 5) spawnColumns += 1;
    }
}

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
        if (parallelSpawnOnColumns) co_await WaitForSeconds(spawnInterval * static_cast<float>(spawnColumns));
        spawned += spawnColumns;
        if (spawned >= numOfEnemiesToSpawn) break;
    }
    Log::Write(gameObject()->name + " has already sent all its enemies");
    isAllWaveSent = true;
}

} // namespace nf
