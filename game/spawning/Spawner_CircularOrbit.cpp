/*
 * Builds a wave as rings of orbiting enemies around the spawner and lowers the whole cluster down
 * the field. StartWave works in a chain: the level gives a difficulty cursor, the cursor helps set
 * health and speed, health gives the number of enemies, and that number picks the ring layout. All
 * the enemies are cloned within that one call. Afterwards Update moves only the spawner, which is
 * both the enemies' parent and the centre of their orbits.
 */
#include "game/spawning/Spawner_CircularOrbit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/OrbitMovement.h"
#include "game/spawning/WaveHealth.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace nf {

namespace {

// Ring layouts by cluster size. The thresholds are shares of the largest
// cluster (160): above three quarters, a half, a quarter and a tenth of it.
struct SizeRow {
    // Exclusive bound: a cluster of exactly 120 is Large, and 121 is Largest.
    float above;
    OrbitWaveType size;
};
// Must stay in descending order, because SizeFor returns the first row the count exceeds.
constexpr SizeRow kSizes[] = {
    {120, OrbitWaveType::Largest}, {80, OrbitWaveType::Large}, {40, OrbitWaveType::Medium}, {16, OrbitWaveType::Small}};

// Indexed by the numeric value of OrbitWaveType, so the rows must follow the enum's order and a
// new size needs a row here.
const Spawner_CircularOrbit::Layout kLayouts[] = {
    {1, 1.0f, 1.0f, 100}, // Smallest: one ring holds everything
    {3, 0.8f, 1.0f, 24},  // Small
    {4, 0.7f, 1.0f, 15},  // Medium
    {5, 0.5f, 0.9f, 10},  // Large
    {6, 0.3f, 0.85f, 7},  // Largest
};

} // namespace

OrbitWaveType Spawner_CircularOrbit::SizeFor(float enemies) {
    for (const SizeRow& row : kSizes)
        if (enemies > row.above) return row.size;
    return OrbitWaveType::Smallest;
}

const Spawner_CircularOrbit::Layout& Spawner_CircularOrbit::LayoutOf(OrbitWaveType size) {
    return kLayouts[static_cast<int>(size)];
}

void Spawner_CircularOrbit::StartWave() {
    stageNumber = Loading::instance() ? Loading::instance()->currentStage : 1;
    InGameSettings* settings = InGameSettings::Instance();
    if (settings && settings->videoMode) alternatingDirections = true;

    // The order of these three calls matters: the second reads the cursor set by the first, and
    // the third reads the cursor and the wave's total health.
    CalculateCursorForDifficulty(waveLevel);
    CalculateWaveHP_AndSpeed(waveLevel);
    CalculateEnemiesToSpawn();
    Log::Write("SPAWNER CIRCULAR  - CURRENT STAGE = " + std::to_string(stageNumber));

    if (randomizeRotations) {
        // Flips the direction of spin but keeps its speed. These draws come from the shared
        // generator, so adding or reordering one shifts the random results that follow.
        if (rt().random.Value() > 0.5f) baseRotateSpeed = -baseRotateSpeed;
        // Can only switch alternation on; a value already true stays true.
        if (rt().random.Value() > 0.5f) alternatingDirections = true;
    }
    // The shift must precede the spawning, which takes the spawner's position as the centre of the
    // rings.
    gameObject()->Translate({rt().random.Range(-horizontalOffsetBracket, horizontalOffsetBracket), 0, 0},
                            TransformSpace::World);

    Define_Orbits_BasedOn_EnemiesToSpawn();
    SpawnEnemiesInOrbit();
}

void Spawner_CircularOrbit::Update() {
    LevelController* lc = LevelController::instance();
    if (!lc || !lc->gameStarted) return;
    // Slower as it gets lower: the player gets time to cut into the rings.
    const float y = gameObject()->position().y;
    float speed = descendSpeed;
    // The lower limit is tested first, since a height below it also passes the test for the upper
    // one. A descendSpeed of 2 drops to 1.5 and then to 1.
    if (y <= limitY_low) speed = 0.5f * descendSpeed;
    else if (y <= limitY_high) speed = 0.75f * descendSpeed;
    gameObject()->Translate({0, -speed * rt().time.deltaTime, 0}, TransformSpace::World);
}

void Spawner_CircularOrbit::CalculateCursorForDifficulty(int level) {
    cursorForDifficulty = wave_health::DifficultyCursor(level);
    Log::Write("SPAWNER CIRCULAR - WAVE DIFFICULTY = " + std::to_string(std::clamp(level, 0, 20)));
    Log::Write("SPAWNER CIRCULAR - Lerp cursor to calculate Wave HP = " + std::to_string(cursorForDifficulty));
}

void Spawner_CircularOrbit::CalculateWaveHP_AndSpeed(int level) {
    const float t = std::clamp(cursorForDifficulty, 0.0f, 1.0f);
    // Runs from descendSpeed_max at cursor 0 to descendSpeed_min at cursor 1. With 1.0 and 0.4, a
    // cursor of 0.5 gives 0.7.
    descendSpeed = descendSpeed_max + t * (descendSpeed_min - descendSpeed_max);
    waveTotalHP = wave_health::TotalHP(wavePower_Early, wavePower_Late, baseNumber_ForLateWaveHP, stageNumber, level);
    Log::Write("SPAWNER CIRCULAR - Descend Speed = " + std::to_string(descendSpeed));
}

void Spawner_CircularOrbit::CalculateEnemiesToSpawn() {
    const float t = std::clamp(cursorForDifficulty, 0.0f, 1.0f);
    // Both limits are overwritten here, so values set on the fields beforehand have no effect. A
    // cursor of 0.5 allows 60 + 100 * 0.5 = 110 enemies.
    maxEnemies_EarlyWaves = 60;
    maxEnemies_LateWaves = 160;
    maxEnemies = maxEnemies_EarlyWaves + (maxEnemies_LateWaves - maxEnemies_EarlyWaves) * t;
    const wave_health::Split split = wave_health::SplitIntoEnemies(waveTotalHP, hp_DefaultAtStart, maxEnemies);
    // A split that does not fit is only logged; the wave goes on with the health and count it
    // returned.
    if (!split.fits)
        Log::Write("SPAWNER CIRCULAR - the wave's health cannot be split within MAX ENEMIES on " + gameObject()->name);
    hp_PerEnemy = split.hpPerEnemy;
    totalNumOfEnemiesToSpawn = static_cast<float>(split.count);
    Log::Write("SPAWNER CIRCULAR - MAX ENEMIES = " + std::to_string(maxEnemies));
    Log::Write("SPAWNER CIRCULAR - totalNumOfEnemiesToSpawn = " + std::to_string(totalNumOfEnemiesToSpawn));
}

void Spawner_CircularOrbit::Define_Orbits_BasedOn_EnemiesToSpawn() {
    orbitWaveType = SizeFor(totalNumOfEnemiesToSpawn);
    const Layout& layout = LayoutOf(orbitWaveType);
    numberOfOrbits = layout.numberOfOrbits;
    baseOrbitRadius = layout.baseOrbitRadius;
    orbitRadiusIncrement = layout.orbitRadiusIncrement;
    percentOfEnemies_InFirstOrbit = layout.percentOfEnemies_InFirstOrbit;
    multiplierForOrbits = 1.35f;

    radiusScale = 1;
    // The unscaled radius of the outermost ring. The scale only ever shrinks: a radius of 5
    // against a limit of 4 gives 0.8 for every ring, and a limit of 0 or less turns this off.
    const float outer = baseOrbitRadius + orbitRadiusIncrement * static_cast<float>(numberOfOrbits);
    if (clusterHalfWidthMax > 0 && outer > clusterHalfWidthMax) radiusScale = clusterHalfWidthMax / outer;
}

// Rings are numbered from 1, so the innermost already lies one increment beyond the base radius.
float Spawner_CircularOrbit::RingRadius(int i) const {
    return (baseOrbitRadius + orbitRadiusIncrement * static_cast<float>(i)) * radiusScale;
}

// Fills the rings from the inside out by a growing percentage. For 50 enemies the Medium layout
// has 4 rings starting at 15 percent; the next shares are 20 and 27. Rounding up gives 8, 10 and
// 14 enemies, and the outer ring takes the remaining 18.
void Spawner_CircularOrbit::SpawnEnemiesInOrbit() {
    const float N = totalNumOfEnemiesToSpawn;
    const int all = static_cast<int>(std::nearbyint(N));
    float p = percentOfEnemies_InFirstOrbit;
    int placed = 0;
    for (int i = 1; i <= numberOfOrbits; ++i) {
        percentOfEnemies_InCurrentOrbit = p;
        // The outer ring takes every enemy left.
        const int k = i == numberOfOrbits ? all - placed : static_cast<int>(std::ceil(p * (N / 100.0f)));
        Log::Write("SPAWNER CIRCULAR - Enemies in current orbit " + std::to_string(i) + " = " + std::to_string(k));
        const float r = RingRadius(i);
        for (int j = 0; j < k; ++j) {
            const Vec3 centre = gameObject()->position();
            // Spaces the ring's enemies evenly: four of them stand at 0, 90, 180 and 270 degrees.
            // The division is reached only when k is at least 1.
            const float theta = 2.0f * kPi / static_cast<float>(k) * static_cast<float>(j);
            const Vec3 at{centre.x + r * std::cos(theta), centre.y + r * std::sin(theta) * ellipseSqueezeY, 0};
            Enemy* enemy = rt().Instantiate(enemyToSpawn.get(), at, Quat::identity(), gameObject());
            // A failed clone is not counted in placed, so the outer ring's share grows by the
            // enemies the inner rings missed.
            if (!enemy) continue;
            AddOneEnemy(enemy, hp_PerEnemy);
            OrbitMovement* orbit = enemy->gameObject()->AddComponent<OrbitMovement>();
            orbit->centerPoint = gameObject();
            orbit->orbitRadius = r;
            // When alternating, the even rings turn against the odd ones.
            orbit->clockwise = alternatingDirections && i % 2 == 0;
            orbit->orbitSpeed = baseRotateSpeed;
            // Integer division drops the fraction: with 7 enemies the second starts at 51 degrees,
            // not 51.43.
            orbit->SetInitialAngle(static_cast<float>((j * 360) / k)); // whole degrees
            orbit->ellipseSqueezeY = ellipseSqueezeY;
            ++placed;
        }
        // Rounded down to a whole percentage before the next ring uses it, so 15 * 1.35 = 20.25
        // becomes 20.
        p = std::floor(p * multiplierForOrbits);
    }
    Log::Write(gameObject()->name + " has already sent all its enemies");
    Log::Write("SPAWNER CIRCULAR - TOTAL ENEMIES SUPPOSED TO SPAWN = " + std::to_string(N));
    Log::Write("SPAWNER CIRCULAR - TOTAL ENEMIES REALLY SPAWNED = " + std::to_string(placed));
    // Set only after the last enemy is registered; from here on the base class may declare the
    // wave destroyed.
    isAllWaveSent = true;
}

} // namespace nf
