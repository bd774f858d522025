// Data-file names and fields of the run spine's components.
#include "game/core/GameManager.h"
#include "game/core/InGameResources.h"
#include "game/enemies/Wave.h"
#include "game/core/InGameSettings.h"
#include "game/core/LevelController.h"
#include "game/core/Loading.h"
#include "game/core/Stage.h"
#include "game/core/World.h"
#include "game/core/WorldBuilder.h"
#include "game/economy/Coin.h"
#include "game/player/Projectile.h"
#include "game/data/Prefabs.h"
#include "game/data/Registry.h"
#include "game/enemies/Enemy.h"
#include "game/player/Ship.h"
#include "game/spawning/BB_Spawner.h"

namespace nf {

namespace {

// Each key is spelled exactly like the member it fills, so renaming a setting means changing the
// struct, this list and the data files together.
void FillSettings(InGameSettings& s, FieldReader& r) {
    r.get("incrementalMode", s.incrementalMode);
    r.get("survivorMode", s.survivorMode);
    r.get("coinsAreCollected", s.coinsAreCollected);
    r.get("defaultTimeScale", s.defaultTimeScale);
    r.get("initialEndLevelReward", s.initialEndLevelReward);
    r.get("lerpMaxCursorForSpawners", s.lerpMaxCursorForSpawners);
    r.get("videoMode", s.videoMode);
    r.get("difficultyStepForVideo", s.difficultyStepForVideo);
    r.get("hideGauge", s.hideGauge);
    r.get("resetUpgradesWhenDefeat", s.resetUpgradesWhenDefeat);
    r.get("saveAllShipOnSameLevel", s.saveAllShipOnSameLevel);
    r.get("dontShowCoins", s.dontShowCoins);
    r.get("buyShipMode", s.buyShipMode);
    r.get("shipIsFreeNextWorld", s.shipIsFreeNextWorld);
    r.get("cheatStartWave", s.cheatStartWave);
    r.get("cheatStartWaveIndex", s.cheatStartWaveIndex);
    r.get("forceWaveExactLevel", s.forceWaveExactLevel);
    r.get("forced_Wave_Exact_Level", s.forced_Wave_Exact_Level);
    r.get("forceWaveStartLevel", s.forceWaveStartLevel);
    r.get("forced_Wave_Start_Level", s.forced_Wave_Start_Level);
}

// Used by FillResources as the filler for one entry of allGraphicThemes. The position in
// shipsPrefabs matters: GameContent::Validate wants a fleet for each world and rejects an empty
// one, so with three worlds a theme listing two fleets stops the start.
void FillTheme(GraphicThemeSO& t, FieldReader& r) {
    r.kinds("weapons", t.weapons);
    r.kinds("enemies", t.enemies);
    r.records<ShipFleet>("shipsPrefabs", t.shipsPrefabs,
                         [](ShipFleet& f, FieldReader& fr) { fr.refs("shipsOfThisWorld", f.shipsOfThisWorld); });
}

// allSpawners pairs a spawner type with the template that serves it. Validate looks up every type
// the playable stages send, so a stage that uses a new type also needs a pair in this list.
void FillResources(InGameResources& c, FieldReader& r) {
    r.records<SpawnerPrefab>("allSpawners", c.allSpawners, [](SpawnerPrefab& p, FieldReader& pr) {
        pr.get("spawnerType", p.spawnerType);
        pr.ref("spawnerPrefab", p.spawnerPrefab);
    });
    r.ref("particle_ExplosionShip", c.particle_ExplosionShip);
    r.ref("particle_DamageBoss", c.particle_DamageBoss);
    r.ref("particle_DamageBossBlackHole", c.particle_DamageBossBlackHole);
    r.ref("particle_DestroyBullet", c.particle_DestroyBullet);
    r.ref("particle_DestroyRocket", c.particle_DestroyRocket);
    r.ref("particle_DestroyEnemy", c.particle_DestroyEnemy);
    r.ref("particle_DestroyEnemyRocket", c.particle_DestroyEnemyRocket);
    r.ref("particle_DestroyBoss", c.particle_DestroyBoss);
    r.ref("particle_DestroyBonusMoney", c.particle_DestroyBonusMoney);
    r.ref("particle_DestroyPlanet", c.particle_DestroyPlanet);
    r.ref("particle_DestroyBonusMoneyMega", c.particle_DestroyBonusMoneyMega);
    r.ref("coinPrefab", c.coinPrefab);
    // An index into allGraphicThemes, which is read further down, so its range can't be checked
    // yet. Validate does that on the built scene: with two themes 0 and 1 pass, while -1 and 2
    // throw.
    r.get("currentTheme", c.currentTheme);
    r.get("testingShip", c.testingShip);
    r.get("currentWorldForTest", c.currentWorldForTest);
    r.records<GraphicThemeSO>("allGraphicThemes", c.allGraphicThemes, FillTheme);
}

// Reads three nested levels: worlds, their stages, and each stage's waves. Entry 0 of both
// worldContainers and worldStages is never played, so the data must keep a placeholder there;
// dropping it would shift every later world or stage down by one.
void FillWorlds(WorldBuilder& w, FieldReader& r) {
    r.records<WorldContainer>("worldContainers", w.worldContainers, [](WorldContainer& wc, FieldReader& cr) {
        // The reader fills plain StageSpawnerSO values while the container holds shared pointers,
        // so the stages are gathered here first and handed over once all are read.
        std::vector<StageSpawnerSO> stages;
        cr.records<StageSpawnerSO>("worldStages", stages, [](StageSpawnerSO& s, FieldReader& sr) {
            sr.get("levelStart", s.levelStart);
            sr.get("incrementationWaveLevel", s.incrementationWaveLevel);
            sr.records<WaveSpawnerConfig>("waveConfigs", s.waveConfigs, [](WaveSpawnerConfig& c, FieldReader& wr) {
                wr.get("spawnerType", c.spawnerType);
                wr.get("timeBeforeNextWave", c.timeBeforeNextWave);
            });
            sr.records<StagePathWave>("pathWaves", s.pathWaves, [](StagePathWave& p, FieldReader& pr) {
                pr.ref("wave", p.wave);
                pr.get("enemiesHealth", p.enemiesHealth);
                // Zero is a meaningful value, so only negatives are refused: 0 and 40 pass, -1
                // fails. The check belongs here because Validate looks at waveConfigs but not at
                // pathWaves.
                if (p.enemiesHealth < 0) pr.fail("enemiesHealth", "must be 0 (the template's) or more");
                pr.get("spawnTime", p.spawnTime);
            });
        });
        // Keeps the data's order, so worldStages[1] is the second entry in the file, which
        // Validate's messages rely on when they print an index. The loop variable is a non-const
        // reference so that each stage's wave lists are moved, not copied.
        for (auto& s : stages) wc.worldStages.push_back(std::make_shared<StageSpawnerSO>(std::move(s)));
    });
    // First link of a chain of templates: worldPrefab here, stagePrefab in FillWorld, then
    // wavePrefab in FillStage.
    r.ref("worldPrefab", w.worldPrefab);
}

void FillStage(Stage& s, FieldReader& r) {
    r.refs("stageWavesInstantiated", s.stageWavesInstantiated);
    r.ref("wavePrefab", s.wavePrefab);
}

void FillWorld(World& w, FieldReader& r) { r.ref("stagePrefab", w.stagePrefab); }

} // namespace

// Ties the component names used in the data to their C++ types and fillers. It must run before any
// data naming these components is loaded, which is why GameContent::Load registers components as
// its first step.
void RegisterCoreComponents() {
    // Takes no fields from the data, but is still registered so that an object in the data can
    // carry it.
    PrefabLoader::Register<LevelController>("LevelController", [](LevelController&, FieldReader&) {});
    PrefabLoader::Register<GameManager>("GameManager",
                                        [](GameManager& g, FieldReader& r) { r.ref("worldBuilder", g.worldBuilder); });
    PrefabLoader::Register<InGameSettings>("InGameSettings", FillSettings);
    PrefabLoader::Register<InGameResources>("InGameResources", FillResources);
    PrefabLoader::Register<Loading>("Loading",
                                    [](Loading& l, FieldReader& r) { r.get("temporaryTestingSave", l.temporaryTestingSave); });
    PrefabLoader::Register<WorldBuilder>("WorldBuilder", FillWorlds);
    PrefabLoader::Register<World>("World", FillWorld);
    PrefabLoader::Register<Stage>("Stage", FillStage);
}

} // namespace nf
