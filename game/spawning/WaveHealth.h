// How a wave's level and stage become its total health, and how that total is
// split into enemies. The row, swarm and orbit spawners share these rules.
//
// Total: a linear interpolation from 2·E·S (the earliest waves) to 40·L·B·S
// (the latest), E and L the early and late bases (a row or swarm wave uses its
// duration for both), B the late-wave factor, S the stage; levels 2 to 4 carry
// 80 % of it, an easy ramp after the opening wave.
//
// Split: start at the designed health of one enemy and add whole points until
// round(total / health) enemies fit within the wave's limit. The count only
// falls as the health grows, so the first increment that fits is found by
// doubling and halving instead of one point per pass: a huge total never
// stalls a frame, and the health and count are those the one-point loop gives.
#pragma once

namespace nf::wave_health {

// The difficulty cursor c = lerpMaxCursorForSpawners × clamp((d − 1) / 20, 0, 1),
// d the level clamped to [0, 20].
float DifficultyCursor(int waveLevel);
// The late-wave cursor t: c clamped to [0, 1], the share of the way from the
// early-wave values to the late-wave ones.
float LateWaveCursor(int waveLevel);

// 2·E·S + (40·L·B·S − 2·E·S) × t in single precision, times 0.8 at levels 2 to 4.
float TotalHP(float earlyBase, float lateBase, float lateFactor, int stage, int waveLevel);

// round(total / hp), the division in single precision and halves going to the
// even neighbour; saturates at the int range instead of wrapping.
int CountFor(float total, double hp);

struct Split {
    double hpPerEnemy = 0;
    int count = 0;
    // False when no whole increment fits (a total too large for any count):
    // the wave then sends as many enemies as it may hold, sharing the total.
    bool fits = true;
};

// The smallest health from hpAtStart up, in whole points, whose count is at
// most maxEnemies.
Split SplitIntoEnemies(float total, double hpAtStart, float maxEnemies);

} // namespace nf::wave_health
