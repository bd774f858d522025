// Data-file names and fields of the enemy components.
#include "game/data/Kinds.h"
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyGraphicChanger.h"
#include "game/enemies/Enemy_Boss_Behavior.h"
#include "game/enemies/Enemy_Horizontal.h"
#include "game/enemies/Enemy_MoneyBonus.h"
#include "game/enemies/Enemy_MoveAndStop.h"
#include "game/enemies/Enemy_MoveStop_LaneBased.h"
#include "game/enemies/Enemy_Oscillate.h"
#include "game/enemies/Enemy_SMovement.h"
#include "game/enemies/Enemy_Tank.h"
#include "game/enemies/Enemy_Vertical.h"
#include "game/enemies/Fake_Enemy_MoveToPoint.h"
#include "game/enemies/Fake_Enemy_NoSpin.h"
#include "game/enemies/Ground.h"
#include "game/enemies/MenuDecorations.h"
#include "game/enemies/OrbitMovement.h"
#include "game/enemies/SpawnerWave.h"
#include "game/enemies/Spawner_Move.h"
#include "game/enemies/Wave.h"
#include "platform/engine/Rendering.h"

namespace nf {

// Binds each component name used in the data files to its C++ type, together with a reader that
// copies the named fields into an instance. The quoted names are what the data has to spell: a C++
// member can be renamed freely, but changing a string breaks the match with existing files. In the
// readers, get fills plain values and ref fills members that point at another object or component.
// A nullptr in place of a reader registers a type that takes no fields here.
void RegisterEnemyComponents() {
    PrefabLoader::Register<Enemy>("Enemy", [](Enemy& e, FieldReader& r) {
        r.get("enemyType", e.enemyType);
        // The full hit points. The ordinary reward pays this number cut to a whole, and the boss's
        // health percentage divides by it, so a change in the data moves the payout and the start
        // of the boss's final descent too. A money bonus overwrites it in
        // InitializeRewardAndSpawnPos.
        r.get("Health", e.Health);
        r.get("spriteColorWhenTouched", e.spriteColorWhenTouched);
        r.ref("spriteRenderer", e.spriteRenderer);
        r.ref("healthText", e.healthText);
    });
    PrefabLoader::Register<Ground>("Ground", nullptr);
    PrefabLoader::Register<EnemyGraphicChanger>("EnemyGraphicChanger", nullptr);
    PrefabLoader::Register<Enemy_Vertical>("Enemy_Vertical", [](Enemy_Vertical& m, FieldReader& r) {
        r.get("verticalSpeed", m.verticalSpeed);
        r.ref("spRend", m.spRend);
    });
    PrefabLoader::Register<Enemy_Horizontal>("Enemy_Horizontal", [](Enemy_Horizontal& m, FieldReader& r) {
        // Speed only: Start draws goRight at random and replaces the position, so neither is worth
        // setting in the data.
        r.get("horizontalSpeed", m.horizontalSpeed);
    });
    PrefabLoader::Register<Enemy_Oscillate>("Enemy_Oscillate", [](Enemy_Oscillate& m, FieldReader& r) {
        r.get("verticalSpeed", m.verticalSpeed);
        r.get("referenceXPos", m.referenceXPos);
        r.get("amplitude", m.amplitude);
        r.get("oscillationSpeed", m.oscillationSpeed);
        r.get("randomTimeOffset", m.randomTimeOffset);
        r.ref("spRend", m.spRend);
        r.get("individualTimer", m.individualTimer);
        r.get("randomizeAmplitude", m.randomizeAmplitude);
        r.get("randomizeOscTiming", m.randomizeOscTiming);
    });
    PrefabLoader::Register<Enemy_SMovement>("Enemy_SMovement", [](Enemy_SMovement& m, FieldReader& r) {
        r.get("downDistance", m.downDistance);
        r.get("downSpeed", m.downSpeed);
        r.get("horizontalDistance", m.horizontalDistance);
        r.get("horizontalSpeed", m.horizontalSpeed);
        r.get("double_S_path", m.double_S_path);
        r.ref("testSpawn", m.testSpawn);
    });
    PrefabLoader::Register<OrbitMovement>("OrbitMovement", [](OrbitMovement& m, FieldReader& r) {
        r.ref("centerPoint", m.centerPoint);
        r.get("orbitRadius", m.orbitRadius);
        r.get("orbitSpeed", m.orbitSpeed);
        r.get("clockwise", m.clockwise);
        r.get("faceDirection", m.faceDirection);
        r.get("ellipseSqueezeY", m.ellipseSqueezeY);
        r.get("orbitAngle", m.orbitAngle);
    });
    // The boss, the money bonus and the tank go through RegisterKind, which takes EnemyType and a
    // short name ahead of the component name. The boss members left out of this reader, such as
    // oscillationOffset, initialYPosition and bumpHeight, are working state that it sets for
    // itself while it runs.
    RegisterKind<EnemyType, Enemy_Boss_Behavior>("Boss", "Enemy_Boss_Behavior", [](Enemy_Boss_Behavior& b, FieldReader& r) {
        r.get("verticalSpeedToStation", b.verticalSpeedToStation);
        r.get("verticalSpeedAtTheEndOfStage", b.verticalSpeedAtTheEndOfStage);
        r.get("oscill_Y_Amplitude", b.oscill_Y_Amplitude);
        // Used as sin(time * pi * value), so one full bob takes 2 / value seconds: 0.5 gives 4
        // seconds.
        r.get("oscill_Y_Frequency", b.oscill_Y_Frequency);
        r.get("horizontalSpeed", b.horizontalSpeed);
        r.get("stationaryYpos", b.stationaryYpos);
        r.ref("spRend", b.spRend);
        r.get("posXMin", b.posXMin);
        r.get("posXMax", b.posXMax);
        r.get("timeBeforeGoDown", b.timeBeforeGoDown);
        r.get("bumpSpeed", b.bumpSpeed);
        // On a scale of 0 to 100, not 0 to 1: with 20, a boss of 500 hit points starts its final
        // descent once it has fewer than 100 left.
        r.get("percentageHealthBeforeGoDown", b.percentageHealthBeforeGoDown);
    });
    RegisterKind<EnemyType, Enemy_MoneyBonus>("MoneyBonus", "Enemy_MoneyBonus", [](Enemy_MoneyBonus& m, FieldReader& r) {
        // Only the label is read. Speeds, hit points, reward and the mega flag are worked out in
        // InitializeRewardAndSpawnPos, and until that call both speeds are 0 and the bonus stays
        // where it is.
        r.ref("textAmount", m.textAmount);
    });
    RegisterKind<EnemyType, Enemy_Tank>("Tank", "Enemy_Tank", nullptr);
    // Hoppers: move-and-stop behaviours.
    PrefabLoader::Register<Enemy_MoveAndStop>("Enemy_MoveAndStop", [](Enemy_MoveAndStop& m, FieldReader& r) {
        r.get("moveSpeed", m.moveSpeed);
        r.get("moveDuration", m.moveDuration);
        r.get("firstPauseDuration", m.firstPauseDuration);
        // Counts twice in each cycle, once for the turn and once for the wait after it: raising it
        // from 0.2 to 0.5 makes the cycle 0.6 seconds longer.
        r.get("rotationDuration", m.rotationDuration);
        r.get("secondPauseDuration", m.secondPauseDuration);
        // The two side limits clamp x during a hop and force the next hop inwards once reached, so
        // minX has to stay below maxX.
        r.get("minX", m.minX);
        r.get("maxX", m.maxX);
    });
    PrefabLoader::Register<Enemy_MoveStop_LaneBased>("Enemy_MoveStop_LaneBased",
                                                     [](Enemy_MoveStop_LaneBased& m, FieldReader& r) {
        // Full width of a lane centred on the x where the enemy starts: a width of 2 lets a hop
        // end up to 1 unit to either side.
        r.get("laneWidth", m.laneWidth);
        r.get("moveDownDistance", m.moveDownDistance);
        r.get("rotationDuration", m.rotationDuration);
        r.get("moveDuration", m.moveDuration);
        // Skipped before the first two hops, so it shapes the rhythm only from the third hop on.
        r.get("pauseDuration", m.pauseDuration);
        r.ref("rotatingSprite", m.rotatingSprite);
        r.get("faceDirection", m.faceDirection);
        r.get("y_firstPlaceToStop", m.y_firstPlaceToStop);
    });
    // Path waves.
    PrefabLoader::Register<Wave>("Wave", [](Wave& w, FieldReader& r) {
        r.get("enemyInterval", w.enemyInterval);
        r.get("spawnTime", w.spawnTime);
        r.get("enemyNumber", w.enemyNumber);
        r.get("pathWaveType", w.pathWaveType);
        r.get("enemiesHealth", w.enemiesHealth);
        r.get("enemiesSpeed", w.enemiesSpeed);
        r.get("trajectory", w.trajectory);
        r.ref("enemyPrefab", w.enemyPrefab);
    });
    PrefabLoader::Register<SpawnerWave>("SpawnerWave", nullptr);
    PrefabLoader::Register<Spawner_Move>("Spawner_Move", [](Spawner_Move& m, FieldReader& r) {
        r.get("descendSpeed", m.descendSpeed);
        r.get("horizontalOscillation", m.horizontalOscillation);
        r.get("oscillationSpeed", m.oscillationSpeed);
    });
    // Decoration enemies.
    PrefabLoader::Register<Fake_Enemy_MoveToPoint>("Fake_Enemy_MoveToPoint", [](Fake_Enemy_MoveToPoint& f, FieldReader& r) {
        r.ref("targetPos", f.targetPos);
        r.get("moveDuration", f.moveDuration);
    });
    PrefabLoader::Register<Fake_Enemy_NoSpin>("Fake_Enemy_NoSpin", [](Fake_Enemy_NoSpin& f, FieldReader& r) {
        r.ref("objToFollow", f.objToFollow);
    });
    PrefabLoader::Register<MenuDecorations>("MenuDecorations", nullptr);
}

} // namespace nf
