/*
 * Sends a wave as single enemies at even intervals and gives each one the sideways swing of its
 * figure. StartWave settles the level, stage, health, count and interval in that order, then
 * starts the SpawnEnemies coroutine. For each enemy the coroutine passes its index and place in
 * the wave to SwingFor, which only computes, and SetOscillateVariables writes the result into the
 * enemy. The amplitudes are scaled in place, so starting the same instance twice would shrink them
 * twice.
 */
#include "game/spawning/Spawner_Enemy_Oscillate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/InGameSettings.h"
#include "game/core/Loading.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Enemy_Oscillate.h"
#include "game/spawning/WaveHealth.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace nf {

namespace {
bool VideoMode() {
    InGameSettings* settings = InGameSettings::Instance();
    return settings && settings->videoMode;
}
} // namespace

void Spawner_Enemy_Oscillate::StartWave() {
    waveLevel = std::clamp(waveLevel, 0, 20);
    if (minimalInterval < 0.001f) Log::Write("MINIMAL INTERVAL was not set on " + gameObject()->name);
    if (!VideoMode() && randomizeXPosAtStart)
        gameObject()->Translate({rt().random.Range(-1.5f, 1.5f), 0, 0}, TransformSpace::World);
    stageNumber = Loading::instance() ? Loading::instance()->currentStage : 1;

    CalculateWaveTotalHP(waveLevel);
    Modify_HP_and_Amplitude_BasedOn_Stage_AndWave(waveLevel);

    // Counts again from the interval just set, which gives back the split's count apart from float
    // rounding.
    numOfEnemiesToSpawn = static_cast<int>(std::ceil(waveDuration / spawnInterval));
    // A single enemy divides by zero here; it is sent at cursor 0 all the same.
    lerpIncrement = 1.0f / static_cast<float>(numOfEnemiesToSpawn - 1);
    lerpCursor = 0;
    lerpCursor_Linear = 0;
    StartCoroutine(SpawnEnemies());
}

void Spawner_Enemy_Oscillate::CalculateWaveTotalHP(int waveNum) {
    waveTotalHP = wave_health::TotalHP(waveDuration, waveDuration, baseNumber_ForLateWaveHP, stageNumber, waveNum);
}

void Spawner_Enemy_Oscillate::Modify_HP_and_Amplitude_BasedOn_Stage_AndWave(int waveNum) {
    const float D = waveDuration;
    const wave_health::Split split = wave_health::SplitIntoEnemies(waveTotalHP, hp_DefaultAtStart, D / minimalInterval);
    if (!split.fits)
        Log::Write("SPAWNER OSCILLATE - the wave's health cannot be split within MAX ENEMIES on " + gameObject()->name);
    hp_PerEnemy = split.hpPerEnemy;
    // A designed health above twice the wave's total would round the count to
    // none and the wave would wait forever between enemies: it sends one.
    numOfEnemiesToSpawn = std::max(split.count, 1);
    spawnInterval = D / static_cast<float>(numOfEnemiesToSpawn);

    // Level 10 gives 0.2 + 0.8 × 0.5 = 0.6 of the designed amplitudes.
    const float f = 0.2f + 0.8f * std::clamp(static_cast<float>(waveNum) / 20.0f, 0.0f, 1.0f);
    minAmplitude *= f;
    maxAmplitude *= f;
}

bool Spawner_Enemy_Oscillate::SwingFor(MovementType type, int n, float cursor, float minAmp, float maxAmp, Swing& out) {
    const bool odd = n % 2 != 0;
    switch (type) {
        case MovementType::StraightXV:
        case MovementType::DampedXV: {
            // The side comes from the index alone, so the sign of the interpolated value is
            // dropped: between 1 and 3 at cursor 0.5, an even enemy gets -2 and an odd one +2.
            const float a = std::fabs(minAmp + (maxAmp - minAmp) * std::clamp(cursor, 0.0f, 1.0f));
            out = {odd ? a : -a, 0, false};
            return true;
        }
        case MovementType::Snake: out = {maxAmp, 0, true}; return true;
        case MovementType::CrossingColumns:
        case MovementType::RandomOsc: out = {odd ? maxAmp : minAmp, 0, false}; return true;
        case MovementType::CrossingSnakes: out = {odd ? maxAmp : minAmp, 0, true}; return true;
        case MovementType::ParallelSnakes2: out = {maxAmp, odd ? -1.5f : 1.5f, true}; return true;
        case MovementType::ParallelSnakes3: {
            // Enemies take the lanes in turn, so enemy 4 goes to lane 1, the centre. The index
            // must not be negative.
            const float lanes[] = {2, 0, -2};
            out = {maxAmp, lanes[n % 3], true};
            return true;
        }
    }
    // A value outside the enum leaves `out` untouched, and SpawnEnemies then skips setting the
    // swing.
    return false;
}

void Spawner_Enemy_Oscillate::SetOscillateVariables(Enemy* enemy, float xPosOffset, float /*oscSpeed*/, float ampli,
                                                    bool useTimer) {
    Enemy_Oscillate* swing = enemy->gameObject()->GetComponent<Enemy_Oscillate>();
    if (!swing) return;
    // The centre is taken from the spawner, so the sideways shift that video mode gives the spawn
    // point does not enter it.
    swing->referenceXPos = gameObject()->position().x + xPosOffset;
    swing->individualTimer = useTimer;
    swing->amplitude = ampli;
    swing->oscillationSpeed = oscillationSpeed;
}

Routine Spawner_Enemy_Oscillate::SpawnEnemies() {
    for (;;) {
        Vec3 at = gameObject()->position();
        if (VideoMode()) {
            at.y -= 1;
            if (moveType == MovementType::CrossingColumns) at.x += waveLevel % 2 != 0 ? 1.5f : -1.5f;
        }
        if (Enemy* enemy = rt().Instantiate(enemyToSpawn.get(), at, Quat::identity())) {
            AddOneEnemy(enemy, hp_PerEnemy);
            // Clamped because the summed increments can drift slightly past 1.
            float cursor = std::clamp(lerpCursor_Linear, 0.0f, 1.0f);
            if (moveType == MovementType::DampedXV) {
                // Smoothstep: 0.25 becomes 0.0625 × 2.5 = 0.156, so the amplitude changes slowly
                // at both ends of the wave and fastest in the middle.
                lerpCursor_Damped = cursor * cursor * (3 - 2 * cursor);
                Log::Write("LERP CURSOR LINEAR = " + std::to_string(lerpCursor_Linear));
                Log::Write("CURRENT DAMPED CURSOR = " + std::to_string(lerpCursor_Damped));
                cursor = lerpCursor_Damped;
            }
            Swing swing;
            if (SwingFor(moveType, spawned, cursor, minAmplitude, maxAmplitude, swing)) {
                if (moveType == MovementType::StraightXV || moveType == MovementType::DampedXV)
                    currentAmplitude = minAmplitude + (maxAmplitude - minAmplitude) * cursor;
                SetOscillateVariables(enemy, swing.xOffset, oscillationSpeed, swing.amplitude, swing.ownClock);
            }
        }
        // Moves on even when no enemy was created. With 5 enemies the step is 0.25, giving cursors
        // 0, 0.25, 0.5, 0.75 and 1.
        lerpCursor_Linear += lerpIncrement;
        co_await WaitForSeconds(spawnInterval);
        // Raised after the wait, so SwingFor saw a zero-based index and isAllWaveSent is set one
        // interval after the last enemy.
        ++spawned;
        if (spawned >= numOfEnemiesToSpawn) break;
    }
    Log::Write(gameObject()->name + " has already sent all its enemies");
    isAllWaveSent = true;
}

} // namespace nf
