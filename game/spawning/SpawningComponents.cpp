// Data-file names and fields of the spawners.
#include <cmath>

#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/enemies/Enemy.h"
#include "game/spawning/EnemiesManager.h"
#include "game/spawning/EnemyBossChooser.h"
#include "game/spawning/Spawner_CircularOrbit.h"
#include "game/spawning/Spawner_Enemy_Basic.h"
#include "game/spawning/Spawner_Enemy_Boss.h"
#include "game/spawning/Spawner_Enemy_Oscillate.h"
#include "platform/engine/Rendering.h"

namespace nf {

namespace {

// Reads the fields the spawners share; each spawner's filler calls it first. NaN fails every
// ordered comparison, so the negated test !(x > 0) rejects NaN as well as zero and negatives, and
// isfinite then rejects infinity. Rewriting it as x <= 0 would let NaN through.
void FillSpawnerBase(BB_Spawner& s, FieldReader& r) {
    r.get("waveDuration", s.waveDuration);
    r.get("enemyTypeToSpawn", s.enemyTypeToSpawn);
    r.get("spawnerType", s.spawnerType);
    // The wave's enemies are sent over this time, and the stage's pause grows with it.
    if (!(s.waveDuration > 0) || !std::isfinite(s.waveDuration)) r.fail("waveDuration", "must be a time above 0");
}

void FillBasic(Spawner_Enemy_Basic& s, FieldReader& r) {
    FillSpawnerBase(s, r);
    r.get("baseNumber_ForLateWaveHP", s.baseNumber_ForLateWaveHP);
    r.get("minimalInterval", s.minimalInterval);
    r.get("addNoiseAtSpawn", s.addNoiseAtSpawn);
    r.get("hp_DefaultAtStart", s.hp_DefaultAtStart);
    r.get("parallelSpawnOnColumns", s.parallelSpawnOnColumns);
    // Values with which no enemy count could ever fit the wave.
    if (!(s.minimalInterval >= 0)) r.fail("minimalInterval", "must be 0 or more");
    // Zero is refused here but passes for minimalInterval, where dividing the duration by it gives
    // an infinite upper limit on the count.
    if (!(s.hp_DefaultAtStart > 0) || !std::isfinite(s.hp_DefaultAtStart))
        r.fail("hp_DefaultAtStart", "must be a health above 0");
    if (!std::isfinite(s.baseNumber_ForLateWaveHP) || s.baseNumber_ForLateWaveHP < 0)
        r.fail("baseNumber_ForLateWaveHP", "must be a finite number of 0 or more");
}

// Has the same health and interval limits as FillBasic, because both spawners pass these values to
// the same wave_health functions. A change to those limits belongs in both places.
void FillOscillate(Spawner_Enemy_Oscillate& s, FieldReader& r) {
    FillSpawnerBase(s, r);
    r.get("baseNumber_ForLateWaveHP", s.baseNumber_ForLateWaveHP);
    r.get("minimalInterval", s.minimalInterval);
    r.get("minAmplitude", s.minAmplitude);
    r.get("maxAmplitude", s.maxAmplitude);
    r.get("oscillationSpeed", s.oscillationSpeed);
    r.get("moveType", s.moveType);
    r.get("alternatingDirections", s.alternatingDirections);
    r.get("randomizeXPosAtStart", s.randomizeXPosAtStart);
    r.get("hp_DefaultAtStart", s.hp_DefaultAtStart);
    if (!(s.minimalInterval >= 0)) r.fail("minimalInterval", "must be 0 or more");
    if (!(s.hp_DefaultAtStart > 0) || !std::isfinite(s.hp_DefaultAtStart))
        r.fail("hp_DefaultAtStart", "must be a health above 0");
    if (!std::isfinite(s.baseNumber_ForLateWaveHP) || s.baseNumber_ForLateWaveHP < 0)
        r.fail("baseNumber_ForLateWaveHP", "must be a finite number of 0 or more");
    // Negative amplitudes pass: CrossingColumns gives odd enemies the maximum and even ones the
    // minimum, so -2 and 2 make the two halves mirror each other. The first entry names std::pair
    // so that the list's type can be deduced. The list copies the values, so it has to come after
    // the reads above.
    for (auto [key, v] : {std::pair{"minAmplitude", s.minAmplitude}, {"maxAmplitude", s.maxAmplitude},
                          {"oscillationSpeed", s.oscillationSpeed}})
        if (!std::isfinite(v)) r.fail(key, "must be a finite number");
}

// A cluster has no minimalInterval, as its enemies appear at once, but FillSpawnerBase still
// demands a waveDuration above 0.
void FillCircularOrbit(Spawner_CircularOrbit& s, FieldReader& r) {
    FillSpawnerBase(s, r);
    r.get("baseNumber_ForLateWaveHP", s.baseNumber_ForLateWaveHP);
    r.get("descendSpeed_max", s.descendSpeed_max);
    r.get("descendSpeed_min", s.descendSpeed_min);
    r.get("baseRotateSpeed", s.baseRotateSpeed);
    r.get("wavePower_Early", s.wavePower_Early);
    r.get("wavePower_Late", s.wavePower_Late);
    r.get("limitY_high", s.limitY_high);
    r.get("limitY_low", s.limitY_low);
    r.get("horizontalOffsetBracket", s.horizontalOffsetBracket);
    r.get("randomizeRotations", s.randomizeRotations);
    r.get("ellipseSqueezeY", s.ellipseSqueezeY);
    r.get("hp_DefaultAtStart", s.hp_DefaultAtStart);
    r.get("clusterHalfWidthMax", s.clusterHalfWidthMax);
    if (!(s.hp_DefaultAtStart > 0) || !std::isfinite(s.hp_DefaultAtStart))
        r.fail("hp_DefaultAtStart", "must be a health above 0");
    // Zero is a working value here: a horizontalOffsetBracket of 0, for one, means no sideways
    // shift.
    for (auto [key, v] : {std::pair{"baseNumber_ForLateWaveHP", s.baseNumber_ForLateWaveHP},
                          {"wavePower_Early", s.wavePower_Early}, {"wavePower_Late", s.wavePower_Late},
                          {"horizontalOffsetBracket", s.horizontalOffsetBracket},
                          {"clusterHalfWidthMax", s.clusterHalfWidthMax}})
        if (!std::isfinite(v) || v < 0) r.fail(key, "must be a finite number of 0 or more");
    // The sign is left free for these: a negative baseRotateSpeed reverses the turn, and the
    // limits are heights that may lie below 0.
    for (auto [key, v] : {std::pair{"descendSpeed_max", s.descendSpeed_max}, {"descendSpeed_min", s.descendSpeed_min},
                          {"baseRotateSpeed", s.baseRotateSpeed}, {"limitY_high", s.limitY_high},
                          {"limitY_low", s.limitY_low}, {"ellipseSqueezeY", s.ellipseSqueezeY}})
        if (!std::isfinite(v)) r.fail(key, "must be a finite number");
}

// The two boss values are read but do not reach the boss: SpawnBoss takes the health from
// BossHealth, so editing them in the data does not change it.
void FillBoss(Spawner_Enemy_Boss& s, FieldReader& r) {
    FillSpawnerBase(s, r);
    r.get("healthBoss", s.healthBoss);
    r.get("speedBoss", s.speedBoss);
}

void FillBossChooser(EnemyBossChooser& c, FieldReader& r) {
    r.get("bossNames", c.bossNames);
    r.get("spriteBoss", c.spriteBoss);
    std::vector<std::string> colors;
    r.get("colorBoss", colors);
    // Emptied first, so that filling twice replaces the colours instead of adding to them. One
    // colour is then pushed for each text, in the same order.
    c.colorBoss.clear();
    for (const std::string& text : colors) {
        Color color;
        if (!Color::FromHex(text.c_str(), color)) r.fail("colorBoss", "expected colours \"#rrggbb\" or \"#rrggbbaa\"");
        c.colorBoss.push_back(color);
    }
    r.ref("bossSpriteRenderer", c.bossSpriteRenderer);
    r.ref("textHp", c.textHp);
}

} // namespace

// Ties each data-file name to its type and the filler that reads its fields. The data files use
// these strings, so they must stay the same when a class is renamed. A new spawner needs a line
// here besides its filler.
void RegisterSpawningComponents() {
    PrefabLoader::Register<Spawner_Enemy_Basic>("Spawner_Enemy_Basic", FillBasic);
    PrefabLoader::Register<Spawner_Enemy_Boss>("Spawner_Enemy_Boss", FillBoss);
    PrefabLoader::Register<Spawner_Enemy_Oscillate>("Spawner_Enemy_Oscillate", FillOscillate);
    PrefabLoader::Register<Spawner_CircularOrbit>("Spawner_CircularOrbit", FillCircularOrbit);
    PrefabLoader::Register<EnemyBossChooser>("EnemyBossChooser", FillBossChooser);
    PrefabLoader::Register<EnemiesManager>("EnemiesManager", [](EnemiesManager& m, FieldReader& r) {
        r.ref("enemyMoneyBonus", m.enemyMoneyBonus);
    });
}

} // namespace nf
