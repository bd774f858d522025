// A swarm: a stream of single enemies from one point of the spawn line, each
// swinging sideways as it falls (Enemy_Oscillate).
//
// Per enemy, the figure (moveType) decides the swing's amplitude and side, its
// centre and its clock. On its own clock every enemy starts its swing at phase
// 0 when it is cloned, so each follows the one before: a trailing snake. On the
// shared clock (game time) the whole stream swings in step, so enemies given
// opposite amplitudes mirror each other: V and X figures, crossing columns.
//
// The health and count follow the row spawner's rule (WaveHealth.h); the swing
// widens with the wave level, from a fifth of the designed amplitudes at level
// 0 to the full ones at level 20.
#pragma once

#include <cstdint>

#include "game/spawning/BB_Spawner.h"

namespace nf {

class Spawner_Enemy_Oscillate : public Behaviour<Spawner_Enemy_Oscillate, BB_Spawner> {
public:
    enum class MovementType : std::int32_t {
        StraightXV = 0,      // amplitudes growing min to max, alternating sides, shared clock
        DampedXV = 1,        // the same along a smoothstep of the wave: curved arms
        Snake = 2,           // one trailing snake at the largest amplitude
        CrossingColumns = 3, // odd enemies at max, even at min, shared clock
        CrossingSnakes = 4,  // odd at max, even at min, each on its own clock
        RandomOsc = 5,       // as CrossingColumns
        ParallelSnakes2 = 6, // two snakes side by side, 3 units apart
        ParallelSnakes3 = 7, // three snakes on lanes +2, 0, −2
    };

    float baseNumber_ForLateWaveHP = 1; // late-wave health factor B
    float minimalInterval = 0.25f;      // seconds: the closest two enemies may follow
    float spawnInterval = 1;            // seconds between two enemies
    int numOfEnemiesToSpawn = 0;
    float waveTotalHP = 0; // before the stage multiplier
    int spawned = 0;       // enemies sent so far
    float minAmplitude = 0; // scaled by the wave level when the wave starts
    float maxAmplitude = 0;
    float oscillationSpeed = 1; // radians per second, given to every enemy
    float currentAmplitude = 0; // the last interpolated amplitude, before its side is set
    float lerpIncrement = 0;
    float lerpCursor = 0;        // not used further
    float lerpCursor_Linear = 0; // the enemy's place in the wave: 0 first, 1 last
    float lerpCursor_Damped = 0; // smoothstep of the linear cursor (DampedXV)
    MovementType moveType = MovementType::StraightXV;
    bool alternatingDirections = false; // not used
    bool randomizeXPosAtStart = false;  // shift the whole stream sideways by up to 1.5
    double hp_DefaultAtStart = 1;
    double hp_PerEnemy = 0; // before the stage multiplier

    void StartWave() override;
    void CalculateWaveTotalHP(int waveNum);
    void Modify_HP_and_Amplitude_BasedOn_Stage_AndWave(int waveNum);
    Routine SpawnEnemies();
    // Sets the swing of an enemy that carries Enemy_Oscillate; others are left alone.
    void SetOscillateVariables(Enemy* enemy, float xPosOffset, float oscSpeed, float ampli, bool useTimer);

    // The swing of the enemy sent n-th (0 for the first) in a figure, at
    // `cursor` (the linear cursor, or the damped one for DampedXV) between the
    // (already scaled) amplitudes.
    struct Swing {
        float amplitude = 0;
        float xOffset = 0;
        bool ownClock = false;
    };
    static bool SwingFor(MovementType type, int n, float cursor, float minAmp, float maxAmp, Swing& out);
};

// The figures as the data files name them.
template <> struct EnumNames<Spawner_Enemy_Oscillate::MovementType> {
    using M = Spawner_Enemy_Oscillate::MovementType;
    static constexpr std::pair<std::string_view, M> table[] = {
        {"StraightXV", M::StraightXV},         {"DampedXV", M::DampedXV},
        {"Snake", M::Snake},                   {"CrossingColumns", M::CrossingColumns},
        {"CrossingSnakes", M::CrossingSnakes}, {"RandomOsc", M::RandomOsc},
        {"ParallelSnakes2", M::ParallelSnakes2}, {"ParallelSnakes3", M::ParallelSnakes3},
    };
};

} // namespace nf
